/*
 * Prints one of three packaging forms from the card statistics of a company and a period.
 * BuildOpakFormRows asks the data layer for each of four card kinds, adds the lines up in
 * TOpakSums and derives the group lines and the total from those sums. PrintOpakForm formats the
 * rows as texts, binds them to the report and reuses them for the DOC export. Sums stay in
 * kilograms until OpakRow turns them into Mg.
 */
#include "PrintOpakReportUnit.h"
#include "PrintOsop1ReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"

#include <algorithm>
#include <map>

namespace {

// Card entry sums of one material: kg, the content the highest.
struct TOpakSums
{
    // Everything starts at 0, so a material without any statistics gives a line of zeros, which
    // prints as blank cells.
    double single = 0, multi = 0, mass = 0, overLimits = 0, content = 0;

    void Add(const TPackStats &stats)
    {
        single += stats.massSingle;
        multi += stats.massMulti;
        mass += stats.mass;
        // The data layer names the mass over the limits "mass_element" and
        // the content in mg/kg "mass_unlimited".
        overLimits += stats.massElement;
        // A content is a concentration, so lines are not added up: 80 and 120 give 120, not 200.
        content = std::max(content, stats.massUnlimited);
    }
    void Add(const TOpakSums &other)
    {
        single += other.single;
        multi += other.multi;
        mass += other.mass;
        overLimits += other.overLimits;
        content = std::max(content, other.content);
    }
};

// Divides the four masses by 1000, so 1500 kg becomes 1.5; the content is no mass and passes
// unchanged. Without content the value is 0 and the flag keeps the cell blank.
TOpakFormRow OpakRow(const char *label, const TOpakSums &sums, bool withContent = true)
{
    return {
        QString::fromUtf8(label),       sums.single / 1000, sums.multi / 1000, sums.mass / 1000, sums.overLimits / 1000,
        withContent ? sums.content : 0, withContent};
}

// Form 1..3 -> the statistics of production, import, export.
int OpakStatsKind(int form)
{
    // Numbers outside the range fall to the nearest form: 0 gives kind 0 and 5 gives kind 2.
    return std::clamp(form, 1, 3) - 1;
}

} // namespace

std::vector<TOpakFormRow> BuildOpakFormRows(int form, int company, const TPeriodPtr &period)
{
    TDataDao &dao = ConnectedDao();
    const int statsKind = OpakStatsKind(form);
    // Material -> single-material cards (kinds 0 and 2); multi-material cards (1 and 3); all.
    std::map<int, TOpakSums> single;
    TOpakSums multi, all;
    for (int cardKind = 0; cardKind < 4; ++cardKind) {
        TPackStatsList stats;
        dao.GetPackStats(company, period, statsKind, cardKind, stats);
        for (const TPackStatsPtr &line : stats) {
            // Only single-material cards are kept apart by material; for the multi-material kinds
            // the material of the line is ignored.
            if (cardKind == 0 || cardKind == 2)
                single[line->cardTypeId].Add(*line);
            else
                multi.Add(*line);
            // The total is taken from the statistics lines and not from the printed rows. It
            // therefore counts no sub-line twice and also includes materials that have no row of
            // their own.
            all.Add(*line);
        }
    }
    // Indexing the map creates an empty entry for a missing material, so no lookup can fail.
    // metals is a copy, which leaves the aluminium line untouched.
    TOpakSums metals = single[2];
    metals.Add(single[3]);
    TOpakSums other = single[6];
    other.Add(multi);
    // The highest content of "Inne" is that of wood and of the multi-material cards together.
    other.content = single[6].content + multi.content;
    return {OpakRow("Papier i tektura", single[4]),
            OpakRow("Tworzywa sztuczne", single[1]),
            OpakRow("Szkło", single[5]),
            OpakRow("Metale - ogółem", metals),
            OpakRow(" w tym: Aluminium", single[2]),
            OpakRow(" Stal", single[3]),
            OpakRow("Inne - ogółem", other),
            OpakRow(" w tym: Drewno", single[6]),
            OpakRow(" Wielomateriałowe", multi),
            OpakRow("RAZEM", all, false)};
}

void PrintOpakForm(TOpakReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy lub okresu."));
    // The clamped number selects the template, the DOC template and the statistics alike, so the
    // three cannot disagree.
    const int form = std::clamp(parameter.FormNumber, 1, 3);
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("opak%1").arg(form));
    flow.SetDocTemplate(QStringLiteral("opak%1.rtf").arg(form));
    auto rows = host.CreateClientDataSet();
    rows->AddField(QStringLiteral("label"), TReportFieldType::String, 40);
    // Here "mass_unlimited" receives the mass over the limits and "mass_element" the content, the
    // reverse of the names in TPackStats. The order must match the values appended below.
    for (const char *field : {"mass_single", "mass_multi", "mass", "mass_unlimited", "mass_element"})
        rows->AddField(QLatin1String(field), TReportFieldType::String, 20);
    // A cell prints only when its mass is above 0, the content only when the line's mass is.
    const auto mass = [](double value) {
        return value > 0 ? FormatFloat(QStringLiteral("#,##0.000"), value) : QString();
    };
    for (const TOpakFormRow &row : BuildOpakFormRows(form, context.CurrentCompany->Id, context.CurrentPeriod))
        rows->AppendRow(
            {row.label, mass(row.single), mass(row.multi), mass(row.mass), mass(row.overLimits),
             row.withContent && row.mass > 0 ? FormatFloat(QStringLiteral("#,##0.00"), row.content) : QString()});
    report.SetDataSet(QStringLiteral("Rows"), rows);
    SetPackagingFormVariables(report, context);
    FillStandardReportVariables(report);
    // The DOC form: the form's head in one row, then its lines.
    auto head = host.CreateClientDataSet();
    // The head is read back from the report variables, so it must follow
    // SetPackagingFormVariables.
    QVariantList values;
    for (const char *name : {"um", "period_name", "company_name", "company_address", "regon"}) {
        head->AddField(QLatin1String(name), TReportFieldType::String, 200);
        values << report.Variable(QLatin1String(name)).toString();
    }
    head->AppendRow(values);
    SetDocDataSets(host, {head, rows});
    flow.Output(QString(), false);
    flow.Finish();
}
