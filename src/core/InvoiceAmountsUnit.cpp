#include "InvoiceAmountsUnit.h"

#include "AmountInWordsUnit.h"
#include "AppErrors.h"
#include "BeansInvoices.h"

#include <QLocale>
#include <cmath>
#include <map>

namespace {

// Amounts are whole grosze, quantities whole millionths (the line editor
// takes thousandths, masses of weighings may carry more), percentages whole
// hundredths of a percent: every product and quotient below is exact, and
// each result is rounded once, half a grosz away from zero, as the VAT act
// rounds. Nothing is narrowed to 64 bits before it is known to fit.
using TExact = __int128;

// "-1234567.89" (digits, an optional point) with blanks between the thousands and a comma.
QString GroupedDigits(const QString &plain)
{
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    QString text;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text += QLatin1Char(' ');
        text += whole[i];
    }
    if (point >= 0)
        text += QLatin1Char(',') + digits.mid(point + 1);
    return negative ? QLatin1Char('-') + text : text;
}

QString LargestAmountText()
{
    return GroszeText(kLargestInvoiceGrosze);
}

[[noreturn]] void RefuseAmount(const QString &what, const QString &figure)
{
    throw EAppError(QStringLiteral("%1 (%2) przekracza największą kwotę, jaką może mieć faktura: %3.")
                        .arg(what, figure, LargestAmountText()));
}

bool Fits(TExact grosze)
{
    return grosze >= -TExact(kLargestInvoiceGrosze) && grosze <= TExact(kLargestInvoiceGrosze);
}

void CheckAmount(TExact grosze, const QString &what)
{
    if (!Fits(grosze))
        RefuseAmount(what, GroszeText(grosze));
}

// The value in whole units of 1 / scale; refused when 64 bits cannot hold it.
qint64 Units(double value, double scale)
{
    if (!std::isfinite(value))
        return 0;
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < 9.2e18))
        throw EAppError(
            QStringLiteral("Wartości %1 nie można użyć na fakturze: jest zbyt duża.").arg(PolishNumberText(value, 2)));
    return std::llround(scaled);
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
TExact DivideHalfUp(TExact numerator, TExact denominator)
{
    const bool negative = numerator < 0;
    const TExact magnitude = negative ? -numerator : numerator;
    // Quotient and remainder apart: twice a magnitude near 2^127 would not fit.
    TExact quotient = magnitude / denominator;
    if (magnitude % denominator >= denominator - magnitude % denominator)
        ++quotient;
    return negative ? -quotient : quotient;
}

double Amount(TExact grosze)
{
    return double(grosze) / 100.0;
}

// The VAT of a net amount, and of a gross amount, at `rate` hundredths of a
// percent; the amounts fit, so the products do.
TExact VatOfNet(TExact net, qint64 rate)
{
    return DivideHalfUp(net * rate, 10000);
}

TExact VatOfGross(TExact gross, qint64 rate)
{
    return DivideHalfUp(gross * rate, 10000 + rate);
}

bool IsCompensation(const TInvoice &invoice)
{
    return invoice.payment_type && invoice.payment_type->name.toLower() == QStringLiteral("kompensata");
}

// Net, VAT and gross of one amount (the net in net mode, the gross in gross
// mode), each checked; `what` names them ("Wartość %1 pozycji").
struct TAmounts
{
    TExact net = 0;
    TExact vat = 0;
    TExact gross = 0;
};

TAmounts AmountsOf(TExact amount, qint64 rate, int priceType, const QString &what)
{
    const bool gross = priceType == iptGross;
    CheckAmount(amount, what.arg(gross ? QStringLiteral("brutto") : QStringLiteral("netto")));
    TAmounts amounts;
    if (gross) {
        amounts.gross = amount;
        amounts.vat = VatOfGross(amount, rate);
        amounts.net = amount - amounts.vat;
        CheckAmount(amounts.net, what.arg(QStringLiteral("netto")));
    } else {
        amounts.net = amount;
        amounts.vat = VatOfNet(amount, rate);
        amounts.gross = amount + amounts.vat;
        CheckAmount(amounts.gross, what.arg(QStringLiteral("brutto")));
    }
    CheckAmount(amounts.vat, what.arg(QStringLiteral("VAT")));
    return amounts;
}

// The totals of the live rows' amounts, checked before any is taken.
TAmounts TotalsOf(const std::vector<TAmounts> &rows)
{
    TAmounts totals;
    for (const TAmounts &row : rows) {
        totals.net += row.net;
        totals.vat += row.vat;
        totals.gross += row.gross;
    }
    CheckAmount(totals.net, QStringLiteral("Wartość netto faktury"));
    CheckAmount(totals.vat, QStringLiteral("Wartość VAT faktury"));
    CheckAmount(totals.gross, QStringLiteral("Wartość brutto faktury"));
    return totals;
}

void SetTotals(TInvoice &invoice, const TAmounts &totals)
{
    invoice.price_netto = Amount(totals.net);
    invoice.price_vat = Amount(totals.vat);
    invoice.price_brutto = Amount(totals.gross);
    if (IsCompensation(invoice))
        invoice.amount_paid = invoice.price_brutto;
    invoice.amount_left = Amount(totals.gross - Grosze(invoice.amount_paid));
    invoice.amount_words = AmountInWords(invoice.currency, invoice.price_brutto);
}

} // namespace

QString GroszeText(__int128 grosze)
{
    const bool negative = grosze < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(grosze) : grosze;
    QString digits;
    do {
        digits.prepend(QLatin1Char(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude > 0 || digits.size() < 3);
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    return GroupedDigits(negative ? QLatin1Char('-') + digits : digits);
}

QString PolishNumberText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (std::fabs(value) < 1e15)
        return GroupedDigits(QString::number(value, 'f', decimals));
    // Further on a double's fixed form ends in binary noise (8,1e29 as "810
    // 000 000 000 000 069 586 ..."): its shortest exact form is written out.
    const QString shortest = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = shortest.indexOf(QLatin1Char('e'));
    QString digits = shortest.left(e).remove(QLatin1Char('.'));
    const int whole = shortest.mid(e + 1).toInt() + 1;
    while (digits.size() < whole + decimals)
        digits += QLatin1Char('0');
    QString plain = digits.left(whole);
    if (decimals > 0)
        plain += QLatin1Char('.') + digits.mid(whole, decimals);
    return GroupedDigits(value < 0 ? QLatin1Char('-') + plain : plain);
}

qint64 AmountInGrosze(double value)
{
    return Grosze(value);
}

qint64 ConvertedCents(qint64 cents, double exchangeRate)
{
    const qint64 rate = Units(exchangeRate, 10000.0);
    const TExact converted = DivideHalfUp(TExact(cents) * rate, 10000);
    if (!Fits(converted))
        throw EAppError(
            QStringLiteral("Kwota %1 po kursie %2 to %3 zł, więcej niż największa kwota, jaką może mieć "
                           "faktura: %4 zł.")
                .arg(GroszeText(cents), PolishNumberText(exchangeRate, 4), GroszeText(converted), LargestAmountText()));
    return qint64(converted);
}

qint64 InvoiceVatInZloty(const TInvoice &invoice)
{
    TExact total = 0;
    for (const TInvoiceSummaryPtr &row : invoice.Summaries)
        if (!row->Deleted)
            total += ConvertedCents(Grosze(row->price_vat), invoice.exchange_rate);
    CheckAmount(total, QStringLiteral("Podatek faktury w złotych"));
    return qint64(total);
}

int QuantityPlaces(double count)
{
    if (!std::isfinite(count) || !(std::fabs(count) < 1e12))
        return 3;
    qint64 millionths = std::llround(std::fabs(count) * 1e6);
    int places = 6;
    while (places > 3 && millionths % 10 == 0) {
        millionths /= 10;
        --places;
    }
    return places;
}

double VatRateFraction(const TVatRatePtr &rate)
{
    return rate ? rate->rate / 100.0 : 0.0;
}

double UnitPriceAfterDiscount(const TInvoiceElement &line, int discountType)
{
    if (discountType == idtAmount)
        return Amount(TExact(Grosze(line.unit_price)) - Grosze(line.discount));
    return double(TExact(Grosze(line.unit_price)) * (10000 - Units(line.discount, 100.0))) / 1000000.0;
}

void ComputeElementAmounts(TInvoiceElement &line, int priceType, int discountType)
{
    const qint64 rate = RateUnits(line.vat_rate);
    // The value in grosze times `scale`: price (grosze) x millionths, and
    // with a percentage the hundredths of a percent left after the discount.
    const TExact count = Millionths(line.count);
    TExact price = 0;
    TExact scale = 1000000;
    if (discountType == idtAmount) {
        price = TExact(Grosze(line.unit_price)) - Grosze(line.discount);
    } else {
        price = TExact(Grosze(line.unit_price)) * (10000 - Units(line.discount, 100.0));
        scale *= 10000;
    }
    TExact value = 0;
    if (__builtin_mul_overflow(price, count, &value)) {
        // Beyond 128 bits: the figure as near as a double tells it.
        using TWide = long double;
        RefuseAmount(QStringLiteral("Wartość pozycji"),
                     PolishNumberText(double(TWide(price) * TWide(count) / TWide(scale) / 100), 2));
    }
    const TAmounts amounts =
        AmountsOf(DivideHalfUp(value, scale), rate, priceType, QStringLiteral("Wartość %1 pozycji"));
    line.price_netto = Amount(amounts.net);
    line.price_vat = Amount(amounts.vat);
    line.price_brutto = Amount(amounts.gross);
}

double UnitPriceInMode(double price, int fromType, int toType, const TVatRatePtr &rate)
{
    if (fromType == toType)
        return price;
    const qint64 r = RateUnits(rate);
    const TExact converted = toType == iptGross ? DivideHalfUp(TExact(Grosze(price)) * (10000 + r), 10000)
                                                : DivideHalfUp(TExact(Grosze(price)) * 10000, 10000 + r);
    CheckAmount(converted, toType == iptGross ? QStringLiteral("Cena brutto") : QStringLiteral("Cena netto"));
    return Amount(converted);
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
    // The sums by rate description, in the order rows are found or made;
    // each rate's VAT from its summed net (or gross) at the rate of its
    // last line.
    struct TRateSum
    {
        QString description;
        TExact sum = 0;
        qint64 rate = 0;
        TAmounts amounts;
    };
    std::vector<TRateSum> sums;
    std::map<QString, std::size_t> byDescription;
    for (const TInvoiceElementPtr &line : invoice.Elements) {
        if (line->Deleted)
            continue;
        const QString description = line->vat_rate ? line->vat_rate->description : QString();
        auto found = byDescription.find(description);
        if (found == byDescription.end()) {
            found = byDescription.emplace(description, sums.size()).first;
            sums.push_back({description, 0, 0, {}});
        }
        TRateSum &sum = sums[found->second];
        sum.sum += Grosze(invoice.price_type == iptGross ? line->price_brutto : line->price_netto);
        sum.rate = RateUnits(line->vat_rate);
    }
    std::vector<TAmounts> rows;
    for (TRateSum &sum : sums) {
        sum.amounts = AmountsOf(sum.sum, sum.rate, invoice.price_type,
                                QStringLiteral("Wartość %1 pozycji ze stawką ") + sum.description);
        rows.push_back(sum.amounts);
    }
    const TAmounts totals = TotalsOf(rows);

    for (const TInvoiceSummaryPtr &row : invoice.Summaries) {
        row->price_netto = 0;
        row->price_vat = 0;
        row->price_brutto = 0;
        row->Deleted = true;
    }
    for (const TRateSum &sum : sums) {
        TInvoiceSummaryPtr row;
        for (const TInvoiceSummaryPtr &candidate : invoice.Summaries) {
            if (candidate->vat_rate.text() == sum.description) {
                row = candidate;
                break;
            }
        }
        if (!row) {
            row = std::make_shared<TInvoiceSummary>();
            row->vat_rate = sum.description;
            invoice.Summaries.push_back(row);
        }
        row->Deleted = false;
        row->price_netto = Amount(sum.amounts.net);
        row->price_vat = Amount(sum.amounts.vat);
        row->price_brutto = Amount(sum.amounts.gross);
    }
    SetTotals(invoice, totals);
}

void RecomputeInvoiceTotals(TInvoice &invoice)
{
    std::vector<TAmounts> rows;
    for (const TInvoiceSummaryPtr &row : invoice.Summaries)
        if (!row->Deleted)
            rows.push_back({Grosze(row->price_netto), Grosze(row->price_vat), Grosze(row->price_brutto)});
    SetTotals(invoice, TotalsOf(rows));
}
