#pragma once

// isql-fb for the benchmarks: the fill of a benchmark's database and the
// reference runs of statements.

#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <stdexcept>

inline void WriteTextFile(const QString &file, const QString &text)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + file.toStdString());
    out.write(text.toUtf8());
}

// Runs the script on the database file (embedded, SYSDBA, UTF8, stopping at
// the first error); answers what isql-fb printed.
inline QString RunIsqlScript(const QString &script, const QString &file)
{
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, file});
    isql.waitForFinished(-1);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw std::runtime_error("isql-fb failed: " + isql.readAllStandardError().left(2000).toStdString());
    return QString::fromUtf8(isql.readAllStandardOutput());
}

// A benchmark's database: the upgraded database with the fill script run on
// it (the builder of a TDatabaseTemplate).
inline void FillUpgradedCopy(const QString &file, const QString &fillScript)
{
    QFile::copy(TDatabaseTemplate::Upgraded().CachedFile(), file);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QTemporaryDir folder;
    const QString script = folder.path() + QStringLiteral("/fill.sql");
    WriteTextFile(script, fillScript);
    RunIsqlScript(script, file);
}
