#include "CleanerDaoUnit.h"

#include "AppErrors.h"
#include "DataUtils.h"
#include "FbClient.h"

#include <vector>

namespace {

struct TFillStep
{
    const char *fill;
    const char *check; // counts the rows still wrong
    const char *label;
};

// Each fill touches only the rows still NULL, so a correct database keeps
// every value, the departments' own choice of "cf_ld_no_decision" included.
const TFillStep FillSteps[] = {
    {"UPDATE \"bdo_kpo\" SET \"canceled\"=0 WHERE \"canceled\" IS NULL;",
     "SELECT COUNT(*) AS n FROM \"bdo_kpo\" WHERE \"canceled\" IS NULL", "A.56:1"},
    {"UPDATE \"bdo_kpok\" SET \"canceled\"=0 WHERE \"canceled\" IS NULL;",
     "SELECT COUNT(*) AS n FROM \"bdo_kpok\" WHERE \"canceled\" IS NULL", "A.57:1"},
    {"UPDATE \"bdo_kpok\" SET \"settled_status\"=0 WHERE \"settled_status\" IS NULL;",
     "SELECT COUNT(*) AS n FROM \"bdo_kpok\" WHERE \"settled_status\" IS NULL", "A.60:1"},
    {"UPDATE \"bdo_kpo\" SET \"issue_dpr\"=0 WHERE \"issue_dpr\" IS NULL;",
     "SELECT COUNT(*) AS n FROM \"bdo_kpo\" WHERE \"issue_dpr\" IS NULL", "A.64:1"},
    {"UPDATE \"department\" SET \"cf_ld_no_decision\"=0 WHERE \"cf_ld_no_decision\" IS NULL;",
     "SELECT COUNT(*) AS n FROM \"department\" WHERE \"cf_ld_no_decision\" IS NULL", "A.60:1"},
};

// Collection-point entries (register entries of type 2) are written right
// after their collection row, so an entry without its row belongs to the
// nearest collection row before it: the walk goes up from each collection row
// that no entry names, over the entries of type 2, and stops at the first id
// that is not one.
void RelinkCollectionEntries(TFbQuery &q)
{
    std::vector<int> orphans;
    q.SetSQL(QStringLiteral("SELECT pc.\"id\" FROM \"pszok_collect\" AS pc WHERE NOT EXISTS (SELECT 1 FROM "
                            "\"keo_element\" AS ke WHERE ke.\"pszok_collect_id\" = pc.\"id\") ORDER BY pc.\"id\""));
    q.Open();
    for (; !q.Eof(); q.Next())
        orphans.push_back(q.FieldByName("id").AsInteger());
    q.Close();

    for (const int collectId : orphans) {
        for (int entryId = collectId + 1;; ++entryId) {
            q.SetSQL(QStringLiteral("SELECT \"type\", \"pszok_collect_id\" FROM \"keo_element\" WHERE \"id\" = :id"));
            q.ParamByName("id").SetInteger(entryId);
            q.Open();
            const bool collectionEntry = !q.Eof() && q.FieldByName("type").AsInteger() == 2;
            const bool free = collectionEntry && q.FieldByName("pszok_collect_id").AsInteger() == 0;
            q.Close();
            if (!collectionEntry)
                break;
            if (!free)
                continue;
            q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"pszok_collect_id\" = :pszok_collect_id WHERE "
                                    "\"id\" = :id"));
            q.ParamByName("pszok_collect_id").SetInteger(collectId);
            q.ParamByName("id").SetInteger(entryId);
            q.ExecSQL();
        }
    }
}

} // namespace

void RunDatabaseRepairSteps(TFbQuery &q)
{
    for (const TFillStep &step : FillSteps) {
        q.SetSQL(QString::fromUtf8(step.fill));
        q.ExecSQL();
        q.SetSQL(QString::fromUtf8(step.check));
        q.Open();
        const int wrong = q.FieldByName("n").AsInteger();
        q.Close();
        if (wrong != 0)
            throw EAppError(QStringLiteral("Błąd aktualizacji bazy danych: weryfikacja danych ") +
                            QLatin1String(step.label));
    }
    RelinkCollectionEntries(q);
}

void TCleanerDao::RepairDatabase()
{
    // A fresh attachment: nothing of this program holds a transaction open.
    TFbDatabase &database = m_readQuery->Database();
    database.Close();
    database.Open();
    RunWritePassingErrors([this] { RunDatabaseRepairSteps(*m_updateQuery); });
}
