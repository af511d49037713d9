#pragma once

#include "BeanBase.h"

#include <QMap>
#include <vector>

class IReportHost;
class TMemoryDataSet;
class TOpakReportParameter;

// The yearly report on products in packaging and packaging ("opak_16"
// before 2018, "opak_18" after).
void PrintOpak2016Form(TOpakReportParameter &parameter, IReportHost &host);

// The report's figures: a row per kind 0 to 5 (fields by name, texts; a
// field not written is absent) and the fee rows.
struct TOpak2016Data
{
    std::vector<QMap<QString, QString>> rows;
    std::vector<QMap<QString, QString>> fees;
};
TOpak2016Data BuildOpak2016Data(const TOpakReportParameter &parameter, int company, const TPeriodPtr &period,
                                const TPeriodPtr &previous);

// The report's queries: "SQL_OPAK16_" + number, the company's head of 2018
// on "SQL_OPAK18_1" (the others take the year where the forms differ).
QString Opak2016QueryName(int year, int number);

// Tables 1 to 3 ("tab" 1 produced, 2 brought from abroad, 3 taken abroad), a
// line a material as the form lists them; masses in Mg with three decimals,
// a cell only above 0, the highest content only when the line has a mass.
void FillOpak2016PackagingRows(IReportHost &host, int company, int period, int year, TMemoryDataSet &rows);
// Table 5: the received documents and the own records together, a line a
// packaging type ("mass0" to "mass7", a cell only above 0).
void FillOpak2016MethodRows(IReportHost &host, int company, int period, int year, TMemoryDataSet &rows);
// Table 7.1: a line a campaign, the amounts and the description only when the
// company runs them itself; one empty line without campaigns.
void FillOpak2016CampaignRows(IReportHost &host, int company, int period, TMemoryDataSet &rows);
