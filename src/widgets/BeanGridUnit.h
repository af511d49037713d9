#pragma once

// The list grid: a header of one or more rows (cells may span rows and
// columns), the filter row, the data rows of a TBeanGridModel and the pinned
// sum row, all four sharing one set of column widths and one horizontal
// scroll position.

#include "BeanGridModel.h"

#include <QMap>
#include <QTableView>
#include <QWidget>

class QLineEdit;
class TBeanGrid;

// One cell of the header.
struct THeaderCell
{
    int Row = 0;
    int Column = 0;
    int RowSpan = 1;
    int ColumnSpan = 1;
    QString Text;
};

// The strips drawn over the grid's columns (header, filter row, sum row).
class TGridStrip : public QWidget
{
    Q_OBJECT

public:
    TGridStrip(TBeanGrid &grid, QWidget *parent);

protected:
    // The rectangle of columns first .. last (hidden ones take no room).
    QRect ColumnsRect(int first, int last, int top, int height) const;
    int ColumnAt(int x) const;
    TBeanGrid &m_grid;
};

class TGridHeader : public TGridStrip
{
    Q_OBJECT

public:
    TGridHeader(TBeanGrid &grid, QWidget *parent);

    int RowHeight = 26;
    int Rows = 1;
    // Explicit cells; a column with none shows its caption over all rows.
    QList<THeaderCell> Cells;
    // Columns whose width the user cannot drag.
    QList<int> FixedColumns;
    // Columns whose header shows a check box in place of the caption, and its state.
    QMap<int, bool> CheckBoxes;

    QSize sizeHint() const override;
    // The cell drawn over a column in the last header row.
    THeaderCell CellOfColumn(int column) const;
    // Where the cell is drawn (empty for hidden columns).
    QRect CellRect(const THeaderCell &cell) const
    {
        return ColumnsRect(cell.Column, cell.Column + cell.ColumnSpan - 1, cell.Row * RowHeight,
                           cell.RowSpan * RowHeight);
    }
    QList<THeaderCell> VisibleCells() const;

Q_SIGNALS:
    void Clicked(int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int BorderAt(int x) const;
    int m_dragColumn = -1;
    int m_dragStart = 0;
    int m_dragWidth = 0;
    int m_pressColumn = -1;
};

class TGridFilterRow : public TGridStrip
{
    Q_OBJECT

public:
    TGridFilterRow(TBeanGrid &grid, QWidget *parent);

    QStringList Texts;
    QSize sizeHint() const override;
    // Opens the editor of a filter cell as a click would.
    void EditCell(int column);
    QLineEdit *Editor() const { return m_editor; }

Q_SIGNALS:
    // Every change of a filter cell, as it is made.
    void Edited(int column, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void CloseEditor();
    QLineEdit *m_editor = nullptr;
    int m_editColumn = -1;
};

class TGridFooter : public TGridStrip
{
    Q_OBJECT

public:
    TGridFooter(TBeanGrid &grid, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TBeanGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TBeanGrid(QWidget *parent = nullptr);

    TBeanGridModel *Model = nullptr;
    TGridHeader *Header = nullptr;
    TGridFilterRow *FilterRow = nullptr;
    QTableView *View = nullptr;
    TGridFooter *Footer = nullptr;

    // Builds the columns: widths (0 for hidden ones), captions, the hidden id column.
    void SetColumns(TColumnConfigArray columns);
    // The same width in the header, the filter row, the data and the sum row; 0 hides.
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    int RowHeight() const;

    // The header: `rows` rows; cells set by SetHeaderCell replace the captions they cover.
    void SetHeaderRows(int rows, int rowHeight = 26);
    void SetHeaderCell(int row, int column, const QString &text, int rowSpan = 1, int columnSpan = 1);
    // The sort arrow shown in the header (-1: none).
    void SetSortIndicator(int column, bool ascending);
    int SortIndicatorColumn() const { return m_sortColumn; }
    bool SortIndicatorAscending() const { return m_sortAscending; }

    // The filter row.
    void SetFilterRowVisible(bool visible);
    bool FilterRowVisible() const { return !FilterRow->isHidden(); }
    QString FilterText(int column) const;
    void SetFilterText(int column, const QString &text);
    // Editor type and pop-up editor of each filter cell; cells of type edNone are not edited.
    std::function<int(int column)> FilterEditorType;
    std::function<TGridEditLink *(int column)> FilterEditLink;
    // Runs before a pop-up editor opens (limits, value lists).
    std::function<void(int column, TGridEditLink *link)> BeforeFilterPopup;
    std::function<bool(int column)> CanEditFilterCell;

    // The rows, the filter and the sum row changed: the strips are repainted.
    void UpdateStrips();

    // The horizontal scroll position shared by the strips.
    int ScrollOffset() const;

Q_SIGNALS:
    void HeaderClicked(int column);
    void FilterEdited(int column, const QString &text);
    // Rows are the rows shown, from 0.
    void CellClicked(int row, int column);
    void CellDoubleClicked(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateFooterVisibility();
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};
