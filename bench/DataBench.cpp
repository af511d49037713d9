// The data layer against the bare Firebird client on the same embedded
// database, each ratio checked against its bound (the program exits with 1
// when one misses it):
// - 100 000 register entries ("keo_element", every column) read into beans
//   through a pooled query and the entry's table, warm (the same attachment
//   read again) and cold (a fresh attachment, the statement prepared anew),
//   against a hand-written reader of the bare client; both sides the same
//   number of iterations;
// - the peak memory of those reads, also with FetchAll;
// - 100 000 inserts, each with its generator read, through the write helper
//   against the bare client's statements prepared once and reused.

#include "BeanTable.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "KeoElementRow.h"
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
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

constexpr int kRows = 100000;
constexpr double kReadBound = 1.3;
constexpr double kMemoryBound = 2.0;
constexpr double kInsertBound = 1.5;

// ---------------------------------------------------------------- databases

using TSession = TBenchSession;

// The shipped database after the schema update with 100 000 entries, built
// once per build tree.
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
    return KeoElementRowTable().SelectSql() + QStringLiteral(" ORDER BY \"id\"");
}

TKeoElementRowList ReadThroughTable(bool fetchAll)
{
    TPooledQuery q;
    q->SetSQL(SelectText());
    q->Open();
    if (fetchAll)
        q->FetchAll();
    TKeoElementRowList list;
    list.reserve(kRows);
    KeoElementRowTable().ReadAll(*q, list);
    return list;
}

// The bare client: the statement prepared once, each row decoded by hand
// from the message buffer at the offsets the server described.
struct TRawReader
{
    TDbConnection &connection;
    IStatement *statement = nullptr;
    IMessageMetadata *out = nullptr;
    std::vector<unsigned> offsets;
    std::vector<unsigned> nulls;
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
        const unsigned count = out->getCount(&status);
        for (unsigned i = 0; i < count; ++i) {
            offsets.push_back(out->getOffset(&status, i));
            nulls.push_back(out->getNullOffset(&status, i));
        }
        row.resize(out->getMessageLength(&status));
        Check(status);
    }
    ~TRawReader()
    {
        out->release();
        statement->release();
    }

    bool Null(const unsigned char *p, int column) const { return Load<qint16>(p + nulls[column]) != 0; }
    static QString Text(const unsigned char *p)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(p + 2), Load<quint16>(p));
    }
    static QDateTime Stamp(const unsigned char *p)
    {
        const auto stamp = Load<ISC_TIMESTAMP>(p);
        return QDateTime(QDate::fromJulianDay(qint64(stamp.timestamp_date) + 2400001),
                         QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / 10)));
    }
    static TBeanPtr Reference(int id)
    {
        auto bean = std::make_shared<TBean>();
        bean->Id = id;
        return bean;
    }

    TKeoElementRowList Read()
    {
        TFbStatus status;
        IResultSet *cursor =
            statement->openCursor(&status, connection.IBTransaction1.Handle(), nullptr, nullptr, out, 0);
        Check(status);
        TKeoElementRowList list;
        list.reserve(kRows);
        while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
            const unsigned char *p = row.data();
            auto bean = std::make_shared<TKeoElementRow>();
            Decode(p, bean.get());
            list.push_back(std::move(bean));
        }
        Check(status);
        cursor->close(&status);
        Check(status);
        return list;
    }

    void Decode(const unsigned char *p, TKeoElementRow *row) const
    {
        row->Id = Null(p, 0) ? 0 : Load<qint32>(p + offsets[0]);
        row->deleted = !Null(p, 1) && Load<qint16>(p + offsets[1]) != 0;
        row->moved_to_kezseie_coll_id = Null(p, 2) ? 0 : Load<qint32>(p + offsets[2]);
        row->type = Null(p, 3) ? 0 : Load<qint16>(p + offsets[3]);
        row->contrahent_dep_id = Null(p, 4) ? 0 : Load<qint32>(p + offsets[4]);
        row->kpo_id = Null(p, 5) ? 0 : Load<qint32>(p + offsets[5]);
        row->pgo_voivodship_id = Null(p, 6) ? 0 : Load<qint32>(p + offsets[6]);
        row->keo_id = Null(p, 7) ? 0 : Load<qint32>(p + offsets[7]);
        row->produced_type = Null(p, 8) ? 0 : Load<qint16>(p + offsets[8]);
        row->pgo_poviat_id = Null(p, 9) ? 0 : Load<qint32>(p + offsets[9]);
        row->pgo_commune_id = Null(p, 10) ? 0 : Load<qint32>(p + offsets[10]);
        row->commune_id = Null(p, 11) ? 0 : Load<qint32>(p + offsets[11]);
        row->plant_id = Null(p, 12) ? 0 : Load<qint32>(p + offsets[12]);
        row->fpom_id = Null(p, 13) ? 0 : Load<qint32>(p + offsets[13]);
        row->date = Null(p, 14) ? QDateTime() : Stamp(p + offsets[14]);
        row->received_mass = Null(p, 15) ? 0 : Load<double>(p + offsets[15]);
        row->waste_value = Null(p, 16) ? 0 : Load<double>(p + offsets[16]);
        row->waste_origin = Null(p, 17) ? QString() : Text(p + offsets[17]);
        row->department_id = Null(p, 18) ? 0 : Load<qint32>(p + offsets[18]);
        row->part_nr_id = Null(p, 19) ? 0 : Load<qint32>(p + offsets[19]);
        row->produced_mass = Null(p, 20) ? 0 : Load<double>(p + offsets[20]);
        row->dry_produced_mass = Null(p, 21) ? 0 : Load<double>(p + offsets[21]);
        row->community_mass = Null(p, 22) ? 0 : Load<double>(p + offsets[22]);
        row->dry_community_mass = Null(p, 23) ? 0 : Load<double>(p + offsets[23]);
        row->given_mass = Null(p, 24) ? 0 : Load<double>(p + offsets[24]);
        row->dry_given_mass = Null(p, 25) ? 0 : Load<double>(p + offsets[25]);
        row->recycling_method_id = Null(p, 26) ? 0 : Load<qint32>(p + offsets[26]);
        row->disposal_method_id = Null(p, 27) ? 0 : Load<qint32>(p + offsets[27]);
        row->dry_received_mass = Null(p, 28) ? 0 : Load<double>(p + offsets[28]);
        row->received_card = Null(p, 29) ? QString() : Text(p + offsets[29]);
        row->parts_mass = Null(p, 30) ? 0 : Load<double>(p + offsets[30]);
        row->manage_mass = Null(p, 31) ? 0 : Load<double>(p + offsets[31]);
        row->dry_manage_mass = Null(p, 32) ? 0 : Load<double>(p + offsets[32]);
        row->method_type = Null(p, 33) ? 0 : Load<qint16>(p + offsets[33]);
        row->decree_id = Null(p, 34) ? 0 : Load<qint32>(p + offsets[34]);
        row->purpose = Null(p, 35) ? 0 : Load<qint32>(p + offsets[35]);
        row->commune_type = Null(p, 36) ? 0 : Load<qint32>(p + offsets[36]);
        row->pgo = !Null(p, 37) && Load<qint16>(p + offsets[37]) != 0;
        row->contrahent_id = Null(p, 38) ? 0 : Load<qint32>(p + offsets[38]);
        row->bio = !Null(p, 39) && Load<qint16>(p + offsets[39]) != 0;
        row->landfill = !Null(p, 40) && Load<qint16>(p + offsets[40]) != 0;
        row->include_in_ook = !Null(p, 41) && Load<qint16>(p + offsets[41]) != 0;
        row->moved_to_id = Null(p, 42) ? 0 : Load<qint32>(p + offsets[42]);
        row->moved_to_zseie = !Null(p, 43) && Load<qint16>(p + offsets[43]) != 0;
        row->commune_kind = Null(p, 44) ? 0 : Load<qint32>(p + offsets[44]);
        row->month = Null(p, 45) ? QString() : Text(p + offsets[45]);
        row->monthly = !Null(p, 46) && Load<qint16>(p + offsets[46]) != 0;
        row->part = Null(p, 47) ? QString() : Text(p + offsets[47]);
        row->communal_managed_id = Null(p, 48) ? 0 : Load<qint32>(p + offsets[48]);
        row->connected = !Null(p, 49) && Load<qint16>(p + offsets[49]) != 0;
        row->percent = Null(p, 50) ? 0 : Load<double>(p + offsets[50]);
        row->dry_percent = Null(p, 51) ? 0 : Load<double>(p + offsets[51]);
        row->scheme_id = Null(p, 52) ? 0 : Load<qint32>(p + offsets[52]);
        row->communal_stored = !Null(p, 53) && Load<qint16>(p + offsets[53]) != 0;
        row->collected_from = Null(p, 54) ? 0 : Load<qint32>(p + offsets[54]);
        row->has_warehouse_document_element = !Null(p, 55) && Load<qint16>(p + offsets[55]) != 0;
        row->own_processing = !Null(p, 56) && Load<qint16>(p + offsets[56]) != 0;
        row->cfsg_processing_element_id = Null(p, 57) ? 0 : Load<qint32>(p + offsets[57]);
        row->car_battery = !Null(p, 58) && Load<qint16>(p + offsets[58]) != 0;
        row->battery_from_owner = !Null(p, 59) && Load<qint16>(p + offsets[59]) != 0;
        row->zseie_id = Null(p, 60) ? 0 : Load<qint32>(p + offsets[60]);
        row->car_processing = Null(p, 61) ? nullptr : Reference(Load<qint32>(p + offsets[61]));
        row->connected_type = Null(p, 62) ? 0 : Load<qint32>(p + offsets[62]);
        row->CreatedAt = Null(p, 63) ? QDateTime() : Stamp(p + offsets[63]);
        row->created_by = Null(p, 64) ? nullptr : Reference(Load<qint32>(p + offsets[64]));
        row->ModifiedAt = Null(p, 65) ? QDateTime() : Stamp(p + offsets[65]);
        row->modified_by = Null(p, 66) ? nullptr : Reference(Load<qint32>(p + offsets[66]));
        row->movement_status = Null(p, 67) ? 0 : Load<qint32>(p + offsets[67]);
        row->unit_price = Null(p, 68) ? 0 : Load<double>(p + offsets[68]);
        row->pszok_collect = Null(p, 69) ? nullptr : Reference(Load<qint32>(p + offsets[69]));
        row->bdo_keo_element = Null(p, 70) ? nullptr : Reference(Load<qint32>(p + offsets[70]));
        row->bdo_synchronized = !Null(p, 71) && Load<qint16>(p + offsets[71]) != 0;
        row->entry_status = Null(p, 72) ? 0 : Load<qint32>(p + offsets[72]);
        row->bdo_keok_element = Null(p, 73) ? nullptr : Reference(Load<qint32>(p + offsets[73]));
        row->keo_element_abroad = Null(p, 74) ? nullptr : Reference(Load<qint32>(p + offsets[74]));
        row->loss_of_waste_status = !Null(p, 75) && Load<qint16>(p + offsets[75]) != 0;
        row->loss_of_waste_status_mass = Null(p, 76) ? 0 : Load<double>(p + offsets[76]);
        row->loss_of_waste_status_type = Null(p, 77) ? QString() : Text(p + offsets[77]);
        row->management_type = Null(p, 78) ? 0 : Load<qint32>(p + offsets[78]);
        row->plant_name = Null(p, 79) ? QString() : Text(p + offsets[79]);
        row->comment = Null(p, 80) ? QString() : Text(p + offsets[80]);
        row->collected_exempt_type = Null(p, 81) ? 0 : Load<qint32>(p + offsets[81]);
    }
};

void CheckCount(benchmark::State &state, const TKeoElementRowList &list)
{
    if (list.size() != std::size_t(kRows))
        state.SkipWithError("wrong row count");
}

void BM_ReadWarm(benchmark::State &state)
{
    TSession session(FilledDatabase());
    ReadThroughTable(false);
    for (auto _ : state) {
        auto list = ReadThroughTable(false);
        CheckCount(state, list);
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}

void BM_ReadWarmRaw(benchmark::State &state)
{
    TSession session(FilledDatabase());
    TRawReader reader(*session.connection);
    reader.Read();
    for (auto _ : state) {
        auto list = reader.Read();
        CheckCount(state, list);
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}

// Each round attaches anew (untimed) and reads once: the engine's page cache
// is empty and the statement is prepared in the timed part.
void BM_ReadCold(benchmark::State &state)
{
    const TDatabaseTemplate filled = FilledDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TSession>(filled);
        state.ResumeTiming();
        auto list = ReadThroughTable(false);
        CheckCount(state, list);
        state.PauseTiming();
        list.clear();
        session.reset();
        state.ResumeTiming();
    }
}

void BM_ReadColdRaw(benchmark::State &state)
{
    const TDatabaseTemplate filled = FilledDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TSession>(filled);
        state.ResumeTiming();
        TKeoElementRowList list;
        {
            TRawReader reader(*session->connection);
            list = reader.Read();
        }
        CheckCount(state, list);
        state.PauseTiming();
        list.clear();
        session.reset();
        state.ResumeTiming();
    }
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

// The growth of the resident set while the read and its beans are held.
double PeakMegabytes(const std::function<TKeoElementRowList()> &read)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the present
    const long before = StatusKilobytes("VmRSS:");
    {
        const TKeoElementRowList list = read();
        if (list.size() != std::size_t(kRows))
            return -1;
    }
    const long peak = StatusKilobytes("VmHWM:");
    malloc_trim(0);
    return double(peak - before) / 1024;
}

// ---------------------------------------------------------------- inserts

const char *const kNewId = "SELECT gen_id(\"GUID\", 1) AS id FROM RDB$DATABASE";

void InsertThroughWriteHelper(int rows)
{
    RunInWriteTransaction([&] {
        for (int n = 0; n < rows; ++n)
            InsertBean(KeoElementRowTable(), *UpdateQuery(), SampleKeoElementRow(n));
    });
}

// The bare client's best way to the same rows: the generator read and the
// INSERT prepared once and reused, the generator read without a cursor, the
// values written straight into the message buffer.
void InsertRaw(TDbConnection &connection, int rows)
{
    IAttachment *attachment = connection.IBDatabase1.Handle();
    TFbStatus status;
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    ITransaction *transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
    Check(status);
    QStringList names;
    const QByteArray serverSql = ParseNamedParams(KeoElementRowTable().InsertSql(), names).toUtf8();
    IStatement *newId = attachment->prepare(&status, transaction, 0, kNewId, 3, IStatement::PREPARE_PREFETCH_METADATA);
    Check(status);
    IStatement *insert =
        attachment->prepare(&status, transaction, 0, serverSql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    Check(status);
    IMessageMetadata *idMeta = newId->getOutputMetadata(&status);
    IMessageMetadata *in = insert->getInputMetadata(&status);
    Check(status);
    std::vector<unsigned char> idRow(idMeta->getMessageLength(&status));
    std::vector<unsigned char> buffer(in->getMessageLength(&status));
    const unsigned count = in->getCount(&status);
    std::vector<unsigned> offsets, nulls, types;
    for (unsigned i = 0; i < count; ++i) {
        offsets.push_back(in->getOffset(&status, i));
        nulls.push_back(in->getNullOffset(&status, i));
        types.push_back(in->getType(&status, i) & ~1u);
    }
    const unsigned idOffset = idMeta->getOffset(&status, 0);
    Check(status);
    const auto put = [&](unsigned i, const auto &value) {
        std::memcpy(buffer.data() + offsets[i], &value, sizeof value);
        const qint16 notNull = 0;
        std::memcpy(buffer.data() + nulls[i], &notNull, sizeof notNull);
    };
    const auto putText = [&](unsigned i, const QString &text) {
        const QByteArray bytes = text.toUtf8();
        const quint16 length = quint16(bytes.size());
        std::memcpy(buffer.data() + offsets[i], &length, sizeof length);
        std::memcpy(buffer.data() + offsets[i] + 2, bytes.constData(), bytes.size());
        const qint16 notNull = 0;
        std::memcpy(buffer.data() + nulls[i], &notNull, sizeof notNull);
    };
    const auto putNull = [&](unsigned i) {
        const qint16 null = -1;
        std::memcpy(buffer.data() + nulls[i], &null, sizeof null);
    };
    const auto stamp = [](const QDateTime &at) {
        return ISC_TIMESTAMP{ISC_DATE(at.date().toJulianDay() - 2400001),
                             ISC_TIME(at.time().msecsSinceStartOfDay() * 10)};
    };
    for (int n = 0; n < rows; ++n) {
        const TKeoElementRowPtr row = SampleKeoElementRow(n);
        newId->execute(&status, transaction, nullptr, nullptr, idMeta, idRow.data());
        Check(status);
        row->Id = int(Load<qint64>(idRow.data() + idOffset));
        put(0, qint32(row->Id));
        put(1, qint16(row->deleted ? -1 : 0));
        put(2, qint32(row->moved_to_kezseie_coll_id));
        put(3, qint16(row->type));
        put(4, qint32(row->contrahent_dep_id));
        put(5, qint32(row->kpo_id));
        put(6, qint32(row->pgo_voivodship_id));
        put(7, qint32(row->keo_id));
        put(8, qint16(row->produced_type));
        put(9, qint32(row->pgo_poviat_id));
        put(10, qint32(row->pgo_commune_id));
        put(11, qint32(row->commune_id));
        put(12, qint32(row->plant_id));
        put(13, qint32(row->fpom_id));
        if (row->date.isValid())
            put(14, stamp(row->date));
        else
            putNull(14);
        put(15, row->received_mass);
        put(16, row->waste_value);
        putText(17, row->waste_origin.text());
        put(18, qint32(row->department_id));
        put(19, qint32(row->part_nr_id));
        put(20, row->produced_mass);
        put(21, row->dry_produced_mass);
        put(22, row->community_mass);
        put(23, row->dry_community_mass);
        put(24, row->given_mass);
        put(25, row->dry_given_mass);
        put(26, qint32(row->recycling_method_id));
        put(27, qint32(row->disposal_method_id));
        put(28, row->dry_received_mass);
        putText(29, row->received_card.text());
        put(30, row->parts_mass);
        put(31, row->manage_mass);
        put(32, row->dry_manage_mass);
        put(33, qint16(row->method_type));
        put(34, qint32(row->decree_id));
        put(35, qint32(row->purpose));
        put(36, qint32(row->commune_type));
        put(37, qint16(row->pgo ? -1 : 0));
        put(38, qint32(row->contrahent_id));
        put(39, qint16(row->bio ? -1 : 0));
        put(40, qint16(row->landfill ? -1 : 0));
        put(41, qint16(row->include_in_ook ? -1 : 0));
        put(42, qint32(row->moved_to_id));
        put(43, qint16(row->moved_to_zseie ? -1 : 0));
        put(44, qint32(row->commune_kind));
        putText(45, row->month);
        put(46, qint16(row->monthly ? -1 : 0));
        putText(47, row->part);
        put(48, qint32(row->communal_managed_id));
        put(49, qint16(row->connected ? -1 : 0));
        put(50, row->percent);
        put(51, row->dry_percent);
        put(52, qint32(row->scheme_id));
        put(53, qint16(row->communal_stored ? -1 : 0));
        put(54, qint32(row->collected_from));
        put(55, qint16(row->has_warehouse_document_element ? -1 : 0));
        put(56, qint16(row->own_processing ? -1 : 0));
        put(57, qint32(row->cfsg_processing_element_id));
        put(58, qint16(row->car_battery ? -1 : 0));
        put(59, qint16(row->battery_from_owner ? -1 : 0));
        put(60, qint32(row->zseie_id));
        putNull(61);
        put(62, qint32(row->connected_type));
        if (row->CreatedAt.isValid())
            put(63, stamp(row->CreatedAt));
        else
            putNull(63);
        putNull(64);
        if (row->ModifiedAt.isValid())
            put(65, stamp(row->ModifiedAt));
        else
            putNull(65);
        putNull(66);
        put(67, qint32(row->movement_status));
        put(68, row->unit_price);
        putNull(69);
        putNull(70);
        put(71, qint16(row->bdo_synchronized ? -1 : 0));
        put(72, qint32(row->entry_status));
        putNull(73);
        putNull(74);
        put(75, qint16(row->loss_of_waste_status ? -1 : 0));
        put(76, row->loss_of_waste_status_mass);
        putText(77, row->loss_of_waste_status_type);
        put(78, qint32(row->management_type));
        putText(79, row->plant_name);
        putText(80, row->comment);
        put(81, qint32(row->collected_exempt_type));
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

// Each round inserts into a fresh copy of the upgraded database.
void TimeInserts(benchmark::State &state, const std::function<void(TDbConnection &)> &insert)
{
    const TDatabaseTemplate empty = TDatabaseTemplate::Upgraded();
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

void BM_Insert(benchmark::State &state)
{
    TimeInserts(state, [](TDbConnection &) { InsertThroughWriteHelper(kRows); });
}

void BM_InsertRaw(benchmark::State &state)
{
    TimeInserts(state, [](TDbConnection &connection) { InsertRaw(connection, kRows); });
}

// Both sides of a ratio run the same rounds, interleaved.
BENCHMARK(BM_ReadWarm)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ReadWarmRaw)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ReadCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ReadColdRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_InsertRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Keeps the best time of each benchmark for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> best;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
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
    // Rounds of the two sides alternate, so that a busy machine slows both.
    TRatioReporter reporter;
    RunBenchmarksInterleaved(argc, argv, reporter);

    bool missed = false;
    std::cout << "\n";
    const auto check = [&](const std::string &what, double ours, double raw, double bound, const char *unit) {
        const double ratio = ours / raw;
        const bool ok = ratio <= bound;
        missed = missed || !ok;
        std::cout << what << ": " << ours << unit << " against " << raw << unit << ", ratio " << ratio
                  << (ok ? " <= " : " MISSES ") << bound << "\n";
    };
    const auto ratio = [&](const char *ours, const char *raw, double bound) {
        if (reporter.best.count(ours) && reporter.best.count(raw))
            check(ours, reporter.best[ours], reporter.best[raw], bound, " ms");
    };
    ratio("BM_ReadWarm", "BM_ReadWarmRaw", kReadBound);
    ratio("BM_ReadCold", "BM_ReadColdRaw", kReadBound);
    ratio("BM_Insert", "BM_InsertRaw", kInsertBound);

    // The memory of the reads, each after one read of its own kind.
    if (reporter.best.count("BM_ReadWarm")) {
        TSession session(FilledDatabase());
        TRawReader reader(*session.connection);
        reader.Read();
        ReadThroughTable(true);
        const double raw = PeakMegabytes([&] { return reader.Read(); });
        const double streamed = PeakMegabytes([] { return ReadThroughTable(false); });
        const double kept = PeakMegabytes([] { return ReadThroughTable(true); });
        check("Peak memory of the read", streamed, raw, kMemoryBound, " MB");
        check("Peak memory of the read with FetchAll", kept, raw, kMemoryBound, " MB");
    }
    return missed ? 1 : 0;
}
