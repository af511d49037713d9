/*
 * Takes the schema from 9.20 to 9.30, working in turn on waste report rows, packaging rates, BDO
 * links and addresses. Several steps come in pairs, where one creates a table or column and the
 * next refers to it or fills it, so their order is fixed. Two steps loosen a NOT NULL rule after
 * adding another way to attach the row. Each step gets its version number from RunSteps.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"
#include "UpdateStepSql.h"

namespace {

// Produced waste of a kind the department's section says it did not produce
// is sent to BDO anew (empty BDO id, state 5).
void Step921()
{
    // Type 0 is matched with produced_out, and the next update matches type 1 with produced_in.
    // For a section with produced_out 2 and produced_in 1, only its type 0 rows are reset; with 2
    // in both, the two updates together reset both types.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_wr_section_xi_produced" p SET p."bdo_id"='', p."entry_status"=5 WHERE p."produced_type"=0 AND p."section_xi_department_id" IN (SELECT d."id" FROM "bdo_wr_section_xi_department" d WHERE d."produced_out"=2);)"));
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_wr_section_xi_produced" p SET p."bdo_id"='', p."entry_status"=5 WHERE p."produced_type"=1 AND p."section_xi_department_id" IN (SELECT d."id" FROM "bdo_wr_section_xi_department" d WHERE d."produced_in"=2);)"));
}

void Step922()
{
    LoadYearRateTable(TRateTable::Packaging, QStringLiteral("2021"), QStringLiteral("9.21:1"));
}

void Step923()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_kez" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "bdo_id" VARCHAR(50),
  "number" VARCHAR(255),
  "wastecode_id" INTEGER,
  "is_ex" SMALLINT DEFAULT 0 NOT NULL,
  "ex_description" VARCHAR(255),
  "produce" SMALLINT DEFAULT 0 NOT NULL,
  "collect" SMALLINT DEFAULT 0 NOT NULL,
  "recycle" SMALLINT DEFAULT 0 NOT NULL,
  "dispose" SMALLINT DEFAULT 0 NOT NULL,
  "can_be_deleted" SMALLINT DEFAULT 0 NOT NULL,
  "kez_connected" SMALLINT DEFAULT 0 NOT NULL,
  "created_by" VARCHAR(50),
  "hazard_waste_reclass" SMALLINT DEFAULT 0 NOT NULL,
  "hazard_waste_reclass_desc" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // All four links are nullable, while the flags of this table are NOT NULL with default 0, so
    // an insert may leave them out.
    AddStepForeignKeys("bdo_kez", {{"bdo_kez_company", "company_id", "company"},
                                   {"bdo_kez_department", "department_id", "department"},
                                   {"bdo_kez_period_id", "period_id", "period"},
                                   {"bdo_kez_wastecode_id", "wastecode_id", "wastecode"}});
}

void Step924()
{
    // Needs the bdo_kez table of Step923 as its target.
    AddBdoLink(QStringLiteral("kezseie"), QStringLiteral("bdo_kez_id"), QStringLiteral("bdo_kez_id"),
               QStringLiteral("bdo_kez"));
}

void Step925()
{
    ClearBdoLink(QStringLiteral("kezseie"), QStringLiteral("7.65:1"));
}

// Addresses of departments: an address no longer needs a contract.
void Step926()
{
    // Existing addresses get NULL here and keep their contract, so nothing has to be filled before
    // the key is added.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "address" ADD "department_id" INTEGER;)"));
    AddStepForeignKeys("address", {{"address_department_id", "department_id", "department"}});
    // Without this, an address that belongs only to a department could not be stored, as
    // contract_id would still demand a value.
    DropStepNotNull("address", "contract_id");
}

// PSZOK collections from an address: they no longer need a contractor.
void Step927()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "pszok_collect" ADD "address_id" INTEGER;)"));
    AddStepForeignKeys("pszok_collect", {{"pszok_address_id", "address_id", "address"}});
    // Lets a collection be stored with address_id alone. Both columns are now nullable, so the
    // database no longer demands either one.
    DropStepNotNull("pszok_collect", "contrahent_id");
}

void Step928()
{
    // Existing entries hold NULL in both columns until Step929 derives them from the card.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "bdo_keok_element" ADD "element_type" INTEGER, ADD "collected_type" INTEGER;)"));
}

// The kind of each BDO KEOK entry follows the role and mode of its KPOK card.
void Step929()
{
    // The three updates test different combinations of role and mode, so no entry is changed twice
    // and their order is free. Entries whose card matches none of them, for example role 1, keep
    // NULL.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_keok_element" e SET e."element_type"=0, e."collected_type"=0 WHERE e."bdo_kpok_id" IN (SELECT k."id" FROM "bdo_kpok" k WHERE k."role"=0 AND k."mode"=0);)"));
    // Role 2 is enough here, whatever the mode. The result 3 and 1 is the pair that Step908 looks
    // for in bdo_keo_element when it picks receipts.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_keok_element" e SET e."element_type"=3, e."collected_type"=1 WHERE e."bdo_kpok_id" IN (SELECT k."id" FROM "bdo_kpok" k WHERE k."role"=2);)"));
    // Differs from the first update only in the mode: role 0 with mode 1 gives element_type 1,
    // with mode 0 it gives 0.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_keok_element" e SET e."element_type"=1, e."collected_type"=0 WHERE e."bdo_kpok_id" IN (SELECT k."id" FROM "bdo_kpok" k WHERE k."role"=0 AND k."mode"=1);)"));
}

void Step930()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_kpo_update_time" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "role" INTEGER,
  "date" TIMESTAMP,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The table starts empty, and Step933 empties it again, so no row written between these two
    // steps survives the update.
    AddStepForeignKeys("bdo_kpo_update_time", {{"bdo_kpo_update_comp", "company_id", "company"},
                                               {"bdo_kpo_update_dep", "department_id", "department"},
                                               {"bdo_kpo_update_period", "period_id", "period"}});
}

} // namespace

// Step924 and Step925 need Step923 before them, and Step929 needs the columns of Step928.
void TUpdate92x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.20"), QStringLiteral("9.21"), 1, Step921);
    RunUpdateStepWithRetry(QStringLiteral("9.21"), QStringLiteral("9.22"), 3, Step922);
    RunUpdateStepWithRetry(QStringLiteral("9.22"), QStringLiteral("9.23"), 3, Step923);
    RunUpdateStepWithRetry(QStringLiteral("9.23"), QStringLiteral("9.24"), 3, Step924);
    RunUpdateStepWithRetry(QStringLiteral("9.24"), QStringLiteral("9.25"), 3, Step925);
    RunUpdateStepWithRetry(QStringLiteral("9.25"), QStringLiteral("9.26"), 3, Step926);
    RunUpdateStepWithRetry(QStringLiteral("9.26"), QStringLiteral("9.27"), 3, Step927);
    RunUpdateStepWithRetry(QStringLiteral("9.27"), QStringLiteral("9.28"), 3, Step928);
    RunUpdateStepWithRetry(QStringLiteral("9.28"), QStringLiteral("9.29"), 3, Step929);
    RunUpdateStepWithRetry(QStringLiteral("9.29"), QStringLiteral("9.30"), 3, Step930);
}
