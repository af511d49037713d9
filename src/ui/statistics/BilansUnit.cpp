/*
 * Builds the waste balance page: one row per waste code, with its opening stock, a balance for
 * each period and the stock at a chosen date. The constructor takes the cached periods once and
 * makes a column for each, so both the column numbers and the slots of a row's values follow from
 * that one list. ResetFrame loads the rows and sizes their values; FillBilansGrid then works out
 * the figures and hands the rows to the grid, and "Przelicz" runs that second step alone.
 */
#include "BilansUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CustomDateFromToEditLinkUnit.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "ServicesDao.h"
#include "StatsTableUnit.h"
#include "WarehouseBFUnit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kBilansPeriodWidth = 72;
// Lp., code, opening stock, its date, the stock at the date and the margin.
constexpr int kBilansFixedWidth = 45 + 68 + 81 + 75 + 90 + 25;
// Up to five shown periods fit in this width: 5 * 72 + 384 = 744 is raised to 812, while six give
// 816 and widen the grid.
constexpr int kBilansMinimumWidth = 812;

const TWasteCode *BalanceCodeOf(const TBean &bean)
{
    return static_cast<const TBalance &>(bean).wastecode.get();
}

// The opening stock shows only when it has its date.
TColumnConfig OpeningStockColumn()
{
    TColumnConfig column =
        StatsNumberFilter(NumberColumn<TBalance>(QStringLiteral("Stan początkowy"), 81, 4,
                                                 [](const TBalance &b) { return b.opening_balance; }),
                          false);
    // Only the text is replaced: the column's number still comes from the getter above, so a row
    // without a date shows blank but keeps its opening_balance as the value.
    column.Text = [](const TBean &bean) {
        const auto &row = static_cast<const TBalance &>(bean);
        return row.date.isValid() ? FormatGridNumber(row.opening_balance, 4) : QString();
    };
    return column;
}

double BalanceValue(const TBalance &row, std::size_t index)
{
    // A slot past the end of values reads as 0, so a row not yet sized by ResetFrame can still be
    // read.
    return index < row.values.size() ? row.values[index] : 0;
}

} // namespace

TBilansFrame::TBilansFrame()
{
    using T = TBalance;
    m_periods = CachedPeriodList();
    TColumnConfigArray columns{
        RowNumberColumn(QStringLiteral("Lp."), 45), StatsWasteCodeColumn(68, BalanceCodeOf), OpeningStockColumn(),
        DateColumn<T>(QStringLiteral("Stan z dnia"), 75, [](const T &b) { return b.date; }).Filter(edCustom, [] {
            return static_cast<TGridEditLink *>(FilterEditLinks().CustomDateFromTo);
        })};
    for (std::size_t i = 0; i < m_periods.size(); ++i) {
        // i is captured by value because the getter outlives the loop. The range filter goes up to
        // column 20, that is to the periods 0 to 16 (4 + 16 = 20).
        TColumnConfig column = NumberColumn<T>(m_periods[i]->period_name, kBilansPeriodWidth, 4,
                                               [i](const T &b) { return BalanceValue(b, i); });
        // the number-range filter serves the first columns, plain text the rest
        columns.push_back(PeriodColumn(int(i)) <= 20 ? StatsNumberFilter(std::move(column), false) : column);
    }
    const std::size_t stock = m_periods.size();
    TColumnConfig stockColumn = NumberColumn<T>(QStringLiteral("Stan magazynowy"), 90, 4,
                                                [stock](const T &b) { return BalanceValue(b, stock); });
    columns.push_back(StockColumn() <= 20 ? StatsNumberFilter(std::move(stockColumn), false) : stockColumn);
    BilansGrid = NewStatsGrid(MainPanel, std::move(columns), BalanceCodeOf);
    BilansGrid->setObjectName(QStringLiteral("BilansGrid"));

    ScrollBox1 = new QScrollArea(MainPanel);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidget(BilansGrid);
    // The grid keeps the size FillBilansGrid gives it and the area scrolls over it; a resizable
    // widget would be fitted to the viewport instead.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setMinimumHeight(300);

    FDate = new QDateEdit(QDate::currentDate(), MainPanel);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDate->setObjectName(QStringLiteral("FDate"));
    FDate->setCalendarPopup(true);
    StockBtn = new QPushButton(QStringLiteral("Przelicz"), MainPanel);
    StockBtn->setObjectName(QStringLiteral("StockBtn"));
    connect(StockBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { StockBtnClick(); }); });
    ExportButton = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(ExportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportButtonClick(); }); });

    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(ScrollBox1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Data stanu magazynowego"), MainPanel));
    bottom->addWidget(FDate);
    bottom->addWidget(StockBtn);
    bottom->addWidget(ExportButton);
    bottom->addStretch();
    layout->addLayout(bottom);
}

void TBilansFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    ResetFilterRow(*BilansGrid);
    TBalanceList rows;
    ConnectedDao().GetBilans(ScopeCompany(), ScopeDepartment(), rows, StatsScope);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->Id = int(i);
        // One slot per period and a last one for the stock: with 12 periods the stock is
        // values[12]. FillBilansGrid writes to back(), which needs this size even when there are
        // no periods.
        rows[i]->values.assign(m_periods.size() + 1, 0.0);
        rows[i]->periods = m_periods;
    }
    m_rows = std::move(rows);
    FillBilansGrid();
}

// The period columns of the periods with cards, their balances and every
// row's stock at the date, each worked out once here.
void TBilansFrame::FillBilansGrid()
{
    TDataDao &dao = ConnectedDao();
    int shown = 0;
    for (std::size_t i = 0; i < m_periods.size(); ++i) {
        const bool hasCards = dao.GetPeriodKeoCount(ScopeCompany(), ScopeDepartment(), StatsScope, m_periods[i]);
        // A period without cards keeps its column at width 0 rather than losing it, as the numbers
        // of the columns after it must not move.
        BilansGrid->SetColumnWidth(PeriodColumn(int(i)), hasCards ? kBilansPeriodWidth : 0);
        shown += hasCards ? 1 : 0;
    }
    dao.GetBilansYear(m_rows, ScopeCompany(), StatsScope, ScopeDepartment());
    const QDateTime at = FDate->date().startOfDay();
    const TWorkingContext &context = WorkingContext();
    for (const TBalancePtr &row : m_rows) {
        // Scope 0 asks for the stock of the company, any other scope for that of the current
        // department; both at the first moment of the chosen day.
        row->values.back() = StatsScope == 0
                                 ? WarehouseBF().CompanyWasteCodeStockAt(row->wastecode, at)
                                 : WarehouseBF().WasteCodeStockAt(context.CurrentDepartment, row->wastecode, at);
        ++m_stockComputations;
    }
    std::vector<TBean *> beans;
    for (const TBalancePtr &row : m_rows)
        beans.push_back(row.get());
    BilansGrid->Model->SetBeans(std::move(beans));
    BilansGrid->UpdateStrips();
    const int width = std::max(kBilansMinimumWidth, kBilansPeriodWidth * shown + kBilansFixedWidth);
    BilansGrid->resize(width, std::max(300, ScrollBox1->viewport()->height()));
    BilansGrid->setMinimumWidth(width);
}

void TBilansFrame::StockBtnClick()
{
    // The list of waste codes stays as ResetFrame loaded it; only the figures are worked out
    // again.
    FillBilansGrid();
}

void TBilansFrame::ExportButtonClick()
{
    // With 3 periods the list is 0, 2, 3, 7, 4, 5, 6: every column but the waste code in column 1.
    QList<int> numeric{0, 2, 3, StockColumn()};
    for (std::size_t i = 0; i < m_periods.size(); ++i)
        numeric << PeriodColumn(int(i));
    ExportStatsGrid(*BilansGrid, QStringLiteral("Bilans"), numeric, 1, QStringLiteral("statystyki_bilans.xls"), true);
}
