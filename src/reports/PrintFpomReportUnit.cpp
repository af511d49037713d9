/*
 * Prints the metal receipt form for the current period. The year and the confirmation flag choose
 * the template, and that choice decides which items are printed. The DOC form is chosen apart, by
 * the year alone, so the two can list different items.
 */
#include "PrintFpomReportUnit.h"

#include "AppErrors.h"
#include "BeansDictionaries.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

QString FpomTemplateName(int year, bool confirmation)
{
    // The year is tested first, so the flag has no effect on older forms: 2013 gives "fpom" with
    // or without it.
    if (year < 2014)
        return QStringLiteral("fpom");
    return confirmation ? QStringLiteral("fpom_all") : QStringLiteral("fpom_14");
}

void PrintFpomForm(TFPomReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano okresu."));
    const int year = PeriodYear(*context.CurrentPeriod);
    const QString name = FpomTemplateName(year, parameter.All);
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    // Only the form of 2014 on may be the user's own copy; the confirmation never is.
    flow.LoadTemplate(name, name == QStringLiteral("fpom_14"));
    flow.SetDocTemplate(year < 2014 ? QStringLiteral("fpom.rtf") : QStringLiteral("fpom_14.rtf"));
    report.SetVariable(QStringLiteral("fpom_id"), parameter.FpomId);
    FillStandardReportVariables(report);
    const QVariantMap values{{QStringLiteral("fpom_id"), parameter.FpomId}};
    const auto form = BoundResourceQuery(host, QStringLiteral("SQL_FPOM1"), values);
    // The form of 2014 lists the scrap; the confirmation and the older form every item.
    const auto scrap = BoundResourceQuery(host, QStringLiteral("SQL_FPOM2"), values);
    // For "fpom_14" the scrap query already made is used again rather than run twice.
    const auto lines =
        name == QStringLiteral("fpom_14") ? scrap : BoundResourceQuery(host, QStringLiteral("SQL_FPOM3"), values);
    report.SetDataSet(QStringLiteral("Form"), form);
    report.SetDataSet(QStringLiteral("Lines"), lines);
    // A confirmation of 2015 prints the items of SQL_FPOM3, but its DOC form is "fpom_14.rtf" and
    // gets those of SQL_FPOM2.
    SetDocDataSets(host, {form, year < 2014 ? lines : scrap});
    flow.Output(QString(), false);
    flow.Finish();
}
