#pragma once

// Helpers of the benchmarks that work through the bare client: a status
// checked after each call, values read from the message buffer, write
// transactions as the program starts them, a whole statement's rows fetched
// with every column decoded.
#include "DbConnection.h"
#include "FbInternal.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <vector>

inline void Check(TFbStatus &status)
{
    status.Check();
}

template <typename T> T Load(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A write transaction as the program's writes start it.
inline Firebird::ITransaction *StartWriteTransaction(Firebird::IAttachment *attachment)
{
    TFbStatus status;
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    Firebird::ITransaction *transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
    Check(status);
    return transaction;
}

// Commits the transaction and forgets it.
inline void CommitTransaction(Firebird::ITransaction *&transaction)
{
    TFbStatus status;
    transaction->commit(&status);
    Check(status);
    transaction = nullptr;
}

// Fetches every row of the statement (no parameters) on the connection's
// read transaction, each column decoded into a value as a program would.
inline std::vector<std::vector<QVariant>> FetchDecodedValues(TDbConnection &connection, const QByteArray &sql)
{
    using namespace Firebird;
    TFbStatus status;
    IStatement *statement = connection.IBDatabase1.Handle()->prepare(
        &status, connection.IBTransaction1.Handle(), 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    Check(status);
    IMessageMetadata *out = statement->getOutputMetadata(&status);
    Check(status);
    const unsigned count = out->getCount(&status);
    std::vector<unsigned> offsets, nulls, types;
    for (unsigned i = 0; i < count; ++i) {
        offsets.push_back(out->getOffset(&status, i));
        nulls.push_back(out->getNullOffset(&status, i));
        types.push_back(out->getType(&status, i) & ~1u);
    }
    std::vector<unsigned char> row(out->getMessageLength(&status));
    IResultSet *cursor = statement->openCursor(&status, connection.IBTransaction1.Handle(), nullptr, nullptr, out, 0);
    Check(status);
    std::vector<std::vector<QVariant>> rows;
    while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
        std::vector<QVariant> values(count);
        for (unsigned i = 0; i < count; ++i) {
            const unsigned char *v = row.data() + offsets[i];
            if (Load<qint16>(row.data() + nulls[i]) != 0)
                continue;
            switch (types[i]) {
            case SQL_SHORT:
                values[i] = Load<qint16>(v);
                break;
            case SQL_LONG:
                values[i] = Load<qint32>(v);
                break;
            case SQL_INT64:
                values[i] = Load<qint64>(v);
                break;
            case SQL_DOUBLE:
                values[i] = Load<double>(v);
                break;
            case SQL_TIMESTAMP:
                values[i] = Load<ISC_TIMESTAMP>(v).timestamp_date;
                break;
            case SQL_VARYING:
                values[i] = QString::fromUtf8(reinterpret_cast<const char *>(v) + 2, Load<quint16>(v));
                break;
            case SQL_TEXT:
                values[i] = QString::fromUtf8(reinterpret_cast<const char *>(v), int(out->getLength(&status, i)));
                break;
            default:
                break;
            }
        }
        rows.push_back(std::move(values));
    }
    cursor->close(&status);
    out->release();
    statement->release();
    return rows;
}

// The same, answering the number of rows.
inline std::size_t FetchDecodedRows(TDbConnection &connection, const QByteArray &sql)
{
    return FetchDecodedValues(connection, sql).size();
}
