#pragma once

// Panel 502 "Przetworzenie odpadów": a processing entry of a BDO KEO card
// (kind 4 recovery, 3 disposal) with its batch and the waste the batch
// produced, each on the card of its own code. A scheme can fill the process
// and the produced wastes; those of a scheme follow the processed mass by
// their share. Saved locally, or stored and sent: the processing first, then
// each produced waste, then the produced wastes removed are deleted in BDO.
// Panel 570 is the same editor for a processing entry of a BDO KEOK card:
// the processing goes to BDO through the KEOK facade, its produced wastes
// (on KEO cards) through the KEO facade.

#include "BaseBdoKeoElementUnit.h"
#include "BeansRegisters.h"

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TBdoProcessingBatchControls;
class TElementGrid;

class TBdoKeoElementProcessingFrame : public TBaseBdoKeoElementFrame
{
public:
    TBdoKeoElementProcessingFrame() : TBdoKeoElementProcessingFrame(false) {}
    ~TBdoKeoElementProcessingFrame() override;

    QWidget *BasicDataPage = nullptr;
    TBdoProcessingBatchControls *Batch = nullptr;
    QDateEdit *FDate = nullptr;
    QLineEdit *FPartNr = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLineEdit *FBdoPlantName = nullptr;
    QCheckBox *FLossOfWasteStatus = nullptr;
    QGroupBox *LossOfWasteStatusGB = nullptr;
    QDoubleSpinBox *FLossOfWasteStatusMass = nullptr;
    QLineEdit *FLossOfWasteStatusType = nullptr;
    QWidget *ProducedPage = nullptr;
    TElementGrid *ProducedGrid = nullptr;
    QLabel *FProducedSumL = nullptr;

    // The scheme applied last (the one the save stores).
    TProcessingSchemePtr AppliedScheme;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void UseSchemeBtnClick();
    void FMassChange();
    void FDateChange();
    void FLossOfWasteStatusClick();
    // The produced entries of the list: those not removed, and all.
    TNewKeoElementList ProducedEntries() const;
    TNewKeoElementList AllProducedEntries() const;
    // "% partii" of a produced mass.
    QString ShareText(double mass) const;

protected:
    // `keok`: the processing is an entry of a KEOK card.
    explicit TBdoKeoElementProcessingFrame(bool keok);

private:
    const bool m_keok;
    void BuildBasicPage();
    void BuildProducedPage();
    void RefreshProduced();
    QDateTime ShownDate() const;
    bool m_filling = false;
};

class TBdoKeokElementProcessingFrame : public TBdoKeoElementProcessingFrame
{
public:
    TBdoKeokElementProcessingFrame() : TBdoKeoElementProcessingFrame(true) {}
};
