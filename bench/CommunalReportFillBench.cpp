// A communal report filled from the register: the commune's cards of 2024
// hold 100 000 entries (collected from properties, handed over without a
// transfer card, moved to a department) over five waste codes, 20 03 01 of
// an urban-rural commune split by area. The program's fill (the grouped
// reads, the lines and their processing lines with temporary ids) against
// the bare client replaying the statements the fill sent (StatementReplay.h,
// recorded once): the same grouped sums by the engine on both sides. By the
// wall clock, the two in turns, the median of the rounds' ratios: at most 1.2
// (measured 1.00, rounds 0.98-1.03; 1.30 with `FillFromRegister` 30 %
// slower); exits with 1 when it misses.
// The fill against the bare fetch of the entries, every column it reads
// decoded, is printed without a bound: the fetch moves 100 000 rows to the
// client, the fill has the engine sum them, other work that the load moves
// apart: 1.73, 2.24, 2.34 unchanged, 2.35-2.76 with the fill 30 % slower.

#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "CommunalReportBFUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "SampleDataServices.h"
#include "StatementReplay.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kEntries = 100000;
constexpr int kCommuneInfo = 7960000;
constexpr int kCommune = 2860;
constexpr double kReplayBound = 1.2;
// The fill's statements through the program's query against the bare replay:
// their runs (the engine's grouped sums, three quarters of the fill) 1.01
// unchanged, 1.34 with TFbQuery::Run 30 % slower; their rows' fetch 1.01, 1.34
// with TFbQuery::Next slower (load 20-28).
constexpr double kQueryRunBound = 1.15;
constexpr double kQueryFetchBound = 1.22;

// The commune served in 2024 (urban-rural) and a communal card per code, the
// entries spread over the year: three of five collected, one handed over,
// one moved to the department.
const char *kFillBlock = R"SQL(  DECLARE period INTEGER;
  DECLARE code INTEGER;
  DECLARE c INTEGER = 0;
  DECLARE n INTEGER = 0;
  DECLARE kind INTEGER;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name" = '2024' INTO :period;
  INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", "period_id",
    "commune_type", "deleted") VALUES (%1, 7, 455, %2, 199999, :period, 2, 0);
  FOR SELECT "id" FROM "wastecode" WHERE "code" IN ('20 03 01', '20 01 01', '20 01 02', '20 01 39', '20 02 01')
    ORDER BY "id" INTO :code DO
  BEGIN
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal",
      "communal_keo_type", "commune_id", "deleted")
      VALUES (7960001 + :c, 'KEOK ' || :c, 199999, :period, :code, -1, 0, %2, 0);
    c = c + 1;
  END
  WHILE (n < %3) DO
  BEGIN
    kind = CASE MOD(:n, 5) WHEN 3 THEN 13 WHEN 4 THEN 19 ELSE 10 END;
    INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", "received_mass", "given_mass",
      "commune_type", "commune_kind", "department_id", "deleted")
      VALUES (7970000 + :n, 7960001 + MOD(:n / 5, :c), :kind, 0,
        DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-01 08:00:00'), IIF(:kind = 10, 0.25, 0),
        0, IIF(:kind = 10, 0, 0.125), MOD(:n / 7, 2), MOD(:n / 3, 2), IIF(:kind = 19, 199999, NULL), 0);
    n = n + 1;
  END
END)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-communal-report-fill-1"), [](const QString &file) {
        FillUpgradedCopy(file, ExecuteBlockScript(kFillBlock).arg(kCommuneInfo).arg(kCommune).arg(kEntries));
    });
    return source;
}

// The commune's annual report of 2024 of every kind of property.
TCommunalReportPtr NewReport()
{
    auto report = std::make_shared<TCommunalReport>();
    report->commune_info = std::make_shared<TCommuneInfo>();
    report->commune_info->Id = kCommuneInfo;
    report->commune_kind = 2;
    report->semester = 1;
    report->whole_year = true;
    report->report_version = 2;
    return report;
}

// The register's masses the fill sums, counted once, to check both sides.
double CollectedMass(const TCommunalReport &report)
{
    double mass = 0;
    for (const auto &evidence : report.evidences)
        mass += evidence->collected_mass;
    return mass;
}

TRunTimes Fill(benchmark::State &state)
{
    TCommunalReportPtr report = NewReport();
    const TRunTimes times = TimeRun([&] { FillFromRegister(report); });
    // 60 000 collected entries of 0.25 Mg; six lines: 20 03 01 in two areas.
    if (report->evidences.size() != 6 || CollectedMass(*report) != 15000)
        state.SkipWithError("the fill does not read every entry");
    return times;
}

// The bare client: the entries of the commune's cards in the year, with the
// columns the fill's reads take from them.
TRunTimes Fetch(TDbConnection &connection, benchmark::State &state)
{
    std::size_t rows = 0;
    const TRunTimes times = TimeRun([&] {
        rows = FetchDecodedRows(
            connection,
            QStringLiteral(R"(SELECT keo."wastecode_id", k_e."type", k_e."commune_type", k_e."commune_kind", )"
                           R"(k_e."community_mass", k_e."received_mass", k_e."given_mass", k_e."department_id", )"
                           R"(k_e."plant_id", k_e."recycling_method_id", k_e."kpo_id" FROM "keo_element" k_e JOIN )"
                           R"("keo" keo ON keo."id"=k_e."keo_id" WHERE keo."commune_id"=%1 AND keo."deleted"=0 )"
                           R"(AND k_e."deleted"=0 AND k_e."date" >= '2024-01-01' AND k_e."date" < '2025-01-01')")
                .arg(kCommune)
                .toUtf8());
    });
    if (rows != std::size_t(kEntries))
        state.SkipWithError("the bare fetch does not read every entry");
    return times;
}

void BM_FillReport(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Filled()};
    const TSampleDataServices services(db.Dao());
    RunPairedRounds(
        state, [&] { return Fill(state); }, [&] { return Fetch(db.Connection(), state); });
}

BENCHMARK(BM_FillReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The fill against the bare client replaying the statements it sent
// (StatementReplay.h), recorded once: the same grouped reads by the engine on
// both sides, what the fill spends over them its own.
void BM_FillAgainstReplay(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Filled()};
    const TSampleDataServices services(db.Dao());
    const TRecording recording = RecordStatements([] { FillFromRegister(NewReport()); });
    TStatementReplay replay(db.Connection(), recording);
    RunPairedRounds(
        state, [&] { return Fill(state); }, [&] { return TimeRun([&] { replay.RunAll(); }); });
    state.counters["statements"] = double(replay.Size());
}

BENCHMARK(BM_FillAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

// The fill's statements run again through the program's query against the
// bare replay, in two parts: a slower run or fetch of the query would hide in
// the fill's figure.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Filled()};
    const TSampleDataServices services(db.Dao());
    const TRecording recording = RecordStatements([] { FillFromRegister(NewReport()); });
    TStatementReplay replay(db.Connection(), recording);
    RunPairedRoundsOfParts(
        state, kQueryParts, [&] { return RunThroughQuery(recording); }, [&] { return ReplayInParts(replay); });
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    std::printf("info   Communal report filled from 100 000 register entries / bare fetch of the entries: %.3f\n",
                bounds.Counter("BM_FillReport", "ratio"));
    bounds.CheckRatio("Communal report filled from 100 000 register entries / bare replay of its statements [ratio]",
                      "BM_FillAgainstReplay", kReplayBound);
    bounds.CheckRatio("  its statements run by the program's query / by the bare replay [ratio]",
                      "BM_QueryAgainstReplay", kQueryRunBound, "run");
    bounds.CheckRatio("  their rows fetched by the program's query / by the bare replay [ratio]",
                      "BM_QueryAgainstReplay", kQueryFetchBound, "fetch");
    return bounds.ExitCode();
}
