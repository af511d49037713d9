// "Komunalne" -> "Statystyki komunalne": the communal register's pages of
// 2019 for one commune or all and a date range, their exports, and from 2020
// the page of the company's BDO collection cards.
#include "StatisticsScreenFixture.h"

#include "BeansDictionaries.h"
#include "CheckListEditLinkUnit.h"
#include "CommunalStatisticsUnit.h"
#include "ContextSelectorsUnit.h"
#include "GridUtils.h"
#include "MainUnit.h"
#include "SpreadsheetReader.h"
#include "StatsPageUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The tests put a small communal register into the database, open the statistics panel through the
// menu and compare the grids, sums and exported sheets with masses worked out by hand. Rows are
// stored before StartIn picks the year, and the commune ids that StoreCommunes leaves in
// m_communes feed the cards, so it has to run before a card is written. OpenCommunalStatistics
// returns null when another kind of panel opens, which is why its callers assert the result first.
// Pages are then reached by tab index and cast to their own frame type.
class CommunalStatisticsScreen : public StatisticsScreenTest
{
protected:
    // The department's two communes of 2019, a town and a village, in place
    // of the sample's.
    void StoreCommunes(int year)
    {
        // Takes the commune entries already there for this department and year out of use, so the
        // choice box holds just the two inserted below; one left over would break the count of
        // three items.
        Execute({S(R"(UPDATE "commune_info" SET "deleted"=-1 WHERE "department_id"=%1 AND "period_id"=%2)")
                     .arg(Department)
                     .arg(PeriodId(year))});
        // Both communes come from one poviat, the one with the lowest id, so the poviat and
        // voivodship are looked up once and shared by both entries.
        const int poviat = int(Number(S(R"(SELECT MIN("poviat_id") FROM "adm_commune")")));
        const int voivodship = int(Number(S(R"(SELECT "voivodship_id" FROM "adm_poviat" WHERE "id"=%1)").arg(poviat)));
        int n = 0;
        for (int type : {0, 1}) {
            // The first pass takes the lowest commune id of the poviat, the second the next id
            // above it. That makes the two differ, but needs type 0 to run before type 1 and a
            // poviat with at least two communes. A second call for another year finds the same
            // pair.
            const int commune = int(Number(S(R"(SELECT MIN("id") FROM "adm_commune" WHERE "poviat_id"=%1 AND "id">%2)")
                                               .arg(poviat)
                                               .arg(type ? m_communes[0] : 0)));
            m_communes[type] = commune;
            TCommune shown;
            shown.name = Text(S(R"(SELECT "name" FROM "adm_commune" WHERE "id"=%1)").arg(commune));
            shown.kind = int(Number(S(R"(SELECT COALESCE("kind", 0) FROM "adm_commune" WHERE "id"=%1)").arg(commune)));
            // The application's own display name is used, so the tests compare with what the
            // choice box shows and not with the bare name from the table.
            m_names[type] = shown.GetDisplayName();
            // The id is built from the period, so entries of two years never meet: a period with
            // id 107 would give 1071 and 1072.
            Execute(
                {S(R"(INSERT INTO "commune_info" ("id", "department_id", "period_id", "voivodship_id", )"
                   R"("poviat_id", "commune_id", "commune_type", "deleted") VALUES (%1, %2, %3, %4, %5, %6, %7, 0))")
                     .arg(PeriodId(year) * 10 + ++n)
                     .arg(Department)
                     .arg(PeriodId(year))
                     .arg(voivodship)
                     .arg(poviat)
                     .arg(commune)
                     .arg(type)});
        }
    }
    // A communal collection card of the commune in 2019 with entries (type,
    // date, mass column, mass, kind of property); a transfer gets one part of
    // its mass from inhabited properties.
    void CommunalCard(int id, int commune, const QString &code,
                      std::initializer_list<std::tuple<int, const char *, const char *, double, int>> entries)
    {
        // QString::arg replaces every %1, so the id also becomes the card's number, as in
        // K/191001.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "commune_id", "deleted") VALUES (%1, 'K/%1', %2, %3, %4, -1, 0, %5, 0))")
                     .arg(id)
                     .arg(Department)
                     .arg(PeriodId(2019))
                     .arg(WasteCodeId(code))
                     .arg(commune)});
        int n = 0;
        for (const auto &[type, date, column, mass, kind] : entries) {
            // Entry ids hang on the card's id: card 191001 gets 1910011, 1910012 and so on. With
            // neighbouring card ids an eleventh entry would be 1910021, which is the first entry
            // of card 191002.
            const int entry = id * 10 + ++n;
            // The mass column is itself the first placeholder, since a column name has to be part
            // of the SQL text. The list of entries thus decides which kind of mass a row carries,
            // and the other mass columns are not set.
            Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "%1", "commune_kind", )"
                       R"("commune_type", "connected_type", "deleted") VALUES (%2, %3, %4, '%5', %6, %7, 0, 0, 0))")
                         .arg(QLatin1String(column))
                         .arg(entry)
                         .arg(id)
                         .arg(type)
                         .arg(QLatin1String(date))
                         .arg(mass)
                         .arg(kind)});
            // The part repeats the entry's id, mass and kind of property, so the parts of a
            // transfer add up to its whole mass. "Przekazane" is checked against this kind.
            if (type == 7)
                Execute({S(R"(INSERT INTO "communal_element" ("id", "keo_element_id", "mass", "commune_type", )"
                           R"("commune_kind", "deleted") VALUES (%1, %1, %2, 0, %3, 0))")
                             .arg(entry)
                             .arg(mass)
                             .arg(kind)});
        }
    }
    // The first commune collects 1.5 + 0.25 = 1.75, moves 0.125 and gives 0.5, leaving 1.125; the
    // second only collects 2. The fractions are exact in binary, so sums carry no rounding error.
    // One collecting entry is dated in April, so that a range ending in March has something to
    // drop.
    void StoreRegister()
    {
        StoreCommunes(2019);
        CommunalCard(191001, m_communes[0], S("20 03 01"),
                     {{10, "2019-03-01", "community_mass", 1.5, 0},
                      {10, "2019-04-01", "community_mass", 0.25, 1},
                      {7, "2019-03-02", "given_mass", 0.5, 0},
                      {19, "2019-03-03", "given_mass", 0.125, 0}});
        CommunalCard(191002, m_communes[1], S("15 01 01"), {{10, "2019-05-01", "community_mass", 2, 1}});
    }

    TCommunalStatistics2017MenuFrame *OpenCommunalStatistics()
    {
        return dynamic_cast<TCommunalStatistics2017MenuFrame *>(
            OpenFromMenu(S("Komunalne"), S("Statystyki komunalne")));
    }
    static QStringList Items(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    // Tabs of the other years are hidden, not removed. Page indexes therefore stay fixed and count
    // hidden tabs too: the BDO page is index 5 even when it is the one tab on show.
    static QStringList VisibleTabs(const QTabWidget *pager)
    {
        QStringList tabs;
        for (int i = 0; i < pager->count(); ++i)
            if (pager->isTabVisible(i))
                tabs << pager->tabText(i);
        return tabs;
    }
    template <typename T> static T *Page(TCommunalStatistics2017MenuFrame &menu, int index)
    {
        // A wrong page type gives null and a recorded failure. ASSERT_NE cannot be used in a
        // function that returns a value, so the caller has to assert the pointer before using it.
        auto *page = dynamic_cast<T *>(menu.MadePageFrame(index));
        EXPECT_NE(page, nullptr) << "page " << index;
        return page;
    }

    // Index 0 is the commune stored with type 0, index 1 the one with type 1; StoreCommunes fills
    // both arrays together.
    int m_communes[2] = {};
    QString m_names[2];
};

// Columns of the first two pages: code, first mass, moved, given, balance.
const QList<int> kMainColumns{1, 2, 3, 4, 5};

} // namespace

TEST_F(CommunalStatisticsScreen, CommuneChoiceDatesAndPagesOf2019)
{
    StoreRegister();
    StartIn(2019);
    TCommunalStatistics2017MenuFrame *menu = OpenCommunalStatistics();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(VisibleTabs(menu->MenuPager), QStringList({S("Ogólne\nprzekazane"), S("Ogólne\nPSZOK"), S("Przyjęte"),
                                                         S("Przesunięte do\nprzetworzenia"), S("Przekazane")}));
    EXPECT_TRUE(menu->FCommune->isVisible());
    QStringList items = Items(menu->FCommune);
    ASSERT_EQ(items.size(), 3);
    // Taking the last item off proves that the choice of all communes closes the list. The two
    // names left are then looked for in either order, as nothing here fixes which comes first.
    EXPECT_EQ(items.takeLast(), S("Wszystkie gminy"));
    EXPECT_TRUE(items.contains(m_names[0]) && items.contains(m_names[1])) << items.join(S(", ")).toStdString();
    EXPECT_EQ(menu->FCommune->currentText(), S("Wszystkie gminy"));
    EXPECT_EQ(menu->FilterPanel->DateFrom->date(), QDate(2019, 1, 1));

    // every commune: each card's code; the balance may not be filtered
    auto *main = Page<TCommunalComMainStatsFrame>(*menu, 0);
    ASSERT_NE(main, nullptr);
    // For 20 03 01 the balance is 1.75 - 0.125 - 0.5 = 1.125. The other commune's card has nothing
    // moved or given, so its balance equals the 2 collected.
    EXPECT_EQ(Shown(*main->StatsGrid, kMainColumns),
              QStringList({S("15 01 01 2,0000 0,0000 0,0000 2,0000"), S("20 03 01 1,7500 0,1250 0,5000 1,1250")}));
    // The collected total is 2 + 1.75 = 3.75. The balance column is expected to have an empty cell
    // in the sum row, not 3.125.
    EXPECT_EQ(Sums(*main->StatsGrid, {2, 3, 4, 5}), QStringList({S("3,7500"), S("0,1250"), S("0,5000"), QString()}));

    // the town alone, chosen with the keys: the page reloads at once
    const int town = menu->FCommune->findText(m_names[0]);
    // Home and then as many Down keys as the item's index reach the town wherever it stands in the
    // list. The text is asserted afterwards, so a lost key press is not mistaken for wrong
    // figures.
    menu->FCommune->setFocus();
    QTest::keyClick(menu->FCommune, Qt::Key_Home);
    for (int i = 0; i < town; ++i)
        QTest::keyClick(menu->FCommune, Qt::Key_Down);
    ASSERT_EQ(menu->FCommune->currentText(), m_names[0]);
    EXPECT_EQ(Shown(*main->StatsGrid, {1}), QStringList({S("20 03 01")}));

    // "Przyjęte" loads on its first visit with the town and the whole year
    ClickTab(menu->MenuPager, S("Przyjęte"));
    auto *received = Page<TCommunalReceivedStatsFrame>(*menu, 2);
    ASSERT_NE(received, nullptr);
    // The kind of property picks the column: 1.5 of kind 0 and 0.25 of kind 1, then their total of
    // 1.75. In the grid below both stay in the "miejski" row, and the "wiejski" row is shown with
    // zeros.
    EXPECT_EQ(Shown(*received->AllStatsGrid, {1, 2, 3, 4, 5}),
              QStringList({S("20 03 01 1,5000 0,2500 1,7500 0,0000")}));
    EXPECT_EQ(Shown(*received->Collected200301StatsGrid, {1, 2, 3, 4, 5}),
              QStringList({S("20 03 01 miejski 1,5000 0,2500 1,7500"), S("20 03 01 wiejski 0,0000 0,0000 0,0000")}));

    // "do:" 31.03 and "Zastosuj": the April entry falls out
    TypeDate(menu->FilterPanel->DateTo, 3, 31);
    // Checks that the typed date was taken before it is applied; otherwise a failed entry would
    // look like a filter that does nothing.
    ASSERT_EQ(menu->FilterPanel->DateTo->date(), QDate(2019, 3, 31));
    QTest::mouseClick(menu->FilterPanel->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(Shown(*received->AllStatsGrid, {1, 2, 3, 4}), QStringList({S("20 03 01 1,5000 0,0000 1,5000")}));
    // a total of 0 stays empty in the "Suma" row
    EXPECT_EQ(Sums(*received->Collected200301StatsGrid, {3, 4, 5}), QStringList({S("1,5000"), QString(), S("1,5000")}));

    // the first page was loaded with the older dates: once more on its visit
    ClickTab(menu->MenuPager, S("Ogólne\nprzekazane"));
    // Without the April entry the balance is 1.5 - 0.125 - 0.5 = 0.875. The transfers of 2 and 3
    // March are still within the range.
    EXPECT_EQ(Shown(*main->StatsGrid, kMainColumns), QStringList({S("20 03 01 1,5000 0,1250 0,5000 0,8750")}));

    // given by the origin of each part; moved for processing outside installations
    ClickTab(menu->MenuPager, S("Przekazane"));
    auto *given = Page<TCommunalGivenStatsFrame>(*menu, 4);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(Shown(*given->AllStatsGrid, {1, 2, 3, 4, 5}), QStringList({S("20 03 01 0,5000 0,0000 0,5000 0,0000")}));
    ClickTab(menu->MenuPager, S("Przesunięte do\nprzetworzenia"));
    auto *moved = Page<TCommunalMovedForProcessingStatsFrame>(*menu, 3);
    ASSERT_NE(moved, nullptr);
    // The one entry of type 19 has to land in the second grid alone, so an empty first grid shows
    // that the two are told apart.
    EXPECT_EQ(moved->InStatsGrid->Model->ShownCount(), 0);
    EXPECT_EQ(Shown(*moved->OutStatsGrid, {1, 2}), QStringList({S("20 03 01 0,1250")}));
}

// A department with one commune entry: that commune alone, chosen.
TEST_F(CommunalStatisticsScreen, OneCommuneEntryIsChosenWithoutAllCommunes)
{
    StoreRegister();
    // This has to follow StoreRegister, which inserts the entry and sets the id used here. The
    // card of that commune stays in the register, so the grid check at the end can show that it is
    // left out.
    Execute({S(R"(UPDATE "commune_info" SET "deleted"=-1 WHERE "commune_id"=%1)").arg(m_communes[1])});
    StartIn(2019);
    TCommunalStatistics2017MenuFrame *menu = OpenCommunalStatistics();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Items(menu->FCommune), QStringList({m_names[0]}));
    EXPECT_EQ(menu->FCommune->currentText(), m_names[0]);
    auto *main = Page<TCommunalComMainStatsFrame>(*menu, 0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Shown(*main->StatsGrid, {1}), QStringList({S("20 03 01")})) << "the other commune's card left out";
}

// Every page's export opens in a spreadsheet reader, each sheet named as
// the page names it and no longer than a spreadsheet allows.
TEST_F(CommunalStatisticsScreen, ExportsWriteEverySheetUnderAValidName)
{
    StoreRegister();
    QTemporaryDir folder;
    StartIn(2019);
    TCommunalStatistics2017MenuFrame *menu = OpenCommunalStatistics();
    ASSERT_NE(menu, nullptr);
    // The sheet names are in the order of the workbook. The shortened "Do przetw. poza instalacją"
    // has 26 characters, while with the full word it would have 32, over the limit of 31.
    const struct
    {
        const char *tab;
        QStringList sheets;
    } pages[] = {
        {"Ogólne\nprzekazane", {S("Statystyki ogólne")}},
        {"Ogólne\nPSZOK", {S("Statystyki ogólne PSZOK")}},
        {"Przyjęte", {S("Przyjęte"), S("Odebrane 20 03 01")}},
        {"Przesunięte do\nprzetworzenia", {S("Do przetworzenia w instalacji"), S("Do przetw. poza instalacją")}},
        {"Przekazane", {S("Przekazane"), S("Przekazane 20 03 01")}},
    };
    int n = 0;
    for (const auto &page : pages) {
        SCOPED_TRACE(page.tab);
        ClickTab(menu->MenuPager, S(page.tab));
        auto *frame = dynamic_cast<TCommunalStatsPageFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
        ASSERT_NE(frame, nullptr);
        // The target has to be set before the click. A new name per page keeps the first file,
        // which is opened again after the loop.
        exportFile = folder.filePath(S("strona%1.xlsx").arg(++n));
        QTest::mouseClick(frame->ExportButton, Qt::LeftButton);
        auto book = OpenSpreadsheet(exportFile);
        ASSERT_TRUE(book);
        QStringList names;
        for (int sheet = 1; sheet <= book->SheetCount(); ++sheet) {
            names << book->SheetName(sheet);
            EXPECT_LE(book->SheetName(sheet).size(), 31);
        }
        EXPECT_EQ(names, page.sheets);
    }
    // the first page's rows from row 2: running number and masses as numbers
    auto book = OpenSpreadsheet(folder.filePath(S("strona1.xlsx")));
    ASSERT_TRUE(book);
    // Row 1 holds the headings, so the two codes are in rows 2 and 3. The running number comes
    // first, which puts the balance in column 6; being a number, it reads 1,125 without the grid's
    // padding zero.
    EXPECT_EQ(book->Cell(2, 1).kind, TSheetCellKind::Number);
    EXPECT_EQ(book->CellText(2, 2), S("15 01 01"));
    EXPECT_EQ(book->Cell(2, 3).kind, TSheetCellKind::Number);
    EXPECT_EQ(book->CellText(3, 6), S("1,125"));
}

// 2019 -> 2020 with "Przyjęte" shown: only "Odebrane", without the commune
// choice, from the company's own BDO collection cards of the dates.
TEST_F(CommunalStatisticsScreen, From2020OnlyTheBdoCollectionCards)
{
    StoreRegister();
    // Adds entries for 2020 for the same two communes, so the ids and names kept in the arrays
    // still fit both years.
    StoreCommunes(2020);
    // The cards differ in commune, mass, date and settled status. The expected rows show where
    // each status goes: 1 to the first split column, 2 to the second and 0 to the last.
    const auto kpok = [this](int id, int commune, int settled, double mass, const char *transport) {
        Execute({S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "period_id", "role", "mode", "status", "deleted", )"
                   R"("canceled", "transport_date", "wastecode_id", "commune_id", "corrected_mass", "use_fixed_mass", )"
                   R"("settled_status") VALUES (%1, %2, %3, 0, 0, 7, 0, 0, '%4', %5, %6, %7, 0, %8))")
                     .arg(id)
                     .arg(Company)
                     .arg(PeriodId(2020))
                     .arg(QLatin1String(transport))
                     .arg(WasteCodeId(S("20 03 01")))
                     .arg(commune)
                     .arg(mass)
                     .arg(settled)});
    };
    kpok(201001, m_communes[0], 1, 1.5, "2020-01-01 00:00:00"); // at the midnight starting the year
    kpok(201002, m_communes[0], 2, 0.25, "2020-06-01 10:00:00");
    kpok(201003, m_communes[0], 0, 0.125, "2020-12-31 23:59:00");
    // The mass of 64 stands out on purpose: if the end of the range took in this midnight, the
    // second commune would show 66 and not 2.
    kpok(201004, m_communes[1], 1, 64, "2021-01-01 00:00:00"); // at the midnight ending it
    kpok(201005, m_communes[1], 2, 2, "2020-07-01 08:00:00");

    StartIn(2019);
    TCommunalStatistics2017MenuFrame *menu = OpenCommunalStatistics();
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Przyjęte"));
    PickYear(2020);
    QCoreApplication::processEvents();
    // The pointer taken in 2019 is used for the rest of the test, which is right only while the
    // panel is kept when the year changes.
    ASSERT_EQ(form->Navigator().TopFrame(), menu) << "the same panel, shown again";
    EXPECT_EQ(VisibleTabs(menu->MenuPager), QStringList({S("Odebrane")}));
    // "Przyjęte" was open and is now hidden, so the pager has to have moved to the tab that is
    // left.
    EXPECT_EQ(menu->MenuPager->tabText(menu->MenuPager->currentIndex()), S("Odebrane"));
    EXPECT_FALSE(menu->FCommune->isVisible());
    EXPECT_FALSE(menu->LCommune->isVisible());
    EXPECT_EQ(menu->FilterPanel->DateFrom->date(), QDate(2020, 1, 1));

    auto *bdo = Page<TBdoCommunalStatsFrame>(*menu, 5);
    ASSERT_NE(bdo, nullptr);
    // The first commune's total is 1.5 + 0.25 + 0.125 = 1.875. The card of 31 December at 23:59 is
    // in it, so the last day counts up to its end.
    EXPECT_EQ(Shown(*bdo->BeanGrid, {1, 2, 3, 4, 5, 6}),
              QStringList({m_names[0] + S(" 20 03 01 1,8750 1,5000 0,2500 0,1250"),
                           m_names[1] + S(" 20 03 01 2,0000 0,0000 2,0000 0,0000")}));

    // the communes to tick are those of the rows, the last one's too
    TBeanGrid &grid = *bdo->BeanGrid;
    // The click has to hit the filter cell of column 1, so x is the width of column 0 plus half of
    // column 1.
    QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {}, QPoint(grid.ColumnWidth(0) + grid.ColumnWidth(1) / 2, 5));
    TCheckListEditLink &values = *FilterEditLinks().CheckList;
    QStringList communes{m_names[0], m_names[1]};
    // The names are kept in the order of commune ids, while the check list is expected in sorted
    // order.
    communes.sort();
    EXPECT_EQ(values.CheckItems, communes);
    const int second = int(values.CheckItems.indexOf(m_names[1]));
    values.ListBox->setFocus();
    QTest::keyClick(values.ListBox, Qt::Key_Home);
    for (int step = 0; step < second; ++step)
        QTest::keyClick(values.ListBox, Qt::Key_Down);
    // The items start ticked, so Space takes the second commune out, and the grid follows at once
    // with the first one left.
    QTest::keyClick(values.ListBox, Qt::Key_Space);
    EXPECT_EQ(Shown(grid, {1}), QStringList({m_names[0]}));

    // "Lp.", "Odebrane [Mg]" and the split masses are numbers, the commune a text
    QTemporaryDir folder;
    exportFile = folder.filePath(S("odebrane.xlsx"));
    QTest::mouseClick(bdo->ExportButton, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->SheetName(1), S("Odpady odebrane"));
    EXPECT_EQ(book->Cell(2, 1).kind, TSheetCellKind::Number);
    EXPECT_EQ(book->Cell(2, 2).kind, TSheetCellKind::Text);
    // The filter is still on during the export, so row 2 is the first commune whichever name sorts
    // first.
    EXPECT_EQ(book->CellText(2, 2), m_names[0]);
    for (int column : {4, 5, 6, 7})
        EXPECT_EQ(book->Cell(2, column).kind, TSheetCellKind::Number) << column;
    EXPECT_EQ(book->CellText(2, 4), S("1,875"));
}

// Up to 2016 the button opens the older communal statistics.
TEST_F(CommunalStatisticsScreen, UpTo2016TheOlderPanelOpens)
{
    StartIn(2016);
    TBaseFrame *frame = OpenFromMenu(S("Komunalne"), S("Statystyki komunalne"));
    // A null frame has to be ruled out first: the cast below gives null for it too, and the test
    // would pass with no panel open.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(dynamic_cast<TCommunalStatistics2017MenuFrame *>(frame), nullptr);
}
