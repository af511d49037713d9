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

QString SpacedWholeNumber(double value)
{
    QString digits = QString::number(value, 'f', 0);
    const qsizetype first = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype at = digits.size() - 3; at > first; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}
