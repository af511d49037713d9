/*
 * Gathers one contractor's dealings per waste code (received, given, produced and transported) and
 * shows each kind in its own tab. New figures come through SetContrahent, ContrahentDepChosen or
 * ContrahStatsDateFilterClick; each calls LoadContrahentStats, which replaces the four member
 * lists, and later FillStatsGrids. The grids get raw pointers to the rows in those lists, so a
 * load has to be followed by a refill. Filters typed into the tables outlive a change of
 * contractor or place, but the date button clears them.
 */
#include "ContrahentStatsUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansStatistics.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"
#include "ServicesDao.h"
#include "StatsTableUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const TWasteCode *ContrahStatsCodeOf(const TBean &bean)
{
    // The cast is unchecked, so the grid may hold only TContrahStats rows. The row keeps ownership
    // of the code and may have none, which gives nullptr.
    return static_cast<const TContrahStats &>(bean).wastecode.get();
}

using TContrahGroupOf = TContrahMasses TContrahDealings::*;

// Mass, dry mass and cards of one kind of dealings. The dry mass shows four
// decimals without thousands separators.
void AddContrahGroupColumns(TColumnConfigArray &columns, TContrahGroupOf group, const QString &massCaption)
{
    using T = TContrahStats;
    // The group is a pointer to member, so the same three columns serve whichever masses of
    // TContrahDealings the caller names. The lambdas copy it, as they outlive this call inside the
    // column configuration.
    columns.push_back(StatsMassColumn<T>(massCaption, 100, [group](const T &s) { return (s.*group).mass; }));
    TColumnConfig dry =
        StatsMassColumn<T>(QStringLiteral("Sucha masa"), 100, [group](const T &s) { return (s.*group).dry_mass; });
    // Only the displayed text is replaced; the rest of the column stays as StatsMassColumn made
    // it. QString::number writes a point whatever the locale, hence the swap: 1234.5 shows as
    // 1234,5000.
    dry.Text = [group](const TBean &bean) {
        return QString::number((static_cast<const T &>(bean).*group).dry_mass, 'f', 4)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    };
    columns.push_back(std::move(dry));
    columns.push_back(StatsMassColumn<T>(
        QStringLiteral("KPO"), 100, [group](const T &s) { return double((s.*group).count); }, false, 0));
}

TColumnConfigArray ContrahCodeColumns()
{
    // These two columns lead every table here, so the first group of masses starts at column 2 and
    // a second one at column 5.
    TColumnConfig code = StatsWasteCodeColumn(98, ContrahStatsCodeOf);
    code.Caption = QStringLiteral("Kod odpadów");
    return {RowNumberColumn(QStringLiteral("Lp."), 50), std::move(code)};
}

TBeanGrid *NewContrahGroupTable(QWidget *parent, TContrahGroupOf group, const char *name)
{
    TColumnConfigArray columns = ContrahCodeColumns();
    AddContrahGroupColumns(columns, group, QStringLiteral("Masa [Mg]"));
    TBeanGrid *grid = NewStatsGrid(parent, std::move(columns), ContrahStatsCodeOf);
    grid->setObjectName(QLatin1String(name));
    grid->SetHeaderRows(1, 30);
    return grid;
}

TBeanGrid *NewContrahTransportedTable(QWidget *parent)
{
    TColumnConfigArray columns = ContrahCodeColumns();
    // two blanks before the unit, as the sheet's caption has always had them
    AddContrahGroupColumns(columns, &TContrahDealings::carried_received, QStringLiteral("Masa  [Mg]"));
    AddContrahGroupColumns(columns, &TContrahDealings::carried_given, QStringLiteral("Masa [Mg]"));
    TBeanGrid *grid = NewStatsGrid(parent, std::move(columns), ContrahStatsCodeOf);
    grid->setObjectName(QStringLiteral("ConTransportedStatsGrid"));
    grid->SetHeaderRows(2, 24);
    grid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    grid->SetHeaderCell(0, 1, QStringLiteral("Kod odpadów"), 2);
    // Each group cell spans the three columns AddContrahGroupColumns adds: 2 to 4 and 5 to 7. A
    // fourth column per group would change these spans, the loop below and the column numbers in
    // ExportBtnClick.
    grid->SetHeaderCell(0, 2, QStringLiteral("Transport przyjęcie"), 1, 3);
    grid->SetHeaderCell(0, 5, QStringLiteral("Transport przekazanie"), 1, 3);
    // The lower header row repeats the captions of the columns, so the two mass captions are set
    // in one place only.
    for (int column = 2; column <= 7; ++column)
        grid->SetHeaderCell(1, column, grid->Model->Columns()[std::size_t(column)].Caption);
    return grid;
}

// A new load keeps the filter the user typed: the rows are filtered again
// and the "Suma" row totals the rows left.
void RefillContrahTable(TBeanGrid &grid, const TContrahStatsList &rows)
{
    std::vector<TBean *> beans;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The Id becomes the position in this load, so it says nothing about the waste code: Id 2
        // may be another code after the next load. The list must outlive its use in the grid,
        // which gets plain pointers.
        rows[i]->Id = int(i);
        beans.push_back(rows[i].get());
    }
    grid.Model->SetBeans(std::move(beans));
    FitStatsHeaderCaptions(grid);
    BuildGridFilterFromRow(grid, -1, {}, {}, grid.FilterEditorType, {});
}

} // namespace

TContrahentStatsFrame::TContrahentStatsFrame()
{
    auto *group = new QGroupBox(QStringLiteral("Kontrahent"), MainPanel);
    auto *form = new QFormLayout(group);
    FContrahentL = new QLabel(QStringLiteral("-"), group);
    FContrahentL->setObjectName(QStringLiteral("FContrahentL"));
    form->addRow(QStringLiteral("Nazwa"), FContrahentL);
    auto *searchRow = new QHBoxLayout;
    FSearchContrahent = new TLookupEdit(QStringLiteral("szukaj..."), group);
    FSearchContrahent->setObjectName(QStringLiteral("FSearchContrahent"));
    ChooseContrahentBtn = new QPushButton(QStringLiteral("Wybierz"), group);
    ChooseContrahentBtn->setObjectName(QStringLiteral("ChooseContrahentBtn"));
    searchRow->addWidget(FSearchContrahent, 1);
    searchRow->addWidget(ChooseContrahentBtn);
    form->addRow(searchRow);
    FContrahentDep = new QComboBox(group);
    FContrahentDep->setObjectName(QStringLiteral("FContrahentDep"));
    FContrahentDep->setMinimumWidth(180);
    form->addRow(QStringLiteral("Oddział kontrahenta"), FContrahentDep);

    Filter = new TStatsDateFilter(MainPanel);
    Filter->ApplyButton->setObjectName(QStringLiteral("ContrahStatsDateFilter"));

    ContrahentStatsPager = new QTabWidget(MainPanel);
    ContrahentStatsPager->setObjectName(QStringLiteral("ContrahentStatsPager"));
    ConReceivedStatsGrid =
        NewContrahGroupTable(ContrahentStatsPager, &TContrahDealings::received, "ConReceivedStatsGrid");
    ConGivenStatsGrid = NewContrahGroupTable(ContrahentStatsPager, &TContrahDealings::given, "ConGivenStatsGrid");
    ConProducedStatsGrid =
        NewContrahGroupTable(ContrahentStatsPager, &TContrahDealings::produced, "ConProducedStatsGrid");
    ConTransportedStatsGrid = NewContrahTransportedTable(ContrahentStatsPager);
    // The grids themselves are the pages. ContrahStatsDateFilterClick casts the current page to
    // TBeanGrid, and with a container around the grid that cast would fail and the focus would not
    // move.
    ContrahentStatsPager->addTab(ConReceivedStatsGrid, QStringLiteral("Przyjęte"));
    ContrahentStatsPager->addTab(ConGivenStatsGrid, QStringLiteral("Przekazane"));
    ContrahentStatsPager->addTab(ConProducedStatsGrid, QStringLiteral("Wytworzone"));
    ContrahentStatsPager->addTab(ConTransportedStatsGrid, QStringLiteral("Transportowane"));

    ExportBtn = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportBtn->setObjectName(QStringLiteral("ExportBtn"));

    auto *layout = new QVBoxLayout(MainPanel);
    auto *top = new QHBoxLayout;
    top->addWidget(group);
    auto *filterColumn = new QVBoxLayout;
    filterColumn->addStretch();
    filterColumn->addWidget(Filter);
    top->addLayout(filterColumn);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(ContrahentStatsPager, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportBtn);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(ChooseContrahentBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // The chooser may come back with no contractor; the present one and its figures then
            // stay.
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                if (chosen)
                    SetContrahent(chosen);
            });
        });
    });
    // The cast relies on the search list holding contractors only, which is what ResetFrame puts
    // into it.
    FSearchContrahent->Chosen = [this](const TBeanPtr &bean) {
        RunButtonHandler([this, bean] { SetContrahent(std::static_pointer_cast<TContrahent>(bean)); });
    };
    // only the user's choices: a refill of the combo selects without a load
    connect(FContrahentDep, &QComboBox::activated, this,
            [this](int index) { RunButtonHandler([this, index] { ContrahentDepChosen(index); }); });
    connect(Filter->ApplyButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ContrahStatsDateFilterClick(); }); });
    connect(ExportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportBtnClick(); }); });
}

void TContrahentStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    // The dates are reset before SetContrahent, because that call already loads with them. The
    // contractor chosen earlier is kept and loaded again; with none chosen yet, the tables are
    // filled with empty lists.
    Filter->Reset();
    SetContrahent(m_contrahent);
    TBeanList contrahents(CachedContrahentList().begin(), CachedContrahentList().end());
    FSearchContrahent->SetBeans(contrahents);
}

void TContrahentStatsFrame::SetContrahent(const TContrahentPtr &contrahent)
{
    m_contrahent = contrahent;
    // its places of business as they are now
    if (m_contrahent && m_contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(m_contrahent);
    ShowBeanInLabel(FContrahentL, m_contrahent.get());
    // The combo is filled before the load because it may correct m_place and m_allPlaces, which
    // the queries use. Loading first would ask for a place of the former contractor.
    FillContrahentDepCombo();
    LoadContrahentStats();
    ClearCurrentRows();
    FillStatsGrids();
}

void TContrahentStatsFrame::FillContrahentDepCombo()
{
    FContrahentDep->clear();
    // m_places runs parallel to the combo from its third item on, so both are emptied together.
    // Without a contractor both stay empty, and the choice of place is kept for the next one.
    m_places.clear();
    if (m_contrahent) {
        FContrahentDep->addItem(QStringLiteral("Wszystkie"));
        FContrahentDep->addItem(QStringLiteral("Bez oddziału"));
        // Deleted places are skipped in the list and the combo alike, which keeps item index minus
        // 2 equal to the position in m_places.
        for (const TContrahentDepPtr &place : m_contrahent->departments)
            if (place && !place->Deleted) {
                m_places.push_back(place);
                FContrahentDep->addItem(place->name);
            }
        // The choice has three states: m_allPlaces set is item 0, no place with m_allPlaces unset
        // is item 1, and a place is item 2 or later. "Bez oddziału" therefore carries over to
        // another contractor.
        int chosen = 0;
        if (!m_allPlaces && !m_place) {
            chosen = 1;
        } else if (!m_allPlaces) {
            const auto found = std::find_if(m_places.begin(), m_places.end(),
                                            [this](const TContrahentDepPtr &p) { return p->Id == m_place->Id; });
            if (found != m_places.end()) {
                // The place is taken from the new list in exchange for the older object with the
                // same Id. Found second in m_places, it is item 2 + 1 = 3.
                m_place = *found;
                chosen = 2 + int(found - m_places.begin());
            } else {
                // not one of this contractor's places
                m_allPlaces = true;
                m_place = nullptr;
            }
        }
        FContrahentDep->setCurrentIndex(chosen);
    }
    FitComboDropDownHeight(FContrahentDep);
    FitComboDropDownWidth(FContrahentDep);
}

void TContrahentStatsFrame::ContrahentDepChosen(int index)
{
    if (index < 0)
        return;
    // Index 0 sets m_allPlaces, index 1 leaves it unset with no place, and index 3 picks
    // m_places[1]. The queries need both members, since an empty m_place alone does not tell the
    // first two apart.
    m_allPlaces = index == 0;
    m_place = index >= 2 && index - 2 < int(m_places.size()) ? m_places[std::size_t(index - 2)] : nullptr;
    LoadContrahentStats();
    ClearCurrentRows();
    FillStatsGrids();
}

void TContrahentStatsFrame::LoadContrahentStats()
{
    // The four queries fill local lists and the members change only after the last one, so a query
    // that throws leaves all four as they were. Without a contractor the lists stay empty and the
    // members are emptied.
    TContrahStatsList received, given, produced, carried;
    if (m_contrahent) {
        const QDate from = Filter->DateFrom->date(), to = Filter->DateTo->date();
        const TPeriodPtr &period = WorkingContext().CurrentPeriod;
        const int department = ScopeDepartment();
        // The department's number goes to the queries in either scope; this flag is passed beside
        // it.
        const bool departmentOnly = StatsScope == 1;
        TDataDao &dao = ConnectedDao();
        dao.GetContrahGivenStats(m_contrahent, department, given, m_place, m_allPlaces, departmentOnly, from, to,
                                 period);
        dao.GetContrahReceivedStats(m_contrahent, department, received, m_place, m_allPlaces, departmentOnly, from, to,
                                    period);
        dao.GetContrahProducedStats(m_contrahent, department, produced, m_place, m_allPlaces, departmentOnly, from, to,
                                    period);
        // the carrier's cards, whatever place of business
        dao.GetContrahTransportedStats(m_contrahent, department, carried, departmentOnly, from, to, period);
    }
    m_received = std::move(received);
    m_given = std::move(given);
    m_produced = std::move(produced);
    m_carried = std::move(carried);
}

void TContrahentStatsFrame::FillStatsGrids()
{
    RefillContrahTable(*ConReceivedStatsGrid, m_received);
    RefillContrahTable(*ConGivenStatsGrid, m_given);
    RefillContrahTable(*ConProducedStatsGrid, m_produced);
    RefillContrahTable(*ConTransportedStatsGrid, m_carried);
}

void TContrahentStatsFrame::ClearCurrentRows()
{
    // -1 matches none of the rows, as RefillContrahTable numbers them from 0. A kept Id would
    // point at whatever code has that position after the next load.
    for (TBeanGrid *grid : {ConReceivedStatsGrid, ConGivenStatsGrid, ConProducedStatsGrid, ConTransportedStatsGrid})
        grid->Model->SetSelectedId(-1);
}

void TContrahentStatsFrame::ContrahStatsDateFilterClick()
{
    // Without a contractor the button does nothing, and typed filters stay too.
    if (!m_contrahent)
        return;
    if (auto *active = qobject_cast<TBeanGrid *>(ContrahentStatsPager->currentWidget()))
        active->View->setFocus();
    for (TBeanGrid *grid : {ConReceivedStatsGrid, ConGivenStatsGrid, ConProducedStatsGrid, ConTransportedStatsGrid}) {
        // The filter row is emptied before FillStatsGrids, which builds the filter again from what
        // stands in that row; otherwise the old filter would come back with the new figures.
        ResetFilterRow(*grid);
        grid->Model->ClearFilter();
        grid->UpdateStrips();
    }
    LoadContrahentStats();
    FillStatsGrids();
}

void TContrahentStatsFrame::ExportBtnClick()
{
    // Refilling from the lists already loaded applies the filter rows as they stand now; no query
    // runs here.
    FillStatsGrids();
    const QList<int> numeric{0, 2, 3, 4};
    // Column 1, the waste code, is left out of the numeric columns. The last number is one more
    // than the grid's header rows: 2 for the three plain tables, 3 for the transport table with
    // its group captions.
    ExportStatsGrids({{ConReceivedStatsGrid, QStringLiteral("Przyjęte"), numeric, 2},
                      {ConGivenStatsGrid, QStringLiteral("Przekazane"), numeric, 2},
                      {ConProducedStatsGrid, QStringLiteral("Wytworzone"), numeric, 2},
                      {ConTransportedStatsGrid, QStringLiteral("Transportowane"), {0, 2, 3, 4, 5, 6, 7}, 3}},
                     QStringLiteral("statystyki_kontrahentow.xls"));
}
