// The store of a record read earlier, with the check that finds the row as it
// was read (UpdateBean), against the store of the same record as it was made
// before the check: the same write, the plain UPDATE of every written column
// by the key. Each side stores a row again and again, each store a write of
// its own as an editor's "Zapisz" is, on one attachment of the embedded engine,
// with forced writes off so that the disk's synced commits do not hide the
// check's cost; the sides take turns. Two rows: a register entry with every
// column of "keo_element" (81 written) and a batch ("part_nr", 2 written).
// Bound: the checked store at most 1.2 times the plain one.

#include "BeanTable.h"
#include "BeanTables.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataUtils.h"
#include "KeoElementRow.h"
#include "UnsyncedDatabase.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

constexpr int kRounds = 12;
constexpr int kStores = 300;
constexpr double kCheckBound = 1.2;

std::unique_ptr<TBenchSession> g_session;

template <typename Bean> std::shared_ptr<Bean> ReadStored(const TBeanTable<Bean> &table, int id)
{
    auto bean = std::make_shared<Bean>();
    TPooledQuery q;
    q->SetSQL(table.SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    table.Read(*q, *bean);
    return bean;
}

// A new row of each kind, read as an editor reads it: a row stored thousands
// of times keeps the versions of every store until they are collected, which
// would weigh on the side that comes later.
TKeoElementRowPtr NewRecord(const TKeoElementRow *)
{
    const TKeoElementRowPtr entry = SampleKeoElementRow(1);
    RunInWriteTransaction([&] { InsertBean(KeoElementRowTable(), *UpdateQuery(), entry); });
    return ReadStored(KeoElementRowTable(), entry->Id);
}
TPartNrPtr NewRecord(const TPartNr *)
{
    auto batch = std::make_shared<TPartNr>();
    batch->name = QStringLiteral("P/1");
    batch->date = QDateTime(QDate(2024, 5, 10), QTime(8, 0));
    RunInWriteTransaction([&] { InsertBean(PartNrTable(), *UpdateQuery(), batch); });
    return ReadStored(PartNrTable(), batch->Id);
}

void ChangeSomething(TKeoElementRow &entry, int n)
{
    entry.given_mass = n % 1000 / 10.0;
}
void ChangeSomething(TPartNr &batch, int n)
{
    batch.name = QStringLiteral("P/%1").arg(n % 1000);
}

// The store as an editor's "Zapisz" makes it, with the check.
template <typename Bean> void StoreChecked(const TBeanTable<Bean> &table, Bean &bean, int n)
{
    ChangeSomething(bean, n);
    RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), bean); });
}

// The store as the program made it before the check.
template <typename Bean> void StorePlain(const TBeanTable<Bean> &table, Bean &bean, int n)
{
    ChangeSomething(bean, n);
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(table.UpdateSql());
        table.Bind(q, bean);
        ExecSQLExpectingRow(q);
    });
}

double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Rounds of both sides, each on a row of its own and in turns first, timed on
// this thread's processor clock (the engine runs the statements on it); the
// best round of each side counts.
template <typename Bean> void StoreBothWays(benchmark::State &state, const TBeanTable<Bean> &table)
{
    for (auto _ : state) {
        double checked = 1e300, plain = 1e300;
        for (int round = 0; round < kRounds; ++round) {
            for (int side = 0; side < 2; ++side) {
                const bool check = (round + side) % 2 == 0;
                state.PauseTiming();
                const std::shared_ptr<Bean> bean = NewRecord(static_cast<const Bean *>(nullptr));
                state.ResumeTiming();
                const double start = ThreadMilliseconds();
                for (int n = 0; n < kStores; ++n)
                    (check ? StoreChecked<Bean> : StorePlain<Bean>)(table, *bean, n);
                const double spent = ThreadMilliseconds() - start;
                (check ? checked : plain) = std::min(check ? checked : plain, spent);
            }
        }
        state.counters["checked_ms"] = checked;
        state.counters["plain_ms"] = plain;
        state.counters["ratio"] = checked / plain;
    }
}

void BM_EntryStores(benchmark::State &state)
{
    StoreBothWays(state, KeoElementRowTable());
}
void BM_BatchStores(benchmark::State &state)
{
    StoreBothWays(state, PartNrTable());
}

BENCHMARK(BM_EntryStores)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BatchStores)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    g_session = std::make_unique<TBenchSession>(UnsyncedUpgradedDatabase(QStringLiteral("bench-store-unsynced")));
    TBenchBounds bounds;
    RunBenchmarksInterleaved(argc, argv, bounds);
    bounds.CheckAtMost("register entry (81 columns), checked store against the plain one [ratio]",
                       bounds.Counter("BM_EntryStores", "ratio"), kCheckBound);
    bounds.CheckAtMost("batch (2 columns), checked store against the plain one [ratio]",
                       bounds.Counter("BM_BatchStores", "ratio"), kCheckBound);
    const int exitCode = bounds.ExitCode();
    g_session.reset();
    return exitCode;
}
