// The communal cards of "Sortownia Swarzędz" in 2018: the menu, its
// collection and PSZOK lists and a PSZOK card of 20 01 36 with the entry
// buttons of its year, each card made through the lists as a user makes it.
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "CommunalKeoListUnit.h"
#include "CommunalKeoUnit.h"
#include "ContextSelectorsUnit.h"
#include "MainUnit.h"
#include "MenuClicks.h"
#include "NavigationUnit.h"
#include "Scenes.h"
#include "WasteCodeChoiseUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

TCommunalKeoMenuFrame *OpenCommunalKeoMenu(TMainForm &form)
{
    TContextComboBox *departments = form.Selectors()->DepartmentComboBox;
    departments->Pick(departments->findText(QStringLiteral("Sortownia Swarzędz")));
    TContextComboBox *periods = form.Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(QStringLiteral("2018")));
    return dynamic_cast<TCommunalKeoMenuFrame *>(
        OpenFromMenu(form, QStringLiteral("Komunalne"), QStringLiteral("Karty ewidencji odpadów")));
}

// The page's list, its tab clicked.
TBeanListFrame *CommunalKeoPage(TCommunalKeoMenuFrame &menu, int page)
{
    QTabBar *tabs = menu.MenuPager->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    return dynamic_cast<TBeanListFrame *>(menu.MadePageFrame(page));
}

// The card of the code on the page's list: the one listed, else a new one
// made by "Dodaj", the code chosen, the commune chosen with the keys and saved.
TCommunalKeoFrame *CommunalKeoCardOf(TMainForm &form, int page, const QString &code)
{
    TCommunalKeoMenuFrame *menu = OpenCommunalKeoMenu(form);
    TBeanListFrame *list = menu ? CommunalKeoPage(*menu, page) : nullptr;
    if (!list)
        return nullptr;
    if (list->BeanGrid->Model->ShownCount() > 0) {
        list->BeanGridClickCell(1, 1);
        list->EditBeanBtn->click();
        return dynamic_cast<TCommunalKeoFrame *>(form.Navigator().TopFrame());
    }
    list->AddBeanBtn->click();
    auto *chooser = dynamic_cast<TWasteCodeChoiseFrame *>(form.Navigator().TopFrame());
    if (!chooser)
        return nullptr;
    chooser->WasteCodeFilter->setText(code);
    chooser->SelectWasteCodeButton->click();
    auto *card = dynamic_cast<TCommunalKeoFrame *>(form.Navigator().TopFrame());
    if (!card)
        return nullptr;
    card->FCommune->setFocus();
    QTest::keyClick(card->FCommune, Qt::Key_Down);
    card->SaveBeanBtn->click();
    return card;
}

// Both lists hold a card: the collection card of 20 03 01, the PSZOK card of 20 01 36.
void MakeCommunalKeoCards(TMainForm &form)
{
    CommunalKeoCardOf(form, 1, QStringLiteral("20 03 01"));
    CommunalKeoCardOf(form, 2, QStringLiteral("20 01 36"));
}

TAddScene communalKeoMenu{QStringLiteral("communal-keo-menu"), [](TMainForm &form) { OpenCommunalKeoMenu(form); }};

TAddScene communalKeoList{QStringLiteral("communal-keo-list"), [](TMainForm &form) {
                              MakeCommunalKeoCards(form);
                              if (TCommunalKeoMenuFrame *menu = OpenCommunalKeoMenu(form))
                                  CommunalKeoPage(*menu, 1);
                          }};

TAddScene communalKeoPszokList{QStringLiteral("communal-keo-list-pszok"), [](TMainForm &form) {
                                   MakeCommunalKeoCards(form);
                                   if (TCommunalKeoMenuFrame *menu = OpenCommunalKeoMenu(form))
                                       CommunalKeoPage(*menu, 2);
                               }};

// The PSZOK card of 2018 of an electrical-waste code: the most entry buttons, on two rows.
TAddScene communalKeoCard{QStringLiteral("communal-keo-card"), [](TMainForm &form) {
                              MakeCommunalKeoCards(form);
                              CommunalKeoCardOf(form, 2, QStringLiteral("20 01 36"));
                          }};

// The receipts the cards' buttons open: at the collection point (344) and,
// on the collection card, the installation's (232).
TAddScene communalKeoReceivedPszok{QStringLiteral("communal-keo-entry-received-pszok"), [](TMainForm &form) {
                                       MakeCommunalKeoCards(form);
                                       if (TCommunalKeoFrame *card =
                                               CommunalKeoCardOf(form, 2, QStringLiteral("20 01 36")))
                                           card->CommunalButtons[cebReceived]->click();
                                   }};

TAddScene communalKeoReceived{QStringLiteral("communal-keo-entry-received"), [](TMainForm &form) {
                                  MakeCommunalKeoCards(form);
                                  if (TCommunalKeoFrame *card = CommunalKeoCardOf(form, 1, QStringLiteral("20 03 01")))
                                      card->CommunalButtonClick(cebReceived);
                              }};

// A move for collection to a department, as the collection card's button opens it.
TAddScene communalKeoMoveCollect{QStringLiteral("communal-keo-entry-move-collect"), [](TMainForm &form) {
                                     MakeCommunalKeoCards(form);
                                     if (TCommunalKeoFrame *card =
                                             CommunalKeoCardOf(form, 1, QStringLiteral("20 03 01")))
                                         card->CommunalButtons[cebDepMoveCollect]->click();
                                 }};

} // namespace
