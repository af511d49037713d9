#include "SchemaMetadata.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

QString ExtractSchemaMetadata(const QString &databaseFile)
{
    // The same lock folder as the test's own engine, so both see one another.
    PrepareTestEngine();
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), databaseFile});
    if (!isql.waitForFinished(120000) || isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw std::runtime_error("isql-fb -x failed: " + isql.readAllStandardError().toStdString());
    QString text = QString::fromUtf8(isql.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("^/\\* CREATE DATABASE [^\\n]*\\n"),
                                   QRegularExpression::MultilineOption));
    return text;
}

QString CompareWithRecordedMetadata(const QString &extract, const QString &name)
{
    const QString path = QStringLiteral(TAVORIN_SCHEMA_FIXTURES "/") + name;
    if (qEnvironmentVariable("TAVORIN_REGENERATE_SCHEMA_FIXTURES") == QLatin1String("1")) {
        QDir().mkpath(QStringLiteral(TAVORIN_SCHEMA_FIXTURES));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write ") + path;
        out.write(extract.toUtf8());
        return QString();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("no recorded metadata ") + path;
    const QStringList recorded = QString::fromUtf8(in.readAll()).split(u'\n');
    const QStringList actual = extract.split(u'\n');
    for (qsizetype i = 0; i < std::max(recorded.size(), actual.size()); ++i) {
        const QString want = i < recorded.size() ? recorded.at(i) : QStringLiteral("<end>");
        const QString got = i < actual.size() ? actual.at(i) : QStringLiteral("<end>");
        if (want != got)
            return QStringLiteral("line %1 differs:\n  recorded: %2\n  now:      %3").arg(i + 1).arg(want, got);
    }
    return QString();
}
