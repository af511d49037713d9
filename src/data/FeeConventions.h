#pragma once

// What every fee read and write shares: the stored stand-in of an open end
// date, the date windows of the half-years and the roundings of the fees.

#include <QDate>
#include <QString>

#include <optional>

class TFbQuery;
class TPeriod;

// The end date stored for an object without one (day 70000 of the old
// program's calendar); readers turn it back into no date.
QDate NoEndDate();
// The start date stored for an object without one (31 December 1899).
QDate NoStartDate();
// The stored end date as the object holds it: NoEndDate (and NULL) read as none.
QDate EndDateFromColumn(const QDate &stored);
// The end date to store: none is NoEndDate.
QDate EndDateForColumn(const QDate &end);

// The days for which an object counts, both inclusive.
struct TFeeWindow
{
    QDate first;
    QDate last;

    bool Contains(const QDate &day) const { return day >= first && day <= last; }
};

// The window of a period-record list: a period kept by year (from 2013) is
// whole whatever the half-year; before, half-year 0 ends on 30 June and any
// other starts on 1 July.
TFeeWindow PeriodRecordWindow(const TPeriod &period, int semester);
// The window of a half-year sum: half-year 0 ends on 30 June, 1 starts on
// 1 July, whatever the year.
TFeeWindow SemesterSumWindow(const TPeriod &period, int semester);
// The whole period.
TFeeWindow YearWindow(const TPeriod &period);

// Binds the window as typed parameters, those of them the statement names:
// :first and :last (days) and :after (the first moment past the last day),
// so an entry with a time of day on the last day still counts.
void BindFeeWindow(TFbQuery &query, const TFeeWindow &window);

// The fee rounding of the stored figures: two decimals, half away from zero,
// after adding 0.000001 so that a half the binary value misses still rounds
// up (as the statements do, FeeRoundSql).
double RoundFee(double value);
// The rounding of the printed figures: two decimals, ties to the even digit.
double RoundFeeHalfEven(double value);
// The same rounding as an SQL expression of `expression`.
QString FeeRoundSql(const QString &expression);

// Compressed natural gas (91002 factory, 91003 converted engines) is measured
// in m³, the other vehicle fuels in litres.
bool MobileFuelInCubicMetres(int fuelId);
// The fuel's name as the vehicle screens show it: a gas with its unit, "[m³]".
QString MobileFuelShownName(int fuelId, const QString &description);

// One substance line of a source of an installation, for the part of its use
// being counted (with or without a permit): the masses of that part.
struct TEmissionLine
{
    int useType = 0;
    double plantMass = 0, sourceMass = 0;
    bool combustion = false;
    int fuelType = 0;
    double ash = 0, sulfur = 0, flammable = 0; // of the source's fuel
    int substance = 0;
    double rate = 0, efficacy = 0;
    bool perAsh = false, perSulfur = false;
};
// The emission of a line in kg, from the mass M of its part (E the device's
// efficacy): M x factor x (100 - E) / 100, times the fuel's sulphur or ash
// where the line says so (the combustion dust's ash over the fuel's
// incombustible part); none for a burning source of an unknown fuel.
std::optional<double> LineEmission(const TEmissionLine &line);
