#include "FeeConventions.h"
#include "BeansDictionaries.h"

#include "FbQuery.h"
#include "ProgramUtils.h"

QDate NoEndDate()
{
    return QDate(2091, 8, 25);
}

QDate EndDateFromColumn(const QDate &stored)
{
    return stored == NoEndDate() ? QDate() : stored;
}

QDate EndDateForColumn(const QDate &end)
{
    return end.isValid() ? end : NoEndDate();
}

TFeeWindow PeriodRecordWindow(const TPeriod &period, int semester)
{
    if (period.date_from.year() >= 2013)
        return YearWindow(period);
    const int year = PeriodYear(period);
    if (semester != 0)
        return {QDate(year, 7, 1), period.date_to};
    return {period.date_from, QDate(year, 6, 30)};
}

TFeeWindow SemesterSumWindow(const TPeriod &period, int semester)
{
    const int year = PeriodYear(period);
    if (semester == 0)
        return {period.date_from, QDate(year, 6, 30)};
    return {QDate(year, 7, 1), period.date_to};
}

TFeeWindow YearWindow(const TPeriod &period)
{
    return {period.date_from, period.date_to};
}

void BindFeeWindow(TFbQuery &query, const TFeeWindow &window)
{
    // Only the ones the statement names.
    for (int i = 0; i < query.ParamCount(); ++i) {
        TFbParam &param = query.Param(i);
        if (param.Name() == QLatin1StringView("first"))
            param.SetDate(window.first);
        else if (param.Name() == QLatin1StringView("last"))
            param.SetDate(window.last);
        else if (param.Name() == QLatin1StringView("after"))
            param.SetDateTime(window.last.addDays(1).startOfDay());
    }
}

double RoundFee(double value)
{
    return RoundHalfUp(2, value + 0.000001);
}

double RoundFeeHalfEven(double value)
{
    return RoundHalfEven(2, value);
}

QString FeeRoundSql(const QString &expression)
{
    return QStringLiteral("ROUND(0.000001 + (") + expression + QStringLiteral("), 2)");
}
