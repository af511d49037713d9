/*
 * Turns a card's year, kind and settlement method into the four texts shown for its fee and
 * levels. PackCardMethod() picks the method from the company's settings, and the header and list
 * functions take a method as a parameter. Both branch first on the year 2014, then on kinds 2 and
 * 3, then on the method, but they differ in number format and in some wording.
 */
#include "PackRateTexts.h"

#include "BeansPackaging.h"

#include <QLocale>

namespace {

QLocale PackNumberLocale()
{
    QLocale polish(QLocale::Polish);
    // Without group separators 1234.5 reads "1234,5", not with its thousands set apart.
    polish.setNumberOptions(QLocale::OmitGroupSeparator);
    return polish;
}

// General format: as many decimals as the number needs.
QString PackGeneralNumber(double value)
{
    return PackNumberLocale().toString(value, 'g', 15);
}

QString PackTwoDecimals(double value)
{
    return PackNumberLocale().toString(value, 'f', 2);
}

TPackRateTexts PackSameText(const QString &text)
{
    return {text, text, text, text};
}

} // namespace

int PackCardMethod(const std::array<int, 4> &packTypes, int year, int cardKind)
{
    // With settings {2, 1, 0, 0}, kind 1 gives 2 in 2013 but 1 in 2014. From 2014 on, a kind
    // outside 0 to 3 gives 0 instead of reading past the array.
    if (year < 2014 && cardKind <= 1)
        return packTypes[0];
    return cardKind >= 0 && cardKind < 4 ? packTypes[cardKind] : 0;
}

TPackRateTexts PackCardHeaderTexts(int year, int cardKind, int method, const TPackFee *fee)
{
    // Declared at function level because the reference below may refer to it until the return.
    const TPackFee none;
    const TPackFee &rates = fee ? *fee : none;
    const QString feeText = PackGeneralNumber(rates.fee) + QStringLiteral(" zł");
    const auto level = [](double value) { return PackGeneralNumber(value) + QLatin1Char('%'); };
    const QString full = QStringLiteral("100%");
    const bool hazardous = cardKind >= 2;
    const QString notSet = QStringLiteral("nie określona");
    if (year < 2014) {
        if (hazardous)
            return PackSameText(QStringLiteral("nie dotyczy"));
        switch (method) {
        case 0:
            return {QStringLiteral("o.o."), QStringLiteral("o.o."), QStringLiteral("nie dotyczy"),
                    QStringLiteral("o.o.")};
        case 1:
            return {feeText, level(rates.recycled), QStringLiteral("n.d."), level(rates.salvaged)};
        case 2:
            return {feeText, full, QStringLiteral("nie dotyczy"), full};
        default:
            // An unknown method gives four empty texts.
            return {};
        }
    }
    switch (method) {
    case 0:
        if (hazardous)
            return PackSameText(QStringLiteral("porozumienie"));
        return PackSameText(cardKind == 0 ? QStringLiteral("o.o.") : QStringLiteral("poroz."));
    case 1:
        return {hazardous ? notSet : feeText, level(rates.recycled), level(rates.recycledAll), level(rates.salvaged)};
    case 2:
        return {hazardous ? notSet : feeText, full, full, full};
    default:
        return {};
    }
}

TPackRateTexts PackCardListTexts(int year, int page, int method, int rateKind, const TPackFee *fee)
{
    const TPackFee none;
    const TPackFee &rates = fee ? *fee : none;
    const QString feeText = PackTwoDecimals(rates.fee);
    const QString full = PackTwoDecimals(100);
    // Both rows are prepared up front: one with the record's levels, one with every level at
    // 100,00. The fee is the same in both.
    const TPackRateTexts table{feeText, PackTwoDecimals(rates.recycled), PackTwoDecimals(rates.recycledAll),
                               PackTwoDecimals(rates.salvaged)};
    const TPackRateTexts whole{feeText, full, full, full};
    const bool hazardous = page >= 2;
    if (year < 2014) {
        if (hazardous)
            return PackSameText(QStringLiteral("n.d."));
        switch (method) {
        case 0:
            return {QStringLiteral("o.o."), QStringLiteral("o.o."), QStringLiteral("n.d."), QStringLiteral("o.o.")};
        case 1:
            return {feeText, table.recycled, QStringLiteral("n.d."), table.salvaged};
        case 2:
            return {feeText, full, QStringLiteral("n.d."), full};
        default:
            return {};
        }
    }
    switch (method) {
    case 0:
        return PackSameText(page == 0 ? QStringLiteral("o.o.") : QStringLiteral("poroz."));
    // The order of the tests matters. On page 2 in 2014, rate kind 1 gives 100,00 for each level
    // and another rate kind gives the record's levels, both with the fee. From 2015 the same page
    // shows "nie określona" in place of the fee.
    case 1:
        // In 2014 the own settlement at level 100% shows it on the pages of kinds 1 to 3.
        if (page >= 1 && year == 2014 && rateKind == 1)
            return whole;
        if (hazardous && year > 2014)
            return {QStringLiteral("nie określona"), table.recycled, table.recycledAll, table.salvaged};
        return table;
    case 2:
        // Unlike method 1, this hides the fee on pages 2 and 3 in 2014 as well.
        return {hazardous ? QStringLiteral("nie określona") : feeText, full, full, full};
    default:
        return {};
    }
}
