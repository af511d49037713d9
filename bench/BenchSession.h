#pragma once

// The connection the program makes, on a fresh copy of a database, with the
// query pool filled; closed with the session.
#include "DataUtils.h"
#include "DbConnection.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <memory>

struct TBenchSession
{
    QTemporaryDir folder;
    std::unique_ptr<TDbConnection> connection;

    explicit TBenchSession(const TDatabaseTemplate &source)
    {
        const QString file = source.CopyTo(folder.path());
        connection = std::make_unique<TDbConnection>();
        connection->ApplySettings(QString(), QStringLiteral("3050"), file, QString(), QString());
        connection->IBDatabase1.Open();
        FillQueryPool(*connection);
    }
    ~TBenchSession()
    {
        ClearQueryPool();
        connection->IBDatabase1.Close();
    }
};
