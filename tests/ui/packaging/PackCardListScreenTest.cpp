// "Ewidencja opakowań": cards made through the material chooser, one material
// a page, their rates by the year's settings, removed; no new card after 2022.
#include "../fees/FeeScreenFixture.h"

#include "PackCardListUnit.h"

#include <QTabBar>
#include <QTest>

namespace {

// Makes and removes cards through the list and the material chooser, comparing what the grid shows
// with the rows committed to the database. Each page of the list stands for a packaging type, and
// a material may appear once a page. The main test puts in the year's settings first, then adds a
// material on page 0, is refused a repeat, adds it on page 1 and deletes it there. The second test
// checks that adding is refused in 2023.
class PackCardListScreen : public FeeScreenTest
{
protected:
    TPackCardListFrame *OpenCards()
    {
        auto *list = dynamic_cast<TPackCardListFrame *>(OpenFromMenu(S("Opakowania"), S("Ewidencja opakowań")));
        EXPECT_NE(list, nullptr);
        return list;
    }
    static void ClickPage(TPackCardListFrame &list, int page)
    {
        // The click goes to the centre of the page's tab; pending events are then handled so that
        // the page has changed before the grid is read.
        QTest::mouseClick(list.Pager, Qt::LeftButton, {}, list.Pager->tabRect(page).center());
        QCoreApplication::processEvents();
    }
    // "Dodaj", then the material's row and "Wybierz" in the chooser.
    void AddCard(TPackCardListFrame &list, const QString &material)
    {
        // The new card belongs to the page open in the list at this click, so ClickPage has to
        // come first when another page is meant.
        QTest::mouseClick(list.AddBeanBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TPackTypeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        for (const TPackCardTypePtr &type : chooser->Beans)
            if (type->name == material)
                ClickRowOf(*chooser, type->Id);
        QTest::mouseClick(chooser->ChooseBtn, Qt::LeftButton);
    }
    QString StoredCards()
    {
        // Gives "type:material:deleted" for each card of the department in 2022, joined by spaces.
        // The inner query sorts by id, so the cards come in the order they were made, and deleted
        // ones stay in the text: "0:2:0 1:2:-1" is a live card on page 0 and a deleted one on page
        // 1.
        return CommittedText(S(R"(SELECT LIST("type" || ':' || "pack_card_type_id" || ':' || "deleted", ' ') FROM )"
                               R"((SELECT * FROM "pack_card" WHERE "department_id"=%1 AND "period_id"=%2 )"
                               R"(ORDER BY "id"))")
                                 .arg(Department)
                                 .arg(PeriodId(2022)));
    }
};

} // namespace

TEST_F(PackCardListScreen, OneCardAMaterialOnEachPageWithTheRatesOfTheSettlement)
{
    // The company settles its multi-material packaging itself.
    Execute({S(R"(INSERT INTO "pack_settings" ("id", "company_id", "period_id", "rate_kind", "start_year", )"
               R"("pack_type_0", "pack_type_1", "pack_type_2", "pack_type_3", "surplus", "campaign_type") VALUES )"
               R"((880101, %1, %2, 0, 0, 0, 1, 0, 0, 0, 0))")
                 .arg(Company)
                 .arg(PeriodId(2022))});
    // The settings row is stored before the program starts on the year. In it pack_type_1 is 1 and
    // pack_type_0 is 0, which is why page 1 shows rates below and page 0 shows "o.o.".
    StartIn(2022);
    TPackCardListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Rows(*list).isEmpty());
    // With no card in the list nothing can be selected, so editing ends in a message.
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć rodzaj opakowania na liście"));

    // The chooser offers the year's materials but the multi-material one.
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TPackTypeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    QStringList offered;
    for (const TPackCardTypePtr &type : chooser->Beans)
        offered << type->name;
    // The order is compared as well as the names.
    EXPECT_EQ(offered, (QStringList{S("Tworzywa sztuczne"), S("Aluminium"), S("Stal, w tym blacha stalowa"),
                                    S("Papier i tektura"), S("Szkło"), S("Drewno"), S("Inne")}));
    QTest::mouseClick(chooser->BackBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TPackCardListFrame>(), list);

    AddCard(*list, S("Aluminium"));
    // Type 0 is the page the list opens on, 2 is the id of "Aluminium" and the last 0 means not
    // deleted.
    EXPECT_EQ(StoredCards(), S("0:2:0"));
    // The same material again on the page is refused; the chooser stays.
    list = OpenCards();
    ASSERT_NE(list, nullptr);
    AddCard(*list, S("Aluminium"));
    EXPECT_EQ(LastMessage(), S("Karta z wybranym opakowaniem już istnieje"));
    EXPECT_NE(TopFrameAs<TPackTypeChoiseFrame>(), nullptr);
    EXPECT_EQ(StoredCards(), S("0:2:0"));
    // The refusal leaves the chooser on top, so the frames are closed before the list is opened
    // anew.
    form->CloseAllChildFrames();

    list = OpenCards();
    ASSERT_NE(list, nullptr);
    // On an empty list value(0) gives 0 instead of reading past the end, and the cell checks below
    // then report the failure.
    const int single = Rows(*list).value(0);
    EXPECT_EQ(Cell(*list, single, 1), S("Aluminium"));
    // Settled through a recovery organisation.
    EXPECT_EQ(Cell(*list, single, 2), S("o.o."));
    EXPECT_EQ(Cell(*list, single, 5), S("o.o."));

    // On another page the material is free; settled by the company itself, at the 2022 levels.
    ClickPage(*list, 1);
    // The heading of column 1 depends on the page, so it also proves that the click on the tab
    // took effect.
    EXPECT_EQ(list->BeanGrid->Header->VisibleCells().value(1).Text, S("Rodzaj przeważającego opakowania"));
    AddCard(*list, S("Aluminium"));
    EXPECT_EQ(StoredCards(), S("0:2:0 1:2:0"));
    list = OpenCards();
    ASSERT_NE(list, nullptr);
    // The list opened again is moved to page 1 explicitly before its first row is read.
    ClickPage(*list, 1);
    const int multi = Rows(*list).value(0);
    EXPECT_EQ(Cell(*list, multi, 2), S("1,40"));
    EXPECT_EQ(Cell(*list, multi, 3), S("51,00"));
    EXPECT_EQ(Cell(*list, multi, 4), S("59,00"));

    ClickRowOf(*list, multi);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć kartę ewidencję opakowania <sel>Aluminium</sel>?"));
    EXPECT_EQ(Toasts().last(), S("Karta została usunięta"));
    EXPECT_TRUE(Rows(*list).isEmpty());
    // Deleting flags the row with -1 and keeps it in the table; the card of the same material on
    // page 0 is untouched.
    EXPECT_EQ(StoredCards(), S("0:2:0 1:2:-1"));
}

TEST_F(PackCardListScreen, NoNewCardAfter2022)
{
    StartIn(2023);
    TPackCardListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Ewidencję opakowań można prowadzić do 2022 roku."));
    // The list still on top shows that the chooser was not opened.
    EXPECT_EQ(TopFrameAs<TPackCardListFrame>(), list);
}
