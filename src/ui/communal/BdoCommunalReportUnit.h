#pragma once

// Frame 557: the annual communal report from 2020 (report version 3), filled
// from the register cards, kept locally and printed; nothing of it is sent to
// BDO. Its lines are edited in memory and stored with the header in one write.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QWidget;
class TBeanGrid;

class TBdoCommunalReportFrame : public TBeanEditFrameOf<TCommunalReport>
{
public:
    TBdoCommunalReportFrame();
    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    int PageIndex(const QString &caption) const;

    // "Przelicz z ewidencji": the register's lines merged into the report.
    void RecountFromRegister();
    // "Generuj" and "Załącznik".
    void PrintReportBtnClick();
    void PrintOOKZButtonClick();

    TBeanGrid *EvidenceGrid = nullptr;
    QPushButton *RecountBtn = nullptr;
    TBeanGrid *ElementGrid = nullptr;
    TBeanGrid *SortingRestGrid = nullptr;
    TBeanGrid *SortingGrid = nullptr;
    QSpinBox *FPropertyNr = nullptr;
    QCheckBox *FCalculateRecycling = nullptr;
    QCheckBox *FSelectiveInBio = nullptr;
    QSpinBox *FCitizensCount = nullptr;
    QSpinBox *FVillagersCount = nullptr;
    QSpinBox *FInhabitantCount = nullptr;
    QDoubleSpinBox *FMarketShare = nullptr;
    QButtonGroup *FRecyclingType = nullptr;
    QComboBox *FRecyclingKpg = nullptr;
    QDoubleSpinBox *FRecyclingFee = nullptr;
    QDoubleSpinBox *FCommunityMassGUS = nullptr;
    QPushButton *PrintReportBtn = nullptr;
    QPushButton *PrintOOKZButton = nullptr;

private:
    void Refresh();
    void ShowVisibility();
    TCommunalReportEvidenceList m_evidences;
    TCommunalReportElementList m_elements;
    TCommunalReportSortingRestList m_rests;
    TCommunalReportSortingList m_sortings;
};
