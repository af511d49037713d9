#pragma once

#include "ReportDataSet.h"

#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <span>

class IReportHost;
class TReport;
class TReportQuery;
struct TWorkingContext;

// The working context of a card printout; refused without a company, a
// department or a period.
const TWorkingContext &CardPrintContext();

// A field of an in-memory data set that a card printout fills.
struct TCardReportField
{
    const char *name;
    TReportFieldType type;
    int size;
};

// A new in-memory data set of the host with these fields, in this order.
std::shared_ptr<TMemoryDataSet> CreateCardReportDataSet(IReportHost &host, std::span<const TCardReportField> fields);

// Hands the DOC export of the host these data sets, in this order (a null
// one is a data set the RTF template does without).
void SetDocDataSets(IReportHost &host, std::initializer_list<std::shared_ptr<TReportDataSet>> dataSets);

// A built-in resource query with each of its parameters bound to the value
// of that name (typed; none for a name the map lacks), opened when asked.
std::shared_ptr<TReportQuery> BoundResourceQuery(IReportHost &host, const QString &resource, const QVariantMap &values,
                                                 bool open = true);

// The DOC export reopens its data sets on its own, without the report's
// variables: a template query goes there as a copy with these values bound.
std::shared_ptr<TReportDataSet> DocCopyOfQuery(const TReport &report, const char *name, const QVariantMap &values);

// The value of a field in a row of a data set; none for a field or row it
// lacks.
QVariant DataSetValue(const TReportDataSet &set, int row, const char *name);

// A mass in the general number format of the printouts: up to 15 significant
// digits and a decimal comma ("12", "0,125").
QString KeoMassText(double mass);
