/*
 * Turns the texts of a grid's filter row into conditions and applies them to the model, and holds
 * the helpers grids share for row selection, colours and filter editors. A filter text is parsed
 * by its column's kind, becomes at most one condition, and reaches the model through
 * BuildGridFilterFromRow. Rows in the selection helpers count from 1, with 0 for no row, while the
 * model counts from 0, hence the steps of one between them. Keys go through GridKeyOf to
 * HandleGridNavigationKey, which picks the next row and lets its caller select it.
 */
#include "GridUtils.h"

#include "BeanGridUnit.h"
#include "BooleanEditLinkUnit.h"
#include "CheckListEditLinkUnit.h"
#include "CustomDateFromToEditLinkUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FilterValueUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

namespace {

// Cell numbers are floating point, so an exact comparison could miss a value that looks equal.
constexpr double kNumberTolerance = 0.00001;
constexpr double kRangeTolerance = 0.0001;

// Sets only the kind and the column; the caller fills in the fields that its kind needs.
TGridCondition Condition(TGridCondition::TKind kind, int column)
{
    TGridCondition condition;
    condition.Kind = kind;
    condition.Column = column;
    return condition;
}

// The list of values sorted with one of the list orders.
QStringList SortedBy(QStringList list, int (*order)(const QStringList &, int, int))
{
    // The order compares two positions in the list, not two texts, so positions are sorted and the
    // list stays unchanged meanwhile. For c, a, b the positions 0, 1, 2 become 1, 2, 0, which
    // gives a, b, c.
    std::vector<int> indexes(std::size_t(list.size()));
    std::iota(indexes.begin(), indexes.end(), 0);
    std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) { return order(list, a, b) < 0; });
    QStringList sorted;
    for (int i : indexes)
        sorted << list[i];
    return sorted;
}

} // namespace

TGridFilter GridFilterOfRow(const QStringList &texts, int editedColumn, const QString &editedText,
                            const TExtraSearchColumns &linked, const std::function<int(int column)> &columnKind)
{
    TGridFilter filter;
    // Column 0 never gives a condition.
    for (int column = 1; column < texts.size(); ++column) {
        const int kind = columnKind ? columnKind(column) : edNone;
        // The edited cell's current text takes the place of the one stored in the row, which may
        // be older.
        const QString &text = column == editedColumn ? editedText : texts[column];
        const TFilterValue value = ParseFilterValue(text, kind);
        switch (value.Kind) {
        case TFilterKind::None:
            break;
        case TFilterKind::Text: {
            TGridCondition condition = Condition(TGridCondition::Contains, column);
            condition.Text = value.Text;
            // The linked column's text is also looked for in the extra columns.
            if (column == linked.Column)
                condition.OrColumn = linked.Extra;
            filter.Conditions.push_back(condition);
            break;
        }
        case TFilterKind::Number: {
            TGridCondition condition = Condition(TGridCondition::Between, column);
            // A filter of 5 takes cells from 4.99999 to 5.00001.
            condition.Min = value.NumberFrom - kNumberTolerance;
            condition.Max = value.NumberFrom + kNumberTolerance;
            filter.Conditions.push_back(condition);
            break;
        }
        case TFilterKind::Range: {
            TGridCondition condition = Condition(TGridCondition::Between, column);
            condition.Min = value.NumberFrom;
            // Only the upper end is widened: 1 to 3 becomes 1 to 3.0001.
            condition.Max = value.NumberTo + kRangeTolerance;
            filter.Conditions.push_back(condition);
            break;
        }
        case TFilterKind::Date: {
            // Up to the end of the last day: cells may hold a time of day.
            TGridCondition condition = Condition(TGridCondition::During, column);
            // For 3 to 5 May the bounds are midnight at the start of 3 May and midnight at the
            // start of 6 May.
            condition.From = value.DateFrom.startOfDay();
            condition.To = value.DateTo.addDays(1).startOfDay();
            filter.Conditions.push_back(condition);
            break;
        }
        case TFilterKind::Boolean: {
            TGridCondition condition = Condition(TGridCondition::OneOf, column);
            // A yes/no filter is matched by the cell's text, in the same way as a check list with
            // one item.
            condition.Values << (value.Flag ? QStringLiteral("tak") : QStringLiteral("nie"));
            filter.Conditions.push_back(condition);
            break;
        }
        case TFilterKind::CheckList: {
            TGridCondition condition = Condition(TGridCondition::OneOf, column);
            condition.Values = value.Items;
            filter.Conditions.push_back(condition);
            break;
        }
        case TFilterKind::Nothing:
            filter.Conditions.push_back(Condition(TGridCondition::Nothing, column));
            break;
        }
    }
    return filter;
}

bool BuildGridFilterFromRow(TBeanGrid &grid, int editedColumn, const TExtraSearchColumns &linked,
                            const TFilterCallback &after, const std::function<int(int column)> &columnKind,
                            const QString &editedText)
{
    // A copy, so lengthening it leaves the filter row itself unchanged. It is made at least
    // IdColumn long because GridFilterOfRow visits only columns that have a text, and an edited
    // column past the end would be skipped.
    QStringList texts = grid.FilterRow->Texts;
    if (texts.size() < grid.Model->IdColumn())
        texts.resize(grid.Model->IdColumn());
    TGridFilter filter = GridFilterOfRow(texts, editedColumn, editedText, linked, columnKind);
    bool active = filter.IsActive();
    // Runs before the filter reaches the model. The active flag is tested after it, and an
    // inactive filter is applied without conditions, which also replaces the previous one.
    if (after)
        after(filter, active);
    if (!active)
        filter.Conditions.clear();
    grid.Model->ApplyFilter(std::move(filter));
    grid.UpdateStrips();
    return active;
}

void UseColumnFilterEditors(TBeanGrid &grid)
{
    // Both functions read the column configuration at each call, so they follow later changes to
    // it. A column outside it has no editor kind and no editor.
    grid.FilterEditorType = [&grid](int column) {
        const TColumnConfigArray &config = grid.Model->Columns();
        return column >= 0 && column < int(config.size()) ? config[std::size_t(column)].EditorType : edNone;
    };
    grid.FilterEditLink = [&grid](int column) -> TGridEditLink * {
        const TColumnConfigArray &config = grid.Model->Columns();
        if (column < 0 || column >= int(config.size()) || !config[std::size_t(column)].FilterLink)
            return nullptr;
        return config[std::size_t(column)].FilterLink();
    };
}

// Clears the texts and repaints the row only. The model keeps its filter until one is built again,
// as by BuildGridFilterFromRow.
void ResetFilterRow(TBeanGrid &grid)
{
    QStringList &texts = grid.FilterRow->Texts;
    for (int column = 1; column < texts.size(); ++column)
        texts[column].clear();
    grid.FilterRow->update();
}

// Sort kind 0 orders by text without regard to case and keeps an empty value; 1 uses
// RdCodeListOrder and any other kind MonthListOrder, both without empty values.
QStringList FilterCheckListItems(const TBeanGrid &grid, int column, int sortKind)
{
    QStringList items = grid.Model->DistinctTexts(column);
    if (sortKind == 0) {
        std::stable_sort(items.begin(), items.end(),
                         [](const QString &a, const QString &b) { return CompareTextNoCase(a, b) < 0; });
    } else {
        items.removeAll(QString());
        items = SortedBy(items, sortKind == 1 ? &RdCodeListOrder : &MonthListOrder);
    }
    // An empty text would be an unreadable line in the list, so it gets a caption. Only the first
    // item is tested, so this must follow the sort.
    if (!items.isEmpty() && items.first().isEmpty())
        items.first() = kEmptyCellItem;
    return items;
}

void FillFilterCheckList(TBeanGrid &grid, int column, int sortKind, TCheckListEditLink &link)
{
    link.CheckItems = FilterCheckListItems(grid, column, sortKind);
    const int count = int(link.CheckItems.size());
    QFont font = grid.View->font();
    AdjustFontToDpi(font);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &text : std::as_const(link.CheckItems))
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Four items with a widest text of 100 give 155, raised to 180, and a height of 4 * 26 + 57 =
    // 161. Twelve items with a widest text of 200 give 272 by 317, as the height stops growing at
    // ten items.
    const int width = std::clamp(widest + (count > 10 ? 72 : 55), 180, 400);
    link.PopupSize = QSize(width, std::min(count, 10) * 26 + 57);
}

int GridRowOfId(const TBeanGrid &grid, int id)
{
    // A model position of -1 becomes row 0, which means no row.
    return grid.Model->ShownRowOfId(id) + 1;
}

int FindGridRowById(const TBeanGrid &grid, int id, int &rememberedRow)
{
    if (id == -1) {
        rememberedRow = 0;
        return 0;
    }
    const TBeanGridModel &model = *grid.Model;
    // The remembered row may be out of date after a filter or a sort, so it is used only while it
    // is in range and still shows this id. Otherwise the id is looked up and the new row
    // remembered.
    if (rememberedRow >= 1 && rememberedRow <= model.ShownCount() && model.ShownId(rememberedRow - 1) == id)
        return rememberedRow;
    rememberedRow = GridRowOfId(grid, id);
    return rememberedRow;
}

void UnmarkGridRow(TBeanGrid &grid, int &rememberedId, int &rememberedRow)
{
    // The remembered pair and the model's selection are reset together; -1 is the id that
    // FindGridRowById takes as no row.
    rememberedRow = 0;
    rememberedId = -1;
    grid.Model->SetSelectedId(-1);
}

// Returns 0 for a key the grids do not handle, which HandleGridNavigationKey then refuses.
int GridKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Down:
        return vkDown;
    case Qt::Key_Up:
        return vkUp;
    case Qt::Key_End:
        return vkEnd;
    case Qt::Key_Home:
        return vkHome;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    default:
        return 0;
    }
}

namespace {

class TGridSelectionKeys : public QObject
{
public:
    explicit TGridSelectionKeys(TBeanGrid &grid) : QObject(&grid), m_grid(grid) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = GridKeyOf(static_cast<QKeyEvent *>(event)->key());
        // Return is left to the view. A handled key is consumed, so the view does not also move
        // its own current cell.
        return key != vkReturn && HandleGridNavigationKey(key, m_grid, m_grid.Model->SelectedId(), [this](int row) {
                   m_grid.Model->SetSelectedId(m_grid.Model->ShownId(row - 1));
               });
    }

private:
    TBeanGrid &m_grid;
};

} // namespace

void MoveSelectionWithKeys(TBeanGrid &grid)
{
    // The filter is a child of the grid and is deleted with it, so the grid reference it holds
    // needs no other care.
    grid.View->installEventFilter(new TGridSelectionKeys(grid));
}

// Returns true for each of the four navigation keys, even when there is nowhere to go. With five
// rows and none selected, Down goes to row 1 and End to row 5, while Up and Home move nothing. In
// an empty list no key moves.
bool HandleGridNavigationKey(int key, TBeanGrid &grid, int rememberedId, const std::function<void(int row)> &selectRow)
{
    const int last = grid.Model->ShownCount();
    const int row = GridRowOfId(grid, rememberedId);
    int next = 0;
    switch (key) {
    case vkDown:
        next = row < last ? row + 1 : 0;
        break;
    case vkUp:
        next = row > 1 ? row - 1 : 0;
        break;
    case vkEnd:
        next = row < last ? last : 0;
        break;
    case vkHome:
        next = row > 1 ? 1 : 0;
        break;
    default:
        return false;
    }
    if (next > 0) {
        // The row is selected first and then scrolled into view; without a callback it is only
        // scrolled to.
        if (selectRow)
            selectRow(next);
        grid.View->scrollTo(grid.Model->index(next - 1, 0));
    }
    return true;
}

void ApplyGridCellColors(int selectedRow, int row, int column, int fixedRows, int fixedColumns, QFont &font,
                         QColor &fontColor, QColor &brush)
{
    const TGridColors &colors = GridColors();
    // Fixed cells are tested first, so a header keeps its colours even in the selected row. With
    // at least one fixed row, a selected row of 0 therefore marks nothing.
    if (column < fixedColumns || row < fixedRows) {
        fontColor = colors.HeaderText;
        font.setBold(colors.HeaderBold);
        brush = colors.HeaderBack;
    } else if (row == selectedRow) {
        fontColor = colors.SelectionText;
        brush = colors.SelectionBack;
    } else {
        fontColor = colors.ListText;
        // The first row below the fixed ones gets the even colour: with one fixed row, row 1 gives
        // 2 and row 2 gives 3, which is odd.
        brush = (row + fixedRows) % 2 == 1 ? colors.OddRowBack : colors.EvenRowBack;
    }
    AdjustFontToDpi(font);
}

void ApplyGridHeaderColors(QColor &brush, QFont &font, QColor &fontColor)
{
    const TGridColors &colors = GridColors();
    brush = colors.HeaderBack;
    fontColor = colors.HeaderText;
    font.setBold(colors.HeaderBold);
    AdjustFontToDpi(font);
}

std::pair<QColor, QColor> AlertRowColors()
{
    // The text colour comes first, the background second.
    return {GridColors().AlertText, GridColors().AlertBack};
}

void HighlightFilterCombo(QComboBox *combo, bool active)
{
    // Switching off sets an empty style sheet, which also removes any other style set on this
    // combo itself.
    combo->setStyleSheet(
        active ? QStringLiteral("QComboBox { background: %1; }").arg(GridColors().FilterActiveBack.name()) : QString());
}

void HighlightFilterEdit(QLineEdit *edit, bool active)
{
    QPalette palette = edit->palette();
    // Only the base colour changes, so the rest of the edit's palette is kept.
    palette.setColor(QPalette::Base, active ? GridColors().FilterActiveBack : QColor(Qt::white));
    edit->setPalette(palette);
}

void HighlightFilterMaskEdit(QLineEdit *edit, bool active)
{
    HighlightFilterEdit(edit, active);
}

double GridColumnTotal(const TBeanGrid &grid, int column)
{
    return grid.Model->ColumnTotal(column);
}

double GridColumnMaximum(const TBeanGrid &grid, int column)
{
    return grid.Model->ColumnMaximum(column);
}

double GridColumnMinimum(const TBeanGrid &grid, int column)
{
    return grid.Model->ColumnMinimum(column);
}

TFilterEditLinks &FilterEditLinks()
{
    static TFilterEditLinks links;
    // The five editors are made together on the first call, so one pointer stands for all of them.
    // Callers share them and must not delete them.
    if (!links.DateFromTo) {
        links.DateFromTo = new TDateFromToEditLink;
        links.NumberFromTo = new TNumberFromToEditLink;
        links.Boolean = new TBooleanEditLink;
        links.CheckList = new TCheckListEditLink;
        links.CustomDateFromTo = new TCustomDateFromToEditLink;
        // Their pop-ups are widgets: they go while the application still stands.
        qAddPostRoutine([] {
            delete links.DateFromTo;
            delete links.NumberFromTo;
            delete links.Boolean;
            delete links.CheckList;
            delete links.CustomDateFromTo;
            // Cleared so that no deleted editor is handed out; a later call would make new ones.
            links = {};
        });
    }
    return links;
}
