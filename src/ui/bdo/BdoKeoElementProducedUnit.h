#pragma once

// Panel 489 "Odpady wytworzone": a produced-waste entry of a BDO KEO card,
// with where and by what the waste arose (its `ProducedType`): in an
// installation, by processing a batch, or by services in a commune. Saved
// locally or stored and sent to BDO as a generated-waste entry.

#include "BaseBdoKeoElementUnit.h"
#include "BeansRegisters.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TBdoKeoElementProducedFrame : public TBaseBdoKeoElementFrame
{
public:
    TBdoKeoElementProducedFrame();

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QButtonGroup *FElementType = nullptr;
    QButtonGroup *FProducedType = nullptr;
    QComboBox *FPlant = nullptr;
    QLineEdit *FBdoPlantName = nullptr;
    QComboBox *FPartNr = nullptr;
    QGroupBox *ProducedPlaceGB = nullptr;
    QComboBox *FVoivodship = nullptr;
    QComboBox *FPoviat = nullptr;
    QComboBox *FCommune = nullptr;
    QPlainTextEdit *FComment = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The type the two radio groups give (-1 while either has no choice).
    int ChosenProducedType() const;
    void ShowProducedType(int type);
    // Either radio group clicked: the fields of the type.
    void FElementTypeClick();
    void FPlantItemSelectionChanged();
    void FillPartCombo();

private:
    void ApplyTypeVisibility();
    TPlantPtr ChosenPlant() const;
    TNewPartNrPtr ChosenBatch() const;
    TPlantList m_plants;
    TNewPartNrList m_batches;
};
