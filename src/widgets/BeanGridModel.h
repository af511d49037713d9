#pragma once

// The model of a list grid: a virtual table over a bean list. Every cell is
// made from its bean when it is needed (painted, filtered, sorted, summed);
// a column's texts, numbers, dates and sort keys are worked out for all rows
// at most once per fill and kept until the next one. Filtering is one pass
// over the rows, sorting a stable sort of row numbers; neither touches a
// widget. The row "Suma" is not a data row: the grid shows it pinned under
// the data, with the totals of the rows shown.

#include "BeanBase.h"
#include "FilterValueUnit.h"
#include "GridSortKeys.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <functional>
#include <limits>
#include <vector>

class TGridEditLink;

// What a column holds; decides its text, its alignment, how it sorts and how
// its filters read it.
enum class TCellKind {
    Text,
    Number,   // shown with Decimals decimals, sorted and summed as numbers
    Date,     // "dd.MM.yyyy"
    DateTime, // "dd.MM.yyyy HH:mm"
    Flag,     // a check box; "Tak" or "Nie" for filters and export
    RowNumber // "Lp.": 1, 2, 3 ... in the order shown after the last fill or sort
};

// One configured column of a list: caption, width (0: not shown and not
// offered by the column chooser), the filter cell's editor type, whether it
// starts hidden, and how a bean's cell is made.
struct TColumnConfig
{
    TColumnConfig() = default;
    TColumnConfig(const QString &caption, int width, int editorType = edNone, bool hidden = false)
        : Caption(caption), Width(width), EditorType(editorType), Hidden(hidden)
    {}

    QString Caption;
    int Width = 80;
    int EditorType = edNone;
    bool Hidden = false;

    TCellKind Kind = TCellKind::Text;
    int Decimals = 4;
    // 0: by kind (numbers right, flags and row numbers centred, others left).
    Qt::Alignment Alignment = {};
    // The sum row shows the total of the rows shown.
    bool Summed = false;
    // The sum row shows only a total above 0 (the register cards).
    bool SumPositiveOnly = false;
    // The sum row shows the text the rows shown share, "-----" when they differ.
    bool SumCommonText = false;
    // The check-list filter's order of values: 0 alphabetical, 1 by
    // recovery/disposal code, 2 by month name.
    int CheckListOrder = 0;

    // Cell sources, by kind. A column without a text source takes its text
    // from the list's row texts. A number column with a text source shows
    // the text and sums, filters and sorts by its numbers.
    std::function<QString(const TBean &)> Text;
    std::function<double(const TBean &)> Number;
    std::function<QDateTime(const TBean &)> Date;
    std::function<bool(const TBean &)> Flag;
    // A comparison of cell texts in place of the kind's order.
    std::function<int(const QString &, const QString &)> Compare;
    // The pop-up editor of a filter cell of type edCustom.
    std::function<TGridEditLink *()> FilterLink;
    // The input mask of a text filter cell (QLineEdit::inputMask; empty: none).
    QString FilterMask;

    TColumnConfig &Sum()
    {
        Summed = true;
        return *this;
    }
    TColumnConfig &Common()
    {
        SumCommonText = true;
        return *this;
    }
    TColumnConfig &Filter(int editorType, std::function<TGridEditLink *()> link = {})
    {
        EditorType = editorType;
        FilterLink = std::move(link);
        return *this;
    }
    TColumnConfig &Mask(const QString &mask)
    {
        FilterMask = mask;
        return *this;
    }
    TColumnConfig &Hide()
    {
        Hidden = true;
        return *this;
    }
    TColumnConfig &Align(Qt::Alignment alignment)
    {
        Alignment = alignment;
        return *this;
    }
    TColumnConfig &Order(std::function<int(const QString &, const QString &)> compare)
    {
        Compare = std::move(compare);
        return *this;
    }
};
using TColumnConfigArray = std::vector<TColumnConfig>;

// The filter mask of a waste-code column: three pairs of digits, blanks kept.
inline const QString kWasteCodeFilterMask = QStringLiteral("00 00 00; ");

// The base configuration's columns.
TColumnConfig RowNumberColumn(const QString &caption = QStringLiteral("Lp."), int width = 29);

// Typed column declarations: the getter receives the list's own bean class.
template <typename T, typename F> TColumnConfig TextColumn(const QString &caption, int width, F text)
{
    TColumnConfig column{caption, width, edNormal};
    column.Text = [text](const TBean &bean) -> QString { return QString(text(static_cast<const T &>(bean))); };
    return column;
}

template <typename T, typename F> TColumnConfig NumberColumn(const QString &caption, int width, int decimals, F number)
{
    TColumnConfig column{caption, width, edFloat};
    column.Kind = TCellKind::Number;
    column.Decimals = decimals;
    column.Number = [number](const TBean &bean) -> double { return double(number(static_cast<const T &>(bean))); };
    return column;
}

// A date or date-time column (`F` answers a QDate or a QDateTime).
template <typename T, typename F>
TColumnConfig DateColumn(const QString &caption, int width, F date, bool withTime = false)
{
    TColumnConfig column{caption, width, edNormal};
    column.Kind = withTime ? TCellKind::DateTime : TCellKind::Date;
    column.Date = [date](const TBean &bean) -> QDateTime {
        const auto value = date(static_cast<const T &>(bean));
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QDate>)
            return value.isValid() ? value.startOfDay() : QDateTime();
        else
            return value;
    };
    return column;
}

template <typename T, typename F> TColumnConfig FlagColumn(const QString &caption, int width, F flag)
{
    TColumnConfig column{caption, width, edNormal};
    column.Kind = TCellKind::Flag;
    column.Flag = [flag](const TBean &bean) -> bool { return flag(static_cast<const T &>(bean)); };
    return column;
}

// One condition of a grid filter.
struct TGridCondition
{
    enum TKind {
        Contains, // the cell contains Text (case ignored)
        Between,  // the cell's number lies in Min .. Max
        During,   // the cell's date and time lies in From (included) .. To (excluded)
        OneOf,    // the cell equals one of Values (case ignored; "" an empty cell)
        Nothing,  // no row
        RowTest,  // the list's own condition on the bean
    };
    TKind Kind = Contains;
    int Column = 0;
    // Contains: a row also passes when this column contains the text.
    int OrColumn = -1;
    QString Text;
    double Min = 0;
    double Max = 0;
    QDateTime From;
    QDateTime To;
    QStringList Values;
    std::function<bool(const TBean &)> Test;
};

struct TGridFilter
{
    std::vector<TGridCondition> Conditions;
    bool IsActive() const { return !Conditions.empty(); }
};

// Cell colours, filled in by the theme (defaults until then).
struct TGridColors
{
    QColor HeaderText = QColor(0x33, 0x33, 0x33);
    QColor HeaderBack = QColor(0xE8, 0xEC, 0xF2);
    bool HeaderBold = true;
    QColor SelectionText = Qt::white;
    QColor SelectionBack = QColor(0x3A, 0x6E, 0xA5);
    QColor ListText = QColor(0x20, 0x20, 0x20);
    QColor OddRowBack = Qt::white;
    QColor EvenRowBack = QColor(0xF3, 0xF6, 0xFA);
    QColor SumText = QColor(0x20, 0x20, 0x20);
    QColor SumBack = QColor(0xDD, 0xE3, 0xEC);
    bool SumBold = true;
    QColor AlertText = QColor(0x9C, 0x00, 0x06);
    QColor AlertBack = QColor(0xFF, 0xC7, 0xCE);
    // The filter cell of an active filter: 0x62FFFF in the BGR notation of the old colour values.
    QColor FilterActiveBack = QColor(0xFF, 0xFF, 0x62);
};
TGridColors &GridColors();

// Numbers in cells and in the messages about them: the Polish format with
// `decimals` decimals, as QLocale(QLocale::Polish) writes it, with the
// first group of 1 000 000 and longer figures set apart as Polish does.
QString FormatGridNumber(double value, int decimals);
// Dates in cells: "dd.MM.yyyy", with " HH:mm" when `withTime`.
QString FormatGridDate(const QDateTime &value, bool withTime);

class TBeanGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TBeanGridModel(QObject *parent = nullptr);
    ~TBeanGridModel() override;

    // The columns; the hidden id column follows them (IdColumn).
    void SetColumns(TColumnConfigArray columns);
    const TColumnConfigArray &Columns() const { return m_columns; }
    int IdColumn() const { return int(m_columns.size()); }

    // Texts of the columns without a source of their own: one text per
    // column from column 1 on.
    std::function<QStringList(const TBean &)> RowTexts;
    // A hint shown over a cell (empty: none).
    std::function<QString(const TBean &, int column)> CellHint;

    // Fills the grid. The filter is off afterwards; the rows are sorted by the
    // current sort column when there are fewer than `resortLimit`, and keep
    // the list's order otherwise.
    void SetBeans(std::vector<TBean *> beans, int resortLimit = std::numeric_limits<int>::max());
    // The beans' values changed: cells are made anew; order and filter stay.
    void Refresh();
    // One column's values changed (a check box ticked): its cells are made anew.
    void RefreshColumn(int column);
    int BeanCount() const { return int(m_beans.size()); }

    // Rows shown (filtered, in the order shown).
    int ShownCount() const { return int(m_shown.size()); }
    TBean *ShownBean(int row) const { return m_beans[m_shown[row]]; }
    int ShownId(int row) const { return m_beans[m_shown[row]]->Id; }
    // The first row shown with that id, -1 when none.
    int ShownRowOfId(int id) const;
    QString CellText(int row, int column) const;
    // The cell's number (filters, totals), NaN when the cell holds none.
    double CellNumber(int row, int column) const;

    // Every row, hidden ones included.
    QString BeanCellText(int index, int column) const { return TextOf(index, column); }
    double ColumnMaximum(int column) const;
    double ColumnMinimum(int column) const;
    // Distinct texts of a column, in the order of the rows (case ignored).
    QStringList DistinctTexts(int column) const;

    // Sorting; a stable sort of the rows by the column's kind or comparison.
    void Sort(int column, bool ascending);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_sortAscending; }

    void ApplyFilter(TGridFilter filter);
    void ClearFilter() { ApplyFilter({}); }
    bool FilterActive() const { return m_filter.IsActive(); }

    // The sum row: shown while the grid has data rows and a summed column.
    bool HasSumRow() const;
    double ColumnTotal(int column) const;
    QString SumText(int column) const;

    // The selected bean's id (-1 none): its row is painted as selected.
    int SelectedId() const { return m_selectedId; }
    void SetSelectedId(int id);
    // Rows whose bean this answers true for take the alert colours.
    std::function<bool(const TBean &)> AlertRow;
    // Single cells in the alert colours (a mass above its permit).
    std::function<bool(const TBean &, int column)> AlertCell;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct TColumnCache;

    QString TextOf(int index, int column) const;
    QString MakeText(int index, int column) const;
    double NumberOf(int index, int column) const;
    const std::vector<QString> &Texts(int column) const;
    const std::vector<double> &Numbers(int column) const;
    const std::vector<qint64> &Dates(int column) const;
    bool FromRowTexts(int column) const;
    void FillRowTexts() const;
    void SortRows(int column, bool ascending);
    void UpdateShown();
    void UpdatePositions() const;
    bool Matches(const TGridCondition &condition, int index) const;
    void InvalidateCells();

    TColumnConfigArray m_columns;
    std::vector<TBean *> m_beans;
    // Data indexes in sort order, and those of them the filter lets through.
    std::vector<int> m_order;
    std::vector<int> m_shown;
    mutable std::vector<int> m_position;
    mutable bool m_positionsValid = false;
    TGridFilter m_filter;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    int m_selectedId = -1;
    mutable std::vector<TColumnCache> m_cache;
    mutable bool m_rowTextsFilled = false;
    mutable std::vector<double> m_totals;
    mutable bool m_totalsValid = false;
};
