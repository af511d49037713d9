// Starts the program's schema update on an embedded database file as a start
// of the program does, and may be killed on the way:
//   schema_upgrade_child DATABASE LOGFOLDER
//       runs the update and prints "version " + the version reached
//   schema_upgrade_child DATABASE LOGFOLDER after MS
//       kills itself (SIGKILL) MS milliseconds after it started
//   schema_upgrade_child DATABASE LOGFOLDER commit FROM US
//       kills itself US microseconds after the step from FROM wrote its new
//       version, i.e. while that step's transaction commits
//   schema_upgrade_child DATABASE DATAFOLDER program
//       the engine's lock folder chosen as the program chooses it, not the
//       tests' one
//   schema_upgrade_child DATABASE DATAFOLDER server HOST PORT
//       the database on a server (password in TAVORIN_TEST_DB_PASSWORD)
// A restore the update offers is declined and printed ("restore offered").
// A failed update prints its message and, when the file can still be read,
// "version " + the version it kept, and ends with 1.
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbQuery.h"
#include "TestDatabase.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"
#include "UpdateGuard.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

void KillAfter(std::chrono::microseconds delay)
{
    std::thread([delay] {
        std::this_thread::sleep_for(delay);
        ::kill(::getpid(), SIGKILL);
    }).detach();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(3);
    if (mode == QLatin1String("after") && args.size() == 5) {
        KillAfter(std::chrono::milliseconds(args[4].toInt()));
    } else if (mode == QLatin1String("commit") && args.size() == 6) {
        const QString from = args[4];
        const int delay = args[5].toInt();
        TFbQuery::SetStatementObserver([from, delay](const TFbQuery &query) {
            static bool armed = true;
            if (armed && CurrentSchemaVersion() == from && query.SQL().startsWith(QLatin1String("UPDATE")) &&
                query.SQL().contains(QLatin1String("\"version_info\""))) {
                armed = false;
                KillAfter(std::chrono::microseconds(delay));
            }
        });
    } else if (!(args.size() == 3 || (mode == QLatin1String("program") && args.size() == 4) ||
                 (mode == QLatin1String("server") && args.size() == 6))) {
        return 2;
    }

    TSettings &settings = Settings();
    settings.DataFolder = args[2] + QLatin1Char('/');
    settings.Host.clear();
    settings.Path = args[1];
    if (mode == QLatin1String("server")) {
        settings.Host = args[4];
        settings.Port = args[5];
        settings.User = QStringLiteral("SYSDBA");
        settings.Password = qEnvironmentVariable("TAVORIN_TEST_DB_PASSWORD");
    }
    if (mode != QLatin1String("program"))
        PrepareTestEngine();
    // The update's statements make and drop pools beyond the engine's own cache.
    KeepEngineMemoryBetweenTests();
    TDbConnection connection;
    TDataDaoImpl dao;
    try {
        connection.ApplySettings(settings);
        SetDataDao(&dao);
        dao.Connect(connection);
        FillQueryPool(connection);
        UpgradeConnectedDatabase(connection, [](const QString &) {
            std::printf("restore offered\n");
            std::fflush(stdout);
            return false;
        });
        std::printf("version %s\n", qPrintable(UpdateDaoObject()->ReadDbVersion()));
        ClearQueryPool();
        SetDataDao(nullptr);
        SetUpdateDaoObject(nullptr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(ErrorText(error)));
        try {
            if (UpdateDaoObject() && connection.IBDatabase1.Connected())
                std::printf("version %s\n", qPrintable(UpdateDaoObject()->ReadDbVersion()));
        } catch (const std::exception &) {
            // The failure is what the test reads.
        }
        return 1;
    }
    return 0;
}
