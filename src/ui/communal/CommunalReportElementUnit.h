#pragma once

// Frame 294: how one management line of a communal report was managed (the
// way of handing over, the installation, the methods, the marks of the form
// and, for waste taken from storage, when it was received); confirmed into
// the report in memory.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TLookupEdit;

class TCommunalReportElementFrame : public TBeanEditFrameOf<TCommunalReportElement>
{
public:
    TCommunalReportElementFrame();
    // `maxMass`: what the line may hold, its own mass and what it leaves
    // uncovered of its processing line.
    void ShowLine(const TCommunalReportPtr &report, const TCommunalReportElementPtr &line, double maxMass);
    bool HasChanges() override;

    QLabel *FPlantL = nullptr;
    QComboBox *FContrahentPlant = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QComboBox *FManageType = nullptr;
    QCheckBox *FHasProcessingInfo = nullptr;
    QPlainTextEdit *FPlantInfo = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QComboBox *FRecyclingMethod = nullptr;
    QComboBox *FDisposalMethod = nullptr;
    QComboBox *FROutMethod = nullptr;
    QComboBox *FRFizMethod = nullptr;
    // The biodegradable, packaging and construction sub-codes.
    QCheckBox *FBioEx = nullptr;
    QCheckBox *FPackageEx = nullptr;
    QCheckBox *FConstructionEx = nullptr;
    QDoubleSpinBox *FManageMass = nullptr;
    // The 2018 form: how 20 03 01 was processed ("Składowanie" ... "Inne
    // procesy przetwarzania", `processing_info` 1 to 5) and the mass of other
    // recovery of construction waste.
    QComboBox *FProcessingInfo = nullptr;
    QDoubleSpinBox *FOtherMass = nullptr;
    QComboBox *FStoredPeriod = nullptr;
    QComboBox *FStoredSemester = nullptr;
    // The 2018 form's final recycler: a contractor ("Wybierz...", "szukaj...")
    // and its installation.
    QLabel *FProcessorL = nullptr;
    QPushButton *ChooseProcessorBtn = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    QComboBox *FProcessorPlant = nullptr;

    void SaveBean() override;

private:
    void StoreLine(TCommunalReportElement &line);
    QLabel *m_manageMassLabel = nullptr;
    void ShowVisibility();
    void FillStoredYears();
    // The R combo shown for the way of handing over (nullptr: none).
    QComboBox *ShownRecyclingCombo() const;
    TRecyclingMethodPtr ChosenRecycling() const;
    bool CountsAs(bool flagged, const QCheckBox *ex) const;
    TCommunalReportPtr m_report;
    TContrahentPlantList m_plants;
    TRecyclingMethodList m_outMethods;
    TRecyclingMethodList m_personMethods;
    TWasteCodePtr m_sub[3];
    bool m_filling = false;
    // The line belongs to a report of the 2018 form.
    bool m_form2018 = false;
    QWidget *m_recyclerGroup = nullptr;
    TContrahentPtr m_processor;
    TContrahentPlantList m_processorPlants;
    void TakeProcessor(const TContrahentPtr &processor);
    TContrahentPlantPtr ChosenProcessorPlant() const;
};
