/*
 * Shows the communal waste statistics as a menu of pages under one shared commune and date filter.
 * The menu frame loads a page when it is first shown: it passes the filter in, then resets the
 * page, whose LoadStats queries the rows and shows them in its grids. Flags remember which pages
 * are loaded, and a change of the filter clears them, so hidden pages are queried again only when
 * opened. The period's year decides between the five older pages and the BDO page. Export is
 * common to the pages: each supplies a template name and a list of sheets.
 */
#include "CommunalStatisticsUnit.h"

#include "BaseFrameUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCommunal.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "ServicesDao.h"
#include "StatsPageUnit.h"
#include "StatsTableUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The cast is unchecked, so a grid given this function may hold rows of type T only. The pointer
// is not owned, and it is null for a row without a waste code.
template <typename T> const TWasteCode *CommunalCodeOf(const TBean &bean)
{
    return static_cast<const T &>(bean).wastecode.get();
}

// The caption is read as UTF-8 because it holds Polish letters in a plain literal. `summed` is
// passed on to StatsMassColumn; the balance columns turn it off.
template <typename T, typename F> TColumnConfig CommunalMass(const char *caption, F mass, bool summed = true)
{
    return StatsMassColumn<T>(QString::fromUtf8(caption), 130, mass, summed);
}

// The two-row header of the "Razem" pages: columns 2-4 under one caption.
void CommunalGroupHeader(TBeanGrid &grid, const QString &group, const QString &last)
{
    grid.SetHeaderRows(2, 24);
    grid.SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    grid.SetHeaderCell(0, 1, QStringLiteral("Kod odpadu"), 2);
    // The group spans three columns from 2, so the next cell of the upper row is column 5. The
    // cells are placed by number: a grid using this header must keep its three masses in columns 2
    // to 4 and its last one in 5.
    grid.SetHeaderCell(0, 2, group, 1, 3);
    grid.SetHeaderCell(0, 5, last, 2);
    grid.SetHeaderCell(1, 2, QStringLiteral("zamieszkałych"));
    grid.SetHeaderCell(1, 3, QStringLiteral("niezamieszkałych"));
    grid.SetHeaderCell(1, 4, QStringLiteral("razem"));
}

// The town and village lines of 20 03 01: no filter row; the "Suma" row
// under them.
template <typename T> TBeanGrid *CommunalMixedWasteGrid(QWidget *parent, const QString &group)
{
    // The "Teren" column pushes the masses to 3 to 5, which is why the header is written out here
    // and not by CommunalGroupHeader. Kind 0 is the town line; any other value reads as village.
    TBeanGrid *grid = NewStatsGrid(
        parent,
        {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(65, CommunalCodeOf<T>),
         TextColumn<T>(QStringLiteral("Teren"), 130,
                       [](const T &s) { return s.kind == 0 ? QStringLiteral("miejski") : QStringLiteral("wiejski"); }),
         CommunalMass<T>("zamieszkałych", [](const T &s) { return s.settled; }),
         CommunalMass<T>("niezamieszkałych", [](const T &s) { return s.not_settled; }),
         CommunalMass<T>("razem", [](const T &s) { return s.Total(); })},
        CommunalCodeOf<T>);
    grid->SetFilterRowVisible(false);
    grid->SetHeaderRows(2, 24);
    grid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    grid->SetHeaderCell(0, 1, QStringLiteral("Kod odpadu"), 2);
    grid->SetHeaderCell(0, 2, QStringLiteral("Teren"), 2);
    grid->SetHeaderCell(0, 3, group, 1, 3);
    grid->SetHeaderCell(1, 3, QStringLiteral("zamieszkałych"));
    grid->SetHeaderCell(1, 4, QStringLiteral("niezamieszkałych"));
    grid->SetHeaderCell(1, 5, QStringLiteral("razem"));
    return grid;
}

// A filter of the column's values to tick.
TColumnConfig CommunalCheckListFilter(TColumnConfig column)
{
    // The cast gives the lambda the base type as its return type, since the link itself is of a
    // derived class.
    return column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); });
}

} // namespace

// ================================================================ page

TCommunalStatsPageFrame::TCommunalStatsPageFrame()
{
    // Only the button is made here, as the grids belong to the derived constructors, which place
    // both with Finish. The click reaches the virtual TemplateName and Sheets when the page is
    // fully built.
    ExportButton = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(ExportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportButtonClick(); }); });
}

// Each page calls this once, at the end of its constructor: it installs the layout of MainPanel,
// and a widget takes only one. The content gets all the spare height, the button row stays below
// it.
void TCommunalStatsPageFrame::Finish(QWidget *content)
{
    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(content, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

QTabWidget *TCommunalStatsPageFrame::TwoPages(const QString &first, TBeanGrid *firstGrid, const QString &second,
                                              TBeanGrid *secondGrid)
{
    // The grids come in as children of MainPanel; addTab moves them under the pager, which owns
    // them from then on.
    auto *pager = new QTabWidget(MainPanel);
    pager->setObjectName(QStringLiteral("StatsPager"));
    pager->addTab(firstGrid, first);
    pager->addTab(secondGrid, second);
    pager->setCurrentIndex(0);
    return pager;
}

// The values are only stored. Nothing is queried until ResetFrame runs LoadStats, so this has to
// be called before it. A null commune stands for all communes.
void TCommunalStatsPageFrame::SetFilter(const TCommunePtr &commune, const QDate &dateFrom, const QDate &dateTo)
{
    m_commune = commune;
    m_from = dateFrom;
    m_to = dateTo;
}

void TCommunalStatsPageFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    LoadStats();
}

void TCommunalStatsPageFrame::ExportButtonClick()
{
    const QString name = TemplateName();
    // The suggested name swaps the ending: statystyki_komunalne_odebrane.xls is offered as
    // statystyki_komunalne_odebrane.xlsx. As every ".xls" in the name is replaced, a template name
    // must hold it just once. The template itself is still looked up under its own .xls name, and
    // an empty answer ends the export before any sheet is built.
    const QString file =
        StatsExportFileChooser()(QString(name).replace(QStringLiteral(".xls"), QStringLiteral(".xlsx")));
    if (file.isEmpty())
        return;
    const std::vector<TSheet> sheets = Sheets();
    // The parameters point to these adapters, so they must live until the export below returns.
    // Each is allocated on its own, which keeps its address when the vector grows.
    std::vector<std::unique_ptr<TStatsGridExport>> tables;
    TExcelExportParametersList parameters;
    for (const TSheet &sheet : sheets) {
        tables.push_back(std::make_unique<TStatsGridExport>(*sheet.grid));
        TExcelExportParameters p;
        p.Grid = tables.back().get();
        p.SheetName = sheet.name;
        p.NumericColumns = sheet.numericColumns;
        // Pages with a one-row header give 2 here and those with the two-row header give 3, which
        // leaves the heading rows above the data. A page that changes its header must change this
        // number too.
        p.FirstRow = sheet.firstRow;
        p.FirstColumn = 1;
        p.WithHeaderRows = false;
        parameters.push_back(p);
    }
    ExportGridsToSpreadsheet(parameters, file, name, false);
}

// ================================================================ 360, 361

TCommunalComMainStatsFrame::TCommunalComMainStatsFrame()
{
    using T = TCommunalComMainStats;
    // The balance is the only mass left out of the sums and without a filter: it is worked out by
    // Rest() for each row. The column order here is what the numbers in Sheets refer to.
    StatsGrid = NewStatsGrid(MainPanel,
                             {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(65, CommunalCodeOf<T>),
                              CommunalMass<T>("Odebrane [Mg]", [](const T &s) { return s.collected; }),
                              CommunalMass<T>("Przesunięte do oddziału [Mg]", [](const T &s) { return s.moved; }),
                              CommunalMass<T>("Przekazane [Mg]", [](const T &s) { return s.given; }),
                              CommunalMass<T>(
                                  "Bilans [Mg]", [](const T &s) { return s.Rest(); }, false)
                                  .Filter(edNone, {})},
                             CommunalCodeOf<T>);
    StatsGrid->setObjectName(QStringLiteral("StatsGrid"));
    Finish(StatsGrid);
}

void TCommunalComMainStatsFrame::LoadStats()
{
    // The query fills the page's own m_rows with the filter stored by SetFilter, and the grid is
    // refreshed from them straight after.
    ConnectedDao().GetCommunalComMainStatsList(m_commune, m_rows, m_from, m_to);
    ShowStatsRows(*StatsGrid, m_rows);
}

QString TCommunalComMainStatsFrame::TemplateName() const
{
    return QStringLiteral("statystyki_komunalne_2017_ogolne_odbior.xls");
}

std::vector<TCommunalStatsPageFrame::TSheet> TCommunalComMainStatsFrame::Sheets() const
{
    // The numeric columns are listed by their place in the grid: all but the waste code in column
    // 1. A column inserted in the constructor shifts these numbers.
    return {{StatsGrid, QStringLiteral("Statystyki ogólne"), {0, 2, 3, 4, 5}, 2}};
}

TCommunalPszokMainStatsFrame::TCommunalPszokMainStatsFrame()
{
    using T = TCommunalPszokMainStats;
    // Same layout as the collection page above, with received in place of collected, so the two
    // share their numeric columns and first row.
    StatsGrid = NewStatsGrid(MainPanel,
                             {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(65, CommunalCodeOf<T>),
                              CommunalMass<T>("Przyjęte [Mg]", [](const T &s) { return s.received; }),
                              CommunalMass<T>("Przesunięte do przetworzenia [Mg]", [](const T &s) { return s.moved; }),
                              CommunalMass<T>("Przekazane [Mg]", [](const T &s) { return s.given; }),
                              CommunalMass<T>(
                                  "Bilans [Mg]", [](const T &s) { return s.Rest(); }, false)
                                  .Filter(edNone, {})},
                             CommunalCodeOf<T>);
    StatsGrid->setObjectName(QStringLiteral("StatsGrid"));
    Finish(StatsGrid);
}

void TCommunalPszokMainStatsFrame::LoadStats()
{
    ConnectedDao().GetCommunalPszokMainStatsList(m_commune, m_rows, m_from, m_to);
    ShowStatsRows(*StatsGrid, m_rows);
}

QString TCommunalPszokMainStatsFrame::TemplateName() const
{
    return QStringLiteral("statystyki_komunalne_2017_ogolne_pszok.xls");
}

std::vector<TCommunalStatsPageFrame::TSheet> TCommunalPszokMainStatsFrame::Sheets() const
{
    return {{StatsGrid, QStringLiteral("Statystyki ogólne PSZOK"), {0, 2, 3, 4, 5}, 2}};
}

// ================================================================ 362

TCommunalReceivedStatsFrame::TCommunalReceivedStatsFrame()
{
    using T = TCommunalReceivedStats;
    // The order of the columns is fixed by CommunalGroupHeader: the three property masses first,
    // in columns 2 to 4, then the PSZOK mass in column 5.
    AllStatsGrid =
        NewStatsGrid(MainPanel,
                     {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(65, CommunalCodeOf<T>),
                      CommunalMass<T>("zamieszkałych", [](const T &s) { return s.collected_settled; }),
                      CommunalMass<T>("niezamieszkałych", [](const T &s) { return s.collected_not_settled; }),
                      CommunalMass<T>("razem", [](const T &s) { return s.Collected(); }),
                      CommunalMass<T>("Przyjęte na PSZOK", [](const T &s) { return s.received; })},
                     CommunalCodeOf<T>);
    AllStatsGrid->setObjectName(QStringLiteral("AllStatsGrid"));
    // Once the header has two rows its cells are written one by one, so the caption of the last
    // column is given here again.
    CommunalGroupHeader(*AllStatsGrid, QStringLiteral("Odebrane z nieruchomości"), QStringLiteral("Przyjęte na PSZOK"));
    Collected200301StatsGrid =
        CommunalMixedWasteGrid<TCommunalCollected200301Stats>(MainPanel, QStringLiteral("Odebrane z nieruchomości"));
    Collected200301StatsGrid->setObjectName(QStringLiteral("Collected200301StatsGrid"));
    Pager = TwoPages(QStringLiteral("Razem"), AllStatsGrid, QStringLiteral("20 03 01"), Collected200301StatsGrid);
    Finish(Pager);
}

void TCommunalReceivedStatsFrame::LoadStats()
{
    // Both tabs are queried at once with the same commune and dates, so changing between them
    // needs no load. Only the 20 03 01 grid is shown with the extra flag, as it has the "Suma"
    // row.
    ConnectedDao().GetCommunalReceivedStatsList(m_commune, m_rows, m_from, m_to);
    ConnectedDao().GetCommunalCollected200301StatsList(m_commune, m_mixed, m_from, m_to);
    ShowStatsRows(*AllStatsGrid, m_rows);
    ShowStatsRows(*Collected200301StatsGrid, m_mixed, true);
}

QString TCommunalReceivedStatsFrame::TemplateName() const
{
    return QStringLiteral("statystyki_komunalne_2017_przyjete.xls");
}

std::vector<TCommunalStatsPageFrame::TSheet> TCommunalReceivedStatsFrame::Sheets() const
{
    // On the second sheet column 2 is the text "Teren", so its numeric columns go from 0 straight
    // to 3. Both grids have two header rows and start at row 3.
    return {{AllStatsGrid, QStringLiteral("Przyjęte"), {0, 2, 3, 4, 5}, 3},
            {Collected200301StatsGrid, QStringLiteral("Odebrane 20 03 01"), {0, 3, 4, 5}, 3}};
}

// ================================================================ 363

TCommunalMovedForProcessingStatsFrame::TCommunalMovedForProcessingStatsFrame()
{
    using TIn = TCommunalMovedForProcessingInStats;
    using TOut = TCommunalMovedForProcessingOutStats;
    // The two grids differ by the "Instalacja" column, which only this one has. The mass is
    // therefore column 3 here and column 2 in the other, and Sheets has to follow that.
    InStatsGrid =
        NewStatsGrid(MainPanel,
                     {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(90, CommunalCodeOf<TIn>),
                      CommunalCheckListFilter(TextColumn<TIn>(QStringLiteral("Instalacja"), 130,
                                                              [](const TIn &s) { return s.plant_name; })),
                      CommunalMass<TIn>("Masa [Mg]", [](const TIn &s) { return s.mass; })},
                     CommunalCodeOf<TIn>);
    InStatsGrid->setObjectName(QStringLiteral("InStatsGrid"));
    OutStatsGrid =
        NewStatsGrid(MainPanel,
                     {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(90, CommunalCodeOf<TOut>),
                      CommunalMass<TOut>("Masa [Mg]", [](const TOut &s) { return s.mass; })},
                     CommunalCodeOf<TOut>);
    OutStatsGrid->setObjectName(QStringLiteral("OutStatsGrid"));
    Pager = TwoPages(QStringLiteral("w instalacji"), InStatsGrid, QStringLiteral("poza instalacją"), OutStatsGrid);
    Finish(Pager);
}

void TCommunalMovedForProcessingStatsFrame::LoadStats()
{
    // The two lists have different row types, hence a query and a list for each tab, both under
    // the same filter.
    ConnectedDao().GetCommunalMovedForProcessingInStatsList(m_commune, m_in, m_from, m_to);
    ConnectedDao().GetCommunalMovedForProcessingOutStatsList(m_commune, m_out, m_from, m_to);
    ShowStatsRows(*InStatsGrid, m_in);
    ShowStatsRows(*OutStatsGrid, m_out);
}

QString TCommunalMovedForProcessingStatsFrame::TemplateName() const
{
    return QStringLiteral("statystyki_komunalne_2017_przesuniete.xls");
}

// A sheet name has at most 31 characters: the second is shortened.
std::vector<TCommunalStatsPageFrame::TSheet> TCommunalMovedForProcessingStatsFrame::Sheets() const
{
    // The first name has 29 characters. With the word written in full the second would have 32,
    // one too many; shortened it has 26.
    return {{InStatsGrid, QStringLiteral("Do przetworzenia w instalacji"), {0, 3}, 2},
            {OutStatsGrid, QStringLiteral("Do przetw. poza instalacją"), {0, 2}, 2}};
}

// ================================================================ 364

TCommunalGivenStatsFrame::TCommunalGivenStatsFrame()
{
    using T = TCommunalGivenStats;
    // Built like the page of the received waste: property masses in columns 2 to 4, as the group
    // header expects, and the mass given from PSZOK in column 5.
    AllStatsGrid =
        NewStatsGrid(MainPanel,
                     {RowNumberColumn(QStringLiteral("Lp."), 46), StatsWasteCodeColumn(65, CommunalCodeOf<T>),
                      CommunalMass<T>("zamieszkałych", [](const T &s) { return s.given_settled; }),
                      CommunalMass<T>("niezamieszkałych", [](const T &s) { return s.given_not_settled; }),
                      CommunalMass<T>("razem", [](const T &s) { return s.Given(); }),
                      CommunalMass<T>("Przekazane z PSZOK", [](const T &s) { return s.given_pszok; })},
                     CommunalCodeOf<T>);
    AllStatsGrid->setObjectName(QStringLiteral("AllStatsGrid"));
    CommunalGroupHeader(*AllStatsGrid, QStringLiteral("Przekazane z nieruchomości"),
                        QStringLiteral("Przekazane z PSZOK"));
    Given200301StatsGrid =
        CommunalMixedWasteGrid<TCommunalGiven200301Stats>(MainPanel, QStringLiteral("Przekazane z nieruchomości"));
    Given200301StatsGrid->setObjectName(QStringLiteral("Given200301StatsGrid"));
    Pager = TwoPages(QStringLiteral("Razem"), AllStatsGrid, QStringLiteral("20 03 01"), Given200301StatsGrid);
    Finish(Pager);
}

void TCommunalGivenStatsFrame::LoadStats()
{
    // Both tabs are filled together from the same filter, and the flag again goes to the 20 03 01
    // grid alone.
    ConnectedDao().GetCommunalGivenStatsList(m_commune, m_rows, m_from, m_to);
    ConnectedDao().GetCommunalGiven200301StatsList(m_commune, m_mixed, m_from, m_to);
    ShowStatsRows(*AllStatsGrid, m_rows);
    ShowStatsRows(*Given200301StatsGrid, m_mixed, true);
}

QString TCommunalGivenStatsFrame::TemplateName() const
{
    return QStringLiteral("statystyki_komunalne_2017_przekazane.xls");
}

std::vector<TCommunalStatsPageFrame::TSheet> TCommunalGivenStatsFrame::Sheets() const
{
    // Column 2 is a mass on the first sheet but the text "Teren" on the second, so the second list
    // leaves it out.
    return {{AllStatsGrid, QStringLiteral("Przekazane"), {0, 2, 3, 4, 5}, 3},
            {Given200301StatsGrid, QStringLiteral("Przekazane 20 03 01"), {0, 3, 4, 5}, 3}};
}

// ================================================================ 576

TBdoCommunalStatsFrame::TBdoCommunalStatsFrame()
{
    using T = TCommunalBdoStats;
    // The masses of this page are narrower than those of the other pages, 117 against 130, and
    // none of them is summed.
    const auto mass = [](const char *caption, auto field) {
        return StatsMassColumn<T>(QString::fromUtf8(caption), 117, field, false);
    };
    // "Odebrane" is added up from the three parts of the row: 1.5 inhabited, 0.5 uninhabited and
    // 0.25 unspecified show as 2.25. A row without a commune gets an empty name. Unlike the other
    // pages, this one lists the communes in a column, where they can be ticked in the filter.
    BeanGrid = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 29),
         CommunalCheckListFilter(
             TextColumn<T>(QStringLiteral("Gmina"), 140,
                           [](const T &s) { return s.commune ? s.commune->GetDisplayName() : QString(); })),
         CommunalCheckListFilter(StatsWasteCodeColumn(90, CommunalCodeOf<T>)),
         mass("Odebrane [Mg]", [](const T &s) { return s.InhabitedMass + s.UninhabitedMass + s.UnspecifiedMass; }),
         mass("Zamiesz. [Mg]", [](const T &s) { return s.InhabitedMass; }),
         mass("Niezamiesz. [Mg]", [](const T &s) { return s.UninhabitedMass; }),
         mass("Nieokreś. [Mg]", [](const T &s) { return s.UnspecifiedMass; })});
    BeanGrid->setObjectName(QStringLiteral("BeanGrid"));
    Finish(BeanGrid);
}

void TBdoCommunalStatsFrame::SetDateRange(const QDate &dateFrom, const QDate &dateTo)
{
    // The commune is left null because this page covers all communes at once; LoadStats reads only
    // the dates.
    SetFilter(nullptr, dateFrom, dateTo);
}

void TBdoCommunalStatsFrame::LoadStats()
{
    // These rows come from the BDO service, not from the DAO, and the returned list replaces the
    // previous one whole.
    m_rows = ServiceInstance<TBdoKpokBF>()->ListCommunalBdoStats(m_from, m_to);
    ShowStatsRows(*BeanGrid, m_rows);
}

QString TBdoCommunalStatsFrame::TemplateName() const
{
    return QStringLiteral("statystyki_komunalne_odebrane.xls");
}

// "Lp.", "Odebrane [Mg]" and the three split masses are numbers; the
// commune and the code are text.
std::vector<TCommunalStatsPageFrame::TSheet> TBdoCommunalStatsFrame::Sheets() const
{
    return {{BeanGrid, QStringLiteral("Odpady odebrane"), {0, 3, 4, 5, 6}, 2}};
}

// ================================================================ 359

TCommunalStatistics2017MenuFrame::TCommunalStatistics2017MenuFrame()
{
    AddMenuPage(QStringLiteral("Ogólne\nprzekazane"), fnCommunalComMainStatsFrame);
    AddMenuPage(QStringLiteral("Ogólne\nPSZOK"), fnCommunalPszokMainStatsFrame);
    AddMenuPage(QStringLiteral("Przyjęte"), fnCommunalReceivedStatsFrame);
    AddMenuPage(QStringLiteral("Przesunięte do\nprzetworzenia"), fnCommunalMovedForProcessingStatsFrame);
    AddMenuPage(QStringLiteral("Przekazane"), fnCommunalGivenStatsFrame);
    // The BDO page must stay the last one added. ResetFrame treats all pages before m_bdoPage as
    // the older set, and m_loaded gets m_bdoPage + 1 flags, so a page added after it would have no
    // flag to set.
    m_bdoPage = AddMenuPage(QStringLiteral("Odebrane"), fnBdoCommunalStatsFrame);
    m_loaded.assign(std::size_t(m_bdoPage) + 1, false);

    auto *bottom = new QWidget(MainPanel);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    LCommune = new QLabel(QStringLiteral("Gmina"), bottom);
    FCommune = new QComboBox(bottom);
    FCommune->setObjectName(QStringLiteral("FCommune"));
    FCommune->setMinimumWidth(220);
    FilterPanel = new TStatsDateFilter(bottom);
    row->addWidget(LCommune);
    row->addWidget(FCommune);
    row->addWidget(FilterPanel, 1);
    // The filter row goes under the pager. The cast is unchecked and relies on the base frame
    // having given MainPanel a vertical layout.
    static_cast<QVBoxLayout *>(MainPanel->layout())->addWidget(bottom);

    // activated comes only from a choice of the user, so the setCurrentIndex calls in ResetFrame
    // start no load. The commune applies to several pages: all flags are cleared, but only the
    // shown page is queried now.
    connect(FCommune, &QComboBox::activated, this, [this] {
        RunButtonHandler([this] {
            ClearLoadedFlags();
            ReloadActivePage();
        });
    });
    // Editing a date loads nothing by itself; the new range takes effect with this button.
    connect(FilterPanel->ApplyButton, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            ClearLoadedFlags();
            ReloadActivePage();
        });
    });
}

void TCommunalStatistics2017MenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    MenuPager->setCurrentIndex(0);
}

void TCommunalStatistics2017MenuFrame::ResetFrame()
{
    // The list is reloaded before the combo is filled, as SelectedCommune later matches the
    // combo's index against the same cached list.
    ReloadCachedList(clkCommuneInfos);
    const TCommuneInfoList &infos = CachedList<TCommuneInfo>(clkCommuneInfos);
    PopulateCommuneInfoCombo(FCommune, false, {});
    // The entry for all communes is added last, and only when there is a choice: with a single
    // commune it would say the same. With no communes it is the only entry.
    if (infos.size() != 1)
        FCommune->addItem(QStringLiteral("Wszystkie gminy"));
    // The last entry is chosen: with 3 communes that is index 3, all of them; with one commune it
    // is index 0, the commune itself.
    FCommune->setCurrentIndex(FCommune->count() - 1);

    // The user's dates stay while they lie within the period.
    const QDate from = FilterPanel->DateFrom->date(), to = FilterPanel->DateTo->date();
    // The dates were read just before because Reset overwrites them. Each is then checked on its
    // own against its picker's limits, so in a period of 2021 a start in December 2020 is dropped
    // while an end in February 2021 is put back.
    FilterPanel->Reset();
    for (auto [picker, date] : {std::pair{FilterPanel->DateFrom, from}, std::pair{FilterPanel->DateTo, to}})
        if (date >= picker->minimumDate() && date <= picker->maximumDate())
            picker->setDate(date);

    ClearLoadedFlags();
    // Hiding the shown tab turns the pager to another: loaded once, below.
    m_resetting = true;
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Without a current period the older pages are shown. From 2020 on they are hidden together
    // with the commune choice, and the BDO page takes their place.
    const bool bdo = period && PeriodYear(*period) >= 2020;
    for (int page = 0; page < m_bdoPage; ++page)
        MenuPager->setTabVisible(page, !bdo);
    MenuPager->setTabVisible(m_bdoPage, bdo);
    LCommune->setVisible(!bdo);
    FCommune->setVisible(!bdo);
    // The pager is moved only if its page is now hidden, so a user who stays within the same set
    // of pages keeps the open one.
    if (!MenuPager->isTabVisible(MenuPager->currentIndex()))
        MenuPager->setCurrentIndex(bdo ? m_bdoPage : 0);
    m_resetting = false;
    // The flag is down again, but the changes of tab above were ignored, so the shown page has to
    // be loaded here.
    LoadPageFrame(MenuPager->currentIndex());
    TPageMenuFrame::ResetFrame();
}

TCommunePtr TCommunalStatistics2017MenuFrame::SelectedCommune() const
{
    // The combo lists the communes in the order of the cached list, with "Wszystkie gminy" after
    // them. With 3 communes the indexes 0 to 2 give a commune, while 3, or -1 for no choice, gives
    // null.
    const TCommuneInfoList &infos = CachedList<TCommuneInfo>(clkCommuneInfos);
    const int index = FCommune->currentIndex();
    if (index < 0 || index >= int(infos.size()))
        return nullptr; // "Wszystkie gminy"
    const TCommuneInfoPtr info = ComboBean(FCommune, infos);
    return info ? TCommunePtr(info->commune) : nullptr;
}

bool TCommunalStatistics2017MenuFrame::IsPageLoaded(int index) const
{
    // An index outside the flags counts as not loaded instead of reading past the vector.
    return index >= 0 && index < int(m_loaded.size()) && m_loaded[std::size_t(index)];
}

void TCommunalStatistics2017MenuFrame::MenuPagerChange(int index)
{
    // A page is queried when first opened; going back to it later shows the rows it already has,
    // until the flags are cleared.
    if (!m_resetting && !IsPageLoaded(index))
        RunButtonHandler([this, index] { LoadPageFrame(index); });
}

void TCommunalStatistics2017MenuFrame::LoadPageFrame(int index)
{
    // A page of another kind is left alone and its flag stays down.
    auto *page = dynamic_cast<TCommunalStatsPageFrame *>(PageFrame(index));
    if (!page)
        return;
    // The filter goes in before ResetFrame, which queries with it at once. The BDO page gets no
    // commune even if the hidden combo still has one chosen.
    page->SetFilter(index == m_bdoPage ? nullptr : SelectedCommune(), FilterPanel->DateFrom->date(),
                    FilterPanel->DateTo->date());
    page->ResetFrame();
    // The flag is set only after the load has returned, so a page whose query threw is tried again
    // the next time it is opened.
    m_loaded[std::size_t(index)] = true;
}

void TCommunalStatistics2017MenuFrame::ClearLoadedFlags()
{
    // Only the flags change: the pages keep their old rows until LoadPageFrame runs for them.
    std::fill(m_loaded.begin(), m_loaded.end(), false);
}

void TCommunalStatistics2017MenuFrame::ReloadActivePage()
{
    // The shown page is loaded whatever its flag says, since no change of tab will come to trigger
    // it.
    LoadPageFrame(MenuPager->currentIndex());
}
