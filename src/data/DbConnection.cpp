#include "DbConnection.h"

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"

#include <QDir>

TDbConnection::TDbConnection()
    : IBTransaction1(IBDatabase1, TFbIsolation::ReadCommitted), IBTransaction2(IBDatabase1, TFbIsolation::Snapshot),
      IBQueryL1(IBDatabase1, IBTransaction1), IBQueryL2(IBDatabase1, IBTransaction1),
      IBQueryL3(IBDatabase1, IBTransaction1), IBQueryL4(IBDatabase1, IBTransaction1),
      IBUpdateQuery(IBDatabase1, IBTransaction2)
{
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
    SetConnectionText(host + QLatin1Char('/') + port + QLatin1Char(':') + path);
    IBDatabase1.CharacterSet = QStringLiteral("UTF8");
    if (host.isEmpty()) {
        IBDatabase1.DatabaseName = path;
        IBDatabase1.Providers = QStringLiteral("Engine12");
        IBDatabase1.UserName = QStringLiteral("SYSDBA");
        IBDatabase1.Password.clear();
    } else {
        IBDatabase1.DatabaseName = ConnectionText();
        IBDatabase1.Providers = QStringLiteral("Remote");
        IBDatabase1.UserName = user;
        IBDatabase1.Password = password;
    }
}

void PrepareEmbeddedEngine(const QString &dataFolder)
{
    // A lock folder the environment names already is kept.
    if (FbClientStarted() || dataFolder.isEmpty() || !qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("firebird-lock"));
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}
