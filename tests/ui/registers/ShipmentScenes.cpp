// The transboundary shipments of "Sortownia Swarzędz" in 2022
// (tests/fixtures/screens/76-shipments.sql), from "Ewidencja" -> "Załącznik VII".
#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"
#include "WasteMovingCatalogChoiseUnit.h"
#include "WasteMovingMenuUnit.h"
#include "WasteMovingUnit.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

constexpr int Shipment = 229301;

// The menu of the department's shipments of 2022 on the page.
TWasteMovingMenuFrame *OpenShipmentMenu(TMainForm &form, int page)
{
    // Department and year are picked before the menu is opened, because the lists show the
    // shipments of the chosen context.
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2022")));
    auto *menu = dynamic_cast<TWasteMovingMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Ewidencja"), QStringLiteral("Załącznik VII")));
    if (menu)
        menu->MenuPager->setCurrentIndex(page);
    return menu;
}

// The row of the id chosen on the menu's page and "Edytuj" pressed.
void EditOnPage(TMainForm &form, int page, int id)
{
    // Starts from the selectors and the menu each time, so a scene does not depend on what was
    // open before it. If the list cannot be reached, nothing is pressed and the form stays as it
    // is.
    TWasteMovingMenuFrame *menu = OpenShipmentMenu(form, page);
    auto *list = menu ? dynamic_cast<TBeanListFrame *>(menu->MadePageFrame(page)) : nullptr;
    if (!list)
        return;
    // The grid's row number goes in here, counted from 1 as GridRowOfId gives it. The row must be
    // chosen before the button is pressed, since the button edits the chosen row.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), 1);
    list->EditBeanBtn->click();
}

TWasteMovingFrame *OpenShipment(TMainForm &form, int page)
{
    // The 2 is the menu's page with the shipment list; `page` is the page of the editor that opens
    // from it. The result is null if another frame ended up on top, and the callers test for that.
    EditOnPage(form, 2, Shipment);
    auto *editor = dynamic_cast<TWasteMovingFrame *>(form.Navigator().TopFrame());
    if (editor)
        editor->Pager->setCurrentIndex(page);
    // Laid out as the user sees it before a child panel covers it.
    QCoreApplication::processEvents();
    return editor;
}

// The first row of the editor's grid and its "Edytuj".
void EditFirstOf(TElementGrid *grid)
{
    // front() of an empty list is undefined, so a shipment without lines or carriers leaves the
    // scene at the editor.
    if (!grid || grid->ShownElements().empty())
        return;
    grid->SelectElement(grid->ShownElements().front());
    grid->EditBtn->click();
}

// These objects exist for their constructors, which run before main() and are given the scene's
// name and a function. The function gets the main form when the scene is run, so nothing here may
// touch the form earlier.
TAddScene exports{QStringLiteral("shipment-exports"), [](TMainForm &form) { OpenShipmentMenu(form, 0); }};
TAddScene imports{QStringLiteral("shipment-imports"), [](TMainForm &form) { OpenShipmentMenu(form, 1); }};
TAddScene documents{QStringLiteral("shipment-list"), [](TMainForm &form) { OpenShipmentMenu(form, 2); }};

// The id has to belong to the page it is opened on: 229202 is a row of the exports on page 0,
// 229204 one of the imports on page 1.
TAddScene exportEntry{QStringLiteral("shipment-export-entry"), [](TMainForm &form) { EditOnPage(form, 0, 229202); }};
TAddScene importEntry{QStringLiteral("shipment-import-entry"), [](TMainForm &form) { EditOnPage(form, 1, 229204); }};

TAddScene shipment{QStringLiteral("shipment"), [](TMainForm &form) { OpenShipment(form, 0); }};
TAddScene shipmentWaste{QStringLiteral("shipment-waste"), [](TMainForm &form) { OpenShipment(form, 1); }};
TAddScene shipmentTransport{QStringLiteral("shipment-transport"), [](TMainForm &form) { OpenShipment(form, 2); }};

// The editor keeps its lines on page 1 and its carriers on page 2, so this scene and the next open
// different pages before they go on to the first row of the grid there.
TAddScene shipmentLine{QStringLiteral("shipment-line"), [](TMainForm &form) {
                           if (TWasteMovingFrame *editor = OpenShipment(form, 1))
                               EditFirstOf(editor->WasteMovingElementGrid);
                       }};

TAddScene shipmentCarrier{QStringLiteral("shipment-carrier"), [](TMainForm &form) {
                              if (TWasteMovingFrame *editor = OpenShipment(form, 2))
                                  EditFirstOf(editor->TransportGrid);
                          }};

TAddScene shipmentCatalogue{QStringLiteral("shipment-catalogue"), [](TMainForm &form) {
                                TWasteMovingFrame *editor = OpenShipment(form, 1);
                                if (!editor)
                                    return;
                                editor->WasteMovingCatalogChooseBtn->click();
                                // The entries lie below headings, so the tree is unfolded to have
                                // them in the picture.
                                if (auto *chooser =
                                        dynamic_cast<TWasteMovingCatalogChoiseFrame *>(form.Navigator().TopFrame()))
                                    chooser->WasteMovingCatalogTree->expandAll();
                            }};

} // namespace
