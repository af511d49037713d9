#pragma once

#include "ReportDataSet.h"
#include "ReportEngine.h"
#include "ReportHostUnit.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

// Answers report SQL from a function of the test and records every call.
class TFakeQueryRunner : public IReportQueryRunner
{
public:
    struct Call
    {
        QString sql;
        QVariantMap params;
    };
    std::function<TQueryResult(const QString &, const QVariantMap &)> answer;
    std::vector<Call> calls;

    TQueryResult RunQuery(const QString &sql, const QVariantMap &params) override
    {
        calls.push_back({sql, params});
        return answer ? answer(sql, params) : TQueryResult();
    }
};

// The report host of the tests: a main connection that is only a flag.
class TFakeReportHost : public TStandardReportHost
{
public:
    bool connected = true;
    int connects = 0;
    int disconnects = 0;
    int commits = 0;
    TFakeQueryRunner runner;

    bool DBIsConnected() override { return connected; }
    void ConnectDB() override
    {
        ++connects;
        connected = true;
    }
    void DisconnectDB() override
    {
        ++disconnects;
        connected = false;
    }
    void CommitDefaultTransaction() override { ++commits; }

protected:
    IReportQueryRunner *QueryRunner() override { return &runner; }
};

// Compares a text with the committed reference tests/reports/reference/<name>;
// with TAVORIN_UPDATE_REFERENCE=1 in the environment it writes the reference
// instead. Returns an empty text when they agree, else what differs.
QString CheckReference(const QString &name, const QString &actual);

// A data set of named columns and rows, for short fixtures.
std::shared_ptr<TMemoryDataSet> MakeDataSet(const QStringList &fields, const std::vector<QVariantList> &rows);

// The sample report's data: "entries" register entries over the codes of a
// few groups, their transfers and no corrections; the report gets the
// sample's variables and the data sets in the host's three slots.
void FillSampleReport(TReport &report, TFakeReportHost &host, int entries);
