/*
 * Takes the schema from 8.50 to 8.60. It finishes the classification of BDO entries, sets the
 * receiver type of transfer cards and gives bdo_kpok the sender and fixed mass columns that
 * bdo_kpo already has. One SQL fragment is shared by both card tables, so they follow the same
 * rule. The later steps extend keo, tidy the commune names and copy the vehicle numbers into a
 * wider column.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"
#include "UpdateStepSql.h"

namespace {

// Received BDO entries: the entries that KEO receipts (type 9) point to.
void Step851()
{
    // A NULL link in the subselect matches no id. A BDO entry linked from both a type 7 and a type
    // 9 entry ends up with the values set here, since this runs after Step850.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_keo_element" SET "element_type"=3, "given_type"=0, "collected_type"=1 WHERE "id" IN (SELECT "bdo_keo_element_id" FROM "keo_element" WHERE "type"=9);)"));
}

// Cards received, and cards sent to a receiver without a department of ours.
const QString kExternalReceiver = QStringLiteral(
    R"(SET "receiver_type"=-1 WHERE "role"=2 OR ("role"=0 AND "contrahent_department_id" IS NULL AND "receiver_department_id" IS NULL);)");

void Step852()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "bdo_kpo" )") + kExternalReceiver);
}

// The same four columns that Step847 added to bdo_kpo. Each entry of the key list gives the
// constraint, the column and the table referred to.
void Step853()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "bdo_kpok" ADD "sender_type" INTEGER, ADD "source_department_id" INTEGER, ADD "use_fixed_mass" SMALLINT, ADD "fixed_mass" DOUBLE PRECISION;)"));
    AddStepForeignKeys("bdo_kpok", {{"bdo_kpok_source_dep_id", "source_department_id", "department"}});
}

void Step854()
{
    FillAndVerify(QStringLiteral("bdo_kpok"), QStringLiteral(R"("sender_type"=-1, "use_fixed_mass"=0, "fixed_mass"=0)"),
                  QStringLiteral(R"("sender_type" IS NULL OR "use_fixed_mass" IS NULL OR "fixed_mass" IS NULL)"),
                  QStringLiteral("7.65:1"));
}

// Applies the rule of Step852 to bdo_kpok, which therefore needs the same role, receiver and
// department columns as bdo_kpo.
void Step855()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "bdo_kpok" )") + kExternalReceiver);
}

void Step856()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "keo" ADD "is_ex" SMALLINT, ADD "ex_description" VARCHAR(255), ADD "initial_mass" DOUBLE PRECISION;)"));
}

// The condition tests is_ex and initial_mass only. Rows older than Step856 have NULL in both and
// so get all three values.
void Step857()
{
    FillAndVerify(QStringLiteral("keo"), QStringLiteral(R"("is_ex"=0, "ex_description"='', "initial_mass"=0)"),
                  QStringLiteral(R"("is_ex" IS NULL OR "initial_mass" IS NULL)"), QStringLiteral("8.56:1"));
}

// Commune names lose their kind in brackets: the kind has a column of its own.
void Step858()
{
    // The space before the bracket is removed as well, so "Zambrów (wiejska)" becomes "Zambrów"
    // with no blank at the end.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "adm_commune" SET "name"=REPLACE("name", ' (miejska)', '') WHERE "name" LIKE '%(m%';)"));
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "adm_commune" SET "name"=REPLACE("name", ' (wiejska)', '') WHERE "name" LIKE '%(w%';)"));
    // The check expects 0 names with a bracket starting with m or w. The updates remove only the
    // exact words, so a name with "(miejsko-wiejska)" would remain and be counted.
    VerifyRateTableRows(
        QStringLiteral(R"(SELECT COUNT(*) AS c FROM "adm_commune" WHERE "name" LIKE '%(m%' OR "name" LIKE '%(w%';)"), 0,
        QStringLiteral("8.56:1"));
}

// 8.59-8.62 widen the vehicle numbers to 600 characters and keep them.
void Step859()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo" ADD "car_number_1" VARCHAR(600);)"));
}

// Needs the column from Step859. The old car_number is only read, so at 8.60 both columns exist
// and hold the same numbers.
void Step860()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "bdo_kpo" SET "car_number_1"="car_number";)"));
}

} // namespace

// Step857 and Step860 write to columns added directly before them, so these pairs must keep their
// order.
void TUpdate85x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.50"), QStringLiteral("8.51"), 1, Step851);
    RunUpdateStepWithRetry(QStringLiteral("8.51"), QStringLiteral("8.52"), 1, Step852);
    RunUpdateStepWithRetry(QStringLiteral("8.52"), QStringLiteral("8.53"), 1, Step853);
    RunUpdateStepWithRetry(QStringLiteral("8.53"), QStringLiteral("8.54"), 1, Step854);
    RunUpdateStepWithRetry(QStringLiteral("8.54"), QStringLiteral("8.55"), 1, Step855);
    RunUpdateStepWithRetry(QStringLiteral("8.55"), QStringLiteral("8.56"), 1, Step856);
    RunUpdateStepWithRetry(QStringLiteral("8.56"), QStringLiteral("8.57"), 3, Step857);
    RunUpdateStepWithRetry(QStringLiteral("8.57"), QStringLiteral("8.58"), 3, Step858);
    RunUpdateStepWithRetry(QStringLiteral("8.58"), QStringLiteral("8.59"), 1, Step859);
    RunUpdateStepWithRetry(QStringLiteral("8.59"), QStringLiteral("8.60"), 1, Step860);
}
