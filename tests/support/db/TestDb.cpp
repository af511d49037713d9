/*
 * Opens one test's database, either directly by the embedded engine or through the shared test
 * server, and runs check statements beside the program's own access. Both constructors end in
 * Connect(), and Disconnect() undoes its work; the destructor calls it too, so a test may
 * disconnect earlier. The data-access object and the query pool set up here are global, while the
 * checks use a query and a transaction of their own.
 */
#include "TestDb.h"

#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "TestServer.h"
#include "UpdateDao.h"

#include <gtest/gtest.h>

void PrintTo(TDbMode mode, std::ostream *os)
{
    *os << (mode == TDbMode::Embedded ? "Embedded" : "Server");
}

std::string DbModeName(const testing::TestParamInfo<TDbMode> &info)
{
    return info.param == TDbMode::Embedded ? "Embedded" : "Server";
}

TTestDb::TTestDb(TDbMode mode, const TDatabaseTemplate &source) : m_mode(mode)
{
    PrepareTestEngine();
    m_file = source.CopyTo(m_folder.Path());
    Connect();
}

TTestDb::TTestDb(TDbMode mode, const TExistingDatabase &existing)
    : m_mode(mode), m_file(existing.file), m_beside(existing.beside)
{
    PrepareTestEngine();
    Connect();
}

void TTestDb::Connect()
{
    if (m_mode == TDbMode::Server)
        TTestServer::Shared();
    m_connection = std::make_unique<TDbConnection>();
    m_connection->ApplySettings(Host(), Port(), m_file, User(), Password());
    // A beside connection creates no data-access object, so Dao() must not be called on it.
    if (m_beside) {
        // Only the checks' own attachment.
        m_connection->IBDatabase1.Open();
    } else {
        m_dao = std::make_unique<TDataDaoImpl>();
        SetDataDao(m_dao.get());
        m_dao->Connect(*m_connection);
        FillQueryPool(*m_connection);
    }
    m_checkTransaction = std::make_unique<TFbTransaction>(m_connection->IBDatabase1, TFbIsolation::ReadCommitted);
    m_check = std::make_unique<TFbQuery>(m_connection->IBDatabase1, *m_checkTransaction);
}

TTestDb::~TTestDb()
{
    Disconnect();
}

void TTestDb::Disconnect()
{
    // A second call finds no connection and does nothing.
    if (!m_connection)
        return;
    if (!m_beside) {
        ClearQueryPool();
        SetUpdateDaoObject(nullptr);
    }
    // The global pointer is cleared only while it still points to this object; one set by other
    // code stays.
    if (m_dao && DataDao() == m_dao.get())
        SetDataDao(nullptr);
    // The query was built on the transaction and the transaction on the database, so they go in
    // the reverse order, before the close.
    m_check.reset();
    m_checkTransaction.reset();
    m_connection->IBDatabase1.Close();
    m_dao.reset();
    m_connection.reset();
}

QString TTestDb::Host() const
{
    return m_mode == TDbMode::Server ? TTestServer::Shared().Host() : QString();
}

QString TTestDb::Port() const
{
    return m_mode == TDbMode::Server ? QString::number(TTestServer::Shared().Port()) : QStringLiteral("3050");
}

QString TTestDb::User() const
{
    return QStringLiteral("SYSDBA");
}

QString TTestDb::Password() const
{
    return m_mode == TDbMode::Server ? TTestServer::Shared().Password() : QString();
}

// Runs one statement between start and commit. An exception from the statement or from the reader
// rolls back before it goes on to the caller, so the next check can start the transaction again.
void TTestDb::RunCheck(const QString &sql, const std::function<void(TFbQuery &)> &read)
{
    m_checkTransaction->StartTransaction();
    try {
        m_check->SetSQL(sql);
        m_check->ExecSQL();
        // Execute() passes an empty reader, as it has no result to fetch.
        if (read)
            read(*m_check);
    } catch (...) {
        m_checkTransaction->Rollback();
        throw;
    }
    m_checkTransaction->Commit();
}

qint64 TTestDb::Scalar(const QString &sql)
{
    qint64 value = 0;
    // No row gives 0, the same as a stored 0; use COUNT(*) where the difference matters.
    RunCheck(sql, [&](TFbQuery &q) { value = q.Eof() ? 0 : q.Fields(0).AsInt64(); });
    return value;
}

QString TTestDb::ScalarText(const QString &sql)
{
    QString value;
    RunCheck(sql, [&](TFbQuery &q) { value = q.Eof() ? QString() : q.Fields(0).AsString(); });
    return value;
}

void TTestDb::Execute(const QString &sql)
{
    RunCheck(sql, {});
}

std::unique_ptr<TDbConnection> ConnectEmbedded(const QString &file)
{
    PrepareTestEngine();
    auto connection = std::make_unique<TDbConnection>();
    connection->ApplySettings(QString(), QStringLiteral("3050"), file, QString(), QString());
    connection->IBDatabase1.Open();
    return connection;
}
