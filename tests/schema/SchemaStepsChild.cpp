// Runs the program's schema steps on a database and stops for good inside
// the step that gives the communes their TERYT codes, after writing to them:
// it tells the test through a marker file and waits to be killed.
// Usage: schema_steps_child DATABASE MARKER
#include "SchemaStepsChain.h"
#include "SchemaTestChain.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    TChildDatabase database(args[1], args[2]);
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
