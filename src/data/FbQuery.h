#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <memory>
#include <span>
#include <variant>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class IResultSet;
class IStatement;
} // namespace Firebird

class TFbDatabase;
class TFbTransaction;
struct TFbStatus;
// How the server describes a parameter or a column.
struct TFbColumn;
// Where a value of the current row lies.
struct TFbValue;

// The text the server gets for a statement with named parameters: every
// ":name" becomes "?" and its name (lower case) is appended to names, so a
// name used twice appears twice. Literals, quoted names and comments are left
// as they are; a closing ";" is dropped.
QString ParseNamedParams(const QString &sql, QStringList &names);

// One named parameter of a query; unset means NULL. Every occurrence of the
// name in the statement gets the same value.
class TFbParam
{
public:
    void SetInteger(int value) { m_value = qint64(value); }
    void SetInt64(qint64 value) { m_value = value; }
    void SetDouble(double value) { m_value = value; }
    void SetString(const QString &value) { m_value = value; }
    // An invalid date or time is NULL.
    void SetDate(const QDate &value);
    void SetTime(const QTime &value);
    void SetDateTime(const QDateTime &value);
    // Into a numeric column a flag is written as -1 (yes) or 0 (no).
    void SetBoolean(bool value) { m_value = value; }
    // Binary data, for BLOB and OCTETS columns.
    void SetBytes(const QByteArray &value) { m_value = value; }
    void SetNull() { m_value = std::monostate(); }
    bool IsNull() const { return std::holds_alternative<std::monostate>(m_value); }
    const QString &Name() const { return m_name; }

    using TValue = std::variant<std::monostate, qint64, double, QString, QDate, QTime, QDateTime, bool, QByteArray>;
    const TValue &Value() const { return m_value; }

private:
    friend class TFbQuery;
    QString m_name;
    TValue m_value;
};

class TFbQuery;

// A column of the current row, read by type. NULL reads as 0, the empty
// text, an invalid date or false.
class TFbField
{
public:
    TFbField(const TFbQuery *query, int index) : m_query(query), m_index(index) {}

    QString Name() const;
    bool IsNull() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    // Any value as text; CHAR columns lose their padding blanks.
    QString AsString() const;
    // True for any non-zero number (flags hold -1 and 0).
    bool AsBoolean() const;
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    // A BLOB's or an OCTETS column's bytes.
    QByteArray AsBytes() const;
    // The value in the type of its column: null for NULL; qint64 for whole
    // numbers, double for fractions and scaled numbers, QString for texts and
    // text blobs, QDate, QTime, QDateTime, bool, QByteArray for other blobs.
    QVariant AsVariant() const;

private:
    // Decodes the value from the current row; the given value for NULL.
    template <typename T, typename Decode> T Read(T null, Decode decode) const;

    const TFbQuery *m_query;
    int m_index;
};

// One SQL statement with named parameters on a transaction, and the rows it
// returns. Prepared statements are kept per query by their text, so running
// the same texts again does not prepare them again.
class TFbQuery
{
public:
    TFbQuery(TFbDatabase &database, TFbTransaction &transaction);
    ~TFbQuery();
    TFbQuery(const TFbQuery &) = delete;
    TFbQuery &operator=(const TFbQuery &) = delete;

    TFbDatabase &Database() const { return m_database; }
    TFbTransaction &Transaction() const;

    // Closes the query and sets a new text; every parameter is NULL again.
    void SetSQL(const QString &sql);
    const QString &SQL() const { return m_sql; }
    // Off for statements whose ":" is not a parameter (procedure bodies).
    bool ParamCheck = true;

    TFbParam &ParamByName(QStringView name);
    TFbParam &ParamByName(QLatin1StringView name);
    template <std::size_t N> TFbParam &ParamByName(const char (&name)[N])
    {
        return ParamByName(QLatin1StringView(name, N - 1));
    }
    TFbParam &Param(int index) { return m_params[std::size_t(index)]; }
    int ParamCount() const { return int(m_params.size()); }
    const std::vector<TFbParam> &Params() const { return m_params; }

    // Sees every statement of every query just before it runs, with its
    // parameters (the schema benchmark records the steps' statements this
    // way); an empty function: none.
    static void SetStatementObserver(std::function<void(const TFbQuery &query)> observer);

    // Runs a statement that returns rows and stands on the first one.
    void Open();
    // Runs a statement; a row it returns (RETURNING, a singleton SELECT) can
    // be read with the fields afterwards.
    void ExecSQL();
    void Close();
    bool Active() const { return m_cursor != nullptr || m_singletonRow || m_buffered; }

    bool Eof() const { return m_eof; }
    void Next();
    // Fetches the remaining rows so that RecordCount is the number of rows.
    void FetchAll();
    // Rows fetched so far.
    int RecordCount() const { return m_recordCount; }
    // Rows changed by the last statement run.
    qint64 RowsAffected() const { return m_rowsAffected; }

    int FieldCount() const;
    TFbField Fields(int index) const;
    // Column names match without regard to case; an unknown name is an error.
    TFbField FieldByName(QStringView name) const;
    TFbField FieldByName(QLatin1StringView name) const;
    template <std::size_t N> TFbField FieldByName(const char (&name)[N]) const
    {
        return FieldByName(QLatin1StringView(name, N - 1));
    }
    int FieldIndex(QStringView name) const;
    int FieldIndex(QLatin1StringView name) const;
    // Folds a column of the current row, as the server sent it, into a
    // 64-bit digest. Each step is one-to-one, so a change of one value of the
    // same length always changes the digest; any other change does but for a
    // chance of about 2^-64. Values the fields read alike fold alike: NULL as
    // the empty text or as 0, a CHAR value without its padding; a NULL date
    // or time unlike every value.
    quint64 FoldColumn(quint64 digest, int index) const;
    // Folds a parameter (its index among the names, as ParamPositions answers)
    // as the last run sent it, alike the column it was written to folds when
    // read; false when that cannot be told (a value the server was sent with
    // a type of its own to convert, a blob).
    bool FoldParam(quint64 &digest, int index) const;

    // The positions of the named columns (-1: not in the result), resolved
    // once per prepared statement and owner: a reader that reads the same
    // columns of every row asks with the same owner and names each time.
    const std::vector<int> &ColumnPositions(const void *owner, std::span<const QLatin1StringView> names) const;
    // The same for the named parameters (-1: the statement has no such one).
    const std::vector<int> &ParamPositions(const void *owner, std::span<const QLatin1StringView> names);

    // A statement text with its prepared statement.
    struct TPrepared;

private:
    friend class TFbDatabase;
    friend class TFbTransaction;
    friend class TFbField;

    TPrepared &Prepared() const;
    void Prepare();
    void Run();
    void EncodeParams(Firebird::IMessageMetadata *meta, std::vector<unsigned char> &buffer, std::vector<int> *misfits);
    Firebird::IMessageMetadata *MetadataForMisfits(const std::vector<int> &misfits);
    void FetchRow();
    void CloseCursor();
    void DropStatements();
    const unsigned char *CurrentRow() const;
    TFbValue Value(int index) const;
    void KeepRow();
    QByteArray ReadBlob(const unsigned char *blobId) const;
    [[noreturn]] void ThrowUnknownField(const QString &name) const;

    TFbDatabase &m_database;
    TFbTransaction *m_transaction;
    std::unique_ptr<TFbStatus> m_status;

    QString m_sql;
    TPrepared *m_prepared = nullptr;
    std::vector<std::unique_ptr<TPrepared>> m_cache; // most recently used last
    std::vector<TFbParam> m_params;

    Firebird::IResultSet *m_cursor = nullptr;
    bool m_singletonRow = false;
    bool m_running = false;
    bool m_eof = true;
    bool m_buffered = false;
    int m_recordCount = 0;
    qint64 m_rowsAffected = 0;
    std::vector<unsigned char> m_inBuffer;
    // The parameters of the last run went as the server described them.
    bool m_sentAsDescribed = false;
    std::vector<unsigned char> m_row; // the current row while streaming
    // The rows left after FetchAll, each packed to the size of its values
    // (see KeepRow), in blocks that are never moved.
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    std::vector<const unsigned char *> m_rows;
    unsigned char *m_blockNext = nullptr;
    std::size_t m_blockFree = 0;
    std::size_t m_rowIndex = 0;
};
