/*
 * Builds and outputs the printout of one KEP card for a date range. PrintKepReport picks the form
 * by the era of the current period, has KepVehicles and KepManaged turn query rows into in-memory
 * tables, and takes the activities from a query chosen by a setting. The same vehicle and managed
 * tables then feed both the report and the DOC export, so a change to their fields affects both.
 * Rows are appended by position, which ties each value list to the order of the AddField calls.
 */
#include "PrintKepReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardReportUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "KepRules.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

#include <map>

namespace {

const char *const kKepMonthNames[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień",    "Maj",      "Czerwiec",
                                      "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

// The month must be 1 to 12, as QDate::month() gives for a valid date; 1 reads entry 0 of the
// table.
QString KepMonthName(int month)
{
    return QString::fromUtf8(kKepMonthNames[month - 1]);
}

// A query of the card over the whole days of the range.
std::shared_ptr<TReportQuery> KepRangeQuery(IReportHost &host, const char *resource,
                                            const TKepReportParameter &parameter)
{
    auto query = host.CreateResourceQuery(QLatin1String(resource));
    query->SetParamValue(QStringLiteral("kep_id"), parameter.KepId);
    query->SetParamValue(QStringLiteral("from_date"), parameter.DateFrom.date());
    // Both ends lose their time of day, and the upper one moves on a day: a range ending on 31
    // March sends 1 April.
    query->SetParamValue(QStringLiteral("to_next"), parameter.DateTo.date().addDays(1));
    query->Open();
    return query;
}

QVariant KepField(const TReportQuery &query, int row, const char *name)
{
    return query.Value(row, query.FieldIndex(QLatin1String(name)));
}

// Each line fills either the ZP columns or the WP columns and leaves zeros in the other group. The
// result has at least one line.
std::shared_ptr<TMemoryDataSet> KepVehicles(IReportHost &host, const TKepReportParameter &parameter)
{
    auto vehicles = host.CreateClientDataSet();
    vehicles->AddField(QStringLiteral("date"), TReportFieldType::String, 10);
    vehicles->AddField(QStringLiteral("ZPNrCart"), TReportFieldType::String, 50);
    vehicles->AddField(QStringLiteral("ZPMass"), TReportFieldType::Float);
    vehicles->AddField(QStringLiteral("ZPCount"), TReportFieldType::Integer);
    vehicles->AddField(QStringLiteral("WPMass"), TReportFieldType::Float);
    vehicles->AddField(QStringLiteral("WPCount"), TReportFieldType::Integer);
    const auto query = KepRangeQuery(host, "SQL_KEP2", parameter);
    if (parameter.CarMonthly) {
        // only the vehicles taken in directly are summed by month
        double mass[13] = {};
        // Slots go by month number alone, without the year, and slot 0 stays unused for valid
        // dates. Counts are added up as doubles and rounded once at the end: 1.4 and 1.4 print as
        // 3, where rounding each entry first would give 2.
        double count[13] = {};
        for (int r = 0; r < query->RecordCount(); ++r) {
            if (KepField(*query, r, "type").toInt() != 3)
                continue;
            const int month = KepField(*query, r, "date").toDate().month();
            mass[month] += KepField(*query, r, "mass").toDouble();
            count[month] += KepField(*query, r, "car_count").toDouble();
        }
        // A month whose mass sums to zero gets no line, even if it has a vehicle count.
        for (int month = 1; month <= 12; ++month)
            if (mass[month] > 0)
                vehicles->AppendRow({KepMonthName(month), QString(), 0.0, 0, mass[month], qRound(count[month])});
    } else {
        for (int r = 0; r < query->RecordCount(); ++r) {
            const QString date = DateCellText(KepField(*query, r, "date").toDate());
            const double mass = KepField(*query, r, "mass").toDouble();
            const int count = qRound(KepField(*query, r, "car_count").toDouble());
            // Type 2 is the only one that carries a kpo_number; any other type lands in the WP
            // columns.
            if (KepField(*query, r, "type").toInt() == 2)
                vehicles->AppendRow({date, KepField(*query, r, "kpo_number").toString(), mass, count, 0.0, 0});
            else
                vehicles->AppendRow({date, QString(), 0.0, 0, mass, count});
        }
    }
    // With nothing to list, one blank line with zero figures stands in for the entries.
    if (vehicles->RecordCount() == 0)
        vehicles->AppendRow({QString(), QString(), 0.0, 0, 0.0, 0});
    return vehicles;
}

// The managed entries' columns: a mass goes to the column of its type,
// processing and recycling type.
enum TKepColumn { kcProduced, kcParts, kcRecycling, kcEnergy, kcOtherRecovery, kcShredding, kcDisposal, kcAbroad };
// The names must stay in the order of TKepColumn, because KepManaged uses the enum values as
// offsets into the fields created from this list.
const char *const kKepColumnFields[] = {"produced", "parts",    "recycling", "energy",
                                        "other",    "shredded", "disposal",  "abroad"};

// Returns -1 for an entry that belongs in no column, and the caller then skips it. For type 8 with
// processing 0, the recycling type is added to kcRecycling, so 0 gives kcRecycling and 3 gives
// kcShredding; those four enum values must stay adjacent and in this order.
int KepColumn(int type, int processing, int recycling)
{
    switch (type) {
    case 4:
        return kcProduced;
    case 7:
        return kcParts;
    case 10:
        return kcAbroad;
    case 8:
        if (processing == 1)
            return kcDisposal;
        if (processing == 0 && recycling >= 0 && recycling <= 3)
            return kcRecycling + recycling;
        return -1;
    default:
        return -1;
    }
}

QString KepDescription(const QString &description)
{
    // A cut text is 83 characters long with its dots, which fits the field size of 90.
    return description.size() > 80 ? description.left(80) + QStringLiteral("...") : description;
}

std::shared_ptr<TMemoryDataSet> KepManaged(IReportHost &host, const TKepReportParameter &parameter)
{
    auto managed = std::make_shared<TMemoryDataSet>();
    managed->AddField(QStringLiteral("date"), TReportFieldType::String, 20);
    managed->AddField(QStringLiteral("code"), TReportFieldType::String, 20);
    managed->AddField(QStringLiteral("description"), TReportFieldType::String, 90);
    for (const char *field : kKepColumnFields)
        managed->AddField(QLatin1String(field), TReportFieldType::Float);
    // the transfer card's number beside the recovery columns or the disposal one
    managed->AddField(QStringLiteral("recovery_kpo"), TReportFieldType::String, 255);
    managed->AddField(QStringLiteral("disposal_kpo"), TReportFieldType::String, 255);
    const auto query = KepRangeQuery(host, "SQL_KEP5", parameter);
    // With the produced waste by month, a month's type-4 entries of a waste
    // code make one line at the month's first day (codes are never summed
    // together).
    struct TLine
    {
        QDate date;
        int order = 0; // the produced waste first on its date, then by entry
        QVariantList values;
    };
    std::vector<TLine> lines;
    std::map<std::pair<int, QString>, size_t> monthLines;
    // Index of the first mass field, after date, code and description. The masses take 3 to 10 and
    // the two kpo fields 11 and 12, so a field added before them must move this number too.
    const int massField = 3;
    for (int r = 0; r < query->RecordCount(); ++r) {
        const int type = KepField(*query, r, "type").toInt();
        const int column = KepColumn(type, KepField(*query, r, "processing_type").toInt(),
                                     KepField(*query, r, "recycling_type").toInt());
        if (column < 0)
            continue;
        const QDate date = KepField(*query, r, "date").toDate();
        // Each type reads its mass from its own query column; types 8 and 10 share given_mass.
        const char *massName = type == 4 ? "produced_mass" : type == 7 ? "parts_mass" : "given_mass";
        const double mass = KepField(*query, r, massName).toDouble();
        const QString code = type == 7 ? QString() : KepField(*query, r, "code").toString();
        if (type == 4 && parameter.ProducedMonthly) {
            const auto key = std::make_pair(date.month(), code);
            const auto found = monthLines.find(key);
            if (found != monthLines.end()) {
                // Later entries of the month add only their mass; the line keeps the description
                // of the first one. The map holds an index and not a pointer, since lines may
                // reallocate as it grows.
                QVariant &sum = lines[found->second].values[massField + kcProduced];
                sum = sum.toDouble() + mass;
                continue;
            }
            // The current size is the index the new line will get, so nothing between here and the
            // push_back may skip the entry or add another line.
            monthLines.emplace(key, lines.size());
        }
        // Starting from empty strings leaves the kpo fields blank for entries that don't set them.
        QVariantList values(managed->FieldDefs().size(), QString());
        values[0] = type == 4 && parameter.ProducedMonthly ? KepMonthName(date.month()) : DateCellText(date);
        values[1] = code;
        values[2] = type == 7 ? QString() : KepDescription(KepField(*query, r, "description").toString());
        for (int c = 0; c <= kcAbroad; ++c)
            values[massField + c] = c == column ? mass : 0.0;
        // The offset past kcAbroad gives field 12 for disposal and field 11 for the recovery
        // columns.
        if (type == 8)
            values[massField + kcAbroad + (column == kcDisposal ? 2 : 1)] =
                KepField(*query, r, "kpo_number").toString();
        // The sort date is kept apart from the printed cell, which may hold a month name. A March
        // sum sorts as 1 March and, with order 0, comes before other entries of that day.
        const QDate lineDate = type == 4 && parameter.ProducedMonthly ? QDate(date.year(), date.month(), 1) : date;
        lines.push_back({lineDate, type == 4 ? 0 : 1, values});
    }
    // A stable sort keeps the query's order among lines equal in both date and order.
    std::stable_sort(lines.begin(), lines.end(), [](const TLine &a, const TLine &b) {
        return a.date != b.date ? a.date < b.date : a.order < b.order;
    });
    for (const TLine &line : lines)
        managed->AppendRow(line.values);
    if (managed->RecordCount() == 0) {
        // The blank line still needs numeric zeros in the mass columns, as the other lines have.
        QVariantList empty(managed->FieldDefs().size(), QString());
        for (int c = 0; c <= kcAbroad; ++c)
            empty[massField + c] = 0.0;
        managed->AppendRow(empty);
    }
    return managed;
}

// The card's activities from the source the setting "keo_activity" chooses
// (its permits, their lines for the code, its entries, the card itself); an
// unknown mode has none.
std::shared_ptr<TReportDataSet> KepActivity(IReportHost &host, const TKepReportParameter &parameter)
{
    // Modes 0 to 3 select SQL_KEP6 to SQL_KEP9. The query is returned without being opened here,
    // unlike those of KepRangeQuery; any other mode returns null, which the caller has to handle.
    const int mode = DataDao()->GetKeoActivityMode();
    if (mode < 0 || mode > 3)
        return nullptr;
    auto query = host.CreateResourceQuery(QStringLiteral("SQL_KEP%1").arg(6 + mode));
    query->SetParamValue(QStringLiteral("kep_id"), parameter.KepId);
    return query;
}

// Without a source the boxes stay empty.
std::shared_ptr<TReportDataSet> NoKepActivity()
{
    // The fields exist but there are no rows, so the form can still find the names it refers to.
    auto none = std::make_shared<TMemoryDataSet>();
    for (const char *field : {"produce", "collect", "recycle", "dispose"})
        none->AddField(QLatin1String(field), TReportFieldType::Integer);
    return none;
}

} // namespace

void PrintKepReport(TKepReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = CardPrintContext();
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    // One base name serves both outputs: the report template as it stands, the RTF template with
    // its extension added.
    const QString form = KepReportTemplate(PeriodEra(*context.CurrentPeriod));
    flow.LoadTemplate(form);
    flow.SetDocTemplate(form + QStringLiteral(".rtf"));
    report.SetVariable(QStringLiteral("department_id"), context.CurrentDepartment->Id);
    report.SetVariable(QStringLiteral("company_id"), context.CurrentCompany->Id);
    report.SetVariable(QStringLiteral("kep_id"), parameter.KepId);
    report.SetVariable(QStringLiteral("from_date"), DateCellText(parameter.DateFrom));
    report.SetVariable(QStringLiteral("to_date"), DateCellText(parameter.DateTo));
    report.SetVariable(QStringLiteral("period_id"), context.CurrentPeriod->Id);
    report.SetVariable(QStringLiteral("sum_produced"), parameter.ProducedMonthly);
    const auto vehicles = KepVehicles(host, parameter);
    const auto managed = KepManaged(host, parameter);
    // The vehicles reach the form through the host's data set 1, while the managed waste and the
    // activities are bound to the report by name.
    host.GetDataSet(1)->SetDataSet(vehicles);
    report.SetDataSet(QStringLiteral("Managed"), managed);
    // The forms from 2015 tick the dismantling station whatever the activities.
    const auto activity = KepActivity(host, parameter);
    report.SetDataSet(QStringLiteral("Activity"), activity ? activity : NoKepActivity());
    // the card and company, the vehicles, the activities, the place, the waste
    const QVariantMap values{{QStringLiteral("kep_id"), parameter.KepId},
                             {QStringLiteral("company_id"), context.CurrentCompany->Id},
                             {QStringLiteral("department_id"), context.CurrentDepartment->Id}};
    // The order of the five sets matters to the export. The activity entry is passed on as null
    // when no source is chosen; the empty substitute goes only to the report.
    SetDocDataSets(host, {DocCopyOfQuery(report, "Card", values), vehicles, activity,
                          DocCopyOfQuery(report, "Place", values), managed});
    FillStandardReportVariables(report);
    // A card that isn't found in the cached list leaves ExportName as it was.
    if (const auto listed = LookupCachedBean<TKep>(clkKepCards, parameter.KepId))
        report.ExportName = DocumentExportName(QStringLiteral("kep"), {listed->number.text()});
    flow.Output(QString(), false);
    flow.Finish();
}
