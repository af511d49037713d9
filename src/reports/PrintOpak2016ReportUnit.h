#pragma once

#include "BeanBase.h"

#include <QMap>
#include <vector>

class IReportHost;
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
