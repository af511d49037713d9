/*
 * Takes the database from schema 7.40 to 7.50. It completes the permit columns added in 7.40 and
 * then builds three tables below the permit: its waste codes, its warehouse limits and the
 * elements of each code. Two settings follow, each added in one step and filled in the next, the
 * first from existing balance data and the second with a constant. The final two steps run the
 * same dating helper for two source tables. TUpdate74x::RunSteps chains them by version.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step741()
{
    // The condition joins its tests with OR, since one missing value is enough to make a permit
    // incomplete. The year gets -1 and not 0, so code reading it has to expect a negative number.
    FillAndVerify(QStringLiteral("decision"),
                  QStringLiteral(R"("kind"=0, "transition_year"=-1, "has_warehouse_limit"=0)"),
                  QStringLiteral(R"("kind" IS NULL OR "transition_year" IS NULL OR "has_warehouse_limit" IS NULL)"),
                  QStringLiteral("7.10:1"));
}

// Permit codes: one row per permit and waste code.
void Step742()
{
    // The three flags default to 0 and cannot be NULL, so a row that sets none of them has them
    // all off. Either date may be left open.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "decision_code" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "decision_id" INTEGER NOT NULL,
        "wastecode_id" INTEGER NOT NULL,
        "collect" SMALLINT DEFAULT 0 NOT NULL,
        "transport" SMALLINT DEFAULT 0 NOT NULL,
        "community" SMALLINT DEFAULT 0 NOT NULL,
        "date_from" DATE,
        "date_to" DATE,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    AddForeignKey(QStringLiteral("decision_code"), QStringLiteral("dec_code_decision"), QStringLiteral("decision_id"),
                  QStringLiteral("decision"));
    AddForeignKey(QStringLiteral("decision_code"), QStringLiteral("dec_code_wastecode"), QStringLiteral("wastecode_id"),
                  QStringLiteral("wastecode"));
}

void Step743()
{
    // Both decision_id and decision_code_id may be NULL, so a limit can hang on a whole permit or
    // on one of its waste codes; only the warehouse is required. The reference to decision_code is
    // why Step742 must run first.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "decision_warehouse" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "decision_id" INTEGER,
        "decision_code_id" INTEGER,
        "warehouse_id" INTEGER NOT NULL,
        "temporary_limit" DOUBLE PRECISION,
        "year_limit" DOUBLE PRECISION,
        "date_from" DATE,
        "date_to" DATE,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("decision_warehouse");
    AddForeignKey(table, QStringLiteral("dec_war_decision"), QStringLiteral("decision_id"), QStringLiteral("decision"));
    AddForeignKey(table, QStringLiteral("dec_war_dec_code"), QStringLiteral("decision_code_id"),
                  QStringLiteral("decision_code"));
    AddForeignKey(table, QStringLiteral("dec_war_warehouse"), QStringLiteral("warehouse_id"),
                  QStringLiteral("warehouse"));
}

void Step744()
{
    // An element always belongs to a permit code, but its plant, methods and decree are optional.
    // Their keys therefore check only the values present. The three type columns are plain
    // integers without a key.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "decision_code_element" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "decision_code_id" INTEGER NOT NULL,
        "element_type" INTEGER,
        "method_type" INTEGER,
        "processing_type" INTEGER,
        "plant_id" INTEGER,
        "recycling_method_id" INTEGER,
        "disposal_method_id" INTEGER,
        "decree_id" INTEGER,
        "mass" DOUBLE PRECISION,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("decision_code_element");
    AddForeignKey(table, QStringLiteral("dec_code_el_dec_code"), QStringLiteral("decision_code_id"),
                  QStringLiteral("decision_code"));
    AddForeignKey(table, QStringLiteral("dec_code_el_plant"), QStringLiteral("plant_id"), QStringLiteral("plant"));
    AddForeignKey(table, QStringLiteral("dec_code_el_rec"), QStringLiteral("recycling_method_id"),
                  QStringLiteral("recycling_method"));
    AddForeignKey(table, QStringLiteral("dec_code_el_dis"), QStringLiteral("disposal_method_id"),
                  QStringLiteral("disposal_method"));
    AddForeignKey(table, QStringLiteral("dec_code_el_decree"), QStringLiteral("decree_id"), QStringLiteral("decree"));
}

void Step745()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "settings" ADD "zseie_bilans_type" INTEGER)"));
}

// The electrical-waste balance is kept per waste code when its newest row
// names one.
void Step746()
{
    // MAX(id) picks the newest balance row, and its waste code decides: 3042 gives 1, while NULL
    // gives 0. An empty balance table also gives 0, because the subquery is then NULL, the
    // comparison is not true and ELSE applies. There is no WHERE, so every settings row gets the
    // same value.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "settings" SET "zseie_bilans_type"= CASE WHEN (SELECT "wastecode_id" FROM "zseie_balance" WHERE )"
        R"("id" = (SELECT MAX("id") FROM "zseie_balance")) > 0 THEN 1 ELSE 0 END;)"));
    // CASE yields 1 or 0 in every branch, so no row should be left with the NULL from Step745.
    VerifyNoRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "settings" WHERE "zseie_bilans_type" IS NULL)"),
                 QStringLiteral("7.20:1"));
}

void Step747()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "settings" ADD "waste_bilans_type" INTEGER)"));
}

void Step748()
{
    // Unlike the setting before it, this one gets a fixed 0 that depends on no existing data.
    FillAndVerify(QStringLiteral("settings"), QStringLiteral(R"("waste_bilans_type"=0)"),
                  QStringLiteral(R"("waste_bilans_type" IS NULL)"), QStringLiteral("7.22:1"));
}

void Step749()
{
    // The two arguments are a pair: the source table and the column named after it. Step750 passes
    // kpo with kpo_id in the same way.
    DateWarehouseMovementsFrom(QStringLiteral("keo_element"), QStringLiteral("keo_element_id"));
}

void Step750()
{
    DateWarehouseMovementsFrom(QStringLiteral("kpo"), QStringLiteral("kpo_id"));
}

} // namespace

void TUpdate74x::RunSteps()
{
    // A further step belongs at the end, starting from 7.50. The three new permit tables must keep
    // their order, as each later one refers to decision_code.
    RunUpdateStepWithRetry(QStringLiteral("7.40"), QStringLiteral("7.41"), 1, Step741);
    RunUpdateStepWithRetry(QStringLiteral("7.41"), QStringLiteral("7.42"), 1, Step742);
    RunUpdateStepWithRetry(QStringLiteral("7.42"), QStringLiteral("7.43"), 1, Step743);
    RunUpdateStepWithRetry(QStringLiteral("7.43"), QStringLiteral("7.44"), 1, Step744);
    RunUpdateStepWithRetry(QStringLiteral("7.44"), QStringLiteral("7.45"), 1, Step745);
    RunUpdateStepWithRetry(QStringLiteral("7.45"), QStringLiteral("7.46"), 1, Step746);
    RunUpdateStepWithRetry(QStringLiteral("7.46"), QStringLiteral("7.47"), 1, Step747);
    RunUpdateStepWithRetry(QStringLiteral("7.47"), QStringLiteral("7.48"), 1, Step748);
    RunUpdateStepWithRetry(QStringLiteral("7.48"), QStringLiteral("7.49"), 3, Step749);
    RunUpdateStepWithRetry(QStringLiteral("7.49"), QStringLiteral("7.50"), 3, Step750);
}
