#include "PrintCarListReportUnit.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "CardReportUtils.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

#include <QHash>
#include <string_view>

namespace {

QString CarListText(const TReportDataSet &data, int row, const char *field)
{
    return data.Value(row, data.FieldIndex(QLatin1String(field))).toString().trimmed();
}

// One owner: the typed-in name and address, or the contractor's full name
// and address (a foreign one's address as written).
QString CarListOwner(const TReportDataSet &owners, int row)
{
    const QVariant kind = owners.Value(row, owners.FieldIndex(QStringLiteral("kind")));
    if (kind.isNull())
        return CarListText(owners, row, "name") + QLatin1Char('\n') + CarListText(owners, row, "address");
    QString address;
    if (kind.toInt() == 2) {
        address = CarListText(owners, row, "foreign_address");
    } else {
        address = CarListText(owners, row, "street") + QLatin1Char(' ') + CarListText(owners, row, "house_nr");
        if (!CarListText(owners, row, "flat_nr").isEmpty())
            address += QLatin1Char('/') + CarListText(owners, row, "flat_nr");
        address += QStringLiteral(", ") + CarListText(owners, row, "postal_code") + QLatin1Char(' ') +
                   CarListText(owners, row, "city");
    }
    return CarListText(owners, row, "longname") + QLatin1Char('\n') + address;
}

} // namespace

void FillCarListData(const TCarListReportParameter &parameter, IReportHost &host, TMemoryDataSet &rows)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment)
        throw EAppError(QStringLiteral("Nie wybrano oddziału."));
    // The end date counts to its end.
    const QVariantMap values{{QStringLiteral("department_id"), context.CurrentDepartment->Id},
                             {QStringLiteral("date_from"), QDateTime(parameter.DateFrom.date(), QTime(0, 0))},
                             {QStringLiteral("date_to"), QDateTime(parameter.DateTo.date(), QTime(23, 59, 59, 999))},
                             {QStringLiteral("complete"), parameter.Complete ? 1 : 0}};
    const auto cars = BoundResourceQuery(host, QStringLiteral("SQL_CAR_LIST"), values);
    const auto owners = BoundResourceQuery(host, QStringLiteral("SQL_CAR_LIST_OWNERS"), values);
    QHash<int, QStringList> ownersOf;
    for (int r = 0; r < owners->RecordCount(); ++r)
        ownersOf[owners->Value(r, owners->FieldIndex(QStringLiteral("car_id"))).toInt()] << CarListOwner(*owners, r);
    for (const char *field :
         {"doc_number", "reg_number", "sign", "owners", "mark", "mark_type", "model", "vin_number", "produced"})
        rows.AddField(QLatin1String(field), TReportFieldType::String, field == std::string_view("owners") ? 2000 : 30);
    rows.AddField(QStringLiteral("own_mass"), TReportFieldType::Float);
    rows.AddField(QStringLiteral("mass"), TReportFieldType::Float);
    for (int r = 0; r < cars->RecordCount(); ++r) {
        const int produced = cars->Value(r, cars->FieldIndex(QStringLiteral("produced"))).toInt();
        rows.AppendRow(
            {CarListText(*cars, r, "doc_number"), CarListText(*cars, r, "reg_number"), CarListText(*cars, r, "sign"),
             ownersOf.value(cars->Value(r, cars->FieldIndex(QStringLiteral("id"))).toInt()).join(QLatin1Char('\n')),
             CarListText(*cars, r, "mark"), CarListText(*cars, r, "mark_type"), CarListText(*cars, r, "model"),
             CarListText(*cars, r, "vin_number"), produced > 0 ? QString::number(produced) : QString(),
             cars->Value(r, cars->FieldIndex(QStringLiteral("own_mass"))).toDouble(),
             cars->Value(r, cars->FieldIndex(QStringLiteral("mass"))).toDouble()});
    }
}

void PrintCarList(TCarListReportParameter &parameter, IReportHost &host)
{
    host.GetDocExport().FreeDataSets();
    TReportFlow flow(host);
    TReport &report = flow.Report();
    flow.LoadTemplate(QStringLiteral("car_list"));
    flow.SetDocTemplate(QStringLiteral("empty"));
    const auto rows = host.CreateClientDataSet();
    FillCarListData(parameter, host, *rows);
    host.GetDataSet(1)->SetDataSet(rows);
    report.SetVariable(QStringLiteral("complete_text"),
                       parameter.Complete ? QStringLiteral("kompletnych") : QStringLiteral("niekompletnych"));
    report.SetVariable(QStringLiteral("date_from"), parameter.DateFrom.date().toString(QStringLiteral("dd.MM.yyyy")));
    report.SetVariable(QStringLiteral("date_to"), parameter.DateTo.date().toString(QStringLiteral("dd.MM.yyyy")));
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
