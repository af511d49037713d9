#pragma once

class IReportHost;
class TZKekosReportParameter;

// The yearly statement of the department's sewage sludge ("zkekos"), for the
// plant itself (contractor id 0) or for one contractor that applied it.
void PrintZKekosStatement(TZKekosReportParameter &parameter, IReportHost &host);
// Runs the queries and fills the DOC data sets.
void FillZKekosStatementData(const TZKekosReportParameter &parameter, IReportHost &host);
