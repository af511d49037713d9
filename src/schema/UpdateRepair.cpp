#include "UpdateRepair.h"

#include "FbClient.h"
#include "FbQuery.h"
#include "UpdateDBUtils.h"
#include "UpdateSchemaUtils.h"

#include <vector>

namespace {

// Sets the column to 0 where it is NULL and checks that no NULL is left.
void RepairNullFlag(const QString &table, const QString &column, const QString &label)
{
    const QString empty = QStringLiteral(R"("%1" IS NULL)").arg(column);
    FillAndVerify(table, QStringLiteral(R"("%1"=0)").arg(column), empty, label, empty);
}

} // namespace

void RepairBdoKpoCanceled()
{
    RepairNullFlag(QStringLiteral("bdo_kpo"), QStringLiteral("canceled"), QStringLiteral("A.56:1"));
}

void RepairBdoKpokCanceled()
{
    RepairNullFlag(QStringLiteral("bdo_kpok"), QStringLiteral("canceled"), QStringLiteral("A.57:1"));
}

void RepairBdoKpokSettledStatus()
{
    RepairNullFlag(QStringLiteral("bdo_kpok"), QStringLiteral("settled_status"), QStringLiteral("A.60:1"));
}

void RepairBdoKpoIssueDpr()
{
    RepairNullFlag(QStringLiteral("bdo_kpo"), QStringLiteral("issue_dpr"), QStringLiteral("A.64:1"));
}

void RepairDepartmentNoDecision()
{
    RepairNullFlag(QStringLiteral("department"), QStringLiteral("cf_ld_no_decision"), QStringLiteral("A.60:1"));
}

// Entry ids and collection ids come from the one generator, so the receipts
// written together with a collection follow its id.
void RelinkPszokCollectEntries()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(SELECT pc."id" FROM "pszok_collect" pc LEFT JOIN "keo_element" ke ON ke."pszok_collect_id"=pc."id" WHERE ke."id" IS NULL ORDER BY pc."id";)"));
    query.Open();
    std::vector<int> collections;
    while (!query.Eof()) {
        collections.push_back(query.FieldByName("id").AsInteger());
        query.Next();
    }
    query.Close();

    for (const int collection : collections) {
        for (qint64 entry = qint64(collection) + 1;; ++entry) {
            query.SetSQL(QStringLiteral(
                R"(SELECT ke."id",ke."pszok_collect_id" FROM "keo_element" ke WHERE ke."id"=:id AND ke."type"=2;)"));
            query.ParamByName("id").SetInt64(entry);
            query.Open();
            if (query.Eof()) {
                query.Close();
                break;
            }
            const bool linked = query.FieldByName("pszok_collect_id").AsInteger() != 0;
            query.Close();
            if (linked)
                continue;
            query.SetSQL(QStringLiteral(
                R"(UPDATE "keo_element" ke SET ke."pszok_collect_id"=:pszok_collect_id WHERE ke."id"=:id;)"));
            query.ParamByName("pszok_collect_id").SetInteger(collection);
            query.ParamByName("id").SetInt64(entry);
            query.ExecSQL();
        }
    }
}

void RepairDatabaseData()
{
    TFbTransaction &transaction = UpdateSql().Transaction();
    if (transaction.InTransaction())
        transaction.Rollback();
    transaction.StartTransaction();
    try {
        RepairBdoKpoCanceled();
        RepairBdoKpokCanceled();
        RepairBdoKpokSettledStatus();
        RepairBdoKpoIssueDpr();
        RepairDepartmentNoDecision();
        RelinkPszokCollectEntries();
        UpdateSql().Close();
        transaction.Commit();
    } catch (...) {
        UpdateSql().Close();
        if (transaction.InTransaction()) {
            try {
                transaction.Rollback();
            } catch (...) {
                // The routine's own error is the one to report.
            }
        }
        throw;
    }
}
