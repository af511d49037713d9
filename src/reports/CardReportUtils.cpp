#include "CardReportUtils.h"

#include "ReportHostUnit.h"

std::shared_ptr<TMemoryDataSet> CreateCardReportDataSet(IReportHost &host, std::span<const TCardReportField> fields)
{
    auto dataSet = host.CreateClientDataSet();
    for (const TCardReportField &field : fields)
        dataSet->AddField(QLatin1String(field.name), field.type, field.size);
    return dataSet;
}

QString KeoMassText(double mass)
{
    return QString::number(mass, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}
