// Runs a schema step that stops halfway (it writes a row, tells the test
// through a marker file and waits to be killed).
// Usage: schema_child DATABASE MARKER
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
