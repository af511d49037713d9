#pragma once

#include "BeanBase.h"
#include "StatsPageUnit.h"
#include "WasteStatisticsMenuUnit.h"

class QComboBox;
class QPushButton;
class TBeanGrid;

// Panel 280, "Statystyki instalacji": what the department's other (not
// processing) installations produced, all of them ("Ogólne") and one by
// waste code beside its permits ("Według instalacji"). Always the current
// department: the menu has no "Firma"/"Oddział" switch.
class TPosPlantStatsMenuFrame : public TStatsMenuFrame
{
public:
    TPosPlantStatsMenuFrame();
};

// Panel 281, "Ogólne": the produced mass per installation, the entries
// without an installation last as "Pozostałe".
class TPosAllPlantStatsFrame : public TStatsPageFrame
{
public:
    TPosAllPlantStatsFrame();

    TBeanGrid *PosAllPlantStatsGrid = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QPushButton *ExportBtn = nullptr;

    void ResetFrame() override;

private:
    void Load();

    TAllPlantStatsList m_rows;
};

// Panel 17, "Według instalacji": the produced mass per waste code of the
// installation chosen (or of the entries without one, "Pozostałe") beside
// what the period's permits allow it to produce.
class TPosPlantStatsFrame : public TStatsPageFrame
{
public:
    TPosPlantStatsFrame();

    QComboBox *PlantStatsComboBox = nullptr;
    TBeanGrid *PosPlantStatsGrid = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QPushButton *ExportBtn = nullptr;

    void ResetFrame() override;

private:
    void PlantChosen();
    void ApplyFilterBtnClick();
    void Load();

    TPlantList m_plants;
    TPlantStats2List m_rows;
};
