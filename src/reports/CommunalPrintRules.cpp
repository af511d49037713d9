/*
 * Works out period dates and number texts from the arguments alone, keeping no state. OokPeriod()
 * makes the dates that OokEntryCounts() tests, and OokMassText() takes its precision from
 * OokMassDecimals().
 */
#include "CommunalPrintRules.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

TOokPeriod OokPeriod(int periodPart, int year)
{
    static const char *const labels[] = {"I KWARTAŁ",  "II KWARTAŁ",  "III KWARTAŁ", "IV KWARTAŁ",
                                         "I PÓŁROCZE", "II PÓŁROCZE", "ROK"};
    // Out-of-range parts are pulled to the nearest valid one: -1 gives the first quarter, 9 the
    // whole year.
    const int part = std::clamp(periodPart, 0, 6);
    // First and last month of the period.
    int first = 1;
    int last = 12;
    if (part < 4) {
        first = part * 3 + 1;
        last = first + 2;
    } else if (part == 4) {
        last = 6;
    } else if (part == 5) {
        first = 7;
    }
    TOokPeriod period;
    period.Label = QString::fromUtf8(labels[part]);
    period.From = QDate(year, first, 1);
    // QDate settles the month lengths. For part 0 of 2024, To is 31 March, From2 1 April, To2 30
    // April and Prev 31 January.
    period.To = QDate(year, last, 1).addMonths(1).addDays(-1);
    period.From2 = period.To.addDays(1);
    period.To2 = period.From2.addMonths(1).addDays(-1);
    period.Prev = period.From.addMonths(1).addDays(-1);
    return period;
}

bool OokEntryCounts(const TOokPeriod &period, const QDate &date, bool previousQuarter)
{
    // In the first quarter a marked entry of 10 January is refused and one of 10 February counts;
    // 10 April counts only when marked.
    if (date >= period.From && date <= period.To)
        return !previousQuarter || date > period.Prev;
    return previousQuarter && date >= period.From2 && date <= period.To2;
}

std::pair<int, int> OokCommuneKindPair(int communeKind)
{
    switch (communeKind) {
    case 1:
        return {0, -1};
    case 2:
        return {-1, 1};
    default:
        return {0, 1};
    }
}

namespace {

// The digit of the value at 10^-place, read from the value rounded there.
int OokDigitAt(double value, int place)
{
    // Rounding comes before the digit is taken: 0.098 at place 2 gives 9.8, then 10, so the digit
    // is 0 and the mass prints as "0,1".
    return int(std::llround(value * std::pow(10.0, place)) % 10);
}

} // namespace

int OokMassDecimals(double mass)
{
    if (mass > 0.5 || mass == 0)
        return 1;
    if (mass > 0.05)
        return OokDigitAt(mass, 2) == 0 ? 1 : 2;
    if (mass > 0.005)
        return OokDigitAt(mass, 3) == 0 ? 2 : 3;
    return 4;
}

QString OokMassText(double mass)
{
    return QLocale(QLocale::Polish).toString(mass, 'f', OokMassDecimals(mass));
}

QString CommunalLevelText(double numerator, double denominator, int decimals)
{
    // The second test also catches a NaN or infinite operand and a quotient that overflows.
    if (denominator == 0 || !std::isfinite(numerator / denominator))
        return QStringLiteral("-");
    return QLocale(QLocale::Polish).toString(numerator / denominator * 100, 'f', decimals);
}
