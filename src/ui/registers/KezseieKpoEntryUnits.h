#pragma once

// The entries of a local KEZSEiE card that travel on a transfer card: the
// equipment received (panel 237) and transferred (238) with their ZSEiE
// lines, and the waste transferred (243). The three share the card's pages
// "Dane podstawowe" and "Kontrahent, transport" (`TKezseieKpoEntryFrame`).
//
// An editor works on a copy of the entry with copies of its card and lines:
// "Zamknij" without saving, or a store that fails, leaves the card's list as
// it was. The entry, its card and its lines are stored in one write.
//
// An equipment entry made from a BDO card's waste parts has no transfer card
// of its own: it opens with the card's pages empty and disabled, and its save
// stores no card.

#include "KezseieBaseElementUnit.h"

#include <QDate>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TContrahentChoice;
class TKpoCardDates;
class TKpoTransportChoice;
class TProductWarehouseChoice;
class TZseieLinesPanel;

// Copies of the entries with copies of their transfer cards and lines.
TKezseieElementPtr CopyOfKezseieEquipmentEntry(const TKezseieElement &entry);
TKezseieManagedPtr CopyOfKezseieWasteEntry(const TKezseieManaged &entry);

// The way a transferred waste entry is processed, 0 recovery, 1 disposal: a
// stored disposal method tells disposal (the entry has no column of its own).
int KezseieTransferProcessingType(const TKezseieManaged &entry);

class TKezseieKpoEntryFrame : public TKezseieBaseElementFrame
{
public:
    enum TSide { ReceivedZseie, TransferredZseie, TransferredWaste };
    explicit TKezseieKpoEntryFrame(TSide side);
    ~TKezseieKpoEntryFrame() override;

    const TSide Side;

    // ---------------------------------------------------------------- page "Dane podstawowe"
    QWidget *BasicPage = nullptr;
    QLineEdit *FNumber = nullptr;
    std::unique_ptr<TKpoCardDates> Dates;
    // The controls of `Dates`.
    QDateEdit *FDate = nullptr;
    QComboBox *FMonth = nullptr;
    QCheckBox *FMonthly = nullptr;
    QDateEdit *FSignatureDate = nullptr;
    QCheckBox *FReceipt = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QCheckBox *FPrintComment = nullptr;

    // ---------------------------------------------------------------- page "Kontrahent, transport"
    QWidget *ContrahentPage = nullptr;
    QGroupBox *ContrahentGB = nullptr;
    std::unique_ptr<TContrahentChoice> Contrahent;
    QPlainTextEdit *FDest = nullptr;
    QCheckBox *FCustomOwner = nullptr;
    QPlainTextEdit *FCustomOwnerAddress = nullptr;
    std::unique_ptr<TKpoTransportChoice> Transport;

    QPushButton *PrintElementButton = nullptr;

    void ResetFrame() override;
    void PrintElementButtonClick();

    // The transfer card of the entry shown (nil: none of its own).
    TKpoPtr Card() const;
    // The entry's date as it will be stored (a monthly card: the first day of its month).
    QDate ShownDate() const;

protected:
    // The first page: number, date or month with "KPO miesięczne", date of issue.
    void BuildBasicTop();
    // The first page's end: the DPO/DPR request (not on a receipt), remarks.
    void BuildBasicBottom();
    void BuildContrahentPage();

    // Every page cleared for the entry shown (the transport as the side starts).
    void ClearPages();
    // The card's values on the pages.
    void ShowPages(const TKpo &card, const QDate &entryDate);
    // The pages hold what the card holds not.
    bool PagesDiffer(const TKpo &card) const;
    // The pages into the card: remarks, destination, request, contractor,
    // transport, carriers, dates, month, the holder typed in. The number is the editor's.
    void StorePages(TKpo &card) const;
    // Without a card of its own the pages are shown empty and cannot be changed.
    void EnablePages(bool enabled);
    // The date of issue before the date (or the first day of the month): the
    // message shown; false when refused.
    bool CheckSignatureDate(const QString &message) const;
    // A new number of that kind for the card when the field is empty: the
    // proposal, replaced by the one the commit took when it was taken meanwhile.
    void TakeCardNumber(int kind, const TWasteCodePtr &code);

    bool IsMonthly() const;
    int Year() const;
    int Era() const;
    // An input changed: the Save button and the print button follow.
    void Changed();
    virtual void ContrahentChosen();

    // Filling is running: the change handlers do nothing.
    bool Filling = false;

private:
    TContrahentPtr m_contrahent;
};

// The equipment entries with a transfer card: the mass is the sum of the
// entry's ZSEiE lines, listed on the third page.
class TKezseieZseieKpoFrame : public TKezseieKpoEntryFrame
{
public:
    explicit TKezseieZseieKpoFrame(TSide side);
    ~TKezseieZseieKpoFrame() override;

    QLabel *FMass = nullptr;
    QWidget *ZseiePage = nullptr;
    std::unique_ptr<TZseieLinesPanel> Lines;
    QLabel *FZSEiEBilans = nullptr;

    // The live lines' mass.
    double LinesMass() const;

protected:
    // The page of the lines (after the two pages of the card).
    void BuildLinesPage();
    // The entry becomes the editor's copy; the pages cleared and, with a card, filled.
    void ShowEquipmentEntry(const TKezseieElementPtr &entry);
    // The shared part of the change detection: dates, number, lines, the card's pages.
    bool EquipmentDiffers() const;
    // The entry's date, month and mass, its number, the card's pages and mass.
    void StoreEquipmentEntry();
    // The copy stored in one write; the card's entry takes it and the card hears of it.
    void StoreAndAnnounce();
    // "Masa musi być większa od 0" unless "KpoZeroMass".
    bool CheckLinesMass() const;
    void RefreshSums();

    TKezseieElementPtr ListEntry;
};

// Panel 237 "Przyjęcie ZSEiE": equipment received on a transfer card (kinds 1 and 2).
class TKezseieReceivedZseieFrame : public TKezseieZseieKpoFrame
{
public:
    TKezseieReceivedZseieFrame();

    QButtonGroup *ZseieTypeRadioGroup = nullptr;
    QCheckBox *FNoObligation = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void FNoObligationClick();

private:
    bool AutomaticNumber() const;
};

// Panel 238 "Przekazanie ZSEiE": equipment handed over on a transfer card (kind 3).
class TKezseieKpoZseieFrame : public TKezseieZseieKpoFrame
{
public:
    TKezseieKpoZseieFrame();

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;
};

// Panel 243 "Odpady przekazane": waste handed over on a transfer card (kind 10).
class TKezseieManagedKpoFrame : public TKezseieKpoEntryFrame
{
public:
    TKezseieManagedKpoFrame();
    ~TKezseieManagedKpoFrame() override;

    QLabel *FCaption = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWasteCodeL = nullptr;
    QPushButton *ChooseCodeBtn = nullptr;
    QToolButton *ClearCodeBtn = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void TakeWasteCode(const TWasteCodePtr &code);

private:
    void FProcessingTypeClick();
    void RefreshCodeLabels();
    TRecyclingMethodPtr ChosenRecyclingMethod() const;
    TDisposalMethodPtr ChosenDisposalMethod() const;
    TKezseieManagedPtr m_listEntry;
};
