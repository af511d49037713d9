/*
 * Prints the department's certificates for a date range in the preview, after checking that a
 * department is chosen. The same four criteria go out twice, as variables to the template and as
 * parameters to the query.
 */
#include "PrintCarListReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

void PrintCarList(TCarListReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment)
        throw EAppError(QStringLiteral("Nie wybrano oddziału."));
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("car_list"));
    flow.SetDocTemplate(QStringLiteral("empty"));
    const QDate from = parameter.DateFrom.date();
    const QDate to = parameter.DateTo.date();
    report.SetVariable(QStringLiteral("department_id"), context.CurrentDepartment->Id);
    // The template gets the dates as text, while the query below gets them as QDate values.
    report.SetVariable(QStringLiteral("from_date"), DateCellText(from));
    report.SetVariable(QStringLiteral("to_date"), DateCellText(to));
    // The template's flag is the text "-1" or "0", while the query takes 1 or 0 for the same
    // choice, so keep the two forms apart.
    report.SetVariable(QStringLiteral("complete"), parameter.Complete ? QStringLiteral("-1") : QStringLiteral("0"));
    FillStandardReportVariables(report);
    const auto cars = BoundResourceQuery(host, QStringLiteral("SQL_CAR_LIST"),
                                         {{QStringLiteral("department_id"), context.CurrentDepartment->Id},
                                          {QStringLiteral("from_date"), from},
                                          {QStringLiteral("to_date"), to},
                                          {QStringLiteral("complete"), parameter.Complete ? 1 : 0}});
    report.SetDataSet(QStringLiteral("Cars"), cars);
    flow.Output(QString(), false);
    flow.Finish();
}
