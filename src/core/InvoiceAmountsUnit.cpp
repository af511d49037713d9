#include "InvoiceAmountsUnit.h"

#include "AmountInWordsUnit.h"
#include "BeansInvoices.h"

#include <cmath>

namespace {

// Amounts are whole grosze, quantities whole millionths (the line editor
// takes thousandths, masses of weighings may carry more), percentages whole
// hundredths of a percent: every product and quotient below is exact, and
// each result is rounded once, half a grosz away from zero, as the VAT act
// rounds.
using TExact = __int128;

qint64 Units(double value, double scale)
{
    if (!std::isfinite(value))
        return 0;
    return std::llround(value * scale);
}

qint64 Grosze(double value)
{
    return Units(value, 100.0);
}

qint64 Millionths(double value)
{
    return Units(value, 1000000.0);
}

// Hundredths of a percent (23 % gives 2300).
qint64 RateUnits(const TVatRatePtr &rate)
{
    return rate ? Units(rate->rate, 100.0) : 0;
}

// numerator / denominator (denominator above 0), an exact half away from zero.
qint64 DivideHalfUp(TExact numerator, TExact denominator)
{
    const bool negative = numerator < 0;
    const TExact magnitude = negative ? -numerator : numerator;
    const TExact quotient = (2 * magnitude + denominator) / (2 * denominator);
    return qint64(negative ? -quotient : quotient);
}

double Amount(qint64 grosze)
{
    return double(grosze) / 100.0;
}

// The VAT of a net amount, and of a gross amount, at `rate` hundredths of a percent.
qint64 VatOfNet(qint64 net, qint64 rate)
{
    return DivideHalfUp(TExact(net) * rate, 10000);
}

qint64 VatOfGross(qint64 gross, qint64 rate)
{
    return DivideHalfUp(TExact(gross) * rate, 10000 + rate);
}

bool IsCompensation(const TInvoice &invoice)
{
    return invoice.payment_type && invoice.payment_type->name.toLower() == QStringLiteral("kompensata");
}

} // namespace

qint64 AmountInGrosze(double value)
{
    return Grosze(value);
}

qint64 ConvertedCents(qint64 cents, double exchangeRate)
{
    const qint64 rate = std::llround(exchangeRate * 10000);
    const __int128 product = static_cast<__int128>(cents) * rate;
    const __int128 half = product < 0 ? -5000 : 5000;
    return static_cast<qint64>((product + half) / 10000);
}

qint64 InvoiceVatInZloty(const TInvoice &invoice)
{
    qint64 total = 0;
    for (const TInvoiceSummaryPtr &row : invoice.Summaries)
        if (!row->Deleted)
            total += ConvertedCents(Grosze(row->price_vat), invoice.exchange_rate);
    return total;
}

double VatRateFraction(const TVatRatePtr &rate)
{
    return rate ? rate->rate / 100.0 : 0.0;
}

double UnitPriceAfterDiscount(const TInvoiceElement &line, int discountType)
{
    if (discountType == idtAmount)
        return Amount(Grosze(line.unit_price) - Grosze(line.discount));
    return double(TExact(Grosze(line.unit_price)) * (10000 - Units(line.discount, 100.0))) / 1000000.0;
}

void ComputeElementAmounts(TInvoiceElement &line, int priceType, int discountType)
{
    const qint64 rate = RateUnits(line.vat_rate);
    // The value in grosze times `scale`: price (grosze) x millionths, and
    // with a percentage the hundredths of a percent left after the discount.
    TExact value = 0;
    TExact scale = 1000000;
    if (discountType == idtAmount) {
        value = TExact(Grosze(line.unit_price) - Grosze(line.discount)) * Millionths(line.count);
    } else {
        value = TExact(Grosze(line.unit_price)) * (10000 - Units(line.discount, 100.0)) * Millionths(line.count);
        scale *= 10000;
    }
    const qint64 amount = DivideHalfUp(value, scale);
    if (priceType == iptGross) {
        const qint64 vat = VatOfGross(amount, rate);
        line.price_brutto = Amount(amount);
        line.price_vat = Amount(vat);
        line.price_netto = Amount(amount - vat);
    } else {
        const qint64 vat = VatOfNet(amount, rate);
        line.price_netto = Amount(amount);
        line.price_vat = Amount(vat);
        line.price_brutto = Amount(amount + vat);
    }
}

double UnitPriceInMode(double price, int fromType, int toType, const TVatRatePtr &rate)
{
    if (fromType == toType)
        return price;
    const qint64 r = RateUnits(rate);
    if (toType == iptGross)
        return Amount(DivideHalfUp(TExact(Grosze(price)) * (10000 + r), 10000));
    return Amount(DivideHalfUp(TExact(Grosze(price)) * 10000, 10000 + r));
}

void SwitchInvoicePriceType(TInvoice &invoice, int priceType, bool filling)
{
    invoice.price_type = priceType;
    if (!filling) {
        for (const TInvoiceElementPtr &line : invoice.Elements)
            ComputeElementAmounts(*line, priceType, invoice.discount_type);
    }
    RecomputeVatSummary(invoice);
}

void SwitchInvoiceDiscountType(TInvoice &invoice, int discountType, bool filling)
{
    using TWide = long double;
    if (!filling && discountType != invoice.discount_type) {
        for (const TInvoiceElementPtr &line : invoice.Elements) {
            if (line->discount <= 0)
                continue;
            if (discountType == idtAmount)
                line->discount = double(TWide(line->discount) * TWide(line->unit_price) / 100);
            else if (line->unit_price != 0)
                line->discount = double(TWide(line->discount) / TWide(line->unit_price) * 100);
        }
    }
    invoice.discount_type = discountType;
    RecomputeVatSummary(invoice);
}

void RecomputeVatSummary(TInvoice &invoice)
{
    for (const TInvoiceSummaryPtr &row : invoice.Summaries) {
        row->price_netto = 0;
        row->price_vat = 0;
        row->price_brutto = 0;
        row->Deleted = true;
    }
    for (const TInvoiceElementPtr &line : invoice.Elements) {
        if (line->Deleted)
            continue;
        const QString description = line->vat_rate ? line->vat_rate->description : QString();
        TInvoiceSummaryPtr row;
        for (const TInvoiceSummaryPtr &candidate : invoice.Summaries) {
            if (candidate->vat_rate.text() == description) {
                row = candidate;
                break;
            }
        }
        if (!row) {
            row = std::make_shared<TInvoiceSummary>();
            row->vat_rate = description;
            invoice.Summaries.push_back(row);
        }
        row->Deleted = false;
        const qint64 rate = RateUnits(line->vat_rate);
        if (invoice.price_type == iptGross) {
            const qint64 gross = Grosze(row->price_brutto) + Grosze(line->price_brutto);
            const qint64 vat = VatOfGross(gross, rate);
            row->price_brutto = Amount(gross);
            row->price_vat = Amount(vat);
            row->price_netto = Amount(gross - vat);
        } else {
            const qint64 net = Grosze(row->price_netto) + Grosze(line->price_netto);
            const qint64 vat = VatOfNet(net, rate);
            row->price_netto = Amount(net);
            row->price_vat = Amount(vat);
            row->price_brutto = Amount(net + vat);
        }
    }
    RecomputeInvoiceTotals(invoice);
}

void RecomputeInvoiceTotals(TInvoice &invoice)
{
    qint64 netto = 0;
    qint64 vat = 0;
    qint64 brutto = 0;
    for (const TInvoiceSummaryPtr &row : invoice.Summaries) {
        if (row->Deleted)
            continue;
        netto += Grosze(row->price_netto);
        vat += Grosze(row->price_vat);
        brutto += Grosze(row->price_brutto);
    }
    invoice.price_netto = Amount(netto);
    invoice.price_vat = Amount(vat);
    invoice.price_brutto = Amount(brutto);
    if (IsCompensation(invoice))
        invoice.amount_paid = invoice.price_brutto;
    invoice.amount_left = Amount(brutto - Grosze(invoice.amount_paid));
    invoice.amount_words = AmountInWords(invoice.currency, invoice.price_brutto);
}
