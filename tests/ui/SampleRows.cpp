#include "SampleRows.h"

#include <QDir>
#include <QFile>

QStringList SampleRowStatements(QString *unreadable)
{
    QStringList statements;
    const QDir dir(QStringLiteral(TAVORIN_SCREEN_FIXTURES));
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (unreadable)
                *unreadable = name;
            return {};
        }
        QString statement;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
                continue;
            statement += (statement.isEmpty() ? QString() : QStringLiteral("\n")) + trimmed;
            if (statement.endsWith(QLatin1Char(';'))) {
                statement.chop(1);
                statements << statement;
                statement.clear();
            }
        }
    }
    return statements;
}
