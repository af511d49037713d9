#pragma once

// The upgraded database with forced writes off (gfix on the copy), for the
// benchmarks that write: the disk's synced writes must not stand for the
// program's speed. `name` names the cached copy.

#include "TestDatabase.h"

#include <QFile>
#include <QProcess>

inline TDatabaseTemplate UnsyncedUpgradedDatabase(const QString &name)
{
    return TDatabaseTemplate(name, [](const QString &file) {
        QFile::copy(TDatabaseTemplate::Upgraded().CachedFile(), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"),
                                                   QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
    });
}
