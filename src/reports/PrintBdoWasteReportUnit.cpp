/*
 * Prints the working copy of an annual waste report from three queries that share one report id:
 * the report itself and the entries of two sections. Each section's query is copied into an
 * in-memory set, which adds the row number within a place and turns numeric codes into printed
 * texts through the two public text functions. The copies go to the host's data sets 1 and 2,
 * while the report row goes to the form by name.
 */
#include "PrintBdoWasteReportUnit.h"

#include "CardReportUtils.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"

namespace {

// The field must be in the set; for fields that may be absent the caller checks FieldIndex first.
QVariant BdoWasteValue(const TReportDataSet &data, int row, const char *field)
{
    return data.Value(row, data.FieldIndex(QLatin1String(field)));
}

// The rows of a section with "lp" counted within each place and the texts
// the form prints.
std::shared_ptr<TMemoryDataSet> BdoWasteSectionRows(IReportHost &host, const TReportDataSet &found, bool sectionXi)
{
    auto rows = host.CreateClientDataSet();
    const QStringList texts =
        sectionXi
            ? QStringList{QStringLiteral("longname"),          QStringLiteral("bdo_number"), QStringLiteral("commune"),
                          QStringLiteral("dep_xi_bdo"),        QStringLiteral("code"),       QStringLiteral("bdo_id"),
                          QStringLiteral("installation_text"), QStringLiteral("status_text")}
            : QStringList{QStringLiteral("longname"), QStringLiteral("bdo_number"),  QStringLiteral("code"),
                          QStringLiteral("bdo_id"),   QStringLiteral("stream_text"), QStringLiteral("status_text")};
    rows->AddField(QStringLiteral("id"), TReportFieldType::Integer);
    rows->AddField(QStringLiteral("lp"), TReportFieldType::Integer);
    rows->AddField(QStringLiteral("mass"), TReportFieldType::Float);
    for (const QString &field : texts)
        rows->AddField(field, TReportFieldType::String, 255);
    // Counts rows while the place id stays the same: ids 7, 7, 9 give 1, 2, 1. Only the previous
    // row is compared, so the query must return the rows of a place together. A first row with id
    // 0 also gets 1.
    int lp = 0;
    int previous = 0;
    for (int r = 0; r < found.RecordCount(); ++r) {
        const int id = BdoWasteValue(found, r, "id").toInt();
        lp = id == previous ? lp + 1 : 1;
        previous = id;
        QVariantMap row{{QStringLiteral("id"), id},
                        {QStringLiteral("lp"), lp},
                        {QStringLiteral("mass"), BdoWasteValue(found, r, "mass").toDouble()}};
        // Listed texts that the query does not return are skipped here; the status, installation
        // and stream texts are computed below and replace any value copied under the same name.
        for (const QString &field : texts)
            if (found.FieldIndex(field) >= 0)
                row.insert(field, found.Value(r, found.FieldIndex(field)).toString().trimmed());
        const int status = BdoWasteValue(found, r, "entry_status").toInt();
        row.insert(QStringLiteral("status_text"), BdoWasteReportStatusText(status, id, sectionXi));
        // The two sections list different texts, so each fills only its own; produced_type 0
        // prints "Nie" and any other value "Tak".
        if (sectionXi)
            row.insert(QStringLiteral("installation_text"), BdoWasteValue(found, r, "produced_type").toInt() == 0
                                                                ? QStringLiteral("Nie")
                                                                : QStringLiteral("Tak"));
        else
            row.insert(QStringLiteral("stream_text"),
                       BdoWasteReportStreamText(BdoWasteValue(found, r, "stream_type").toInt()));
        rows->AppendRecord(row);
    }
    return rows;
}

} // namespace

QString BdoWasteReportStatusText(int status, int rowId, bool sectionXi)
{
    switch (status) {
    case 0:
        return rowId > 0 ? QStringLiteral("Do wysłania") : QString();
    case 2:
        return QStringLiteral("OK");
    case 3:
        return QStringLiteral("Błąd wysyłania");
    case 5:
        return sectionXi ? QStringLiteral("Usunięty w BDO") : QString();
    default:
        return {};
    }
}

QString BdoWasteReportStreamText(int stream)
{
    switch (stream) {
    case 0:
        return QStringLiteral("Komunalne 20");
    case 1:
        return QStringLiteral("Komunalne pozostałe");
    case 2:
        return QStringLiteral("Pozostałe");
    default:
        return {};
    }
}

void PrintBdoWasteReportForm(int reportId, IReportHost &host)
{
    host.GetDocExport().FreeDataSets();
    const QVariantMap values{{QStringLiteral("id"), reportId}};
    const auto report = BoundResourceQuery(host, QStringLiteral("SQL_BDO_WASTE_1"), values);
    // The query lives only until the end of this statement, which is enough because its rows are
    // copied.
    const auto sectionXi =
        BdoWasteSectionRows(host, *BoundResourceQuery(host, QStringLiteral("SQL_BDO_WASTE_2"), values), true);
    const auto sectionXii =
        BdoWasteSectionRows(host, *BoundResourceQuery(host, QStringLiteral("SQL_BDO_WASTE_3"), values), false);
    TReportFlow flow(host);
    TReport &form = flow.Report();
    flow.LoadTemplate(QStringLiteral("bdo_waste"));
    flow.SetDocTemplate(QStringLiteral("empty"));
    form.SetVariable(QStringLiteral("report_id"), reportId);
    form.SetDataSet(QStringLiteral("Report"), report);
    host.GetDataSet(1)->SetDataSet(sectionXi);
    host.GetDataSet(2)->SetDataSet(sectionXii);
    FillStandardReportVariables(form);
    flow.Output(QString(), false);
    flow.Finish();
}
