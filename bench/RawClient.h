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

// The columns of a statement's output message, each decoded into a value as
// a program would.
class TDecodedColumns
{
public:
    explicit TDecodedColumns(Firebird::IMessageMetadata *out)
    {
        TFbStatus status;
        const unsigned count = out->getCount(&status);
        for (unsigned i = 0; i < count; ++i)
            m_columns.push_back({out->getOffset(&status, i), out->getNullOffset(&status, i),
                                 out->getType(&status, i) & ~1u, out->getLength(&status, i)});
        Check(status);
    }

    std::vector<QVariant> Decode(const unsigned char *row) const
    {
        std::vector<QVariant> values(m_columns.size());
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const TColumn &column = m_columns[i];
            const unsigned char *v = row + column.offset;
            if (Load<qint16>(row + column.null) != 0)
                continue;
            switch (column.type) {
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
                values[i] = QString::fromUtf8(reinterpret_cast<const char *>(v), int(column.length));
                break;
            default:
                break;
            }
        }
        return values;
    }

private:
    struct TColumn
    {
        unsigned offset, null, type, length;
    };
    std::vector<TColumn> m_columns;
};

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
    const TDecodedColumns columns(out);
    std::vector<unsigned char> row(out->getMessageLength(&status));
    IResultSet *cursor = statement->openCursor(&status, connection.IBTransaction1.Handle(), nullptr, nullptr, out, 0);
    Check(status);
    std::vector<std::vector<QVariant>> rows;
    while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK)
        rows.push_back(columns.Decode(row.data()));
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
