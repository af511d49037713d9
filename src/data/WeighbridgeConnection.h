#pragma once

// The connection texts of the weighbridge databases and the Polish texts of
// their connection failures; free of any database client.

#include <QString>

// A connection text, or the first setting missing ("brak ...") when none.
struct TWeighbridgeConnectionText
{
    QString text;
    QString error;
};

// Jonkar (SQL Server) through ODBC and FreeTDS: values enclosed in braces, so
// that a ";" or "=" in a password or name cannot add options of its own.
TWeighbridgeConnectionText JonkarConnectionText(bool windowsAuthentication, const QString &host,
                                                const QString &instance, const QString &database, const QString &user,
                                                const QString &password);
// GS (Firebird): host + "/" + port + ":" + path; the user and the password
// are checked here and handed to the connection apart.
TWeighbridgeConnectionText GsConnectionText(const QString &host, const QString &port, const QString &path,
                                            const QString &user, const QString &password);

// SQL Server's native error number and SQL state -> the user's text.
QString JonkarConnectError(int nativeError, const QString &sqlState);
// A Firebird client's message -> the user's text.
QString GsConnectError(const QString &message);
