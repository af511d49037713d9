// "Dane do raportu" of the boiler menu: each row takes its quantity in the
// column of its kind's unit; cubic metres are rated per million and the fee
// rounded, megagrams are not divided; "Zapisz" stores the typed rows.
#include "FeeScreenFixture.h"

#include "CauldronDataUnit.h"
#include "FeeMenuUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Prepare inserts this boiler. The two kinds below are not inserted, so the kind dictionary has to
// hold them already.
constexpr int Boiler = 961001;
constexpr int CoalKind = 91502; // measured in Mg
constexpr int GasKind = 91521;  // measured in m3

class CauldronDataGrid : public FeeScreenTest
{
protected:
    // A boiler burning coal and gas; the year's rates 100 zł per Mg and 27.07 zł per million m3.
    void Prepare(int year)
    {
        // The rates belong to a period, so the year given here has to be the one the test then
        // opens with StartIn.
        const int period = PeriodId(year);
        // The order counts: the boiler comes before the links that name it, and existing rates of
        // both kinds are deleted before the new ones go in, so each kind has exactly one rate in
        // the period.
        Execute({S(R"(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "start_date", "end_date") )"
                   R"(VALUES (%1, 0, 'Kotłownia', %2, '2009-01-01', '2091-08-25'))")
                     .arg(Boiler)
                     .arg(Company),
                 S(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
                   R"(VALUES (961011, %1, %2, 0))")
                     .arg(Boiler)
                     .arg(CoalKind),
                 S(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
                   R"(VALUES (961012, %1, %2, 0))")
                     .arg(Boiler)
                     .arg(GasKind),
                 S(R"(DELETE FROM "cauldron_fees" WHERE "period_id"=%1 AND "kind_id" IN (%2, %3))")
                     .arg(period)
                     .arg(CoalKind)
                     .arg(GasKind),
                 S(R"(INSERT INTO "cauldron_fees" ("id", "kind_id", "period_id", "fee") VALUES (961021, %1, %2, 100))")
                     .arg(CoalKind)
                     .arg(period),
                 S(R"(INSERT INTO "cauldron_fees" ("id", "kind_id", "period_id", "fee") )"
                   R"(VALUES (961022, %1, %2, 27.07))")
                     .arg(GasKind)
                     .arg(period)});
    }
    // Gives null when the menu or the page is not of the expected class, so callers assert on the
    // result. The index of the page is read after the click, because the click is what makes the
    // tab current.
    TCauldronDataFrame *OpenGrid()
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Kotły (ryczałt)")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Dane do raportu"));
        return dynamic_cast<TCauldronDataFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // A missing item and an empty one both read as an empty text. Whether a cell can be typed in
    // is therefore checked separately, through its cell widget.
    static QString GridCell(const TCauldronDataFrame &grid, int row, int column)
    {
        const QTableWidgetItem *item = grid.DataGrid->item(row, column);
        return item ? item->text() : QString();
    }
    // The cell clicked and its text replaced key by key, then Enter.
    static QLineEdit *TypeQuantity(TCauldronDataFrame &grid, int row, int column, const QString &text)
    {
        // A cell without an editor gives null, which is the case in the column of the other unit.
        auto *editor = qobject_cast<QLineEdit *>(grid.DataGrid->cellWidget(row, column));
        if (!editor)
            return nullptr;
        QTest::mouseClick(editor, Qt::LeftButton);
        editor->selectAll();
        // Emptying the cell is a step of its own, so an empty text passed in leaves it cleared;
        // the test of the deleted record uses that.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets queued events run before the caller reads the other cells of the row.
        QCoreApplication::processEvents();
        return editor;
    }
    // Gives quantity, fee and semester of the kind's live records, such as 300000.000/8.12/0. LIST
    // joins several records with a space, so a duplicate would show up as a second entry, and no
    // live record reads as an empty text. The casts fix the number of decimals, so the texts can
    // be compared exactly.
    QString RecordOf(int kind)
    {
        return CommittedText(S(R"(SELECT LIST(CAST("expend" AS NUMERIC(15,3)) || '/' || CAST("fee" AS NUMERIC(12,2)) )"
                               R"(|| '/' || "semester", ' ') FROM "cauldron_data" WHERE "cauldron_id"=%1 AND )"
                               R"("kind_id"=%2 AND "deleted"=0)")
                                 .arg(Boiler)
                                 .arg(kind));
    }
};

TEST_F(CauldronDataGrid, EachKindTakesItsUnitAndCubicMetresAreRatedPerMillion)
{
    // The rows are written before the program starts in that year, so the grid finds them when it
    // opens.
    Prepare(2025);
    StartIn(2025);
    TCauldronDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // A row per kind, ordered by kind: coal in Mg, gas in m3; one editor per row.
    ASSERT_EQ(grid->DataGrid->rowCount(), 2);
    EXPECT_EQ(GridCell(*grid, 0, TCauldronDataFrame::colCauldron), S("Kotłownia"));
    EXPECT_TRUE(GridCell(*grid, 1, TCauldronDataFrame::colKind).startsWith(S("Kotły opalane paliwem gazowym")));
    // The column of the kind's unit starts at zero and has an editor. The other one is blank and
    // has none, so coal takes no cubic metres and gas no megagrams.
    EXPECT_EQ(GridCell(*grid, 0, TCauldronDataFrame::colMg), S("0,000"));
    EXPECT_EQ(GridCell(*grid, 0, TCauldronDataFrame::colM3), QString());
    EXPECT_EQ(grid->DataGrid->cellWidget(0, TCauldronDataFrame::colM3), nullptr);
    EXPECT_EQ(grid->DataGrid->cellWidget(1, TCauldronDataFrame::colMg), nullptr);
    EXPECT_EQ(GridCell(*grid, 1, TCauldronDataFrame::colM3), S("0,000"));

    struct TCase
    {
        int row;
        int column;
        QString typed;
        QString fee;
    };
    // The cases run one after another on the same grid, and a row keeps what was typed last. The
    // last case therefore puts gas back to 300000, on which the total and the stored records below
    // rely. In the second case 100 x 27.07 / 1,000,000 is 0.002707, which rounds to nothing.
    const TCase cases[] = {
        // 300000 x 27.07 / 1,000,000 = 8.121.
        {1, TCauldronDataFrame::colM3, S("300000"), S("8,12")},
        // Below half a grosz: nothing to pay.
        {1, TCauldronDataFrame::colM3, S("100"), S("0,00")},
        // Half a grosz goes up: 1500000 x 27.07 / 1,000,000 = 40.605 (ties to even gave 40,60).
        {1, TCauldronDataFrame::colM3, S("1500000"), S("40,61")},
        // Megagrams are not divided.
        {0, TCauldronDataFrame::colMg, S("3"), S("300,00")},
        {1, TCauldronDataFrame::colM3, S("300000"), S("8,12")},
    };
    for (const TCase &c : cases) {
        ASSERT_NE(TypeQuantity(*grid, c.row, c.column, c.typed), nullptr) << c.typed.toStdString();
        EXPECT_EQ(GridCell(*grid, c.row, TCauldronDataFrame::colFee), c.fee) << c.typed.toStdString();
    }
    // The typed 300000 is shown with three decimals once it is entered.
    EXPECT_EQ(GridCell(*grid, 1, TCauldronDataFrame::colM3), S("300000,000"));
    // The sum of the rounded fees: 300,00 for coal and 8,12 for gas.
    EXPECT_EQ(grid->FBilansL->text(), S("308,12 zł"));
    // The button has style 2 while typed rows wait to be saved, and style 1 after the save below.
    EXPECT_EQ(grid->SaveButtonStyle(), 2);

    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(RecordOf(GasKind), S("300000.000/8.12/0"));
    EXPECT_EQ(RecordOf(CoalKind), S("3.000/300.00/0"));
    EXPECT_EQ(grid->SaveButtonStyle(), 1);
    EXPECT_TRUE(Toasts().contains(S("Dane zostały zapisane")));

    // Cleared: the stored record goes by its flag.
    TypeQuantity(*grid, 0, TCauldronDataFrame::colMg, QString());
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    // RecordOf reads only records that are not flagged as deleted, so the coal one drops out. Gas
    // is checked as well, because saving one cleared row must not touch the other.
    EXPECT_EQ(RecordOf(CoalKind), QString());
    EXPECT_EQ(RecordOf(GasKind), S("300000.000/8.12/0"));
}

TEST_F(CauldronDataGrid, ARecountTypesTheRegistersSumIntoTheKindsColumn)
{
    Prepare(2025);
    // One gas entry in the fuel register and none for coal, so the recount has a sum for one row
    // only.
    Execute({S(R"(INSERT INTO "cauldron_fuel_used" ("id", "cauldron_id", "period_id", "cauldron_kind_id", "date", )"
               R"("expend", "deleted") VALUES (961031, %1, %2, %3, '2025-03-01', 200000, 0))")
                 .arg(Boiler)
                 .arg(PeriodId(2025))
                 .arg(GasKind)});
    StartIn(2025);
    TCauldronDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // The recount asks before it replaces the rows, so the answer has to be waiting before the
    // click.
    answers << mrYes;
    QTest::mouseClick(grid->RecountBtn, Qt::LeftButton);
    // The number of rows is checked again after the recount, before cells are read by their
    // position.
    ASSERT_EQ(grid->DataGrid->rowCount(), 2);
    EXPECT_EQ(GridCell(*grid, 1, TCauldronDataFrame::colM3), S("200000,000"));
    EXPECT_EQ(GridCell(*grid, 1, TCauldronDataFrame::colMg), QString());
    // 200000 x 27.07 / 1,000,000 = 5.414, rounded to 5,41. Coal stays at zero, so the total is the
    // same amount.
    EXPECT_EQ(GridCell(*grid, 1, TCauldronDataFrame::colFee), S("5,41"));
    EXPECT_EQ(GridCell(*grid, 0, TCauldronDataFrame::colMg), S("0,000"));
    EXPECT_EQ(grid->FBilansL->text(), S("5,41 zł"));
    // Nothing stored until "Zapisz"; "Anuluj" puts the stored rows back.
    EXPECT_EQ(RecordOf(GasKind), QString());
    QTest::mouseClick(grid->CancelBtn, Qt::LeftButton);
    // No quantity was ever stored for this year, so putting the stored state back means zero.
    EXPECT_EQ(GridCell(*grid, 1, TCauldronDataFrame::colM3), S("0,000"));
}

} // namespace
