#include "InvoiceAmountsUnit.h"

#include "AmountInWordsUnit.h"
#include "BeansInvoices.h"
#include "ProgramUtils.h"

namespace {

// Products and quotients are formed wider than double and rounded once, as
// the amounts were always computed.
using TWide = long double;

double Cents(TWide value)
{
    return RoundBinaryHalfUp(2, double(value));
}

bool IsCompensation(const TInvoice &invoice)
{
    return invoice.payment_type && invoice.payment_type->name.toLower() == QStringLiteral("kompensata");
}

} // namespace

double VatRateFraction(const TVatRatePtr &rate)
{
    return rate ? rate->rate / 100.0 : 0.0;
}

double UnitPriceAfterDiscount(const TInvoiceElement &line, int discountType)
{
    if (discountType == idtAmount)
        return double(TWide(line.unit_price) - TWide(line.discount));
    return double(TWide(line.unit_price) * (1 - TWide(line.discount) / 100));
}

void ComputeElementAmounts(TInvoiceElement &line, int priceType, int discountType)
{
    const TWide r = VatRateFraction(line.vat_rate);
    const TWide value = TWide(UnitPriceAfterDiscount(line, discountType)) * TWide(line.count);
    if (priceType == iptGross) {
        line.price_brutto = Cents(value);
        line.price_vat = Cents(TWide(line.price_brutto) * r / (1 + r));
        line.price_netto = Cents(TWide(line.price_brutto) - TWide(line.price_vat));
    } else {
        line.price_netto = Cents(value);
        line.price_vat = Cents(TWide(line.price_netto) * r);
        line.price_brutto = Cents(TWide(line.price_netto) + TWide(line.price_vat));
    }
}

double UnitPriceInMode(double price, int fromType, int toType, const TVatRatePtr &rate)
{
    const TWide r = VatRateFraction(rate);
    if (fromType == toType)
        return price;
    if (toType == iptGross)
        return Cents((1 + r) * TWide(price));
    return Cents(TWide(price) / (1 + r));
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
        const TWide r = VatRateFraction(line->vat_rate);
        if (invoice.price_type == iptGross) {
            row->price_brutto = Cents(TWide(row->price_brutto) + TWide(line->price_brutto));
            row->price_vat = Cents(TWide(row->price_brutto) * r / (1 + r));
            row->price_netto = Cents(TWide(row->price_brutto) - TWide(row->price_vat));
        } else {
            row->price_netto = Cents(TWide(row->price_netto) + TWide(line->price_netto));
            row->price_vat = Cents(TWide(row->price_netto) * r);
            row->price_brutto = Cents(TWide(row->price_netto) + TWide(row->price_vat));
        }
    }
    RecomputeInvoiceTotals(invoice);
}

void RecomputeInvoiceTotals(TInvoice &invoice)
{
    TWide netto = 0;
    TWide vat = 0;
    TWide brutto = 0;
    for (const TInvoiceSummaryPtr &row : invoice.Summaries) {
        if (row->Deleted)
            continue;
        netto += row->price_netto;
        vat += row->price_vat;
        brutto += row->price_brutto;
    }
    invoice.price_netto = Cents(netto);
    invoice.price_vat = Cents(vat);
    invoice.price_brutto = Cents(brutto);
    if (IsCompensation(invoice))
        invoice.amount_paid = invoice.price_brutto;
    invoice.amount_left = Cents(TWide(invoice.price_brutto) - TWide(invoice.amount_paid));
    invoice.amount_words = AmountInWords(invoice.currency, invoice.price_brutto);
}
