// The pictures of the installation editor with its sources and of the
// editor of an own substance group, in "Sortownia Swarzędz" in 2025.
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanListUnit.h"
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Registers named scenes that bring the main form to a given editor by the path a user would take:
// menu, tab, row, edit button. EditFromMenu does the shared walk and first makes sure the sample
// rows exist; PlantEditor and SourceEditor go on from there to a page or a nested editor. When a
// step does not find its frame or grid, the helpers stop quietly, leaving the form wherever it had
// got to.
constexpr int kScenePlant = 990701;
// Both ids are repeated as literals in the SQL below. Changing one here without the other would
// make the scenes look for a row that was not inserted.
constexpr int kSceneGroup = 990801;

// A drying room with two sources, one with a device and a line of
// acrylonitrile, and an own group with that line; written once.
void WriteEditorSceneRows(TMainForm &form)
{
    // This stands before the guard because every scene needs the form in this state, while the
    // rows are needed only once.
    ShowSortowniaIn2025(form);
    // The flag lives as long as the process, so scenes run one after another share the rows and do
    // not insert the same ids again.
    static bool written = false;
    if (written)
        return;
    written = true;
    WriteSceneRows(
        {QStringLiteral(
             R"(INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", )"
             R"("period_id", "semester", "kind", "decision_required", "entity", "mass", "mass_no_decision", )"
             R"("use_type", "deleted") VALUES (990701, 'Suszarnia lakieru', 199998, 200003, 1000008, 0, 0, )"
             R"(0, 'Mg', 0, 0, 1, 0))"),
         QStringLiteral(R"(INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", )"
                        R"("entity", "comment", "mass", "mass_no_decision", "combustion", "fuel_type", "deleted") )"
                        R"(VALUES (990711, 990701, 'Komora suszenia', 'Mg', 'Lakier akrylowy', 0, 0, 0, 0, 0))"),
         QStringLiteral(R"(INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", )"
                        R"("entity", "mass", "mass_no_decision", "combustion", "fuel_type", "deleted") )"
                        R"(VALUES (990712, 990701, 'Kabina natryskowa', 'Mg', 0, 0, 0, 0, 0))"),
         QStringLiteral(R"(INSERT INTO "fee_emission_tech_device" ("id", "fee_emission_tech_source_id", "name", )"
                        R"("deleted") VALUES (990721, 990711, 'Filtr węglowy', 0))"),
         QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "fee_emission_tech_sub_id", )"
                        R"("deleted", "efficacy", "ash", "sulfur", "fee_emission_tech_source_id", )"
                        R"("fee_emission_tech_device_id") VALUES (990731, 1.2, 92000, 0, 60, 0, 0, 990711, 990721))"),
         QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "defined_by", )"
                        R"("name", "entity", "combustion", "fuel_type", "deleted") VALUES (990801, 130152, 2, 2, )"
                        R"('Suszenie lakieru akrylowego', 'Mg', 0, 0, 0))"),
         QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "fee_emission_tech_sub_id", )"
                        R"("substance_group_id", "deleted", "efficacy", "ash", "sulfur", "calorific") )"
                        R"(VALUES (990811, 0.75, 92000, 990801, 0, 0, 0, 0, 0))")});
}

// The editor of the list's row opened from the tab of the menu.
TBeanEditFrame *EditFromMenu(TMainForm &form, const QString &menuName, int tab, int id)
{
    // The rows are written before the menu opens, so the list already finds them when it is
    // filled.
    WriteEditorSceneRows(form);
    auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), menuName));
    if (!menu)
        return nullptr;
    // The tab is switched first, and the frame is then requested for that same index, so the list
    // used below is the one on display.
    menu->MenuPager->setCurrentIndex(tab);
    auto *list = dynamic_cast<TBeanListFrame *>(menu->MadePageFrame(tab));
    if (!list)
        return nullptr;
    // Clicking the cell makes the row current, and the edit button then acts on it, so these two
    // steps cannot be swapped.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), 1);
    list->EditBeanBtn->click();
    // The click is handled before it returns, so the editor is already the top frame. If something
    // else is on top, the cast yields null and callers must check for it.
    return dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame());
}

// Returns the editor even when it has no pager; the page is then simply not changed. Null means
// that the editor did not open.
TBeanEditFrame *PlantEditor(TMainForm &form, int page)
{
    TBeanEditFrame *editor = EditFromMenu(form, QStringLiteral("Emisja technologiczna"), 0, kScenePlant);
    if (editor && editor->Pager)
        editor->Pager->setCurrentIndex(page);
    return editor;
}

// The first source of the installation in its editor, on the page.
void SourceEditor(TMainForm &form, int page)
{
    // Page 2 is the one with the sources, the same page that the "fee-plant-sources" scene shows.
    TBeanEditFrame *plant = PlantEditor(form, 2);
    // The grid is looked up by its object name, so renaming it in the editor would make this
    // return null and the scene stop at the plant. A null plant passes through to the same check.
    auto *grid = plant ? plant->findChild<TElementGrid *>(QStringLiteral("SourceGrid")) : nullptr;
    // The emptiness test has to come before front(), which is undefined on an empty container.
    if (!grid || grid->ShownElements().empty())
        return;
    grid->SelectElement(grid->ShownElements().front());
    grid->EditBtn->click();
    // The source editor is now above the plant editor, so the page is set on the new top frame and
    // not on the plant.
    if (auto *source = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame()); source && source->Pager)
        source->Pager->setCurrentIndex(page);
}

// These objects register their scenes while being constructed, during static initialisation. The
// lambdas run later, when a form is passed to them, so no database work happens at registration.
TAddScene feePlantEditor{QStringLiteral("fee-plant-editor"), [](TMainForm &form) { PlantEditor(form, 0); }};
TAddScene feePlantSources{QStringLiteral("fee-plant-sources"), [](TMainForm &form) { PlantEditor(form, 2); }};
TAddScene feePlantSourceEditor{QStringLiteral("fee-plant-source-editor"),
                               [](TMainForm &form) { SourceEditor(form, 0); }};
TAddScene feePlantSourceSubstances{QStringLiteral("fee-plant-source-substances"),
                                   [](TMainForm &form) { SourceEditor(form, 2); }};
// The own group is opened from tab 1 of the catalogue, whereas the installation comes from tab 0
// of its menu. The returned editor is not needed, as no page is switched.
TAddScene feeSubstanceGroupEditor{QStringLiteral("fee-substance-group-editor"), [](TMainForm &form) {
                                      EditFromMenu(form, QStringLiteral("Katalog substancji"), 1, kSceneGroup);
                                  }};
TAddScene feeSubstanceGroupLine{
    QStringLiteral("fee-substance-group-line"), [](TMainForm &form) {
        // Goes one level deeper than the group editor: the group's first substance line is
        // selected and opened. With the rows above, that is the line with rate 0.75.
        TBeanEditFrame *group = EditFromMenu(form, QStringLiteral("Katalog substancji"), 1, kSceneGroup);
        auto *grid = group ? group->findChild<TElementGrid *>(QStringLiteral("SubstanceListGrid")) : nullptr;
        if (!grid || grid->ShownElements().empty())
            return;
        grid->SelectElement(grid->ShownElements().front());
        grid->EditBtn->click();
    }};

} // namespace
