#pragma once

#include "BaseFrameUnit.h"
#include "BeansFees.h"
#include "FeeMenuUnits.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QTableWidget;

// The fee of one chosen installation of a kind (205, tab "Wykaz opłat"): the
// emitted mass and the fee per substance, from the masses its uses recounted.
class TEmissionTechEvidenceFrame : public TBaseFrame, public TFeePlantKindFrame
{
public:
    TEmissionTechEvidenceFrame();

    int PlantKind = 0;
    void SetPlantKind(int kind) override { PlantKind = kind; }

    QComboBox *FPlantComboBox = nullptr;
    QTableWidget *TechEvidenceListGrid = nullptr;
    QLabel *FBilansL = nullptr;

    void ResetFrame() override;

private:
    void FPlantComboBoxChosen(int index);
    void ShowLines();
    void FitHeadings();

    TFeePlantList m_plants;
    TFeeTechPlantStatsList m_lines;
    QGroupBox *m_filterPanel = nullptr;
};
