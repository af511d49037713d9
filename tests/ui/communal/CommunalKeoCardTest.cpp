// The communal cards of "Sortownia Swarzędz": the menu's pages, a card made
// through "Dodaj" and the waste-code chooser, saved with its commune, its
// entry buttons and the refusals before an entry or a second card.
#include "CommunalKeoFixture.h"

#include "FramesUtils.h"
#include "KeoCommunalKpoUnit.h"
#include "MainServicesUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

class CommunalKeoCardTest : public CommunalKeoTest
{
protected:
    // The live communal cards of the department.
    qint64 CommunalCards()
    {
        return Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "communal"<>0 AND "deleted"=0 AND "department_id"=%1)")
                          .arg(Department));
    }
    static QStringList ShownButtons(const TCommunalKeoFrame &card)
    {
        QStringList captions;
        for (const QPushButton *b : card.CommunalButtons)
            if (b->isVisibleTo(&card))
                captions << b->text();
        return captions;
    }
};

TEST_F(CommunalKeoCardTest, ACollectionCardIsMadeSavedWithItsCommuneAndOffersTheButtonsOfItsYear)
{
    StartIn(2018);
    const qint64 cards = CommunalCards();
    const qint64 lastId = Number(S(R"(SELECT MAX("id") FROM "keo")"));
    TCommunalKeoMenuFrame *menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = Page<TCommunalKeoListFrame>(*menu, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->MoveKeoFromOtherPeriodBtn->isVisibleTo(list));

    // A code that is not communal keeps the chooser open.
    list->AddBeanBtn->click();
    ChooseCode(S("17 09 04"));
    EXPECT_EQ(LastMessage(),
              S("Wybrany kod nie jest odpadem komunalnym. Użyj filtra pod tabelą, aby pokazać właściwe kody"));
    ASSERT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    ChooseCode(S("20 03 01"));
    auto *card = TopFrameAs<TCommunalKeoFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FCaption->text(), S("20 03 01"));
    EXPECT_TRUE(card->FCommune->isVisibleTo(card));
    EXPECT_FALSE(card->FCommuneL->isVisibleTo(card));
    EXPECT_FALSE(card->FPszok->isChecked());
    EXPECT_EQ(ShownButtons(*card), (QStringList{S("Odbiór odpadów"), S("Przekazanie"),
                                                S("Przesunięcie do przetworzenia"), S("Przesunięcie do zbierania")}));

    // No entry before the card is stored.
    card->CommunalButtons[cebKpo]->click();
    EXPECT_EQ(LastMessage(), S("Przed wykonaniem akcji na karcie ewidencji należy ją najpierw zapisać"));
    // Nor without its commune.
    card->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać gminę"));
    EXPECT_EQ(CommunalCards(), cards);

    ChooseCommuneByKeys(*card);
    EXPECT_TRUE(card->FCommune->currentText().startsWith(S("Swarzędz")));
    card->SaveBeanBtn->click();
    const qint64 id = Number(S(R"(SELECT MAX("id") FROM "keo" WHERE "communal"<>0)"));
    ASSERT_GT(id, lastId) << messages.join(S(" | ")).toStdString();
    EXPECT_EQ(Number(S(R"(SELECT "commune_id" FROM "keo" WHERE "id"=%1)").arg(id)), 2791);
    EXPECT_EQ(Number(S(R"(SELECT "communal_keo_type" FROM "keo" WHERE "id"=%1)").arg(id)), 0);
    EXPECT_FALSE(card->FCommune->isVisibleTo(card));
    EXPECT_TRUE(card->FCommuneL->text().startsWith(S("Swarzędz")));
    EXPECT_FALSE(card->FNumber->text().isEmpty());

    // The transfer of 2018 opens its editor on a new entry of the card.
    card->CommunalButtons[cebKpo]->click();
    auto *transfer = TopFrameAs<TKeoCommunalKpoFrame>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->Bean()->type, 7);
    EXPECT_EQ(transfer->Bean()->keo, card->Card);
    MainServices().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TCommunalKeoFrame>(), card);

    // "Zamknij": the menu again, whose list now shows the card.
    card->KeoBackButton->click();
    menu = TopFrameAs<TCommunalKeoMenuFrame>();
    ASSERT_NE(menu, nullptr);
    list = Page<TCommunalKeoListFrame>(*menu, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ShownIds(*list), QList<int>{int(id)});

    // A second collection card of Swarzędz and 20 03 01 is refused...
    card = NewCard(*list, S("20 03 01"));
    ASSERT_NE(card, nullptr);
    ChooseCommuneByKeys(*card);
    card->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Dla gminy Swarzędz istnieje już karta dla kodu: 20 03 01"));
    EXPECT_EQ(CommunalCards(), cards + 1);
    // Leaving it: "Nie" to the question whether to save.
    answers << mrNo;
    card->KeoBackButton->click();

    // ... a PSZOK card of them is taken, with the PSZOK buttons of 2018.
    menu = TopFrameAs<TCommunalKeoMenuFrame>();
    ASSERT_NE(menu, nullptr);
    auto *pszok = Page<TPszokKeoListFrame>(*menu, 2);
    ASSERT_NE(pszok, nullptr);
    card = NewCard(*pszok, S("20 03 01"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->FPszok->isChecked());
    EXPECT_EQ(ShownButtons(*card),
              (QStringList{S("Przyjęcie do PSZOK"), S("Przekazanie"), S("Przesunięcie do przetworzenia"),
                           S("Przesunięcie ZSEiE"), S("Przesunięcie do zbierania")}));
    ChooseCommuneByKeys(*card);
    card->SaveBeanBtn->click();
    EXPECT_EQ(
        Number(S(R"(SELECT "communal_keo_type" FROM "keo" WHERE "id">%1 AND "communal"<>0 ORDER BY "id" DESC ROWS 1)")
                   .arg(id)),
        1)
        << LastMessage().toStdString();
}

TEST_F(CommunalKeoCardTest, NoCardIsMadeBefore2013)
{
    StartIn(2012);
    TCommunalKeoMenuFrame *menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = Page<TCommunalKeoListFrame>(*menu, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->MoveKeoFromOtherPeriodBtn->isVisibleTo(list));
    list->AddBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Karta ewidencji dla gmin można zakładać od 2013 roku"));
    EXPECT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
}

} // namespace
