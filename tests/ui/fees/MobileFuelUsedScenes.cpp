// The pictures of "Zużycie paliwa" of the vehicle menu: intakes of a van of
// "Sortownia Swarzędz" in 2025, the register and one intake opened.
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "GridUtils.h"
#include "MenuClicks.h"
#include "MobileFuelUsedUnit.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Two pictures are registered here, and both go through this one function. It shows the company's
// 2025, stores a van with two diesel intakes once per run, opens the vehicle menu and hands back
// the register on its second tab, or null when a frame is not of the expected type. The first
// scene stops at the register; the second selects an intake and opens its editor.
TMobileFuelUsedListFrame *IntakeRegister(TMainForm &form)
{
    ShowSortowniaIn2025(form);
    // The scenes may run in one process, and the rows have fixed ids, so a second pass would
    // insert the same ids again.
    static bool written = false;
    if (!written) {
        written = true;
        WriteSceneRows(
            {QStringLiteral(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
                            R"("start_date", "end_date", "deleted") VALUES (960301, 'Iveco Daily', 'PO4521K', 91012, )"
                            R"(199998, '2021-03-01', '2091-08-25', 0))"),
             QStringLiteral(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", )"
                            R"("deleted") VALUES (960311, 960301, 91012, 91004, 0))"),
             QStringLiteral(
                 R"(INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", )"
                 R"("date", "expend", "cf_price", "comment", "deleted") VALUES (960321, 960301, 1000008, 91004, )"
                 R"('2025-01-14', 62.4, 399.36, 'FV 18/01/2025', 0))"),
             QStringLiteral(
                 R"(INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", )"
                 R"("date", "expend", "cf_price", "comment", "deleted") VALUES (960322, 960301, 1000008, 91004, )"
                 R"('2025-02-03', 58.15, 366.35, 'FV 77/02/2025', 0))")});
    }
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Pojazdy")));
    if (!menu)
        return nullptr;
    // Pages count from 0, and the same index must go to the pager and to MadePageFrame, or the
    // frame returned would not be the one in view.
    menu->MenuPager->setCurrentIndex(1);
    return dynamic_cast<TMobileFuelUsedListFrame *>(menu->MadePageFrame(1));
}

TAddScene feeMobileFuelUsed{QStringLiteral("fee-mobile-fuel-used"), [](TMainForm &form) { IntakeRegister(form); }};
TAddScene feeMobileFuelUsedEditor{QStringLiteral("fee-mobile-fuel-used-editor"), [](TMainForm &form) {
                                      TMobileFuelUsedListFrame *list = IntakeRegister(form);
                                      if (!list)
                                          return;
                                      // The row is looked up by id 960322, the February intake of
                                      // 58.15 litres, so the picture does not depend on the grid's
                                      // sorting. The selection has to come before the click on
                                      // edit.
                                      list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 960322), 1);
                                      list->EditBeanBtn->click();
                                  }};

} // namespace
