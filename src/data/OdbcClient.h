#pragma once

// A small client of an ODBC data source (unixODBC): a connection opened with
// a bounded login time, statements with bound parameters, rows read as texts.
// Its handles may be opened on one thread and used on another, one at a time.

#include "AppErrors.h"

#include <QString>
#include <QVariant>

#include <vector>

// A failure with the first diagnostic record of the driver.
class EOdbcError : public EAppError
{
public:
    EOdbcError(const QString &message, int nativeError, const QString &sqlState)
        : EAppError(message), NativeError(nativeError), SqlState(sqlState)
    {}
    int NativeError;
    QString SqlState;
    // SQL state class 08: the connection failed or was lost.
    bool LostConnection() const override { return SqlState.startsWith(QLatin1String("08")); }
};

using TOdbcRow = std::vector<QVariant>; // a null column: an invalid QVariant, else its text

class TOdbcConnection
{
public:
    // Connects with the text (SQLDriverConnect), waiting at most loginSeconds.
    TOdbcConnection(const QString &text, int loginSeconds);
    ~TOdbcConnection();
    TOdbcConnection(const TOdbcConnection &) = delete;
    TOdbcConnection &operator=(const TOdbcConnection &) = delete;

    // The rows of a statement; parameters: int or QString values for its "?" marks.
    std::vector<TOdbcRow> Select(const QString &sql, const QVariantList &params = {});
    void Execute(const QString &sql, const QVariantList &params = {});
    // Manual commit from Begin to Commit or Rollback.
    void Begin();
    void Commit();
    void Rollback();

private:
    short Run(struct TOdbcStatement &statement, const QString &sql, const QVariantList &params);
    void *m_env = nullptr;
    void *m_dbc = nullptr;
};

// Whether the driver manager knows a driver of that name.
bool OdbcDriverInstalled(const QString &name);
