// The flow pages of "Statystyki odpadów": each flow's table, its permit
// alerts, the donut of the codes' totals with the small ones merged and the
// bar chart of the ticked codes.
#include "StatisticsScreenFixture.h"

#include "FlowStatisticsUnit.h"
#include "GridUtils.h"
#include "ThemeClicks.h"
#include "ThemeUtils.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QImageReader>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Codes under or at one hundredth of the sum of all totals are merged into a slice that comes last
// and carries their count in brackets. The others follow from the largest down.
TEST(FlowCharts, DonutMergesTheCodesAtOrUnderOnePercent)
{
    struct TCase
    {
        const char *what;
        std::vector<double> totals;
        QStringList expected;
    };
    // A row holds the totals in code order, the first belonging to A. With 101 equal totals of 1
    // the limit is 1.01, so every code is small and one slice of 101 remains. With 5, 0 and 0 the
    // merged slice would be worth 0 and is left out.
    const TCase cases[] = {
        {"every code above 1 %, largest first", {2, 5, 3}, {S("B 5"), S("C 3"), S("A 2")}},
        // 1 % of 1000.5 is 10.005: 10 and 0.5 are small
        {"the small ones as one slice", {990, 10, 0.5}, {S("A 990"), S("Pozostałe[2] 10.5")}},
        {"many equal small codes: one slice", std::vector<double>(101, 1.0), {S("Pozostałe[101] 101")}},
        {"small codes of 0: no slice of them", {5, 0, 0}, {S("A 5")}},
        {"no rows", {}, {}},
    };
    for (const TCase &c : cases) {
        QStringList codes;
        // The letters repeat after Z, which does no harm in the row of 101 codes since all of them
        // are merged and no letter is shown.
        for (std::size_t i = 0; i < c.totals.size(); ++i)
            codes << QString(QChar(u'A' + int(i % 26)));
        QStringList slices;
        for (const TDonutSlice &slice : DonutSlices(codes, c.totals))
            slices << slice.label + QLatin1Char(' ') + QString::number(slice.value);
        EXPECT_EQ(slices, c.expected) << c.what;
    }
}

TEST(FlowCharts, BarChartWidthGrowsWithCodesAndSeriesFromItsMinimum)
{
    struct TCase
    {
        int codes, series, width;
    };
    // The expected widths follow codes * (33 * series + 30) + 30, but never less than 661. Ten
    // codes of one series come to 10 * 63 + 30 = 660, just under that floor, and eleven to 723,
    // the first width above it for one series.
    for (const TCase &c : {TCase{0, 6, 661}, TCase{1, 0, 661}, TCase{9, 1, 661}, TCase{10, 1, 660 + 1},
                           TCase{11, 1, 11 * 63 + 30}, TCase{4, 6, 4 * 228 + 30}})
        EXPECT_EQ(BarChartWidth(c.codes, c.series), c.width) << c.codes << " codes, " << c.series << " series";
}

class FlowStatisticsScreen : public StatisticsScreenTest
{
protected:
    // After the click the wanted page is the pager's current one, so its index finds the frame
    // without a fixed number. The result is null when the menu did not open or the page is of
    // another type.
    TFlowStatisticsFrame *OpenFlow(const QString &tab)
    {
        TWasteStatisticsMenuFrame *menu = OpenStatistics();
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, tab);
        return dynamic_cast<TFlowStatisticsFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // Compares the background the model gives the cell with the alert colour in force at the time
    // of the call, so no colour value is written down here.
    static bool Alert(const TBeanGrid &grid, int row, int column)
    {
        return grid.Model->data(grid.Model->index(row, column), Qt::BackgroundRole).value<QColor>() ==
               GridColors().AlertBack;
    }
    // The line is a column and its value joined by '=', so "recycled_count=3" fills the column
    // recycled_count with 3. The ids are fixed, so a case may call this once.
    void Permit(const QString &code, const QString &line)
    {
        // The permit, its link to the year and its one line are three rows. The line names the
        // permit through decision_id.
        Execute({S(R"(INSERT INTO "decision" ("id", "department_id", "produce", "collect", "recycle", "dispose", )"
                   R"("community", "deleted") VALUES (232900, %1, 0, 0, 0, 0, 0, 0))")
                     .arg(Department),
                 S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (232900, %1))")
                     .arg(PeriodId(kYear)),
                 S(R"(INSERT INTO "decision_element" ("id", "decision_id", "wastecode_id", "deleted", "%1") )"
                   R"(VALUES (232901, 232900, %2, 0, %3))")
                     .arg(line.section(QLatin1Char('='), 0, 0))
                     .arg(WasteCodeId(code))
                     .arg(line.section(QLatin1Char('='), 1))});
    }
};

} // namespace

TEST_F(FlowStatisticsScreen, RecoveryAbovePermitIsFlaggedEqualIsNot)
{
    KeoCard(232001, Department, S("15 01 01"), {{4, "2023-02-01", "manage_mass", 3}});
    KeoCard(232002, Department, S("15 01 02"), {{4, "2023-02-01", "manage_mass", 8}});
    // outside installations, where a permit line names no installation
    Execute({S(R"(UPDATE "keo_element" SET "method_type"=1 WHERE "keo_id" IN (232001, 232002))")});
    // Only 15 01 01 gets a permit line, exactly as large as its mass. 15 01 02 has none and counts
    // as permitted 0, so its 8 Mg are above it.
    Permit(S("15 01 01"), S("recycled_count=3"));
    StartIn(kYear);
    TFlowStatisticsFrame *page = OpenFlow(S("Poddane\nodzyskowi"));
    ASSERT_NE(page, nullptr);
    const TBeanGrid &grid = *page->StatsGrid;
    // recovery outside installations, its permit, total
    EXPECT_EQ(Shown(grid, {1, 4, 5, 6}),
              QStringList({S("15 01 01 3,0000 3,0000 3,0000"), S("15 01 02 8,0000 0,0000 8,0000")}));
    EXPECT_FALSE(Alert(grid, 0, 4)) << "equal to its permit";
    EXPECT_TRUE(Alert(grid, 1, 4)) << "above its permit of 0";
    EXPECT_FALSE(Alert(grid, 1, 2)) << "nothing in installations";
    // The total is 3 + 8 = 11, and the column with nothing in it has an empty sum, not 0,0000.
    EXPECT_EQ(Sums(grid, {2, 4, 6}), QStringList({QString(), S("11,0000"), S("11,0000")}));
}

TEST_F(FlowStatisticsScreen, ReceivedWithoutPermitFlagsTheTotal)
{
    KeoCard(232011, Department, S("15 01 01"), {{9, "2023-02-01", "received_mass", 2}});
    KeoCard(232012, Department, S("17 01 01"), {{15, "2023-02-01", "received_mass", 1}});
    // received for collection
    Execute({S(R"(UPDATE "keo_element" SET "purpose"=0 WHERE "keo_id"=232011)")});
    // The collect value of -1 stands for yes and has no amount to exceed. 17 01 01 gets no permit
    // line, so its total is flagged although it is only 1 Mg.
    Permit(S("15 01 01"), S("collect=-1"));
    StartIn(kYear);
    TFlowStatisticsFrame *page = OpenFlow(S("Przyjęte"));
    ASSERT_NE(page, nullptr);
    const TBeanGrid &grid = *page->StatsGrid;
    EXPECT_EQ(Shown(grid, {1, 7, 8}), QStringList({S("15 01 01 2,0000 Tak"), S("17 01 01 1,0000 Nie")}));
    EXPECT_FALSE(Alert(grid, 0, 7));
    EXPECT_TRUE(Alert(grid, 1, 7));
}

TEST_F(FlowStatisticsScreen, ChartsFollowTheTicksAndTheDonutKeepsTheWholePeriod)
{
    // The year's totals are 995, 4 and 1, together 1000. One per cent of that is 10, so the codes
    // of 4 and 1 merge into a slice of 5. The November entry of 5 is the one a range ending in
    // June cuts off.
    KeoCard(232021, Department, S("15 01 01"),
            {{1, "2023-02-01", "produced_mass", 990}, {1, "2023-11-01", "produced_mass", 5}});
    KeoCard(232022, Department, S("15 01 02"), {{1, "2023-02-01", "produced_mass", 4}});
    KeoCard(232023, Department, S("17 01 01"), {{1, "2023-02-01", "produced_mass", 1}});
    QTemporaryDir folder;
    StartIn(kYear);
    TFlowStatisticsFrame *page = OpenFlow(S("Wytworzone"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Donut().size(), 2u);
    EXPECT_EQ(page->Donut()[0].label, S("15 01 01"));
    EXPECT_EQ(page->Donut()[1].label, S("Pozostałe[2]"));
    EXPECT_DOUBLE_EQ(page->Donut()[1].value, 5);

    // only "Razem" is shown at first, for every code
    EXPECT_EQ(page->ShownSeries(), QStringList({S("Razem")}));
    EXPECT_EQ(page->BarCodes().size(), 3);
    // Three codes with one series need less than the minimum width, so the minimum applies.
    EXPECT_EQ(page->BarView->width(), 661);
    // the row-0 box clears every code, ticking one code brings it back
    ClickTab(page->Pager, S("Wykres 2"));
    // Row 0 is the box for all codes and the codes follow from row 1. The click goes to the middle
    // of the cell in column 1, in the viewport's coordinates.
    const auto clickBox = [page](int row) {
        QTableWidget *list = page->CodeList;
        const QRect cell = list->visualItemRect(list->item(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickBox(0);
    EXPECT_TRUE(page->BarCodes().isEmpty());
    clickBox(2);
    EXPECT_EQ(page->BarCodes(), QStringList({S("15 01 02")}));
    // Series are numbered with the hidden ones counted, so 5 is a valid number while a single
    // series is shown. Code 0 is the first ticked code, now 15 01 02 with its 4 Mg.
    EXPECT_DOUBLE_EQ(page->BarValue(5, 0), 4);
    // a series box ticked: one more bar per code
    QTest::mouseClick(page->SeriesBoxes[0], Qt::LeftButton, {}, QPoint(8, page->SeriesBoxes[0]->height() / 2));
    // The series stand in the order of their boxes and not in the order of ticking, so the new one
    // comes before "Razem".
    EXPECT_EQ(page->ShownSeries(), QStringList({S("W instalacjach"), S("Razem")}));

    // "Zastosuj" with a narrower range: the table and bars narrow, the donut stays
    ClickTab(page->Pager, S("Tabela"));
    TypeDate(page->Filter->DateTo, 6, 30);
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    // Without November the table holds 990 + 4 + 1 = 995. The donut's first slice below is also
    // 995, but that is 990 + 5 of one code over the whole year. The two figures agree by chance
    // and do not measure the same thing.
    EXPECT_EQ(Sums(*page->StatsGrid, {7}), QStringList({S("995,0000")}));
    EXPECT_DOUBLE_EQ(page->Donut()[0].value, 995) << "the whole year";

    // "Zapisz" writes the chart as a JPEG of its own size
    ClickTab(page->Pager, S("Wykres 1"));
    const QString picture = folder.filePath(S("wykres.jpg"));
    const auto chooser = StatsImageFileChooser();
    StatsImageFileChooser() = [&picture](const QString &) { return picture; };
    QTest::mouseClick(page->SaveDonutButton, Qt::LeftButton);
    StatsImageFileChooser() = chooser;
    QImageReader reader(picture);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), page->DonutView->size());
}

// The charts drawn in the chosen theme: the donut's slices in the theme's
// chart colours in turn and its opacity, the bars of a series without a
// colour of its own in the theme's series colours, both backgrounds in the
// chart background; a series with its own colour keeps it.
TEST_F(FlowStatisticsScreen, ChartsTakeTheChosenThemesColours)
{
    // Shares of 50, 30 and 20 per cent are far above the limit, so there are three slices with
    // nothing merged, and three colours to check.
    KeoCard(232031, Department, S("15 01 01"), {{1, "2023-02-01", "produced_mass", 50}});
    KeoCard(232032, Department, S("15 01 02"), {{1, "2023-02-01", "produced_mass", 30}});
    KeoCard(232033, Department, S("17 01 01"), {{1, "2023-02-01", "produced_mass", 20}});
    StartIn(kYear);
    ChooseTheme(*form, S("Śliwka"));
    // The theme is chosen by its caption but read here by its number, and both must mean the same
    // theme for the colours below to agree.
    const TThemeRecord plum = BuiltInTheme(4);
    TFlowStatisticsFrame *page = OpenFlow(S("Wytworzone"));
    ASSERT_NE(page, nullptr);

    ClickTab(page->Pager, S("Wykres 1"));
    auto *donut = static_cast<QChartView *>(page->DonutView);
    ASSERT_EQ(donut->chart()->series().size(), 1);
    const auto *slices = static_cast<QPieSeries *>(donut->chart()->series()[0]);
    ASSERT_EQ(slices->count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The chart colours lie four numbers apart: 1291, 1295 and 1299 for the three slices. The
        // opacity is a separate setting and is put into the colour afterwards.
        QColor expected = plum.Color(1291 + 4 * i);
        expected.setAlpha(plum.Opacity(1491));
        EXPECT_EQ(slices->slices()[i]->color(), expected) << "slice " << i;
    }
    // If the first two colours were equal, the loop above could not tell colours taken in turn
    // from one colour repeated.
    ASSERT_NE(plum.Color(1291), plum.Color(1295));
    const QGradient *background = donut->chart()->backgroundBrush().gradient();
    // gradient() gives null for a brush without one, so this is asserted before the stops are
    // read.
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->stops().front().second, plum.Color(1192));
    EXPECT_EQ(background->stops().back().second, plum.Color(1196));

    // "Razem" and "W instalacjach", the member's two series without a colour:
    // the theme's first and second; "Decyzja w instalacjach" keeps its yellow.
    ClickTab(page->Pager, S("Wykres 2"));
    // "Razem" is shown from the start and is not clicked, since a click would hide it. The click
    // lands 8 pixels from the left edge, on the box itself, because the middle of a wide check box
    // can lie outside the area that toggles it.
    for (int box : {0, 1})
        QTest::mouseClick(page->SeriesBoxes[box], Qt::LeftButton, {}, QPoint(8, page->SeriesBoxes[box]->height() / 2));
    ASSERT_EQ(page->ShownSeries(), QStringList({S("W instalacjach"), S("Decyzja w instalacjach"), S("Razem")}));
    auto *bars = static_cast<QChartView *>(page->BarView);
    ASSERT_EQ(bars->chart()->series().size(), 1);
    const QList<QBarSet *> sets = static_cast<QBarSeries *>(bars->chart()->series()[0])->barSets();
    ASSERT_EQ(sets.size(), 3);
    // The colour is taken by value, so setting its opacity leaves the theme's colour as it was.
    const auto withOpacity = [&plum](QColor color) {
        color.setAlpha(plum.Opacity(1200));
        return color;
    };
    EXPECT_EQ(sets[0]->color(), withOpacity(plum.Color(1128)));
    EXPECT_EQ(sets[1]->color(), withOpacity(QColor(Qt::yellow)));
    // The yellow series between them uses up no theme colour: the third bar takes the theme's
    // second series colour, not its third. The opacity applies to all three, yellow included.
    EXPECT_EQ(sets[2]->color(), withOpacity(plum.Color(1140)));
    ASSERT_NE(plum.Color(1128), plum.Color(1140));
    ASSERT_NE(bars->chart()->backgroundBrush().gradient(), nullptr);
    EXPECT_EQ(bars->chart()->backgroundBrush().gradient()->stops().front().second, plum.Color(1192));
}
