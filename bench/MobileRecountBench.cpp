// "Przelicz z ewidencji" of the vehicle fee grid of one company-year
// (`TDataDao::SumMobileFuelUsedForYear`: 500 vehicles burning 12 fuels each,
// four intakes of each fuel in 2024, 24 000 intakes in all) against the bare
// client fetching and decoding the intakes it sums, on one attachment, the two
// in turns. The recount may take at most 0.93 of it (the median of the rounds'
// ratios of wall times; it took 0.79 of it on a machine others were building
// on, 2.9 s against 1.6 s before its sums were found by the vehicle's index
// alone; 30 % slower it took 0.96-1.01, which the former bound of 1.0 let
// through once); the program exits with 1 when it misses.
// The grid's own filling of the rows is not timed: the bare client has no grid.
// The recount is also held against the bare replay of its own statement, and
// so is the grid's load of its rows (at most 1.25; measured 1.05-1.07, and
// 1.37-1.41 with the load 30 % slower).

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
#include "StatementReplay.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kVehicles = 500;
constexpr int kFuels = 12;
constexpr int kIntakes = 4;
constexpr int kCompany = 199998;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 0.93;
constexpr double kReplayBound = 1.3; // measured 1.07, 1.09; 1.40, 1.41 with it 30 % slower
constexpr int kReplayTurns = 3;
constexpr double kGridLoadBound = 1.25;

// Twelve fuels of their own; each vehicle links all of them.
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE f INTEGER;
  DECLARE e INTEGER;
BEGIN
  f = 0;
  WHILE (f < %2) DO
  BEGIN
    INSERT INTO "mobile_fuel" ("id", "description", "conversion") VALUES (97000 + :f, 'Paliwo ' || :f, 0.8);
    f = f + 1;
  END
  WHILE (n < %1) DO
  BEGIN
    INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", "start_date", "end_date",
      "deleted") VALUES (700000 + :n, 'Pojazd ' || :n, 'PO' || :n, 91012, %4, '2020-01-01', '2091-08-25', 0);
    f = 0;
    WHILE (f < %2) DO
    BEGIN
      INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted")
        VALUES (710000 + :n * %2 + :f, 700000 + :n, 91012, 97000 + :f, 0);
      e = 0;
      WHILE (e < %3) DO
      BEGIN
        INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", "date", "expend",
          "deleted", "comment", "cf_price") VALUES (750000 + (:n * %2 + :f) * %3 + :e, 700000 + :n, %5, 97000 + :f,
          DATEADD(:e * 80 DAY TO TIMESTAMP '2024-01-03 10:00:00'), 25.5 + :e, 0, 'FV ' || :e, 150);
        e = e + 1;
      END
      f = f + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

// The intakes the recount sums, as the bare client asks for them.
const char *kBareSql =
    R"(SELECT u."mobile_id", u."mobile_fuel_id", u."expend" FROM "mobile_fuel_used" u JOIN "mobile" m ON )"
    R"(m."id"=u."mobile_id" WHERE m."company_id"=199998 AND m."deleted"=0 AND u."period_id"=1000007 AND )"
    R"(u."deleted"=0)";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-mobile-recount-1"), [](const QString &file) {
        FillUpgradedCopy(
            file, QString::fromLatin1(kFillScript).arg(kVehicles).arg(kFuels).arg(kIntakes).arg(kCompany).arg(kPeriod));
    });
    return source;
}

struct TRecountSession
{
    TTestDb db{TDbMode::Embedded, Filled()};
    TCompany company;
    TPeriodPtr period = std::make_shared<TPeriod>();

    TRecountSession()
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        ReloadCachedList(clkMobiles);
        company.Id = kCompany;
        period->Id = kPeriod;
        period->period_name = QStringLiteral("2024");
        period->date_from = QDate(2024, 1, 1);
        period->date_to = QDate(2024, 12, 31);
    }
    ~TRecountSession()
    {
        DetachDataServices();
        ClearCachedLists();
    }
};

std::unique_ptr<TRecountSession> g_session;
std::size_t g_rows = 0;
std::size_t g_read = 0;

// The program's recount of the year, timed.
TRunTimes TimeRecount()
{
    return TimeRun([] {
        TMobileDataList sums;
        g_session->db.Dao().SumMobileFuelUsedForYear(g_session->company, g_session->period, sums);
        g_rows = sums.size();
    });
}

void BM_MobileRecount(benchmark::State &state)
{
    RunPairedRounds(state, TimeRecount, [] {
        return TimeRun([] { g_read = FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareSql)); });
    });
}

BENCHMARK(BM_MobileRecount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

// The recount against the bare client replaying the statement it sent
// (StatementReplay.h), recorded once: the same sums by the engine on both
// sides. The bare fetch of the intakes is other work, which the load moves
// apart from the engine's sums: with the recount 30 % slower it measured
// 0.76-1.02, without 0.58-0.81, on the same cores within minutes.
void BM_MobileRecountAgainstReplay(benchmark::State &state)
{
    TMobileDataList sums;
    const TRecording recording = RecordStatements(
        [&] { g_session->db.Dao().SumMobileFuelUsedForYear(g_session->company, g_session->period, sums); });
    TStatementReplay replay(g_session->db.Connection(), recording);
    RunPairedRounds(
        state, TimeRecount, [&] { return TimeRun([&] { replay.RunAll(); }); }, kReplayTurns);
}

BENCHMARK(BM_MobileRecountAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// The grid's rows read for "Dane do raportu" (`GetMobileDataList`: each
// vehicle's fuels with their records of the year, 6 000 rows) against the
// bare client replaying the statement it sent.
std::size_t g_gridRows = 0;

TRunTimes TimeGridLoad()
{
    return TimeRun([] {
        TMobileDataList rows;
        g_session->db.Dao().GetMobileDataList(g_session->company, g_session->period, 0, rows);
        g_gridRows = rows.size();
    });
}

void BM_MobileGridLoadAgainstReplay(benchmark::State &state)
{
    TMobileDataList rows;
    const TRecording recording = RecordStatements(
        [&] { g_session->db.Dao().GetMobileDataList(g_session->company, g_session->period, 0, rows); });
    TStatementReplay replay(g_session->db.Connection(), recording);
    RunPairedRounds(
        state, TimeGridLoad, [&] { return TimeRun([&] { replay.RunAll(); }); }, kReplayTurns);
    if (g_gridRows != std::size_t(kVehicles * kFuels))
        state.SkipWithError("the grid does not read every vehicle's fuel");
}

BENCHMARK(BM_MobileGridLoadAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    g_session = std::make_unique<TRecountSession>();
    // Both sides start from statements prepared and pages read once.
    TMobileDataList warm;
    g_session->db.Dao().SumMobileFuelUsedForYear(g_session->company, g_session->period, warm);
    FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareSql));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_session.reset();
    std::printf("info   %zu grid rows recounted from %zu intakes read\n", g_rows, g_read);
    bounds.CheckRatio("vehicle fee grid recounted against the bare client [ratio]", "BM_MobileRecount", kBound);
    bounds.CheckRatio("  against the bare replay of its statement [ratio]", "BM_MobileRecountAgainstReplay",
                      kReplayBound);
    bounds.CheckRatio("vehicle fee grid's rows read against the bare replay of their statement [ratio]",
                      "BM_MobileGridLoadAgainstReplay", kGridLoadBound);
    return bounds.ExitCode();
}
