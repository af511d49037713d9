#pragma once

#include "SpreadsheetLayout.h"

#include <QString>
#include <vector>

// The look of a cell.
struct TCellFormat
{
    enum class TAlign : quint8 { General, Left, Center, Right };

    bool bold = false;
    TAlign align = TAlign::General;
    bool verticalCenter = false;
    bool wrap = false;
    bool border = false;
    bool shaded = false; // header cells
    QString numberFormat;

    friend bool operator==(const TCellFormat &, const TCellFormat &) = default;
};

struct TModelCell
{
    TSheetCellKind kind = TSheetCellKind::Empty;
    double number = 0;
    QString text;
    int format = -1; // index into the workbook's formats, -1 for none
};

// A sheet built in memory from a template layout and then filled; rows and
// columns counted from 1 in every operation.
class TSheetModel
{
public:
    QString name;
    QString printTitle; // printed at the top of every page
    int repeatRows = 0; // rows printed again on every page
    // Width and format of the columns right of those set one by one.
    double defaultWidth = -1;
    int defaultFormat = -1;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const;
    TModelCell &At(int row, int column);
    // Makes room for `columns` cells in each of the rows, so that filling a
    // table column by column does not grow every row again and again.
    void Reserve(int firstRow, int lastRow, int columns);
    const TModelCell *Find(int row, int column) const;
    const std::vector<TModelCell> &Row(int row) const { return m_rows[row - 1]; }

    double ColumnWidth(int column) const;
    void SetColumnWidth(int column, double width);
    int ColumnFormat(int column) const;
    void SetColumnFormat(int column, int format);
    int WidthCount() const { return static_cast<int>(m_widths.size()); }

    const std::vector<TCellRange> &Merges() const { return m_merges; }
    void Merge(const TCellRange &range);
    // The range that covers the cell, or none.
    const TCellRange *MergeAt(int row, int column) const;

    // Deletes a column: the cells, widths and formats to its right move one
    // column left, merged ranges shrink or move with them; a merged range
    // whose first column goes keeps its text in its new first cell.
    void DeleteColumn(int column);

private:
    std::vector<std::vector<TModelCell>> m_rows;
    std::vector<double> m_widths;
    std::vector<int> m_columnFormats;
    std::vector<TCellRange> m_merges;
};

class TWorkbookModel
{
public:
    std::vector<TSheetModel> sheets;

    const std::vector<TCellFormat> &Formats() const { return m_formats; }
    // The index of an equal format, added when there is none.
    int AddFormat(const TCellFormat &format);

private:
    std::vector<TCellFormat> m_formats;
};

// The template as a workbook: title, header rows with their merged cells,
// column widths and the formats the data written into each column takes.
TWorkbookModel BuildWorkbookModel(const TWorkbookLayout &layout);

// The format of header cells.
TCellFormat HeaderCellFormat();
// The format of data cells of a template column.
TCellFormat DataCellFormat(TColumnFormat format);
// The number format that shows a typed value the way the grid showed it.
QString NumberFormatFor(const TDetectedValue &value);
