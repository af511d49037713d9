// The sewage-sludge cards of "Sortownia Swarzędz": list 201 and the card's
// data in editor 90, opened from the menu and typed into as a user does.
#include "CommunalScreenFixture.h"

#include "BeanEditUnit.h"
#include "KekosUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Works the card list and the card editor with clicks and typed text, then checks the result
// twice: in the messages and fields on screen, and in the rows committed to the database. The
// helpers open the list, start a new card and read back the number of cards and the latest card
// number. A test that closes the editor opens the list from the menu again before going on. Counts
// are compared with one taken beforehand, not with a fixed figure.
class KekosScreens : public CommunalScreenTest
{
protected:
    // Gives null when the menu leads to some other frame, so callers assert the result before
    // using it.
    TKekosListFrame *OpenCards()
    {
        return dynamic_cast<TKekosListFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Karty ewidencji KOŚ")));
    }
    // Gives null when no editor comes to the top, for instance because adding was refused.
    TKekosFrame *AddCard(TKekosListFrame *list)
    {
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        return TopFrameAs<TKekosFrame>();
    }
    // Counts the department's live cards of all periods, which is why the tests look at the
    // difference and not at the number itself.
    qint64 Cards()
    {
        return CommittedText(
                   S(R"(SELECT COUNT(*) AS "v" FROM "kekos" WHERE "deleted"=0 AND "department_id"=%1)").arg(Department))
            .toLongLong();
    }
    // Takes the highest id as the newest card. Deleted cards are not filtered out, so the answer
    // is meaningful right after a save that is known to have worked.
    QString NewestNumber()
    {
        return CommittedText(
            S(R"(SELECT "number" AS "v" FROM "kekos" WHERE "department_id"=%1 ORDER BY "id" DESC ROWS 1)")
                .arg(Department));
    }
};

TEST_F(KekosScreens, CardsStartIn2011)
{
    StartIn(2010);
    TKekosListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    // Cleared so that the message checked next comes from the click and not from opening the list.
    // 2010 is the last year in which adding is refused.
    messages.clear();
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Karty ewidencji KOŚ można zakładać od 2011 roku"));
    EXPECT_EQ(TopFrameAs<TKekosFrame>(), nullptr);
}

TEST_F(KekosScreens, NewCardIsNumberedAndTrimmedNumbersStayUnique)
{
    StartIn(2018);
    TKekosListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    TKekosFrame *editor = AddCard(list);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa karta"));
    EXPECT_EQ(editor->FSalmonella->checkedId(), 1);
    EXPECT_EQ(editor->FWasteForm->checkedId(), 0);
    // From 2015 the kinds of treatment are ticked.
    EXPECT_TRUE(editor->Treatment2015GB->isVisibleTo(editor));
    EXPECT_FALSE(editor->FTreatmentType->isVisibleTo(editor));

    // An empty number takes the next one of kind 4.
    const qint64 before = Cards();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // Asserted, because after a failed save NewestNumber would return some other card's number and
    // the checks below would mislead.
    ASSERT_EQ(Cards(), before + 1);
    const QString first = NewestNumber();
    EXPECT_FALSE(first.trimmed().isEmpty());
    // the card holds municipal sewage sludge, a waste code, not its group 19 08
    EXPECT_EQ(CommittedText(S(R"(SELECT w."code" AS "v" FROM "kekos" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                              R"(WHERE k."number"='%1')")
                                .arg(first)),
              S("19 08 05"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    list = OpenCards();
    ASSERT_NE(list, nullptr);
    editor = AddCard(list);
    ASSERT_NE(editor, nullptr);
    // The first case shows that spaces around a used number do not make it a new one. The second
    // shows that typed spaces are refused, unlike the untouched field above, which was given a
    // number.
    const struct
    {
        QString typed, message;
    } refused[] = {{S(" ") + first + S(" "), S("Podany numer karty już został wykorzystany")},
                   {S("   "), S("Należy wprowadzić numer karty")}};
    // Both cases use the same open editor, so the field is emptied first, and a refused save must
    // leave the count at before + 1.
    for (const auto &c : refused) {
        editor->FNumber->clear();
        QTest::keyClicks(editor->FNumber, c.typed);
        messages.clear();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), c.message) << c.typed.toStdString();
        EXPECT_EQ(Cards(), before + 1);
    }
    editor->FNumber->clear();
    QTest::keyClicks(editor->FNumber, S(" KOS/B/2018 "));
    // A new card starts with button 1 checked; choosing 0 proves that the stored value comes from
    // the click and not from the default.
    QTest::mouseClick(editor->FSalmonella->button(0), Qt::LeftButton);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Cards(), before + 2);
    EXPECT_EQ(NewestNumber(), S("KOS/B/2018"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "salmonella" AS "v" FROM "kekos" WHERE "number"='KOS/B/2018')")), S("0"));
}

TEST_F(KekosScreens, CardTakesTheMeanOfItsTestsAndIsDeletedFromTheList)
{
    // Means of the two tests: ph (6 + 7) / 2 = 6.5, cadmium (1.5 + 2.5) / 2 = 2, parasites (2 + 3)
    // / 2 = 2.5. The card starts with salmonella 1, so the change to 0 can be seen.
    Execute({S(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "salmonella", "deleted") )"
               R"(VALUES (960001, 'KOS/1/2018', %1, %2, 1, 0))")
                 .arg(Department)
                 .arg(PeriodId(2018)),
             S(R"(INSERT INTO "kekos_probe" ("id", "kekos_id", "date", "number", "ph", "parasites", "salmonella", )"
               R"("cadmium", "deleted") VALUES (960011, 960001, '2018-03-01', 'B1', 6, 2, 1, 1.5, 0))"),
             S(R"(INSERT INTO "kekos_probe" ("id", "kekos_id", "date", "number", "ph", "parasites", "salmonella", )"
               R"("cadmium", "deleted") VALUES (960012, 960001, '2018-04-01', 'B2', 7, 3, 0, 2.5, 0))")});
    StartIn(2018);
    TKekosListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 960001));
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TKekosFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("KOS/1/2018"));
    EXPECT_FALSE(editor->HasChanges());

    // The means go into the editor's fields first, which then count as unsaved changes; the row is
    // read after the save.
    QTest::mouseClick(editor->CountAveragesBtn, Qt::LeftButton);
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(editor->FSalmonella->checkedId(), 0); // one isolated result
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // Parasites are kept as a whole number, so 2.5 arrives as 3, while ph and cadmium keep their
    // decimals. Joining the columns lets one query check all four.
    EXPECT_EQ(CommittedText(S(R"(SELECT "ph" || '|' || "parasites" || '|' || "salmonella" || '|' || "cadmium" AS "v" )"
                              R"(FROM "kekos" WHERE "id"=960001)")),
              S("6.500000000000000|3|0|2.000000000000000"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    list = OpenCards();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 960001));
    messages.clear();
    // The reply is queued before the click, because the question is asked while the click is being
    // handled.
    answers = {mrYes};
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć kartę KOŚ <sel>KOS/1/2018</sel>?"));
    // Deleting keeps the row and sets its mark to -1, so Cards(), which asks for 0, no longer
    // counts it.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" AS "v" FROM "kekos" WHERE "id"=960001)")), S("-1"));
}

} // namespace
