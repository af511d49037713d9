/*
 * Prints three use reports with one routine; each public function supplies only its template, its
 * pairs of data set name and SQL resource, and its dates. The company and the period come from the
 * working context. The same four values go out twice: typed to the queries, and as variables to
 * the template.
 */
#include "PrintFeeUseReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"

#include <initializer_list>
#include <utility>

namespace {

// One data set of a use report: its name in the template and its SQL.
using TUseReportSet = std::pair<const char *, const char *>;

// Needs a chosen company and period and throws without them, before the DOC export is touched. The
// name in each pair must be the one the template uses for that data set.
void PrintUseReport(const char *templateName, std::initializer_list<TUseReportSet> sets, const QDateTime &from,
                    const QDateTime &to, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    // The time of day is dropped: 3 May 14:30 goes on as 3 May.
    const QDate dateFrom = from.date();
    const QDate dateTo = to.date();
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QLatin1String(templateName));
    flow.SetDocTemplate(QStringLiteral("empty"));
    for (const auto &[name, resource] : sets) {
        auto query = host.CreateResourceQuery(QLatin1String(resource));
        // typed values: the range never depends on how the system writes dates
        const std::pair<const char *, QVariant> values[] = {{"company_id", context.CurrentCompany->Id},
                                                            {"period_id", context.CurrentPeriod->Id},
                                                            {"date_from", dateFrom},
                                                            {"date_to", dateTo}};
        // The search runs over the parameters the query itself declares, so a value is set only
        // where its name occurs. A query without "period_id", for example, is left as it is and
        // raises no error here.
        for (const auto &[param, value] : values)
            for (const TQueryParam &p : query->Params())
                if (p.name == QLatin1String(param)) {
                    query->SetParamValue(p.name, value);
                    break;
                }
        report.SetDataSet(QLatin1String(name), query);
    }
    FillStandardReportVariables(report);
    report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    // The template gets the dates as text for display, while the queries above got them as dates.
    report.SetVariable(QStringLiteral("date_from"), DateCellText(dateFrom));
    report.SetVariable(QStringLiteral("date_to"), DateCellText(dateTo));
    flow.Output(QString(), false);
    flow.Finish();
}

} // namespace

void PrintBoilerFuelUseReport(TCauldronUseReportParameter &parameter, IReportHost &host)
{
    PrintUseReport("cauldron_use",
                   {{"Boilers", "SQL_CAULDRON_USE_BOILERS"},
                    {"Uses", "SQL_CAULDRON_USE"},
                    {"Charges", "SQL_CAULDRON_USE_CHARGES"}},
                   parameter.DateFrom, parameter.DateTo, host);
}

void PrintVehicleFuelUseReport(TMobileUseReportParameter &parameter, IReportHost &host)
{
    PrintUseReport(
        "mobile_use",
        {{"Vehicles", "SQL_MOBILE_USE_VEHICLES"}, {"Uses", "SQL_MOBILE_USE"}, {"Charges", "SQL_MOBILE_USE_CHARGES"}},
        parameter.DateFrom, parameter.DateTo, host);
}

void PrintWastewaterUseReport(TSludgeUseReportParameter &parameter, IReportHost &host)
{
    // This report has one set, so its template can count on "Uses" but not on "Charges".
    PrintUseReport("sludge_use", {{"Uses", "SQL_SLUDGE_USE"}}, parameter.DateFrom, parameter.DateTo, host);
}
