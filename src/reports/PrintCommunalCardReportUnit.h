#pragma once

// The communal report forms used before 2016 (the collecting undertaking's
// and the selective collection point's): every figure is computed when the
// report is printed, from the communal register cards of the current
// department for one commune, by the period rule of CommunalPrintRules.h.

#include <QString>

class IReportHost;
class TOOKReportParameter;
class TPszokReportParameter;

// The masses of the DOC forms. The undertaking's: one decimal above 0.5 and
// for 0, two above 0.05, four up to 0.005 (negative values too), else three.
// The collection point's: three decimals, four for a value other than 0 up
// to 0.005. Both with thousands separators, to 7 significant digits.
QString FormatOokMass(double mass);
QString FormatPszokMass(double mass);

// What the recycling level of the undertaking's DOC form reads. With the
// alternative count (the setting "OokCountType" 1) it divides the rounded
// recycled rows by the rounded mass handed over; otherwise the recycled and
// reused masses by all the mass handed over.
struct TOokDocLevelInputs
{
    bool recycling = false; // "Obliczaj poziomy recyklingu"
    int countType = 0;
    double fee = 0;
    double allMass = 0;
    double recycled = 0; // recycled and reused, rows and sorted-out rows
    double roundedHandedOver = 0;
    double roundedRecycled = 0;
};
// -1 when the report calculates no level; 0 where the divisor is 0.
double OokDocRecyclingLevel(const TOokDocLevelInputs &in);
// The same as printed: empty when not calculated, "-" where the divisor is 0.
QString OokDocRecyclingLevelText(const TOokDocLevelInputs &in);

// One decimal, ties to the even digit, as the alternative count rounds.
double RoundOokMass(double mass);

void PrintOokForm(TOOKReportParameter &parameter, IReportHost &host);
void PrintPszokForm(TPszokReportParameter &parameter, IReportHost &host);
