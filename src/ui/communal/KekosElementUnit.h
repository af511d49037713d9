#pragma once

// The entries of a sewage-sludge card: sludge produced (editor 230) and
// sludge applied on a parcel (editor 231, with the transfer card issued to
// the parcel's owner). Each editor stores its entry at once; the applied
// entry and its transfer card are one write.

#include "BeanEditUnit.h"
#include "BeansRegisters.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TKpoTransportChoice;
class TProductWarehouseChoice;

// The department's data-entry lock for an entry's date (a refusal is shown).
bool AllowKekosEntryDate(const TKekosElement &entry, const QDate &chosen);

// What both entry editors share: "<<" and ">>" (and first, last) step
// through the card's entries; the card opens the next entry's editor in
// place of this one.
class TBaseKekosElementFrame : public TBeanEditFrameOf<TKekosElement>
{
public:
    // Set by the card each time it opens the editor; a key code: 40 next,
    // 38 previous, 36 first, 35 last.
    std::function<void(int key)> NavigateEntries;

    void PreviousBtnClick() override;
    void NextBtnClick() override;
    void FirstBtnClick() override;
    void LastBtnClick() override;
    // Navigation is offered only for a stored entry.
    void ShowBean(const TBeanPtr &bean) override;

private:
    void Navigate(int key);
};

class TKekosElementProducedFrame : public TBaseKekosElementFrame
{
public:
    TKekosElementProducedFrame();
    void ResetFrame() override;
    bool ConfirmSave() override;

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FProducedMass = nullptr;
    QDoubleSpinBox *FProducedDryMass = nullptr;
};

class TKekosElementManageFrame : public TBaseKekosElementFrame
{
public:
    TKekosElementManageFrame();
    ~TKekosElementManageFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    // The year-independent kind of the chosen purpose: 0 crops and feed,
    // 1 compost, 2 other plants, 3 land reclamation, 4 land adjustment; -1 none.
    int PurposeKind() const;
    // The purpose the dose frame calculates for (-1: none).
    int DosePurpose() const;
    bool KpoPageShown() const;
    // "KPO miesięczne" ticked while the card's page is shown: the card covers a month of transfers.
    bool MonthlyMode() const;
    // The entry's date: the first day of the month chosen on a monthly card.
    QDate EntryDate() const;

    void CalculateDoseBtnClick();
    void ChooseSoilBtnClick();
    void PrintBtnClick();
    // A parcel chosen: the owner and the transfer card's destination follow it.
    void TakeSoil(const TSoilPtr &soil);
    // The dose confirmed: its masses go to the entry, or on a monthly card to its transfer.
    void TakeDose(double mass, double dryMass);
    // Page "Przekazania".
    void AddKpoElementBtnClick();
    void EditKpoElementBtnClick();
    void DeleteKpoElementBtnClick();
    // The transfers' rows: "date|mass".
    QStringList TransferRows() const;

    // Page "Dane podstawowe".
    QDateEdit *FDate = nullptr;
    QComboBox *FMonth = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FMassL = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLabel *FDryMassL = nullptr;
    QPushButton *CalculateDoseBtn = nullptr;
    QButtonGroup *FPurpose = nullptr;
    QButtonGroup *FReclamation = nullptr;
    QCheckBox *FShowKpo = nullptr;
    QCheckBox *FMonthly = nullptr;
    QLabel *FContrahent = nullptr;
    QLabel *FSoil = nullptr;
    QPushButton *ChooseSoilBtn = nullptr;
    // Page "KPO".
    QLabel *FWastecode = nullptr;
    QLineEdit *FKpoNumber = nullptr;
    QDateEdit *FSignatureDate = nullptr;
    QPlainTextEdit *FDest = nullptr;
    QCheckBox *FCustomOwner = nullptr;
    QPlainTextEdit *FCustomOwnerAddress = nullptr;
    // The transport with its carriers (`FTransport`, `FOwnCarNumber` are its own).
    std::unique_ptr<TKpoTransportChoice> Transport;
    QButtonGroup *FTransport = nullptr;
    QComboBox *FOwnCarNumber = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    // Page "Przekazania": the partial transfers of a monthly card.
    QTableWidget *KpoElementGrid = nullptr;
    QLabel *FBilans = nullptr;
    QCheckBox *FPrintSum = nullptr;
    QPushButton *AddKpoElementBtn = nullptr;
    QPushButton *EditKpoElementBtn = nullptr;
    QPushButton *DeleteKpoElementBtn = nullptr;
    // The transfer chosen in the grid (its id, -1 none).
    int KpoElementSelectedId = -1;
    QPushButton *PrintKekosElemManage = nullptr;

    // The editor's own copy of the entry's transfer card (never nil while an entry is shown).
    TKpoPtr Kpo;
    TSoilPtr Soil;
    TKekosProbePtr SludgeProbe;
    TSoilProbePtr SoilProbe;

private:
    void UpdatePages();
    void FillKpo(TKpo &kpo, const TKekosElement &entry);
    // The transfers listed; their sums become the entry's masses.
    void FillTransfers();
    void OpenTransferEditor(const TKpoElementPtr &element);
    QDate MonthStart() const;
    bool TransfersChanged() const;
    QWidget *KpoPage = nullptr;
    bool m_showing = false;
};
