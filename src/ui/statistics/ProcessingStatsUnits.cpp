/*
 * Shows what was processed and produced: a summary per installation, three tabs for one chosen
 * installation, and the same three tabs for processing outside installations.
 * TProcessingStatsFrame serves both tabbed views: m_mode 0 needs a plant from the combo, m_mode 1
 * queries the department without one, so SetMode has to run before ResetFrame. Each load reads its
 * own date filter, replaces its row list and refills its grid. TProcessingStatsMenuFrame picks the
 * visible page, creates the outside frame on first use and tracks in m_loaded which of its three
 * slots have been loaded since the last reset.
 */
#include "ProcessingStatsUnits.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "StatsTableUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The cast is unchecked, so this fits only a grid of TPlantStats rows. ProducedCodeOf is the
// counterpart for TPlantStats2; swapping the two would read the wrong type.
const TWasteCode *ProcessedCodeOf(const TBean &bean)
{
    return static_cast<const TPlantStats &>(bean).wastecode.get();
}

const TWasteCode *ProducedCodeOf(const TBean &bean)
{
    return static_cast<const TPlantStats2 &>(bean).wastecode.get();
}

QString ProcessingCodeText(const TWasteCodePtr &code)
{
    return code ? QString(code->code) : QString();
}

// The check lists and date ranges of the filter row beside the number ranges
// every statistics table has.
void UseProcessingFilterEditors(TBeanGrid &grid)
{
    // The capture copies the handler the grid already has before the assignment replaces it, so
    // the number ranges keep working through the last branch. The grid therefore has to come from
    // NewStatsGrid before this is called. The reference to it lasts as long as the handler, which
    // the grid itself stores.
    grid.BeforeFilterPopup = [&grid, numbers = grid.BeforeFilterPopup](int column, TGridEditLink *link) {
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().CheckList)) {
            FillFilterCheckList(grid, column, grid.Model->Columns()[std::size_t(column)].CheckListOrder,
                                *FilterEditLinks().CheckList);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo)) {
            const TPeriodPtr &period = WorkingContext().CurrentPeriod;
            // The range runs from the year before to the year after: a period starting in 2023
            // allows January 2022 to December 2024. Without a current period today's year is the
            // middle one.
            const int year = period ? period->date_from.year() : QDate::currentDate().year();
            FilterEditLinks().DateFromTo->MinDate = QDate(year - 1, 1, 1);
            FilterEditLinks().DateFromTo->MaxDate = QDate(year + 1, 12, 31);
        } else if (numbers) {
            numbers(column, link);
        }
    };
}

// The grid over the page, then the panel "Filtr".
QWidget *NewProcessingPage(TBeanGrid *grid, TStatsDateFilter *filter)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    grid->setParent(page);
    filter->setParent(page);
    layout->addWidget(grid, 1);
    layout->addWidget(filter);
    return page;
}

void NameFilter(TStatsDateFilter *filter, const QString &suffix)
{
    filter->DateFrom->setObjectName(QStringLiteral("PlantStatsDateFrom") + suffix);
    filter->DateTo->setObjectName(QStringLiteral("PlantStatsDateTo") + suffix);
    filter->ApplyButton->setObjectName(QStringLiteral("PlantStatsDateFilter") + suffix);
}

TExcelExportParameters ProcessingSheet(const TStatsGridExport &grid, const QString &name, QList<int> numeric)
{
    TExcelExportParameters sheet;
    // Only the address is kept, so the TStatsGridExport must outlive the export call that uses
    // this sheet.
    sheet.Grid = &grid;
    sheet.SheetName = name;
    sheet.NumericColumns = std::move(numeric);
    sheet.FirstRow = 2;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    return sheet;
}

} // namespace

// ---------------------------------------------------------------- 221

TProcessingPlantStatsFrame::TProcessingPlantStatsFrame()
{
    using T = TAllPlantStats;
    // A row without a plant counts as capacity 0 instead of failing on the null pointer.
    TColumnConfig capacity = StatsMassColumn<T>(
        QStringLiteral("Moc przerobowa [Mg/rok]"), 130, [](const T &s) { return s.plant ? s.plant->capacity : 0.0; },
        false);
    AllPlantStatsGrid = NewStatsGrid(
        MainPanel, {RowNumberColumn(QStringLiteral("Lp."), 50),
                    TextColumn<T>(QStringLiteral("Nazwa instalacji"), 150,
                                  [](const T &s) { return s.plant ? s.plant->GetDisplayName() : QString(); }),
                    std::move(capacity),
                    StatsMassColumn<T>(QStringLiteral("Przetworzone [Mg]"), 130, [](const T &s) { return s.mass; })});
    AllPlantStatsGrid->setObjectName(QStringLiteral("AllPlantStatsGrid"));
    Filter = new TStatsDateFilter(MainPanel);
    Filter->DateFrom->setObjectName(QStringLiteral("AllPlantStatsDateFrom"));
    Filter->DateTo->setObjectName(QStringLiteral("AllPlantStatsDateTo"));
    connect(Filter->ApplyButton, &QPushButton::clicked, this, [this] {
        Filter->ApplyButton->setFocus();
        RunButtonHandler([this] { Load(); });
    });
    ExportButton11 = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton11->setObjectName(QStringLiteral("ExportButton11"));
    connect(ExportButton11, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            ExportStatsGrid(*AllPlantStatsGrid, QStringLiteral("Statystyki instalacji"), {0, 2, 3}, 2,
                            QStringLiteral("statystyki_instalacje_all.xls"));
        });
    });
    auto *layout = new QVBoxLayout(MainPanel);
    layout->addWidget(AllPlantStatsGrid, 1);
    layout->addWidget(Filter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton11);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void TProcessingPlantStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    Filter->Reset();
    Load();
    AllPlantStatsGrid->Model->SetSelectedId(-1);
}

void TProcessingPlantStatsFrame::Load()
{
    TAllPlantStatsList rows;
    ConnectedDao().GetAllPlantStats(ScopeDepartment(), rows, Filter->DateFrom->date(), Filter->DateTo->date());
    m_rows = std::move(rows);
    ShowStatsRows(*AllPlantStatsGrid, m_rows);
}

// ---------------------------------------------------------------- 222

TProcessingStatsFrame::TProcessingStatsFrame()
{
    using P = TPlantStats;
    // The recovery method wins when a row has both; the permit column below tests in the same
    // order, so the method and the permit shown belong together.
    TColumnConfig method = TextColumn<P>(QStringLiteral("Metoda R lub D"), 60, [](const P &s) {
        return s.recycling_method  ? s.recycling_method->GetDisplayName()
               : s.disposal_method ? s.disposal_method->GetDisplayName()
                                   : QString();
    });
    method.Alignment = Qt::AlignCenter;
    method.CheckListOrder = 1;
    // UseProcessingFilterEditors recognises the column by comparing with this same shared link, so
    // both places must name the same object.
    method.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); });
    TColumnConfig permitted = StatsMassColumn<P>(
        QStringLiteral("Decyzja [Mg]"), 120,
        [](const P &s) { return s.recycling_method ? s.permitted_recovery : s.permitted_disposal; }, false);
    // A row with no method has no permit to show, so its cell stays blank; the value function
    // above would still give permitted_disposal for it.
    permitted.Text = [](const TBean &bean) {
        const auto &s = static_cast<const P &>(bean);
        if (!s.recycling_method && !s.disposal_method)
            return QString();
        return FormatGridNumber(s.recycling_method ? s.permitted_recovery : s.permitted_disposal, 4);
    };
    PlantStatsGrid =
        NewStatsGrid(MainPanel,
                     {RowNumberColumn(QStringLiteral("Lp."), 50), StatsWasteCodeColumn(70, ProcessedCodeOf),
                      std::move(method), std::move(permitted),
                      StatsMassColumn<P>(QStringLiteral("Przetworzono [Mg]"), 120, [](const P &s) { return s.mass; })},
                     ProcessedCodeOf);
    PlantStatsGrid->setObjectName(QStringLiteral("PlantStatsGrid"));
    UseProcessingFilterEditors(*PlantStatsGrid);

    using Q = TPlantStats2;
    TColumnConfig producedCode = StatsWasteCodeColumn(90, ProducedCodeOf);
    PlantStatsGrid2 = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 50), std::move(producedCode),
         StatsMassColumn<Q>(QStringLiteral("Odpady wytworzone [Mg]"), 130, [](const Q &s) { return s.produced; }),
         StatsMassColumn<Q>(
             QStringLiteral("Decyzja wytwarzanie [Mg]"), 130, [](const Q &s) { return s.permitted; }, false)},
        ProducedCodeOf);
    PlantStatsGrid2->setObjectName(QStringLiteral("PlantStatsGrid2"));

    using B = TPlantStats4;
    // The date and the description appear only on the first row of a batch, which m_batchStarts
    // records by row address. FillBatchesGrid must therefore have run for the very rows the grid
    // holds; addresses from an earlier load would not match them.
    TColumnConfig day = DateColumn<B>(QStringLiteral("Data"), 80, [this](const B &s) {
        return m_batchStarts.count(&s) && s.part_nr ? s.part_nr->date.date() : QDate();
    });
    day.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo); });
    // a mass stands only beside its code
    TColumnConfig managed = StatsMassColumn<B>(QStringLiteral("Odpady przetworzone [Mg]"), 140,
                                               [](const B &s) { return s.input_code ? s.managed : 0.0; });
    // Without a code the value function yields 0, so the row adds nothing as a number, while this
    // text leaves the cell blank rather than showing a zero. The produced column does the same
    // with output_code.
    managed.Text = [](const TBean &bean) {
        const auto &s = static_cast<const B &>(bean);
        return s.input_code ? FormatGridNumber(s.managed, 4) : QString();
    };
    TColumnConfig produced = StatsMassColumn<B>(QStringLiteral("Odpady wytworzone [Mg]"), 130,
                                                [](const B &s) { return s.output_code ? s.produced : 0.0; });
    produced.Text = [](const TBean &bean) {
        const auto &s = static_cast<const B &>(bean);
        return s.output_code ? FormatGridNumber(s.produced, 4) : QString();
    };
    // The positions matter elsewhere: CellHint tests columns 3 and 5, the two code columns, and
    // ExportClick lists 4 and 6, the two masses. Inserting a column means adjusting both.
    PlantStatsGrid4 = NewStatsGrid(
        MainPanel,
        {RowNumberColumn(QStringLiteral("Lp."), 50), std::move(day),
         TextColumn<B>(QStringLiteral("Opis"), 120,
                       [this](const B &s) {
                           return m_batchStarts.count(&s) && s.part_nr ? QString(s.part_nr->name) : QString();
                       }),
         TextColumn<B>(QStringLiteral("Kod odpadu"), 90, [](const B &s) { return ProcessingCodeText(s.input_code); }),
         std::move(managed),
         TextColumn<B>(QStringLiteral("Kod odpadu"), 90, [](const B &s) { return ProcessingCodeText(s.output_code); }),
         std::move(produced)});
    PlantStatsGrid4->setObjectName(QStringLiteral("PlantStatsGrid4"));
    PlantStatsGrid4->Model->CellHint = [](const TBean &bean, int column) {
        const auto &s = static_cast<const B &>(bean);
        const TWasteCode *code = column == 3 ? s.input_code.get() : column == 5 ? s.output_code.get() : nullptr;
        return code ? code->DescriptionForPeriod() : QString();
    };
    UseProcessingFilterEditors(*PlantStatsGrid4);

    PlantLabel = new QLabel(QStringLiteral("Instalacja"), MainPanel);
    PlantStatsComboBox = new QComboBox(MainPanel);
    PlantStatsComboBox->setObjectName(QStringLiteral("PlantStatsComboBox"));
    PlantStatsComboBox->setMinimumWidth(250);
    // a choice from the list (or by keys) loads; a highlight alone does not
    connect(PlantStatsComboBox, &QComboBox::activated, this, [this] { RunButtonHandler([this] { PlantChosen(); }); });

    Filter = new TStatsDateFilter(nullptr);
    Filter2 = new TStatsDateFilter(nullptr);
    Filter4 = new TStatsDateFilter(nullptr);
    NameFilter(Filter, QString());
    NameFilter(Filter2, QStringLiteral("2"));
    NameFilter(Filter4, QStringLiteral("4"));
    MenuPager = new QTabWidget(MainPanel);
    MenuPager->setObjectName(QStringLiteral("MenuPager"));
    MenuPager->addTab(NewProcessingPage(PlantStatsGrid, Filter), QStringLiteral("Przetworzone odpady"));
    MenuPager->addTab(NewProcessingPage(PlantStatsGrid2, Filter2), QStringLiteral("Wytworzone odpady"));
    MenuPager->addTab(NewProcessingPage(PlantStatsGrid4, Filter4), QStringLiteral("Partie"));
    // Ties a filter's button to the one load that reads that filter. The inner lambda copies
    // filter and load, since the parameters are gone by the time of a click.
    const auto apply = [this](TStatsDateFilter *filter, void (TProcessingStatsFrame::*load)()) {
        connect(filter->ApplyButton, &QPushButton::clicked, this, [this, filter, load] {
            filter->ApplyButton->setFocus();
            // In mode 0 a click before a plant is chosen loads nothing, because CanLoad is false
            // then.
            RunButtonHandler([this, load] {
                if (CanLoad())
                    (this->*load)();
            });
        });
    };
    apply(Filter, &TProcessingStatsFrame::LoadProcessed);
    apply(Filter2, &TProcessingStatsFrame::LoadProduced);
    apply(Filter4, &TProcessingStatsFrame::LoadBatches);

    ExportButton = new QPushButton(QStringLiteral("Eksport"), MainPanel);
    ExportButton->setObjectName(QStringLiteral("AdvGlowButton1"));
    connect(ExportButton, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { ExportClick(); }); });

    auto *layout = new QVBoxLayout(MainPanel);
    auto *plantRow = new QHBoxLayout;
    plantRow->addWidget(PlantLabel);
    plantRow->addWidget(PlantStatsComboBox);
    plantRow->addStretch();
    layout->addLayout(plantRow);
    layout->addWidget(MenuPager, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ExportButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

// Mode 0 lets the user pick a plant; mode 1 works without one and hides the choice. Nothing is
// reloaded here, so a ResetFrame has to follow, as it does in LoadPageFrame.
void TProcessingStatsFrame::SetMode(int mode)
{
    m_mode = mode;
    PlantLabel->setVisible(mode == 0);
    PlantStatsComboBox->setVisible(mode == 0);
}

TPlantPtr TProcessingStatsFrame::ChosenPlant() const
{
    // In mode 1 the result is null whatever the combo holds. In mode 0 with three plants, index 2
    // gives the last one, and -1, the state after a reset, gives null.
    const int index = PlantStatsComboBox->currentIndex();
    return m_mode == 0 && index >= 0 && index < int(m_plants.size()) ? m_plants[std::size_t(index)] : nullptr;
}

bool TProcessingStatsFrame::CanLoad() const
{
    return m_mode == 1 || ChosenPlant() != nullptr;
}

void TProcessingStatsFrame::ResetFrame()
{
    TStatsPageFrame::ResetFrame();
    for (TStatsDateFilter *filter : {Filter, Filter2, Filter4})
        filter->Reset();
    MenuPager->setCurrentIndex(0);
    // The old rows go first, so in mode 0 the three grids end up empty until a plant is chosen.
    m_processed.clear();
    m_produced.clear();
    m_batches.clear();
    if (m_mode == 0) {
        m_plants = PopulatePlantCombo(PlantStatsComboBox, false, 0);
        // No entry is current, so the user has to choose; setting the index from code does not
        // raise activated, so nothing loads here.
        PlantStatsComboBox->setCurrentIndex(-1);
    } else {
        LoadProcessed();
        LoadProduced();
        LoadBatches();
    }
    for (TBeanGrid *grid : {PlantStatsGrid, PlantStatsGrid2, PlantStatsGrid4})
        grid->Model->SetSelectedId(-1);
    ShowStatsRows(*PlantStatsGrid, m_processed);
    ShowStatsRows(*PlantStatsGrid2, m_produced);
    FillBatchesGrid();
}

// In mode 0 a plant must be chosen already: ResetFrame skips this call in that mode, and
// PlantChosen and the filter button check beforehand.
void TProcessingStatsFrame::LoadProcessed()
{
    TPlantStatsList rows;
    const QDate from = Filter->DateFrom->date(), to = Filter->DateTo->date();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (m_mode == 0)
        ConnectedDao().GetPlantStats(ChosenPlant(), period, rows, from, to);
    else
        ConnectedDao().GetProcessingOutStats(ScopeDepartment(), period, rows, from, to);
    m_processed = std::move(rows);
    ShowStatsRows(*PlantStatsGrid, m_processed);
}

void TProcessingStatsFrame::LoadProduced()
{
    TPlantStats2List rows;
    // ChosenPlant() is null in mode 1, so one call covers both modes, unlike LoadProcessed, which
    // needs a different query for each.
    ConnectedDao().GetPlant2Stats(ScopeDepartment(), ChosenPlant(), rows, Filter2->DateFrom->date(),
                                  Filter2->DateTo->date(), WorkingContext().CurrentPeriod);
    m_produced = std::move(rows);
    ShowStatsRows(*PlantStatsGrid2, m_produced);
}

void TProcessingStatsFrame::LoadBatches()
{
    TPlantStats4List rows;
    ConnectedDao().GetPlant4Stats(ScopeDepartment(), ChosenPlant(), rows, Filter4->DateFrom->date(),
                                  Filter4->DateTo->date());
    // Moving in the new list can free the old rows, whose addresses m_batchStarts still holds;
    // FillBatchesGrid rebuilds the set before it fills the grid.
    m_batches = std::move(rows);
    FillBatchesGrid();
}

// A row starts a batch when its batch or the batch's date differs from the
// row before.
void TProcessingStatsFrame::FillBatchesGrid()
{
    m_batchStarts.clear();
    // These values make the first row count as a start even when it has no batch: its id is 0 as
    // well, but its invalid date differs from this one.
    int lastId = 0;
    QDateTime lastDate(QDate(1900, 1, 1), QTime());
    for (const TPlantStats4Ptr &row : m_batches) {
        const int id = row->part_nr ? row->part_nr->Id : 0;
        const QDateTime date = row->part_nr ? row->part_nr->date : QDateTime();
        // For rows of batches 5, 5, 7 and 5, with one date per batch, the first, third and fourth
        // are starts: the comparison looks back one row only, so a batch that returns later starts
        // anew.
        if (id != lastId || date != lastDate)
            m_batchStarts.insert(row.get());
        lastId = id;
        lastDate = date;
    }
    // The date and description columns look into m_batchStarts, so the set has to be complete by
    // now.
    ShowStatsRows(*PlantStatsGrid4, m_batches);
}

void TProcessingStatsFrame::PlantChosen()
{
    if (!ChosenPlant())
        return;
    // All three tabs are loaded, not just the visible one, because a tab change triggers no load
    // in this frame.
    LoadProcessed();
    LoadProduced();
    LoadBatches();
    for (TBeanGrid *grid : {PlantStatsGrid, PlantStatsGrid2, PlantStatsGrid4})
        grid->Model->SetSelectedId(-1);
}

void TProcessingStatsFrame::ExportClick()
{
    const QString file = StatsExportFileChooser()(QStringLiteral("statystyki_instalacje.xlsx"));
    if (file.isEmpty())
        return;
    // every loaded row goes out, whatever the filters hid
    ShowStatsRows(*PlantStatsGrid, m_processed);
    ShowStatsRows(*PlantStatsGrid2, m_produced);
    FillBatchesGrid();
    // Built after the refill so that they see the full rows, and held as locals because the sheets
    // point to them until the export returns.
    const TStatsGridExport processed(*PlantStatsGrid), produced(*PlantStatsGrid2), batches(*PlantStatsGrid4);
    ExportGridsToSpreadsheet({ProcessingSheet(processed, QStringLiteral("Przetworzone odpady"), {0, 3, 4}),
                              ProcessingSheet(produced, QStringLiteral("Wytworzone odpady"), {0, 2, 3}),
                              ProcessingSheet(batches, QStringLiteral("Partie"), {0, 4, 6})},
                             file, QStringLiteral("statystyki_instalacje.xls"), false);
}

// ---------------------------------------------------------------- 248, 274, 275, 276

TProcessingStatsMenuFrame::TProcessingStatsMenuFrame()
{
    auto *choice = new QWidget(MainPanel);
    choice->setObjectName(QStringLiteral("FProcessingType"));
    auto *choiceLayout = new QHBoxLayout(choice);
    choiceLayout->setContentsMargins(4, 0, 4, 0);
    InPlants = new QRadioButton(QStringLiteral("W instalacjach"), choice);
    OutsidePlants = new QRadioButton(QStringLiteral("Poza instalacjami"), choice);
    m_processingType = new QButtonGroup(this);
    m_processingType->addButton(InPlants, 0);
    m_processingType->addButton(OutsidePlants, 1);
    choiceLayout->addWidget(InPlants);
    choiceLayout->addWidget(OutsidePlants);
    choiceLayout->addStretch();
    // Relies on the base class having given MainPanel a QVBoxLayout; the cast does not check it,
    // and insertWidget is needed to place the choice above the rest.
    auto *layout = static_cast<QVBoxLayout *>(MainPanel->layout());
    layout->insertWidget(0, choice);
    OuterProcessingPnl = new QWidget(MainPanel);
    OuterProcessingPnl->setObjectName(QStringLiteral("OuterProcessingPnl"));
    OuterProcessingPnl->hide();
    new QVBoxLayout(OuterProcessingPnl);
    OuterProcessingPnl->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(OuterProcessingPnl, 1);
    // The order fixes the tab indexes, which ActiveSlot and PageFrame use as slots 0 and 1.
    AddMenuPage(QStringLiteral("Ogólne"), fnProcessingPlantStatsFrame);
    AddMenuPage(QStringLiteral("Według instalacji"), fnProcessingStatsFrame);
    // idClicked comes from a user's click, not from setChecked, so InitFrame has to call
    // ShowChoice itself.
    connect(m_processingType, &QButtonGroup::idClicked, this, [this] { ProcessingTypeClick(); });
}

void TProcessingStatsMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    m_initialising = true;
    MenuPager->setCurrentIndex(0);
    InPlants->setChecked(true);
    ShowChoice();
    m_initialising = false;
}

void TProcessingStatsMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    // All slots become stale, but only the active one is loaded now; the others follow when the
    // user opens them.
    m_loaded.fill(false);
    LoadPageFrame();
}

// Slot 2 is the page outside installations and takes precedence over the tab, which keeps its
// index while the pager is hidden.
int TProcessingStatsMenuFrame::ActiveSlot() const
{
    return OutsidePlants->isChecked() ? 2 : MenuPager->currentIndex() == 1 ? 1 : 0;
}

TBaseFrame *TProcessingStatsMenuFrame::ActivePageFrame()
{
    const int slot = ActiveSlot();
    if (slot < 2)
        return PageFrame(slot);
    if (!m_outer) {
        m_outer = MainServices().NewStandaloneFrame(fnProcessingStatsFrame);
        // Returning null leaves the slot unmarked in LoadPageFrame, so the next visit tries again.
        if (!m_outer)
            return nullptr;
        // The mode must be set here, before LoadPageFrame calls ResetFrame, which in mode 0 would
        // fill the combo and load nothing.
        if (auto *outer = dynamic_cast<TProcessingStatsFrame *>(m_outer))
            outer->SetMode(1);
        // Reparenting hides a widget, so show() has to follow. The layout is then activated to
        // give OuterProcessingPnl its size before the frame is docked.
        m_outer->setParent(OuterProcessingPnl);
        m_outer->show();
        MainPanel->layout()->activate();
        DockFrameOnPage(*m_outer);
        OuterProcessingPnl->layout()->addWidget(m_outer);
    }
    return m_outer;
}

void TProcessingStatsMenuFrame::LoadPageFrame()
{
    const int slot = ActiveSlot();
    if (TBaseFrame *frame = ActivePageFrame()) {
        frame->ResetFrame();
        // Marked after ResetFrame, so a load that throws is repeated on the next visit.
        m_loaded[std::size_t(slot)] = true;
    }
}

void TProcessingStatsMenuFrame::LoadUnlessLoaded()
{
    if (!m_loaded[std::size_t(ActiveSlot())])
        LoadPageFrame();
}

void TProcessingStatsMenuFrame::MenuPagerChange(int)
{
    LoadUnlessLoaded();
}

void TProcessingStatsMenuFrame::ShowChoice()
{
    const bool inPlants = !OutsidePlants->isChecked();
    MenuPager->setVisible(inPlants);
    OuterProcessingPnl->setVisible(!inPlants);
}

void TProcessingStatsMenuFrame::ProcessingTypeClick()
{
    // The panel has to be visible before the load, because ActivePageFrame may create the outer
    // frame and dock it there.
    ShowChoice();
    if (!OutsidePlants->isChecked())
        ReloadCachedList(clkPlants);
    if (!m_initialising)
        LoadUnlessLoaded();
}

void TProcessingStatsMenuFrame::AdjustHeight()
{
    TPageMenuFrame::AdjustHeight();
    // m_outer is not added through AddMenuPage, so it is docked here by hand; it stays null until
    // the outside page is first opened.
    if (m_outer)
        DockFrameOnPage(*m_outer);
}

void TProcessingStatsMenuFrame::AdjustWidth()
{
    TPageMenuFrame::AdjustWidth();
    if (m_outer)
        DockFrameOnPage(*m_outer);
}
