#include "BeanEditUnit.h"
#include "TypedEntryUnit.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Keys as the focused box receives them.
void Type(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        const int key = c.isDigit()             ? Qt::Key_0 + c.digitValue()
                        : c == QLatin1Char('.') ? Qt::Key_Period
                        : c == QLatin1Char(' ') ? Qt::Key_Space
                                                : Qt::Key_Minus;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

class TypedEntry : public testing::Test
{
protected:
    void SetUp() override { qApp->installEventFilter(filter); }
    void TearDown() override { delete filter; }
    QObject *filter = NewTypedEntryFilter(nullptr);
};

} // namespace

// A date typed whole sets the date box, empty or holding a date, with or without separators.
TEST_F(TypedEntry, AWholeDateTypedSetsTheDateBox)
{
    const struct
    {
        const char *typed;
        QDate shown; // invalid: the box starts empty
        QDate expected;
    } cases[] = {
        {"15012024", {}, QDate(2024, 1, 15)},
        {"15.01.2024", {}, QDate(2024, 1, 15)},
        {"15012024", QDate(2026, 12, 15), QDate(2024, 1, 15)},
        {"15.01.2024", QDate(2026, 12, 15), QDate(2024, 1, 15)},
        {"5.1.2024", QDate(2026, 12, 15), QDate(2024, 1, 5)},
        {"31-12-2025", QDate(2026, 12, 15), QDate(2025, 12, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " over " << c.shown.toString(Qt::ISODate).toStdString());
        QWidget window;
        QDateEdit *box = NewDateEdit(&window, [] {});
        SetDateEditValue(box, c.shown);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        box->setCurrentSectionIndex(0);
        Type(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(DateEditValue(box), c.expected);
    }
}

// A click into an empty masked box puts the cursor at its start; one holding text keeps the click's place.
TEST_F(TypedEntry, AClickIntoAnEmptyMaskedBoxPutsTheCursorAtItsStart)
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    box->setInputMask(QStringLiteral("99-999; "));
    box->resize(200, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    const QPointF right(150, 12);
    for (const auto &[text, atStart] : {std::pair{QString(), true}, std::pair{QStringLiteral("62-030"), false}}) {
        SCOPED_TRACE(text.toStdString());
        box->setText(text);
        QMouseEvent press(QEvent::MouseButtonPress, right, box->mapToGlobal(right), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, right, box->mapToGlobal(right), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        EXPECT_EQ(box->cursorPosition() == 0, atStart) << box->cursorPosition();
    }
}

// The literal of a mask typed where the box passed it by itself is not taken again: a waste code
// typed with its blanks or without them, a postal code with its hyphen or without it.
TEST_F(TypedEntry, ALiteralOfTheMaskTypedAfterTheBoxPassedItIsNotTakenAgain)
{
    const struct
    {
        const char *mask, *typed, *shown;
    } cases[] = {
        {"00 00 00; ", "15 01 01", "15 01 01"}, {"00 00 00; ", "150101", "15 01 01"}, {"00 00 00; ", "15 01", "15 01"},
        {"99-999; ", "62-030", "62-030"},       {"99-999; ", "62030", "62-030"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit box;
        box.setInputMask(QLatin1String(c.mask));
        box.setCursorPosition(0);
        Type(&box, QLatin1String(c.typed));
        EXPECT_EQ(box.text().trimmed(), QLatin1String(c.shown));
    }
}
