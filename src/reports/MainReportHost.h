#pragma once

#include "ReportHostUnit.h"

class TDbConnection;

// The main window's report host: its main connection for the printouts,
// whose SQL runs there (the tests and benchmarks use it on their database).
class TMainReportHost : public TStandardReportHost
{
public:
    explicit TMainReportHost(TDbConnection &connection);
    ~TMainReportHost() override;

    bool DBIsConnected() override;
    void ConnectDB() override;
    void DisconnectDB() override;
    void CommitDefaultTransaction() override;

protected:
    IReportQueryRunner *QueryRunner() override;

private:
    TDbConnection &m_connection;
    std::unique_ptr<IReportQueryRunner> m_runner;
};
