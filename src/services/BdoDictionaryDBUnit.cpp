/*
 * Rewrites the BDO ids of four catalogue tables, each cleared and then refilled from the given
 * pairs.
 */
#include "BdoDictionaryDBUnit.h"

#include "DataUtils.h"
#include "FbQuery.h"

#include <QString>

namespace {

void StoreTableIds(TFbQuery &q, const char *table, const TBdoDictionaryDB::TIds &ids)
{
    // The name is placed in the SQL text, so it must be a constant.
    const QString name = QString::fromLatin1(table);
    // A row BDO does not list holds no id of an older fetch.
    q.SetSQL(QStringLiteral(R"(UPDATE "%1" SET "bdo_id"=NULL WHERE "bdo_id" IS NOT NULL)").arg(name));
    q.ExecSQL();
    q.SetSQL(QStringLiteral(R"(UPDATE "%1" SET "bdo_id"=:bdo_id WHERE "id"=:id)").arg(name));
    for (const auto &[id, bdoId] : ids) {
        // Skipping leaves the NULL set by the clearing statement.
        if (bdoId <= 0)
            continue;
        q.ParamByName("bdo_id").SetInteger(bdoId);
        q.ParamByName("id").SetInteger(id);
        q.ExecSQL();
    }
}

} // namespace

void TBdoDictionaryDB::StoreBdoIds(const TIds &wasteCodes, const TIds &recovery, const TIds &disposal,
                                   const TIds &countries)
{
    // One transaction covers all four tables, so a failure cannot leave them cleared but not
    // refilled.
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        StoreTableIds(q, "wastecode", wasteCodes);
        StoreTableIds(q, "recycling_method", recovery);
        StoreTableIds(q, "disposal_method", disposal);
        StoreTableIds(q, "bdo_country", countries);
    });
}
