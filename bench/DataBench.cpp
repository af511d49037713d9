// The data layer's register entry against the bare Firebird client on the
// same embedded database, each ratio checked against its bound (the program
// exits with 1 when one misses it):
// - 100 000 register entries read into the program's own bean, `TKeoElement`
//   through `KeoElementTable()`, warm (the same attachment read again) and
//   cold (a fresh attachment, the statement prepared anew), against a reader
//   of the bare client that copies every column of the same statement into
//   plain values (PlainKeoElement.h): at most 1.3 times its wall time, the
//   median of the rounds' ratios, the two sides in turns;
// - the peak memory of those reads, also with FetchAll: at most 2.5 and 3.2
//   times the bare client's;
// - 100 000 entries inserted through the write helper, each with its key
//   from the generator, against the bare client's statements prepared once
//   and reused: at most 1.15 times.
// Every row of the data holds each column, each reference a key of its own.

#include "BeanTables.h"
#include "BeansUnit.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "HeapTuning.h"
#include "KeoElementRow.h"
#include "PlainKeoElement.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>
#include <malloc.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Firebird;

namespace {

constexpr int kRows = 100000;
constexpr double kReadBound = 1.3;
// The rows' values alone against the bare decoding, three turns a round:
// 1.43 (load 38); 1.92-1.96 with their reading 30 % slower.
constexpr double kRowValuesBound = 1.65;
constexpr int kRowValuesTurns = 3;
// The bean holds about 1.3 KB of members besides the row's values (the
// texts of the card's list, the lines hung on the entry, its references), so
// its read takes about twice the plain values, and FetchAll keeps the rows'
// messages too (2.1 and 2.7 measured); a bean made for every reference again
// would take twelve times.
constexpr double kMemoryBound = 2.5;
constexpr double kFetchAllMemoryBound = 3.2;
// The insert measured 0.92-1.09 over three rounds, and 1.18-1.26 with
// `InsertBeanRow` 30 % slower (a bound of 1.25 let 1.248 through); over seven
// rounds 0.93-0.96, and 1.25-1.27 slowed.
constexpr double kInsertBound = 1.15;
// 5 000 new keys against the replay of their statements, three turns a
// round: the replay fetches past the one row to its end, which NewId does not
// ask for.
constexpr int kNewIds = 5000;
constexpr int kNewIdTurns = 3;
constexpr double kNewIdBound = 0.95;

using TSession = TBenchSession;

// ---------------------------------------------------------------- databases

// The shipped database after the schema update with 100 000 entries, built
// once per build tree: every column filled, through the wide test row.
TDatabaseTemplate FilledDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-keo-element-%1").arg(kRows), [] {
        RunInWriteTransaction([] {
            for (int n = 0; n < kRows; ++n)
                InsertBean(KeoElementRowTable(), *UpdateQuery(), SampleKeoElementRow(n));
        });
    });
}

// ---------------------------------------------------------------- reads

QString SelectText()
{
    return KeoElementTable().SelectSql() + QStringLiteral(" ORDER BY \"id\"");
}

// The program's read.
TKeoElementList ReadEntries(bool fetchAll)
{
    TPooledQuery q;
    q->SetSQL(SelectText());
    q->Open();
    if (fetchAll)
        q->FetchAll();
    TKeoElementList list;
    list.reserve(kRows);
    KeoElementTable().ReadAll(*q, list);
    return list;
}

// The bare client: the statement prepared once, each row's values decoded
// from the message buffer into plain values.
struct TRawReader
{
    TDbConnection &connection;
    IStatement *statement = nullptr;
    IMessageMetadata *out = nullptr;
    std::unique_ptr<TPlainLayout> layout;
    std::vector<unsigned char> row;

    explicit TRawReader(TDbConnection &c) : connection(c)
    {
        TFbStatus status;
        const QByteArray sql = SelectText().toUtf8();
        statement = connection.IBDatabase1.Handle()->prepare(&status, connection.IBTransaction1.Handle(), 0,
                                                             sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        Check(status);
        out = statement->getOutputMetadata(&status);
        Check(status);
        layout = std::make_unique<TPlainLayout>(out);
        row.resize(layout->length);
    }
    ~TRawReader()
    {
        out->release();
        statement->release();
    }

    TPlainEntries Read()
    {
        TFbStatus status;
        IResultSet *cursor =
            statement->openCursor(&status, connection.IBTransaction1.Handle(), nullptr, nullptr, out, 0);
        Check(status);
        TPlainEntries list;
        list.reserve(kRows);
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK)
            layout->DecodeRow(row.data(), list.emplace_back());
        Check(status);
        cursor->close(&status);
        Check(status);
        return list;
    }

    // Every row's message, one after another.
    std::vector<unsigned char> FetchMessages()
    {
        TFbStatus status;
        IResultSet *cursor =
            statement->openCursor(&status, connection.IBTransaction1.Handle(), nullptr, nullptr, out, 0);
        Check(status);
        std::vector<unsigned char> messages;
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK)
            messages.insert(messages.end(), row.begin(), row.end());
        Check(status);
        cursor->close(&status);
        Check(status);
        return messages;
    }
};

// Both sides read the same rows: the count, and the values of a few rows
// read through the bean are the bare client's.
void CheckRead(benchmark::State &state, const TKeoElementList &entries, const TPlainEntries &plain)
{
    if (entries.size() != std::size_t(kRows) || plain.size() != std::size_t(kRows)) {
        state.SkipWithError("wrong row count");
        return;
    }
    for (std::size_t n : {std::size_t(0), std::size_t(kRows / 2), std::size_t(kRows - 1)})
        if (!(PlainOfEntry(*entries[n]) == plain[n]))
            state.SkipWithError("the bean and the bare client read different values");
}

void BM_ReadWarm(benchmark::State &state)
{
    TSession session(FilledDatabase());
    TRawReader reader(*session.connection);
    CheckRead(state, ReadEntries(false), reader.Read());
    RunPairedRounds(
        state,
        [] {
            TKeoElementList list;
            const TRunTimes times = TimeRun([&] { list = ReadEntries(false); });
            return times;
        },
        [&] {
            TPlainEntries list;
            const TRunTimes times = TimeRun([&] { list = reader.Read(); });
            return times;
        });
}

// Each side attaches anew (untimed) and reads once: the engine's page cache
// is empty and the statement is prepared in the timed part.
void BM_ReadCold(benchmark::State &state)
{
    const TDatabaseTemplate filled = FilledDatabase();
    RunPairedRounds(
        state,
        [&] {
            TSession session(filled);
            TKeoElementList list;
            return TimeRun([&] { list = ReadEntries(false); });
        },
        [&] {
            TSession session(filled);
            TPlainEntries list;
            return TimeRun([&] {
                TRawReader reader(*session.connection);
                list = reader.Read();
            });
        });
}

// The rows' values read into the beans alone (a quarter of the read: too
// small a part for the read's bound to tell them 30 % slower): the rows
// fetched untimed (FetchAll), then read as the list reads them, against the
// bare client decoding the same rows' messages, fetched untimed, into plain
// values, in turns.
void BM_RowValues(benchmark::State &state)
{
    // As the program runs: each turn's beans on the heap the last one freed,
    // not on fresh pages faulted in (whose cost swings with the load).
    KeepFreedHeapMemory();
    TSession session(FilledDatabase());
    TRawReader reader(*session.connection);
    const std::vector<unsigned char> messages = reader.FetchMessages();
    const std::size_t length = reader.row.size();
    if (messages.size() != length * std::size_t(kRows))
        state.SkipWithError("wrong row count");
    RunPairedRounds(
        state,
        [&] {
            TPooledQuery q;
            q->SetSQL(SelectText());
            q->Open();
            q->FetchAll();
            TKeoElementList list;
            list.reserve(kRows);
            const TRunTimes times = TimeRun([&] { KeoElementTable().ReadAll(*q, list); });
            if (list.size() != std::size_t(kRows))
                state.SkipWithError("the rows were not all read");
            return times;
        },
        [&] {
            TPlainEntries list;
            list.reserve(kRows);
            return TimeRun([&] {
                for (std::size_t at = 0; at < messages.size(); at += length)
                    reader.layout->DecodeRow(messages.data() + at, list.emplace_back());
            });
        },
        kRowValuesTurns);
    // glibc's defaults again, for the peak memory checks.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_TOP_PAD, 128 * 1024);
    malloc_trim(0);
}

// ---------------------------------------------------------------- peak memory

long StatusKilobytes(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return -1;
}

// The growth of the resident set while the read and its rows are held.
template <typename F> double PeakMegabytes(F &&read)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the present
    const long before = StatusKilobytes("VmRSS:");
    {
        const auto list = read();
        if (list.size() != std::size_t(kRows))
            return -1;
    }
    const long peak = StatusKilobytes("VmHWM:");
    malloc_trim(0);
    return double(peak - before) / 1024;
}

// ---------------------------------------------------------------- inserts

// Entries as the register stores them: a card's, a transfer card and a
// contractor of a few hundred, the masses and texts of each kind.
TKeoElementList SampleEntries()
{
    std::vector<std::shared_ptr<TKpo>> kpos;
    std::vector<TContrahentPtr> contrahents;
    std::vector<TCommunePtr> communes;
    for (int n = 1; n <= 300; ++n) {
        kpos.push_back(std::make_shared<TKpo>());
        kpos.back()->Id = 500000 + n;
        contrahents.push_back(std::make_shared<TContrahent>());
        contrahents.back()->Id = 600000 + n;
        communes.push_back(std::make_shared<TCommune>());
        communes.back()->Id = 700000 + n;
    }
    auto card = std::make_shared<TKeo>();
    card->Id = 900001;
    TKeoElementList entries;
    entries.reserve(kRows);
    for (int n = 0; n < kRows; ++n) {
        const TKeoElementRowPtr row = SampleKeoElementRow(n);
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = card;
        entry->kpo = kpos[std::size_t(n % 300)];
        entry->contrahent = contrahents[std::size_t(n % 293)];
        entry->commune = communes[std::size_t(n % 277)];
        entry->date = row->date;
        entry->type = row->type % 23;
        entry->produced_type = row->produced_type % 5;
        entry->method_type = row->method_type % 2;
        entry->produced_mass = row->produced_mass;
        entry->dry_produced_mass = row->dry_produced_mass;
        entry->received_mass = row->received_mass;
        entry->given_mass = row->given_mass;
        entry->manage_mass = row->manage_mass;
        entry->community_mass = row->community_mass;
        entry->percent = row->percent;
        entry->waste_value = row->waste_value;
        entry->purpose = row->purpose;
        entry->commune_type = row->commune_type;
        entry->collected_from = row->collected_from;
        entry->pgo = row->pgo;
        entry->bio = row->bio;
        entry->monthly = row->monthly;
        entry->waste_origin = row->waste_origin.text();
        entry->received_card = row->received_card.text();
        entry->month = row->month;
        entry->part = row->part;
        entry->comment = QStringLiteral("Wpis %1 karty ewidencji").arg(n);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Each side inserts into a fresh copy of the upgraded database.
void BM_Insert(benchmark::State &state)
{
    const TDatabaseTemplate empty = TDatabaseTemplate::UpgradedAsBuilt();
    const TKeoElementList entries = SampleEntries();
    TPlainEntries plain;
    plain.reserve(entries.size());
    for (const TKeoElementPtr &entry : entries)
        plain.push_back(PlainOfEntry(*entry));
    RunPairedRounds(
        state,
        [&] {
            TSession session(empty);
            for (const TKeoElementPtr &entry : entries)
                entry->Id = 0;
            return TimeRun([&] {
                RunInWriteTransaction([&] {
                    for (const TKeoElementPtr &entry : entries)
                        InsertBean(KeoElementTable(), *UpdateQuery(), entry);
                });
            });
        },
        [&] {
            TSession session(empty);
            return TimeRun([&] {
                TPlainInserter inserter(*session.connection);
                for (const TPlainEntry &entry : plain)
                    inserter.Insert(entry);
                inserter.Commit();
            });
        });
}

// The inserts' new keys alone (NewId, a quarter of the insert) against the
// replay of their statements.
void BM_NewIds(benchmark::State &state)
{
    TSession session(TDatabaseTemplate::UpgradedAsBuilt());
    RunNewIdsAgainstReplay(state, *session.connection, kNewIds, kNewIdTurns);
}

BENCHMARK(BM_ReadWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ReadCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_RowValues)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
// A round now and then takes half as long again on one side: seven rounds for the median.
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_NewIds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // Not StartAsTheProgram: the peak memory checks need the freed heap
    // handed back between the reads, as glibc does by default.
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);

    bounds.CheckRatio("100 000 entries read, warm, against the bare client [ratio]", "BM_ReadWarm", kReadBound);
    bounds.CheckRatio("100 000 entries read, cold, against the bare client [ratio]", "BM_ReadCold", kReadBound);
    bounds.CheckRatio("  their rows' values alone against the bare decoding [ratio]", "BM_RowValues", kRowValuesBound);
    bounds.CheckRatio("100 000 entries inserted against the bare client [ratio]", "BM_Insert", kInsertBound);
    bounds.CheckRatio("  5 000 new keys against the replay of their statements [ratio]", "BM_NewIds", kNewIdBound);

    // The memory of the reads, each after one read of its own kind.
    if (!std::isnan(bounds.Counter("BM_ReadWarm", "ratio"))) {
        TSession session(FilledDatabase());
        TRawReader reader(*session.connection);
        reader.Read();
        ReadEntries(true);
        const double raw = PeakMegabytes([&] { return reader.Read(); });
        const double streamed = PeakMegabytes([] { return ReadEntries(false); });
        const double kept = PeakMegabytes([] { return ReadEntries(true); });
        std::printf("info   peak memory of the read: %.0f MB, with FetchAll %.0f MB, the bare client %.0f MB\n",
                    streamed, kept, raw);
        bounds.CheckAtMost("peak memory of the read against the bare client [ratio]", streamed / raw, kMemoryBound);
        bounds.CheckAtMost("  with FetchAll [ratio]", kept / raw, kFetchAllMemoryBound);
    }
    return bounds.ExitCode();
}
