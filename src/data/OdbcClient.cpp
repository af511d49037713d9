/*
 * Runs SQL over ODBC on one connection and reports failures as EOdbcError with the SQL state. The
 * connection holds an environment and a connection handle; Select and Execute each make their own
 * TOdbcStatement, which Run allocates, binds and executes and whose destructor frees it. Check
 * reads the failing handle's diagnostics, so it has to run before that handle is used again. Texts
 * cross to and from the driver as UTF-8 bytes.
 */
#include "OdbcClient.h"

#include <sql.h>
#include <sqlext.h>

#include <QByteArray>

#include <memory>
#include <optional>

namespace {

// The first diagnostic record of the handle that is an error, not a warning
// (class "01": the driver manager's notes before the failure), as an error.
EOdbcError OdbcError(SQLSMALLINT type, SQLHANDLE handle, const QString &what)
{
    // Kept as a fallback: if the records hold only warnings, the first of them is reported; with
    // no record at all, or a null handle, the caller's `what` is.
    std::optional<EOdbcError> first;
    for (SQLSMALLINT record = 1; handle && record <= 20; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, text, sizeof text - 1, &length)))
            break;
        EOdbcError error(QString::fromUtf8(reinterpret_cast<const char *>(text)), int(native),
                         QString::fromLatin1(reinterpret_cast<const char *>(state)));
        // With records 01000 then 08001 the loop passes over the first and returns the second,
        // which LostConnection can recognise.
        if (!error.SqlState.startsWith(QLatin1String("01")))
            return error;
        if (!first)
            first = error;
    }
    return first ? *first : EOdbcError(what, 0, QString());
}

void Check(SQLRETURN result, SQLSMALLINT type, SQLHANDLE handle, const QString &what)
{
    // SQL_NO_DATA does not count as success either, so Select's fetch loop and Execute sort it out
    // before calling this.
    if (!SQL_SUCCEEDED(result))
        throw OdbcError(type, handle, what);
}

// Binds the values; `texts` and `numbers` keep the bound buffers alive.
void BindParams(SQLHSTMT statement, const QVariantList &params, std::vector<QByteArray> &texts,
                std::vector<SQLINTEGER> &numbers, std::vector<SQLLEN> &lengths)
{
    // The driver keeps the addresses of these elements until execution, so the vectors must not
    // reallocate while they grow; `lengths` is sized at once because it is indexed by parameter.
    texts.reserve(std::size_t(params.size()));
    numbers.reserve(std::size_t(params.size()));
    lengths.resize(std::size_t(params.size()));
    for (qsizetype n = 0; n < params.size(); ++n) {
        const QVariant &value = params[n];
        const auto mark = SQLUSMALLINT(n + 1);
        SQLRETURN result = SQL_ERROR;
        if (value.typeId() == QMetaType::Int) {
            numbers.push_back(value.toInt());
            lengths[std::size_t(n)] = 0;
            result = SQLBindParameter(statement, mark, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &numbers.back(),
                                      0, &lengths[std::size_t(n)]);
        } else {
            // Whatever is not an int goes as text; an invalid QVariant becomes an empty text, not
            // an SQL NULL.
            texts.push_back(value.toString().toUtf8());
            QByteArray &text = texts.back();
            lengths[std::size_t(n)] = SQLLEN(text.size());
            // Sizes are UTF-8 bytes, so "żyto" counts 5. The column size is at least 1 because
            // some drivers refuse a VARCHAR of size 0.
            result = SQLBindParameter(statement, mark, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                      SQLULEN(std::max<qsizetype>(text.size(), 1)), 0, text.data(), 0,
                                      &lengths[std::size_t(n)]);
        }
        Check(result, SQL_HANDLE_STMT, statement, QStringLiteral("parametr zapytania"));
    }
}

} // namespace

// A statement's handle with the buffers its parameters are bound to.
struct TOdbcStatement
{
    SQLHSTMT handle = nullptr;
    std::vector<QByteArray> texts;
    std::vector<SQLINTEGER> numbers;
    std::vector<SQLLEN> lengths;
    // The body runs before the members are destroyed, so the handle goes while its bound buffers
    // still exist.
    ~TOdbcStatement()
    {
        if (handle)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
};

// A statement of the connection prepared, bound and run: the driver's answer.
SQLRETURN TOdbcConnection::Run(TOdbcStatement &statement, const QString &sql, const QVariantList &params)
{
    // The handle is stored in the caller's statement, so it is freed even when the binding throws.
    // The execution's code is returned unchecked, for Execute accepts SQL_NO_DATA and Select does
    // not.
    Check(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement.handle), SQL_HANDLE_DBC, m_dbc,
          QStringLiteral("zapytanie ODBC"));
    BindParams(statement.handle, params, statement.texts, statement.numbers, statement.lengths);
    QByteArray query = sql.toUtf8();
    return SQLExecDirect(statement.handle, reinterpret_cast<SQLCHAR *>(query.data()), SQLINTEGER(query.size()));
}

TOdbcConnection::TOdbcConnection(const QString &text, int loginSeconds)
{
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw EOdbcError(QStringLiteral("brak menedżera sterowników ODBC"), 0, QString());
    m_env = env;
    // ODBC wants the version set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = nullptr;
    Check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, QStringLiteral("połączenie ODBC"));
    m_dbc = dbc;
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(loginSeconds)), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(loginSeconds)), 0);
    QByteArray connection = text.toUtf8();
    const SQLRETURN result = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(connection.data()),
                                              SQLSMALLINT(connection.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The text holds the password: it is not kept.
    connection.fill('\0');
    // A constructor that throws gets no destructor call, so both handles are freed here, after the
    // diagnostics have been copied out of `dbc`.
    if (!SQL_SUCCEEDED(result)) {
        const EOdbcError error = OdbcError(SQL_HANDLE_DBC, dbc, QStringLiteral("nie można połączyć"));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        m_dbc = m_env = nullptr;
        throw error;
    }
}

TOdbcConnection::~TOdbcConnection()
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

std::vector<TOdbcRow> TOdbcConnection::Select(const QString &sql, const QVariantList &params)
{
    TOdbcStatement statement;
    Check(Run(statement, sql, params), SQL_HANDLE_STMT, statement.handle, sql);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement.handle, &columns);
    std::vector<TOdbcRow> rows;
    for (;;) {
        const SQLRETURN fetched = SQLFetch(statement.handle);
        if (fetched == SQL_NO_DATA)
            break;
        Check(fetched, SQL_HANDLE_STMT, statement.handle, sql);
        // Columns start as invalid QVariants, and a null column is simply left so.
        TOdbcRow row(static_cast<std::size_t>(columns));
        for (SQLSMALLINT column = 1; column <= columns; ++column) {
            QByteArray value;
            bool null = false;
            char buffer[1024];
            for (;;) {
                SQLLEN length = 0;
                const SQLRETURN got =
                    SQLGetData(statement.handle, SQLUSMALLINT(column), SQL_C_CHAR, buffer, sizeof buffer, &length);
                if (got == SQL_NO_DATA)
                    break;
                Check(got, SQL_HANDLE_STMT, statement.handle, sql);
                if (length == SQL_NULL_DATA) {
                    null = true;
                    break;
                }
                // A longer text comes in parts, each but the last filling the buffer.
                const bool more =
                    got == SQL_SUCCESS_WITH_INFO && (length == SQL_NO_TOTAL || length >= SQLLEN(sizeof buffer));
                // A full part carries 1023 bytes and a terminator. A text of 2500 bytes reports
                // 2500, 1477 and 454 bytes left and is joined as 1023 + 1023 + 454. Decoding waits
                // for the whole value, since a part may end inside a UTF-8 character.
                value.append(buffer, more ? qsizetype(sizeof buffer - 1) : qsizetype(length));
                if (!more)
                    break;
            }
            if (!null)
                row[std::size_t(column - 1)] = QString::fromUtf8(value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void TOdbcConnection::Execute(const QString &sql, const QVariantList &params)
{
    TOdbcStatement statement;
    const SQLRETURN result = Run(statement, sql, params);
    // SQL_NO_DATA here means an update or delete that matched no row, which is not a failure.
    if (result != SQL_NO_DATA)
        Check(result, SQL_HANDLE_STMT, statement.handle, sql);
}

void TOdbcConnection::Begin()
{
    // ODBC has no begin call: with autocommit off, the next statement opens the transaction.
    Check(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, m_dbc, QStringLiteral("transakcja"));
}

void TOdbcConnection::Commit()
{
    // When the commit fails, Check throws before autocommit is switched back, so Rollback can
    // still end the transaction.
    Check(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), SQL_HANDLE_DBC, m_dbc, QStringLiteral("zatwierdzenie"));
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

void TOdbcConnection::Rollback()
{
    // The rollback comes first because switching autocommit on would commit whatever is open.
    // Neither result is checked, so no ODBC error is raised from here.
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

bool OdbcDriverInstalled(const QString &name)
{
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR description[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT descriptionLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Listing drivers needs only an environment, no connection. It ends on the first unsuccessful
    // answer, and the name must match in full, case included.
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, description, sizeof description, &descriptionLength, attributes,
                                    sizeof attributes, &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        if (QString::fromUtf8(reinterpret_cast<const char *>(description)) == name)
            found = true;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}
