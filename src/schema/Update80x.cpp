/*
 * Takes the schema from 8.00 to 8.10. City districts join the commune table, numbered after the
 * rows that Step800 added, and stored records are brought into line with the communes that changed
 * poviat in the 7.9x steps. The rest adds columns to bdo_kpo, removes single rows and creates the
 * periods of the coming years. The list of moved communes is shared by the two steps that correct
 * stored records.
 */
#include "FbQuery.h"
#include "ProgramUtils.h"
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

// Districts (of the capital, kind 8; of other cities, kind 9) become
// communes with ids counting up from firstId.
void InsertDistricts(const QString &resource, int firstId, int kind, bool withPoviat)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(INSERT INTO "adm_commune"("id", "name", "poviat_id", "teryt", "kind") )"
                                R"(VALUES(:id, :name, :poviat_id, :teryt, :kind);)"));
    // Parameters set before the loop hold for every line. Without a poviat in the resource, all
    // districts go to poviat 472.
    if (!withPoviat)
        query.ParamByName("poviat_id").SetInteger(472);
    query.ParamByName("kind").SetInteger(kind);
    int id = firstId;
    for (const QString &line : ReadResourceLines(resource)) {
        QStringList fields;
        DelimitedTextToList(QLatin1Char(';'), line, fields);
        // Ids follow the order of the lines, so the first line of GMINY_DZIELNICE gets 4300 and
        // the second 4301. Reordering a resource would give the districts other ids.
        query.ParamByName("id").SetInteger(id);
        query.ParamByName("teryt").SetString(fields.value(0));
        // The two resources have different layouts: teryt;poviat;name with a poviat and teryt;name
        // without, so the name moves from the third field to the second.
        if (withPoviat) {
            query.ParamByName("poviat_id").SetInteger(ResourceInteger(fields.value(1), resource));
            query.ParamByName("name").SetString(fields.value(2));
        } else {
            query.ParamByName("name").SetString(fields.value(1));
        }
        query.ExecSQL();
        ++id;
    }
}

void Step801()
{
    InsertDistricts(QStringLiteral("GMINY_DZIELNICE"), 4300, 8, false);
}

// Starting at 4320 leaves the ids 4300 to 4319 to Step801, which has room for 20 districts. A
// longer GMINY_DZIELNICE would run into this range.
void Step802()
{
    InsertDistricts(QStringLiteral("GMINY_DELEGATURY"), 4320, 9, true);
}

void Step803()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo" ADD "corrected_mass" DOUBLE PRECISION)"));
}

// The column added by Step803 has no default, so the existing rows hold NULL and get 0 here.
void Step804()
{
    FillAndVerify(QStringLiteral("bdo_kpo"), QStringLiteral(R"("corrected_mass"=0)"),
                  QStringLiteral(R"("corrected_mass" IS NULL)"), QStringLiteral("7.32:1"));
}

// Communes that moved to another poviat: (poviat, commune).
const int kMovedCommunes[][2] = {{479, 2813}, {169, 1340}, {342, 815}};

// Every table that stores a commune with its poviat follows the move.
void Step805()
{
    const char *tables[] = {"adm_pna", "commune_info", "company", "department", "contrahent", "contrah_dep", "soil"};
    TFbQuery &query = UpdateSql();
    for (const char *table : tables) {
        for (const auto &moved : kMovedCommunes) {
            // A table name cannot be a query parameter, so it is put into the text and the
            // statement is set anew for each pair: 7 tables times 3 communes make 21 updates. The
            // old poviat is not tested, so a repeated run gives the same result.
            query.SetSQL(
                QStringLiteral(R"(UPDATE "table_name" SET "poviat_id"=:poviat_id WHERE "commune_id"=:commune_id;)")
                    .replace(QLatin1String("table_name"), QLatin1String(table)));
            query.ParamByName("poviat_id").SetInteger(moved[0]);
            query.ParamByName("commune_id").SetInteger(moved[1]);
            query.ExecSQL();
        }
    }
}

// The same correction for keo_element, apart from Step805 because its columns have the prefix
// pgo_.
void Step806()
{
    TFbQuery &query = UpdateSql();
    for (const auto &moved : kMovedCommunes) {
        query.SetSQL(QStringLiteral(
            R"(UPDATE "keo_element" SET "pgo_poviat_id"=:poviat_id WHERE "pgo_commune_id"=:commune_id)"));
        query.ParamByName("poviat_id").SetInteger(moved[0]);
        query.ParamByName("commune_id").SetInteger(moved[1]);
        query.ExecSQL();
    }
}

void Step807()
{
    ExecuteUpdateSql(QStringLiteral(R"(DELETE FROM "adm_commune" WHERE "id"=1414)"));
}

void Step808()
{
    ExecuteUpdateSql(QStringLiteral(R"(DELETE FROM "period" WHERE "period_name"='')"));
}

void Step809()
{
    // Both ends are included, which makes ten calls, for 2021 to 2030.
    for (int year = 2021; year <= 2030; ++year)
        CreatePeriodOfYear(QString::number(year), QStringLiteral("8.08:1"));
}

void Step810()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo" ADD "version" INTEGER)"));
}

} // namespace

// The version column added by Step810 is still NULL in old rows at 8.10; Step811 in TUpdate81x
// fills it.
void TUpdate80x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.00"), QStringLiteral("8.01"), 1, Step801);
    RunUpdateStepWithRetry(QStringLiteral("8.01"), QStringLiteral("8.02"), 1, Step802);
    RunUpdateStepWithRetry(QStringLiteral("8.02"), QStringLiteral("8.03"), 1, Step803);
    RunUpdateStepWithRetry(QStringLiteral("8.03"), QStringLiteral("8.04"), 3, Step804);
    RunUpdateStepWithRetry(QStringLiteral("8.04"), QStringLiteral("8.05"), 1, Step805);
    RunUpdateStepWithRetry(QStringLiteral("8.05"), QStringLiteral("8.06"), 1, Step806);
    RunUpdateStepWithRetry(QStringLiteral("8.06"), QStringLiteral("8.07"), 1, Step807);
    RunUpdateStepWithRetry(QStringLiteral("8.07"), QStringLiteral("8.08"), 1, Step808);
    RunUpdateStepWithRetry(QStringLiteral("8.08"), QStringLiteral("8.09"), 1, Step809);
    RunUpdateStepWithRetry(QStringLiteral("8.09"), QStringLiteral("8.10"), 1, Step810);
}
