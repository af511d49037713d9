/*
 * Takes the schema from 8.10 to 8.20. Most of it works in pairs, where one step adds columns
 * without a default and the next fills the NULLs that this leaves in existing rows. The last three
 * steps create the bdo_keo table, link keo to it and clear that link, so they depend on each other
 * in this order. Single corrections to commune settings and permit codes stand between them.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

// Completes Step810 of TUpdate80x, which added the column; rows that already have a version are
// left alone.
void Step811()
{
    FillAndVerify(QStringLiteral("bdo_kpo"), QStringLiteral(R"("version"=1)"), QStringLiteral(R"("version" IS NULL)"),
                  QStringLiteral("8.10:1"));
}

void Step812()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpok" ADD "version" INTEGER)"));
}

void Step813()
{
    FillAndVerify(QStringLiteral("bdo_kpok"), QStringLiteral(R"("version"=1)"), QStringLiteral(R"("version" IS NULL)"),
                  QStringLiteral("8.12:1"));
}

// Commune settings of poviat 146 without a commune get its commune 2971.
// The check counts the rows the update is meant for: settings without a
// commune elsewhere are no reason to stop the upgrade for good.
void Step814()
{
    // The same condition selects the rows and serves as the check. A row with poviat 146 and no
    // commune gets 2971 and stops matching; a row with poviat 147 and no commune is neither
    // changed nor counted.
    const QString target = QStringLiteral(R"("commune_id" IS NULL AND "poviat_id"=146)");
    FillAndVerify(QStringLiteral("commune_info"), QStringLiteral(R"("commune_id"=2971)"), target,
                  QStringLiteral("8.13:1"), target);
}

void Step815()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "settings" ADD "count_bdo_kpo_to_stock" SMALLINT, ADD "count_paper_kpo_to_stock" SMALLINT)"));
}

// A row with a NULL in either column gets both set to -1, so a value in the other one would be
// overwritten. Right after Step815 both are NULL and nothing is lost. Flags in this schema are set
// with -1, as "deleted" is in Step834.
void Step816()
{
    FillAndVerify(QStringLiteral("settings"),
                  QStringLiteral(R"("count_bdo_kpo_to_stock"=-1, "count_paper_kpo_to_stock"=-1)"),
                  QStringLiteral(R"("count_bdo_kpo_to_stock" IS NULL OR "count_paper_kpo_to_stock" IS NULL)"),
                  QStringLiteral("8.15:1"));
}

// Permit codes without an end date are open-ended.
void Step817()
{
    TFbQuery &query = UpdateSql();
    // Only rows equal to the zero date change. A NULL date_to does not match, since a comparison
    // with NULL is not true in SQL, and real end dates stay.
    query.SetSQL(QStringLiteral(R"(UPDATE "decision_code" SET "date_to"=:max_date WHERE "date_to"=:zero_date;)"));
    query.ParamByName("max_date").SetDate(SchemaMaxDate());
    query.ParamByName("zero_date").SetDate(SchemaZeroDate());
    query.ExecSQL();
}

// The flags are declared DEFAULT 0 NOT NULL at creation, so they need no fill step like the
// columns added by ALTER TABLE. The reference columns may be NULL, so a card can be stored before
// its company, department, period or waste code is known.
void Step818()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_keo" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "company_id" INTEGER,
        "department_id" INTEGER,
        "period_id" INTEGER,
        "bdo_id" VARCHAR(50),
        "number" VARCHAR(255),
        "wastecode_id" INTEGER,
        "is_ex" SMALLINT DEFAULT 0 NOT NULL,
        "ex_description" VARCHAR(255),
        "mass" DOUBLE PRECISION,
        "produce" SMALLINT DEFAULT 0 NOT NULL,
        "collect" SMALLINT DEFAULT 0 NOT NULL,
        "recycle" SMALLINT DEFAULT 0 NOT NULL,
        "dispose" SMALLINT DEFAULT 0 NOT NULL,
        "can_be_deleted" SMALLINT DEFAULT 0 NOT NULL,
        "keo_connected" SMALLINT DEFAULT 0 NOT NULL,
        "created_by" VARCHAR(50),
        "hazard_waste_reclass" SMALLINT DEFAULT 0 NOT NULL,
        "hazard_waste_reclass_desc" VARCHAR(255),
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    // AddForeignKey takes the table, the constraint name, the column and the table referred to.
    // The keys come after CREATE TABLE because they need the column to exist.
    const QString table = QStringLiteral("bdo_keo");
    AddForeignKey(table, QStringLiteral("bdo_keo_company"), QStringLiteral("company_id"), QStringLiteral("company"));
    AddForeignKey(table, QStringLiteral("bdo_keo_department"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("bdo_keo_period_id"), QStringLiteral("period_id"), QStringLiteral("period"));
    AddForeignKey(table, QStringLiteral("bdo_keo_wastecode_id"), QStringLiteral("wastecode_id"),
                  QStringLiteral("wastecode"));
}

// Refers to bdo_keo, so Step818 must have created that table.
void Step819()
{
    AddBdoLink(QStringLiteral("keo"), QStringLiteral("bdo_keo_id"), QStringLiteral("bdo_keo_id"),
               QStringLiteral("bdo_keo"));
}

// Works on the link that Step819 has just added to keo, and so cannot run before it.
void Step820()
{
    ClearBdoLink(QStringLiteral("keo"), QStringLiteral("7.65:1"));
}

} // namespace

// Step811 to Step820 in version order; a step that fills columns has to stay behind the one that
// adds them.
void TUpdate81x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.10"), QStringLiteral("8.11"), 3, Step811);
    RunUpdateStepWithRetry(QStringLiteral("8.11"), QStringLiteral("8.12"), 1, Step812);
    RunUpdateStepWithRetry(QStringLiteral("8.12"), QStringLiteral("8.13"), 3, Step813);
    RunUpdateStepWithRetry(QStringLiteral("8.13"), QStringLiteral("8.14"), 3, Step814);
    RunUpdateStepWithRetry(QStringLiteral("8.14"), QStringLiteral("8.15"), 3, Step815);
    RunUpdateStepWithRetry(QStringLiteral("8.15"), QStringLiteral("8.16"), 3, Step816);
    RunUpdateStepWithRetry(QStringLiteral("8.16"), QStringLiteral("8.17"), 3, Step817);
    RunUpdateStepWithRetry(QStringLiteral("8.17"), QStringLiteral("8.18"), 1, Step818);
    RunUpdateStepWithRetry(QStringLiteral("8.18"), QStringLiteral("8.19"), 1, Step819);
    RunUpdateStepWithRetry(QStringLiteral("8.19"), QStringLiteral("8.20"), 1, Step820);
}
