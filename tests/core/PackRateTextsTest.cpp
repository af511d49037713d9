#include "PackRateTexts.h"
#include "BeansPackaging.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

TPackFee PackRates()
{
    TPackFee rates;
    rates.fee = 2.7;
    rates.salvaged = 61;
    rates.recycled = 23.5;
    rates.recycledAll = 56;
    return rates;
}

std::string PackTextsRow(const TPackRateTexts &texts)
{
    return (texts.fee + S(" | ") + texts.recycled + S(" | ") + texts.recycledAll + S(" | ") + texts.salvaged)
        .toStdString();
}

} // namespace

// The card editor's header, row by row: fee | recycling | overall recycling | overall recovery.
TEST(PackRateTexts, CardHeaderByYearKindAndMethod)
{
    struct TCase
    {
        int year, kind, method;
        const char *row;
    };
    const TCase cases[] = {
        {2013, 0, 0, "o.o. | o.o. | nie dotyczy | o.o."},
        {2013, 1, 1, "2,7 zł | 23,5% | n.d. | 61%"},
        {2013, 0, 2, "2,7 zł | 100% | nie dotyczy | 100%"},
        {2013, 2, 1, "nie dotyczy | nie dotyczy | nie dotyczy | nie dotyczy"},
        {2013, 3, 0, "nie dotyczy | nie dotyczy | nie dotyczy | nie dotyczy"},
        {2014, 0, 0, "o.o. | o.o. | o.o. | o.o."},
        {2014, 1, 0, "poroz. | poroz. | poroz. | poroz."},
        {2016, 0, 1, "2,7 zł | 23,5% | 56% | 61%"},
        {2016, 1, 2, "2,7 zł | 100% | 100% | 100%"},
        {2017, 2, 0, "porozumienie | porozumienie | porozumienie | porozumienie"},
        {2017, 3, 1, "nie określona | 23,5% | 56% | 61%"},
        {2017, 2, 2, "nie określona | 100% | 100% | 100%"},
    };
    const TPackFee rates = PackRates();
    for (const TCase &c : cases)
        EXPECT_EQ(PackTextsRow(PackCardHeaderTexts(c.year, c.kind, c.method, &rates)), c.row)
            << c.year << " kind " << c.kind << " method " << c.method;
}

// The card list's columns, row by row: fee | recycling | overall recycling | overall recovery.
TEST(PackRateTexts, CardListByYearPageMethodAndRateKind)
{
    struct TCase
    {
        int year, page, method, rateKind;
        const char *row;
    };
    const TCase cases[] = {
        {2013, 0, 0, 0, "o.o. | o.o. | n.d. | o.o."},
        {2013, 1, 1, 0, "2,70 | 23,50 | n.d. | 61,00"},
        {2013, 0, 2, 0, "2,70 | 100,00 | n.d. | 100,00"},
        {2013, 2, 1, 0, "n.d. | n.d. | n.d. | n.d."},
        {2014, 0, 0, 0, "o.o. | o.o. | o.o. | o.o."},
        {2014, 0, 1, 1, "2,70 | 23,50 | 56,00 | 61,00"},
        {2014, 0, 2, 0, "2,70 | 100,00 | 100,00 | 100,00"},
        {2014, 1, 0, 0, "poroz. | poroz. | poroz. | poroz."},
        {2014, 1, 1, 1, "2,70 | 100,00 | 100,00 | 100,00"},
        {2015, 1, 1, 1, "2,70 | 23,50 | 56,00 | 61,00"},
        {2014, 1, 1, 0, "2,70 | 23,50 | 56,00 | 61,00"},
        {2015, 1, 2, 0, "2,70 | 100,00 | 100,00 | 100,00"},
        {2015, 3, 0, 0, "poroz. | poroz. | poroz. | poroz."},
        {2014, 2, 1, 1, "2,70 | 100,00 | 100,00 | 100,00"},
        {2014, 3, 1, 0, "2,70 | 23,50 | 56,00 | 61,00"},
        {2015, 2, 1, 0, "nie określona | 23,50 | 56,00 | 61,00"},
        {2016, 3, 2, 1, "nie określona | 100,00 | 100,00 | 100,00"},
    };
    const TPackFee rates = PackRates();
    for (const TCase &c : cases)
        EXPECT_EQ(PackTextsRow(PackCardListTexts(c.year, c.page, c.method, c.rateKind, &rates)), c.row)
            << c.year << " page " << c.page << " method " << c.method << " rate kind " << c.rateKind;
}

TEST(PackRateTexts, MultiMaterialCardsBefore2014FollowTheSingleMaterialMethod)
{
    const std::array<int, 4> methods{2, 0, 1, 0};
    EXPECT_EQ(PackCardMethod(methods, 2013, 1), 2);
    EXPECT_EQ(PackCardMethod(methods, 2013, 2), 1);
    EXPECT_EQ(PackCardMethod(methods, 2014, 1), 0);
    EXPECT_EQ(PackCardMethod(methods, 2014, 2), 1);
}
