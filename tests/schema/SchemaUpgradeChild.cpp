// Starts the program's schema update on an embedded database file as a start
// of the program does, and may be killed on the way:
//   schema_upgrade_child DATABASE LOGFOLDER
//       runs the update and prints "version " + the version reached
//   schema_upgrade_child DATABASE LOGFOLDER after MS
//       kills itself (SIGKILL) MS milliseconds after it started
//   schema_upgrade_child DATABASE LOGFOLDER commit FROM US
//       kills itself US microseconds after the step from FROM wrote its new
//       version, i.e. while that step's transaction commits
//   schema_upgrade_child DATABASE LOGFOLDER server HOST PORT
//       the database on a server (password in TAVORIN_TEST_DB_PASSWORD); a
//       restore the update offers is declined and printed ("restore offered")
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
    } else if (mode != QLatin1String("server") && args.size() != 3) {
        return 2;
    }
    const bool server = mode == QLatin1String("server") && args.size() == 6;

    Settings().DataFolder = args[2] + QLatin1Char('/');
    PrepareTestEngine();
    try {
        TDbConnection connection;
        if (server)
            connection.ApplySettings(args[4], args[5], args[1], QStringLiteral("SYSDBA"),
                                     qEnvironmentVariable("TAVORIN_TEST_DB_PASSWORD"));
        else
            connection.ApplySettings(QString(), QString(), args[1], QStringLiteral("SYSDBA"), QString());
        TDataDaoImpl dao;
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
        return 1;
    }
    return 0;
}
