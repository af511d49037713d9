/*
 * Converts between spreadsheet cell values, texts, numbers and dates. A date is held as a serial,
 * whole days with the time as a fraction, and two functions translate it to and from the calendar.
 * Two strict parsers, one for numbers and one for dates, stand behind the lenient reading of text
 * cells and the narrower detection that decides what kind of cell a text becomes. They accept a
 * text only as a whole, so trailing letters or a unit make it no number and no date. The rest
 * recognises date formats and translates column letters.
 */
#include "SpreadsheetValues.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace {

const QDate kSerialBase(1899, 12, 30);
// The first day after the spreadsheet's phantom 1900-02-29 (serial 60).
const QDate kFirstTrueSerialDay(1900, 3, 1);
constexpr double kLastSerial = 2958466.0; // 10000-01-01

// Plain, non-breaking and narrow non-breaking blanks all separate groups, since formatted numbers
// are written with any of them.
bool IsGroupSeparator(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

struct TNumberParse
{
    double value = 0;
    int decimals = 0;
    bool grouped = false;
};

// Sign, integer part (plain or grouped by three), decimal part. The decimal
// separator is the comma, or the point when `allowPoint` and no comma occurs.
std::optional<TNumberParse> ParseNumber(QStringView text, bool allowPoint, bool allowExponent)
{
    const QStringView t = text.trimmed();
    // The length limit is what keeps `buffer` from overflowing: each character read writes at most
    // one into it, so 64 characters fit in 80.
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    char buffer[80];
    int length = 0;
    qsizetype i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        // A plus is skipped, not copied, because from_chars accepts no leading plus.
        if (t[0] == u'-')
            buffer[length++] = '-';
        i = 1;
    }
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    int digits = 0;
    int groupLength = 0;
    bool grouped = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            buffer[length++] = static_cast<char>(c.unicode());
            ++digits;
            ++groupLength;
        } else if (IsGroupSeparator(c)) {
            // Qt's Polish format leaves four digits before the first
            // separator ("1234 567,5"), so the program's grids show that too
            if (!grouped ? (groupLength < 1 || groupLength > 4) : groupLength != 3)
                return std::nullopt;
            // From here on each group must have exactly three digits: "1234 567,5" becomes
            // 1234567.5, while "1 23" is refused by the check after the loop.
            grouped = true;
            groupLength = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || (grouped && groupLength != 3))
        return std::nullopt;
    int decimals = 0;
    // A point beside a comma is never taken as the decimal mark, so "1.234,5" stops at the point
    // and is refused instead of being read as 1.234.
    if (i < t.size() && (t[i] == u',' || (allowPoint && t[i] == u'.' && !t.contains(u',')))) {
        buffer[length++] = '.';
        for (++i; i < t.size() && isDigit(t[i]); ++i) {
            buffer[length++] = static_cast<char>(t[i].unicode());
            ++decimals;
        }
        // A separator needs a digit after it: "12," is no number.
        if (decimals == 0)
            return std::nullopt;
    }
    if (allowExponent && i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        buffer[length++] = 'e';
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            buffer[length++] = static_cast<char>(t[i++].unicode());
        int exponentDigits = 0;
        for (; i < t.size() && isDigit(t[i]); ++i, ++exponentDigits)
            buffer[length++] = static_cast<char>(t[i].unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Anything left over, such as "kg" in "5 kg", refuses the whole text.
    if (i != t.size())
        return std::nullopt;
    double value = 0;
    // from_chars ignores the locale, which is why the comma was turned into a point above. A
    // number too large for a double comes back as an error and is refused.
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    if (error != std::errc() || end != buffer + length || !std::isfinite(value))
        return std::nullopt;
    return TNumberParse{value, decimals, grouped};
}

struct TDateParse
{
    QDateTime value;
    bool hasTime = false;
    bool timeOnly = false;
};

// Takes day.month.year, year-month-day, or a time alone. The year needs four digits, so "01.02.24"
// is no date. A text of the right shape with an impossible day, such as "31.02.2024", is refused
// too.
std::optional<TDateParse> ParseDate(const QString &text)
{
    static const QRegularExpression dotted(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));

    const QString t = text.trimmed();
    QDate date;
    QRegularExpressionMatch m;
    int timeGroup = 0;
    if ((m = dotted.match(t)).hasMatch()) {
        date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        timeGroup = 4;
    } else if ((m = iso.match(t)).hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        timeGroup = 4;
    } else if ((m = timeOnly.match(t)).hasMatch()) {
        // Missing seconds are captured as an empty text, which toInt turns into 0.
        const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!time.isValid())
            return std::nullopt;
        // A time alone is put on the base day, whose serial is 0, so only the fraction remains
        // when it is converted.
        return TDateParse{QDateTime(kSerialBase, time), true, true};
    } else {
        return std::nullopt;
    }
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    bool hasTime = false;
    // Group 4 is the hour in both date patterns, followed by minutes and seconds. Fractions of a
    // second are matched but not captured, so they are dropped.
    if (m.hasCaptured(timeGroup)) {
        time =
            QTime(m.captured(timeGroup).toInt(), m.captured(timeGroup + 1).toInt(), m.captured(timeGroup + 2).toInt());
        if (!time.isValid())
            return std::nullopt;
        hasTime = true;
    }
    return TDateParse{QDateTime(date, time), hasTime, false};
}

// Whole numbers are printed in full, because the general format would turn large ones into
// exponents. Others get at most 15 significant digits, which hides binary noise: 0.1 + 0.2 gives
// "0,3".
QString NumberText(double value)
{
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

} // namespace

TCellValue TCellValue::Text(const QString &value)
{
    TCellValue cell;
    cell.kind = TSheetCellKind::Text;
    cell.text = value;
    return cell;
}

TCellValue TCellValue::Number(double value)
{
    TCellValue cell;
    cell.kind = TSheetCellKind::Number;
    cell.number = value;
    return cell;
}

TCellValue TCellValue::Date(double serial)
{
    TCellValue cell;
    cell.kind = TSheetCellKind::Date;
    cell.number = serial;
    return cell;
}

TCellValue TCellValue::Boolean(bool value)
{
    TCellValue cell;
    cell.kind = TSheetCellKind::Boolean;
    cell.number = value ? 1 : 0;
    return cell;
}

TCellValue TCellValue::Error(const QString &code)
{
    TCellValue cell;
    cell.kind = TSheetCellKind::Error;
    cell.text = code;
    return cell;
}

QString TCellValue::ToText() const
{
    switch (kind) {
    case TSheetCellKind::Empty:
        return {};
    case TSheetCellKind::Text:
    case TSheetCellKind::Error:
        return text;
    case TSheetCellKind::Number:
        return NumberText(number);
    // These are the Polish words for true and false; DetectCellValue knows only the English ones,
    // so this text does not turn back into a Boolean.
    case TSheetCellKind::Boolean:
        return number != 0 ? QStringLiteral("PRAWDA") : QStringLiteral("FAŁSZ");
    case TSheetCellKind::Date: {
        const QDateTime value = SerialToDateTime(number);
        // A serial that is no date is shown as the number it is, so the value is not lost.
        if (!value.isValid())
            return NumberText(number);
        // A serial below 1 is a time of day: 0.5 gives "12:00:00" without a date.
        if (number < 1)
            return value.time().toString(QStringLiteral("HH:mm:ss"));
        QString result = value.date().toString(QStringLiteral("dd.MM.yyyy"));
        if (value.time() != QTime(0, 0))
            result += value.time().toString(QStringLiteral(" HH:mm:ss"));
        return result;
    }
    }
    return {};
}

// A date gives its serial and a Boolean 1 or 0. An empty or error cell gives no number at all, so
// callers can tell it from 0.
std::optional<double> TCellValue::ToNumber() const
{
    switch (kind) {
    case TSheetCellKind::Number:
    case TSheetCellKind::Date:
    case TSheetCellKind::Boolean:
        return number;
    case TSheetCellKind::Text:
        return ParseSheetNumber(text);
    default:
        return std::nullopt;
    }
}

// A number cell is read as a serial even without a date format, so 45292 gives 2024-01-01. A
// Boolean is left out, though it has a number too.
std::optional<QDateTime> TCellValue::ToDateTime() const
{
    if (kind == TSheetCellKind::Number || kind == TSheetCellKind::Date) {
        const QDateTime value = SerialToDateTime(number);
        if (value.isValid())
            return value;
        return std::nullopt;
    }
    if (kind == TSheetCellKind::Text)
        return ParseSheetDateTime(text);
    return std::nullopt;
}

// Negative, infinite or too large serials give an invalid QDateTime, which callers must test for.
QDateTime SerialToDateTime(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial)
        return {};
    double days = std::floor(serial);
    // The fraction is rounded to milliseconds, as a time like 0.1 has no exact binary form.
    // Rounding can reach a full day, 86400000, which is no valid time, so it is carried into the
    // day count.
    qint64 ms = std::llround((serial - days) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += 1;
    }
    const qint64 day = static_cast<qint64>(days);
    QDate date;
    // Serial 0 is the base day itself. Serials 1 to 60 count from one day later, because
    // spreadsheets number a 29 February 1900 that never was: 1 gives 1900-01-01 and 59 gives
    // 1900-02-28. Serials 60 and 61 both give 1900-03-01.
    if (day == 0)
        date = kSerialBase;
    else if (day < 61)
        date = QDate(1899, 12, 31).addDays(day);
    else
        date = kSerialBase.addDays(day);
    return QDateTime(date, QTime(0, 0).addMSecs(static_cast<int>(ms)));
}

// Undoes SerialToDateTime, with the same shift before March 1900: 1900-01-01 lies 2 days after the
// base and gives 1, while 1900-03-01 lies 61 days after it and gives 61.
double DateTimeToSerial(const QDateTime &value)
{
    const QDate date = value.date();
    double days = static_cast<double>(kSerialBase.daysTo(date));
    if (date < kFirstTrueSerialDay && days > 0)
        days -= 1;
    return days + value.time().msecsSinceStartOfDay() / 86400000.0;
}

// Shifts a serial of a workbook that counts from 1904 to the base used here: 1 becomes 1463.
// Values below 1 are times of day and stay, as the offset would turn them into dates.
double SerialFromDateSystem(double serial, bool date1904)
{
    constexpr double k1904Offset = 1462; // days from 1899-12-30 to 1904-01-01
    return date1904 && serial >= 1 ? serial + k1904Offset : serial;
}

// The lenient reading, for cells already known to be wanted as numbers: "12,5", "12.5" and "1e3"
// all pass.
std::optional<double> ParseSheetNumber(const QString &text)
{
    const auto parsed = ParseNumber(text, true, true);
    if (parsed)
        return parsed->value;
    return std::nullopt;
}

std::optional<QDateTime> ParseSheetDateTime(const QString &text)
{
    const auto parsed = ParseDate(text);
    if (parsed)
        return parsed->value;
    return std::nullopt;
}

// Decides what a cell should hold from the text shown for it. The order is number, Boolean, date,
// then text, and an empty text leaves the default result.
TDetectedValue DetectCellValue(const QString &text)
{
    TDetectedValue result;
    const QStringView view = QStringView(text).trimmed();
    if (view.isEmpty())
        return result;
    // Neither point nor exponent is allowed here, unlike in ParseSheetNumber: "12.5" and codes
    // such as "1e3" stay texts. Decimals and grouping are passed on so the number can be shown as
    // it was written: "1 234,50" gives 1234.5 with 2 decimals, grouped.
    if (const auto number = ParseNumber(view, false, false)) {
        result.value = TCellValue::Number(number->value);
        result.decimals = number->decimals;
        result.grouped = number->grouped;
        return result;
    }
    const QString t = view.toString();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
        result.value = TCellValue::Boolean(true);
        return result;
    }
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        result.value = TCellValue::Boolean(false);
        return result;
    }
    if (const auto date = ParseDate(t)) {
        result.value = TCellValue::Date(DateTimeToSerial(date->value));
        // Keeps the fraction of the day alone, so "12:30" is stored as about 0.5208 and reads as a
        // time.
        if (date->timeOnly)
            result.value.number -= std::floor(result.value.number);
        result.hasTime = date->hasTime;
        result.timeOnly = date->timeOnly;
        return result;
    }
    // The text is stored without its outer blanks.
    result.value = TCellValue::Text(t);
    return result;
}

// A format code means a date when a day, month, year, hour or second letter remains after all
// literal parts are taken out. For example "yyyy\-mm\-dd" is a date, while in 0" szt." the letters
// are quoted and do not count.
bool IsDateFormatCode(const QString &code)
{
    // Only the section before the first semicolon decides; the later ones are for other cases,
    // such as negative numbers.
    const QString section = code.section(u';', 0, 0);
    if (section.contains(QLatin1String("general"), Qt::CaseInsensitive))
        return false;
    QString plain;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            // Jumps to the closing quote. When it is missing the scan ends, and what was gathered
            // so far decides.
            const qsizetype end = section.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // escaped, padding or fill character
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            if (end < 0)
                break;
            const QString inside = section.mid(i + 1, end - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time; anything else (colours, locales) is not
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                plain += inside;
            i = end;
        } else {
            plain += c.toLower();
        }
    }
    for (const QChar c : plain) {
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return true;
    }
    return false;
}

// Built-in formats are known by their number alone, so there may be no code for IsDateFormatCode
// to examine. Both ends of each range count: 14 and 22 are dates, 13 and 23 are not.
bool IsBuiltInDateFormat(int formatId)
{
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
           (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
}

// Letters have no zero, so 1 is taken off before each division: 26 gives "Z", and 28 gives "B"
// first, then "A" in front, hence "AB". Zero or less gives an empty text.
QString ColumnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

// The reverse of ColumnLetters, in either letter case: "AB" is 1 * 26 + 2 = 28. Returns 0, which
// is no column, for bad input. Three letters reach up to 18278 for "ZZZ", so a caller must still
// compare the result with the sheet's last column.
int ColumnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : letters) {
        const QChar upper = c.toUpper();
        if (upper < u'A' || upper > u'Z')
            return 0;
        column = column * 26 + (upper.unicode() - u'A' + 1);
    }
    return column;
}
