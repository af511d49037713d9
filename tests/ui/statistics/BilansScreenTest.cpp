// "Bilans" of "Statystyki odpadów": the balance of every period with cards
// and the stock at a date, worked out once per row until "Przelicz".
#include "StatisticsScreenFixture.h"

#include "BeansDictionaries.h"
#include "BilansUnit.h"
#include "DataUnit.h"

#include <QDateEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {

class BilansScreen : public StatisticsScreenTest
{
protected:
    TBilansFrame *OpenBilans(TWasteStatisticsMenuFrame *&menu)
    {
        menu = OpenStatistics();
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Bilans"));
        return dynamic_cast<TBilansFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    static int PeriodIndex(int year)
    {
        const TPeriodList &periods = CachedPeriodList();
        for (std::size_t i = 0; i < periods.size(); ++i)
            if (periods[i]->period_name == QString::number(year))
                return int(i);
        return -1;
    }
    static QString Cell(const TBeanGrid &grid, const QString &code, int column)
    {
        for (int row = 0; row < grid.Model->ShownCount(); ++row)
            if (grid.Model->CellText(row, 1) == code)
                return grid.Model->CellText(row, column);
        return S("(brak)");
    }
};

} // namespace

TEST_F(BilansScreen, PeriodBalancesStocksOnceAndTheCompany)
{
    KeoCard(233001, Department, S("15 01 01"),
            {{1, "2023-02-01", "produced_mass", 10.5},
             {9, "2023-03-01", "received_mass", 1.25},
             {4, "2023-09-01", "manage_mass", 3}});
    KeoCard(233002, kOtherDepartment, S("15 01 01"), {{1, "2023-05-01", "produced_mass", 4}});
    // 0,3 - 0,1 - 0,2 sums to -2.8e-17 in any order: a balance of 0.
    KeoCard(233003, Department, S("15 01 02"),
            {{1, "2023-02-01", "produced_mass", 0.3},
             {4, "2023-03-01", "manage_mass", 0.1},
             {4, "2023-04-01", "manage_mass", 0.2}});
    StartIn(kYear);
    TWasteStatisticsMenuFrame *menu = nullptr;
    TBilansFrame *page = OpenBilans(menu);
    ASSERT_NE(page, nullptr);
    const TBeanGrid &grid = *page->BilansGrid;
    const int column2023 = TBilansFrame::PeriodColumn(PeriodIndex(kYear));
    EXPECT_EQ(Cell(grid, S("15 01 01"), column2023), S("8,7500"));
    EXPECT_EQ(grid.ColumnWidth(column2023), 72) << "the department keeps cards in 2023";
    EXPECT_EQ(grid.ColumnWidth(TBilansFrame::PeriodColumn(PeriodIndex(2010))), 0) << "and none in 2010";
    EXPECT_EQ(Cell(grid, S("15 01 02"), column2023), S("0,0000")) << "never -0,0000";
    EXPECT_EQ(Cell(grid, S("15 01 01"), 2), QString()) << "no opening stock";
    EXPECT_FALSE(grid.Model->HasSumRow());

    // every row's stock once at the load; painting and filtering add none
    const int rows = grid.Model->ShownCount();
    EXPECT_EQ(page->StockComputations(), rows);
    page->BilansGrid->View->viewport()->repaint();
    TypeIntoFilter(*page->BilansGrid, 1, S("15"));
    EXPECT_EQ(page->StockComputations(), rows);
    // "Przelicz" at a date typed in: each row once more
    TypeDate(page->FDate, 12, 31);
    QTest::mouseClick(page->StockBtn, Qt::LeftButton);
    EXPECT_EQ(page->StockComputations(), 2 * rows);

    // the company: both departments' balances
    ClickRadio(menu->CompanyScope);
    EXPECT_EQ(Cell(*page->BilansGrid, S("15 01 01"), column2023), S("12,7500"));
}
