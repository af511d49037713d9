// Runs a schema step that stops halfway (it writes a row, tells the test
// through a marker file and waits to be killed).
// Usage: schema_child DATABASE MARKER
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "SchemaTestChain.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    Settings().DataFolder = QFileInfo(args[2]).absolutePath() + QLatin1Char('/');
    PrepareTestEngine();
    TDbConnection connection;
    connection.ApplySettings(QString(), QString(), args[1], QStringLiteral("SYSDBA"), QString());
    TDataDaoImpl dao;
    SetDataDao(&dao);
    dao.Connect(connection);
    FillQueryPool(connection);
    const QString marker = args[2];
    UpgradeDatabaseSchema({TestBlock({
        {QStringLiteral("6.00"), QStringLiteral("6.01"), 1, {}},
        {QStringLiteral("6.01"), QStringLiteral("6.02"), 1,
         [marker] {
             RecordStep(QStringLiteral("6.02"));
             RecordStep(QStringLiteral("6.02 again"));
             QFile(marker).open(QIODevice::WriteOnly);
             QThread::sleep(120);
         }},
    })});
    return 0;
}
