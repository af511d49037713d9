// "Statystyki" -> "Statystyki instalacji" (after its notice): what the other
// installations of the department produced, all of them and one by waste
// code beside its permits, with the exports.
#include "StatisticsScreenFixture.h"

#include "PosPlantStatsUnits.h"
#include "SpreadsheetReader.h"
#include "WarningDialogUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A case makes cards with Card, hangs production entries on them with Produced and adds permits
// where needed, all before StartIn. Entries without an installation are gathered under
// "Pozostałe".
class PosPlantStatisticsScreen : public StatisticsScreenTest
{
protected:
    // "Prasa" is the department's only other installation in the sample; a
    // processing one stays out.
    static constexpr int kPress = 216002;
    static constexpr int kGranulator = 216001;
    // Not in the sample: it exists only in a case that calls AddBoiler.
    static constexpr int kBoiler = 234301;

    // A production entry of the card: date, mass, installation (0 none).
    void Produced(int card, int id, const char *date, double mass, int plant)
    {
        // An installation of 0 is stored as NULL. It is passed as text because the same marker
        // takes either a number or that word.
        Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "produced_mass", "produced_type", )"
                   R"("method_type", "connected_type", "plant_id", "deleted") VALUES (%1, %2, 1, '%3', %4, 1, 1, 0, )"
                   R"(%5, 0))")
                     .arg(id)
                     .arg(card)
                     .arg(QLatin1String(date))
                     .arg(mass)
                     .arg(plant ? QString::number(plant) : S("NULL"))});
    }
    // Makes a card without entries. The result is handed to Produced as the card the entries
    // belong to.
    int Card(int id, const char *code) { return KeoCard(id, Department, S(code), {}); }
    void AddBoiler()
    {
        // Kind 1 makes it one of the installations these pages list, while kind 0 is a processing
        // one, as the last case shows. The short name is the text the combo offers.
        Execute({S(R"(INSERT INTO "plant" ("id", "name", "shortname", "kind", "department_id", "deleted") )"
                   R"(VALUES (%1, 'Kotłownia zakładowa', 'Kotłownia', 1, %2, 0))")
                     .arg(kBoiler)
                     .arg(Department)});
    }
    // A permit of the department for the year letting the installation produce the code.
    void ProductionPermit(int id, int plant, const char *code, double mass)
    {
        // The permit line takes the id after the permit's, so calls need ids at least two apart,
        // such as 234340, 234342 and 234344.
        Execute({S(R"(INSERT INTO "decision" ("id", "department_id", "from_date", "expire_date", "deleted") )"
                   R"(VALUES (%1, %2, '2020-01-01', '2030-12-31', 0))")
                     .arg(id)
                     .arg(Department),
                 S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (%1, %2))")
                     .arg(id)
                     .arg(PeriodId(kYear)),
                 S(R"(INSERT INTO "decision_element" ("id", "decision_id", "wastecode_id", "p_plant_id", )"
                   R"("produced_count", "deleted") VALUES (%1, %2, %3, %4, %5, 0))")
                     .arg(id + 1)
                     .arg(id)
                     .arg(WasteCodeId(S(code)))
                     .arg(plant)
                     .arg(mass)});
    }
    TPosPlantStatsMenuFrame *OpenPlantStatistics()
    {
        TBaseFrame *opened = OpenFromMenu(S("Statystyki"), S("Statystyki instalacji"));
        // The notice may stand in front of the menu. It is closed with its own button and the top
        // frame is read again, since the frame first returned is the notice and not the menu.
        if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
            QTest::mouseClick(notice->Back, Qt::LeftButton);
            opened = form->Navigator().TopFrame();
        }
        return dynamic_cast<TPosPlantStatsMenuFrame *>(opened);
    }
    // The page "Według instalacji" of the menu opened from the left menu.
    TPosPlantStatsFrame *OpenByInstallation()
    {
        TPosPlantStatsMenuFrame *menu = OpenPlantStatistics();
        if (!menu) {
            // Assertions that return can't be used in a function with a result, so the failure is
            // recorded and nullptr is returned for the caller to assert on.
            ADD_FAILURE() << "no menu: " << LastMessage().toStdString();
            return nullptr;
        }
        // The page may already be the current one when the menu opens, so the tab is clicked only
        // when it is not.
        if (menu->MenuPager->currentIndex() != 1)
            ClickTab(menu->MenuPager, S("Według instalacji"));
        return dynamic_cast<TPosPlantStatsFrame *>(menu->MadePageFrame(1));
    }
    // The installation picked from the opened drop-down list with the mouse.
    static void PickPlant(QComboBox *combo, const QString &caption)
    {
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(list->isVisible()) << "a click opens the list";
        const int index = combo->findText(caption);
        // An unknown caption gives -1 and ends the helper here, before a rectangle is asked for an
        // entry that does not exist.
        ASSERT_GE(index, 0) << caption.toStdString();
        // the list ignores a release that comes as quickly as the opening click's
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(PosPlantStatisticsScreen, EveryInstallationWithTheEntriesWithoutOneLast)
{
    const int card = Card(234310, "15 01 01");
    // The press adds up to 2.5 + 1.25 = 3.75 and the entry without an installation gives 0.5,
    // together 4.25. The 7 Mg of the processing installation must show neither as a row nor in the
    // sum.
    Produced(card, 2343101, "2023-03-01", 2.5, kPress);
    Produced(card, 2343102, "2023-09-01", 1.25, kPress);
    Produced(card, 2343103, "2023-04-01", 0.5, 0);
    Produced(card, 2343104, "2023-04-02", 7, kGranulator);
    StartIn(kYear);
    TPosPlantStatsMenuFrame *menu = OpenPlantStatistics();
    ASSERT_NE(menu, nullptr) << LastMessage().toStdString();
    EXPECT_FALSE(menu->CompanyScope->isVisibleTo(menu)) << "the department's installations only";
    auto *page = dynamic_cast<TPosAllPlantStatsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(page, nullptr);
    TBeanGrid &grid = *page->PosAllPlantStatsGrid;
    EXPECT_EQ(Shown(grid, {0, 1, 2}), QStringList({S("1 Prasa 3,7500"), S("2 Pozostałe 0,5000")}));
    EXPECT_EQ(Sums(grid, {2}), QStringList({S("4,2500")}));

    // the first half of the year; the current row stays
    ClickRow(grid, 1);
    // With the range ending on 30 June the September entry drops out, which takes the press from
    // 3.75 to 2.5 and leaves the other row at 0.5.
    TypeDate(page->Filter->DateFrom, 1, 1);
    TypeDate(page->Filter->DateTo, 6, 30);
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(Shown(grid, {1, 2}), QStringList({S("Prasa 2,5000"), S("Pozostałe 0,5000")}));
    EXPECT_EQ(grid.Model->SelectedId(), 1);
    TypeIntoFilter(grid, 1, S("Pra"));
    EXPECT_EQ(Shown(grid, {1}), QStringList({S("Prasa")}));
    EXPECT_EQ(Sums(grid, {2}), QStringList({S("2,5000")})) << "re-totalled over the rows shown";

    QTemporaryDir folder;
    exportFile = folder.filePath(S("instalacje.xls"));
    // The export runs with the filter still typed in, so the sheet must hold the one row shown and
    // its total of 2.5.
    QTest::mouseClick(page->ExportBtn, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book) << LastMessage().toStdString();
    ASSERT_EQ(book->SheetCount(), 1);
    EXPECT_EQ(book->SheetName(1), S("Statystyki instalacji"));
    // 31 characters is the longest sheet name the .xls format takes.
    EXPECT_LE(book->SheetName(1).size(), 31);
    // from row 2 (under the header): the row shown, then "Suma"
    EXPECT_EQ(book->CellText(2, 1), S("1"));
    EXPECT_EQ(book->CellText(2, 2), S("Prasa"));
    EXPECT_EQ(book->CellNumber(2, 3), 2.5);
    EXPECT_EQ(book->CellText(3, 1), S("Suma"));
    EXPECT_EQ(book->CellNumber(3, 3), 2.5);
    // Nothing follows the total, so the row hidden by the filter was not written either.
    EXPECT_EQ(book->CellText(4, 1), QString());
}

TEST_F(PosPlantStatisticsScreen, OneInstallationByCodeBesideItsPermits)
{
    // Adds a second installation. With a single one the page would choose it by itself and the
    // empty start could not be checked.
    AddBoiler();
    const int paper = Card(234320, "15 01 01"), plastic = Card(234330, "15 01 02");
    Produced(paper, 2343201, "2023-02-01", 2, kPress);
    Produced(paper, 2343202, "2023-02-02", 0.75, 0);
    Produced(plastic, 2343301, "2023-05-01", 1.5, kPress);
    Produced(plastic, 2343302, "2023-05-02", 4, kBoiler);
    // Two permits for the same installation and code add up: 10 + 2.5 = 12.5. The boiler's permit
    // for 15 01 02 must not show beside the press, which has none for that code and reads 0,0000.
    ProductionPermit(234340, kPress, "15 01 01", 10);
    ProductionPermit(234342, kPress, "15 01 01", 2.5);
    ProductionPermit(234344, kBoiler, "15 01 02", 3);
    StartIn(kYear);
    TPosPlantStatsFrame *page = OpenByInstallation();
    ASSERT_NE(page, nullptr);
    TBeanGrid &grid = *page->PosPlantStatsGrid;
    QComboBox *combo = page->PlantStatsComboBox;

    // two installations: nothing chosen, nothing shown, "Zastosuj" does nothing
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), S("Pozostałe"));
    // With more than one installation the combo starts without a choice, so pressing "Zastosuj"
    // has nothing to load.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(grid.Model->ShownCount(), 0);
    EXPECT_FALSE(grid.Model->HasSumRow());
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(grid.Model->ShownCount(), 0);

    PickPlant(combo, S("Prasa"));
    EXPECT_EQ(Shown(grid, {1, 2, 3}), QStringList({S("15 01 01 2,0000 12,5000"), S("15 01 02 1,5000 0,0000")}));
    EXPECT_EQ(Sums(grid, {2, 3}), QStringList({S("3,5000"), QString()})) << "the permits are not summed";
    PickPlant(combo, S("Pozostałe"));
    // The press has permits for this very code, yet entries without an installation show 0,0000,
    // as permits belong to the installation they name.
    EXPECT_EQ(Shown(grid, {1, 2, 3}), QStringList({S("15 01 01 0,7500 0,0000")}));

    // keys choose too; the dates apply to the installation chosen
    QTest::keyClick(combo, Qt::Key_Up);
    // One step up from "Pozostałe" at position 2 reaches the boiler at position 1, and its row
    // loads with no further click.
    EXPECT_EQ(combo->currentText(), S("Kotłownia"));
    EXPECT_EQ(Shown(grid, {1, 2, 3}), QStringList({S("15 01 02 4,0000 3,0000")}));
    TypeDate(page->Filter->DateFrom, 1, 1);
    TypeDate(page->Filter->DateTo, 4, 30);
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    // The boiler's only entry is dated 2 May, after the typed end of 30 April.
    EXPECT_EQ(grid.Model->ShownCount(), 0);

    QTemporaryDir folder;
    exportFile = folder.filePath(S("instalacja.xls"));
    // The typed dates stay in force when the installation changes. The press's plastic of 1 May
    // falls out, so the sheet has one row and its total of 2 in row 3.
    PickPlant(combo, S("Prasa"));
    QTest::mouseClick(page->ExportBtn, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book) << LastMessage().toStdString();
    EXPECT_EQ(book->SheetName(1), S("Statystyki instalacji"));
    EXPECT_EQ(book->CellText(2, 2), S("15 01 01"));
    EXPECT_EQ(book->CellNumber(2, 3), 2);
    // The dates narrow the mass but not the permits, which still come to 12.5. They have no total,
    // so the cell beside "Suma" is empty.
    EXPECT_EQ(book->CellNumber(2, 4), 12.5);
    EXPECT_EQ(book->CellText(3, 1), S("Suma"));
    EXPECT_EQ(book->CellNumber(3, 3), 2);
    EXPECT_EQ(book->CellText(3, 4), QString());
}

// One installation (the sample's "Prasa") is shown at once; with none, the
// entries without an installation are.
TEST_F(PosPlantStatisticsScreen, ASingleChoiceIsShownAtOnce)
{
    const int card = Card(234350, "15 01 01");
    Produced(card, 2343501, "2023-02-01", 2, kPress);
    Produced(card, 2343502, "2023-02-02", 0.75, 0);
    StartIn(kYear);
    TPosPlantStatsFrame *page = OpenByInstallation();
    ASSERT_NE(page, nullptr);
    // Nothing was picked: the only installation is chosen on opening and its 2 Mg are loaded,
    // without the 0.75 Mg that name no installation.
    EXPECT_EQ(page->PlantStatsComboBox->currentText(), S("Prasa"));
    EXPECT_EQ(Shown(*page->PosPlantStatsGrid, {1, 2}), QStringList({S("15 01 01 2,0000")}));

    // the installation becomes a processing one: only "Pozostałe" is left;
    // the page loads again when the menu is opened again
    Execute({S(R"(UPDATE "plant" SET "kind"=0 WHERE "id"=%1)").arg(kPress)});
    // The open frames were filled before the change, so they are closed and the page is built anew
    // from the database.
    form->CloseAllChildFrames();
    page = OpenByInstallation();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PlantStatsComboBox->count(), 1);
    EXPECT_EQ(page->PlantStatsComboBox->currentText(), S("Pozostałe"));
    // The press's 2 Mg do not move over to "Pozostałe" when it stops being listed. Only the entry
    // stored without an installation counts there.
    EXPECT_EQ(Shown(*page->PosPlantStatsGrid, {1, 2}), QStringList({S("15 01 01 0,7500")}));
}
