#pragma once

#include "SpreadsheetValues.h"

#include <QStringList>
#include <memory>
#include <vector>

// A cell that holds a value, and its column (from 1).
struct TSheetCell
{
    int column = 0;
    TCellValue value;
};

// A row of a sheet. Only cells with a value are stored, in column order: a
// cell in the last column costs no more than one in the first.
struct TSheetRow
{
    std::vector<TSheetCell> cells;
    int width = 0; // the last column with a cell, an empty formatted one included

    const TCellValue *Find(int column) const;
    TCellValue *Find(int column);
};

// A reader holds at most this many cells with a value at once (48 bytes each,
// texts aside); a workbook with more is refused as too big to read.
constexpr qint64 kMaxHeldCells = 5'000'000;

// The cells of one sheet as a reader loads them.
struct TSheetCells
{
    std::vector<TSheetRow> rows; // rows[r - 1]
    std::vector<TCellRange> merges;
    qint64 cellCount = 0;             // cells with a value
    qint64 cellLimit = kMaxHeldCells; // how many this sheet may take

    // Stores a cell; an empty value only holds its row and widens it. False
    // when the cell lies outside a sheet or the sheet would exceed its limit.
    bool Put(int row, int column, TCellValue value);
    TCellValue *Find(int row, int column);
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
    // True when the row holds a cell with a value (an empty text, like a
    // formatted empty cell, is none).
    bool RowHasValue(int row) const;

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
    QString TooBigMessage() const;

private:
    QString m_fileName;
    QStringList m_sheetNames;
    int m_active = 0;
    int m_columnCount = 0;
    TSheetCells m_data;
};

// Why a number read from a cell of a sheet import cannot be taken: empty for
// a finite number from `min` to `max`; else "Błąd: " + `what` with the row
// and column. Every import checks its number cells here: "NaN", "INF" or
// 1e308 would be stored and break every sum over them.
QString SheetNumberFault(const std::optional<double> &value, const QString &what, int row, int column, double min,
                         double max);
// What an import says of a sheet without a row of data.
QString EmptySheetMessage();

// Opens a workbook: the file's first bytes decide between the .xls (OLE2
// compound file) and .xlsx (zip) readers.
std::unique_ptr<TSpreadsheetReader> OpenSpreadsheet(const QString &fileName);
