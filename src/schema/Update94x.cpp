/*
 * Carries the schema from version 9.40 to 9.50 in ten steps, each a free function that changes
 * tables or data through its own SQL or a shared helper. RunSteps passes each step on with the
 * version it starts from and the version it leads to, so the target of one step is the start of
 * the next. Later steps build on earlier ones: 9.42 names the column that 9.41 adds. Unwanted rows
 * are not removed but marked by setting "deleted" to -1.
 */
#include "UpdateBlocks.h"
#include "UpdateCatalogues.h"
#include "UpdateRates.h"
#include "UpdateStepSql.h"

#include "FbQuery.h"

#include <QDate>
#include <vector>

namespace {

// One group of KPOK mirror rows that hold the same BDO card for one company.
struct TBdoKpokBase
{
    QString bdo_id;
    int company_id = 0;
    // Lowest id in the group. It is 0 until the second pass of Step945 fills it in, and the third
    // pass marks the rows above it.
    int min_id = 0;
};

constexpr TNewCommune kNewCommunes[] = {
    {313, "Kamieniec Ząbkowicki", "022403"},
    {102, "Goraj", "060206"},
    {103, "Kamionka", "060805"},
    {131, "Sochocin", "142011"},
    {157, "Solec nad Wisłą", "140906"},
    {122, "Wiskitki", "143805"},
    {177, "Dubiecko", "181302"},
    {202, "Wodzisław", "260209"},
    {268, "Budzyń", "300102"},
    {184, "Koźminek", "300705"},
};

void Step941()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "pszok_collect" ADD "keo_type" INTEGER;)"));
}

void Step942()
{
    SetRegisterKeoTypeFrom2020(QStringLiteral("pszok_collect"), QStringLiteral("keo_type"));
}

// PSZOK collections from 2020 on are receipts without a KPO card.
void Step943()
{
    // The bound is inclusive: an entry dated 2020-01-01 is converted, one dated 2019-12-31 keeps
    // its card and its type.
    const QDate from(2020, 1, 1);
    TFbQuery &query = UpdateSql();
    // The cards go first because they are found through the "kpo_id" of the entries, which the
    // next statement sets to NULL. In the other order the subquery would find no cards and they
    // would stay live.
    query.SetSQL(QStringLiteral(
        R"(UPDATE "kpo" SET "deleted"=-1 WHERE "id" IN (SELECT "kpo_id" FROM "keo_element" WHERE "pszok_collect_id">0 AND "date">=:date_from);)"));
    query.ParamByName("date_from").SetDate(from);
    query.ExecSQL();
    query.SetSQL(QStringLiteral(
        R"(UPDATE "keo_element" SET "kpo_id"=NULL, "type"=2, "entry_status"=1 WHERE "pszok_collect_id">0 AND "date">=:date_from;)"));
    query.ParamByName("date_from").SetDate(from);
    query.ExecSQL();
}

void Step944()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_kpok_update_time" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "role" INTEGER,
  "mode" INTEGER,
  "date" TIMESTAMP,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The keys come after the table because they name its columns. Each entry gives the constraint
    // name, the column and the table it refers to.
    AddStepForeignKeys("bdo_kpok_update_time", {{"bdo_kpok_update_comp", "company_id", "company"},
                                                {"bdo_kpok_update_dep", "department_id", "department"},
                                                {"bdo_kpok_update_period", "period_id", "period"}});
}

// Sent KPOK cards held more than once for one company: the oldest row stays.
void Step945()
{
    // Works in three passes over one query object: collect the groups, look up the lowest id of
    // each, then mark the rest. The groups are kept in a vector because the later passes replace
    // the statement whose rows are being read here. With live rows 12, 15 and 20 in one group,
    // min_id becomes 12, rows 15 and 20 get "deleted" -1 and row 12 stays.
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(SELECT COUNT(*), "bdo_id", "company_id" FROM "bdo_kpok" WHERE "deleted"=0 AND "role"=0 AND "mode"=0 AND "status">0 GROUP BY "company_id", "bdo_id" HAVING COUNT(*)>1;)"));
    query.Open();
    std::vector<TBdoKpokBase> groups;
    while (!query.Eof()) {
        groups.push_back({query.FieldByName("bdo_id").AsString(), query.FieldByName("company_id").AsInteger(), 0});
        query.Next();
    }
    query.Close();

    for (TBdoKpokBase &group : groups) {
        query.SetSQL(QStringLiteral(
            R"(SELECT MIN("id") AS "id" FROM "bdo_kpok" WHERE "company_id"=:company_id AND "bdo_id"=:bdo_id AND "deleted"=0 AND "role"=0 AND "mode"=0 AND "status">0;)"));
        query.ParamByName("bdo_id").SetString(group.bdo_id);
        query.ParamByName("company_id").SetInteger(group.company_id);
        query.Open();
        group.min_id = query.Eof() ? 0 : query.FieldByName("id").AsInteger();
        query.Close();
    }

    for (const TBdoKpokBase &group : groups) {
        // The role, mode and status tests repeat those of the search, so rows of another kind stay
        // untouched even when they share the company and the BDO id.
        query.SetSQL(QStringLiteral(
            R"(UPDATE "bdo_kpok" SET "deleted"=-1 WHERE "company_id"=:company_id AND "bdo_id"=:bdo_id AND "role"=0 AND "mode"=0 AND "status">0 AND "id">:id;)"));
        query.ParamByName("bdo_id").SetString(group.bdo_id);
        query.ParamByName("company_id").SetInteger(group.company_id);
        query.ParamByName("id").SetInteger(group.min_id);
        query.ExecSQL();
    }
}

void Step946()
{
    InsertUrbanRuralCommunes(4339, kNewCommunes);
}

void Step947()
{
    RollOverBdoCards(TBdoCardTable::Keok, QStringLiteral("2020"), QStringLiteral("2021"));
}

// Communal cards without a commune cannot be reported.
void Step948()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "keo" SET "deleted"=-1 WHERE "communal"=-1 AND "commune_id" IS NULL;)"));
}

void Step949()
{
    // Matches the whole name, so a second run finds nothing left to rename.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "adm_poviat" SET "name"='karkonoski' WHERE "name"='jeleniogórski';)"));
}

void Step950()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "ct_ld_tpp" ADD "tpp_id" INTEGER, ADD "carrier" VARCHAR(50);)"));
}

} // namespace

void TUpdate94x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.40"), QStringLiteral("9.41"), 3, Step941);
    RunUpdateStepWithRetry(QStringLiteral("9.41"), QStringLiteral("9.42"), 3, Step942);
    RunUpdateStepWithRetry(QStringLiteral("9.42"), QStringLiteral("9.43"), 3, Step943);
    RunUpdateStepWithRetry(QStringLiteral("9.43"), QStringLiteral("9.44"), 3, Step944);
    RunUpdateStepWithRetry(QStringLiteral("9.44"), QStringLiteral("9.45"), 3, Step945);
    RunUpdateStepWithRetry(QStringLiteral("9.45"), QStringLiteral("9.46"), 3, Step946);
    RunUpdateStepWithRetry(QStringLiteral("9.46"), QStringLiteral("9.47"), 3, Step947);
    RunUpdateStepWithRetry(QStringLiteral("9.47"), QStringLiteral("9.48"), 3, Step948);
    RunUpdateStepWithRetry(QStringLiteral("9.48"), QStringLiteral("9.49"), 3, Step949);
    RunUpdateStepWithRetry(QStringLiteral("9.49"), QStringLiteral("9.50"), 1, Step950);
}
