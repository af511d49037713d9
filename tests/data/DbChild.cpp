// The "other program" of the tests: it opens a database file with the
// embedded engine and then waits to be killed.
//   db_child hold FILE      attach, print "ready", wait
//   db_child write FILE N   start a write of one sample and N lines, print
//                           "inserted" when all are written, wait uncommitted
//   db_child settings DATA FILE  connect as the program does with the
//                           settings' data folder DATA and path FILE, print
//                           "connected" and end

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "TestDatabase.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

[[noreturn]] void WaitForever()
{
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    try {
        if (mode == QLatin1String("settings") && argc > 3) {
            TSettings &settings = CreateSettings();
            settings.DataFolder = QString::fromLocal8Bit(argv[2]);
            settings.Path = QString::fromLocal8Bit(argv[3]);
            TDbConnection connection;
            connection.ApplySettings(settings);
            connection.IBDatabase1.Open();
            std::printf("connected\n");
            return 0;
        }
        PrepareTestEngine();
        TDbConnection connection;
        connection.ApplySettings(QString(), QStringLiteral("3050"), QString::fromLocal8Bit(argv[2]), QString(),
                                 QString());
        TDataDaoImpl dao;
        dao.Connect(connection);
        FillQueryPool(connection);
        if (mode == QLatin1String("hold")) {
            std::printf("ready\n");
            std::fflush(stdout);
            WaitForever();
        }
        const int lines = argc > 3 ? std::atoi(argv[3]) : 10;
        RunInWriteTransaction([&] {
            TFbQuery *q = UpdateQuery();
            const int sample = NewId();
            q->SetSQL(
                QStringLiteral("INSERT INTO \"sample\" (\"id\", \"code\", \"name\") VALUES (:id, 'K', 'zabity');"));
            q->ParamByName("id").SetInteger(sample);
            q->ExecSQL();
            for (int i = 0; i < lines; ++i) {
                const int id = NewId();
                q->SetSQL(QStringLiteral("INSERT INTO \"sample_line\" (\"id\", \"sample_id\", \"qty\") "
                                         "VALUES (:id, :sample_id, :qty);"));
                q->ParamByName("id").SetInteger(id);
                q->ParamByName("sample_id").SetInteger(sample);
                q->ParamByName("qty").SetInteger(i);
                q->ExecSQL();
            }
            std::printf("inserted\n");
            std::fflush(stdout);
            WaitForever();
        });
    } catch (const std::exception &e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
    return 0;
}
