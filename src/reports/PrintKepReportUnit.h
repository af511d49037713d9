#pragma once

class IReportHost;
class TKepReportParameter;

// The KEP card printout of one card for a date range, in the preview.
void PrintKepReport(TKepReportParameter &parameter, IReportHost &host);
