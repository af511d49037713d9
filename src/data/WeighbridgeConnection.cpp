/*
 * Turns weighbridge settings into connection texts and connection failures into Polish messages,
 * working on Qt strings alone. Both builders pass their values through one ordered check and
 * return either a text or an error, so testing the error is enough. The two translators look for
 * known codes or phrases and otherwise fall back to a text that keeps the raw details.
 */
#include "WeighbridgeConnection.h"

#include <initializer_list>
#include <utility>

namespace {

// The first empty value's message, else an empty text.
QString FirstMissing(std::initializer_list<std::pair<const QString *, const char *>> checks)
{
    // A null pointer marks a value that does not apply and is skipped. A value of spaces alone
    // counts as missing.
    for (const auto &[value, message] : checks)
        if (value && value->trimmed().isEmpty())
            return QString::fromUtf8(message);
    return {};
}

// An ODBC attribute value in braces, a closing brace doubled.
QString OdbcValue(const QString &value)
{
    // replace() works in place, hence the copy. The value a}b comes out as {a}}b}.
    QString escaped = value;
    return QLatin1Char('{') + escaped.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

} // namespace

TWeighbridgeConnectionText JonkarConnectionText(bool windowsAuthentication, const QString &host,
                                                const QString &instance, const QString &database, const QString &user,
                                                const QString &password)
{
    // Null under Windows authentication, so that an empty user or password is no error there.
    const QString *const login = windowsAuthentication ? nullptr : &user;
    const QString *const secret = windowsAuthentication ? nullptr : &password;
    const QString error = FirstMissing({{&host, "brak adresu serwera"},
                                        {&instance, "brak nazwy instancji"},
                                        {&database, "brak nazwy bazy danych"},
                                        {login, "brak nazwy użytkownika"},
                                        {secret, "brak hasła"}});
    if (!error.isEmpty())
        return {{}, error};
    // Host and instance are joined before quoting: srv and GATE give SERVER={srv\GATE}.
    QString text = QStringLiteral("DRIVER={FreeTDS};SERVER=") + OdbcValue(host + QLatin1Char('\\') + instance) +
                   QStringLiteral(";DATABASE=") + OdbcValue(database) + QLatin1Char(';');
    if (windowsAuthentication)
        text += QStringLiteral("Trusted_Connection=yes;");
    else
        text +=
            QStringLiteral("UID=") + OdbcValue(user) + QStringLiteral(";PWD=") + OdbcValue(password) + QLatin1Char(';');
    return {text, {}};
}

TWeighbridgeConnectionText GsConnectionText(const QString &host, const QString &port, const QString &path,
                                            const QString &user, const QString &password)
{
    const QString error = FirstMissing({{&host, "brak adresu serwera"},
                                        {&port, "brak portu"},
                                        {&path, "brak ścieżki do pliku bazy danych"},
                                        {&user, "brak nazwy użytkownika"},
                                        {&password, "brak hasła"}});
    if (!error.isEmpty())
        return {{}, error};
    // Host h, port 3050 and path /d/w.fdb give h/3050:/d/w.fdb.
    return {host + QLatin1Char('/') + port + QLatin1Char(':') + path, {}};
}

QString JonkarConnectError(int nativeError, const QString &sqlState)
{
    const struct
    {
        int native;
        const char *state;
        const char *text;
    } known[] = {{18456, "42000", "błędna nazwa użytkownika lub hasło"},
                 {4060, "42000", "błędna nazwa bazy danych."},
                 {17, "08001", "błędny adres serwera lub nazwa instancji"}};
    // Number and state must both match: 17 with a state other than 08001 falls through to the raw
    // text below.
    for (const auto &k : known)
        if (k.native == nativeError && sqlState == QLatin1String(k.state))
            return QString::fromUtf8(k.text);
    return QStringLiteral("NativeError:") + QString::number(nativeError) + QStringLiteral(" SQLState:") + sqlState;
}

QString GsConnectError(const QString &message)
{
    // Compared in lower case, so a phrase added below must be written in lower case too. The first
    // match wins, and the fallback keeps the message's own case.
    const QString lower = message.toLower();
    if (lower.contains(QLatin1String("unable to complete network request to host")))
        return QStringLiteral("Błędny adres serwera/port");
    // the client names the failed call by its system: "CreateFile (open)" on Windows, "open" elsewhere
    if ((lower.contains(QLatin1String("i/o error during")) && lower.contains(QLatin1String("open"))) ||
        lower.contains(QLatin1String("unavailable database")))
        return QStringLiteral("Błąd dostępu do pliku bazy danych");
    if (lower.contains(QLatin1String("your user name and password are not defined")))
        return QStringLiteral("Błędny użytkownik/hasło");
    return QStringLiteral("błąd ") + message;
}
