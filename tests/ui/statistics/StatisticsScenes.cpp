// The pictures of the statistics: "Sortownia Swarzędz" in 2017, whose card
// 7/2017/KEO holds an entry of every kind.
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "CommunalStatisticsUnit.h"
#include "ContextSelectorsUnit.h"
#include "ContrahentStatsUnit.h"
#include "DataUnit.h"
#include "FlowStatisticsUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "ProcessingStatsUnits.h"
#include "Scenes.h"
#include "WarningDialogUnit.h"
#include "WasteStatisticsMenuUnit.h"
#include "ZseieStatisticsUnits.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Registers named scenes, each a function that brings the main form into one state of the
// statistics to be pictured. A scene chooses the year and, in most cases, the department or the
// company scope, fixes the window size, closes the open frames and opens a screen from its menu;
// only then does it turn to a page and an inner tab. The scenes work on a form that earlier ones
// may have changed, so each sets the context it needs itself. Frames are reached by dynamic casts,
// and a scene whose frame isn't there skips the remaining steps.
TStatsMenuFrame *OpenStatisticsIn2017(TMainForm &form, const QString &button)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2017"))
        periods->Pick(periods->findText(QStringLiteral("2017")));
    // Whatever department the scenes before chose.
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    // findText() gives -1 when the department isn't offered; the current choice then stays.
    const int sorting = departments->findText(QStringLiteral("Sortownia Swarzędz"));
    if (sorting >= 0 && departments->currentIndex() != sorting)
        departments->Pick(sorting);
    // The fixed size keeps the pictures comparable whatever size the form had before.
    form.resize(1366, 698);
    form.CloseAllChildFrames();
    // Null when something other than a TStatsMenuFrame opens, such as a notice in front of the
    // menu.
    return dynamic_cast<TStatsMenuFrame *>(OpenFromMenu(form, QStringLiteral("Statystyki"), button));
}

// A tab of the waste statistics, and a tab of its page.
void ShowWastePage(TMainForm &form, int page, int inner)
{
    TStatsMenuFrame *menu = OpenStatisticsIn2017(form, QStringLiteral("Statystyki odpadów"));
    if (!menu)
        return;
    menu->MenuPager->setCurrentIndex(page);
    // `inner` matters only on pages made of a TFlowStatisticsFrame; on another page the cast gives
    // null and the number is ignored.
    if (auto *flow = dynamic_cast<TFlowStatisticsFrame *>(menu->MadePageFrame(page)))
        flow->Pager->setCurrentIndex(inner);
}

// These objects are built during static initialisation, before any form exists. The lambda
// therefore captures nothing and works only on the form it is handed. Both numbers count from 0.
TAddScene wasteStatistics{QStringLiteral("waste-statistics"), [](TMainForm &form) { ShowWastePage(form, 0, 0); }};
TAddScene receivedStatistics{QStringLiteral("waste-statistics-received"),
                             [](TMainForm &form) { ShowWastePage(form, 2, 0); }};
TAddScene givenDonut{QStringLiteral("waste-statistics-given-chart"),
                     [](TMainForm &form) { ShowWastePage(form, 3, 1); }};
TAddScene receivedBars{QStringLiteral("waste-statistics-received-bars"),
                       [](TMainForm &form) { ShowWastePage(form, 2, 2); }};
TAddScene balance{QStringLiteral("waste-statistics-balance"), [](TMainForm &form) { ShowWastePage(form, 6, 0); }};
// A page of the installation statistics, after the menu's notice.
void ShowPosPlantPage(TMainForm &form, int page)
{
    // The returned frame is ignored because the notice may lie on top, which would make it null.
    OpenStatisticsIn2017(form, QStringLiteral("Statystyki instalacji"));
    if (auto *notice = dynamic_cast<TWarningDialogFrame *>(form.Navigator().TopFrame()))
        notice->Back->click();
    // The top frame is asked for a second time, since closing the notice changes it. If no notice
    // came up, this is the menu that was opened in the first place.
    if (auto *menu = dynamic_cast<TStatsMenuFrame *>(form.Navigator().TopFrame()))
        menu->MenuPager->setCurrentIndex(page);
}

TAddScene posPlants{QStringLiteral("installation-statistics"), [](TMainForm &form) { ShowPosPlantPage(form, 0); }};
TAddScene posPlant{QStringLiteral("installation-statistics-by-installation"),
                   [](TMainForm &form) { ShowPosPlantPage(form, 1); }};
TAddScene contractors{QStringLiteral("contractor-statistics"),
                      [](TMainForm &form) { OpenStatisticsIn2017(form, QStringLiteral("Statystyki kontrahentów")); }};
// "Według kontrahenta" for the whole company with MPO Poznań, which received
// cards of 2017.
TAddScene oneContractor{QStringLiteral("contractor-statistics-one"), [](TMainForm &form) {
                            TStatsMenuFrame *menu =
                                OpenStatisticsIn2017(form, QStringLiteral("Statystyki kontrahentów"));
                            if (!menu)
                                return;
                            menu->MenuPager->setCurrentIndex(1);
                            auto *page = dynamic_cast<TContrahentStatsFrame *>(menu->MadePageFrame(1));
                            // Looks for the contractor by id in the cached list. If it isn't there
                            // the page keeps its choice, and the scope and tab below are still
                            // set.
                            for (const TContrahentPtr &contrahent : CachedContrahentList())
                                if (page && contrahent->Id == 300010)
                                    page->SetContrahent(contrahent);
                            menu->CompanyScope->click();
                            if (page)
                                page->ContrahentStatsPager->setCurrentIndex(1);
                        }};

// The processing statistics: "Ogólne", the first installation that processed
// anything (on the page `inner`), or the processing outside installations.
void ShowProcessing(TMainForm &form, int page, int inner)
{
    // The frame is taken from the navigator because the helper returns it only as a
    // TStatsMenuFrame, while this scene needs the processing menu's own radio button and pager.
    OpenStatisticsIn2017(form, QStringLiteral("Statystyki przetwarzania"));
    auto *processing = dynamic_cast<TProcessingStatsMenuFrame *>(form.Navigator().TopFrame());
    if (!processing)
        return;
    // Page 2 isn't a tab of the pager but the choice of processing outside installations, and
    // `inner` has no effect there.
    if (page == 2) {
        processing->OutsidePlants->click();
        return;
    }
    processing->MenuPager->setCurrentIndex(page);
    auto *one = dynamic_cast<TProcessingStatsFrame *>(processing->MadePageFrame(1));
    if (page != 1 || !one)
        return;
    // Tries the installations in list order and stops at the first with rows; if none has any, the
    // last one stays chosen.
    for (int item = 0; item < one->PlantStatsComboBox->count(); ++item) {
        one->PlantStatsComboBox->setCurrentIndex(item);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the signal is sent by hand to make the page load. The row count is read straight
        // afterwards, which needs the loading to finish within this call.
        Q_EMIT one->PlantStatsComboBox->activated(item);
        if (one->PlantStatsGrid->Model->ShownCount() > 0)
            break;
    }
    // The inner tab is turned last, once an installation is settled: 0 for the processed waste, 2
    // for the batches.
    one->MenuPager->setCurrentIndex(inner);
}

TAddScene processing{QStringLiteral("processing-statistics"), [](TMainForm &form) { ShowProcessing(form, 0, 0); }};
TAddScene processingPlant{QStringLiteral("processing-statistics-installation"),
                          [](TMainForm &form) { ShowProcessing(form, 1, 0); }};
TAddScene processingBatches{QStringLiteral("processing-statistics-batches"),
                            [](TMainForm &form) { ShowProcessing(form, 1, 2); }};
TAddScene processingOutside{QStringLiteral("processing-statistics-outside"),
                            [](TMainForm &form) { ShowProcessing(form, 2, 0); }};
// The communal statistics of 2019, page "Przyjęte" with its 20 03 01 lines.
TAddScene communalStatistics{QStringLiteral("communal-statistics"), [](TMainForm &form) {
                                 TContextComboBox *periods = form.Selectors()->PeriodComboBox;
                                 // The year is picked even if it is already shown. No department
                                 // is chosen, so the one left by an earlier scene applies.
                                 periods->Pick(periods->findText(QStringLiteral("2019")));
                                 form.resize(1366, 698);
                                 form.CloseAllChildFrames();
                                 auto *menu = dynamic_cast<TCommunalStatistics2017MenuFrame *>(OpenFromMenu(
                                     form, QStringLiteral("Komunalne"), QStringLiteral("Statystyki komunalne")));
                                 if (menu)
                                     menu->MenuPager->setCurrentIndex(2);
                             }};

// A page of the ZSEiE statistics of the whole company in 2018, whose plant
// "Zakład ZSEiE Gniezno" keeps KEZSEiE cards, opened from one of its menus.
void ShowZseiePage(TMainForm &form, const QString &section, const QString &button, int page)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2018"))
        periods->Pick(periods->findText(QStringLiteral("2018")));
    form.resize(1366, 698);
    form.CloseAllChildFrames();
    if (auto *menu = dynamic_cast<TZseieStatisticsMenuFrame *>(OpenFromMenu(form, section, button))) {
        // The company scope makes the picture independent of the chosen department, which this
        // function doesn't set.
        menu->CompanyScope->click();
        menu->MenuPager->setCurrentIndex(page);
    }
}

// The three scenes below open the same frame type from different menus, with pages 0, 2 and 4. The
// button's caption has to match its menu: under "Zakład ZSEiE" it reads differently from the other
// two.
TAddScene zseieStatistics{QStringLiteral("zseie-statistics"), [](TMainForm &form) {
                              ShowZseiePage(form, QStringLiteral("Statystyki"), QStringLiteral("Statystyki ZSEiE"), 0);
                          }};
TAddScene zseiePlantStatistics{QStringLiteral("zseie-statistics-plant"), [](TMainForm &form) {
                                   ShowZseiePage(form, QStringLiteral("Zakład ZSEiE"),
                                                 QStringLiteral("Statystyki zakładu ZSEiE"), 2);
                               }};
TAddScene zseieBalance{QStringLiteral("zseie-statistics-balance"), [](TMainForm &form) {
                           ShowZseiePage(form, QStringLiteral("Komunalne"), QStringLiteral("Statystyki ZSEiE"), 4);
                       }};

} // namespace
