#include "UpdateRates.h"

#include "FbQuery.h"
#include "UpdateDBUtils.h"

#include <QDate>
#include <vector>

namespace {

int PeriodIdOfYear(const QString &year)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"=:period_name"));
    query.ParamByName("period_name").SetString(year);
    query.Open();
    const int id = query.Eof() ? 0 : query.FieldByName("id").AsInteger();
    query.Close();
    return id;
}

void InsertParentFees(const QString &selectSql, const QString &year)
{
    const int periodId = PeriodIdOfYear(year);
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
        feeNull.push_back(fee.IsNull());
        fees.push_back(fee.IsNull() ? 0.0 : fee.AsDouble());
        query.Next();
    }
    query.Close();

    query.SetSQL(QStringLiteral("INSERT INTO \"fee_emission_tech_sub_fees\"(\"id\", \"fee_emission_tech_sub_id\", "
                                "\"period_id\",\"fee\") VALUES (GEN_ID(\"GUID\", 1), :fee_emission_tech_sub_id, "
                                ":period_id, :fee)"));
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

QString RateRowsOfYearSql(const QString &table, const QString &year)
{
    return QStringLiteral("SELECT COUNT(*) AS c FROM \"%1\" AS f LEFT JOIN \"period\" AS p ON f.\"period_id\"=p.\"id\" "
                          "WHERE p.\"period_name\"='%2';")
        .arg(table, year);
}

void LoadYearRates(const QString &year, const QString &insertPrefix, const QString &table, const QString &resourceName,
                   int rows, const QString &label)
{
    LoadRateTableResource(year, insertPrefix, resourceName);
    VerifyRateTableRows(RateRowsOfYearSql(table, year), rows, label);
}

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
