// The BDO KEO mirror on the embedded engine, each checked against its bound by
// the wall clock, the program's side against the bare client's in turns, the
// median of the rounds' ratios (the program exits with 1 when one misses it):
// - 10 000 mirror entries stored one by one through the facade, each in a
//   write of its own as a synchronisation stores them, against the bare
//   client replaying the statements the store sent (ReplayedStores.h), on a
//   copy with forced writes off (the engine's work): at most 1.5 times, as
//   the register's own entries (measured 1.0-1.1; one whole run of every
//   benchmark on a quiet machine gave 1.39, its program's side slower in
//   every round, which twelve runs since did not show again). The
//   statements' check below holds the store's own work;
// - 300 of them on a copy with the supplied file's settings (forced writes
//   on, every commit waits for the disk): at most 1.3 times, so that a second
//   synced write per entry shows;
// - 20 000 entries' statements alone, on both sides (each entry's write
//   begun and committed untimed): beside its commit a slower store is too
//   small a part of the whole to show. At most 1.2 times (measured
//   1.04-1.08; 1.34-1.36 with the store 30 % slower, 1.39-1.43 with the
//   insert);
// - the BDO ids of a card's 50 000 synchronised entries
//   (ListSyncedEntryBdoIds) against the bare client fetching the same
//   statement's rows into texts: at most 1.25 times as long (measured 1.00;
//   the read 30 % slower, the slowdown probe, 1.35, which the former bound
//   of 1.5 passed).
// The entries a second of the store are printed beside its ratio (it was
// bound to 1 000 a second of processor time before).

#include "BdoKeoBFUnit.h"
#include "BdoKeoDBUnit.h"
#include "BeansBdo.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "ReplayedStores.h"
#include "ShippedDatabase.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Firebird;

namespace {

constexpr int kStored = 10000;
constexpr int kStoreRounds = 10;
constexpr int kStoredShipped = 300;
constexpr int kStoreShippedRounds = 15;
constexpr double kStoreBound = 1.5;
constexpr double kStoreShippedBound = 1.3;
constexpr double kStatementsBound = 1.2;
// The statements' rounds in two turns of 1 000 stores each: with one, a
// round of 1.25 at load 32.
constexpr int kStatementTurns = 2;
constexpr int kSynced = 50000;
constexpr int kCardId = 900001;
constexpr int kDepartmentId = 199999;
constexpr double kSyncedIdsBound = 1.25;
// The statements through the program's query against the bare replay
// (QueryReplay.h): their runs and their rows' fetch.
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;
// The new keys of 5 000 stores against the replay of their statements, three
// turns a round: 0.80 (load 27), the replay fetching past the one row to its
// end, which NewId does not ask for; 1.10 with NewId 30 % slower.
constexpr int kNewIds = 5000;
constexpr int kNewIdTurns = 3;
constexpr double kNewIdBound = 0.95;
// 2 000 empty writes against the bare client's transactions, three turns a
// round.
constexpr int kWrites = 2000;
constexpr int kWriteTurns = 3;
constexpr double kWritesBound = 1.2;

// ---------------------------------------------------------------- storing entries

// An entry as the synchronisation stores it: every text of BDO filled.
TBdoKeoElementPtr SampleEntry(int n)
{
    auto entry = std::make_shared<TBdoKeoElement>();
    entry->bdo_id = QStringLiteral("6b1f%1-0000-4000-8000-00000000e1e1").arg(n, 4, 16, QLatin1Char('0'));
    entry->keo_id = QStringLiteral("c0de0000-0000-4000-8000-000000000001");
    entry->kpo_id = QStringLiteral("a11c%1-0000-4000-8000-00000000a0a0").arg(n, 4, 16, QLatin1Char('0'));
    entry->card_number = QStringLiteral("KPO/%1/2024").arg(n, 8, 10, QLatin1Char('0'));
    entry->date = QDate(2024, 1, 1).addDays(n % 366);
    entry->mass = 0.001 * (n % 997);
    entry->element_type = n % 4;
    entry->given_type = n % 3;
    entry->additional_info = QStringLiteral("Odpad przekazany zgodnie z umową nr %1").arg(n);
    entry->plant = QStringLiteral("Instalacja do przetwarzania odpadów");
    return entry;
}

enum class TTimed { WholeStore, Statements };

void StoreEntries(benchmark::State &state, const TDatabaseTemplate &source, int count,
                  TTimed timed = TTimed::WholeStore, int turns = 1)
{
    TReplayedStores stores;
    if (timed == TTimed::WholeStore) {
        stores.store = [](int n) {
            const TBdoKeoElementPtr entry = SampleEntry(n);
            return [entry] { BdoKeoBFInstance()->StoreBdoKeoElement(entry); };
        };
    } else {
        // What the facade runs inside its write.
        stores.store = [](int n) {
            const TBdoKeoElementPtr entry = SampleEntry(n);
            return [entry] { TBdoKeoDB().StoreBdoKeoElement(entry); };
        };
        stores.write = [](const std::function<void()> &body) { RunWritePassingErrors(body); };
    }
    stores.holds = [](int stored) {
        return FirstInteger(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_keo_element")")) == stored;
    };
    RunReplayedStores(state, source, count, stores, turns);
}

void BM_StoreEntries(benchmark::State &state)
{
    StoreEntries(state, TDatabaseTemplate::UpgradedAsBuilt(), kStored);
}

void BM_StoreEntriesShipped(benchmark::State &state)
{
    StoreEntries(state, UpgradedDatabaseAsShipped(), kStoredShipped);
}

void BM_StoreStatements(benchmark::State &state)
{
    StoreEntries(state, TDatabaseTemplate::UpgradedAsBuilt(), kStored * kStatementTurns, TTimed::Statements,
                 kStatementTurns);
}

// ---------------------------------------------------------------- synchronised ids

// The upgraded database with a KEO card of 50 000 entries synchronised with
// BDO, each linked to a mirror entry of its own; built once per build tree.
TDatabaseTemplate SyncedCardDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-bdo-keo-synced-%1").arg(kSynced), [] {
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                    "\"communal\", \"deleted\") VALUES (%1, 'KEO/1', %2, (SELECT MIN(\"id\") FROM "
                                    "\"period\" WHERE \"period_name\"='2024'), 0, 0)")
                         .arg(kCardId)
                         .arg(kDepartmentId));
            q.ExecSQL();
            for (int n = 0; n < kSynced; ++n) {
                // Keys first: the generator is read on the same query.
                const int mirror = NewId();
                const int entry = NewId();
                q.SetSQL(QStringLiteral("INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_id\", \"element_type\") "
                                        "VALUES (:id, :bdo_id, 0)"));
                q.ParamByName("id").SetInteger(mirror);
                // Not in the order of the ids, so the statement sorts them.
                q.ParamByName("bdo_id").SetString(QStringLiteral("%1-0000-4000-8000-00000000b0b0")
                                                      .arg((n * 7919) % kSynced, 8, 16, QLatin1Char('0')));
                q.ExecSQL();
                q.SetSQL(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                        "\"bdo_synchronized\", \"bdo_keo_element_id\", \"connected_type\", "
                                        "\"deleted\") VALUES (:id, :keo_id, 1, '2024-03-01', -1, :mirror, 0, 0)"));
                q.ParamByName("id").SetInteger(entry);
                q.ParamByName("keo_id").SetInteger(kCardId);
                q.ParamByName("mirror").SetInteger(mirror);
                q.ExecSQL();
            }
        });
    });
}

void CheckCount(benchmark::State &state, qsizetype rows)
{
    if (rows != kSynced)
        state.SkipWithError("wrong row count");
}

// The bare client: the same statement prepared once, the card's id bound as
// the server described it, each row's text decoded into a list.
struct TRawIdsReader
{
    TDbConnection &connection;
    IStatement *statement = nullptr;
    IMessageMetadata *in = nullptr;
    IMessageMetadata *out = nullptr;
    std::vector<unsigned char> parameters, row;
    unsigned offset = 0, nullOffset = 0;

    TRawIdsReader(TDbConnection &c, const QString &text, int cardId) : connection(c)
    {
        TFbStatus status;
        QStringList names;
        const QByteArray sql = ParseNamedParams(text, names).toUtf8();
        statement = connection.IBDatabase1.Handle()->prepare(&status, connection.IBTransaction1.Handle(), 0,
                                                             sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        Check(status);
        in = statement->getInputMetadata(&status);
        out = statement->getOutputMetadata(&status);
        Check(status);
        if (in->getCount(&status) != 1 || (in->getType(&status, 0) & ~1u) != SQL_LONG ||
            (out->getType(&status, 0) & ~1u) != SQL_VARYING)
            throw std::runtime_error("an unexpected statement");
        parameters.resize(in->getMessageLength(&status));
        const qint32 id = cardId;
        std::memcpy(parameters.data() + in->getOffset(&status, 0), &id, sizeof id);
        std::memset(parameters.data() + in->getNullOffset(&status, 0), 0, sizeof(qint16));
        offset = out->getOffset(&status, 0);
        nullOffset = out->getNullOffset(&status, 0);
        row.resize(out->getMessageLength(&status));
        Check(status);
    }
    ~TRawIdsReader()
    {
        in->release();
        out->release();
        statement->release();
    }

    QStringList Read()
    {
        TFbStatus status;
        IResultSet *cursor =
            statement->openCursor(&status, connection.IBTransaction1.Handle(), in, parameters.data(), out, 0);
        Check(status);
        QStringList ids;
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
            const unsigned char *p = row.data();
            if (Load<qint16>(p + nullOffset) != 0) {
                ids << QString();
                continue;
            }
            ids << QString::fromUtf8(reinterpret_cast<const char *>(p + offset + 2), Load<quint16>(p + offset));
        }
        Check(status);
        cursor->close(&status);
        Check(status);
        return ids;
    }
};

// The facade's ids against the bare client's, on one attachment.
void BM_SyncedIds(benchmark::State &state)
{
    TBenchSession session(SyncedCardDatabase());
    TKeo card;
    card.Id = kCardId;
    TBdoKeoBF &facade = *BdoKeoBFInstance();
    CheckCount(state, facade.ListSyncedEntryBdoIds(card, 0).size());
    TRawIdsReader reader(*session.connection, SyncedKeoEntryIdsSql(0), kCardId);
    CheckCount(state, reader.Read().size());
    RunPairedRounds(
        state,
        [&] {
            qsizetype rows = 0;
            const TRunTimes times = TimeRun([&] { rows = facade.ListSyncedEntryBdoIds(card, 0).size(); });
            CheckCount(state, rows);
            return times;
        },
        [&] {
            qsizetype rows = 0;
            const TRunTimes times = TimeRun([&] { rows = reader.Read().size(); });
            CheckCount(state, rows);
            return times;
        });
}

BENCHMARK(BM_SyncedIds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The ids' statement run again through the program's query against the bare
// replay: its run takes three quarters of the read, its fetch a quarter.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TBenchSession session(SyncedCardDatabase());
    TKeo card;
    card.Id = kCardId;
    RunQueryAgainstReplay(state, *session.connection,
                          [&] { benchmark::DoNotOptimize(BdoKeoBFInstance()->ListSyncedEntryBdoIds(card, 0).size()); });
}

// The stores' new keys alone (NewId, a quarter of the statements' time)
// against the replay of their statements.
void BM_NewIds(benchmark::State &state)
{
    TBenchSession session(TDatabaseTemplate::UpgradedAsBuilt());
    RunNewIdsAgainstReplay(state, *session.connection, kNewIds, kNewIdTurns);
}

// The stores' writes alone: begun and committed as a facade runs a store (a
// third of the store's time is the transaction's start, a sixth its commit),
// each empty, against the bare client starting and committing as many.
void BM_WriteTransactions(benchmark::State &state)
{
    TBenchSession session(TDatabaseTemplate::UpgradedAsBuilt());
    Firebird::IAttachment *attachment = session.connection->IBDatabase1.Handle();
    RunPairedRounds(
        state,
        [] {
            return TimeRun([] {
                for (int n = 0; n < kWrites; ++n)
                    RunInWriteTransaction([] {});
            });
        },
        [&] {
            return TimeRun([&] {
                for (int n = 0; n < kWrites; ++n) {
                    Firebird::ITransaction *transaction = StartWriteTransaction(attachment);
                    CommitTransaction(transaction);
                }
            });
        },
        kWriteTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_WriteTransactions)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_NewIds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_StoreEntries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kStoreRounds);
BENCHMARK(BM_StoreEntriesShipped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kStoreShippedRounds);
BENCHMARK(BM_StoreStatements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kStoreRounds);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("synchronised ids of 50 000 entries against the bare fetch [ratio]", "BM_SyncedIds",
                      kSyncedIdsBound);
    bounds.CheckRatio("10 000 BDO KEO entries stored one by one, forced writes off [ratio]", "BM_StoreEntries",
                      kStoreBound);
    bounds.CheckWallRatio("300 BDO KEO entries stored one by one, forced writes on [ratio]", "BM_StoreEntriesShipped",
                          kStoreShippedBound);
    CheckQueryRatios(bounds, "the ids'", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    bounds.CheckRatio("20 000 BDO KEO entries' statements, forced writes off [ratio]", "BM_StoreStatements",
                      kStatementsBound);
    bounds.CheckRatio("  5 000 new keys against the replay of their statements [ratio]", "BM_NewIds", kNewIdBound);
    bounds.CheckRatio("  2 000 empty writes against the bare client's transactions [ratio]", "BM_WriteTransactions",
                      kWritesBound);
    for (const char *name : {"BM_StoreEntries", "BM_StoreEntriesShipped"}) {
        const double ms = bounds.Counter(name, "ms");
        const int perRound =
            std::string(name) == "BM_StoreEntries" ? kStored / kStoreRounds : kStoredShipped / kStoreShippedRounds;
        if (!std::isnan(ms))
            std::printf("info   %s: %.0f entries a second\n", name, perRound / ms * 1e3);
    }
    return bounds.ExitCode();
}
