#pragma once

// Panel 341: communal waste collected from properties (kind 10) on a
// communal card of a period after 2016, with the transfer card (KPO) the
// collector may issue for it ("Wystaw KPO"); panel 168 the same up to 2016,
// without the contractor's department, the own number and the monthly card,
// with the stored and biodegradable flags and the destination. The entry,
// its card and its warehouse line are stored in one write; a card needs its
// number from its first save.

#include "BaseKeoElementUnit.h"

#include <QDate>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TContrahentChoice;
class TProductWarehouseChoice;

class TKeoCommunalCollected2017Frame : public TBaseKeoElementFrame
{
public:
    // `upTo2016`: the editor of the periods up to 2016 (168).
    explicit TKeoCommunalCollected2017Frame(bool upTo2016 = false);
    ~TKeoCommunalCollected2017Frame() override;

    const bool UpTo2016;

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FCommunityMass = nullptr;
    QDoubleSpinBox *FCommunityDryMass = nullptr;
    QButtonGroup *FCommuneKind = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    QCheckBox *FCommunalStored = nullptr; // up to 2016
    QCheckBox *FBio = nullptr;            // up to 2016
    QGroupBox *ContrahentGroupBox = nullptr;
    std::unique_ptr<TContrahentChoice> Contrahent;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QCheckBox *ShowKpo = nullptr;
    QGroupBox *KpoGB = nullptr;
    QLineEdit *FNumber = nullptr;
    QLineEdit *FOwnNumber = nullptr;
    QDateEdit *FSignatureDate = nullptr;
    QButtonGroup *FOwnerDataType = nullptr;
    QPlainTextEdit *FDest = nullptr; // up to 2016
    QPlainTextEdit *FComment = nullptr;
    QCheckBox *FPrintComment = nullptr;
    QCheckBox *FCustomOwner = nullptr;
    QPlainTextEdit *FCustomOwnerAddress = nullptr;
    QCheckBox *FMonthly = nullptr;
    QPushButton *PrintBtn = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    void ShowKpoClick();
    void PrintBtnClick();
    TWasteCodePtr WasteCode() const;
    int Year() const;

private:
    void Changed();
    void FDateChange();
    bool AreaShown() const;
    bool WithKpo() const;
    void StoreKpo(TKeoElement &entry);

    TCommuneInfoPtr m_communeInfo;
    QDate m_previousDate;
    bool m_filling = false;
};

class TKeoCommunalCollectedFrame : public TKeoCommunalCollected2017Frame
{
public:
    TKeoCommunalCollectedFrame();
    ~TKeoCommunalCollectedFrame() override;
};
