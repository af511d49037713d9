#pragma once

#include "ReportParameterUnit.h"

class IReportHost;

// The fee use reports of a date range: the fuel burnt in the company's
// boilers, the fuel used by its vehicles and the wastewater it discharged.
// The range is whole days, both ends included; the dates reach the queries as
// typed dates.
void PrintBoilerFuelUseReport(TCauldronUseReportParameter &parameter, IReportHost &host);
void PrintVehicleFuelUseReport(TMobileUseReportParameter &parameter, IReportHost &host);
void PrintWastewaterUseReport(TSludgeUseReportParameter &parameter, IReportHost &host);
