// The pages of the BDO KEZSEiE card: the grids of its equipment and waste
// entries with their filters and sums, the masses per equipment group, the
// adding, editing and deleting of entries, what the editors report back and
// the export of the three pages.
#include "BdoKezUnit.h"

#include "BaseBdoKezElementUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "WarehouseBFUnit.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

// A mass cell with nothing to show gets NaN instead of 0, so an entry of another type stays apart
// from an entry whose mass really is zero. NaN is unequal even to itself: code that reads these
// values has to test with std::isnan, not with ==.
constexpr double kNoMass = std::numeric_limits<double>::quiet_NaN();
constexpr int kHeaderRowHeight = 35;

const QString kNoSelection = QStringLiteral("Należy zaznaczyć element na liście");

// The mass of an equipment entry in the column of its type, none elsewhere.
TColumnConfig CollectedMassColumn(const QString &caption, int width, std::initializer_list<int> types)
{
    // The types are copied into a vector because an initializer_list merely points at a temporary
    // array that ends with the call, while the lambda lives as long as the column and is asked for
    // cell after cell.
    const std::vector<int> kinds(types);
    // One mass field serves several columns, and the type of the entry decides which column shows
    // it. With types {1, 2} an entry of type 2 weighing 0.25 gives 0.25 and an entry of type 3
    // gives kNoMass, so its mass doesn't appear under the receipts.
    return KeoMassColumn(NumberColumn<TNewKezZseieElement>(caption, width, 4, [kinds](const TNewKezZseieElement &e) {
        return std::find(kinds.begin(), kinds.end(), e.type) != kinds.end() ? e.mass : kNoMass;
    }));
}

template <typename T>
TColumnConfig CheckList(const QString &caption, int width, int order, std::function<QString(const T &)> text)
{
    // Callers have to name T, as in CheckList<TNewKezZseieElement>(...), because the compiler
    // can't deduce it from a lambda passed for a std::function parameter.
    return KeoCheckListColumn(TextColumn<T>(caption, width, std::move(text)), order);
}

template <typename T> TColumnConfig YesNo(const QString &caption, int width, std::function<bool(const T &)> flag)
{
    // The column starts as a plain flag column and then gets the shared yes/no editor as its
    // filter. The editor is handed over as a lambda, so FilterEditLinks() is asked when the lambda
    // runs and not while the column is being built.
    TColumnConfig column = FlagColumn<T>(caption, width, std::move(flag));
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    return column;
}

template <typename T> TColumnConfig CreatedColumn(int width)
{
    // The final true goes to DateColumn for both time stamps and is left out for the plain entry
    // dates, so keep the two kinds apart when adding a column.
    return KeoDateRangeColumn(DateColumn<T>(
        QStringLiteral("Utworzono"), width, [](const T &e) { return e.CreatedAt; }, true));
}

template <typename T> TColumnConfig ModifiedColumn(int width)
{
    // An entry without a valid modification stamp shows its creation stamp, so the column is not
    // left blank for entries that were never edited. The waste grid applies the same fallback in
    // its own text column.
    return KeoDateRangeColumn(DateColumn<T>(
        QStringLiteral("Zmodyfikowano"), width,
        [](const T &e) { return e.ModifiedAt.isValid() ? e.ModifiedAt : e.CreatedAt; }, true));
}

TColumnConfig UnusedColumn()
{
    // A hidden column of zero width with empty text. It closes the column lists of both entry
    // grids, behind the status column, which is the last column SetUpEntryGrid lets the user
    // filter by.
    TColumnConfig column(QString(), 0);
    column.Text = [](const TBean &) { return QString(); };
    column.Hidden = true;
    return column;
}

int CardYear(const TKezseie *card)
{
    // Falls back to the current year when there is no card or the card has no period yet, so the
    // date filter has a sensible range in that state too.
    return card && card->period ? PeriodYear(*card->period) : QDate::currentDate().year();
}

// What both entry grids share: the filter editors of their columns, the
// ranges of the pop-ups, the header colours.
void SetUpEntryGrid(TBeanGrid &grid, int lastFilterColumn, std::function<int()> year)
{
    // Called once per entry grid, after its columns are set. The year comes in as a callback and
    // not as a number because the card can change after the grid is built; the callback is asked
    // again each time a date filter pops up. The handlers are stored in the grid and capture that
    // same grid by reference, so they don't outlive it.
    UseColumnFilterEditors(grid);
    // Column 0 holds the running number and can't be filtered; the columns behind lastFilterColumn
    // are barred as well.
    grid.CanEditFilterCell = [lastFilterColumn](int column) { return column > 0 && column <= lastFilterColumn; };
    grid.BeforeFilterPopup = [&grid, year = std::move(year)](int column, TGridEditLink *link) {
        // The filter editors are shared objects, so comparing the pointer tells which kind is
        // about to open. Their limits have to be set at each pop-up, since the values left in them
        // may belong to another column or to the other grid.
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo)) {
            auto *range = FilterEditLinks().NumberFromTo;
            range->MinValue = 0;
            // The upper limit is taken from the column itself at the moment of opening, so it
            // follows the entries now in the grid.
            range->MaxValue = GridColumnMaximum(grid, column);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().CheckList)) {
            FillFilterCheckList(grid, column, grid.Model->Columns()[std::size_t(column)].CheckListOrder,
                                *FilterEditLinks().CheckList);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo)) {
            auto *dates = FilterEditLinks().DateFromTo;
            // One year of slack on both sides of the card's year: for a card of 2023 the range
            // runs from 1 January 2022 to 31 December 2024.
            dates->MinDate = QDate(year() - 1, 1, 1);
            dates->MaxDate = QDate(year() + 1, 12, 31);
        }
    };
}

template <typename List> int IndexOfId(const List &list, int id)
{
    // A linear search that returns the first match, or -1 when no entry has the Id. Callers must
    // test for -1 before they use the result as an index.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->Id == id)
            return int(i);
    return -1;
}

} // namespace

QString BdoKezCollectedKindText(int type)
{
    // The texts are shown in the kind column and are what its check-list filter works with. An
    // unknown type gives an empty text, not an error. A new type needs a case here, a mass column
    // in BuildCollectedGrid and, if it can be edited, a frame in BdoKezEntryEditorFrame.
    switch (type) {
    case 1:
        return QStringLiteral("Przyjęcie od zw.");
    case 2:
        return QStringLiteral("Przyjęcie KPO/KPOK");
    case 3:
        return QStringLiteral("Przekazanie KPO/KPOK");
    case 4:
        return QStringLiteral("Przetworzenie");
    case 5:
        return QStringLiteral("Ponowne użycie");
    case 6:
        return QStringLiteral("Wymontowane części");
    default:
        return {};
    }
}

QString BdoKezManagedKindText(int type)
{
    // Waste entries number their types separately from equipment entries: 5 is produced waste here
    // but equipment for reuse in BdoKezCollectedKindText. The two functions must not be swapped.
    switch (type) {
    case 5:
        return QStringLiteral("Wytworzenie");
    case 10:
        return QStringLiteral("Przekazanie KPO");
    default:
        return {};
    }
}

int BdoKezEntryEditorFrame(int type)
{
    // Returns -1 for a type that has no editor, such as the transfer-card types 2 and 3.
    // OpenEntryEditor and NavigateEntries both rely on a negative value to leave the screen as it
    // is.
    switch (type) {
    case 1:
        return fnBdoKezElementExemptCollectedFrame;
    case 4:
        return fnBdoKezProcessingZseieFrame;
    case 5:
        return fnBdoKezElementReuseFrame;
    case 6:
        return fnBdoKezElementPartsFrame;
    default:
        return -1;
    }
}

// ================================================================ building

void TBdoKezFrame::BuildPages()
{
    // Builds the pager, the three grids and the shared button panel. The order matters: the grids
    // must exist before they are put on their pages, and the page-change handler is connected near
    // the end, when all the widgets it touches have been created.
    KezseiePager = new QTabWidget(MainPanel);
    KezseiePager->setObjectName(QStringLiteral("KezseiePager"));
    KezseiePager->setFixedWidth(970);
    // Adds a tab and returns its layout. KezseiePagerChange later calls layout() on the page
    // shown, so each page needs a layout of its own.
    auto page = [this](const QString &caption) {
        auto *widget = new QWidget;
        auto *column = new QVBoxLayout(widget);
        column->setContentsMargins(5, 5, 5, 5);
        KezseiePager->addTab(widget, caption);
        return column;
    };
    // The order of these calls fixes the page numbers: 0 equipment, 1 waste, 2 statistics.
    // KezseiePagerChange and DeleteKeoElementBtnClick compare with these numbers, so a page added
    // in front or moved means changing both.
    QVBoxLayout *collected = page(QStringLiteral("Zbieranie i przetwarzanie\nZSEIE"));
    QVBoxLayout *managed = page(QStringLiteral("Gospodarowanie odpadami\npowstałymi z ZSEiE"));
    QVBoxLayout *stats = page(QStringLiteral("Grupy i rodzaje ZSEiE"));
    BuildCollectedGrid();
    BuildManagedGrid();
    BuildStatsGrid();
    collected->addWidget(KezseieCollectedListGrid, 1);
    managed->addWidget(KezseieManagedListGrid, 1);
    stats->addWidget(StatsGrid, 1);

    // The group box of the buttons and filter panels moves onto the page shown.
    ButtonPanel = new QWidget;
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    // The panel has no parent and stands on no page until KezseiePagerChange adds it to the layout
    // of the current one.
    auto *row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 0, 0, 0);
    StockPanel = new QWidget(ButtonPanel);
    auto *stock = new QHBoxLayout(StockPanel);
    stock->setContentsMargins(0, 0, 0, 0);
    stock->addWidget(new QLabel(QStringLiteral("Stan oddział\n[Mg]"), StockPanel));
    FDepartmentStock = new QLabel(StockPanel);
    FDepartmentStock->setObjectName(QStringLiteral("FDepartmentStock"));
    FDepartmentStock->setMinimumWidth(90);
    FDepartmentStock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stock->addWidget(FDepartmentStock);
    StatsFilterPanel = new QWidget(ButtonPanel);
    auto *dates = new QHBoxLayout(StatsFilterPanel);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(new QLabel(QStringLiteral("Data od:"), StatsFilterPanel));
    FDateFrom = new QDateEdit(StatsFilterPanel);
    FDateFrom->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDateFrom->setObjectName(QStringLiteral("FDateFrom"));
    dates->addWidget(FDateFrom);
    dates->addWidget(new QLabel(QStringLiteral("do:"), StatsFilterPanel));
    FDateTo = new QDateEdit(StatsFilterPanel);
    FDateTo->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDateTo->setObjectName(QStringLiteral("FDateTo"));
    dates->addWidget(FDateTo);
    ApplyStatsFilterBtn = new QPushButton(QStringLiteral("Zastosuj"), StatsFilterPanel);
    ApplyStatsFilterBtn->setObjectName(QStringLiteral("ApplyStatsFilterBtn"));
    dates->addWidget(ApplyStatsFilterBtn);
    connect(ApplyStatsFilterBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ApplyStatsFilterBtnClick(); }); });
    row->addWidget(StockPanel);
    row->addWidget(StatsFilterPanel);
    row->addStretch(1);
    // Makes one button of the row and connects it. The handler is copied into the connection, so
    // it remains valid after this local lambda and its arguments are gone.
    const auto button = [this](const QString &caption, const char *name, std::function<void()> handler) {
        auto *b = new QPushButton(caption, ButtonPanel);
        b->setObjectName(QString::fromLatin1(name));
        SetTag(b, 1);
        connect(b, &QPushButton::clicked, this, [handler] { RunButtonHandler(handler); });
        return b;
    };
    ReceivedZseieButton = button(QStringLiteral("Przyjęcie ZSEiE od zw. z ewidencji"), "ReceivedZseieButton",
                                 [this] { ReceivedZseieButtonClick(); });
    ManagedZseieButton =
        button(QStringLiteral("Przetwarzanie ZSEiE"), "ManagedZseieButton", [this] { ManagedZseieButtonClick(); });
    ReuseZseieButton =
        button(QStringLiteral("Sprzęt do użycia"), "ReuseZseieButton", [this] { ReuseZseieButtonClick(); });
    PartsZseieButton =
        button(QStringLiteral("Części do użycia"), "PartsZseieButton", [this] { PartsZseieButtonClick(); });
    DeleteKeoElementBtn = button(QStringLiteral("Usuń"), "DeleteKeoElementBtn", [this] { DeleteKeoElementBtnClick(); });
    for (QPushButton *b :
         {ReceivedZseieButton, ManagedZseieButton, ReuseZseieButton, PartsZseieButton, DeleteKeoElementBtn})
        row->addWidget(b);
    // Connected after the tabs were added: the first addTab already makes page 0 current and emits
    // currentChanged, at a time when the button panel and its filter panels did not exist yet.
    // That first change therefore does not reach KezseiePagerChange.
    connect(KezseiePager, &QTabWidget::currentChanged, this, [this] { KezseiePagerChange(); });

    ExpandGridBtn = new QPushButton(QStringLiteral(">"), MainPanel);
    CollapseGridBtn = new QPushButton(QStringLiteral("<"), MainPanel);
    for (QPushButton *b : {ExpandGridBtn, CollapseGridBtn}) {
        SetTag(b, 1);
        b->setFixedSize(12, 80);
    }
    ExpandGridBtn->setObjectName(QStringLiteral("ExpandGridBtn"));
    CollapseGridBtn->setObjectName(QStringLiteral("CollapseGridBtn"));
    connect(ExpandGridBtn, &QPushButton::clicked, this, [this] { ExpandGridBtnClick(); });
    connect(CollapseGridBtn, &QPushButton::clicked, this, [this] { CollapseGridBtnClick(); });
}

void TBdoKezFrame::BuildCollectedGrid()
{
    KezseieCollectedListGrid = new TBeanGrid;
    KezseieCollectedListGrid->setObjectName(QStringLiteral("KezseieCollectedListGrid"));
    TBeanGrid &grid = *KezseieCollectedListGrid;
    // The number is the entry's place in Collected, not its row on screen, so filtering does not
    // renumber: if a filter hides the first two entries, the third still shows 3.
    TColumnConfig number =
        TextColumn<TNewKezZseieElement>(QStringLiteral("Lp."), 44, [this](const TNewKezZseieElement &e) {
            return QString::number(IndexOfCollected(e) + 1);
        });
    number.EditorType = edNone;
    number.Alignment = Qt::AlignCenter;
    // Types 1 and 2 share the receipt columns. The same card number field feeds two columns, and
    // the type picks one: an entry of type 2 shows it under the receipts, an entry of type 3 under
    // the transfers, and the other types in neither.
    const auto received = [](const TNewKezZseieElement &e) { return e.type == 1 || e.type == 2; };
    // The bzc constants address these columns by position, in the alignments, headers, filter and
    // export as well as here. Inserting or moving a column means changing the constants with it,
    // otherwise captions and masses land on the wrong columns.
    TColumnConfigArray columns{
        number,
        KeoDateRangeColumn(DateColumn<TNewKezZseieElement>(QStringLiteral("Data"), 80,
                                                           [](const TNewKezZseieElement &e) { return e.date; })),
        CollectedMassColumn(QStringLiteral("masa [Mg]"), 70, {1, 2}),
        TextColumn<TNewKezZseieElement>(
            QStringLiteral("nr KPO"), 94,
            [received](const TNewKezZseieElement &e) { return received(e) ? e.bdo_card_number : QString(); }),
        YesNo<TNewKezZseieElement>(
            QStringLiteral("zb."), 35,
            [received](const TNewKezZseieElement &e) { return received(e) && e.zseie_type == 1; }),
        CollectedMassColumn(QStringLiteral("masa [Mg]"), 70, {3}),
        TextColumn<TNewKezZseieElement>(
            QStringLiteral("nr KPO"), 94,
            [](const TNewKezZseieElement &e) { return e.type == 3 ? e.bdo_card_number : QString(); }),
        CollectedMassColumn(QStringLiteral("masa [Mg]"), 70, {4}),
        CheckList<TNewKezZseieElement>(QStringLiteral("R"), 35, 1,
                                       [](const TNewKezZseieElement &) { return QString(); }),
        CollectedMassColumn(QStringLiteral("masa [Mg]"), 90, {5}),
        CollectedMassColumn(QStringLiteral("masa [Mg]"), 90, {6}),
        CheckList<TNewKezZseieElement>(
            QStringLiteral("Grupa ZSEiE"), 45, 0,
            [](const TNewKezZseieElement &e) { return e.zseie ? e.zseie->GetDisplayName() : QString(); }),
        CheckList<TNewKezZseieElement>(QStringLiteral("Rodzaj"), 110, 0,
                                       [](const TNewKezZseieElement &e) { return BdoKezCollectedKindText(e.type); }),
        CheckList<TNewKezZseieElement>(QStringLiteral("Gmina"), 0, 0,
                                       [](const TNewKezZseieElement &e) { return e.commune_text; }),
        TextColumn<TNewKezZseieElement>(QStringLiteral("Informacje dodatkowe"), 0,
                                        [](const TNewKezZseieElement &e) { return e.comment.text(); }),
        CreatedColumn<TNewKezZseieElement>(0),
        ModifiedColumn<TNewKezZseieElement>(0),
        YesNo<TNewKezZseieElement>(QStringLiteral("BDO"), 35,
                                   [](const TNewKezZseieElement &e) { return e.bdo_synchronized; }),
        CheckList<TNewKezZseieElement>(QStringLiteral("Status"), 60, 0,
                                       [](const TNewKezZseieElement &e) { return EntryStatusCaption(e.entry_status); }),
        UnusedColumn(),
    };
    for (int column : {bzcReceivedFromUser, bzcMethod, bzcGroup, bzcBdo})
        columns[std::size_t(column)].Alignment = Qt::AlignCenter;
    for (int column : {bzcDate, bzcReceivedCard, bzcGivenCard, bzcKind, bzcCommune, bzcStatus})
        columns[std::size_t(column)].Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The array is moved into the grid and must not be read afterwards; that is why the header
    // code below takes its captions from grid.Model->Columns().
    grid.SetColumns(std::move(columns));
    grid.SetHeaderRows(2, kHeaderRowHeight);
    grid.SetHeaderCell(0, bzcNumber, QStringLiteral("Lp."), 2);
    grid.SetHeaderCell(0, bzcDate, QStringLiteral("Data"), 2);
    // Upper captions that stand over several columns, with the first column and the number of
    // columns covered. The spans add up to 3 + 2 + 2 + 1 + 1 = 9, which are the columns between
    // the date and the equipment group; the lower header row repeats each column's own caption.
    const struct
    {
        int column, span;
        const char *upper;
    } groups[] = {{bzcReceived, 3, "Przyjęcie"},
                  {bzcGiven, 2, "Przekazanie"},
                  {bzcProcessed, 2, "Przetwarzanie"},
                  {bzcReuse, 1, "Sprzęt PPU"},
                  {bzcParts, 1, "Części PPU"}};
    for (const auto &g : groups) {
        grid.SetHeaderCell(0, g.column, QString::fromUtf8(g.upper), 1, g.span);
        for (int column = g.column; column < g.column + g.span; ++column)
            grid.SetHeaderCell(1, column, grid.Model->Columns()[std::size_t(column)].Caption);
    }
    // From the group column on there is no common caption, so each cell takes both header rows.
    for (int column = bzcGroup; column <= bzcStatus; ++column)
        grid.SetHeaderCell(0, column, grid.Model->Columns()[std::size_t(column)].Caption, 2);
    SetUpEntryGrid(grid, bzcStatus, [this] { return CardYear(Card.get()); });
    connect(&grid, &TBeanGrid::FilterEdited, this,
            [this](int column, const QString &text) { ApplyCollectedFilter(column, text); });
    // The grid reports rows from 0, the click handler counts from 1, hence row + 1. Row 0 on
    // screen arrives as 1.
    connect(&grid, &TBeanGrid::CellClicked, this,
            [this](int row, int column) { KezseieCollectedListGridClickCell(row + 1, column); });
    // The row is selected before the editor opens, because EditKeZseieElementBtnClick takes its
    // entry from SelectedCollected and not from the row clicked.
    connect(&grid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int column) {
        KezseieCollectedListGridClickCell(row + 1, column);
        RunButtonHandler([this] { EditKeZseieElementBtnClick(); });
    });
    // Without this filter the key presses of the view would not reach eventFilter, and neither
    // Return nor the navigation keys would be handled by the frame.
    grid.View->installEventFilter(this);
}

void TBdoKezFrame::BuildManagedGrid()
{
    KezseieManagedListGrid = new TBeanGrid;
    KezseieManagedListGrid->setObjectName(QStringLiteral("KezseieManagedListGrid"));
    TBeanGrid &grid = *KezseieManagedListGrid;
    // As in the equipment grid, the number is the place in the full list Managed and stays the
    // same under a filter.
    TColumnConfig number =
        TextColumn<TNewKezManagedElement>(QStringLiteral("Lp."), 44, [this](const TNewKezManagedElement &e) {
            return QString::number(IndexOfManaged(e) + 1);
        });
    number.EditorType = edNone;
    number.Alignment = Qt::AlignCenter;
    const auto ofType = [](int type) { return [type](const TNewKezManagedElement &e) { return e.type == type; }; };
    // Produced and transferred masses are two separate fields, unlike the single mass of an
    // equipment entry. Each column reads its own field and only for its own type: 5 for produced,
    // 10 for transferred.
    TColumnConfig produced = KeoMassColumn(
        NumberColumn<TNewKezManagedElement>(QStringLiteral("masa [Mg]"), 95, 4, [](const TNewKezManagedElement &e) {
            return e.type == 5 ? e.produced_mass : kNoMass;
        }));
    TColumnConfig given = KeoMassColumn(
        NumberColumn<TNewKezManagedElement>(QStringLiteral("masa [Mg]"), 70, 4, [](const TNewKezManagedElement &e) {
            return e.type == 10 ? e.given_mass : kNoMass;
        }));
    // The positions have to agree with the bzm constants, which the alignments, headers, filter
    // and export use to find a column.
    TColumnConfigArray columns{
        number,
        KeoDateRangeColumn(DateColumn<TNewKezManagedElement>(QStringLiteral("Data"), 72,
                                                             [](const TNewKezManagedElement &e) { return e.date; })),
        TextColumn<TNewKezManagedElement>(QStringLiteral("Kod odpadu"), 80,
                                          [ofType](const TNewKezManagedElement &e) {
                                              // The waste code is optional, so it is checked
                                              // before its text is read; without one the cell
                                              // stays empty.
                                              return (ofType(5)(e) || ofType(10)(e)) && e.wastecode
                                                         ? e.wastecode->code.text()
                                                         : QString();
                                          }),
        produced,
        given,
        TextColumn<TNewKezManagedElement>(
            QStringLiteral("nr KPO"), 94,
            [](const TNewKezManagedElement &e) { return e.type == 10 ? e.bdo_kpo_number : QString(); }),
        CheckList<TNewKezManagedElement>(QStringLiteral("Grupa ZSEiE"), 45, 0,
                                         [](const TNewKezManagedElement &e) {
                                             // An entry without an equipment group says so in
                                             // words, where the equipment grid leaves the cell
                                             // empty. Waste need not belong to a group, and the
                                             // word gives such entries a text of their own in this
                                             // column.
                                             return e.zseie ? e.zseie->GetDisplayName() : QStringLiteral("Brak");
                                         }),
        CheckList<TNewKezManagedElement>(QStringLiteral("Rodzaj"), 80, 0,
                                         [](const TNewKezManagedElement &e) { return BdoKezManagedKindText(e.type); }),
        TextColumn<TNewKezManagedElement>(QStringLiteral("Utworzono"), 135,
                                          [](const TNewKezManagedElement &e) { return DateCellText(e.CreatedAt); }),
        TextColumn<TNewKezManagedElement>(QStringLiteral("Zmodyfikowano"), 135,
                                          [](const TNewKezManagedElement &e) {
                                              return DateCellText(e.ModifiedAt.isValid() ? e.ModifiedAt : e.CreatedAt);
                                          }),
        YesNo<TNewKezManagedElement>(QStringLiteral("BDO"), 35,
                                     [](const TNewKezManagedElement &e) { return e.bdo_synchronized; }),
        CheckList<TNewKezManagedElement>(
            QStringLiteral("Status"), 45, 0,
            [](const TNewKezManagedElement &e) { return EntryStatusCaption(e.entry_status); }),
        UnusedColumn(),
    };
    // The check lists of this grid keep the grid's order.
    for (TColumnConfig &column : columns)
        column.CheckListOrder = -1;
    for (int column : {bzmDate, bzmGivenCard, bzmGroup})
        columns[std::size_t(column)].Alignment = Qt::AlignCenter;
    for (int column : {bzmKind, bzmCreated, bzmModified})
        columns[std::size_t(column)].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns[bzmWasteCode].Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    grid.SetColumns(std::move(columns));
    grid.SetHeaderRows(2, kHeaderRowHeight);
    for (int column : {bzmNumber, bzmDate, bzmWasteCode})
        grid.SetHeaderCell(0, column, grid.Model->Columns()[std::size_t(column)].Caption, 2);
    grid.SetHeaderCell(0, bzmProduced, QStringLiteral("Wytworzenie"));
    grid.SetHeaderCell(1, bzmProduced, QStringLiteral("masa [Mg]"));
    // The upper caption covers two columns, the transferred mass and its card number, which then
    // get their own captions in the lower row.
    grid.SetHeaderCell(0, bzmGiven, QStringLiteral("Przekazanie"), 1, 2);
    grid.SetHeaderCell(1, bzmGiven, QStringLiteral("masa [Mg]"));
    grid.SetHeaderCell(1, bzmGivenCard, QStringLiteral("nr KPO"));
    for (int column = bzmGroup; column <= bzmStatus; ++column)
        grid.SetHeaderCell(0, column, grid.Model->Columns()[std::size_t(column)].Caption, 2);
    SetUpEntryGrid(grid, bzmStatus, [this] { return CardYear(Card.get()); });
    connect(&grid, &TBeanGrid::FilterEdited, this,
            [this](int column, const QString &text) { ApplyManagedFilter(column, text); });
    connect(&grid, &TBeanGrid::CellClicked, this,
            [this](int row, int column) { KezseieManagedListGridClickCell(row + 1, column); });
    connect(&grid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int column) {
        KezseieManagedListGridClickCell(row + 1, column);
        // The waste entry is read again; no editor of its own opens here.
        if (SelectedManaged)
            ServiceInstance<TKezBF>()->LoadManagedEntry(*SelectedManaged);
    });
}

void TBdoKezFrame::BuildStatsGrid()
{
    // Builds the grid of masses per equipment group. Its lines are not entries of the card but
    // sums fetched by ApplyStatsFilterBtnClick, so there is nothing to select or edit and no click
    // handler is connected.
    StatsGrid = new TBeanGrid;
    StatsGrid->setObjectName(QStringLiteral("StatsGrid"));
    TBeanGrid &grid = *StatsGrid;
    // Takes a pointer to one of the four mass members and returns the text function for its
    // column, so the columns share one rule: a mass above zero is formatted with the argument 4,
    // while zero or less leaves the cell blank.
    const auto mass = [](double TKezseieStats::*member) {
        return [member](const TKezseieStats &line) {
            return line.*member > 0 ? FormatGridNumber(line.*member, 4) : QString();
        };
    };
    TColumnConfigArray columns{
        RowNumberColumn(QStringLiteral("Lp."), 44),
        TextColumn<TKezseieStats>(
            QStringLiteral("Grupa sprzętu"), 196,
            [](const TKezseieStats &line) { return line.zseie ? line.zseie->GroupDescription() : QString(); }),
        TextColumn<TKezseieStats>(
            QStringLiteral("Rodzaj sprzętu"), 197,
            [](const TKezseieStats &line) { return line.zseie ? line.zseie->SubgroupDescription() : QString(); }),
        TextColumn<TKezseieStats>(QStringLiteral("Inny zbierający"), 80, mass(&TKezseieStats::mass1)),
        TextColumn<TKezseieStats>(QStringLiteral("Użytkownik sprzętu"), 80, mass(&TKezseieStats::mass2)),
        TextColumn<TKezseieStats>(QStringLiteral("Inny zakład"), 90, mass(&TKezseieStats::mass3)),
        TextColumn<TKezseieStats>(QStringLiteral("We własnym zakresie"), 100, mass(&TKezseieStats::mass4)),
    };
    for (int column = 3; column <= 6; ++column)
        columns[std::size_t(column)].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid.SetColumns(std::move(columns));
    grid.SetHeaderRows(2, 40);
    grid.SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    // The upper captions pair the columns: 1 and 2 describe the equipment, 3 and 4 are receipts
    // (mass1 and mass2), 5 is the transfer (mass3) and 6 the processing (mass4). A change in the
    // column order has to be repeated here.
    grid.SetHeaderCell(0, 1, QStringLiteral("Zużyty sprzęt"), 1, 2);
    grid.SetHeaderCell(0, 3, QStringLiteral("Przyjęcia [Mg]"), 1, 2);
    grid.SetHeaderCell(0, 5, QStringLiteral("Przekazanie [Mg]"));
    grid.SetHeaderCell(0, 6, QStringLiteral("Przetwarzanie [Mg]"));
    for (int column = 1; column <= 6; ++column)
        grid.SetHeaderCell(1, column, grid.Model->Columns()[std::size_t(column)].Caption);
    // This page is narrowed by the two dates in the button panel, so the grid shows no filter row.
    grid.SetFilterRowVisible(false);
}

// ================================================================ pages and grids

void TBdoKezFrame::KezseiePagerChange()
{
    // Runs when the user changes the page and fits the shared panel to it: the stock and the
    // adding buttons belong to page 0, the dates to page 2. The delete button is left out of the
    // switching and stays in view.
    const int page = KezseiePager->currentIndex();
    if (QWidget *shown = KezseiePager->currentWidget()) {
        // Adding the panel to the new layout takes it off the former page and changes its parent.
        // Qt hides a widget when its parent changes, so show() has to follow.
        shown->layout()->addWidget(ButtonPanel);
        ButtonPanel->show();
    }
    StockPanel->setVisible(page == 0);
    StatsFilterPanel->setVisible(page == 2);
    for (QPushButton *add : {ReceivedZseieButton, ManagedZseieButton, ReuseZseieButton, PartsZseieButton})
        add->setVisible(page == 0);
    // The statistics are fetched again whenever the page is entered, so entries added or deleted
    // on the other pages since the last visit are taken into account.
    if (page == 2)
        ApplyStatsFilterBtnClick();
}

int TBdoKezFrame::IndexOfCollected(const TNewKezZseieElement &entry) const
{
    // Compares addresses, not Ids: the grid holds pointers to the very objects in Collected. A
    // copy of an entry is not found and gives -1, which the number column would show as 0.
    for (std::size_t i = 0; i < Collected.size(); ++i)
        if (Collected[i].get() == &entry)
            return int(i);
    return -1;
}

int TBdoKezFrame::IndexOfManaged(const TNewKezManagedElement &entry) const
{
    for (std::size_t i = 0; i < Managed.size(); ++i)
        if (Managed[i].get() == &entry)
            return int(i);
    return -1;
}

void TBdoKezFrame::FillCollectedGrid()
{
    // Hands Collected to the grid as plain pointers. The list remains the owner, so after entries
    // are added, removed or replaced the grid has to be filled again. The selection is restored by
    // Id, with -1 for none.
    std::vector<TBean *> beans;
    for (const TNewKezZseieElementPtr &entry : Collected)
        beans.push_back(entry.get());
    // The filter row keeps its values across refills.
    KezseieCollectedListGrid->Model->SetBeans(std::move(beans));
    KezseieCollectedListGrid->Model->SetSelectedId(SelectedCollected ? SelectedCollected->Id : -1);
    // The filter row has kept its values, so the filter is built from it once more for the new
    // entries. The stock follows because the refill usually comes after a change of entries.
    ApplyCollectedFilter();
    RefreshDepartmentStock();
}

void TBdoKezFrame::FillManagedGrid()
{
    // A refill starts without a filter.
    ResetFilterRow(*KezseieManagedListGrid);
    // Same hand-over as in FillCollectedGrid. As the filter row has been cleared first, the
    // ApplyManagedFilter call at the end builds its filter from an empty row.
    std::vector<TBean *> beans;
    for (const TNewKezManagedElementPtr &entry : Managed)
        beans.push_back(entry.get());
    KezseieManagedListGrid->Model->SetBeans(std::move(beans));
    KezseieManagedListGrid->Model->SetSelectedId(SelectedManaged ? SelectedManaged->Id : -1);
    ApplyManagedFilter();
}

void TBdoKezFrame::ApplyCollectedFilter(int editedColumn, const QString &editedText)
{
    // Used in two ways: without arguments after a refill, when the filter row alone counts, and
    // with a column and text while the user edits a filter cell, so the grid can react before the
    // editing ends.
    TBeanGrid &grid = *KezseieCollectedListGrid;
    BuildGridFilterFromRow(grid, editedColumn, {}, {}, grid.FilterEditorType, editedText);
}

void TBdoKezFrame::ApplyManagedFilter(int editedColumn, const QString &editedText)
{
    TBeanGrid &grid = *KezseieManagedListGrid;
    BuildGridFilterFromRow(grid, editedColumn, {}, {}, grid.FilterEditorType, editedText);
}

void TBdoKezFrame::RefreshDepartmentStock()
{
    // A card without a period, or no card at all, leaves the stock at 0 and asks the warehouse
    // nothing. Otherwise the stock is that of the card's waste code in the current department, on
    // a day picked from the card's period and the current semester.
    double stock = 0;
    const TWorkingContext &context = WorkingContext();
    if (Card && Card->period)
        stock = ServiceInstance<TWarehouseBF>()->WasteCodeStockAt(
            context.CurrentDepartment, Card->wastecode,
            TodayWithinPeriod(PeriodSpanOf(*Card->period, context.CurrentSemester)));
    FDepartmentStock->setText(FormatGridNumber(stock, 4));
}

void TBdoKezFrame::ApplyStatsFilterBtnClick()
{
    // Starts from an empty list, so for a card that isn't saved yet (Id 0) the grid is emptied
    // instead of keeping the lines of an earlier card.
    TKezseieStatsList lines;
    if (Card && Card->Id > 0)
        DataDao()->GetKezseieStats(*Card, lines, FDateFrom->date(), FDateTo->date());
    // The old lines are released here while the grid still points to them. Nothing that reads the
    // grid may come between this and SetBeans below.
    Stats = std::move(lines);
    std::vector<TBean *> beans;
    for (const auto &line : Stats)
        beans.push_back(line.get());
    StatsGrid->Model->SetBeans(std::move(beans));
}

QString TBdoKezFrame::CellText(const TBeanGrid &grid, int row, int column)
{
    // The row just past the last entry is the sum row. With 5 entries shown, rows 0 to 4 give
    // cells of entries and row 5 gives the sums; the count is that of the filtered rows.
    const TBeanGridModel &model = *grid.Model;
    if (row == model.ShownCount())
        return model.SumText(column);
    return model.CellText(row, column);
}

void TBdoKezFrame::SelectCollected(const TNewKezZseieElementPtr &entry)
{
    // Keeps the two records of the selection in step: the entry used by editing and deleting, and
    // the Id marked in the grid. Change the selection through this method; null clears both.
    SelectedCollected = entry;
    KezseieCollectedListGrid->Model->SetSelectedId(entry ? entry->Id : -1);
}

void TBdoKezFrame::SelectManaged(const TNewKezManagedElementPtr &entry)
{
    SelectedManaged = entry;
    KezseieManagedListGrid->Model->SetSelectedId(entry ? entry->Id : -1);
}

void TBdoKezFrame::KezseieCollectedListGridClickCell(int row, int)
{
    // Rows count from 1 here. With 5 entries shown, 1 to 5 are accepted; 0 and the sum row, which
    // arrives as 6, leave the selection as it was.
    const TBeanGridModel &model = *KezseieCollectedListGrid->Model;
    if (row < 1 || row > model.ShownCount())
        return;
    // The row refers to the filtered view, so the bean shown there is traced back to its place in
    // Collected, which yields the shared pointer. The cast relies on FillCollectedGrid having put
    // TNewKezZseieElement objects into this grid.
    const int index = IndexOfCollected(static_cast<const TNewKezZseieElement &>(*model.ShownBean(row - 1)));
    if (index >= 0)
        SelectCollected(Collected[std::size_t(index)]);
}

void TBdoKezFrame::KezseieManagedListGridClickCell(int row, int)
{
    const TBeanGridModel &model = *KezseieManagedListGrid->Model;
    if (row < 1 || row > model.ShownCount())
        return;
    // The cast holds because FillManagedGrid fills this grid with TNewKezManagedElement objects.
    const int index = IndexOfManaged(static_cast<const TNewKezManagedElement &>(*model.ShownBean(row - 1)));
    if (index >= 0)
        SelectManaged(Managed[std::size_t(index)]);
}

bool TBdoKezFrame::CollectedGridKey(int key)
{
    // Shared by the key presses in the grid and by NavigateEntries, which calls it for an open
    // editor. Movement starts from the selected Id, and the new row is selected through the click
    // handler, so mouse and keyboard follow one path. Returns whether the key was used.
    return HandleGridNavigationKey(key, *KezseieCollectedListGrid, SelectedCollected ? SelectedCollected->Id : -1,
                                   [this](int row) { KezseieCollectedListGridClickCell(row, bzcNumber); });
}

bool TBdoKezFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Watches the key presses of the equipment grid's view and passes all other events on to the
    // base class. Returning true swallows the key; otherwise the view would act on it a second
    // time.
    if (watched == KezseieCollectedListGrid->View && event->type() == QEvent::KeyPress) {
        const int key = GridKeyOf(static_cast<QKeyEvent *>(event)->key());
        if (key == vkReturn) {
            RunButtonHandler([this] { EditKeZseieElementBtnClick(); });
            return true;
        }
        if (key != 0 && CollectedGridKey(key))
            return true;
    }
    return TBeanEditFrame::eventFilter(watched, event);
}

// ================================================================ editors

void TBdoKezFrame::AddEntryClick(int type)
{
    // Creates an entry of the given type and opens its editor. The card has to be saved first,
    // because the new entry refers to it and an unsaved card has no Id to refer to.
    if (!Card || Card->Id <= 0) {
        MainServices().ShowInfo(
            QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać kartę ewidencji ZSEiE"));
        return;
    }
    auto entry = std::make_shared<TNewKezZseieElement>();
    // EquipmentEntryAdded compares this card with the one shown before it takes the entry into the
    // list.
    entry->kezseie = Card;
    const TWorkingContext &context = WorkingContext();
    // Today inside the period, else its first day.
    if (Card->period)
        entry->date = DefaultEntryDate(PeriodSpanOf(*Card->period, context.CurrentSemester), false, 0);
    // The type decides which editor OpenEntryEditor picks.
    entry->type = type;
    entry->entry_status = 255;
    if (type == 4) {
        // A processing entry and its produced waste share a new batch,
        // named after the department's batches of the period read anew.
        ReloadCachedList(clkPartNrs);
        auto partNr = std::make_shared<TPartNr>();
        partNr->name = NextFreePartNrName();
        entry->part_nr = partNr;
    }
    // The new entry isn't in the list yet, so nothing is marked while its editor is open.
    // EquipmentEntryAdded selects it once the editor reports it; if the editor is left without
    // saving, nothing stays selected.
    SelectCollected(nullptr);
    OpenEntryEditor(entry);
}

void TBdoKezFrame::EditKeZseieElementBtnClick()
{
    if (!SelectedCollected) {
        MainServices().ShowInfo(kNoSelection);
        return;
    }
    // The object held by the list is loaded and then given to the editor, not a copy. The linked
    // BDO element is looked at after the entry has been loaded, and is loaded only if there is
    // one.
    ServiceInstance<TKezBF>()->LoadCollectedEntry(*SelectedCollected);
    if (SelectedCollected->bdo_kez_zseie_element)
        ServiceInstance<TBdoKezBF>()->LoadBdoKezZseieElement(*SelectedCollected->bdo_kez_zseie_element);
    OpenEntryEditor(SelectedCollected);
}

void TBdoKezFrame::OpenEntryEditor(const TNewKezZseieElementPtr &entry)
{
    // The flag is read and cleared before anything can return. Left set after an early return, it
    // would make the next ordinary opening replace a frame instead of opening a child above the
    // card.
    const bool replace = NavigatingEntries;
    NavigatingEntries = false;
    const int frame = BdoKezEntryEditorFrame(entry->type);
    if (frame < 0)
        return;
    if (replace)
        MainServices().ReplaceChildFrame(frame);
    else
        MainServices().OpenChildFrame(frame);
    // The frame just opened is now on top; the cast gives null if it isn't an editor, and then
    // nothing is connected. The handlers are set before ShowBean, so they are in place once the
    // entry is on screen.
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    editor->OnSaved = [this] { EntrySaved(); };
    BdoKezCardEntryHandlers().Navigate = [this](int key) { NavigateEntries(key); };
    editor->ShowBean(entry);
}

void TBdoKezFrame::EntrySaved()
{
    // Runs after an editor has saved. The Id is remembered first, then the entry is looked up
    // again in the refilled list; if it's gone, the selection is cleared.
    const int selected = SelectedCollected ? SelectedCollected->Id : -1;
    FillCollectedGrid();
    const int index = IndexOfId(Collected, selected);
    SelectCollected(index >= 0 ? Collected[std::size_t(index)] : nullptr);
    // Saving an equipment entry can concern waste as well, as a processing entry has produced
    // entries. The waste list is therefore read anew, while the equipment list is kept up to date
    // by the reports of the editors.
    Managed = ServiceInstance<TKezBF>()->ListManagedEntries(Card);
    FillManagedGrid();
}

void TBdoKezFrame::NavigateEntries(int key)
{
    // Moves the selection while an editor is open and then shows the newly selected entry. If the
    // key leads nowhere, for example at the end of the list, the selection is unchanged and the
    // editor stays.
    const TNewKezZseieElementPtr before = SelectedCollected;
    CollectedGridKey(key);
    if (!SelectedCollected || SelectedCollected == before)
        return;
    // A transfer-card entry has no editor: the one shown stays.
    if (BdoKezEntryEditorFrame(SelectedCollected->type) < 0)
        return;
    // Tells OpenEntryEditor to replace the current editor; otherwise each step would stack another
    // frame on top. An entry without an editor is passed over by a second key press: with types 1,
    // 2, 4 in a row, the first step selects the 2 and keeps the editor, the next one opens the 4.
    NavigatingEntries = true;
    EditKeZseieElementBtnClick();
}

// ---------------------------------------------------------------- what the editors report

template <typename List> static int MoveToDate(List &list, int index)
{
    // Towards the start while its date is earlier than that of the entry before it.
    while (index > 0 && list[std::size_t(index)]->date < list[std::size_t(index - 1)]->date) {
        // Expects the entries before index to be in date order. With days 3, 10, 10 and a new 5 at
        // index 3, two swaps give 3, 5, 10, 10 and the result is 1. The comparison is strict, so
        // an entry lands behind those of the same date. An index of 0 is returned unchanged.
        std::swap(list[std::size_t(index)], list[std::size_t(index - 1)]);
        --index;
    }
    return index;
}

void TBdoKezFrame::EquipmentEntryAdded(const TNewKezZseieElementPtr &entry)
{
    // An editor may report an entry of another card; it must not enter this card's list.
    if (!entry || (Card && IdOf(entry->kezseie) != Card->Id))
        return;
    Collected.push_back(entry);
    // The entry is appended and then moved to its date, so the index to select is the one
    // returned, not that of the last element.
    const int index = MoveToDate(Collected, int(Collected.size()) - 1);
    SelectCollected(Collected[std::size_t(index)]);
}

void TBdoKezFrame::EquipmentEntryChanged(const TNewKezZseieElementPtr &entry)
{
    // A null entry and one whose Id isn't in the list both end as -1 and are ignored.
    const int index = entry ? IndexOfId(Collected, entry->Id) : -1;
    if (index < 0)
        return;
    // The editor may report another object with the same Id. The list takes that object over, so
    // the selection and the next refill use the edited values. A date set earlier then moves the
    // entry up.
    Collected[std::size_t(index)] = entry;
    SelectCollected(Collected[std::size_t(MoveToDate(Collected, index))]);
}

void TBdoKezFrame::WasteEntryAdded(const TNewKezManagedElementPtr &entry)
{
    if (!entry)
        return;
    // Appended at the end and moved up to its date, as for equipment; the selection follows the
    // entry to its final place.
    Managed.push_back(entry);
    SelectManaged(Managed[std::size_t(MoveToDate(Managed, int(Managed.size()) - 1))]);
}

void TBdoKezFrame::WasteEntryChanged(const TNewKezManagedElementPtr &entry)
{
    const int index = entry ? IndexOfId(Managed, entry->Id) : -1;
    if (index >= 0 && Managed[std::size_t(index)] != entry) {
        // Reached when the report brings a different object with the same Id. The object in the
        // list stays and takes over just the date and the produced mass; its other fields keep
        // their values.
        Managed[std::size_t(index)]->date = entry->date;
        Managed[std::size_t(index)]->produced_mass = entry->produced_mass;
    }
    if (!Managed.empty())
        SelectManaged(Managed[std::size_t(MoveToDate(Managed, int(Managed.size()) - 1))]);
}

void TBdoKezFrame::WasteEntryDeleted(const TNewKezManagedElementPtr &entry)
{
    if (!entry)
        return;
    // Looked up by Id, because the object reported need not be the one in the list. The selection
    // is cleared even if nothing was found.
    const int index = IndexOfId(Managed, entry->Id);
    if (index >= 0)
        Managed.erase(Managed.begin() + index);
    SelectManaged(nullptr);
}

void TBdoKezFrame::RegisterEntryHandlers()
{
    // Connects the editors' reports with this frame. The reports change the lists and the
    // selection; the grids are filled again in EntrySaved. The handlers capture this frame, so
    // they may be called only while it exists. Navigate is set separately, each time
    // OpenEntryEditor opens an editor.
    TBdoKezCardEntryHandlers &handlers = BdoKezCardEntryHandlers();
    handlers.EquipmentEntryAdded = [this](const TNewKezZseieElementPtr &e) { EquipmentEntryAdded(e); };
    handlers.EquipmentEntryChanged = [this](const TNewKezZseieElementPtr &e) { EquipmentEntryChanged(e); };
    handlers.WasteEntryAdded = [this](const TNewKezManagedElementPtr &e) { WasteEntryAdded(e); };
    handlers.WasteEntryChanged = [this](const TNewKezManagedElementPtr &e) { WasteEntryChanged(e); };
    handlers.WasteEntryDeleted = [this](const TNewKezManagedElementPtr &e) { WasteEntryDeleted(e); };
}

// ================================================================ deleting

void TBdoKezFrame::AfterCollectedDeleted()
{
    // Call this once the entry has left Collected. The selection is cleared before the refill, so
    // the grid isn't told to mark an Id that no longer exists.
    RefreshActivities();
    SelectCollected(nullptr);
    FillCollectedGrid();
}

void TBdoKezFrame::AfterManagedDeleted()
{
    // The counterpart for waste, with the same order: the entries are already out of Managed, then
    // the selection goes, then the grid is filled. The refill also clears the filter row.
    RefreshActivities();
    SelectManaged(nullptr);
    FillManagedGrid();
}

void TBdoKezFrame::DeleteKeoElementBtnClick()
{
    // Deletes the selected entry of the page shown. On both entry pages the steps are the same:
    // load, ask, remove from BDO or from the local records, take out of the list, refill. If BDO
    // refuses, the list keeps the entry.
    const int page = KezseiePager->currentIndex();
    if (page == 0) {
        if (!SelectedCollected) {
            MainServices().ShowInfo(kNoSelection);
            return;
        }
        // A shared pointer of its own keeps the entry alive after it has left Collected and the
        // selection has been cleared; its produced entries are still needed further down.
        const TNewKezZseieElementPtr entry = SelectedCollected;
        ServiceInstance<TKezBF>()->LoadCollectedEntry(*entry);
        const bool processing = entry->type == 4;
        if (MainServices().AskYesNo(processing ? QStringLiteral("Czy na pewno usunąć przetwarzanie ZSEiE i "
                                                                "powiązane wytworzenia?")
                                               : QStringLiteral("Czy na pewno usunąć wpis z ewidencji?")) != mrYes)
            return;
        // An entry already sent to BDO is removed through the BDO service, whose refusal stops the
        // deletion. One that was never sent is deleted directly.
        if (entry->bdo_synchronized) {
            // Refused: the entry stays, and so does the waste produced by it.
            if (!BdoApiKezBFInstance().RemoveEquipmentEntry(entry).Success) {
                FillCollectedGrid();
                return;
            }
        } else {
            ServiceInstance<TKezBF>()->DeleteCollectedEntry(*entry);
        }
        // Compares pointers, so exactly the selected object leaves the list.
        std::erase(Collected, entry);
        AfterCollectedDeleted();
        if (!processing)
            return;
        // The produced waste goes only once its processing is gone.
        for (const TNewKezManagedElementPtr &produced : entry->produced_entries) {
            // Each produced entry takes its own way out, depending on whether it was sent to BDO.
            // The local deletion returns nothing that is used here, so the comma expression
            // supplies true. If BDO refuses one entry, it stays in Managed and the loop goes on
            // with the next.
            const bool removed = produced->bdo_synchronized
                                     ? BdoApiKezBFInstance().RemoveWasteEntry(produced).Success
                                     : (ServiceInstance<TKezBF>()->DeleteManagedEntry(*produced), true);
            if (removed) {
                // The produced entries come from the processing entry and may be other objects
                // than those in Managed, hence the search by Id.
                const int index = IndexOfId(Managed, produced->Id);
                if (index >= 0)
                    Managed.erase(Managed.begin() + index);
            }
        }
        AfterManagedDeleted();
        return;
    }
    // The statistics page has no entries, so the button does nothing there.
    if (page != 1)
        return;
    if (!SelectedManaged) {
        MainServices().ShowInfo(kNoSelection);
        return;
    }
    // Keeps the entry alive when AfterManagedDeleted clears the selection.
    const TNewKezManagedElementPtr entry = SelectedManaged;
    ServiceInstance<TKezBF>()->LoadManagedEntry(*entry);
    // The wording depends on the type, 5 for produced and 10 for transferred waste. Any other type
    // ends here without a question and without deleting.
    QString question;
    if (entry->type == 5)
        question = QStringLiteral("Czy na pewno usunąć wytworzenie odpadów?");
    else if (entry->type == 10)
        question = QStringLiteral("Czy na pewno usunąć przekazanie odpadów?");
    else
        return;
    if (MainServices().AskYesNo(question) != mrYes)
        return;
    // The same two ways as for equipment; after a refusal by BDO the grid is filled again and the
    // entry remains in Managed.
    if (entry->bdo_synchronized) {
        if (!BdoApiKezBFInstance().RemoveWasteEntry(entry).Success) {
            FillManagedGrid();
            return;
        }
    } else {
        ServiceInstance<TKezBF>()->DeleteManagedEntry(*entry);
    }
    std::erase(Managed, entry);
    AfterManagedDeleted();
}

// ================================================================ export

void TBdoKezFrame::ExportButtonClick()
{
    // Numbers, dates and masses go in as values.
    ExportKezseiePages(*KezseieCollectedListGrid,
                       {bzcNumber, bzcDate, bzcReceived, bzcGiven, bzcProcessed, bzcReuse, bzcParts},
                       *KezseieManagedListGrid, {bzmNumber, bzmDate, bzmProduced, bzmGiven}, *StatsGrid,
                       QStringLiteral("bdo_kezseie.xls"));
}
