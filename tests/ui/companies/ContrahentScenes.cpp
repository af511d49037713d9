/*
 * Registers named scenes that bring the main form to the contractor list or to a page of a
 * contractor's editor. The scene objects are built at program start, and the work is done when
 * their function is called with a form.
 */
#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "GridUtils.h"
#include "MenuClicks.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

TContrahentListFrame *OpenContrahentList(TMainForm &form)
{
    OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Kontrahenci"));
    return dynamic_cast<TContrahentListFrame *>(form.Navigator().TopFrame());
}

// The editor on "MPO Poznań" of the sample rows, on one of its pages.
void OpenMpoEditor(TMainForm &form, int page)
{
    // The frame on top is checked after each step; if it is not the expected one, the function
    // ends quietly and leaves the form as it is.
    TContrahentListFrame *list = OpenContrahentList(form);
    if (!list)
        return;
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 300010), 1);
    list->EditBeanBtn->click();
    if (auto *editor = dynamic_cast<TContrahentFrame *>(form.Navigator().TopFrame()))
        editor->Pager->setCurrentIndex(page);
}

TAddScene contrahentList{QStringLiteral("contractor-list"), [](TMainForm &form) { OpenContrahentList(form); }};
TAddScene contrahentEditor{QStringLiteral("contractor-editor"), [](TMainForm &form) { OpenMpoEditor(form, 0); }};
TAddScene contrahentDepartments{QStringLiteral("contractor-departments"),
                                [](TMainForm &form) { OpenMpoEditor(form, 1); }};
TAddScene contrahentMore{QStringLiteral("contractor-more"), [](TMainForm &form) { OpenMpoEditor(form, 4); }};

} // namespace
