/*
 * Writes filter conditions as semicolon-separated text and reads them back. The functions ending
 * in FilterValue put a kind word before the parts; ParseFilterValue and GetFilterGridDisplText
 * split the text at the same separator and choose a branch by that word. Dates and numbers pass
 * through paired helpers, one writing and one reading, so a change of format has to be made on
 * both sides and in the short display text.
 */
#include "FilterValueUnit.h"

#include <QLocale>

namespace {

const QLatin1Char kSeparator(';');

// Omitting the group separator keeps 12500 as "12500", with no space inside the stored number.
QLocale NumberLocale()
{
    QLocale locale(QLocale::Polish, QLocale::Poland);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The year is dropped. An invalid date gives an empty text.
QString DayMonth(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM"));
}

} // namespace

QString FilterDateText(const QDate &date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

// Spaces around the whole text are ignored. "2024-13-1" has three readable numbers but still gives
// an invalid date, as there is no month 13.
QDate FilterTextDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    bool okYear = false;
    bool okMonth = false;
    bool okDay = false;
    const QDate date(parts[0].toInt(&okYear), parts[1].toInt(&okMonth), parts[2].toInt(&okDay));
    // toInt gives 0 for an unreadable part, so the three flags decide whether the date counts.
    return okYear && okMonth && okDay ? date : QDate();
}

QString FilterNumberText(double value)
{
    return NumberLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

// Spaces and no-break spaces are dropped and commas become dots before reading in the C locale: "1
// 234,5" becomes "1234.5". Two decimal marks, as in "1,2,3", make it no number, and the result is
// 0.
double FilterTextNumber(const QString &text, bool *ok)
{
    QString clean = text.trimmed();
    clean.remove(QChar(0xA0));
    clean.remove(QLatin1Char(' '));
    clean.replace(QLatin1Char(','), QLatin1Char('.'));
    bool valid = false;
    const double value = QLocale::c().toDouble(clean, &valid);
    if (ok)
        *ok = valid;
    return valid ? value : 0.0;
}

QString DateFilterValue(const QDate &from, const QDate &to)
{
    return kFilterDate + kSeparator + FilterDateText(from) + kSeparator + FilterDateText(to);
}

QString NumberFilterValue(double from, double to)
{
    return kFilterNumber + kSeparator + FilterNumberText(from) + kSeparator + FilterNumberText(to);
}

QString BooleanFilterValue(bool yes)
{
    return kFilterBoolean + kSeparator + (yes ? QLatin1Char('1') : QLatin1Char('0'));
}

QString CheckListFilterValue(const QStringList &checked, int itemCount)
{
    // Only the counts are compared. This comes before the empty test, so a list of no items sets
    // no condition instead of matching nothing.
    if (checked.size() >= itemCount)
        return {};
    if (checked.isEmpty())
        return kFilterCheckList + kSeparator + kNothingChecked;
    return kFilterCheckList + kSeparator + checked.join(QLatin1Char('|'));
}

// The editor type decides first: typed text is taken whole, even with semicolons in it, and only
// edCustom looks for a kind word. Whatever is not recognised leaves Kind at None.
TFilterValue ParseFilterValue(const QString &text, int editorType)
{
    TFilterValue value;
    if (editorType == edNormal || editorType == edFloat) {
        const QString typed = text.trimmed();
        if (typed.isEmpty() || typed == QLatin1String("False"))
            return value;
        value.Text = typed;
        if (editorType == edNormal) {
            value.Kind = TFilterKind::Text;
        } else {
            // A text that is no number counts 0.
            value.Kind = TFilterKind::Number;
            value.NumberFrom = FilterTextNumber(typed);
            value.NumberTo = value.NumberFrom;
        }
        return value;
    }
    if (editorType != edCustom)
        return value;

    // split() returns at least one part even for an empty text, so first() is valid. The size
    // tests below guard the other parts.
    const QStringList parts = text.split(kSeparator);
    const QString &kind = parts.first();
    if (kind == kFilterDate && parts.size() >= 3) {
        value.DateFrom = FilterTextDate(parts[1]);
        value.DateTo = FilterTextDate(parts[2]);
        // Both ends must be real dates; with one unreadable the kind stays None.
        if (value.DateFrom.isValid() && value.DateTo.isValid())
            value.Kind = TFilterKind::Date;
    } else if (kind == kFilterNumber && parts.size() >= 3) {
        value.Kind = TFilterKind::Range;
        value.NumberFrom = FilterTextNumber(parts[1]);
        value.NumberTo = FilterTextNumber(parts[2]);
    } else if (kind == kFilterBoolean && parts.size() >= 2) {
        value.Kind = TFilterKind::Boolean;
        // Any second part other than "0" reads as yes.
        value.Flag = parts[1] != QLatin1String("0");
    } else if (kind == kFilterCheckList && parts.size() >= 2) {
        // The items are cut from the whole text, not taken from parts[1], because an item may
        // contain a semicolon: "elCheckList;a;b|c" gives "a;b" and "c".
        const QString items = text.mid(kFilterCheckList.size() + 1);
        if (items == kNothingChecked) {
            value.Kind = TFilterKind::Nothing;
            return value;
        }
        value.Kind = TFilterKind::CheckList;
        value.Items = items.split(QLatin1Char('|'));
        // "Puste", listed first, is the empty cell.
        if (value.Items.first() == kEmptyCellItem)
            value.Items.first().clear();
    }
    return value;
}

// The editor type is not known here, so text without a kind word, such as a typed number, gives an
// empty result.
QString GetFilterGridDisplText(const QString &text)
{
    const QStringList parts = text.split(kSeparator);
    const QString &kind = parts.first();
    if (kind == kFilterDate && parts.size() >= 3)
        return DayMonth(FilterTextDate(parts[1])) + QLatin1Char('-') + DayMonth(FilterTextDate(parts[2]));
    // The number parts are shown as stored, without being read again.
    if (kind == kFilterNumber && parts.size() >= 3)
        return parts[1] + QLatin1Char('-') + parts[2];
    if (kind == kFilterBoolean && parts.size() >= 2)
        return parts[1] == QLatin1String("0") ? QStringLiteral("Nie") : QStringLiteral("Tak");
    if (kind == kFilterCheckList && parts.size() >= 2) {
        const QString items = text.mid(kFilterCheckList.size() + 1);
        // A bar means at least two items, so "A|B" is shortened while "A" is shown itself.
        return items.contains(QLatin1Char('|')) ? QStringLiteral("więcej...") : items;
    }
    return {};
}
