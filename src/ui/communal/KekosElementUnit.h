#pragma once

// The entries of a sewage-sludge card: sludge produced (editor 230) and
// sludge applied on a parcel (editor 231, with the transfer card issued to
// the parcel's owner). Each editor stores its entry at once; the applied
// entry and its transfer card are one write.

#include "BeanEditUnit.h"
#include "BeansRegisters.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TContrahentField;
class TProductWarehouseChoice;

// The department's data-entry lock for an entry's date (a refusal is shown).
bool AllowKekosEntryDate(const TKekosElement &entry, const QDate &chosen);

class TKekosElementProducedFrame : public TBeanEditFrameOf<TKekosElement>
{
public:
    TKekosElementProducedFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool ConfirmSave() override;

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FProducedMass = nullptr;
    QDoubleSpinBox *FProducedDryMass = nullptr;
};

class TKekosElementManageFrame : public TBeanEditFrameOf<TKekosElement>
{
public:
    TKekosElementManageFrame();
    ~TKekosElementManageFrame() override;
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    // The year-independent kind of the chosen purpose: 0 crops and feed,
    // 1 compost, 2 other plants, 3 land reclamation, 4 land adjustment; -1 none.
    int PurposeKind() const;
    // The purpose the dose frame calculates for (-1: none).
    int DosePurpose() const;
    bool KpoPageShown() const;

    void CalculateDoseBtnClick();
    void ChooseSoilBtnClick();
    void PrintBtnClick();
    // A parcel chosen: the owner and the transfer card's destination follow it.
    void TakeSoil(const TSoilPtr &soil);

    // Page "Dane podstawowe".
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QPushButton *CalculateDoseBtn = nullptr;
    QButtonGroup *FPurpose = nullptr;
    QButtonGroup *FReclamation = nullptr;
    QCheckBox *FShowKpo = nullptr;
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
    QButtonGroup *FTransport = nullptr;
    QComboBox *FOwnCarNumber = nullptr;
    QComboBox *FContrahentCarNumber = nullptr;
    TContrahentField *Carrier = nullptr;
    QLineEdit *FForeignCarNumber = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QPushButton *PrintKekosElemManage = nullptr;

    // The editor's own copy of the entry's transfer card (never nil while an entry is shown).
    TKpoPtr Kpo;
    TSoilPtr Soil;
    TKekosProbePtr SludgeProbe;
    TSoilProbePtr SoilProbe;

private:
    void UpdatePages();
    void UpdateTransport();
    void FillKpo(TKpo &kpo, const TKekosElement &entry);
    QWidget *KpoPage = nullptr;
    QWidget *OwnRow = nullptr;
    QWidget *ReceiverRow = nullptr;
    QWidget *ForeignRow = nullptr;
    bool m_showing = false;
};
