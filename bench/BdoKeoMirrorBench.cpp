// The BDO KEO mirror on the embedded engine, each checked against its bound
// (the program exits with 1 when one misses it):
// - 10 000 mirror entries stored one by one through the facade, each in a
//   write of its own as a synchronisation stores them: at least 1 000 entries
//   a second, on a copy with forced writes off (the disk's synced writes are
//   not the program's speed, as in the register benchmark);
// - the BDO ids of a card's 50 000 synchronised entries
//   (ListSyncedEntryBdoIds) against the bare client fetching the same
//   statement's rows into texts: at most 1.5 times as long.

#include "BdoKeoBFUnit.h"
#include "BeansBdo.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "LocalTimeZone.h"
#include "RawClient.h"
#include "TestDatabase.h"
#include "UnsyncedDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace Firebird;

namespace {

constexpr int kStored = 10000;
constexpr double kStoredPerSecond = 1000;
constexpr int kSynced = 50000;
constexpr int kCardId = 900001;
constexpr int kDepartmentId = 199999;
constexpr double kSyncedIdsBound = 1.5;

int FirstNumber(const QString &sql)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsInteger();
}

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

void BM_StoreEntries(benchmark::State &state)
{
    const TDatabaseTemplate source = UnsyncedUpgradedDatabase(QStringLiteral("bench-bdo-keo-unsynced"));
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TBenchSession>(source);
        TBdoKeoElementList entries;
        for (int n = 0; n < kStored; ++n)
            entries.push_back(SampleEntry(n));
        TBdoKeoBF &facade = *BdoKeoBFInstance();
        state.ResumeTiming();
        for (const TBdoKeoElementPtr &entry : entries)
            facade.StoreBdoKeoElement(entry);
        state.PauseTiming();
        if (FirstNumber(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_keo_element")")) != kStored)
            state.SkipWithError("the mirror does not hold every entry once");
        session.reset();
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------- synchronised ids

// The upgraded database with a KEO card of 50 000 entries synchronised with
// BDO, each linked to a mirror entry of its own; built once per build tree.
TDatabaseTemplate SyncedCardDatabase()
{
    return TDatabaseTemplate(QStringLiteral("bench-bdo-keo-synced-%1").arg(kSynced), [](const QString &file) {
        QFile::copy(TDatabaseTemplate::Upgraded().CachedFile(), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        TDbConnection connection;
        connection.ApplySettings(QString(), QStringLiteral("3050"), file, QString(), QString());
        connection.IBDatabase1.Open();
        FillQueryPool(connection);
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
        ClearQueryPool();
        connection.IBDatabase1.Close();
    });
}

void CheckCount(benchmark::State &state, qsizetype rows)
{
    if (rows != kSynced)
        state.SkipWithError("wrong row count");
}

void BM_SyncedIds(benchmark::State &state)
{
    TBenchSession session(SyncedCardDatabase());
    TKeo card;
    card.Id = kCardId;
    TBdoKeoBF &facade = *BdoKeoBFInstance();
    CheckCount(state, facade.ListSyncedEntryBdoIds(card, 0).size());
    for (auto _ : state)
        CheckCount(state, facade.ListSyncedEntryBdoIds(card, 0).size());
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

void BM_SyncedIdsRaw(benchmark::State &state)
{
    TBenchSession session(SyncedCardDatabase());
    // The read transaction the pooled queries use, started as they start it.
    FirstNumber(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    TRawIdsReader reader(*session.connection, SyncedKeoEntryIdsSql(0), kCardId);
    CheckCount(state, reader.Read().size());
    for (auto _ : state)
        CheckCount(state, reader.Read().size());
}

// Both sides of the ratio run the same rounds, interleaved.
BENCHMARK(BM_SyncedIds)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_SyncedIdsRaw)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_StoreEntries)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarksInterleaved(argc, argv, bounds);

    const double stored = bounds.Milliseconds("BM_StoreEntries");
    bounds.CheckAtMost("10 000 BDO KEO entries stored one by one [ms per 1 000]", stored / (kStored / 1000.0),
                       1000.0 * 1000.0 / kStoredPerSecond);
    bounds.CheckAtMost("synchronised ids of 50 000 entries against the bare fetch [ratio]",
                       bounds.Milliseconds("BM_SyncedIds") / bounds.Milliseconds("BM_SyncedIdsRaw"), kSyncedIdsBound);
    return bounds.ExitCode();
}
