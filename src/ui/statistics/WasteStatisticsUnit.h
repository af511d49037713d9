#pragma once

#include "BeanBase.h"
#include "StatsPageUnit.h"

class QPushButton;
class TBeanGrid;

// Panel 312, "Ogólne" of the waste statistics: per waste code what was
// produced, received, given away, put to recovery and disposed of between two
// dates of the working period, with the permits' masses (kept out of sight)
// and, in 2012, the PGO and collection permit flags.
class TWasteStatisticsFrame : public TStatsPageFrame
{
public:
    TWasteStatisticsFrame();

    TBeanGrid *WasteStatisticsGrid = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QPushButton *ExportButton1 = nullptr;
    QPushButton *ExportKpoPriceBtn = nullptr;

    void ResetFrame() override;

    const TWasteStatsList &Rows() const { return m_rows; }

private:
    void Load();
    void ShowPeriodColumns();
    void ExportButton1Click();
    void ExportKpoPriceBtnClick();

    TWasteStatsList m_rows;
};
