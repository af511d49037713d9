// The pictures of the water, wastewater and rainwater screens of
// "Sortownia Swarzędz" in 2025: two water points with their intake, a
// discharge point on the Warta with its pollutants and discharges, and a car
// park draining rainwater into the river.
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "BeansFees.h"
#include "DataDao.h"
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "FeeSludgeUseUnits.h"
#include "FeeWaterUseUnits.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"
#include "ServicesDao.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Registers the scenes that open the water, wastewater and rainwater screens on prepared rows.
// Each scene goes through WaterScreen, directly or by way of WaterTab, which shows the year 2025,
// writes the rows once and opens the menu entry; EditRow and ChooseFirst then carry some scenes on
// into an editor or a filled register. The rows are shared by the scenes of one run. These
// constants repeat ids written out in the inserts below, so both places must change together.
constexpr int kSceneWell = 962011;
constexpr int kSceneOutlet = 962021;
constexpr int kSceneArea = 962031;

void WriteWaterRows()
{
    // Many scenes call this in one process; the static flag keeps a second call from inserting the
    // same ids again.
    static bool written = false;
    if (written)
        return;
    written = true;
    // Parents stand before the rows that refer to them: discharge point 962021 names receiver
    // 962001, and link row 962022 names both that point and well 962011.
    QStringList rows = {
        QStringLiteral(R"(INSERT INTO "fee_receiver" ("id", "company_id", "name", "adress", "kind", "deleted") )"
                       R"(VALUES (962001, 199998, 'Warta', 'Poznań, nabrzeże przy ul. Wioślarskiej', 0, 0))"),
        QStringLiteral(R"(INSERT INTO "fee_receiver" ("id", "company_id", "name", "kind", "deleted") )"
                       R"(VALUES (962002, 199998, 'Jezioro Swarzędzkie', 1, 0))"),
        QStringLiteral(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", )"
                       R"("semester", "name", "source_type", "treatment_type", "treatment_factor", )"
                       R"("decision_required", "city", "postal_code", "street", "house_nr", "deleted") VALUES )"
                       R"((962011, 199998, 200003, 1000008, 0, 'Studnia głębinowa S-1', 0, 1, 1.25, 0, 'Swarzędz', )"
                       R"('62-020', 'Rabowicka', '3', 0))"),
        QStringLiteral(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", )"
                       R"("semester", "name", "source_type", "treatment_type", "treatment_factor", )"
                       R"("decision_required", "deleted") VALUES (962012, 199998, 200003, 1000008, 0, )"
                       R"('Ujęcie z Cybiny', 1, 6, 2, 0, 0))"),
        QStringLiteral(R"(INSERT INTO "fee_sludge" ("id", "company_id", "department_id", "period_id", "semester", )"
                       R"("name", "fee_receiver_id", "sludge_type", "decision_required", "deleted") VALUES (962021, )"
                       R"(199998, 200003, 1000008, 0, 'Wylot W-1 do Warty', 962001, 2, 0, 0))"),
        QStringLiteral(R"(INSERT INTO "fee_sludge_to_watersource" ("id", "sludge_id", "watersource_id") )"
                       R"(VALUES (962022, 962021, 962011))"),
        QStringLiteral(
            R"(INSERT INTO "fee_rainwater_area" ("id", "company_id", "department_id", "kind_id", )"
            R"("fee_receiver_id", "area", "decision_required", "no_decision", "start_date", "end_date", )"
            R"("name", "deleted") VALUES (962031, 199998, 200003, (SELECT MIN("id") FROM )"
            R"("fee_rainwater_kind"), 962001, 2450, 0, 0, '2020-01-01', '2091-08-25', 'Parking przy hali', 0))"),
    };
    // Each entry is point, date, quantity, purpose and action; the last two go to use_type and
    // action.
    const QList<std::tuple<int, const char *, double, int, int>> uses = {
        {962011, "2025-01-31", 1250.5, 0, 0}, {962011, "2025-02-28", 980, 1, 0}, {962011, "2025-03-31", 310, 3, 0},
        {962012, "2025-03-15", 4200, 0, 0},   {962011, "2025-04-10", 150, 0, 1}, {962011, "2025-05-20", 75, 0, 2}};
    // One counter runs through the four generated tables: uses take 962101 to 962106, discharge
    // pollutants 962107 to 962110, water substances 962111 and 962112, discharges 962113 to
    // 962115.
    int id = 962101;
    // The flag is_sludge becomes -1 just for action 0 with purpose 1, which of these six is the
    // February intake of 980. Quantities are formatted with at most six significant digits, so
    // 1250.5 passes unchanged but a longer number would be rounded.
    for (const auto &[point, date, mass, purpose, action] : uses)
        rows << QStringLiteral(
                    R"(INSERT INTO "fee_watersource_use" ("id", "watersource_id", "mass", "date", )"
                    R"("use_type", "action", "is_sludge", "deleted") VALUES (%1, %2, %3, '%4', %5, %6, %7, 0))")
                    .arg(id++)
                    .arg(point)
                    .arg(mass)
                    .arg(QLatin1StringView(date))
                    .arg(purpose)
                    .arg(action)
                    .arg(action == 0 && purpose == 1 ? -1 : 0);
    const QList<std::pair<int, double>> pollutants = {{93850, 18.5}, {93851, 95}, {93852, 22}, {93853, 640}};
    for (const auto &[substance, rate] : pollutants)
        rows << QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_to_sludge" ("id", "fee_sludge_id", )"
                               R"("substance_id", "rate", "deleted") VALUES (%1, 962021, %2, %3, 0))")
                    .arg(id++)
                    .arg(substance)
                    .arg(rate);
    // The well gets two of the outlet's substances at lower rates, 2.5 against 18.5 and 4 against
    // 22.
    for (const auto &[substance, rate] : {std::pair<int, double>{93850, 2.5}, {93852, 4}})
        rows << QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_to_water" ("id", "fee_watersource_id", )"
                               R"("substance_id", "rate", "deleted") VALUES (%1, 962011, %2, %3, 0))")
                    .arg(id++)
                    .arg(substance)
                    .arg(rate);
    // The three discharges add up to 2485.25.
    const QList<std::pair<const char *, double>> discharges = {
        {"2025-01-31", 820}, {"2025-02-28", 760.25}, {"2025-03-31", 905}};
    for (const auto &[date, mass] : discharges)
        rows << QStringLiteral(R"(INSERT INTO "fee_sludge_use" ("id", "sludge_id", "mass", "date", "deleted") )"
                               R"(VALUES (%1, 962021, %2, '%3', 0))")
                    .arg(id++)
                    .arg(mass)
                    .arg(QLatin1StringView(date));
    WriteSceneRows(rows);
    // The inserts give the points no total, so it is recalculated from the uses, which must
    // already be written. A bean carrying nothing but its id is passed for each point.
    for (const int point : {962011, 962012}) {
        auto bean = std::make_shared<TFeeWatersource>();
        bean->Id = point;
        ConnectedDao().RecalcWatersourceMass(bean);
    }
    // The same step for the discharge point, whose quantities come from fee_sludge_use.
    auto outlet = std::make_shared<TFeeSludge>();
    outlet->Id = kSceneOutlet;
    ConnectedDao().RecalcSludgeMass(outlet);
}

TBaseFrame *WaterScreen(TMainForm &form, const QString &section, const QString &button)
{
    // The company and year come first, and the rows are written before the menu opens a screen
    // that reads them.
    ShowSortowniaIn2025(form);
    WriteWaterRows();
    return OpenFromMenu(form, section, button);
}

TBaseFrame *WaterTab(TMainForm &form, const QString &button, int tab)
{
    auto *menu = dynamic_cast<TFeeMenuFrame *>(WaterScreen(form, QStringLiteral("Opłaty (ścieki)"), button));
    if (!menu)
        return nullptr;
    // The page is switched before its frame is asked for. A screen that is no tabbed menu gives
    // null, which EditRow and the register scenes accept.
    menu->MenuPager->setCurrentIndex(tab);
    return menu->MadePageFrame(tab);
}

// The row's bean opened in the list's editor, on the editor's tab.
void EditRow(TMainForm &form, TBaseFrame *frame, int id, int tab = 0)
{
    // The cast of a null frame is null too, so a screen that did not open leaves the scene as it
    // stands.
    auto *list = dynamic_cast<TBeanListFrame *>(frame);
    if (!list)
        return;
    // The row is looked up by id, so the sort order of the grid does not matter, and it is clicked
    // first to be the one the edit button opens.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), 1);
    list->EditBeanBtn->click();
    // Not every editor has a pager, so the tab is set just where there is one.
    if (auto *editor = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame()); editor && editor->Pager)
        editor->Pager->setCurrentIndex(tab);
}

void ChooseFirst(QComboBox *combo)
{
    if (combo && combo->count() > 0) {
        combo->setCurrentIndex(0);
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so it is
        // emitted by hand for handlers that listen to it.
        Q_EMIT combo->activated(0);
    }
}

// These objects stand at namespace scope, so they are constructed before main; the lambda is
// handed over with the scene's name and opens nothing at that moment.
TAddScene feeWaterSources{QStringLiteral("fee-water-sources"), [](TMainForm &form) {
                              WaterScreen(form, QStringLiteral("Opłaty (woda)"), QStringLiteral("Ujęcia wody"));
                          }};
TAddScene feeWaterSourceEditor{
    QStringLiteral("fee-water-source-editor"), [](TMainForm &form) {
        EditRow(form, WaterScreen(form, QStringLiteral("Opłaty (woda)"), QStringLiteral("Ujęcia wody")), kSceneWell);
    }};
TAddScene feeWaterUses{QStringLiteral("fee-water-uses"), [](TMainForm &form) {
                           WaterScreen(form, QStringLiteral("Opłaty (woda)"), QStringLiteral("Ewidencja poboru wody"));
                       }};
TAddScene feeWaterRegister{QStringLiteral("fee-water-register"), [](TMainForm &form) {
                               auto *frame = dynamic_cast<TWaterEwidenceFrame *>(WaterScreen(
                                   form, QStringLiteral("Opłaty (woda)"), QStringLiteral("Wykaz opłat za emisję")));
                               // A point has to be chosen for the register to list its fees, so
                               // the first one in the box is taken.
                               if (frame)
                                   ChooseFirst(frame->FWaterComboBox);
                           }};
TAddScene feeReceivers{QStringLiteral("fee-receivers"), [](TMainForm &form) {
                           WaterScreen(form, QStringLiteral("Opłaty (ścieki)"), QStringLiteral("Odbiorniki ścieków"));
                       }};
TAddScene feeSludgeEditor{QStringLiteral("fee-sludge-editor"), [](TMainForm &form) {
                              // The 0 is the menu's tab with the discharge points, the 2 a tab
                              // inside the opened editor.
                              EditRow(form, WaterTab(form, QStringLiteral("Wprowadzanie ścieków"), 0), kSceneOutlet, 2);
                          }};
TAddScene feeSludgeUses{QStringLiteral("fee-sludge-uses"),
                        [](TMainForm &form) { WaterTab(form, QStringLiteral("Wprowadzanie ścieków"), 1); }};
TAddScene feeSludgeRegister{QStringLiteral("fee-sludge-register"), [](TMainForm &form) {
                                // Here the menu's tab 2 is the register itself, and the cast
                                // yields null if another frame comes back.
                                auto *frame = dynamic_cast<TSludgeEwidenceFrame *>(
                                    WaterTab(form, QStringLiteral("Wprowadzanie ścieków"), 2));
                                if (frame)
                                    ChooseFirst(frame->FSludge);
                            }};
TAddScene feeRainwaterEditor{QStringLiteral("fee-rainwater-editor"), [](TMainForm &form) {
                                 // The area 962031 is in use from 2020 to 2091, so it belongs to
                                 // the year 2025 that is shown.
                                 EditRow(form, WaterTab(form, QStringLiteral("Wody opadowe"), 0), kSceneArea);
                             }};
TAddScene feeRainwaterSummary{QStringLiteral("fee-rainwater-summary"),
                              [](TMainForm &form) { WaterTab(form, QStringLiteral("Wody opadowe"), 1); }};

} // namespace
