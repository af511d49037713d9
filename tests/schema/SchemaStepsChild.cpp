// Runs the program's schema steps on a database and stops for good inside
// the step that gives the communes their TERYT codes, after writing to them:
// it tells the test through a marker file and waits to be killed.
// Usage: schema_steps_child DATABASE MARKER
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "SchemaStepsChain.h"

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
    RunStepsTo850(QString(), [marker](const QString &from) {
        if (from != QStringLiteral("7.98"))
            return;
        ExecuteUpdateSql(QStringLiteral(R"(UPDATE "adm_commune" SET "teryt"='0000000', "kind"=-9)"));
        QFile(marker).open(QIODevice::WriteOnly);
        QThread::sleep(120);
    });
    return 0;
}
