// Opening the installation list of "Emisja technologiczna" (frame 173) of a
// company-year with 1 000 installations: the read through the fee data
// access and the grid filled, against the bare client fetching and decoding
// the same rows of the same table, on one attachment, the two in turns. The
// list may take at most 1.5 times as long as its data load alone (the median
// of the rounds' ratios of wall times). Measured optimised while other builds
// loaded the machine (load 10 to 15 on 8 cores): 1.24 to 1.49, 1.34 on
// the cores kept for measuring; a quarter above that would pass 1.5, so the
// bound stays 1.5. The program exits with 1 when it misses.

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "FeePlantListUnit.h"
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

constexpr int kPlants = 1000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 1.5;
// The list's statements through the program's query against the bare
// replay, five turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 5;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// Installations of technological emission with every column the list reads
// filled, each with a source (which the list does not read).
const char *kPlantListFill = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
BEGIN
  WHILE (n < %1) DO
  BEGIN
    INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", "period_id", "semester",
      "kind", "decision_required", "entity", "mass", "mass_no_decision", "use_type", "comment", "power",
      "large_plant", "deleted")
      VALUES (800000 + :n, 'Instalacja lakiernicza nr ' || :n, %2, %3, %4, 0, 0, IIF(MOD(:n, 2) = 0, -1, 0), 'Mg',
        40 + MOD(:n, 7), IIF(MOD(:n, 3) = 0, 5, 0), MOD(:n, 2), 'Hala ' || MOD(:n, 12), 0, 0, 0);
    INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", "entity", "mass",
      "mass_no_decision", "combustion", "fuel_type", "deleted")
      VALUES (810000 + :n, 800000 + :n, 'E' || :n, 'Mg', 40, 0, 0, 0, 0);
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

const char *kBarePlantSql = R"(SELECT * FROM "fee_emission_tech_plant" WHERE "company_id"=199998 AND "semester"=0 )"
                            R"(AND "period_id"=1000007 AND "kind"=0 AND "deleted"=0 ORDER BY "id")";

const TDatabaseTemplate &FilledPlants()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-fee-plant-list-1"), [](const QString &file) {
        FillUpgradedCopy(file,
                         QString::fromLatin1(kPlantListFill).arg(kPlants).arg(kCompany).arg(kDepartment).arg(kPeriod));
    });
    return source;
}

using TPlantListSession = TListFrameSession<TFeePlantListFrame>;

std::unique_ptr<TPlantListSession> g_plantList;

void BM_OpenPlantList(benchmark::State &state)
{
    RunListAgainstBareFetch(state, *g_plantList->list, g_plantList->db.Connection(), QByteArray(kBarePlantSql), kPlants,
                            "installation");
}

BENCHMARK(BM_OpenPlantList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

// The list's statements run again through the program's query against the
// bare replay (QueryReplay.h): its fetch, a third of the opening, would hide
// in the opening's figure.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    RunQueryAgainstReplay(
        state, g_plantList->db.Connection(), [] { g_plantList->list->ResetFrame(); }, kQueryTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    g_plantList = std::make_unique<TPlantListSession>(FilledPlants(), kCompany, kDepartment, kPeriod);
    // Both sides start from statements prepared, pages read and the departments cached once.
    g_plantList->list->ResetFrame();
    FetchDecodedRows(g_plantList->db.Connection(), QByteArray(kBarePlantSql));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_plantList.reset();
    bounds.CheckRatio("installation list of 1 000 installations opened / bare fetch [ratio]", "BM_OpenPlantList",
                      kBound);
    CheckQueryRatios(bounds, "the list's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
