#include "WaterFeeFields.h"

#include "FeeDecisionListUnit.h"

#include <QLocale>

#include <cmath>

TColumnConfigArray PermitLinkColumns()
{
    const auto day = [](const QDateTime &value) { return value.isValid() ? value.date() : QDate(); };
    return {
        RowNumberColumn(QStringLiteral("Lp."), 30),
        TextColumn<TFeeDecision>(QStringLiteral("Nr pozwolenia"), 152, [](const TFeeDecision &d) { return d.sign; }),
        DateColumn<TFeeDecision>(QStringLiteral("Ważne od"), 80,
                                 [day](const TFeeDecision &d) { return day(d.from_date); }),
        DateColumn<TFeeDecision>(QStringLiteral("Ważne do"), 80,
                                 [day](const TFeeDecision &d) { return day(d.expire_date); })};
}

void ChooseFeePermit(std::function<void(TFeeDecisionPtr)> take)
{
    OpenFeeDecisionChooser([take = std::move(take)](const TFeeDecisionPtr &decision) { take(decision); });
}

QString WaterFeeNumber(double value, int decimals)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value, 'f', decimals).remove(QChar(0x00A0));
}

QString WaterFeeAmount(double fee)
{
    const double grosze = std::round((fee + 0.00001) * 100);
    return WaterFeeNumber(grosze / 100, 2);
}

QString CopiedWaterMessage(int count, const QString &one, const QString &few, const QString &many)
{
    // The screens' own rule: the "few" form for 2 to 4 only.
    return QStringLiteral("Przeniesiono %1 ").arg(count) + (count == 1 ? one : count >= 2 && count <= 4 ? few : many);
}
