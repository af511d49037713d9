// The register's two heavy roads on the embedded engine, each checked against
// its bound (the program exits with 1 when one misses it):
// - a card of 100 000 entries: its content (activity flags and the entry list
//   with its transfer cards, communes and contractors) and its balance of the
//   year, against the bare client running the same statements and fetching
//   every row they give; well under a second and at most 1.5 times the bare
//   fetch;
// - 10 000 new entries stored one by one, each in a transaction of its own
//   as the entry editor saves them: at least 1 000 entries a second. The
//   shipped database has forced writes on, so there every commit waits for
//   the disk's synced writes, which is the disk's speed, not the program's:
//   the bound is checked on a copy with forced writes off, and a shorter run
//   on the file as shipped is reported beside it.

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
#include "LocalTimeZone.h"
#include "RawClient.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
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
constexpr int kStoredShipped = 500;
constexpr int kCardId = 900001;
constexpr int kDepartmentId = 199999;
constexpr double kContentBound = 1.5;
constexpr double kContentLimitMs = 1000;
constexpr double kStoredPerSecond = 1000;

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
                    entry->kpo = std::make_shared<TKpo>();
                    entry->kpo->number = QStringLiteral("KPO/%1").arg(n);
                    entry->kpo->mass = 0.5;
                    InsertBean(KpoTable(), q, entry->kpo);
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

void BM_CardContent(benchmark::State &state)
{
    TSession session(FilledDatabase());
    WorkInTheCardsYear(*session.dao);
    const TKeoPtr card = Card();
    LoadCard(*session.dao, card);
    if (card->activity_mode != kActivityMode)
        state.SkipWithError("another activity mode than the bare side's");
    for (auto _ : state)
        CheckCount(state, LoadCard(*session.dao, card));
    WorkingContext().CurrentPeriod = nullptr;
}

// The statements our read sends, in its order: the card's activity, the
// entries' rows and their references, and the balance of the year.
void BM_CardContentRaw(benchmark::State &state)
{
    TSession session(FilledDatabase());
    const std::vector<TRawParameter> card = {{"keo_id", kCardId}};
    TRawReader activity(*session.connection, KeoCardActivitySql(kActivityMode), card);
    TRawReader entries(*session.connection, KeoCardEntryListSql(), card);
    TRawReader references(*session.connection, KeoCardEntryReferencesSql(), card);
    TRawReader balance(
        *session.connection, KeoCardBalanceSql(),
        {{"keo_id", kCardId}, {"date_from", 0, QDate(2024, 1, 1)}, {"date_after", 0, QDate(2025, 1, 1)}});
    const auto read = [&] {
        activity.Read();
        const std::size_t rows = entries.Read();
        references.Read();
        balance.Read();
        return rows;
    };
    read();
    for (auto _ : state)
        CheckCount(state, read());
}

// ---------------------------------------------------------------- storing entries

// The upgraded database with forced writes off (gfix on the copy).
TDatabaseTemplate UnsyncedDatabase()
{
    return TDatabaseTemplate(QStringLiteral("bench-keo-unsynced"), [](const QString &file) {
        QFile::copy(TDatabaseTemplate::Upgraded().CachedFile(), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"),
                                                   QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
    });
}

// Each round stores into a fresh copy of the database.
void StoreEntries(benchmark::State &state, const TDatabaseTemplate &source, int entries)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TSession>(source);
        AddCard();
        state.ResumeTiming();
        for (int n = 0; n < entries; ++n)
            session->dao->StoreKeoElement(SampleEntry(n));
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

void BM_StoreEntries(benchmark::State &state)
{
    StoreEntries(state, UnsyncedDatabase(), kStored);
}

void BM_StoreEntriesShipped(benchmark::State &state)
{
    StoreEntries(state, TDatabaseTemplate::Upgraded(), kStoredShipped);
}

// Both sides of the ratio run the same rounds, interleaved.
BENCHMARK(BM_CardContent)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_CardContentRaw)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_StoreEntries)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StoreEntriesShipped)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarksInterleaved(argc, argv, bounds);

    const double content = bounds.Milliseconds("BM_CardContent");
    bounds.CheckAtMost("card of 100 000 entries, content and balance [ms]", content, kContentLimitMs);
    bounds.CheckAtMost("  against the bare fetch of the same rows [ratio]",
                       content / bounds.Milliseconds("BM_CardContentRaw"), kContentBound);
    const double stored = bounds.Milliseconds("BM_StoreEntries");
    bounds.CheckAtMost("10 000 entries stored one by one [ms per 1 000]", stored / (kStored / 1000.0),
                       1000.0 * 1000.0 / kStoredPerSecond);
    const double shipped = bounds.Milliseconds("BM_StoreEntriesShipped");
    if (!std::isnan(shipped))
        std::printf("info   %d entries on the file as shipped: %.0f ms of processor time (the disk waits "
                    "are not counted)\n",
                    kStoredShipped, shipped);
    return bounds.ExitCode();
}
