/*
 * Prints one waybill in a single pass of the report flow; the template gets the document only by
 * its id, set before output.
 */
#include "PrintContainerWaybillUnit.h"

#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"

void PrintContainerWaybill(int waybillId, IReportHost &host)
{
    TReportFlow flow(host);
    flow.LoadTemplate(QStringLiteral("container_waybill"));
    flow.SetDocTemplate(QStringLiteral("empty"));
    TReport &report = flow.Report();
    report.SetVariable(QStringLiteral("waybill_id"), waybillId);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
