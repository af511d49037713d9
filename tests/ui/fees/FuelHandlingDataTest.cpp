// "Dane do raportu" of the fuel handling menu: litres typed key by key give
// the megagrams (× 0.755 / 1000) and the fee, which falls with the
// efficiency; an efficiency above 100 % is 100; "Zapisz" stores the rows.
#include "FeeScreenFixture.h"

#include "FeeEntryKeys.h"
#include "FeeFuelHandlingDataUnit.h"
#include "FeeFuelHandlingPlaceUnit.h"
#include "FeeFuelHandlingUsedUnit.h"
#include "FeeMenuUnits.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int Tank = 962001;

// Puts one tank with one operation kind into the database and works the single grid row that comes
// of it. Prepare() goes before StartIn(), so the rows are there when the screen is opened, and
// OpenGrid() after it.
class FuelHandlingGrid : public FeeScreenTest
{
protected:
    // A tank with the first operation kind; its rate 9.04 zł per Mg in 2025.
    void Prepare()
    {
        // The lowest id is read from the catalogue instead of being written here, and kept in the
        // member because the tests build register entries and expectations from it.
        kind = CommittedText(S(R"(SELECT MIN("id") FROM "fee_fuel_handling_kind")")).toInt();
        ASSERT_GT(kind, 0);
        // The rate of this kind and year is deleted before 9.04 is inserted, so that no second
        // rate stands for the same pair. arg() fills the lowest place number left: the delete
        // takes the period first, the insert the kind first, and swapping the calls would swap the
        // ids.
        Execute({S(R"(INSERT INTO "fee_fuel_handling_place" ("id", "name", "company_id", "department_id", )"
                   R"("start_date", "end_date", "deleted") VALUES (%1, 'Zbiornik 1', %2, %3, '2009-01-01', )"
                   R"('2091-08-25', 0))")
                     .arg(Tank)
                     .arg(Company)
                     .arg(Department),
                 S(R"(INSERT INTO "fee_fuel_handling_kind_to_place" ("id", "place_id", "kind_id", "deleted") )"
                   R"(VALUES (962011, %1, %2, 0))")
                     .arg(Tank)
                     .arg(kind),
                 S(R"(DELETE FROM "fee_fuel_handling_fees" WHERE "period_id"=%1 AND "kind_id"=%2)")
                     .arg(PeriodId(2025))
                     .arg(kind),
                 S(R"(INSERT INTO "fee_fuel_handling_fees" ("id", "kind_id", "period_id", "fee") )"
                   R"(VALUES (962021, %1, %2, 9.04))")
                     .arg(kind)
                     .arg(PeriodId(2025))});
    }
    // Goes the user's way through the menu. The page is looked up by the pager's current index, so
    // the tab is clicked first; a menu or page of another class gives nullptr, which the caller
    // has to check.
    TFeeFuelHandlingDataFrame *OpenGrid()
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Przeładunek benzyn")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Dane do raportu"));
        return dynamic_cast<TFeeFuelHandlingDataFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // Reads row 0, the one row Prepare() leads to. A cell without an item reads as an empty text,
    // so an expected QString() holds for a missing item and a blank one alike.
    static QString GridCell(const TFeeFuelHandlingDataFrame &grid, int column)
    {
        const QTableWidgetItem *item = grid.DataGrid->item(0, column);
        return item ? item->text() : QString();
    }
    // The cell clicked and its text replaced key by key, then Enter.
    static void TypeInto(TFeeFuelHandlingDataFrame &grid, int column, const QString &text)
    {
        // The editor is a widget laid in the cell, apart from the item GridCell() reads. The fatal
        // check below is possible because the method returns void.
        auto *editor = qobject_cast<QLineEdit *>(grid.DataGrid->cellWidget(0, column));
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor, Qt::LeftButton);
        editor->selectAll();
        // Backspace removes the selected text first. With an empty text keyClicks() adds nothing,
        // so the cell stays cleared.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Joins the tank's live record into one text: litres, megagrams, efficiency, fee, semester.
    // The casts fix the decimals, so 7.55 reads 7.5500. In SQL a NULL in one column would make the
    // whole text NULL.
    QString Record()
    {
        return CommittedText(S(R"(SELECT CAST("litre" AS NUMERIC(15,1)) || '/' || CAST("expend" AS NUMERIC(15,4)) || )"
                               R"('/' || CAST("efficacy" AS NUMERIC(9,2)) || '/' || CAST("fee" AS NUMERIC(12,2)) || )"
                               R"('/' || "semester" FROM "fee_fuel_handling_data" WHERE "place_id"=%1 AND "deleted"=0)")
                                 .arg(Tank));
    }

    // Set by Prepare(), 0 until then. Each test gets a fixture object of its own, so the id is not
    // carried over.
    int kind = 0;
};

TEST_F(FuelHandlingGrid, LitresGiveMegagramsAndTheFeeFallsWithTheEfficiency)
{
    Prepare();
    StartIn(2025);
    TFeeFuelHandlingDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->DataGrid->rowCount(), 1);
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colPlace), S("Zbiornik 1"));
    // 10000 × 0.755 / 1000 = 7.55 Mg, and 7.55 × 9.04 = 68.252, shown as 68,25. With no efficiency
    // entered nothing is taken off.
    TypeInto(*grid, TFeeFuelHandlingDataFrame::colLitres, S("10000"));
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colLitres), S("10000,0"));
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colMg), S("7,5500"));
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colFee), S("68,25"));
    // At 90 % a tenth of the fee is left: 68.252 × 0.1 = 6.8252, rounded to 6,83. The total equals
    // it, as there is one row.
    TypeInto(*grid, TFeeFuelHandlingDataFrame::colEfficacy, S("90"));
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colFee), S("6,83"));
    EXPECT_EQ(grid->FBilansL->text(), S("6,83 zł"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Record(), S("10000.0/7.5500/90.00/6.83/0"));

    // Above 100 % is refused with its reason, not taken as 100 without a word.
    TypeInto(*grid, TFeeFuelHandlingDataFrame::colEfficacy, S("150"));
    // A value over the limit leaves the fee blank, unlike the 0,00 that exactly 100 gives further
    // down.
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colFee), QString());
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Wiersz 1: Pole <sel>Skuteczność [%]</sel> nie może przekraczać 100"));
    // The refused save must leave the record of the last good one, still with 90.00 and 6.83.
    EXPECT_EQ(Record(), S("10000.0/7.5500/90.00/6.83/0"));
    // 100 % itself: no fee.
    TypeInto(*grid, TFeeFuelHandlingDataFrame::colEfficacy, S("100"));
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colFee), S("0,00"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Record(), S("10000.0/7.5500/100.00/0.00/0"));

    // An efficiency alone keeps the record; cleared as well, it goes.
    TypeInto(*grid, TFeeFuelHandlingDataFrame::colLitres, QString());
    // Emptied litres are stored as zeros beside the efficiency of 100: the row counts as empty by
    // both fields, not by the litres alone.
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Record(), S("0.0/0.0000/100.00/0.00/0"));
    TypeInto(*grid, TFeeFuelHandlingDataFrame::colEfficacy, QString());
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Record(), QString());
}

TEST_F(FuelHandlingGrid, ARecountTypesTheRegistersLitresAndKeepsTheEfficiency)
{
    Prepare();
    // The register holds 5000 litres, and 5000 × 0.755 / 1000 = 3.775 Mg, which the grid must show
    // after the recount.
    Execute({S(R"(INSERT INTO "fee_fuel_handling_used" ("id", "place_id", "kind_id", "period_id", "date", "expend", )"
               R"("litre", "deleted") VALUES (962031, %1, %2, %3, '2025-04-01', 3.775, 5000, 0))")
                 .arg(Tank)
                 .arg(kind)
                 .arg(PeriodId(2025))});
    StartIn(2025);
    TFeeFuelHandlingDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // Typed but not saved: the recount fills in the litres and must leave this value in place.
    TypeInto(*grid, TFeeFuelHandlingDataFrame::colEfficacy, S("50"));
    // The answer is queued before the click, because the question comes up while the click is
    // handled.
    answers << mrYes;
    QTest::mouseClick(grid->RecountBtn, Qt::LeftButton);
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colLitres), S("5000,0"));
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colMg), S("3,7750"));
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colEfficacy), S("50,00"));
    // 9.04 × 3.775 × 0.5 = 17.063
    EXPECT_EQ(GridCell(*grid, TFeeFuelHandlingDataFrame::colFee), S("17,06"));
}

// ================================================================ tanks

TEST_F(FuelHandlingGrid, ANewTankIsCheckedInOrderAndAnOperationInUseStaysChecked)
{
    Prepare();
    // This entry is what puts the tank's operation in use, so it has to be stored before the
    // tank's editor is opened.
    Execute({S(R"(INSERT INTO "fee_fuel_handling_used" ("id", "place_id", "kind_id", "period_id", "date", "expend", )"
               R"("litre", "deleted") VALUES (962032, %1, %2, %3, '2025-04-01', 0.755, 1000, 0))")
                 .arg(Tank)
                 .arg(kind)
                 .arg(PeriodId(2025))});
    StartIn(2025);
    auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Przeładunek benzyn")));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Lista zbiorników"));
    auto *list = dynamic_cast<TFeeFuelHandlingPlaceListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), QList<int>{Tank});

    // The stored tank: its operation in use cannot be unchecked.
    ClickRowOf(*list, Tank);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeFuelHandlingPlaceFrame>();
    ASSERT_NE(editor, nullptr);
    // Two operations are the least the test needs: row 0, expected to be the lowest id that
    // Prepare() took, and row 1 to check for the new tank.
    ASSERT_GT(editor->FFuelTypes->count(), 1);
    QListWidgetItem *used = editor->FFuelTypes->item(0);
    EXPECT_EQ(used->checkState(), Qt::Checked);
    EXPECT_FALSE(used->flags() & Qt::ItemIsEnabled);
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    editor = TopFrameAs<TFeeFuelHandlingPlaceFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić nazwę zbiornika"));
    // The trailing blank does not make a new name: the text still clashes with the stored one.
    Type(editor->FName, S("Zbiornik 1 "));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Istnieje już zbiornik o podanej nazwie"));
    Type(editor->FName, S("Zbiornik 2"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać przynajmniej jeden rodzaj operacji"));
    // The rectangle is in the viewport's coordinates, so the click goes to the viewport. Ten
    // pixels from the left edge, at half the height, are meant to hit the check box and not the
    // text.
    const QRect box = editor->FFuelTypes->visualItemRect(editor->FFuelTypes->item(1));
    QTest::mouseClick(editor->FFuelTypes->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać oddział"));
    PickWithKeys(editor->FDepartment, editor->FDepartment->itemText(0));
    // Another workstation stores the name meanwhile: the save refuses it.
    Execute({S(R"(INSERT INTO "fee_fuel_handling_place" ("id", "name", "company_id", "department_id", "start_date", )"
               R"("end_date", "deleted") VALUES (962009, 'Zbiornik 2', %1, %2, '2009-01-01', '2091-08-25', 0))")
                 .arg(Company)
                 .arg(Department)});
    // The name passed the check in the earlier saves, so this refusal shows that it is compared
    // again with what is stored by now.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Istnieje już zbiornik o podanej nazwie"));
    Type(editor->FName, S("Zbiornik 3"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Dane zbiornika zostały zapisane")));
    // Counts the live links of the new tank: 1, for the single operation checked above.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "fee_fuel_handling_kind_to_place" l JOIN )"
                              R"("fee_fuel_handling_place" p ON p."id"=l."place_id" WHERE p."name"='Zbiornik 3' AND )"
                              R"(p."company_id"=%1 AND l."deleted"=0)")
                                .arg(Company)),
              S("1"));
}

TEST_F(FuelHandlingGrid, AHandlingEntryTakesTheTanksOperationAndTheLitresMakeItsMegagrams)
{
    Prepare();
    StartIn(2025);
    auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Przeładunek benzyn")));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Ewidencja przeładunku"));
    auto *list = dynamic_cast<TFeeFuelHandlingUsedListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeFuelHandlingFuelUsedFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FPlace->count(), 1);
    EXPECT_TRUE(editor->FDate->date().isValid()) << editor->FDate->text().toStdString();
    // A new entry must start inside the chosen year, whatever day the test runs on.
    EXPECT_EQ(editor->FDate->date().year(), 2025);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać zbiornik"));
    // The tank's one operation is chosen at once.
    PickWithKeys(editor->FPlace, S("Zbiornik 1"));
    EXPECT_EQ(editor->FKind->currentIndex(), 0);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wprowadzić ilość przeładowanego paliwa"));
    editor->FLitre->setFocus();
    // Selecting the whole text lets the typed digits replace the value in the box rather than join
    // it.
    editor->FLitre->selectAll();
    QTest::keyClicks(editor->FLitre, S("1000"));
    // 1000 × 0.755 / 1000 = 0.755, shown with four decimals before Enter or a save.
    EXPECT_EQ(editor->FExpend->text(), S("0,7550"));
    // Day, month and year are typed as bare digits: 12052025 is stored as 2025-05-12.
    TypeDay(editor->FDate, S("12052025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains(S("Dane przeładunku zostały zapisane")));
    EXPECT_EQ(CommittedText(S(R"(SELECT "kind_id" || '/' || CAST("litre" AS NUMERIC(12,1)) || '/' || )"
                              R"(CAST("expend" AS NUMERIC(12,4)) || '/' || CAST("date" AS VARCHAR(10)) FROM )"
                              R"("fee_fuel_handling_used" WHERE "place_id"=%1 AND "deleted"=0)")
                                .arg(Tank)),
              S("%1/1000.0/0.7550/2025-05-12").arg(kind));
}

} // namespace
