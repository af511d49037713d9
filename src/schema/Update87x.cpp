/*
 * Takes the schema from 8.70 to 8.80 and builds the tables of a BDO waste report. These form a
 * chain in which each level points to the one above it: report, report department, section XI
 * department, produced waste. RunSteps therefore creates them from the top down. In between, an id
 * column is added to the address list and filled from a text resource, and the last steps index
 * and correct KEO entries.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"
#include "UpdateStepSql.h"

#include "AppErrors.h"
#include "FbQuery.h"
#include "ProgramUtils.h"

namespace {

void Step871()
{
    // Fills two of the columns that Step870 added. The filler is 0 for management_type but -1 for
    // processing_type, so a 0 in the latter cannot come from this step. The condition names the
    // rows that still lack either value.
    FillAndVerify(QStringLiteral("bdo_keo_element"), QStringLiteral(R"("management_type"=0, "processing_type"=-1)"),
                  QStringLiteral(R"("management_type" IS NULL OR "processing_type" IS NULL)"),
                  QStringLiteral("8.56:1"));
}

void Step872()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_waste_report" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "period_id" INTEGER,
  "bdo_id" VARCHAR(50),
  "number" VARCHAR(50),
  "email" VARCHAR(50),
  "phone" VARCHAR(50),
  "administration_id" INTEGER,
  "status" INTEGER,
  "entry_status" INTEGER,
  "submit_date" TIMESTAMP,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The administration is a row of address_list, and those rows get a bdo_id of their own in the
    // next two steps.
    AddStepForeignKeys("bdo_waste_report", {{"bdo_waste_report_company", "company_id", "company"},
                                            {"bdo_waste_report_period", "period_id", "period"},
                                            {"bdo_waste_report_address", "administration_id", "address_list"}});
}

void Step873()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "address_list" ADD "bdo_id" VARCHAR(50);)"));
}

// The BDO ids of the sixteen voivodship offices, a line "address-list id;BDO id" each.
void Step874()
{
    // The query is held by reference and not owned here; each SetSQL below replaces the statement
    // used for the previous line.
    TFbQuery &query = UpdateSql();
    QStringList fields;
    for (const QString &line : ReadResourceLines(QStringLiteral("UM_BDO_ID"))) {
        DelimitedTextToList(u';', line, fields);
        // Both fields are read below with at(), which needs the index to exist; further fields in
        // a line are ignored. A short line ends the step with an error that quotes it, and the
        // lines after it are not applied.
        if (fields.size() < 2)
            throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: niepoprawny wiersz zasobu UM_BDO_ID: ") +
                            line);
        const int id = ResourceInteger(fields.at(0), QStringLiteral("UM_BDO_ID"));
        // A line "7;ABC" gives row 7 the bdo_id "ABC". An id that address_list does not contain
        // updates no row and raises no SQL error.
        query.SetSQL(QStringLiteral(R"(UPDATE "address_list" SET "bdo_id"=:bdo_id WHERE "id"=:id;)"));
        query.ParamByName("id").SetInteger(id);
        query.ParamByName("bdo_id").SetString(fields.at(1));
        query.ExecSQL();
    }
}

void Step875()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_waste_report_department" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "report_id" INTEGER,
  "bdo_id" VARCHAR(50),
  "department_id" INTEGER,
  "manufacturing" SMALLINT,
  "collecting" SMALLINT,
  "recovering" SMALLINT,
  "preparing_to_reuse" SMALLINT,
  "recycling" SMALLINT,
  "groundworks" SMALLINT,
  "other_recovering_processes" SMALLINT,
  "disposal" SMALLINT,
  "storage" SMALLINT,
  "other_disposal_process" SMALLINT,
  "entry_status" INTEGER,
  "start_date" DATE,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The report link needs the table of Step872. The activity flags have no default, so an
    // inserted row that omits them holds NULL, unlike "deleted", which then gets 0.
    AddStepForeignKeys("bdo_waste_report_department", {{"bdo_wr_dep_report", "report_id", "bdo_waste_report"},
                                                       {"bdo_wr_dep_dep", "department_id", "department"}});
}

void Step876()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_wr_section_xi_department" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "report_department_id" INTEGER,
  "bdo_id" VARCHAR(50),
  "service_produced" SMALLINT DEFAULT 0 NOT NULL,
  "voivodship_id" INTEGER,
  "poviat_id" INTEGER,
  "commune_id" INTEGER,
  "produced_in" INTEGER,
  "produced_out" INTEGER,
  "entry_status" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The three administrative links are separate and nullable. Each key checks that its own id
    // exists; none of them ties the commune to the chosen poviat or voivodship.
    AddStepForeignKeys("bdo_wr_section_xi_department",
                       {{"bdo_wr_s_xi_dep_dep", "report_department_id", "bdo_waste_report_department"},
                        {"bdo_wr_s_xi_dep_voivodship_id", "voivodship_id", "adm_voivodship"},
                        {"bdo_wr_s_xi_dep_poviat_id", "poviat_id", "adm_poviat"},
                        {"bdo_wr_s_xi_dep_commune_id", "commune_id", "adm_commune"}});
}

void Step877()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_wr_section_xi_produced" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "section_xi_department_id" INTEGER,
  "bdo_id" VARCHAR(50),
  "wastecode_id" INTEGER,
  "produced_type" INTEGER,
  "stream_type" INTEGER,
  "mass" DOUBLE PRECISION,
  "dry_mass" DOUBLE PRECISION,
  "entry_status" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // Produced waste hangs on the section department of Step876, not on the report department, so
    // a query from here to the report has to pass through both department tables.
    AddStepForeignKeys("bdo_wr_section_xi_produced",
                       {{"bdo_wr_s_xi_pro_dep", "section_xi_department_id", "bdo_wr_section_xi_department"},
                        {"bdo_wr_s_xi_wastecode", "wastecode_id", "wastecode"}});
}

void Step878()
{
    // The index name has no quotes, so Firebird stores it in upper case. The quoted table and
    // column names are case sensitive and must keep their lower case.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_KEO_ELEMENT_TYPE ON "keo_element"("type");)"));
}

// Transfers of type 22 that BDO knows as receipts become receipts (type 2).
void Step879()
{
    // Despite the LEFT JOIN, entries without a BDO entry drop out, because their element_type is
    // NULL and fails the test. A type 22 entry linked to element_type 3 becomes type 2, while one
    // linked to element_type 1 or to nothing keeps 22.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" k SET k."type"=2 WHERE k."type"=22 AND k."id" IN (SELECT ke."id" FROM "keo_element" ke LEFT JOIN "bdo_keo_element" be ON ke."bdo_keo_element_id"=be."id" WHERE be."element_type"=3);)"));
    // Counts, with the same join and tests, the rows the update should have changed; the expected
    // number left is 0.
    VerifyRateTableRows(
        QStringLiteral(
            R"(SELECT COUNT(*) AS c FROM "keo_element" ke LEFT JOIN "bdo_keo_element" be ON ke."bdo_keo_element_id"=be."id" WHERE ke."type"=22 AND be."element_type"=3;)"),
        0, QStringLiteral("7.65:1"));
}

void Step880()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_BDO_KEO_ELEMENT_BDO_ID ON "bdo_keo_element"("bdo_id");)"));
}

} // namespace

// The first step fills columns made by the last step of TUpdate86x, so that block must have
// reached 8.70.
void TUpdate87x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.70"), QStringLiteral("8.71"), 3, Step871);
    RunUpdateStepWithRetry(QStringLiteral("8.71"), QStringLiteral("8.72"), 3, Step872);
    RunUpdateStepWithRetry(QStringLiteral("8.72"), QStringLiteral("8.73"), 3, Step873);
    RunUpdateStepWithRetry(QStringLiteral("8.73"), QStringLiteral("8.74"), 3, Step874);
    RunUpdateStepWithRetry(QStringLiteral("8.74"), QStringLiteral("8.75"), 3, Step875);
    RunUpdateStepWithRetry(QStringLiteral("8.75"), QStringLiteral("8.76"), 3, Step876);
    RunUpdateStepWithRetry(QStringLiteral("8.76"), QStringLiteral("8.77"), 3, Step877);
    RunUpdateStepWithRetry(QStringLiteral("8.77"), QStringLiteral("8.78"), 1, Step878);
    RunUpdateStepWithRetry(QStringLiteral("8.78"), QStringLiteral("8.79"), 1, Step879);
    RunUpdateStepWithRetry(QStringLiteral("8.79"), QStringLiteral("8.80"), 1, Step880);
}
