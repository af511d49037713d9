// "Statystyki" -> "Statystyki kontrahentów": the totals per contractor of
// the department or company, "Pokaż wszystkich", the printout, the figures
// of one contractor with its places of business and their export, and the
// contractors' permits.
#include "StatisticsScreenFixture.h"

#include "../UserInput.h"
#include "ContrahentListUnit.h"
#include "ContrahentStatsUnit.h"
#include "ContrahentStatsUnits.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "SpreadsheetReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The cases insert their rows first, then call StartIn for the year, and only then open the page
// from the left menu. The sample database already holds cards and contractors of its own, so the
// figures expected in company scope include more than the rows inserted here.
class ContrahentStatisticsScreen : public StatisticsScreenTest
{
protected:
    static constexpr int kBudmex = 207050;

    // Stores one card of kBudmex. Type 0 is given and 1 received. The dry mass is half the mass,
    // so 2.5 is stored with a dry mass of 1.25.
    void Kpo(int id, int department, int type, double mass)
    {
        // The date is a literal in the statement, so every card made here falls on 1 April 2023.
        // The printout case depends on that when it moves the end date from 30 April to 31 March.
        Execute({S(R"(INSERT INTO "kpo" ("id", "department_id", "period_id", "kpo_type", "contrahent_id", "mass", )"
                   R"("dry_mass", "date", "wastecode_id", "deleted") VALUES (%1, %2, %3, %4, %5, %6, %7, )"
                   R"('2023-04-01', %8, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(PeriodId(kYear))
                     .arg(type)
                     .arg(kBudmex)
                     .arg(mass)
                     .arg(mass / 2)
                     .arg(WasteCodeId(S("17 01 01")))});
    }
    TStatsMenuFrame *OpenContrahentStatistics()
    {
        // The cast gives nullptr when the menu leads to another frame or to none, so callers
        // assert the result before they touch its pager or scope buttons.
        return dynamic_cast<TStatsMenuFrame *>(OpenFromMenu(S("Statystyki"), S("Statystyki kontrahentów")));
    }
};

// MPO Poznań, with its places "Baza Gajowa" and "ZZO Suchy Las", as receiver,
// sender, client of a service and carrier.
class OneContrahentStatistics : public ContrahentStatisticsScreen
{
protected:
    static constexpr int kMpo = 300010;
    // The two places are stored in contrah_dep_id, beside the contractor's own id in
    // contrahent_id.
    static constexpr int kGajowa = 300020;
    static constexpr int kSuchyLas = 300021;

    // A card of `type` (0 given, 1 received) to or from `contrahent`, at its place (0 none).
    void Card(int id, int department, int type, int contrahent, int place, const char *code, double mass,
              const char *date = "2023-04-01")
    {
        // The place goes in as text because the same marker has to take either a number or the
        // bare word NULL. The date is quoted in the statement, so it is passed without quotes.
        Execute({S(R"(INSERT INTO "kpo" ("id", "department_id", "period_id", "kpo_type", "contrahent_id", )"
                   R"("contrah_dep_id", "mass", "dry_mass", "date", "wastecode_id", "deleted") )"
                   R"(VALUES (%1, %2, %3, %4, %5, %6, %7, %8, '%9', %10, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(PeriodId(kYear))
                     .arg(type)
                     .arg(contrahent)
                     .arg(place ? QString::number(place) : S("NULL"))
                     .arg(mass)
                     .arg(mass / 2)
                     .arg(QLatin1String(date))
                     .arg(WasteCodeId(S(code)))});
    }
    // In department scope these rows give kMpo 2.5 + 1.5 = 4 of 15 01 01 on two cards and 4 of 17
    // 01 01 on one, 3 received, 6 carried and 0.75 produced as a service. The cases below quote
    // these sums, so a changed mass has to be followed through all of them.
    void StoreDealings()
    {
        Card(235001, Department, 0, kMpo, kGajowa, "15 01 01", 2.5);
        Card(235002, Department, 0, kMpo, 0, "15 01 01", 1.5);
        Card(235003, Department, 0, kMpo, kSuchyLas, "17 01 01", 4);
        // Held by the other department, so it shows in company scope only, where 17 01 01 grows
        // from 4 on one card to 4 + 10 = 14 on two.
        Card(235004, kOtherDepartment, 0, kMpo, 0, "17 01 01", 10);
        Card(235005, Department, 1, kMpo, kGajowa, "20 03 01", 3);
        // carried by MPO: the carrier counts once however often it stands on the card
        Card(235006, Department, 0, kBudmex, 0, "15 01 02", 6);
        // The same carrier is linked to the same card twice. Adding up link rows would give 12 Mg
        // on 2 cards, while the case below expects 6,0000 and 1.
        Execute({S(R"(INSERT INTO "contrah_to_kpo" ("contrahent_id", "kpo_id") VALUES (%1, 235006))").arg(kMpo),
                 S(R"(INSERT INTO "contrah_to_kpo" ("contrahent_id", "kpo_id") VALUES (%1, 235006))").arg(kMpo)});
        // a service produced for MPO
        KeoCard(235100, Department, S("19 12 12"), {});
        // The entry names its client in contrahent_id and has no card of its own in kpo. Its dry
        // mass of 0.25 is not half of 0.75, unlike on the cards, so the dry column can't pass by
        // repeating their ratio.
        Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "produced_mass", )"
                   R"("dry_produced_mass", "produced_type", "contrahent_id", "method_type", "connected_type", )"
                   R"("deleted") VALUES (235101, 235100, 1, '2023-05-01', 0.75, 0.25, 2, %1, 0, 0, 0))")
                     .arg(kMpo)});
    }
    // The menu is handed back through the reference because the cases need its scope buttons
    // later. It is set before the early return, so it is null when the screen did not open.
    TContrahentStatsFrame *OpenOneContrahent(TStatsMenuFrame *&menu)
    {
        menu = OpenContrahentStatistics();
        if (!menu)
            return nullptr;
        // The tab is clicked before its frame is asked for. Page 1 is this tab's frame, and the
        // line break in the caption is part of the text searched for.
        ClickTab(menu->MenuPager, S("Według\nkontrahenta"));
        return dynamic_cast<TContrahentStatsFrame *>(menu->MadePageFrame(1));
    }
    // The entry picked in the open list of the combo with the mouse.
    static void ClickInCombo(QComboBox *combo, const QString &text)
    {
        QTest::mouseClick(combo, Qt::LeftButton);
        // Lets the list open and lay itself out, since its visibility and the rectangle of the
        // entry are read next.
        QCoreApplication::processEvents();
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(list->isVisible());
        // findText gives -1 for a text that is not in the combo, which makes an invalid index. The
        // assertion below then stops the helper and prints the text, though the calling test
        // itself goes on.
        const QModelIndex index = list->model()->index(combo->findText(text), 0);
        ASSERT_TRUE(index.isValid()) << text.toStdString();
        const QPoint at = list->visualRect(index).center();
        // visualRect is given in the viewport's coordinates, so both the move and the click are
        // sent to the viewport and not to the list. The pointer reaches the entry before the
        // button is pressed, as it does with a real hand.
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ContrahentStatisticsScreen, TotalsOfTheDepartmentTheCompanyAndEveryContractor)
{
    // Department scope has to show 1.25 received and 2.5 given on one card each. The third card
    // belongs to the other department and adds up only in company scope, to 2.5 + 4 = 6.5 on two
    // cards.
    Kpo(234001, Department, 0, 2.5);
    Kpo(234002, Department, 1, 1.25);
    Kpo(234003, kOtherDepartment, 0, 4);
    StartIn(kYear);
    TStatsMenuFrame *menu = OpenContrahentStatistics();
    ASSERT_NE(menu, nullptr);
    // Page 0 is there as soon as the menu opens, so no tab is clicked before it is fetched.
    auto *page = dynamic_cast<TAllContrahentStatsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(page, nullptr);
    TBeanGrid &grid = *page->AllContrahStatsGrid;
    // received, its cards, given, its cards
    EXPECT_EQ(Shown(grid, {1, 2, 4, 5, 7}), QStringList({S("BUDMEX 1,2500 1 2,5000 1")}));
    // The dry mass column keeps its number at width 0, which is why the given mass is still read
    // from column 5.
    EXPECT_EQ(grid.ColumnWidth(3), 0) << "dry masses out of sight";
    EXPECT_EQ(Sums(grid, {2, 4, 5, 8}), QStringList({S("1,2500"), QString(), S("2,5000"), QString()}))
        << "cards are not summed, a total of 0 stays empty";

    // Changing the scope refills the table at once. The filter's button is not pressed before the
    // new rows are read.
    ClickRadio(menu->CompanyScope);
    // The company's BDO cards of the year count too, by their confirmed mass:
    // MPO Poznań's two paper cards 0 + 0,8 Mg (the first one not yet
    // received), Huta Szkła Gniezno's card 3,1 Mg confirmed as 3,05 Mg.
    EXPECT_EQ(Shown(grid, {1, 5, 7}),
              QStringList({S("BUDMEX 6,5000 2"), S("MPO Poznań 0,8000 2"), S("Huta Szkła Gniezno 3,0500 1")}));

    // every live contractor of the company, those without figures too
    QTest::mouseClick(page->FShowAll, Qt::LeftButton, {}, QPoint(8, page->FShowAll->height() / 2));
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    const QStringList names = Shown(grid, {1});
    EXPECT_GT(names.size(), 1);
    // This contractor is absent from the three rows listed in company scope just before, so its
    // name can come only from the ticked box.
    EXPECT_TRUE(names.contains(S("ZIELONY PUNKT")));
}

TEST_F(ContrahentStatisticsScreen, PermitsOfTheContractors)
{
    // The permit and its one line for 17 01 01 have to show as a single row. A collect of -1 reads
    // "Tak" and a transport of 0 reads "Nie", and the stored expiry of 2091-08-25 shows as an
    // empty cell, hence the space that ends the expected text. The row is looked for among those
    // shown, so permits of other contractors do no harm.
    Execute({S(R"(INSERT INTO "decision" ("id", "contrahent_id", "from_date", "expire_date", "produce", "collect", )"
               R"("recycle", "dispose", "community", "deleted") VALUES (234100, %1, '2020-01-01', '2091-08-25', )"
               R"(0, 0, 0, 0, 0, 0))")
                 .arg(kBudmex),
             S(R"(INSERT INTO "decision_element" ("id", "decision_id", "wastecode_id", "collect", "transport", )"
               R"("deleted") VALUES (234101, 234100, %1, -1, 0, 0))")
                 .arg(WasteCodeId(S("17 01 01")))});
    StartIn(kYear);
    TStatsMenuFrame *menu = OpenContrahentStatistics();
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Decyzje"));
    // The permits are page 3 of the menu, fetched after their tab has been clicked.
    auto *page = dynamic_cast<TContrahentDecisionStatsFrame *>(menu->MadePageFrame(3));
    ASSERT_NE(page, nullptr);
    // contractor, code, collection, transport, from, to (no expiry)
    EXPECT_TRUE(Shown(*page->StatsGrid, {1, 2, 3, 4, 9, 10}).contains(S("BUDMEX 17 01 01 Tak Nie 01.01.2020 ")));
}

TEST_F(ContrahentStatisticsScreen, TheReportPrintsTheContractorsOfTheDatesAndScope)
{
    // Both cards carry the same waste code and contractor and differ only in department and mass,
    // so the printed sum tells the scope: 2,5000 for the department and 6,5000 for the company.
    Kpo(234011, Department, 0, 2.5);
    Kpo(234012, kOtherDepartment, 0, 4);
    // the entries that name the cards in the register
    KeoCard(234020, Department, S("17 01 01"), {});
    KeoCard(234021, kOtherDepartment, S("17 01 01"), {});
    // The two entries repeat the masses of the cards they name through kpo_id: 2.5 for card 234011
    // and 4 for card 234012.
    Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "given_mass", "kpo_id", "produced_type", )"
               R"("method_type", "connected_type", "deleted") VALUES (234022, 234020, 7, '2023-04-01', 2.5, 234011, )"
               R"(1, 0, 0, 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "given_mass", "kpo_id", "produced_type", )"
               R"("method_type", "connected_type", "deleted") VALUES (234023, 234021, 7, '2023-04-01', 4, 234012, )"
               R"(1, 0, 0, 0))")});
    StartIn(kYear);
    QStringList shown;
    // The hook adds the first page's text to the list at each preview, so the list's size counts
    // the printouts. simplified() turns runs of spaces and line breaks into single spaces, which
    // lets the expected texts match whatever the layout puts between words.
    ReportPreviewHook = [&shown](TReport &report) { shown << report.Prepared().PageText(0).simplified(); };
    // A shared_ptr built with a deleter runs it even for a null pointer, so the hook is removed on
    // every way out of the test, a failed assertion included. It is declared after the list and
    // thus destroyed before it, while the hook still refers to that list.
    const std::shared_ptr<void> unhook(nullptr, [](void *) { ReportPreviewHook = nullptr; });
    TStatsMenuFrame *menu = OpenContrahentStatistics();
    ASSERT_NE(menu, nullptr);
    auto *page = dynamic_cast<TAllContrahentStatsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->ShowReportBtn, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
    for (const QString &expected : {S("BUDMEX Roboty Budowlane"), S("17 01 01"), S("2,5000"), S("w oddziale")})
        EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains(S("4,0000"))) << "the other department's card";
    // The button has to be usable again after a preview, and the two further printouts below click
    // it again.
    EXPECT_TRUE(page->ShowReportBtn->isEnabled());

    // the whole company, until the end of April typed into "do:"
    ClickRadio(menu->CompanyScope);
    // The arguments are month and then day. The report takes the typed date straight from the
    // field, as "Zastosuj" is not pressed in this case.
    TypeDate(page->Filter->DateTo, 4, 30);
    QTest::mouseClick(page->ShowReportBtn, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(S("6,5000"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(S("w firmie"))) << shown[1].toStdString();
    // The last day before both cards, which are dated 1 April, so the third report must hold
    // neither of them.
    TypeDate(page->Filter->DateTo, 3, 31);
    QTest::mouseClick(page->ShowReportBtn, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_FALSE(shown[2].contains(S("17 01 01"))) << "the cards of April fall out";
}

TEST_F(OneContrahentStatistics, ChosenBySearchWithItsPlacesFiltersAndScope)
{
    StoreDealings();
    StartIn(kYear);
    TStatsMenuFrame *menu = nullptr;
    TContrahentStatsFrame *page = OpenOneContrahent(menu);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FContrahentL->text(), S("-"));
    EXPECT_EQ(page->ConGivenStatsGrid->Model->ShownCount(), 0);
    EXPECT_FALSE(page->ConGivenStatsGrid->Model->HasSumRow()) << "no contractor, no rows, no sum";

    // Picked with the mouse here, while the export case below picks the same contractor with the
    // keys. The search field has to be empty again afterwards.
    ChooseInLookup(page->FSearchContrahent, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    EXPECT_EQ(page->FContrahentL->text(), S("MPO Poznań"));
    EXPECT_TRUE(page->FSearchContrahent->text().isEmpty());
    EXPECT_EQ(ComboEntries(page->FContrahentDep),
              QStringList({S("Wszystkie"), S("Bez oddziału"), S("Baza Gajowa"), S("ZZO Suchy Las")}));
    EXPECT_EQ(page->FContrahentDep->currentIndex(), 0);
    // code, mass, dry mass (no thousands separators), cards
    TBeanGrid &given = *page->ConGivenStatsGrid;
    // 15 01 01 is 2.5 from one place plus 1.5 without a place, on two cards, with half of that as
    // dry mass. The other department's 10 Mg of 17 01 01 stays out.
    EXPECT_EQ(Shown(given, {0, 1, 2, 3, 4}),
              QStringList({S("1 15 01 01 4,0000 2,0000 2"), S("2 17 01 01 4,0000 2,0000 1")}));
    EXPECT_EQ(Sums(given, {2, 3, 4}), QStringList({S("8,0000"), S("4,0000"), QString()})) << "cards are not summed";
    EXPECT_EQ(Shown(*page->ConReceivedStatsGrid, {1, 2, 4}), QStringList({S("20 03 01 3,0000 1")}));
    EXPECT_EQ(Shown(*page->ConProducedStatsGrid, {1, 2, 3, 4}), QStringList({S("19 12 12 0,7500 0,2500 1")}));
    // carried: received mass and cards, then given
    TBeanGrid &carried = *page->ConTransportedStatsGrid;
    // One card and 6 Mg although the carrier is linked to it twice. The card's own contractor is
    // kBudmex, so it is missing from the given table above.
    EXPECT_EQ(Shown(carried, {1, 2, 4, 5, 7}), QStringList({S("15 01 02 0,0000 0 6,0000 1")}));
    EXPECT_EQ(Sums(carried, {2, 5, 6}), QStringList({QString(), S("6,0000"), S("3,0000")}));

    // a filter typed into "Przekazane" stays when the place changes
    ClickTab(page->ContrahentStatsPager, S("Przekazane"));
    // The digits are typed without the spaces of the code and still find 15 01 01. The filter
    // stays on through the two changes of place below, until "Zastosuj" clears it.
    TypeIntoFilter(given, 1, S("1501"));
    EXPECT_EQ(Shown(given, {1}), QStringList({S("15 01 01")}));
    ClickInCombo(page->FContrahentDep, S("Bez oddziału"));
    // Only the 1.5 Mg card was stored without a place, and its dry mass is 0.75. Choosing in the
    // combo reloads the tables without "Zastosuj".
    EXPECT_EQ(Shown(given, {1, 2}), QStringList({S("15 01 01 1,5000")}));
    EXPECT_EQ(Sums(given, {2, 3}), QStringList({S("1,5000"), S("0,7500")}));
    EXPECT_EQ(Shown(carried, {1, 5}), QStringList({S("15 01 02 6,0000")})) << "a carrier has no place";
    // one place chosen with the keys
    QTest::mouseClick(page->FContrahentDep, Qt::LeftButton);
    // The list opens on the current entry "Bez oddziału" at position 1, so one step down reaches
    // "Baza Gajowa" at position 2.
    QTest::keyClick(page->FContrahentDep->view(), Qt::Key_Down);
    QTest::keyClick(page->FContrahentDep->view(), Qt::Key_Return);
    EXPECT_EQ(page->FContrahentDep->currentText(), S("Baza Gajowa"));
    EXPECT_EQ(Shown(given, {1, 2}), QStringList({S("15 01 01 2,5000")}));
    EXPECT_EQ(Shown(*page->ConReceivedStatsGrid, {1, 2}), QStringList({S("20 03 01 3,0000")}));
    // The service entry is stored without a place, so choosing one place leaves this table empty.
    EXPECT_TRUE(Shown(*page->ConProducedStatsGrid, {1}).isEmpty());

    // "Zastosuj" drops every filter
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    EXPECT_TRUE(given.FilterText(1).isEmpty());
    // Clearing the column filters must not touch the chosen place.
    EXPECT_EQ(page->FContrahentDep->currentText(), S("Baza Gajowa"));

    // the whole company: the other department's card too, and the company's
    // two BDO paper cards of 15 01 01 to MPO by their confirmed masses, 0 (not
    // yet received) and 0,8 Mg: 4,0 + 0,8 = 4,8 Mg on 4 cards
    ClickInCombo(page->FContrahentDep, S("Wszystkie"));
    ClickRadio(menu->CompanyScope);
    EXPECT_EQ(Shown(given, {1, 2, 4}), QStringList({S("15 01 01 4,8000 4"), S("17 01 01 14,0000 2")}));

    // another contractor through the contractor list: the place goes back to "Wszystkie"
    ClickInCombo(page->FContrahentDep, S("ZZO Suchy Las"));
    QTest::mouseClick(page->ChooseContrahentBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(chooser, nullptr);
    // The chooser hands over its current row, so the row is clicked before the button. A place
    // other than the first was selected beforehand, otherwise the return to position 0 would prove
    // nothing.
    ClickRowOf(*chooser, kBudmex);
    QTest::mouseClick(chooser->ChoseContrahentBtn, Qt::LeftButton);
    EXPECT_EQ(page->FContrahentL->text(), S("BUDMEX"));
    EXPECT_EQ(page->FContrahentDep->currentIndex(), 0);
    // This is the card the previous contractor only carried. Here its contractor is the chosen
    // one, so the 6 Mg appear as given, still in company scope.
    EXPECT_EQ(Shown(given, {1, 2}), QStringList({S("15 01 02 6,0000")}));
}

TEST_F(OneContrahentStatistics, ExportWritesTheFourTablesIntoFourSheets)
{
    StoreDealings();
    QTemporaryDir folder;
    // The path is set before the export button is pressed, and the finished book is read back from
    // the same path.
    exportFile = folder.filePath(S("kontrahent.xlsx"));
    StartIn(kYear);
    TStatsMenuFrame *menu = nullptr;
    TContrahentStatsFrame *page = OpenOneContrahent(menu);
    ASSERT_NE(page, nullptr);
    ChooseInLookup(page->FSearchContrahent, S("MPO"), S("MPO Poznań"), TListChoice::DownReturn);
    QTest::mouseClick(page->ExportBtn, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    // Sheets, rows and columns are counted from 1. SelectSheet decides which sheet CellText reads,
    // while SheetName takes the number itself.
    ASSERT_EQ(book->SheetCount(), 4);
    // received from row 2: Lp., code, mass, dry mass, cards; "Suma" last
    book->SelectSheet(1);
    EXPECT_EQ(book->SheetName(1), S("Przyjęte"));
    EXPECT_EQ(book->CellText(2, 2), S("20 03 01"));
    EXPECT_EQ(book->CellText(2, 3), S("3"));
    EXPECT_EQ(book->CellText(2, 4), S("1,5"));
    // One code was received, so the total follows in row 3.
    EXPECT_EQ(book->CellText(3, 1), S("Suma"));
    book->SelectSheet(2);
    EXPECT_EQ(book->SheetName(2), S("Przekazane"));
    EXPECT_EQ(book->CellText(3, 2), S("17 01 01"));
    // Two codes fill rows 2 and 3, which puts the total in row 4: 4 + 4 = 8.
    EXPECT_EQ(book->CellText(4, 3), S("8"));
    EXPECT_EQ(book->CellText(4, 5), QString()) << "cards are not summed";
    book->SelectSheet(3);
    EXPECT_EQ(book->CellText(2, 2), S("19 12 12"));
    // carried from row 3
    book->SelectSheet(4);
    EXPECT_EQ(book->SheetName(4), S("Transportowane"));
    EXPECT_EQ(book->CellText(3, 2), S("15 01 02"));
    // Sheet columns start at 1 and grid columns at 0, so the given mass, column 5 in the grid, is
    // column 6 here.
    EXPECT_EQ(book->CellText(3, 6), S("6"));
    EXPECT_EQ(book->CellText(4, 1), S("Suma"));
}
