// The data layer against the bare Firebird client on the same embedded
// database: 100 000 rows read into beans through the query pool, and 100 000
// inserts (each with its generator read) through the write helper in one
// transaction. Prints both times and their ratio.

#include "DataUtils.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

using namespace Firebird;

namespace {

constexpr int kRows = 100000;

const char *const kSelect = "SELECT * FROM \"bench_row\" WHERE \"deleted\"=0 ORDER BY \"id\"";
const char *const kNewId = "SELECT gen_id(\"GUID\", 1) AS id FROM RDB$DATABASE";
const char *const kInsert = "INSERT INTO \"bench_row\" (\"id\", \"name\", \"mass\", \"amount\", \"day\", \"flag\", "
                            "\"deleted\") VALUES (?, ?, ?, ?, ?, ?, 0)";

// A bean as the entities hold their rows.
struct TBenchBean
{
    int id = 0;
    QString name;
    double mass = 0;
    double amount = 0;
    QDateTime day;
    bool flag = false;
};

QStringList BenchDdl()
{
    QStringList ddl = BaseSchemaDdl();
    ddl << QStringLiteral("CREATE TABLE \"bench_row\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"name\" VARCHAR(60), "
                          "\"mass\" DOUBLE PRECISION, \"amount\" NUMERIC(15,2), \"day\" TIMESTAMP, "
                          "\"flag\" SMALLINT, \"deleted\" SMALLINT DEFAULT 0 NOT NULL)");
    return ddl;
}

QString NameOf(int i)
{
    return QStringLiteral("Odpady źródłowe nr %1").arg(i);
}

void Check(TFbStatus &status)
{
    status.Check();
}

// The same connection the program makes, on a fresh copy of the database.
struct TSession
{
    QTemporaryDir folder;
    std::unique_ptr<TDbConnection> connection;

    explicit TSession(const TDatabaseTemplate &source)
    {
        const QString file = source.CopyTo(folder.path());
        connection = std::make_unique<TDbConnection>();
        connection->ApplySettings(QString(), QStringLiteral("3050"), file, QString(), QString());
        connection->IBDatabase1.Open();
        FillQueryPool(*connection);
    }
    ~TSession()
    {
        ClearQueryPool();
        connection->IBDatabase1.Close();
    }
};

// ---------------------------------------------------------------- inserts

void InsertThroughWriteHelper(int rows)
{
    RunInWriteTransaction([&] {
        TFbQuery *q = UpdateQuery();
        const QDateTime day(QDate(2024, 5, 17), QTime(10, 30));
        for (int i = 0; i < rows; ++i) {
            auto bean = std::make_shared<TBenchBean>();
            AssignNewId(bean);
            q->SetSQL(QStringLiteral("INSERT INTO \"bench_row\" (\"id\", \"name\", \"mass\", \"amount\", \"day\", "
                                     "\"flag\", \"deleted\") VALUES (:id, :name, :mass, :amount, :day, :flag, 0);"));
            q->ParamByName("id").SetInteger(bean->id);
            q->ParamByName("name").SetString(NameOf(i));
            q->ParamByName("mass").SetDouble(i * 0.125);
            q->ParamByName("amount").SetDouble(i * 0.01);
            q->ParamByName("day").SetDateTime(day);
            q->ParamByName("flag").SetBoolean(i % 2 == 0);
            q->ExecSQL();
        }
    });
}

// The same statements on the bare client: prepared once, parameters written
// straight into the message buffers.
void InsertRaw(TDbConnection &connection, int rows)
{
    IAttachment *attachment = connection.IBDatabase1.Handle();
    TFbStatus status;
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    ITransaction *transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
    Check(status);
    IStatement *newId = attachment->prepare(&status, transaction, 0, kNewId, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IStatement *insert =
        attachment->prepare(&status, transaction, 0, kInsert, 3, IStatement::PREPARE_PREFETCH_METADATA);
    Check(status);
    IMessageMetadata *idMeta = newId->getOutputMetadata(&status);
    IMessageMetadata *in = insert->getInputMetadata(&status);
    Check(status);
    std::vector<unsigned char> idRow(idMeta->getMessageLength(&status));
    std::vector<unsigned char> buffer(in->getMessageLength(&status));
    unsigned offsets[6];
    for (unsigned i = 0; i < 6; ++i)
        offsets[i] = in->getOffset(&status, i);
    const unsigned idOffset = idMeta->getOffset(&status, 0);
    const QDate day(2024, 5, 17);
    const ISC_TIMESTAMP stamp{ISC_DATE(day.toJulianDay() - 2400001), ISC_TIME((10 * 3600 + 30 * 60) * 10000)};
    for (int i = 0; i < rows; ++i) {
        newId->execute(&status, transaction, nullptr, nullptr, idMeta, idRow.data());
        Check(status);
        qint64 id;
        std::memcpy(&id, idRow.data() + idOffset, sizeof id);
        const qint32 id32 = qint32(id);
        std::memcpy(buffer.data() + offsets[0], &id32, sizeof id32);
        const QByteArray name = NameOf(i).toUtf8();
        const quint16 length = quint16(name.size());
        std::memcpy(buffer.data() + offsets[1], &length, sizeof length);
        std::memcpy(buffer.data() + offsets[1] + 2, name.constData(), name.size());
        const double mass = i * 0.125;
        std::memcpy(buffer.data() + offsets[2], &mass, sizeof mass);
        const qint64 amount = i;
        std::memcpy(buffer.data() + offsets[3], &amount, sizeof amount);
        std::memcpy(buffer.data() + offsets[4], &stamp, sizeof stamp);
        const qint16 flag = i % 2 == 0 ? -1 : 0;
        std::memcpy(buffer.data() + offsets[5], &flag, sizeof flag);
        insert->execute(&status, transaction, in, buffer.data(), nullptr, nullptr);
        Check(status);
    }
    transaction->commit(&status);
    Check(status);
    in->release();
    idMeta->release();
    insert->release();
    newId->release();
}

// The filled database of the read benchmarks, built once.
TDatabaseTemplate FilledDatabase()
{
    return TDatabaseTemplate(QStringLiteral("bench-rows-%1").arg(kRows), [](const QString &file) {
        CreateDatabaseFile(file, BenchDdl());
        TDbConnection connection;
        connection.ApplySettings(QString(), QStringLiteral("3050"), file, QString(), QString());
        connection.IBDatabase1.Open();
        InsertRaw(connection, kRows);
        connection.IBDatabase1.Close();
    });
}

// Each round inserts into a fresh copy of the empty database.
void TimeInserts(benchmark::State &state, const std::function<void(TDbConnection &)> &insert)
{
    const TDatabaseTemplate empty = TDatabaseTemplate::FromDdl(BenchDdl());
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TSession>(empty);
        state.ResumeTiming();
        insert(*session->connection);
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
}

void BM_InsertThroughWriteHelper(benchmark::State &state)
{
    TimeInserts(state, [](TDbConnection &) { InsertThroughWriteHelper(kRows); });
}

void BM_InsertRaw(benchmark::State &state)
{
    TimeInserts(state, [](TDbConnection &connection) { InsertRaw(connection, kRows); });
}

// ---------------------------------------------------------------- reads

std::vector<std::shared_ptr<TBenchBean>> ReadThroughPool()
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT * FROM \"bench_row\" WHERE \"deleted\"=0 ORDER BY \"id\";"));
    q->Open();
    q->FetchAll();
    std::vector<std::shared_ptr<TBenchBean>> list;
    list.reserve(q->RecordCount());
    for (; !q->Eof(); q->Next()) {
        auto bean = std::make_shared<TBenchBean>();
        bean->id = q->FieldByName("id").AsInteger();
        bean->name = q->FieldByName("name").AsString();
        bean->mass = q->FieldByName("mass").AsDouble();
        bean->amount = q->FieldByName("amount").AsDouble();
        bean->day = q->FieldByName("day").AsDateTime();
        bean->flag = q->FieldByName("flag").AsBoolean();
        list.push_back(std::move(bean));
    }
    return list;
}

// The bare client: the statement prepared once, each row decoded from the
// message buffer by the offsets the server described.
struct TRawReader
{
    TDbConnection &connection;
    IStatement *statement = nullptr;
    IMessageMetadata *out = nullptr;
    unsigned offsets[7] = {};
    unsigned nulls[7] = {};

    explicit TRawReader(TDbConnection &c) : connection(c)
    {
        TFbStatus status;
        statement = connection.IBDatabase1.Handle()->prepare(&status, connection.IBTransaction1.Handle(), 0, kSelect, 3,
                                                             IStatement::PREPARE_PREFETCH_METADATA);
        Check(status);
        out = statement->getOutputMetadata(&status);
        for (unsigned i = 0; i < 7; ++i) {
            offsets[i] = out->getOffset(&status, i);
            nulls[i] = out->getNullOffset(&status, i);
        }
        Check(status);
    }
    ~TRawReader()
    {
        out->release();
        statement->release();
    }

    std::vector<std::shared_ptr<TBenchBean>> Read()
    {
        TFbStatus status;
        IResultSet *cursor =
            statement->openCursor(&status, connection.IBTransaction1.Handle(), nullptr, nullptr, out, 0);
        Check(status);
        std::vector<unsigned char> row(out->getMessageLength(&status));
        std::vector<std::shared_ptr<TBenchBean>> list;
        list.reserve(kRows);
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
            const unsigned char *p = row.data();
            auto bean = std::make_shared<TBenchBean>();
            qint32 id;
            std::memcpy(&id, p + offsets[0], sizeof id);
            bean->id = id;
            quint16 length;
            std::memcpy(&length, p + offsets[1], sizeof length);
            bean->name = QString::fromUtf8(reinterpret_cast<const char *>(p + offsets[1] + 2), length);
            std::memcpy(&bean->mass, p + offsets[2], sizeof(double));
            qint64 amount;
            std::memcpy(&amount, p + offsets[3], sizeof amount);
            bean->amount = double(amount) / 100;
            ISC_TIMESTAMP stamp;
            std::memcpy(&stamp, p + offsets[4], sizeof stamp);
            bean->day = QDateTime(QDate::fromJulianDay(qint64(stamp.timestamp_date) + 2400001),
                                  QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / 10)));
            qint16 flag;
            std::memcpy(&flag, p + offsets[5], sizeof flag);
            bean->flag = flag != 0;
            list.push_back(std::move(bean));
        }
        Check(status);
        cursor->close(&status);
        Check(status);
        return list;
    }
};

void BM_ReadThroughPool(benchmark::State &state)
{
    TSession session(FilledDatabase());
    for (auto _ : state) {
        auto list = ReadThroughPool();
        if (list.size() != std::size_t(kRows))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(list);
    }
}

void BM_ReadRaw(benchmark::State &state)
{
    TSession session(FilledDatabase());
    TRawReader reader(*session.connection);
    for (auto _ : state) {
        auto list = reader.Read();
        if (list.size() != std::size_t(kRows))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(list);
    }
}

BENCHMARK(BM_ReadThroughPool)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_InsertThroughWriteHelper)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_InsertRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Keeps the best time of each benchmark to print the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> best;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double ms = run.GetAdjustedRealTime();
            const std::string name = run.run_name.function_name;
            if (!best.count(name) || ms < best[name])
                best[name] = ms;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char *ours, const char *raw) {
        if (!reporter.best.count(ours) || !reporter.best.count(raw))
            return;
        std::cout << ours << ": " << reporter.best[ours] << " ms, " << raw << ": " << reporter.best[raw]
                  << " ms, ratio " << reporter.best[ours] / reporter.best[raw] << "\n";
    };
    std::cout << "\n";
    ratio("BM_ReadThroughPool", "BM_ReadRaw");
    ratio("BM_InsertThroughWriteHelper", "BM_InsertRaw");
    benchmark::Shutdown();
    return 0;
}
