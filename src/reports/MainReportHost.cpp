/*
 * Passes the report framework's connection calls straight to the main connection's IBDatabase1 and
 * IBTransaction1 and hands out one query runner, which the host owns. The connection is held by
 * reference, so it must outlive the host.
 */
#include "MainReportHost.h"

#include "DbConnection.h"
#include "ReportQueryRunnerUnit.h"

TMainReportHost::TMainReportHost(TDbConnection &connection)
    : m_connection(connection), m_runner(std::make_unique<TDbReportQueryRunner>())
{}

TMainReportHost::~TMainReportHost() = default;

bool TMainReportHost::DBIsConnected()
{
    return m_connection.IBDatabase1.Connected();
}

void TMainReportHost::ConnectDB()
{
    if (!m_connection.IBDatabase1.Connected())
        m_connection.IBDatabase1.Open();
}

void TMainReportHost::DisconnectDB()
{
    m_connection.IBDatabase1.Close();
}

void TMainReportHost::CommitDefaultTransaction()
{
    if (m_connection.IBTransaction1.InTransaction())
        m_connection.IBTransaction1.Commit();
}

IReportQueryRunner *TMainReportHost::QueryRunner()
{
    return m_runner.get();
}
