// The pictures of "Lista kotłów" and "Zużycie paliwa" of the boiler menu: a
// boiler of "Sortownia Swarzędz" burning coal and gas, its editor, the kind
// tree, and the register with an entry of each unit.
#include "CauldronFuelUsedUnit.h"
#include "CauldronUnit.h"
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "GridUtils.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Several scenes call this, and the rows have fixed ids, so a second run would insert the same ids
// again. The flag lets only the first call of the process write. It is set before the writing, so
// a failed attempt is not repeated.
void WriteBoilerRegister()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    // Parents come first: the boiler, then the links to its two kinds, then one register entry for
    // each kind, 18.4 of kind 91502 and 42150 of kind 91521.
    const QStringList rows = {
        QStringLiteral(R"(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "department_id", )"
                       R"("start_date", "end_date", "quantity") VALUES (961301, 0, 'Kotłownia biurowca', 199998, )"
                       R"(200003, '2018-01-01', '2091-08-25', 2))"),
        QStringLiteral(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
                       R"(VALUES (961311, 961301, 91502, 0))"),
        QStringLiteral(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
                       R"(VALUES (961312, 961301, 91521, 0))"),
        QStringLiteral(
            R"(INSERT INTO "cauldron_fuel_used" ("id", "cauldron_id", "period_id", "cauldron_kind_id", )"
            R"("date", "expend", "comment", "deleted") VALUES (961321, 961301, 1000008, 91502, '2025-01-20', )"
            R"(18.4, 'FV 14/01/2025', 0))"),
        QStringLiteral(
            R"(INSERT INTO "cauldron_fuel_used" ("id", "cauldron_id", "period_id", "cauldron_kind_id", )"
            R"("date", "expend", "comment", "deleted") VALUES (961322, 961301, 1000008, 91521, '2025-02-28', )"
            R"(42150, 'FV 233/02/2025', 0))"),
    };
    WriteSceneRows(rows);
}

// Chooses the company and the year, writes the rows and only then opens the menu, so the page
// finds the boiler when it is made. Gives null when the menu does not open.
TBaseFrame *BoilerTab(TMainForm &form, int tab)
{
    ShowSortowniaIn2025(form);
    WriteBoilerRegister();
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Kotły (ryczałt)")));
    if (!menu)
        return nullptr;
    // The tab is made current and not just fetched, because the picture shows the current page.
    menu->MenuPager->setCurrentIndex(tab);
    return menu->MadePageFrame(tab);
}

// Goes through the list as a user does, so the list stays beneath the editor. Null when the list
// or the editor is not what comes up.
TCauldronFrame *BoilerEditor(TMainForm &form)
{
    auto *list = dynamic_cast<TCauldronListFrame *>(BoilerTab(form, 0));
    if (!list)
        return nullptr;
    // The row is looked up by the boiler's id, so other boilers in the list do not matter. It has
    // to be chosen before the edit button is clicked.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 961301), 1);
    list->EditBeanBtn->click();
    return dynamic_cast<TCauldronFrame *>(form.Navigator().TopFrame());
}

// These objects are built during static initialisation, before there is a form. The work therefore
// sits in the lambdas, which are given the form; what they leave on it is the picture, so the
// returned frames are not needed.
TAddScene feeCauldronList{QStringLiteral("fee-cauldron-list"), [](TMainForm &form) { BoilerTab(form, 0); }};
TAddScene feeCauldronEditor{QStringLiteral("fee-cauldron-editor"), [](TMainForm &form) { BoilerEditor(form); }};
// The kind tree opens from the editor, so without an editor the scene stops there.
TAddScene feeCauldronKinds{QStringLiteral("fee-cauldron-kinds"), [](TMainForm &form) {
                               if (TCauldronFrame *editor = BoilerEditor(form))
                                   editor->AddCauldronKindBtn->click();
                           }};
TAddScene feeCauldronFuelUsed{QStringLiteral("fee-cauldron-fuel-used"), [](TMainForm &form) { BoilerTab(form, 1); }};
TAddScene feeCauldronFuelUsedEditor{QStringLiteral("fee-cauldron-fuel-used-editor"), [](TMainForm &form) {
                                        auto *list = dynamic_cast<TCauldronFuelUsedListFrame *>(BoilerTab(form, 1));
                                        if (!list)
                                            return;
                                        // The gas entry, so the editor is pictured with cubic
                                        // metres.
                                        list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 961322), 1);
                                        list->EditBeanBtn->click();
                                    }};

} // namespace
