#pragma once

// The filter value: the text of one cell of a list's filter row. The filter
// editors write it, the filter cell shows it in short, and the filter
// application reads it. An empty text sets no condition.
//
//   plain text / number typed in   the typed text ("False" counts as empty)
//   date range                     "elDate;" + from + ";" + to, dates as 2024-1-5
//   number range                   "elNumber;" + from + ";" + to
//   yes/no                         "elBoolean;1" or "elBoolean;0"
//   value list                     "elCheckList;" + checked items joined by "|",
//                                  "elCheckList;puste..." when none is checked

#include <QDate>
#include <QString>
#include <QStringList>

// Editor types of a filter cell (the grid's editor type numbers).
inline constexpr int edNormal = 0;  // plain text
inline constexpr int edFloat = 13;  // a number typed in
inline constexpr int edCustom = 25; // one of the pop-up filter editors
inline constexpr int edNone = 27;   // the column is not filtered

inline const QString kFilterDate = QStringLiteral("elDate");
inline const QString kFilterNumber = QStringLiteral("elNumber");
inline const QString kFilterBoolean = QStringLiteral("elBoolean");
inline const QString kFilterCheckList = QStringLiteral("elCheckList");
// The value-list item that stands for an empty cell.
inline const QString kEmptyCellItem = QStringLiteral("Puste");
// A value list with nothing checked: no cell meets it.
inline const QString kNothingChecked = QStringLiteral("puste...");

enum class TFilterKind {
    None,      // no condition
    Text,      // cells containing Text
    Number,    // cells within a hair of NumberFrom
    Date,      // DateFrom .. DateTo
    Range,     // NumberFrom .. NumberTo
    Boolean,   // Flag
    CheckList, // cells equal to one of Items ("" for an empty cell)
    Nothing,   // no cell
};

struct TFilterValue
{
    TFilterKind Kind = TFilterKind::None;
    QString Text;
    QDate DateFrom;
    QDate DateTo;
    double NumberFrom = 0;
    double NumberTo = 0;
    bool Flag = false;
    QStringList Items;
};

// The parts of the format.
QString FilterDateText(const QDate &date);
// Reads year-month-day; an invalid date for anything else.
QDate FilterTextDate(const QString &text);
// Shortest form with the Polish decimal comma, no thousands separators.
QString FilterNumberText(double value);
// Reads a number written either way (comma or dot); ok false for no number.
double FilterTextNumber(const QString &text, bool *ok = nullptr);

QString DateFilterValue(const QDate &from, const QDate &to);
QString NumberFilterValue(double from, double to);
QString BooleanFilterValue(bool yes);
// The checked items of a list of `itemCount`: empty when all are checked.
QString CheckListFilterValue(const QStringList &checked, int itemCount);

// Reads a filter cell of a column whose filter editor type is `editorType`.
TFilterValue ParseFilterValue(const QString &text, int editorType);

// The short text shown in a filter cell (the cell keeps the full value):
// "01.01-31.03" for a date range, "0-12,5" for a number range, "Tak"/"Nie",
// a single checked item or "więcej..."; empty for anything else.
QString GetFilterGridDisplText(const QString &text);
