/*
 * Picks a reader by a file's first bytes and gives the imports one view of a sheet, whatever the
 * format. A concrete reader hands over its sheet names once, which loads the first sheet; later
 * selections call its LoadSheet and replace the cells held, so one sheet is kept at a time. Loaded
 * cells lie in sparse rows, sorted by column, which both storing and looking up rely on. Lookups
 * outside the data answer an empty value, while opening and selecting report failure as
 * exceptions.
 */
#include "SpreadsheetReader.h"

#include "FileErrors.h"
#include "ProgramUtils.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Cell returns a reference, so the answer for a missing cell needs an object that outlives the
// call.
const TCellValue kEmptyCell;
// The largest sheet of any spreadsheet format.

QString OutOfMemoryMessage(const QString &fileName)
{
    return QStringLiteral("Plik %1 jest zbyt duży i nie można go odczytać: zabrakło pamięci.")
        .arg(WrapInSelTag(QFileInfo(fileName).fileName()));
}

// "5 000 000", split by non-breaking blanks.
QString GroupedNumber(qint64 value)
{
    QString text = QString::number(value);
    for (qsizetype i = text.size() - 3; i > 0; i -= 3)
        text.insert(i, QChar(0x00A0));
    return text;
}

bool IsBefore(const TSheetCell &cell, int column)
{
    return cell.column < column;
}
} // namespace

// Where cells fill the row without a gap from column 1, the cell of column n sits at index n - 1
// and is found at once. With columns 1, 2 and 4 stored, column 2 is found that way, while 3 and 4
// go through the binary search and 3 gives null.
const TCellValue *TSheetRow::Find(int column) const
{
    // Rows are mostly filled from the first column on.
    if (column >= 1 && column <= static_cast<int>(cells.size()) && cells[column - 1].column == column)
        return &cells[column - 1].value;
    const auto it = std::lower_bound(cells.begin(), cells.end(), column, IsBefore);
    return it != cells.end() && it->column == column ? &it->value : nullptr;
}

TCellValue *TSheetRow::Find(int column)
{
    // as_const picks the const overload; without it this method would call itself without end.
    return const_cast<TCellValue *>(std::as_const(*this).Find(column));
}

bool TSheetCells::Put(int row, int column, TCellValue value)
{
    if (row < 1 || column < 1 || row > kSheetMaxRow || column > kSheetMaxColumn)
        return false;
    // Rows skipped by the file are created empty, so a row's index stays its number less one.
    if (static_cast<int>(rows.size()) < row)
        rows.resize(row);
    TSheetRow &cells = rows[row - 1];
    // Widened even for an empty value, which is not stored. SelectSheet later tells by the width
    // whether a row had a cell.
    cells.width = std::max(cells.width, column);
    if (value.IsEmpty())
        return true;
    // Cells that arrive in column order are appended without a search. Otherwise the search finds
    // the place that keeps the row sorted; it cannot end past the last cell, as that one's column
    // is not smaller.
    auto it = cells.cells.end();
    if (!cells.cells.empty() && cells.cells.back().column >= column) {
        it = std::lower_bound(cells.cells.begin(), cells.cells.end(), column, IsBefore);
        if (it->column == column) {
            it->value = std::move(value);
            return true;
        }
    }
    // Checked only for a new cell: replacing a value leaves the count as it is and works at the
    // limit too.
    if (cellCount >= cellLimit)
        return false;
    cells.cells.insert(it, TSheetCell{column, std::move(value)});
    ++cellCount;
    return true;
}

TCellValue *TSheetCells::Find(int row, int column)
{
    if (row < 1 || row > static_cast<int>(rows.size()))
        return nullptr;
    return rows[row - 1].Find(column);
}

TSpreadsheetReader::TSpreadsheetReader(const QString &fileName) : m_fileName(fileName) {}

TSpreadsheetReader::~TSpreadsheetReader() = default;

QString TSpreadsheetReader::SheetName(int sheet) const
{
    if (sheet < 1 || sheet > SheetCount())
        return {};
    return m_sheetNames[sheet - 1];
}

// Loads a sheet through the virtual LoadSheet, so the implementation must have everything
// LoadSheet needs ready before this call.
void TSpreadsheetReader::SetSheetNames(const QStringList &names)
{
    m_sheetNames = names;
    if (m_sheetNames.isEmpty())
        throw ESpreadsheetError(QStringLiteral("Skoroszyt %1 nie zawiera żadnego arkusza.")
                                    .arg(WrapInSelTag(QFileInfo(m_fileName).fileName())));
    SelectSheet(1);
}

void TSpreadsheetReader::SelectSheet(int sheet)
{
    if (sheet < 1 || sheet > SheetCount())
        throw ESpreadsheetError(QStringLiteral("Skoroszyt %1 nie ma arkusza nr %2 (liczba arkuszy: %3).")
                                    .arg(WrapInSelTag(QFileInfo(m_fileName).fileName()))
                                    .arg(sheet)
                                    .arg(SheetCount()));
    // `m_active` starts at 0, which is no sheet, so the first selection always loads.
    if (sheet == m_active)
        return;
    // Loaded into a local first: if LoadSheet throws, the sheet selected before stays whole and
    // active. Success replaces the cells, which ends references got from Cell.
    TSheetCells data;
    try {
        data = LoadSheet(sheet - 1);
    } catch (const std::bad_alloc &) {
        throw ESpreadsheetError(OutOfMemoryMessage(m_fileName));
    }
    // Rows at the end without a single cell would otherwise count as held and put off the end of
    // the data. A row with only formatted empty cells has a width and stays.
    while (!data.rows.empty() && data.rows.back().width == 0)
        data.rows.pop_back();
    int columns = 0;
    for (const TSheetRow &row : data.rows)
        columns = std::max(columns, row.width);
    m_data = std::move(data);
    m_columnCount = columns;
    m_active = sheet;
}

const TCellValue &TSpreadsheetReader::Cell(int row, int column) const
{
    if (row < 1 || row > RowCount())
        return kEmptyCell;
    const TCellValue *value = m_data.rows[row - 1].Find(column);
    return value ? *value : kEmptyCell;
}

bool TSpreadsheetReader::RowHasValue(int row) const
{
    if (!IsRowHeld(row))
        return false;
    // A text cell with an empty string can be stored, so finding a cell is not proof of a value.
    for (const TSheetCell &cell : m_data.rows[row - 1].cells)
        if (!cell.value.IsEmpty() && !(cell.value.kind == TSheetCellKind::Text && cell.value.text.isEmpty()))
            return true;
    return false;
}

std::optional<QDate> TSpreadsheetReader::CellDate(int row, int column) const
{
    const auto value = CellDateTime(row, column);
    if (value)
        return value->date();
    return std::nullopt;
}

QString TSpreadsheetReader::DamagedMessage() const
{
    return QStringLiteral("Plik %1 jest uszkodzony i nie można go odczytać.")
        .arg(WrapInSelTag(QFileInfo(m_fileName).fileName()));
}

// The number shown comes from the limit itself, so changing `kMaxHeldCells` changes the message as
// well.
QString TSpreadsheetReader::TooBigMessage() const
{
    return QStringLiteral("Plik %1 jest zbyt duży i nie można go odczytać: ma ponad %2 wypełnionych komórek.")
        .arg(WrapInSelTag(QFileInfo(m_fileName).fileName()), GroupedNumber(kMaxHeldCells));
}

std::unique_ptr<TSpreadsheetReader> OpenSpreadsheet(const QString &fileName)
{
    const QString shown = WrapInSelTag(QFileInfo(fileName).fileName());
    QFile file(fileName);
    if (!file.exists())
        throw ESpreadsheetError(QStringLiteral("Nie znaleziono pliku %1.").arg(shown));
    if (!file.open(QIODevice::ReadOnly))
        throw ESpreadsheetError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(shown, FileErrorReason(file)));
    const QByteArray head = file.read(8);
    // Closed before the chosen reader opens the file again by its name.
    file.close();
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    try {
        if (head == ole2)
            return OpenXlsWorkbook(fileName);
        if (head.startsWith("PK\x03\x04"))
            return OpenXlsxWorkbook(fileName);
    } catch (const std::bad_alloc &) {
        // SelectSheet turns a lack of memory into a message only while a sheet loads; this catch
        // covers the rest of the opening.
        throw ESpreadsheetError(OutOfMemoryMessage(fileName));
    }
    throw ESpreadsheetError(
        QStringLiteral("Plik %1 nie jest skoroszytem programu Excel (XLS ani XLSX) i nie można go odczytać.")
            .arg(shown));
}

// An absent value is a fault as well, so an empty cell or an unreadable text is refused. Both
// limits are allowed values: with a range of 0 to 1000, 1000 passes and 1000.5 is reported.
QString SheetNumberFault(const std::optional<double> &value, const QString &what, int row, int column, double min,
                         double max)
{
    if (value && std::isfinite(*value) && *value >= min && *value <= max)
        return {};
    return QStringLiteral("Błąd: %1. Wiersz: %2, kolumna: %3").arg(what).arg(row).arg(column);
}

QString EmptySheetMessage()
{
    return QStringLiteral("Arkusz nie zawiera danych do zaimportowania.");
}
