// The picture of "Dane do raportu" of the vehicle menu: two vehicles of
// "Sortownia Swarzędz" in 2025, the litres of one typed in.
#include "BeanGridUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "MobileDataUnit.h"
#include "MobileUnit.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Four pictures of the vehicle menu are registered here, all built on the same two vehicles. These
// rows go to the database once, and the fuel factors also go into the objects the window already
// holds. VehicleTab shows the company, calls this, then opens the menu on a given tab; VehicleList
// narrows that to the first tab. The scenes then type litres, or open the editor of one vehicle
// and its engine choice.
void WriteVehicles()
{
    // The INSERTs use fixed ids, so only the first scene of a run may write them; later scenes
    // find the vehicles in place.
    static bool written = false;
    if (written)
        return;
    written = true;
    // The sample database's fuels carry no litre-to-megagram factor.
    const QStringList rows = {
        QStringLiteral(R"(UPDATE "mobile_fuel" SET "conversion"=0.75 WHERE "id"=91000)"),
        QStringLiteral(R"(UPDATE "mobile_fuel" SET "conversion"=0.84 WHERE "id"=91004)"),
        QStringLiteral(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
                       R"("start_date", "end_date", "deleted") VALUES (960101, 'Skoda Octavia', 'PO12345', 91012, )"
                       R"(199998, '2020-01-01', '2091-08-25', 0))"),
        QStringLiteral(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
                       R"("start_date", "end_date", "deleted") VALUES (960102, 'Wózek widłowy', '', 91011, )"
                       R"(199998, '2020-01-01', '2091-08-25', 0))"),
        QStringLiteral(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", )"
                       R"("deleted") VALUES (960111, 960101, 91012, 91000, 0))"),
        QStringLiteral(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", )"
                       R"("deleted") VALUES (960112, 960101, 91012, 91004, 0))"),
        QStringLiteral(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", )"
                       R"("deleted") VALUES (960113, 960102, 91011, 91004, 0))"),
    };
    WriteSceneRows(rows);
    // The fuels are a start-up dictionary: the running window keeps what it read.
    if (const TMobileFuelPtr petrol = CachedMobileFuel(91000))
        petrol->conversion = 0.75;
    // The factor must equal the one in the UPDATE for the same id, or screen and database would
    // disagree. A fuel absent from the cache gives null and is passed over.
    if (const TMobileFuelPtr diesel = CachedMobileFuel(91004))
        diesel->conversion = 0.84;
}

// "Sortownia Swarzędz" in 2025 with the vehicles written; the menu "Pojazdy" on its tab.
TBaseFrame *VehicleTab(TMainForm &form, int tab)
{
    ShowSortowniaIn2025(form);
    // The rows go in before the menu is opened, so a page that reads its data while being made
    // finds the vehicles.
    WriteVehicles();
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Pojazdy")));
    if (!menu)
        return nullptr;
    menu->MenuPager->setCurrentIndex(tab);
    return menu->MadePageFrame(tab);
}

TMobileListFrame *VehicleList(TMainForm &form)
{
    // A null from VehicleTab passes through the cast as null, so callers need a single check for
    // both a failed menu and a wrong frame.
    return dynamic_cast<TMobileListFrame *>(VehicleTab(form, 0));
}

TAddScene feeMobileData{
    QStringLiteral("fee-mobile-data"), [](TMainForm &form) {
        auto *grid = dynamic_cast<TMobileDataFrame *>(VehicleTab(form, 2));
        // Without a row there is no first cell to type in; the picture then shows the grid as it
        // is.
        if (!grid || grid->DataGrid->rowCount() == 0)
            return;
        if (auto *litres = qobject_cast<QLineEdit *>(grid->DataGrid->cellWidget(0, TMobileDataFrame::colLitres))) {
            litres->setText(QStringLiteral("1250,5"));
            // Setting text from code does not emit QLineEdit's textEdited, so the grid is told of
            // the entry directly. The text has a decimal comma, as a Polish user types it.
            grid->CellTyped(0, TMobileDataFrame::colLitres, litres->text());
        }
    }};

TAddScene feeMobileList{QStringLiteral("fee-mobile-list"), [](TMainForm &form) { VehicleList(form); }};
TAddScene feeMobileEditor{QStringLiteral("fee-mobile-editor"), [](TMainForm &form) {
                              TMobileListFrame *list = VehicleList(form);
                              if (!list)
                                  return;
                              // Vehicle 960101 is the one linked to two fuels, 91000 and 91004;
                              // the fork-lift has one.
                              list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 960101), 1);
                              list->EditBeanBtn->click();
                          }};
TAddScene feeMobileEngines{QStringLiteral("fee-mobile-engines"), [](TMainForm &form) {
                               TMobileListFrame *list = VehicleList(form);
                               if (!list)
                                   return;
                               list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 960101), 1);
                               list->EditBeanBtn->click();
                               // The editor is taken from the top of the navigator, so this works
                               // only once the click on edit has put it there; with another frame
                               // on top the cast gives null and nothing is clicked.
                               if (auto *editor = dynamic_cast<TMobileFrame *>(form.Navigator().TopFrame()))
                                   editor->SelectEngineBtn->click();
                           }};

} // namespace
