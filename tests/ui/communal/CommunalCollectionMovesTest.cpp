// Communal waste moved for collection to a department of the company (286),
// opened from the collection card's button as a user does: the own
// department first, another chosen with the keys, the mass and part typed;
// the move, the receiving department's new card and the entry made there are
// one write, so a refused entry leaves none of them.
#include "CommunalKeoFixture.h"

#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "KeoCommunalMoveOutCollectUnit.h"
#include "KpoEntryParts.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

class CommunalMoves : public CommunalKeoTest
{
protected:
    TKeoCommunalMoveOutCollectFrame *NewMove(TCommunalKeoFrame &card)
    {
        card.CommunalButtons[cebDepMoveCollect]->click();
        return TopFrameAs<TKeoCommunalMoveOutCollectFrame>();
    }
    // The next department of the list, chosen with the keys.
    static void ChooseNextDepartment(TKeoCommunalMoveOutCollectFrame &editor)
    {
        editor.FDepartment->setFocus();
        QTest::keyClick(editor.FDepartment, Qt::Key_Down);
    }
    QString SaveMessage(TKeoCommunalMoveOutCollectFrame &editor)
    {
        messages.clear();
        editor.SaveBeanBtn->click();
        return LastMessage();
    }
    // The live cards and entries of a department.
    QString DepartmentRows(int department)
    {
        return Text(S(R"(SELECT (SELECT COUNT(*) FROM "keo" WHERE "department_id"=%1 AND "deleted"=0) || '|' || )"
                      R"((SELECT COUNT(*) FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" )"
                      R"(WHERE k."department_id"=%1 AND e."deleted"=0) FROM RDB$DATABASE)")
                        .arg(department));
    }
};

TEST_F(CommunalMoves, AMoveForCollectionGoesOntoTheOtherDepartmentsNewCardInOneWrite)
{
    StartIn(2018);
    TCommunalKeoFrame *card = SavedCard(1, S("20 03 01"));
    ASSERT_NE(card, nullptr) << LastMessage().toStdString();
    TKeoCommunalMoveOutCollectFrame *editor = NewMove(*card);
    ASSERT_NE(editor, nullptr);
    // The own department first, with its cards of the code; no purpose or warehouses to choose.
    ASSERT_NE(editor->Department, nullptr);
    EXPECT_EQ(editor->Department->Id, Department);
    EXPECT_TRUE(editor->FDepartment->isEnabled());
    EXPECT_FALSE(RadioRowWidget(editor->FPurpose)->isVisibleTo(editor));
    EXPECT_FALSE(editor->StockPanel->isVisibleTo(editor));

    ChooseNextDepartment(*editor);
    ASSERT_NE(editor->Department, nullptr);
    const int other = editor->Department->Id;
    ASSERT_NE(other, Department);
    EXPECT_EQ(editor->FKeo->currentText(), S("Nowa karta"));
    EXPECT_EQ(SaveMessage(*editor), S("Masa musi być większa niż 0"));
    Retype(editor->FMass, S("2,5"));
    QTest::keyClicks(editor->FPart, S("ODMOWA"));
    QTest::mouseClick(editor->FCommuneKind->button(1), Qt::LeftButton);

    // The database refuses the move's own entry, written last: nothing of the move stays.
    Execute({S(R"(CREATE EXCEPTION "test_move_refused" 'the move is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_move" FOR "keo_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."type" = 14 AND NEW."part" = 'ODMOWA') THEN EXCEPTION "test_move_refused"; END)")});
    const QString before = DepartmentRows(other);
    EXPECT_TRUE(SaveMessage(*editor).startsWith(S("Błąd zapisu danych: ")));
    EXPECT_EQ(DepartmentRows(other), before);
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_TRUE(editor->FDepartment->isEnabled()) << "nothing was stored";

    editor->FPart->selectAll();
    QTest::keyClicks(editor->FPart, S("Partia 001"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Text(S(R"(SELECT "type" || '|' || CAST("given_mass" AS NUMERIC(9, 4)) || '|' || "department_id" || )"
                     R"('|' || "commune_kind" || '|' || "part" || '|' || "keo_id" FROM "keo_element" WHERE "id"=%1)")
                       .arg(id)),
              S("14|2.5000|%1|1|Partia 001|%2").arg(other).arg(card->Card->Id));
    // The entry made there: received for collection, from the card's commune, on a new KEO card of the code.
    EXPECT_EQ(Text(S(R"(SELECT m."type" || '|' || CAST(m."received_mass" AS NUMERIC(9, 4)) || '|' || )"
                     R"(m."department_id" || '|' || m."purpose" || '|' || m."commune_id" || '|' || )"
                     R"(k."department_id" || '|' || k."communal" FROM "keo_element" e JOIN "keo_element" m ON )"
                     R"(m."id"=e."moved_to_id" JOIN "keo" k ON k."id"=m."keo_id" WHERE e."id"=%1)")
                       .arg(id)),
              S("15|2.5000|%1|0|2791|%2|0").arg(Department).arg(other));
    EXPECT_FALSE(editor->FDepartment->isEnabled()) << "the target of a stored move stays";
    EXPECT_EQ(editor->FKeo->currentText(),
              Text(S(R"(SELECT k."number" FROM "keo_element" e JOIN "keo_element" m ON m."id"=e."moved_to_id" )"
                     R"(JOIN "keo" k ON k."id"=m."keo_id" WHERE e."id"=%1)")
                       .arg(id)))
        << "the combo shows the new card";
}

} // namespace
