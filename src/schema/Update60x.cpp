/*
 * Takes the database from version 6.00 to 6.10, one step for each version. RunSteps names for each
 * step the version it starts from and the one it reaches. The steps depend on their order, since
 * some add a column that the next one fills. The data changes select rows by their old value, so
 * running one again finds nothing left to change.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step601()
{
    // The column allows NULL, which a foreign key accepts, so existing rows need no contrahent.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "car_person" ADD "contrahent_id" INTEGER)"));
    AddForeignKey(QStringLiteral("car_person"), QStringLiteral("fk_car_p_con"), QStringLiteral("contrahent_id"),
                  QStringLiteral("contrahent"));
}

void Step602()
{
    // PXW_PLK makes the column sort and compare by Polish rules.
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "contrahent" ADD "nationality" VARCHAR(50) CHARACTER SET WIN1250 COLLATE PXW_PLK)"));
}

void Step603()
{
    // Firebird uses this default for rows inserted later; rows already there read NULL until step
    // 604.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "communal_report_element" ADD "dep_move_type" INTEGER DEFAULT 0)"));
}

void Step604()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "communal_report_element" SET "dep_move_type"=0 WHERE "dep_move_type" IS NULL)"));
}

void Step605()
{
    // Existing rows stay NULL here too, and step 606 fills them.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "communal_report_evidence_elem" ADD "dep_move_type" INTEGER DEFAULT 0)"));
}

void Step606()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "communal_report_evidence_elem" SET "dep_move_type"=0 WHERE "dep_move_type" IS NULL)"));
}

void Step607()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "invoice" ADD "person_id" INTEGER)"));
    AddForeignKey(QStringLiteral("invoice"), QStringLiteral("fk_inv_person"), QStringLiteral("person_id"),
                  QStringLiteral("person"));
}

// "purpose" of an entry: NULL becomes 0 and the old "yes" (-1) becomes 1.
void MapPurpose(const QString &table, const QString &nullLabel, const QString &yesLabel)
{
    // The names stand in double quotes, which makes them case-sensitive in Firebird, so the table
    // must be passed in its exact case.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "%1" SET "purpose"=0 WHERE "purpose" IS NULL)").arg(table));
    VerifyNoRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "%1" WHERE "purpose" IS NULL)").arg(table), nullLabel);
    // Does not touch the zeros just written: NULL, -1 and 0 end as 0, 1 and 0. Other values stay
    // as they are.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "%1" SET "purpose"=1 WHERE "purpose"=-1)").arg(table));
    VerifyNoRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "%1" WHERE "purpose"=-1)").arg(table), yesLabel);
}

void Step608()
{
    // The labels carry the version the step starts from and the number of the check, so a failure
    // can be traced to its query.
    MapPurpose(QStringLiteral("keo_element"), QStringLiteral("6.07:1"), QStringLiteral("6.07:2"));
}

void Step609()
{
    MapPurpose(QStringLiteral("kezseie_collected"), QStringLiteral("6.08:1"), QStringLiteral("6.08:2"));
}

void Step610()
{
    // The key points back into the same table: an entry may refer to another entry, and existing
    // ones refer to none.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "car_processing_id" INTEGER)"));
    AddForeignKey(QStringLiteral("keo_element"), QStringLiteral("fk_ke_car_proc_ke"),
                  QStringLiteral("car_processing_id"), QStringLiteral("keo_element"));
}

} // namespace

void TUpdate60x::RunSteps()
{
    // Each step starts at the version the one before it reached; a new step has to continue this
    // chain at its end.
    RunUpdateStepWithRetry(QStringLiteral("6.00"), QStringLiteral("6.01"), 1, Step601);
    RunUpdateStepWithRetry(QStringLiteral("6.01"), QStringLiteral("6.02"), 1, Step602);
    RunUpdateStepWithRetry(QStringLiteral("6.02"), QStringLiteral("6.03"), 1, Step603);
    RunUpdateStepWithRetry(QStringLiteral("6.03"), QStringLiteral("6.04"), 1, Step604);
    RunUpdateStepWithRetry(QStringLiteral("6.04"), QStringLiteral("6.05"), 1, Step605);
    RunUpdateStepWithRetry(QStringLiteral("6.05"), QStringLiteral("6.06"), 1, Step606);
    RunUpdateStepWithRetry(QStringLiteral("6.06"), QStringLiteral("6.07"), 1, Step607);
    RunUpdateStepWithRetry(QStringLiteral("6.07"), QStringLiteral("6.08"), 3, Step608);
    RunUpdateStepWithRetry(QStringLiteral("6.08"), QStringLiteral("6.09"), 3, Step609);
    RunUpdateStepWithRetry(QStringLiteral("6.09"), QStringLiteral("6.10"), 1, Step610);
}
