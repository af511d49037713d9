/*
 * Brings the schema from 7.90 to 8.00 in ten small steps, most of which correct the table of
 * communes and their poviats. Later steps build on earlier ones: a poviat is inserted before a
 * commune is moved into it, and the teryt and kind columns are added, then filled from a resource,
 * then used to split the urban-rural communes. The steps pass nothing to each other except through
 * the database, so the order in RunSteps carries these dependencies.
 */
#include "FbQuery.h"
#include "ProgramUtils.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

#include <vector>

namespace {

void Step791()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpok" DROP "recycling_method_id")"));
}

void Step792()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(INSERT INTO "adm_poviat" ("id", "name", "voivodship_id") VALUES (:id, :name, :voivodship_id))"));
    query.ParamByName("id").SetInteger(479);
    query.ParamByName("name").SetString(QStringLiteral("Wałbrzych"));
    query.ParamByName("voivodship_id").SetInteger(13);
    query.ExecSQL();
}

// Overwrites the poviat whatever it was before; an id that is not in the table changes no row.
// Only adm_commune is touched here, and the records that store their own copy of the poviat follow
// in Step805 and Step806.
void MoveCommuneToPoviat(int communeId, int poviatId)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(UPDATE "adm_commune" SET "poviat_id"=:poviat_id WHERE "id"=:id)"));
    query.ParamByName("poviat_id").SetInteger(poviatId);
    query.ParamByName("id").SetInteger(communeId);
    query.ExecSQL();
}

// Poviat 479 is the row that Step792 inserts, so this step has to come after it.
void Step793()
{
    MoveCommuneToPoviat(2813, 479);
}

void Step794()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(UPDATE "adm_commune" SET "name"=:name WHERE "id"=:id)"));
    query.ParamByName("name").SetString(QStringLiteral("Ryńsk"));
    query.ParamByName("id").SetInteger(2966);
    query.ExecSQL();
}

void Step795()
{
    MoveCommuneToPoviat(1340, 169);
}

void Step796()
{
    MoveCommuneToPoviat(815, 342);
}

void Step797()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(
        QStringLiteral(R"(INSERT INTO "adm_commune" ("id", "name", "poviat_id") VALUES (:id, :name, :poviat_id))"));
    // The id stays below 3000, where Step800 starts to number its new communes.
    query.ParamByName("id").SetInteger(2979);
    query.ParamByName("name").SetString(QStringLiteral("Zambrów"));
    query.ParamByName("poviat_id").SetInteger(293);
    query.ExecSQL();
}

// Both columns are NULL in the existing rows until Step799 fills them.
void Step798()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "adm_commune" ADD "teryt" VARCHAR(7), ADD "kind" INTEGER)"));
}

// Each commune gets its seven-digit TERYT code and its kind (1 urban, 2
// rural, 3 urban-rural).
void Step799()
{
    const QString resource = QStringLiteral("GMINY_TERYT");
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(UPDATE "adm_commune" SET "teryt"=:teryt, "kind"=:kind WHERE "id"=:id;)"));
    // A line holds id;teryt;kind. A line with an unknown id updates nothing, and a commune without
    // a line keeps its NULL kind, so Step800 does not pick it up.
    for (const QString &line : ReadResourceLines(resource)) {
        QStringList fields;
        DelimitedTextToList(QLatin1Char(';'), line, fields);
        // QStringList::value() gives an empty string for a field missing from a short line, where
        // operator[] would index out of range.
        query.ParamByName("id").SetInteger(ResourceInteger(fields.value(0), resource));
        query.ParamByName("teryt").SetString(fields.value(1));
        query.ParamByName("kind").SetInteger(ResourceInteger(fields.value(2), resource));
        query.ExecSQL();
    }
}

// Every urban-rural commune gets its town (kind 4) and its rural area
// (kind 5) as communes of their own, ids from 3000 on.
void Step800()
{
    struct TUrbanRural
    {
        int poviatId;
        QString name;
        QString teryt;
    };
    // The rows are copied out first because the same query object runs the inserts: SetSQL below
    // replaces the SELECT. The new rows also cannot turn up in the loop that reads.
    std::vector<TUrbanRural> communes;
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(SELECT * FROM "adm_commune" WHERE "kind"=3;)"));
    query.Open();
    while (!query.Eof()) {
        communes.push_back({query.FieldByName("poviat_id").AsInteger(), query.FieldByName("name").AsString(),
                            query.FieldByName("teryt").AsString()});
        query.Next();
    }
    query.Close();

    query.SetSQL(QStringLiteral(R"(INSERT INTO "adm_commune"("id", "name", "poviat_id", "teryt", "kind") )"
                                R"(VALUES(:id, :name, :poviat_id, :teryt, :kind);)"));
    int i = 0;
    for (const TUrbanRural &commune : communes) {
        for (const int kind : {4, 5}) {
            // Each commune takes two consecutive ids: i=0 gives 3000 and 3001, i=1 gives 3002 and
            // 3003. Step801 numbers from 4300, which leaves room for 650 communes here.
            query.ParamByName("id").SetInteger(3000 + 2 * i + (kind - 4));
            query.ParamByName("name").SetString(commune.name);
            query.ParamByName("poviat_id").SetInteger(commune.poviatId);
            // The last digit of the code is the kind, so it is swapped for the new one: 1234563
            // becomes 1234564 for the town and 1234565 for the rural area.
            query.ParamByName("teryt").SetString(commune.teryt.left(6) + QString::number(kind));
            query.ParamByName("kind").SetInteger(kind);
            query.ExecSQL();
        }
        ++i;
    }
}

} // namespace

// StepN leads to version N/100, so Step797 goes from 7.96 to 7.97. Each target version is the
// start of the next entry, and the chain goes on at 8.00 in TUpdate80x.
void TUpdate79x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("7.90"), QStringLiteral("7.91"), 1, Step791);
    RunUpdateStepWithRetry(QStringLiteral("7.91"), QStringLiteral("7.92"), 1, Step792);
    RunUpdateStepWithRetry(QStringLiteral("7.92"), QStringLiteral("7.93"), 1, Step793);
    RunUpdateStepWithRetry(QStringLiteral("7.93"), QStringLiteral("7.94"), 1, Step794);
    RunUpdateStepWithRetry(QStringLiteral("7.94"), QStringLiteral("7.95"), 1, Step795);
    RunUpdateStepWithRetry(QStringLiteral("7.95"), QStringLiteral("7.96"), 1, Step796);
    RunUpdateStepWithRetry(QStringLiteral("7.96"), QStringLiteral("7.97"), 1, Step797);
    RunUpdateStepWithRetry(QStringLiteral("7.97"), QStringLiteral("7.98"), 1, Step798);
    RunUpdateStepWithRetry(QStringLiteral("7.98"), QStringLiteral("7.99"), 1, Step799);
    RunUpdateStepWithRetry(QStringLiteral("7.99"), QStringLiteral("8.00"), 1, Step800);
}
