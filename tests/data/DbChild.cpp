// The "other program" of the tests: it opens a database file with the
// embedded engine and then waits to be killed.
//   db_child hold FILE      attach, print "ready", wait
//   db_child write FILE N   start a write of one sample and N lines, print
//                           "inserted" when all are written, wait uncommitted
//   db_child settings DATA FILE  connect as the program does with the
//                           settings' data folder DATA and path FILE, print
//                           "connected" and end
//   db_child number HOST PORT FILE DEPARTMENT PERIOD YEAR KIND N [TABLE COLUMN]
//                           connect to the server (password in
//                           TAVORIN_TEST_DB_PASSWORD), print "ready", wait for a
//                           line on its input, then take N numbers of the kind
//                           for the department and period, one per line (each
//                           stored at once in a new row of TABLE when given),
//                           and print "done"
//   db_child typed HOST PORT FILE DEPARTMENT PERIOD KIND NUMBER REF
//                           connect as "number" does, print "ready", wait for a
//                           line, then store a container order (kind 18, REF
//                           its contractor) or waybill (kind 19, REF its
//                           vehicle) with the typed NUMBER and print "stored"
//                           or "refused: " and the message
//   db_child weigh HOST PORT FILE GSFILE
//                           connect to the server as "number" does, print
//                           "ready", then for each line on its input run one
//                           step of the weighing synchronisation against the
//                           GS weighbridge database GSFILE on the same server
//                           and print "stepped"

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansContainers.h"
#include "BeansDictionaries.h"
#include "ContainerDao.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "DocumentNumberUnit.h"
#include "TestDatabase.h"
#include "WeighingSync.h"
#include "WeightDao.h"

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
    const QString table = argv[10] ? QString::fromLocal8Bit(argv[10]) : QString();
    const QString column = table.isEmpty() ? QString() : QString::fromLocal8Bit(argv[11]);
    for (int i = 0; i < count; ++i) {
        const QString proposed = ProposeDocumentNumber(kind, nullptr, nullptr);
        const QString fresh = CommitDocumentNumber(true);
        const QString number = fresh.isEmpty() ? proposed : fresh;
        if (!table.isEmpty())
            RunInWriteTransaction([&] {
                TFbQuery *q = UpdateQuery();
                q->SetSQL(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"%2\", \"department_id\", \"period_id\", "
                                         "\"deleted\") VALUES (gen_id(\"GUID\", 1), :number, :department_id, "
                                         ":period_id, 0)")
                              .arg(table, column));
                q->ParamByName("number").SetString(number);
                q->ParamByName("department_id").SetInteger(department->Id);
                q->ParamByName("period_id").SetInteger(period->Id);
                q->ExecSQL();
            });
        std::printf("%s\n", number.toUtf8().constData());
    }
    std::printf("done\n");
    std::fflush(stdout);
    DetachDataServices();
    return 0;
}

// Stores a container order or waybill with a typed number, as its editor's
// save does once its own check found the number free.
int StoreTypedNumber(char **argv)
{
    TDbConnection connection;
    connection.ApplySettings(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]), QStringLiteral("SYSDBA"),
                             qEnvironmentVariable("TAVORIN_TEST_DB_PASSWORD"));
    TDataDaoImpl dao;
    dao.Connect(connection);
    FillQueryPool(connection);
    SetDataDao(&dao);
    auto department = std::make_shared<TDepartment>();
    department->Id = std::atoi(argv[5]);
    auto period = std::make_shared<TPeriod>();
    period->Id = std::atoi(argv[6]);
    const int kind = std::atoi(argv[7]);
    const QString number = QString::fromLocal8Bit(argv[8]);
    const int reference = std::atoi(argv[9]);

    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    TContainerDao containers;
    try {
        if (kind == dkContainerOrder) {
            auto order = std::make_shared<TContainerOrder>();
            order->Department = department;
            order->Period = period;
            order->Number = number;
            order->Date = QDate(2026, 3, 2);
            order->Contrahent = std::make_shared<TContrahent>();
            order->Contrahent->Id = reference;
            order->OrderType = 1;
            order->OrderStatus = 1;
            order->Month = 3;
            containers.StoreContainerOrder(order);
        } else {
            auto waybill = std::make_shared<TContainerWaybill>();
            waybill->Department = department;
            waybill->Period = period;
            waybill->Number = number;
            waybill->Date = QDate(2026, 3, 2);
            waybill->Dustcar = std::make_shared<TDustcar>();
            waybill->Dustcar->Id = reference;
            containers.StoreContainerWaybill(waybill);
        }
        std::printf("stored\n");
    } catch (const EAppError &error) {
        std::printf("refused: %s\n", error.Message().toUtf8().constData());
    }
    std::fflush(stdout);
    return 0;
}

// A workstation whose main window has a firm chosen and another screen open.
class TQuietSyncView : public TWeighingSyncView
{
public:
    bool CompanyChosen() const override { return true; }
    void SetDatabaseStatus(const QString &) override {}
    void AddWeightStatus(const QString &) override {}
    void ShowWeightsPanel() override {}
    bool WeighingListAlone() const override { return false; }
    void ReloadAndSelect(int) override {}
};

// Imports the weighbridge's weighings as a workstation's timer does.
int SynchroniseWeighings(char **argv)
{
    const QString host = QString::fromLocal8Bit(argv[2]);
    const QString port = QString::fromLocal8Bit(argv[3]);
    const QString password = qEnvironmentVariable("TAVORIN_TEST_DB_PASSWORD");
    TDbConnection connection;
    connection.ApplySettings(host, port, QString::fromLocal8Bit(argv[4]), QStringLiteral("SYSDBA"), password);
    TDataDaoImpl dao;
    dao.Connect(connection);
    FillQueryPool(connection);
    SetDataDao(&dao);
    Settings().WeightDBInstance = QStringLiteral("Default");
    TSettings gs;
    gs.GSHost = host;
    gs.GSPort = port;
    gs.GSDBPath = QString::fromLocal8Bit(argv[5]);
    gs.GSUser = QStringLiteral("SYSDBA");
    gs.GSPassword = password;
    TWeightDaoImplGs scale;
    scale.BuildConnectionString(gs);
    TQuietSyncView view;
    TWeighingSync sync(scale, view);
    sync.ConnectWaitMs = 30000;

    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
        sync.RunStep();
        std::printf("stepped\n");
        std::fflush(stdout);
    }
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
        if (mode == QLatin1String("typed") && argc > 9)
            return StoreTypedNumber(argv);
        if (mode == QLatin1String("weigh") && argc > 5)
            return SynchroniseWeighings(argv);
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
