// The ZSEiE statistics, opened from "Statystyki", "Zakład ZSEiE" and
// "Komunalne": the shared pages and scope, the plant's five tables and their
// export, and the stock balance.
#include "StatisticsScreenFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "DataUnit.h"
#include "SpreadsheetReader.h"
#include "StatsPageUnit.h"
#include "ZseieStatisticsUnits.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Adds one waste code and one equipment group to the fixture, which the stored records of all
// these tests share. Figures are therefore found by that code or group, not by their place among
// other data of the sample.
class ZseieStatisticsScreen : public StatisticsScreenTest
{
protected:
    // The base comes first, because the queries here need its database.
    void SetUp() override
    {
        StatisticsScreenTest::SetUp();
        // At least 8 characters means a full code such as "15 01 01"; shorter ones are passed
        // over. Ordering by id makes the choice the same on each run.
        m_code = int(Number(S(R"(SELECT FIRST 1 "id" FROM "wastecode" WHERE "zseie" = -1 )"
                              R"(AND CHAR_LENGTH(TRIM("code")) >= 8 ORDER BY "id")")));
        // Trimmed, since the grids are compared with the bare code.
        m_codeText = Text(S(R"(SELECT "code" FROM "wastecode" WHERE "id" = %1)").arg(m_code)).trimmed();
        // a group of its own, which the sample's records never name
        m_kind = 995001;
        // Stored before any test body runs, as the equipment records refer to this id. The
        // description is what the balloon of the general page has to show.
        Execute({S(R"(INSERT INTO "zseie" ("id", "level", "parent_id", "zseie_type", "description") )"
                   R"(VALUES (%1, 0, NULL, 0, '9. Sprzęt próbny'))")
                     .arg(m_kind)});
    }

    // A KEO card receiving equipment in the department (id, mass) and a
    // plant card that received, gave away and processed some.
    void StoreEquipment(int id, int department, double received)
    {
        // The mass hangs at the end of a chain: the card, its entry of type 12 and the equipment
        // element that belongs to the entry. Ids follow from the card's: 235001 gives entry
        // 2350010 and element 2350011. The date is fixed at 1 March, which the date tests rely on.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("deleted") VALUES (%1, 'Z/%1', %2, %3, %4, 0, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(PeriodId(kYear))
                     .arg(m_code),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "deleted") )"
                   R"(VALUES (%1, %2, 12, '2023-03-01', 0, 0))")
                     .arg(id * 10)
                     .arg(id),
                 S(R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "zseie_id", "zseie_type", "mass") )"
                   R"(VALUES (%1, %2, %3, 0, %4))")
                     .arg(id * 10 + 1)
                     .arg(id * 10)
                     .arg(m_kind)
                     .arg(received)});
    }
    void StorePlant(int id)
    {
        Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                   R"("deleted") VALUES (%1, 'P/%1', %2, %3, %4, 0))")
                     .arg(id)
                     .arg(Department)
                     .arg(PeriodId(kYear))
                     .arg(m_code)});
        // Writes a movement of the plant and the element that carries its group, with the same
        // mass in both. The movement's id is the card's times ten plus n, and the element's lies 5
        // higher: for card 235100, n = 1 gives 2351001 and 2351006. Keep n between 1 and 4, or the
        // elements run into the ids of the next card.
        const auto entry = [&](int n, int type, const char *date, double mass, int origin) {
            Execute({S(R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "date", "mass", "zseie_id", )"
                       R"("zseie_type", "deleted") VALUES (%1, %2, %3, '%4', %5, %6, %7, 0))")
                         .arg(id * 10 + n)
                         .arg(id)
                         .arg(type)
                         .arg(QLatin1String(date))
                         .arg(mass)
                         .arg(m_kind)
                         .arg(origin),
                     S(R"(INSERT INTO "zseie_element" ("id", "kezseie_collected_id", "zseie_id", "zseie_type", )"
                       R"("mass") VALUES (%1, %2, %3, 1, %4))")
                         .arg(id * 10 + n + 5)
                         .arg(id * 10 + n)
                         .arg(m_kind)
                         .arg(mass)});
        };
        // 4 received and 1.5 given away in February, 0.5 processed on 2 May. The plant thus ends
        // with 4 - 1.5 - 0.5 = 2, and a range ending in April drops only the processing.
        entry(1, 1, "2023-02-01", 4, 1);
        entry(2, 3, "2023-02-02", 1.5, 0);
        entry(3, 4, "2023-05-02", 0.5, 0);
    }
    TZseieStatisticsMenuFrame *OpenZseie(const QString &section, const QString &button)
    {
        // The menus of all three sections are frames of one class, so the section and button
        // decide which one comes up; anything else gives null, which the tests check.
        return dynamic_cast<TZseieStatisticsMenuFrame *>(OpenFromMenu(section, button));
    }

    int m_code = 0;
    QString m_codeText;
    int m_kind = 0;
};

} // namespace

TEST_F(ZseieStatisticsScreen, TheThreeMenusShareThePagesAndTheScopeButNotTheirDates)
{
    // Both cards use the same code and group, so the company's figures merge into one row instead
    // of adding a second.
    StoreEquipment(235001, Department, 2.5);
    StoreEquipment(235002, kOtherDepartment, 1.25);
    StartIn(kYear);
    TZseieStatisticsMenuFrame *menu = OpenZseie(S("Statystyki"), S("Statystyki ZSEiE"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->DepartmentScope->isChecked());
    auto *general = dynamic_cast<TGlobalZseieStatisticsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(general, nullptr);
    // code, received, given, processed, balance
    EXPECT_EQ(Shown(*general->StatsGrid, {3, 4, 5, 6, 7}),
              QStringList({m_codeText + S(" 2,5000 0,0000 0,0000 2,5000")}));
    // The balance is received less given and processed, here 2.5 - 0 - 0.
    EXPECT_EQ(Sums(*general->StatsGrid, {4, 7}), QStringList({S("2,5000"), S("2,5000")}));
    EXPECT_FALSE(general->StatsGrid->Model->CellHint(*general->Rows().front(), 1).isEmpty())
        << "the group's description in its balloon";
    EXPECT_TRUE(general->StatsGrid->CanEditFilterCell(6));
    EXPECT_FALSE(general->StatsGrid->CanEditFilterCell(7)) << "the balance is not filtered";

    ClickRadio(menu->CompanyScope);
    // 2.5 of the department and 1.25 of the other one make 3.75.
    EXPECT_EQ(Shown(*general->StatsGrid, {4}), QStringList({S("3,7500")}));
    ClickTab(menu->MenuPager, S("Ewidencja"));
    auto *evidence = dynamic_cast<TBasicKeoZseieStatisticsFrame *>(menu->MadePageFrame(1));
    ASSERT_NE(evidence, nullptr);
    // Scope 0 is the company. This page is shown for the first time after the radio was clicked,
    // and it takes over the choice.
    EXPECT_EQ(evidence->Scope(), 0);
    EXPECT_EQ(Shown(*evidence->StatsGrid, {4, 5}), QStringList({S("3,7500 0,0000")}));

    // the collection point works on the department: the radio shows it, the choice is kept
    ClickTab(menu->MenuPager, S("PSZOK"));
    EXPECT_TRUE(menu->DepartmentScope->isChecked());
    EXPECT_FALSE(menu->CompanyScope->isEnabled());
    auto *pszok = dynamic_cast<TPszokZseieStatisticsFrame *>(menu->MadePageFrame(3));
    ASSERT_NE(pszok, nullptr);
    EXPECT_EQ(pszok->FCommune->currentText(), S("Wszystkie gminy"));
    // The radio shows the department only while this page is up. The menu remembers the company
    // separately, which is how the next tab can bring it back.
    EXPECT_EQ(menu->RememberedScope(), 0);
    ClickTab(menu->MenuPager, S("Ogólne"));
    EXPECT_TRUE(menu->CompanyScope->isChecked());
    EXPECT_TRUE(menu->CompanyScope->isEnabled());

    // dates of the first half-year: nothing after the end
    TypeDate(menu->FilterPanel->DateTo, 2, 28);
    // The stored entries are of 1 March, one day after the new end, so the table must come out
    // empty.
    QTest::mouseClick(menu->FilterPanel->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(general->StatsGrid->Model->ShownCount(), 0);
    EXPECT_FALSE(general->StatsGrid->Model->HasSumRow());
    // This page was loaded under the old dates a moment ago; applying new ones makes that load
    // void without fetching it again at once.
    EXPECT_FALSE(menu->IsPageLoaded(1)) << "the other pages load when shown";

    // the plant's menu takes the same page onto its own pages with its own dates and radio
    TZseieStatisticsMenuFrame *plantMenu = OpenZseie(S("Zakład ZSEiE"), S("Statystyki zakładu ZSEiE"));
    ASSERT_NE(plantMenu, nullptr);
    ASSERT_NE(plantMenu, menu);
    // The very same page object, now a descendant of the other menu. The pointer taken from the
    // first menu therefore stays good for the rest of the test.
    EXPECT_EQ(plantMenu->MadePageFrame(0), general);
    EXPECT_TRUE(plantMenu->isAncestorOf(general));
    EXPECT_TRUE(plantMenu->DepartmentScope->isChecked());
    EXPECT_EQ(plantMenu->FilterPanel->DateTo->date(), QDate(kYear, 12, 31));
    // Back to 2.5 without the other department: neither the company's scope nor the end of
    // February came along from the first menu.
    EXPECT_EQ(Shown(*general->StatsGrid, {4}), QStringList({S("2,5000")}));

    // the communal menu, then the statistics menu again: its dates are kept
    TZseieStatisticsMenuFrame *communalMenu = OpenZseie(S("Komunalne"), S("Statystyki ZSEiE"));
    ASSERT_NE(communalMenu, nullptr);
    EXPECT_TRUE(communalMenu->isAncestorOf(general));
    // The section's menu is the same object as at the start, which is why its dates can still be
    // there.
    ASSERT_EQ(OpenZseie(S("Statystyki"), S("Statystyki ZSEiE")), menu);
    EXPECT_EQ(menu->FilterPanel->DateTo->date(), QDate(kYear, 2, 28));
    // The page has moved back too; it belongs to whichever menu was opened last.
    EXPECT_TRUE(menu->isAncestorOf(general));
}

TEST_F(ZseieStatisticsScreen, PlantTablesAndTheirFiveSheets)
{
    StorePlant(235100);
    QTemporaryDir folder;
    exportFile = folder.filePath(S("zaklad.xlsx"));
    StartIn(kYear);
    TZseieStatisticsMenuFrame *menu = OpenZseie(S("Zakład ZSEiE"), S("Statystyki zakładu ZSEiE"));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Zakład ZSEiE"));
    auto *plant = dynamic_cast<TKezZseieStatisticsFrame *>(menu->MadePageFrame(2));
    ASSERT_NE(plant, nullptr);
    // received, given, processed
    EXPECT_EQ(Shown(*plant->MainStatsGrid, {3, 4, 5, 6}), QStringList({m_codeText + S(" 4,0000 1,5000 0,5000")}));
    // other users from a user
    EXPECT_EQ(Shown(*plant->ReceivedStatsGrid, {4, 5, 6, 7}), QStringList({S("0,0000 0,0000 0,0000 4,0000")}));
    // The processed 0.5 and the given 1.5 each come from one movement, so the other column of
    // their tables stays at zero.
    EXPECT_EQ(Shown(*plant->ProcessedStatsGrid, {4, 5}), QStringList({S("0,5000 0,0000")}));
    EXPECT_EQ(Shown(*plant->GivenStatsGrid, {4, 5}), QStringList({S("0,0000 1,5000")}));
    EXPECT_EQ(plant->ProducedStatsGrid->Model->ShownCount(), 0);
    EXPECT_FALSE(plant->ProducedStatsGrid->Model->HasSumRow()) << "no processing produced waste";

    // the processing after April is left out when the dates end with it
    TypeDate(menu->FilterPanel->DateTo, 4, 30);
    QTest::mouseClick(menu->FilterPanel->ApplyButton, Qt::LeftButton);
    // The processing of 2 May is past the new end, while both movements of February remain for the
    // export below.
    EXPECT_EQ(plant->ProcessedStatsGrid->Model->ShownCount(), 0);

    // This is the plant page's own pager, not the menu's. A table other than the first is in
    // front, and the export must still write all five.
    ClickTab(plant->MenuPager, S("Przekazane"));
    QTest::mouseClick(plant->ExportButton, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->SheetCount(), 5);
    const QStringList names{S("Ogólne"), S("Przyjęte"), S("Przetworzone"), S("Przekazane"), S("Wytworzone")};
    for (int sheet = 1; sheet <= 5; ++sheet) {
        EXPECT_EQ(book->SheetName(sheet), names[sheet - 1]);
        // Excel allows at most 31 characters in a sheet's name.
        EXPECT_LE(book->SheetName(sheet).size(), 31);
    }
    book->SelectSheet(1);
    // File columns count from 1 and grid columns from 0, so the code of grid column 3 is in column
    // 4 here.
    EXPECT_EQ(book->CellText(2, 4), m_codeText);
    EXPECT_EQ(book->CellText(2, 5), S("4"));
    // One data row in row 2, hence the totals in row 3.
    EXPECT_EQ(book->CellText(3, 1), S("Suma"));
    book->SelectSheet(4);
    EXPECT_EQ(book->CellText(3, 6), S("1,5"));
}

TEST_F(ZseieStatisticsScreen, StockBalanceByCodeWithTheOpeningStockOfTheDepartment)
{
    StoreEquipment(235201, Department, 2.5);
    StorePlant(235200);
    // An opening stock of 10 dated 15 February, between the plant's first movements and the
    // receipt of 1 March. Movements before that day are taken as already contained in it.
    Execute({S(R"(INSERT INTO "zseie_balance" ("id", "department_id", "wastecode_id", "zseie_id", "date", )"
               R"("opening_balance", "deleted") VALUES (235210, %1, %2, %3, '2023-02-15', 10, 0))")
                 .arg(Department)
                 .arg(m_code)
                 .arg(m_kind)});
    QTemporaryDir folder;
    exportFile = folder.filePath(S("bilans.xlsx"));
    StartIn(kYear);
    TZseieStatisticsMenuFrame *menu = OpenZseie(S("Komunalne"), S("Statystyki ZSEiE"));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Bilans"));
    EXPECT_FALSE(menu->FilterPanel->isVisible()) << "the dates do not apply";
    auto *balance = dynamic_cast<TZseieBalanceStatisticsFrame *>(menu->MadePageFrame(4));
    ASSERT_NE(balance, nullptr);
    TBeanGrid &grid = *balance->BilansGrid;
    // Asked of the page, as the stock's place is not a fixed number like the columns before the
    // years.
    const int stock = balance->StockColumn();
    // the 2023 column shows every movement; the stock only those after 15 February
    // (received 2.5 on 1 March; the plant's 4 on 1 February before it, -1.5 before it, -0.5 after)
    int column2023 = -1;
    const TPeriodList &periods = CachedPeriodList();
    // The years' columns follow the order of the cached periods, so the year's place in that list
    // gives its column. If the year is missing the value stays -1 and the check below stops the
    // test.
    for (std::size_t i = 0; i < periods.size(); ++i)
        if (periods[i]->period_name == QString::number(kYear))
            column2023 = TZseieBalanceStatisticsFrame::PeriodColumn(int(i));
    ASSERT_GE(column2023, 0);
    // A year with movements gets its width; the first year has none and is folded to 0.
    EXPECT_EQ(grid.ColumnWidth(column2023), 72);
    EXPECT_EQ(grid.ColumnWidth(TZseieBalanceStatisticsFrame::PeriodColumn(0)), 0) << "no movement in the first year";
    // Finds the row by the test's own group, since other groups may be listed as well. The rows
    // are fetched on each call because changing the code or the scope loads them anew. The index
    // in the list serves as the grid's row, which holds while no filter is set. "no row" makes a
    // missing group readable in the failure.
    const auto ours = [&](const QList<int> &columns) {
        const TZseieBalanceStatList &rows = balance->Rows();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (IdOf(rows[row]->zseie) == m_kind) {
                QStringList cells;
                for (int column : columns)
                    cells << grid.Model->CellText(int(row), column);
                return cells.join(QLatin1Char(' '));
            }
        return S("no row");
    };
    // The year: 2.5 + 4 - 1.5 - 0.5 = 4.5. The stock: 10 + 2.5 - 0.5 = 12, from the opening figure
    // and what followed it. The two blanks in front come from joining two empty cells.
    EXPECT_EQ(ours({3, 4, column2023, stock}), S("  4,5000 12,0000")) << "the opening stock shows only for one code";

    // one code chosen with the keys
    balance->WasteCodeCB->setFocus();
    // The count of presses is bounded, so a code that is not offered fails the check below instead
    // of looping forever.
    for (int presses = 0; presses < 50 && balance->WasteCodeCB->currentText() != m_codeText; ++presses)
        QTest::keyClick(balance->WasteCodeCB, Qt::Key_Down);
    ASSERT_EQ(balance->WasteCodeCB->currentText(), m_codeText);
    // With a single code chosen, the opening mass and its date appear; the stock is the same 12 as
    // before.
    EXPECT_EQ(ours({3, 4, stock}), S("10,0000 15.02.2023 12,0000"));

    // the company: no opening columns, the code kept while offered
    ClickRadio(menu->CompanyScope);
    EXPECT_EQ(balance->WasteCodeCB->currentText(), m_codeText);
    // Still 12, as no other department has stored movements of this group; only the two opening
    // cells go empty.
    EXPECT_EQ(ours({3, 4, stock}), S("  12,0000"));

    QTest::mouseClick(balance->ExportButton, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->SheetName(1), S("Bilans ZSEiE"));
    EXPECT_EQ(book->CellText(1, 1), S("Lp."));
    EXPECT_EQ(book->CellText(1, 2), S("Grupa"));
    EXPECT_EQ(book->CellText(2, 1), S("1"));
    EXPECT_EQ(book->CellText(2, 4), QString()) << "no opening stock for the company";
}

TEST_F(ZseieStatisticsScreen, CollectionPointOfTheOnlyCommuneWithEquipment)
{
    // The join leaves out communes without a poviat, because the record below needs both the
    // poviat and its voivodship.
    const int commune = int(Number(S(R"(SELECT FIRST 1 c."id" FROM "adm_commune" c )"
                                     R"(JOIN "adm_poviat" p ON p."id" = c."poviat_id" ORDER BY c."id")")));
    // Selecting from the commune's own record keeps its poviat and voivodship in step with it,
    // whichever commune was picked.
    Execute({S(R"(INSERT INTO "commune_info" ("id", "department_id", "period_id", "commune_id", "poviat_id", )"
               R"("voivodship_id", "deleted") SELECT 235301, %1, %2, c."id", c."poviat_id", p."voivodship_id", 0 )"
               R"(FROM "adm_commune" c JOIN "adm_poviat" p ON p."id" = c."poviat_id" WHERE c."id" = %3)")
                 .arg(Department)
                 .arg(PeriodId(kYear))
                 .arg(commune),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("communal_keo_type", "commune_id", "deleted") VALUES (235302, 'PSZOK/1', %1, %2, %3, -1, 1, %4, 0))")
                 .arg(Department)
                 .arg(PeriodId(kYear))
                 .arg(m_code)
                 .arg(commune),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "deleted") )"
               R"(VALUES (235303, 235302, 12, '2023-06-01', 0, 0))"),
             S(R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "zseie_id", "zseie_type", "mass") )"
               R"(VALUES (235304, 235303, %1, 1, 0.75))")
                 .arg(m_kind)});
    // not a collection point's card: left out
    StoreEquipment(235310, Department, 2.5);
    StartIn(kYear);
    TZseieStatisticsMenuFrame *menu = OpenZseie(S("Komunalne"), S("Statystyki ZSEiE"));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("PSZOK"));
    auto *pszok = dynamic_cast<TPszokZseieStatisticsFrame *>(menu->MadePageFrame(3));
    ASSERT_NE(pszok, nullptr);
    // Only one commune has a card here, so it is offered alone and chosen from the start, with no
    // click needed.
    ASSERT_EQ(pszok->FCommune->count(), 1) << "one commune: no \"Wszystkie gminy\"";
    EXPECT_EQ(pszok->FCommune->currentIndex(), 0);
    // Checked before the next line reads the commune's Id through it.
    ASSERT_TRUE(pszok->SelectedCommune());
    EXPECT_EQ(pszok->SelectedCommune()->Id, commune);
    // collected from households, from other users; given
    EXPECT_EQ(Shown(*pszok->StatsGrid, {3, 4, 5, 6, 7}), QStringList({m_codeText + S(" 0,0000 0,7500 0,0000 0,0000")}));

    // each table's sheet: the collection point's from row 3, the register's from row 2
    QTemporaryDir folder;
    exportFile = folder.filePath(S("pszok.xlsx"));
    QTest::mouseClick(pszok->ExportButton, Qt::LeftButton);
    {
        auto book = OpenSpreadsheet(exportFile);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->SheetName(1), S("Zebrane na PSZOK"));
        EXPECT_EQ(book->CellText(3, 4), m_codeText);
        // The 0.75 was stored with equipment type 1, which is why it counts under other users:
        // grid column 5, file column 6.
        EXPECT_EQ(book->CellText(3, 6), S("0,75"));
        EXPECT_EQ(book->CellText(4, 1), S("Suma"));
    }
    ClickTab(menu->MenuPager, S("Ewidencja"));
    auto *evidence = dynamic_cast<TBasicKeoZseieStatisticsFrame *>(menu->MadePageFrame(1));
    ASSERT_NE(evidence, nullptr);
    // A new path for the second export, so the first workbook is left as it was.
    exportFile = folder.filePath(S("ewidencja.xlsx"));
    QTest::mouseClick(evidence->ExportButton, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->SheetName(1), S("Statystyki ogólne"));
    EXPECT_EQ(book->CellText(2, 4), m_codeText);
    // 2,5 and not 3,25: the register's table leaves out the collection point's 0.75, although
    // code, group and department are the same.
    EXPECT_EQ(book->CellText(2, 5), S("2,5"));
}
