/*
 * Turns numbers, dates and other values into report text by Delphi's formatting rules, with a
 * decimal comma. Numbers pass through TDecimal: ToDecimal() takes the shortest decimal form of the
 * double, rounding works on those digits, and the text functions lay them out. DelphiFormat()
 * walks a pattern of % specifiers and draws on the argument list, while FormatFloat() chooses a
 * section of its pattern and lets ApplySection() fill the digit places.
 */
#include "ReportFormat.h"

#include "ReportErrors.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

const QChar DecimalSign = QLatin1Char(',');
// A non-breaking space, so a grouped number is not torn apart at a line end. NumericValue()
// removes it again when it reads text.
const QChar GroupSign = QChar(0x00A0);

// A decimal number: value = 0.d1d2d3... * 10^exponent, so "exponent" digits
// stand before the decimal sign. No digits means zero.
struct TDecimal
{
    // StripZeros() keeps the digits free of leading and trailing zeros, which leaves an empty
    // array as the form of zero. 1234.5 is digits 12345 with exponent 4; 0.05 is digit 5 with
    // exponent -1.
    bool negative = false;
    QByteArray digits;
    int exponent = 0;

    bool IsZero() const { return digits.isEmpty(); }
    // The digit at a position counted from the first digit; 0 outside.
    char DigitAt(int index) const { return index >= 0 && index < digits.size() ? digits[index] : '0'; }
};

// Each leading zero dropped lowers the exponent by one, while trailing zeros go without changing
// the value. Zero ends up with exponent 0.
void StripZeros(TDecimal &d)
{
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    int lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    if (lead > 0) {
        d.digits.remove(0, lead);
        d.exponent -= lead;
    }
    if (d.digits.isEmpty())
        d.exponent = 0;
}

// The shortest decimal text that reads back as the same double.
TDecimal ToDecimal(double value)
{
    TDecimal d;
    d.negative = std::signbit(value);
    // The text has one digit before the point, as in 1.2345e+03. TDecimal puts its point before
    // the first digit, hence the exponent plus one.
    const QByteArray text = QByteArray::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf('e');
    QByteArray mantissa = text.left(e);
    mantissa.replace(".", "");
    d.digits = mantissa;
    d.exponent = text.mid(e + 1).toInt() + 1;
    StripZeros(d);
    return d;
}

// Keeps the first "keep" digits, rounding half away from zero.
void RoundDigits(TDecimal &d, int keep)
{
    if (keep >= d.digits.size())
        return;
    // The cut lies more than one place left of the first digit, so nothing can round up: 0.004 at
    // one decimal has keep = -2 + 1 = -1 and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // keep may be 0: 0.05 at one decimal loses its only digit, rounds up and becomes 0.1. Since
    // the digits come from the shortest decimal text, 1.005 at two decimals gives 1.01, although
    // the double itself lies slightly below 1.005.
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        // The carry runs left over nines. For 9.96 at one decimal, 99 turns into 00, a 1 goes in
        // front and the exponent rises from 1 to 2, which makes 10.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend('1');
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    StripZeros(d);
}

// The digits before the decimal sign number "exponent", so 1234.567 at one decimal keeps 4 + 1 = 5
// digits and gives 1234.6.
void RoundToDecimals(TDecimal &d, int decimals)
{
    if (!d.IsZero())
        RoundDigits(d, d.exponent + decimals);
}

void RoundToSignificant(TDecimal &d, int significant)
{
    if (!d.IsZero())
        RoundDigits(d, significant);
}

QString GroupDigits(const QString &digits)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += GroupSign;
        out += digits[i];
    }
    return out;
}

// The integer digits of an already rounded decimal ("0" for none).
QString IntegerDigits(const TDecimal &d)
{
    QString out;
    // DigitAt() supplies zeros past the stored digits: digits 12 with exponent 4 give 1200.
    for (int i = 0; i < d.exponent; ++i)
        out += QLatin1Char(d.DigitAt(i));
    return out.isEmpty() ? QStringLiteral("0") : out;
}

QString FractionDigits(const TDecimal &d, int decimals)
{
    QString out;
    // With a negative exponent the first positions lie before the stored digits and read as zeros:
    // 0.05 at two decimals reads positions -1 and 0 and gives 05.
    for (int i = 0; i < decimals; ++i)
        out += QLatin1Char(d.DigitAt(d.exponent + i));
    return out;
}

QString FixedText(double value, int decimals, bool grouping)
{
    TDecimal d = ToDecimal(value);
    RoundToDecimals(d, decimals);
    QString text = IntegerDigits(d);
    if (grouping)
        text = GroupDigits(text);
    if (decimals > 0)
        text += DecimalSign + FractionDigits(d, decimals);
    // The sign is decided after rounding, so -0.004 at two decimals prints as 0,00 without a
    // minus.
    return (d.negative && !d.IsZero() ? QStringLiteral("-") : QString()) + text;
}

QString ExponentText(int exponent, int minDigits, bool alwaysSign)
{
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < minDigits)
        digits.prepend(QLatin1Char('0'));
    if (exponent < 0)
        return QLatin1Char('-') + digits;
    return alwaysSign ? QLatin1Char('+') + digits : digits;
}

// "d,ddd...E+ddd" with "significant" digits in all.
QString ScientificText(double value, int significant, int exponentDigits)
{
    TDecimal d = ToDecimal(value);
    RoundToSignificant(d, significant);
    // One digit stands before the decimal sign here, none in TDecimal, hence the minus one. 1234.5
    // with four significant and three exponent digits prints as 1,235E+003.
    const int exponent = d.IsZero() ? 0 : d.exponent - 1;
    QString text(QLatin1Char(d.DigitAt(0)));
    if (significant > 1) {
        text += DecimalSign;
        for (int i = 1; i < significant; ++i)
            text += QLatin1Char(d.DigitAt(i));
    }
    text += QLatin1Char('E') + ExponentText(exponent, exponentDigits, true);
    return (d.negative && !d.IsZero() ? QStringLiteral("-") : QString()) + text;
}

// Delphi's general format: fixed while the integer digits fit the precision
// and the value is not tiny, scientific otherwise; no trailing zeros.
QString GeneralText(double value, int precision)
{
    TDecimal d = ToDecimal(value);
    RoundToSignificant(d, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    // 0.0001 has exponent -3 and stays fixed, while 0.00001 has -4 and prints as 1E-05. 1234.5 at
    // precision 3 has exponent 4 and becomes 1,23E+03.
    if (d.exponent > precision || d.exponent < -3) {
        QString text(QLatin1Char(d.digits[0]));
        if (d.digits.size() > 1)
            text += DecimalSign + QString::fromLatin1(d.digits.mid(1));
        return sign + text + QLatin1Char('E') + ExponentText(d.exponent - 1, 2, true);
    }
    QString text = IntegerDigits(d);
    const int decimals = int(d.digits.size()) - d.exponent;
    if (decimals > 0)
        text += DecimalSign + FractionDigits(d, decimals);
    return sign + text;
}

[[noreturn]] void ThrowFormatError(const QString &specifier)
{
    throw EReportError(QStringLiteral("Niepoprawny format \"%1\" lub argument niezgodny z formatem").arg(specifier));
}

} // namespace

// Bool is not numeric here: NumericValue() converts it in a branch of its own, and the number
// specifiers of DelphiFormat() refuse it.
bool IsNumericValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Null counts as 0 and Bool as 0 or 1. Text may use either decimal sign, so "12,50" reads as 12.5,
// but "1.234,5" ends up with two points and throws, as does a value of another type that is not
// null.
double NumericValue(const QVariant &value)
{
    if (IsNumericValue(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        text.remove(GroupSign);
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number;
    }
    throw EReportError(QStringLiteral("Wartość \"%1\" nie jest liczbą").arg(value.toString()));
}

QString ReportDisplayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0,3.
        return GeneralText(value.toDouble(), 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight is treated as a date without a time, so the clock part is left out.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString DelphiFormat(const QString &format, const QVariantList &args)
{
    QString out;
    int nextArg = 0;
    const int n = int(format.size());
    int i = 0;
    auto takeArg = [&](const QString &specifier) -> const QVariant & {
        if (nextArg >= args.size())
            ThrowFormatError(specifier);
        return args[nextArg++];
    };
    while (i < n) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const int start = i++;
        if (i < n && format[i] == QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        // Reads digits or "*". A star draws the number from the argument list ahead of the value
        // itself, so '%*d' with 5 and 42 pads 42 to five characters. Returns false and leaves
        // "value" alone when neither is there.
        auto readNumber = [&](int &value) -> bool {
            if (i < n && format[i] == QLatin1Char('*')) {
                ++i;
                const QVariant &arg = takeArg(format.mid(start, i - start));
                if (!IsNumericValue(arg))
                    ThrowFormatError(format.mid(start, i - start));
                value = arg.toInt();
                return true;
            }
            const int from = i;
            while (i < n && format[i].isDigit())
                ++i;
            if (i == from)
                return false;
            value = format.mid(from, i - from).toInt();
            return true;
        };
        int number = 0;
        bool leftAlign = false;
        int width = -1;
        int precision = -1;
        // "%index:" starts with digits like a width does
        int digitsEnd = i;
        // Looks ahead without moving i, since the digits are an index only if a colon follows. The
        // index counts from 0 and sets nextArg, so '%1:s %0:s' with a and b gives "b a", and later
        // specifiers carry on from there.
        while (digitsEnd < n && format[digitsEnd].isDigit())
            ++digitsEnd;
        if (digitsEnd > i && digitsEnd < n && format[digitsEnd] == QLatin1Char(':')) {
            nextArg = format.mid(i, digitsEnd - i).toInt();
            i = digitsEnd + 1;
        }
        if (i < n && format[i] == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        if (readNumber(number))
            width = number;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            // A point without a number means precision 0, unlike no point at all, where -1 selects
            // the default of the type.
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            ThrowFormatError(format.mid(start));
        const QChar type = format[i++].toLower();
        const QString specifier = format.mid(start, i - start);
        const QVariant &arg = takeArg(specifier);
        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            qlonglong value = 0;
            if (arg.typeId() == QMetaType::Double || arg.typeId() == QMetaType::Float) {
                const double d = arg.toDouble();
                // The whole-number types accept a double only without a fraction: 3.0 passes, 3.5
                // is an error.
                if (d != std::trunc(d))
                    ThrowFormatError(specifier);
                value = qlonglong(d);
            } else if (IsNumericValue(arg)) {
                value = arg.toLongLong();
            } else {
                ThrowFormatError(specifier);
            }
            if (type == QLatin1Char('x')) {
                text = QString::number(quint64(value), 16).toUpper();
            } else if (type == QLatin1Char('u')) {
                text = QString::number(quint64(value));
            } else {
                // Negated as unsigned, because the lowest 64-bit value has no positive counterpart
                // in the signed type.
                text = QString::number(value < 0 ? -quint64(value) : quint64(value));
            }
            // Zeros go in before the minus sign, so precision counts digits alone: '%.5d' with -42
            // gives -00042.
            while (precision > 0 && text.size() < precision)
                text.prepend(QLatin1Char('0'));
            if (type == QLatin1Char('d') && value < 0)
                text.prepend(QLatin1Char('-'));
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!IsNumericValue(arg))
                ThrowFormatError(specifier);
            const double value = arg.toDouble();
            // Precision means significant digits for e and g, at least one, and decimals for f, n
            // and m.
            if (type == QLatin1Char('e'))
                text = ScientificText(value, precision < 0 ? 15 : qMax(1, precision), 3);
            else if (type == QLatin1Char('g'))
                text = GeneralText(value, precision < 0 ? 15 : qMax(1, precision));
            else if (type == QLatin1Char('m'))
                text = FixedText(value, precision < 0 ? 2 : precision, true) + QStringLiteral(" zł");
            else
                text = FixedText(value, precision < 0 ? 2 : precision, type == QLatin1Char('n'));
            break;
        }
        case 's':
            text = ReportDisplayText(arg);
            if (precision >= 0)
                text.truncate(precision);
            break;
        default:
            ThrowFormatError(specifier);
        }
        // Width only pads; a longer text is not cut.
        if (width > text.size())
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

namespace {

// What ScanSection() finds in one section before any digit is written. #,##0.00 gives intPlaces 4,
// fracPlaces 2, minInt 1, minFrac 2 and grouping.
struct TFloatSection
{
    QString text;
    int intPlaces = 0;  // digit places before the decimal sign
    int fracPlaces = 0; // digit places after it
    int minInt = 0;     // integer digits always written (from the first "0")
    int minFrac = 0;    // fraction digits always written (up to the last "0")
    bool grouping = false;
    bool scientific = false;
};

TFloatSection ScanSection(const QString &text)
{
    TFloatSection s;
    s.text = text;
    int places = 0;
    int decimalAt = -1;
    int firstZero = -1;
    int lastZero = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is skipped, so a 0, # or comma in it is not counted. An unclosed quote
            // takes the rest of the section.
            const int close = int(text.indexOf(c, i + 1));
            i = close < 0 ? int(text.size()) : close;
        } else if (c == QLatin1Char('0')) {
            if (firstZero < 0)
                firstZero = places;
            lastZero = places;
            ++places;
        } else if (c == QLatin1Char('#')) {
            ++places;
        } else if (c == QLatin1Char('.')) {
            if (decimalAt < 0)
                decimalAt = places;
        } else if (c == QLatin1Char(',')) {
            s.grouping = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && i + 1 < text.size() &&
                   (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            s.scientific = true;
            break; // exponent places do not count as mantissa places
        }
    }
    if (decimalAt < 0)
        decimalAt = places;
    s.intPlaces = decimalAt;
    s.fracPlaces = places - decimalAt;
    // From the first "0" up to the decimal sign every place is mandatory, so 0## asks for three
    // integer digits. In #.00 the first "0" comes after the sign, so none is asked for and 0.5
    // prints as ,50.
    s.minInt = firstZero >= 0 && firstZero < decimalAt ? decimalAt - firstZero : 0;
    s.minFrac = lastZero >= decimalAt ? lastZero - decimalAt + 1 : 0;
    if (s.scientific)
        s.grouping = false;
    return s;
}

// Writes a value (already positive) through one section.
QString ApplySection(const TFloatSection &s, TDecimal d)
{
    QString intDigits;
    QString fracDigits;
    int exponent = 0;
    if (s.scientific) {
        // The mantissa places set the significant digits. 1234.5 through 00.0E+0 keeps 123, puts
        // two digits before the sign and writes the exponent 4 - 2 = 2, giving 12,3E+2.
        const int total = qMax(1, s.intPlaces + s.fracPlaces);
        RoundToSignificant(d, total);
        const int intCount = qMax(1, s.intPlaces);
        exponent = d.IsZero() ? 0 : d.exponent - intCount;
        for (int i = 0; i < intCount; ++i)
            intDigits += QLatin1Char(d.DigitAt(i));
        for (int i = 0; i < s.fracPlaces; ++i)
            fracDigits += QLatin1Char(d.DigitAt(intCount + i));
        // leading zeros are only written where the pattern asks for them
        while (intDigits.size() > qMax(1, s.minInt) && intDigits.startsWith(QLatin1Char('0')))
            intDigits.remove(0, 1);
    } else {
        RoundToDecimals(d, s.fracPlaces);
        for (int i = 0; i < d.exponent; ++i)
            intDigits += QLatin1Char(d.DigitAt(i));
        while (intDigits.size() < s.minInt)
            intDigits.prepend(QLatin1Char('0'));
        fracDigits = FractionDigits(d, s.fracPlaces);
    }
    int shownFrac = s.minFrac;
    // Optional places lose their trailing zeros: 0.0## prints 1.5 as 1,5 and 1.25 as 1,25. The
    // search from the right ends at the last non-zero digit or at the mandatory places.
    for (int i = int(fracDigits.size()) - 1; i >= shownFrac; --i) {
        if (fracDigits[i] != QLatin1Char('0')) {
            shownFrac = i + 1;
            break;
        }
    }

    QString out;
    const int intCount = int(intDigits.size());
    int place = 0; // digit places met so far
    bool afterDecimal = false;
    auto putIntDigit = [&](int index) {
        out += intDigits[index];
        const int rest = intCount - 1 - index;
        if (s.grouping && rest > 0 && rest % 3 == 0)
            out += GroupSign;
    };
    const QString &text = s.text;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = int(text.indexOf(c, i + 1));
            out += text.mid(i + 1, (close < 0 ? text.size() : close) - i - 1);
            i = close < 0 ? int(text.size()) : close;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterDecimal && place < s.intPlaces) {
                // digit place k of the integer part stands for digit
                // intCount - intPlaces + k; the first place takes any surplus
                const int index = intCount - s.intPlaces + place;
                // 1234567.891 through #,##0.00 has seven integer digits for four places, so the
                // first place writes digits 0 to 3 and the others one each. For 12 the index
                // starts at -2, and the first two places write nothing.
                if (place == 0) {
                    for (int j = 0; j <= index; ++j)
                        putIntDigit(j);
                } else if (index >= 0) {
                    putIntDigit(index);
                }
            } else {
                const int k = place - s.intPlaces;
                if (k < shownFrac)
                    out += fracDigits[k];
            }
            ++place;
        } else if (c == QLatin1Char('.')) {
            if (!afterDecimal) {
                // A pattern such as .00 has no integer place to carry the digits, so they are
                // written at the decimal sign: 12.5 gives 12,50.
                if (s.intPlaces == 0 && intCount > 0 && !s.scientific) {
                    for (int j = 0; j < intCount; ++j)
                        putIntDigit(j);
                }
                afterDecimal = true;
                // No decimal sign is written when no fraction digit will follow, so 0.## prints 3
                // as 3.
                if (shownFrac > 0)
                    out += DecimalSign;
            }
        } else if (c == QLatin1Char(',')) {
            // grouping is written with the digits
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && s.scientific && i + 1 < text.size() &&
                   (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            const bool alwaysSign = text[i + 1] == QLatin1Char('+');
            int zeros = 0;
            int j = i + 2;
            while (j < text.size() && (text[j] == QLatin1Char('0') || text[j] == QLatin1Char('#'))) {
                if (text[j] == QLatin1Char('0'))
                    ++zeros;
                ++j;
            }
            out += c + ExponentText(exponent, zeros, alwaysSign);
            // The loop's own ++i then steps to the first character after the exponent places.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString FormatFloat(const QString &pattern, double value)
{
    // NaN and infinity have no decimal digits, so they are answered before ToDecimal() is reached.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // sections are split at ";" outside quotes
    QStringList sections;
    QString current;
    QChar quote;
    // The quotes stay in the section text, because ScanSection() and ApplySection() look for them
    // again. A quoted text ends only at the sort of quote that opened it.
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    if (pattern.isEmpty())
        return GeneralText(value, 15);

    const TFloatSection positive = ScanSection(sections[0]);
    TDecimal d = ToDecimal(value);
    // The sign is taken off here, so the sections work on the magnitude alone.
    const bool negative = d.negative;
    d.negative = false;

    // a value that rounds to zero takes the zero section, or the positive one
    TDecimal rounded = d;
    // The section that would print the value decides how it is rounded for the zero test.
    const TFloatSection &probe =
        negative && sections.size() > 1 && !sections[1].isEmpty() ? ScanSection(sections[1]) : positive;
    if (probe.scientific)
        RoundToSignificant(rounded, qMax(1, probe.intPlaces + probe.fracPlaces));
    else
        RoundToDecimals(rounded, probe.fracPlaces);
    // -0.001 through 0.00 rounds to zero and prints 0,00 without a minus. With the pattern 0.00;;-
    // a zero prints as the third section, a lone dash.
    if (rounded.IsZero()) {
        if (sections.size() > 2 && !sections[2].isEmpty())
            return ApplySection(ScanSection(sections[2]), d);
        return ApplySection(positive, TDecimal());
    }
    if (negative) {
        // A negative section brings its own marks, so no minus is added: -5.5 through 0.00;(0.00)
        // gives (5,50). When that section is missing or empty, the positive one is used behind a
        // minus.
        if (sections.size() > 1 && !sections[1].isEmpty())
            return ApplySection(ScanSection(sections[1]), d);
        return QLatin1Char('-') + ApplySection(positive, d);
    }
    return ApplySection(positive, d);
}
