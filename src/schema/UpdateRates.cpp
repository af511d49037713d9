#include "UpdateRates.h"

#include "AppErrors.h"
#include "FbQuery.h"
#include "UpdateDBUtils.h"

#include <vector>

namespace {

struct TRateTableInfo
{
    const char *resource; // resource name without the year
    const char *table;
    const char *insertPrefix;
    int rowsPerYear;
};

const TRateTableInfo &Info(TRateTable table)
{
    static const TRateTableInfo infos[] = {
        {"MOBILE_FUEL_FEES_", "mobile_fuel_fees",
         R"(INSERT INTO "mobile_fuel_fees"("id", "engine_id", "fuel_id", "period_id", "fee") VALUES)", 117},
        {"CAULDRON_FEES_", "cauldron_fees",
         R"(INSERT INTO "cauldron_fees"("id", "kind_id", "period_id", "fee") VALUES)", 19},
        {"FEE_EMISSION_TECH_SUB_FEES_", "fee_emission_tech_sub_fees",
         R"(INSERT INTO "fee_emission_tech_sub_fees"("id", "fee_emission_tech_sub_id", "period_id", "fee") VALUES)",
         67},
        {"FEE_FUEL_HANDLING_FEES_", "fee_fuel_handling_fees",
         R"(INSERT INTO "fee_fuel_handling_fees"("id", "kind_id", "period_id", "fee") VALUES)", 7},
        {"POULTRY_FEES_", "fee_poultry_fees",
         R"(INSERT INTO "fee_poultry_fees"("id", "kind_id", "period_id", "fee") VALUES)", 19},
        {"PACK_FEES_", "pack_fee",
         R"(INSERT INTO "pack_fee"("id", "pack_card_type_id", "period_id", "fee", "salvaged", "recycled", "recycled_all") VALUES)",
         8},
    };
    return infos[static_cast<int>(table)];
}

QString YearText(int year)
{
    return QString::number(year);
}

// The check after each year's copy has the label of the step that first did it for the year.
QString ParentFeesCheckLabel(int year)
{
    switch (year) {
    case 2021:
        return QStringLiteral("7.26:2");
    case 2022:
        return QStringLiteral("A.34:2");
    case 2023:
        return QStringLiteral("A.84:2");
    case 2024:
        return QStringLiteral("B.23:2");
    default:
        return QStringLiteral("B.33:2");
    }
}

} // namespace

QString RateTableResourceName(TRateTable table, int year)
{
    return QString::fromLatin1(Info(table).resource) + YearText(year);
}

int RateTableRowsPerYear(TRateTable table)
{
    return Info(table).rowsPerYear;
}

void LoadYearRateTable(TRateTable table, int year, const QString &label)
{
    const TRateTableInfo &info = Info(table);
    LoadRateTableResource(YearText(year), QString::fromLatin1(info.insertPrefix), RateTableResourceName(table, year));
    // All rows of the year count, so rows that were there before the load fail the check too.
    VerifyRateTableRows(QStringLiteral("SELECT COUNT(*) AS c FROM \"%1\" AS f LEFT JOIN \"period\" AS p ON "
                                       "f.\"period_id\"=p.\"id\" WHERE p.\"period_name\"=:period_name;")
                            .arg(QString::fromLatin1(info.table)),
                        info.rowsPerYear, label,
                        [year](TFbQuery &query) { query.ParamByName("period_name").SetString(YearText(year)); });
}

void CopyParentSubstanceFees(int year)
{
    const int periodId = ReadPeriodId(YearText(year));
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(SELECT s."id", f."fee" FROM "fee_emission_tech_sub" AS s LEFT JOIN "fee_emission_tech_sub_fees" AS f ON f."fee_emission_tech_sub_id"=s."parent_id" WHERE s."level"=1 AND s."group"=1 AND f."period_id"=:period_id;)"));
    query.ParamByName("period_id").SetInteger(periodId);
    query.Open();
    std::vector<int> substances;
    std::vector<double> fees;
    std::vector<bool> noFee;
    while (!query.Eof()) {
        substances.push_back(query.FieldByName("id").AsInteger());
        const TFbField fee = query.FieldByName("fee");
        fees.push_back(fee.AsDouble());
        noFee.push_back(fee.IsNull());
        query.Next();
    }
    query.Close();

    query.SetSQL(QStringLiteral(
        R"(INSERT INTO "fee_emission_tech_sub_fees"("id", "fee_emission_tech_sub_id", "period_id","fee") VALUES (GEN_ID("GUID", 1), :fee_emission_tech_sub_id, :period_id, :fee))"));
    query.ParamByName("period_id").SetInteger(periodId);
    for (std::size_t i = 0; i < substances.size(); ++i) {
        query.ParamByName("fee_emission_tech_sub_id").SetInteger(substances[i]);
        // A parent whose rate was not supplied passes that on.
        if (noFee[i])
            query.ParamByName("fee").SetNull();
        else
            query.ParamByName("fee").SetDouble(fees[i]);
        query.ExecSQL();
    }
}

void CheckParentSubstanceFees(int year)
{
    VerifyRateTableRows(
        QStringLiteral(
            R"(SELECT COUNT(*) AS c FROM "fee_emission_tech_sub" AS s LEFT JOIN "fee_emission_tech_sub_fees" AS f ON f."fee_emission_tech_sub_id"=s."id" INNER JOIN "period" AS p ON p."id"=f."period_id" AND p."period_name"=:period_name WHERE s."level"=1 AND s."group"=1 AND (f."id" IS NULL OR p."id" IS NULL);)"),
        0, ParentFeesCheckLabel(year),
        [year](TFbQuery &query) { query.ParamByName("period_name").SetString(YearText(year)); });
}

void DeleteDerivedSubstanceFees(int year)
{
    const int periodId = ReadPeriodId(YearText(year));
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

void RollOverBdoCards(TBdoCardTable table, int oldYear, int newYear)
{
    const int oldPeriod = ReadPeriodId(YearText(oldYear));
    const int newPeriod = ReadPeriodId(YearText(newYear));
    TFbQuery &query = UpdateSql();
    switch (table) {
    case TBdoCardTable::Kpo:
    case TBdoCardTable::Kpok:
        query.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"period_id\"=:new_period_id WHERE \"period_id\"=:old_period_id "
                                    "AND EXTRACT(YEAR FROM \"transport_date\")=:new_year;")
                         .arg(table == TBdoCardTable::Kpo ? QStringLiteral("bdo_kpo") : QStringLiteral("bdo_kpok")));
        query.ParamByName("new_year").SetInteger(newYear);
        break;
    case TBdoCardTable::Keo:
    case TBdoCardTable::Keok: {
        const bool keo = table == TBdoCardTable::Keo;
        query.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"period_id\"=:new_period_id, \"keo_connected\"=0 WHERE "
                                    "\"period_id\"=:old_period_id AND \"number\" LIKE :number_pattern;")
                         .arg(keo ? QStringLiteral("bdo_keo") : QStringLiteral("bdo_keok")));
        query.ParamByName("number_pattern")
            .SetString(QStringLiteral("%/%1/%2%")
                           .arg(YearText(newYear), keo ? QStringLiteral("KEO") : QStringLiteral("KEOK")));
        break;
    }
    }
    query.ParamByName("old_period_id").SetInteger(oldPeriod);
    query.ParamByName("new_period_id").SetInteger(newPeriod);
    query.ExecSQL();
}
