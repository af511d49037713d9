// The BDO KEO card screen (panel 464) opening a card of 5 000 entries as the
// list opens it (the entries read with their BDO copies, transfer cards and
// communes, the grid filled, the sum row totalled, the balance and the stock
// worked out), and the card's answer to an entry editor's save. By the wall
// clock, the screen and the reference in turns, the median of the rounds'
// ratios; each check exits with 1 when it misses its bound:
// - the opening takes at most 1.3 times the bare client's fetch of
//   the same rows by the same statement into a bare table model
//   (BareGrid.h) whose mass columns are totalled from their texts: none of
//   the program's code (measured 1.12 and 1.09 on cores 6-7 beside other
//   builds, the rounds 0.70-1.31; 21 rounds, so that the median holds still
//   enough for a reset 30 % slower to miss: it measured 1.28 against the
//   former bound of 1.4);
// - the answer to a save (the entry moved to its date's place, the grid,
//   sums and balance refreshed) grows from 500 to 5 000 entries by at most
//   1.8 times (measured 1.43): it reads no entry list again, which grows
//   with the card.

#include "BareGrid.h"
#include "BaseBdoKeoElementUnit.h"
#include "BdoKeoUnit.h"
#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "KeoServicesUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "RegisterScreenContext.h"
#include "StatementReplay.h"
#include "TestDb.h"

#include <QApplication>
#include <QLabel>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSmallCard = 900201;
constexpr int kBigCard = 900202;
constexpr int kSmallEntries = 500;
constexpr int kBigEntries = 5000;
constexpr int kDepartmentId = 199999;
constexpr int kCompanyId = 199998;
constexpr int kWasteCodeId = 3722; // 15 01 01
constexpr double kOpenBound = 1.3;
constexpr double kSaveGrowthBound = 1.8;
// The saves against the bare replay of their statements, three turns a round:
// 1.13 (load 37); 1.39-1.50 with the grid's fill, the stocks, the entry's
// change or the stock's read 30 % slower.
constexpr double kSaveReplayBound = 1.25;
constexpr int kSaveTurns = 3;
// The statements through the program's query against the bare replay
// (QueryReplay.h): their runs and their rows' fetch.
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;
// The card's balance, a save's sum of its entries, alone against the bare
// replay of its statement, five turns a round: 1.03-1.06 (load 24), 1.10
// beside three other benchmarks (load 39); 1.37-1.39 with the balance 30 %
// slower.
constexpr double kBalanceBound = 1.2;
constexpr int kBalanceTurns = 5;

void Execute(TFbQuery &q, const QString &sql)
{
    q.SetSQL(sql);
    q.ExecSQL();
}

// A year's entries of the kinds of a BDO card, every third with its BDO copy
// (a transfer entry's with its card number), produced ones with a commune.
void AddCard(TFbQuery &q, int card, int entries)
{
    Execute(q, QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                              "\"wastecode_id\", \"communal\", \"produce\", \"bdo_synchronized\", \"bdo_id\", "
                              "\"is_ex\", \"deleted\") SELECT %1, 'KEO/%1', %2, \"id\", %3, 0, -1, -1, 'keo-%1', 0, 0 "
                              "FROM \"period\" WHERE \"period_name\"='2024'")
                   .arg(card)
                   .arg(kDepartmentId)
                   .arg(kWasteCodeId));
    static const int kinds[] = {1, 2, 3, 4, 7, 9, 22, 1, 9, 7};
    for (int n = 0; n < entries; ++n) {
        const int id = 9000000 + (card - 900200) * 100000 + n;
        const int kind = kinds[n % 10];
        QString copy = QStringLiteral("NULL");
        if (n % 3 == 0) {
            copy = QString::number(id);
            Execute(q,
                    QStringLiteral("INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_id\", \"keo_id\", \"card_number\", "
                                   "\"mass\", \"element_type\", \"processing_type\", \"deleted\") VALUES "
                                   "(%1, 'e-%1', 'keo-%2', 'KPO/%1/2024', %3, 1, -1, 0)")
                        .arg(id)
                        .arg(card)
                        .arg(0.001 * (n % 991)));
        }
        Execute(q, QStringLiteral(
                       "INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"connected_type\", \"date\", "
                       "\"produced_type\", \"produced_mass\", \"received_mass\", \"manage_mass\", "
                       "\"given_mass\", \"pgo_commune_id\", \"bdo_keo_element_id\", \"bdo_synchronized\", "
                       "\"entry_status\", \"plant_name\", \"comment\", \"deleted\") VALUES (%1, %2, %3, 0, "
                       "'%4', %5, %6, %7, %8, %9, %10, %11, %12, %13, 'Linia %14', 'Wpis %14', 0)")
                       .arg(id)
                       .arg(card)
                       .arg(kind)
                       .arg(QDate(2024, 1, 1).addDays(n % 365).toString(Qt::ISODate))
                       .arg(n % 6)
                       .arg(0.001 * (n % 997))
                       .arg(0.002 * (n % 991))
                       .arg(0.004 * (n % 977))
                       .arg(0.003 * (n % 983))
                       .arg(kind == 1 ? QStringLiteral("2860") : QStringLiteral("NULL"))
                       .arg(copy)
                       .arg(n % 3 == 0 ? -1 : 0)
                       .arg(n % 3 == 0 ? 2 : 1)
                       .arg(n % 7));
    }
}

TDatabaseTemplate FilledDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-bdo-keo-card-%1").arg(kBigEntries), [] {
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            AddCard(q, kSmallCard, kSmallEntries);
            AddCard(q, kBigCard, kBigEntries);
        });
    });
}

struct TBench
{
    TTestDb db{TDbMode::Embedded, FilledDatabase()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2024")};
    std::unique_ptr<TBdoKeoFrame> frame;

    TBench()
    {
        InstallKeoServices();
        frame = std::make_unique<TBdoKeoFrame>();
        SetupFrame(*frame);
        frame->resize(1000, 900);
    }
    ~TBench() { UninstallKeoServices(); }

    TKeoPtr Card(int id) const
    {
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->Id == id)
                return card;
        return nullptr;
    }
    // As the list opens a card.
    void Open(int id)
    {
        CurrentBdoKeoCard() = Card(id);
        frame->ResetFrame();
    }
};

std::unique_ptr<TBench> g_bench;

TBench &Bench()
{
    if (!g_bench) {
        g_bench = std::make_unique<TBench>();
        ReloadCachedList(clkKeoCards);
    }
    return *g_bench;
}

void ReadSums(const TBdoKeoFrame &frame)
{
    const int sumRow = frame.KeoElementListGrid->Model->ShownCount();
    for (int column : {bkcProducedInPlant, bkcProducedOutside, bkcReceived, bkcManaged, bkcGiven})
        benchmark::DoNotOptimize(frame.CellText(sumRow, column));
    benchmark::DoNotOptimize(frame.FBilans->text());
}

// The bare client: the same statement, every column decoded.
std::vector<std::vector<QVariant>> RawFetch(int card)
{
    return FetchDecodedValues(Bench().db.Connection(),
                              KeoCardEntriesSql().replace(QStringLiteral(":keo_id"), QString::number(card)).toUtf8());
}

// The card opened against the bare fetch and fill.
void BM_OpenCard(benchmark::State &state)
{
    TBench &bench = Bench();
    bench.Open(kBigCard);
    TBareGridModel grid;
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                bench.Open(kBigCard);
                ReadSums(*bench.frame);
            });
            if (int(bench.frame->Entries.size()) != kBigEntries)
                state.SkipWithError("the card's entries were not all read");
            return times;
        },
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] {
                std::vector<std::vector<QVariant>> fetched = RawFetch(kBigCard);
                rows = fetched.size();
                const int columns = fetched.empty() ? 0 : int(fetched.front().size());
                grid.SetRows(std::move(fetched), columns);
                benchmark::DoNotOptimize(grid.SumOfFractions());
            });
            if (rows != std::size_t(kBigEntries))
                state.SkipWithError("the bare fetch does not read every entry");
            return times;
        });
}

// Ten saves of the entry in the middle of the card, each with another date
// and mass, told to the card, which finds its row again.
void SaveTenTimes(TBdoKeoFrame &frame)
{
    for (int step = 0; step < 10; ++step) {
        const TNewKeoElementPtr entry = frame.Entries[frame.Entries.size() / 2];
        entry->date = entry->date.addDays(step % 2 == 0 ? 40 : -40);
        entry->produced_mass += 0.5;
        TBaseBdoKeoElementFrame::NotifyEntryChanged(entry);
        benchmark::DoNotOptimize(GridRowOfId(*frame.KeoElementListGrid, entry->Id));
        ReadSums(frame);
    }
}

// The saves with the card opened untimed.
TRunTimes SaveOnCard(int card, int entries, benchmark::State &state)
{
    TBench &bench = Bench();
    bench.Open(card);
    TBdoKeoFrame &frame = *bench.frame;
    const TRunTimes times = TimeRun([&] { SaveTenTimes(frame); });
    if (int(frame.Entries.size()) != entries)
        state.SkipWithError("the card lost entries");
    return times;
}

// The saves on the big card against the same on the small one.
void BM_EditorSave(benchmark::State &state)
{
    RunPairedRounds(
        state, [&] { return SaveOnCard(kBigCard, kBigEntries, state); },
        [&] { return SaveOnCard(kSmallCard, kSmallEntries, state); });
}

BENCHMARK(BM_OpenCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The saves on the big card against the bare replay of the statements they
// sent, three turns a round: the growth runs the same code on both sides, so
// no slowdown of it moves the growth; the saves' time is three quarters the
// engine's.
void BM_EditorSaveAgainstReplay(benchmark::State &state)
{
    TBench &bench = Bench();
    bench.Open(kBigCard);
    TStatementReplay replay(bench.db.Connection(), RecordStatements([&] { SaveTenTimes(*bench.frame); }));
    RunPairedRounds(
        state, [&] { return TimeRun([&] { SaveTenTimes(*bench.frame); }); },
        [&] { return TimeRun([&] { replay.RunAll(); }); }, kSaveTurns);
    if (int(bench.frame->Entries.size()) != kBigEntries)
        state.SkipWithError("the card lost entries");
}

// The opening's statements run again through the program's query against the
// bare replay: their runs take half of the opening, their fetch a third,
// which would hide in the opening's figure.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TBench &bench = Bench();
    bench.Open(kBigCard);
    RunQueryAgainstReplay(state, bench.db.Connection(), [&] { bench.Open(kBigCard); });
}
// The card's balance (each save sums its entries again) ten times, against
// the bare client replaying its statement: nearly all of it is the engine's
// sum, so a slower balance hides in the saves beside the grid's refresh.
void BM_BalanceAgainstReplay(benchmark::State &state)
{
    TBench &bench = Bench();
    const TKeoPtr card = bench.Card(kBigCard);
    const auto balances = [&] {
        for (int n = 0; n < 10; ++n)
            benchmark::DoNotOptimize(ServiceInstance<TKeoBF>()->CardBalance(*card));
    };
    RunReadAgainstReplay(state, bench.db.Connection(), balances, kBalanceTurns);
}

BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
BENCHMARK(BM_EditorSaveAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_BalanceAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_bench.reset();

    bounds.CheckRatio("BDO KEO card of 5 000 entries opened / bare fetch and grid fill [ratio]", "BM_OpenCard",
                      kOpenBound);
    bounds.CheckRatio("  an editor's save answered, 5 000 against 500 entries [ratio]", "BM_EditorSave",
                      kSaveGrowthBound);
    bounds.CheckRatio("  the saves / the bare replay of their statements [ratio]", "BM_EditorSaveAgainstReplay",
                      kSaveReplayBound);
    bounds.CheckRatio("  the card's balance / the bare replay of its statement [ratio]", "BM_BalanceAgainstReplay",
                      kBalanceBound);
    CheckQueryRatios(bounds, "the opening's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
