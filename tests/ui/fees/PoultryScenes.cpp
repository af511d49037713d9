// The pictures of the poultry menu: a farm of "Sortownia Swarzędz" keeping
// the first selectable kind, its editor, the kind tree and the fee grid with
// the places typed in.
#include "FeeMenuUnits.h"
#include "FeeSceneContext.h"
#include "GridUtils.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "PoultryDataUnit.h"
#include "PoultryUnit.h"
#include "Scenes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Registers four scenes, each bringing the main form to one state of the poultry screens. All of
// them pass through PoultryTab, which sets the company and year, writes the farm and opens the
// wanted tab. The editor and kind scenes go on through FarmEditor, while the grid scene fills in
// the first row itself. A step that finds no expected frame ends the scene early, leaving the form
// where it got to.
void WriteFarms()
{
    // The ids are fixed, so the rows go in once per process however many scenes run.
    static bool written = false;
    if (written)
        return;
    written = true;
    const QStringList rows = {
        QStringLiteral(R"(INSERT INTO "fee_poultry" ("id", "name", "company_id", "department_id", )"
                       R"("decision_required", "no_decision", "deleted") VALUES (963101, 'Ferma Kobylnica', )"
                       R"(199998, 200003, -1, -1, 0))"),
        QStringLiteral(R"(INSERT INTO "fee_poultry_kind_to_poultry" ("id", "poultry_id", "kind_id", "deleted") )"
                       R"(SELECT 963111, 963101, MIN("id"), 0 FROM "fee_poultry_kind" WHERE "selectable"=1)"),
    };
    WriteSceneRows(rows);
}

// The farm is written before the menu opens, so the frames can find it when they load. Returns
// null if the menu does not appear; callers cast the result to the frame they expect.
TBaseFrame *PoultryTab(TMainForm &form, int tab)
{
    ShowSortowniaIn2025(form);
    WriteFarms();
    auto *menu = dynamic_cast<TFeeMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Opłaty (powietrze)"), QStringLiteral("Chów lub hodowla drobiu")));
    if (!menu)
        return nullptr;
    menu->MenuPager->setCurrentIndex(tab);
    return menu->MadePageFrame(tab);
}

TPoultryFrame *FarmEditor(TMainForm &form)
{
    auto *list = dynamic_cast<TPoultryListFrame *>(PoultryTab(form, 0));
    if (!list)
        return nullptr;
    // The row is found by id, not by position, because the list may hold other farms.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 963101), 1);
    list->EditBeanBtn->click();
    return dynamic_cast<TPoultryFrame *>(form.Navigator().TopFrame());
}

TAddScene feePoultryList{QStringLiteral("fee-poultry-list"), [](TMainForm &form) { PoultryTab(form, 0); }};
TAddScene feePoultryEditor{QStringLiteral("fee-poultry-editor"), [](TMainForm &form) { FarmEditor(form); }};
TAddScene feePoultryKinds{QStringLiteral("fee-poultry-kinds"), [](TMainForm &form) {
                              if (TPoultryFrame *editor = FarmEditor(form))
                                  editor->AddPoultryKindBtn->click();
                          }};
TAddScene feePoultryData{QStringLiteral("fee-poultry-data"), [](TMainForm &form) {
                             auto *grid = dynamic_cast<TPoultryDataFrame *>(PoultryTab(form, 1));
                             if (!grid || grid->DataGrid->rowCount() < 1)
                                 return;
                             const QList<std::pair<int, QString>> typed = {{TPoultryDataFrame::colPlaces, "20000"},
                                                                           {TPoultryDataFrame::colTime, "50"}};
                             for (const auto &[column, text] : typed)
                                 if (auto *cell = qobject_cast<QLineEdit *>(grid->DataGrid->cellWidget(0, column))) {
                                     // Setting the text from code does not count as editing for a
                                     // QLineEdit, so the grid's handler is called by hand with the
                                     // same text.
                                     cell->setText(text);
                                     grid->CellTyped(0, column, text);
                                 }
                         }};

} // namespace
