#pragma once

#include <QString>

class IReportHost;
class TKepReportParameter;

// The KEP card printout of one card for a date range, in the preview.
void PrintKepReport(TKepReportParameter &parameter, IReportHost &host);

// The template of a period era: "kep" up to 2014, "kep_15" to 2018, else "kep_19".
QString KepReportTemplateName(int era);
