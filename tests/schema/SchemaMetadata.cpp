/*
 * Turns a database file into text that can be compared, and checks such a text line by line
 * against a recorded one. Failures come back as text in place of the result, so the caller can
 * print them. The file is copied before it is read, so it should hold everything written to the
 * database by then.
 */
#include "SchemaMetadata.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

QString ExtractSchemaMetadata(const QString &databaseFile)
{
    QTemporaryDir lock;
    const QString copy = lock.filePath(QStringLiteral("extract.fdb"));
    if (!QFile::copy(databaseFile, copy))
        return QStringLiteral("cannot copy ") + databaseFile;
    QProcess isql;
    QProcessEnvironment environment = ChildEnvironment();
    // The engine keeps its lock files in the temporary directory, apart from those of other
    // engines. isql is declared after lock and is therefore gone before the directory is removed.
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lock.path());
    isql.setProcessEnvironment(environment);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                           QStringLiteral("-user"), QStringLiteral("SYSDBA"), copy});
    if (!isql.waitForFinished(120000) || isql.exitCode() != 0)
        return QStringLiteral("isql-fb failed: ") + QString::fromUtf8(isql.readAllStandardError());
    QStringList lines;
    // The file's own path is the one line that differs from copy to copy.
    for (const QString &line : QString::fromUtf8(isql.readAllStandardOutput()).split(u'\n')) {
        if (!line.contains(QLatin1String("CREATE DATABASE")))
            lines << line;
    }
    return lines.join(u'\n');
}

QString CompareWithRecordedMetadata(const QString &extract, const QString &name)
{
    const QString path = QStringLiteral(SCHEMA_FIXTURES_DIR "/") + name;
    // Recording goes on to the comparison below. out closes at the end of this block, so its data
    // is written before in reads the file.
    if (qEnvironmentVariableIsSet("TAVORIN_REGENERATE_FIXTURES")) {
        QDir().mkpath(QStringLiteral(SCHEMA_FIXTURES_DIR));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write ") + path;
        out.write(extract.toUtf8());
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
            return QStringLiteral("%1 differs at line %2 (TAVORIN_REGENERATE_FIXTURES=1 records it anew):\n"
                                  "  recorded: %3\n  now:      %4")
                .arg(name)
                .arg(i + 1)
                .arg(want, got);
    }
    return QString();
}
