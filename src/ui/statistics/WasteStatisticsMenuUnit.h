#pragma once

#include "PageMenuFrameUnit.h"

#include <vector>

class QButtonGroup;
class QRadioButton;

// A menu of statistics pages for the whole company ("Firma") or the current
// department ("Oddział"). A page is loaded when it is first shown after the
// panel was opened or the switch was clicked, not again while the user moves
// between the tabs.
class TStatsMenuFrame : public TPageMenuFrame
{
public:
    TStatsMenuFrame();

    QRadioButton *CompanyScope = nullptr;
    QRadioButton *DepartmentScope = nullptr;

    void InitFrame() override;
    void ResetFrame() override;

    bool IsPageLoaded(int index) const;
    void SetPageLoaded(int index);

protected:
    void MenuPagerChange(int index) override;

private:
    void RefreshPage(int index);
    void SetAllPagesLoaded(bool loaded);
    void StatsTypeClick();

    QButtonGroup *m_statsType = nullptr;
    std::vector<bool> m_loaded;
    bool m_settingDefaults = false;
};

// Panel 16, "Statystyki odpadów": the general statistics, the five flows and
// the balance.
class TWasteStatisticsMenuFrame : public TStatsMenuFrame
{
public:
    TWasteStatisticsMenuFrame();
};

// Panel 8, "Statystyki kontrahentów": the totals per contractor, the
// deliveries to the collection point and the contractors' permits.
class TContrahentStatsMenuFrame : public TStatsMenuFrame
{
public:
    TContrahentStatsMenuFrame();
};
