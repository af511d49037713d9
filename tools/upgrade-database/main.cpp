// Copies a database file and brings the copy to the program's schema version
// with the program's own schema update, on the embedded engine.
// Usage: upgrade-database IN.fdb OUT.fdb
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: upgrade-database IN.fdb OUT.fdb\n");
        return 2;
    }
    const QString source = QFileInfo(args[1]).absoluteFilePath();
    const QString target = QFileInfo(args[2]).absoluteFilePath();
    // Work is done on a file beside the target, so an existing target is untouched until the
    // upgrade has succeeded.
    const QString partial = target + QStringLiteral(".partial");

    // The log and the engine's lock files go to a folder of our own.
    QTemporaryDir work;
    // The closing slash is needed because file names are appended directly, as with the log below.
    Settings().DataFolder = work.path() + QLatin1Char('/');
    PrepareEmbeddedEngine(Settings().DataFolder);

    // QFile::copy refuses to overwrite, so a leftover of an interrupted run must go first.
    QFile::remove(partial);
    if (!QFile::copy(source, partial)) {
        std::fprintf(stderr, "upgrade-database: cannot copy %s\n", qPrintable(source));
        return 1;
    }
    // The copy takes over the permissions of the source, and a read-only one could not be
    // upgraded.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        TDbConnection connection;
        connection.ApplySettings(QString(), QString(), partial, QStringLiteral("SYSDBA"), QString());
        TDataDaoImpl dao;
        SetDataDao(&dao);
        dao.Connect(connection);
        FillQueryPool(connection);
        UpgradeDatabaseSchema();
        // Runs before the closing brace destroys dao and connection, both locals of this block.
        ClearQueryPool();
        SetDataDao(nullptr);
        SetUpdateDaoObject(nullptr);
    } catch (const std::exception &error) {
        // The log is printed now because its temporary folder is deleted when main returns.
        QFile log(Settings().DataFolder + QStringLiteral("tavorin.log"));
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s", log.readAll().constData());
        std::fprintf(stderr, "upgrade-database: %s\n", qPrintable(ErrorText(error)));
        QFile::remove(partial);
        return 1;
    }
    // QFile::rename doesn't replace an existing file. If it fails, the upgraded copy remains under
    // its .partial name.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        std::fprintf(stderr, "upgrade-database: cannot write %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
