#include "CardReportUtils.h"

#include "DocExportUnit.h"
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
    doc.SetDataSetCount(int(dataSets.size()));
    std::copy(dataSets.begin(), dataSets.end(), doc.DataSets.begin());
}

QString KeoMassText(double mass)
{
    return QString::number(mass, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}
