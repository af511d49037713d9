/*
 * Takes the database from version 6.10 to 6.20. Most changes come in pairs, one step adding a
 * column and the next giving it values and checking the result, so the order of the calls in
 * RunSteps matters. One step corrects a single catalogue row through the shared update query, and
 * another widens two text columns. Check labels begin with the version their step starts from.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

// The column is added without its NOT NULL rule: Firebird refuses a NOT NULL
// column without a default on a table that has rows. The next step fills it
// and then sets the rule.
void Step611()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "connected_type" INTEGER)"));
}

void Step612()
{
    // Gives the rows without a type a 0 first; rows marked as connected are then raised to 1. A
    // row with "connected" -1 and no type thus goes from NULL to 0 to 1.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "keo_element" SET "connected_type"=0 WHERE "connected_type" IS NULL)"));
    VerifyNoRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "keo_element" WHERE "connected_type" IS NULL)"),
                 QStringLiteral("6.11:1"));
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "keo_element" SET "connected_type"=1 WHERE "connected"=-1)"));
    // Looks for connected rows still at 0, the ones the second update should have reached.
    VerifyNoRows(
        QStringLiteral(R"(SELECT COUNT(*) AS c FROM "keo_element" WHERE "connected_type"=0 AND "connected"=-1)"),
        QStringLiteral("6.11:2"));
    // Comes last because the rule can hold only once no NULL is left.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ALTER COLUMN "connected_type" SET NOT NULL)"));
}

void Step613()
{
    // The SQL is set before the values because the parameters come from its text. If there is no
    // row with id 126, the update changes nothing, and no check follows.
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(UPDATE "waste_moving_catalog" SET "code"=:code WHERE "id"=:id)"));
    query.ParamByName("code").SetString(QStringLiteral("B3065"));
    query.ParamByName("id").SetInteger(126);
    query.ExecSQL();
}

void Step614()
{
    // The two columns get the same length, so a bank name that fits a company also fits its
    // invoices.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "company" ALTER COLUMN "bank_name" TYPE VARCHAR(200) CHARACTER SET WIN1250)"));
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "invoice" ALTER COLUMN "bank_name" TYPE VARCHAR(200) CHARACTER SET WIN1250)"));
}

void Step615()
{
    // There is no default, so existing rows read NULL until step 616, and later inserts that leave
    // the column out store NULL as well.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "kpo" ADD "cf_price" DOUBLE PRECISION)"));
}

void Step616()
{
    // Passes 0 as the value to fill in and IS NULL as the mark of a row left without one.
    FillAndVerify(QStringLiteral("kpo"), QStringLiteral(R"("cf_price"=0)"), QStringLiteral(R"("cf_price" IS NULL)"),
                  QStringLiteral("6.15:1"));
}

void Step617()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "mobile_fuel_used" ADD "cf_price" DOUBLE PRECISION)"));
}

void Step618()
{
    // The same fill as in step 616, for the column added by step 617.
    FillAndVerify(QStringLiteral("mobile_fuel_used"), QStringLiteral(R"("cf_price"=0)"),
                  QStringLiteral(R"("cf_price" IS NULL)"), QStringLiteral("6.17:1"));
}

void Step619()
{
    // Stays NULL until step 620 works the value out from the existing entries.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "settings" ADD "allow_evidence_on_kep" SMALLINT)"));
}

// Evidence on vehicle cards is allowed as soon as one live entry of type 4 or
// 7 has no car.
void Step620()
{
    // The subquery does not depend on the settings row, so all rows get the same answer. One live
    // entry of type 4 without a car gives a count of 1 and so -1, the "yes" of these tables; with
    // none the result is 0.
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "settings" SET "allow_evidence_on_kep"=CASE WHEN (SELECT COUNT(*) FROM "kep_managed" )"
                       R"(WHERE "type" IN (4, 7) AND "car_id" IS NULL AND "deleted"=0) > 0 THEN -1 ELSE 0 END)"));
    // Turned round from the other checks: it counts the filled rows, and that count must not be 0.
    // An empty settings table therefore fails it too.
    VerifyRowCountDiffers(
        QStringLiteral(R"(SELECT COUNT(*) AS c FROM "settings" WHERE "allow_evidence_on_kep" IS NOT NULL)"), 0,
        QStringLiteral("6.19:1"));
}

} // namespace

void TUpdate61x::RunSteps()
{
    // Steps 612, 616, 618 and 620 use columns added by the step just before them, so these pairs
    // must not be swapped.
    RunUpdateStepWithRetry(QStringLiteral("6.10"), QStringLiteral("6.11"), 1, Step611);
    RunUpdateStepWithRetry(QStringLiteral("6.11"), QStringLiteral("6.12"), 3, Step612);
    RunUpdateStepWithRetry(QStringLiteral("6.12"), QStringLiteral("6.13"), 1, Step613);
    RunUpdateStepWithRetry(QStringLiteral("6.13"), QStringLiteral("6.14"), 1, Step614);
    RunUpdateStepWithRetry(QStringLiteral("6.14"), QStringLiteral("6.15"), 1, Step615);
    RunUpdateStepWithRetry(QStringLiteral("6.15"), QStringLiteral("6.16"), 3, Step616);
    RunUpdateStepWithRetry(QStringLiteral("6.16"), QStringLiteral("6.17"), 1, Step617);
    RunUpdateStepWithRetry(QStringLiteral("6.17"), QStringLiteral("6.18"), 3, Step618);
    RunUpdateStepWithRetry(QStringLiteral("6.18"), QStringLiteral("6.19"), 1, Step619);
    RunUpdateStepWithRetry(QStringLiteral("6.19"), QStringLiteral("6.20"), 1, Step620);
}
