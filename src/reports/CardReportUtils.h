#pragma once

#include "ReportDataSet.h"

#include <QString>
#include <memory>
#include <span>

class IReportHost;

// A field of an in-memory data set that a card printout fills.
struct TCardReportField
{
    const char *name;
    TReportFieldType type;
    int size;
};

// A new in-memory data set of the host with these fields, in this order.
std::shared_ptr<TMemoryDataSet> CreateCardReportDataSet(IReportHost &host, std::span<const TCardReportField> fields);

// A mass in the general number format of the printouts: up to 15 significant
// digits and a decimal comma ("12", "0,125").
QString KeoMassText(double mass);
