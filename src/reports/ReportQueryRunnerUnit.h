#pragma once

#include "ReportDataSet.h"

// Runs report SQL on a pooled read query of the program's main connection:
// the printouts read their data where every other read of the program runs,
// and never open a connection of their own.
class TDbReportQueryRunner : public IReportQueryRunner
{
public:
    TQueryResult RunQuery(const QString &sql, const QVariantMap &params) override;
};
