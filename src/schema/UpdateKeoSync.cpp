/*
 * These updates correct the BDO sync flag and status of KEO entries in bulk, through the shared
 * update query. The reset selects on flag 0, so it also picks up entries that the clearing step
 * has just set to 0, provided it runs after it.
 */
#include "UpdateKeoSync.h"

#include "FbQuery.h"
#include "UpdateDBUtils.h"

void ClearSyncOfEntriesWithoutBdoId()
{
    // The LEFT JOIN keeps entries whose BDO row is gone; their "bdo_id" comes back NULL and
    // matches too.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" k SET k."bdo_synchronized"=0 WHERE k."bdo_synchronized"=-1 AND k."bdo_keo_element_id">0 AND k."id" IN (SELECT ke."id" FROM "keo_element" ke LEFT JOIN "bdo_keo_element" be ON ke."bdo_keo_element_id"=be."id" WHERE be."bdo_id"='' OR  be."bdo_id" IS NULL);)"));
}

void ResetStateOfUnsyncedEntries()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "entry_status"=1 WHERE "bdo_synchronized"=0 AND "entry_status"=2;)"));
}

void MarkSyncOfEntriesWithBdoId(int from, int to)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(UPDATE "keo_element" k SET k."bdo_synchronized"=:sync_to WHERE k."bdo_synchronized"=:sync_from AND k."bdo_keo_element_id">0 AND k."id" IN (SELECT ke."id" FROM "keo_element" ke LEFT JOIN "bdo_keo_element" be ON ke."bdo_keo_element_id"=be."id" WHERE be."bdo_id"<>'' AND  be."bdo_id" IS NOT NULL);)"));
    query.ParamByName("sync_from").SetInteger(from);
    query.ParamByName("sync_to").SetInteger(to);
    query.ExecSQL();
}
