#pragma once

#include "BeanBase.h"
#include "StatsPageUnit.h"

class QCheckBox;
class QPushButton;
class TBeanGrid;

// Panel 272, "Ogólne" of the contractor statistics: per contractor the
// masses, dry masses (kept out of sight, exported) and cards received from
// it, given to it, produced for it as a service and carried by it.
class TAllContrahentStatsFrame : public TStatsPageFrame
{
public:
    TAllContrahentStatsFrame();

    TBeanGrid *AllContrahStatsGrid = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QCheckBox *FShowAll = nullptr;
    QPushButton *ExportBtn = nullptr;
    QPushButton *ShowReportBtn = nullptr;

    void ResetFrame() override;

private:
    void Load();
    void ExportBtnClick();
    void ShowReportBtnClick();

    TAllContrahStatsList m_rows;
};

// Panel 72, "Przyjęte na PSZOK": what each person delivered to the
// collection point, by waste code, with the person's address.
class TContrahentPszokStatsFrame : public TStatsPageFrame
{
public:
    TContrahentPszokStatsFrame();

    TBeanGrid *StatsGrid = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QPushButton *ExportBtn = nullptr;

    void ResetFrame() override;

private:
    void Load();

    TContrahentPszokStatsList m_rows;
};

// Panel 217, "Decyzje": every permit line of the company's contractors.
class TContrahentDecisionStatsFrame : public TStatsPageFrame
{
public:
    TContrahentDecisionStatsFrame();

    TBeanGrid *StatsGrid = nullptr;

    void ResetFrame() override;

private:
    TContrahentDecisionStatsList m_rows;
};
