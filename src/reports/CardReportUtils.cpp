/*
 * Prepares the data of card printouts: in-memory sets, queries with bound parameters and the list
 * of sets for the DOC export. Parameter values are taken from a map by name, and a missing name
 * binds an invalid QVariant instead of failing. A missing template query or an incomplete working
 * context does fail, with EAppError.
 */
#include "CardReportUtils.h"

#include "AppErrors.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ReportEngine.h"
#include "ReportHostUnit.h"

std::shared_ptr<TMemoryDataSet> CreateCardReportDataSet(IReportHost &host, std::span<const TCardReportField> fields)
{
    auto dataSet = host.CreateClientDataSet();
    for (const TCardReportField &field : fields)
        dataSet->AddField(QLatin1String(field.name), field.type, field.size);
    return dataSet;
}

void SetDocDataSets(IReportHost &host, std::initializer_list<std::shared_ptr<TReportDataSet>> dataSets)
{
    TfrxDOCExport &doc = host.GetDocExport();
    // The size is set first because std::copy writes onto existing elements; it also drops surplus
    // sets left from an earlier printout.
    doc.SetDataSetCount(int(dataSets.size()));
    std::copy(dataSets.begin(), dataSets.end(), doc.DataSets.begin());
}

std::shared_ptr<TReportDataSet> DocCopyOfQuery(const TReport &report, const char *name, const QVariantMap &values)
{
    const TReportQuery *source = report.FindQuery(QLatin1String(name));
    if (!source)
        throw EAppError(QStringLiteral("Brak zapytania %1 w szablonie wydruku.").arg(QLatin1String(name)));
    // The copy shares the report's query runner, but the values are bound to the copy alone. It is
    // returned unopened, since the export opens its data sets itself.
    auto query = std::make_shared<TReportQuery>(source->Name(), report.QueryRunner());
    query->SetSql(source->Sql());
    for (TQueryParam &param : query->Params())
        param.value = values.value(param.name);
    return query;
}

QString KeoMassText(double mass)
{
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 prints as "0,3". From 1e15 on, this
    // format switches to an exponent.
    return QString::number(mass, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

const TWorkingContext &CardPrintContext()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentCompany || !context.CurrentDepartment || !context.CurrentPeriod)
        throw EAppError(QStringLiteral("Nie wybrano firmy, oddziału lub okresu."));
    return context;
}

QVariant DataSetValue(const TReportDataSet &set, int row, const char *name)
{
    const int index = set.FieldIndex(QLatin1String(name));
    return index >= 0 && row < set.RecordCount() ? set.Value(row, index) : QVariant();
}

std::shared_ptr<TReportQuery> BoundResourceQuery(IReportHost &host, const QString &resource, const QVariantMap &values,
                                                 bool open)
{
    auto query = host.CreateResourceQuery(resource);
    for (const TQueryParam &param : query->Params())
        query->SetParamValue(param.name, values.value(param.name));
    if (open)
        query->Open();
    return query;
}
