#pragma once

#include "DbConnection.h"
#include "TestDatabase.h"
#include "TestFolders.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class TDataDaoImpl;

namespace testing {
template <class T> struct TestParamInfo;
}

// How a test reaches its database.
enum class TDbMode {
    // The file opened directly by the embedded engine (empty host).
    Embedded,
    // The same file through the private test server on 127.0.0.1.
    Server,
};

void PrintTo(TDbMode mode, std::ostream *os);
// Names the instances of a test parameterised by TDbMode.
std::string DbModeName(const testing::TestParamInfo<TDbMode> &info);

// A database file that is already there (left by another program).
struct TExistingDatabase
{
    QString file;
    // Opened beside a running program (its checks only): the program's data
    // access and query pool stay its own.
    bool beside = false;
};

// One test's database as the program has it after its start-up: a fresh copy
// of a template, the main window's database components connected to it, the
// data-access object (also the global one) and the filled query pool.
class TTestDb
{
public:
    explicit TTestDb(TDbMode mode, const TDatabaseTemplate &source = TDatabaseTemplate::Upgraded());
    TTestDb(TDbMode mode, const TExistingDatabase &existing);
    ~TTestDb();

    TDbMode Mode() const { return m_mode; }
    TDbConnection &Connection() { return *m_connection; }
    TDataDaoImpl &Dao() { return *m_dao; }
    // The database file on disk.
    const QString &FilePath() const { return m_file; }
    // The [DB] settings the program would have for this database.
    QString Host() const;
    QString Port() const;
    QString User() const;
    QString Password() const;

    // Checks and fixture data, outside the pool and the program's two
    // transactions: each call runs in a read-committed transaction of its own
    // and commits, so it sees exactly what is committed.
    qint64 Scalar(const QString &sql);
    QString ScalarText(const QString &sql);
    void Execute(const QString &sql);

    // Disconnects, leaving the file for other connections.
    void Disconnect();

private:
    void Connect();
    void RunCheck(const QString &sql, const std::function<void(TFbQuery &)> &read);

    TDbMode m_mode;
    TTestFolder m_folder;
    QString m_file;
    bool m_beside = false;
    std::unique_ptr<TDbConnection> m_connection;
    std::unique_ptr<TDataDaoImpl> m_dao;
    std::unique_ptr<TFbTransaction> m_checkTransaction;
    std::unique_ptr<TFbQuery> m_check;
};

// A connection of its own to a database file (embedded), for checks from
// "another program".
std::unique_ptr<TDbConnection> ConnectEmbedded(const QString &file);
