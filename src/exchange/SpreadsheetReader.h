#pragma once

#include "SpreadsheetValues.h"

#include <QStringList>
#include <memory>
#include <vector>

// The cells of one sheet as a reader loads them.
struct TSheetCells
{
    std::vector<std::vector<TCellValue>> rows; // rows[r - 1][c - 1]
    std::vector<TCellRange> merges;
};

// Reading of a workbook (.xls or .xlsx, told apart by content, not by name)
// for the imports: sheets by position, cells by row and column (both from 1),
// the end of a sheet's data, a formula cell's stored result. Every failure is
// an ESpreadsheetError with a Polish message; a damaged file never crashes.
class TSpreadsheetReader
{
public:
    virtual ~TSpreadsheetReader();

    const QString &FileName() const { return m_fileName; }
    int SheetCount() const { return static_cast<int>(m_sheetNames.size()); }
    // The name of sheet `sheet` (from 1).
    QString SheetName(int sheet) const;
    // Makes sheet `sheet` (from 1) the active one. The first sheet is active
    // after opening.
    void SelectSheet(int sheet);
    int ActiveSheet() const { return m_active; }

    // The last row of the active sheet that holds a cell (0 for an empty
    // sheet). Rows from 1 up to it are held, empty ones between included; a
    // row beyond it is absent, which ends the data of the sheet.
    int RowCount() const { return static_cast<int>(m_data.rows.size()); }
    int ColumnCount() const { return m_columnCount; }
    bool IsRowHeld(int row) const { return row >= 1 && row <= RowCount(); }

    // The cell of the active sheet; an empty value outside the data.
    const TCellValue &Cell(int row, int column) const;
    // The cell's value converted to text (see TCellValue::ToText).
    QString CellText(int row, int column) const { return Cell(row, column).ToText(); }
    std::optional<double> CellNumber(int row, int column) const { return Cell(row, column).ToNumber(); }
    // A date whatever the cell holds: a date or number cell as serial days, a
    // text that reads as a date.
    std::optional<QDateTime> CellDateTime(int row, int column) const { return Cell(row, column).ToDateTime(); }
    std::optional<QDate> CellDate(int row, int column) const;

    // Merged cell ranges of the active sheet.
    const std::vector<TCellRange> &MergedRanges() const { return m_data.merges; }

protected:
    explicit TSpreadsheetReader(const QString &fileName);
    // Called by the implementation's constructor once the sheet names are
    // known; selects the first sheet.
    void SetSheetNames(const QStringList &names);
    virtual TSheetCells LoadSheet(int index) = 0; // index from 0

    // Messages shared by the implementations.
    QString DamagedMessage() const;

private:
    QString m_fileName;
    QStringList m_sheetNames;
    int m_active = 0;
    int m_columnCount = 0;
    TSheetCells m_data;
};

// Opens a workbook: the file's first bytes decide between the .xls (OLE2
// compound file) and .xlsx (zip) readers.
std::unique_ptr<TSpreadsheetReader> OpenSpreadsheet(const QString &fileName);

// Places a cell into sheet data, growing the rows as needed.
void PutSheetCell(std::vector<std::vector<TCellValue>> &rows, int row, int column, TCellValue value);
