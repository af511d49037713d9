/*
 * Takes the database from version 6.70 to 6.80, adding columns and giving some of them values. Two
 * steps correct older data instead: Step675 marks transfer cards by their origin, and Step676
 * fills missing department dates. The last column, "processing_info", gets its value in Step681 of
 * the next class.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step671()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "dpo" ADD "kind" INTEGER)"));
}

void Step672()
{
    FillAndVerify(QStringLiteral("dpo"), QStringLiteral(R"("kind"=0)"), QStringLiteral(R"("kind" IS NULL)"),
                  QStringLiteral("6.71:1"));
}

void Step673()
{
    // The two ids are added as plain integers without a foreign key, so this step sets up no check
    // on them.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "dpo" ADD "contrahent_dep_id" INTEGER, ADD "ripok_dep_id" INTEGER)"));
}

void Step674()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "commune_info" ADD "bdo_number" VARCHAR(100))"));
}

// Transfer cards of electrical equipment (origins 2 and 3) are ZSEiE cards.
void Step675()
{
    // The flag is set as -1 and cleared as 0. The condition with "zseie"=0 describes cards still
    // unmarked; the second, wider one covers origins 2 and 3 whatever the flag holds.
    FillAndVerify(QStringLiteral("kpo"), QStringLiteral(R"("zseie"=-1)"),
                  QStringLiteral(R"("kpo_origin" IN (2, 3) AND "zseie"=0)"), QStringLiteral("6.74:1"),
                  QStringLiteral(R"("kpo_origin" IN (2, 3))"));
}

void Step676()
{
    TFbQuery &query = UpdateSql();
    // Keeps dates already entered, unlike Step666, which writes to every department. NULL needs
    // its own test, because comparing NULL with the zero date does not give true.
    query.SetSQL(QStringLiteral(R"(UPDATE "department" SET "cf_fc_modification_allowed_from"=:date_from )"
                                R"(WHERE "cf_fc_modification_allowed_from" IS NULL )"
                                R"(OR "cf_fc_modification_allowed_from"=:zero_date)"));
    query.ParamByName("date_from").SetDate(QDate(2008, 1, 1));
    query.ParamByName("zero_date").SetDate(SchemaZeroDate());
    query.ExecSQL();
    VerifyNoRows(
        QStringLiteral(R"(SELECT COUNT(*) AS c FROM "department" WHERE "cf_fc_modification_allowed_from" IS NULL)"),
        QStringLiteral("6.65:1"));
}

void Step677()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "communal_report" ADD "report_version" INTEGER)"));
}

void Step678()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "wastecode" ADD "bio_2018" SMALLINT)"));
}

// The biodegradable waste codes of the 2018 rules.
void Step679()
{
    // Clearing must come first: in the reverse order the fifteen marked rows would be wiped again.
    // Afterwards id 3722 holds -1, while 3723, not in the list, holds 0. An id that is not in the
    // table is passed over without an error.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "wastecode" SET "bio_2018"=0)"));
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "wastecode" SET "bio_2018"=-1 WHERE "id" IN )"
                                    R"((3722, 3724, 3726, 3727, 3729, 4013, 4015, 4016, 4017, 4025, 4038, 4045, )"
                                    R"(4050, 4066, 4208))"));
}

void Step680()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "communal_report_element" ADD "processing_info" INTEGER)"));
}

} // namespace

void TUpdate67x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("6.70"), QStringLiteral("6.71"), 1, Step671);
    RunUpdateStepWithRetry(QStringLiteral("6.71"), QStringLiteral("6.72"), 3, Step672);
    RunUpdateStepWithRetry(QStringLiteral("6.72"), QStringLiteral("6.73"), 1, Step673);
    RunUpdateStepWithRetry(QStringLiteral("6.73"), QStringLiteral("6.74"), 1, Step674);
    RunUpdateStepWithRetry(QStringLiteral("6.74"), QStringLiteral("6.75"), 3, Step675);
    RunUpdateStepWithRetry(QStringLiteral("6.75"), QStringLiteral("6.76"), 3, Step676);
    RunUpdateStepWithRetry(QStringLiteral("6.76"), QStringLiteral("6.77"), 1, Step677);
    RunUpdateStepWithRetry(QStringLiteral("6.77"), QStringLiteral("6.78"), 1, Step678);
    RunUpdateStepWithRetry(QStringLiteral("6.78"), QStringLiteral("6.79"), 1, Step679);
    RunUpdateStepWithRetry(QStringLiteral("6.79"), QStringLiteral("6.80"), 1, Step680);
}
