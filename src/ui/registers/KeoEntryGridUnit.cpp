// The entry grid of the KEO card: its columns by the period's era, the
// filter row with the type and contractor filters, the sum row and the
// balance and stock labels.
#include "KeoUnit.h"

#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "NumberFromToEditLinkUnit.h"
#include "SlowdownProbe.h"
#include "WarehouseBFUnit.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace {

// NaN means the entry has no value in that column, which keeps it apart from a real mass of 0. NaN
// is unequal even to itself, so test for it with std::isnan, not with ==.
constexpr double kNoMass = std::numeric_limits<double>::quiet_NaN();

// The kinds a mass or text column shows.
bool IsKind(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A processing entry made on a commune's card: its processed mass counts as received here.
bool IsCommunalProcessing(const TKeoElement &e)
{
    // Such an entry shows manage_mass twice: in the "Przyjęcie" column through this test, and in
    // the processing mass column, which looks only at type 3 or 4.
    return (e.type == 3 || e.type == 4) && e.connected && e.connected_type == 1;
}

// Splits type 1 entries between the two production columns used from 2015. Any produced_type other
// than 1 and 3 counts as outside the plant, so a new value lands there unless it is added here.
bool ProducedInPlant(const TKeoElement &e)
{
    return e.produced_type == 1 || e.produced_type == 3;
}

// Gives 0 without a card or a period. The column tests then treat the card as older than 2015.
int CardYear(const TKeo *card)
{
    return card && card->period ? PeriodYear(*card->period) : 0;
}

// The kinds of the type filter's items, in their order.
const QList<QList<int>> kTypeFilterKinds = {{1}, {2, 9}, {4}, {3}, {7}, {8}, {6}, {11, 12}, {13}, {10}, {14}, {15}};

TColumnConfig MassColumn(const QString &caption, int width, std::function<double(const TKeoElement &)> mass)
{
    return KeoMassColumn(NumberColumn<TKeoElement>(caption, width, 4, std::move(mass)));
}

// The order ends up in CheckListOrder, which BeforeFilterPopup passes on when it fills the check
// list: 1 for the R and D columns, 0 for commune and plant.
TColumnConfig CheckListColumn(const QString &caption, int width, int order,
                              std::function<QString(const TKeoElement &)> text)
{
    return KeoCheckListColumn(TextColumn<TKeoElement>(caption, width, std::move(text)), order);
}

} // namespace

TColumnConfig KeoMassColumn(TColumnConfig column)
{
    column.Summed = true;
    column.SumPositiveOnly = true;
    // The editor is looked up when the filter cell asks for it, not when the column is built. All
    // mass columns use the same NumberFromTo editor, so its limits have to be set again before
    // each popup.
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo); });
    return column;
}

TColumnConfig KeoCheckListColumn(TColumnConfig column, int order)
{
    column.CheckListOrder = order;
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().CheckList); });
    return column;
}

TColumnConfig KeoDateRangeColumn(TColumnConfig column)
{
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo); });
    return column;
}

// Creates the controls and connects them; LayoutFilterPanel gives the final positions. BuildGrid
// calls this first.
void TKeoFrame::BuildFilterPanel()
{
    FilterPanel = new QFrame(MainPanel);
    SetTag(FilterPanel, 4);
    FilterPanel->resize(1060, 34);
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, FilterPanel);
        SetTag(l, 1);
        l->adjustSize();
        return l;
    };
    QLabel *caption = label(QStringLiteral("Filtr"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->move(6, 9);
    Label10 = label(QStringLiteral("Rodzaj"));
    Label10->move(50, 9);
    Label10->installEventFilter(this);
    KeoElementTypeFilter = new QToolButton(FilterPanel);
    KeoElementTypeFilter->setObjectName(QStringLiteral("KeoElementTypeFilter"));
    KeoElementTypeFilter->setPopupMode(QToolButton::InstantPopup);
    KeoElementTypeFilter->setGeometry(100, 4, 200, 26);
    auto *menu = new QMenu(KeoElementTypeFilter);
    KeoElementTypeFilter->setMenu(menu);
    static const char *const captions[] = {"Wytworzony",
                                           "Przyjęty",
                                           "Poddany odzyskowi",
                                           "Unieszkodliwiony",
                                           "Przek. innemu posiadaczowi",
                                           "Przek. osobie fizycznej",
                                           "Przyjęcie odpadów metali",
                                           "Przyjęte ZSEiE",
                                           "Przekazane ZSEiE",
                                           "Odpady komunalne",
                                           "Przesunięte z oddziału",
                                           "Przesunięte do oddziału"};
    // The item number ties three lists together: TypeFilterItems, the captions and
    // kTypeFilterKinds. A new type needs an entry at the same place in each of them.
    for (std::size_t item = 0; item < TypeFilterItems.size(); ++item) {
        QAction *action = menu->addAction(QString::fromUtf8(captions[item]));
        action->setCheckable(true);
        // toggled also fires when code calls setChecked. m_filling silences it while the fill and
        // the clear button untick the items, so the filter is not rebuilt once per item.
        connect(action, &QAction::toggled, this, [this] {
            if (m_filling)
                return;
            ShowTickedKinds();
            ApplyEntryFilter();
        });
        TypeFilterItems[item] = action;
        // One item may stand for several entry types: item 1, "Przyjęty", gets {2, 9}, so ticking
        // it lets both types through.
        TypeFilterKinds[item] = kTypeFilterKinds[int(item)];
    }
    LConFilter = label(QStringLiteral("Kontrahent"));
    KeoEditConFilter = new QLineEdit(FilterPanel);
    KeoEditConFilter->setObjectName(QStringLiteral("KeoEditConFilter"));
    KeoEditConFilter->resize(130, 26);
    // textChanged, unlike textEdited, also reports clear() called from code, hence the m_filling
    // check here too.
    connect(KeoEditConFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling)
            ContrahentFilterEdited(text);
    });
    ClearKeoElementFilter = new QPushButton(FilterPanel);
    ClearKeoElementFilter->setObjectName(QStringLiteral("ClearKeoElementFilter"));
    SetTag(ClearKeoElementFilter, 2);
    ClearKeoElementFilter->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    ClearKeoElementFilter->setToolTip(QStringLiteral("Wyczyść filtr"));
    ClearKeoElementFilter->setFixedSize(26, 26);
    // Stays hidden until ApplyEntryFilter finds a ticked kind or a contractor text.
    ClearKeoElementFilter->hide();
    connect(ClearKeoElementFilter, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ClearKeoElementFilterClick(true); }); });
    LKeoBilansCaption = label(QStringLiteral("Bilans KEO:"));
    LKeoBilans = label(QString());
    LKeoBilans->setObjectName(QStringLiteral("LKeoBilans"));
    LWarehouseCaption = label(QStringLiteral("Stan magazynowy:"));
    LWarehouseBilans = label(QString());
    LWarehouseBilans->setObjectName(QStringLiteral("LWarehouseBilans"));
    // The values get a fixed size because their text changes after the layout is done. Right
    // alignment keeps the number at the same edge whatever its length.
    for (QLabel *value : {LKeoBilans, LWarehouseBilans}) {
        value->setFont(bold);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->resize(120, 26);
    }
}

// Places the filter controls from the left and the balance labels from the right edge of the grid,
// so it has to run again when the grid's width or WideLayout changes.
void TKeoFrame::LayoutFilterPanel()
{
    const int width = KeoElementListGrid->width();
    LConFilter->setVisible(!WideLayout);
    KeoEditConFilter->setVisible(!WideLayout);
    KeoElementTypeFilter->resize(WideLayout ? 200 : 150, KeoElementTypeFilter->height());
    // The button starts at x = 100, so right is 300 in the wide layout and the clear button goes
    // to 305. In the narrow one right is 250 and the contractor label starts at 260.
    const int right = KeoElementTypeFilter->x() + KeoElementTypeFilter->width();
    if (WideLayout) {
        ClearKeoElementFilter->move(right + 5, 4);
    } else {
        LConFilter->move(right + 10, 9);
        KeoEditConFilter->move(LConFilter->x() + LConFilter->width() + 6, 4);
        ClearKeoElementFilter->move(KeoEditConFilter->x() + KeoEditConFilter->width() + 5, 4);
    }
    // The narrow panel holds the balance and the stock on a second line.
    const int labels = WideLayout ? 4 : 34;
    FilterPanel->resize(width, WideLayout ? 34 : 64);
    // From here each label is placed from the x of the one before it, right to left, so the order
    // of the moves matters. With a width of 1060 the stock value starts at 1060 - 120 - 8 = 932.
    LWarehouseBilans->move(width - LWarehouseBilans->width() - 8, labels);
    // The + 10 lets the caption reach 10 pixels into the value label, whose left part is normally
    // blank because its text is right-aligned.
    LWarehouseCaption->move(LWarehouseBilans->x() - LWarehouseCaption->width() + 10, labels + 5);
    LKeoBilans->move(LWarehouseCaption->x() - LKeoBilans->width() - 10, labels);
    LKeoBilansCaption->move(LKeoBilans->x() - LKeoBilansCaption->width() + 10, labels + 5);
}

// Writes the ticked captions on the button, separated by commas; with nothing ticked the text is
// empty. Code that unticks items under m_filling must call this itself, since the toggled handler
// then returns early.
void TKeoFrame::ShowTickedKinds()
{
    QStringList ticked;
    for (QAction *item : TypeFilterItems)
        if (item->isChecked())
            ticked << item->text();
    KeoElementTypeFilter->setText(ticked.join(QStringLiteral(", ")));
}

void TKeoFrame::BuildGrid()
{
    BuildFilterPanel();
    TBeanGrid &grid = *KeoElementListGrid;
    // Reads Card at each call instead of keeping a pointer, so columns built once follow the card
    // when it is replaced.
    const auto card = [this]() -> const TKeo * { return Card.get(); };
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 36);
    number.Alignment = Qt::AlignCenter;
    TColumnConfig date =
        DateColumn<TKeoElement>(QStringLiteral("Data"), 86, [](const TKeoElement &e) { return e.date; });
    // Replaces only the displayed text; the value function given to DateColumn still returns
    // e.date. The cast relies on FillEntryGrid putting nothing but TKeoElement beans into the
    // model.
    date.Text = [](const TBean &bean) {
        const auto &e = static_cast<const TKeoElement &>(bean);
        // An entry made from a monthly transfer card shows its month.
        if (e.monthly && IsKind(e.type, {2, 7, 8, 9, 11, 12, 13}))
            return e.month.text();
        return FormatGridDate(e.date, false);
    };
    // The position in this list is the column's number. It must agree with the kec constants,
    // which the code below, the header layout and the filters use as indexes.
    TColumnConfigArray columns{
        number,
        KeoDateRangeColumn(date),
        MassColumn(QStringLiteral("eksploatacja instalacji"), 89,
                   [card](const TKeoElement &e) {
                       // The three production columns share out type 1 so that each entry fills
                       // exactly one. In 2016 produced_type 3 goes here and produced_type 2 to
                       // "poza instalacją"; in 2014 both go to "Wytworzenie".
                       return e.type == 1 && CardYear(card()) >= 2015 && ProducedInPlant(e) ? e.produced_mass : kNoMass;
                   }),
        MassColumn(QStringLiteral("poza instalacją"), 87,
                   [card](const TKeoElement &e) {
                       return e.type == 1 && CardYear(card()) >= 2015 && !ProducedInPlant(e) ? e.produced_mass
                                                                                             : kNoMass;
                   }),
        MassColumn(QStringLiteral("Wytworzenie\n[Mg]"), 89,
                   [card](const TKeoElement &e) {
                       return e.type == 1 && CardYear(card()) < 2015 ? e.produced_mass : kNoMass;
                   }),
        MassColumn(QStringLiteral("Komunalne\n[Mg]"), 87,
                   [](const TKeoElement &e) { return e.type == 10 ? e.community_mass : kNoMass; }),
        MassColumn(QStringLiteral("Przyjęcie\n[Mg]"), 89,
                   [](const TKeoElement &e) {
                       // Tested first because types 3 and 4 are not in the list below and would
                       // otherwise give no mass here.
                       if (IsCommunalProcessing(e))
                           return e.manage_mass;
                       return IsKind(e.type, {2, 6, 9, 11, 12, 15, 17, 20, 21}) ? e.received_mass : kNoMass;
                   }),
        TextColumn<TKeoElement>(QStringLiteral("Nr KPO"), 88,
                                [](const TKeoElement &e) {
                                    // Type 21 shows a fixed text instead of a card number. Type 17
                                    // has a received mass but no text in this column.
                                    if (e.type == 21)
                                        return QStringLiteral("Przywóz do RP");
                                    if (IsCommunalProcessing(e) || IsKind(e.type, {2, 6, 9, 11, 12, 15, 20}))
                                        return e.received_card.text();
                                    return QString();
                                }),
        MassColumn(QStringLiteral("masa [Mg]"), 70,
                   [](const TKeoElement &e) { return e.type == 3 || e.type == 4 ? e.manage_mass : kNoMass; }),
        CheckListColumn(QStringLiteral("R"), 32, 1,
                        [](const TKeoElement &e) {
                            // R is filled only for type 4 and D only for type 3, so a row never
                            // shows both. The pointer check leaves the cell empty when no method
                            // is set.
                            return e.type == 4 && e.recycling_method ? e.recycling_method->symbol.text() : QString();
                        }),
        CheckListColumn(QStringLiteral("D"), 32, 1,
                        [](const TKeoElement &e) {
                            return e.type == 3 && e.disposal_method ? e.disposal_method->symbol.text() : QString();
                        }),
        MassColumn(QStringLiteral("części do ponownego użycia [Mg]"), 87,
                   [](const TKeoElement &e) { return e.type == 5 ? e.parts_mass : kNoMass; }),
        MassColumn(QStringLiteral("masa [Mg]"), 70,
                   [](const TKeoElement &e) {
                       return IsKind(e.type, {7, 8, 13, 14, 18}) ? e.given_mass : kNoMass;
                   }),
        TextColumn<TKeoElement>(QStringLiteral("Nr KPO"), 88,
                                [](const TKeoElement &e) {
                                    // Mirrors type 21 on the receiving side: type 18 shows a fixed
                                    // text where the other given kinds show their card number.
                                    if (e.type == 18)
                                        return QStringLiteral("Wywóz poza RP");
                                    return IsKind(e.type, {7, 8, 13, 14}) ? e.given_card.text() : QString();
                                }),
        TextColumn<TKeoElement>(QStringLiteral("Kontrahent"), 90,
                                [](const TKeoElement &e) { return e.contrahent_text; }),
        CheckListColumn(QStringLiteral("Gmina"), 90, 0, [](const TKeoElement &e) { return e.commune_text; }),
        CheckListColumn(QStringLiteral("Instalacja"), 90, 0, [](const TKeoElement &e) { return e.plant_text; }),
        TextColumn<TKeoElement>(
            QStringLiteral("Uwagi"), 0,
            [card](const TKeoElement &e) {
                const bool commented = IsKind(e.type, {7, 8, 9}) || (e.type == 1 && CardYear(card()) >= 2015);
                return commented ? e.comment.text() : QString();
            }),
        TextColumn<TKeoElement>(QStringLiteral("Rodzaj"), 0,
                                [](const TKeoElement &e) { return QString::number(e.type); }),
        TextColumn<TKeoElement>(QStringLiteral("Pozycja"), 0,
                                [this](const TKeoElement &e) { return QString::number(IndexOfEntry(e)); }),
    };
    for (int column : {kecRecovery, kecDisposal})
        columns[std::size_t(column)].Alignment = Qt::AlignCenter;
    // These columns are hidden and have no filter editor, but they keep their place in the list.
    // The condition on ticked kinds names kecType as its column.
    for (int column : {kecComment, kecType, kecIndex}) {
        columns[std::size_t(column)].EditorType = edNone;
        columns[std::size_t(column)].Hidden = true;
    }
    grid.SetColumns(std::move(columns));
    grid.SetHeaderRows(2, 26);
    // Reads the type from the model's current columns and gives edNone for an index out of range.
    // The same function is handed to BuildGridFilterFromRow when the filter is built.
    grid.FilterEditorType = [this](int column) {
        const TColumnConfigArray &config = KeoElementListGrid->Model->Columns();
        return column >= 0 && column < int(config.size()) ? config[std::size_t(column)].EditorType : edNone;
    };
    grid.FilterEditLink = [this](int column) -> TGridEditLink * {
        const TColumnConfigArray &config = KeoElementListGrid->Model->Columns();
        if (column < 0 || column >= int(config.size()) || !config[std::size_t(column)].FilterLink)
            return nullptr;
        return config[std::size_t(column)].FilterLink();
    };
    // Leaves out the row number in front and the hidden columns behind kecPlant, so this range
    // depends on the order of the constants.
    grid.CanEditFilterCell = [](int column) { return column >= kecDate && column <= kecPlant; };
    // Prepares the shared editor for the column about to open. Without this step it would still
    // hold the limits or the list of the column that used it last.
    grid.BeforeFilterPopup = [this](int column, TGridEditLink *link) {
        TBeanGrid &g = *KeoElementListGrid;
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo)) {
            auto *range = FilterEditLinks().NumberFromTo;
            range->MinValue = 0;
            range->MaxValue = GridColumnMaximum(g, column);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().CheckList)) {
            FillFilterCheckList(g, column, g.Model->Columns()[std::size_t(column)].CheckListOrder,
                                *FilterEditLinks().CheckList);
        }
    };
    connect(&grid, &TBeanGrid::FilterEdited, this,
            [this](int column, const QString &text) { ApplyEntryFilter(column, text); });
    // The grid counts rows from 0 and SelectEntryRow from 1, which leaves 0 free to mean that no
    // row is selected.
    connect(&grid, &TBeanGrid::CellClicked, this, [this](int row, int) { SelectEntryRow(row + 1); });
    connect(&grid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        // Selecting comes first so that SelectedEntry is already the double-clicked entry when the
        // edit handler starts.
        SelectEntryRow(row + 1);
        RunButtonHandler([this] { EditKeoElementBtnClick(); });
    });
    grid.View->installEventFilter(this);
}

// Gives the entry's place in Card->entries, not its row in the filtered grid, or -1 if the card
// does not hold it. The map is built at the first call after a clear, so later lookups avoid a
// search. It is keyed by address: after the entries change, m_indexes has to be cleared, as
// FillEntryGrid does.
int TKeoFrame::IndexOfEntry(const TKeoElement &entry) const
{
    if (m_indexes.empty() && Card)
        for (std::size_t i = 0; i < Card->entries.size(); ++i)
            m_indexes.emplace(Card->entries[i].get(), int(i));
    const auto it = m_indexes.find(&entry);
    return it == m_indexes.end() ? -1 : it->second;
}

void TKeoFrame::ApplyEraLayout()
{
    TBeanGrid &grid = *KeoElementListGrid;
    // Era 0 stands for no card or no period; it keeps the default widths below, as does any era
    // other than 1, 2 and 3.
    const int era = Card && Card->period ? PeriodEra(*Card->period) : 0;
    // Widths of "eksploatacja instalacji", "poza instalacją", "Wytworzenie",
    // "Komunalne" and "części do ponownego użycia".
    std::array<int, 5> widths{0, 0, 89, 0, 87};
    // The "Przetwarzanie" heading spans mass, R, D and parts. The eras that give the parts column
    // a width of 0 reduce the span to 3.
    int managedSpan = 4;
    if (era == 2 || era == 3) {
        widths = {89, 87, 0, 0, 0};
        managedSpan = 3;
    } else if (era == 1) {
        widths = {0, 0, 89, 87, 0};
        managedSpan = 3;
    }
    // Must list the columns in the same order as widths, since the loop pairs them by index.
    const int eraColumns[] = {kecProducedInPlant, kecProducedOutside, kecProduced, kecCommunity, kecParts};
    for (std::size_t i = 0; i < widths.size(); ++i)
        grid.SetColumnWidth(eraColumns[i], widths[i]);
    grid.SetHeaderRows(2, 26);
    // The last two arguments are the rows and columns spanned: this heading lies over both the
    // in-plant and the outside column.
    grid.SetHeaderCell(0, kecProducedInPlant, QStringLiteral("Wytworzenie [Mg]"), 1, 2);
    grid.SetHeaderCell(1, kecProducedInPlant, QStringLiteral("eksploatacja instalacji"));
    grid.SetHeaderCell(1, kecProducedOutside, QStringLiteral("poza instalacją"));
    grid.SetHeaderCell(0, kecManaged, QStringLiteral("Przetwarzanie"), 1, managedSpan);
    grid.SetHeaderCell(1, kecManaged, QStringLiteral("masa [Mg]"));
    grid.SetHeaderCell(1, kecRecovery, QStringLiteral("R"));
    grid.SetHeaderCell(1, kecDisposal, QStringLiteral("D"));
    grid.SetHeaderCell(1, kecParts, QStringLiteral("części do ponownego użycia [Mg]"));
    grid.SetHeaderCell(0, kecGiven, QStringLiteral("Przekazanie"), 1, 2);
    grid.SetHeaderCell(1, kecGiven, QStringLiteral("masa [Mg]"));
    grid.SetHeaderCell(1, kecGivenCard, QStringLiteral("Nr KPO"));
    grid.UpdateStrips();
}

// Joins the types of all ticked items into one flat list: "Przyjęty" and "Przyjęte ZSEiE" together
// give 2, 9, 11, 12. An empty list means no restriction, not that nothing matches.
QList<int> TKeoFrame::TickedEntryKinds() const
{
    QList<int> kinds;
    for (std::size_t item = 0; item < TypeFilterItems.size(); ++item)
        if (TypeFilterItems[item]->isChecked())
            kinds << TypeFilterKinds[item];
    return kinds;
}

// Reloads the grid from Card. SelectedEntry should be set beforehand, because the selected id and
// SelectedRow are taken from it here.
void TKeoFrame::FillEntryGrid()
{
    TBeanGrid &grid = *KeoElementListGrid;
    // Keeps the handlers quiet while the controls are reset; otherwise they would filter the old
    // beans halfway through. The single ApplyEntryFilter call below does the work for all of them.
    m_filling = true;
    // A fill starts without filters.
    for (QAction *item : TypeFilterItems)
        item->setChecked(false);
    ShowTickedKinds();
    KeoEditConFilter->clear();
    HighlightFilterEdit(KeoEditConFilter, false);
    ResetFilterRow(grid);
    // The map holds addresses of the entries from the previous fill, so it must go before anything
    // asks for an index again.
    m_indexes.clear();
    // The model gets plain pointers while the card keeps the entries. After entries are added,
    // removed or replaced, the grid has to be filled again.
    std::vector<TBean *> beans;
    if (Card) {
        beans.reserve(Card->entries.size());
        for (const TKeoElementPtr &entry : Card->entries)
            beans.push_back(entry.get());
    }
    grid.Model->SetBeans(std::move(beans));
    grid.Model->SetSelectedId(SelectedEntry ? SelectedEntry->Id : -1);
    ApplyEntryFilter();
    m_filling = false;
    UpdateBalance();
}

// Builds the filter from the grid's filter row and adds one condition for the kinds. kindOf reads
// the kind from a bean, which lets grids with other bean types use the same code.
void FilterGridRowsByKinds(TBeanGrid &grid, const QList<int> &kinds, int kindColumn,
                           const std::function<int(const TBean &)> &kindOf, int editedColumn, const QString &editedText)
{
    BuildGridFilterFromRow(
        grid, editedColumn, {},
        [&](TGridFilter &filter, bool &active) {
            // With no kinds chosen, active is left as the filter row set it, so the other column
            // filters still work alone.
            if (kinds.isEmpty())
                return;
            TGridCondition condition;
            condition.Kind = TGridCondition::RowTest;
            condition.Column = kindColumn;
            // kinds and kindOf are captured by value because the test is stored in the filter and
            // may run after this call has returned.
            condition.Test = [kinds, kindOf](const TBean &bean) { return kinds.contains(kindOf(bean)); };
            filter.Conditions.push_back(condition);
            active = true;
        },
        grid.FilterEditorType, editedText);
}

void FilterKeoEntriesByKinds(TBeanGrid &grid, const QList<int> &kinds, int editedColumn, const QString &editedText)
{
    FilterGridRowsByKinds(
        grid, kinds, kecType, [](const TBean &bean) { return static_cast<const TKeoElement &>(bean).type; },
        editedColumn, editedText);
}

// editedColumn and editedText carry the text of the cell being typed in. Besides filtering the
// rows, this updates the contractor highlight, the clear button and SelectedRow.
void TKeoFrame::ApplyEntryFilter(int editedColumn, const QString &editedText)
{
    TBeanGrid &grid = *KeoElementListGrid;
    const QList<int> kinds = TickedEntryKinds();
    FilterKeoEntriesByKinds(grid, kinds, editedColumn, editedText);
    // The narrow layout's contractor edit stands for the column's hidden filter cell.
    const bool contrahent = !WideLayout && !KeoEditConFilter->text().trimmed().isEmpty();
    HighlightFilterEdit(KeoEditConFilter, contrahent);
    // Only ticked kinds and the narrow layout's contractor text bring up the button; ranges or
    // check lists set in the filter row do not.
    ClearKeoElementFilter->setVisible(!kinds.isEmpty() || contrahent);
    // Has to follow the filtering, which can move the selected entry to another row. Without a
    // selection it is 0.
    SelectedRow = SelectedEntry ? GridRowOfId(grid, SelectedEntry->Id) : 0;
}

void TKeoFrame::ContrahentFilterEdited(const QString &text)
{
    // The edit and the column's filter cell hold the same text.
    KeoElementListGrid->SetFilterText(kecContrahent, text);
    // The cell keeps the text exactly as typed, while the filter gets it trimmed, so spaces alone
    // do not count as a contractor name.
    ApplyEntryFilter(kecContrahent, text.trimmed());
}

// Shows two figures with different time ranges: the KEO balance covers the card's period, the
// stock is taken at the present moment for the current department and the card's waste code.
// Without a card or period both are 0.
void TKeoFrame::UpdateBalance()
{
    SLOWDOWN_PROBE("TKeoFrame::UpdateBalance");
    Balance = 0;
    double stock = 0;
    if (Card && Card->period) {
        TKeoBilansData sums;
        // A card without a positive Id is not looked up in the database; its balance comes from
        // the sums as they were initialised.
        if (Card->Id > 0)
            DataDao()->GetKeoBilansData(*Card, Card->period->date_from, Card->period->date_to, sums);
        Balance = sums.Balance();
        const TWorkingContext &context = WorkingContext();
        stock = ServiceInstance<TWarehouseBF>()->WasteCodeStockAt(context.CurrentDepartment, Card->wastecode,
                                                                  QDateTime::currentDateTime());
    }
    LKeoBilans->setText(FormatGridNumber(Balance, 4) + QStringLiteral(" Mg"));
    LWarehouseBilans->setText(FormatGridNumber(stock, 4) + QStringLiteral(" Mg"));
}

// Unticks the kinds and empties the contractor text; filter cells of other columns keep their
// content. With fromClick false this method does not apply the filter itself, so that is left to
// the caller.
void TKeoFrame::ClearKeoElementFilterClick(bool fromClick)
{
    m_filling = true;
    for (QAction *item : TypeFilterItems)
        item->setChecked(false);
    ShowTickedKinds();
    KeoEditConFilter->clear();
    m_filling = false;
    // Done by hand because m_filling kept ContrahentFilterEdited from running when the edit was
    // cleared. Otherwise the column's cell would go on filtering by the old name.
    KeoElementListGrid->SetFilterText(kecContrahent, {});
    if (fromClick)
        ApplyEntryFilter();
    ClearKeoElementFilter->hide();
    UpdateBalance();
}

// Takes a row counted from 1 among the rows shown after filtering, and keeps SelectedIndex,
// SelectedEntry, SelectedRow and the model's selected id in step.
void TKeoFrame::SelectEntryRow(int row)
{
    TBeanGridModel &model = *KeoElementListGrid->Model;
    // Also turns away the sum row: with 5 entries shown it is row 5 counted from 0, arrives here
    // as 6 and leaves the selection unchanged.
    if (row < 1 || row > model.ShownCount())
        return;
    auto *entry = static_cast<TKeoElement *>(model.ShownBean(row - 1));
    SelectedIndex = IndexOfEntry(*entry);
    // The model returns a plain pointer, so the index is used to fetch the card's own
    // TKeoElementPtr. An entry the card does not hold gives null.
    SelectedEntry = SelectedIndex >= 0 ? Card->entries[std::size_t(SelectedIndex)] : nullptr;
    SelectedRow = row;
    model.SetSelectedId(entry->Id);
}

// Here row counts from 0, unlike in SelectEntryRow. The row just after the last shown entry is the
// sum row; with nothing shown that is row 0.
QString TKeoFrame::CellText(int row, int column) const
{
    const TBeanGridModel &model = *KeoElementListGrid->Model;
    if (row == model.ShownCount())
        return model.SumText(column);
    return model.CellText(row, column);
}
