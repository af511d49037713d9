// The menus of "Opłaty (powietrze)" with their tabs, and "Stawki opłat" of
// the air, water and wastewater menus, opened and turned as a user does.
#include "FeeScreenFixture.h"

#include "FeeMenuUnits.h"
#include "PoradyOplatyUnit.h"
#include "PoradyOplatyYearUnit.h"

#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives the fee menus and the rates screen through the main menu and the mouse, and compares what
// a user would read there. Tests that depend on known rates call WriteRates before StartIn, so the
// program starts on a database that already holds them. OpenRates then goes through the menu and
// hands back the year frame, whose pager and grids are read with VisibleTabs and Column. Both
// readers skip what is hidden, so an expected list holds what is on show and not what the widget
// stores. Menu order matters too, since the wastewater menu remembers the page it last showed.
class FeeScreens : public FeeScreenTest
{
protected:
    // QTabWidget::count() includes hidden tabs. The same rates frame serves the air, water and
    // wastewater menus with different tabs on show, so hidden ones must be left out here.
    static QStringList VisibleTabs(const QTabWidget *pager)
    {
        QStringList tabs;
        for (int index = 0; index < pager->count(); ++index)
            if (pager->isTabVisible(index))
                tabs << pager->tabText(index);
        return tabs;
    }
    // With a filter on, an index into the result is no longer a grid row, because hidden rows are
    // skipped. A shown row without an item gives an empty text and so keeps its place in the list.
    static QStringList Column(const QTableWidget *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (!grid->isRowHidden(row))
                texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return texts;
    }
    // Returns null when another kind of frame came up, so the caller has to check the result.
    // EXPECT is used with an explicit return because the ASSERT macros of GoogleTest work only in
    // functions returning void.
    TPoradyOplatyYearFrame *OpenRates(const QString &section)
    {
        auto *host = dynamic_cast<TPoradyOplatyFrame *>(OpenFromMenu(section, S("Stawki opłat")));
        EXPECT_NE(host, nullptr);
        if (!host)
            return nullptr;
        // The year frame is one widget that moves between the tabs of the years, so it has to sit
        // on the page now in front.
        EXPECT_EQ(host->YearFrame->parentWidget(), host->PoradyOplatyPager->currentWidget());
        return host->YearFrame;
    }
    // The rates of the year written for the test: water without the ground
    // water's third purpose, wastewater with the Gdańsk chlorides.
    void WriteRates(int year)
    {
        // The rate tables refer to a period by its id, not by the year itself.
        const int period = PeriodId(year);
        // The deletes stand ahead of the inserts in the list. Whatever the inserts leave out is
        // then truly missing for that year.
        QStringList rows = {S(R"(DELETE FROM "fee_watersource_fees" WHERE "period_id"=%1)").arg(period),
                            S(R"(DELETE FROM "fee_sludge_fees" WHERE "period_id"=%1)").arg(period)};
        const char *water = R"(INSERT INTO "fee_watersource_fees" ("id", "period_id", "source_type", "use_type", )"
                            R"("fee") VALUES (%1, %2, %3, %4, %5))";
        // Source 0 gets uses 0 and 1 but no use 2, which has to appear as a missing rate. Source 1
        // with use 1 gets a real rate of 0, which has to appear as a number.
        const struct
        {
            int id, sourceType, useType;
            double fee;
        } waterRates[] = {{930001, 0, 0, 0.102}, {930002, 0, 1, 0.1}, {930003, 1, 0, 0.058}, {930004, 1, 1, 0}};
        for (const auto &r : waterRates)
            rows << S(water).arg(r.id).arg(period).arg(r.sourceType).arg(r.useType).arg(r.fee);
        const char *sludge = R"(INSERT INTO "fee_sludge_fees" ("id", "period_id", "fee_substance_id", "other", )"
                             R"("fee") VALUES (%1, %2, %3, %4, %5))";
        // Substance 93853 has two rates told apart by "other": 0.48 with 0 and 0.0425 with -1, the
        // latter being the Gdańsk row.
        const struct
        {
            int id, substance, other;
            double fee;
        } sludgeRates[] = {{930011, 93853, 0, 0.48}, {930012, 93853, -1, 0.0425}, {930013, 93850, 0, 4.86}};
        for (const auto &r : sludgeRates)
            rows << S(sludge).arg(r.id).arg(period).arg(r.substance).arg(r.other).arg(r.fee);
        const char *rainwater = R"(INSERT INTO "fee_rainwater_fees" ("id", "period_id", "kind_id", "fee") )"
                                R"(VALUES (%1, %2, %3, %4))";
        // Kind 123002 is written first and with the lower row id, while the page is expected to
        // begin with 123001. The order shown can therefore come neither from the row ids nor from
        // the order of writing.
        rows << S(rainwater).arg(930021).arg(period).arg(123002).arg(0.76)
             << S(rainwater).arg(930022).arg(period).arg(123001).arg(0.5);
        Execute(rows);
    }
};

TEST_F(FeeScreens, EachAirFeeMenuShowsItsTabsAndMakesATabsFrameWhenItIsChosen)
{
    StartIn(2025);
    struct TCase
    {
        const char *button;
        QStringList tabs;
    };
    // The line break inside "Instalacja/\ndziałalność" is part of the caption, and the comparison
    // is exact.
    const TCase cases[] = {
        {"Pojazdy", {S("Lista pojazdów"), S("Zużycie paliwa"), S("Dane do raportu")}},
        {"Kotły (ryczałt)", {S("Lista kotłów"), S("Zużycie paliwa"), S("Dane do raportu")}},
        {"Kotły (wskaźniki)", {S("Kotły"), S("Zużycie"), S("Wykaz opłat")}},
        {"Klimatyzacja", {S("Klimatyzacje"), S("Wykaz opłat")}},
        {"Emisja technologiczna", {S("Instalacja/\ndziałalność"), S("Zużycie"), S("Wykaz opłat")}},
        {"Katalog substancji", {S("Substancje"), S("Grupy substancji")}},
    };
    // The first tab's frame must exist as soon as the menu opens, the last one's must not. The
    // index of the last tab is the size of the expected list less one, for example 2 for "Pojazdy"
    // and 1 for "Klimatyzacja".
    for (const TCase &c : cases) {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S(c.button)));
        ASSERT_NE(menu, nullptr) << c.button;
        EXPECT_EQ(VisibleTabs(menu->MenuPager), c.tabs) << c.button;
        EXPECT_EQ(menu->MenuPager->currentIndex(), 0) << c.button;
        EXPECT_NE(menu->MadePageFrame(0), nullptr) << c.button;
        // The last tab's frame is made only when the user turns to it, and kept.
        EXPECT_EQ(menu->MadePageFrame(int(c.tabs.size()) - 1), nullptr) << c.button;
        ClickTab(menu->MenuPager, c.tabs.last());
        TBaseFrame *made = menu->MadePageFrame(int(c.tabs.size()) - 1);
        ASSERT_NE(made, nullptr) << c.button;
        EXPECT_EQ(made->parentWidget(), menu->MenuPager->currentWidget()) << c.button;
        // Turning away and back must give the same pointer. A frame made anew would lose what the
        // user had set in it.
        ClickTab(menu->MenuPager, c.tabs.first());
        ClickTab(menu->MenuPager, c.tabs.last());
        EXPECT_EQ(menu->MadePageFrame(int(c.tabs.size()) - 1), made) << c.button;
    }
}

TEST_F(FeeScreens, RatesYearTabFollowsThePeriodWithinTheYearsOfTheRates)
{
    struct TCase
    {
        const char *name;
        int year;
    };
    // Years outside the rates are drawn to the nearest end: 2031 gives 2026 and 2005 gives 2009. A
    // name that is no number gives 2026, and blanks around a number are ignored.
    const TCase cases[] = {{"2031", 2026}, {"2005", 2009}, {"2015", 2015},  {"2026", 2026},
                           {"rok", 2026},  {"", 2026},     {" 2012 ", 2012}};
    for (const TCase &c : cases)
        EXPECT_EQ(TPoradyOplatyFrame::TabYear(S(c.name)), c.year) << c.name;

    // 2013 lies within the years of the rates, so the tab must carry the period's own year without
    // any drawing in.
    StartIn(2013);
    auto *host = dynamic_cast<TPoradyOplatyFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Stawki opłat")));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->PoradyOplatyPager->tabText(host->PoradyOplatyPager->currentIndex()), S("2013"));
    EXPECT_EQ(host->YearFrame->RatesYear(), S("2013"));
    // Another year's tab takes the rates frame with it and reads that year.
    ClickTab(host->PoradyOplatyPager, S("2020"));
    EXPECT_EQ(host->YearFrame->parentWidget(), host->PoradyOplatyPager->currentWidget());
    EXPECT_EQ(host->YearFrame->RatesYear(), S("2020"));
}

TEST_F(FeeScreens, AirRatesShowTheirFivePagesAndSortTheSubstancesByTheClickedColumn)
{
    StartIn(2025);
    TPoradyOplatyYearFrame *rates = OpenRates(S("Opłaty (powietrze)"));
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(VisibleTabs(rates->PoradyOplatyYearPager),
              QStringList({S("Pojazdy"), S("Kotły (ryczałt)"), S("Emisja technologiczna"), S("Przeładunek benzyn"),
                           S("Chów lub hodowla drobiu")}));
    EXPECT_TRUE(rates->PoradyOplatyYearPager->tabBar()->isVisible());
    EXPECT_GT(rates->MobileGrid->rowCount(), 0);

    ClickTab(rates->PoradyOplatyYearPager, S("Emisja technologiczna"));
    QTableWidget *grid = rates->EmissionTechGrid;
    ASSERT_GT(grid->rowCount(), 1);
    // Read before any click on the header, so this is the order the page opens with.
    const QStringList names = Column(grid, 1);
    // QString::compare goes by character codes and not by the rules of a language, so names with
    // Polish letters are expected in code order.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
    // The first column numbers the places, not the substances: it must still begin with 1 after
    // the rows are sorted anew.
    EXPECT_EQ(Column(grid, 0).first(), S("1"));
    // A click on "Stawka [zł]" sorts by the rate, the next one turns the order round.
    QHeaderView *header = grid->horizontalHeader();
    // The position in the viewport allows for horizontal scrolling. The 20 pixels keep the click
    // off the section's edge, where it could grab the resize handle instead of sorting.
    const QPoint rateTitle(header->sectionViewportPosition(3) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rateTitle);
    // Compares the number kept with the item, not its text, since as text "10,0" would come before
    // "9,0". It needs an item in column 3 of every row.
    const auto rateValues = [grid] {
        QList<double> values;
        for (int row = 0; row < grid->rowCount(); ++row)
            values << grid->item(row, 3)->data(Qt::UserRole + 1).toDouble();
        return values;
    };
    QList<double> values = rateValues();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rateTitle);
    values = rateValues();
    // Read backwards the values must rise, which means they fall from the top. Equal rates next to
    // each other pass in both directions.
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
    EXPECT_EQ(Column(grid, 0).first(), S("1"));
    // The filter row keeps the rows whose code contains the typed text.
    const QString code = grid->item(0, 2)->text();
    // The filter fields do not count the numbering column, so field 1 belongs to grid column 2.
    QLineEdit *codeFilter = rates->EmissionTechGridFilter[1];
    QTest::mouseClick(codeFilter, Qt::LeftButton);
    QTest::keyClicks(codeFilter, code);
    for (const QString &shown : Column(grid, 2))
        EXPECT_TRUE(shown.contains(code, Qt::CaseInsensitive)) << shown.toStdString();
    // rowCount() still counts the rows the filter hid, so a smaller number of shown cells proves
    // that at least one row went away.
    EXPECT_LT(Column(grid, 2).size(), grid->rowCount());
}

TEST_F(FeeScreens, WaterRatesShowOnePageWithoutTabsAndAMissingRateAsMissing)
{
    WriteRates(2025);
    StartIn(2025);
    TPoradyOplatyYearFrame *rates = OpenRates(S("Opłaty (woda)"));
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(VisibleTabs(rates->PoradyOplatyYearPager), QStringList{S("Pobór wód")});
    EXPECT_FALSE(rates->PoradyOplatyYearPager->tabBar()->isVisible());
    EXPECT_EQ(Column(rates->WaterGrid1, 1), QStringList({S("a"), S("b"), S("c")}));
    // The rates 0.102 and 0.1 are both shown with three decimals, and purpose "c", for which no
    // rate was written, reads "brak stawki".
    EXPECT_EQ(Column(rates->WaterGrid1, 3), QStringList({S("0,102"), S("0,100"), S("brak stawki")}));
    // The last rate is stored as 0 and must read "0,000". A zero rate is not a missing one.
    EXPECT_EQ(Column(rates->WaterGrid2, 3), QStringList({S("0,058"), S("0,000")}));
}

TEST_F(FeeScreens, WastewaterRatesShowTheGdanskRowWithFourDecimalsAndKeepTheLastPage)
{
    WriteRates(2025);
    StartIn(2025);
    TPoradyOplatyYearFrame *rates = OpenRates(S("Opłaty (ścieki)"));
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(VisibleTabs(rates->PoradyOplatyYearPager), QStringList({S("Zrzut ścieków"), S("Wody opadowe")}));
    EXPECT_EQ(rates->PoradyOplatyYearPager->currentIndex(), int(TPoradyOplatyYearFrame::pgSludge));
    // The 4.86 of substance 93850 stands first, the 0.48 of 93853 fourth and its 0.0425 fifth.
    // With three decimals the fifth would be rounded, hence the fourth digit there. The other four
    // rows have no rate written.
    EXPECT_EQ(Column(rates->SludgeGrid, 2), QStringList({S("4,860"), S("brak stawki"), S("brak stawki"), S("0,480"),
                                                         S("0,0425"), S("brak stawki"), S("brak stawki")}));
    // Index 4 is the row that showed 0,0425 above, so name and rate are checked to belong
    // together.
    EXPECT_TRUE(Column(rates->SludgeGrid, 1)[4].endsWith(S("w Gdańsku")));

    ClickTab(rates->PoradyOplatyYearPager, S("Wody opadowe"));
    EXPECT_EQ(Column(rates->RainwaterGrid, 2), QStringList({S("0,500"), S("0,760")}));
    EXPECT_EQ(Column(rates->RainwaterGrid, 3), QStringList({S("123001"), S("123002")}));
    // The next opening from the same menu shows the page last shown.
    OpenFromMenu(S("Firma"), S("Firmy"));
    rates = OpenRates(S("Opłaty (ścieki)"));
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates->PoradyOplatyYearPager->currentIndex(), int(TPoradyOplatyYearFrame::pgRainwater));
}

// A year the program holds no water or wastewater rate for says why above its
// page of "brak stawki"; a year of the water services' rates says which part
// of their fee the program does not count; 2017, with its rates of the old
// regime, shows no note.
TEST_F(FeeScreens, AYearWithoutWaterRatesSaysWhy)
{
    struct TCase
    {
        int year;
        const char *intake, *wastewater, *rainwater; // their start; empty: none shown
    };
    // The texts are compared by their beginnings, so the rest of a note may be reworded without
    // touching the cases.
    const TCase cases[] = {
        {2024, "Stawki opłaty zmiennej za usługi wodne. Opłaty stałej za pobór wód",
         "Stawki opłaty zmiennej za usługi wodne. Opłaty stałej za wprowadzanie ścieków",
         "Od 2018 r. opłata za odprowadzanie wód opadowych lub roztopowych jest opłatą za usługi wodne liczoną od "
         "ilości"},
        {2014, "Program nie ma stawek opłat na rok 2014: nie znaleziono ich publicznej tabeli",
         "Program nie ma stawek opłat na rok 2014", "Program nie ma stawek opłat na rok 2014"},
        {2017, "", "", ""},
    };
    StartIn(2024);
    // isHidden() reports the label's own state. isVisible() would also be false for a label that
    // is merely on a page not in front.
    const auto check = [](QLabel *label, const char *start, int year) {
        const QString note = S(start);
        EXPECT_EQ(label->isHidden(), note.isEmpty()) << year << " " << label->objectName().toStdString();
        if (!note.isEmpty())
            EXPECT_TRUE(label->text().startsWith(note)) << year << " " << label->text().toStdString();
    };
    for (const TCase &c : cases) {
        // The year is picked before the rates are opened, so that the frame is opened for that
        // year.
        PickYear(c.year);
        TPoradyOplatyYearFrame *rates = OpenRates(S("Opłaty (woda)"));
        ASSERT_NE(rates, nullptr) << c.year;
        check(rates->WaterNoRatesNote, c.intake, c.year);
        rates = OpenRates(S("Opłaty (ścieki)"));
        ASSERT_NE(rates, nullptr) << c.year;
        check(rates->SludgeNoRatesNote, c.wastewater, c.year);
        ClickTab(rates->PoradyOplatyYearPager, S("Wody opadowe"));
        check(rates->RainwaterNoRatesNote, c.rainwater, c.year);
        // The wastewater menu reopens on the page last shown, so the pager is put back to its
        // first page for the next year.
        ClickTab(rates->PoradyOplatyYearPager, S("Zrzut ścieków"));
        // Leaves the fee screens, so the next pass opens them from the menu again under its own
        // year.
        OpenFromMenu(S("Firma"), S("Firmy"));
    }
    // From 2024 the salinity factors of chlorides and sulphates are not applied either.
    PickYear(2024);
    // The loop ended with 2017, which shows no note, so the rates are opened again for the year
    // just picked.
    TPoradyOplatyYearFrame *rates = OpenRates(S("Opłaty (ścieki)"));
    ASSERT_NE(rates, nullptr);
    EXPECT_TRUE(rates->SludgeNoRatesNote->text().contains(S("Współczynników zasolenia")));
}

// The rates cells are drawn as HTML for their subscripts: any other "<" stays
// text, so "<= 3 MW" is not lost.
TEST_F(FeeScreens, RatesCellsKeepTheTextAfterALessThanSign)
{
    // The sign becomes an entity because no sub or sup tag follows it. Left bare, it could be read
    // as the start of a tag.
    EXPECT_EQ(RatesCellHtml(S("Kotły <= 3 MW")), S("Kotły &lt;= 3 MW"));
    // The ampersand has to be escaped as well, while the sub tags beside it pass unchanged.
    EXPECT_EQ(RatesCellHtml(S("BZT<sub>5</sub> & ChZT")), S("BZT<sub>5</sub> &amp; ChZT"));
    EXPECT_EQ(RatesCellHtml(S("10<sup>6</sup>m<sup>3</sup>")), S("10<sup>6</sup>m<sup>3</sup>"));
}

} // namespace
