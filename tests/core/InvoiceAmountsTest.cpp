#include "AppErrors.h"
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

// The message of the refusal, empty when none.
template <typename F> QString Refusal(F &&action)
{
    try {
        action();
    } catch (const EAppError &error) {
        return error.Message();
    }
    return {};
}

QString TooLarge(const char *what, const char *figure)
{
    return QStringLiteral("%1 (%2) przekracza największą kwotę, jaką może mieć faktura: 9 999 999 999 999,99.")
        .arg(QString::fromUtf8(what), QString::fromUtf8(figure));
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
        // 2.01 x 0.5 = 1.005, half a grosz up (the value held in binary is
        // a hair below it); VAT 1.01 x 0.23 = 0.2323.
        {iptNet, idtPercent, 2.01, 0.5, 0, r23, 1.01, 0.23, 1.24},
        // 13.50 x 0.23 = 3.105 gives 3.11.
        {iptNet, idtPercent, 13.50, 1, 0, r23, 13.50, 3.11, 16.61},
        // 0.30 x 0.05 = 0.015 gives 0.02.
        {iptNet, idtPercent, 0.30, 1, 0, Rate(5, "5%"), 0.30, 0.02, 0.32},
        // 0.335 x 3 = 1.005 after 33 % off 0.50 (0.50 x 0.67 x 3 = 1.005).
        {iptNet, idtPercent, 0.50, 3, 33, r23, 1.01, 0.23, 1.24},
        {iptNet, idtPercent, 19.99, 3, 10, r23, 53.97, 12.41, 66.38},
        {iptGross, idtAmount, 19.99, 3, 2.00, r23, 43.88, 10.09, 53.97},
        {iptNet, idtPercent, 0.10, 1, 0, r23, 0.10, 0.02, 0.12},
        {iptGross, idtPercent, 0.99, 1, 0, r23, 0.80, 0.19, 0.99},
        // A margin line: gross prices at the exempt rate.
        {iptGross, idtPercent, 1500.00, 2, 10, zw, 2700.00, 0.00, 2700.00},
        // Correction lines round as their positive mirrors do.
        // -2.01 x 0.5 = -1.005 gives -1.01; VAT -1.01 x 0.23 = -0.2323.
        {iptNet, idtPercent, -2.01, 0.5, 0, r23, -1.01, -0.23, -1.24},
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

    // A correction line takes its value off its rate's sum: 10.00 - 1.01 =
    // 8.99, VAT 8.99 x 0.23 = 2.0677.
    TInvoice corrected = InvoiceOf(iptNet, idtPercent, {Line(10.00, 1, 0, r23), Line(-2.01, 0.5, 0, r23)});
    EXPECT_DOUBLE_EQ(corrected.price_netto, 8.99);
    EXPECT_DOUBLE_EQ(corrected.price_vat, 2.07);
    EXPECT_DOUBLE_EQ(corrected.price_brutto, 11.06);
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

namespace {

// The act's rounding done by hand in whole numbers: `hundredths` of a grosz
// (net in grosze x rate in percent) to grosze, 0.5 grosz and more up, the
// same way on both sides of zero.
qint64 HandRoundedHundredths(qint64 hundredths)
{
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    const qint64 grosze = (magnitude + 50) / 100;
    return hundredths < 0 ? -grosze : grosze;
}

} // namespace

// Every net amount from 0.01 to 2000.00 at every rate the program supplies:
// VAT = net x rate / 100 rounded to grosze, 0.5 grosz up ("końcówki od 0,5
// grosza zaokrągla się do 1 grosza"); gross = net + VAT. The mirrored
// correction amounts round as their positive mirrors.
TEST(InvoiceAmounts, EveryNetAmountUpToTwoThousandRoundsItsVatAsTheActDoes)
{
    const int rates[] = {23, 22, 8, 7, 5, 3, 0};
    for (const int percent : rates) {
        const auto rate = Rate(percent, "r");
        int differences = 0;
        for (qint64 net = 1; net <= 200000; ++net) {
            for (const qint64 sign : {1, -1}) {
                auto line = Line(double(sign * net) / 100.0, 1, 0, rate);
                ComputeElementAmounts(*line, iptNet, idtPercent);
                const qint64 vat = HandRoundedHundredths(sign * net * percent);
                if (AmountInGrosze(line->price_netto) != sign * net || AmountInGrosze(line->price_vat) != vat ||
                    AmountInGrosze(line->price_brutto) != sign * net + vat) {
                    if (++differences <= 5)
                        ADD_FAILURE() << "net " << sign * net << " gr at " << percent << " %: VAT " << line->price_vat
                                      << ", by the act " << vat << " gr";
                }
            }
        }
        EXPECT_EQ(differences, 0) << percent << " %";
    }
}

// The same range as gross amounts: VAT = gross x rate / (100 + rate), to
// grosze half up (written in whole numbers: 2 x gross x rate against
// 100 + rate), net = gross - VAT.
TEST(InvoiceAmounts, EveryGrossAmountUpToTwoThousandRoundsItsVatAsTheActDoes)
{
    const int rates[] = {23, 22, 8, 7, 5, 3, 0};
    for (const int percent : rates) {
        const auto rate = Rate(percent, "r");
        int differences = 0;
        for (qint64 gross = 1; gross <= 200000; ++gross) {
            auto line = Line(double(gross) / 100.0, 1, 0, rate);
            ComputeElementAmounts(*line, iptGross, idtPercent);
            const qint64 vat = (2 * gross * percent + 100 + percent) / (2 * (100 + percent));
            if (AmountInGrosze(line->price_vat) != vat || AmountInGrosze(line->price_netto) != gross - vat) {
                if (++differences <= 5)
                    ADD_FAILURE() << "gross " << gross << " gr at " << percent << " %: VAT " << line->price_vat
                                  << ", by the act " << vat << " gr";
            }
        }
        EXPECT_EQ(differences, 0) << percent << " %";
    }
}

// Price x quantity over every price from 0.01 to 3.00 and every quantity
// from 0.001 to 0.090 (27 000 pairs): net in grosze = price in grosze x
// quantity in thousandths / 1000, half up (2.01 x 0.5 = 1.005 gives 1.01).
// The products of larger prices and of whole quantities ride along.
TEST(InvoiceAmounts, PriceTimesQuantityRoundsTheDecimalProduct)
{
    const auto r23 = Rate(23, "23%");
    int differences = 0;
    auto check = [&](qint64 price, qint64 thousandths) {
        auto line = Line(double(price) / 100.0, double(thousandths) / 1000.0, 0, r23);
        ComputeElementAmounts(*line, iptNet, idtPercent);
        const qint64 net = (price * thousandths + 500) / 1000;
        if (AmountInGrosze(line->price_netto) != net && ++differences <= 5)
            ADD_FAILURE() << price << " gr x " << thousandths << " thousandths: " << line->price_netto << ", by hand "
                          << net << " gr";
    };
    for (qint64 price = 1; price <= 300; ++price)
        for (qint64 quantity = 1; quantity <= 90; ++quantity)
            check(price, quantity);
    const qint64 prices[] = {201, 1999, 12345, 99999, 123456, 9999999};
    const qint64 quantities[] = {500, 125, 1500, 2335, 3000, 12345, 999999};
    for (const qint64 price : prices)
        for (const qint64 quantity : quantities)
            check(price, quantity);
    EXPECT_EQ(differences, 0);

    // A mass of weighings in Mg with four decimals: 12.3455 Mg x 10.00 =
    // 123.455 gives 123.46; 0.0005 Mg x 10.00 = 0.005 gives 0.01.
    const struct
    {
        double count;
        double net;
    } masses[] = {{12.3455, 123.46}, {0.0005, 0.01}, {1.0004, 10.00}};
    for (const auto &m : masses) {
        auto line = Line(10.00, m.count, 0, r23);
        ComputeElementAmounts(*line, iptNet, idtPercent);
        EXPECT_DOUBLE_EQ(line->price_netto, m.net) << m.count;
    }
}

// The largest amount of an invoice is 9 999 999 999 999,99: a line, a rate's
// sum and the totals up to it are exact to the grosz; beyond it they are
// refused with their exact figure, worked out in 128 bits (a product cut to
// 64 bits once stored 539 976 597 407 x 1 000 000 000 000 as 281 640,96).
TEST(InvoiceAmounts, AnAmountBeyondTheLargestIsRefusedWithItsExactFigure)
{
    const auto r23 = Rate(23, "23%");
    const auto zw = Rate(0, "zw.");
    const struct
    {
        int priceType;
        int discountType;
        double price, count, discount;
        TVatRatePtr rate;
        double net, vat, gross;
        const char *what, *figure;
    } cases[] = {
        // 99 999 x 100 001 000,01 = 9 999 999 999 999,99 exactly.
        {iptNet, idtPercent, 100001000.01, 99999, 0, zw, 9999999999999.99, 0, 9999999999999.99, nullptr, nullptr},
        // VAT 813 008 130 081 299 gr x 0,23 = 186 991 869 918 698,77 gr.
        {iptNet, idtPercent, 8130081300812.99, 1, 0, r23, 8130081300812.99, 1869918699186.99, 9999999999999.98, nullptr,
         nullptr},
        // VAT 999 999 999 999 999 gr x 23 / 123 = 186 991 869 918 699,19 gr.
        {iptGross, idtPercent, 100001000.01, 99999, 0, r23, 8130081300813.00, 1869918699186.99, 9999999999999.99,
         nullptr, nullptr},
        // 99 999 x 100 001 000,02 = 10 000 000 000 999,98.
        {iptNet, idtPercent, 100001000.02, 99999, 0, zw, 0, 0, 0, "Wartość netto pozycji", "10 000 000 000 999,98"},
        {iptNet, idtPercent, -100001000.02, 99999, 0, zw, 0, 0, 0, "Wartość netto pozycji", "-10 000 000 000 999,98"},
        // The net fits, the gross (9 000 000 000 000,00 x 1,23) does not.
        {iptNet, idtPercent, 9000000, 1000000, 0, r23, 0, 0, 0, "Wartość brutto pozycji", "11 070 000 000 000,00"},
        {iptNet, idtPercent, 1e12, 539976597407, 0, r23, 0, 0, 0, "Wartość netto pozycji",
         "539 976 597 407 000 000 000 000,00"},
        {iptGross, idtPercent, 1e12, 1e12, 50, r23, 0, 0, 0, "Wartość brutto pozycji",
         "500 000 000 000 000 000 000 000,00"},
        {iptNet, idtAmount, 1e12, 1e12, 1, r23, 0, 0, 0, "Wartość netto pozycji", "999 999 999 999 000 000 000 000,00"},
    };
    for (const auto &c : cases) {
        auto line = Line(c.price, c.count, c.discount, c.rate);
        line->price_netto = line->price_vat = line->price_brutto = 1.23;
        const QString refusal = Refusal([&] { ComputeElementAmounts(*line, c.priceType, c.discountType); });
        if (c.what) {
            EXPECT_EQ(refusal, TooLarge(c.what, c.figure)) << c.price << " x " << c.count;
            // Refused, the line is as it was.
            EXPECT_DOUBLE_EQ(line->price_netto, 1.23);
            EXPECT_DOUBLE_EQ(line->price_brutto, 1.23);
            continue;
        }
        EXPECT_EQ(refusal, QString()) << c.price << " x " << c.count;
        EXPECT_EQ(AmountInGrosze(line->price_netto), AmountInGrosze(c.net)) << c.price << " x " << c.count;
        EXPECT_EQ(AmountInGrosze(line->price_vat), AmountInGrosze(c.vat)) << c.price << " x " << c.count;
        EXPECT_EQ(AmountInGrosze(line->price_brutto), AmountInGrosze(c.gross)) << c.price << " x " << c.count;
    }
    // Stored values no 64 bits hold, and products beyond 128 bits, are refused, never wrapped.
    auto stored = Line(1e20, 1, 0, r23);
    EXPECT_EQ(Refusal([&] { ComputeElementAmounts(*stored, iptNet, idtPercent); }),
              QStringLiteral("Wartości 100 000 000 000 000 000 000,00 nie można użyć na fakturze: jest zbyt duża."));
    auto vast = Line(9e16, 9e12, 0, r23);
    EXPECT_EQ(Refusal([&] { ComputeElementAmounts(*vast, iptNet, idtPercent); }),
              TooLarge("Wartość pozycji", "810 000 000 000 000 000 000 000 000 000,00"));

    // Lines that fit, whose rate's sum or whose invoice does not: the
    // invoice keeps its summary and totals.
    TInvoice invoice = InvoiceOf(iptNet, idtPercent, {Line(6000000000000, 1, 0, zw)});
    auto second = Line(6000000000000, 1, 0, zw);
    ComputeElementAmounts(*second, iptNet, idtPercent);
    invoice.Elements.push_back(second);
    EXPECT_EQ(Refusal([&] { RecomputeVatSummary(invoice); }),
              TooLarge("Wartość netto pozycji ze stawką zw.", "12 000 000 000 000,00"));
    ASSERT_EQ(invoice.Summaries.size(), 1u);
    EXPECT_DOUBLE_EQ(invoice.Summaries[0]->price_netto, 6000000000000);
    EXPECT_DOUBLE_EQ(invoice.price_brutto, 6000000000000);
    second->vat_rate = Rate(0, "np");
    EXPECT_EQ(Refusal([&] { RecomputeVatSummary(invoice); }),
              TooLarge("Wartość netto faktury", "12 000 000 000 000,00"));
    EXPECT_EQ(invoice.Summaries.size(), 1u);
    EXPECT_DOUBLE_EQ(invoice.price_netto, 6000000000000);

    // An amount in euro in złoty (art. 31a): up to the largest amount too.
    EXPECT_EQ(ConvertedCents(999999999999999, 1), 999999999999999);
    EXPECT_EQ(ConvertedCents(-999999999999999, 1), -999999999999999);
    EXPECT_EQ(Refusal([] { ConvertedCents(999999999999999, 4.2875); }),
              QStringLiteral("Kwota 9 999 999 999 999,99 po kursie 4,2875 to 42 874 999 999 999,96 zł, więcej niż "
                             "największa kwota, jaką może mieć faktura: 9 999 999 999 999,99 zł."));
}
