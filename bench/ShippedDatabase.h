#pragma once

// The test kit's upgraded database has forced writes off, as every test file
// (tests/support/db/TestDatabase.cpp): a copy of it with the supplied file's
// setting, forced writes on, for the benchmarks that time what a commit costs
// where the program is installed. Built once per build tree.

#include "TestDatabase.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

inline TDatabaseTemplate UpgradedDatabaseAsShipped()
{
    return TDatabaseTemplate(QStringLiteral("bench-upgraded-forced-writes"), [](const QString &file) {
        QFile::copy(TDatabaseTemplate::UpgradedAsBuilt().CachedFile(), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("sync"),
                                                       QStringLiteral("-user"), QStringLiteral("SYSDBA"), file}) != 0)
            throw std::runtime_error("gfix could not turn forced writes on");
    });
}
