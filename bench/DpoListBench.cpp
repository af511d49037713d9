// Opening the list of DPO and DPR documents the department issued ("DPR/DPO",
// "Wystawione") in a year of 10 000 documents: the read through the
// documents' data access and the grid filled, against the bare client
// fetching and decoding the same rows of the same table, on one attachment,
// the two in turns. The list may take at most its bound times as long (the
// median of the rounds' ratios of wall times); the program exits with 1 when
// it misses.

#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DpoListUnit.h"
#include "IsqlScript.h"
#include "ListFrameBench.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kDocuments = 10000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 1.5;
// The list's statements through the program's query against the bare
// replay, five turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 5;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// Documents of every kind, form and quarter of 2024, with both numbers; as
// many again in another department, which the list does not read.
const char *kDocumentFill = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
BEGIN
  WHILE (n < 2 * %1) DO
  BEGIN
    INSERT INTO "dpo" ("id", "dpo_number", "dpr_number", "department_id", "period_id", "dpo_type", "kind",
      "document_version", "quarter", "communal", "date", "deleted")
      VALUES (800000 + :n, 'DPO/' || :n || '/2024', 'DPR/' || :n || '/2024', IIF(:n < %1, %2, %2 + 1), %3,
        1 + MOD(:n, 2), MOD(:n, 3), 3, MOD(:n, 4), 0, DATEADD(MOD(:n, 360) DAY TO DATE '2024-01-01'),
        IIF(MOD(:n, 50) = 49, 1, 0));
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

// Every 50th document is deleted.
constexpr int kListed = kDocuments - kDocuments / 50;

const char *kBareDocumentSql =
    R"(SELECT "id", "dpo_number", "dpr_number", "department_id", "period_id", "contrahent_id", )"
    R"("contrahent_dep_id", "ripok_id", "ripok_dep_id", "decision_id", "person_id", "dpo_type", "kind", )"
    R"("document_version", "quarter", "communal", "date" FROM "dpo" WHERE "department_id"=199999 )"
    R"(AND "period_id"=1000007 AND "deleted"=0 ORDER BY "id")";

const TDatabaseTemplate &FilledDocuments()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-dpo-list-1"), [](const QString &file) {
        FillUpgradedCopy(file, QString::fromLatin1(kDocumentFill).arg(kDocuments).arg(kDepartment).arg(kPeriod));
    });
    return source;
}

using TDpoListSession = TListFrameSession<TDpoListFrame>;

std::unique_ptr<TDpoListSession> g_documents;

void BM_OpenDpoList(benchmark::State &state)
{
    RunListAgainstBareFetch(state, *g_documents->list, g_documents->db.Connection(), QByteArray(kBareDocumentSql),
                            kListed, "document");
}

BENCHMARK(BM_OpenDpoList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

// The list's statements run again through the program's query against the
// bare replay (QueryReplay.h): its fetch, half of the opening, would hide in
// the opening's figure.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    RunQueryAgainstReplay(
        state, g_documents->db.Connection(), [] { g_documents->list->ResetFrame(); }, kQueryTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    g_documents = std::make_unique<TDpoListSession>(FilledDocuments(), kCompany, kDepartment, kPeriod);
    // Both sides start from statements prepared and pages read once.
    g_documents->list->ResetFrame();
    FetchDecodedRows(g_documents->db.Connection(), QByteArray(kBareDocumentSql));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_documents.reset();
    bounds.CheckRatio("DPO/DPR list of 10 000 documents opened / bare fetch [ratio]", "BM_OpenDpoList", kBound);
    CheckQueryRatios(bounds, "the list's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
