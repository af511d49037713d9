/*
 * Drives the main form into named states of its stock and record-keeping screens, one state per
 * scene. A scene pairs a name with a function that takes the form, enters through the menu by the
 * visible captions, and then picks pages, rows and buttons as a user would. OpenStockMenu is the
 * shared way in to the stock pages, and EditOpeningStock builds on it to reach one row's editor.
 * Where a frame cast gives null, the steps that depend on it are skipped.
 */
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "DepartmentInventoryListUnit.h"
#include "DepartmentInventoryUnit.h"
#include "DepartmentStockListUnit.h"
#include "DepartmentStockMenuUnit.h"
#include "InitialCardStockUnit.h"
#include "MainPeriphery.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

// Gives null when the menu entry leads to some other frame, so callers check the result before
// using it.
TDepartmentStockMenuFrame *OpenStockMenu(TMainForm &form, int page)
{
    auto *menu = dynamic_cast<TDepartmentStockMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Statystyki"), QStringLiteral("Stany magazynowe")));
    if (menu)
        menu->MenuPager->setCurrentIndex(page);
    return menu;
}

// The opening stocks' list with the row of that id chosen and "Edytuj" pressed.
TDepartmentInventoryFrame *EditOpeningStock(TMainForm &form, int id)
{
    TDepartmentStockMenuFrame *menu = OpenStockMenu(form, 1);
    // The index must match the page opened above, since the cast expects the list of page 1.
    auto *list = menu ? dynamic_cast<TDepartmentInventoryListFrame *>(menu->MadePageFrame(1)) : nullptr;
    if (!list)
        return nullptr;
    TBeanGridModel &model = *list->BeanGrid->Model;
    for (int row = 0; row < model.ShownCount(); ++row)
        if (model.ShownBean(row)->Id == id) {
            // Model rows count from 0 but the click takes row + 1, so the bean at row 0 is clicked
            // as grid row 1. The row is chosen before the edit button is pressed, because the
            // button carries no id.
            list->BeanGridClickCell(row + 1, 1);
            list->EditBeanBtn->click();
        }
    // With no matching id nothing is clicked, and the cast gives null unless such an editor is
    // already on top.
    return dynamic_cast<TDepartmentInventoryFrame *>(form.Navigator().TopFrame());
}

TAddScene stockList{QStringLiteral("stock-list"), [](TMainForm &form) {
                        TDepartmentStockMenuFrame *menu = OpenStockMenu(form, 0);
                        if (auto *list =
                                menu ? dynamic_cast<TDepartmentStockListFrame *>(menu->MadePageFrame(0)) : nullptr)
                            list->LoadDataBtn->click();
                    }};

TAddScene openingStocks{QStringLiteral("opening-stocks"), [](TMainForm &form) { OpenStockMenu(form, 1); }};

// The stock of an electrical code with its group line.
TAddScene openingStock{QStringLiteral("opening-stock"), [](TMainForm &form) { EditOpeningStock(form, 209303); }};

TAddScene openingStockLine{QStringLiteral("opening-stock-line"), [](TMainForm &form) {
                               TDepartmentInventoryFrame *editor = EditOpeningStock(form, 209303);
                               // The null test comes first, and the empty test protects the [0]
                               // below.
                               if (!editor || editor->ZseieGrid->ShownElements().empty())
                                   return;
                               editor->ZseieGrid->SelectElement(editor->ZseieGrid->ShownElements()[0]);
                               editor->ZseieGrid->EditBtn->click();
                           }};

TAddScene cardOpenings{QStringLiteral("card-openings"), [](TMainForm &form) { OpenStockMenu(form, 2); }};

// The openings of the paper cards against the warehouse: they agree.
TAddScene cardOpeningsEditor{
    QStringLiteral("card-openings-editor"), [](TMainForm &form) {
        TDepartmentStockMenuFrame *menu = OpenStockMenu(form, 2);
        auto *list = menu ? dynamic_cast<TInitialCardStockListFrame *>(menu->MadePageFrame(2)) : nullptr;
        if (!list)
            return;
        TBeanGridModel &model = *list->BeanGrid->Model;
        // The cast is unchecked, so this list's beans must be TWasteCode.
        for (int row = 0; row < model.ShownCount(); ++row)
            if (static_cast<const TWasteCode &>(*model.ShownBean(row)).code == QLatin1String("15 01 01")) {
                list->BeanGridClickCell(row + 1, 1);
                list->EditBeanBtn->click();
            }
    }};

TAddScene reportMenu{QStringLiteral("report-menu"), [](TMainForm &form) {
                         OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Sprawozdania"));
                     }};

// The main window's alerts of the sample department: the counter and the tree.
TAddScene alerts{QStringLiteral("main-window-alerts"), [](TMainForm &form) {
                     OpenFromMenu(form, QStringLiteral("Statystyki"), QStringLiteral("Stany magazynowe"));
                     // The button is clicked only while the panel is hidden, so one already
                     // showing is left alone.
                     TMainPeriphery &periphery = *form.Periphery();
                     if (!periphery.MessagesPanel->isVisible())
                         periphery.MessagesButton->click();
                 }};

} // namespace
