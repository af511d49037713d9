// "Dane do raportu" of the vehicle menu: litres typed key by key give the
// megagrams, the fee and the total at once; "Zapisz" stores every row in one
// write, deletes the record of a cleared row and refuses a slip of the keys.
#include "FeeScreenFixture.h"

#include "ContextSelectorsUnit.h"
#include "FeeMenuUnits.h"
#include "MobileDataUnit.h"
#include "MobileUnit.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

constexpr int Car = 960001;    // petrol and diesel, engine class 91012
constexpr int OldCar = 960002; // petrol, engine class 91011 without a rate
// Both fuels are rows the catalogue already has: Prepare() updates their factors and does not
// insert them.
constexpr int Petrol = 91000;
constexpr int Diesel = 91004;
constexpr int StoredPetrol = 960021; // 500 litres of petrol in 2025

// Sets up two vehicles with known factors and rates and works the report grid over them. A test
// calls Prepare(), stores further rows if it needs them, then StartIn() and OpenGrid(), so that
// the database is ready when the grid is opened. The screen is checked through GridCell(), the
// database through Record() and RecordsOf().
class MobileDataGrid : public FeeScreenTest
{
protected:
    void Prepare(int year)
    {
        // The factors are set here so that the expected figures do not hang on the catalogue: 1000
        // litres of petrol are 0.75 Mg, of diesel 0.84 Mg. The links give the Skoda two fuels and
        // the Żuk one, hence three grid rows: 0 petrol and 1 diesel of the Skoda, 2 petrol of the
        // Żuk.
        Execute({S(R"(UPDATE "mobile_fuel" SET "conversion"=0.75 WHERE "id"=%1)").arg(Petrol),
                 S(R"(UPDATE "mobile_fuel" SET "conversion"=0.84 WHERE "id"=%1)").arg(Diesel),
                 S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
                   R"("start_date", "end_date", "deleted") VALUES (%1, 'Skoda', 'PO12345', 91012, %2, )"
                   R"('2009-01-01', '2091-08-25', 0))")
                     .arg(Car)
                     .arg(Company),
                 S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", )"
                   R"("start_date", "end_date", "deleted") VALUES (%1, 'Żuk', '', 91011, %2, )"
                   R"('2009-01-01', '2091-08-25', 0))")
                     .arg(OldCar)
                     .arg(Company),
                 S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
                   R"(VALUES (960011, %1, 91012, %2, 0))")
                     .arg(Car)
                     .arg(Petrol),
                 S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
                   R"(VALUES (960012, %1, 91012, %2, 0))")
                     .arg(Car)
                     .arg(Diesel),
                 S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
                   R"(VALUES (960013, %1, 91011, %2, 0))")
                     .arg(OldCar)
                     .arg(Petrol)});
        // The rates are a method of their own because a test over two years calls it again for the
        // second one; a second Prepare() would insert the same vehicles twice.
        Rates(year);
    }
    // The year's rates of the Skoda's class: 116.73 for petrol, 200 for diesel; none of the Żuk's.
    void Rates(int year)
    {
        const int period = PeriodId(year);
        // Old rates go first: for class 91011 whatever the fuel, for class 91012 just the two
        // fuels inserted again below. The new ids move by two with each year, so years do not
        // collide: 2012 gives 960037 and 960038, 2013 gives 960039 and 960040.
        Execute({S(R"(DELETE FROM "mobile_fuel_fees" WHERE "period_id"=%1 AND ("engine_id"=91011 OR )"
                   R"(("engine_id"=91012 AND "fuel_id" IN (%2, %3))))")
                     .arg(period)
                     .arg(Petrol)
                     .arg(Diesel),
                 S(R"(INSERT INTO "mobile_fuel_fees" ("id", "engine_id", "fuel_id", "period_id", "fee") )"
                   R"(VALUES (%3, 91012, %1, %2, 116.73))")
                     .arg(Petrol)
                     .arg(period)
                     .arg(960031 + 2 * (year - 2009)),
                 S(R"(INSERT INTO "mobile_fuel_fees" ("id", "engine_id", "fuel_id", "period_id", "fee") )"
                   R"(VALUES (%3, 91012, %1, %2, 200))")
                     .arg(Diesel)
                     .arg(period)
                     .arg(960032 + 2 * (year - 2009))});
    }
    // Stores the figures the grid itself would reach: 500 × 0.75 / 1000 = 0.375 Mg, and 0.375 ×
    // 116.73 = 43.774, so 43.77. It needs the vehicle of Prepare(), and the semester is 0, the one
    // used for a whole year.
    void StoreRecord(int year)
    {
        Execute(
            {S(R"(INSERT INTO "mobile_data" ("id", "period_id", "semester", "mobile_id", "engine_id", "fuel_id", )"
               R"("deleted", "expend", "converted", "fee") VALUES (%1, %2, 0, %3, 91012, %4, 0, 500, 0.375, 43.77))")
                 .arg(StoredPetrol)
                 .arg(PeriodId(year))
                 .arg(Car)
                 .arg(Petrol)});
    }
    // Asked for again after a change of semester or year, as the grid pointer got before is not
    // used past it. A menu or page of another class gives nullptr.
    TMobileDataFrame *OpenGrid()
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Pojazdy")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Dane do raportu"));
        return dynamic_cast<TMobileDataFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // A cell without an item reads as an empty text, so an expected QString() means that the cell
    // shows nothing, not that it shows zero.
    static QString GridCell(const TMobileDataFrame &grid, int row, int column)
    {
        const QTableWidgetItem *item = grid.DataGrid->item(row, column);
        return item ? item->text() : QString();
    }
    // The litres cell clicked and its text replaced key by key; Enter only when asked.
    // The editor is answered open when Enter is not pressed.
    static QLineEdit *TypeLitres(TMobileDataFrame &grid, int row, const QString &text, bool enter = true)
    {
        // The method returns the editor, so a fatal check cannot stand here; nullptr tells the
        // caller that the row has no litres editor.
        auto *editor = qobject_cast<QLineEdit *>(grid.DataGrid->cellWidget(row, TMobileDataFrame::colLitres));
        if (!editor)
            return nullptr;
        QTest::mouseClick(editor, Qt::LeftButton);
        editor->selectAll();
        // The selected text is removed before the typing, so an empty text leaves the cell
        // cleared. That is how a test empties the litres.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        return editor;
    }
    // Finds the record by its id whether it is deleted or not, and puts the flag last: a live one
    // ends in /0/0, one deleted in the grid in /0/-1.
    QString Record(int id)
    {
        return CommittedText(S(R"(SELECT CAST("expend" AS NUMERIC(12,3)) || '/' || CAST("converted" AS NUMERIC(12,3)) )"
                               R"(|| '/' || CAST("fee" AS NUMERIC(12,2)) || '/' || "semester" || '/' || "deleted" )"
                               R"(FROM "mobile_data" WHERE "id"=%1)")
                                 .arg(id));
    }
    // Lists the live records of the Skoda for one fuel and year as litres@semester. The inner
    // query sorts them, so two half-years read 100.000@0 200.000@1, and a doubled record would
    // show as a second entry.
    QString RecordsOf(int fuel, int year = 2025)
    {
        return CommittedText(S(R"(SELECT LIST(CAST("expend" AS NUMERIC(12,3)) || '@' || "semester", ' ') FROM )"
                               R"((SELECT * FROM "mobile_data" WHERE "mobile_id"=%1 AND "fuel_id"=%2 AND )"
                               R"("period_id"=%3 AND "deleted"=0 ORDER BY "semester"))")
                                 .arg(Car)
                                 .arg(fuel)
                                 .arg(PeriodId(year)));
    }
};

TEST_F(MobileDataGrid, EveryKeystrokeRecountsTheRowAndTheTotalAndZapiszStoresIt)
{
    Prepare(2025);
    StartIn(2025);
    TMobileDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // A row per vehicle and fuel: petrol and diesel of the Skoda, petrol of the Żuk.
    ASSERT_EQ(grid->DataGrid->rowCount(), 3);
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colMobile), S("Skoda"));
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colRegistration), S("PO12345"));
    // No record is stored yet, and a row without one shows zero litres rather than a blank.
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colLitres), S("0,000"));

    // Before Enter: the row and the total already follow the keys.
    QLineEdit *editor = TypeLitres(*grid, 0, S("1000"), false);
    ASSERT_NE(editor, nullptr);
    // 1000 × 0.75 / 1000 = 0.750 Mg, and 0.75 × 116.73 = 87.5475, rounded to 87,55.
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colMg), S("0,750"));
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colFee), S("87,55"));
    EXPECT_EQ(grid->FBilansL->text(), S("87,55 zł"));
    // Enter puts the typed text into its final form with three decimals; the figures beside it
    // were already there.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("1000,000"));
    // The style is 2 while the grid holds changes not yet saved, and 1 after a save or a cancel.
    EXPECT_EQ(grid->SaveButtonStyle(), 2);

    // The Polish decimal comma: 1,5 litres of diesel are 1.26 kg, so 0.001 Mg.
    TypeLitres(*grid, 1, S("1,5"));
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colMg), S("0,001"));
    // The fee is counted from the rounded megagrams: 0.001 × 200 = 0,20. The unrounded 0.00126
    // would give 0,25.
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colFee), S("0,20"));
    // The total adds the fees as shown: 87.55 + 0.20 = 87.75. The sum of the stored fees must come
    // to the same amount below.
    EXPECT_EQ(grid->FBilansL->text(), S("87,75 zł"));

    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(RecordsOf(Petrol), S("1000.000@0"));
    EXPECT_EQ(RecordsOf(Diesel), S("1.500@0"));
    EXPECT_EQ(CommittedText(
                  S(R"(SELECT CAST(SUM("fee") AS NUMERIC(12,2)) FROM "mobile_data" WHERE "mobile_id"=%1)").arg(Car)),
              S("87.75"));
    // The Żuk's row had nothing: nothing written for it.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "mobile_data" WHERE "mobile_id"=%1)").arg(OldCar)), S("0"));
    EXPECT_EQ(grid->SaveButtonStyle(), 1);
    EXPECT_TRUE(Toasts().contains(S("Dane zostały zapisane")));
}

TEST_F(MobileDataGrid, ClearedLitresDeleteTheRecordAndASlipOfTheKeysIsRefused)
{
    Prepare(2025);
    StoreRecord(2025);
    StartIn(2025);
    TMobileDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // The grid opens with the stored record, and its fee is in the total before a key is pressed.
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("500,000"));
    EXPECT_EQ(grid->FBilansL->text(), S("43,77 zł"));

    // Texts that are no number: refused with the reason, never counted as 0 nor deleting.
    struct TCase
    {
        QString typed;
        QString message;
    };
    // The first text has a letter in it, the second a point where the comma belongs. Each has a
    // message of its own, and the point is not quietly read as a comma.
    const TCase cases[] = {
        {S("12a"), S("Wiersz 1: Pole <sel>Paliwo [litr / m³]</sel> musi zawierać liczbę, np. 12,5")},
        {S("1.5"),
         S("Wiersz 1: W polu <sel>Paliwo [litr / m³]</sel> część dziesiętną oddziela się przecinkiem, np. 1,5")},
    };
    for (const TCase &c : cases) {
        // Left without Enter, so that the fee and the total are checked while the text is still
        // being edited. The second case replaces the refused text of the first.
        QLineEdit *editor = TypeLitres(*grid, 0, c.typed, false);
        ASSERT_NE(editor, nullptr);
        // The fee goes blank and the row drops out of the total, which falls from 43,77 to 0,00 as
        // no other row has litres.
        EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colFee), QString()) << c.typed.toStdString();
        EXPECT_EQ(grid->FBilansL->text(), S("0,00 zł")) << c.typed.toStdString();
        // Enter must not turn the text into a number either: the save right after it still gives
        // the reason.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(Record(StoredPetrol), S("500.000/0.375/43.77/0/0")) << c.typed.toStdString();
    }

    // Cleared litres: the stored record goes, by its flag.
    TypeLitres(*grid, 0, QString());
    // A cleared cell counts as zero and shows 0,00, unlike a text that is no number, which shows
    // no fee at all.
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colFee), S("0,00"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    // The row stays in the table with its old figures and just the flag changes to -1, so a query
    // on this table has to look at the flag.
    EXPECT_EQ(Record(StoredPetrol), S("500.000/0.375/43.77/0/-1"));
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("0,000"));
    EXPECT_EQ(grid->FBilansL->text(), S("0,00 zł"));
}

TEST_F(MobileDataGrid, ARowWithoutARateShowsBrakStawkiAndIsSavedOnlyWhenTheUserAgrees)
{
    Prepare(2025);
    StartIn(2025);
    TMobileDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // Row 2 is the petrol of the Żuk, whose class got no rate in Rates(). The megagrams need the
    // factor alone: 100 × 0.75 / 1000 = 0.075.
    TypeLitres(*grid, 2, S("100"));
    EXPECT_EQ(GridCell(*grid, 2, TMobileDataFrame::colMg), S("0,075"));
    EXPECT_EQ(GridCell(*grid, 2, TMobileDataFrame::colFee), S("brak stawki"));
    // A row without a rate adds nothing to the total.
    EXPECT_EQ(grid->FBilansL->text(), S("0,00 zł"));

    // Answers are queued before the click that asks. With No the save is given up and nothing is
    // written for this vehicle.
    answers << mrNo;
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith(S("Brak stawki opłaty w tym roku dla: <sel>Żuk")))
        << LastMessage().toStdString();
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "mobile_data" WHERE "mobile_id"=%1)").arg(OldCar)), S("0"));

    // The typed litres are still in the grid after the refusal, so the same click asks again and
    // Yes stores them, with a fee of 0.00.
    answers << mrYes;
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("expend" AS NUMERIC(12,3)) || '/' || CAST("fee" AS NUMERIC(12,2)) )"
                              R"(FROM "mobile_data" WHERE "mobile_id"=%1)")
                                .arg(OldCar)),
              S("100.000/0.00"));
}

// A fuel the catalogue holds no litres-to-megagrams factor for gives no fee:
// the row says "brak współczynnika", "Zapisz" refuses it, and a record stored
// before without megagrams shows the same and is left as it was when another
// row is saved. Never a fee of 0.
TEST_F(MobileDataGrid, AFuelWithoutAFactorShowsBrakWspolczynnikaAndIsNeverStoredAsZero)
{
    Prepare(2025);
    // Has to follow Prepare(), which sets the factor of diesel to 0.84. The record gets litres but
    // neither megagrams nor a fee, like one stored while the factor was absent.
    Execute({S(R"(UPDATE "mobile_fuel" SET "conversion"=NULL WHERE "id"=%1)").arg(Diesel),
             S(R"(INSERT INTO "mobile_data" ("id", "period_id", "semester", "mobile_id", "engine_id", "fuel_id", )"
               R"("deleted", "expend", "converted", "fee") VALUES (960022, %1, 0, %2, 91012, %3, 0, 300, NULL, NULL))")
                 .arg(PeriodId(2025))
                 .arg(Car)
                 .arg(Diesel)});
    StartIn(2025);
    TMobileDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colLitres), S("300,000"));
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colMg), QString());
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colFee), S("brak współczynnika"));

    // Petrol of the Skoda saved beside it: the diesel record stays untouched.
    TypeLitres(*grid, 0, S("1000"));
    // The diesel row has litres and no factor, yet it does not block this save, because nothing
    // was typed in it. The same row is refused below once its litres are changed.
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(RecordsOf(Petrol), S("1000.000@0"));
    // COALESCE writes a missing fee as the word NULL. Without it the whole joined text would be
    // NULL, and a fee of 0 could not be told from none.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("expend" AS NUMERIC(12,3)) || '/' || COALESCE(CAST("fee" AS )"
                              R"(VARCHAR(20)), 'NULL') FROM "mobile_data" WHERE "id"=960022)")),
              S("300.000/NULL"));
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colFee), S("brak współczynnika"));

    // Litres typed for the diesel: no megagrams, no fee, and the save is refused.
    TypeLitres(*grid, 1, S("450"));
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colMg), QString());
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colFee), S("brak współczynnika"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    // Messages count rows from 1, so grid row 1 is named as row 2. The end of the message is left
    // open and the text is printed on failure.
    EXPECT_TRUE(LastMessage().startsWith(S("Wiersz 2: brak współczynnika (Skoda – olej napędowy (ON))")))
        << LastMessage().toStdString();
    // The litres are still 300, not the 450 typed: the refused save wrote nothing to the record.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("expend" AS NUMERIC(12,3)) || '/' || COALESCE(CAST("fee" AS )"
                              R"(VARCHAR(20)), 'NULL') FROM "mobile_data" WHERE "id"=960022)")),
              S("300.000/NULL"));
}

TEST_F(MobileDataGrid, HalfYearsUpTo2012KeepRecordsOfTheirOwnAndFrom2013TheYearOne)
{
    Prepare(2012);
    // The vehicles of Prepare() are in use over both years, so 2013 needs nothing but its rates.
    Rates(2013);
    StartIn(2012);
    TMobileDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    TypeLitres(*grid, 0, S("100"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);

    TContextComboBox *semester = form->Selectors()->SemesterComboBox;
    // Index 1 is the second half-year. The grid is opened anew after the change, and its row
    // starts at zero because the 100 litres belong to the first half.
    semester->Pick(1);
    grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("0,000"));
    TypeLitres(*grid, 0, S("200"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(RecordsOf(Petrol, 2012), S("100.000@0 200.000@1"));

    // The second half-year was the last one picked, yet the record of 2013 is expected under
    // semester 0, the mark of the whole year.
    PickYear(2013);
    grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    TypeLitres(*grid, 0, S("300"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(RecordsOf(Petrol, 2013), S("300.000@0"));
}

TEST_F(MobileDataGrid, AFailedWriteStoresNoRowAndKeepsWhatWasTyped)
{
    Prepare(2025);
    // The next record ids: the first is free, the second is taken, so the second row's write fails.
    Execute({S(R"(SET GENERATOR "GUID" TO 970000)"),
             S(R"(INSERT INTO "mobile_data" ("id", "period_id", "semester", "mobile_id", "engine_id", "fuel_id", )"
               R"("deleted", "expend", "converted", "fee") VALUES (970002, %1, 0, %2, 91011, %3, 0, 1, 0, 0))")
                 .arg(PeriodId(2024))
                 .arg(OldCar)
                 .arg(Petrol)});
    StartIn(2025);
    TMobileDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);
    // Two rows are needed: the first can be written under the free id 970001, the second runs into
    // the taken 970002.
    TypeLitres(*grid, 0, S("100"));
    TypeLitres(*grid, 1, S("200"));
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith(S("Błąd zapisu danych"))) << LastMessage().toStdString();
    // The first row's write must be undone together with the second, hence no record at all for
    // the Skoda. The record that holds the taken id belongs to the Żuk and another year, so
    // neither this count nor the grid meets it.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "mobile_data" WHERE "mobile_id"=%1)").arg(Car)), S("0"));
    // What was typed stays in the grid and the button still shows unsaved changes, so the user can
    // try again.
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("100,000"));
    EXPECT_EQ(GridCell(*grid, 1, TMobileDataFrame::colLitres), S("200,000"));
    EXPECT_EQ(grid->SaveButtonStyle(), 2);
}

TEST_F(MobileDataGrid, ARecountTypesTheRegistersSumsAndAnulujPutsTheStoredRecordsBack)
{
    Prepare(2025);
    StoreRecord(2025);
    // Two entries of the same fuel in different halves of the year, 400 + 600 = 1000 litres. The
    // recount must add them up for the whole of 2025.
    Execute({S(R"(INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", "date", )"
               R"("expend", "deleted", "cf_price") VALUES (960041, %1, %2, %3, '2025-03-01', 400, 0, 0))")
                 .arg(Car)
                 .arg(PeriodId(2025))
                 .arg(Petrol),
             S(R"(INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", "date", )"
               R"("expend", "deleted", "cf_price") VALUES (960042, %1, %2, %3, '2025-09-01', 600, 0, 0))")
                 .arg(Car)
                 .arg(PeriodId(2025))
                 .arg(Petrol)});
    StartIn(2025);
    TMobileDataFrame *grid = OpenGrid();
    ASSERT_NE(grid, nullptr);

    // Not confirmed: nothing changes.
    answers << mrNo;
    QTest::mouseClick(grid->RecountBtn, Qt::LeftButton);
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("500,000"));

    // Confirmed, the sum replaces the stored 500 litres in the grid: 1000 litres give the fee of
    // 87,55. The database keeps the old record until a save.
    answers << mrYes;
    QTest::mouseClick(grid->RecountBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno nadpisać wprowadzone dane?"));
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("1000,000"));
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colFee), S("87,55"));
    EXPECT_EQ(grid->FBilansL->text(), S("87,55 zł"));
    EXPECT_EQ(grid->SaveButtonStyle(), 2);
    EXPECT_EQ(Record(StoredPetrol), S("500.000/0.375/43.77/0/0"));

    // The cancel drops the recounted figures and brings the record back with its fee, after which
    // there is nothing left to save.
    QTest::mouseClick(grid->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(GridCell(*grid, 0, TMobileDataFrame::colLitres), S("500,000"));
    EXPECT_EQ(grid->FBilansL->text(), S("43,77 zł"));
    EXPECT_EQ(grid->SaveButtonStyle(), 1);

    // Recounted and saved: the stored record is updated, not doubled.
    answers << mrYes;
    QTest::mouseClick(grid->RecountBtn, Qt::LeftButton);
    QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
    // The record keeps its id with all three figures new: 1000 litres, 0.750 Mg and 87.55. The
    // list after it shows that no second record was made.
    EXPECT_EQ(Record(StoredPetrol), S("1000.000/0.750/87.55/0/0"));
    EXPECT_EQ(RecordsOf(Petrol), S("1000.000@0"));
}

// ================================================================ vehicles

class Vehicles : public MobileDataGrid
{
protected:
    // The list is another tab of the menu that holds the report grid; nullptr tells of a menu or
    // page of another class.
    TMobileListFrame *OpenList()
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Pojazdy")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Lista pojazdów"));
        return dynamic_cast<TMobileListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // Opens the editor of the stored Skoda, so Prepare() has to come first. The row is clicked
    // before the button because the button edits the chosen row.
    TMobileFrame *EditCar()
    {
        TMobileListFrame *list = OpenList();
        if (!list)
            return nullptr;
        ClickRowOf(*list, Car);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TMobileFrame>();
    }
    static void TypeDate(QDateEdit *box, const QString &digits)
    {
        // The window is made active first, as the date box takes the keys as the focused widget.
        QApplication::setActiveWindow(box->window());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        // Section 0 is the day, so typing starts there wherever the click landed, and the box
        // moves on by itself as each section fills: 31122024 is 31 December 2024.
        box->setCurrentSectionIndex(0);
        QTest::keyClicks(box, digits);
    }
    // The engine class clicked in the open chooser and "Wybierz".
    void ChooseEngine(int engine)
    {
        auto *chooser = TopFrameAs<TMobileEngineChoiceFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItemIterator it(chooser->EngineTree);
        // The class id lies in column 0 under Qt::UserRole + 3. The loop stops at the match or
        // past the last item, where *it is null, and the check below reports the class that was
        // not found.
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 3).toInt() == engine)
                break;
        ASSERT_TRUE(*it) << engine;
        // Scrolling comes before the rectangle is asked for: it opens the item's parents and
        // brings it into view, without which the click would have no valid place to land.
        chooser->EngineTree->scrollToItem(*it);
        QTest::mouseClick(chooser->EngineTree->viewport(), Qt::LeftButton, {},
                          chooser->EngineTree->visualItemRect(*it).center());
        QTest::mouseClick(chooser->SelectEngineButton, Qt::LeftButton);
    }
};

TEST_F(Vehicles, ANewVehicleIsCheckedInOrderAndStoredForTheCompany)
{
    Prepare(2025);
    StartIn(2025);
    TMobileListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TMobileFrame>();
    ASSERT_NE(editor, nullptr);
    // Each refusal names the first rule the vehicle fails; names differing in case differ.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wprowadzić nazwę pojazdu"));
    // Prepare() has stored a vehicle of this very name, so the next save gets past the empty name
    // and stops at the repeated one.
    Type(editor->FName, S("Skoda"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Istnieje już pojazd o takiej nazwie"));
    Type(editor->FName, S("skoda"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać rodzaj silnika"));
    QTest::mouseClick(editor->SelectEngineBtn, Qt::LeftButton);
    ChooseEngine(91012);
    // Choosing the class must close the chooser and lead back to the same editor, with the name
    // still in it.
    ASSERT_EQ(TopFrameAs<TMobileFrame>(), editor);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać przynajmniej jeden rodzaj paliwa"));
    // The click goes to the viewport, in whose coordinates the rectangle is given, ten pixels from
    // its left edge to hit the check box.
    const QRect box = editor->FFuelTypes->visualItemRect(editor->FFuelTypes->item(0));
    QTest::mouseClick(editor->FFuelTypes->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    // The field turns small letters into capitals as they are typed, and the capitals are what is
    // stored.
    Type(editor->FRegistrationNumber, S("po 777"));
    EXPECT_EQ(editor->FRegistrationNumber->text(), S("PO 777"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The name in small letters picks out the new vehicle and not the Skoda of Prepare(). The
    // company was not entered in the editor; it comes from the one the screen works for.
    EXPECT_EQ(CommittedText(S(R"(SELECT "registration_number" || '/' || "engine_id" || '/' || "company_id" FROM )"
                              R"("mobile" WHERE "name"='skoda' AND "deleted"=0)")),
              S("PO 777/91012/%1").arg(Company));
    EXPECT_TRUE(Toasts().contains(S("Dane pojazdu zostały zapisane")));
}

// The engine classes of one kind differ at the end of long names: each is
// shown whole in the chooser (wrapped), none cut to the same text before "...".
TEST_F(Vehicles, TheEngineChooserShowsEveryClassWhole)
{
    Prepare(2025);
    StartIn(2025);
    // Wrapping depends on the width, so the window gets a fixed size before the chooser is opened.
    form->showNormal();
    form->resize(1366, 768);
    TMobileListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TMobileFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->SelectEngineBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TMobileEngineChoiceFrame>();
    ASSERT_NE(chooser, nullptr);
    QTreeWidget *tree = chooser->EngineTree;
    // Closed branches have no rectangles to measure, so the whole tree is opened and its layout
    // brought up to date first.
    tree->expandAll();
    QApplication::processEvents();
    int shown = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        tree->scrollToItem(item);
        QApplication::processEvents();
        const QRect cell = tree->visualItemRect(item);
        // The text's room: the cell less the delegate's margins on both sides.
        const int room = cell.width() - 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        // Measures the height the text takes when wrapped in that width; 10000 is just tall enough
        // not to limit it. A name that needs two lines therefore fails in a cell one line high.
        const QRect needed =
            tree->fontMetrics().boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, item->text(0));
        EXPECT_LE(needed.height(), cell.height()) << item->text(0).toStdString();
        ++shown;
    }
    // Keeps the loop from passing on an empty or nearly empty tree: at least 20 items must have
    // been measured.
    EXPECT_GT(shown, 19);
}

TEST_F(Vehicles, APeriodOfUseLeavingOutStoredDataIsRefused)
{
    Prepare(2025);
    StoreRecord(2025);
    StartIn(2025);
    TMobileFrame *editor = EditCar();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FName->text(), S("Skoda"));
    // The record belongs to 2025, so a period of use ending on the last day of 2024 would leave it
    // out.
    TypeDate(editor->FEndDate, S("31122024"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The dates between the brackets are left out of the comparison; the beginning and the end of
    // the message are enough to know the rule.
    EXPECT_TRUE(LastMessage().startsWith(S("Daty użytkowania pojazdu ("))) << LastMessage().toStdString();
    EXPECT_TRUE(LastMessage().endsWith(S(") nie obejmują wcześniej wprowadzonego zużycia lub wprowadzonych danych "
                                         "do raportu")));
    // The end date Prepare() wrote is still stored, so the refusal came before the write.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("end_date" AS VARCHAR(10)) FROM "mobile" WHERE "id"=%1)").arg(Car)),
              S("2091-08-25"));
    // The year of the record kept inside: saved.
    ASSERT_EQ(TopFrameAs<TMobileFrame>(), editor);
    TypeDate(editor->FEndDate, S("31122025"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("end_date" AS VARCHAR(10)) FROM "mobile" WHERE "id"=%1)").arg(Car)),
              S("2025-12-31"));
}

TEST_F(Vehicles, AnEngineClassWithoutACheckedFuelIsRefusedWithTheFuelsMissing)
{
    Prepare(2025);
    StartIn(2025);
    // A class for diesel and gas alone.
    constexpr int DieselOnly = 91026;
    TMobileFrame *editor = EditCar();
    ASSERT_NE(editor, nullptr);
    // Kept to tell later whether the class shown has changed: it must not after the refusal, and
    // must after the second choice.
    const QString engineText = editor->FEngineL->text();
    // The four fuels of the class, petrol and diesel checked.
    ASSERT_EQ(editor->FFuelTypes->count(), 4);
    QTest::mouseClick(editor->SelectEngineBtn, Qt::LeftButton);
    ChooseEngine(DieselOnly);
    // Petrol alone is named, because diesel, the other checked fuel, exists in the chosen class as
    // well.
    EXPECT_EQ(LastMessage(), S("Nie można zmienić silnika. W wybranym nie występują następujące rodzaje paliwa: "
                               "<sel>%1</sel>.")
                                 .arg(CachedMobileFuel(Petrol)->description));
    EXPECT_EQ(editor->FEngineL->text(), engineText);

    // Petrol unchecked first: the class changes and diesel stays checked.
    QListWidget *fuels = editor->FFuelTypes;
    // The row is found by the fuel id under Qt::UserRole, not by its place in the list. Petrol is
    // checked at this point, so one click unchecks it.
    for (int row = 0; row < fuels->count(); ++row)
        if (fuels->item(row)->data(Qt::UserRole).toInt() == Petrol) {
            const QRect box = fuels->visualItemRect(fuels->item(row));
            QTest::mouseClick(fuels->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
        }
    QTest::mouseClick(editor->SelectEngineBtn, Qt::LeftButton);
    ChooseEngine(DieselOnly);
    EXPECT_NE(editor->FEngineL->text(), engineText);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(CommittedText(S(R"(SELECT "engine_id" FROM "mobile" WHERE "id"=%1)").arg(Car)),
              QString::number(DieselOnly));
    // Diesel must be the one live link: the unchecked petrol is gone from the vehicle, and the
    // change of class did not lose the other fuel.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("fuel_id") FROM "mobile_fuel_to_mobile" WHERE "mobile_id"=%1 AND )"
                              R"("deleted"=0)")
                                .arg(Car)),
              QString::number(Diesel));
}

} // namespace

// A new vehicle of a past year is in use from the year's first day, not its last.
TEST_F(MobileDataGrid, ANewVehicleOfAPastYearStartsOnItsFirstDay)
{
    // No Prepare() here: the editor is opened for a new vehicle and nothing is saved, so no stored
    // vehicles or rates are needed.
    StartIn(2025);
    auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Pojazdy")));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Lista pojazdów"));
    auto *list = dynamic_cast<TMobileListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TMobileFrame>();
    ASSERT_NE(editor, nullptr);
    // Two results are right, depending on the day of the run: during 2025 the vehicle starts
    // today, in another year on 2025-01-01.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(editor->FStartDate->date(), today.year() == 2025 ? today : QDate(2025, 1, 1));
}
