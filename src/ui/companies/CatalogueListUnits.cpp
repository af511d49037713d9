/*
 * Fills five read-only screens from cached dictionaries and the data DAO. The constructors only
 * lay out widgets and connect signals; data comes in through InitFrame where it does not depend on
 * the working period, and through ResetFrame where it does or where a screen returns to its first
 * page. The waste-code and equipment trees are narrowed by filters that run again when their
 * controls change, while the other screens answer clicks and page changes from lists already
 * loaded. Grid rows and list positions match, so a clicked row serves directly as an index.
 */
#include "CatalogueListUnits.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"

#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "ShellServices.h"
#include "ZseieChoiseUnit.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// A borrowed pointer into the working context, null when no period is set. Callers test it and use
// it at once instead of keeping it.
const TPeriod *WorkingPeriod()
{
    return WorkingContext().CurrentPeriod.get();
}

QLabel *NewCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(10, 6, 600, 24);
    SetTag(label, 3);
    return label;
}

QPushButton *NewSmallButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    SetTag(button, 1);
    return button;
}

QTableWidget *NewReadOnlyGrid(const QStringList &captions, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setWordWrap(true);
    return grid;
}

// The grid owns the new item and deletes the one it replaces, so a grid can be filled again
// without clearing it first.
void SetCell(QTableWidget *grid, int row, int column, const QString &text, bool centred = false)
{
    auto *item = new QTableWidgetItem(text);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    grid->setItem(row, column, item);
}

} // namespace

// ================================================================ waste catalogue (49)

TWasteCodeListFrame::TWasteCodeListFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(810, 620);
    NewCaption(QStringLiteral("Katalog odpadów"), MainPanel);
    auto *codeLabel = new QLabel(QStringLiteral("Kodu"), MainPanel);
    codeLabel->setGeometry(10, 36, 34, 21);
    WasteCodeFilter = NewWasteCodeMaskEdit(MainPanel);
    WasteCodeFilter->setObjectName(QStringLiteral("WasteCodeFilter"));
    WasteCodeFilter->setGeometry(46, 36, 80, 21);
    auto *kindLabel = new QLabel(QStringLiteral("Rodzaj"), MainPanel);
    kindLabel->setGeometry(136, 36, 45, 21);
    WasteKindFilter = new QLineEdit(MainPanel);
    WasteKindFilter->setObjectName(QStringLiteral("WasteKindFilter"));
    WasteKindFilter->setGeometry(184, 36, 300, 21);
    // This call fills SwitchItems, so it has to come before the battery caption is changed and
    // before the loop below connects the actions.
    WasteCodeTypeFilter = NewSwitchList(MainPanel, kSwitches, SwitchItems.data());
    WasteCodeTypeFilter->setGeometry(494, 36, 150, 21);
    // The list names the battery switch more shortly.
    SwitchItems[wsBatteries]->setText(QStringLiteral("Baterie"));
    ClearWasteCodeFilter = NewSmallButton(QStringLiteral("X"), MainPanel);
    ClearWasteCodeFilter->setGeometry(650, 36, 24, 21);
    ClearWasteCodeFilter->hide();
    auto *collapse = NewSmallButton(QStringLiteral("Zwiń "), MainPanel);
    collapse->setGeometry(700, 34, 80, 25);

    WasteCodeTree = new QTreeWidget(MainPanel);
    WasteCodeTree->setObjectName(QStringLiteral("WasteCodeTree"));
    WasteCodeTree->setGeometry(10, 64, 790, 500);
    WasteCodeTree->setColumnCount(8);
    WasteCodeTree->setHeaderLabels({QStringLiteral("Kod odpadu"), QStringLiteral("Rodzaj odpadu"), QStringLiteral("1"),
                                    QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                    QStringLiteral("6")});
    WasteCodeTree->setColumnWidth(0, 155);
    WasteCodeTree->setColumnWidth(1, 340);
    for (int column = 2; column < 8; ++column)
        WasteCodeTree->setColumnWidth(column, 35);
    WasteCodeTree->setWordWrap(true);
    WasteCodeTree->setUniformRowHeights(false);
    WasteCodeTree->header()->setStretchLastSection(false);

    auto *legend = new QLabel(QStringLiteral("1: Wymagana sucha masa    2: Dozwolony odzysk poza instalacjami    "
                                             "3: Dozwolone unieszkodli- wianie poza instalacjami\n"
                                             "4: Można przekazać osobom fizycznym    5: ZSEiE    6: Odpady komunalne"),
                              MainPanel);
    legend->setGeometry(10, 570, 790, 40);

    connect(collapse, &QPushButton::clicked, WasteCodeTree, &QTreeWidget::collapseAll);
    connect(ClearWasteCodeFilter, &QPushButton::clicked, this, [this] { ClearWasteCodeFilterClick(); });
    connect(WasteCodeFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(WasteKindFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // Each switch filters at once when toggled, just as each typed character does.
    for (QAction *item : SwitchItems)
        connect(item, &QAction::toggled, this, [this] { ApplyFilter(); });
}

// The nodes are built here and kept; ResetFrame only rewrites their texts, so it needs this call
// to have run before it.
void TWasteCodeListFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    BuildWasteCodeTree(*WasteCodeTree);
}

// The ticks and descriptions depend on the working period, so they are worked out again on each
// reset. The filter is then applied from the controls as they stand.
void TWasteCodeListFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    ShowTicks();
    ApplyFilter();
}

// Visits every node, headings included, and writes all six tick columns even when a flag is false,
// so that ticks of a previous period disappear. A node without a code gets six blanks.
void TWasteCodeListFrame::ShowTicks()
{
    const TPeriod *period = WorkingPeriod();
    const QString tick = QStringLiteral("✓");
    for (QTreeWidgetItemIterator it(WasteCodeTree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const TWasteCodePtr code = TWasteCodeChoiseFrame::CodeOfItem(item);
        // The order must match the column captions and the legend: flag 0 goes to column 2, headed
        // "1", and flag 5 to column 7, headed "6". The three decree flags test the period before
        // dereferencing it, so without a period they stay blank while dry mass, equipment and
        // communal waste still show.
        const bool flags[6] = {code && code->dry_mass,
                               code && period && code->HasRdDecreeForYear(*period),
                               code && period && code->HasType1DecreeForYear(*period),
                               code && period && code->HasListDecreeForYear(*period),
                               code && code->zseie,
                               code && code->communal};
        for (int i = 0; i < 6; ++i) {
            item->setText(2 + i, flags[i] ? tick : QString());
            item->setTextAlignment(2 + i, Qt::AlignCenter);
        }
        // Nodes without a code keep the text the tree was built with.
        if (code)
            item->setText(1, code->DescriptionForPeriod(period));
    }
}

// Reads all the controls into one filter and applies it to the whole tree, so no handler needs to
// know which control changed. It does nothing while ClearWasteCodeFilterClick is resetting them.
void TWasteCodeListFrame::ApplyFilter()
{
    if (m_clearing)
        return;
    const TWasteCodeSearchFilter filter =
        FilterOfControls(WasteCodeFilter, WasteKindFilter, SwitchItems.data(), kSwitches);
    // Only a ticked group shows the clear button, typed text does not.
    ClearWasteCodeFilter->setVisible(filter.AnySwitch());
    TWastecodeFilt::Apply(*WasteCodeTree, filter);
}

void TWasteCodeListFrame::ClearWasteCodeFilterClick()
{
    // Resetting two edits and seven switches can fire up to nine change signals, each of which
    // would filter the tree with a half-cleared set. The flag holds them back, and the single
    // ApplyFilter afterwards works on the final state and also hides the button once no switch is
    // ticked.
    m_clearing = true;
    ClearFilterControls(WasteCodeFilter, WasteKindFilter, SwitchItems.data(), kSwitches);
    m_clearing = false;
    ApplyFilter();
}

// ================================================================ equipment groups (50)

TZseieListFrame::TZseieListFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(620, 560);
    NewCaption(QStringLiteral("Katalog ZSEIE"), MainPanel);
    auto *kindLabel = new QLabel(QStringLiteral("Rodzaj"), MainPanel);
    kindLabel->setGeometry(10, 36, 45, 21);
    ZseieDescriptionFilter = new QLineEdit(MainPanel);
    ZseieDescriptionFilter->setGeometry(60, 36, 400, 21);
    ClearZseieFilterBtn = NewSmallButton(QStringLiteral("X"), MainPanel);
    ClearZseieFilterBtn->setGeometry(466, 36, 24, 21);
    ClearZseieFilterBtn->hide();
    auto *collapse = NewSmallButton(QStringLiteral("Zwiń "), MainPanel);
    collapse->setGeometry(510, 34, 80, 25);
    ZseieTree = new QTreeWidget(MainPanel);
    ZseieTree->setGeometry(10, 64, 600, 480);
    ZseieTree->setHeaderLabels({QStringLiteral("Grupa i rodzaj sprzętu")});
    ZseieTree->setWordWrap(true);
    connect(collapse, &QPushButton::clicked, ZseieTree, &QTreeWidget::collapseAll);
    // The button follows the text alone, so it is updated here for typing and clearing alike.
    connect(ZseieDescriptionFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        ClearZseieFilterBtn->setVisible(!text.isEmpty());
        TZseieFilt::Apply(*ZseieTree, text);
    });
    connect(ClearZseieFilterBtn, &QPushButton::clicked, this, [this] {
        // Clearing a non-empty edit runs the handler above straight away, which hides the button
        // and applies the empty filter. Collapsing comes last so that it acts on the tree as that
        // filter left it.
        ZseieDescriptionFilter->clear();
        ZseieTree->collapseAll();
    });
}

// Unlike the waste-code tree, this one is built again on each reset, because the catalogue itself
// depends on the year; year 0 is passed when there is no period. The text still in the edit must
// then be applied to the new nodes.
void TZseieListFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TPeriod *period = WorkingPeriod();
    BuildZseieTree(*ZseieTree, ZseieCatalogueForYear(period ? PeriodYear(*period) : 0));
    TZseieFilt::Apply(*ZseieTree, ZseieDescriptionFilter->text());
}

// ================================================================ methods (51)

TMethodListFrame::TMethodListFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(720, 600);
    MethodsPager = new QTabWidget(MainPanel);
    MethodsPager->setGeometry(10, 10, 700, 580);
    const QString pages[2] = {QStringLiteral("Metody odzysku"), QStringLiteral("Metody unieszkodliwiania")};
    for (int kind = 0; kind < 2; ++kind) {
        auto *pager = new QTabWidget;
        for (int form = 0; form < 2; ++form) {
            QTableWidget *grid = NewReadOnlyGrid({QStringLiteral("Metoda"), QStringLiteral("Opis")}, nullptr);
            grid->setColumnWidth(0, 64);
            grid->setColumnWidth(1, 613);
            // The four grids lie flat as kind * 2 + form: disposal (1) in the form from 2013 (1)
            // is grid 3. The grid has no parent yet; addTab gives it one.
            Grids[std::size_t(kind * 2 + form)] = grid;
            pager->addTab(grid, form == 0 ? QStringLiteral("Do 2013 roku") : QStringLiteral("Od 2013 roku"));
        }
        YearPagers[std::size_t(kind)] = pager;
        MethodsPager->addTab(pager, pages[kind]);
        // Connected only after both tabs are in, because adding the first tab already changes the
        // current page and would fill a grid during construction.
        connect(pager, &QTabWidget::currentChanged, this, [this, kind](int form) { FillGrid(kind, form); });
        // The two forms of one kind share their selection.
        for (int form = 0; form < 2; ++form)
            connect(Grids[std::size_t(kind * 2 + form)], &QTableWidget::cellClicked, this, [this, kind](int row) {
                // selectRow does not emit cellClicked, so this cannot call itself. Qt ignores a
                // row the other grid lacks, such as index 13 in a recovery grid cut to 13 rows.
                for (int other = 0; other < 2; ++other)
                    Grids[std::size_t(kind * 2 + other)]->selectRow(row);
            });
    }
    connect(MethodsPager, &QTabWidget::currentChanged, this, [this](int kind) {
        // Going back to the first form emits a signal only if the other form was open. The
        // explicit fill covers the case where the index was 0 already.
        YearPagers[std::size_t(kind)]->setCurrentIndex(0);
        FillGrid(kind, 0);
    });
}

// Fills one grid from the cached list of its kind. Both forms use the same methods and symbols and
// differ in the description column and in the length of the list.
void TMethodListFrame::FillGrid(int kind, int form)
{
    // A copy of the list, so that cutting it for the later form leaves the cache whole. It is only
    // ever shortened: growing it would add null entries, which the loop below dereferences.
    TBeanList methods;
    if (kind == 0)
        methods.assign(CachedRecyclingMethodList().begin(), CachedRecyclingMethodList().end());
    else
        methods.assign(CachedDisposalMethodList().begin(), CachedDisposalMethodList().end());
    // From 2013 on the law knows R1 to R13 and D1 to D15.
    if (form == 1 && methods.size() > std::size_t(kind == 0 ? 13 : 15))
        methods.resize(std::size_t(kind == 0 ? 13 : 15));
    QTableWidget *grid = Grids[std::size_t(kind * 2 + form)];
    grid->setRowCount(int(methods.size()));
    for (int row = 0; row < int(methods.size()); ++row) {
        const auto &method = static_cast<const TProcessingMethod &>(*methods[std::size_t(row)]);
        SetCell(grid, row, 0, method.symbol, true);
        SetCell(grid, row, 1, form == 0 ? method.description : method.description_2013);
    }
    // Row heights depend on the wrapped descriptions, so they are measured once all the texts are
    // in.
    grid->resizeRowsToContents();
}

// Setting an index that is already current emits nothing, so the first grid is filled explicitly,
// whichever page was open before.
void TMethodListFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    MethodsPager->setCurrentIndex(0);
    YearPagers[0]->setCurrentIndex(0);
    FillGrid(0, 0);
}

// ================================================================ office addresses (52)

TAddressListFrame::TAddressListFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(720, 520);
    AddressPager = new QTabWidget(MainPanel);
    AddressPager->setGeometry(10, 10, 700, 500);
    const QString pages[3] = {QStringLiteral("Urzędy marszałkowskie"), QStringLiteral("WIOŚ"), QStringLiteral("RDOŚ")};
    for (int page = 0; page < 3; ++page) {
        auto *holder = new QWidget;
        QTableWidget *grid = NewReadOnlyGrid({QStringLiteral("Lp."), QStringLiteral("Województwo")}, holder);
        grid->setGeometry(0, 0, 260, 470);
        grid->setColumnWidth(0, 40);
        grid->setColumnWidth(1, 200);
        Grids[std::size_t(page)] = grid;
        auto *panel = new QWidget(holder);
        panel->setGeometry(270, 0, 420, 300);
        auto *form = new QFormLayout(panel);
        TPage &p = m_pages[std::size_t(page)];
        p.name = new QPlainTextEdit(panel);
        p.name->setReadOnly(true);
        p.name->setFixedHeight(60);
        form->addRow(QStringLiteral("Urząd:"), p.name);
        // Each pair holds the address of a pointer in TPage, so the loop creates the edit and
        // stores it in the right member in one step.
        for (auto [edit, caption] :
             {std::pair{&p.address, "Adres:"}, std::pair{&p.phone, "Telefon:"}, std::pair{&p.fax, "Faks"},
              std::pair{&p.www, "Strona www:"}, std::pair{&p.email, "E-mail"}}) {
            *edit = new QLineEdit(panel);
            (*edit)->setReadOnly(true);
            form->addRow(QString::fromUtf8(caption), *edit);
        }
        // Stays hidden until ShowAddress has a record to put in it.
        panel->hide();
        AddressPanels[std::size_t(page)] = panel;
        AddressPager->addTab(holder, pages[page]);
        // The handler captures the page number, which selects both the record list and the panel.
        connect(grid, &QTableWidget::cellClicked, this, [this, page](int row) { ShowAddress(page, row); });
    }
}

void TAddressListFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    TAddressList all;
    DataDao()->GetAddressList(all);
    // The address type shown on each page, in tab order: page 0 takes type 3, page 1 type 2 and
    // page 2 type 1. Records of other types are left out.
    const int types[3] = {3, 2, 1};
    for (int page = 0; page < 3; ++page) {
        TPage &p = m_pages[std::size_t(page)];
        // Emptied first so that a repeated call does not list the offices twice.
        p.addresses.clear();
        for (const TAddressPtr &address : all)
            if (address->type == types[page])
                p.addresses.push_back(address);
        QTableWidget *grid = Grids[std::size_t(page)];
        // Rows are written in the order of p.addresses, and ShowAddress relies on this; sorting
        // the grid alone would show the wrong office.
        grid->setRowCount(int(p.addresses.size()));
        for (int row = 0; row < int(p.addresses.size()); ++row) {
            const TAddress &address = *p.addresses[std::size_t(row)];
            SetCell(grid, row, 0, QString::number(row + 1), true);
            SetCell(grid, row, 1, address.voivodship ? address.voivodship->name.text() : QString());
        }
    }
    AddressPager->setCurrentIndex(0);
}

// Copies the record behind a row into the panel of its page and reveals the panel. A row outside
// the list leaves the panel as it was.
void TAddressListFrame::ShowAddress(int page, int row)
{
    TPage &p = m_pages[std::size_t(page)];
    if (row < 0 || row >= int(p.addresses.size()))
        return;
    const TAddress &address = *p.addresses[std::size_t(row)];
    p.name->setPlainText(address.name);
    // Trimming removes the joining space when the code or the city is missing, and leaves an empty
    // text when both are.
    const QString town = (address.postal_code + QLatin1Char(' ') + address.city).trimmed();
    // The comma appears only between two non-empty parts: street "S" and town "T" give "S, T",
    // while either one alone is shown without it.
    p.address->setText(address.street.isEmpty() || town.isEmpty() ? address.street + town
                                                                  : address.street + QStringLiteral(", ") + town);
    p.phone->setText(address.phone);
    p.fax->setText(address.fax);
    p.www->setText(address.www);
    p.email->setText(address.email);
    AddressPanels[std::size_t(page)]->show();
}

// ================================================================ legal acts (53)

namespace {
// These two texts double as state: a heading whose title equals one of them is switched to the
// other when it opens or closes. Headings with other titles keep theirs.
const QString kShowRegulations = QStringLiteral("Pokaż rozporządzenia");
const QString kHideRegulations = QStringLiteral("Ukryj rozporządzenie");
// The item's own data slot for the link, apart from the roles Qt uses for display.
constexpr int kLinkRole = Qt::UserRole + 10;
} // namespace

TLegalActListFrame::TLegalActListFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(620, 500);
    NewCaption(QStringLiteral("Obowiązujące akty prawne i wybrane rozporządzenia"), MainPanel);
    LegalActTree = new QTreeWidget(MainPanel);
    LegalActTree->setGeometry(10, 36, 600, 450);
    LegalActTree->setHeaderLabels({QStringLiteral("Akty prawne")});
    LegalActTree->setWordWrap(true);
    LegalActTree->setUniformRowHeights(false);
    connect(LegalActTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ActClicked(item); });
    connect(LegalActTree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) {
        if (item->text(0) == kShowRegulations)
            item->setText(0, kHideRegulations);
    });
    connect(LegalActTree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
        if (item->text(0) == kHideRegulations)
            item->setText(0, kShowRegulations);
    });
}

// Turns the flat list into a two-level tree, so the order of the acts matters: a level 1 act goes
// under the nearest level 0 act before it. A level 1 act with no such predecessor, and an act of
// any other level, is not shown.
void TLegalActListFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    DataDao()->GetLegalActs(m_acts);
    LegalActTree->clear();
    QTreeWidgetItem *top = nullptr;
    for (const TLegalActPtr &act : m_acts) {
        QTreeWidgetItem *item = nullptr;
        if (act->level == 0)
            top = item = new QTreeWidgetItem(LegalActTree);
        else if (act->level == 1 && top)
            item = new QTreeWidgetItem(top);
        else
            continue;
        item->setText(0, act->title);
        item->setData(0, kLinkRole, act->link);
        // Colour and alignment tell the user what a click does: blue entries open a link,
        // right-aligned ones have none and act as headings.
        if (act->link.isEmpty())
            item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        else
            item->setForeground(0, QColor(0x04, 0x68, 0xc8));
    }
}

// An entry with a link opens it and leaves the tree alone. For a heading the first click expands
// and remembers it, and a second click in a row folds the tree. If heading B is clicked after A,
// both stay open, and the next click on A only makes it the last one again.
void TLegalActListFrame::ActClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString link = item->data(0, kLinkRole).toString();
    if (!link.isEmpty()) {
        ShellOpen(link);
        return;
    }
    // A heading opens its regulations; a second click on the open one folds everything.
    if (item->isExpanded() && item == m_lastHeading) {
        LegalActTree->collapseAll();
        LegalActTree->setCurrentItem(nullptr);
        // Forgotten so that the next click on the same heading counts as a first one.
        m_lastHeading = nullptr;
        return;
    }
    item->setExpanded(true);
    m_lastHeading = item;
}
