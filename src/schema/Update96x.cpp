/*
 * Takes the schema from 9.60 to 9.70, adding permission and code columns, a BDO country table and
 * separate tables for the foreign details of entries. The steps largely come in pairs, where the
 * first creates a column or table and the second fills it or refers to it, so their order must be
 * kept.
 */
#include "UpdateBlocks.h"
#include "UpdateCatalogues.h"
#include "UpdateSchemaUtils.h"
#include "UpdateStepSql.h"

namespace {

void Step961()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "user" ADD "kpo_permission" SMALLINT, ADD "keo_permission" SMALLINT;)"));
}

void Step962()
{
    // Besides the two columns added by 9.61 this also resets "company_permission", which must
    // already exist. The condition describes rows that are still unfilled, and it covers only the
    // two new columns.
    FillAndVerify(QStringLiteral("user"),
                  QStringLiteral(R"("kpo_permission"=-1, "keo_permission"=-1, "company_permission"=-1)"),
                  QStringLiteral(R"("kpo_permission" IS NULL OR "keo_permission" IS NULL)"), QStringLiteral("9.61:1"));
}

void Step963()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "department" ADD "cf_ld_tpp_code" VARCHAR(20);)"));
}

void Step964()
{
    // Existing departments get an empty string in place of the NULL left by 9.63. The column has
    // no default, so this does not cover rows inserted later.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "department" SET "cf_ld_tpp_code"='';)"));
}

void Step965()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_country" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(100));)"));
}

void Step966()
{
    LoadBdoCountries(QStringLiteral("BDO_COUNTRY"));
}

void Step967()
{
    CreateEntryAbroadTable("bdo_keo_element_abroad", "bdo_keo_el_abroad_country");
}

void Step968()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_keo_element" ADD "bdo_keo_element_abroad_id" INTEGER;)"));
    // The key refers to the table created by 9.67 and to the column added just above, so both must
    // exist by now. Existing entries hold NULL there, which a foreign key accepts.
    AddStepForeignKeys("bdo_keo_element",
                       {{"bdo_keo_el_bdo_abroad", "bdo_keo_element_abroad_id", "bdo_keo_element_abroad"}});
}

void Step969()
{
    CreateEntryAbroadTable("keo_element_abroad", "keo_el_abroad_country");
}

void Step970()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "keo_element_abroad_id" INTEGER;)"));
    // Same pattern as 9.68, this time for the register's own entries and the table from 9.69.
    AddStepForeignKeys("keo_element", {{"keo_el_abroad", "keo_element_abroad_id", "keo_element_abroad"}});
}

} // namespace

void TUpdate96x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.60"), QStringLiteral("9.61"), 3, [] { Step961(); });
    RunUpdateStepWithRetry(QStringLiteral("9.61"), QStringLiteral("9.62"), 3, [] { Step962(); });
    RunUpdateStepWithRetry(QStringLiteral("9.62"), QStringLiteral("9.63"), 3, [] { Step963(); });
    RunUpdateStepWithRetry(QStringLiteral("9.63"), QStringLiteral("9.64"), 3, [] { Step964(); });
    RunUpdateStepWithRetry(QStringLiteral("9.64"), QStringLiteral("9.65"), 3, [] { Step965(); });
    RunUpdateStepWithRetry(QStringLiteral("9.65"), QStringLiteral("9.66"), 3, [] { Step966(); });
    RunUpdateStepWithRetry(QStringLiteral("9.66"), QStringLiteral("9.67"), 3, [] { Step967(); });
    RunUpdateStepWithRetry(QStringLiteral("9.67"), QStringLiteral("9.68"), 3, [] { Step968(); });
    RunUpdateStepWithRetry(QStringLiteral("9.68"), QStringLiteral("9.69"), 3, [] { Step969(); });
    RunUpdateStepWithRetry(QStringLiteral("9.69"), QStringLiteral("9.70"), 3, [] { Step970(); });
}
