// "Statystyki przetwarzania" from each of its menus: the processing
// installations beside their capacities, what one of them processed by
// method, produced and took in by batches, the processing outside
// installations, and the workbook of three sheets.
#include "StatisticsScreenFixture.h"

#include "CheckListEditLinkUnit.h"
#include "GridUtils.h"
#include "ProcessingStatsUnits.h"
#include "SpreadsheetReader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <map>

namespace {

// Plants rows straight into the database with SQL, then drives the processing statistics with
// mouse and keys and compares what the grids and exported workbooks show. Installations are stored
// first, then batches that name an installation, then card entries that name a batch, and last the
// permit lines. A test stores its rows before it opens the screen, because the first grid is read
// without any further reload. The helpers that open the screen, pick an installation or toggle a
// filter value work through the visible widgets, so they need the frame to be showing.
class ProcessingStatisticsScreen : public StatisticsScreenTest
{
protected:
    // Ids are fixed by hand so that later rows can name earlier ones without reading back a
    // generated key. Cards in the tests start at 235101, clear of the installations and batches.
    static constexpr int kLineA = 235001, kLineB = 235002, kOtherKind = 235003;
    static constexpr int kBatch1 = 235011, kBatch2 = 235012;

    // Looks the id up by symbol, so the tests don't depend on how the method tables are numbered.
    // Both arguments go into the SQL text as they are, so they must hold no quotes.
    int MethodId(const char *table, const char *symbol)
    {
        return int(
            Number(S(R"(SELECT "id" FROM "%1" WHERE "symbol"='%2')").arg(QLatin1String(table), QLatin1String(symbol))));
    }
    void Plant(int id, int kind, const char *name, double capacity)
    {
        // Each arg() fills the lowest marker left, so the calls must keep the order id, name,
        // kind, capacity, department. Marker %2 stands twice, which gives the name and the short
        // name the same text. The name is read as UTF-8 because "Kocioł" isn't plain ASCII.
        Execute({S(R"(INSERT INTO "plant" ("id", "deleted", "name", "shortname", "kind", "capacity", )"
                   R"("department_id") VALUES (%1, 0, '%2', '%2', %3, %4, %5))")
                     .arg(id)
                     .arg(QString::fromUtf8(name))
                     .arg(kind)
                     .arg(capacity)
                     .arg(Department)});
    }
    void Batch(int id, const char *name, const char *date, int plant, const char *method, int methodId)
    {
        // The `method` argument is a column name, not a value: "recycling_method_id" for an R
        // method, "disposal_method_id" for a D method. The other column is left out of the insert.
        // Batch names pass through Latin-1, so they have to stay ASCII.
        Execute({S(R"(INSERT INTO "part_nr" ("id", "name", "date", "department_id", "period_id", "plant_id", )"
                   R"("%1") VALUES (%2, '%3', '%4', %5, %6, %7, %8))")
                     .arg(QLatin1String(method))
                     .arg(id)
                     .arg(QLatin1String(name))
                     .arg(QLatin1String(date))
                     .arg(Department)
                     .arg(PeriodId(kYear))
                     .arg(plant)
                     .arg(methodId)});
    }
    // An entry of a KEO card of its own: "column=value, ..." beside the type and date.
    void Entry(int id, const QString &code, int type, const char *date, const QString &values)
    {
        // The card comes first because its element refers to it by keo_id. Its number is made from
        // the id, so 235101 becomes P/235101 and no two cards of a test share one.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted") )"
                   R"(VALUES (%1, 'P/%1', %2, %3, %4, 0))")
                     .arg(id)
                     .arg(Department)
                     .arg(PeriodId(kYear))
                     .arg(WasteCodeId(code))});
        // Defaults that `values` may override, since both are written into one map by column name.
        // The element's id is the card's times ten: card 235101 holds element 2351010. An entry
        // counts as not tied to its own method unless the caller passes method_type=1.
        std::map<QString, QString> cells{{S("id"), QString::number(id * 10)},
                                         {S("keo_id"), QString::number(id)},
                                         {S("type"), QString::number(type)},
                                         {S("date"), S("'%1'").arg(QLatin1String(date))},
                                         {S("deleted"), S("0")},
                                         {S("produced_type"), S("1")},
                                         {S("method_type"), S("0")},
                                         {S("connected_type"), S("0")}};
        // For "manage_mass=2.5, part_nr_id=235011" this adds two cells. Pairs are cut at commas,
        // so a value can't contain one and masses need a decimal point. Texts go unquoted into the
        // SQL, so a string value would have to bring its own quotes.
        for (const QString &pair : values.split(QLatin1Char(',')))
            cells[pair.section(QLatin1Char('='), 0, 0).trimmed()] = pair.section(QLatin1Char('='), 1).trimmed();
        QStringList columns, texts;
        // Names and values are gathered in the same pass, which keeps the n-th value under the
        // n-th column whatever order the map gives.
        for (const auto &[column, text] : cells) {
            columns << S("\"%1\"").arg(column);
            texts << text;
        }
        Execute({S("INSERT INTO \"keo_element\" (%1) VALUES (%2)").arg(columns.join(S(", ")), texts.join(S(", ")))});
    }
    // Line A: batch 1 (R3) took 2.5 Mg of 15 01 01 and gave 1 Mg of 19 12 01
    // and 0.5 Mg of 19 12 12; batch 2 (D10) took 0.75 Mg of 15 01 02. Line B
    // processed nothing. The permit allows line A 100 Mg of 15 01 01 by R3
    // and 50 Mg of 19 12 01 produced.
    void StoreProcessing()
    {
        // Kind 0 is the kind the screen lists. The boiler has kind 1 and serves as the row that
        // must stay out of both the grid and the drop-down list.
        Plant(kLineA, 0, "Linia A", 1000);
        Plant(kLineB, 0, "Linia B", 500);
        Plant(kOtherKind, 1, "Kocioł", 10);
        const int r3 = MethodId("recycling_method", "R3");
        Batch(kBatch1, "Partia 1", "2023-03-01", kLineA, "recycling_method_id", r3);
        Batch(kBatch2, "Partia 2", "2023-04-01", kLineA, "disposal_method_id", MethodId("disposal_method", "D10"));
        // Entries of type 4 carry a managed mass and those of type 1 a produced mass. None names a
        // method: the R3 and D10 expected in the grids come from the batch the entry points to.
        Entry(235101, S("15 01 01"), 4, "2023-03-02", S("manage_mass=2.5, part_nr_id=%1").arg(kBatch1));
        Entry(235102, S("15 01 02"), 4, "2023-04-02", S("manage_mass=0.75, part_nr_id=%1").arg(kBatch2));
        Entry(235103, S("19 12 01"), 1, "2023-03-03", S("produced_mass=1, part_nr_id=%1").arg(kBatch1));
        Entry(235104, S("19 12 12"), 1, "2023-03-04", S("produced_mass=0.5, part_nr_id=%1").arg(kBatch1));
        // The permit is stored before its link to the year and its lines, which refer to it as
        // 235200. The installation goes into r_plant_id on the recovery line but into p_plant_id
        // on the line for produced waste.
        Execute(
            {S(R"(INSERT INTO "decision" ("id", "department_id", "deleted") VALUES (235200, %1, 0))").arg(Department),
             S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (235200, %1))")
                 .arg(PeriodId(kYear)),
             S(R"(INSERT INTO "decision_element" ("id", "decision_id", "deleted", "wastecode_id", "r_plant_id", )"
               R"("recycling_method_id", "recycled_count") VALUES (235201, 235200, 0, %1, %2, %3, 100))")
                 .arg(WasteCodeId(S("15 01 01")))
                 .arg(kLineA)
                 .arg(r3),
             S(R"(INSERT INTO "decision_element" ("id", "decision_id", "deleted", "wastecode_id", "p_plant_id", )"
               R"("produced_count") VALUES (235202, 235200, 0, %1, %2, 50))")
                 .arg(WasteCodeId(S("19 12 01")))
                 .arg(kLineA)});
    }
    TProcessingStatsMenuFrame *OpenProcessing(const char *section = "Statystyki")
    {
        // Gives null when the menu opens a frame of another type, so callers assert on the result
        // before using it.
        return dynamic_cast<TProcessingStatsMenuFrame *>(
            OpenFromMenu(QString::fromUtf8(section), S("Statystyki przetwarzania")));
    }
    // The installation picked with the mouse in the open drop-down list.
    static void ClickPlant(QComboBox *combo, const QString &name)
    {
        // A failed assertion here leaves only this helper, and the test itself runs on. Events are
        // processed after the click so that the list is really up before its visibility is
        // checked.
        QTest::mouseClick(combo, Qt::LeftButton);
        QCoreApplication::processEvents();
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(list->isVisible()) << "the click opens the list";
        const int index = combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        // the list takes no click as quick as a double click after it opened
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // visualRect() answers in the viewport's coordinates, so both the move and the click are
        // sent to the viewport and not to the list widget around it.
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseMove(list->viewport(), item.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCoreApplication::processEvents();
    }
    // The check list of a filter cell, and one of its values toggled with the keys.
    static TCheckListEditLink &OpenCheckList(TBeanGrid &grid, int column)
    {
        // The horizontal position comes from the header cell of the same column, which holds even
        // if columns are laid out in another order. The returned reference is to the one check
        // list behind FilterEditLinks(), so it is the popup this click opened.
        const QRect cell = grid.Header->CellRect(grid.Header->CellOfColumn(column));
        QTest::mouseClick(grid.FilterRow, Qt::LeftButton, {}, QPoint(cell.center().x(), 5));
        return *FilterEditLinks().CheckList;
    }
    static void ToggleValue(TCheckListEditLink &values, const QString &value)
    {
        // The position in CheckItems is used as the number of Down presses after Home, so the list
        // box must show the values in that same order. With R3 and D10 listed, R3 takes no press
        // and D10 one. Space flips the tick, so a second call with the same value undoes the
        // first.
        const int index = values.CheckItems.indexOf(value);
        ASSERT_GE(index, 0) << value.toStdString();
        values.ListBox->setFocus();
        QTest::keyClick(values.ListBox, Qt::Key_Home);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(values.ListBox, Qt::Key_Down);
        QTest::keyClick(values.ListBox, Qt::Key_Space);
    }
    static QStringList Mine(const QStringList &rows)
    {
        // Drops installations that the database holds besides the planted ones and keeps the order
        // of the rest. The boiler is let through on purpose: if the screen listed it, the
        // comparison would fail.
        QStringList mine;
        for (const QString &row : rows)
            if (row.contains(S("Linia")) || row.contains(S("Kocioł")))
                mine << row;
        return mine;
    }
};

} // namespace

TEST_F(ProcessingStatisticsScreen, InstallationsBesideTheirCapacitiesThenOneByMethodProducedAndBatches)
{
    // Line A is expected at 3,2500, the 2.5 Mg of batch 1 and the 0.75 Mg of batch 2 together,
    // whatever their methods. Line B is listed with zero.
    StoreProcessing();
    StartIn(kYear);
    TProcessingStatsMenuFrame *menu = OpenProcessing();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->InPlants->isChecked());
    auto *all = dynamic_cast<TProcessingPlantStatsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(all, nullptr);
    // the installation of the other kind is not listed; capacity is not summed
    EXPECT_EQ(Mine(Shown(*all->AllPlantStatsGrid, {1, 2, 3})),
              QStringList({S("Linia A 1000,0000 3,2500"), S("Linia B 500,0000 0,0000")}));
    // A column without a total gives an empty text, which is different from a total of 0,0000.
    EXPECT_EQ(Sums(*all->AllPlantStatsGrid, {2, 3}).value(0), QString());

    // only March: batch 2 falls outside
    TypeDate(all->Filter->DateTo, 3, 31);
    QTest::mouseClick(all->Filter->ApplyButton, Qt::LeftButton);
    // Line A loses the 0.75 Mg of April and keeps 2.5. Line B still has its row, so the period
    // narrows the masses and not the list of installations.
    EXPECT_EQ(Mine(Shown(*all->AllPlantStatsGrid, {1, 3})), QStringList({S("Linia A 2,5000"), S("Linia B 0,0000")}));

    ClickTab(menu->MenuPager, S("Według instalacji"));
    auto *one = dynamic_cast<TProcessingStatsFrame *>(menu->MadePageFrame(1));
    ASSERT_NE(one, nullptr);
    // Mode 0 is the page for a chosen installation; the same frame class reports 1 when it shows
    // the processing outside installations.
    EXPECT_EQ(one->Mode(), 0);
    EXPECT_EQ(one->PlantStatsComboBox->currentIndex(), -1) << "nothing chosen after a reset";
    EXPECT_EQ(one->PlantStatsComboBox->findText(S("Kocioł")), -1);
    EXPECT_EQ(one->PlantStatsComboBox->findText(S("Brak")), -1);
    QTest::mouseClick(one->Filter->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(one->PlantStatsGrid->Model->ShownCount(), 0) << "no installation, nothing loaded";

    // Picking an installation loads the grids at once; "Zastosuj" isn't pressed again before the
    // rows are checked.
    ClickPlant(one->PlantStatsComboBox, S("Linia A"));
    EXPECT_FALSE(one->PlantStatsComboBox->view()->isVisible());
    // code, method, permit, processed: the permit beside its own method only
    EXPECT_EQ(Shown(*one->PlantStatsGrid, {1, 2, 3, 4}),
              QStringList({S("15 01 01 R3 100,0000 2,5000"), S("15 01 02 D10 0,0000 0,7500")}));
    // The processed masses add up as 2.5 + 0.75 = 3.25, while the permit column gives an empty
    // text.
    EXPECT_EQ(Sums(*one->PlantStatsGrid, {3, 4}), QStringList({QString(), S("3,2500")}))
        << "the permits are not summed";
    // the methods offered in recovery/disposal order; R3 left out re-totals
    TCheckListEditLink &methods = OpenCheckList(*one->PlantStatsGrid, 2);
    EXPECT_EQ(methods.CheckItems, QStringList({S("R3"), S("D10")}));
    // All values start ticked, so this toggle takes R3 out. The grid follows while the list is
    // still open, and the total falls from 3.25 to the 0.75 of D10.
    ToggleValue(methods, S("R3"));
    EXPECT_EQ(Shown(*one->PlantStatsGrid, {1}), QStringList({S("15 01 02")}));
    EXPECT_EQ(Sums(*one->PlantStatsGrid, {4}), QStringList({S("0,7500")}));
    // Ticking R3 again brings both rows back, so the filter leaves nothing behind for the checks
    // that follow.
    ToggleValue(methods, S("R3"));
    methods.ClosePopup();
    EXPECT_EQ(one->PlantStatsGrid->Model->ShownCount(), 2);

    ClickTab(one->MenuPager, S("Wytworzone odpady"));
    EXPECT_EQ(Shown(*one->PlantStatsGrid2, {1, 2, 3}),
              QStringList({S("19 12 01 1,0000 50,0000"), S("19 12 12 0,5000 0,0000")}));
    // The produced masses give 1 + 0.5 = 1.5. The permitted 50 Mg belongs to 19 12 01 alone, and
    // that column has no total here either.
    EXPECT_EQ(Sums(*one->PlantStatsGrid2, {2, 3}), QStringList({S("1,5000"), QString()}));

    // the batch of one input and two outputs takes two rows: the second shows
    // its output alone
    ClickTab(one->MenuPager, S("Partie"));
    // Cells are joined by single spaces, so empty ones show up as spaces: four in front of 19 12
    // 12 for the missing date, name, input code and input mass, and two at the end of batch 2,
    // which produced nothing.
    EXPECT_EQ(Shown(*one->PlantStatsGrid4, {1, 2, 3, 4, 5, 6}),
              QStringList({S("01.03.2023 Partia 1 15 01 01 2,5000 19 12 01 1,0000"), S("    19 12 12 0,5000"),
                           S("01.04.2023 Partia 2 15 01 02 0,7500  ")}));
    // The 2.5 Mg taken by batch 1 counts once although the batch fills two rows: 2.5 + 0.75 = 3.25
    // in, 1 + 0.5 = 1.5 out.
    EXPECT_EQ(Sums(*one->PlantStatsGrid4, {4, 6}), QStringList({S("3,2500"), S("1,5000")}));
    // a filter on the produced code keeps the "Suma" row and re-totals both masses
    TypeIntoFilter(*one->PlantStatsGrid4, 5, S("19 12 12"));
    QTest::keyClick(one->PlantStatsGrid4->FilterRow->Editor(), Qt::Key_Return);
    EXPECT_EQ(one->PlantStatsGrid4->Model->ShownCount(), 1);
    // The remaining row carries no input mass, so that total is empty and not zero.
    EXPECT_EQ(Sums(*one->PlantStatsGrid4, {4, 6}), QStringList({QString(), S("0,5000")}));

    // "Zastosuj" of one page reloads that page alone with its own dates
    TypeDate(one->Filter->DateFrom, 4, 1);
    QTest::mouseClick(one->Filter->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(Shown(*one->PlantStatsGrid, {1, 4}), QStringList({S("15 01 02 0,7500")}));
    // Both outputs date from March, before the new start of 1 April. They would be gone if the
    // click had reloaded this grid as well.
    EXPECT_EQ(one->PlantStatsGrid2->Model->ShownCount(), 2);
}

TEST_F(ProcessingStatisticsScreen, OutsideInstallationsLoadOnTheirFirstVisitAndTheInstallationsAreNotReloaded)
{
    // Has to run before the extra permit line below, which joins the permit 235200 stored here.
    StoreProcessing();
    const int r3 = MethodId("recycling_method", "R3");
    // method_type=1 replaces the default 0, and the entry names its method itself instead of a
    // batch. The two R3 entries share code and method, so they are expected as one row of 4 + 1.25
    // = 5.25 Mg.
    Entry(235301, S("15 01 01"), 4, "2023-05-02", S("manage_mass=4, method_type=1, recycling_method_id=%1").arg(r3));
    Entry(235302, S("15 01 01"), 4, "2023-05-03", S("manage_mass=1.25, method_type=1, recycling_method_id=%1").arg(r3));
    // A type 3 entry counts here as well as type 4, and its D method goes into the disposal
    // column.
    Entry(235303, S("15 01 02"), 3, "2023-06-03",
          S("manage_mass=2, method_type=1, disposal_method_id=%1").arg(MethodId("disposal_method", "D10")));
    // a permit line of no installation counts outside installations
    Execute({S(R"(INSERT INTO "decision_element" ("id", "decision_id", "deleted", "wastecode_id", )"
               R"("recycling_method_id", "recycled_count") VALUES (235401, 235200, 0, %1, %2, 20))")
                 .arg(WasteCodeId(S("15 01 01")))
                 .arg(r3)});
    StartIn(kYear);
    TProcessingStatsMenuFrame *menu = OpenProcessing();
    ASSERT_NE(menu, nullptr);
    auto *all = dynamic_cast<TProcessingPlantStatsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(menu->OuterFrame(), nullptr) << "made on its first visit";
    // The narrowed date is a marker: line A shows 2.5 Mg until March and 3.25 Mg for the whole
    // year, so any later reload over the full period would be visible.
    TypeDate(all->Filter->DateTo, 3, 31);
    QTest::mouseClick(all->Filter->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(Mine(Shown(*all->AllPlantStatsGrid, {1, 3})).value(0), S("Linia A 2,5000"));

    ClickRadio(menu->OutsidePlants);
    auto *outside = dynamic_cast<TProcessingStatsFrame *>(menu->OuterFrame());
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(menu->MenuPager->isVisible());
    EXPECT_TRUE(menu->OuterProcessingPnl->isVisible());
    EXPECT_EQ(outside->Mode(), 1);
    EXPECT_FALSE(outside->PlantStatsComboBox->isVisible());
    // the processing in installations stays out
    EXPECT_EQ(Shown(*outside->PlantStatsGrid, {1, 2, 3, 4}),
              QStringList({S("15 01 01 R3 20,0000 5,2500"), S("15 01 02 D10 0,0000 2,0000")}));
    // 5.25 + 2 = 7.25, without the 3.25 Mg that line A processed.
    EXPECT_EQ(Sums(*outside->PlantStatsGrid, {4}), QStringList({S("7,2500")}));
    // The planted outputs all belong to batches of line A, so none of them may appear here.
    EXPECT_EQ(outside->PlantStatsGrid2->Model->ShownCount(), 0);

    // back to the installations: the page loaded earlier in this showing stays
    ClickRadio(menu->InPlants);
    EXPECT_TRUE(menu->MenuPager->isVisible());
    EXPECT_FALSE(menu->OuterProcessingPnl->isVisible());
    EXPECT_EQ(all->Filter->DateTo->date(), QDate(kYear, 3, 31));
    EXPECT_EQ(Mine(Shown(*all->AllPlantStatsGrid, {1, 3})).value(0), S("Linia A 2,5000"));
    // a new showing reloads the frame of the current choice over the whole period
    OpenStatistics();
    menu = OpenProcessing();
    ASSERT_NE(menu, nullptr);
    // `all` was fetched in the first showing and is read again here without a new lookup, so the
    // test relies on the page frame living on between showings.
    EXPECT_EQ(all->Filter->DateTo->date(), QDate(kYear, 12, 31));
    EXPECT_EQ(Mine(Shown(*all->AllPlantStatsGrid, {1, 3})).value(0), S("Linia A 3,2500"));
}

TEST_F(ProcessingStatisticsScreen, TheInstallationsSheetAndTheThreeSheetsOfEveryLoadedRow)
{
    StoreProcessing();
    QTemporaryDir folder;
    // Names the file the next export writes, so it is set anew before each click on an export
    // button.
    exportFile = folder.filePath(S("instalacje.xlsx"));
    StartIn(kYear);
    TProcessingStatsMenuFrame *menu = OpenProcessing();
    ASSERT_NE(menu, nullptr);
    auto *all = dynamic_cast<TProcessingPlantStatsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all->ExportButton11, Qt::LeftButton);
    {
        auto book = OpenSpreadsheet(exportFile);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->SheetName(1), S("Statystyki instalacji"));
        QStringList rows;
        // Row 1 holds the headings. Only the planted lines and the total are kept, and the total
        // has an empty name and capacity, hence "||3,25". The workbook gives numbers without the
        // padding of the grid: 1000 where the grid shows 1000,0000.
        for (int row = 2; row <= book->RowCount(); ++row)
            if (book->CellText(row, 2).startsWith(S("Linia")) || book->CellText(row, 1) == S("Suma"))
                rows << QStringList{book->CellText(row, 2), book->CellText(row, 3), book->CellText(row, 4)}.join(
                    QLatin1Char('|'));
        // the capacity is not summed
        EXPECT_EQ(rows, QStringList({S("Linia A|1000|3,25"), S("Linia B|500|0"), S("||3,25")}));
    }

    // no installation chosen yet: three sheets without rows
    ClickTab(menu->MenuPager, S("Według instalacji"));
    auto *one = dynamic_cast<TProcessingStatsFrame *>(menu->MadePageFrame(1));
    ASSERT_NE(one, nullptr);
    exportFile = folder.filePath(S("pusty.xlsx"));
    QTest::mouseClick(one->ExportButton, Qt::LeftButton);
    {
        auto book = OpenSpreadsheet(exportFile);
        ASSERT_TRUE(book);
        ASSERT_EQ(book->SheetCount(), 3);
        // Sheets are numbered from 1. An empty row 2 means there is neither a data row nor a total
        // under the headings.
        for (int sheet = 1; sheet <= 3; ++sheet) {
            book->SelectSheet(sheet);
            EXPECT_FALSE(book->RowHasValue(2)) << sheet;
        }
    }

    ClickPlant(one->PlantStatsComboBox, S("Linia A"));
    ASSERT_EQ(one->PlantStatsGrid->Model->ShownCount(), 2);
    // Hides the 15 01 01 row before the export, to show that a filter doesn't limit what is
    // written.
    TypeIntoFilter(*one->PlantStatsGrid, 1, S("15 01 02"));
    ASSERT_EQ(one->PlantStatsGrid->Model->ShownCount(), 1);

    exportFile = folder.filePath(S("linia.xlsx"));
    QTest::mouseClick(one->ExportButton, Qt::LeftButton);
    EXPECT_EQ(one->PlantStatsGrid->Model->ShownCount(), 2) << "the filter is gone";
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->SheetCount(), 3);
    const QStringList names{S("Przetworzone odpady"), S("Wytworzone odpady"), S("Partie")};
    for (int sheet = 1; sheet <= 3; ++sheet) {
        EXPECT_EQ(book->SheetName(sheet), names[sheet - 1]);
        // Excel accepts at most 31 characters in a sheet name.
        EXPECT_LE(book->SheetName(sheet).size(), 31);
    }
    book->SelectSheet(1);
    // This is the row the filter had hidden. Sheet columns lie one to the right of the grid's:
    // code 1 is written to column 2, method 2 to 3, permit 3 to 4 and processed mass 4 to 5.
    EXPECT_EQ(book->CellText(2, 2), S("15 01 01"));
    EXPECT_EQ(book->CellText(2, 3), S("R3"));
    EXPECT_EQ(book->CellText(2, 4), S("100"));
    EXPECT_EQ(book->CellText(3, 2), S("15 01 02")) << "the filtered row goes out too";
    EXPECT_EQ(book->CellText(4, 1), S("Suma"));
    EXPECT_EQ(book->CellText(4, 5), S("3,25"));
    book->SelectSheet(2);
    EXPECT_EQ(book->CellText(2, 2), S("19 12 01"));
    EXPECT_EQ(book->CellText(2, 4), S("50"));
    book->SelectSheet(3);
    EXPECT_EQ(book->CellText(2, 3), S("Partia 1"));
    EXPECT_EQ(book->CellText(3, 3), QString()) << "the batch's second row";
    EXPECT_EQ(book->CellText(3, 6), S("19 12 12"));
    // The batches fill rows 2 to 4, two for batch 1 and one for batch 2, so the totals stand in
    // row 5.
    EXPECT_EQ(book->CellText(5, 5), S("3,25"));
    EXPECT_EQ(book->CellText(5, 7), S("1,5"));
}

TEST_F(ProcessingStatisticsScreen, EachMenuOpensItsOwnScreen)
{
    // Each menu section is paired with the main panel number that the navigator must report once
    // the screen is open.
    const struct
    {
        const char *section;
        int panel;
    } menus[] = {{"Statystyki", 274}, {"Komunalne", 275}, {"Zakład ZSEiE", 276}, {"Stacja dem.", 248}};
    StoreProcessing();
    StartIn(kYear);
    QSet<TProcessingStatsMenuFrame *> screens;
    for (const auto &m : menus) {
        SCOPED_TRACE(m.section);
        // Closes what the previous round left open, so every section is opened from the same
        // starting state.
        form->CloseAllChildFrames();
        TProcessingStatsMenuFrame *menu = OpenProcessing(m.section);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(form->Navigator().CurrentMainPanel(), m.panel);
        screens.insert(menu);
        auto *all = dynamic_cast<TProcessingPlantStatsFrame *>(menu->MadePageFrame(0));
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(Mine(Shown(*all->AllPlantStatsGrid, {1})), QStringList({S("Linia A"), S("Linia B")}));
    }
    // Frames are told apart by address: four different ones mean that no two menus share a screen.
    EXPECT_EQ(screens.size(), 4);
}
