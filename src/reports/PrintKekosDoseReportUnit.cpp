/*
 * Prints the figures of one sludge dose that has already been worked out, and hands the same data
 * to the DOC export. The dose itself becomes a one-record data set of ready-made text, while
 * sludge, soil test, parcel and plant come from four resource queries bound to one shared map of
 * values. PrintSludgeDoseInformation drives this in order: checks, template, data sets and
 * variables, then output. SludgeDoseNumberText does the rounding, which is the one calculation
 * made here.
 */
#include "PrintKekosDoseReportUnit.h"

#include "AppErrors.h"
#include "BeansDictionaries.h"
#include "BeansUnit.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

#include <cmath>

namespace {

// The metals of the dose's arrays by the names of the data set's fields.
const char *const kDoseMetalFields[] = {"d_cadmium", "d_copper",  "d_nickel", "d_lead",
                                        "d_zinc",    "d_mercury", "d_chrome"};

// Every field is text, so rounding, decimals and separators are settled before the template sees
// the figures.
std::shared_ptr<TMemoryDataSet> DoseDataSet(IReportHost &host, const TDoseReport &dose)
{
    auto set = host.CreateClientDataSet();
    QVariantMap row;
    // Declares a field and stores its value under the same name, so the two cannot drift apart.
    // The record is appended after the last field has been declared.
    const auto add = [&](const QString &name, int size, const QString &value) {
        set->AddField(name, TReportFieldType::String, size);
        row.insert(name, value);
    };
    add(QStringLiteral("dose_date"), 20, DateCellText(dose.DoseDate.date()));
    // Metals are matched by position: index 0 goes to d_cadmium and index 6 to d_chrome, so the
    // name table must keep the order of the dose's array.
    for (int i = 0; i < 7; ++i)
        add(QLatin1String(kDoseMetalFields[i]), 20, SludgeDoseNumberText(dose.ContentAfterDose[size_t(i)], 2));
    for (int i = 0; i < 7; ++i)
        add(QStringLiteral("sl_%1").arg(i), 20, SludgeDoseNumberText(dose.SoilLimits[size_t(i)], 2));
    for (int i = 0; i < 7; ++i)
        add(QStringLiteral("kl_%1").arg(i), 20, SludgeDoseNumberText(dose.SludgeLimits[size_t(i)], 2));
    add(QStringLiteral("smaxdose"), 20, SludgeDoseNumberText(dose.MaxDose, 2));
    add(QStringLiteral("spurpose"), 5, QString::number(dose.Purpose));
    // These names count from 1 (soil1L to soil3L, year1L to year3L), unlike sl_0 and kl_0, and the
    // doses get four decimals instead of two.
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("soil%1L").arg(i + 1), 20, SludgeDoseNumberText(dose.DryDoses[size_t(i)], 4));
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("year%1L").arg(i + 1), 20, SludgeDoseNumberText(dose.WetDoses[size_t(i)], 4));
    set->AppendRecord(row);
    return set;
}

std::shared_ptr<TReportQuery> DoseQuery(IReportHost &host, const char *resource, const QVariantMap &values)
{
    return BoundResourceQuery(host, QLatin1String(resource), values, false);
}

} // namespace

QString SludgeDoseNumberText(double value, int decimals)
{
    // Zero has no logarithm, and infinity or NaN no magnitude, so they skip the rounding. For
    // 1234.56789 the magnitude is 4 and the scale 1000, giving 1234.568, which two decimals then
    // show as 1234.57 with its separator.
    if (value != 0 && std::isfinite(value)) {
        // 7 significant digits, as many as the figures are given with
        const int magnitude = int(std::floor(std::log10(std::fabs(value)))) + 1;
        const double scale = std::pow(10.0, 7 - magnitude);
        value = std::round(value * scale) / scale;
    }
    return FormatFloat(QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')), value);
}

void PrintSludgeDoseInformation(TKekosElementDoseReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = WorkingContext();
    // The checks come before the export's data sets are freed, so a refused printout leaves them
    // as they were. The pointers tested here are dereferenced below.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano oddziału lub okresu."));
    if (!parameter.DoseReport)
        throw EAppError(QStringLiteral("Brak wyliczonej dawki do wydrukowania."));
    const TDoseReport &dose = *parameter.DoseReport;
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("kos_dose"));
    flow.SetDocTemplate(QStringLiteral("kos_dose.rtf"));
    const auto doseSet = DoseDataSet(host, dose);
    host.GetDataSet(1)->SetDataSet(doseSet);
    report.SetVariable(QStringLiteral("kekos_probe_id"), dose.KekosProbeId);
    report.SetVariable(QStringLiteral("soil_probe_id"), dose.SoilProbeId);
    report.SetVariable(QStringLiteral("soil_id"), dose.SoilId);
    report.SetVariable(QStringLiteral("department_id"), context.CurrentDepartment->Id);
    // The report gets the calendar year of the period, whereas the queries get the period's id.
    report.SetVariable(QStringLiteral("year"), PeriodYear(*context.CurrentPeriod));
    FillStandardReportVariables(report);
    const QVariantMap values{{QStringLiteral("kekos_probe_id"), dose.KekosProbeId},
                             {QStringLiteral("soil_probe_id"), dose.SoilProbeId},
                             {QStringLiteral("soil_id"), dose.SoilId},
                             {QStringLiteral("department_id"), context.CurrentDepartment->Id},
                             {QStringLiteral("period_id"), context.CurrentPeriod->Id}};
    const auto sludge = DoseQuery(host, "SQL_KEKOSDOSE1", values);
    const auto soil = DoseQuery(host, "SQL_KEKOSDOSE2", values);
    const auto parcel = DoseQuery(host, "SQL_KEKOSDOSE3", values);
    const auto plant = DoseQuery(host, "SQL_KEKOSDOSE4", values);
    report.SetDataSet(QStringLiteral("Sludge"), sludge);
    report.SetDataSet(QStringLiteral("SoilTest"), soil);
    report.SetDataSet(QStringLiteral("Parcel"), parcel);
    report.SetDataSet(QStringLiteral("Plant"), plant);
    SetDocDataSets(host, {doseSet, sludge, soil, parcel, plant});
    flow.Output(QString(), false);
    flow.Finish();
}
