/*
 * Builds three contractor statistics pages, each a table with buttons or a date filter below it
 * where the page has them. The constructors only describe columns and wire buttons; rows arrive
 * when ResetFrame runs or the filter's apply button is clicked. They travel from the DAO into a
 * local list, then into m_rows, then through ShowStatsRows into the grid, so a fetch that throws
 * leaves m_rows as it was. Header cells, hints and export lists address columns by number, so
 * moving a column means changing those numbers too.
 */
#include "ContrahentStatsUnits.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansStatistics.h"
#include "DataUnit.h"
#include "PrintReportUnit.h"
#include "ServicesDao.h"
#include "StatsTableUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The table over the page, then the date filter and the buttons.
void LayOutStatsPage(QWidget *panel, TBeanGrid *grid, QWidget *filter, std::initializer_list<QWidget *> buttons)
{
    // Stretch factor 1 gives the grid the spare height. A null filter is simply left out, and with
    // an empty button list the bottom row holds nothing but its stretch.
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(grid, 1);
    if (filter)
        layout->addWidget(filter);
    auto *row = new QHBoxLayout;
    for (QWidget *button : buttons)
        row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
}

// The parent owns the button and deletes it. The name is not displayed; it becomes the Qt object
// name, by which findChild or a style sheet can reach the button.
QPushButton *NewStatsButton(QWidget *parent, const QString &caption, const char *name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The cast is unchecked, so the bean must be a row of the PSZOK table. The row keeps ownership of
// the code, and the result is null when the row has none.
const TWasteCode *PszokCodeOf(const TBean &bean)
{
    return static_cast<const TContrahentPszokStats &>(bean).wastecode.get();
}

// Works like PszokCodeOf, but the bean must be a row of the permits table; the two row types are
// not interchangeable here.
const TWasteCode *DecisionCodeOf(const TBean &bean)
{
    return static_cast<const TContrahentDecisionStats &>(bean).wastecode.get();
}

// Mass, dry mass and cards of one kind of dealings.
void AddDealingColumns(TColumnConfigArray &columns, TContrahMasses TContrahDealings::*group)
{
    using T = TAllContrahStats;
    // The lambdas copy the member pointer, because they run long after this function has returned.
    // One set of three columns can thus serve whichever group of masses the caller names.
    columns.push_back(
        StatsMassColumn<T>(QStringLiteral("Masa [Mg]"), 75, [group](const T &s) { return (s.*group).mass; }));
    // Width 0 keeps the column hidden while its values stay in the model, where ExportBtnClick can
    // bring them out.
    columns.push_back(
        StatsMassColumn<T>(QStringLiteral("Sucha masa"), 0, [group](const T &s) { return (s.*group).dry_mass; }));
    // The number of cards is turned into a double to fit a mass column, and false keeps it out of
    // the summing.
    columns.push_back(StatsMassColumn<T>(
        QStringLiteral("KPO"), 50, [group](const T &s) { return double((s.*group).count); }, false, 0));
}

} // namespace

// Column 0 is the row number, 1 the contractor, and then come five groups of three, so group g
// starts at column 2 + 3 * g. For the third group, g = 2, that gives 8 for mass, 9 for dry mass
// and 10 for the count. The order of the AddDealingColumns calls has to match the group captions
// below.
TAllContrahentStatsFrame::TAllContrahentStatsFrame()
{
    using T = TAllContrahStats;
    TColumnConfigArray columns{RowNumberColumn(QStringLiteral("Lp."), 50),
                               TextColumn<T>(QStringLiteral("Kontrahent"), 96, [](const T &s) {
                                   return s.contrahent ? s.contrahent->GetDisplayName() : QString();
                               })};
    AddDealingColumns(columns, &TContrahDealings::received);
    AddDealingColumns(columns, &TContrahDealings::given);
    AddDealingColumns(columns, &TContrahDealings::produced);
    AddDealingColumns(columns, &TContrahDealings::carried_received);
    AddDealingColumns(columns, &TContrahDealings::carried_given);
    // This must come before the grid is built from the columns, because the lower header row
    // copies its captions from the grid's model.
    columns[10].Caption = QStringLiteral("Liczba wytworzeń");
    AllContrahStatsGrid = NewStatsGrid(MainPanel, std::move(columns));
    AllContrahStatsGrid->setObjectName(QStringLiteral("AllContrahStatsGrid"));
    AllContrahStatsGrid->SetHeaderRows(2, 24);
    AllContrahStatsGrid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    AllContrahStatsGrid->SetHeaderCell(0, 1, QStringLiteral("Kontrahent"), 2);
    const QStringList groups{QStringLiteral("Przyjęte"), QStringLiteral("Przekazanie"),
                             QStringLiteral("Wytworzenie usługowe"), QStringLiteral("Trans. przyjęcia"),
                             QStringLiteral("Trans. przekaz.")};
    for (int g = 0; g < groups.size(); ++g) {
        // With g = 1 the upper cell spans columns 5 to 7, and the inner loop writes the captions
        // of those three columns beneath it.
        AllContrahStatsGrid->SetHeaderCell(0, 2 + 3 * g, groups[g], 1, 3);
        for (int c = 0; c < 3; ++c)
            AllContrahStatsGrid->SetHeaderCell(
                1, 2 + 3 * g + c, AllContrahStatsGrid->Model->Columns()[std::size_t(2 + 3 * g + c)].Caption);
    }
    Filter = new TStatsDateFilter(MainPanel);
    FShowAll = new QCheckBox(QStringLiteral("Pokaż wszystkich"), Filter);
    FShowAll->setObjectName(QStringLiteral("FShowAll"));
    // The cast relies on the filter having a QHBoxLayout; another layout type there would make
    // this undefined behaviour. Index 4 counts from zero, so the box goes in after the first four
    // items.
    static_cast<QHBoxLayout *>(Filter->layout())->insertWidget(4, FShowAll);
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Load(); }); });
    ExportBtn = NewStatsButton(MainPanel, QStringLiteral("Eksport"), "ExportBtn");
    connect(ExportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportBtnClick(); }); });
    ShowReportBtn = NewStatsButton(MainPanel, QStringLiteral("Raport"), "ShowReportBtn");
    connect(ShowReportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ShowReportBtnClick(); }); });
    LayOutStatsPage(MainPanel, AllContrahStatsGrid, Filter, {ExportBtn, ShowReportBtn});
}

void TAllContrahentStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    // The filter is reset before Load because Load reads its dates. The selection is cleared last,
    // once the new rows are in the table.
    Filter->Reset();
    Load();
    ShowReportBtn->setEnabled(true);
    AllContrahStatsGrid->Model->SetSelectedId(-1);
}

// Scope 0 asks for the figures of the whole company, and any other value for those of the
// department. Both calls fill the same list and take the same dates, so the rest of the page need
// not know which one ran.
void TAllContrahentStatsFrame::Load()
{
    TAllContrahStatsList rows;
    const QDate from = Filter->DateFrom->date(), to = Filter->DateTo->date();
    const bool showAll = FShowAll->isChecked();
    if (StatsScope == 0)
        ConnectedDao().GetAllContrahStatsForCompany(ScopeCompany(), rows, showAll, from, to,
                                                    WorkingContext().CurrentPeriod);
    else
        ConnectedDao().GetAllContrahStats(ScopeDepartment(), rows, showAll, from, to, WorkingContext().CurrentPeriod);
    m_rows = std::move(rows);
    ShowStatsRows(*AllContrahStatsGrid, m_rows);
}

// The dry masses are out of sight but go into the sheet.
void TAllContrahentStatsFrame::ExportBtnClick()
{
    // These are the middle columns of the five groups, 3 + 3 * g for g from 0 to 4. They have to
    // follow the layout set up in the constructor.
    const QList<int> dry{3, 6, 9, 12, 15};
    // Width 1 makes the columns count as visible during the export; restore puts back the 0 they
    // were created with.
    for (int column : dry)
        AllContrahStatsGrid->SetColumnWidth(column, 1);
    const auto restore = [this, &dry] {
        for (int column : dry)
            AllContrahStatsGrid->SetColumnWidth(column, 0);
    };
    try {
        ExportStatsGrid(*AllContrahStatsGrid, QStringLiteral("Statystyki kontrahentów"),
                        {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 3,
                        QStringLiteral("statystyki_kontrahentow_all.xls"));
    } catch (...) {
        // A failed export has to hide the columns again too, or they would stay in the table as
        // slivers. The exception then travels on to RunButtonHandler.
        restore();
        throw;
    }
    restore();
}

// The contractors' printout of the dates and the scope; the button waits
// for the preview, and comes back also when the printout fails.
void TAllContrahentStatsFrame::ShowReportBtnClick()
{
    ShowReportBtn->setEnabled(false);
    // A shared_ptr runs its deleter even when it holds a null pointer, which a unique_ptr would
    // not do. Leaving the function, by return or by exception, therefore enables the button again.
    const std::shared_ptr<void> enable(nullptr, [this](void *) { ShowReportBtn->setEnabled(true); });
    TContrahentStatisticsReportParameter parameter;
    parameter.DateFrom = QDateTime(Filter->DateFrom->date(), QTime(0, 0));
    parameter.DateTo = QDateTime(Filter->DateTo->date(), QTime(0, 0));
    parameter.Scope = StatsScope;
    RunContrahentStatisticsReport(parameter);
}

TContrahentPszokStatsFrame::TContrahentPszokStatsFrame()
{
    using T = TContrahentPszokStats;
    StatsGrid =
        NewStatsGrid(MainPanel,
                     {RowNumberColumn(QStringLiteral("Lp."), 50),
                      TextColumn<T>(QStringLiteral("Kontrahent"), 136, [](const T &s) { return s.short_name.text(); }),
                      TextColumn<T>(QStringLiteral("Miejscowość"), 115, [](const T &s) { return s.city.text(); }),
                      TextColumn<T>(QStringLiteral("Kod p."), 60, [](const T &s) { return s.postal_code.text(); }),
                      TextColumn<T>(QStringLiteral("Ulica"), 115, [](const T &s) { return s.street.text(); }),
                      TextColumn<T>(QStringLiteral("Nr domu"), 65, [](const T &s) { return s.house_nr.text(); }),
                      TextColumn<T>(QStringLiteral("Nr lokalu"), 65, [](const T &s) { return s.flat_nr.text(); }),
                      StatsWasteCodeColumn(90, PszokCodeOf),
                      StatsMassColumn<T>(QStringLiteral("Masa [Mg]"), 75, [](const T &s) { return s.mass; })},
                     nullptr);
    StatsGrid->setObjectName(QStringLiteral("StatsGrid"));
    // the code stands in column 7 here
    StatsGrid->Model->CellHint = [](const TBean &bean, int column) {
        // Only column 7 has a hint. Other columns, and rows without a waste code, give an empty
        // string.
        const TWasteCode *code = column == 7 ? PszokCodeOf(bean) : nullptr;
        return code ? code->DescriptionForPeriod() : QString();
    };
    Filter = new TStatsDateFilter(MainPanel);
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Load(); }); });
    ExportBtn = NewStatsButton(MainPanel, QStringLiteral("Eksport"), "ExportBtn");
    connect(ExportBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // Columns 0 and 8, the row number and the mass, are listed as numeric. House numbers
            // and postal codes are not, so they stay text.
            ExportStatsGrid(*StatsGrid, QStringLiteral("Statystyki kontrahentów - PSZOK"), {0, 8}, 2,
                            QStringLiteral("statystyki_kontrahentow_pszok.xls"));
        });
    });
    LayOutStatsPage(MainPanel, StatsGrid, Filter, {ExportBtn});
}

void TContrahentPszokStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    Filter->Reset();
    Load();
    StatsGrid->Model->SetSelectedId(-1);
}

void TContrahentPszokStatsFrame::Load()
{
    // The scope goes to the DAO as it is, without the company or department choice that the
    // general page makes for itself.
    TContrahentPszokStatsList rows;
    ConnectedDao().GetContrahentPszokStats(StatsScope, rows, Filter->DateFrom->date(), Filter->DateTo->date());
    m_rows = std::move(rows);
    ShowStatsRows(*StatsGrid, m_rows);
}

TContrahentDecisionStatsFrame::TContrahentDecisionStatsFrame()
{
    using T = TContrahentDecisionStats;
    // An invalid date, such as that of a permit with no end date, shows as an empty cell; 5 March
    // 2024 shows as 05.03.2024. The column lambdas capture this helper by copy, since they outlive
    // the constructor.
    const auto day = [](const QDate &date) {
        return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    };
    StatsGrid = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 50),
         TextColumn<T>(QStringLiteral("Kontrahent"), 150, [](const T &s) { return s.short_name.text(); }),
         TextColumn<T>(QStringLiteral("Kod"), 90,
                       [](const T &s) { return s.wastecode ? QString(s.wastecode->code) : QString(); })
             .Mask(kWasteCodeFilterMask),
         StatsFlagColumn<T>(QStringLiteral("Z"), 30, [](const T &s) { return s.collect; }),
         StatsFlagColumn<T>(QStringLiteral("T"), 30, [](const T &s) { return s.transport; }),
         StatsFlagColumn<T>(QStringLiteral("Od"), 30, [](const T &s) { return s.recycle; }),
         StatsFlagColumn<T>(QStringLiteral("Un"), 30, [](const T &s) { return s.dispose; }),
         TextColumn<T>(
             QStringLiteral("R"), 40,
             [](const T &s) { return s.recycling_method ? s.recycling_method->GetDisplayName() : QString(); }),
         TextColumn<T>(QStringLiteral("D"), 40,
                       [](const T &s) { return s.disposal_method ? s.disposal_method->GetDisplayName() : QString(); }),
         TextColumn<T>(QStringLiteral("Data od"), 75, [day](const T &s) { return day(s.valid_from); }),
         TextColumn<T>(QStringLiteral("Data do"), 75, [day](const T &s) { return day(s.expires); })});
    StatsGrid->setObjectName(QStringLiteral("StatsGrid"));
    // The waste code stands in column 2 of this table, not in column 7 as on the PSZOK page.
    StatsGrid->Model->CellHint = [](const TBean &bean, int column) {
        const TWasteCode *code = column == 2 ? DecisionCodeOf(bean) : nullptr;
        return code ? code->DescriptionForPeriod() : QString();
    };
    LayOutStatsPage(MainPanel, StatsGrid, nullptr, {});
}

// With no date filter and no button on this page, a reset is the one moment when its rows are read
// again.
void TContrahentDecisionStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    TContrahentDecisionStatsList rows;
    ConnectedDao().GetContrahentDecisionStats(rows);
    m_rows = std::move(rows);
    ShowStatsRows(*StatsGrid, m_rows);
    StatsGrid->Model->SetSelectedId(-1);
}
