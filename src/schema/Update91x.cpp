/*
 * Takes the schema from 9.10 to 9.20: a correction of entry states, the 2021 rate tables, and
 * tables for section XII of the waste report. Each rate table is loaded in a step with its own
 * version number. The section XII tables hang on the same report departments as section XI, so the
 * tables of TUpdate87x must exist.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateStepSql.h"

namespace {

void Step911()
{
    // Entries in state 1 whose BDO entry already has an id move to 8, and the rest stay in 1. Both
    // tests on bdo_id leave out NULL, since a comparison with NULL is not true either.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" k SET k."entry_status"=8 WHERE k."entry_status"=1 AND k."bdo_keo_element_id">0 AND k."id" IN (SELECT ke."id" FROM "keo_element" ke LEFT JOIN "bdo_keo_element" be ON ke."bdo_keo_element_id"=be."id" WHERE be."bdo_id"<>'' AND  be."bdo_id" IS NOT NULL);)"));
}

void Step912()
{
    // The column comes from Step882.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_BDO_KPO_CUID ON "bdo_kpo"("cuid");)"));
}

void Step913()
{
    LoadYearRateTable(TRateTable::MobileFuel, QStringLiteral("2021"), QStringLiteral("7.24:1"));
}

void Step914()
{
    LoadYearRateTable(TRateTable::Cauldron, QStringLiteral("2021"), QStringLiteral("7.25:1"));
}

void Step915()
{
    // The order matters: parent fees can be copied only once the substances of the year are
    // loaded, and the check then looks at the copied result. It carries its own code, 7.26:2,
    // apart from the 7.26:1 of the load.
    LoadYearRateTable(TRateTable::EmissionSubstance, QStringLiteral("2021"), QStringLiteral("7.26:1"));
    CopyParentSubstanceFees(QStringLiteral("2021"));
    CheckParentSubstanceFees(QStringLiteral("2021"), QStringLiteral("7.26:2"));
}

void Step916()
{
    LoadYearRateTable(TRateTable::FuelHandling, QStringLiteral("2021"), QStringLiteral("6.91:1"));
}

void Step917()
{
    LoadYearRateTable(TRateTable::Poultry, QStringLiteral("2021"), QStringLiteral("7.28:1"));
}

void Step918()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo_part" ADD "commune_id" INTEGER;)"));
    // The table dates from Step863, so parts already stored hold NULL here, which the key allows.
    AddStepForeignKeys("bdo_kpo_part", {{"bdo_kpo_part_commune_id", "commune_id", "adm_commune"}});
}

void Step919()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_wr_section_xii_department" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "report_department_id" INTEGER,
  "bdo_id" VARCHAR(50),
  "entry_status" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // Unlike its section XI counterpart, this table has no commune links and no produced_in or
    // produced_out; it only ties section data to a report department.
    AddStepForeignKeys("bdo_wr_section_xii_department",
                       {{"bdo_wr_s_xii_dep_dep", "report_department_id", "bdo_waste_report_department"}});
}

void Step920()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_wr_section_xii_collected" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "section_xii_department_id" INTEGER,
  "bdo_id" VARCHAR(50),
  "wastecode_id" INTEGER,
  "stream_type" INTEGER,
  "mass" DOUBLE PRECISION,
  "dry_mass" DOUBLE PRECISION,
  "entry_status" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The parent is the table of Step919. Apart from that link the columns match
    // bdo_wr_section_xi_produced without its produced_type.
    AddStepForeignKeys("bdo_wr_section_xii_collected",
                       {{"bdo_wr_s_xii_col_dep", "section_xii_department_id", "bdo_wr_section_xii_department"},
                        {"bdo_wr_s_xii_wastecode", "wastecode_id", "wastecode"}});
}

} // namespace

void TUpdate91x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.10"), QStringLiteral("9.11"), 1, Step911);
    RunUpdateStepWithRetry(QStringLiteral("9.11"), QStringLiteral("9.12"), 1, Step912);
    RunUpdateStepWithRetry(QStringLiteral("9.12"), QStringLiteral("9.13"), 1, Step913);
    RunUpdateStepWithRetry(QStringLiteral("9.13"), QStringLiteral("9.14"), 1, Step914);
    RunUpdateStepWithRetry(QStringLiteral("9.14"), QStringLiteral("9.15"), 1, Step915);
    RunUpdateStepWithRetry(QStringLiteral("9.15"), QStringLiteral("9.16"), 1, Step916);
    RunUpdateStepWithRetry(QStringLiteral("9.16"), QStringLiteral("9.17"), 1, Step917);
    RunUpdateStepWithRetry(QStringLiteral("9.17"), QStringLiteral("9.18"), 1, Step918);
    RunUpdateStepWithRetry(QStringLiteral("9.18"), QStringLiteral("9.19"), 1, Step919);
    RunUpdateStepWithRetry(QStringLiteral("9.19"), QStringLiteral("9.20"), 1, Step920);
}
