/*
 * Prints two reports: the annex of a waste shipment and a statistics list by contractor. The annex
 * path checks that the shipment is saved, runs three queries bound to its id, spreads the carriers
 * over one main record and an overflow set, and gives the results to both the DOC export and the
 * report. The statistics path takes the company or department from the working context, numbers
 * the rows within a contractor and fills one memory set. Both free the export's earlier data sets
 * before they create new ones. The filling functions can also be called without printing.
 */
#include "PrintWasteMovingReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

namespace {

// A column the query does not have gives an empty text, and surrounding blanks are dropped, so
// callers can join the parts without cleaning them first.
QString WasteMovingText(const TReportDataSet &data, int row, const char *field)
{
    const int index = data.FieldIndex(QLatin1String(field));
    return index < 0 ? QString() : data.Value(row, index).toString().trimmed();
}

// A non-zero number counts as set, so 1 and -1 both do; a null reads as 0 and is not set.
bool WasteMovingFlag(const TReportDataSet &data, int row, const char *field)
{
    return data.Value(row, data.FieldIndex(QLatin1String(field))).toInt() != 0;
}

// A carrier's address: a foreign contractor's as written, else street, house
// and flat number, a line break, postal code and town.
QString WasteMovingCarrierAddress(const TReportDataSet &carriers, int row)
{
    // Kind 2 is the foreign contractor: its address is one free text, and the separate street and
    // town columns are not consulted.
    if (carriers.Value(row, carriers.FieldIndex(QStringLiteral("kind"))).toInt() == 2)
        return WasteMovingText(carriers, row, "foreign_address");
    // Street "Polna", house 5, flat 3, code 00-001 and town Warszawa give "Polna 5/3", a line
    // break and "00-001 Warszawa". Without a flat the slash is left out as well. Blanks left at
    // the ends by missing parts are trimmed by the caller.
    QString address =
        WasteMovingText(carriers, row, "street") + QLatin1Char(' ') + WasteMovingText(carriers, row, "house_nr");
    const QString flat = WasteMovingText(carriers, row, "flat_nr");
    if (!flat.isEmpty())
        address += QLatin1Char('/') + flat;
    return address + QStringLiteral("\r\n") + WasteMovingText(carriers, row, "postal_code") + QLatin1Char(' ') +
           WasteMovingText(carriers, row, "city");
}

// Names and sizes are parallel arrays, and the values built in PrepareWasteMovingDocData follow
// the same order. The loops there run to a fixed 7, so a new carrier field needs an entry in all
// three places and a new bound.
const char *const WasteMovingCarrierFields[] = {"name", "address", "contact_person",    "phone",
                                                "fax",  "email",   "means_of_transport"};
// Maximum text lengths, one for the name at the same position above: 200 for "name", 136 for
// "address", 15 for "means_of_transport".
const int WasteMovingCarrierSizes[] = {200, 136, 101, 40, 40, 60, 15};

// Serves as check and as source of the bound values. A shipment without a positive id has no
// stored rows to query, so the user is told to save it first.
QVariantMap WasteMovingValues(const TWasteMovingReportParameter &parameter)
{
    if (!parameter.WasteMoving || parameter.WasteMoving->Id <= 0)
        throw EAppError(QStringLiteral("Należy najpierw zapisać dokument przemieszczenia odpadów."));
    return {{QStringLiteral("waste_moving_id"), parameter.WasteMoving->Id}};
}

} // namespace

// The letters are appended in a fixed order with a blank after each one, so road and sea give "R S
// " and no means at all gives an empty string.
QString WasteMovingTransportMeans(bool road, bool rail, bool sea, bool air, bool inlandWaters)
{
    QString means;
    if (road)
        means += QStringLiteral("R ");
    if (rail)
        means += QStringLiteral("T ");
    if (sea)
        means += QStringLiteral("S ");
    if (air)
        means += QStringLiteral("A ");
    if (inlandWaters)
        means += QStringLiteral("W ");
    return means;
}

int WasteMovingCatalogLine(const QString &catalog)
{
    const QString list = catalog.trimmed().toUpper();
    if (list == QLatin1String("B") || list == QLatin1String("1"))
        return 1;
    if (list == QLatin1String("OECD") || list == QLatin1String("G") || list == QLatin1String("2"))
        return 2;
    if (list == QLatin1String("IIIA") || list == QLatin1String("3"))
        return 3;
    if (list == QLatin1String("IIIB") || list == QLatin1String("4"))
        return 4;
    return 0;
}

// Expects both memory sets without fields, since it defines their columns itself before adding
// rows. The queries run first, so an unsaved shipment throws before either set is touched.
TWasteMovingAnnexData PrepareWasteMovingDocData(const TWasteMovingReportParameter &parameter,
                                                const std::shared_ptr<TMemoryDataSet> &carriers,
                                                const std::shared_ptr<TMemoryDataSet> &additional, IReportHost &host)
{
    const QVariantMap values = WasteMovingValues(parameter);
    const auto found = BoundResourceQuery(host, QStringLiteral("SQL_WASTE_MOVING_0"), values);
    const auto head = BoundResourceQuery(host, QStringLiteral("SQL_WASTE_MOVING_1"), values);
    const auto codes = BoundResourceQuery(host, QStringLiteral("SQL_WASTE_MOVING_2"), values);
    // Makes 21 columns, seven for each of three carriers, named like "phone_2". The record below
    // is filled by these names, so both places must build them alike.
    for (int n = 1; n <= 3; ++n)
        for (int f = 0; f < 7; ++f)
            carriers->AddField(QStringLiteral("%1_%2").arg(QLatin1String(WasteMovingCarrierFields[f])).arg(n),
                               TReportFieldType::String, WasteMovingCarrierSizes[f]);
    for (int f = 0; f < 7; ++f)
        additional->AddField(QLatin1String(WasteMovingCarrierFields[f]), TReportFieldType::String,
                             WasteMovingCarrierSizes[f]);
    // Collected by name across the loop, because three query rows end up in one record.
    QVariantMap firstThree;
    for (int r = 0; r < found->RecordCount(); ++r) {
        // The order is that of WasteMovingCarrierFields. The blank joining first name and surname,
        // and the one after the last transport letter, go when the values are trimmed below; two
        // empty names therefore give an empty contact.
        const QString fields[] = {
            WasteMovingText(*found, r, "name"),
            WasteMovingCarrierAddress(*found, r),
            WasteMovingText(*found, r, "p_name") + QLatin1Char(' ') + WasteMovingText(*found, r, "p_surname"),
            WasteMovingText(*found, r, "p_phone"),
            WasteMovingText(*found, r, "p_fax"),
            WasteMovingText(*found, r, "p_email"),
            WasteMovingTransportMeans(WasteMovingFlag(*found, r, "road"), WasteMovingFlag(*found, r, "rail"),
                                      WasteMovingFlag(*found, r, "sea"), WasteMovingFlag(*found, r, "air"),
                                      WasteMovingFlag(*found, r, "inland_waters"))};
        // With five carriers, rows 0 to 2 become the suffixes _1 to _3, and rows 3 and 4 become
        // two rows of the additional set.
        if (r < 3) {
            for (int f = 0; f < 7; ++f)
                firstThree.insert(QStringLiteral("%1_%2").arg(QLatin1String(WasteMovingCarrierFields[f])).arg(r + 1),
                                  fields[f].trimmed());
        } else {
            QVariantList row;
            for (const QString &field : fields)
                row << field.trimmed();
            additional->AppendRow(row);
        }
    }
    // Appended after the loop and also when no carrier was found, so the set has one record in
    // either case; places without a carrier get no value.
    carriers->AppendRecord(firstThree);
    SetDocDataSets(host, {head, codes, carriers, additional});
    return {head, codes};
}

// Prints the annex from the same sets the DOC export receives. The extra page depends on whether
// there are more than three carriers.
void PrintWasteMovingAnnex(TWasteMovingReportParameter &parameter, IReportHost &host)
{
    // Called for its check alone: an unsaved shipment must stop the print before the export's data
    // sets are freed and before the id is read through the pointer below.
    WasteMovingValues(parameter);
    host.GetDocExport().FreeDataSets();
    const auto carriers = host.CreateClientDataSet();
    const auto additional = host.CreateClientDataSet();
    // The sets are attached while still empty; PrepareWasteMovingDocData fills them later through
    // the same shared pointers.
    host.GetDataSet(1)->SetDataSet(carriers);
    host.GetDataSet(2)->SetDataSet(additional);
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("zalacznikVII"));
    flow.SetDocTemplate(QStringLiteral("zalacznikVII.rtf"));
    report.SetVariable(QStringLiteral("waste_moving_id"), parameter.WasteMoving->Id);
    const TWasteMovingAnnexData data = PrepareWasteMovingDocData(parameter, carriers, additional, host);
    const auto &head = data.head;
    const auto &codes = data.codes;
    report.SetDataSet(QStringLiteral("Head"), head);
    report.SetDataSet(QStringLiteral("Codes"), codes);
    const char *const codeVariables[] = {"code_basel", "code_oecd", "code_annex_iiia", "code_annex_iiib"};
    // Gathers the codes line by line, so two OECD entries "X" and "Y" give code_oecd "X, Y". A
    // line without codes is set to an empty string, not skipped.
    for (int line = 1; line <= 4; ++line) {
        QStringList onLine;
        for (int r = 0; r < codes->RecordCount(); ++r)
            if (WasteMovingCatalogLine(WasteMovingText(*codes, r, "catalog")) == line)
                onLine << WasteMovingText(*codes, r, "code");
        report.SetVariable(QLatin1String(codeVariables[line - 1]), onLine.join(QStringLiteral(", ")));
    }
    // The receiver's kind is ticked in box 7; box 14 only once there is a receiver.
    const bool hasHead = head->RecordCount() > 0;
    // Without a head row the type is -1, which equals neither 0 (recovery installation) nor 1
    // (laboratory), so neither is ticked.
    const int receiverType = hasHead ? head->Value(0, head->FieldIndex(QStringLiteral("receiver_type"))).toInt() : -1;
    const bool received = hasHead && head->Value(0, head->FieldIndex(QStringLiteral("receiver_id"))).toInt() > 0;
    report.SetVariable(QStringLiteral("recovery_installation"), hasHead && receiverType == 0);
    report.SetVariable(QStringLiteral("laboratory"), receiverType == 1);
    report.SetVariable(QStringLiteral("received_by_installation"), received && receiverType == 0);
    report.SetVariable(QStringLiteral("received_by_laboratory"), received && receiverType == 1);
    // Before there is a receiver, an empty string is passed for the mass, and likewise for the
    // volume, so that no 0 appears as if it had been measured.
    report.SetVariable(QStringLiteral("received_mass"),
                       received ? head->Value(0, head->FieldIndex(QStringLiteral("mass"))) : QVariant(QString()));
    report.SetVariable(QStringLiteral("received_volume"),
                       received ? head->Value(0, head->FieldIndex(QStringLiteral("volume"))) : QVariant(QString()));
    // True from the fourth carrier on; it sets the template's variable and the visibility of page
    // 1 together, so the two agree.
    const bool more = additional->RecordCount() > 0;
    report.SetVariable(QStringLiteral("print_transport_additional_data"), more ? 1 : 0);
    report.SetPageVisible(1, more);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}

// Scope 0 means the company, another value the current department. A missing selection throws
// before a field is added to the rows.
void FillContractorStatisticsData(const TContrahentStatisticsReportParameter &parameter, IReportHost &host,
                                  TMemoryDataSet &rows)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || (parameter.Scope != 0 && !context.CurrentDepartment))
        throw EAppError(parameter.Scope == 0 ? QStringLiteral("Nie wybrano firmy.")
                                             : QStringLiteral("Nie wybrano oddziału."));
    // The company's or the department's id, never one id for both; the last day counts to its end.
    const QVariantMap values{
        {QStringLiteral("company_id"), parameter.Scope == 0 ? context.CurrentCompany->Id : 0},
        {QStringLiteral("department_id"), parameter.Scope == 0 ? 0 : context.CurrentDepartment->Id},
        {QStringLiteral("date_from"), QDateTime(parameter.DateFrom.date(), QTime(0, 0))},
        {QStringLiteral("date_to"), QDateTime(parameter.DateTo.date(), QTime(23, 59, 59, 999))}};
    const auto found = BoundResourceQuery(host, QStringLiteral("SQL_CONTRAHENT_STATISTICS"), values);
    // The list drives both the column definitions and the values read below, so the two stay in
    // step. A row must follow the order of definition: id, these texts, lp, mass, re_mass.
    const char *const texts[] = {"name", "v_name", "city", "postal_code", "street", "house_nr", "flat_nr", "code"};
    rows.AddField(QStringLiteral("contrahent_id"), TReportFieldType::Integer);
    for (const char *field : texts)
        rows.AddField(QLatin1String(field), TReportFieldType::String, 200);
    rows.AddField(QStringLiteral("lp"), TReportFieldType::Integer);
    rows.AddField(QStringLiteral("mass"), TReportFieldType::Float);
    rows.AddField(QStringLiteral("re_mass"), TReportFieldType::Float);
    int lp = 0;
    int previous = 0;
    for (int r = 0; r < found->RecordCount(); ++r) {
        const int contrahent = found->Value(r, found->FieldIndex(QStringLiteral("contrahent_id"))).toInt();
        // Counts up while the id equals that of the row before, so ids 7, 7, 9 give 1, 2, 1. This
        // relies on the query returning a contractor's rows next to each other; scattered rows
        // would start again at 1.
        lp = contrahent == previous ? lp + 1 : 1;
        previous = contrahent;
        QVariantList row{contrahent};
        for (const char *field : texts)
            row << WasteMovingText(*found, r, field);
        // Converting to double turns a null mass into 0.
        row << lp << found->Value(r, found->FieldIndex(QStringLiteral("mass"))).toDouble()
            << found->Value(r, found->FieldIndex(QStringLiteral("re_mass"))).toDouble();
        rows.AppendRow(row);
    }
}

void PrintContractorStatistics(TContrahentStatisticsReportParameter &parameter, IReportHost &host)
{
    host.GetDocExport().FreeDataSets();
    const auto rows = host.CreateClientDataSet();
    // Filled before the template is loaded. It throws when the company or department is not
    // selected, which is why the names can be read from the context below without another check.
    FillContractorStatisticsData(parameter, host, *rows);
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("contrahent_statistics"));
    flow.SetDocTemplate(QStringLiteral("empty"));
    host.GetDataSet(1)->SetDataSet(rows);
    const TWorkingContext &context = WorkingContext();
    report.SetVariable(QStringLiteral("con_dep_type"),
                       parameter.Scope == 0 ? QStringLiteral("firmie ") : QStringLiteral("oddziale "));
    report.SetVariable(QStringLiteral("com_dep_name"), parameter.Scope == 0 ? context.CurrentCompany->longname.text()
                                                                            : context.CurrentDepartment->name.text());
    // The range is printed by date alone, as in "05.03.2024"; the times bound to the query do not
    // appear.
    report.SetVariable(QStringLiteral("date_from"), parameter.DateFrom.date().toString(QStringLiteral("dd.MM.yyyy")));
    report.SetVariable(QStringLiteral("date_to"), parameter.DateTo.date().toString(QStringLiteral("dd.MM.yyyy")));
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
