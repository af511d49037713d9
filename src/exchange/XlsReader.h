#pragma once

#include "SpreadsheetReader.h"

// An .xls workbook (BIFF5 or BIFF8 in an OLE2 compound file), read by our
// own record reader: every length and offset is checked, so a damaged or
// crafted file is refused with the error instead of being read out of bounds.
std::unique_ptr<TSpreadsheetReader> OpenXlsWorkbook(const QString &fileName);

struct TBiffSheet
{
    QString name;
    TSheetCells cells;
};

struct TBiffWorkbook
{
    bool encrypted = false; // protected by a password: no sheets were read
    bool tooLarge = false;  // more cells than a reader holds: no sheets were kept
    std::vector<TBiffSheet> sheets;
};

// Every sheet of a workbook stream: texts (shared strings included), numbers,
// dates (numbers in a date format), logical and error values, the results
// stored with formulas, merged ranges. No value when the stream is damaged.
std::optional<TBiffWorkbook> ReadBiffWorkbook(const QByteArray &workbookStream);
