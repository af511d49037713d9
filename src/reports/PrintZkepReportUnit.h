#pragma once

#include <memory>

class IReportHost;
class TMemoryDataSet;
class TZKepReportParameter;

// The annual statement on end-of-life vehicles ("zkep") of the current
// department and period, two copies (one an addressee), in the preview.
void PrintZKepStatement(TZKepReportParameter &parameter, IReportHost &host);

// The shredder operators of the parameter, each with its contractor read
// again, and the one row of their total masses; one empty operator row when
// there is none.
void FillZKepStatementData(const TZKepReportParameter &parameter, TMemoryDataSet &shredders, TMemoryDataSet &totals);
