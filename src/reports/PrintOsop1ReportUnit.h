#pragma once

#include "BeanBase.h"

#include <memory>

class IReportHost;
class TMemoryDataSet;
class TReport;
struct TWorkingContext;
class TOsop1ReportParameter;

// The OS-OP1 report of the product fee due: "osop1" up to 2013,
// "osop1_2014" after.
void PrintOsop1Form(TOsop1ReportParameter &parameter, IReportHost &host);

QString Osop1ReportTemplate(int year);

// The statement as the report prints it: a row per kind of packaging (every
// element but the last) and one totals row from the last element; both
// empty for an empty statement.
void BuildOsop1DataSets(const TPackOsop1ElementList &statement, TMemoryDataSet &rows, TMemoryDataSet &totals);

// The company and year of the packaging forms: "company_id", "period_id",
// "um", "period_name", "company_name", "company_address", "nip", "regon".
void SetPackagingFormVariables(TReport &report, const TWorkingContext &context);
