/*
 * Takes the database from version 6.20 to 6.30. The first steps rename and extend the rights of
 * users and fill them in, the next ones mark departments, and the later ones build four linked
 * tables. RunSteps keeps parents ahead of children, because a foreign key can be made only when
 * the table it points to exists. Columns are likewise renamed or added before a later step writes
 * to them.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step621()
{
    // Renaming keeps the stored values, but SQL that still uses an old name fails from here on;
    // step 623 already uses the new ones.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "user" ALTER COLUMN "per_add_company" TO "company_permission")"));
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "user" ALTER COLUMN "per_add_department" TO "department_permission")"));
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "user" ALTER COLUMN "per_add_contrahent" TO "contrahent_permission")"));
}

void Step622()
{
    // The four columns start as NULL, without a default, and step 623 gives them their values.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "user" ADD "decision_permission" SMALLINT)"));
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "user" ADD "plant_permission" SMALLINT)"));
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "user" ADD "processing_scheme_permission" SMALLINT)"));
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "user" ADD "all_unit_permission" SMALLINT)"));
}

// Administrators get every right; a user who is not one keeps no right that
// was never given (NULL becomes 0), so the checks below hold for every row.
void Step623()
{
    // A right already stored under the old column name is kept; just the missing ones become 0.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "user" SET "company_permission"=0 WHERE "company_permission" IS NULL)"));
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "user" SET "department_permission"=0 WHERE "department_permission" IS NULL)"));
    // Overwrites whatever an administrator had, a stored 0 included. Users who are not
    // administrators keep their value, and the next statement turns their NULL into 0.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "user" SET "contrahent_permission"=-1 WHERE "admin"=-1)"));
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "user" SET "contrahent_permission"=0 WHERE "contrahent_permission" IS NULL)"));
    // There is no WHERE: the three new rights start at 0 in every row.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "user" SET "decision_permission"=0, "plant_permission"=0, "processing_scheme_permission"=0)"));
    // Copies the administrator flag, so -1 stays -1; COALESCE turns a missing flag into 0, without
    // which the last check would find a NULL.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "user" SET "all_unit_permission"=COALESCE("admin", 0))"));
    // The order fixes the check numbers in the labels, so a further column belongs at the end.
    const char *columns[] = {"company_permission",  "department_permission", "contrahent_permission",
                             "decision_permission", "plant_permission",      "processing_scheme_permission",
                             "all_unit_permission"};
    int number = 1;
    for (const char *column : columns) {
        // Numbered from 1 in list order: "company_permission" is checked as 6.22:1 and
        // "all_unit_permission" as 6.22:7.
        VerifyNoRows(
            QStringLiteral(R"(SELECT COUNT(*) AS c FROM "user" WHERE "%1" IS NULL)").arg(QLatin1String(column)),
            QStringLiteral("6.22:%1").arg(number++));
    }
}

void Step624()
{
    // The default makes NOT NULL possible in one statement although the table may have rows: they
    // read 0.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "department" ADD "cf_ld_distribution_center" SMALLINT DEFAULT 0 NOT NULL)"));
}

void Step625()
{
    FillAndVerify(QStringLiteral("department"), QStringLiteral(R"("cf_ld_distribution_center"=0)"),
                  QStringLiteral(R"("cf_ld_distribution_center" IS NULL)"), QStringLiteral("6.24:1"),
                  QStringLiteral(R"("cf_ld_distribution_center" IS NULL)"));
}

void Step626()
{
    // The id has no default, so whoever inserts a row must supply it. The same goes for the three
    // tables created after this one.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_cd_assignment" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "month" INTEGER NOT NULL,
        "company_id" INTEGER NOT NULL,
        "period_id" INTEGER NOT NULL,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    // Firebird wants constraint names unique in the whole database, not just within a table, so
    // each key name here carries a short form of its table.
    AddForeignKey(QStringLiteral("ct_ld_cd_assignment"), QStringLiteral("cd_asg_com"), QStringLiteral("company_id"),
                  QStringLiteral("company"));
    AddForeignKey(QStringLiteral("ct_ld_cd_assignment"), QStringLiteral("cd_asg_per"), QStringLiteral("period_id"),
                  QStringLiteral("period"));
}

void Step627()
{
    // The column that points to the assignment begins with "cf_", while the table it refers to,
    // and the matching column in "ct_ld_kpo", begin with "ct_". Queries must use each spelling as
    // it stands.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_cd_assignment_element" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "cf_ld_cd_assignment_id" INTEGER NOT NULL,
        "distribution_center_id" INTEGER NOT NULL,
        "department_id" INTEGER NOT NULL,
        "value" DOUBLE PRECISION,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_ld_cd_assignment_element");
    AddForeignKey(table, QStringLiteral("cd_asg_el_cd_asg"), QStringLiteral("cf_ld_cd_assignment_id"),
                  QStringLiteral("ct_ld_cd_assignment"));
    // A distribution center is itself a row of "department", so this table refers to that table
    // twice. The key does not ask whether the department is flagged as a distribution center; code
    // that writes rows has to see to that.
    AddForeignKey(table, QStringLiteral("cd_asg_el_dist_c"), QStringLiteral("distribution_center_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("cd_asg_el_dep"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
}

void Step628()
{
    // "produced_id" and "ct_ld_cd_assignment_id" may be NULL, and their keys are then not checked,
    // so a row can exist before it has a produced entry or an assignment. "keo_element_id" has to
    // be there from the start.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_kpo" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "keo_element_id" INTEGER NOT NULL,
        "produced_id" INTEGER,
        "department_id" INTEGER NOT NULL,
        "period_id" INTEGER NOT NULL,
        "ct_ld_cd_assignment_id" INTEGER,
        "percent_cd" DOUBLE PRECISION,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_ld_kpo");
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_keo_el"), QStringLiteral("keo_element_id"),
                  QStringLiteral("keo_element"));
    // The second key into "keo_element"; a join has to choose between this column and
    // "keo_element_id".
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_produced"), QStringLiteral("produced_id"),
                  QStringLiteral("keo_element"));
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_dep"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_period"), QStringLiteral("period_id"), QStringLiteral("period"));
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_cd_ass"), QStringLiteral("ct_ld_cd_assignment_id"),
                  QStringLiteral("ct_ld_cd_assignment"));
}

void Step629()
{
    // Unlike in "ct_ld_kpo", "produced_id" is required here, and so is "moved_id". Both entries
    // must therefore be in "keo_element" before a row of this table is inserted, and so must the
    // "ct_ld_kpo" row it belongs to.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_kpo_element" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "ld_kpo_id" INTEGER NOT NULL,
        "department_id" INTEGER NOT NULL,
        "percent" DOUBLE PRECISION,
        "produced_id" INTEGER NOT NULL,
        "moved_id" INTEGER NOT NULL,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_ld_kpo_element");
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_el_ld_kpo"), QStringLiteral("ld_kpo_id"),
                  QStringLiteral("ct_ld_kpo"));
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_el_dep"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_el_prod"), QStringLiteral("produced_id"),
                  QStringLiteral("keo_element"));
    AddForeignKey(table, QStringLiteral("ct_ld_kpo_el_mov"), QStringLiteral("moved_id"), QStringLiteral("keo_element"));
}

void Step630()
{
    // Optional and without a default, so existing decisions read NULL, which readers must tell
    // apart from an empty text.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "decision" ADD "cf_as_decision_location" VARCHAR(250) CHARACTER SET WIN1250)"));
}

} // namespace

void TUpdate62x::RunSteps()
{
    // The start of each step is the target of the one before. Steps 626 to 629 must stay in this
    // order: 627 and 628 refer to the table made by 626, and 629 to the one made by 628.
    RunUpdateStepWithRetry(QStringLiteral("6.20"), QStringLiteral("6.21"), 1, Step621);
    RunUpdateStepWithRetry(QStringLiteral("6.21"), QStringLiteral("6.22"), 1, Step622);
    RunUpdateStepWithRetry(QStringLiteral("6.22"), QStringLiteral("6.23"), 1, Step623);
    RunUpdateStepWithRetry(QStringLiteral("6.23"), QStringLiteral("6.24"), 1, Step624);
    RunUpdateStepWithRetry(QStringLiteral("6.24"), QStringLiteral("6.25"), 3, Step625);
    RunUpdateStepWithRetry(QStringLiteral("6.25"), QStringLiteral("6.26"), 1, Step626);
    RunUpdateStepWithRetry(QStringLiteral("6.26"), QStringLiteral("6.27"), 1, Step627);
    RunUpdateStepWithRetry(QStringLiteral("6.27"), QStringLiteral("6.28"), 1, Step628);
    RunUpdateStepWithRetry(QStringLiteral("6.28"), QStringLiteral("6.29"), 1, Step629);
    RunUpdateStepWithRetry(QStringLiteral("6.29"), QStringLiteral("6.30"), 1, Step630);
}
