/*
 * Fills catalogue tables and creates address tables for the schema steps, working through the one
 * update query. Country rows come from resource lines that are split and checked before they are
 * bound, while communes come from arrays passed by the caller. Errors leave as exceptions, so the
 * calling step's transaction can undo the rows already inserted.
 */
#include "UpdateCatalogues.h"

#include "AppErrors.h"
#include "FbQuery.h"
#include "UpdateDBUtils.h"
#include "UpdateSchemaUtils.h"
#include "UpdateStepSql.h"

QStringList CatalogueLineFields(const QString &resourceName, const QString &line, QChar delimiter, int count)
{
    const QStringList fields = line.split(delimiter);
    // Only a shortfall is an error; extra fields are returned too. An empty line splits into one
    // empty field, so it fails when two are asked for.
    if (fields.size() < count)
        throw EAppError(
            QStringLiteral("Błąd aktualizacji bazy danych: niepełny wiersz zasobu %1: %2").arg(resourceName, line));
    return fields;
}

void LoadBdoCountries(const QString &resourceName)
{
    for (const QString &line : ReadResourceLines(resourceName)) {
        const QStringList fields = CatalogueLineFields(resourceName, line, u',', 2);
        InsertBdoCountry(ResourceInteger(fields.at(0), resourceName), fields.at(1));
    }
}

void InsertBdoCountry(int id, const QString &name)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(INSERT INTO "bdo_country"("id", "name") VALUES (:id, :name);)"));
    query.ParamByName("id").SetInteger(id);
    query.ParamByName("name").SetString(name);
    query.ExecSQL();
}

void CreateEntryAbroadTable(const char *table, const char *countryKey)
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "%1" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "bdo_country_id" INTEGER NOT NULL,
  "city" VARCHAR(75),
  "postal_code" VARCHAR(25),
  "street" VARCHAR(80),
  "house_nr" VARCHAR(20),
  "flt_nr" VARCHAR(10),
  "transport_type" INTEGER,
  "is_recycling" SMALLINT);)")
                         .arg(QLatin1StringView(table)));
    // The key is added once the table exists, and "bdo_country" must be there already, since it is
    // the table referred to.
    AddStepForeignKeys(table, {{countryKey, "bdo_country_id", "bdo_country"}});
}

void InsertUrbanRuralCommunes(int firstId, std::span<const TNewCommune> communes)
{
    TFbQuery &query = UpdateSql();
    // The id runs on across communes: with firstId 100 the first takes 100 to 102 and the second
    // 103 to 105.
    int id = firstId;
    for (const TNewCommune &commune : communes) {
        for (const int kind : {3, 4, 5}) {
            query.SetSQL(QStringLiteral(
                R"(INSERT INTO "adm_commune" ("id","poviat_id","name","teryt","kind") VALUES(:id, :poviat_id, :name, :teryt, :kind);)"));
            query.ParamByName("id").SetInteger(id++);
            query.ParamByName("poviat_id").SetInteger(commune.poviat_id);
            query.ParamByName("name").SetString(QString::fromUtf8(commune.name));
            query.ParamByName("teryt").SetString(QString::fromLatin1(commune.code) + QString::number(kind));
            query.ParamByName("kind").SetInteger(kind);
            query.ExecSQL();
        }
    }
}
