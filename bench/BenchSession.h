#pragma once

// The connection the program makes, on a fresh copy of a database, with the
// query pool filled; closed with the session.
#include "DataUtils.h"
#include "DbConnection.h"
#include "TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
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

// The first column of the statement's first row, read on the program's
// connection.
inline int FirstInteger(const QString &sql)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsInteger();
}

// An attachment of its own to a fresh copy, without the program's query pool:
// for the bare client's side of a benchmark.
struct TBareSession
{
    QTemporaryDir folder;
    TDbConnection connection;

    explicit TBareSession(const TDatabaseTemplate &source)
    {
        connection.ApplySettings(QString(), QStringLiteral("3050"), source.CopyTo(folder.path()), QString(), QString());
        connection.IBDatabase1.Open();
    }
    ~TBareSession() { connection.IBDatabase1.Close(); }
};

// A copy of the upgraded database that `fill` completes on the program's
// connection (query pool filled), built once per build tree under the key.
inline TDatabaseTemplate UpgradedDatabaseWith(const QString &key, std::function<void()> fill)
{
    return TDatabaseTemplate(key, [fill](const QString &file) {
        QFile::copy(TDatabaseTemplate::UpgradedAsBuilt().CachedFile(), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        TDbConnection connection;
        connection.ApplySettings(QString(), QStringLiteral("3050"), file, QString(), QString());
        connection.IBDatabase1.Open();
        FillQueryPool(connection);
        fill();
        ClearQueryPool();
        connection.IBDatabase1.Close();
    });
}
