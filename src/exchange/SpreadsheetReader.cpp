#include "SpreadsheetReader.h"

#include "FileErrors.h"
#include "ProgramUtils.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {
const TCellValue kEmptyCell;
} // namespace

TSpreadsheetReader::TSpreadsheetReader(const QString &fileName) : m_fileName(fileName) {}

TSpreadsheetReader::~TSpreadsheetReader() = default;

QString TSpreadsheetReader::SheetName(int sheet) const
{
    if (sheet < 1 || sheet > SheetCount())
        return {};
    return m_sheetNames[sheet - 1];
}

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
    if (sheet == m_active)
        return;
    TSheetCells data = LoadSheet(sheet - 1);
    while (!data.rows.empty() && data.rows.back().empty())
        data.rows.pop_back();
    int columns = 0;
    for (const auto &row : data.rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    m_data = std::move(data);
    m_columnCount = columns;
    m_active = sheet;
}

const TCellValue &TSpreadsheetReader::Cell(int row, int column) const
{
    if (row < 1 || column < 1 || row > RowCount())
        return kEmptyCell;
    const auto &cells = m_data.rows[row - 1];
    if (column > static_cast<int>(cells.size()))
        return kEmptyCell;
    return cells[column - 1];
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

void PutSheetCell(std::vector<std::vector<TCellValue>> &rows, int row, int column, TCellValue value)
{
    if (row < 1 || column < 1)
        return;
    if (static_cast<int>(rows.size()) < row)
        rows.resize(row);
    auto &cells = rows[row - 1];
    if (static_cast<int>(cells.size()) < column)
        cells.resize(column);
    cells[column - 1] = std::move(value);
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
    file.close();
    static const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == ole2)
        return OpenXlsWorkbook(fileName);
    if (head.startsWith("PK\x03\x04"))
        return OpenXlsxWorkbook(fileName);
    throw ESpreadsheetError(
        QStringLiteral("Plik %1 nie jest skoroszytem programu Excel (XLS ani XLSX) i nie można go odczytać.")
            .arg(shown));
}
