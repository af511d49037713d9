/*
 * Sets up one database handle with a read and a write transaction, chooses between the embedded
 * engine and a server, and puts failures to open into words. An empty host selects the embedded
 * engine throughout. ApplySettings has to run before the database is opened, and for an embedded
 * file it first prepares the lock folder, which only has effect while the client has not started.
 */
#include "DbConnection.h"

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <ibase.h>
#include <iberror.h>

#include <algorithm>

// Members are built in the order the header declares them, so the database and both transactions
// must stay declared ahead of the queries that receive them.
TDbConnection::TDbConnection()
    : IBTransaction1(IBDatabase1, TFbIsolation::ReadCommitted), IBTransaction2(IBDatabase1, TFbIsolation::Snapshot),
      IBQueryL1(IBDatabase1, IBTransaction1), IBQueryL2(IBDatabase1, IBTransaction1),
      IBQueryL3(IBDatabase1, IBTransaction1), IBQueryL4(IBDatabase1, IBTransaction1),
      IBUpdateQuery(IBDatabase1, IBTransaction2)
{
    // Reads rely on this transaction starting by itself; the write transaction is started
    // explicitly by RunWriteTransaction.
    IBTransaction1.AutoStart = true;
    IBTransaction1.CommitRetainingAfterWrites = true;
    IBTransaction1.LockTimeout = kLockTimeoutSeconds;
    IBTransaction2.LockTimeout = kLockTimeoutSeconds;
}

void TDbConnection::ApplySettings(const TSettings &settings)
{
    if (settings.Host.isEmpty())
        PrepareEmbeddedEngine(settings.DataFolder);
    ApplySettings(settings.Host, settings.Port, settings.Path, settings.User, settings.Password);
}

void TDbConnection::ApplySettings(const QString &host, const QString &port, const QString &path, const QString &user,
                                  const QString &password)
{
    m_host = host;
    // Must precede the server branch, which reads the text back as its database name. Host "srv",
    // port "3050" and path "/d/a.fdb" give "srv/3050:/d/a.fdb".
    SetConnectionText(host + QLatin1Char('/') + port + QLatin1Char(':') + path);
    IBDatabase1.CharacterSet = QStringLiteral("UTF8");
    if (host.isEmpty()) {
        IBDatabase1.DatabaseName = path;
        IBDatabase1.Providers = QStringLiteral("Engine12");
        IBDatabase1.UserName = QStringLiteral("SYSDBA");
        // Clears a password left by an earlier call for a server on the same object.
        IBDatabase1.Password.clear();
    } else {
        IBDatabase1.DatabaseName = ConnectionText();
        IBDatabase1.Providers = QStringLiteral("Remote");
        IBDatabase1.UserName = user;
        IBDatabase1.Password = password;
    }
}

QString EmbeddedEngineLockFolder(const QString &dataFolder)
{
#ifdef Q_OS_UNIX
    // Windows has no runtime folder of this kind (Qt answers the home folder).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty answer means the system offers no runtime folder, and the data folder is used
    // instead.
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("tavorin-firebird"));
#endif
    return QDir(dataFolder).filePath(QStringLiteral("firebird-lock"));
}

void PrepareEmbeddedEngine(const QString &dataFolder)
{
    // A lock folder the environment names already is kept.
    if (FbClientStarted() || dataFolder.isEmpty() || !qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString folder = EmbeddedEngineLockFolder(dataFolder);
    QDir().mkpath(folder);
    // The variable takes bytes, so the path is converted to the encoding the file system uses for
    // names.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

QString DatabaseFileProblem(const std::exception &error, const QString &host, const QString &path)
{
    const auto *fbError = dynamic_cast<const EFbError *>(&error);
    // For an error that is not an EFbError this is false for every code, which leaves only the
    // checks on the file itself.
    const auto has = [fbError](std::initializer_list<qint64> codes) {
        return fbError &&
               std::any_of(codes.begin(), codes.end(), [fbError](qint64 code) { return fbError->HasCode(code); });
    };
    const bool embedded = host.isEmpty();
    const QFileInfo file(path);
    if (embedded && path.trimmed().isEmpty())
        return QStringLiteral("Nie wskazano pliku bazy danych.");
    const QString named = QStringLiteral("Plik bazy danych %1 ").arg(path);
    // The embedded test comes first in each file check because a server's path says nothing about
    // this machine's disk.
    if (embedded && (!file.exists() || file.isDir()))
        return named + QStringLiteral("nie istnieje.");
    if (has({isc_already_opened}))
        return named + QStringLiteral("jest otwarty przez inny program.");
    // An embedded file without write permission is reported here whatever the error was, unless an
    // earlier check has already answered.
    if (has({isc_read_only_database}) || (embedded && !file.isWritable()))
        return named + QStringLiteral("nie może być zapisywany (jest tylko do odczytu lub brak uprawnień).");
    // A file cut short fails on reading a page it promises; the operation is
    // named only in the engine's text.
    const bool readFailed = has({isc_io_error}) && (fbError->Message().contains(QLatin1String("\"read\" operation")) ||
                                                    fbError->Message().contains(QLatin1String("\"lseek\" operation")));
    // An isc_io_error alone is not taken as damage: if its text names a "write" operation and no
    // other listed code is present, the result is empty.
    if (readFailed || has({isc_bad_db_format, isc_db_corrupt, isc_wrong_ods, isc_bad_checksum, isc_io_read_err}))
        return named + QStringLiteral("jest uszkodzony lub nie jest plikiem bazy danych.");
    return {};
}

void TestDatabaseConnection(const QString &host, const QString &port, const QString &path, const QString &user,
                            const QString &password)
{
    // A local object keeps the test apart from the running connection. Its character set,
    // providers and name format repeat those of ApplySettings and must change together with them,
    // or the test no longer shows how the program will connect.
    TFbDatabase database;
    database.CharacterSet = QStringLiteral("UTF8");
    if (host.isEmpty()) {
        database.DatabaseName = path;
        database.Providers = QStringLiteral("Engine12");
        database.UserName = QStringLiteral("SYSDBA");
    } else {
        database.DatabaseName = host + QLatin1Char('/') + port + QLatin1Char(':') + path;
        database.Providers = QStringLiteral("Remote");
        database.UserName = user;
        database.Password = password;
    }
    database.Open();
    database.Close();
}
