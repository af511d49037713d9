#pragma once

#include "BeanBase.h"
#include "StatsPageUnit.h"

#include <QColor>
#include <QList>
#include <QString>
#include <vector>

class QCheckBox;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QWidget;
class TBeanGrid;

// The five flows of the waste statistics (panels 313 to 317).
enum class TFlowKind { Produced, Collected, Given, Recycled, Disposed };

// One slice of the donut: a code's total, or "Pozostałe[n]" for the codes at
// or under 1 % of the grand total added up.
struct TDonutSlice
{
    QString label;
    double value = 0;
};
// The slices of the rows' totals: the large ones largest first, then the
// small ones as one slice when they add up to more than 0.
std::vector<TDonutSlice> DonutSlices(const QStringList &codes, const std::vector<double> &totals);
// The width of the bar chart for `codes` ticked codes and `series` shown
// series; never below 661 px, so the chart fills its box.
int BarChartWidth(int codes, int series);

// A page of one flow: "Tabela" (the statistics table), "Wykres 1" (a donut of
// each code's total) and "Wykres 2" (bars of the ticked codes, one series
// per value column the user switches on).
class TFlowStatisticsFrame : public TStatsPageFrame
{
public:
    explicit TFlowStatisticsFrame(TFlowKind kind);
    ~TFlowStatisticsFrame() override;

    QTabWidget *Pager = nullptr;
    TBeanGrid *StatsGrid = nullptr;
    TStatsDateFilter *Filter = nullptr;
    QWidget *ExportButton = nullptr;
    QWidget *DonutView = nullptr;
    QWidget *SaveDonutButton = nullptr;
    QScrollArea *BarScroll = nullptr;
    QWidget *BarView = nullptr;
    QWidget *SaveBarButton = nullptr;
    // Column 0 the code, column 1 its check box; row 0 ticks or clears them all.
    QTableWidget *CodeList = nullptr;
    QList<QCheckBox *> SeriesBoxes;

    void ResetFrame() override;
    // The charts' background in the theme's chart colours.
    void ApplyFrameTheme() override;

    TFlowKind Kind() const { return m_kind; }
    const std::vector<TDonutSlice> &Donut() const { return m_donut; }
    // The codes the bar chart shows, in list order.
    QStringList BarCodes() const;
    // Per series shown: its legend text.
    QStringList ShownSeries() const;
    double BarValue(int series, int code) const;

private:
    struct TChart;

    void Load(bool withDonut);
    void FillCodeList();
    void CodeListClicked(int row);
    void FillDonut();
    void FillBars();
    void SaveChart(QWidget *view);
    void Export();

    TFlowKind m_kind;
    std::vector<std::shared_ptr<TStats>> m_rows;
    std::vector<TDonutSlice> m_donut;
    std::unique_ptr<TChart> m_chart;
    bool m_filling = false;
};
