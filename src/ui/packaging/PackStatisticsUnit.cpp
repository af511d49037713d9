/*
 * Fills two frames of packaging statistics: a product fee one, with four product pages and a fee
 * statement, and one with production, import and export grids. ResetFrame starts each, and a
 * change of the outer tab reads the figures of the current company and period again. The tab index
 * doubles as the card kind in the queries, and widgets shared by several tabs are moved to the one
 * shown. For an export the fee frame reads its data anew, while the other writes the lists it last
 * showed.
 */
#include "PackStatisticsUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "DataUnit.h"
#include "PackSheetsUnit.h"
#include "ServicesDao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The position of a name is the card kind sent to the data layer, 0 to 3, so reordering the names
// would put figures under the wrong tab. Each frame appends one more page, which gets index 4.
const QStringList kPackCardKindPages = {QStringLiteral("Jednomateriałowe"), QStringLiteral("Wielomateriałowe"),
                                        QStringLiteral("Jednomateriałowe niebezpieczne"),
                                        QStringLiteral("Wielomateriałowe niebezpieczne")};

int PackStatisticsCompany()
{
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    return company ? company->Id : 0;
}

// PeriodYear takes the period itself, so a missing one must be caught here and gives 0.
int PackStatisticsYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

// With both headers hidden, titles and row labels are ordinary cells that the callers must fill.
// The hidden vertical header still sets the row height.
QTableWidget *NewPackStatisticsTable(QWidget *parent, const QString &name)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setDefaultSectionSize(22);
    return table;
}

// The table takes ownership of the item and deletes the one it replaces, so a refill needs no
// clearing. Set the row and column counts first: an item outside them is not stored.
void SetPackCell(QTableWidget *table, int row, int column, const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

// Column 0 229 pixels, the kinds sharing 546.
void SetPackColumns(QTableWidget *table, int kindColumns, int kinds)
{
    // Spans outlive a change of contents: a cell joined over five materials would still cover its
    // neighbours at the next fill.
    table->clearSpans();
    table->setColumnCount(1 + kindColumns);
    table->setColumnWidth(0, 229);
    // The width depends on the number of kinds, not of columns present, so a grid with fewer
    // columns still lines up with its header. With 8 kinds a column gets 546 / 8 = 68 pixels, even
    // if only 3 have figures. The test prevents a division by zero.
    const int width = kinds > 0 ? 546 / kinds : 546;
    for (int c = 1; c <= kindColumns; ++c)
        table->setColumnWidth(c, width);
}

// The header names: the kinds with figures in their order, then the others.
void FillPackHeader(QTableWidget *header, const QList<int> &shownIds, const QStringList &shownNames,
                    const TPackCardTypeList &kinds)
{
    SetPackColumns(header, int(kinds.size()), int(kinds.size()));
    header->setRowCount(1);
    header->setFixedHeight(24);
    int column = 0;
    // These names come first because the grid below has its columns in this order. If kinds 1, 2
    // and 3 exist and only 3 has figures, the header reads 3, 1, 2.
    for (const QString &name : shownNames)
        SetPackCell(header, 0, ++column, PackKindShortName(name), Qt::AlignCenter);
    // The bound keeps names within the header. With 3 kinds and one shown material that is not
    // among them, 4 names compete for 3 places and the last is dropped.
    for (const TPackCardTypePtr &kind : kinds)
        if (!shownIds.contains(kind->Id) && column < header->columnCount() - 1)
            SetPackCell(header, 0, ++column, PackKindShortName(kind->name), Qt::AlignCenter);
}

QString PackFigure(double value, int decimals)
{
    return FormatGridNumber(value, decimals);
}

// The save dialog, then every figure read afresh.
QString PackChosenFile(const QString &suggested)
{
    return PackStatisticsFileChooser()(suggested);
}

} // namespace

// ================================================================ product fee (25)

TPackStatisticsFrame::TPackStatisticsFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(1020, 600);
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(4, 4, 4, 4);
    Pager = new QTabWidget(MainPanel);
    Pager->setObjectName(QStringLiteral("Pager"));
    for (const QString &page : kPackCardKindPages + QStringList{QStringLiteral("Opłata produktowa")}) {
        auto *widget = new QWidget;
        // The layout installs itself on the page. It must be a QVBoxLayout, because later code
        // casts the page's layout to that type.
        new QVBoxLayout(widget);
        Pager->addTab(widget, page);
    }
    // Every page's tab in sight.
    Pager->setFixedWidth(1000);
    layout->addWidget(Pager);
    layout->addStretch(1);
    ProductHeader = NewPackStatisticsTable(Pager->widget(0), QStringLiteral("ProductHeader"));
    ProductGrid = NewPackStatisticsTable(Pager->widget(0), QStringLiteral("ProductGrid"));
    ProductExportBtn = new QPushButton(QStringLiteral("Eksport"), Pager->widget(0));
    FeeHeader = NewPackStatisticsTable(Pager->widget(4), QStringLiteral("FeeHeader"));
    FeeGrid = NewPackStatisticsTable(Pager->widget(4), QStringLiteral("FeeGrid"));
    // Twenty-two rows within the page's 587 pixels.
    FeeGrid->verticalHeader()->setDefaultSectionSize(20);
    FeeExportBtn = new QPushButton(QStringLiteral("Eksport"), Pager->widget(4));
    NoRatesLabel = new QLabel(Pager->widget(4));
    NoRatesLabel->setObjectName(QStringLiteral("NoRatesLabel"));
    NoRatesLabel->hide();
    for (auto [header, grid, button, page] : {std::tuple{ProductHeader, ProductGrid, ProductExportBtn, 0},
                                              std::tuple{FeeHeader, FeeGrid, FeeExportBtn, 4}}) {
        auto *pageLayout = static_cast<QVBoxLayout *>(Pager->widget(page)->layout());
        pageLayout->setContentsMargins(4, 4, 4, 4);
        pageLayout->setSpacing(2);
        pageLayout->addWidget(header);
        pageLayout->addWidget(grid, 1);
        if (page == 4)
            pageLayout->addWidget(NoRatesLabel);
        pageLayout->addWidget(button, 0, Qt::AlignRight);
        // Both buttons lead to the same Export, which writes products and statement whatever page
        // is shown.
        connect(button, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Export(); }); });
    }
    // This connection has to follow the setup: adding the first tab already emits currentChanged,
    // and ShowPage would then meet grids not yet created.
    connect(Pager, &QTabWidget::currentChanged, this, [this] { RunButtonHandler([this] { ShowPage(); }); });
}

void TPackStatisticsFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    // Read once per reset and reused by ShowPage and Export, so another period's kinds appear only
    // after the next ResetFrame.
    m_kinds = PackStatisticsKinds(PackStatisticsYear());
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (period)
        ConnectedDao().GetPackSettings(PackStatisticsCompany(), period->Id);
    ProductExportBtn->setVisible(!m_kinds.empty());
    FeeExportBtn->setVisible(!m_kinds.empty());
    NoRatesLabel->setText(QStringLiteral("Brak stawek opłaty produktowej na rok %1: wymaganych poziomów i opłaty "
                                         "nie można obliczyć.")
                              .arg(PackStatisticsYear()));
    // Without a period the text would name the year 0, so an empty list of kinds is not enough to
    // show it.
    NoRatesLabel->setVisible(period && m_kinds.empty());
    // Called directly, since the tab may stay the same and currentChanged would then not fire.
    ShowPage();
}

void TPackStatisticsFrame::ShowPage()
{
    const int page = std::max(0, Pager->currentIndex());
    Pager->setFixedHeight(page == 4 ? 587 : 316);
    const int company = PackStatisticsCompany();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const int kinds = int(m_kinds.size());
    QList<int> shownIds;
    QStringList shownNames;
    if (page < 4) {
        // The one product grid moves onto the page shown.
        auto *pageLayout = static_cast<QVBoxLayout *>(Pager->widget(page)->layout());
        for (QWidget *w : {static_cast<QWidget *>(ProductHeader), static_cast<QWidget *>(ProductGrid),
                           static_cast<QWidget *>(ProductExportBtn)}) {
            // Qt hides a widget when it gets a new parent, hence the show() that follows. That
            // also reveals the export button, so its visibility is set again below.
            w->setParent(Pager->widget(page));
            w->show();
        }
        // Nothing is doubled when the same page is filled again: the layout first takes out a
        // widget it already holds.
        pageLayout->addWidget(ProductHeader);
        pageLayout->addWidget(ProductGrid, 1);
        pageLayout->addWidget(ProductExportBtn, 0, Qt::AlignRight);
        ProductExportBtn->setVisible(!m_kinds.empty());
        TPackProductElementList products;
        ConnectedDao().GetPackProductElements(company, period, page, products);
        static const char *const kLabels[] = {"Rodzaj opakowania",          "Wprowadzonych [kg]",
                                              "Kontakt z leczniczymi [kg]", "Wyeksportowane [kg]",
                                              "  w tym do odliczenia [kg]", "Podlegające recyklingowi [kg]"};
        SetPackColumns(ProductGrid, int(products.size()), kinds);
        ProductGrid->setRowCount(6);
        for (int row = 0; row < 6; ++row)
            SetPackCell(ProductGrid, row, 0, QString::fromUtf8(kLabels[row]), Qt::AlignLeft);
        int column = 0;
        for (const TPackProductElementPtr &line : products) {
            ++column;
            shownIds << line->cardTypeId;
            shownNames << line->name;
            SetPackCell(ProductGrid, 0, column, line->name, Qt::AlignRight);
            // The order must follow kLabels from its second entry: figures[0] belongs to row 1,
            // figures[4] to row 5.
            const double figures[] = {line->mass, line->massD, line->massEAll, line->massE, line->netMass};
            for (int row = 1; row < 6; ++row)
                SetPackCell(ProductGrid, row, column, PackFigure(figures[row - 1], 0), Qt::AlignRight);
        }
        FillPackHeader(ProductHeader, shownIds, shownNames, m_kinds);
        return;
    }
    TPackOsop1ElementList statement;
    ConnectedDao().GetPackOsop1Elements(company, period, statement);
    // The row numbers used below are positions in this list. A label put in or taken out shifts
    // them in decimals, rated, both tables of figures and the row count of 22.
    static const char *const kLabels[] = {"Rodzaj opakowania",
                                          "Wprowadzonych [kg]",
                                          "W tym wielomateriałowe [kg]",
                                          "Kontakt z leczniczymi [kg]",
                                          "Niebezpieczne [kg]",
                                          "Wyeksportowane [kg]",
                                          "Podlegające odzyskowi [kg]",
                                          "Poddane odzyskowi [kg]",
                                          "Wymagany odzysk [%]",
                                          "Wykonany odzysk [%]",
                                          "Podlegające recyklingowi [kg]",
                                          "Poddane recyklingowi [kg]",
                                          "Wymagany recykling [%]",
                                          "Wykonany recykling [%]",
                                          "Podlegające recykl. ogółem [kg]",
                                          "Poddane recykl ogółem [kg]",
                                          "Wymagany recykl. ogółem [%]",
                                          "Wykonany recykl. ogółem [%]",
                                          "Opłata odzysk [zł]",
                                          "Opłata recykling [zł]",
                                          "Opłata recykling ogółem [zł]",
                                          "Opłata razem [zł]"};
    // The last element holds the company's figures, not a material, so 6 elements make 5 columns.
    // Casting to int before the subtraction turns an empty statement into -1, raised to 0, instead
    // of a huge unsigned number.
    const int lines = std::max(0, int(statement.size()) - 1);
    SetPackColumns(FeeGrid, lines, kinds);
    FeeGrid->setRowCount(22);
    for (int row = 0; row < 22; ++row)
        SetPackCell(FeeGrid, row, 0, QString::fromUtf8(kLabels[row]), Qt::AlignLeft);
    // Percentages and the separate fees get two decimals; masses and the final fee in row 21 get
    // none.
    const auto decimals = [](int row) {
        return row == 8 || row == 9 || row == 12 || row == 13 || (row >= 16 && row <= 20) ? 2 : 0;
    };
    // A year without rates: its required levels and fees are unknown, never 0.
    const QString noRate = QStringLiteral("brak stawek");
    // Achieved levels do not need the rates and keep their figures. With rateMissing set, row 12
    // shows the text while row 13 still shows its number.
    const auto rated = [&noRate](const TPackOsop1Element &line, int row, const QString &figure) {
        const bool needsRate = row == 8 || row == 12 || row == 16 || row >= 18;
        return line.rateMissing && needsRate ? noRate : figure;
    };
    for (int i = 0; i < lines; ++i) {
        const TPackOsop1Element &line = *statement[std::size_t(i)];
        shownIds << line.cardTypeId;
        shownNames << line.name;
        SetPackCell(FeeGrid, 0, i + 1, line.name, Qt::AlignRight);
        // The rows left out here, 6 to 9, 14 to 18, 20 and 21, hold one figure for the whole
        // company and are filled after the loop.
        const std::pair<int, double> figures[] = {
            {1, line.mass},   {2, line.massW},         {3, line.massD},      {4, line.massN},  {5, line.massE},
            {10, line.massR}, {11, line.recoveryMass}, {12, line.toRecycle}, {13, line.level}, {19, line.feeDue}};
        for (const auto &[row, value] : figures)
            SetPackCell(FeeGrid, row, i + 1, rated(line, row, PackFigure(value, decimals(row))), Qt::AlignRight);
    }
    if (lines > 0) {
        // The company's figures: one cell across the materials.
        const TPackOsop1Element &total = *statement.back();
        // The same fields go to other rows than for a material: toRecycle is the required recovery
        // in row 8 here but the required recycling in row 12 there, and feeDue goes to row 18
        // instead of 19.
        const std::pair<int, double> company[] = {
            {6, total.massR},       {7, total.recoveryMass},       {8, total.toRecycle},   {9, total.level},
            {14, total.totalMassR}, {15, total.totalRecoveryMass}, {16, total.toRecycle2}, {17, total.level2},
            {18, total.feeDue},     {20, total.feeDue2},           {21, total.totalFee}};
        for (const auto &[row, value] : company) {
            SetPackCell(FeeGrid, row, 1, rated(total, row, PackFigure(value, decimals(row))), Qt::AlignCenter);
            // With a single material there is nothing to join, and Qt warns about a span of one
            // cell.
            if (lines > 1)
                FeeGrid->setSpan(row, 1, 1, lines);
        }
    }
    FillPackHeader(FeeHeader, shownIds, shownNames, m_kinds);
}

// The file is asked for first, so a cancelled dialog costs no queries. All four kinds are then
// read, because the frame keeps no product lists and its grid holds one page at a time.
void TPackStatisticsFrame::Export()
{
    const QString file = PackChosenFile(QStringLiteral("oplata_produktowa.xlsx"));
    if (file.isEmpty())
        return;
    const int company = PackStatisticsCompany();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    std::array<TPackProductElementList, 4> products;
    for (int kind = 0; kind < 4; ++kind)
        ConnectedDao().GetPackProductElements(company, period, kind, products[std::size_t(kind)]);
    TPackOsop1ElementList statement;
    ConnectedDao().GetPackOsop1Elements(company, period, statement);
    ExportProductFeeSheet(products, statement, m_kinds, file);
}

// ================================================================ packaging statistics (26)

TPackStatsFrame::TPackStatsFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(880, 560);
    auto *layout = new QVBoxLayout(MainPanel);
    auto *caption = new QLabel(QStringLiteral("Statystyki opakowań"), MainPanel);
    caption->setObjectName(QStringLiteral("CaptionLabel"));
    layout->addWidget(caption);
    KindPager = new QTabWidget(MainPanel);
    KindPager->setObjectName(QStringLiteral("KindPager"));
    for (const QString &page : kPackCardKindPages + QStringList{QStringLiteral("Razem")}) {
        auto *widget = new QWidget;
        new QVBoxLayout(widget);
        KindPager->addTab(widget, page);
    }
    layout->addWidget(KindPager, 1);
    StatsPager = new QTabWidget(KindPager->widget(0));
    StatsPager->setObjectName(QStringLiteral("StatsPager"));
    struct TStatsGrid
    {
        const char *page, *group, *bought;
        QList<int> widths;
    };
    // The index is also the statistics number for GetPackStats and the place in Grids and m_stats.
    // The widths set the number of columns, so they must match the headings below and the figures
    // in ShowKind: 9 for the first two, 6 for export.
    const TStatsGrid grids[] = {
        {"Produkcja", "Wyprodukowane", "Zakup do pakowania produktów [kg]", {126, 89, 97, 73, 93, 74, 96, 83, 75}},
        {"Import", "Import", "Import produktów w opakowaniach [kg]", {126, 89, 97, 73, 93, 74, 96, 83, 75}},
        {"Eksport", "Eksport", "Podlega odliczeniu [kg]", {126, 89, 97, 73, 100, 74}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const TStatsGrid &g = grids[i];
        QTableWidget *grid = NewPackStatisticsTable(StatsPager, QStringLiteral("StatsGrid%1").arg(i));
        grid->setColumnCount(int(g.widths.size()));
        for (int c = 0; c < g.widths.size(); ++c)
            grid->setColumnWidth(c, g.widths[c]);
        // The headings are ordinary cells in the top two rows. ShowKind changes the row count only
        // below them, so they and their spans remain.
        grid->setRowCount(2);
        grid->setRowHeight(0, 24);
        grid->setRowHeight(1, 43);
        grid->setWordWrap(true);
        // Writes the text into the top left cell and joins the others to it: the group title
        // covers columns 1 to 3 of row 0, the material heading both rows of column 0.
        const auto head = [grid](int row, int column, int rows, int columns, const QString &text) {
            SetPackCell(grid, row, column, text, Qt::AlignCenter);
            if (rows > 1 || columns > 1)
                grid->setSpan(row, column, rows, columns);
        };
        head(0, 0, 2, 1, QStringLiteral("Rodzaj opakowania"));
        head(0, 1, 1, 3, QString::fromUtf8(g.group));
        head(1, 1, 1, 1, QStringLiteral("jednorazowe [kg]"));
        head(1, 2, 1, 1, QStringLiteral("wielokrotnego użytku [kg]"));
        head(1, 3, 1, 1, QStringLiteral("razem [kg]"));
        if (i < 2) {
            head(0, 4, 2, 1, QStringLiteral("Nie spełniających ograniczeń [kg]"));
            head(0, 5, 2, 1, QStringLiteral("Najwyższa suma zawartości [mg/kg]"));
            head(0, 6, 2, 1, QStringLiteral("Wykorzystane do pakowania produktów [kg]"));
            head(0, 7, 2, 1, QString::fromUtf8(g.bought));
            head(0, 8, 2, 1, QStringLiteral("Kontakt z leczniczymi [kg]"));
        } else {
            head(0, 4, 2, 1, QStringLiteral("Eksport produktów w opakowaniach [kg]"));
            head(0, 5, 2, 1, QString::fromUtf8(g.bought));
        }
        Grids[i] = grid;
        StatsPager->addTab(grid, QString::fromUtf8(g.page));
    }
    ExportBtn = new QPushButton(QStringLiteral("Eksport"), KindPager->widget(0));
    static_cast<QVBoxLayout *>(KindPager->widget(0)->layout())->addWidget(StatsPager, 1);
    static_cast<QVBoxLayout *>(KindPager->widget(0)->layout())->addWidget(ExportBtn, 0, Qt::AlignRight);
    connect(ExportBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { Export(); }); });
    // Only the outer tabs need a handler: ShowKind fills all three inner grids at once, so
    // changing between them reads nothing.
    connect(KindPager, &QTabWidget::currentChanged, this, [this] { RunButtonHandler([this] { ShowKind(); }); });
}

void TPackStatsFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    ShowKind();
}

void TPackStatsFrame::ShowKind()
{
    const int kind = std::max(0, KindPager->currentIndex());
    QWidget *page = KindPager->widget(kind);
    auto *pageLayout = static_cast<QVBoxLayout *>(page->layout());
    StatsPager->setParent(page);
    ExportBtn->setParent(page);
    pageLayout->addWidget(StatsPager, 1);
    pageLayout->addWidget(ExportBtn, 0, Qt::AlignRight);
    StatsPager->show();
    ExportBtn->show();
    const int company = PackStatisticsCompany();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    for (int stats = 0; stats < 3; ++stats) {
        TPackStatsList &list = m_stats[std::size_t(stats)];
        // Reads into the member lists and not into local ones, because Export writes them later.
        ConnectedDao().GetPackStats(company, period, stats, kind, list);
        QTableWidget *grid = Grids[std::size_t(stats)];
        // Rows left over from a longer list go away with the count; the remaining ones are
        // overwritten.
        grid->setRowCount(2 + int(list.size()));
        int row = 2;
        for (const TPackStatsPtr &line : list) {
            // The data layer names the mass over the limits "mass_element"
            // and the highest content "mass_unlimited".
            QList<double> figures{line->massSingle, line->massMulti, line->mass};
            // Production and import have five more columns, export two. Under the export heading
            // massBought is the mass to be deducted, not a purchase.
            if (stats < 2)
                figures << line->massElement << line->massUnlimited << line->massProdPack << line->massBought
                        << line->massDrug;
            else
                figures << line->massProdPack << line->massBought;
            SetPackCell(grid, row, 0, PackKindShortName(line->name), Qt::AlignLeft);
            // Column 0 holds the name, hence c + 1. A whole number such as 12 gets no decimals,
            // while 12.5 and 12.001 get two.
            for (int c = 0; c < figures.size(); ++c)
                SetPackCell(grid, row, c + 1, PackFigure(figures[c], std::round(figures[c]) == figures[c] ? 0 : 2),
                            Qt::AlignRight);
            ++row;
        }
    }
}

// Writes the lists as ShowKind left them, so the workbook covers just the outer tab on screen,
// with all three statistics.
void TPackStatsFrame::Export()
{
    const QString file = PackChosenFile(QStringLiteral("statystyki_opakowan.xlsx"));
    if (file.isEmpty())
        return;
    ExportPackagingStatisticsSheet(m_stats, file);
}
