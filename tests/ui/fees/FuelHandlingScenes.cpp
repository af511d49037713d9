// The picture of "Dane do raportu" of the fuel handling menu: a tank of
// "Sortownia Swarzędz" in 2025 with its litres and efficiency typed in.
#include "FeeFuelHandlingDataUnit.h"
#include "FeeFuelHandlingPlaceUnit.h"
#include "FeeFuelHandlingUsedUnit.h"
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "GridUtils.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// "Sortownia Swarzędz" in 2025 with a tank serving every operation; the
// fuel handling menu on its tab.
TBaseFrame *FuelHandlingTab(TMainForm &form, int tab)
{
    ShowSortowniaIn2025(form);
    // The scenes below share this function and the rows have fixed ids, so a second write in the
    // same process would repeat them. The flag is set before the write, so the rows are tried
    // once.
    static bool written = false;
    if (!written) {
        written = true;
        // The links come from a SELECT over the catalogue, one per operation kind, with ids made
        // from the kind's: kind 5 would get 962115. The register entry takes the kind with the
        // lowest id, and its amounts agree: 25000 × 0.755 / 1000 = 18.875.
        WriteSceneRows(
            {QStringLiteral(R"(INSERT INTO "fee_fuel_handling_place" ("id", "name", "company_id", "department_id", )"
                            R"("start_date", "end_date", "deleted") VALUES (962101, 'Zbiornik ON/PB', 199998, )"
                            R"(200003, '2015-01-01', '2091-08-25', 0))"),
             QStringLiteral(R"(INSERT INTO "fee_fuel_handling_kind_to_place" ("id", "place_id", "kind_id", )"
                            R"("deleted") SELECT 962110 + "id", 962101, "id", 0 FROM "fee_fuel_handling_kind")"),
             QStringLiteral(
                 R"(INSERT INTO "fee_fuel_handling_used" ("id", "place_id", "kind_id", "period_id", "date", )"
                 R"("expend", "litre", "comment", "deleted") SELECT FIRST 1 962121, 962101, "id", 1000008, )"
                 R"('2025-03-12', 18.875, 25000, 'WZ 41/03/2025', 0 FROM "fee_fuel_handling_kind" ORDER BY "id")")});
    }
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Przeładunek benzyn")));
    if (!menu)
        return nullptr;
    // The scenes count on this order of tabs: 0 is the tank list, 1 the handling register, 2 the
    // report grid. The page comes back as the base class, and each scene that uses it casts it and
    // gives up on nullptr.
    menu->MenuPager->setCurrentIndex(tab);
    return menu->MadePageFrame(tab);
}

// The object is built at program start, when there is no form yet; the lambda works on the form it
// is handed when it is called.
TAddScene feeFuelHandlingData{QStringLiteral("fee-fuel-handling-data"), [](TMainForm &form) {
                                  auto *grid = dynamic_cast<TFeeFuelHandlingDataFrame *>(FuelHandlingTab(form, 2));
                                  if (!grid || grid->DataGrid->rowCount() == 0)
                                      return;
                                  // setText() does not send textEdited, the signal of a user's
                                  // typing, so CellTyped() is called by hand with the same text to
                                  // have the row counted. A column without an editor is passed
                                  // over.
                                  const auto type = [grid](int column, const QString &text) {
                                      if (auto *cell =
                                              qobject_cast<QLineEdit *>(grid->DataGrid->cellWidget(0, column))) {
                                          cell->setText(text);
                                          grid->CellTyped(0, column, text);
                                      }
                                  };
                                  // Row 0 alone is filled; the tank serves every operation, but
                                  // one worked row is enough for the picture.
                                  type(TFeeFuelHandlingDataFrame::colLitres, QStringLiteral("10000"));
                                  type(TFeeFuelHandlingDataFrame::colEfficacy, QStringLiteral("90"));
                              }};

TAddScene feeFuelHandlingPlaces{QStringLiteral("fee-fuel-handling-places"),
                                [](TMainForm &form) { FuelHandlingTab(form, 0); }};
TAddScene feeFuelHandlingPlace{QStringLiteral("fee-fuel-handling-place"), [](TMainForm &form) {
                                   auto *list =
                                       dynamic_cast<TFeeFuelHandlingPlaceListFrame *>(FuelHandlingTab(form, 0));
                                   if (!list)
                                       return;
                                   // The row is found by the tank's id, not by its place in the
                                   // list. It is clicked before the edit button, which opens the
                                   // chosen row.
                                   list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 962101), 1);
                                   list->EditBeanBtn->click();
                               }};

TAddScene feeFuelHandlingUsedEditor{QStringLiteral("fee-fuel-handling-used-editor"), [](TMainForm &form) {
                                        auto *list =
                                            dynamic_cast<TFeeFuelHandlingUsedListFrame *>(FuelHandlingTab(form, 1));
                                        if (!list)
                                            return;
                                        // The id is that of the register entry written in
                                        // FuelHandlingTab(); the two must be changed together.
                                        list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 962121), 1);
                                        list->EditBeanBtn->click();
                                    }};

} // namespace
