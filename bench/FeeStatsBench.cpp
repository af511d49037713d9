// The fee statistics of one company-year (`TDataDao::GetTechPlantStatsOfPeriod`:
// 1 000 installations of 2024, each with a source of two substance lines and
// 20 dated uses, 20 000 use rows in all) against the bare client fetching
// and decoding the rows they read, on one attachment, the two in turns. The
// statistics may take at most 1.1 times as long (the median of the rounds'
// ratios of wall times; they take 0.85-0.95 of it, so 1.5 would let a third
// more time pass: 15 ms of busy waiting put into the read, about 30 %, made
// 1.17); the program exits with 1 when they miss.

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPlants = 1000;
constexpr int kUsesPerPlant = 20;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 1.1;

// Installations kept per source; every other source burns solid fuel, every
// third one has a mass without permit; acrylonitrile and arsenic (both with
// rates in 2024) on each source, the second per percent of ash.
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE e INTEGER;
BEGIN
  WHILE (n < %1) DO
  BEGIN
    INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", "period_id", "semester",
      "kind", "decision_required", "entity", "mass", "mass_no_decision", "use_type", "deleted")
      VALUES (800000 + :n, 'Instalacja ' || :n, %3, %4, %5, 0, 0, 0, 'Mg', 0, 0, 1, 0);
    INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", "entity", "mass",
      "mass_no_decision", "combustion", "fuel_type", "ash", "sulfur", "flammable", "deleted")
      VALUES (810000 + :n, 800000 + :n, 'E' || :n, 'Mg', 40, IIF(MOD(:n, 3) = 0, 5, 0), IIF(MOD(:n, 2) = 0, -1, 0),
        1, 12.5, 0.8, 4, 0);
    INSERT INTO "fee_emission_tech_sub_to_source" ("id", "fee_emission_tech_source_id", "fee_emission_tech_sub_id",
      "rate", "efficacy", "ash", "sulfur", "deleted") VALUES (820000 + 2 * :n, 810000 + :n, 92000, 0.5, 10, 0, 0, 0);
    INSERT INTO "fee_emission_tech_sub_to_source" ("id", "fee_emission_tech_source_id", "fee_emission_tech_sub_id",
      "rate", "efficacy", "ash", "sulfur", "deleted") VALUES (820001 + 2 * :n, 810000 + :n, 92228, 0.02, 0, -1, 0, 0);
    e = 0;
    WHILE (e < %2) DO
    BEGIN
      INSERT INTO "fee_emission_tech_plant_use" ("id", "plant_id", "source_id", "mass", "date", "deleted")
        VALUES (830000 + :n * %2 + :e, 800000 + :n, 810000 + :n, 2, DATEADD(:e * 17 DAY TO DATE '2024-01-02'), 0);
      e = e + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

// What the statistics read, as the bare client asks for it.
const char *kBareSql =
    R"(SELECT p."id", p."use_type", p."mass", p."mass_no_decision", s."mass", s."mass_no_decision", s."combustion", )"
    R"(s."fuel_type", s."ash", s."sulfur", s."flammable", st."fee_emission_tech_sub_id", st."rate", st."efficacy", )"
    R"(st."ash", st."sulfur", sub."mg", f."fee" FROM "fee_emission_tech_plant" p, "fee_emission_tech_sources" s, )"
    R"("fee_emission_tech_sub_to_source" st, "fee_emission_tech_sub" sub, "fee_emission_tech_sub_fees" f WHERE )"
    R"(p."company_id"=199998 AND p."period_id"=1000007 AND p."semester"=0 AND p."kind"=0 AND p."deleted"=0 AND )"
    R"(s."fee_emission_tech_plant_id"=p."id" AND s."deleted"=0 AND st."fee_emission_tech_source_id"=s."id" AND )"
    R"(st."deleted"=0 AND sub."id"=st."fee_emission_tech_sub_id" AND f."fee_emission_tech_sub_id"=sub."id" AND )"
    R"(f."period_id"=p."period_id")";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-fee-stats-1"), [](const QString &file) {
        FillUpgradedCopy(file, QString::fromLatin1(kFillScript)
                                   .arg(kPlants)
                                   .arg(kUsesPerPlant)
                                   .arg(kCompany)
                                   .arg(kDepartment)
                                   .arg(kPeriod));
    });
    return source;
}

struct TFeeSession
{
    TTestDb db{TDbMode::Embedded, Filled()};
    TCompany company;
    TPeriod period;

    TFeeSession()
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        ReloadCachedList(clkAirSubstances);
        company.Id = kCompany;
        period.Id = kPeriod;
    }
    ~TFeeSession()
    {
        DetachDataServices();
        ClearCachedLists();
    }
};

std::unique_ptr<TFeeSession> g_session;
std::size_t g_rows = 0;
std::size_t g_read = 0;

void BM_FeeStats(benchmark::State &state)
{
    RunPairedRounds(
        state,
        [] {
            return TimeRun([] {
                TFeeTechPlantStatsList stats;
                g_session->db.Dao().GetTechPlantStatsOfPeriod(g_session->company, g_session->period, 0, 0, stats);
                g_rows = stats.size();
            });
        },
        [] { return TimeRun([] { g_read = FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareSql)); }); });
}

BENCHMARK(BM_FeeStats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    g_session = std::make_unique<TFeeSession>();
    // Both sides start from statements prepared and pages read once.
    TFeeTechPlantStatsList warm;
    g_session->db.Dao().GetTechPlantStatsOfPeriod(g_session->company, g_session->period, 0, 0, warm);
    FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareSql));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_session.reset();
    std::printf("info   %zu statistics rows from %zu lines read\n", g_rows, g_read);
    bounds.CheckRatio("fee statistics of a company-year against the bare client [ratio]", "BM_FeeStats", kBound);
    return bounds.ExitCode();
}
