// The store of a record read earlier, with the check that finds the row as it
// was read (UpdateBean), against the bare Firebird client sending the plain
// UPDATE of every written column by the key: the statements of such a store
// recorded once on a row of their own and replayed (StatementReplay.h) with
// the key of the round's row, their messages encoded beforehand. Each side
// stores a row again and again, each store a write of its own as an editor's
// "Zapisz" is, on one attachment of the embedded engine; the sides take
// turns, each round on new rows, timed by the wall clock. Two rows: a
// register entry with every column of "keo_element" (81 written) and a batch
// ("part_nr", 2 written); each on a copy with forced writes off (the engine's
// work, where the check's cost shows most) and on a copy with the supplied
// file's settings (forced writes on: every commit waits for the disk, as the
// user does). Bound: the median of the rounds' ratios, each at most about
// 1.25 times its figure.

#include "BeanTable.h"
#include "BeanTables.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataUtils.h"
#include "KeoElementRow.h"
#include "ProgramStartSettings.h"
#include "ShippedDatabase.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRounds = 12;
constexpr int kStores = 300;
constexpr int kShippedRounds = 15;
constexpr int kShippedStores = 50;
// About 1.25 times the figures measured on two cores beside other builds
// (15 Dec 2026): 1.17, 1.20; forced writes on 1.01, 1.04. The entry's is
// nearer (1.17-1.21), since with `UpdateBeanRow` 30 % slower it measured
// 1.42-1.57 and the batch's 1.33-1.38.
constexpr double kEntryBound = 1.35;
constexpr double kBatchBound = 1.5;
constexpr double kEntryShippedBound = 1.25;
constexpr double kBatchShippedBound = 1.3;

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

// The plain update of every written column by the key, as the program made
// it before the check.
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

// The plain stores' statements, recorded on a row of their own; the row's
// key in `key`.
template <typename Bean> TRecording RecordPlainStores(const TBeanTable<Bean> &table, int stores, int &key)
{
    const std::shared_ptr<Bean> bean = NewRecord(static_cast<const Bean *>(nullptr));
    key = bean->Id;
    return RecordStatements([&] {
        for (int n = 0; n < stores; ++n)
            StorePlain(table, *bean, n);
    });
}

// The recording with the key `from` given as `to`.
TRecording WithKey(TRecording recording, int from, int to)
{
    for (TRecordedStatement &statement : recording) {
        QStringList names;
        ParseNamedParams(statement.sql, names);
        for (int i = 0; i < names.size() && i < int(statement.values.size()); ++i) {
            TFbParam::TValue &value = statement.values[std::size_t(i)];
            if (names[i].compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0 &&
                std::holds_alternative<qint64>(value) && std::get<qint64>(value) == from)
                value = qint64(to);
        }
    }
    return recording;
}

// Rounds of both sides on the copy, each round on new rows.
template <typename Bean>
void StoreBothWays(benchmark::State &state, const TBeanTable<Bean> &table, const TDatabaseTemplate &source, int stores)
{
    TBenchSession session(source);
    int recordedKey = 0;
    const TRecording recording = RecordPlainStores(table, stores, recordedKey);
    RunPairedRounds(
        state,
        [&] {
            const std::shared_ptr<Bean> bean = NewRecord(static_cast<const Bean *>(nullptr));
            return TimeRun([&] {
                for (int n = 0; n < stores; ++n)
                    StoreChecked(table, *bean, n);
            });
        },
        [&] {
            const std::shared_ptr<Bean> bean = NewRecord(static_cast<const Bean *>(nullptr));
            TStatementReplay replay(*session.connection, WithKey(recording, recordedKey, bean->Id));
            return TimeRun([&] {
                for (std::size_t n = 0; n < replay.Size(); ++n) {
                    replay.Begin();
                    replay.Run(n, n + 1);
                    replay.Commit();
                }
            });
        });
}

void BM_EntryStores(benchmark::State &state)
{
    StoreBothWays(state, KeoElementRowTable(), TDatabaseTemplate::UpgradedAsBuilt(), kStores);
}
void BM_BatchStores(benchmark::State &state)
{
    StoreBothWays(state, PartNrTable(), TDatabaseTemplate::UpgradedAsBuilt(), kStores);
}
void BM_EntryStoresShipped(benchmark::State &state)
{
    StoreBothWays(state, KeoElementRowTable(), UpgradedDatabaseAsShipped(), kShippedStores);
}
void BM_BatchStoresShipped(benchmark::State &state)
{
    StoreBothWays(state, PartNrTable(), UpgradedDatabaseAsShipped(), kShippedStores);
}

BENCHMARK(BM_EntryStores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_BatchStores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_EntryStoresShipped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kShippedRounds);
BENCHMARK(BM_BatchStoresShipped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kShippedRounds);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("register entry (81 columns), checked store against the bare plain update [ratio]",
                      "BM_EntryStores", kEntryBound);
    bounds.CheckRatio("batch (2 columns), checked store against the bare plain update [ratio]", "BM_BatchStores",
                      kBatchBound);
    bounds.CheckWallRatio("  the same, forced writes on: register entry [ratio]", "BM_EntryStoresShipped",
                          kEntryShippedBound);
    bounds.CheckWallRatio("  the same, forced writes on: batch [ratio]", "BM_BatchStoresShipped", kBatchShippedBound);
    return bounds.ExitCode();
}
