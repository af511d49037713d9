/*
 * Shows a department's transfer cards in a grid and lets the user issue, delete, commit, print,
 * export and import them. FetchBeans loads the cached list, and FilterByOrigin copies into Beans
 * the cards whose origin is in OriginSet, the bit set of the chosen list kind; the origin menu and
 * the column filters then narrow the rows shown. The ticks (Selected) on the cards of Beans drive
 * deleting, committing, printing and the export by ids. Beans and the cache share the same card
 * objects, so adding, replacing or removing a card has to reach both lists.
 */
#include "KpoListUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DocumentsFolder.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KpoAddUnit.h"
#include "KpoListParts.h"
#include "KpoListSheetUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintKpoReportUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "WasteCodeChoiseUnit.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// The limit itself is still allowed: 100 ticked cards are deleted, 101 are refused.
constexpr int kMaxDeletedCards = 100;
// Counts the card ids only; the leading "-1" of a line comes on top.
constexpr int kIdsPerExportLine = 1400;

// One list kind: the caption shown in the combo and the code the rest of the frame works with.
// ListKindCode finds the code by the caption, so the captions must differ from one another.
struct TListKindItem
{
    const char *Caption;
    int Code;
};
// The combo's items in their order.
constexpr TListKindItem kListKinds[] = {
    {"Wszystkie", klkAll},      {"Ewidencja", klkRegister},           {"Komunalne", klkCommunal},
    {"Zakład ZSEiE", klkZseie}, {"Stacja demontażu", klkDismantling}, {"Oczyszczalnia", klkSewage}};

// The origin filter's items in their order.
constexpr int kOriginOrder[] = {1, 3, 5, 14, 9, 7, 0, 15, 2, 13, 6, 4, 8, 10, 11, 12};

// Indexed by the card's kpo_origin, so the position of a caption is its meaning: a new one goes at
// the end, and the bounds 0 to 15 in InOriginSet and KpoOriginCaption must grow with it.
constexpr const char *kOriginCaptions[] = {"przekazanie (KEO)",
                                           "przyjęcie (KEO)",
                                           "przekazanie ZSEiE (KEO)",
                                           "przyjęcie ZSEiE (KEO)",
                                           "przekazanie os. fiz. (KEO)",
                                           "przyjęcie (KEO kom.)",
                                           "przekazanie do RIPOK (KEO kom.)",
                                           "odebrane (KEO kom.)",
                                           "przekazanie osadów ściekowych",
                                           "przyjęcie ZSEiE (zakład ZSEiE)",
                                           "przekazanie ZSEiE (zakład ZSEiE)",
                                           "przekazanie (zakład ZSEiE)",
                                           "przekazanie (stacja demontażu)",
                                           "przekazanie ZSEiE (KEO kom.)",
                                           "przyjęcie ZSEiE (KEO kom.)",
                                           "przekazanie os. fiz. (KEO kom.)"};

// Bit n of the result stands for origin n: {9, 10, 11} gives 0x200 + 0x400 + 0x800 = 0xE00. The
// origins must lie between 0 and 31, the width of the set.
constexpr quint32 OriginBits(std::initializer_list<int> origins)
{
    quint32 bits = 0;
    for (int origin : origins)
        bits |= 1u << origin;
    return bits;
}

// The range is tested before the shift, because shifting by a negative or too large number is
// undefined. A card with an origin outside 0 to 15 therefore belongs to no set, not even that of
// "Wszystkie".
bool InOriginSet(quint32 set, int origin)
{
    return origin >= 0 && origin <= 15 && (set & (1u << origin));
}

// The shown grid for the spreadsheet: the configured columns up to the
// selection column (the last), without those of width 0; the captions are
// its header row.
class TKpoListGridExport : public TExportGrid
{
public:
    // The column count is the index of the selection column, so the tick boxes and whatever
    // follows them stay out. Without a selection column the hidden id column marks the end
    // instead.
    TKpoListGridExport(const TBeanGrid &grid, int selectionColumn)
        : m_grid(grid), m_columns(selectionColumn >= 0 ? selectionColumn : grid.Model->IdColumn())
    {}

    int ColumnCount() const override { return m_columns; }
    // Columns switched off by ApplyOptionalWidths have width 0, so the spreadsheet leaves out what
    // the user does not see.
    bool IsColumnHidden(int column) const override { return m_grid.ColumnWidth(column) == 0; }
    // One row more than the grid shows, for the captions: 12 shown cards give 13 rows. Rows hidden
    // by a filter are not counted.
    int RowCount() const override { return 1 + m_grid.Model->ShownCount(); }
    int FixedRowCount() const override { return 1; }
    QString DisplayText(int row, int column) const override
    {
        // Row 0 is the captions, so sheet row 1 reads grid row 0; hence the shift by one below.
        if (row == 0)
            return m_grid.Model->Columns()[std::size_t(column)].Caption;
        return m_grid.Model->CellText(row - 1, column);
    }

private:
    // Held by reference: the export object must not outlive the grid it reads.
    const TBeanGrid &m_grid;
    int m_columns;
};

} // namespace

// The sets of the single kinds do not overlap and together make up the 16 bits of klkAll. A new
// origin must be added to one of them, or its cards show up under "Wszystkie" alone. An unknown
// kind gives the empty set and so an empty list.
quint32 KpoOriginsOfKind(int kind)
{
    switch (kind) {
    case klkAll:
        return 0xFFFFu;
    case klkRegister:
        return OriginBits({0, 1, 2, 3, 4});
    case klkCommunal:
        return OriginBits({5, 6, 7, 13, 14, 15});
    case klkSewage:
        return OriginBits({8});
    case klkDismantling:
        return OriginBits({12});
    case klkZseie:
        return OriginBits({9, 10, 11});
    default:
        return 0;
    }
}

// An origin outside the table gives an empty text instead of reading past its end.
QString KpoOriginCaption(int origin)
{
    return origin >= 0 && origin <= 15 ? QString::fromUtf8(kOriginCaptions[origin]) : QString();
}

// Months count from 1. Anything else, such as the 0 an invalid QDate answers, gives an empty text.
QString MonthGenitive(int month)
{
    static const char *const names[] = {"stycznia", "lutego",   "marca",    "kwietnia",     "maja",      "czerwca",
                                        "lipca",    "sierpnia", "września", "października", "listopada", "grudnia"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

// A monthly card is named by its month, another one by its day. The month is taken from the card's
// date, not from its month field, because the sentence needs the genitive form.
QString KpoMissingDataMessage(const TKpo &card)
{
    QString text = QStringLiteral("KPO nr ") + WrapInSelTag(card.number);
    if (card.monthly) {
        const int month = card.date.date().month();
        // Polish puts "ze" before "stycznia" and "z" before the other months: "ze stycznia", but
        // "z lutego".
        text += (month == 1 ? QStringLiteral(" ze ") : QStringLiteral(" z ")) + WrapInSelTag(MonthGenitive(month));
    } else {
        text += QStringLiteral(" z dnia ") + WrapInSelTag(DateCellText(card.date.date()));
    }
    return text + QStringLiteral(" nie może być wydrukowana ze względu na brakujące dane.");
}

// Cuts the ids into lines of at most 1400: 3000 cards give three lines with 1400, 1400 and 200
// ids. No cards give no line at all, not a line with "-1" alone.
QStringList KpoExportIdLines(const TKpoList &cards)
{
    QStringList lines;
    for (std::size_t start = 0; start < cards.size(); start += kIdsPerExportLine) {
        // Starting with "-1" lets each id be added with a comma before it, with no special case
        // for the first: cards 7 and 9 give "-1,7,9".
        QString line = QStringLiteral("-1");
        for (std::size_t i = start; i < std::min(cards.size(), start + kIdsPerExportLine); ++i)
            line += QLatin1Char(',') + QString::number(cards[i]->Id);
        lines << line;
    }
    return lines;
}

// The file dialogs and spreadsheet steps as replaceable functions. The one static object is made
// at the first call and handed out by reference, so a step assigned by a caller holds for later
// calls as well.
TKpoListExchange &KpoListExchange()
{
    static TKpoListExchange exchange{
        [](const QString &defaultName) {
            return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Eksport listy KPO"),
                                                InDocumentsFolder(defaultName),
                                                QStringLiteral("Arkusze (*.xlsx *.xls)"));
        },
        [] {
            return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Import KPO"), QString(),
                                                QStringLiteral("Arkusze (*.xlsx *.xls)"));
        },
        [](const TBeanGrid &grid, int selectionColumn, const QString &file) {
            // The sheet keeps only a pointer to this local table, so the writing has to finish
            // before the function returns, as it does here.
            const TKpoListGridExport table(grid, selectionColumn);
            TExcelExportParameters sheet;
            sheet.Grid = &table;
            sheet.SheetName = QStringLiteral("Lista KPO");
            sheet.NumericColumns = {TKpoListFrame::kcRow, TKpoListFrame::kcMass};
            sheet.FirstRow = 2;
            sheet.FirstColumn = 1;
            sheet.WithHeaderRows = false;
            return WriteGridsToSpreadsheet({sheet}, file, QStringLiteral("lista_kpo.xls"));
        },
        [](const QString &file, int listKind, const QStringList &idLines) {
            return ExportKpoListToXls(file, listKind, idLines);
        },
        [](const QString &file, int listKind) { ImportKpoListFromXls(file, listKind); },
        [](const QString &file) { return OpenInShell(file); },
    };
    return exchange;
}

// ================================================================ building

TKpoListFrame::TKpoListFrame(QWidget *parent) : TBeanListFrameOf<TKpo>(parent)
{
    // The tick boxes set each card's Selected, which the delete, commit, print and id export
    // handlers read.
    SetSelectionColumn(true);
    SetEditorPanel(fnKpoFrame);
    // A card is not added through the base frame's button: issuing starts from "Wystaw KPO", which
    // first asks for a waste code.
    AddBeanBtn->hide();
    EditBeanBtn->setText(QStringLiteral("Podgląd"));

    LKpoListType = new QLabel(QStringLiteral("Lista"), MainPanel);
    SetTag(LKpoListType, 1);
    LKpoListType->setGeometry(21, 72, 40, 24);
    FKpoListType = new QComboBox(MainPanel);
    FKpoListType->setGeometry(64, 70, 180, 28);
    // The activated signal comes only from the user's choice, so FillListKinds can clear and
    // refill the combo without running ApplyListKind.
    connect(FKpoListType, &QComboBox::activated, this, [this] { RunButtonHandler([this] { ApplyListKind(); }); });

    auto *bar = new QHBoxLayout(BeanFilter);
    bar->setContentsMargins(4, 2, 4, 2);
    KpoOriginFilter = new QToolButton(BeanFilter);
    KpoOriginFilter->setText(QStringLiteral("Rodzaj"));
    KpoOriginFilter->setPopupMode(QToolButton::InstantPopup);
    KpoOriginFilter->setMenu(new QMenu(KpoOriginFilter));
    for (int origin : kOriginOrder) {
        QAction *item = KpoOriginFilter->menu()->addAction(KpoOriginCaption(origin));
        item->setCheckable(true);
        item->setData(origin);
        // The triggered signal is not sent by setChecked, so code may untick items without
        // filtering the grid again for each of them.
        connect(item, &QAction::triggered, this, [this] { OriginItemToggled(); });
        // Stored by origin, not by place in the menu. kOriginOrder names each origin from 0 to 15
        // once, so no slot stays empty; the loops over OriginItems use the pointers without a test
        // and rely on that.
        OriginItems[std::size_t(origin)] = item;
    }
    bar->addWidget(KpoOriginFilter);
    bar->addWidget(ClearBeanFilter);
    bar->addWidget(LFiltr);
    bar->addStretch();
    ClearBeanFilter->setToolTip(QStringLiteral("Wyczyść filtr"));
    ClearBeanFilter->setText(QStringLiteral("✕"));
    BeanFilter->resize(420, 30);
    BeanFilter->show();

    // Makes a button in the main panel whose click runs the given method through RunButtonHandler.
    // The position is not set here: PlaceButtons does that.
    auto button = [this](const QString &caption, void (TKpoListFrame::*handler)()) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->resize(140, 30);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    AddKpoButton = button(QStringLiteral("Wystaw KPO"), &TKpoListFrame::AddKpoButtonClick);
    CommitBtn = button(QStringLiteral("Zatwierdź"), &TKpoListFrame::CommitBtnClick);
    PrintAllBtn = button(QStringLiteral("Drukuj"), &TKpoListFrame::PrintAllBtnClick);
    SaveAllBtn = button(QStringLiteral("Zapisz jako pliki PDF"), &TKpoListFrame::SaveAllBtnClick);
    ExcelExportBtn = button(QStringLiteral("Eksport"), &TKpoListFrame::ExcelExportBtnClick);
    ImportKpoListBtn = button(QStringLiteral("Import"), &TKpoListFrame::ImportKpoListBtnClick);
}

void TKpoListFrame::InitFrame()
{
    TBeanListFrameOf<TKpo>::InitFrame();
    SetRowRange(5, 20);
}

void TKpoListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista KPO w oddziale"));
    SetTopExtraHeight(50);
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 35);
    number.Alignment = Qt::AlignCenter;
    const TColumnConfig date = KpoDateColumn(84);
    TColumnConfig committed = Flag(QStringLiteral("Zatw."), 48, [](const TKpo &card) {
                                  return card.commited;
                              }).Filter(edCustom, [] { return FilterEditLinks().Boolean; });
    committed.Alignment = Qt::AlignCenter;
    TColumnConfig origin{QStringLiteral("Origin"), 0, edNone};
    origin.Text = [](const TBean &bean) { return QString::number(static_cast<const TKpo &>(bean).kpo_origin); };
    // The order must agree with the kc column constants, by which widths, the commune filter and
    // the numeric columns of the export are addressed. A column put in or moved here needs the
    // constants changed too.
    SetColumns(
        {number, date,
         Text(QStringLiteral("Numer"), 120, [](const TKpo &card) { return card.number.text(); })
             .Order(&CardNumberOrder),
         Text(QStringLiteral("Numer wew."), 120, [](const TKpo &card) { return card.own_number.text(); })
             .Order(&CardNumberOrder),
         Text(QStringLiteral("Kod odpadu"), 90,
              [](const TKpo &card) { return card.wastecode ? card.wastecode->code.text() : QString(); }),
         Number(QStringLiteral("Masa [Mg]"), 74, 4, [](const TKpo &card) { return card.mass; })
             .Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; }),
         Text(QStringLiteral("Kontrahent"), 115,
              [](const TKpo &card) {
                  // The contractor's own short name comes first; where there is no contractor or
                  // the name is empty, the name kept on the card stands in.
                  return card.contrahent && !card.contrahent->short_name.isEmpty() ? card.contrahent->short_name.text()
                                                                                   : card.contrahent_short_name.text();
              }),
         Text(QStringLiteral("Oddział"), 110,
              [](const TKpo &card) {
                  // Unlike the contractor's name above, a linked department is shown even when its
                  // name is empty; the card's own text is used only without a department.
                  return card.contrah_dep ? card.contrah_dep->name.text() : card.contrah_dep_name.text();
              }),
         Text(QStringLiteral("Gmina"), 100,
              [](const TKpo &card) { return card.commune_info ? card.commune_info->GetDisplayName() : QString(); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         Text(QStringLiteral("Rodzaj"), 59,
              [](const TKpo &card) {
                  // A type other than 0 or 1 shows an empty cell.
                  return card.kpo_type == 0   ? QStringLiteral("Przekaz.")
                         : card.kpo_type == 1 ? QStringLiteral("Przyj.")
                                              : QString();
              })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         committed, origin});
}

void TKpoListFrame::SetVersionSettings()
{
    TBeanListFrameOf<TKpo>::SetVersionSettings();
    FillListKinds();
}

// Rebuilds the combo and puts the earlier choice back. The caption has to be read before clear(),
// which empties the current text.
void TKpoListFrame::FillListKinds()
{
    // The kind chosen stays while the program runs.
    const QString chosen = FKpoListType->currentText();
    FKpoListType->clear();
    for (const TListKindItem &kind : kListKinds)
        FKpoListType->addItem(QString::fromUtf8(kind.Caption), kind.Code);
    // The first kind, "Wszystkie", holds unless the earlier caption is found, for example at the
    // first filling, when there was none.
    FKpoListType->setCurrentIndex(0);
    if (const int index = FKpoListType->findText(chosen); index >= 0)
        FKpoListType->setCurrentIndex(index);
    FitComboDropDownHeight(FKpoListType);
}

// Until the combo is filled no caption matches and klkUnknown is answered, for which
// KpoOriginsOfKind gives an empty set.
int TKpoListFrame::ListKindCode() const
{
    const QString caption = FKpoListType->currentText();
    for (const TListKindItem &kind : kListKinds)
        if (caption == QString::fromUtf8(kind.Caption))
            return kind.Code;
    return klkUnknown;
}

// ================================================================ showing the list kind

void TKpoListFrame::ResetFrame()
{
    Beans.clear();
    TBeanListFrameOf<TKpo>::ResetFrame();
}

// The order matters: OriginSet must follow the chosen kind before the cards are picked, and the
// cache must be reloaded before FilterByOrigin copies from it.
void TKpoListFrame::FetchBeans()
{
    ApplyOptionalWidths();
    OriginSet = KpoOriginsOfKind(ListKindCode());
    ShowOriginItems();
    ReloadCachedList(clkKpos);
    FilterByOrigin();
}

void TKpoListFrame::AdjustHeight()
{
    TBeanListFrameOf<TKpo>::AdjustHeight();
    ApplyOptionalWidths();
}

// Width 0 is how a column is switched off here. The internal number depends on a setting, the
// commune on the chosen kind, so this has to run again whenever either may have changed.
void TKpoListFrame::ApplyOptionalWidths()
{
    SetColumnWidth(kcOwnNumber, Settings().KpoShowOwnNumber ? 120 : 0);
    SetColumnWidth(kcCommune, ListKindCode() == klkCommunal ? 100 : 0);
    LayoutGrid();
}

void TKpoListFrame::ApplyListKind()
{
    // The cards were read at the showing: a change of kind only chooses among them.
    ApplyOptionalWidths();
    AdjustWidth();
    OriginSet = KpoOriginsOfKind(ListKindCode());
    ShowOriginItems();
    FilterByOrigin();
    // The selected card may not belong to the new kind, so the selection is dropped before the
    // grid is filled.
    SelectedId = -1;
    SelectedRow = 0;
    SelectedBean.reset();
    FillGrid();
}

// Offers only the origins of the current kind. Expects OriginSet to be up to date.
void TKpoListFrame::ShowOriginItems()
{
    for (int origin = 0; origin < int(OriginItems.size()); ++origin) {
        QAction *item = OriginItems[std::size_t(origin)];
        const bool shown = InOriginSet(OriginSet, origin);
        item->setVisible(shown);
        // A tick left on a hidden item would go on filtering the grid while the user could neither
        // see it nor remove it.
        if (!shown)
            item->setChecked(false);
    }
    // The commune column is shown for "Komunalne" only, so for the other kinds its filter is
    // emptied along with it.
    if (ListKindCode() != klkCommunal)
        BeanGrid->SetFilterText(kcCommune, {});
}

// Rebuilds Beans from the cache without reading the database. The cards are shared, not copied, so
// a field changed through one list is seen in the other.
void TKpoListFrame::FilterByOrigin()
{
    TKpoList &cached = CachedList<TKpo>(clkKpos);
    // Nothing stays ticked from an earlier list.
    for (const TKpoPtr &card : cached)
        card->Selected = false;
    ClearSelectAll();
    Beans.clear();
    Beans.reserve(cached.size());
    for (const TKpoPtr &card : cached)
        if (InOriginSet(OriginSet, card->kpo_origin))
            Beans.push_back(card);
}

// A separate list in the order of Beans. It holds the cards itself, so a caller may remove them
// from Beans while going through it.
TKpoList TKpoListFrame::TickedCards() const
{
    TKpoList ticked;
    for (const TKpoPtr &card : Beans)
        if (card->Selected)
            ticked.push_back(card);
    return ticked;
}

// ---------------------------------------------------------------- the origin filter

void TKpoListFrame::OriginItemToggled()
{
    // An empty text for the row number column sets no column filter; the call is made to have the
    // filter worked out again with the ticked origins.
    ApplyFilter(0, {});
}

// Adds the ticked origins as one condition on the whole row: a card passes when its origin is any
// of them. Origins 1 and 3 give the mask 2 + 8 = 10.
void TKpoListFrame::FilterCallback(TGridFilter &filter, bool &active)
{
    quint32 ticked = 0;
    for (int origin = 0; origin < int(OriginItems.size()); ++origin)
        if (OriginItems[std::size_t(origin)]->isChecked())
            ticked |= 1u << origin;
    // No tick means no restriction. An empty mask used as a condition would hide all the cards.
    if (ticked == 0)
        return;
    TGridCondition condition;
    condition.Kind = TGridCondition::RowTest;
    // The mask is captured by value, so ticking another item has no effect until the filter is
    // built again.
    condition.Test = [ticked](const TBean &bean) {
        return InOriginSet(ticked, static_cast<const TKpo &>(bean).kpo_origin);
    };
    filter.Conditions.push_back(std::move(condition));
    active = true;
}

// The base applies the filter first, since FilterActive is asked afterwards to decide whether the
// clear button shows. The origin button is coloured while at least one of its items is ticked.
void TKpoListFrame::ApplyFilter(int column, const QString &text)
{
    TBeanListFrameOf<TKpo>::ApplyFilter(column, text);
    bool ticked = false;
    for (const QAction *item : OriginItems)
        ticked = ticked || item->isChecked();
    KpoOriginFilter->setStyleSheet(ticked ? QStringLiteral("background-color: #ffe9a8") : QString());
    ClearBeanFilter->setVisible(BeanGrid->Model->FilterActive());
}

void TKpoListFrame::ClearBeanFilterClick(bool fromClick)
{
    // The ticks go before the base method runs, so that a filter built from then on no longer
    // finds them.
    for (QAction *item : OriginItems)
        item->setChecked(false);
    KpoOriginFilter->setStyleSheet(QString());
    if (fromClick)
        ResetFilterRow(*BeanGrid);
    TBeanListFrameOf<TKpo>::ClearBeanFilterClick(fromClick);
}

// ---------------------------------------------------------------- messages and buttons

QString TKpoListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć kartę?");
    case 2:
        return QStringLiteral("Karta została usunięta");
    default:
        return {};
    }
}

// Keeps 235 pixels of the parent free for the button column: in a parent 1000 wide, a grid that
// would take 900 gets 765.
int TKpoListFrame::GridWidth()
{
    // Room beside the grid for the wide buttons.
    const int natural = TBeanListFrameOf<TKpo>::GridWidth();
    return parentWidget() ? std::min(natural, parentWidget()->width() - 235) : natural;
}

// Runs after the base has placed its own buttons and moves two of them. The frame's own buttons
// follow below in a column, each 30 high with a gap of 10, so one every 40 pixels.
void TKpoListFrame::PlaceButtons()
{
    TBeanListFrameOf<TKpo>::PlaceButtons();
    // "Podgląd" and "Usuń" where "Dodaj" and "Edytuj" stand.
    EditBeanBtn->move(ButtonsLeft(), BeanGrid->y());
    DeleteBeanBtn->move(ButtonsLeft(), EditBeanBtn->y() + 40);
    int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 20;
    for (QPushButton *b : {AddKpoButton, CommitBtn, PrintAllBtn, SaveAllBtn, ExcelExportBtn, ImportKpoListBtn}) {
        b->move(ButtonsLeft(), top);
        top += b->height() + 10;
    }
}

// ================================================================ issuing a card

void TKpoListFrame::AddKpoButtonClick()
{
    if (ListKindCode() != klkRegister) {
        MainServices().ShowInfo(QStringLiteral("Wystawianie KPO możliwe tylko po wybraniu listy \"Ewidencja\""));
        return;
    }
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // The list of excluded codes is shared, so entries left from an earlier use are removed; no
    // code is excluded when issuing from here.
    ExcludedWasteCodes().clear();
    ExcludedWasteCodeText() = QStringLiteral("Karta z wybranym kodem już istnieje");
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { IssueForChosenCode(); }); };
}

void TKpoListFrame::IssueForChosenCode()
{
    const TWasteCodePtr code = ChosenWasteCode();
    // A chapter or group is no code: the chooser stays.
    if (!code || code->level < 2)
        return;
    // The decrees are read only for a code not yet loaded.
    if (!code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    TKpoIssue &issue = KpoIssue();
    // The shared issue object is emptied first, so that nothing of a card issued before, such as
    // its saved entry, reaches the new one.
    issue = TKpoIssue();
    issue.IssueWasteCode = code;
    issue.IssueKpo = std::make_shared<TKpo>();
    issue.OnIssuedEntrySaved = [this] { IssuedEntrySaved(true); };
    ReloadCachedList(clkKeoCards);
    MainServices().ReplaceChildFrame(fnKpoAddFrame);
}

// Takes the saved card into the lists and selects it. `first` is true for the first save of an
// editor only, which also binds the card list.
void TKpoListFrame::IssuedEntrySaved(bool first)
{
    TKpoIssue &issue = KpoIssue();
    const TKpoPtr card = issue.IssuedEntry ? issue.IssuedEntry->kpo : nullptr;
    if (first) {
        // Later saves of the same editor change the card listed now.
        issue.OnIssuedEntrySaved = [this] { IssuedEntrySaved(false); };
        BindKpoList();
    }
    // Without an entry or an id from the database there is nothing to list.
    if (!card || card->Id <= 0)
        return;
    // The editor stores a copy of the card: the list holds the stored one.
    for (TKpoList *list : {&CachedList<TKpo>(clkKpos), &Beans}) {
        const auto it =
            std::find_if(list->begin(), list->end(), [&card](const TKpoPtr &held) { return held->Id == card->Id; });
        if (it != list->end())
            *it = card;
        else if (list != &Beans || InOriginSet(OriginSet, card->kpo_origin))
            list->push_back(card);
    }
    // A card outside the chosen kind stays in the cache for a later change of kind; the grid and
    // the selection are left alone.
    if (!InOriginSet(OriginSet, card->kpo_origin))
        return;
    SelectedId = card->Id;
    SelectedBean = card;
    FillGrid();
    // A filter may hide the new card; with no row found for it, no id stays selected.
    if (FindGridRowById(*BeanGrid, SelectedId, SelectedRow) == 0)
        SelectedId = -1;
    BeanGrid->Model->SetSelectedId(SelectedId);
    ScrollToSelected();
}

// ================================================================ deleting

void TKpoListFrame::DeleteBeanBtnClick()
{
    // The ticked cards are copied out first, because DeleteCardWithEntries takes each one out of
    // Beans during the loop.
    const TKpoList ticked = TickedCards();
    const int count = int(ticked.size());
    if (count == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPO do usunięcia na liście"));
        return;
    }
    if (count > kMaxDeletedCards) {
        MainServices().ShowInfo(QStringLiteral("Wybrano zbyt wiele kart. Jednocześnie można usuwać do ") +
                                QString::number(kMaxDeletedCards) + QStringLiteral(" kart"));
        return;
    }
    const QString question = count == 1 ? QStringLiteral("Czy na pewno usunąć kartę ") +
                                              WrapInSelTag(ticked.front()->number) + QStringLiteral("?")
                             : count <= 4 ? QStringLiteral("Czy na pewno usunąć %1 karty?").arg(count)
                                          : QStringLiteral("Czy na pewno usunąć %1 kart?").arg(count);
    if (MainServices().AskYesNo(question) != mrYes)
        return;
    // Used after success and after a failure alike, so the grid never keeps showing rows of cards
    // already removed from Beans.
    const auto refill = [this] {
        SelectedId = -1;
        SelectedRow = 0;
        SelectedBean.reset();
        FillGrid();
        BeanGrid->View->scrollToTop();
    };
    try {
        for (auto it = ticked.rbegin(); it != ticked.rend(); ++it)
            DeleteCardWithEntries(*it);
    } catch (...) {
        // The cards deleted before the failure stay deleted.
        refill();
        throw;
    }
    refill();
    MainServices().ShowToast(count == 1   ? QStringLiteral("Karta została usunięta")
                             : count <= 4 ? QStringLiteral("%1 karty zostały usunięte").arg(count)
                                          : QStringLiteral("%1 kart zostało usuniętych").arg(count));
}

// The database comes first: if the service throws, the card stays in both lists. `card` must not
// refer to an element of Beans or the cache, since std::erase shifts the elements while it still
// compares with it.
void TKpoListFrame::DeleteCardWithEntries(const TKpoPtr &card)
{
    SLOWDOWN_PROBE("TKpoListFrame::DeleteCardWithEntries");
    ServiceInstance<TKeoBF>()->DeleteKpoCard(*card);
    std::erase(Beans, card);
    std::erase(CachedList<TKpo>(clkKpos), card);
}

// ================================================================ committing

void TKpoListFrame::CommitBtnClick()
{
    const TKpoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPO do zatwierdzenia na liście"));
        return;
    }
    const auto committed = std::count_if(ticked.begin(), ticked.end(), [](const TKpoPtr &c) { return c->commited; });
    // A mixture is refused, as the direction would be unclear: with 3 cards ticked and 1 of them
    // committed nothing changes.
    if (committed > 0 && committed < std::ptrdiff_t(ticked.size())) {
        MainServices().ShowInfo(
            QStringLiteral("Aby zatwierdzić KPO, należy zaznaczyć tylko dokumenty nie zatwierdzone"));
        return;
    }
    if (committed == 0) {
        SetCommitted(true);
        MainServices().ShowToast(QStringLiteral("Dokumenty KPO zostały zatwierdzone"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy na pewno chcesz oznaczyć dokumenty jako nie zatwierdzone?")) !=
        mrYes)
        return;
    SetCommitted(false);
    MainServices().ShowToast(QStringLiteral("Dokumenty KPO zostały oznaczone jako nie zatwierdzone"));
}

void TKpoListFrame::SetCommitted(bool committed)
{
    const TKpoList ticked = TickedCards();
    // Stored before the cards in memory change, so an exception leaves their flags and ticks as
    // they were.
    DataDao()->SetKpoCommitted(ticked, committed);
    for (const TKpoPtr &card : ticked) {
        card->commited = committed;
        card->Selected = false;
    }
    ClearSelectAll();
    FillGrid();
}

// ================================================================ printing

bool TKpoListFrame::CheckPrintable()
{
    TKpoPtr missing;
    bool oldForm = false, newForm = false, any = false;
    for (const TKpoPtr &card : Beans) {
        if (!card->Selected)
            continue;
        any = true;
        // Only the first incomplete card in list order is kept, and the message names that one.
        if (!missing && !card->ReadyForPrint())
            missing = card;
        (KpoFormOfCard(*card) == QLatin1String("kpo_19") ? newForm : oldForm) = true;
    }
    if (oldForm && newForm) {
        MainServices().ShowInfo(QStringLiteral("Nie można drukować razem KPO na dwóch różnych wzorach (wystawionych "
                                               "przed 1 maja oraz późniejszych)."));
        return false;
    }
    if (missing) {
        MainServices().ShowInfo(KpoMissingDataMessage(*missing));
        return false;
    }
    if (!any) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć KPO na liście"));
        return false;
    }
    return true;
}

void TKpoListFrame::PrintAllBtnClick()
{
    // Disabled until the printing ends, so a second click cannot start it again. Each way out has
    // to enable it, the exception included.
    PrintAllBtn->setEnabled(false);
    try {
        if (CheckPrintable())
            PrintTickedKpos(Beans, &RunKpoReport);
    } catch (...) {
        PrintAllBtn->setEnabled(true);
        throw;
    }
    PrintAllBtn->setEnabled(true);
}

void TKpoListFrame::SaveAllBtnClick()
{
    if (!CheckPrintable())
        return;
    // LastPdfFolder is passed by reference and takes over the new choice, so the next question
    // starts there. A cancelled choice saves nothing.
    if (const std::optional<QString> folder = ChooseKpoPdfFolder(LastPdfFolder))
        SaveTickedKposAsPdf(Beans, *folder, &RunKpoReport);
}

// ================================================================ spreadsheets

void TKpoListFrame::ExcelExportBtnClick()
{
    const int kind = ListKindCode();
    const auto saved = [](const QString &file) {
        return QStringLiteral("Lista KPO została zapisana w pliku <sel>") + QDir::toNativeSeparators(file) +
               QStringLiteral("</sel>.");
    };
    if (kind == klkAll) {
        const QString file = KpoListExchange().SaveFile(QStringLiteral("lista_kpo.xlsx"));
        // A file name left empty by cancelling, or a failed export, ends without the message that
        // the list was saved.
        if (!file.isEmpty() && KpoListExchange().ExportGrid(*BeanGrid, SelectionColumn, file))
            MainServices().ShowInfo(saved(file));
        return;
    }
    if (kind != klkRegister && kind != klkCommunal) {
        MainServices().ShowInfo(
            QStringLiteral("Eksport jest dostępny dla wybranej listy KPO \"Ewidencja\" lub \"Komunalne\""));
        return;
    }
    const QString file = KpoListExchange().SaveFile(QStringLiteral("lista_kpo.xlsx"));
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) && MainServices().AskYesNo(QStringLiteral("Plik <sel>") + file +
                                                           QStringLiteral("</sel> już istnieje, nadpisać?")) != mrYes)
        return;
    // The lines come from the ticked cards, not from the rows shown; with nothing ticked the list
    // of lines is empty.
    if (!KpoListExchange().ExportIds(file, kind, KpoExportIdLines(TickedCards())))
        return;
    // The workbook is shown in the desktop's program; where none opens it,
    // the user still knows where it is.
    if (KpoListExchange().OpenExported(file))
        MainServices().ShowInfo(saved(file));
    else
        MainServices().ShowInfo(saved(file) + QStringLiteral("<br>Nie udało się otworzyć pliku: w systemie brak "
                                                             "programu do arkuszy kalkulacyjnych, który by go "
                                                             "przyjął. Plik można otworzyć później z podanego "
                                                             "folderu."));
}

// Allowed for the same two kinds as the export by ids, whose file serves as the template. The kind
// is read once at the start and passed to the import.
void TKpoListFrame::ImportKpoListBtnClick()
{
    const int kind = ListKindCode();
    if (kind != klkRegister && kind != klkCommunal) {
        MainServices().ShowInfo(
            QStringLiteral("Import jest dostępny dla wybranej listy KPO \"Ewidencja\" lub \"Komunalne\""));
        return;
    }
    MainServices().ShowInfo(QStringLiteral("Importu KPO należy dokonać na szablonie, który można wygenerować "
                                           "eksportując listę KPO.<br>Wszystkie KPO zostaną przypisane do wybranego "
                                           "oddziału i roku."));
    const QString file = KpoListExchange().OpenFile();
    if (file.isEmpty())
        return;
    KpoListExchange().Import(file, kind);
    // The import changes stored data, not the lists in memory: the cache is read again, then Beans
    // is rebuilt from it, then the grid. Ticks set before the import are gone afterwards.
    ReloadCachedList(clkKpos);
    FilterByOrigin();
    FillGrid();
}
