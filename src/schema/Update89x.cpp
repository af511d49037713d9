/*
 * Takes the schema from 8.90 to 9.00, first by putting masses, synchronisation marks and entry
 * states of existing rows in order. The state steps work on the same columns of keo_element, so
 * each one sees what the one before it wrote and they cannot be swapped freely. The last step
 * creates a table and moves no data.
 */
#include "UpdateBlocks.h"
#include "UpdateKeoSync.h"
#include "UpdateStepSql.h"

namespace {

void Step891()
{
    // There is no WHERE, so every row of the table is rounded, in contrast to Step890, which
    // selects by type.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "kep_managed" SET "produced_mass"=ROUND("produced_mass", 4);)"));
}

void Step892()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "kezseie_managed" SET "produced_mass"=ROUND("produced_mass", 4);)"));
}

void Step893()
{
    MarkSyncOfEntriesWithBdoId(0, -1);
}

void Step894()
{
    ClearSyncOfEntriesWithoutBdoId();
}

void Step895()
{
    ResetStateOfUnsyncedEntries();
}

// Unsynchronised entries of BDO entries without a transfer card start over.
void Step896()
{
    // Only an empty kpo_id counts as having no card: NULL does not equal '' and leaves the entry
    // as it is.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" k SET k."entry_status"=0 WHERE k."bdo_synchronized"=0 AND k."bdo_keo_element_id">0 AND k."id" IN (SELECT ke."id" FROM "keo_element" ke LEFT JOIN "bdo_keo_element" be ON ke."bdo_keo_element_id"=be."id" WHERE be."kpo_id"='' AND be."element_type" IN (1,3));)"));
}

void Step897()
{
    // Reads the states Step896 has just written: an entry of type 1 reset to 0 there goes on to 1
    // here, while one of type 2 stays at 0. The synchronisation mark is not tested.
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "keo_element" SET "entry_status"=1 WHERE "type" IN (1,3,4) AND "entry_status"=0;)"));
}

void Step898()
{
    // Step894 and Step895 are repeated from here in the same order, now that entry_status has
    // changed.
    ClearSyncOfEntriesWithoutBdoId();
}

void Step899()
{
    ResetStateOfUnsyncedEntries();
}

void Step900()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_cd_sales_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "cf_ld_cd_assignment_id" INTEGER NOT NULL,
  "distribution_center_id" INTEGER NOT NULL,
  "value" DOUBLE PRECISION,
  "wastecode_id" INTEGER NOT NULL,
  "frequency" INTEGER,
  "days_of_week" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // All three links are NOT NULL, so a row needs its assignment, centre and waste code from the
    // start; the centre is a row of department.
    AddStepForeignKeys("ct_ld_cd_sales_element",
                       {{"ct_ld_cd_sales_assignment", "cf_ld_cd_assignment_id", "ct_ld_cd_assignment"},
                        {"ct_ld_cd_sales_dc", "distribution_center_id", "department"},
                        {"ct_ld_cd_sales_wastecode", "wastecode_id", "wastecode"}});
}

} // namespace

void TUpdate89x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.90"), QStringLiteral("8.91"), 3, Step891);
    RunUpdateStepWithRetry(QStringLiteral("8.91"), QStringLiteral("8.92"), 3, Step892);
    RunUpdateStepWithRetry(QStringLiteral("8.92"), QStringLiteral("8.93"), 3, Step893);
    RunUpdateStepWithRetry(QStringLiteral("8.93"), QStringLiteral("8.94"), 3, Step894);
    RunUpdateStepWithRetry(QStringLiteral("8.94"), QStringLiteral("8.95"), 3, Step895);
    RunUpdateStepWithRetry(QStringLiteral("8.95"), QStringLiteral("8.96"), 3, Step896);
    RunUpdateStepWithRetry(QStringLiteral("8.96"), QStringLiteral("8.97"), 3, Step897);
    RunUpdateStepWithRetry(QStringLiteral("8.97"), QStringLiteral("8.98"), 3, Step898);
    RunUpdateStepWithRetry(QStringLiteral("8.98"), QStringLiteral("8.99"), 3, Step899);
    RunUpdateStepWithRetry(QStringLiteral("8.99"), QStringLiteral("9.00"), 1, Step900);
}
