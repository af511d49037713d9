// The poultry menu: a farm is checked in order and stored with its kinds and
// permit flags, a name stored meanwhile elsewhere is refused inside the save;
// the fee grid gives rate x places/100 x time/100, six times that without a
// required permit, refuses a time above 100 % and deletes a cleared record.
#include "FeeScreenFixture.h"

#include "FeeEntryKeys.h"
#include "FeeMenuUnits.h"
#include "PoultryDataUnit.h"
#include "PoultryUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Drives the farm list, the farm editor and the fee grid with simulated clicks and keys, and
// compares what the screen shows with what the database has committed. Each test calls Prepare
// first, so that one farm with a known kind and rate exists, then starts the program in 2025 and
// opens a tab from the menu. Prepare keeps the kind it found in a member, which later statements
// and expectations reuse. Record reads the stored fee row back as one text, which tells a saved
// value from one merely shown in a cell.
constexpr int Farm = 963001;

// Helpers that use ASSERT return void, as GoogleTest requires. A failure inside one ends that
// helper only, and the calling test goes on.
class Poultry : public FeeScreenTest
{
protected:
    // A farm keeping the first selectable kind, its rate 24.23 zł in 2025.
    void Prepare()
    {
        // The id comes from the kinds already in the database. An empty answer turns into 0, and
        // the check below stops before any row is written with it.
        kind = CommittedText(S(R"(SELECT MIN("id") FROM "fee_poultry_kind" WHERE "selectable"=1)")).toInt();
        ASSERT_GT(kind, 0);
        // A rate already stored for this kind and period is deleted before 24.23 goes in, so the
        // expected fees rest on a single known rate.
        Execute(
            {S(R"(INSERT INTO "fee_poultry" ("id", "name", "company_id", "department_id", "decision_required", )"
               R"("no_decision", "deleted") VALUES (%1, 'Ferma Lesna', %2, %3, 0, 0, 0))")
                 .arg(Farm)
                 .arg(Company)
                 .arg(Department),
             S(R"(INSERT INTO "fee_poultry_kind_to_poultry" ("id", "poultry_id", "kind_id", "deleted") )"
               R"(VALUES (963011, %1, %2, 0))")
                 .arg(Farm)
                 .arg(kind),
             S(R"(DELETE FROM "fee_poultry_fees" WHERE "period_id"=%1 AND "kind_id"=%2)").arg(PeriodId(2025)).arg(kind),
             S(R"(INSERT INTO "fee_poultry_fees" ("id", "kind_id", "period_id", "fee") )"
               R"(VALUES (963021, %1, %2, 24.23))")
                 .arg(kind)
                 .arg(PeriodId(2025))});
    }
    // Returns null when the menu does not open. A cast of that null stays null, so callers need a
    // single check for both a missing menu and an unexpected frame.
    TBaseFrame *OpenTab(const QString &caption)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Chów lub hodowla drobiu")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, caption);
        return menu->MadePageFrame(menu->MenuPager->currentIndex());
    }
    TPoultryDataFrame *OpenGrid() { return dynamic_cast<TPoultryDataFrame *>(OpenTab(S("Dane do raportu"))); }
    // Reads the first row only, which is enough for one farm with one kind. A cell without an item
    // compares equal to an empty one.
    static QString GridCell(const TPoultryDataFrame &grid, int column)
    {
        const QTableWidgetItem *item = grid.DataGrid->item(0, column);
        return item ? item->text() : QString();
    }
    // The cell clicked and its text replaced key by key, then Enter.
    static void TypeInto(TPoultryDataFrame &grid, int column, const QString &text)
    {
        // Input cells hold a line edit as their widget. It is fetched on each call, so no pointer
        // is kept across a refill of the grid.
        auto *editor = qobject_cast<QLineEdit *>(grid.DataGrid->cellWidget(0, column));
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor, Qt::LeftButton);
        // The old text is removed by a key of its own, so passing an empty text clears the cell:
        // keyClicks then sends nothing.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Joins places, time, fee and semester, as in 20000/50.00/2423.00/0. The casts fix the number
    // of decimals, and rows marked deleted are left out.
    QString Record()
    {
        return CommittedText(S(R"(SELECT "roost_count" || '/' || CAST("breed_time" AS NUMERIC(9,2)) || '/' || )"
                               R"(CAST("fee" AS NUMERIC(12,2)) || '/' || "semester" FROM "fee_poultry_data" WHERE )"
                               R"("poultry_id"=%1 AND "deleted"=0)")
                                 .arg(Farm));
    }
    // The kind clicked in the open chooser, then "Wybierz".
    void ChooseKind(int id)
    {
        auto *chooser = TopFrameAs<TPoultryKindChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItemIterator it(chooser->PoultryKindTree);
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 3).toInt() == id)
                break;
        // The iterator points to null once the tree is exhausted, so an unknown id stops here
        // before the item is used.
        ASSERT_TRUE(*it) << id;
        // The item must be in view first, since the click below aims at its rectangle in viewport
        // coordinates.
        chooser->PoultryKindTree->scrollToItem(*it);
        QTest::mouseClick(chooser->PoultryKindTree->viewport(), Qt::LeftButton, {},
                          chooser->PoultryKindTree->visualItemRect(*it).center());
        QTest::mouseClick(chooser->SelectPoultryKindButton, Qt::LeftButton);
    }

    int kind = 0;
};

// The stages build on each other: every later check relies on the record or the cell values left
// by the one before, so their order matters.
TEST_F(Poultry, PlacesAndTimeGiveTheFeeAndAMissingPermitSixTimesIt)
{
    Prepare();
    StartIn(2025);
    TPoultryDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->RecountBtn->isVisible());
    ASSERT_EQ(grid->DataGrid->rowCount(), 1);
    EXPECT_EQ(GridCell(*grid, TPoultryDataFrame::colFarm), S("Ferma Lesna"));
    TypeInto(*grid, TPoultryDataFrame::colPlaces, S("20000"));
    TypeInto(*grid, TPoultryDataFrame::colTime, S("50"));
    // 24.23 × 200 × 0.5
    EXPECT_EQ(GridCell(*grid, TPoultryDataFrame::colFee), S("2423,00"));
    EXPECT_EQ(grid->FBilansL->text(), S("2423,00 zł"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Record(), S("20000/50.00/2423.00/0"));

    // Above 100 % is a slip of the keys: refused, the record stays as it was.
    TypeInto(*grid, TPoultryDataFrame::colTime, S("150"));
    EXPECT_EQ(GridCell(*grid, TPoultryDataFrame::colTime), S("150"));
    // No fee is worked out from a time out of range, though the typed 150 stays in its cell.
    EXPECT_EQ(GridCell(*grid, TPoultryDataFrame::colFee), QString());
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Wiersz 1: Pole <sel>Czas utrzymywania</sel> nie może przekraczać 100"));
    EXPECT_EQ(Record(), S("20000/50.00/2423.00/0"));
    TypeInto(*grid, TPoultryDataFrame::colTime, S("50"));

    // The farm lacks its required permit: the grid's next showing counts six times the fee.
    Execute({S(R"(UPDATE "fee_poultry" SET "decision_required"=-1, "no_decision"=-1 WHERE "id"=%1)").arg(Farm)});
    // The permit flags changed behind the open grid. Cancelling makes it count anew from the
    // stored places and time: 2423.00 x 6 = 14538.00.
    QTest::mouseClick(grid->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(GridCell(*grid, TPoultryDataFrame::colFee), S("14538,00"));
    // Only the shown fee has changed; the stored one keeps its old value until a save.
    EXPECT_EQ(Record(), S("20000/50.00/2423.00/0"));

    // The fee is stored to the grosz: 333 places for 50 % at 24.23 x 6 = 3.33 x 0.5 x 145.38 = 242.0577 -> 242.06.
    TypeInto(*grid, TPoultryDataFrame::colPlaces, S("333"));
    EXPECT_EQ(GridCell(*grid, TPoultryDataFrame::colFee), S("242,06"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    // Read with four decimals on purpose: Record casts to two, which would show 242.06 even for a
    // stored 242.0577.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("fee" AS NUMERIC(12,4)) FROM "fee_poultry_data" WHERE "poultry_id"=%1 )"
                              R"(AND "deleted"=0)")
                                .arg(Farm)),
              S("242.0600"));

    // Both cells cleared: the record goes.
    TypeInto(*grid, TPoultryDataFrame::colPlaces, QString());
    TypeInto(*grid, TPoultryDataFrame::colTime, QString());
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Record(), QString());
}

// Several fields are missing at once at the start, so each message also proves which check comes
// first. Every refusal leaves the editor open, and the test mends one field before saving again.
TEST_F(Poultry, ANewFarmIsCheckedInOrderAndANameStoredMeanwhileIsRefused)
{
    Prepare();
    StartIn(2025);
    auto *list = dynamic_cast<TPoultryListFrame *>(OpenTab(S("Lista ferm")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), QList<int>{Farm});
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TPoultryFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa ferma"));
    EXPECT_FALSE(editor->FNoDecision->isEnabled());
    EXPECT_FALSE(editor->FFeeDecision->isEnabled());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić nazwę fermy"));
    // The spaces around the name must not hide that it equals the seeded one.
    Type(editor->FName, S(" Ferma Lesna "));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Istnieje już ferma o podanej nazwie"));
    Type(editor->FName, S("Ferma Polna"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać oddział"));
    PickWithKeys(editor->FDepartment, editor->FDepartment->itemText(0));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać przynajmniej jeden rodzaj hodowli"));
    QTest::mouseClick(editor->AddPoultryKindBtn, Qt::LeftButton);
    ChooseKind(kind);
    // The same editor must come back on top, not a new one, or the name and department entered so
    // far would be lost.
    ASSERT_EQ(TopFrameAs<TPoultryFrame>(), editor);
    ASSERT_EQ(editor->PoultryKindGrid->rowCount(), 1);
    // A kind already in the grid is refused inside the chooser, which stays open and has to be
    // left with its back button.
    QTest::mouseClick(editor->AddPoultryKindBtn, Qt::LeftButton);
    ChooseKind(kind);
    EXPECT_EQ(LastMessage(), S("Ten rodzaj hodowli został już dodany"));
    ASSERT_NE(TopFrameAs<TPoultryKindChoiseFrame>(), nullptr);
    QTest::mouseClick(TopFrameAs<TPoultryKindChoiseFrame>()->BackButton, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TPoultryFrame>(), editor);

    // A required permit must be chosen unless it is missing.
    QTest::mouseClick(editor->FDecisionRequired, Qt::LeftButton, {},
                      QPoint(5, editor->FDecisionRequired->height() / 2));
    EXPECT_TRUE(editor->FNoDecision->isEnabled());
    EXPECT_TRUE(editor->FFeeDecision->isEnabled());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać decyzję"));
    QTest::mouseClick(editor->FNoDecision, Qt::LeftButton, {}, QPoint(5, editor->FNoDecision->height() / 2));
    // With the permit marked as missing there is nothing to choose, so the field closes and the
    // save no longer asks for a decision.
    EXPECT_FALSE(editor->FFeeDecision->isEnabled());

    // Another workstation stores the name meanwhile: the save refuses it.
    Execute({S(R"(INSERT INTO "fee_poultry" ("id", "name", "company_id", "department_id", "decision_required", )"
               R"("no_decision", "deleted") VALUES (963002, 'Ferma Polna', %1, %2, 0, 0, 0))")
                 .arg(Company)
                 .arg(Department)});
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Istnieje już ferma o podanej nazwie"));
    Type(editor->FName, S("Ferma Gorna"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Ferma została zapisana")));
    // Flags are stored as -1 for yes, so the expected text is -1/-1 followed by the kind. The join
    // also proves that the kind link was saved with the farm.
    EXPECT_EQ(CommittedText(S(R"(SELECT p."decision_required" || '/' || p."no_decision" || '/' || l."kind_id" FROM )"
                              R"("fee_poultry" p JOIN "fee_poultry_kind_to_poultry" l ON l."poultry_id"=p."id" AND )"
                              R"(l."deleted"=0 WHERE p."name"='Ferma Gorna' AND p."company_id"=%1)")
                                .arg(Company)),
              S("-1/-1/%1").arg(kind));
}

TEST_F(Poultry, AFarmWithFeeDataIsDeletedOnlyAfterTheWarningAndLeavesTheGrid)
{
    Prepare();
    // The fee fits the seeded rate: 24.23 x 100/100 x 10/100 = 2.423, stored as 2.42.
    Execute({S(R"(INSERT INTO "fee_poultry_data" ("id", "period_id", "semester", "poultry_id", "kind_id", )"
               R"("roost_count", "breed_time", "fee", "deleted") VALUES (963031, %1, 0, %2, %3, 100, 10, 2.42, 0))")
                 .arg(PeriodId(2025))
                 .arg(Farm)
                 .arg(kind)});
    StartIn(2025);
    auto *list = dynamic_cast<TPoultryListFrame *>(OpenTab(S("Lista ferm")));
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, Farm);
    // Both answers are queued before the click, because the questions come up while it is handled.
    // Yes to the first and no to the second must keep the farm.
    answers << mrYes << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(*list), QList<int>{Farm});
    ClickRowOf(*list, Farm);
    answers << mrYes << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Rows(*list).isEmpty());
    // Deleting marks the row with -1 and leaves it in the table.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "fee_poultry" WHERE "id"=%1)").arg(Farm)), S("-1"));
    TPoultryDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // The fee row was seeded for this very period, yet the deleted farm gets no line in the grid.
    EXPECT_EQ(grid->DataGrid->rowCount(), 0);
}

} // namespace
