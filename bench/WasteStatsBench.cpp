// The waste statistics of a company-year whose register holds 200 000 KEO
// entries (two departments, 100 cards of 2 000 entries each; every 50th a
// monthly receipt of a transfer card with two partial transfers) against the
// bare client fetching and decoding the rows they read, on one attachment,
// the two in turns:
// - the general statistics of the year (`TDataDao::GetWasteStats`, company
//   scope) against the fetch of the year's entries with their cards' columns
//   and the partial transfers of the monthly ones; and its growth from a
//   year of 20 000 entries (2023, ten cards of the same kind) to the one of
//   200 000, against the growth of the fetch (linear: about 1);
// - the statistics of one department's year (100 000 entries) against the
//   bare SUM ... GROUP BY of the same sums, which must agree;
// - the balance of the company (`GetBilans`, `GetBilansYear` and whether each
//   cached period has cards, `GetPeriodKeoCount`) against the fetch of the
//   company's entries of every period with their cards' columns.
// Each may take at most its bound times as long (the median of the rounds'
// ratios of wall times); the program exits with 1 when one misses.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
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

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

namespace {

constexpr int kCards = 100;
constexpr int kSmallCards = 10;
constexpr int kEntriesPerCard = 2000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kSecondDepartment = 700001;
constexpr int kPeriod = 1000007;      // 2024
constexpr int kSmallPeriod = 1000006; // 2023
// The general statistics against the bare fetch measured 1.03-1.46 while
// their statement walked the indexes of the entries' deletion flag and date
// for every card and sorted a row per entry; reading those from the rows and
// summing each code first, 0.30-0.40, the growth 0.30-0.40 (release, cores 2-7,
// load 8-26). The bare fetch is other work than the engine's sums and moves
// apart from them with the machine's state (the old statement measured 1.03
// under load and 1.26-1.46 on a quiet machine), so these two bounds keep
// room for that and catch a statement gone wrong, not a 30 % slowdown:
// 0.38 and 0.39 with `GetWasteStats` 30 % slower. The slowdowns are caught
// by the replay of the statistics' own statements (0.97; 1.24 with
// `GetWasteStats` 30 % slower) and the bare sums of the department's year
// (1.02-1.15). The balance measured 1.15-1.33 under load, 1.34-1.48 on a
// quiet machine, 1.80 with the program's heap (the freed blocks kept, which
// the fetch gains from); 1.42 (load 22) and 1.69-1.92 with `GetBilansYear`
// 30 % slower: its replay catches that. By processor time 1.99 at load 38,
// 2.19 at load 11-15: its bound keeps room for the fetch's swing.
constexpr double kGeneralBound = 0.55;
constexpr double kBalanceBound = 2.5;
// Against the replay 1.00-1.01; 1.28-1.30 with `GetBilansYear` 30 % slower.
constexpr double kBalanceReplayBound = 1.15;
constexpr double kBalanceCodesBound = 1.2;
constexpr double kGrowthBound = 0.55;
constexpr double kReplayBound = 1.15;
// Statistics and replays a round, in turns.
constexpr int kReplayTurns = 2;
// The statistics of the department's year of 100 000 entries against the
// bare SUM ... GROUP BY of the same sums, in turns.
constexpr double kSumsBound = 1.22;
constexpr int kSumsTurns = 3;

// The entries cycle through produced, received, given, recovered, disposed,
// moved in from the other department and handed to a person, over the year
// %6 (ids from %7 on).
const char *kDepartmentScript = R"SQL(INSERT INTO "department" ("id", "company_id", "name", "deleted")
  VALUES (%1, %2, 'Drugi', 0);
)SQL";
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE e INTEGER;
  DECLARE wc INTEGER;
  DECLARE t INTEGER;
BEGIN
  WHILE (n < %1) DO
  BEGIN
    SELECT "id" FROM "wastecode" ORDER BY "id" ROWS :n + 1 TO :n + 1 INTO :wc;
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted")
      VALUES (%7 + 900000 + :n, 'B/' || :n, IIF(MOD(:n, 2) = 0, %3, %4), %5, :wc, 0);
    INSERT INTO "kpo" ("id", "department_id", "period_id", "wastecode_id", "kpo_origin", "monthly", "deleted")
      VALUES (%7 + 950000 + :n, IIF(MOD(:n, 2) = 0, %3, %4), %5, :wc, 1, -1, 0);
    INSERT INTO "kpo_element" ("id", "kpo_id", "mass", "date")
      VALUES (%7 + 960000 + 2 * :n, %7 + 950000 + :n, 1.5, '%6-03-10');
    INSERT INTO "kpo_element" ("id", "kpo_id", "mass", "date")
      VALUES (%7 + 960001 + 2 * :n, %7 + 950000 + :n, 2.5, '%6-09-10');
    e = 0;
    WHILE (e < %2) DO
    BEGIN
      t = DECODE(MOD(:e, 7), 0, 1, 1, 9, 2, 7, 3, 4, 4, 3, 5, 20, 8);
      INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "produced_type", "method_type",
        "purpose", "monthly", "kpo_id", "department_id", "produced_mass", "received_mass", "given_mass",
        "manage_mass", "deleted")
        VALUES (%7 + 1000000 + :n * %2 + :e, %7 + 900000 + :n, IIF(MOD(:e, 50) = 49, 9, :t), 0,
          DATEADD(MOD(:e, 360) DAY TO TIMESTAMP '%6-01-01 08:00:00'), 1, MOD(:e, 2), MOD(:e, 2),
          IIF(MOD(:e, 50) = 49, -1, 0), IIF(MOD(:e, 50) = 49, %7 + 950000 + :n, NULL), %4,
          0.5, 0.25, 0.125, 0.0625, 0);
      e = e + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

// What the general statistics of the period %1 (the year %2) read, as the
// bare client asks for it.
const char *kBareGeneralSql =
    R"(SELECT k."wastecode_id", k."department_id", e."type", e."date", e."monthly", e."department_id", )"
    R"(e."produced_type", e."method_type", e."purpose", e."produced_mass", e."received_mass", e."given_mass", )"
    R"(e."manage_mass", e."community_mass", kp."kpo_origin" FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" )"
    R"(JOIN "department" dep ON dep."id"=k."department_id" LEFT JOIN "kpo" kp ON kp."id"=e."kpo_id" )"
    R"(WHERE k."deleted"=0 AND k."period_id"=%1 AND e."deleted"=0 AND dep."deleted"=0 AND )"
    R"(dep."company_id"=199998 AND e."date">='%2-01-01' AND e."date"<'%3-01-01')";
const char *kBarePartialSql =
    R"(SELECT pt."kpo_id", pt."date", pt."mass" FROM "kpo_element" pt JOIN "kpo" kp ON kp."id"=pt."kpo_id" )"
    R"(JOIN "department" dep ON dep."id"=kp."department_id" WHERE kp."period_id"=%1 AND kp."deleted"=0 )"
    R"(AND dep."deleted"=0 AND dep."company_id"=199998)";
// What the balance reads: the entries of every period.
const char *kBareBalanceSql =
    R"(SELECT k."wastecode_id", k."period_id", e."type", e."monthly", e."produced_mass", e."received_mass", )"
    R"(e."given_mass", e."manage_mass", e."community_mass", kp."kpo_origin" FROM "keo_element" e )"
    R"(JOIN "keo" k ON k."id"=e."keo_id" JOIN "department" dep ON dep."id"=k."department_id" )"
    R"(LEFT JOIN "kpo" kp ON kp."id"=e."kpo_id" WHERE k."deleted"=0 AND e."deleted"=0 AND dep."deleted"=0 AND )"
    R"(dep."company_id"=199998)";

// The same sums of the department's year (%1 the period, %2 the department,
// %3 the year) as a bare SUM ... GROUP BY over the entries and, for the
// monthly ones, their partial transfers: what the statistics add to it is
// the other registers' tables, the permits and the program's lines.
const char *kBareEntrySumsSql =
    R"(SELECT k."wastecode_id", SUM(CASE WHEN e."type"=1 THEN e."produced_mass" END), )"
    R"(SUM(CASE WHEN e."type" IN (6, 11, 12, 15, 17, 21) OR (e."type" IN (2, 9) AND COALESCE(e."monthly", 0)<>-1) )"
    R"(OR (e."type"=20 AND e."department_id"<>k."department_id") THEN e."received_mass" )"
    R"(WHEN e."type"=10 THEN e."community_mass" END), )"
    R"(SUM(CASE WHEN e."type" IN (13, 14, 18, 7, 8) OR (e."type"=19 AND e."department_id"<>k."department_id") )"
    R"(THEN e."given_mass" END), SUM(CASE WHEN e."type"=4 THEN e."manage_mass" END), )"
    R"(SUM(CASE WHEN e."type"=3 THEN e."manage_mass" END) )"
    R"(FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" LEFT JOIN "kpo" kp ON kp."id"=e."kpo_id" )"
    R"(WHERE k."deleted"=0 AND k."period_id"=%1 AND k."department_id"=%2 AND e."deleted"+0=0 )"
    R"(AND e."date"+0>='%3-01-01' AND e."date"+0<'%4-01-01' AND NOT (COALESCE(e."monthly", 0)=-1 AND )"
    R"((e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(kp."kpo_origin", -1)<>6))) )"
    R"(GROUP BY k."wastecode_id")";
const char *kBarePartialSumsSql =
    R"(SELECT k."wastecode_id", SUM(CASE WHEN e."type" IN (2, 9) THEN pt."mass" END), )"
    R"(SUM(CASE WHEN e."type" IN (7, 8) THEN pt."mass" END) FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" )"
    R"(JOIN "kpo" kp ON kp."id"=e."kpo_id" JOIN "kpo_element" pt ON pt."kpo_id"=e."kpo_id" )"
    R"(WHERE k."deleted"=0 AND k."period_id"=%1 AND k."department_id"=%2 AND e."deleted"+0=0 AND e."monthly"+0=-1 )"
    R"(AND (e."type"+0 IN (2, 9) OR (e."type"+0 IN (7, 8) AND COALESCE(kp."kpo_origin", -1)<>6)) )"
    R"(AND pt."date">='%3-01-01' AND pt."date"<'%4-01-01' GROUP BY k."wastecode_id")";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-waste-stats-3"), [](const QString &file) {
        auto year = [](int cards, int period, int calendarYear, int idOffset) {
            return QString::fromLatin1(kFillScript)
                .arg(cards)
                .arg(kEntriesPerCard)
                .arg(kDepartment)
                .arg(kSecondDepartment)
                .arg(period)
                .arg(calendarYear)
                .arg(idOffset);
        };
        FillUpgradedCopy(file, QString::fromLatin1(kDepartmentScript).arg(kSecondDepartment).arg(kCompany) +
                                   year(kCards, kPeriod, 2024, 0) + year(kSmallCards, kSmallPeriod, 2023, 2000000));
    });
    return source;
}

QByteArray BareGeneralSql(int period, int calendarYear)
{
    return QString::fromLatin1(kBareGeneralSql).arg(period).arg(calendarYear).arg(calendarYear + 1).toUtf8();
}

QByteArray BarePartialSql(int period)
{
    return QString::fromLatin1(kBarePartialSql).arg(period).toUtf8();
}

struct TStatsSession
{
    TTestDb db{TDbMode::Embedded, Filled()};
    TPeriodPtr period;
    TPeriodPtr smallPeriod;
    TPeriodList periods;

    TStatsSession()
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        db.Dao().LoadPeriods(periods);
        for (const TPeriodPtr &p : periods) {
            if (p->Id == kPeriod)
                period = p;
            if (p->Id == kSmallPeriod)
                smallPeriod = p;
        }
    }
    ~TStatsSession()
    {
        DetachDataServices();
        ClearCachedLists();
    }
};

std::unique_ptr<TStatsSession> g_session;
std::size_t g_lines = 0;
std::size_t g_read = 0;

void ProgramGeneral(const TPeriodPtr &period, int calendarYear)
{
    TWasteStatsList stats;
    g_session->db.Dao().GetWasteStats(0, kCompany, stats, QDate(calendarYear, 1, 1), QDate(calendarYear, 12, 31),
                                      period, kDepartment);
    g_lines = stats.size();
}

void BareGeneral(int period, int calendarYear)
{
    TDbConnection &connection = g_session->db.Connection();
    g_read = FetchDecodedRows(connection, BareGeneralSql(period, calendarYear)) +
             FetchDecodedRows(connection, BarePartialSql(period));
}

QByteArray BareSumsSql(const char *sql)
{
    return QString::fromLatin1(sql).arg(kPeriod).arg(kDepartment).arg(2024).arg(2025).toUtf8();
}

// The statistics of the department's year (100 000 entries).
TWasteStatsList ProgramDepartmentYear()
{
    TWasteStatsList stats;
    g_session->db.Dao().GetWasteStats(1, kCompany, stats, QDate(2024, 1, 1), QDate(2024, 12, 31), g_session->period,
                                      kDepartment);
    return stats;
}

using TCodeSums = std::map<int, std::array<double, 5>>;

// The bare statements' sums by waste code: produced, received, given,
// recovered, disposed.
TCodeSums BareSums()
{
    TDbConnection &connection = g_session->db.Connection();
    TCodeSums sums;
    for (const std::vector<QVariant> &row : FetchDecodedValues(connection, BareSumsSql(kBareEntrySumsSql)))
        for (std::size_t i = 0; i < 5; ++i)
            sums[row[0].toInt()][i] += row[i + 1].toDouble();
    for (const std::vector<QVariant> &row : FetchDecodedValues(connection, BareSumsSql(kBarePartialSumsSql))) {
        sums[row[0].toInt()][1] += row[1].toDouble();
        sums[row[0].toInt()][2] += row[2].toDouble();
    }
    return sums;
}

// The largest difference between the statistics' totals of each flow and
// the bare ones (the lines are compared whole: a code the program's cache
// lacks leaves its line without one).
double LargestSumDifference()
{
    std::array<double, 5> program{}, bare{};
    for (const TWasteStatsPtr &line : ProgramDepartmentYear()) {
        const std::array<double, 5> values{line->produced, line->received, line->given, line->recovery, line->disposed};
        for (std::size_t i = 0; i < 5; ++i)
            program[i] += values[i];
    }
    for (const auto &[code, values] : BareSums())
        for (std::size_t i = 0; i < 5; ++i)
            bare[i] += values[i];
    double largest = 0;
    for (std::size_t i = 0; i < 5; ++i)
        largest = std::max(largest, std::abs(program[i] - bare[i]));
    return bare[0] > 0 && bare[1] > 0 ? largest : std::numeric_limits<double>::infinity();
}

void ProgramBalance()
{
    TDataDao &dao = g_session->db.Dao();
    TBalanceList rows;
    dao.GetBilans(kCompany, kDepartment, rows, 0);
    for (const TBalancePtr &row : rows) {
        row->periods = g_session->periods;
        row->values.assign(g_session->periods.size() + 1, 0.0);
    }
    for (const TPeriodPtr &p : g_session->periods)
        dao.GetPeriodKeoCount(kCompany, kDepartment, 0, p);
    dao.GetBilansYear(rows, kCompany, 0, kDepartment);
}

// Both years a round; the growth is the median of the rounds' differences of
// the two years, the program's against the fetch's.
void BM_GeneralStats(benchmark::State &state)
{
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"200 000", "20 000"},
        [] {
            return TPartTimes{TimeRun([] { ProgramGeneral(g_session->period, 2024); }),
                              TimeRun([] { ProgramGeneral(g_session->smallPeriod, 2023); })};
        },
        [] {
            return TPartTimes{TimeRun([] { BareGeneral(kPeriod, 2024); }),
                              TimeRun([] { BareGeneral(kSmallPeriod, 2023); })};
        });
    std::vector<double> growth;
    for (const TPairedRound &round : rounds)
        growth.push_back((round.measured[0].cpu - round.measured[1].cpu) /
                         (round.reference[0].cpu - round.reference[1].cpu));
    state.counters["growth"] = Median(growth);
}

// The general statistics against the bare client replaying the statements
// they sent (StatementReplay.h), recorded once: the same sums by the engine
// on both sides. The bare fetch of the entries is other work, which moves
// apart from the engine's sums with the machine's state.
void BM_GeneralStatsAgainstReplay(benchmark::State &state)
{
    const TRecording recording = RecordStatements([] { ProgramGeneral(g_session->period, 2024); });
    TStatementReplay replay(g_session->db.Connection(), recording);
    RunPairedRounds(
        state, [] { return TimeRun([] { ProgramGeneral(g_session->period, 2024); }); },
        [&] { return TimeRun([&] { replay.RunAll(); }); }, kReplayTurns);
}

// The statistics of the department's year of 100 000 entries against the
// bare SUM ... GROUP BY of the same sums, three turns a round.
void BM_YearStatsAgainstSums(benchmark::State &state)
{
    RunPairedRounds(
        state, [] { return TimeRun([] { ProgramDepartmentYear(); }); }, [] { return TimeRun([] { BareSums(); }); },
        kSumsTurns);
}

void BM_Balance(benchmark::State &state)
{
    RunPairedRounds(
        state, [] { return TimeRun(ProgramBalance); },
        [] { return TimeRun([] { FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareBalanceSql)); }); });
}

BENCHMARK(BM_GeneralStats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_GeneralStatsAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_YearStatsAgainstSums)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Balance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

// The balance against the bare client replaying its statements, two turns
// a round: against the fetch it measured 1.15-1.33 under load but 1.35-1.45
// on a quiet machine, too near what 30 % more of it makes under load.
void BM_BalanceAgainstReplay(benchmark::State &state)
{
    const TRecording recording = RecordStatements(ProgramBalance);
    TStatementReplay replay(g_session->db.Connection(), recording);
    RunPairedRounds(
        state, [] { return TimeRun(ProgramBalance); }, [&] { return TimeRun([&] { replay.RunAll(); }); }, kReplayTurns);
}

BENCHMARK(BM_BalanceAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The balance's waste codes alone (`GetBilans`, its statement over the
// company's entries) against the bare client replaying its statement.
void BM_BalanceCodesAgainstReplay(benchmark::State &state)
{
    TDataDao &dao = g_session->db.Dao();
    const auto codes = [&dao] {
        TBalanceList rows;
        dao.GetBilans(kCompany, kDepartment, rows, 0);
        return rows.size();
    };
    const TRecording recording = RecordStatements(codes);
    TStatementReplay replay(g_session->db.Connection(), recording);
    RunPairedRounds(
        state,
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] { rows = codes(); });
            if (rows == 0)
                state.SkipWithError("the balance names no waste code");
            return times;
        },
        [&] { return TimeRun([&] { replay.RunAll(); }); }, kReplayTurns);
}

BENCHMARK(BM_BalanceCodesAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    g_session = std::make_unique<TStatsSession>();
    // Both sides start from statements prepared and pages read once.
    ProgramGeneral(g_session->period, 2024);
    ProgramGeneral(g_session->smallPeriod, 2023);
    ProgramBalance();
    BareGeneral(kPeriod, 2024);
    BareGeneral(kSmallPeriod, 2023);
    FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareBalanceSql));
    const double difference = LargestSumDifference();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_session.reset();
    std::printf("info   %zu statistics lines from %zu rows read\n", g_lines, g_read);
    bounds.CheckRatio("general statistics of a company-year against the bare client [ratio]", "BM_GeneralStats",
                      kGeneralBound, "200 000");
    bounds.CheckAtMost("  growth from 20 000 to 200 000 entries, against the bare client's [ratio]",
                       bounds.Counter("BM_GeneralStats", "growth"), kGrowthBound);
    bounds.CheckRatio("  against the bare replay of their statements [ratio]", "BM_GeneralStatsAgainstReplay",
                      kReplayBound);
    bounds.CheckRatio("statistics of a department's year against the bare sums [ratio]", "BM_YearStatsAgainstSums",
                      kSumsBound);
    bounds.CheckAtMost("  their sums against the bare ones [largest difference, Mg]", difference, 1e-6);
    bounds.CheckRatio("balance of a company against the bare client [ratio]", "BM_Balance", kBalanceBound);
    bounds.CheckRatio("  against the bare replay of its statements [ratio]", "BM_BalanceAgainstReplay",
                      kBalanceReplayBound);
    bounds.CheckRatio("  its waste codes alone against the bare replay of their statement [ratio]",
                      "BM_BalanceCodesAgainstReplay", kBalanceCodesBound);
    return bounds.ExitCode();
}
