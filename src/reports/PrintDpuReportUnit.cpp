/*
 * Prints the selected DPU documents into one prepared report. For each document it gathers several
 * queries into a head set of one row and two line sets, hooks them to the host's numbered data
 * sets and prepares the pages, so the hooks must be in place before each preparation. The stored
 * type of the document decides which query describes the collector and which the disposer. The DOC
 * export gets data only when exactly one document is selected, and the output comes once, after
 * the loop.
 */
#include "PrintDpuReportUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"
#include "UserSessionUnit.h"

namespace {

// Each name serves twice: it is the column read from a query and, with a prefix, the field of the
// head set. "city" is thus needed in the producer, collector and disposer queries and becomes
// "prod_city", "coll_city" and "disp_city".
const char *const kDpuAddressFields[] = {"longname", "regon", "v_name", "c_name",   "city",    "phone",
                                         "fax",      "email", "street", "house_nr", "flat_nr", "postal_code"};
// These are read in addition to the address, for the disposer alone, from whichever query fills
// that role.
const char *const kDpuDisposerExtra[] = {"bdo_number",   "report_name", "report_surname",
                                         "report_phone", "report_fax",  "report_email"};
// The text columns of a line; they follow "lp" and "mass" in both line sets, in this order.
const char *const kDpuLineFields[] = {"code",          "description", "bag_date",   "kpo_number", "kpo_date",
                                      "disposal_date", "v_name",      "c_name",     "city",       "street",
                                      "house_nr",      "flat_nr",     "postal_code"};

// A missing column or a row past the end gives an empty text instead of an error. A party whose
// query returns nothing therefore prints as blanks and the head row is still complete.
QString DpuQueryText(const TReportDataSet &data, int row, const QString &field)
{
    const int index = data.FieldIndex(field);
    return index >= 0 && row < data.RecordCount() ? data.Value(row, index).toString().trimmed() : QString();
}

// The document's own set: its head, the producer, the collector ("coll_")
// and the disposer ("disp_") in one row.
std::shared_ptr<TMemoryDataSet> DpuDocumentSet(IReportHost &host, const TDpu &document, int userId)
{
    // Without a current department the queries get department 0.
    const TWorkingContext &context = WorkingContext();
    const QVariantMap values{
        {QStringLiteral("dpu_id"), document.Id},
        {QStringLiteral("department_id"), context.CurrentDepartment ? context.CurrentDepartment->Id : 0},
        {QStringLiteral("user_id"), userId}};
    // The head must be read before the parties, because its "dpu_type" chooses the last query.
    const auto head = BoundResourceQuery(host, QStringLiteral("SQL_DPU1"), values);
    const auto producer = BoundResourceQuery(host, QStringLiteral("SQL_DPU2"), values);
    const auto own = BoundResourceQuery(host, QStringLiteral("SQL_DPU5"), values);
    // The issuer as stored: a list's row may not carry it.
    const bool collectorIssues = DpuQueryText(*head, 0, QStringLiteral("dpu_type")).toInt() != 0;
    // With a "dpu_type" of 1 the disposer comes from SQL_DPU3 and the collector from SQL_DPU5.
    // With 0, or with no head row, the collector comes from SQL_DPU4 and the disposer from
    // SQL_DPU5.
    const auto other =
        BoundResourceQuery(host, collectorIssues ? QStringLiteral("SQL_DPU3") : QStringLiteral("SQL_DPU4"), values);
    // The collector and the disposer, by who issues the document.
    TReportQuery &collector = collectorIssues ? *own : *other;
    TReportQuery &disposer = collectorIssues ? *other : *own;

    auto set = host.CreateClientDataSet();
    QVariantList row;
    // The row is a plain list without names, so fields and values must be added in the same order
    // all through this method. These five fields match the five values that follow.
    for (const char *field : {"dpu_number", "dpu_type", "date", "month", "IOS_name"})
        set->AddField(QLatin1String(field));
    // An invalid date prints as an empty text, and a document without a voivodship asks for the
    // name of id 0.
    row << DpuQueryText(*head, 0, QStringLiteral("dpu_number")) << DpuQueryText(*head, 0, QStringLiteral("dpu_type"))
        << (document.date.isValid() ? document.date.toString(QStringLiteral("dd.MM.yyyy")) : QString())
        << DpuQueryText(*head, 0, QStringLiteral("month"))
        << InspectorateVoivodshipName(document.voivodship ? document.voivodship->Id : 0);
    for (const char *field : kDpuAddressFields) {
        set->AddField(QStringLiteral("prod_") + QLatin1String(field));
        row << DpuQueryText(*producer, 0, QLatin1String(field));
    }
    for (const char *field : kDpuAddressFields) {
        set->AddField(QStringLiteral("coll_") + QLatin1String(field));
        row << DpuQueryText(collector, 0, QLatin1String(field));
    }
    for (const char *field : kDpuAddressFields) {
        set->AddField(QStringLiteral("disp_") + QLatin1String(field));
        row << DpuQueryText(disposer, 0, QLatin1String(field));
    }
    for (const char *field : kDpuDisposerExtra) {
        set->AddField(QStringLiteral("disp_") + QLatin1String(field));
        row << DpuQueryText(disposer, 0, QLatin1String(field));
    }
    // By now both sides count 47 columns: 5 of the head, three times 12 address fields and 6 more
    // for the disposer.
    set->AppendRow(row);
    return set;
}

// The lines, and the places of origin of those that name one.
void FillDpuLineSets(IReportHost &host, int documentId, TMemoryDataSet &lines, TMemoryDataSet &places)
{
    const auto query = BoundResourceQuery(host, QStringLiteral("SQL_DPU6"), {{QStringLiteral("dpu_id"), documentId}});
    // Both sets get the same fields so that one list of values can go into either. They must
    // arrive without fields, since the fields are added here.
    for (TMemoryDataSet *set : {&lines, &places}) {
        set->AddField(QStringLiteral("lp"), TReportFieldType::Integer);
        set->AddField(QStringLiteral("mass"), TReportFieldType::Float);
        for (const char *field : kDpuLineFields)
            set->AddField(QLatin1String(field));
    }
    int placeNumber = 0;
    for (int r = 0; r < query->RecordCount(); ++r) {
        QVariantList values;
        // The number is the row index plus one and the mass stays a number, matching the two typed
        // fields declared first; the rest is text.
        values << r + 1 << query->Value(r, query->FieldIndex(QStringLiteral("mass"))).toDouble();
        for (const char *field : kDpuLineFields)
            values << DpuQueryText(*query, r, QLatin1String(field));
        lines.AppendRow(values);
        if (query->Value(r, query->FieldIndex(QStringLiteral("dep_id"))).toInt() > 0) {
            values[0] = ++placeNumber;
            places.AppendRow(values);
        }
    }
}

} // namespace

void PrintDpuDocuments(TDpuReportParameter &parameter, IReportHost &host)
{
    host.GetDocExport().FreeDataSets();
    std::vector<TDpuPtr> documents;
    // Empty entries and unselected documents drop out here; the counts below refer to what is
    // left.
    for (const TDpuPtr &document : parameter.Dpus)
        if (document && document->Selected)
            documents.push_back(document);
    const TUserPtr &user = CurrentUser();
    // The user id is 0 when nobody is logged in or the setting is off, and both the queries and
    // the template get that 0.
    const int userId = user && Settings().LoggedUserPreparesDocuments() ? user->Id : 0;
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("dpu"), true);
    // The document's own DOC form needs exactly one document; none or several get "multi".
    flow.SetDocTemplate(documents.size() == 1 ? QStringLiteral("dpu.rtf") : QStringLiteral("multi"));
    for (std::size_t n = 0; n < documents.size(); ++n) {
        const auto head = DpuDocumentSet(host, *documents[n], userId);
        // New sets are made for each document because FillDpuLineSets adds the fields again each
        // time.
        const auto lines = host.CreateClientDataSet();
        const auto places = host.CreateClientDataSet();
        FillDpuLineSets(host, documents[n]->Id, *lines, *places);
        host.GetDataSet(1)->SetDataSet(head);
        host.GetDataSet(2)->SetDataSet(lines);
        host.GetDataSet(3)->SetDataSet(places);
        if (documents.size() == 1)
            SetDocDataSets(host, {head, lines, places});
        FillStandardReportVariables(report);
        report.SetVariable(QStringLiteral("dpu_id"), documents[n]->Id);
        report.SetVariable(QStringLiteral("user_id"), userId);
        // The flag is true for the first document only, which starts the prepared report; the
        // later ones add their pages to it.
        report.PrepareReport(n == 0);
    }
    QStringList numbers;
    for (const TDpuPtr &document : documents)
        numbers << document->dpu_number.text();
    report.ExportName = DocumentExportName(QStringLiteral("dpu"), numbers);
    // With nothing selected no PDF is written, yet without a file name the output still runs.
    // Finish follows in either case.
    if (!documents.empty() || parameter.PdfFileName.isEmpty())
        flow.Output(parameter.PdfFileName, true);
    flow.Finish();
}
