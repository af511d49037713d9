/*
 * Builds one printout from the working context and three bound queries: the company head, the
 * collected masses and the chosen person. The same three result sets feed the preview, by name,
 * and the DOC export, as a list, so both outputs print the same data. The context is checked
 * before the flow starts, and the template is loaded before data sets and variables are set on the
 * report.
 */
#include "PrintBatteryReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

void PrintBatteryReport(TBatteryReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany)
        throw EAppError(QStringLiteral("Nie wybrano firmy."));
    if (!context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano okresu."));
    const int company = context.CurrentCompany->Id;
    const int period = context.CurrentPeriod->Id;
    // The DOC export is reached through the host and not made for this print, so it is emptied
    // before new sets are handed to it.
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("br"));
    flow.SetDocTemplate(QStringLiteral("br.rtf"));
    // This query takes the company under "id", while the masses query below takes it under
    // "company_id"; the keys must match the parameter names of each SQL text.
    const auto head = BoundResourceQuery(host, QStringLiteral("SQL_BR1"),
                                         {{QStringLiteral("id"), company},
                                          {QStringLiteral("period_id"), period},
                                          {QStringLiteral("adm_id"), parameter.VoivodshipId}});
    const auto masses = BoundResourceQuery(host, QStringLiteral("SQL_BR2"),
                                           {{QStringLiteral("company_id"), company},
                                            {QStringLiteral("period_id"), period},
                                            {QStringLiteral("adm_id"), parameter.VoivodshipId}});
    const auto person =
        BoundResourceQuery(host, QStringLiteral("SQL_BR3"), {{QStringLiteral("person_id"), parameter.PersonId}});
    report.SetDataSet(QStringLiteral("Company"), head);
    report.SetDataSet(QStringLiteral("Masses"), masses);
    report.SetDataSet(QStringLiteral("Person"), person);
    report.SetVariable(QStringLiteral("company_id"), company);
    report.SetVariable(QStringLiteral("period_id"), period);
    report.SetVariable(QStringLiteral("adm_id"), parameter.VoivodshipId);
    report.SetVariable(QStringLiteral("person_id"), parameter.PersonId);
    // "MARSZAŁEK WOJEWÓDZTWA LUBELSKIEGO": the name in capitals with its ending
    const QString voivodship =
        head->RecordCount() > 0
            ? head->Value(0, head->FieldIndex(QStringLiteral("voivodship_name"))).toString().trimmed().toUpper()
            : QString();
    // Adds the ending to the upper-case name: "lubelskie" becomes "LUBELSKIEGO". Without a head
    // row or with a blank name the caption stays empty, so a bare "GO" is never printed.
    report.SetVariable(QStringLiteral("voivodship_caption"),
                       voivodship.isEmpty() ? QString() : voivodship + QStringLiteral("GO"));
    FillStandardReportVariables(report);
    SetDocDataSets(host, {head, masses, person});
    flow.Output(QString(), false);
    flow.Finish();
}
