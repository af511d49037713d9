#pragma once

#include <QString>

class IReportHost;
class TKeZseieReportParameter;

// The form of the local KEZSEiE card printout by the legal era of the
// period: "kezseie_11" up to 2014, "kezseie_15" to 2018, "kezseie_19" after.
QString KezseieReportTemplate(int era);

// The KEZSEiE card printout of one card for a date range, in the preview,
// with the data of its DOC form (eight data sets).
void PrintKezseieReport(TKeZseieReportParameter &parameter, IReportHost &host);
