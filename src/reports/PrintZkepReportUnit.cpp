/*
 * Builds two in-memory tables, one row per shredder entry and one row of summed masses, and hands
 * the same table objects both to the report and to the DOC export. PrintZKepStatement checks the
 * working context, loads the template, fills the tables, sets the report variables and only then
 * prepares the pages, once per copy. Rows are appended by position, so the order of the AddField
 * calls and of the AppendRow values has to stay the same.
 */
#include "PrintZkepReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CardReportUtils.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// The order matches the sums and masses arrays in FillZKepStatementData; a new total needs a new
// element in both arrays and in the totals row as well.
const char *const kZkepTotalFields[] = {"mass", "recycling_mass", "energy_mass", "other_processes_mass",
                                        "disposal_mass"};

// FillZKepStatementData fills these ten columns by position, each percentage before its mass.
std::shared_ptr<TMemoryDataSet> ZkepShredderTable(IReportHost &host)
{
    auto table = host.CreateClientDataSet();
    table->AddField(QStringLiteral("contrahent_data"), TReportFieldType::String, 400);
    for (const char *field : {"mass", "recycling_percent", "recycling_mass", "energy_percent", "energy_mass",
                              "other_processes_percent", "other_processes_mass", "disposal_percent", "disposal_mass"})
        table->AddField(QLatin1String(field), TReportFieldType::Float);
    return table;
}

std::shared_ptr<TMemoryDataSet> ZkepTotals(IReportHost &host)
{
    auto totals = host.CreateClientDataSet();
    for (const char *field : kZkepTotalFields)
        totals->AddField(QLatin1String(field), TReportFieldType::Float);
    return totals;
}

} // namespace

void FillZKepStatementData(const TZKepReportParameter &parameter, TMemoryDataSet &shredders, TMemoryDataSet &totals)
{
    double sums[5] = {};
    for (const auto &data : parameter.ShredderData) {
        if (!data)
            continue;
        QString text;
        if (data->contrahent) {
            // read again: the name and address as stored now
            auto contrahent = std::make_shared<TContrahent>();
            // Only the id goes into a fresh object before the load, so the contractor held by the
            // parameter is left unchanged.
            contrahent->Id = data->contrahent->Id;
            ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
            text = contrahent->longname.text() + QStringLiteral("\r\n") + contrahent->AddressBlock();
        }
        // An entry without a contractor still gets a row, with empty text, and its masses still
        // count. The percentages are passed on as entered, not worked out from the masses.
        shredders.AppendRow({text, data->Mass, data->RecyclingPercent, data->RecyclingMass, data->EnergyPercent,
                             data->EnergyMass, data->OtherProcessesPercent, data->OtherProcessesMass,
                             data->DisposalPercent, data->DisposalMass});
        const double masses[5] = {data->Mass, data->RecyclingMass, data->EnergyMass, data->OtherProcessesMass,
                                  data->DisposalMass};
        // Entries with masses 10 and 5 and recycling masses 8 and 4 give a totals row that starts
        // 15, 12.
        for (int i = 0; i < 5; ++i)
            sums[i] += masses[i];
    }
    // Appended even without entries, as a row of zeros, so the totals table has its one row either
    // way.
    totals.AppendRow({sums[0], sums[1], sums[2], sums[3], sums[4]});
    if (shredders.RecordCount() == 0)
        shredders.AppendRow({QString(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
}

void PrintZKepStatement(TZKepReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    // Checked before the DOC data sets are freed, so a refused call changes nothing in the host.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano oddziału lub okresu."));
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("zkep"));
    flow.SetDocTemplate(QStringLiteral("zkep.rtf"));
    const auto shredders = ZkepShredderTable(host);
    const auto totals = ZkepTotals(host);
    FillZKepStatementData(parameter, *shredders, *totals);
    host.GetDataSet(1)->SetDataSet(shredders);
    host.GetDataSet(2)->SetDataSet(totals);
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("department_id"), context.CurrentDepartment->Id);
    report.SetVariable(QStringLiteral("person_id"), parameter.PersonId);
    FillStandardReportVariables(report);
    // The DOC form gets the copy numbers as rows of data, while the report gets them as a variable
    // that changes between two passes.
    auto copies = std::make_shared<TMemoryDataSet>();
    copies->AddField(QStringLiteral("copy_number"), TReportFieldType::Integer);
    copies->AppendRow({1});
    copies->AppendRow({2});
    // The same three values as the report variables, so the DOC queries select the same
    // department, period and person as the report.
    const QVariantMap values{{QStringLiteral("department_id"), context.CurrentDepartment->Id},
                             {QStringLiteral("period_id"), context.CurrentPeriod->Id},
                             {QStringLiteral("person_id"), parameter.PersonId}};
    const auto query = [&](const char *name) { return DocCopyOfQuery(report, name, values); };
    SetDocDataSets(host, {copies, query("Head"), query("Cars"), query("CarSums"), query("Codes"), query("Sums"),
                          shredders, totals, query("Parts"), query("Recovery"), query("Disposal")});
    // one copy an addressee: the first ticks the fund, the second the marshal
    for (int copy = 1; copy <= 2; ++copy) {
        // The number has to be set before the pass that prints it. The flag is true only for the
        // first pass, so the second copy joins the first instead of replacing it.
        report.SetVariable(QStringLiteral("copy_number"), copy);
        report.PrepareReport(copy == 1);
    }
    flow.Output(QString(), true);
    flow.Finish();
}
