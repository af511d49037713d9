#pragma once

// Frame 561: what happened to waste of the annual communal report (a report
// element): its mass, recovery or disposal with the method, the recycled and
// otherwise recovered masses, the form's sub-codes, the processing of
// 20 03 01, the final receiver and the installation's name; confirmed into
// the report in memory.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QGroupBox;
class TContrahentField;

class TBdoCommunalReportElementFrame : public TBeanEditFrameOf<TCommunalReportElement>
{
public:
    TBdoCommunalReportElementFrame();
    void ShowElement(const TCommunalReportPtr &report, const TCommunalReportElementPtr &element);
    bool HasChanges() override;
    void SaveBean() override;

    QDoubleSpinBox *FMass = nullptr;
    QButtonGroup *FProcessingType = nullptr;
    QComboBox *FRecyclingMethod = nullptr;
    QComboBox *FDisposalMethod = nullptr;
    QDoubleSpinBox *FManageMass = nullptr;
    QDoubleSpinBox *FOtherMass = nullptr;
    QCheckBox *FBioEx = nullptr;
    QCheckBox *FConstructionEx = nullptr;
    QComboBox *FProcessingInfo = nullptr;
    QCheckBox *FHasProcessingInfo = nullptr;
    // "Ostateczny odbiorca": the contractor and its place (MPD).
    TContrahentField *FReceiver = nullptr;
    QLabel *FReceiverNipL = nullptr;
    QLabel *FReceiverBdoL = nullptr;
    QComboBox *FReceiverDep = nullptr;
    QLabel *FReceiverDepAddresL = nullptr;
    QLineEdit *FBdoPlantName = nullptr;

private:
    void ShowVisibility();
    void TakeReceiver(const TContrahentPtr &receiver);
    void ShowReceiverDep();
    TContrahentDepPtr ChosenReceiverDep() const;
    bool Shown(const QWidget *control) const;
    TCommunalReportPtr m_report;
    TWasteCodePtr m_bioSub;
    TWasteCodePtr m_constructionSub;
    TContrahentDepList m_receiverDeps;
    QGroupBox *m_receiverGroup = nullptr;
    bool m_filling = false;
};
