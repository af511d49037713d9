// The "other program" of the tests: it opens a database file with the
// embedded engine and then waits to be killed.
//   db_child hold FILE      attach, print "ready", wait
//   db_child write FILE N   start a write of one sample and N lines, print
//                           "inserted" when all are written, wait uncommitted
//   db_child settings DATA FILE  connect as the program does with the
//                           settings' data folder DATA and path FILE, print
//                           "connected" and end
//   db_child number HOST PORT FILE DEPARTMENT PERIOD YEAR KIND N
//                           connect to the server (password in
//                           TAVORIN_TEST_DB_PASSWORD), print "ready", wait for a
//                           line on its input, then take N numbers of the kind
//                           for the department and period, one per line, and
//                           print "done"

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "DocumentNumberUnit.h"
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

// Numbers documents as a workstation does: propose, then commit with the
// re-check, taking the fresh number when another workstation was quicker.
int TakeNumbers(char **argv)
{
    TDbConnection connection;
    connection.ApplySettings(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]), QStringLiteral("SYSDBA"),
                             qEnvironmentVariable("TAVORIN_TEST_DB_PASSWORD"));
    TDataDaoImpl dao;
    dao.Connect(connection);
    FillQueryPool(connection);
    AttachDataServices(dao);
    auto department = std::make_shared<TDepartment>();
    department->Id = std::atoi(argv[5]);
    auto period = std::make_shared<TPeriod>();
    period->Id = std::atoi(argv[6]);
    period->period_name = QString::fromLocal8Bit(argv[7]);
    WorkingContext().CurrentDepartment = department;
    WorkingContext().CurrentPeriod = period;
    const int kind = std::atoi(argv[8]);
    const int count = std::atoi(argv[9]);

    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    for (int i = 0; i < count; ++i) {
        const QString proposed = ProposeDocumentNumber(kind, nullptr, nullptr);
        const QString fresh = CommitDocumentNumber(true);
        std::printf("%s\n", (fresh.isEmpty() ? proposed : fresh).toUtf8().constData());
    }
    std::printf("done\n");
    std::fflush(stdout);
    DetachDataServices();
    return 0;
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
        if (mode == QLatin1String("number") && argc > 9)
            return TakeNumbers(argv);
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
