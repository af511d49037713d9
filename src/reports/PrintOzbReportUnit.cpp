/*
 * Prints the quarterly liquid-waste report and supplies the data sets of its DOC form. OzbData is
 * the shared core: it runs nine numbered queries with one set of bound values and derives the
 * header, property, station and volume tables from them. PrintOzbQuarterReport works out the dates
 * from the quarter, fills the placeholder texts, calls OzbData, and gives the result to both the
 * DOC export and the preview. FillOzbReportData takes the dates from its caller and feeds only the
 * DOC export. The year decides the template and the layout of the volume table.
 */
#include "PrintOzbReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// Indexed by the quarter counted from 0, so 0 is "I" and 3 is "IV"; readers clamp the index first.
const char *const kOzbQuarterNames[] = {"I", "II", "III", "IV"};
const char *const kOzbKindNames[] = {"Ścieki bytowe", "Ścieki komunalne", "Ścieki przemysłowe"};

// An unknown field or a row past the end gives a null value, which reads as an empty text or 0.
// Callers can therefore ask for row 0 of an empty query without checking its count.
QVariant OzbField(const TReportDataSet &set, int row, const char *name)
{
    const int index = set.FieldIndex(QLatin1String(name));
    return index >= 0 && row < set.RecordCount() ? set.Value(row, index) : QVariant();
}

QString OzbText(const TReportDataSet &set, int row, const char *name)
{
    return OzbField(set, row, name).toString();
}

// One decimal place, so 12.34 is shown with a single digit after the separator and 0 still prints
// a digit on each side of it.
QString OzbVolume(double volume)
{
    return FormatFloat(QStringLiteral("#,##0.0"), volume);
}

// Street, house number with the flat's "/", postal code and town.
QString OzbAddress(const TReportDataSet &set, int row, const char *prefix = "")
{
    // The prefix selects a second address in the same row: with "z_" the street is read from
    // "z_street". The joined name is a temporary that lives until OzbText returns.
    const auto field = [&](const char *name) { return OzbText(set, row, (QByteArray(prefix) + name).constData()); };
    // Nothing is put between the house and flat numbers here, so the slash has to come with the
    // flat_nr value itself.
    return field("street") + QLatin1Char(' ') + field("house_nr") + field("flat_nr") + QLatin1Char(' ') +
           field("postal_code") + QLatin1Char(' ') + field("city");
}

struct TOzbData
{
    std::shared_ptr<TMemoryDataSet> header, properties, stations, volumes;
    // The index equals the number in the query's resource name, and slot 0 stays null.
    std::shared_ptr<TReportQuery> queries[10]; // 1 to 9
};

// The volumes table the forms print: up to 2018 a line per kind, type and
// station of the quarter (one line of empty texts when none); from 2019 the
// three kinds, each with its stations (a kind without one prints a station
// line of 0).
std::shared_ptr<TMemoryDataSet> OzbVolumes(const TReportDataSet &lines, int year, const TOzbReportParameter &parameter)
{
    auto set = std::make_shared<TMemoryDataSet>();
    for (const char *field : {"kind_text", "collected", "given", "station"})
        set->AddField(QLatin1String(field), TReportFieldType::String, 255);
    // Name and address of the station are taken from the same row of the query as the volume.
    const auto station = [&](int r) { return OzbText(lines, r, "longname") + QLatin1Char(' ') + OzbAddress(lines, r); };
    if (year <= 2018) {
        for (int r = 0; r < lines.RecordCount(); ++r) {
            const int kind = OzbField(lines, r, "kind").toInt();
            // Type 0 is a collected volume and fills the second column; another type is a volume
            // given to a station and fills the third and fourth. Each line thus leaves one side
            // blank.
            const bool received = OzbField(lines, r, "type").toInt() == 0;
            const QString volume = OzbVolume(OzbField(lines, r, "mass").toDouble());
            set->AppendRow({kind >= 0 && kind <= 2 ? QString::fromUtf8(kOzbKindNames[kind]) : QString(),
                            received ? volume : QString(), received ? QString() : volume,
                            received ? QString() : station(r)});
        }
        // The form always gets at least one line. Its texts come from the parameter, so they must
        // be filled before the data is built.
        if (set->RecordCount() == 0)
            set->AppendRow(
                {parameter.EmptyFieldText, parameter.EmptyMassText, parameter.EmptyMassText, parameter.EmptyFieldText});
        return set;
    }
    // All three kinds are printed even when the query has no row for them, so the table has at
    // least three lines.
    for (int kind = 0; kind <= 2; ++kind) {
        QString collected;
        std::vector<int> stations;
        for (int r = 0; r < lines.RecordCount(); ++r) {
            if (OzbField(lines, r, "kind").toInt() != kind)
                continue;
            // The collected volume is assigned and not added up, which counts on at most one type
            // 0 row per kind. Station rows are only remembered by index, because the collected row
            // may come after them.
            if (OzbField(lines, r, "type").toInt() == 0)
                collected = OzbVolume(OzbField(lines, r, "mass").toDouble());
            else
                stations.push_back(r);
        }
        const QString name = QString::fromUtf8(kOzbKindNames[kind]);
        // A kind without stations still keeps its collected volume, which is an empty text if
        // there was no such row.
        if (stations.empty())
            set->AppendRow({name, collected, OzbVolume(0), QString()});
        // Name and collected volume go on the first station's line only. A kind with 20 collected
        // and stations taking 12 and 8 prints two lines: the name, 20 and 12, then blank, blank
        // and 8.
        for (size_t i = 0; i < stations.size(); ++i)
            set->AppendRow({i == 0 ? name : QString(), i == 0 ? collected : QString(),
                            OzbVolume(OzbField(lines, stations[i], "mass").toDouble()), station(stations[i])});
    }
    return set;
}

TOzbData OzbData(TOzbReportParameter &parameter, IReportHost &host, const QDate &dateFrom, const QDate &dateTo)
{
    // Company, department and period are dereferenced unchecked below, so all three must be chosen
    // before this is called.
    const TWorkingContext &context = WorkingContext();
    const int year = PeriodYear(*context.CurrentPeriod);
    // One map serves all nine queries. A missing commune is bound as 0.
    const QVariantMap values{{QStringLiteral("company_id"), context.CurrentCompany->Id},
                             {QStringLiteral("department_id"), context.CurrentDepartment->Id},
                             {QStringLiteral("period_id"), context.CurrentPeriod->Id},
                             {QStringLiteral("commune_id"), parameter.CommuneInfo ? parameter.CommuneInfo->Id : 0},
                             {QStringLiteral("person_id"), parameter.PersonId},
                             {QStringLiteral("data_from"), dateFrom},
                             {QStringLiteral("data_to"), dateTo}};
    TOzbData data;
    for (int n = 1; n <= 9; ++n)
        data.queries[n] = BoundResourceQuery(host, QStringLiteral("SQL_OZB%1").arg(n), values);
    data.header = host.CreateClientDataSet();
    data.header->AddField(QStringLiteral("kwartal"), TReportFieldType::String, 4);
    data.header->AddField(QStringLiteral("rok"), TReportFieldType::Integer);
    data.header->AddField(QStringLiteral("contract_count_type"), TReportFieldType::Integer);
    data.header->AddField(QStringLiteral("empty_field_string"), TReportFieldType::String, 10);
    data.header->AddField(QStringLiteral("empty_mass_field_string"), TReportFieldType::String, 10);
    // The clamp keeps the array index valid: a quarter of 5 prints as "IV" and -1 as "I".
    data.header->AppendRow({QLatin1String(kOzbQuarterNames[std::clamp(parameter.Quarter, 0, 3)]), year,
                            parameter.ContractCountType, parameter.EmptyFieldText, parameter.EmptyMassText});
    data.properties = host.CreateClientDataSet();
    for (const char *field : {"lp", "longname", "address"})
        data.properties->AddField(QLatin1String(field), TReportFieldType::String, 255);
    // Query 6 is reshaped into numbered rows with the address joined into one text; the number is
    // the row's position, starting at 1.
    const TReportQuery &owners = *data.queries[6];
    for (int r = 0; r < owners.RecordCount(); ++r)
        data.properties->AppendRow({QString::number(r + 1), OzbText(owners, r, "longname"), OzbAddress(owners, r)});
    data.stations = host.CreateClientDataSet();
    for (const char *field : {"lp", "longname", "address", "z_longname", "z_address"})
        data.stations->AddField(QLatin1String(field), TReportFieldType::String, 255);
    data.stations->AddField(QStringLiteral("mass"), TReportFieldType::Float);
    // Each row of query 7 carries two names and addresses, the second under the "z_" prefix.
    const TReportQuery &served = *data.queries[7];
    for (int r = 0; r < served.RecordCount(); ++r)
        data.stations->AppendRow({QString::number(r + 1), OzbText(served, r, "longname"), OzbAddress(served, r),
                                  OzbText(served, r, "z_longname"), OzbAddress(served, r, "z_"),
                                  OzbField(served, r, "mass").toDouble()});
    data.volumes = OzbVolumes(*data.queries[3], year, parameter);
    return data;
}

// Position matters: the header is 0 and each later place matches the query number, with the
// reshaped properties and stations standing in for queries 6 and 7. The DOC form gets the raw rows
// of query 3, not the volume table built for the preview.
void OzbDocDataSets(IReportHost &host, const TOzbData &data)
{
    SetDocDataSets(host, {data.header, data.queries[1], data.queries[2], data.queries[3], data.queries[4],
                          data.queries[5], data.properties, data.stations, data.queries[8], data.queries[9]});
}

// The quarter's first and last day.
std::pair<QDate, QDate> OzbQuarterDates(int quarter, int year)
{
    // Quarter 1 gives month 4, so the range runs from 1 April to 30 June: three months on is 1
    // July, less one day. Counting back from the next quarter avoids a table of month lengths.
    const int first = 3 * std::clamp(quarter, 0, 3) + 1;
    const QDate from(year, first, 1);
    return {from, from.addMonths(3).addDays(-1)};
}

// Has to run before OzbData, which copies both texts into the header and into an empty volume
// table.
void OzbEmptyTexts(TOzbReportParameter &parameter)
{
    parameter.EmptyFieldText = QStringLiteral("-");
    parameter.EmptyMassText = OzbVolume(0);
}

} // namespace

QString OzbReportTemplate(int year)
{
    // The bounds are tested in ascending order, each relying on the one before: 2017 fails this
    // test and passes the next.
    if (year <= 2016)
        return QStringLiteral("ozb");
    if (year <= 2018)
        return QStringLiteral("ozb_17");
    return year <= 2022 ? QStringLiteral("ozb_19") : QStringLiteral("ozb_23");
}

// The end date comes before the start date in this signature, the reverse of OzbData, so the two
// are swapped in the call. The placeholder texts are used as the caller left them.
void FillOzbReportData(TOzbReportParameter &parameter, IReportHost &host, const QDate &dateTo, const QDate &dateFrom)
{
    OzbDocDataSets(host, OzbData(parameter, host, dateFrom, dateTo));
}

void PrintOzbQuarterReport(TOzbReportParameter &parameter, IReportHost &host)
{
    const TWorkingContext &context = CardPrintContext();
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    const int year = PeriodYear(*context.CurrentPeriod);
    const QString form = OzbReportTemplate(year);
    flow.LoadTemplate(form, true);
    flow.SetDocTemplate(form + QStringLiteral(".rtf"));
    // The same clamp applies to the dates and to the quarter's name, so the two agree even for a
    // quarter outside 0 to 3.
    const auto [from, to] = OzbQuarterDates(parameter.Quarter, year);
    OzbEmptyTexts(parameter);
    const TOzbData data = OzbData(parameter, host, from, to);
    OzbDocDataSets(host, data);
    report.SetVariable(QStringLiteral("kwartal"), QLatin1String(kOzbQuarterNames[std::clamp(parameter.Quarter, 0, 3)]));
    report.SetVariable(QStringLiteral("period"), year);
    report.SetVariable(QStringLiteral("contract_count_type"), parameter.ContractCountType);
    // the number of owners by the chosen basis; the form up to 2016 knows
    // only the contracts besides the commune's figure
    QVariant owners = OzbField(*data.queries[2], 0, "ozb_nr");
    // The commune's own figure is the default. Basis 1 takes the count of query 4, and basis 2
    // that of query 5, but only after 2016: basis 2 in 2016 keeps the commune's figure.
    if (parameter.ContractCountType == 1)
        owners = OzbField(*data.queries[4], 0, "count");
    else if (parameter.ContractCountType == 2 && year > 2016)
        owners = OzbField(*data.queries[5], 0, "count");
    // A null, including one from a query without rows, prints blank so that it is not taken for a
    // count of 0.
    report.SetVariable(QStringLiteral("owners"), owners.isNull() ? QString() : owners.toString());
    // Here a missing row does print as a volume of 0, unlike the owners above.
    report.SetVariable(QStringLiteral("outside"), OzbVolume(OzbField(*data.queries[8], 0, "mass").toDouble()));
    report.SetVariable(QStringLiteral("today"), DateCellText(QDate::currentDate()));
    report.SetDataSet(QStringLiteral("Firm"), data.queries[1]);
    report.SetDataSet(QStringLiteral("Commune"), data.queries[2]);
    // The preview reads the volume table laid out for the year, while the DOC form was given the
    // query itself.
    report.SetDataSet(QStringLiteral("Volumes"), data.volumes);
    report.SetDataSet(QStringLiteral("Agglomerations"), data.queries[9]);
    report.SetDataSet(QStringLiteral("Properties"), data.properties);
    report.SetDataSet(QStringLiteral("PropertyStations"), data.stations);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
