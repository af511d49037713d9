// The full refresh of the alerts (`TAlertBA::RefreshAllAlerts`, as a change
// of department runs it) for a department with 10 primary permits and 200 000
// register entries, against the bare client replaying the statements the
// refresh sent (StatementReplay.h) on a fresh copy in the same process,
// prepared untimed; the program's side is the refresh timed by the wall clock
// (its statements, rows, beans, merges and texts). The two in turns, the
// median of the rounds' ratios: at most 1.2 (measured 0.98, 1.00, rounds
// 0.92-1.13; 1.30 with the refresh 30 % slower); exits with 1 when it misses.
// Beside it, printed without a bound, the refresh against isql-fb running the
// same statements with their values written in (the sum of the "Elapsed time"
// it reports for each), each side from a fresh attachment: isql-fb is another
// process started afresh each round, and its time swung from 8.8 to 12.4 s
// within one run at load 2 while the refresh's stayed at 8.0-10.6 s, the
// rounds' ratios 0.65-1.19 (0.91-1.02 and 1.34 in other runs of unchanged
// code, 1.16 with the refresh 30 % slower): no bound tells the two apart.

#include "AlertBAUnit.h"
#include "AlertBFUnit.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "ContextServicesUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DecisionBFUnit.h"
#include "FbQuery.h"
#include "IsqlScript.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "ReplayOnCopy.h"
#include "TestDb.h"
#include "WarehouseBFUnit.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 200000;
constexpr int kPermits = 10;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kReplayBound = 1.2;
// Three of the refresh's checks, each against the bare replay of its own
// statements: processing without a permit (two fifths of the refresh), the
// storage limits read per permit and the collection without a permit (a
// fifth each).
constexpr double kCheckBound = 1.2;
// The refresh's statements through the program's query against the bare
// replay (QueryReplay.h): their runs and their rows' fetch.
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// Five installations (three processing ones), 40 waste codes with a card
// each in 2024, 10 primary permits starting two weeks apart over the year,
// each with four codes (collection allowed), a production line and two
// processing lines (in an installation, outside) per code and storage
// limits of the permit and of its codes; 20 batches; the entries cycle
// through production in an installation, production by processing,
// processing in and outside installations, receipt and hand-over.
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE k INTEGER;
  DECLARE code INTEGER;
  DECLARE t INTEGER;
BEGIN
  WHILE (n < 5) DO
  BEGIN
    INSERT INTO "plant" ("id", "department_id", "name", "shortname", "kind", "capacity", "deleted")
      VALUES (700000 + :n, %2, 'Instalacja ' || :n, 'Inst. ' || :n, IIF(:n < 3, 0, 1), 1000, 0);
    n = n + 1;
  END
  INSERT INTO "warehouse" ("id", "department_id", "name", "deleted") VALUES (700100, %2, 'Plac', 0);
  n = 0;
  FOR SELECT FIRST 40 "id" FROM "wastecode" WHERE "level" = 2 AND "id" >= 3700 ORDER BY "id" INTO :code DO
  BEGIN
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "initial_mass",
      "deleted") VALUES (710000 + :n, 'K' || :n, %2, %3, :code, 0, 1, 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < 20) DO
  BEGIN
    INSERT INTO "part_nr" ("id", "name", "department_id", "period_id", "method_type", "plant_id",
      "recycling_method_id", "disposal_method_id")
      VALUES (720000 + :n, 'Partia ' || :n, %2, %3, MOD(:n, 2), IIF(MOD(:n, 2) = 0, 700000 + MOD(:n, 3), NULL),
        IIF(MOD(:n, 4) < 2, 4112, NULL), IIF(MOD(:n, 4) < 2, NULL, 4210));
    n = n + 1;
  END
  n = 0;
  WHILE (n < %4) DO
  BEGIN
    INSERT INTO "decision" ("id", "department_id", "sign", "from_date", "expire_date", "kind", "deleted")
      VALUES (730000 + :n, %2, 'OŚ.' || :n, DATEADD(14 * :n DAY TO DATE '2024-01-01'), DATE '2091-08-25', 0, 0);
    INSERT INTO "decision_warehouse" ("id", "decision_id", "warehouse_id", "year_limit", "temporary_limit",
      "date_from", "date_to", "deleted") VALUES (731000 + :n, 730000 + :n, 700100, 50, 10, DATE '2024-01-01',
      DATE '2091-08-25', 0);
    k = 0;
    WHILE (k < 4) DO
    BEGIN
      INSERT INTO "decision_code" ("id", "decision_id", "wastecode_id", "collect", "date_from", "date_to", "deleted")
        SELECT 732000 + :n * 4 + :k, 730000 + :n, "wastecode_id", IIF(MOD(:k, 2) = 0, -1, 0),
          DATEADD(14 * :n DAY TO DATE '2024-01-01'), DATE '2091-08-25', 0
        FROM "keo" WHERE "id" = 710000 + :n * 4 + :k;
      INSERT INTO "decision_warehouse" ("id", "decision_code_id", "warehouse_id", "year_limit", "temporary_limit",
        "date_from", "date_to", "deleted") VALUES (733000 + :n * 4 + :k, 732000 + :n * 4 + :k, 700100, 5, 1,
        DATE '2024-01-01', DATE '2091-08-25', 0);
      INSERT INTO "decision_code_element" ("id", "decision_code_id", "element_type", "method_type", "plant_id",
        "mass", "deleted") VALUES (734000 + (:n * 4 + :k) * 3, 732000 + :n * 4 + :k, 0, 0, 700000 + MOD(:k, 3), 20, 0);
      INSERT INTO "decision_code_element" ("id", "decision_code_id", "element_type", "method_type", "plant_id",
        "recycling_method_id", "mass", "deleted") VALUES (734000 + (:n * 4 + :k) * 3 + 1, 732000 + :n * 4 + :k, 1,
        0, 700000 + MOD(:k, 3), 4112, 30, 0);
      INSERT INTO "decision_code_element" ("id", "decision_code_id", "element_type", "method_type",
        "recycling_method_id", "mass", "deleted") VALUES (734000 + (:n * 4 + :k) * 3 + 2, 732000 + :n * 4 + :k, 1,
        1, 4112, 30, 0);
      k = k + 1;
    END
    n = n + 1;
  END
  n = 0;
  WHILE (n < %1) DO
  BEGIN
    t = MOD(n, 6);
    INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "produced_type", "produced_mass", "received_mass",
      "given_mass", "manage_mass", "plant_id", "part_nr_id", "connected_type", "deleted")
      VALUES (740000 + :n, 710000 + MOD(:n, 40),
        CASE :t WHEN 0 THEN 1 WHEN 1 THEN 1 WHEN 2 THEN 4 WHEN 3 THEN 3 WHEN 4 THEN 9 ELSE 7 END,
        DATEADD(MOD(:n, 366) DAY TO TIMESTAMP '2024-01-01 08:00:00'),
        IIF(:t = 0, 1, IIF(:t = 1, 3, NULL)), IIF(:t < 2, 0.01, NULL), IIF(:t = 4, 0.01, NULL),
        IIF(:t = 5, 0.01, NULL), IIF(:t IN (2, 3), 0.01, NULL),
        IIF(:t = 0, 700000 + MOD(:n, 5), NULL), IIF(:t IN (1, 2, 3), 720000 + MOD(:n, 20), NULL), 0, 0);
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-alerts-1"), [](const QString &file) {
        FillUpgradedCopy(file,
                         QString::fromUtf8(kFillScript).arg(kEntries).arg(kDepartment).arg(kPeriod).arg(kPermits));
    });
    return source;
}

// The program's context on a fresh attachment: the sample company's
// department in 2024 with the catalogues the start-up caches and the loaders
// of the permits, installations and warehouses.
struct TAlertSession
{
    TTestDb db{TDbMode::Embedded, Filled()};

    TAlertSession()
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        InstallDecisionServices();
        AttachWarehouseServices();
        ContextServices().LoadWasteCodes();
        ContextServices().LoadRecyclingMethods();
        ContextServices().LoadDisposalMethods();
        db.Dao().LoadPeriods(CachedPeriodList());
        auto company = std::make_shared<TCompany>();
        company->Id = kCompany;
        auto department = std::make_shared<TDepartment>();
        department->Id = kDepartment;
        department->company = company;
        WorkingContext() = TWorkingContext{company, department, BeanWithId(CachedPeriodList(), kPeriod), 0};
    }
    ~TAlertSession()
    {
        WorkingContext() = TWorkingContext{};
        DetachDataServices();
        ClearCachedLists();
    }
};

int g_alerts = 0;
int g_statements = 0;

// The statements a refresh sends, each as isql gets it.
QString RecordedScript()
{
    QString script = QStringLiteral("SET LIST ON;\nSET STATS ON;\n");
    g_statements = 0;
    TAlertSession session;
    TFbQuery::SetStatementObserver([&script](const TFbQuery &query) {
        QString statement = WithLiterals(query).trimmed();
        while (statement.endsWith(u';'))
            statement.chop(1);
        script += statement + QStringLiteral(";\n");
        ++g_statements;
    });
    AlertBA().RefreshAllAlerts();
    TFbQuery::SetStatementObserver({});
    return script;
}

void BM_RefreshAllAlerts(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString scriptFile = folder.path() + QStringLiteral("/alerts.sql");
    WriteTextFile(scriptFile, RecordedScript());
    const QString file = Filled().CopyTo(folder.path());
    RunPairedRounds(
        state,
        [] {
            TAlertSession session;
            const TRunTimes times = TimeRun([] { AlertBA().RefreshAllAlerts(); });
            g_alerts = AlertBA().Count();
            return times;
        },
        [&] {
            const std::vector<double> seconds = ReportedElapsedSeconds(RunIsqlScript(scriptFile, file));
            if (int(seconds.size()) != g_statements)
                state.SkipWithError("isql-fb did not report every statement");
            TRunTimes times;
            times.wall = std::accumulate(seconds.begin(), seconds.end(), 0.0) * 1e3;
            // Another process's time: nothing to compare the processor's with.
            times.cpu = std::numeric_limits<double>::quiet_NaN();
            return times;
        });
}

// The same refresh against the bare client replaying the statements it sent,
// on a fresh copy in the same process (prepared untimed): the engine's own
// work on the same rows, which the load meets as the program does.
void BM_RefreshAgainstReplay(benchmark::State &state)
{
    TRecording recording;
    {
        TAlertSession session;
        recording = RecordStatements([] { AlertBA().RefreshAllAlerts(); });
    }
    RunPairedRounds(
        state,
        [] {
            TAlertSession session;
            return TimeRun([] { AlertBA().RefreshAllAlerts(); });
        },
        [&] { return ReplayOnCopy(Filled(), recording); });
}

BENCHMARK(BM_RefreshAllAlerts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RefreshAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The refresh's checks that take a fifth of it or more, each alone against
// the bare replay of the statements it sent, in parts: their time is nearly
// all the engine's, so that 30 % more of one moves the whole refresh by less
// than its spread.
const std::vector<std::string> kCheckParts{"processing", "per permit", "collected"};

std::vector<std::function<void()>> Checks()
{
    TAlertBF &checks = AlertBF();
    return {[&checks] {
                benchmark::DoNotOptimize(checks.ListPlantProcessingWithoutDecision().size());
                benchmark::DoNotOptimize(checks.ListOutsideProcessingWithoutDecision().size());
            },
            [&checks] {
                for (const auto &list : {checks.ListDecisionYearLimitExceeded(), checks.ListCodeYearLimitExceeded(),
                                         checks.ListCodeTemporaryLimitExceeded()})
                    benchmark::DoNotOptimize(list.size());
            },
            [&checks] { benchmark::DoNotOptimize(checks.ListCollectedWithoutPermit().size()); }};
}

void BM_ChecksAgainstReplay(benchmark::State &state)
{
    TAlertSession session;
    const std::vector<std::function<void()>> checks = Checks();
    RunPartsAgainstReplays(state, kCheckParts, session.db.Connection(), checks);
}

BENCHMARK(BM_ChecksAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The refresh's statements run again through the program's query against the
// bare replay, on one attachment.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TAlertSession session;
    RunQueryAgainstReplay(state, session.db.Connection(), [] { AlertBA().RefreshAllAlerts(); });
}

BENCHMARK(BM_QueryAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    CreateSettings();
    // The main window's counter and tree: nothing to show here.
    TMainServices &main = MainServices();
    main.ShowAlertCount = [](int) {};
    main.ShowAlertTree = [](const std::vector<TAlertTreeGroup> &) {};
    main.ShowMessagesHint = [](const QString &) {};
    main.ArrangeTopBarButtons = [] {};
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    std::printf("info   refresh: %d alerts, %d statements\n", g_alerts, g_statements);
    std::printf("info   RefreshAllAlerts against isql-fb: %.3f\n", bounds.Counter("BM_RefreshAllAlerts", "ratio"));
    bounds.CheckRatio("RefreshAllAlerts against the bare replay of its statements [ratio]", "BM_RefreshAgainstReplay",
                      kReplayBound);
    for (const std::string &part : kCheckParts)
        bounds.CheckRatio("  the checks of " + part + " / the bare replay of their statements [ratio]",
                          "BM_ChecksAgainstReplay", kCheckBound, part);
    CheckQueryRatios(bounds, "the refresh's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
