#pragma once

#include "BeanBase.h"
#include "PageMenuFrameUnit.h"
#include "StatsPageUnit.h"

#include <array>
#include <unordered_set>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class TBeanGrid;

// Panel 221, "Ogólne" of the processing statistics: each waste-processing
// installation of the department with its design capacity beside what it
// processed between the dates.
class TProcessingPlantStatsFrame : public TStatsPageFrame
{
public:
    TProcessingPlantStatsFrame();

    TBeanGrid *AllPlantStatsGrid = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QPushButton *ExportButton11 = nullptr;

    void ResetFrame() override;

private:
    void Load();

    TAllPlantStatsList m_rows;
};

// Panel 222: what one processing installation (mode 0, chosen in
// "Instalacja") or the processing outside installations (mode 1) took in
// by each recovery or disposal method, what it produced, and its batches;
// each page with its own dates. Exported as one workbook of three sheets.
class TProcessingStatsFrame : public TStatsPageFrame
{
public:
    TProcessingStatsFrame();

    QLabel *PlantLabel = nullptr;
    QComboBox *PlantStatsComboBox = nullptr;
    QTabWidget *MenuPager = nullptr;
    TBeanGrid *PlantStatsGrid = nullptr;
    TBeanGrid *PlantStatsGrid2 = nullptr;
    TBeanGrid *PlantStatsGrid4 = nullptr;
    TStatsDateFilter *Filter = nullptr;
    TStatsDateFilter *Filter2 = nullptr;
    TStatsDateFilter *Filter4 = nullptr;
    QPushButton *ExportButton = nullptr;

    int Mode() const { return m_mode; }
    void SetMode(int mode);
    void ResetFrame() override;

private:
    // The installation chosen in mode 0 (nil: none, or mode 1).
    TPlantPtr ChosenPlant() const;
    bool CanLoad() const;
    void LoadProcessed();
    void LoadProduced();
    void LoadBatches();
    void FillBatchesGrid();
    void PlantChosen();
    void ExportClick();

    int m_mode = 0;
    TPlantList m_plants;
    TPlantStatsList m_processed;
    TPlantStats2List m_produced;
    TPlantStats4List m_batches;
    // The rows that start a batch: only they show its date and name.
    std::unordered_set<const TBean *> m_batchStarts;
};

// Panels 248, 274, 275 and 276, "Statystyki przetwarzania": "W instalacjach"
// shows the pages "Ogólne" (221) and "Według instalacji" (222 in mode 0),
// "Poza instalacjami" the processing outside installations (222 in mode 1).
// A frame loads when it is first shown after the panel was opened.
class TProcessingStatsMenuFrame : public TPageMenuFrame
{
public:
    TProcessingStatsMenuFrame();

    QRadioButton *InPlants = nullptr;
    QRadioButton *OutsidePlants = nullptr;
    QWidget *OuterProcessingPnl = nullptr;

    void InitFrame() override;
    void ResetFrame() override;
    void AdjustHeight() override;
    void AdjustWidth() override;

    // The frame of the current choice, made on first use.
    TBaseFrame *ActivePageFrame();
    // The frame outside installations when it was made.
    TBaseFrame *OuterFrame() const { return m_outer; }
    bool IsPageLoaded(int slot) const { return m_loaded[std::size_t(slot)]; }

protected:
    void MenuPagerChange(int index) override;

private:
    int ActiveSlot() const;
    void LoadPageFrame();
    void LoadUnlessLoaded();
    void ShowChoice();
    void ProcessingTypeClick();

    QButtonGroup *m_processingType = nullptr;
    TBaseFrame *m_outer = nullptr;
    // "Ogólne", "Według instalacji", outside installations
    std::array<bool, 3> m_loaded{};
    bool m_initialising = false;
};
