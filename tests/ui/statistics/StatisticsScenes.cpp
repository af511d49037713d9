// The pictures of the statistics: "Sortownia Swarzędz" in 2017, whose card
// 7/2017/KEO holds an entry of every kind.
#include "ContextSelectorsUnit.h"
#include "FlowStatisticsUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"
#include "WasteStatisticsMenuUnit.h"
#include "ZseieStatisticsUnits.h"

#include <QRadioButton>
#include <QTabWidget>

namespace {

TStatsMenuFrame *OpenStatisticsIn2017(TMainForm &form, const QString &button)
{
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    if (periods->currentText() != QStringLiteral("2017"))
        periods->Pick(periods->findText(QStringLiteral("2017")));
    form.resize(1366, 698);
    form.CloseAllChildFrames();
    return dynamic_cast<TStatsMenuFrame *>(OpenFromMenu(form, QStringLiteral("Statystyki"), button));
}

// A tab of the waste statistics, and a tab of its page.
void ShowWastePage(TMainForm &form, int page, int inner)
{
    TStatsMenuFrame *menu = OpenStatisticsIn2017(form, QStringLiteral("Statystyki odpadów"));
    if (!menu)
        return;
    menu->MenuPager->setCurrentIndex(page);
    if (auto *flow = dynamic_cast<TFlowStatisticsFrame *>(menu->MadePageFrame(page)))
        flow->Pager->setCurrentIndex(inner);
}

TAddScene wasteStatistics{QStringLiteral("waste-statistics"), [](TMainForm &form) { ShowWastePage(form, 0, 0); }};
TAddScene receivedStatistics{QStringLiteral("waste-statistics-received"),
                             [](TMainForm &form) { ShowWastePage(form, 2, 0); }};
TAddScene givenDonut{QStringLiteral("waste-statistics-given-chart"),
                     [](TMainForm &form) { ShowWastePage(form, 3, 1); }};
TAddScene receivedBars{QStringLiteral("waste-statistics-received-bars"),
                       [](TMainForm &form) { ShowWastePage(form, 2, 2); }};
TAddScene balance{QStringLiteral("waste-statistics-balance"), [](TMainForm &form) { ShowWastePage(form, 6, 0); }};
TAddScene contractors{QStringLiteral("contractor-statistics"),
                      [](TMainForm &form) { OpenStatisticsIn2017(form, QStringLiteral("Statystyki kontrahentów")); }};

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
        menu->CompanyScope->click();
        menu->MenuPager->setCurrentIndex(page);
    }
}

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
