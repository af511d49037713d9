#pragma once

// The arithmetic of invoice amounts: a line's amounts, a unit price moved
// between net and gross, the switches of price and discount modes, the VAT
// summary by rate and the invoice's totals. Amounts are worked out exactly in
// grosze (quantities in millionths) and rounded once, half a grosz away from
// zero, on the decimal value: 2.01 x 0.5 = 1.005 gives 1.01.

#include "BeanBase.h"

enum TInvoicePriceType : int {
    iptNet = 0,
    iptGross = 1,
};

enum TInvoiceDiscountType : int {
    idtPercent = 0,
    idtAmount = 1,
};

// The largest amount an invoice holds, of a line, of a rate's sum or of the
// invoice, net, VAT or gross: 9 999 999 999 999,99. The stored doubles keep
// every grosz up to it, and so do the JPK_V7M file and the amount in words.
// An amount beyond it is refused (EAppError) with its exact figure; nothing
// is ever cut to 64 bits.
constexpr qint64 kLargestInvoiceGrosze = 999'999'999'999'999;

// Grosze as Polish text, blanks between the thousands: "-1 234 567,89".
QString GroszeText(__int128 grosze);
// A value with `decimals` places in the same form ("1 234,5000").
QString PolishNumberText(double value, int decimals);

// The amount as whole grosze, as it is typed and stored (two decimals).
qint64 AmountInGrosze(double value);
// Grosze of a foreign currency in złoty at an exchange rate (of four
// decimals, as the bank's tables give it), rounded once, halves away from
// zero (art. 31a of the VAT act); refused beyond the largest amount.
qint64 ConvertedCents(qint64 cents, double exchangeRate);
// The VAT of an invoice in a foreign currency in złoty: each rate's VAT
// converted at the invoice's exchange rate, summed; grosze.
qint64 InvoiceVatInZloty(const TInvoice &invoice);
// The decimal places a quantity is shown with: three at least, six (the
// millionths the amounts take) at most, so 1,2345 Mg shows whole.
int QuantityPlaces(double count);
// The rate as a fraction (23 % gives 0.23); 0 without a rate.
double VatRateFraction(const TVatRatePtr &rate);
// The unit price less the discount (percent or amount per unit).
double UnitPriceAfterDiscount(const TInvoiceElement &line, int discountType);
// Net, VAT and gross of the line in the invoice's modes; a line whose amount
// does not fit is refused and left as it was.
void ComputeElementAmounts(TInvoiceElement &line, int priceType, int discountType);
// A unit price of an article or product given in `fromType`, as the invoice
// of `toType` takes it (unchanged when the two agree).
double UnitPriceInMode(double price, int fromType, int toType, const TVatRatePtr &rate);

// The lines keep their prices, read in the new mode; their amounts, the
// summary and the totals follow. While an editor still fills its controls
// (`filling`) only the summary and the totals are computed again.
void SwitchInvoicePriceType(TInvoice &invoice, int priceType, bool filling);
// The discounts above 0 converted with each line's own unit price (not while
// filling); the lines' amounts stay, the summary and the totals follow.
void SwitchInvoiceDiscountType(TInvoice &invoice, int discountType, bool filling);

// One row per rate description of the live lines, each rate's VAT computed
// once from its summed net (or gross); rows no live line uses stay flagged
// deleted with zero amounts. Then the totals. A sum that does not fit is
// refused before anything of the invoice changes.
void RecomputeVatSummary(TInvoice &invoice);
// Net, VAT and gross of the live summary rows; with the payment type
// "kompensata" the amount paid is the gross total; the amount left; the gross
// total in words.
void RecomputeInvoiceTotals(TInvoice &invoice);
