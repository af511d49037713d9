/*
 * Gives the limits of number columns and formats numbers for messages, such as those naming a
 * limit.
 */
#include "NumberColumns.h"

#include <limits>

double ColumnMaximum(TColumnType type)
{
    switch (type) {
    case TColumnType::Smallint:
        return std::numeric_limits<qint16>::max();
    case TColumnType::Integer:
        return std::numeric_limits<qint32>::max();
    case TColumnType::Double:
        break;
    }
    return 999999999999999.0;
}

double ColumnMinimum(TColumnType type)
{
    switch (type) {
    case TColumnType::Smallint:
        return std::numeric_limits<qint16>::min();
    case TColumnType::Integer:
        return std::numeric_limits<qint32>::min();
    case TColumnType::Double:
        break;
    }
    return -999999999999999.0;
}

QString GroupedNumber(double value, int decimals, QChar space)
{
    QString text = QString::number(value, 'f', decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text[point] = QLatin1Char(',');
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype whole = (point >= 0 ? point : text.size());
    // Works from right to left so that an insertion does not shift the positions still to come.
    // For 2147483647 the spaces go in at 7, 4 and 1; "-12345,5" gets one at 3, giving "-12 345,5",
    // and the sign is never split off.
    if (whole - first > 4)
        for (qsizetype at = whole - 3; at > first; at -= 3)
            text.insert(at, space);
    return text;
}
