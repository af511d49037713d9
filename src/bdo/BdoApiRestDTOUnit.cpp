/*
 * Turns dates, numbers and texts into the forms BDO expects and reads BDO's JSON replies back into
 * transfer objects and local records. A reply text is parsed to a QJsonDocument, members are
 * looked up by key and become QStrings, and static tables of member pointers say which key fills
 * which field. Later steps read those texts as dates, whole numbers or masses, so the written form
 * and the readers must agree, as with the decimal comma and "True". A malformed reply or a missing
 * member ends in EBdoReplyError, a text that is no proper date, whole number or mass in
 * EConvertError. Between calls only constant tables and one locale are kept.
 */
#include "BdoApiRestDTOUnit.h"
#include "BeansCompanies.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

// ================================================================ values written for BDO

QDateTime BdoZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// An invalid value and the exact zero moment both count as no date; one minute past that midnight
// is already a real date-time.
bool IsBdoZeroDateTime(const QDateTime &value)
{
    return !value.isValid() || value == BdoZeroDateTime();
}

namespace {

// Date, "T", hour and minute; seconds and milliseconds are dropped.
QString DateTimeToMinute(const QDateTime &value)
{
    // An invalid QDateTime would format as an empty text and leave the callers with only their
    // seconds suffix, so the zero date-time takes its place.
    const QDateTime v = value.isValid() ? value : BdoZeroDateTime();
    return v.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm"));
}

} // namespace

QString FormatBdoUtcDateTime(const QDateTime &value)
{
    // No zone conversion takes place, the suffix is only appended: 5 March 2024 14:07:59 becomes
    // "2024-03-05T14:07:00.000Z".
    return DateTimeToMinute(value) + QStringLiteral(":00.000Z");
}

QString FormatBdoUtcDate(const QDate &day)
{
    // An invalid day makes an invalid QDateTime, which DateTimeToMinute then replaces: the result
    // is "1899-12-30T00:00:00.000Z".
    return FormatBdoUtcDateTime(QDateTime(day, QTime(0, 0)));
}

// The result is a complete JSON literal with its own quotes, so it goes into a request as it
// stands; quoting it again would break the JSON and turn null into a text.
QString BdoUtcDateTimeOrNull(const QDateTime &value)
{
    if (IsBdoZeroDateTime(value))
        return QStringLiteral("null");
    return QLatin1Char('"') + FormatBdoUtcDateTime(value) + QLatin1Char('"');
}

QString FormatBdoSearchDateTime(const QDateTime &value)
{
    // The parts run from year to second at fixed width, so for four-digit years comparing two such
    // texts also compares their times.
    return DateTimeToMinute(value) + QStringLiteral(":00");
}

QString BdoBooleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString FormatBdoNumber(double value)
{
    const double magnitude = std::fabs(value);
    // Also catches -0, which would otherwise be written with its sign.
    if (magnitude == 0)
        return QStringLiteral("0");
    // Below 0.0001 the 'g' format itself turns to an exponent, and from 1e10 on ten digits no
    // longer hold the whole part.
    if (magnitude >= 0.0001 && magnitude < 1e10) {
        const QString fixed = QString::number(value, 'g', 10);
        // Rounding to ten digits can still push a value over the limit: 9999999999.99 becomes
        // "1e+10" here and goes on to the exponent form, ending as "1E0010".
        if (!fixed.contains(QLatin1Char('e')))
            return fixed;
    }
    // Mantissa without trailing zeros, "E", the sign of a negative exponent
    // and at least four exponent digits.
    const QString scientific = QString::number(value, 'e', 9);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString mantissa = scientific.left(e);
    if (mantissa.contains(QLatin1Char('.'))) {
        // "5.000000000" loses its zeros and then its point, leaving "5"; "1.234000000" stops at
        // "1.234". The check for a point keeps zeros of a whole mantissa from being cut.
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    // toInt takes the sign with the digits, so "+10" gives 10 and "-05" gives -5.
    const int exponent = scientific.mid(e + 1).toInt();
    // The sign is written apart from the padded absolute value: 0.00001234 ends as "1.234E-0005".
    // A positive exponent gets no plus sign.
    return mantissa + QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1").arg(std::abs(exponent), 4, 10, QLatin1Char('0'));
}

// Walks the text one UTF-16 unit at a time; units from 0x20 up, other than quote and backslash,
// are copied unchanged, so Polish letters and surrogate pairs stay as they are.
QString EscapeForJson(const QString &text)
{
    QString result;
    // Room for a few escapes; a text with more of them just makes the string grow.
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '"':
            result += QStringLiteral("\\\"");
            break;
        case '\r':
            // CR LF (Windows) and LF (a Qt memo) are both one line break.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                result += QStringLiteral("\\n");
                // Steps over the LF already accounted for, else CR LF would come out as two line
                // breaks.
                ++i;
            } else {
                result += QStringLiteral("\\r");
            }
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case '\t':
            result += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                result += c;
        }
    }
    return result;
}

// ================================================================ values read from BDO

namespace {

// Splits a BDO date text into its numeric pieces; at least `needed` of them
// must be whole numbers.
QList<int> DatePieces(const QString &text, int needed)
{
    QString t = text;
    // A closing Z would stick to the last number and make it unreadable. With the separators
    // turned to commas, "2024-3-5T7:05:09Z" becomes "2024,3,5,7,05,09".
    t.remove(QLatin1Char('Z'));
    for (const QChar c : {u'T', u'-', u':', u'.'})
        t.replace(c, QLatin1Char(','));
    const QStringList pieces = t.split(QLatin1Char(','));
    QList<int> numbers;
    for (int i = 0; i < needed; ++i) {
        bool ok = false;
        // A piece that is not there leaves ok false and so ends in the same error as one that is
        // no number. Pieces after the needed ones, such as milliseconds, are not looked at.
        const int n = i < pieces.size() ? pieces.at(i).toInt(&ok) : 0;
        if (!ok)
            throw EConvertError(QStringLiteral("Nieprawidłowa data w odpowiedzi BDO: %1").arg(text));
        numbers << n;
    }
    return numbers;
}

// The whole number of `count` digits at `at`, or -1.
int DigitsAt(const QString &text, qsizetype at, int count)
{
    // The caller must make sure that at + count lies within the text; PlainDatePieces does so by
    // its length check. Only ASCII digits count, and as a real result is 0 or more, -1 cannot be
    // mistaken for one.
    int number = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// BDO's usual "yyyy-mm-dd" and "yyyy-mm-ddThh:mm:ss" read at once, the first
// `pieces` (3 or 6) numbers. Anything else, also a piece that goes on where
// the general reading would not split it, is left to that reading: nothing.
std::optional<std::array<int, 6>> PlainDatePieces(const QString &text, int pieces)
{
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd";
    // The first 10 characters of the pattern are the date alone, all 19 the date and time, so one
    // pattern serves both callers.
    const qsizetype length = pieces == 3 ? 10 : 19;
    if (text.size() < length)
        return std::nullopt;
    // Only the separators are compared here; the places marked 'd' are checked when DigitsAt reads
    // them.
    for (qsizetype i = 0; i < length; ++i)
        if (pattern[i] != 'd' && text.at(i) != QLatin1Char(pattern[i]))
            return std::nullopt;
    // Without this look at the next character "2024-01-155" would pass as the 15th, while the
    // general reading sees 155 and refuses it.
    if (text.size() > length && !QStringView(u"T-:.Z").contains(text.at(length)))
        return std::nullopt;
    // Offset and width of year, month, day, hour, minute and second in the pattern above; a change
    // to either must be made in both.
    static const std::pair<int, int> places[] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    // Zero-filled, so with three pieces the time numbers are 0.
    std::array<int, 6> numbers{};
    for (int piece = 0; piece < pieces; ++piece) {
        numbers[size_t(piece)] = DigitsAt(text, places[piece].first, places[piece].second);
        if (numbers[size_t(piece)] < 0)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

QDateTime ParseBdoDateTime(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The quick reading only returns a valid result. An impossible date such as 2024-02-30 falls
    // through to the general reading, which finds the same numbers and throws, so the error is
    // raised in one place.
    if (const auto plain = PlainDatePieces(text, 6)) {
        const std::array<int, 6> &p = *plain;
        const QDate date(p[0], p[1], p[2]);
        const QTime time(p[3], p[4], p[5]);
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    // Takes what the fixed pattern does not, for instance a month or hour of one digit.
    const QList<int> p = DatePieces(text, 6);
    const QDate date(p[0], p[1], p[2]);
    const QTime time(p[3], p[4], p[5]);
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("Nieprawidłowa data w odpowiedzi BDO: %1").arg(text));
    return QDateTime(date, time);
}

QDate ParseBdoDay(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A full date-time passes here too: the T after the tenth character is an allowed end, and
    // what follows it is not checked.
    if (const auto plain = PlainDatePieces(text, 3)) {
        const QDate date((*plain)[0], (*plain)[1], (*plain)[2]);
        if (date.isValid())
            return date;
    }
    const QList<int> p = DatePieces(text, 3);
    const QDate date(p[0], p[1], p[2]);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Nieprawidłowa data w odpowiedzi BDO: %1").arg(text));
    return date;
}

QDateTime ParseBdoDate(const QString &text)
{
    const QDate day = ParseBdoDay(text);
    // The null day must be passed on as a null date-time, so that an empty text keeps meaning no
    // date.
    return day.isNull() ? QDateTime() : QDateTime(day, QTime(0, 0));
}

bool ParseBdoBoolean(const QString &text)
{
    // Two spellings, since BdoJsonValueText writes a JSON boolean as "True" while a text member
    // may carry "true". "TRUE", "1" and an empty text are false.
    return text == QLatin1String("true") || text == QLatin1String("True");
}

QString LfToCrLf(const QString &text)
{
    QString result = text;
    // Every LF gets a CR, whatever stands before it, so the conversion is meant to run once, on
    // text with bare line feeds.
    result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return result;
}

QString BdoReplyText(const QString &text)
{
    return text;
}

namespace {

// Made once: a locale costs more to make than most numbers to write.
const QLocale &PolishNumbers()
{
    static const QLocale polish = [] {
        QLocale locale(QLocale::Polish, QLocale::Poland);
        // Without this option larger numbers would be written with a separator between groups of
        // digits; with it 1234567.5 is "1234567,5".
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    return polish;
}

} // namespace

// Most numbers of a reply are written in their shortest form, which says the
// same when it has no more than 15 digits; the locale's own writing is kept
// for the others.
QString BdoNumberText(double value)
{
    // Negative numbers, NaN and values from 1e15 up go straight to the locale. Below that 12.5
    // takes the quick way to "12,5".
    if (value >= 0 && value < 1e15) {
        char shortest[32];
        const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
        int digits = 0;
        // Any character but a digit or the point rules the short form out. to_chars prefers an
        // exponent where that is shorter, so 100000 comes as "1e+05" and is left to the locale,
        // which writes "100000".
        bool plain = written.ec == std::errc();
        for (const char *c = shortest; plain && c != written.ptr; ++c) {
            if (*c >= '0' && *c <= '9')
                ++digits;
            else if (*c != '.')
                plain = false;
        }
        // 0.1 + 0.2 has the shortest form 0.30000000000000004, too many digits; the locale rounds
        // it to 15 and gives "0,3".
        if (plain && digits <= 15) {
            // to_chars writes no closing zero byte, so the length has to be given.
            QString text = QString::fromLatin1(shortest, written.ptr - shortest);
            return text.replace(QLatin1Char('.'), QLatin1Char(','));
        }
    }
    return PolishNumbers().toString(value, 'g', 15);
}

// The value counts only when the result is true: for "12,5" the reading stops at the comma, having
// already stored 12.
bool ReadBdoDecimal(QStringView text, double &value)
{
    // Qt's reading of a number costs more than the rest of a member's.
    char digits[64];
    // At most 63 characters fit; a longer text is refused, not cut, and the caller has to read it
    // another way.
    if (text.isEmpty() || text.size() >= qsizetype(sizeof digits))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Narrowing to char would keep only the low byte, and U+0131 would turn into the digit 1.
        if (c > 127)
            return false;
        digits[i] = char(c);
    }
    const auto read = std::from_chars(digits, digits + text.size(), value);
    // The whole text must be used up, otherwise a number followed by anything else would be
    // accepted. from_chars itself does not depend on the locale.
    return read.ec == std::errc() && read.ptr == digits + text.size();
}

namespace {

// A reply that ends inside a text or before all its objects and lists are
// closed was cut on its way (a dropped connection, a proxy); the parser's
// error and where it puts it do not tell that apart from a reply that is no
// JSON at all.
bool ReplyWasCut(const QByteArray &reply)
{
    // A reply that does not begin as a JSON document (a page of HTML, a text)
    // was never one, whatever quotes or brackets it leaves open.
    const QByteArray begun = reply.trimmed();
    // The first byte that is not white space decides whether this could have been a JSON object or
    // list.
    if (begun.isEmpty() || (begun.front() != '{' && begun.front() != '['))
        return false;
    // One counter serves braces and brackets alike, since only the depth matters here:
    // {"items":[{"a":1} ends at depth 2 and is cut, {"a":1,} ends at 0 and is merely malformed.
    int open = 0;
    bool inText = false;
    // Going by bytes is enough: in UTF-8 the bytes of a character outside ASCII are all 0x80 or
    // more and cannot look like a quote or bracket.
    for (qsizetype at = 0; at < reply.size(); ++at) {
        const char c = reply[at];
        if (inText) {
            // Skips the escaped character, so that \" does not end the text. A reply ending right
            // after the backslash leaves inText set and counts as cut.
            if (c == '\\')
                ++at;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '{' || c == '[') {
            ++open;
        } else if ((c == '}' || c == ']') && --open < 0) {
            // More closings than openings cannot come from a missing end.
            return false;
        }
    }
    return inText || open > 0;
}

QJsonDocument ParseReply(const QString &reply)
{
    if (reply.trimmed().isEmpty())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: brak danych"));
    // The parser counts its error offset in these UTF-8 bytes, so the same bytes, not the QString,
    // go on to the log line and the cut test.
    const QByteArray bytes = reply.toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        RefuseUnreadableBdoReply(bytes, error.errorString(), error.offset);
    return document;
}

} // namespace

void RefuseUnreadableBdoReply(const QByteArray &reply, const QString &readerError, qsizetype offset)
{
    // The reader's own text (English) helps the help desk, not the user.
    AppendBdoLogLine(
        QStringLiteral("BDO reply not read: %1 at %2 of %3 bytes").arg(readerError).arg(offset).arg(reply.size()));
    // ReplyWasCut is asked only after a parser has refused the reply; it sorts failures and does
    // not tell whether a reply is valid.
    throw EBdoReplyError(ReplyWasCut(reply)
                             ? QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź jest niepełna (została ucięta).")
                             : QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź nie jest poprawnym dokumentem "
                                              "JSON."));
}

QJsonObject BdoJsonObject(const QString &reply)
{
    const QJsonDocument document = ParseReply(reply);
    // object() of a document that holds a list is just an empty object, so without this check the
    // user would be told of a missing member instead of the wrong kind of reply.
    if (!document.isObject())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: oczekiwano obiektu."));
    return document.object();
}

QJsonArray BdoJsonArray(const QString &reply)
{
    const QJsonDocument document = ParseReply(reply);
    if (!document.isArray())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: oczekiwano listy."));
    return document.array();
}

QString BdoJsonValueText(const QJsonValue &value)
{
    // Null, a nested object and a list share the default branch and become an empty text; a caller
    // can no longer tell them from an empty string.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QJsonValue::Double:
        return BdoNumberText(value.toDouble());
    default:
        return {};
    }
}

namespace {

// Tells a missing member, which throws, from one that is null, which is returned and later read as
// empty text or 0. Key may be a QString or a Latin-1 view, as the two BdoJsonText overloads need.
template <typename Key> QJsonValue Member(const QJsonObject &object, Key key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"%1\".").arg(key));
    return *it;
}

} // namespace

QString BdoJsonText(const QJsonObject &object, const QString &key, bool lf)
{
    const QString text = BdoJsonValueText(Member(object, key));
    return lf ? LfToCrLf(text) : text;
}

QString BdoJsonText(const QJsonObject &object, QLatin1StringView key, bool lf)
{
    const QString text = BdoJsonValueText(Member(object, key));
    return lf ? LfToCrLf(text) : text;
}

// Gives readers of TBdoJsonNode the same message that Member gives for a QJsonObject.
void ThrowMissingBdoMember(const char *key)
{
    throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"%1\".").arg(QLatin1String(key)));
}

int BdoWholeNumber(const QString &text, const char *key)
{
    bool ok = false;
    // Blanks around the number are allowed, but an empty text is an error here, unlike in BdoMass;
    // "12,0" is refused as well.
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Nieprawidłowa karta z BDO: pole \"%1\" nie jest liczbą całkowitą (\"%2\").")
                                .arg(QLatin1String(key), text));
    return number;
}

double BdoMass(const QString &text, const char *key)
{
    // Digits with one decimal comma or point between them: read at once.
    qsizetype separator = -1;
    // Stays true only while the text is digits with at most one separator, which may not come
    // first. In "1,25" the separator is found at 1, the copy becomes "1.25" and the result is
    // 1.25.
    bool digits = !text.isEmpty();
    for (qsizetype i = 0; i < text.size() && digits; ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c == u',' || c == u'.') && separator < 0 && i > 0)
            separator = i;
        else if (c < u'0' || c > u'9')
            digits = false;
    }
    double mass = 0;
    bool ok = false;
    // A separator at the very end, as in "12,", is left to the locale reading below.
    if (digits && separator != text.size() - 1) {
        QString plain = text;
        if (separator >= 0)
            plain[separator] = QLatin1Char('.');
        // Also false for 64 characters or more; such a text gets its second chance below.
        ok = ReadBdoDecimal(plain, mass);
    }
    if (!ok) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return 0;
        // The Polish form comes first, as JSON numbers were written with a comma by BdoNumberText;
        // the decimal point form is tried only when that fails.
        mass = PolishNumbers().toDouble(trimmed, &ok);
        if (!ok)
            mass = QLocale::c().toDouble(trimmed, &ok);
        // The locale can read "nan" and "inf" as numbers with ok set, and NaN < 0 is false, so the
        // test for a finite value cannot be left out.
        if (!ok || !std::isfinite(mass) || mass < 0)
            throw EConvertError(
                QStringLiteral("Nieprawidłowa karta z BDO: pole \"%1\" nie jest poprawną masą (\"%2\").")
                    .arg(QLatin1String(key), text));
    }
    // "-0" is not below 0 and gets this far; the comparison holds for it too and returns a plain
    // 0.
    return mass == 0 ? 0 : mass;
}

int BdoJsonInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = Member(object, key);
    if (value.isNull())
        return 0;
    // toInt gives its default 0 for a number that is not whole or does not fit an int, such as
    // 12.5.
    if (value.isDouble())
        return value.toInt();
    bool ok = false;
    // A text like "5" is accepted. A boolean, list or object has an empty toString and ends in the
    // error.
    const int number = value.toString().toInt(&ok);
    if (!ok)
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: pole \"%1\" nie jest liczbą.").arg(key));
    return number;
}

namespace {

// The member whatever the case of its letters; undefined when missing.
QJsonValue MemberInAnyCase(const QJsonObject &object, const QString &key)
{
    // The exact spelling wins even if another member differs from it only by case.
    const auto exact = object.constFind(key);
    if (exact != object.constEnd())
        return *exact;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    // Undefined rather than null, so that the caller can report a missing member apart from an
    // empty one.
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

TBdoAccessToken BdoAccessTokenFromJson(const QJsonObject &object)
{
    TBdoAccessToken token;
    const QJsonValue value = MemberInAnyCase(object, QStringLiteral("accessToken"));
    if (value.isUndefined())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"accessToken\"."));
    // A null or non-text token becomes an empty string here and is refused just below.
    token.accessToken = value.toString().trimmed();
    // Sending an empty token would only be refused later, with a less clear message.
    if (token.accessToken.isEmpty())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: pusty token dostępu."));
    const QJsonValue lifetime = MemberInAnyCase(object, QStringLiteral("expiresIn"));
    if (lifetime.isUndefined() || lifetime.isNull())
        return token;
    bool ok = lifetime.isDouble();
    // The seconds may come as a number or as a text, 3600 or "3600".
    const double seconds = ok ? lifetime.toDouble() : lifetime.toString().toDouble(&ok);
    // The upper bound must be tested before the cast, since converting a double too large for int
    // is undefined behaviour.
    if (!ok || seconds < 0 || seconds > std::numeric_limits<int>::max())
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: pole \"expiresIn\" nie jest liczbą sekund."));
    // A fraction is dropped, 3599.9 gives 3599, so the token is not taken to live longer than
    // stated.
    token.expiresIn = int(seconds);
    return token;
}

void ReadBdoPaging(const TBdoJsonNode &source, IPageDTO &page)
{
    const auto integer = [&](const char *key) {
        const TBdoJsonNode value = source.Member(QLatin1StringView(key));
        if (value.IsUndefined())
            ThrowMissingBdoMember(key);
        // ok starts true only for null, and then no flag is handed over, so a null member is
        // accepted without a check; for other types Integer decides.
        bool ok = value.Type() == TBdoJsonNode::Null;
        const int number = value.Integer(ok ? nullptr : &ok);
        if (!ok)
            throw EBdoReplyError(
                QStringLiteral("Nieprawidłowa odpowiedź BDO: pole \"%1\" nie jest liczbą.").arg(QLatin1String(key)));
        return number;
    };
    const auto text = [&](const char *key) {
        const TBdoJsonNode value = source.Member(QLatin1StringView(key));
        if (value.IsUndefined())
            ThrowMissingBdoMember(key);
        return value.Text();
    };
    // Fields are set one after another, so a throw on a later member leaves the earlier ones
    // already changed in the page.
    page.pageSize = integer("pageSize");
    page.pageNumber = integer("pageNumber");
    page.totalPagesNumber = integer("totalPagesNumber");
    page.totalResultNumber = integer("totalResultNumber");
    page.hasPreviousPage = text("hasPreviousPage");
    page.hasNextPage = text("hasNextPage");
}

void SetBdoWholeListPaging(IPageDTO &page, int count)
{
    // An empty list still counts as one page, with size and total 0.
    page.pageSize = count;
    page.pageNumber = 1;
    page.totalPagesNumber = 1;
    page.totalResultNumber = count;
    page.hasPreviousPage = QStringLiteral("false");
    page.hasNextPage = QStringLiteral("false");
}

void ReadBdoPaging(const QJsonObject &reply, IPageDTO &page, const QString &container)
{
    // A container that is missing or no object becomes an empty object, so the error then names
    // "pageSize", the first member looked up.
    const QJsonObject source = container.isEmpty() ? reply : reply.value(container).toObject();
    page.pageSize = BdoJsonInteger(source, QStringLiteral("pageSize"));
    page.pageNumber = BdoJsonInteger(source, QStringLiteral("pageNumber"));
    page.totalPagesNumber = BdoJsonInteger(source, QStringLiteral("totalPagesNumber"));
    page.totalResultNumber = BdoJsonInteger(source, QStringLiteral("totalResultNumber"));
    page.hasPreviousPage = BdoJsonText(source, QStringLiteral("hasPreviousPage"));
    page.hasNextPage = BdoJsonText(source, QStringLiteral("hasNextPage"));
}

// ================================================================ companies and places of business

namespace {

template <typename T> using TJsonMember = TBdoJsonMember<T>;

// N is deduced from the table, so a new row needs no count to be kept in step. If a member is
// missing the exception leaves before the half-filled object is handed out.
template <typename T, std::size_t N>
std::shared_ptr<T> ReadJsonObject(const QJsonObject &object, const TJsonMember<T> (&members)[N])
{
    auto result = std::make_shared<T>();
    ReadBdoJsonMembers(object, *result, members);
    return result;
}

// Copies transfer-object texts into a local record, field by field.
template <typename Row, typename Dto, std::size_t N>
std::shared_ptr<Row> CopyFields(const Dto &dto, const std::pair<QString Dto::*, QString Row::*> (&fields)[N])
{
    // Fields of the row without a pair in the table keep their defaults.
    auto row = std::make_shared<Row>();
    for (const auto &[from, to] : fields)
        (*row).*to = dto.*from;
    return row;
}

} // namespace

std::shared_ptr<TCompanyDTO> CompanyDtoFromJson(const QJsonObject &o)
{
    using C = TCompanyDTO;
    // Each key listed must be in the reply, though it may be null. The third value marks texts
    // whose line feeds become CR LF; rows without it are stored unchanged.
    static const TJsonMember<C> members[] = {
        {"companyId", &C::companyId},
        {"registrationNumber", &C::registrationNumber},
        {"name", &C::name, true},
        {"nip", &C::nip},
        {"nipEu", &C::nipEu},
        {"pesel", &C::pesel},
        {"country", &C::country, true},
        {"address", &C::address, true},
        {"buildingNumber", &C::buildingNumber},
        {"localNumber", &C::localNumber},
        {"postalCode", &C::postalCode},
        {"teryt", &C::teryt, true},
    };
    return ReadJsonObject(o, members);
}

std::shared_ptr<TDepartmentDTO> DepartmentDtoFromJson(const QJsonObject &o)
{
    using D = TDepartmentDTO;
    static const TJsonMember<D> members[] = {
        {"companyId", &D::companyId},
        {"eupId", &D::eupId},
        {"registrationNumber", &D::registrationNumber},
        {"name", &D::name, true},
        {"address", &D::address, true},
        {"buildingNumber", &D::buildingNumber},
        {"localNumber", &D::localNumber},
        {"postalCode", &D::postalCode},
        {"teryt", &D::teryt, true},
    };
    return ReadJsonObject(o, members);
}

std::shared_ptr<TEup> EupFromJson(const QJsonObject &o)
{
    static const TJsonMember<TEup> members[] = {
        {"companyId", &TEup::companyId},     {"eupId", &TEup::eupId},
        {"name", &TEup::name, true},         {"identificationNumber", &TEup::identificationNumber},
        {"province", &TEup::province, true}, {"district", &TEup::district, true},
        {"commune", &TEup::commune, true},   {"locality", &TEup::locality, true},
        {"street", &TEup::street, true},     {"buildingNumber", &TEup::buildingNumber},
        {"localNumber", &TEup::localNumber}, {"addressHtml", &TEup::addressHtml, true},
    };
    return ReadJsonObject(o, members);
}

std::shared_ptr<TBdoCompany> BdoCompanyFromDto(const TCompanyDTO &dto)
{
    using C = TCompanyDTO;
    using R = TBdoCompany;
    // All fields are QStrings, so a pair joining the wrong two compiles without complaint; check
    // both sides when adding one.
    static const std::pair<QString C::*, QString R::*> fields[] = {
        {&C::companyId, &R::company_id},
        {&C::registrationNumber, &R::registration_number},
        {&C::name, &R::name},
        {&C::nip, &R::nip},
        {&C::nipEu, &R::nip_eu},
        {&C::pesel, &R::pesel},
        {&C::country, &R::country},
        {&C::address, &R::address},
        {&C::buildingNumber, &R::building_number},
        {&C::localNumber, &R::local_number},
        {&C::postalCode, &R::postal_code},
        {&C::teryt, &R::teryt},
    };
    return CopyFields(dto, fields);
}

std::shared_ptr<TBdoDepartment> BdoDepartmentFromDto(const TDepartmentDTO &dto)
{
    using D = TDepartmentDTO;
    using R = TBdoDepartment;
    static const std::pair<QString D::*, QString R::*> fields[] = {
        {&D::eupId, &R::eup_id},
        {&D::companyId, &R::company_id},
        {&D::registrationNumber, &R::registration_number},
        {&D::name, &R::name},
        {&D::address, &R::address},
        {&D::buildingNumber, &R::building_number},
        {&D::localNumber, &R::local_number},
        {&D::postalCode, &R::postal_code},
        {&D::teryt, &R::teryt},
    };
    return CopyFields(dto, fields);
}

std::shared_ptr<TBdoDepartment> BdoDepartmentFromEupDto(const TEup &eup)
{
    // Here identificationNumber fills registration_number, and address receives the whole HTML
    // text, from which the postal code is then taken.
    static const std::pair<QString TEup::*, QString TBdoDepartment::*> fields[] = {
        {&TEup::eupId, &TBdoDepartment::eup_id},
        {&TEup::companyId, &TBdoDepartment::company_id},
        {&TEup::name, &TBdoDepartment::name},
        {&TEup::identificationNumber, &TBdoDepartment::registration_number},
        {&TEup::province, &TBdoDepartment::province},
        {&TEup::district, &TBdoDepartment::district},
        {&TEup::commune, &TBdoDepartment::commune},
        {&TEup::locality, &TBdoDepartment::locality},
        {&TEup::street, &TBdoDepartment::street},
        {&TEup::buildingNumber, &TBdoDepartment::building_number},
        {&TEup::localNumber, &TBdoDepartment::local_number},
        {&TEup::addressHtml, &TBdoDepartment::address},
    };
    auto row = CopyFields(eup, fields);
    // The code stands after the label and one blank; without the label the
    // same place counted from the start of the text.
    static const QString label = QStringLiteral("<b>Kod pocztowy</b>:");
    const qsizetype at = eup.addressHtml.indexOf(label);
    // The label has 20 characters: found at 30, the code is read from 30 + 20 + 1 = 51, six
    // characters as in "dd-ddd". If the text ends before that place, mid returns an empty string.
    row->postal_code = eup.addressHtml.mid(at + label.size() + 1, 6);
    return row;
}
