#pragma once

#include "BeanBase.h"

#include <vector>

class IReportHost;
class TOpakReportParameter;

// The packaging mass forms before 2016: form 1 packaging produced, 2
// brought from abroad, 3 taken abroad ("OPAK1" to "OPAK3").
void PrintOpakForm(TOpakReportParameter &parameter, IReportHost &host);

// One line of a form: masses in Mg, the highest content in mg/kg.
struct TOpakFormRow
{
    QString label;
    double single = 0, multi = 0, mass = 0, overLimits = 0, content = 0;
    bool withContent = true;
};

// The lines of the form of the company and period, in print order.
std::vector<TOpakFormRow> BuildOpakFormRows(int form, int company, const TPeriodPtr &period);
