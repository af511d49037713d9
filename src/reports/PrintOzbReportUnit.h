#pragma once

#include <QDate>

class IReportHost;
class TOzbReportParameter;

// The quarterly liquid-waste report of the current department for one
// commune: "ozb" up to 2016, "ozb_17" to 2018, "ozb_19" to 2022, "ozb_23"
// after, each with the user's copy.
void PrintOzbQuarterReport(TOzbReportParameter &parameter, IReportHost &host);
// The DOC data sets of the report of that quarter.
void FillOzbReportData(TOzbReportParameter &parameter, IReportHost &host, const QDate &dateTo, const QDate &dateFrom);

QString OzbReportTemplate(int year);
