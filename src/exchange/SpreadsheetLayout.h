#pragma once

#include "SpreadsheetValues.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// How the cells of a template column are shown: alignment and number format
// of the values written into it.
enum class TColumnFormat {
    General,  // numbers keep the decimals they were shown with
    Text,     // left-aligned text
    Center,   // centred text
    Ordinal,  // the running number "Lp.": centred whole number
    Integer,  // right-aligned whole number
    Decimal1, // "#,##0.0"
    Mass3,    // "#,##0.000"
    Mass,     // "#,##0.0000", masses in Mg
    Date,     // "dd.mm.yyyy"
};

struct TColumnLayout
{
    double width = -1; // in characters; below 0 the sheet's default
    TColumnFormat format = TColumnFormat::General;
};

// One sheet of a template: everything that is not data. Header cells hold
// their caption, or "<" for a cell merged with the one on its left, or "^" for
// a cell merged with the one above.
struct TSheetLayout
{
    QString name;      // the name the screens give the sheet
    QString shortName; // used instead of a name longer than a sheet name may be
    int firstRow = 1;  // the first row below the header, where data begins
    int firstColumn = 1;
    // Printed at the top of every page. The callers' first rows leave no room
    // above the header rows for a title cell.
    QString title;
    std::vector<QStringList> header;
    std::vector<TColumnLayout> columns;
    // Columns right of the described ones, for tables with a column per
    // period; none when `hasOtherColumns` is false.
    TColumnLayout otherColumns;
    bool hasOtherColumns = false;
    // The grid's own header rows replace the captions above the data: for a
    // template that two screens with different columns share.
    bool headerFromGrid = false;

    int HeaderRows() const { return static_cast<int>(header.size()); }
    // Merged header cells, rows counted from the first header row (1) and
    // columns from the first layout column (1).
    std::vector<TCellRange> HeaderMerges() const;
};

struct TWorkbookLayout
{
    QString name;
    std::vector<TSheetLayout> sheets;
};

// Reads a layout description (JSON). Throws EAppError naming the layout when
// it is not sound: merge marks that do not form rectangles, a first row that
// does not follow the header rows, a sheet name that no spreadsheet accepts.
TWorkbookLayout ParseWorkbookLayout(const QByteArray &json, const QString &name);

// The layout name of a template file name: "statystyki_bilans.xls" gives
// "statystyki_bilans"; an empty name gives "empty".
QString LayoutNameOfTemplate(const QString &templateName);
// The built-in layout of a template; the empty layout (one empty sheet) when
// there is none, as a missing template falls back to the empty one.
TWorkbookLayout LoadWorkbookLayout(const QString &templateName);
// Names of every built-in layout.
QStringList BuiltInLayoutNames();

// A sheet name the way spreadsheets take it: at most 31 characters, none of
// []:*?/\ (each becomes "_") and no apostrophe at either end; "Arkusz" when
// nothing is left.
QString ValidSheetName(const QString &name);
