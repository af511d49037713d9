// The register's two heavy roads on the embedded engine, each checked against
// its bound by the wall clock, the program's side against the bare client's
// in turns (the program exits with 1 when one misses it):
// - a card of 100 000 entries: its content (activity flags and the entry list
//   with its transfer cards, communes and contractors) and its balance of the
//   year, against the bare client running the same statements and fetching
//   every row they give into plain values: at most 1.27 times (measured
//   1.04-1.17; 1.32-1.46 with the content read 30 % slower, which the former
//   1.35 passed once);
// - 10 000 new entries stored one by one, each in a transaction of its own
//   as the entry editor saves them, against the bare client inserting the
//   same columns each in a transaction of its own, in rounds of a fifteenth:
//   at most 1.5 times, on a copy with forced writes off (the engine's work);
// - 300 of them on a copy with the supplied file's settings (forced writes
//   on, every commit waits for the disk): at most 1.3 times, so that a second
//   synced write per entry shows. Rounds of 20 entries a side: the disk's
//   speed swings with the other work on the machine, the rounds' ratios less.
// - the 10 000 entries' statements alone on both sides, each entry's write
//   begun and committed untimed: beside its commit a slower store is too
//   small a part of the whole to show. At most 1.2 times (measured
//   1.02-1.03; 1.32-1.33 with the store 30 % slower).

#include "BeanTables.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "PlainKeoElement.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "ShippedDatabase.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

constexpr int kEntries = 100000;
constexpr int kStored = 10000;
constexpr int kStoredShipped = 300;
constexpr int kStoreRounds = 15;
constexpr int kCardId = 900001;
constexpr int kDepartmentId = 199999;
constexpr double kContentBound = 1.27;
constexpr double kStoreBound = 1.5;
constexpr double kStoreShippedBound = 1.3;
constexpr double kStatementsBound = 1.2;
// The read's statements through the program's query against the bare
// replay, three turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 3;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// The bench's connection with the data-access object the register uses.
struct TSession : TBenchSession
{
    std::unique_ptr<TDataDaoImplIBX> dao;

    explicit TSession(const TDatabaseTemplate &source)
        : TBenchSession(source), dao(std::make_unique<TDataDaoImplIBX>(UpdateQuery()))
    {}
};

void Execute(const QString &sql)
{
    RunInWriteTransaction([&] {
        UpdateQuery()->SetSQL(sql);
        UpdateQuery()->ExecSQL();
    });
}

void AddCard()
{
    Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", \"communal\", "
                           "\"produce\", \"collect\", \"deleted\") VALUES (%1, 'KEO/1', %2, (SELECT MIN(\"id\") FROM "
                           "\"period\" WHERE \"period_name\"='2024'), 0, -1, -1, 0)")
                .arg(kCardId)
                .arg(kDepartmentId));
}

// A year's entries of many kinds, every tenth on a transfer card of its own.
TKeoElementPtr SampleEntry(int n)
{
    static const int kinds[] = {1, 2, 3, 4, 7, 9, 10, 2, 7, 1};
    auto entry = std::make_shared<TKeoElement>();
    entry->keo = std::make_shared<TKeo>();
    entry->keo->Id = kCardId;
    entry->type = kinds[n % 10];
    entry->produced_type = n % 5;
    entry->date = QDateTime(QDate(2024, 1, 1).addDays(n % 366), QTime(8, 0).addSecs(n % 36000));
    entry->produced_mass = 0.001 * (n % 997);
    entry->received_mass = 0.002 * (n % 991);
    entry->given_mass = 0.003 * (n % 983);
    entry->manage_mass = 0.004 * (n % 977);
    entry->community_mass = 0.005 * (n % 971);
    entry->month = QStringLiteral("styczeń");
    entry->comment = QStringLiteral("Wpis %1 karty ewidencji").arg(n);
    entry->received_card = QStringLiteral("KPO/%1/2024").arg(n);
    entry->waste_origin = QStringLiteral("Hala produkcyjna");
    return entry;
}

// The shipped database after the schema update with a card of 100 000
// entries, built once per build tree.
TDatabaseTemplate FilledDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-keo-card-%1").arg(kEntries), [] {
        AddCard();
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            for (int n = 0; n < kEntries; ++n) {
                auto entry = SampleEntry(n);
                if (n % 10 == 0) {
                    auto kpo = std::make_shared<TKpo>();
                    kpo->number = QStringLiteral("KPO/%1").arg(n);
                    kpo->mass = 0.5;
                    InsertBean(KpoTable(), q, kpo);
                    entry->kpo = kpo;
                }
                InsertBean(KeoElementTable(), q, entry);
            }
        });
    });
}

// ---------------------------------------------------------------- the card's content

TKeoPtr Card()
{
    auto card = std::make_shared<TKeo>();
    card->Id = kCardId;
    return card;
}

// The card's screen reads the content of the card bean it shows again; the
// entries read before go when the new ones take their place.
std::size_t LoadCard(TDataDaoImplIBX &dao, const TKeoPtr &card)
{
    dao.LoadKeoCardContent(card, true);
    TKeoBilansData balance;
    dao.GetKeoBilansData(*card, QDate(2024, 1, 1), QDate(2024, 12, 31), balance);
    return card->entries.size();
}

// The working year is the card's, as in the program: its activity flags are
// the card's own columns (the activity mode of the years after 2019).
constexpr int kActivityMode = 3;

void WorkInTheCardsYear(TDataDaoImplIBX &dao)
{
    TPeriodList periods;
    dao.LoadPeriods(periods);
    for (const auto &period : periods)
        if (period->period_name == QLatin1String("2024"))
            WorkingContext().CurrentPeriod = period;
}

// A parameter of the bare client's statement: an id, or a day (its start).
struct TRawParameter
{
    const char *name;
    qint64 number = 0;
    QDate day = {};
};

// The bare client: one of the same statements prepared once, its parameters
// encoded by the types the server described, each row's values decoded by
// them into plain values.
struct TRawReader
{
    struct TValue
    {
        qint64 number = 0;
        double real = 0;
        QString text;
    };

    TDbConnection &connection;
    IStatement *statement = nullptr;
    IMessageMetadata *in = nullptr;
    IMessageMetadata *out = nullptr;
    std::vector<unsigned> offsets, nulls, types;
    std::vector<unsigned char> row, parameters;

    TRawReader(TDbConnection &c, const char *text, const std::vector<TRawParameter> &values) : connection(c)
    {
        TFbStatus status;
        QStringList names;
        const QByteArray sql = ParseNamedParams(QString::fromLatin1(text), names).toUtf8();
        statement = connection.IBDatabase1.Handle()->prepare(&status, connection.IBTransaction1.Handle(), 0,
                                                             sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        Check(status);
        in = statement->getInputMetadata(&status);
        out = statement->getOutputMetadata(&status);
        Check(status);
        parameters.resize(in->getMessageLength(&status));
        const unsigned parameterCount = in->getCount(&status);
        for (unsigned i = 0; i < parameterCount; ++i) {
            const auto value = std::find_if(values.begin(), values.end(), [&](const TRawParameter &v) {
                return names.value(int(i)).compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0;
            });
            if (value == values.end())
                throw std::runtime_error("a parameter without a value");
            unsigned char *at = parameters.data() + in->getOffset(&status, i);
            switch (in->getType(&status, i) & ~1u) {
            case SQL_LONG:
                Store(at, qint32(value->number));
                break;
            case SQL_INT64:
                Store(at, qint64(value->number));
                break;
            case SQL_TIMESTAMP:
                Store(at, ISC_TIMESTAMP{ISC_DATE(value->day.toJulianDay() - 2400001), 0});
                break;
            default:
                throw std::runtime_error("a parameter of an unexpected type");
            }
            Store(parameters.data() + in->getNullOffset(&status, i), qint16(0));
        }
        const unsigned count = out->getCount(&status);
        for (unsigned i = 0; i < count; ++i) {
            offsets.push_back(out->getOffset(&status, i));
            nulls.push_back(out->getNullOffset(&status, i));
            types.push_back(out->getType(&status, i) & ~1u);
        }
        row.resize(out->getMessageLength(&status));
        Check(status);
    }
    ~TRawReader()
    {
        in->release();
        out->release();
        statement->release();
    }

    template <typename T> static void Store(unsigned char *at, T value) { std::memcpy(at, &value, sizeof value); }

    std::size_t Read()
    {
        TFbStatus status;
        IResultSet *cursor =
            statement->openCursor(&status, connection.IBTransaction1.Handle(), in, parameters.data(), out, 0);
        Check(status);
        std::vector<std::vector<TValue>> rows;
        rows.reserve(kEntries);
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
            const unsigned char *p = row.data();
            std::vector<TValue> values(offsets.size());
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                if (Load<qint16>(p + nulls[i]) != 0)
                    continue;
                const unsigned char *v = p + offsets[i];
                switch (types[i]) {
                case SQL_SHORT:
                    values[i].number = Load<qint16>(v);
                    break;
                case SQL_LONG:
                    values[i].number = Load<qint32>(v);
                    break;
                case SQL_INT64:
                    values[i].number = Load<qint64>(v);
                    break;
                case SQL_BOOLEAN:
                    values[i].number = Load<quint8>(v);
                    break;
                case SQL_DOUBLE:
                    values[i].real = Load<double>(v);
                    break;
                case SQL_TYPE_DATE:
                    values[i].number = Load<ISC_DATE>(v);
                    break;
                case SQL_TIMESTAMP:
                    values[i].number = qint64(Load<ISC_TIMESTAMP>(v).timestamp_date) * 864000000 +
                                       Load<ISC_TIMESTAMP>(v).timestamp_time;
                    break;
                case SQL_VARYING:
                    values[i].text = QString::fromUtf8(reinterpret_cast<const char *>(v + 2), Load<quint16>(v));
                    break;
                default:
                    break;
                }
            }
            rows.push_back(std::move(values));
        }
        Check(status);
        cursor->close(&status);
        Check(status);
        return rows.size();
    }
};

void CheckCount(benchmark::State &state, std::size_t rows)
{
    if (rows != std::size_t(kEntries))
        state.SkipWithError("wrong row count");
}

// The card's content through the program against the statements our read
// sends (the card's activity, the entries' rows and their references, the
// balance of the year) run by the bare client, on one attachment.
void BM_CardContent(benchmark::State &state)
{
    TSession session(FilledDatabase());
    WorkInTheCardsYear(*session.dao);
    const TKeoPtr card = Card();
    LoadCard(*session.dao, card);
    if (card->activity_mode != kActivityMode)
        state.SkipWithError("another activity mode than the bare side's");
    const std::vector<TRawParameter> cardId = {{"keo_id", kCardId}};
    TRawReader activity(*session.connection, KeoCardActivitySql(kActivityMode), cardId);
    TRawReader entries(*session.connection, KeoCardEntryListSql(), cardId);
    TRawReader references(*session.connection, KeoCardEntryReferencesSql(), cardId);
    TRawReader balance(
        *session.connection, KeoCardBalanceSql(),
        {{"keo_id", kCardId}, {"date_from", 0, QDate(2024, 1, 1)}, {"date_after", 0, QDate(2025, 1, 1)}});
    const auto readRaw = [&] {
        activity.Read();
        const std::size_t rows = entries.Read();
        references.Read();
        balance.Read();
        return rows;
    };
    readRaw();
    RunPairedRounds(
        state,
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] { rows = LoadCard(*session.dao, card); });
            CheckCount(state, rows);
            return times;
        },
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] { rows = readRaw(); });
            CheckCount(state, rows);
            return times;
        });
    WorkingContext().CurrentPeriod = nullptr;
}

// The content's statements run again through the program's query against
// the bare replay (QueryReplay.h): the query's fetch is half the read.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TSession session(FilledDatabase());
    WorkInTheCardsYear(*session.dao);
    const TKeoPtr card = Card();
    LoadCard(*session.dao, card);
    RunQueryAgainstReplay(
        state, *session.connection, [&] { LoadCard(*session.dao, card); }, kQueryTurns);
    WorkingContext().CurrentPeriod = nullptr;
}

// ---------------------------------------------------------------- storing entries

enum class TTimed { WholeStore, Statements };

// Entries stored one by one through the program's data-access object
// against the bare client's inserts of the same values, each in its own
// transaction, on one copy of the database: each round stores the next
// entries on both sides, so that both meet the same state of the disk.
void StoreEntries(benchmark::State &state, const TDatabaseTemplate &source, int perRound,
                  TTimed timed = TTimed::WholeStore)
{
    TSession session(source);
    AddCard();
    TPlainInserter inserter(*session.connection);
    inserter.Commit();
    int next = 0;
    RunPairedRounds(
        state,
        [&] {
            TKeoElementList entries;
            for (int n = 0; n < perRound; ++n)
                entries.push_back(SampleEntry(next + n));
            if (timed == TTimed::Statements) {
                // The store joins the write begun for it.
                TRunTimes times;
                for (const TKeoElementPtr &entry : entries)
                    RunWritePassingErrors([&] { times += TimeRun([&] { session.dao->StoreKeoElement(entry); }); });
                return times;
            }
            return TimeRun([&] {
                for (const TKeoElementPtr &entry : entries)
                    session.dao->StoreKeoElement(entry);
            });
        },
        [&] {
            std::vector<TPlainEntry> entries;
            for (int n = 0; n < perRound; ++n)
                entries.push_back(PlainOfEntry(*SampleEntry(next + n)));
            next += perRound;
            if (timed == TTimed::Statements) {
                TRunTimes times;
                for (const TPlainEntry &entry : entries) {
                    inserter.Begin();
                    times += TimeRun([&] { inserter.Insert(entry); });
                    inserter.Commit();
                }
                return times;
            }
            return TimeRun([&] {
                for (const TPlainEntry &entry : entries) {
                    inserter.Begin();
                    inserter.Insert(entry);
                    inserter.Commit();
                }
            });
        });
}

void BM_StoreEntries(benchmark::State &state)
{
    StoreEntries(state, TDatabaseTemplate::UpgradedAsBuilt(), kStored / kStoreRounds);
}

void BM_StoreEntriesShipped(benchmark::State &state)
{
    StoreEntries(state, UpgradedDatabaseAsShipped(), kStoredShipped / kStoreRounds);
}

void BM_StoreStatements(benchmark::State &state)
{
    StoreEntries(state, TDatabaseTemplate::UpgradedAsBuilt(), kStored / kStoreRounds, TTimed::Statements);
}

BENCHMARK(BM_CardContent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_StoreEntries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kStoreRounds);
BENCHMARK(BM_StoreEntriesShipped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kStoreRounds);
BENCHMARK(BM_StoreStatements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kStoreRounds);
BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("card of 100 000 entries, content and balance [ratio]", "BM_CardContent", kContentBound);
    bounds.CheckRatio("10 000 entries stored one by one, forced writes off [ratio]", "BM_StoreEntries", kStoreBound);
    bounds.CheckWallRatio("300 entries stored one by one, forced writes on [ratio]", "BM_StoreEntriesShipped",
                          kStoreShippedBound);
    bounds.CheckRatio("10 000 entries' statements, forced writes off [ratio]", "BM_StoreStatements", kStatementsBound);
    CheckQueryRatios(bounds, "the content's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
