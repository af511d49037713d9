// The picture of "Dane do raportu" of the boiler menu: a boiler of
// "Sortownia Swarzędz" burning coal and gas in 2025, the gas typed in.
#include "CauldronDataUnit.h"
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The rows have fixed ids, so they may be inserted only once in a process. The ids differ from
// those of the boiler list scenes, so both sets can stand in one database.
void WriteBoilers()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    const QStringList rows = {
        QStringLiteral(R"(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "start_date", "end_date") )"
                       R"(VALUES (961101, 0, 'Kotłownia hali', 199998, '2020-01-01', '2091-08-25'))"),
        QStringLiteral(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
                       R"(VALUES (961111, 961101, 91502, 0))"),
        QStringLiteral(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
                       R"(VALUES (961112, 961101, 91521, 0))"),
    };
    WriteSceneRows(rows);
}

TAddScene feeCauldronData{
    QStringLiteral("fee-cauldron-data"), [](TMainForm &form) {
        // The company and year come first, then the rows, then the menu, so the page is made with
        // the boiler in place.
        ShowSortowniaIn2025(form);
        WriteBoilers();
        auto *menu = dynamic_cast<TFeeMenuFrame *>(
            OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Kotły (ryczałt)")));
        if (!menu)
            return;
        menu->MenuPager->setCurrentIndex(2);
        auto *grid = dynamic_cast<TCauldronDataFrame *>(menu->MadePageFrame(2));
        // Two kinds give two rows. With fewer there is no row 1 to type into, and the scene is
        // left as it is.
        if (!grid || grid->DataGrid->rowCount() < 2)
            return;
        // Rows are ordered by kind, so gas, 91521, comes after coal, 91502, and stands in row 1.
        // Its editor is in the cubic metre column.
        if (auto *gas = qobject_cast<QLineEdit *>(grid->DataGrid->cellWidget(1, TCauldronDataFrame::colM3))) {
            gas->setText(QStringLiteral("300000"));
            // Setting the text from code is not an edit by the user, so the grid is told by hand
            // to take the quantity and work out the fee.
            grid->CellTyped(1, TCauldronDataFrame::colM3, gas->text());
        }
    }};

} // namespace
