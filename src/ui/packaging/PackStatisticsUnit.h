#pragma once

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <array>

class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

// Frame 25, "Opłata produktowa": the packaging of products put into
// circulation by the company in the period, per card kind, and the product
// fee statement, each material in a column.
class TPackStatisticsFrame : public TBaseFrame
{
public:
    explicit TPackStatisticsFrame(QWidget *parent = nullptr);

    QTabWidget *Pager = nullptr;
    // The product pages share one grid, its header and export button.
    QTableWidget *ProductHeader = nullptr;
    QTableWidget *ProductGrid = nullptr;
    QPushButton *ProductExportBtn = nullptr;
    QTableWidget *FeeHeader = nullptr;
    QTableWidget *FeeGrid = nullptr;
    QPushButton *FeeExportBtn = nullptr;
    // Why a year without rates has no fees.
    QLabel *NoRatesLabel = nullptr;

    void ResetFrame() override;

private:
    void ShowPage();
    void Export();
    TPackCardTypeList m_kinds;
};

// Frame 26, "Statystyki opakowań": production, import and export of
// packaging per material, for one card kind or all of them.
class TPackStatsFrame : public TBaseFrame
{
public:
    explicit TPackStatsFrame(QWidget *parent = nullptr);

    QTabWidget *KindPager = nullptr;
    QTabWidget *StatsPager = nullptr;
    std::array<QTableWidget *, 3> Grids{};
    QPushButton *ExportBtn = nullptr;

    void ResetFrame() override;

private:
    void ShowKind();
    void Export();
    std::array<TPackStatsList, 3> m_stats;
};
