// Electrical and electronic equipment moved from a communal collection card
// of 2018 to another department of the company (378), opened from the card's
// button as a user does: the lines confirmed in their editor, the purpose
// ticked; the move, the receiving department's new KEO card and the entry
// made there (which shows the move's lines) are one write, and deleting the
// move takes that entry with it.
#include "CommunalKeoFixture.h"

#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "DataDao.h"
#include "DialogCodes.h"
#include "KeoCommunalDepZSEiEMoveOutUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "ZseieChoiseUnit.h"
#include "ZseieEditUnit.h"
#include "ZseieLinesPart.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The tests open a move from a saved card, choose the receiving department, add equipment lines
// through their own editor and save, then read the stored rows with SQL. The kind of card decides
// what receives the equipment: in the first test a KEO card with an entry linked by moved_to_id,
// in the second a KEZSEiE card with a row linked by moved_to_kezseie_coll_id. SaveMessage and
// AddLine hold the steps both tests share. Frames are stacked, so after each step the test checks
// which one is on top before it goes on.
class CommunalZseieMove : public CommunalKeoTest
{
protected:
    QString SaveMessage(TBeanEditFrame &editor)
    {
        // Older messages are dropped first, so an empty result means that this very save raised
        // none.
        messages.clear();
        QTest::mouseClick(editor.SaveBeanBtn, Qt::LeftButton);
        return LastMessage();
    }
    // A line of the group whose description starts with `prefix`, its mass typed, confirmed.
    void AddLine(TKeoCommunalDepZSEiEMoveOutFrame &move, const QString &prefix, const QString &mass)
    {
        // Three frames open in turn: the move, the line editor and the equipment chooser.
        // Selecting in the chooser must lead back to the same line editor, and saving the line
        // back to the same move, which the pointer comparisons check.
        QTest::mouseClick(move.Lines->AddZseieElementBtn, Qt::LeftButton);
        auto *line = TopFrameAs<TZseieEditFrame>();
        ASSERT_NE(line, nullptr);
        QTest::mouseClick(line->ChooseZseieBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TZseieChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        // The loop does not stop at a match, so the last item with the prefix ends up as the
        // current one.
        for (QTreeWidgetItemIterator it(chooser->ZseieTree); *it; ++it)
            if ((*it)->text(0).startsWith(prefix))
                chooser->ZseieTree->setCurrentItem(*it);
        QTest::mouseClick(chooser->SelectZseieButton, Qt::LeftButton);
        ASSERT_EQ(TopFrameAs<TZseieEditFrame>(), line);
        Retype(line->FMass, mass);
        QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
        ASSERT_EQ(TopFrameAs<TKeoCommunalDepZSEiEMoveOutFrame>(), &move) << LastMessage().toStdString();
    }
    // The live cards and entries of a department.
    QString DepartmentRows(int department)
    {
        // Gives both counts as one text, cards before entries, for example 3|5, so a single
        // comparison notices a change in either. RDB$DATABASE has exactly one row, which makes it
        // a source for a select of two subqueries.
        return Text(S(R"(SELECT (SELECT COUNT(*) FROM "keo" WHERE "department_id"=%1 AND "deleted"=0) || '|' || )"
                      R"((SELECT COUNT(*) FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" )"
                      R"(WHERE k."department_id"=%1 AND e."deleted"=0) FROM RDB$DATABASE)")
                        .arg(department));
    }
};

// The id expected for the department listed as Zakład Września; both tests assert it after picking
// that name.
constexpr int Wrzesnia = 261002;

TEST_F(CommunalZseieMove, EquipmentMovedFromACollectionCardStandsOnTheOtherDepartmentsKeoCardWithItsLines)
{
    StartIn(2018);
    TCommunalKeoFrame *card = SavedCard(1, S("20 01 35*"));
    ASSERT_NE(card, nullptr) << LastMessage().toStdString();
    QTest::mouseClick(card->CommunalButtons[cebDepMoveZseie], Qt::LeftButton);
    auto *editor = TopFrameAs<TKeoCommunalDepZSEiEMoveOutFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Odpady przesunięte do innego oddziału"));
    // The own department first; the lines make the mass; a KEO card receives them.
    ASSERT_NE(editor->Department, nullptr);
    EXPECT_EQ(editor->Department->Id, Department);
    EXPECT_TRUE(editor->Lines->Panel->isVisibleTo(editor));
    EXPECT_TRUE(editor->FKeo->isVisibleTo(editor));
    EXPECT_FALSE(editor->FKeZseie->isVisibleTo(editor));
    EXPECT_FALSE(editor->FMass->isVisibleTo(editor));
    EXPECT_EQ(CheckedIndex(editor->FPurpose), -1) << "the purpose is the user's to tick";

    editor->FDepartment->setFocus();
    // Key presses move the choice as a user would. The second condition ends the loop at the last
    // item if the name is not in the list, and the assertion on the id then fails instead of the
    // test hanging.
    while (editor->FDepartment->currentText() != S("Zakład Września") &&
           editor->FDepartment->currentIndex() < editor->FDepartment->count() - 1)
        QTest::keyClick(editor->FDepartment, Qt::Key_Down);
    ASSERT_NE(editor->Department, nullptr);
    ASSERT_EQ(editor->Department->Id, Wrzesnia);
    EXPECT_EQ(editor->FKeo->currentText(), S("Nowa karta")) << "its cards are of 16 02 14";
    // Without a line the mass is 0. The purpose is not ticked yet either, so this also fixes the
    // order of the checks: mass first, purpose second.
    EXPECT_EQ(SaveMessage(*editor), S("Masa musi być większa niż 0"));
    AddLine(*editor, S("2. "), S("0,5"));
    EXPECT_EQ(editor->FMassL->text(), S("0,5000"));
    EXPECT_EQ(SaveMessage(*editor), S("Należy zaznaczyć pole przesunięte do"));
    QTest::mouseClick(editor->FPurpose->button(1), Qt::LeftButton);
    QTest::mouseClick(editor->FCommuneKind->button(1), Qt::LeftButton);
    // The text has 23 characters and the box keeps the first 20. Its beginning matters too: the
    // trigger created below refuses only parts that start with ODMOWA.
    QTest::keyClicks(editor->FPart, S("ODMOWA-1234567890-ABCDE"));
    EXPECT_EQ(editor->FPart->text(), S("ODMOWA-1234567890-AB")) << "a part of 20 characters";

    // The database refuses the move's own entry, written last: nothing of the move stays.
    Execute({S(R"(CREATE EXCEPTION "test_zseie_move_refused" 'the move is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_zseie_move" FOR "keo_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."type" = 14 AND NEW."part" STARTING WITH 'ODMOWA') THEN )"
               R"(EXCEPTION "test_zseie_move_refused"; END)")});
    // Counted before the refused save. The trigger stops only the entry of type 14, so a card and
    // an entry of type 15 already written for the other department would show up here if they were
    // not rolled back.
    const QString before = DepartmentRows(Wrzesnia);
    const QString lines = Text(S(R"(SELECT COUNT(*) FROM "zseie_element")"));
    EXPECT_TRUE(SaveMessage(*editor).startsWith(S("Błąd zapisu danych: ")));
    EXPECT_EQ(DepartmentRows(Wrzesnia), before);
    EXPECT_EQ(Text(S(R"(SELECT COUNT(*) FROM "zseie_element")")), lines);
    // The bean must keep the id 0 after the failure, so that the next save still treats the move
    // as a new one.
    EXPECT_EQ(editor->Bean()->Id, 0);

    // The trigger is still in the database; the new part passes it because it does not start with
    // ODMOWA. The same editor is saved again, with its line, purpose and commune kind kept from
    // before.
    editor->FPart->selectAll();
    QTest::keyClicks(editor->FPart, S("P/1"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The mass is cast to four decimals so that it compares as fixed text, 0.5000. The 1 after the
    // department is the commune kind ticked with button 1.
    EXPECT_EQ(Text(S(R"(SELECT "type" || '|' || CAST("given_mass" AS NUMERIC(9, 4)) || '|' || "department_id" || )"
                     R"('|' || "commune_kind" || '|' || "moved_to_zseie" || '|' || "part" FROM "keo_element" )"
                     R"(WHERE "id"=%1)")
                       .arg(id)),
              S("14|0.5000|%1|1|-1|P/1").arg(Wrzesnia));
    // The entry made there: from the own department and the card's commune, for processing, on a new KEO card.
    EXPECT_EQ(Text(S(R"(SELECT m."type" || '|' || CAST(m."received_mass" AS NUMERIC(9, 4)) || '|' || )"
                     R"(m."department_id" || '|' || m."purpose" || '|' || m."commune_id" || '|' || )"
                     R"(k."department_id" || '|' || k."communal" FROM "keo_element" e JOIN "keo_element" m ON )"
                     R"(m."id"=e."moved_to_id" JOIN "keo" k ON k."id"=m."keo_id" WHERE e."id"=%1)")
                       .arg(id)),
              S("15|0.5000|%1|1|2791|%2|0").arg(Department).arg(Wrzesnia));
    // It shows the move's lines.
    const int counterpart = Text(S(R"(SELECT "moved_to_id" FROM "keo_element" WHERE "id"=%1)").arg(id)).toInt();
    // A fresh bean carrying only the id is loaded, so the line found in it comes from the database
    // and not from the editor's memory.
    auto shown = std::make_shared<TKeoElement>();
    shown->Id = counterpart;
    DataDao()->LoadKeoElementDetails(shown, true);
    ASSERT_EQ(shown->zseie_elements.size(), 1u);
    EXPECT_DOUBLE_EQ(shown->zseie_elements.front()->mass, 0.5);
    EXPECT_FALSE(editor->FDepartment->isEnabled()) << "the target of a stored move stays";

    // Deleted from the sending card, the move takes the entry it made.
    ASSERT_EQ(TopFrameAs<TKeoCommunalDepZSEiEMoveOutFrame>(), editor);
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TCommunalKeoFrame>(), card);
    card->SelectEntryRow(0);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    answers << mrYes;
    QTest::mouseClick(card->DeleteKeoElementBtn, Qt::LeftButton);
    // Both ids are counted together, so 0 proves that the move and its counterpart are gone alike;
    // rows are marked by the deleted column.
    EXPECT_EQ(
        Text(
            S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id" IN (%1, %2) AND "deleted"=0)").arg(id).arg(counterpart)),
        S("0"));
}

// Follows the same path as the first test, but from a card made with 2 instead of 1. The editor
// then hides the KEO card list and offers the KEZSEiE one.
TEST_F(CommunalZseieMove, EquipmentMovedFromAPszokCardStandsOnTheOtherDepartmentsNewKezseieCard)
{
    StartIn(2018);
    TCommunalKeoFrame *card = SavedCard(2, S("20 01 35*"));
    ASSERT_NE(card, nullptr) << LastMessage().toStdString();
    QTest::mouseClick(card->CommunalButtons[cebDepMoveZseie], Qt::LeftButton);
    auto *editor = TopFrameAs<TKeoCommunalDepZSEiEMoveOutFrame>();
    ASSERT_NE(editor, nullptr);
    editor->FDepartment->setFocus();
    while (editor->FDepartment->currentText() != S("Zakład Września") &&
           editor->FDepartment->currentIndex() < editor->FDepartment->count() - 1)
        QTest::keyClick(editor->FDepartment, Qt::Key_Down);
    ASSERT_EQ(editor->Department->Id, Wrzesnia);
    EXPECT_FALSE(editor->FKeo->isVisibleTo(editor));
    ASSERT_TRUE(editor->FKeZseie->isVisibleTo(editor));
    EXPECT_EQ(editor->FKeZseie->currentText(), S("Nowa karta ZSEiE")) << "its KEZSEiE cards are of 16 02 14";
    AddLine(*editor, S("2. "), S("0,25"));
    // Button 0 is ticked here and button 1 in the first test, so between them the tests see both
    // values stored as the purpose.
    QTest::mouseClick(editor->FPurpose->button(0), Qt::LeftButton);
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // Reads the receiving row through the link on the move's entry. The row itself names the
    // sending department, while the card it stands on belongs to the receiving one, hence the two
    // different ids in the expected text. The typed 0,25 reads back as 0.2500.
    EXPECT_EQ(
        Text(S(R"(SELECT c."type" || '|' || c."zseie_type" || '|' || CAST(c."mass" AS NUMERIC(9, 4)) || '|' || )"
               R"(c."department_id" || '|' || c."purpose" || '|' || k."department_id" || '|' || e."moved_to_zseie" )"
               R"(FROM "keo_element" e JOIN "kezseie_collected" c ON c."id"=e."moved_to_kezseie_coll_id" JOIN )"
               R"("kezseie" k ON k."id"=c."kezseie_id" WHERE e."id"=%1)")
                 .arg(id)),
        S("11|1|0.2500|%1|0|%2|-1").arg(Department).arg(Wrzesnia));
}

} // namespace
