// The KPO register (list 483) loaded for the whole period by "Wczytaj": the
// sender's cards with transport confirmed and received, the four summing
// queries of the masses register entries account for, the grid filled and
// its "Suma" row totalled. A department holds 20 000 cards with 100 000
// register entries (five a card), another one 2 000 cards with 10 000. By
// the wall clock, the list's side and the reference in turns, the median of
// the rounds' figures; each check exits with 1 when it misses its bound:
// - the big register loads in at most one and a half times the time the bare client
//   takes to fetch the same rows (the cards and the entries the sums read);
// - the load grows linearly from 2 000 to 20 000 cards: its growth is at
//   most 1.45 times the growth of the bare fetch.

#include "BdoKpoBFUnit.h"
#include "BdoKpoEvidenceListUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "SampleDepartment.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kBigCards = 20000;
constexpr int kSmallCards = 2000;
constexpr int kEntriesPerCard = 5;
constexpr int kCompany = 199998;
constexpr int kBigDepartment = 199999;
constexpr int kSmallDepartment = 7950000;
constexpr double kLoadBound = 1.5;
constexpr double kGrowthBound = 1.45;
// The cards' list against the replay of its statements: 1.49-1.54 (the
// beans made of the rows against the rows decoded), 1.9-2.1 with the list 30 %
// slower.
constexpr double kCardListBound = 1.7;
// The masses' sums against the replay of their statement.
constexpr double kMassSumsBound = 1.2;
// The read's statements through the program's query against the bare
// replay, three turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 3;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// Per department a KEO card of the first code and the sender's cards of
// 2024, status 4 and 7 in turns, each recorded by five forwarded entries.
const char *kFillBlock = R"SQL(  DECLARE period INTEGER;
  DECLARE code INTEGER;
  DECLARE d INTEGER = 0;
  DECLARE dep INTEGER;
  DECLARE cards INTEGER;
  DECLARE n INTEGER;
  DECLARE e INTEGER;
  DECLARE kpo INTEGER;
  DECLARE entry INTEGER = 8000000;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name" = '2024' INTO :period;
  SELECT FIRST 1 "id" FROM "wastecode" WHERE "level" = 2 ORDER BY "id" INTO :code;
  INSERT INTO "department" ("id", "company_id", "name", "longname", "default", "deleted")
    VALUES (%2, %5, 'Oddział B', 'Oddział B', 0, 0);
  WHILE (d < 2) DO
  BEGIN
    dep = CASE d WHEN 0 THEN %1 ELSE %2 END;
    cards = CASE d WHEN 0 THEN %3 ELSE %4 END;
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "deleted")
      VALUES (7900000 + :d, 'K', :dep, :period, :code, 0, 0);
    n = 0;
    WHILE (n < cards) DO
    BEGIN
      kpo = 6000000 + :d * 100000 + :n;
      INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", "bdo_id", "status",
        "version", "wastecode_id", "is_ex", "mass", "corrected_mass", "planned_date", "transport_date",
        "accepted_date", "car_number", "sender_type", "service_produced", "commited", "deleted")
        VALUES (:kpo, %5, :dep, :period, 0, 'KPO/' || :kpo || '/2024', 'b' || :kpo, IIF(MOD(:n, 2) = 0, 4, 7), 2,
          :code, 0, 2.5, 2.5, DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-01 08:00:00'),
          DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-01 08:00:00'),
          DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-01 12:00:00'), 'PO 1', 255, 0, 0, 0);
      e = 0;
      WHILE (e < %6) DO
      BEGIN
        INSERT INTO "bdo_keo_element" ("id", "bdo_id", "keo_id", "bdo_kpo_id", "kpo_id", "date", "mass",
          "element_type", "given_type", "deleted")
          VALUES (:entry, 'e' || :entry, 'k', :kpo, 'b' || :kpo, DATEADD(MOD(:n, 360) DAY TO DATE '2024-01-01'), 0.5,
            1, 1, 0);
        INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass",
          "bdo_keo_element_id", "bdo_synchronized", "entry_status", "deleted")
          VALUES (:entry, 7900000 + :d, 7, 0, DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-01 12:00:00'), 0.5,
            :entry, -1, 2, 0);
        entry = entry + 1;
        e = e + 1;
      END
      n = n + 1;
    END
    d = d + 1;
  END
END)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-kpo-register-2"), [](const QString &file) {
        FillUpgradedCopy(file, ExecuteBlockScript(kFillBlock)
                                   .arg(kBigDepartment)
                                   .arg(kSmallDepartment)
                                   .arg(kBigCards)
                                   .arg(kSmallCards)
                                   .arg(kCompany)
                                   .arg(kEntriesPerCard));
    });
    return source;
}

struct TBench
{
    std::unique_ptr<TBenchSession> session;
    std::unique_ptr<TBdoKpoEvidenceListFrame> list;
};

TBench &Bench()
{
    static TBench bench;
    return bench;
}

// "Wczytaj" of the whole period in the department.
TRunTimes Load(int department, int expected, benchmark::State &state)
{
    EnterSampleDepartment(department);
    TBdoKpoEvidenceListFrame &list = *Bench().list;
    const TRunTimes times = TimeRun([&] {
        list.SetMonth(0);
        list.ResetFrame();
        benchmark::DoNotOptimize(list.BeanGrid->Model->SumText(7));
        benchmark::DoNotOptimize(list.BeanGrid->Model->CellText(0, 23));
    });
    if (list.BeanGrid->Model->ShownCount() != expected)
        state.SkipWithError("the register does not show every card");
    return times;
}

// The bare client: the department's cards and the register entries the sums read.
TRunTimes Fetch(int department, int expected, benchmark::State &state)
{
    TDbConnection &connection = *Bench().session->connection;
    std::size_t cards = 0;
    const TRunTimes times = TimeRun([&] {
        cards = FetchDecodedRows(connection, QStringLiteral(R"(SELECT * FROM "bdo_kpo" WHERE "department_id"=%1 )"
                                                            R"(AND "period_id"=%2 AND "deleted"=0 AND "role"=0 )"
                                                            R"(AND "status" IN (4, 7) ORDER BY "id")")
                                                 .arg(department)
                                                 .arg(WorkingContext().CurrentPeriod->Id)
                                                 .toUtf8());
        benchmark::DoNotOptimize(FetchDecodedRows(
            connection, QStringLiteral(R"(SELECT be."bdo_kpo_id", be."date", ke."given_mass", ke."received_mass" )"
                                       R"(FROM "keo_element" ke JOIN "keo" k ON k."id"=ke."keo_id" )"
                                       R"(JOIN "bdo_keo_element" be ON be."id"=ke."bdo_keo_element_id" )"
                                       R"(WHERE ke."deleted"=0 AND k."department_id"=%1)")
                            .arg(department)
                            .toUtf8()));
    });
    if (int(cards) != expected)
        state.SkipWithError("the bare fetch does not read every card");
    return times;
}

void BM_LoadRegister(benchmark::State &state)
{
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"20 000", "2 000"},
        [&] {
            return TPartTimes{Load(kBigDepartment, kBigCards, state), Load(kSmallDepartment, kSmallCards, state)};
        },
        [&] {
            return TPartTimes{Fetch(kBigDepartment, kBigCards, state), Fetch(kSmallDepartment, kSmallCards, state)};
        });
    std::vector<double> growth;
    for (const TPairedRound &round : rounds)
        growth.push_back((round.measured[0].cpu - round.measured[1].cpu) /
                         (round.reference[0].cpu - round.reference[1].cpu));
    state.counters["growth"] = Median(growth);
}

// Eleven rounds: the growth is a difference of times, whose rounds swing more.
BENCHMARK(BM_LoadRegister)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

// The recorded masses of the big register's cards summed alone, against the
// bare client replaying the statement they send (its rows decoded): the
// sums are half the load, most of it the program's own reading of the rows,
// too little of the whole load for its bound to tell them 30 % slower.
void BM_MassSums(benchmark::State &state)
{
    EnterSampleDepartment(kBigDepartment);
    TBdoKpoBF &kpo = *ServiceInstance<TBdoKpoBF>();
    TBdoKpoList cards = kpo.ListBdoKpo(0, 4, 0);
    const TBdoKpoList received = kpo.ListBdoKpo(0, 7, 0);
    cards.insert(cards.end(), received.begin(), received.end());
    std::stable_sort(cards.begin(), cards.end(),
                     [](const TBdoKpoPtr &a, const TBdoKpoPtr &b) { return a->Id < b->Id; });
    const TRecording recording = RecordStatements([&] { kpo.SumRecordedMassByKpo(cards); });
    TStatementReplay replay(*Bench().session->connection, recording);
    replay.DecodeRows(true);
    RunPairedRounds(
        state, [&] { return TimeRun([&] { kpo.SumRecordedMassByKpo(cards); }); },
        [&] { return TimeRun([&] { replay.RunAll(); }); }, 3);
    if (cards.size() != std::size_t(kBigCards))
        state.SkipWithError("the register's cards were not all listed");
}

BENCHMARK(BM_MassSums)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The big register's cards listed alone (both statuses, as the load lists
// them), against the bare client replaying the statements they send (their
// rows decoded): the list's read, two fifths of the load, hides in the
// load's figure.
void BM_CardList(benchmark::State &state)
{
    EnterSampleDepartment(kBigDepartment);
    TBdoKpoBF &kpo = *ServiceInstance<TBdoKpoBF>();
    std::size_t listed = 0;
    const auto list = [&] { listed = kpo.ListBdoKpo(0, 4, 0).size() + kpo.ListBdoKpo(0, 7, 0).size(); };
    RunReadAgainstReplay(state, *Bench().session->connection, list, 3);
    if (listed != std::size_t(kBigCards))
        state.SkipWithError("the register's cards were not all listed");
}

BENCHMARK(BM_CardList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The load's statements run again through the program's query against the
// bare replay (QueryReplay.h): the query's fetch is most of the load.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    EnterSampleDepartment(kBigDepartment);
    RunQueryAgainstReplay(
        state, *Bench().session->connection,
        [] {
            Bench().list->SetMonth(0);
            Bench().list->ResetFrame();
        },
        kQueryTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBench &bench = Bench();
    bench.session = std::make_unique<TBenchSession>(Filled());
    EnterSampleDepartment(kBigDepartment);
    bench.list = std::make_unique<TBdoKpoEvidenceListFrame>();
    bench.list->SetRole(0);
    SetupFrame(*bench.list);
    bench.list->resize(1300, 700);

    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("KPO register of 20 000 cards loaded / bare fetch of the same rows [ratio]", "BM_LoadRegister",
                      kLoadBound, "20 000");
    bounds.CheckAtMost("  growth from 2 000 to 20 000 cards, against the bare fetch's [ratio]",
                       bounds.Counter("BM_LoadRegister", "growth"), kGrowthBound);
    bounds.CheckRatio("  recorded masses of its cards summed / the replay of their statement [ratio]", "BM_MassSums",
                      kMassSumsBound);
    bounds.CheckRatio("  its cards listed / the replay of their statements [ratio]", "BM_CardList", kCardListBound);
    CheckQueryRatios(bounds, "the register's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    bench.list.reset();
    WorkingContext() = TWorkingContext{};
    bench.session.reset();
    return bounds.ExitCode();
}
