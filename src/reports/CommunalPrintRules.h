#pragma once

// Rules the communal report printouts share: the period of a report with the
// dates that decide which register entries belong to it, the pair of
// property kinds, how many decimals a mass is printed with, and levels in
// per cent that print "-" where their divisor is 0.

#include <QDate>
#include <QString>
#include <utility>

// A report's period: its label and the five dates of the period rule.
struct TOokPeriod
{
    QString Label; // "I KWARTAŁ" ... "ROK"
    QDate From;    // the period
    QDate To;
    QDate From2; // the month after it, whose entries marked for the previous period count here
    QDate To2;
    QDate Prev; // the last day of the period's first month
};

// `periodPart`: 0 to 3 the quarters, 4 and 5 the half-years, 6 the year.
TOokPeriod OokPeriod(int periodPart, int year);

// An entry of that date counts for the period: within it, unless marked for
// the previous period in its first month; or in the month after it, marked
// for the previous period.
bool OokEntryCounts(const TOokPeriod &period, const QDate &date, bool previousQuarter);

// The two property kinds an entry may have to count (-1 matches none):
// 0 all properties, 1 the inhabited ones, 2 the uninhabited ones.
std::pair<int, int> OokCommuneKindPair(int communeKind);

// The decimals a mass is printed with: one above 0.5 and for 0; two above
// 0.05 (one when the hundredths are 0); three above 0.005 (two when the
// thousandths are 0); else four.
int OokMassDecimals(double mass);
QString OokMassText(double mass);

// `numerator` / `denominator` × 100 with `decimals` decimals; "-" when the
// denominator is 0, where the level has no value.
QString CommunalLevelText(double numerator, double denominator, int decimals = 2);
