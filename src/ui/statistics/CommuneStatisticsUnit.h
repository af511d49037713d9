#pragma once

#include "BaseFrameUnit.h"
#include "BeanBase.h"

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;
class TBeanGrid;
class TStatsDateFilter;

// Panel 60, "Statystyki komunalne" up to 2016: per waste code of a commune's
// cards (or of every card naming a commune) what was collected from
// inhabited and uninhabited properties and what the collection point took.
// The table stays empty until a commune or "Wszystkie gminy" is chosen.
class TCommunalStatisticsFrame : public TBaseFrame
{
public:
    TCommunalStatisticsFrame();

    QComboBox *FCommune = nullptr;
    TStatsDateFilter *Filter = nullptr;
    TBeanGrid *CommuneStatsGrid = nullptr;
    QPushButton *ExportButton12 = nullptr;

    void ResetFrame() override;

private:
    void Load();

    TCommuneStatsList m_rows;
};

// Panel 67, "Statystyki nieczystości": liquid waste received from and given
// to each contractor on the cards of a commune (or all), of the department or
// the whole company.
class TOZBStatisticsFrame : public TBaseFrame
{
public:
    TOZBStatisticsFrame();

    QComboBox *FCommune = nullptr;
    QRadioButton *CompanyScope = nullptr;
    QRadioButton *DepartmentScope = nullptr;
    TStatsDateFilter *Filter = nullptr;
    TBeanGrid *OZBStatsGrid = nullptr;
    QPushButton *ExportButton = nullptr;

    void ResetFrame() override;

private:
    int Scope() const;
    void FillCommuneCombo();
    void LoadStats();

    TCommuneInfoList m_choices;
    TOZBStatsList m_rows;
};
