/*
 * Puts a company/department switch above a tabbed set of statistics pages and loads a page when
 * its tab is shown and not yet marked loaded. Opening the panel or clicking the switch clears the
 * marks and loads the current tab. Each load hands the scope to the page before resetting it,
 * because the page queries while it resets. The two derived menus just add their tabs.
 */
#include "WasteStatisticsMenuUnit.h"

#include "FrameNumbers.h"
#include "StatsPageUnit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TStatsMenuFrame::TStatsMenuFrame()
{
    m_statsType = new QButtonGroup(this);
    QWidget *switchBox = NewStatsScopeSwitch(MainPanel, m_statsType, CompanyScope, DepartmentScope);
    static_cast<QVBoxLayout *>(MainPanel->layout())->insertWidget(0, switchBox);
    connect(m_statsType, &QButtonGroup::idClicked, this, [this] { StatsTypeClick(); });
}

void TStatsMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    // While this is set StatsTypeClick does nothing, so putting the switch on its default cannot
    // cause a load.
    m_settingDefaults = true;
    DepartmentScope->setChecked(true);
    MenuPager->setCurrentIndex(0);
    m_settingDefaults = false;
}

void TStatsMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    SetAllPagesLoaded(false);
    RefreshPage(MenuPager->currentIndex());
}

bool TStatsMenuFrame::IsPageLoaded(int index) const
{
    return index >= 0 && index < int(m_loaded.size()) && m_loaded[std::size_t(index)];
}

void TStatsMenuFrame::SetPageLoaded(int index)
{
    // The gap is filled as not loaded: marking page 3 in an empty list gives false, false, false,
    // true.
    if (index >= int(m_loaded.size()))
        m_loaded.resize(std::size_t(index) + 1, false);
    m_loaded[std::size_t(index)] = true;
}

void TStatsMenuFrame::MenuPagerChange(int index)
{
    if (!IsPageLoaded(index))
        RefreshPage(index);
}

void TStatsMenuFrame::RefreshPage(int index)
{
    auto *page = dynamic_cast<TStatsPageFrame *>(PageFrame(index));
    // Without a statistics page the index stays unmarked, so the next visit tries again.
    if (!page)
        return;
    // Id 0 is the company; any other id, also -1 for no checked button, counts as the department.
    page->StatsScope = quint8(m_statsType->checkedId() == 0 ? 0 : 1);
    page->ResetFrame();
    SetPageLoaded(index);
}

void TStatsMenuFrame::SetAllPagesLoaded(bool loaded)
{
    std::fill(m_loaded.begin(), m_loaded.end(), loaded);
}

void TStatsMenuFrame::StatsTypeClick()
{
    if (m_settingDefaults)
        return;
    SetAllPagesLoaded(false);
    RefreshPage(MenuPager->currentIndex());
}

TWasteStatisticsMenuFrame::TWasteStatisticsMenuFrame()
{
    AddMenuPage(QStringLiteral("Ogólne"), fnWasteStatisticsFrame);
    AddMenuPage(QStringLiteral("Wytworzone"), fnProducedStatisticsFrame);
    AddMenuPage(QStringLiteral("Przyjęte"), fnCollectedStatisticsFrame);
    AddMenuPage(QStringLiteral("Przekazane"), fnGivenStatisticsFrame);
    AddMenuPage(QStringLiteral("Poddane\nodzyskowi"), fnRecycledStatisticsFrame);
    AddMenuPage(QStringLiteral("Poddane\nunieszkod."), fnDisposedStatisticsFrame);
    AddMenuPage(QStringLiteral("Bilans"), fnBilansFrame);
}

TContrahentStatsMenuFrame::TContrahentStatsMenuFrame()
{
    AddMenuPage(QStringLiteral("Ogólne"), fnAllContrahentStatsFrame);
    AddMenuPage(QStringLiteral("Według\nkontrahenta"), fnContrahentStatsFrame);
    AddMenuPage(QStringLiteral("Przyjęte na\nPSZOK"), fnContrahentPszokStatsFrame);
    AddMenuPage(QStringLiteral("Decyzje"), fnContrahentDecisionStatsFrame);
}
