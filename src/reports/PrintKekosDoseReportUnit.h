#pragma once

#include <QString>

class IReportHost;
class TKekosElementDoseReportParameter;

// The information on the largest dose of sewage sludge on a parcel
// ("kos_dose"), in the preview.
void PrintSludgeDoseInformation(TKekosElementDoseReportParameter &parameter, IReportHost &host);

// A figure of the dose printout: rounded to 7 significant digits, then
// written with thousands separators and that many decimals.
QString SludgeDoseNumberText(double value, int decimals);
