/*
 * Prints the receipt of a single PSZOK collection: it loads the template, passes the collection's
 * id as a report variable for the template to use, and outputs the result.
 */
#include "PrintPszokCollectUnit.h"

#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

void PrintPszokCollectReceipt(TPszokCollectReportParameter &parameter, IReportHost &host)
{
    TReportFlow flow(host);
    flow.LoadTemplate(QStringLiteral("pszok_collect"), true);
    // The receipt has no DOC form.
    flow.SetDocTemplate(QStringLiteral("empty"));
    TReport &report = flow.Report();
    report.SetVariable(QStringLiteral("pszok_collect_id"), parameter.PszokCollectId);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
