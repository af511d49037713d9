#pragma once

// Frames 296 and 295: a sorting line (the mass of a sorted code sent to reuse
// or recycling, and its biodegradable mass) and a sorting rest (the residue
// 19 12 12 of an installation and the landfill it went to) of a communal
// report; both confirmed into the report in memory.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TLookupEdit;

// 19 12 01, 19 12 07 and 19 12 08: the biomass codes of sorting.
bool IsSortedBiomassCode(const TWasteCode &code);

class TCommunalReportSortingFrame : public TBeanEditFrameOf<TCommunalReportSorting>
{
public:
    TCommunalReportSortingFrame();
    void ShowLine(const TCommunalReportPtr &report, const TCommunalReportSortingPtr &line);

    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FBioMass = nullptr;
};

class TCommunalReportSortingRestFrame : public TBeanEditFrameOf<TCommunalReportSortingRest>
{
public:
    // `placedOnly`: the annual report's editor (564), which offers only the
    // contractor's installations that belong to one of its places.
    explicit TCommunalReportSortingRestFrame(bool placedOnly = false);
    void ShowLine(const TCommunalReportPtr &report, const TCommunalReportSortingRestPtr &line);
    bool HasChanges() override;
    void SaveBean() override;

    QButtonGroup *PlantKind = nullptr;
    QComboBox *FDepartmentPlant = nullptr;
    QLabel *FContrahentName = nullptr;
    TLookupEdit *FSearchContrahent = nullptr;
    // "Wybierz...": the contractor chooser.
    QPushButton *ChooseContrahentBtn = nullptr;
    QComboBox *FContrahentPlant = nullptr;
    QDoubleSpinBox *FSelectiveMass = nullptr;
    QDoubleSpinBox *FMixedMass = nullptr;
    QDoubleSpinBox *FMixedBig = nullptr;
    QDoubleSpinBox *FSelectiveBig = nullptr;
    QDoubleSpinBox *FRateBig = nullptr;
    QDoubleSpinBox *FMixedSmall = nullptr;
    QDoubleSpinBox *FSelectiveSmall = nullptr;
    QDoubleSpinBox *FRateSmall = nullptr;
    QPlainTextEdit *FLandfill = nullptr;
    // The 2018 form: the origin of the residue ("selektywnie odebrane",
    // "zmieszane (niesegregowane)"), its AT4 and its mass without the
    // biodegradable fraction.
    QButtonGroup *FSourceType = nullptr;
    QDoubleSpinBox *FAt4 = nullptr;
    QDoubleSpinBox *FNotBioMass = nullptr;

private:
    void ShowKind();
    void ShowOrigin();
    bool m_form2018 = false;
    bool m_collectionPoint = false;
    QLabel *m_plantKindLabel = nullptr;
    int m_code = 0;
    void TakeContrahent(const TContrahentPtr &contrahent);
    void FollowFractions();
    void StoreLine(TCommunalReportSortingRest &line) const;
    QString LandfillText() const;
    TPlantList m_plants;
    TContrahentPtr m_contrahent;
    TContrahentPlantList m_contrahentPlants;
    QWidget *m_contrahentGroup = nullptr;
    QWidget *m_fractions[2] = {};
    bool m_placedOnly = false;
};

// Frame 564: a residue of the annual report sent to landfill.
class TBdoCommunalReportSortingRestFrame : public TCommunalReportSortingRestFrame
{
public:
    TBdoCommunalReportSortingRestFrame() : TCommunalReportSortingRestFrame(true) {}
};

// Frame 391: a waste code the register does not hold, handed over to a
// contractor or to a department of the company; confirmed into the report.
class TCommunalReportEvidenceAddFrame : public TBeanEditFrameOf<TCommunalReportEvidence>
{
public:
    // `bdo`: the annual report's form (565), whose line names the receiver's
    // BDO firm and place, which must be synchronised, and whose item is the
    // user's own (kind 6) without a register mass.
    explicit TCommunalReportEvidenceAddFrame(bool bdo = false);
    void ShowLine(const TCommunalReportEvidencePtr &evidence);
    bool HasChanges() override;
    void SaveBean() override;

    QDoubleSpinBox *FMass = nullptr;
    QButtonGroup *FReceiverType = nullptr;
    QLabel *FContrahentName = nullptr;
    TLookupEdit *FSearchContrahentReceiver = nullptr;
    // "Wybierz...": the contractor chooser.
    QPushButton *ChooseContrahentBtn = nullptr;
    QComboBox *FReceiverContrahentDepartment = nullptr;
    QComboBox *FDepartment = nullptr;
    QComboBox *FPlant = nullptr;

private:
    void TakeContrahent(const TContrahentPtr &contrahent);
    void ShowDepartmentPlants();
    void ShowReceiverType();
    TContrahentPtr m_contrahent;
    TContrahentDepList m_contrahentDeps;
    TDepartmentList m_departments;
    TPlantList m_plants;
    QWidget *m_groups[2] = {};
    bool m_bdo = false;
    TContrahentDepPtr ChosenContrahentDep() const;
};

// Frame 565: a code outside the annual report's list, with the user's own item.
class TBdoCommunalReportEvidenceAddFrame : public TCommunalReportEvidenceAddFrame
{
public:
    TBdoCommunalReportEvidenceAddFrame() : TCommunalReportEvidenceAddFrame(true) {}
};
