/*
 * Takes the schema from 8.80 to 8.90: first indexes and a new column on bdo_kpo, then corrections
 * to the marks and masses of KEO entries. The index steps do not depend on each other, whereas the
 * steps on the synchronisation marks follow one another and must keep their order.
 */
#include "UpdateBlocks.h"
#include "UpdateKeoSync.h"

namespace {

void Step881()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_BDO_KPO_BDO_ID ON "bdo_kpo"("bdo_id");)"));
}

void Step882()
{
    // Existing cards hold NULL here; Step912 later adds an index on this column.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo" ADD "cuid" VARCHAR(36);)"));
}

void Step883()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_BDO_KPO_DELETED ON "bdo_kpo"("deleted");)"));
}

void Step884()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_BDO_KPO_ROLE ON "bdo_kpo"("role");)"));
}

void Step885()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_BDO_KPO_STATUS ON "bdo_kpo"("status");)"));
}

void Step886()
{
    ClearSyncOfEntriesWithoutBdoId();
}

void Step887()
{
    MarkSyncOfEntriesWithBdoId(0, 1);
}

void Step888()
{
    ResetStateOfUnsyncedEntries();
}

void Step889()
{
    // Turns every 1 into -1, whichever step or program wrote it; 0 and other values stay. The
    // later calls in Step893 and Step910 pass -1 directly.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "keo_element" SET "bdo_synchronized"=-1 WHERE "bdo_synchronized"=1;)"));
}

void Step890()
{
    // A mass of 12.34567 becomes 12.3457. Rows whose produced_type is NULL fail the test and keep
    // their mass.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "produced_mass"=ROUND("produced_mass", 4) WHERE "type"=1 AND "produced_type">2;)"));
}

} // namespace

void TUpdate88x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.80"), QStringLiteral("8.81"), 1, Step881);
    RunUpdateStepWithRetry(QStringLiteral("8.81"), QStringLiteral("8.82"), 1, Step882);
    RunUpdateStepWithRetry(QStringLiteral("8.82"), QStringLiteral("8.83"), 1, Step883);
    RunUpdateStepWithRetry(QStringLiteral("8.83"), QStringLiteral("8.84"), 1, Step884);
    RunUpdateStepWithRetry(QStringLiteral("8.84"), QStringLiteral("8.85"), 1, Step885);
    RunUpdateStepWithRetry(QStringLiteral("8.85"), QStringLiteral("8.86"), 1, Step886);
    RunUpdateStepWithRetry(QStringLiteral("8.86"), QStringLiteral("8.87"), 1, Step887);
    RunUpdateStepWithRetry(QStringLiteral("8.87"), QStringLiteral("8.88"), 1, Step888);
    RunUpdateStepWithRetry(QStringLiteral("8.88"), QStringLiteral("8.89"), 1, Step889);
    RunUpdateStepWithRetry(QStringLiteral("8.89"), QStringLiteral("8.90"), 3, Step890);
}
