/*
 * Turns text typed with a decimal comma into a non-negative number, or explains in Polish why it
 * is refused. The checks run from the most specific mistake to the general ones, and the first
 * that fails decides the message.
 */
#include "FeeNumberText.h"

#include "NumberColumns.h"

#include <QLocale>
#include <QRegularExpression>

std::optional<double> ParseFeeNumber(const QString &text, const QString &field, int decimals, QString *refusal)
{
    QString value = text.trimmed();
    // Pasted numbers may hold no-break spaces (U+00A0, U+202F); as plain spaces they pass through
    // the same grouping check.
    value.replace(QChar(0x00A0), QLatin1Char(' '));
    value.replace(QChar(0x202F), QLatin1Char(' '));
    // Spaces only between the thousands of the whole part ("1 000,5"), never
    // anywhere ("12 5" is no 125).
    static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}( \\d{3})+(,\\d*)?$"));
    // Spaces that do not fit the grouping stay in, so the number pattern below refuses the text.
    const bool spaced = value.contains(QLatin1Char(' '));
    if (spaced && grouped.match(value).hasMatch())
        value.remove(QLatin1Char(' '));
    const QString named = QStringLiteral("<sel>%1</sel>").arg(field);
    // The caller may pass a null refusal when only the result matters.
    const auto refuse = [&](const QString &message) -> std::optional<double> {
        if (refusal)
            *refusal = message;
        return std::nullopt;
    };
    if (value.isEmpty())
        return refuse(QStringLiteral("Należy wprowadzić pole %1").arg(named));
    if (value.contains(QLatin1Char('.')))
        return refuse(QStringLiteral("W polu %1 część dziesiętną oddziela się przecinkiem, np. 1,5").arg(named));
    static const QRegularExpression number(QStringLiteral("^-?\\d+(,\\d+)?$"));
    if (!number.match(value).hasMatch())
        return refuse(QStringLiteral("Pole %1 musi zawierać liczbę, np. 12,5").arg(named));
    // For "12,345" the comma is at 2 and the size is 6, so 6 - 2 - 1 = 3 decimals, too many where
    // 2 are allowed.
    const int comma = int(value.indexOf(QLatin1Char(',')));
    if (comma >= 0 && value.size() - comma - 1 > decimals)
        return refuse(QStringLiteral("Pole %1 może mieć najwyżej %2 %3 po przecinku")
                          .arg(named)
                          .arg(decimals)
                          .arg(decimals >= 2 && decimals <= 4 ? QStringLiteral("miejsca") : QStringLiteral("miejsc")));
    // A double keeps 15 significant digits exactly; more would be stored altered.
    QString digits = value;
    digits.remove(QLatin1Char(','));
    digits.remove(QLatin1Char('-'));
    // Leading zeros do not count as significant: "0,005" becomes "0005" and then "5", one digit.
    // The last digit is kept, so "0,00" ends as "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 15)
        return refuse(QStringLiteral("Pole %1 może mieć najwyżej 15 cyfr").arg(named));
    bool ok = false;
    const double result = QLocale(QLocale::Polish, QLocale::Poland).toDouble(value, &ok);
    if (!ok)
        return refuse(QStringLiteral("Pole %1 musi zawierać liczbę, np. 12,5").arg(named));
    // The patterns let a minus through so that a negative number gets this message and not the one
    // for text that is no number.
    if (result < 0)
        return refuse(QStringLiteral("Pole %1 nie może być ujemne").arg(named));
    return result;
}

QString FeeLimitRefusal(const QString &field, double limit)
{
    // Both values go in with one arg call, so a "%2" inside the field name would not be replaced.
    return QStringLiteral("Pole <sel>%1</sel> może wynosić najwyżej %2")
        .arg(field, GroupedNumber(limit, 0, QLatin1Char(' ')));
}
