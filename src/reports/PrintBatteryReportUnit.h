#pragma once

class IReportHost;
class TBatteryReportParameter;

// The yearly report of the portable batteries and accumulators the company
// collected in a voivodship ("br"), in the preview, with its DOC form.
void PrintBatteryReport(TBatteryReportParameter &parameter, IReportHost &host);
