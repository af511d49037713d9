#pragma once

// The number columns of the database and what each holds, so that a number
// box or grid cell refuses a number its column cannot hold (with the limit)
// instead of storing it overflowed: an INTEGER past 2 147 483 647 was stored
// as a negative number.

#include <QString>

// The kinds of number columns the schema uses (docs/schema.md).
enum class TColumnType { Smallint, Integer, Double };

// The column a number box or an editable grid column stores into.
struct TNumberColumn
{
    const char *table = nullptr;
    const char *column = nullptr;
    TColumnType type = TColumnType::Double;
};

constexpr TNumberColumn SmallintColumn(const char *table, const char *column)
{
    return {table, column, TColumnType::Smallint};
}
constexpr TNumberColumn IntegerColumn(const char *table, const char *column)
{
    return {table, column, TColumnType::Integer};
}
constexpr TNumberColumn DoubleColumn(const char *table, const char *column)
{
    return {table, column, TColumnType::Double};
}

// Whether the column holds whole numbers only.
constexpr bool WholeNumberColumn(TColumnType type)
{
    return type != TColumnType::Double;
}

// The largest and the smallest value a column of the type holds: 32 767,
// 2 147 483 647; a DOUBLE PRECISION keeps 15 digits exactly, so
// 999 999 999 999 999.
double ColumnMaximum(TColumnType type);
double ColumnMinimum(TColumnType type);

// A number as a message names it: the decimal comma, the thousands of a
// whole part longer than four digits set apart by `space` ("2 147 483 647",
// "2026"). Qt's Polish locale writes "2147 483 647".
QString GroupedNumber(double value, int decimals, QChar space = QChar(0x00A0));
