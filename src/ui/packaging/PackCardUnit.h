#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansPackaging.h"

#include <array>
#include <functional>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;

// The save dialog of the card's "Eksport..." (tests answer it): the file
// chosen for the suggested name, empty when cancelled.
std::function<QString(const QString &suggested)> &PackCardFileChooser();

// Writes the card's entries into a workbook, a sheet an entry type (1
// production, 2 import, 3 export of packaging, 4 own packing, 5 import and
// 6 export of products in packaging) from row 2; an existing file is
// replaced only when the user agrees. Opens the file written when asked.
void ExportPackagingCardSheet(const TPackCard &card, const QString &fileName, bool openAfterwards);

// Main frame 86, "Karta ewidencji opakowania": the dated entries of the card
// the card list made current, totalled by column under the rate and levels
// that apply to the card.
class TPackCardFrame : public TBeanListFrameOf<TPackCardElement>
{
public:
    TPackCardFrame();

    QLabel *CardLabel = nullptr;
    QLabel *RateLabel = nullptr;
    // The add buttons by entry kind 1..6 (index kind - 1).
    std::array<QPushButton *, 6> AddButtons{};
    QPushButton *ExportBtn = nullptr;
    QPushButton *BackBtn = nullptr;

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void PlaceButtons() override;
    bool HasFilterRow() override { return false; }
    void OpenEditor(const TBeanPtr &bean, bool replace) override;
    void AfterAdd() override;
    void AfterEdit() override;
    QString GetListMessage(int kind) override;
    void AddEntry(int kind);

private:
    void KeepDateOrder();
};

// The base of the six entry editors: date of the period, masses of one
// decimal, stored at once.
class TPackCardBaseFrame : public TBeanEditFrameOf<TPackCardElement>
{
public:
    TPackCardBaseFrame(const QString &title, int kind);

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FSingle = nullptr;
    QDoubleSpinBox *FMulti = nullptr;
    QLabel *FTotal = nullptr;
    QDoubleSpinBox *FUnlimited = nullptr;
    QDoubleSpinBox *FElement = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QCheckBox *FDrugPack = nullptr;
    QCheckBox *FPesticide = nullptr;
    QCheckBox *FReduction = nullptr;

    void ShowBean(const TBeanPtr &bean) override;

protected:
    // Single and multi-use masses with their read-only total.
    void AddSingleMulti(const QString &totalCaption);
    // The mass that fails the limits, capped at the total on every change.
    void AddLimited(const QString &elementCaption);
    void AddPackMass();
    void AddDrugPack();
    void AddPesticide();
    // The total shown; with `cap` the mass that fails the limits lowered to it.
    void UpdateTotal(bool cap);

private:
    const int m_kind;
};

// Frames 183, 184, 185, 186, 187 and 254: one editor a kind of entry.
class TPackCardProducedFrame : public TPackCardBaseFrame
{
public:
    TPackCardProducedFrame();
};
class TPackCardImportPackFrame : public TPackCardBaseFrame
{
public:
    TPackCardImportPackFrame();
};
class TPackCardImportProdFrame : public TPackCardBaseFrame
{
public:
    TPackCardImportProdFrame();
};
class TPackCardExportPackFrame : public TPackCardBaseFrame
{
public:
    TPackCardExportPackFrame();
};
class TPackCardExportProdFrame : public TPackCardBaseFrame
{
public:
    TPackCardExportProdFrame();
};
class TPackCardProdPackFrame : public TPackCardBaseFrame
{
public:
    TPackCardProdPackFrame();
};
