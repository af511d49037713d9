#pragma once

#include "ReportDataSet.h"

#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <span>

class IReportHost;
class TReport;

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

// The DOC export reopens its data sets on its own, without the report's
// variables: a template query goes there as a copy with these values bound.
std::shared_ptr<TReportDataSet> DocCopyOfQuery(const TReport &report, const char *name, const QVariantMap &values);

// A mass in the general number format of the printouts: up to 15 significant
// digits and a decimal comma ("12", "0,125").
QString KeoMassText(double mass);
