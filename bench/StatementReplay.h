#pragma once

// The reference side of the benchmarks that time a write of the program: the
// statements the program sent, recorded once with their values, replayed by
// the bare Firebird client on a copy of the same database. Each text is
// prepared once and every message is encoded before the timed part, so the
// replay is the engine's own work on the same rows; what the program spends
// over it (its beans, binding, look-ups, transactions, logging) is the ratio.
//
//   const TRecording recording = RecordStatements([&] { ...the program's write...; }); // on a scratch copy
//   TStatementReplay replay(*session.connection, recording);
//   replay.Begin(); replay.Run(0, recording.size()); replay.Commit();
//
// A copy of the database the recording started from gets the same keys from
// the generator, so the replayed rows are the program's rows.

#include "BenchBounds.h"
#include "DbConnection.h"
#include "FbInternal.h"
#include "FbQuery.h"
#include "RawClient.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One statement the program ran: its text and the value of each parameter
// marker, in the order of the markers.
struct TRecordedStatement
{
    QString sql;
    std::vector<TFbParam::TValue> values;
};
using TRecording = std::vector<TRecordedStatement>;

// Every statement the program runs while `work` runs.
inline TRecording RecordStatements(const std::function<void()> &work)
{
    TRecording recording;
    TFbQuery::SetStatementObserver([&](const TFbQuery &query) {
        TRecordedStatement statement;
        statement.sql = query.SQL();
        if (query.ParamCheck) {
            QStringList names;
            ParseNamedParams(query.SQL(), names);
            for (const QString &name : names) {
                TFbParam::TValue value;
                for (const TFbParam &param : query.Params())
                    if (param.Name().compare(name, Qt::CaseInsensitive) == 0)
                        value = param.Value();
                statement.values.push_back(value);
            }
        }
        recording.push_back(std::move(statement));
    });
    try {
        work();
    } catch (...) {
        TFbQuery::SetStatementObserver({});
        throw;
    }
    TFbQuery::SetStatementObserver({});
    return recording;
}

class TStatementReplay
{
public:
    TStatementReplay(TDbConnection &connection, const TRecording &recording)
        : m_attachment(connection.IBDatabase1.Handle())
    {
        Begin();
        for (const TRecordedStatement &recorded : recording)
            m_runs.push_back(Encode(recorded));
        Commit();
    }
    ~TStatementReplay()
    {
        TFbStatus status;
        if (m_transaction)
            m_transaction->rollback(&status);
        for (const auto &prepared : m_prepared) {
            if (prepared->in)
                prepared->in->release();
            if (prepared->out)
                prepared->out->release();
            prepared->statement->release();
        }
    }
    TStatementReplay(const TStatementReplay &) = delete;
    TStatementReplay &operator=(const TStatementReplay &) = delete;

    std::size_t Size() const { return m_runs.size(); }

    // Whether a SELECT's rows are decoded into values as a program reads them
    // (RawClient.h), the last statement's kept until the next: the reference
    // of a read that hands its rows on. Off, the rows are only fetched.
    void DecodeRows(bool decode) { m_decodeRows = decode; }
    std::size_t DecodedRows() const { return m_rows.size(); }

    void Begin() { m_transaction = StartWriteTransaction(m_attachment); }
    void Commit() { CommitTransaction(m_transaction); }
    // Undoes the statements run since Begin, so that they can run again on
    // the same rows.
    void Rollback()
    {
        TFbStatus status;
        m_transaction->rollback(&status);
        Check(status);
        m_transaction = nullptr;
    }

    // Every recorded statement in one transaction: the reference of a whole
    // run of the program.
    void RunAll()
    {
        Begin();
        Run(0, Size());
        Commit();
    }

    // Runs the recorded statements [first, last); a SELECT's rows are fetched.
    void Run(std::size_t first, std::size_t last)
    {
        TFbStatus status;
        for (std::size_t i = first; i < last; ++i) {
            const TRun &run = m_runs[i];
            TPrepared &p = *run.prepared;
            unsigned char *in = run.message.empty() ? nullptr : const_cast<unsigned char *>(run.message.data());
            if (p.select) {
                Firebird::IResultSet *cursor = p.statement->openCursor(&status, m_transaction, p.in, in, p.out, 0);
                Check(status);
                if (m_decodeRows) {
                    m_rows.clear();
                    while (cursor->fetchNext(&status, p.row.data()) == Firebird::IStatus::RESULT_OK)
                        m_rows.push_back(p.columns->Decode(p.row.data()));
                } else {
                    while (cursor->fetchNext(&status, p.row.data()) == Firebird::IStatus::RESULT_OK) {
                    }
                }
                Check(status);
                cursor->close(&status);
            } else {
                p.statement->execute(&status, m_transaction, p.in, in, p.out, p.out ? p.row.data() : nullptr);
            }
            Check(status);
        }
    }

    // Runs the recorded statement `i` timed in two parts, each added to its
    // times: the statement executed, or its cursor opened and its first row
    // fetched; the rest of its rows fetched.
    void RunInParts(std::size_t i, TRunTimes &opened, TRunTimes &fetched)
    {
        TFbStatus status;
        const TRun &run = m_runs[i];
        TPrepared &p = *run.prepared;
        unsigned char *in = run.message.empty() ? nullptr : const_cast<unsigned char *>(run.message.data());
        Firebird::IResultSet *cursor = nullptr;
        bool more = false;
        opened += TimeRun([&] {
            if (p.select) {
                cursor = p.statement->openCursor(&status, m_transaction, p.in, in, p.out, 0);
                more = cursor && cursor->fetchNext(&status, p.row.data()) == Firebird::IStatus::RESULT_OK;
            } else {
                p.statement->execute(&status, m_transaction, p.in, in, p.out, p.out ? p.row.data() : nullptr);
            }
        });
        Check(status);
        if (!cursor)
            return;
        fetched += TimeRun([&] {
            while (more && cursor->fetchNext(&status, p.row.data()) == Firebird::IStatus::RESULT_OK) {
            }
        });
        Check(status);
        cursor->close(&status);
        Check(status);
    }

private:
    struct TPrepared
    {
        Firebird::IStatement *statement = nullptr;
        Firebird::IMessageMetadata *in = nullptr;
        Firebird::IMessageMetadata *out = nullptr;
        bool select = false;
        std::vector<unsigned char> row;
        std::unique_ptr<TDecodedColumns> columns;
    };
    struct TRun
    {
        TPrepared *prepared;
        std::vector<unsigned char> message;
    };

    TPrepared &Prepare(const QString &sql, bool markers)
    {
        auto &slot = m_byText[sql];
        if (slot)
            return *slot;
        QStringList names;
        const QByteArray text = (markers ? ParseNamedParams(sql, names) : sql).toUtf8();
        auto prepared = std::make_unique<TPrepared>();
        TFbStatus status;
        prepared->statement = m_attachment->prepare(&status, m_transaction, 0, text.constData(), 3,
                                                    Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Check(status);
        prepared->select = prepared->statement->getType(&status) == isc_info_sql_stmt_select;
        Firebird::IMessageMetadata *in = prepared->statement->getInputMetadata(&status);
        Firebird::IMessageMetadata *out = prepared->statement->getOutputMetadata(&status);
        Check(status);
        if (in->getCount(&status) > 0)
            prepared->in = in;
        else
            in->release();
        if (out->getCount(&status) > 0) {
            prepared->out = out;
            prepared->row.resize(out->getMessageLength(&status));
            prepared->columns = std::make_unique<TDecodedColumns>(out);
        } else {
            out->release();
        }
        Check(status);
        slot = prepared.get();
        m_prepared.push_back(std::move(prepared));
        return *slot;
    }

    template <typename T> static void Put(unsigned char *at, T value) { std::memcpy(at, &value, sizeof value); }

    static ISC_DATE DateOf(const QDate &date) { return ISC_DATE(date.toJulianDay() - 2400001); }
    static ISC_TIME TimeOf(const QTime &time) { return ISC_TIME(time.msecsSinceStartOfDay() * 10); }

    static bool PutNumber(unsigned type, int scale, double value, unsigned char *at)
    {
        const double scaled = std::round(value * std::pow(10.0, -scale));
        switch (type) {
        case SQL_SHORT:
            Put(at, qint16(scaled));
            return true;
        case SQL_LONG:
            Put(at, qint32(scaled));
            return true;
        case SQL_INT64:
            Put(at, qint64(scaled));
            return true;
        case SQL_DOUBLE:
            Put(at, value);
            return true;
        case SQL_FLOAT:
            Put(at, float(value));
            return true;
        }
        return false;
    }

    TRun Encode(const TRecordedStatement &recorded)
    {
        TPrepared &p = Prepare(recorded.sql, !recorded.values.empty());
        TRun run{&p, {}};
        if (!p.in)
            return run;
        TFbStatus status;
        run.message.assign(p.in->getMessageLength(&status), 0);
        const unsigned count = p.in->getCount(&status);
        if (count != recorded.values.size())
            throw std::runtime_error("a recorded statement does not match its parameters");
        for (unsigned i = 0; i < count; ++i) {
            unsigned char *at = run.message.data() + p.in->getOffset(&status, i);
            unsigned char *null = run.message.data() + p.in->getNullOffset(&status, i);
            const unsigned type = p.in->getType(&status, i) & ~1u;
            const int scale = p.in->getScale(&status, i);
            const unsigned length = p.in->getLength(&status, i);
            Check(status);
            const TFbParam::TValue &value = recorded.values[i];
            bool fits = false;
            if (std::holds_alternative<std::monostate>(value)) {
                Put(null, qint16(-1));
                continue;
            }
            if (const auto *number = std::get_if<qint64>(&value)) {
                fits = PutNumber(type, scale, double(*number), at);
            } else if (const auto *real = std::get_if<double>(&value)) {
                fits = PutNumber(type, scale, *real, at);
            } else if (const auto *flag = std::get_if<bool>(&value)) {
                if (type == SQL_BOOLEAN) {
                    Put(at, quint8(*flag ? 1 : 0));
                    fits = true;
                } else {
                    fits = PutNumber(type, 0, *flag ? -1 : 0, at);
                }
            } else if (const auto *text = std::get_if<QString>(&value)) {
                const QByteArray bytes = text->toUtf8();
                if ((type == SQL_VARYING || type == SQL_TEXT) && unsigned(bytes.size()) <= length) {
                    if (type == SQL_VARYING) {
                        Put(at, quint16(bytes.size()));
                        std::memcpy(at + 2, bytes.constData(), std::size_t(bytes.size()));
                    } else {
                        std::memcpy(at, bytes.constData(), std::size_t(bytes.size()));
                        std::memset(at + bytes.size(), ' ', length - unsigned(bytes.size()));
                    }
                    fits = true;
                }
            } else if (const auto *date = std::get_if<QDate>(&value)) {
                if (type == SQL_TYPE_DATE) {
                    Put(at, DateOf(*date));
                    fits = true;
                } else if (type == SQL_TIMESTAMP) {
                    Put(at, ISC_TIMESTAMP{DateOf(*date), 0});
                    fits = true;
                }
            } else if (const auto *time = std::get_if<QTime>(&value)) {
                if (type == SQL_TYPE_TIME) {
                    Put(at, TimeOf(*time));
                    fits = true;
                }
            } else if (const auto *stamp = std::get_if<QDateTime>(&value)) {
                if (type == SQL_TIMESTAMP) {
                    Put(at, ISC_TIMESTAMP{DateOf(stamp->date()), TimeOf(stamp->time())});
                    fits = true;
                } else if (type == SQL_TYPE_DATE) {
                    Put(at, DateOf(stamp->date()));
                    fits = true;
                }
            }
            if (!fits)
                throw std::runtime_error("the replay cannot send a value of " + recorded.sql.toStdString());
        }
        return run;
    }

    Firebird::IAttachment *m_attachment;
    Firebird::ITransaction *m_transaction = nullptr;
    std::vector<std::unique_ptr<TPrepared>> m_prepared;
    QHash<QString, TPrepared *> m_byText;
    std::vector<TRun> m_runs;
    bool m_decodeRows = false;
    std::vector<std::vector<QVariant>> m_rows;
};

// A read timed alone against the bare replay of the statements it sends,
// their rows decoded, `turns` of each a round.
inline void RunReadAgainstReplay(benchmark::State &state, TDbConnection &connection, const std::function<void()> &read,
                                 int turns = 1)
{
    const TRecording recording = RecordStatements(read);
    TStatementReplay replay(connection, recording);
    replay.DecodeRows(true);
    RunPairedRounds(
        state, [&] { return TimeRun(read); }, [&] { return TimeRun([&] { replay.RunAll(); }); }, turns);
}

// Several pieces of work, each a part of the round against the bare replay of
// its own statements.
inline void RunPartsAgainstReplays(benchmark::State &state, const std::vector<std::string> &parts,
                                   TDbConnection &connection, const std::vector<std::function<void()>> &works,
                                   int turns = 1)
{
    std::vector<std::unique_ptr<TStatementReplay>> replays;
    for (const auto &work : works)
        replays.push_back(std::make_unique<TStatementReplay>(connection, RecordStatements(work)));
    RunPairedRoundsOfParts(
        state, parts,
        [&] {
            TPartTimes times;
            for (const auto &work : works)
                times.push_back(TimeRun(work));
            return times;
        },
        [&] {
            TPartTimes times;
            for (const auto &replay : replays)
                times.push_back(TimeRun([&] { replay->RunAll(); }));
            return times;
        },
        turns);
}
