#pragma once

// The communal card screens of "Sortownia Swarzędz" as a user reaches them:
// the menu's pages by their tabs, a card made by "Dodaj" with its code
// chosen, the commune chosen with the keys.
#include "CommunalScreenFixture.h"

#include "BeansRegisters.h"
#include "CommunalKeoListUnit.h"
#include "CommunalKeoUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

class CommunalKeoTest : public CommunalScreenTest
{
protected:
    TCommunalKeoMenuFrame *OpenMenu()
    {
        return dynamic_cast<TCommunalKeoMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Karty ewidencji odpadów")));
    }
    // The menu's page clicked on its tab.
    template <class T> T *Page(TCommunalKeoMenuFrame &menu, int index)
    {
        QTabBar *tabs = menu.MenuPager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        return dynamic_cast<T *>(menu.MadePageFrame(index));
    }
    void ChooseCode(const QString &code)
    {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        chooser->WasteCodeFilter->setText(code);
        chooser->SelectWasteCodeButton->click();
    }
    // "Dodaj" on the list and the code chosen: the unsaved card.
    TCommunalKeoFrame *NewCard(TCommunalKeoListFrame &list, const QString &code)
    {
        list.AddBeanBtn->click();
        ChooseCode(code);
        return TopFrameAs<TCommunalKeoFrame>();
    }
    // The commune chosen with the keys: the box opened, the first item, Enter.
    static void ChooseCommuneByKeys(TCommunalKeoFrame &card)
    {
        card.FCommune->setFocus();
        QTest::keyClick(card.FCommune, Qt::Key_Down);
    }
    // A card of the code saved through the page's "Dodaj" (1 collection, 2 PSZOK).
    TCommunalKeoFrame *SavedCard(int page, const QString &code)
    {
        TCommunalKeoMenuFrame *menu = OpenMenu();
        auto *list = menu ? Page<TCommunalKeoListFrame>(*menu, page) : nullptr;
        TCommunalKeoFrame *card = list ? NewCard(*list, code) : nullptr;
        if (!card)
            return nullptr;
        ChooseCommuneByKeys(*card);
        card->SaveBeanBtn->click();
        return card->Card && card->Card->Id > 0 ? card : nullptr;
    }
};
