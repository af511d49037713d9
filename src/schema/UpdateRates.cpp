/*
 * Fills the rate tables of a year and moves BDO cards into a new year's period, using one update
 * query whose SQL is replaced from step to step. A yearly table is chosen from a fixed list,
 * loaded from a resource named after the year, and then its rows for that year are counted against
 * the expected number. The period must exist first, because rows are tied to a year through its
 * id. Substance rates copied from parents come after the load, since they read the parents' rows
 * and would raise the count.
 */
#include "UpdateRates.h"

#include "FbQuery.h"
#include "UpdateDBUtils.h"

#include <QDate>
#include <vector>

namespace {

// Runs a select that yields "id" and "fee" and takes :period_id, then inserts one rate row per
// result for the same period. The whole result is held in memory first, because the inserts reuse
// the query object and write to the table the callers' selects read.
void InsertParentFees(const QString &selectSql, const QString &year)
{
    const int periodId = ReadPeriodId(year);
    TFbQuery &query = UpdateSql();
    query.SetSQL(selectSql);
    query.ParamByName("period_id").SetInteger(periodId);
    query.Open();
    std::vector<int> substances;
    std::vector<double> fees;
    std::vector<bool> feeNull;
    while (!query.Eof()) {
        substances.push_back(query.FieldByName("id").AsInteger());
        const TFbField fee = query.FieldByName("fee");
        // Nullness is kept apart from the value, as the 0.0 stored for a NULL fee could not be
        // told from a real rate of zero. The three vectors share one index.
        feeNull.push_back(fee.IsNull());
        fees.push_back(fee.IsNull() ? 0.0 : fee.AsDouble());
        query.Next();
    }
    query.Close();

    query.SetSQL(QStringLiteral("INSERT INTO \"fee_emission_tech_sub_fees\"(\"id\", \"fee_emission_tech_sub_id\", "
                                "\"period_id\",\"fee\") VALUES (GEN_ID(\"GUID\", 1), :fee_emission_tech_sub_id, "
                                ":period_id, :fee)"));
    // Set once for the whole loop; only the substance and its fee change between executions.
    query.ParamByName("period_id").SetInteger(periodId);
    for (std::size_t i = 0; i < substances.size(); ++i) {
        query.ParamByName("fee_emission_tech_sub_id").SetInteger(substances[i]);
        // A parent without a rate of the year passes its missing rate on.
        if (feeNull[i])
            query.ParamByName("fee").SetNull();
        else
            query.ParamByName("fee").SetDouble(fees[i]);
        query.ExecSQL();
    }
}

} // namespace

// The condition on "period_name" drops rows whose period is missing, despite the LEFT JOIN, so
// only rows tied to that year count.
QString RateRowsOfYearSql(const QString &table, const QString &year)
{
    return QStringLiteral("SELECT COUNT(*) AS c FROM \"%1\" AS f LEFT JOIN \"period\" AS p ON f.\"period_id\"=p.\"id\" "
                          "WHERE p.\"period_name\"='%2';")
        .arg(table, year);
}

// The count covers the year's whole content of the table, not just the rows added here. With 8
// rows expected, loading the same year twice would leave 16 and no longer match.
void LoadYearRates(const QString &year, const QString &insertPrefix, const QString &table, const QString &resourceName,
                   int rows, const QString &label)
{
    LoadRateTableResource(year, insertPrefix, resourceName);
    VerifyRateTableRows(RateRowsOfYearSql(table, year), rows, label);
}

// Does nothing when a period of that name exists, so it can be repeated. The year must be plain
// digits: "2025" becomes a period from 2025-01-01 to 2025-12-31, stored as not the default.
void CreatePeriodOfYear(const QString &year, const QString &label)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral("SELECT COUNT(*) AS c FROM \"period\" WHERE \"period_name\"=:period_name"));
    query.ParamByName("period_name").SetString(year);
    query.Open();
    const int count = query.FieldByName("c").AsInteger();
    query.Close();
    if (count != 0)
        return;

    const int number = year.toInt();
    query.SetSQL(QStringLiteral("INSERT INTO \"period\" (\"id\", \"period_name\", \"date_from\", \"date_to\", "
                                "\"default\") VALUES (GEN_ID(\"GUID\", 1), :period_name, :date_from, :date_to, 0)"));
    query.ParamByName("period_name").SetString(year);
    query.ParamByName("date_from").SetDate(QDate(number, 1, 1));
    query.ParamByName("date_to").SetDate(QDate(number, 12, 31));
    query.ExecSQL();
    VerifyRateTableRows(QStringLiteral("SELECT COUNT(*) AS c FROM \"period\" WHERE \"period_name\"='%1';").arg(year), 1,
                        label);
}

// Gives each level 1 substance of group 1 its parent's rate. A parent with no row in the period
// yields nothing, while a row with a NULL fee is copied as NULL. Existing child rows are not
// looked at, so a second run would add duplicates.
void CopyParentSubstanceFees(const QString &year)
{
    InsertParentFees(
        QStringLiteral("SELECT s.\"id\", f.\"fee\" FROM \"fee_emission_tech_sub\" AS s LEFT JOIN "
                       "\"fee_emission_tech_sub_fees\" AS f ON f.\"fee_emission_tech_sub_id\"=s.\"parent_id\" "
                       "WHERE s.\"level\"=1 AND s.\"group\"=1 AND f.\"period_id\"=:period_id"),
        year);
}

void CopyMissingParentSubstanceFees(const QString &year)
{
    // The inner select tests the period inside its join condition, so a child with rates only in
    // other years still shows up as a NULL row and counts as missing. In the WHERE clause the same
    // test would discard it.
    InsertParentFees(
        QStringLiteral(
            "SELECT s.\"id\", f.\"fee\" FROM \"fee_emission_tech_sub\" AS s LEFT JOIN "
            "\"fee_emission_tech_sub_fees\" AS f ON f.\"fee_emission_tech_sub_id\"=s.\"parent_id\" "
            "WHERE s.\"level\"=1 AND s.\"group\"=1 AND f.\"period_id\"=:period_id AND s.\"id\" IN "
            "(SELECT su.\"id\" FROM \"fee_emission_tech_sub\" AS su LEFT JOIN \"fee_emission_tech_sub_fees\" "
            "AS fu ON fu.\"fee_emission_tech_sub_id\"=su.\"id\" AND fu.\"period_id\"=:period_id "
            "WHERE fu.\"id\" IS NULL)"),
        year);
}

void CheckParentSubstanceFees(const QString &year, const QString &label)
{
    VerifyRateTableRows(
        QStringLiteral(
            "SELECT COUNT(*) AS c FROM \"fee_emission_tech_sub\" AS s LEFT JOIN \"fee_emission_tech_sub_fees\" "
            "AS f ON f.\"fee_emission_tech_sub_id\"=s.\"id\" INNER JOIN \"period\" AS p ON "
            "p.\"id\"=f.\"period_id\" AND p.\"period_name\"='%1' WHERE s.\"level\"=1 AND s.\"group\"=1 "
            "AND (f.\"id\" IS NULL OR p.\"id\" IS NULL);")
            .arg(year),
        0, label);
}

namespace {

struct TRateTableInfo
{
    const char *resource; // resource name without the year
    const char *table;
    // A reference, so the string it is bound to must outlive the static list.
    const QString &insertPrefix;
    int rowsPerYear;
};

// The enum value is used directly as the index, without a bounds check: entries must stay in the
// order of TRateTable, and a new table needs its entry at the matching position.
const TRateTableInfo &Info(TRateTable table)
{
    static const TRateTableInfo infos[] = {
        {"MOBILE_FUEL_FEES_", "mobile_fuel_fees", kMobileFuelFeesInsert, 117},
        {"CAULDRON_FEES_", "cauldron_fees", kCauldronFeesInsert, 19},
        {"FEE_EMISSION_TECH_SUB_FEES_", "fee_emission_tech_sub_fees", kEmissionFeesInsert, 67},
        {"FEE_FUEL_HANDLING_FEES_", "fee_fuel_handling_fees", kFuelHandlingFeesInsert, 7},
        {"POULTRY_FEES_", "fee_poultry_fees", kPoultryFeesInsert, 19},
        {"PACK_FEES_", "pack_fee", kPackFeesInsert, 8},
    };
    return infos[static_cast<int>(table)];
}

} // namespace

QString RateTableResourceName(TRateTable table, const QString &year)
{
    // For example, "PACK_FEES_" and "2025" give "PACK_FEES_2025".
    return QString::fromLatin1(Info(table).resource) + year;
}

int RateTableRowsPerYear(TRateTable table)
{
    return Info(table).rowsPerYear;
}

void LoadYearRateTable(TRateTable table, const QString &year, const QString &label)
{
    const TRateTableInfo &info = Info(table);
    LoadYearRates(year, info.insertPrefix, QString::fromLatin1(info.table), RateTableResourceName(table, year),
                  info.rowsPerYear, label);
}

// Removes the year's rates of group 1 substances above level 0 and leaves the level 0 rates in
// place. Afterwards the level 1 rates can be copied from the parents again without duplicates.
void DeleteDerivedSubstanceFees(const QString &year)
{
    const int periodId = ReadPeriodId(year);
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(DELETE FROM "fee_emission_tech_sub_fees" f WHERE f."period_id"=:period_id AND f."fee_emission_tech_sub_id" IN (SELECT s."id" FROM "fee_emission_tech_sub" s WHERE s."level">0 AND s."group"=1);)"));
    query.ParamByName("period_id").SetInteger(periodId);
    query.ExecSQL();
}

void LoadEmissionFactorGroups(const QString &groupResource, const QString &factorResource)
{
    // Both resources are built into the program; their lines are SQL value lists.
    const QStringList groups = ReadResourceLines(groupResource);
    const QStringList factors = ReadResourceLines(factorResource);
    // Groups go in before the factors, which refer to them by "substance_group_id". Each line must
    // supply ten values in the column order given here. It is appended rather than passed through
    // arg(), so a percent sign in the text stays as it is.
    for (const QString &line : groups)
        ExecuteUpdateSql(
            QStringLiteral(
                R"(INSERT INTO "fee_emission_tech_sub_group"("id", "parent_id", "level", "description", "defined_by","name", "entity", "combustion", "fuel_type", "deleted") VALUES ()") +
            line + QLatin1Char(')'));
    for (const QString &line : factors)
        ExecuteUpdateSql(
            QStringLiteral(
                R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id","deleted","substance_group_id", "fee_emission_tech_sub_id","rate","efficacy","ash","sulfur", "calorific", "calorific_rate") VALUES ()") +
            line + QLatin1Char(')'));
}

// Moves cards from the old year's period to the new one when the card itself shows that it belongs
// to the new year; the rest stay. Both periods must already exist. Moved cards no longer match the
// old period, so a repeated run skips them.
void RollOverBdoCards(TBdoCardTable table, const QString &oldYear, const QString &newYear)
{
    const int oldPeriod = ReadPeriodId(oldYear);
    const int newPeriod = ReadPeriodId(newYear);
    TFbQuery &query = UpdateSql();
    switch (table) {
    case TBdoCardTable::Kpo:
    case TBdoCardTable::Kpok:
        // These cards are judged by transport date; one without a date matches no year and keeps
        // its period.
        query.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"period_id\"=:new_period_id WHERE \"period_id\"=:old_period_id "
                                    "AND EXTRACT(YEAR FROM \"transport_date\")=:new_year;")
                         .arg(table == TBdoCardTable::Kpo ? QStringLiteral("bdo_kpo") : QStringLiteral("bdo_kpok")));
        query.ParamByName("new_year").SetInteger(newYear.toInt());
        break;
    case TBdoCardTable::Keo:
    case TBdoCardTable::Keok: {
        const bool keo = table == TBdoCardTable::Keo;
        query.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"period_id\"=:new_period_id, \"keo_connected\"=0 WHERE "
                                    "\"period_id\"=:old_period_id AND \"number\" LIKE :number_pattern;")
                         .arg(keo ? QStringLiteral("bdo_keo") : QStringLiteral("bdo_keok")));
        // These cards are judged by their number: for 2025 and the Keo table the pattern is
        // "%/2025/KEO%". Moved rows also get "keo_connected" set back to 0.
        query.ParamByName("number_pattern")
            .SetString(QStringLiteral("%/%1/%2%").arg(newYear, keo ? QStringLiteral("KEO") : QStringLiteral("KEOK")));
        break;
    }
    }
    // Both statements use these two names, so they are bound once here, after the switch has set
    // the SQL that declares them.
    query.ParamByName("old_period_id").SetInteger(oldPeriod);
    query.ParamByName("new_period_id").SetInteger(newPeriod);
    query.ExecSQL();
}
