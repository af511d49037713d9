#include "BeansInvoices.h"
#include "InvoiceAmountsUnit.h"

#include <gtest/gtest.h>

namespace {

TVatRatePtr Rate(double percent, const char *description)
{
    auto rate = std::make_shared<TVatRate>();
    rate->rate = percent;
    rate->description = QString::fromUtf8(description);
    return rate;
}

TInvoiceElementPtr Line(double price, double count, double discount, const TVatRatePtr &rate)
{
    auto line = std::make_shared<TInvoiceElement>();
    line->unit_price = price;
    line->count = count;
    line->discount = discount;
    line->vat_rate = rate;
    return line;
}

// An invoice of the lines, each computed as its line editor confirms it.
TInvoice InvoiceOf(int priceType, int discountType, std::initializer_list<TInvoiceElementPtr> lines)
{
    TInvoice invoice;
    invoice.price_type = priceType;
    invoice.discount_type = discountType;
    for (const TInvoiceElementPtr &line : lines) {
        ComputeElementAmounts(*line, priceType, discountType);
        invoice.Elements.push_back(line);
    }
    RecomputeVatSummary(invoice);
    return invoice;
}

} // namespace

TEST(InvoiceAmounts, LineAmountsInBothPriceModes)
{
    const auto r23 = Rate(23, "23%");
    const auto r8 = Rate(8, "8%");
    const auto zw = Rate(0, "zw.");
    const struct
    {
        int priceType;
        int discountType;
        double price, count, discount;
        TVatRatePtr rate;
        double net, vat, gross;
    } cases[] = {
        {iptNet, idtPercent, 10.00, 3, 0, r23, 30.00, 6.90, 36.90},
        {iptGross, idtPercent, 12.30, 1, 0, r23, 10.00, 2.30, 12.30},
        {iptGross, idtPercent, 100.00, 1, 0, r8, 92.59, 7.41, 100.00},
        // 2.01 x 0.5 is held just below 1.005.
        {iptNet, idtPercent, 2.01, 0.5, 0, r23, 1.00, 0.23, 1.23},
        {iptNet, idtPercent, 19.99, 3, 10, r23, 53.97, 12.41, 66.38},
        {iptGross, idtAmount, 19.99, 3, 2.00, r23, 43.88, 10.09, 53.97},
        {iptNet, idtPercent, 0.10, 1, 0, r23, 0.10, 0.02, 0.12},
        {iptGross, idtPercent, 0.99, 1, 0, r23, 0.80, 0.19, 0.99},
        // A margin line: gross prices at the exempt rate.
        {iptGross, idtPercent, 1500.00, 2, 10, zw, 2700.00, 0.00, 2700.00},
        // Correction lines round as their positive mirrors do.
        {iptNet, idtPercent, -2.01, 0.5, 0, r23, -1.00, -0.23, -1.23},
        {iptNet, idtPercent, -19.99, 3, 10, r23, -53.97, -12.41, -66.38},
        {iptGross, idtPercent, -100.00, 1, 0, r8, -92.59, -7.41, -100.00},
        {iptNet, idtPercent, 5.35, -1, 0, r23, -5.35, -1.23, -6.58},
    };
    for (const auto &c : cases) {
        auto line = Line(c.price, c.count, c.discount, c.rate);
        ComputeElementAmounts(*line, c.priceType, c.discountType);
        EXPECT_DOUBLE_EQ(line->price_netto, c.net) << c.price << " x " << c.count;
        EXPECT_DOUBLE_EQ(line->price_vat, c.vat) << c.price << " x " << c.count;
        EXPECT_DOUBLE_EQ(line->price_brutto, c.gross) << c.price << " x " << c.count;
    }
}

TEST(InvoiceAmounts, TheSummaryTakesEachRatesVatOnceFromItsSum)
{
    const auto r23 = Rate(23, "23%");
    const auto r8 = Rate(8, "8%");
    // Three lines of 0.10 have VAT 0.02 each; their rate's VAT is 0.07.
    TInvoice net =
        InvoiceOf(iptNet, idtPercent,
                  {Line(0.10, 1, 0, r23), Line(0.10, 1, 0, r23), Line(0.10, 1, 0, r23), Line(50.5, 1, 0, r8)});
    ASSERT_EQ(net.Summaries.size(), 2u);
    EXPECT_EQ(net.Summaries[0]->vat_rate.text(), QStringLiteral("23%"));
    EXPECT_DOUBLE_EQ(net.Summaries[0]->price_netto, 0.30);
    EXPECT_DOUBLE_EQ(net.Summaries[0]->price_vat, 0.07);
    EXPECT_DOUBLE_EQ(net.Summaries[0]->price_brutto, 0.37);
    EXPECT_DOUBLE_EQ(net.Summaries[1]->price_vat, 4.04);
    EXPECT_DOUBLE_EQ(net.price_netto, 50.80);
    EXPECT_DOUBLE_EQ(net.price_vat, 4.11);
    EXPECT_DOUBLE_EQ(net.price_brutto, 54.91);
    EXPECT_DOUBLE_EQ(net.amount_left, 54.91);
    EXPECT_EQ(net.amount_words.text(), QStringLiteral("pięćdziesiąt cztery złote 91/100"));

    TInvoice gross = InvoiceOf(iptGross, idtPercent,
                               {Line(0.99, 1, 0, r23), Line(0.99, 1, 0, r23), Line(0.99, 1, 0, r23),
                                Line(0.99, 1, 0, r23), Line(0.99, 1, 0, r23)});
    ASSERT_EQ(gross.Summaries.size(), 1u);
    EXPECT_DOUBLE_EQ(gross.Summaries[0]->price_brutto, 4.95);
    EXPECT_DOUBLE_EQ(gross.Summaries[0]->price_vat, 0.93);
    EXPECT_DOUBLE_EQ(gross.Summaries[0]->price_netto, 4.02);

    // A correction line takes its value off its rate's sum.
    TInvoice corrected = InvoiceOf(iptNet, idtPercent, {Line(10.00, 1, 0, r23), Line(-2.01, 0.5, 0, r23)});
    EXPECT_DOUBLE_EQ(corrected.price_netto, 9.00);
    EXPECT_DOUBLE_EQ(corrected.price_vat, 2.07);
    EXPECT_DOUBLE_EQ(corrected.price_brutto, 11.07);
}

TEST(InvoiceAmounts, ARateNoLiveLineUsesStaysFlaggedDeletedAndUncounted)
{
    const auto r23 = Rate(23, "23%");
    const auto r8 = Rate(8, "8%");
    TInvoice invoice = InvoiceOf(iptNet, idtPercent, {Line(10, 1, 0, r23), Line(100, 1, 0, r8)});
    invoice.Summaries[1]->Id = 77; // stored
    invoice.Elements[1]->Deleted = true;
    RecomputeVatSummary(invoice);
    ASSERT_EQ(invoice.Summaries.size(), 2u);
    EXPECT_TRUE(invoice.Summaries[1]->Deleted);
    EXPECT_DOUBLE_EQ(invoice.Summaries[1]->price_netto, 0);
    EXPECT_DOUBLE_EQ(invoice.Summaries[1]->price_brutto, 0);
    EXPECT_FALSE(invoice.Summaries[0]->Deleted);
    EXPECT_DOUBLE_EQ(invoice.price_brutto, 12.30);

    // The lines come back: the stored row is used again.
    invoice.Elements[1]->Deleted = false;
    RecomputeVatSummary(invoice);
    EXPECT_EQ(invoice.Summaries.size(), 2u);
    EXPECT_FALSE(invoice.Summaries[1]->Deleted);
    EXPECT_DOUBLE_EQ(invoice.price_brutto, 120.30);
}

TEST(InvoiceAmounts, ModeSwitchesReadOrConvertTheLinesAsTheySay)
{
    const auto r23 = Rate(23, "23%");
    TInvoice invoice = InvoiceOf(iptNet, idtPercent, {Line(50.00, 1, 10, r23)});
    SwitchInvoiceDiscountType(invoice, idtAmount, false);
    EXPECT_DOUBLE_EQ(invoice.Elements[0]->discount, 5.00);
    EXPECT_DOUBLE_EQ(invoice.Elements[0]->price_netto, 45.00); // the amounts stay
    SwitchInvoiceDiscountType(invoice, idtPercent, false);
    EXPECT_DOUBLE_EQ(invoice.Elements[0]->discount, 10.0);

    // Prices are read in the new mode, not converted.
    SwitchInvoicePriceType(invoice, iptGross, false);
    EXPECT_DOUBLE_EQ(invoice.Elements[0]->unit_price, 50.00);
    EXPECT_DOUBLE_EQ(invoice.Elements[0]->price_brutto, 45.00);
    EXPECT_DOUBLE_EQ(invoice.price_brutto, 45.00);
    // While an editor fills its controls the lines stay as they are.
    SwitchInvoicePriceType(invoice, iptNet, true);
    EXPECT_DOUBLE_EQ(invoice.Elements[0]->price_brutto, 45.00);
    SwitchInvoiceDiscountType(invoice, idtAmount, true);
    EXPECT_DOUBLE_EQ(invoice.Elements[0]->discount, 10.0);

    EXPECT_DOUBLE_EQ(UnitPriceInMode(10.00, iptNet, iptGross, r23), 12.30);
    EXPECT_DOUBLE_EQ(UnitPriceInMode(12.30, iptGross, iptNet, r23), 10.00);
    EXPECT_DOUBLE_EQ(UnitPriceInMode(12.345, iptGross, iptGross, r23), 12.345);
}

TEST(InvoiceAmounts, CompensationPaysTheNewGrossTotalAtEveryChange)
{
    const auto r23 = Rate(23, "23%");
    TInvoice invoice = InvoiceOf(iptNet, idtPercent, {Line(10.00, 3, 0, r23)});
    invoice.payment_type = std::make_shared<TInvoicePaymentType>();
    invoice.payment_type->name = QStringLiteral("KompensatA");
    RecomputeVatSummary(invoice);
    EXPECT_DOUBLE_EQ(invoice.amount_paid, 36.90);
    EXPECT_DOUBLE_EQ(invoice.amount_left, 0);
    auto second = Line(1.00, 1, 0, r23);
    ComputeElementAmounts(*second, iptNet, idtPercent);
    invoice.Elements.push_back(second);
    RecomputeVatSummary(invoice);
    EXPECT_DOUBLE_EQ(invoice.amount_paid, 38.13);
    EXPECT_DOUBLE_EQ(invoice.amount_left, 0);

    invoice.payment_type->name = QStringLiteral("przelew");
    invoice.amount_paid = 10;
    RecomputeInvoiceTotals(invoice);
    EXPECT_DOUBLE_EQ(invoice.amount_paid, 10);
    EXPECT_DOUBLE_EQ(invoice.amount_left, 28.13);
}
