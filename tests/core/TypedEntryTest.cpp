#include "BeanEditUnit.h"
#include "MainServicesUnit.h"
#include "TypedEntryUnit.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Keys as the focused box receives them.
void Type(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        const int key = c.isDigit()              ? Qt::Key_0 + c.digitValue()
                        : c == QLatin1Char('.')  ? Qt::Key_Period
                        : c == QLatin1Char(' ')  ? Qt::Key_Space
                        : c == QLatin1Char('\t') ? Qt::Key_Tab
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
    void SetUp() override
    {
        qApp->installEventFilter(filter);
        MainServices().ShowInfo = [this](const QString &text) { shown << text; };
    }
    void TearDown() override
    {
        delete filter;
        ResetMainServices();
    }
    QObject *filter = NewTypedEntryFilter(nullptr);
    QStringList shown;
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

// A date no calendar has is refused with its reason and the box keeps the date it showed: never
// the last day of the month instead, whatever the month or year shown before. A date of another
// month or a leap year, which the box once cut to the month it showed, is taken as typed.
TEST_F(TypedEntry, ADateTypedIsTakenAsTypedOrRefusedWithItsReason)
{
    const QString again = QStringLiteral(" Wpisz datę jeszcze raz.");
    const struct
    {
        const char *typed;
        QDate shown;
        QDateTimeEdit::Section from; // the section clicked before typing
        QDate expected;              // invalid: refused, the shown date kept
        QString message;
    } cases[] = {
        // typed up to the digit refused: the message box takes what follows
        {"3102",
         QDate(2026, 12, 17),
         QDateTimeEdit::DaySection,
         {},
         QStringLiteral("Nie ma daty 31.02: luty ma najwyżej 29 dni.") + again},
        {"31.02",
         QDate(2026, 12, 17),
         QDateTimeEdit::DaySection,
         {},
         QStringLiteral("Nie ma daty 31.02: luty ma najwyżej 29 dni.") + again},
        {"3104",
         QDate(2026, 12, 17),
         QDateTimeEdit::DaySection,
         {},
         QStringLiteral("Nie ma daty 31.04: kwiecień ma 30 dni.") + again},
        {"29022019",
         QDate(2026, 1, 15),
         QDateTimeEdit::DaySection,
         {},
         QStringLiteral("Nie ma daty 29.02.2019: luty 2019 r. ma 28 dni.") + again},
        {"0113",
         QDate(2026, 1, 15),
         QDateTimeEdit::DaySection,
         {},
         QStringLiteral("Nie ma daty 01.13: miesiąc ma numer od 1 do 12.") + again},
        {"00",
         QDate(2026, 1, 15),
         QDateTimeEdit::DaySection,
         {},
         QStringLiteral("Nie ma daty 00: dzień miesiąca ma numer od 1 do 31.") + again},
        {"02",
         QDate(2019, 1, 31),
         QDateTimeEdit::MonthSection,
         {},
         QStringLiteral("Nie ma daty 31.02: luty ma najwyżej 29 dni.") + again},
        {"2019",
         QDate(2020, 2, 29),
         QDateTimeEdit::YearSection,
         {},
         QStringLiteral("Nie ma daty 29.02.2019: luty 2019 r. ma 28 dni.") + again},
        {"311219\t",
         QDate(2026, 1, 15),
         QDateTimeEdit::DaySection,
         {},
         QStringLiteral("Rok daty 31.12.19 należy wpisać czterema cyframi.")},
        {"29022020", QDate(2019, 1, 31), QDateTimeEdit::DaySection, QDate(2020, 2, 29), {}},
        {"31032019", QDate(2019, 2, 15), QDateTimeEdit::DaySection, QDate(2019, 3, 31), {}},
        {"30", QDate(2024, 4, 10), QDateTimeEdit::DaySection, QDate(2024, 4, 30), {}},
        {"02", QDate(2019, 3, 28), QDateTimeEdit::MonthSection, QDate(2019, 2, 28), {}},
        {"2020", QDate(2024, 2, 29), QDateTimeEdit::YearSection, QDate(2020, 2, 29), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " over " << c.shown.toString(Qt::ISODate).toStdString());
        shown.clear();
        QWidget window;
        QDateEdit *box = NewDateEdit(&window, [] {});
        SetDateEditValue(box, c.shown);
        auto *other = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        box->setCurrentSection(c.from);
        const QString before = box->findChild<QLineEdit *>()->text();
        int changes = 0;
        QObject::connect(box, &QDateEdit::dateChanged, box, [&changes] { ++changes; });
        Type(box, QString::fromLatin1(c.typed));
        // A day or a month alone is taken as the focus leaves.
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(DateEditValue(box), c.expected.isValid() ? c.expected : c.shown);
        EXPECT_EQ(changes, c.expected.isValid() && c.expected != c.shown ? 1 : 0);
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.expected.isValid())
            EXPECT_EQ(box->findChild<QLineEdit *>()->text(), before);
    }
}

// A box limited to the working year refuses a date of another year with the range it takes; a
// date begun and left unfinished as the focus moves on is refused once the focus has moved.
TEST_F(TypedEntry, ADateOutsideTheBoxsRangeOrLeftImpossibleIsRefused)
{
    QWidget window;
    QDateEdit *box = NewDateEdit(&window, [] {});
    box->setDateRange(QDate(2019, 1, 1), QDate(2019, 12, 31));
    box->setSpecialValueText(QString());
    box->setDate(QDate(2019, 5, 6));
    auto *other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    box->setCurrentSection(QDateTimeEdit::DaySection);
    Type(box, QStringLiteral("15032018"));
    EXPECT_EQ(box->date(), QDate(2019, 5, 6));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Data 15.03.2018 jest spoza zakresu od 01.01.2019 do 31.12.2019.")});

    shown.clear();
    box->setFocus();
    box->setCurrentSection(QDateTimeEdit::DaySection);
    Type(box, QStringLiteral("2902"));
    other->setFocus();
    EXPECT_TRUE(shown.isEmpty()) << "told once the focus has moved";
    QApplication::processEvents();
    EXPECT_EQ(shown,
              QStringList{QStringLiteral("Nie ma daty 29.02.2019: luty 2019 r. ma 28 dni. Wpisz datę jeszcze raz.")});
    EXPECT_EQ(box->date(), QDate(2019, 5, 6));
    EXPECT_EQ(box->findChild<QLineEdit *>()->text(), QStringLiteral("06.05.2019"));
}

// A date and time box (a container order's) takes its date as typed, then its time as Qt types it.
TEST_F(TypedEntry, ADateAndTimeBoxTakesTheDateThenTheTime)
{
    QWidget window;
    auto *box = new QDateTimeEdit(QDateTime(QDate(2026, 3, 10), QTime(8, 0)), &window);
    box->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    box->setCurrentSectionIndex(0);
    Type(box, QStringLiteral("29022024"));
    EXPECT_EQ(box->date(), QDate(2024, 2, 29));
    EXPECT_EQ(box->currentSection(), QDateTimeEdit::HourSection);
    Type(box, QStringLiteral("14.30"));
    EXPECT_EQ(box->dateTime(), QDateTime(QDate(2024, 2, 29), QTime(14, 30)));
    box->setCurrentSectionIndex(0);
    Type(box, QStringLiteral("3104"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Nie ma daty 31.04: kwiecień ma 30 dni. Wpisz datę jeszcze raz.")});
    EXPECT_EQ(box->dateTime(), QDateTime(QDate(2024, 2, 29), QTime(14, 30)));
    EXPECT_EQ(box->findChild<QLineEdit *>()->text(), QStringLiteral("29.02.2024 14:30"));
}
