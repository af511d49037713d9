/*
 * Supplies the rules by which fees are dated, rounded and computed, plus small helpers for reading
 * ids and deleting rows by flag. The window functions turn a period and half-year into inclusive
 * days, which BindFeeWindow then hands to a statement. Deletion by flag runs on the shared update
 * query and belongs inside a running write, while id reads go through TFeeReadQuery.
 */
#include "FeeConventions.h"
#include "BeansDictionaries.h"
#include "FeeReadQuery.h"

#include "FbQuery.h"
#include "ProgramUtils.h"

QDate NoStartDate()
{
    return QDate(1899, 12, 31);
}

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
        // Parameter names are already lower case, so an exact comparison is enough; an invalid
        // date in the window binds NULL.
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
    // 1.005 is held in binary slightly below the half; the addition lifts it to about 1.005001,
    // which gives 1.01.
    return RoundHalfUp(2, value + 0.000001);
}

double RoundFeeHalfEven(double value)
{
    // 0.125 gives 0.12 here, but 0.13 in RoundFee.
    return RoundHalfEven(2, value);
}

QString FeeRoundSql(const QString &expression)
{
    return QStringLiteral("ROUND(0.000001 + (") + expression + QStringLiteral("), 2)");
}

// Deletes a row of the table by flag (inside the running write).
void FlagRowDeleted(QLatin1StringView table, int id)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral(R"(UPDATE ")") + table + QStringLiteral(R"(" SET "deleted"=-1 WHERE "id"=:id)"));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

// Marks a bean removed, and back when the write is rolled back.
void MarkRemoved(const std::shared_ptr<TBean> &bean)
{
    bean->Removed = true;
    // The weak pointer keeps the callback from prolonging the bean's life. A rollback always
    // resets the flag to false, so call this only for a bean not yet removed, as StoreRecordLine
    // does.
    OnWriteRollback([weak = std::weak_ptr<TBean>(bean)] {
        if (const auto held = weak.lock())
            held->Removed = false;
    });
}

// The ids the first column of a statement with the parameter :id answers.
std::vector<int> IdsOf(const QString &sql, int id)
{
    std::vector<int> ids;
    TFeeReadQuery q;
    q->SetSQL(sql);
    q->ParamByName("id").SetInteger(id);
    for (q->Open(); !q->Eof(); q->Next())
        ids.push_back(q->Fields(0).AsInteger());
    return ids;
}

namespace {

// The substance whose ash factor applies to the ash of the fuel's incombustible part.
constexpr int kCombustionDust = 93350;

} // namespace

std::optional<double> LineEmission(const TEmissionLine &l)
{
    // The percentage that passes the device: an efficacy of 95 leaves 5, so mass 200 at rate 3
    // emits 200 x 3 x 5 / 100 = 30.
    const double cut = 100 - l.efficacy;
    if (!l.combustion)
        return (l.useType == 0 ? l.plantMass : l.sourceMass) * l.rate * cut / 100;
    const double base = l.sourceMass * l.rate;
    // Sulphur is tested before ash, so a line with both flags counts sulphur only.
    if (l.fuelType == 1) {
        if (l.perSulfur)
            return base * l.sulfur * cut / 100;
        if (l.perAsh && l.substance == kCombustionDust)
            return base * l.ash * cut / (100 - l.flammable);
        if (l.perAsh)
            return base * l.ash * cut / 100;
        return base * cut / 100;
    }
    // Fuel types above 1 ignore the ash flag.
    if (l.fuelType > 1)
        return l.perSulfur ? base * l.sulfur * cut / 100 : base * cut / 100;
    return std::nullopt;
}

bool MobileFuelInCubicMetres(int fuelId)
{
    return fuelId == 91002 || fuelId == 91003;
}

QString MobileFuelShownName(int fuelId, const QString &description)
{
    return MobileFuelInCubicMetres(fuelId) ? description + QStringLiteral(" [m³]") : description;
}
