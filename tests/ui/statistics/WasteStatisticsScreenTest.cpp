// "Statystyki" -> "Statystyki odpadów": the general statistics of the
// department or of the whole company, the filter row and its totals, the
// current row and the export.
#include "StatisticsScreenFixture.h"

#include "SpreadsheetReader.h"
#include "WasteStatisticsUnit.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class WasteStatisticsScreen : public StatisticsScreenTest
{
protected:
    // Produced, received, given, recovery, disposed.
    const QList<int> masses{4, 6, 7, 9, 11};

    // Two cards of different codes in the department and one elsewhere: the department shows two
    // rows, and 20 03 01 can appear only through the company's scope. Call it before the page is
    // opened, since a loaded page does not fetch its rows again by itself.
    void StoreRegister()
    {
        KeoCard(231001, Department, S("15 01 01"),
                {{1, "2023-02-01", "produced_mass", 10.5},
                 {9, "2023-03-01", "received_mass", 1.25},
                 {4, "2023-09-01", "manage_mass", 3}});
        KeoCard(231002, Department, S("17 01 01"), {{7, "2023-04-01", "given_mass", 2.25}});
        KeoCard(231003, kOtherDepartment, S("20 03 01"), {{1, "2023-05-01", "produced_mass", 4}});
    }
    static TBeanGrid &Grid(TWasteStatisticsMenuFrame &menu)
    {
        auto *page = dynamic_cast<TWasteStatisticsFrame *>(menu.MadePageFrame(0));
        EXPECT_NE(page, nullptr);
        return *page->WasteStatisticsGrid;
    }
};

} // namespace

TEST_F(WasteStatisticsScreen, DepartmentThenCompanyWithFilterTotalsAndCurrentRow)
{
    StoreRegister();
    StartIn(kYear);
    TWasteStatisticsMenuFrame *menu = OpenStatistics();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->DepartmentScope->isChecked()) << "the department first";
    TBeanGrid &grid = Grid(*menu);
    EXPECT_EQ(Shown(grid, {0, 1, 4, 6, 7, 9, 11}), QStringList({S("1 15 01 01 10,5000 1,2500 0,0000 3,0000 0,0000"),
                                                                S("2 17 01 01 0,0000 0,0000 2,2500 0,0000 0,0000")}));
    // a total of 0 leaves its cell empty
    EXPECT_EQ(Sums(grid, masses), QStringList({S("10,5000"), S("1,2500"), S("2,2500"), S("3,0000"), QString()}));
    EXPECT_EQ(grid.ColumnWidth(3), 0) << "the PGO flag belongs to 2012";
    EXPECT_EQ(grid.ColumnWidth(2), 0) << "the permits' masses are kept out of sight";

    // filtering by the code re-totals the rows still shown
    TypeIntoFilter(grid, 1, S("17"));
    EXPECT_EQ(Shown(grid, {1}), QStringList({S("17 01 01")}));
    // Only the 2.25 given under 17 01 01 is left to add up; the other totals become 0 and their
    // cells go empty.
    EXPECT_EQ(Sums(grid, masses), QStringList({QString(), QString(), S("2,2500"), QString(), QString()}));

    // moving to another tab and back keeps the page as it was
    ClickTab(menu->MenuPager, S("Wytworzone"));
    // The filter still set is the proof here: a fresh load would show both rows again.
    ClickTab(menu->MenuPager, S("Ogólne"));
    EXPECT_EQ(Shown(grid, {1}), QStringList({S("17 01 01")})) << "not loaded again";

    // the whole company: the other department's code too, the filter dropped
    ClickRadio(menu->CompanyScope);
    EXPECT_TRUE(grid.FilterText(1).isEmpty());
    // These checks look for single rows instead of comparing the whole list, so further codes in
    // the company's scope do not matter.
    EXPECT_TRUE(Shown(grid, {1, 4}).contains(S("20 03 01 4,0000")));
    EXPECT_TRUE(Shown(grid, {1, 7}).contains(S("17 01 01 2,2500")));

    // a click chooses the current row; End stops on the last data row
    ClickRow(grid, 0);
    const int last = grid.Model->ShownCount() - 1;
    // At least three rows are needed, so that the row reached by End and the one above it both
    // differ from row 0, which was clicked. With exactly three, last is 2 and Up leads to row 1.
    ASSERT_GT(last, 1);
    EXPECT_EQ(grid.Model->SelectedId(), grid.Model->ShownId(0));
    QTest::keyClick(grid.View, Qt::Key_End);
    EXPECT_EQ(grid.Model->SelectedId(), grid.Model->ShownId(last));
    QTest::keyClick(grid.View, Qt::Key_Up);
    EXPECT_EQ(grid.Model->SelectedId(), grid.Model->ShownId(last - 1));
}

// The code's filter cell takes digits only, and puts the blanks between the
// pairs itself.
TEST_F(WasteStatisticsScreen, TheCodeFilterTakesTheCodeTypedAsDigits)
{
    StoreRegister();
    StartIn(kYear);
    TWasteStatisticsMenuFrame *menu = OpenStatistics();
    ASSERT_NE(menu, nullptr);
    TBeanGrid &grid = Grid(*menu);
    // Each case gives the keys, the text the cell should then hold and the rows left. "1501" and
    // "17 01" both end with one blank between the pairs, "1x7" loses its letter and becomes "17",
    // and "abc" leaves the cell empty, so nothing is filtered out.
    const struct
    {
        const char *typed;
        const char *cell; // what the filter cell holds
        QStringList shown;
    } cases[] = {
        {"1501", "15 01", {S("15 01 01")}},          {"17 01", "17 01", {S("17 01 01")}},
        {"150101", "15 01 01", {S("15 01 01")}},     {"1x7", "17", {S("17 01 01")}},
        {"abc", "", {S("15 01 01"), S("17 01 01")}},
    };
    for (const auto &c : cases) {
        // With an empty text this only clicks the cell to get its editor; the keys come later.
        TypeIntoFilter(grid, 1, QString());
        ASSERT_NE(grid.FilterRow->Editor(), nullptr);
        // The text of the case before is still in the cell, so it is deleted, and Home brings the
        // cursor to the start for the new keys.
        grid.FilterRow->Editor()->selectAll();
        QTest::keyClick(grid.FilterRow->Editor(), Qt::Key_Delete);
        QTest::keyClick(grid.FilterRow->Editor(), Qt::Key_Home);
        QTest::keyClicks(grid.FilterRow->Editor(), S(c.typed));
        QCoreApplication::processEvents();
        // Trimmed, so that blanks at the ends of the cell do not count.
        EXPECT_EQ(grid.FilterText(1).trimmed(), S(c.cell)) << c.typed;
        EXPECT_EQ(Shown(grid, {1}), c.shown) << c.typed;
    }
}

TEST_F(WasteStatisticsScreen, DateRangeAndAnEmptyLoad)
{
    StoreRegister();
    StartIn(kYear);
    TWasteStatisticsMenuFrame *menu = OpenStatistics();
    ASSERT_NE(menu, nullptr);
    auto *page = dynamic_cast<TWasteStatisticsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Filter->DateFrom->date(), QDate(kYear, 1, 1));
    EXPECT_EQ(page->Filter->DateTo->date(), QDate(kYear, 12, 31));
    // "do:" typed as 30.06: the recovery of September falls out, the card stays
    TypeDate(page->Filter->DateTo, 6, 30);
    ASSERT_EQ(page->Filter->DateTo->date(), QDate(kYear, 6, 30));
    // Typing a date does not load anything by itself in this test's path; the button is pressed
    // before the totals are compared.
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    // The entries of February, March and April lie inside the range. The 3 of 1 September does
    // not, so the recovery total is 0 and its cell empty.
    EXPECT_EQ(Sums(*page->WasteStatisticsGrid, masses),
              QStringList({S("10,5000"), S("1,2500"), S("2,2500"), QString(), QString()}));

    // with the department's cards gone the load is empty: no "Suma" row
    Execute({S(R"(UPDATE "keo" SET "deleted"=-1 WHERE "department_id"=%1 AND "period_id"=%2)")
                 .arg(Department)
                 .arg(PeriodId(kYear))});
    // The database was changed behind the open page. Going to the company and back makes the page
    // load the department anew; a click on the radio already chosen would change nothing.
    ClickRadio(menu->CompanyScope);
    ClickRadio(menu->DepartmentScope);
    EXPECT_EQ(page->WasteStatisticsGrid->Model->ShownCount(), 0);
    EXPECT_FALSE(page->WasteStatisticsGrid->Model->HasSumRow());
}

TEST_F(WasteStatisticsScreen, ExportWritesTheShownColumnsAndTheSumRow)
{
    StoreRegister();
    QTemporaryDir folder;
    // The temporary folder lives as long as the test, and its files go with it.
    exportFile = folder.filePath(S("ogolne.xlsx"));
    StartIn(kYear);
    TWasteStatisticsMenuFrame *menu = OpenStatistics();
    ASSERT_NE(menu, nullptr);
    auto *page = dynamic_cast<TWasteStatisticsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->ExportButton1, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    // from row 3: Lp., code, produced, received, given, recovery, disposed
    EXPECT_EQ(book->CellText(3, 1), S("1"));
    EXPECT_EQ(book->CellText(3, 2), S("15 01 01"));
    // The file leaves out the columns hidden on the screen: its columns 1 to 7 are the grid's 0,
    // 1, 4, 6, 7, 9 and 11. Masses lose their trailing zeros, so the grid's 10,5000 is 10,5 here.
    EXPECT_EQ(book->CellText(3, 3), S("10,5"));
    EXPECT_EQ(book->CellText(3, 4), S("1,25"));
    EXPECT_EQ(book->CellText(4, 5), S("2,25"));
    // Two data rows take rows 3 and 4, which puts the totals in row 5.
    EXPECT_EQ(book->CellText(5, 1), S("Suma"));
    EXPECT_EQ(book->CellText(5, 6), S("3"));
    EXPECT_EQ(book->CellText(5, 7), QString()) << "a total of 0 stays empty";
    // a cancelled dialog writes nothing
    QFile::remove(exportFile);
    exportFile.clear();
    QTest::mouseClick(page->ExportButton1, Qt::LeftButton);
    // The full path is built again because exportFile has just been cleared.
    EXPECT_FALSE(QFile::exists(folder.filePath(S("ogolne.xlsx"))));
}

TEST_F(WasteStatisticsScreen, TransactionBalanceOfTheScopeAndTheOverwriteQuestion)
{
    const auto card = [this](int id, int department, const char *code, double price) {
        Execute({S(R"(INSERT INTO "kpo" ("id", "department_id", "period_id", "wastecode_id", "cf_price", "deleted") )"
                   R"(VALUES (%1, %2, %3, %4, %5, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(PeriodId(kYear))
                     .arg(WasteCodeId(S(code)))
                     .arg(price)});
    };
    // Two cards of one code with opposite signs fall into one row: 250 in one column, 40.5 without
    // its sign in the next, and 250 - 40.5 = 209.5 as the balance. The 1000 of the other
    // department would show at once if the scope were ignored.
    card(231101, Department, "15 01 01", 250);
    card(231102, Department, "15 01 01", -40.5);
    card(231103, kOtherDepartment, "15 01 01", 1000);
    QTemporaryDir folder;
    exportFile = folder.filePath(S("bilans.xlsx"));
    StartIn(kYear);
    TWasteStatisticsMenuFrame *menu = OpenStatistics();
    ASSERT_NE(menu, nullptr);
    auto *page = dynamic_cast<TWasteStatisticsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->ExportKpoPriceBtn, Qt::LeftButton);
    {
        // The inner block ends the reader's life before the same path is opened for writing below.
        auto book = OpenSpreadsheet(exportFile);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->CellText(1, 1), S("Oddział:"));
        EXPECT_EQ(book->CellText(1, 3), S("Sortownia Swarzędz"));
        EXPECT_EQ(book->CellText(2, 2), S("2023"));
        // the other department's card is left out
        EXPECT_EQ(book->CellText(4, 2), S("15 01 01"));
        EXPECT_EQ(book->CellText(4, 3), S("250"));
        EXPECT_EQ(book->CellText(4, 4), S("40,5"));
        EXPECT_EQ(book->CellText(4, 5), S("209,5"));
    }
    // One entry: the first export handed its file to the opening hook once.
    EXPECT_EQ(opened, QStringList({exportFile}));
    // an existing file is replaced only when the user agrees
    QFile other(exportFile);
    // The workbook gives way to a short text, so that any later export over it can be recognised.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.write("inny plik");
    other.close();
    // The answer has to wait in the list before the click, since the question comes up during it.
    answers << mrNo;
    QTest::mouseClick(page->ExportKpoPriceBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Plik <sel>") + exportFile + S("</sel> już istnieje, nadpisać?"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("inny plik"));
}
