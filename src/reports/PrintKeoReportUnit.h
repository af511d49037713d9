#pragma once

#include "ReportParameterUnit.h"

#include <QString>
#include <memory>

class IReportHost;
class TMemoryDataSet;
class TReportDataSet;

// The KEO card printout: the selected cards of the parameter, in list order,
// in one preview or one PDF file, on the form of the current period's era.
// Cards of 2015 on fill the card data set below; the older forms print the
// lines of KeoLinesDataSet2014. Either way the DOC export gets the card's
// data sets in the order its RTF template reads them.
void PrintKeoReport(TKeoReportParameter &parameter, IReportHost &host);

// The report template and the RTF template of an era (PeriodEra).
QString KeoReportTemplateName(int era);
QString KeoDocTemplateName(int era);

// The card data set of 2015 on: its fields, no rows.
std::shared_ptr<TMemoryDataSet> CreateKeoCardDataSet(IReportHost &host);

// Empties the card data set and fills it with the card's lines for the
// parameter's range: one line per entry, or by month with MonthSum, a
// "Suma" line per production voivodship with SumRow, one line for a card
// without entries. Then hands the DOC export its six data sets.
void FillKeoCardDataSet(const std::shared_ptr<TMemoryDataSet> &dataSet, const TKeo &card,
                        const TKeoReportParameter &parameter, IReportHost &host);

// The lines of a card on the forms up to 2014, in a data set of the card
// data set's fields: the entries, or with MonthSum the month sums of
// produced and communal waste followed by the month's other entries; one
// line of type 0 for a card without any.
std::shared_ptr<TMemoryDataSet> KeoLinesDataSet2014(const TKeo &card, const TKeoReportParameter &parameter,
                                                    IReportHost &host);
