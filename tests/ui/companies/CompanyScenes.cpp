/*
 * Defines named scenes of the company area, each a function that brings a started main form to one
 * screen. The scenes are objects at namespace scope, so they are constructed during static
 * initialization without being called from here. List scenes only use the menu; editor scenes go
 * through EditRowOf, and some then turn to a page or open a person on top. The steps rely on
 * order, since each works on the frame the step before left on top.
 */
#include "BeanEditUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "CompanyUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Opens the list from the menu, chooses the row of that id and presses "Edytuj".
void EditRowOf(TMainForm &form, const QString &button, int id)
{
    // Works for companies and departments alike, because it needs only the common list type.
    // Without a list, or without a row of that id, it returns silently and the screen stays as it
    // is.
    auto *list = dynamic_cast<TBeanListFrame *>(OpenFromMenu(form, QStringLiteral("Firma"), button));
    if (!list)
        return;
    TBeanGridModel &model = *list->BeanGrid->Model;
    for (int row = 0; row < model.ShownCount(); ++row)
        if (model.ShownBean(row)->Id == id) {
            // Grid rows are one ahead of the model's: model row 0 is clicked as grid row 1. The
            // click must come first, since "Edytuj" works on the chosen row.
            list->BeanGridClickCell(row + 1, 1);
            list->EditBeanBtn->click();
            return;
        }
}

TAddScene companyList{QStringLiteral("company-list"),
                      [](TMainForm &form) { OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Firmy")); }};
TAddScene companyEditor{QStringLiteral("company-editor"),
                        [](TMainForm &form) { EditRowOf(form, QStringLiteral("Firmy"), 199998); }};
// The person editor over the company's page, walking its persons.
TAddScene personEditor{QStringLiteral("person-editor"), [](TMainForm &form) {
                           EditRowOf(form, QStringLiteral("Firmy"), 199998);
                           // The cast gives null if the editor did not open, and a company without
                           // persons has no element 0, so both are checked before the first person
                           // is selected.
                           auto *editor = dynamic_cast<TCompanyFrame *>(form.Navigator().TopFrame());
                           if (!editor || editor->PersonGrid->ShownElements().empty())
                               return;
                           editor->PersonGrid->SelectElement(editor->PersonGrid->ShownElements()[0]);
                           editor->PersonGrid->EditBtn->click();
                       }};
TAddScene departmentList{QStringLiteral("department-list"), [](TMainForm &form) {
                             OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Oddziały"));
                         }};
TAddScene departmentEditor{QStringLiteral("department-editor"),
                           [](TMainForm &form) { EditRowOf(form, QStringLiteral("Oddziały"), 199999); }};

// A page of the editor on top, by its number.
void ShowEditorPage(TMainForm &form, int page)
{
    // Pages count from zero, so the 2 passed by the scenes below is the third tab. An editor
    // without a pager is left alone.
    if (auto *editor = dynamic_cast<TBeanEditFrame *>(form.Navigator().TopFrame()); editor && editor->Pager)
        editor->Pager->setCurrentIndex(page);
}

TAddScene companyPackaging{QStringLiteral("company-editor-packaging"), [](TMainForm &form) {
                               EditRowOf(form, QStringLiteral("Firmy"), 199998);
                               ShowEditorPage(form, 2);
                           }};
TAddScene departmentStation{QStringLiteral("department-editor-station"), [](TMainForm &form) {
                                EditRowOf(form, QStringLiteral("Oddziały"), 199999);
                                ShowEditorPage(form, 2);
                            }};

} // namespace
