#include "TypedEntryUnit.h"

#include "MainServicesUnit.h"

#include <QDateTimeEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace {

const char *const kDigitSection = "typedDigitSection";
// Typed into since the box took the focus.
const char *const kTyping = "typedSinceFocus";
// The filter forgets the typing of a box that goes.
const char *const kWatched = "typedDateWatched";

// The boxes whose date the program types itself: day, month and year first.
const QLatin1String kDateFormat("dd.MM.yyyy");
constexpr int kDay = 0;
constexpr int kMonth = 1;
constexpr int kYear = 2;

bool IsDateSeparator(const QString &text)
{
    return text == QLatin1String(".") || text == QLatin1String("-") || text == QLatin1String("/") ||
           text == QLatin1String(",");
}

QLineEdit *TextOf(const QDateTimeEdit &edit)
{
    return edit.findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

bool IsEmptyDateBox(const QDateTimeEdit &edit)
{
    return !edit.specialValueText().isEmpty() && edit.dateTime() == edit.minimumDateTime();
}

// A date being typed, section by section as the user means it, before the box takes it: Qt's own
// typing weighs each digit against the month and year shown, so that 31.02 became 28.02 and a
// "1" after "3" in February went into the month.
struct TDateTyping
{
    QString beforeText; // the box's text when the typing began, shown again when it is refused
    QString parts[3];   // day, month, year: the digits typed, or what the box showed
    QString rest;       // what follows the year (the time of a box with one)
    bool typed[3] = {};
    int section = kDay;
};

QString TypedText(const TDateTyping &typing)
{
    return typing.parts[kDay] + QLatin1Char('.') + typing.parts[kMonth] + QLatin1Char('.') + typing.parts[kYear];
}

const char *const kMonthNames[] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                                   "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};

// Why the day and month typed make no date in any year; empty when some year has it.
QString NoDateInAnyYear(int day, int month)
{
    if (day < 1 || day > 31)
        return QStringLiteral("dzień miesiąca ma numer od 1 do 31");
    if (month < 1 || month > 12)
        return QStringLiteral("miesiąc ma numer od 1 do 12");
    const int most = month == 2 ? 29 : QDate(2001, month, 1).daysInMonth();
    if (day <= most)
        return {};
    return QString::fromUtf8(kMonthNames[month - 1]) +
           (month == 2 ? QStringLiteral(" ma najwyżej 29 dni") : QStringLiteral(" ma %1 dni").arg(most));
}

// Why the date typed cannot be taken; empty when it can.
QString RefusalOf(const QDateTimeEdit &edit, const TDateTyping &typing, bool whole)
{
    const QString text = TypedText(typing);
    const int day = typing.parts[kDay].toInt();
    const int month = typing.parts[kMonth].toInt();
    if (!whole) {
        // A section just finished: what no year can mend is refused at once.
        const QString why = NoDateInAnyYear(day, typing.section == kDay ? 1 : month);
        return why.isEmpty() ? QString()
                             : QStringLiteral("Nie ma daty %1: %2. Wpisz datę jeszcze raz.")
                                   .arg(text.left(typing.section == kDay ? 2 : 5), why);
    }
    if (typing.parts[kYear].size() < 4)
        return QStringLiteral("Rok daty %1 należy wpisać czterema cyframi.").arg(text);
    const int year = typing.parts[kYear].toInt();
    if (const QString why = NoDateInAnyYear(day, month); !why.isEmpty())
        return QStringLiteral("Nie ma daty %1: %2. Wpisz datę jeszcze raz.").arg(text, why);
    if (!QDate::isValid(year, month, day))
        return QStringLiteral("Nie ma daty %1: luty %2 r. ma 28 dni. Wpisz datę jeszcze raz.").arg(text).arg(year);
    // The lowest date of a box that may stay empty stands for "no date".
    const QDate lowest = edit.specialValueText().isEmpty() ? edit.minimumDate() : edit.minimumDate().addDays(1);
    const QDate date(year, month, day);
    if (date < lowest || date > edit.maximumDate())
        return QStringLiteral("Data %1 jest spoza zakresu od %2 do %3.")
            .arg(text, lowest.toString(kDateFormat), edit.maximumDate().toString(kDateFormat));
    return {};
}

class TTypedEntryFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (auto *date = qobject_cast<QDateTimeEdit *>(watched))
                return KeyIntoDate(*date, *static_cast<QKeyEvent *>(event));
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                return LiteralAlreadyPassed(*edit, *static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            // A click or the wheel over the box takes what was typed first.
            if (QDateTimeEdit *date = TypingBoxOf(watched))
                Commit(*date, false);
            return false;
        case QEvent::FocusOut:
            if (auto *date = qobject_cast<QDateTimeEdit *>(watched); date && m_typing.contains(date))
                Commit(*date, true);
            return false;
        default:
            break;
        }
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn) {
            if (auto *date = qobject_cast<QDateTimeEdit *>(watched))
                date->setProperty(kTyping, false);
            if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && IsEmptyMaskedBox(*edit))
                edit->setCursorPosition(0);
        }
        return false;
    }

private:
    QDateTimeEdit *TypingBoxOf(QObject *watched) const
    {
        auto *date = qobject_cast<QDateTimeEdit *>(watched);
        if (!date && watched)
            date = qobject_cast<QDateTimeEdit *>(watched->parent());
        return date && m_typing.contains(date) ? date : nullptr;
    }

    static bool TypesOwnDates(const QDateTimeEdit &edit)
    {
        const QLineEdit *text = TextOf(edit);
        return edit.displayFormat().startsWith(kDateFormat) && edit.isEnabled() && !edit.isReadOnly() && text &&
               text->isEnabled();
    }

    // False: Qt handles the key as it is.
    bool KeyIntoDate(QDateTimeEdit &edit, const QKeyEvent &key)
    {
        const QString text = key.text();
        const bool digit = text.size() == 1 && text[0].isDigit() && !(key.modifiers() & Qt::ControlModifier);
        if (m_typing.contains(&edit)) {
            if (digit)
                return TypeDigit(edit, text[0]);
            if (IsDateSeparator(text))
                return TypeSeparator(edit);
            if (key.key() == Qt::Key_Backspace)
                return TypeBackspace(edit);
            if (key.key() == Qt::Key_Escape) {
                Restore(edit);
                return true;
            }
            // Any other key (Tab, Enter, the arrows) takes the date first; a refused one keeps the box.
            return !Commit(edit, false);
        }
        if (digit && TypesOwnDates(edit) && (IsEmptyDateBox(edit) || edit.currentSectionIndex() <= kYear)) {
            Begin(edit);
            return TypeDigit(edit, text[0]);
        }
        return TypeIntoTime(edit, key);
    }

    void Begin(QDateTimeEdit &edit)
    {
        TDateTyping typing;
        typing.beforeText = TextOf(edit)->text();
        const bool empty = IsEmptyDateBox(edit);
        // An empty box starts from today's date with the day.
        const QString shown =
            QDateTime(empty ? QDate::currentDate() : edit.date(), edit.time()).toString(edit.displayFormat());
        typing.parts[kDay] = shown.mid(0, 2);
        typing.parts[kMonth] = shown.mid(3, 2);
        typing.parts[kYear] = shown.mid(6, 4);
        typing.rest = shown.mid(10);
        typing.section = empty ? kDay : edit.currentSectionIndex();
        m_typing.insert(&edit, typing);
        if (!edit.property(kWatched).toBool()) {
            edit.setProperty(kWatched, true);
            connect(&edit, &QObject::destroyed, this, [this, box = &edit] { m_typing.remove(box); });
        }
    }

    bool TypeDigit(QDateTimeEdit &edit, QChar digit)
    {
        TDateTyping &typing = m_typing[&edit];
        const int s = typing.section;
        if (!typing.typed[s]) {
            // The first digit types over what the section showed.
            typing.parts[s].clear();
            typing.typed[s] = true;
        }
        typing.parts[s] += digit;
        const int value = typing.parts[s].toInt();
        const qsizetype size = typing.parts[s].size();
        const bool full = s == kDay ? size == 2 || value > 3 : s == kMonth ? size == 2 || value > 1 : size == 4;
        Show(edit, typing, full);
        if (!full)
            return true;
        return LeaveSection(edit, typing);
    }

    bool TypeSeparator(QDateTimeEdit &edit)
    {
        TDateTyping &typing = m_typing[&edit];
        // A separator after a section already left by itself is not taken again.
        if (!typing.typed[typing.section] || typing.parts[typing.section].isEmpty())
            return true;
        return LeaveSection(edit, typing);
    }

    // A whole section typed: the year commits the date, a day or month is checked and left.
    bool LeaveSection(QDateTimeEdit &edit, TDateTyping &typing)
    {
        if (typing.section == kYear) {
            Commit(edit, false);
            return true;
        }
        if (const QString refusal = RefusalOf(edit, typing, false); !refusal.isEmpty()) {
            Restore(edit);
            MainServices().ShowInfo(refusal);
            return true;
        }
        NextSection(edit, typing);
        return true;
    }

    bool TypeBackspace(QDateTimeEdit &edit)
    {
        TDateTyping &typing = m_typing[&edit];
        if ((!typing.typed[typing.section] || typing.parts[typing.section].isEmpty()) && typing.section > kDay)
            --typing.section;
        typing.typed[typing.section] = true;
        typing.parts[typing.section].chop(1);
        Show(edit, typing, false);
        return true;
    }

    void NextSection(QDateTimeEdit &edit, TDateTyping &typing)
    {
        ++typing.section;
        Show(edit, typing, true);
    }

    // The text as typed; the cursor after the digits of the section typed into, or the next
    // section chosen.
    static void Show(QDateTimeEdit &edit, const TDateTyping &typing, bool sectionDone)
    {
        QLineEdit *text = TextOf(edit);
        const QSignalBlocker quiet(text);
        text->setText(TypedText(typing) + typing.rest);
        int at = 0;
        for (int s = kDay; s < typing.section; ++s)
            at += int(typing.parts[s].size()) + 1;
        const int size = int(typing.parts[typing.section].size());
        if (typing.typed[typing.section] && !sectionDone)
            text->setCursorPosition(at + size);
        else
            text->setSelection(at, size);
    }

    // The box shows again what it held before the typing.
    void Restore(QDateTimeEdit &edit)
    {
        const TDateTyping typing = m_typing.take(&edit);
        QLineEdit *text = TextOf(edit);
        const QSignalBlocker quiet(text);
        text->setText(typing.beforeText);
        text->setSelection(0, 2);
    }

    // The date typed goes into the box, or is refused with its reason and the box keeps what it
    // held. A refusal as the focus leaves is told once the focus has moved.
    bool Commit(QDateTimeEdit &edit, bool leaving)
    {
        if (!m_typing.contains(&edit))
            return true;
        const TDateTyping typing = m_typing.value(&edit);
        if (const QString refusal = RefusalOf(edit, typing, true); !refusal.isEmpty()) {
            Restore(edit);
            if (leaving)
                QTimer::singleShot(0, this, [refusal] { MainServices().ShowInfo(refusal); });
            else
                MainServices().ShowInfo(refusal);
            return false;
        }
        m_typing.remove(&edit);
        const QDate date(typing.parts[kYear].toInt(), typing.parts[kMonth].toInt(), typing.parts[kDay].toInt());
        edit.setDate(date);
        // The same date again leaves Qt's text as the typing showed it.
        QLineEdit *text = TextOf(edit);
        const QString shown = edit.dateTime().toString(edit.displayFormat());
        if (text->text() != shown) {
            const QSignalBlocker quiet(text);
            text->setText(shown);
        }
        if (!leaving)
            edit.setCurrentSectionIndex(edit.sectionCount() > kYear + 1 ? kYear + 1 : kYear);
        return true;
    }

    // The sections after the date (the time of a box with one), as Qt types them. False: Qt
    // handles the key as it is.
    static bool TypeIntoTime(QDateTimeEdit &edit, const QKeyEvent &key)
    {
        const QString text = key.text();
        if (text.size() == 1 && text[0].isDigit()) {
            if (!edit.property(kTyping).toBool()) {
                // The first digit types over the section it stands in.
                edit.setSelectedSection(edit.currentSection());
            }
            edit.setProperty(kTyping, true);
            edit.setProperty(kDigitSection, edit.currentSectionIndex());
            return false;
        }
        const QVariant digitSection = edit.property(kDigitSection);
        edit.setProperty(kDigitSection, QVariant());
        // Qt moved on by itself once the section was full: the separator would skip the next one.
        return IsDateSeparator(text) && digitSection.isValid() && digitSection.toInt() != edit.currentSectionIndex();
    }

    static bool IsEmptyMaskedBox(const QLineEdit &edit)
    {
        if (edit.inputMask().isEmpty())
            return false;
        for (const QChar c : edit.text())
            if (c.isLetterOrNumber())
                return false;
        return true;
    }

    // The literal the mask puts at `position` (a null character where the user types).
    static QChar MaskLiteralAt(const QString &inputMask, int position)
    {
        const QString mask = inputMask.section(QLatin1Char(';'), 0, 0);
        const QString meta = QStringLiteral("AaNnXx90Dd#HhBb");
        int at = 0;
        for (int i = 0; i < mask.size(); ++i) {
            QChar c = mask[i];
            if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!') || c == QLatin1Char('[') ||
                c == QLatin1Char(']') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                continue;
            const bool escaped = c == QLatin1Char('\\') && i + 1 < mask.size();
            if (escaped)
                c = mask[++i];
            if (at++ == position)
                return escaped || !meta.contains(c) ? c : QChar();
        }
        return {};
    }

    // Qt leaves a literal of the mask (the blank between the pairs of a waste
    // code) by itself once the part before is full: the literal typed then is
    // not taken again as a blank.
    static bool LiteralAlreadyPassed(const QLineEdit &edit, const QKeyEvent &key)
    {
        const QString text = key.text();
        const int cursor = edit.cursorPosition();
        return !edit.inputMask().isEmpty() && text.size() == 1 && cursor > 0 && !edit.hasSelectedText() &&
               MaskLiteralAt(edit.inputMask(), cursor - 1) == text[0];
    }

    QHash<QDateTimeEdit *, TDateTyping> m_typing;
};

} // namespace

QObject *NewTypedEntryFilter(QObject *parent)
{
    return new TTypedEntryFilter(parent);
}
