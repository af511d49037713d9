/*
 * Shows one waste flow, chosen by TFlowKind, as a table, a donut chart and a bar chart on three
 * tabs. FlowMember turns the kind into a TFlowMember holding captions, columns, loader and alert
 * rule, and the frame works from that description without asking for the kind again. Load fetches
 * the rows, shows them, rebuilds the code list and then draws the charts. The bars depend on two
 * alignments: row r of the code list is m_rows[r - 1], and series i is table column 2 + i.
 */
#include "FlowStatisticsUnit.h"

#include "AppErrors.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "ServicesDao.h"
#include "StatsTableUnit.h"
#include "ThemeUtils.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

using TStatsRows = std::vector<std::shared_ptr<TStats>>;

// The legend names the bar set in the chart, while box is the shorter caption of the check box
// that switches the series on and off.
struct TFlowSeries
{
    QString legend;
    QColor color; // invalid: the chart's own
    QString box;
};

// What sets one flow apart from the others.
struct TFlowMember
{
    // This becomes the name of the donut's pie series.
    QString donutLegend;
    // The order ties each entry to a table column, so adding or moving a value column means doing
    // the same here. The last entry must be "Razem", because the constructor ticks the last box at
    // the start. Columns past the last series, such as the permit flag of collected waste, get no
    // bars.
    std::vector<TFlowSeries> series; // one per value column, from column 2
    QString sheet;
    QString templateName;
    // Table columns handed to the export as numeric: the row number and the value columns, but not
    // the waste code in column 1 or a flag column.
    QList<int> numeric;
    // Builds a fresh column array for the grid; the constructor calls it once.
    std::function<TColumnConfigArray()> columns;
    // Fetches the rows for the page's scope and the two dates, already converted to the common
    // base type.
    std::function<TStatsRows(const TStatsPageFrame &, const QDate &, const QDate &)> load;
    // May be empty, as it is for produced and given waste; otherwise it tells whether a cell is to
    // be flagged.
    std::function<bool(const TBean &, int column)> alert;
};

// The cast is unchecked and expects a row derived from TStats. The result is null for a row
// without a waste code, and the row remains its owner.
const TWasteCode *FlowCodeOf(const TBean &bean)
{
    return static_cast<const TStats &>(bean).wastecode.get();
}

// The captions come in as plain char literals with Polish letters, so they are decoded as UTF-8.
// Passing false for summed suits figures that must not be added up, such as permit limits.
template <typename T, typename F> TColumnConfig FlowMass(const char *caption, int width, F mass, bool summed = true)
{
    return StatsMassColumn<T>(QString::fromUtf8(caption), width, mass, summed);
}

// Row number and waste code always take columns 0 and 1, so the first of the given values lands in
// column 2. The alert rules, the numeric lists and BarValue all count on that.
template <typename T> TColumnConfigArray FlowColumns(std::initializer_list<TColumnConfig> values)
{
    TColumnConfigArray columns{RowNumberColumn(QStringLiteral("Lp."), 48), StatsWasteCodeColumn(65, FlowCodeOf)};
    columns.insert(columns.end(), values.begin(), values.end());
    return columns;
}

// The rows of a data operation with the scope, the dates and the period.
template <typename T, typename Get> auto FlowLoader(Get get)
{
    // The member pointer is copied into the closure, which is stored in TFlowMember and called at
    // each load. The DAO fills a vector of the concrete row type, and the last line copies the
    // pointers into a vector of base pointers, so T has to derive from TStats. Both vectors share
    // ownership of the same rows.
    return [get](const TStatsPageFrame &page, const QDate &from, const QDate &to) {
        std::vector<std::shared_ptr<T>> typed;
        (ConnectedDao().*get)(page.StatsScope, page.ScopeCompany(), typed, from, to, WorkingContext().CurrentPeriod,
                              page.ScopeDepartment());
        return TStatsRows(typed.begin(), typed.end());
    };
}

// Recovery and disposal: a mass above its permit is flagged, an equal one not.
template <typename T> bool AboveProcessingPermit(const TBean &bean, int column)
{
    // Columns 2 and 4 hold the masses in and outside installations, each followed by its permit
    // column. A mass of 12 against a permit of 10 flags the mass cell, 10 against 10 does not, and
    // a missing permit held as 0 flags any positive mass. The column numbers must follow
    // ProcessingColumns.
    const auto &row = static_cast<const T &>(bean);
    return (column == 2 && row.permitted_in < row.mass_in) || (column == 4 && row.permitted_out < row.mass_out);
}

template <typename T> TColumnConfigArray ProcessingColumns()
{
    // The order is mass and permit in installations, mass and permit outside them, then the total,
    // giving columns 2 to 6. The permits are kept out of the summing.
    return FlowColumns<T>({FlowMass<T>("W instalacjach", 100, [](const T &s) { return s.mass_in; }),
                           FlowMass<T>(
                               "Decyzja", 100, [](const T &s) { return s.permitted_in; }, false),
                           FlowMass<T>("Poza instalacjami", 100, [](const T &s) { return s.mass_out; }),
                           FlowMass<T>(
                               "Decyzja", 100, [](const T &s) { return s.permitted_out; }, false),
                           FlowMass<T>("Razem", 100, [](const T &s) { return s.Total(); })});
}

// The five entries run parallel to ProcessingColumns. The first has no colour of its own and so
// takes one from the theme.
std::vector<TFlowSeries> ProcessingSeries()
{
    return {{QStringLiteral("W instalacjach"), {}, QStringLiteral("W instalacjach")},
            {QStringLiteral("W instalacjach (decyzja)"), Qt::yellow, QStringLiteral("W instal. (dec)")},
            {QStringLiteral("Poza instalacjami"), Qt::green, QStringLiteral("Poza instal.")},
            {QStringLiteral("Poza instalacjami (decyzja)"), Qt::blue, QStringLiteral("Poza inst. (dec)")},
            {QStringLiteral("Razem"), QColor(0xCC, 0x99, 0xFF), QStringLiteral("Razem")}};
}

// Each case must keep its series, numeric list, columns and alert rule in step, because they refer
// to one another by position alone.
TFlowMember FlowMember(TFlowKind kind)
{
    const QColor formGreen(0x33, 0x99, 0x66);
    switch (kind) {
    case TFlowKind::Produced: {
        using T = TProducedStats;
        // Six series match columns 2 to 7. The two permit columns have width 0 and stay out of
        // sight in the table, yet the bar chart can still read their values from the model.
        return {QStringLiteral("Wyprodukowane"),
                {{QStringLiteral("W instalacjach"), {}, QStringLiteral("W instalacjach")},
                 {QStringLiteral("Decyzja w instalacjach"), Qt::yellow, QStringLiteral("W instal. (dec)")},
                 {QStringLiteral("Poza instalacjami"), Qt::green, QStringLiteral("Poza instalac.")},
                 {QStringLiteral("Decyzja poza instalacjami"), Qt::blue, QStringLiteral("Poza inst. (dec)")},
                 {QStringLiteral("Usługi"), QColor(0xCC, 0x99, 0xFF), QStringLiteral("Usługi")},
                 {QStringLiteral("Razem"), {}, QStringLiteral("Razem")}},
                QStringLiteral("Wytworzone"),
                QStringLiteral("statystyki_wytworzone.xls"),
                {0, 2, 3, 4, 5, 6, 7},
                [] {
                    return FlowColumns<T>(
                        {FlowMass<T>("W instalacjach", 100, [](const T &s) { return s.produced_in; }),
                         FlowMass<T>(
                             "Decyzja", 0, [](const T &s) { return s.permitted_in; }, false),
                         FlowMass<T>("Poza instalacjami", 100, [](const T &s) { return s.produced_out; }),
                         FlowMass<T>(
                             "Decyzja", 0, [](const T &s) { return s.permitted_out; }, false),
                         FlowMass<T>("w tym ramach usług", 100, [](const T &s) { return s.produced_pgo; }),
                         FlowMass<T>("Razem", 100, [](const T &s) { return s.Total(); })});
                },
                FlowLoader<T>(&TDataDao::GetProducedStats),
                {}};
    }
    case TFlowKind::Collected: {
        using T = TCollectedStats;
        // Six series cover columns 2 to 7. The permit flag in column 8 has no series and is
        // missing from the numeric list.
        return {QStringLiteral("Zebrane"),
                {{QStringLiteral("Zebrane"), {}, QStringLiteral("Zebrane")},
                 {QStringLiteral("Przyjęte do odzysku"), formGreen, QStringLiteral("Do odzysku")},
                 {QStringLiteral("Formularz przyjęcia matali"), Qt::yellow, QStringLiteral("FPOM")},
                 {QStringLiteral("Odebrane komunalne"), Qt::blue, QStringLiteral("Komunalne")},
                 {QStringLiteral("Przyjęte z oddziału"), {}, QStringLiteral("Z oddziału")},
                 {QStringLiteral("Razem"), Qt::magenta, QStringLiteral("Razem")}},
                QStringLiteral("Przyjęte"),
                QStringLiteral("statystyki_zebrane.xls"),
                {0, 2, 3, 4, 5, 6, 7},
                [] {
                    return FlowColumns<T>(
                        {FlowMass<T>("Zebrane", 88, [](const T &s) { return s.collected; }),
                         FlowMass<T>("Przyjęte do\nodzysku", 88, [](const T &s) { return s.for_recovery; }),
                         FlowMass<T>("Formularz\nprzyjęcia metali", 88, [](const T &s) { return s.fpom; }),
                         FlowMass<T>("Odebrane\nkomunalne", 88, [](const T &s) { return s.communal; }),
                         FlowMass<T>("Przyjęte z\noddziału", 88, [](const T &s) { return s.moved_in; }),
                         FlowMass<T>("Razem", 88, [](const T &s) { return s.Total(); }),
                         StatsFlagColumn<T>(QStringLiteral("Decyzja"), 70,
                                            [](const T &s) { return s.collect_permitted; })});
                },
                FlowLoader<T>(&TDataDao::GetCollectedStats),
                // waste received without a permit to collect it
                [](const TBean &bean, int column) {
                    // The flagged cell is the total in column 7, not the permit column itself. A
                    // row with a total of 0 is left alone even without a permit.
                    const auto &row = static_cast<const T &>(bean);
                    return column == 7 && row.Total() > 0 && !row.collect_permitted;
                }};
    }
    case TFlowKind::Given: {
        using T = TGivenStats;
        return {QStringLiteral("Przekazane"),
                {{QStringLiteral("Przekazane firmom"), {}, QStringLiteral("Firmom")},
                 {QStringLiteral("Przekazane osobom fiz."), formGreen, QStringLiteral("Osobom fiz.")},
                 {QStringLiteral("Przekazane do oddziału"), Qt::yellow, QStringLiteral("Do oddziału")},
                 {QStringLiteral("Razem"), Qt::magenta, QStringLiteral("Razem")}},
                QStringLiteral("Przekazane"),
                QStringLiteral("statystyki_przekazane.xls"),
                {0, 2, 3, 4, 5},
                [] {
                    return FlowColumns<T>(
                        {FlowMass<T>("Przekazane\nfirmom", 100, [](const T &s) { return s.to_firms; }),
                         FlowMass<T>("Przekazane\nosobom fiz.", 100, [](const T &s) { return s.to_persons; }),
                         FlowMass<T>("Przekazane\ndo oddziału", 100, [](const T &s) { return s.to_departments; }),
                         FlowMass<T>("Razem", 100, [](const T &s) { return s.Total(); })});
                },
                FlowLoader<T>(&TDataDao::GetGivenStats),
                {}};
    }
    case TFlowKind::Recycled:
        return {QStringLiteral("Poddane odzyskowi"),
                ProcessingSeries(),
                QStringLiteral("Poddane odzyskowi"),
                QStringLiteral("statystyki_odzysk.xls"),
                {0, 2, 3, 4, 5, 6},
                &ProcessingColumns<TRecycledStats>,
                FlowLoader<TRecycledStats>(&TDataDao::GetRecycledStats),
                &AboveProcessingPermit<TRecycledStats>};
    case TFlowKind::Disposed:
        // Disposal is built after the switch, which also gives the function a return value on
        // every path.
        break;
    }
    return {QStringLiteral("Unieszkodliwione"),
            ProcessingSeries(),
            QStringLiteral("Poddane unieszkodliwianiu"),
            QStringLiteral("statystyki_unieszkodliwienie.xls"),
            {0, 2, 3, 4, 5, 6},
            &ProcessingColumns<TDisposedStats>,
            FlowLoader<TDisposedStats>(&TDataDao::GetDisposedStats),
            &AboveProcessingPermit<TDisposedStats>};
}

} // namespace

std::vector<TDonutSlice> DonutSlices(const QStringList &codes, const std::vector<double> &totals)
{
    double total = 0;
    for (double value : totals)
        total += value;
    const double threshold = total * 0.01;
    std::vector<TDonutSlice> large;
    int small = 0;
    double smallTotal = 0;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        if (totals[i] > threshold) {
            // A total without a matching code still gets its slice, with an empty label.
            large.push_back({i < std::size_t(codes.size()) ? codes[int(i)] : QString(), totals[i]});
        } else {
            // Zero totals are counted as well, so the number in brackets is the number of codes
            // grouped, not of those with a mass.
            ++small;
            smallTotal += totals[i];
        }
    }
    // The sort is stable, so codes with equal totals keep their table order. The remainder is
    // appended only afterwards and therefore stays last, even when it is larger than some of the
    // slices before it.
    std::stable_sort(large.begin(), large.end(),
                     [](const TDonutSlice &a, const TDonutSlice &b) { return a.value > b.value; });
    if (smallTotal > 0)
        large.push_back({QStringLiteral("Pozostałe[%1]").arg(small), smallTotal});
    return large;
}

// Each code takes 33 pixels per series plus 30, and 30 more are added once. Eight codes with two
// series give 8 * 96 + 30 = 798. Five codes with two series give 510, which is raised to the
// minimum of 661; 660 is raised as well.
int BarChartWidth(int codes, int series)
{
    const int width = codes * (33 * series + 30) + 30;
    return width <= 660 ? 661 : width;
}

// Holds the flow's description and the typed chart views. The views are owned by their Qt parents,
// so these are plain pointers.
struct TFlowStatisticsFrame::TChart
{
    TFlowMember member;
    QChartView *donut = nullptr;
    QChartView *bars = nullptr;
};

TFlowStatisticsFrame::TFlowStatisticsFrame(TFlowKind kind) : m_kind(kind), m_chart(std::make_unique<TChart>())
{
    m_chart->member = FlowMember(kind);
    const TFlowMember &member = m_chart->member;
    Pager = new QTabWidget(MainPanel);
    Pager->setObjectName(QStringLiteral("StatsPager"));

    // "Tabela"
    auto *tablePage = new QWidget;
    // FlowCodeOf gives the grid access to the waste code of each row.
    StatsGrid = NewStatsGrid(tablePage, member.columns(), FlowCodeOf);
    StatsGrid->setObjectName(QStringLiteral("StatsGrid"));
    StatsGrid->Model->AlertCell = member.alert;
    Filter = new TStatsDateFilter(tablePage);
    // Applying the filter loads without the donut; only ResetFrame asks for all three tabs.
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Load(false); }); });
    auto *exportButton = new QPushButton(QStringLiteral("Eksport"), tablePage);
    exportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(exportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Export(); }); });
    ExportButton = exportButton;
    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->addWidget(StatsGrid, 1);
    tableLayout->addWidget(Filter);
    auto *tableButtons = new QHBoxLayout;
    tableButtons->addWidget(exportButton);
    tableButtons->addStretch();
    tableLayout->addLayout(tableButtons);
    Pager->addTab(tablePage, QStringLiteral("Tabela"));

    // "Wykres 1"
    auto *donutPage = new QWidget;
    m_chart->donut = new QChartView(donutPage);
    m_chart->donut->setObjectName(QStringLiteral("ChartView1"));
    m_chart->donut->setRenderHint(QPainter::Antialiasing);
    m_chart->donut->chart()->legend()->hide();
    DonutView = m_chart->donut;
    auto *saveDonut = new QPushButton(QStringLiteral("Zapisz"), donutPage);
    connect(saveDonut, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveChart(DonutView); }); });
    SaveDonutButton = saveDonut;
    auto *donutLayout = new QVBoxLayout(donutPage);
    donutLayout->addWidget(m_chart->donut, 1);
    auto *donutButtons = new QHBoxLayout;
    donutButtons->addWidget(saveDonut);
    donutButtons->addStretch();
    donutLayout->addLayout(donutButtons);
    Pager->addTab(donutPage, QStringLiteral("Wykres 1"));

    // "Wykres 2"
    auto *barPage = new QWidget;
    BarScroll = new QScrollArea(barPage);
    BarScroll->setObjectName(QStringLiteral("BarScroll"));
    m_chart->bars = new QChartView;
    m_chart->bars->setObjectName(QStringLiteral("ChartView2"));
    BarView = m_chart->bars;
    BarScroll->setWidget(m_chart->bars);
    // The chart must keep the width FillBars gives it, so that the area scrolls. With a resizable
    // widget the scroll area would impose its own size.
    BarScroll->setWidgetResizable(false);
    CodeList = new QTableWidget(barPage);
    CodeList->setObjectName(QStringLiteral("CodeList"));
    CodeList->setColumnCount(2);
    CodeList->horizontalHeader()->hide();
    CodeList->verticalHeader()->hide();
    CodeList->setColumnWidth(0, 91);
    CodeList->setColumnWidth(1, 23);
    CodeList->setFixedWidth(91 + 23 + 20);
    connect(CodeList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only the tick boxes in column 1 matter here. While m_filling is set, the program itself
        // is changing the items and the bars must not be redrawn.
        if (!m_filling && item->column() == 1)
            RunButtonHandler([this, item] { CodeListClicked(item->row()); });
    });
    auto *seriesBox = new QGroupBox(QStringLiteral("Wybierz dane"), barPage);
    auto *seriesLayout = new QVBoxLayout(seriesBox);
    for (std::size_t i = 0; i < member.series.size(); ++i) {
        auto *box = new QCheckBox(member.series[i].box, seriesBox);
        box->setObjectName(QStringLiteral("SeriesCheckBox%1").arg(i + 1));
        // at first only "Razem"
        box->setChecked(i + 1 == member.series.size());
        // Connected after setChecked, so the initial tick does not draw bars before there are any
        // rows.
        connect(box, &QCheckBox::toggled, this, [this] { RunButtonHandler([this] { FillBars(); }); });
        seriesLayout->addWidget(box);
        SeriesBoxes << box;
    }
    auto *saveBars = new QPushButton(QStringLiteral("Zapisz"), barPage);
    connect(saveBars, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveChart(BarView); }); });
    SaveBarButton = saveBars;
    auto *barLayout = new QHBoxLayout(barPage);
    barLayout->addWidget(BarScroll, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(CodeList, 1);
    side->addWidget(seriesBox);
    side->addWidget(saveBars);
    barLayout->addLayout(side);
    Pager->addTab(barPage, QStringLiteral("Wykres 2"));

    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(Pager);
}

// Defined here because the unique_ptr needs the complete TChart to destroy it.
TFlowStatisticsFrame::~TFlowStatisticsFrame() = default;

void TFlowStatisticsFrame::ApplyFrameTheme()
{
    const TThemeChartColors colors = ThemeChartColors();
    for (QChartView *view : {m_chart->donut, m_chart->bars}) {
        // Without a theme background the chart keeps its current brush.
        if (!colors.Background.isValid())
            continue;
        QLinearGradient fill(0, 0, 0, 1);
        // In this mode the coordinates run from 0 to 1 over the painted object, so the gradient
        // spans the chart from top to bottom at any size. Without an end colour both stops are
        // equal and the fill is plain.
        fill.setCoordinateMode(QGradient::ObjectBoundingMode);
        fill.setColorAt(0, colors.Background);
        fill.setColorAt(1, colors.BackgroundEnd.isValid() ? colors.BackgroundEnd : colors.Background);
        view->chart()->setBackgroundBrush(fill);
    }
}

void TFlowStatisticsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    Pager->setCurrentIndex(0);
    // The dates must be reset before Load reads them.
    Filter->Reset();
    Load(true);
}

// The donut keeps the figures of the last whole load: "Zastosuj" narrows the
// table and the bars only.
void TFlowStatisticsFrame::Load(bool withDonut)
{
    // If the loader throws, the assignment does not happen, and the rows, code list and charts
    // stay as they were. Afterwards the code list has to be rebuilt before FillBars, which matches
    // its ticks to m_rows by position.
    m_rows = m_chart->member.load(*this, Filter->DateFrom->date(), Filter->DateTo->date());
    ShowStatsRows(*StatsGrid, m_rows);
    FillCodeList();
    if (withDonut)
        FillDonut();
    FillBars();
}

void TFlowStatisticsFrame::FillCodeList()
{
    // Until the loop ends some rows have no items, and BarCodes reads the tick of each row without
    // a null check. The flag keeps itemChanged from starting a redraw in that state.
    m_filling = true;
    CodeList->clearContents();
    // Row 0 is an extra line with no code whose box ticks or clears all the others, so the list is
    // one longer than m_rows.
    CodeList->setRowCount(int(m_rows.size()) + 1);
    for (int row = 0; row <= int(m_rows.size()); ++row) {
        const TWasteCode *code = row ? m_rows[std::size_t(row - 1)]->wastecode.get() : nullptr;
        auto *name = new QTableWidgetItem(code ? QString(code->code) : QString());
        name->setFlags(Qt::ItemIsEnabled);
        CodeList->setItem(row, 0, name);
        auto *box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A new load ticks every code again, so an earlier choice of codes does not survive it.
        box->setCheckState(Qt::Checked);
        CodeList->setItem(row, 1, box);
    }
    m_filling = false;
}

void TFlowStatisticsFrame::CodeListClicked(int row)
{
    if (row == 0) {
        // Setting the ticks raises itemChanged for each changed row. The flag holds those back, so
        // the bars are drawn once at the end rather than once per row.
        m_filling = true;
        const Qt::CheckState state = CodeList->item(0, 1)->checkState();
        for (int r = 1; r < CodeList->rowCount(); ++r)
            CodeList->item(r, 1)->setCheckState(state);
        m_filling = false;
    }
    FillBars();
}

// The value column whose total the donut shows: "Razem", the last summed one.
static int FlowTotalColumn(const TColumnConfigArray &columns)
{
    // The search runs from the right, so a column after the total is passed over: for collected
    // waste it skips the flag in column 8 and stops at 7. It finds the column by its caption, so
    // renaming "Razem" would give -1 and an empty donut.
    for (int column = int(columns.size()) - 1; column > 1; --column)
        if (columns[std::size_t(column)].Caption == QLatin1String("Razem"))
            return column;
    return -1;
}

void TFlowStatisticsFrame::FillDonut()
{
    const TColumnConfigArray &columns = StatsGrid->Model->Columns();
    const int totalColumn = FlowTotalColumn(columns);
    QStringList codes;
    std::vector<double> totals;
    for (const auto &row : m_rows) {
        codes << (row->wastecode ? QString(row->wastecode->code) : QString());
        // Codes and totals are filled in step, one entry of each per row, since DonutSlices pairs
        // them by index.
        totals.push_back(totalColumn > 0 ? columns[std::size_t(totalColumn)].Number(*row) : 0.0);
    }
    m_donut = DonutSlices(codes, totals);
    QChart *chart = m_chart->donut->chart();
    // This also deletes the old series, so the new one can be allocated without keeping a pointer
    // to the last.
    chart->removeAllSeries();
    auto *series = new QPieSeries;
    series->setName(m_chart->member.donutLegend);
    series->setHoleSize(0.4);
    // The slices take the theme's chart colours in turn, in its opacity.
    const TThemeChartColors colors = ThemeChartColors();
    for (const TDonutSlice &slice : m_donut) {
        // The label has the code on one line and the mass with four decimals below it, for example
        // "12.5000 Mg".
        QPieSlice *pie =
            series->append(slice.label + QStringLiteral("\n") + QString::asprintf("%.4f Mg", slice.value), slice.value);
        pie->setLabelVisible(true);
        pie->setLabelPosition(QPieSlice::LabelOutside);
        // After the append, count() - 1 is the index of this slice, and the modulo starts the
        // colours over when they run out. The theme's list must not be empty, or the modulo would
        // divide by zero.
        QColor color = colors.Points[std::size_t(series->count() - 1) % colors.Points.size()];
        if (color.isValid()) {
            color.setAlpha(colors.StatsOpacity);
            pie->setColor(color);
            pie->setBorderColor(color);
        }
    }
    chart->addSeries(series);
}

// Gives the ticked codes in table order; row 0, the box for all, is not a code and is skipped.
QStringList TFlowStatisticsFrame::BarCodes() const
{
    QStringList codes;
    for (int row = 1; row < CodeList->rowCount(); ++row)
        if (CodeList->item(row, 1)->checkState() == Qt::Checked)
            codes << CodeList->item(row, 0)->text();
    return codes;
}

QStringList TFlowStatisticsFrame::ShownSeries() const
{
    QStringList shown;
    // SeriesBoxes and member.series have the same order and length, because the constructor adds
    // one box per series.
    for (int i = 0; i < SeriesBoxes.size(); ++i)
        if (SeriesBoxes[i]->isChecked())
            shown << m_chart->member.series[std::size_t(i)].legend;
    return shown;
}

// The code argument counts ticked rows only, in the order BarCodes lists them. If row 2 of rows 1
// to 3 is cleared, code 1 means row 3 and so m_rows[2]. The series argument is offset by 2 to
// reach its column, so series 0 reads column 2. An index past the last ticked row gives 0.
double TFlowStatisticsFrame::BarValue(int series, int code) const
{
    int ticked = 0;
    for (int row = 1; row < CodeList->rowCount(); ++row) {
        if (CodeList->item(row, 1)->checkState() != Qt::Checked)
            continue;
        if (ticked++ == code)
            return StatsGrid->Model->Columns()[std::size_t(2 + series)].Number(*m_rows[std::size_t(row - 1)]);
    }
    return 0;
}

void TFlowStatisticsFrame::FillBars()
{
    const QStringList codes = BarCodes();
    QChart *chart = m_chart->bars->chart();
    chart->removeAllSeries();
    // Removing the series leaves the axes in the chart, and each redraw would otherwise add
    // another pair.
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *series = new QBarSeries;
    const TThemeChartColors colors = ThemeChartColors();
    int shown = 0;
    // The n-th series without a colour of its own takes the theme's n-th.
    std::size_t uncoloured = 0;
    for (int i = 0; i < SeriesBoxes.size(); ++i) {
        const TFlowSeries &serie = m_chart->member.series[std::size_t(i)];
        // The theme colour is picked and counted before the check box is looked at, so hiding one
        // series does not recolour the others. For collected waste "Zebrane" takes the first theme
        // colour and "Przyjęte z oddziału" the second, whether or not the first is shown.
        const TThemeChartColors::TSeries &themed = colors.Series[uncoloured % colors.Series.size()];
        if (!serie.color.isValid())
            ++uncoloured;
        if (!SeriesBoxes[i]->isChecked())
            continue;
        ++shown;
        auto *set = new QBarSet(serie.legend);
        QColor color = serie.color.isValid() ? serie.color : themed.color;
        if (color.isValid()) {
            color.setAlpha(colors.SeriesOpacity);
            set->setColor(color);
            // Only a series coloured by the theme gets the theme's border; one with a fixed colour
            // keeps the default.
            if (!serie.color.isValid() && themed.border.isValid())
                set->setBorderColor(themed.border);
        }
        for (int code = 0; code < codes.size(); ++code)
            *set << BarValue(i, code);
        series->append(set);
    }
    // The series and both axes must belong to the chart before attachAxis can link them, which
    // fixes the order of these calls.
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(codes);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    values->setMin(0);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    // The casts give the list a single element type, as the two axes have different classes.
    for (QAbstractAxis *axis : {static_cast<QAbstractAxis *>(categories), static_cast<QAbstractAxis *>(values)}) {
        if (colors.Axes.isValid()) {
            axis->setLinePenColor(colors.Axes);
            axis->setLabelsColor(colors.Axes);
        }
        if (colors.AxesEnd.isValid())
            axis->setGridLineColor(colors.AxesEnd);
    }
    // The width follows the ticked codes and the shown series, so the chart grows past the scroll
    // area instead of squeezing its bars. The height is fixed.
    m_chart->bars->resize(BarChartWidth(int(codes.size()), shown), 436);
}

void TFlowStatisticsFrame::SaveChart(QWidget *view)
{
    // An empty name means that no file was chosen, and nothing is saved or reported.
    const QString file = StatsImageFileChooser()(QStringLiteral("wykres.jpg"));
    if (file.isEmpty())
        return;
    // the picture is taken at the chart's own size
    if (!view->grab().save(file, "JPG", 100))
        throw EAppError(QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały "
                                       "zapisane."));
}

// Exports the table as last loaded, so the dates applied in the filter count, while the ticks on
// the bar chart tab do not.
void TFlowStatisticsFrame::Export()
{
    const TFlowMember &member = m_chart->member;
    ExportStatsGrid(*StatsGrid, member.sheet, member.numeric, 2, member.templateName);
}
