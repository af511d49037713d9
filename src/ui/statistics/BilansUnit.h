#pragma once

#include "BeanBase.h"
#include "StatsPageUnit.h"

class QDateEdit;
class QPushButton;
class QScrollArea;
class TBeanGrid;

// Panel 318, "Bilans" of the waste statistics: every waste code the company
// or department ever recorded, the balance of each period in which it kept
// cards and the stock at the chosen date. Balances and stocks are worked out
// when the page loads and on "Przelicz", never while the table paints.
class TBilansFrame : public TStatsPageFrame
{
public:
    TBilansFrame();

    TBeanGrid *BilansGrid = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QDateEdit *FDate = nullptr;
    QPushButton *StockBtn = nullptr;
    QPushButton *ExportButton = nullptr;

    void ResetFrame() override;

    const TBalanceList &Rows() const { return m_rows; }
    // The column of the period's balance (its place in the cached list + 4).
    static int PeriodColumn(int index) { return 4 + index; }
    int StockColumn() const { return 4 + int(m_periods.size()); }
    // How many times a stock was worked out since the frame was made.
    int StockComputations() const { return m_stockComputations; }

private:
    void FillBilansGrid();
    void StockBtnClick();
    void ExportButtonClick();

    TPeriodList m_periods;
    TBalanceList m_rows;
    int m_stockComputations = 0;
};
