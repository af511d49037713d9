/*
 * Feeds the list imports with plain texts: the rows of a workbook's first sheet are cut to a fixed
 * number of columns, and dates and times are rewritten in one fixed form.
 */
#include "SheetImportRowsUnit.h"

#include "SlowdownProbe.h"
#include "SpreadsheetReader.h"

#include <cmath>

QString ImportCellText(const TCellValue &cell)
{
    if (cell.kind != TSheetCellKind::Date)
        return cell.ToText();
    const QDateTime value = SerialToDateTime(cell.number);
    // A serial outside the calendar falls back to its plain number text.
    if (!value.isValid())
        return cell.ToText();
    // Below 1 there is no day part: 0.25 gives "06:00", while 45292.5 goes on to give
    // "2024-01-01T12:00".
    if (cell.number < 1)
        return value.time().toString(QStringLiteral("HH:mm"));
    QString text = value.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral("'T'HH:mm"));
    return text;
}

std::vector<TSheetRowTexts> ReadSheetImportRows(const QString &fileName, int firstRow, int columns)
{
    SLOWDOWN_PROBE("ReadSheetImportRows");
    const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(fileName);
    std::vector<TSheetRowTexts> rows;
    // Up to the last row with a value: an empty row between is read (empty),
    // so that the rows after it are not lost unseen.
    int last = reader->RowCount();
    while (last >= firstRow && !reader->RowHasValue(last))
        --last;
    for (int row = firstRow; row <= last; ++row) {
        TSheetRowTexts &texts = rows.emplace_back();
        // The sheet's own row number is kept, so row 5 stays 5 when `firstRow` is 2.
        texts.row = row;
        texts.cells.reserve(columns);
        for (int column = 1; column <= columns; ++column)
            texts.cells.push_back(ImportCellText(reader->Cell(row, column)));
    }
    return rows;
}

void InstallSheetImportReader()
{
    SheetRowsReader() = ReadSheetImportRows;
}
