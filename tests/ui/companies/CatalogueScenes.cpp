/*
 * Declares named scenes, each a pair of a name and a function that brings the main form to one
 * catalogue screen. The objects stand at namespace scope, so they are constructed, and with that
 * handed over, at program start, while their functions run later on a given form. They share no
 * state. A scene whose frame doesn't open does nothing more and reports no failure, unlike the
 * tests of the same screens.
 */
#include "CatalogueListUnits.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "MenuClicks.h"
#include "PlantUnit.h"
#include "Scenes.h"
#include "WarehouseUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Null when another kind of frame is on top, so callers test the result before they use it.
template <class T> T *TopAs(TMainForm &form)
{
    return dynamic_cast<T *>(form.Navigator().TopFrame());
}

// An installation or warehouse list with its first row opened in the editor.
template <class List> void EditFirst(TMainForm &form, const QString &button)
{
    // The button has to be the one that opens a List frame; with any other the cast gives null and
    // the scene stops at whatever was opened. An empty list stays on view without an editor.
    auto *list = dynamic_cast<List *>(OpenFromMenu(form, QStringLiteral("Firma"), button));
    if (!list || list->Beans.empty())
        return;
    int row = 0;
    // Searches the grid by the id of the first bean, so the click lands on the right row even if
    // the grid is ordered differently from Beans. The row must be chosen before EditBeanBtn is
    // clicked.
    row = FindGridRowById(*list->BeanGrid, list->Beans.front()->Id, row);
    list->BeanGridClickCell(row, 1);
    list->EditBeanBtn->click();
}

TAddScene plantList{QStringLiteral("plant-list"),
                    [](TMainForm &form) { OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Instalacje")); }};
TAddScene plantEditor{QStringLiteral("plant-editor"),
                      [](TMainForm &form) { EditFirst<TPlantListFrame>(form, QStringLiteral("Instalacje")); }};
TAddScene warehouseList{QStringLiteral("warehouse-list"), [](TMainForm &form) {
                            OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Miejsca magazynowania"));
                        }};
TAddScene warehouseEditor{QStringLiteral("warehouse-editor"), [](TMainForm &form) {
                              EditFirst<TWarehouseListFrame>(form, QStringLiteral("Miejsca magazynowania"));
                          }};
TAddScene wasteCodeChooser{QStringLiteral("waste-code-chooser"), [](TMainForm &form) {
                               OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Instalacje"));
                               // The chooser is a child frame, so the installation list is opened
                               // first to lie beneath it.
                               MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
                               if (auto *chooser = TopAs<TWasteCodeChoiseFrame>(form))
                                   chooser->WasteCodeFilter->setText(QStringLiteral("15 01"));
                           }};
TAddScene wasteCodeCatalogue{QStringLiteral("waste-code-catalogue"), [](TMainForm &form) {
                                 auto *frame = dynamic_cast<TWasteCodeListFrame *>(
                                     OpenFromMenu(form, QStringLiteral("Porady"), QStringLiteral("Katalog odpadów")));
                                 if (frame)
                                     frame->WasteCodeFilter->setText(QStringLiteral("20 03"));
                             }};
TAddScene zseieCatalogue{QStringLiteral("zseie-catalogue"), [](TMainForm &form) {
                             OpenFromMenu(form, QStringLiteral("Porady"), QStringLiteral("Katalog ZSEiE"));
                             // expandToDepth(0) opens the top level only, which shows the groups
                             // with their direct children.
                             if (auto *frame = TopAs<TZseieListFrame>(form))
                                 frame->ZseieTree->expandToDepth(0);
                         }};
TAddScene methodList{QStringLiteral("method-list"), [](TMainForm &form) {
                         OpenFromMenu(form, QStringLiteral("Porady"), QStringLiteral("Lista metod   R i D"));
                         // The methods as the law has them since 2013.
                         if (auto *frame = TopAs<TMethodListFrame>(form))
                             frame->YearPagers[0]->setCurrentIndex(1);
                     }};
TAddScene addressList{QStringLiteral("address-list"), [](TMainForm &form) {
                          // Opened by frame number, not from the menu. ShowAddress counts pages
                          // and rows from 0, so this is the fifteenth address of the first page.
                          MainServices().OpenMainPanel(fnAddressListFrame);
                          if (auto *frame = TopAs<TAddressListFrame>(form))
                              frame->ShowAddress(0, 14);
                      }};
TAddScene legalActs{QStringLiteral("legal-acts"), [](TMainForm &form) {
                        auto *frame = dynamic_cast<TLegalActListFrame *>(
                            OpenFromMenu(form, QStringLiteral("Porady"), QStringLiteral("Akty prawne")));
                        // topLevelItem gives null when there is no second heading, and ActClicked
                        // is then left out. The click unfolds the heading's acts.
                        if (frame && frame->LegalActTree->topLevelItem(1))
                            frame->ActClicked(frame->LegalActTree->topLevelItem(1));
                    }};

} // namespace
