/*
 * Spells an amount in Polish words. AmountInWords rounds the absolute value to a whole number of
 * grosze and splits it into złote and a remainder. NumberInWords then cuts the złote into groups
 * of three digits, GroupInWords spells each one and PluralForm picks the group name's form.
 * CurrencyWord needs only the last two digits of the złote. The functions share nothing but the
 * constant word tables, which they index by digit.
 */
#include "AmountInWordsUnit.h"

#include "AppErrors.h"
#include "ProgramUtils.h"
#include "Utf8Text.h"

#include <QStringList>
#include <cmath>

namespace {

const char *const UnitWords[] = {"zero", "jeden", "dwa",    "trzy",  "cztery",
                                 "pięć", "sześć", "siedem", "osiem", "dziewięć"};
const char *const Teens[] = {"dziesięć",   "jedenaście", "dwanaście",    "trzynaście",  "czternaście",
                             "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
// Indexed by the tens digit; 0 and 1 are empty because GroupInWords skips a zero and takes 10 to
// 19 from Teens.
const char *const Tens[] = {"",
                            "",
                            "dwadzieścia",
                            "trzydzieści",
                            "czterdzieści",
                            "pięćdziesiąt",
                            "sześćdziesiąt",
                            "siedemdziesiąt",
                            "osiemdziesiąt",
                            "dziewięćdziesiąt"};
const char *const Hundreds[] = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                                "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};

struct TGroupName
{
    const char *one;
    const char *few;
    const char *many;
};
// The row order is the loop index g in NumberInWords, whose bounds 3 and 4 depend on the number of
// rows.
const TGroupName GroupNames[] = {
    {"tysiąc", "tysiące", "tysięcy"},
    {"milion", "miliony", "milionów"},
    {"miliard", "miliardy", "miliardów"},
    {"bilion", "biliony", "bilionów"},
};

// Far beyond any invoice, and still exact in grosze as a 64-bit number.
constexpr double MaxAmount = 1e15;
} // namespace

QString GroupInWords(int value)
{
    // Keeps the table indexes below within 0..9.
    if (value <= 0 || value > 999)
        return S(UnitWords[0]);
    const int h = value / 100;
    const int t = value / 10 % 10;
    const int u = value % 10;
    QStringList words;
    if (h > 0)
        words << S(Hundreds[h]);
    // 215 has t = 1 and u = 5, so it ends in Teens[5], "piętnaście", and the units step is
    // skipped.
    if (t == 1)
        words << S(Teens[u]);
    else if (t >= 2)
        words << S(Tens[t]);
    if (u > 0 && t != 1)
        words << S(UnitWords[u]);
    return words.join(QLatin1Char(' '));
}

QString PluralForm(const QString &one, const QString &few, const QString &many, qint64 count)
{
    if (count == 1)
        return one;
    const qint64 lastTwo = count % 100;
    const qint64 last = count % 10;
    // 22 takes few, but 12 and 112 take many; 21 also takes many, since one is for exactly 1.
    if (last >= 2 && last <= 4 && !(lastTwo >= 11 && lastTwo <= 19))
        return few;
    return many;
}

QString NumberInWords(qint64 value)
{
    if (value <= 0)
        return S(UnitWords[0]);
    QStringList parts;
    // Group 0 (below a thousand) first, then thousands, millions, milliards;
    // whatever lies above the milliards is counted in billions.
    const int group0 = int(value % 1000);
    value /= 1000;
    if (group0 > 0)
        parts.prepend(GroupInWords(group0));
    for (int g = 0; g < 4 && value > 0; ++g) {
        // The last group takes all that is left, so its count can pass 999 and is then spelled by
        // a recursive call.
        const qint64 count = g < 3 ? value % 1000 : value;
        value = g < 3 ? value / 1000 : 0;
        if (count == 0)
            continue;
        const TGroupName &name = GroupNames[g];
        // A single group drops the numeral: 1000 is "tysiąc", not "jeden tysiąc".
        if (count == 1)
            parts.prepend(S(name.one));
        else
            parts.prepend((count < 1000 ? GroupInWords(int(count)) : NumberInWords(count)) + QLatin1Char(' ') +
                          PluralForm(S(name.one), S(name.few), S(name.many), count));
    }
    return parts.join(QLatin1Char(' '));
}

QString CurrencyWord(int lastTwoDigits, int currency)
{
    if (currency == acEuro)
        return QStringLiteral("euro");
    if (currency != acZloty)
        return {};
    const int r = lastTwoDigits;
    if (r < 20) {
        if (r == 1)
            return S("złoty");
        if (r >= 2 && r <= 4)
            return S("złote");
        return S("złotych");
    }
    const int last = r % 10;
    if (last >= 2 && last <= 4)
        return S("złote");
    return S("złotych");
}

QString AmountInWords(int currency, double amount)
{
    // NaN needs the isfinite test, as it would pass the comparison with MaxAmount.
    if (!std::isfinite(amount) || std::fabs(amount) >= MaxAmount)
        throw EConvertError(S("Kwota %1 jest zbyt duża, by zapisać ją słownie").arg(amount, 0, 'f', 2));
    // Grosze in 64 bits, rounded half up on the decimal value.
    const qint64 total = std::llround(RoundHalfUp(2, std::fabs(amount)) * 100);
    // Splitting after the rounding carries into the złote: 1.999 gives total 200, so 2 and 0/100.
    const qint64 whole = total / 100;
    const qint64 fraction = total % 100;
    QString text = NumberInWords(whole) + QLatin1Char(' ') + CurrencyWord(int(whole % 100), currency) +
                   QLatin1Char(' ') + QString::number(fraction) + QStringLiteral("/100");
    // An amount that rounds to zero gets no "minus".
    if (amount < 0 && total > 0)
        text.prepend(QStringLiteral("minus "));
    return text;
}
