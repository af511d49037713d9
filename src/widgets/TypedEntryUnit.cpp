#include "TypedEntryUnit.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const char *const kDigitSection = "typedDigitSection";
// Typed into since the box took the focus.
const char *const kTyping = "typedSinceFocus";

bool IsDateSeparator(const QString &text)
{
    return text == QLatin1String(".") || text == QLatin1String("-") || text == QLatin1String("/") ||
           text == QLatin1String(",");
}

// False: Qt handles the key as it is.
bool TypeIntoDate(QDateTimeEdit &edit, const QKeyEvent &key)
{
    const QString text = key.text();
    if (text.size() == 1 && text[0].isDigit()) {
        // An empty box (the special value) has no sections to type into.
        if (!edit.specialValueText().isEmpty() && edit.dateTime() == edit.minimumDateTime()) {
            edit.setDate(QDate::currentDate());
            edit.setCurrentSectionIndex(0);
            edit.setSelectedSection(edit.sectionAt(0));
        } else if (!edit.property(kTyping).toBool()) {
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

bool IsEmptyMaskedBox(const QLineEdit &edit)
{
    if (edit.inputMask().isEmpty())
        return false;
    for (const QChar c : edit.text())
        if (c.isLetterOrNumber())
            return false;
    return true;
}

// The literal the mask puts at `position` (a null character where the user types).
QChar MaskLiteralAt(const QString &inputMask, int position)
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
bool LiteralAlreadyPassed(const QLineEdit &edit, const QKeyEvent &key)
{
    const QString text = key.text();
    const int cursor = edit.cursorPosition();
    return !edit.inputMask().isEmpty() && text.size() == 1 && cursor > 0 && !edit.hasSelectedText() &&
           MaskLiteralAt(edit.inputMask(), cursor - 1) == text[0];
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
                return TypeIntoDate(*date, *static_cast<QKeyEvent *>(event));
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                return LiteralAlreadyPassed(*edit, *static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
            if (auto *date = qobject_cast<QDateTimeEdit *>(watched))
                date->setProperty(kTyping, false);
            if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && IsEmptyMaskedBox(*edit))
                edit->setCursorPosition(0);
            return false;
        default:
            return false;
        }
    }
};

} // namespace

QObject *NewTypedEntryFilter(QObject *parent)
{
    return new TTypedEntryFilter(parent);
}
