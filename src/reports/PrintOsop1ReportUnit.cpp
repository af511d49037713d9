#include "PrintOsop1ReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ServicesDao.h"

#include <QLocale>

namespace {

// The platform's plain number text: up to 15 significant digits.
QString Osop1Number(double value)
{
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale plain = polish;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

} // namespace

void SetPackagingFormVariables(TReport &report, const TWorkingContext &context)
{
    const TCompany &company = *context.CurrentCompany;
    report.SetVariable(QStringLiteral("company_id"), company.Id);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("um"), company.voivodship ? company.voivodship->name.text() : QString());
    report.SetVariable(QStringLiteral("period_name"), context.CurrentPeriod->period_name.text());
    report.SetVariable(QStringLiteral("company_name"), company.longname.text());
    report.SetVariable(QStringLiteral("company_address"),
                       company.street.text() + QLatin1Char(' ') + company.house_nr.text() +
                           (company.flat_nr.text().isEmpty() ? QString() : QLatin1Char('/') + company.flat_nr.text()) +
                           QStringLiteral(", ") + company.postal_code.text() + QLatin1Char(' ') + company.city.text());
    report.SetVariable(QStringLiteral("nip"), company.nip.text());
    report.SetVariable(QStringLiteral("regon"), company.regon.text());
}

QString Osop1ReportTemplate(int year)
{
    return year > 2013 ? QStringLiteral("osop1_2014") : QStringLiteral("osop1");
}

void BuildOsop1DataSets(const TPackOsop1ElementList &statement, TMemoryDataSet &rows, TMemoryDataSet &totals)
{
    rows.AddField(QStringLiteral("name"), TReportFieldType::String, 100);
    for (const char *field : {"mass", "mass_multi", "mass_to_rec", "mass_rec", "mass_rec_all", "per_rec", "per_to_rec",
                              "charge", "surplus"})
        rows.AddField(QLatin1String(field), TReportFieldType::String, 20);
    for (const char *field : {"mass_to_rec", "mass_rec", "mass_rec_all", "per_rec", "per_to_rec", "per_rec_2",
                              "per_to_rec_2", "charge", "charge_2", "charge_all", "surplus"})
        totals.AddField(QLatin1String(field), TReportFieldType::String, 20);
    if (statement.empty())
        return;
    for (std::size_t i = 0; i + 1 < statement.size(); ++i) {
        const TPackOsop1Element &e = *statement[i];
        rows.AppendRow({e.name, Osop1Number(e.mass), Osop1Number(e.massW), Osop1Number(e.massR),
                        Osop1Number(e.recoveryMass), Osop1Number(e.recoveryMass + e.massSur), Osop1Number(e.level),
                        Osop1Number(e.toRecycle), Osop1Number(e.feeDue), Osop1Number(e.surplus)});
    }
    const TPackOsop1Element &t = *statement.back();
    totals.AppendRow({Osop1Number(t.massR), Osop1Number(t.recoveryMass), Osop1Number(t.recoveryMass + t.massSur),
                      Osop1Number(t.level), Osop1Number(t.toRecycle), Osop1Number(t.level2), Osop1Number(t.toRecycle2),
                      Osop1Number(t.feeDue), Osop1Number(t.feeDue2), Osop1Number(t.totalFee), Osop1Number(t.surplus)});
}

void PrintOsop1Form(TOsop1ReportParameter &, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    const int year = PeriodYear(*context.CurrentPeriod);
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(Osop1ReportTemplate(year));
    flow.SetDocTemplate(QStringLiteral("empty"));
    TPackOsop1ElementList statement;
    ConnectedDao().GetPackOsop1Elements(context.CurrentCompany->Id, context.CurrentPeriod, statement);
    auto rows = host.CreateClientDataSet();
    auto totals = host.CreateClientDataSet();
    BuildOsop1DataSets(statement, *rows, *totals);
    report.SetDataSet(QStringLiteral("frxDBDataset1"), rows);
    report.SetDataSet(QStringLiteral("frxDBDataset2"), totals);
    SetPackagingFormVariables(report, context);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
