#pragma once

#include "AppErrors.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A spreadsheet that cannot be read or written: the message is the user's.
class ESpreadsheetError : public EAppError
{
public:
    using EAppError::EAppError;
};

// The largest sheet a workbook may hold (the xlsx limits).
constexpr int kSheetMaxRow = 1048576;
constexpr int kSheetMaxColumn = 16384;

// A rectangle of cells, rows and columns counted from 1, both ends included.
struct TCellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool Contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    friend bool operator==(const TCellRange &, const TCellRange &) = default;
};

enum class TSheetCellKind : quint8 { Empty, Text, Number, Date, Boolean, Error };

// One cell as a reader sees it. A date keeps its serial day number (days since
// 1899-12-30, the day numbering of the program's date-time values) in `number`,
// so a date cell also reads as a number; a boolean keeps 0 or 1 there; a
// formula cell holds the result the spreadsheet program stored with it.
struct TCellValue
{
    TSheetCellKind kind = TSheetCellKind::Empty;
    double number = 0;
    QString text; // Text and Error cells

    static TCellValue Text(const QString &value);
    static TCellValue Number(double value);
    static TCellValue Date(double serial);
    static TCellValue Boolean(bool value);
    static TCellValue Error(const QString &code);

    bool IsEmpty() const { return kind == TSheetCellKind::Empty; }
    // The cell as text: texts as they stand, numbers in the shortest exact form
    // with a decimal comma, dates as "dd.MM.yyyy" (with the time when there is
    // one), booleans as the spreadsheet shows them in Polish.
    QString ToText() const;
    // Numbers, dates and booleans as they are; a text that reads as a number.
    std::optional<double> ToNumber() const;
    // Dates and numbers as serial days; a text that reads as a date.
    std::optional<QDateTime> ToDateTime() const;
};

// Serial day numbers of the 1900 date system (Excel's 1900-02-29 included for
// the first two months, as every spreadsheet program counts them).
QDateTime SerialToDateTime(double serial);
double DateTimeToSerial(const QDateTime &value);
// A serial day as a workbook stores it, in the 1900 numbering: workbooks of
// the 1904 date system count from 1904-01-01, except for a time alone (a
// value below one day), which both systems store alike.
double SerialFromDateSystem(double serial, bool date1904);

// A number written the Polish way: optional sign, groups of three digits split
// by a blank or a non-breaking blank (the first group may have up to four, as
// Qt writes Polish numbers), decimal comma. A text without a comma may
// use a decimal point instead.
std::optional<double> ParseSheetNumber(const QString &text);
// "dd.MM.yyyy" or "yyyy-MM-dd", each optionally followed by "HH:mm" or
// "HH:mm:ss"; or a time alone.
std::optional<QDateTime> ParseSheetDateTime(const QString &text);

// What a typed cell becomes of the text a grid shows: empty, a number, a
// logical value ("TRUE"/"FALSE" in any case), a date or time, or the text.
// `timeOnly` tells a time from a date for the cell's format.
struct TDetectedValue
{
    TCellValue value;
    bool hasTime = false;
    bool timeOnly = false;
    int decimals = 0;     // digits after the decimal comma of a number
    bool grouped = false; // the number was written with thousands separators
};
TDetectedValue DetectCellValue(const QString &text);

// True when a number format code shows a date or a time.
bool IsDateFormatCode(const QString &code);
// True for the built-in format numbers that show dates or times.
bool IsBuiltInDateFormat(int formatId);

// "A" for 1, "AA" for 27; and back (0 for anything else).
QString ColumnLetters(int column);
int ColumnNumber(const QString &letters);
