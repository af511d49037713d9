#include "DialogMessageUnit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList VisibleButtons(const TDialogMessageForm &form)
{
    QStringList captions;
    for (QPushButton *button : {form.OkBtn, form.YesBtn, form.NoBtn, form.CancelBtn})
        if (!button->isHidden())
            captions << button->text();
    return captions;
}

// Shows the form modally and lets the step act on it once it is up.
int ShowAndThen(TDialogMessageForm &form, const std::function<void()> &step)
{
    QTimer::singleShot(0, &form, step);
    return form.ShowCentredAt(QPoint(400, 300));
}

} // namespace

TEST(MessageMarkup, TagsBecomeColourAndLineBreaks)
{
    struct Case
    {
        QString text;
        QString display;
        QString measure;
    };
    const Case cases[] = {
        {QStringLiteral("Czy na pewno usunąć kontrahenta <sel>ABC</sel>?"),
         QStringLiteral("Czy na pewno usunąć kontrahenta <FONT color=\"#0468c8\">ABC</FONT>?"),
         QStringLiteral("Czy na pewno usunąć kontrahenta ABC?")},
        {QStringLiteral("Pierwsza\r\nDruga"), QStringLiteral("Pierwsza<br>Druga"), QStringLiteral("Pierwsza\nDruga")},
        {QStringLiteral("Pierwsza<br>Druga"), QStringLiteral("Pierwsza<br>Druga"), QStringLiteral("Pierwsza\nDruga")},
        {QStringLiteral("Pierwsza\nDruga"), QStringLiteral("Pierwsza<br>Druga"), QStringLiteral("Pierwsza\nDruga")},
        {QStringLiteral("<sel>a</sel> i <sel>b</sel><br>"),
         QStringLiteral("<FONT color=\"#0468c8\">a</FONT> i <FONT color=\"#0468c8\">b</FONT><br>"),
         QStringLiteral("a i b\n")},
        // Only these tags are translated.
        {QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MessageDisplayText(c.text), c.display) << c.text.toStdString();
        EXPECT_EQ(MessageMeasureText(c.text), c.measure) << c.text.toStdString();
    }
}

TEST(MessageDialog, ButtonsAndWidthFollowTheKind)
{
    struct Case
    {
        int kind;
        QStringList buttons;
    };
    const Case cases[] = {
        {DialogKindYesNo, {QStringLiteral("Tak"), QStringLiteral("Nie")}},
        {DialogKindOk, {QStringLiteral("OK")}},
        {DialogKindYesCancel, {QStringLiteral("Tak"), QStringLiteral("Anuluj")}},
        {DialogKindYesNoCancel, {QStringLiteral("Tak"), QStringLiteral("Nie"), QStringLiteral("Anuluj")}},
    };
    for (const Case &c : cases) {
        TDialogMessageForm form;
        form.SetDialogKind(c.kind);
        form.SetMessageText(QStringLiteral("Usunąć?"));
        EXPECT_EQ(VisibleButtons(form), c.buttons) << c.kind;
        EXPECT_EQ(form.ButtonsWidth(), 100 * int(c.buttons.size()) - 20) << c.kind;
        // A short text never makes the dialog narrower than its buttons.
        EXPECT_GE(form.width(), form.ButtonsWidth() + 40) << c.kind;
        // The row of buttons is centred, 20 pixels apart.
        QList<QPushButton *> shown;
        for (QPushButton *button : {form.OkBtn, form.YesBtn, form.NoBtn, form.CancelBtn})
            if (!button->isHidden())
                shown << button;
        EXPECT_EQ(shown.first()->x(), qRound((form.width() - form.ButtonsWidth()) / 2.0)) << c.kind;
        for (int i = 1; i < shown.size(); ++i)
            EXPECT_EQ(shown[i]->x(), shown[i - 1]->x() + 100) << c.kind;
    }

    TDialogMessageForm threeButtons;
    threeButtons.SetDialogKind(DialogKindYesNoCancel);
    threeButtons.SetMessageText(QStringLiteral("Zapisać?"));
    EXPECT_EQ(threeButtons.width(), 320);
    EXPECT_EQ(threeButtons.YesBtn->x(), 20);
}

TEST(MessageDialog, TextSizesTheDialog)
{
    TDialogMessageForm oneLine;
    oneLine.SetDialogKind(DialogKindOk);
    oneLine.SetMessageText(QStringLiteral("Dane zostały zapisane"));
    TDialogMessageForm crlf;
    crlf.SetDialogKind(DialogKindOk);
    crlf.SetMessageText(QStringLiteral("Dane zostały zapisane\r\nw bazie"));
    TDialogMessageForm br;
    br.SetDialogKind(DialogKindOk);
    br.SetMessageText(QStringLiteral("Dane zostały zapisane<br>w bazie"));

    EXPECT_EQ(crlf.size(), br.size());
    EXPECT_GT(br.height(), oneLine.height());
    EXPECT_EQ(br.SizeLabel->text(), QStringLiteral("Dane zostały zapisane\nw bazie"));
    EXPECT_EQ(br.OkBtn->y(), br.MessageLabel->y() + br.SizeLabel->height() + 15);
    EXPECT_EQ(br.height(), br.OkBtn->y() + 30 + 15);

    const QString longText(120, QLatin1Char('W'));
    TDialogMessageForm wide;
    wide.SetDialogKind(DialogKindOk);
    wide.SetMessageText(longText);
    EXPECT_EQ(wide.width(), wide.SizeLabel->width() + 40);
}

// A long message (the update's failure, with the step, the server's error,
// the backup file and the log) wraps to the screen: the box is never wider
// than the screen's available width, and every line of it is inside the box.
TEST(MessageDialog, ALongTextWrapsToTheScreensWidth)
{
    const QString text =
        QStringLiteral("Poprzednia aktualizacja bazy danych została przerwana, a tej nie da się dokończyć.\n"
                       "Nie udało się zaktualizować bazy danych do wersji B.48 (krok B.27 -> B.28):\n"
                       "unsuccessful metadata update CREATE TABLE bdo_keok_element_abroad failed Table "
                       "bdo_keok_element_abroad already exists\n\nCzy przywrócić bazę danych z kopii wykonanej przed "
                       "przerwaną aktualizacją (14.12.2026 08:15, plik /home/referent/.local/share/Veltrano/TavorinM/"
                       "kopie/przed-aktualizacja-3f2a1b4c5d6e.fbk) i wykonać aktualizację od nowa? Zmiany zapisane w "
                       "bazie danych po wykonaniu tej kopii zostaną utracone. Przed przywróceniem zamknij program na "
                       "pozostałych stanowiskach.");
    TDialogMessageForm oneLine;
    oneLine.SetDialogKind(DialogKindYesNo);
    oneLine.SetMessageText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    oneLine.FitToArea(QRect(0, 0, 100000, 1000));
    ASSERT_GT(oneLine.width(), 2000) << "the text is one line wider than any screen";

    for (const QRect &area : {QRect(0, 0, 1366, 728), QRect(0, 0, 1920, 1040)}) {
        TDialogMessageForm form;
        form.SetDialogKind(DialogKindYesNo);
        form.SetMessageText(text);
        form.FitToArea(area);
        EXPECT_LE(form.width(), area.width()) << area.width();
        EXPECT_EQ(form.width(), MessageTextWidthLimit(area.width()) + 40) << area.width();
        EXPECT_LT(form.height(), area.height()) << area.width();
        QLabel &label = *form.MessageLabel;
        EXPECT_TRUE(label.wordWrap());
        EXPECT_LE(label.x() + label.width(), form.width()) << area.width();
        EXPECT_GE(label.height(), label.heightForWidth(label.width())) << "no line cut off";
        EXPECT_GE(form.YesBtn->y(), label.y() + label.height()) << "the buttons below the text";
    }
}

// A box centred on a point far off the screen is shown on the screen.
TEST(MessageDialog, PlacedInsideTheScreen)
{
    TDialogMessageForm form;
    form.SetDialogKind(DialogKindOk);
    form.SetMessageText(QString(200, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("słowo ")));
    QRect shown;
    QTimer::singleShot(0, &form, [&] {
        shown = form.frameGeometry();
        form.OkBtn->click();
    });
    form.ShowCentredAt(QPoint(-1290, 300));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << " " << shown.width() << " on " << screen.width();
}

TEST(MessageDialog, EachButtonGivesItsAnswer)
{
    struct Case
    {
        int kind;
        QPushButton *TDialogMessageForm::*button;
        int result;
    };
    const Case cases[] = {
        {DialogKindYesNo, &TDialogMessageForm::YesBtn, mrYes},
        {DialogKindYesNo, &TDialogMessageForm::NoBtn, mrNo},
        {DialogKindOk, &TDialogMessageForm::OkBtn, mrOk},
        {DialogKindYesNoCancel, &TDialogMessageForm::CancelBtn, mrCancel},
    };
    for (const Case &c : cases) {
        TDialogMessageForm form;
        form.SetDialogKind(c.kind);
        form.SetMessageText(QStringLiteral("Pytanie"));
        EXPECT_EQ(ShowAndThen(form, [&] { (form.*c.button)->click(); }), c.result) << c.kind;
        EXPECT_EQ(form.DialogResult(), c.result);
    }
}

TEST(MessageDialog, ClosedWithoutAButtonAnswersTheSafeChoice)
{
    struct Case
    {
        int kind;
        int result;
    };
    // Never "Tak": a caller that acts on anything but "Nie" must not act.
    const Case cases[] = {{DialogKindYesNo, mrNo},
                          {DialogKindOk, mrOk},
                          {DialogKindYesCancel, mrCancel},
                          {DialogKindYesNoCancel, mrCancel}};
    for (const Case &c : cases) {
        TDialogMessageForm byClose;
        byClose.SetDialogKind(c.kind);
        byClose.SetMessageText(QStringLiteral("Pytanie"));
        EXPECT_EQ(ShowAndThen(byClose, [&] { byClose.close(); }), c.result) << c.kind;

        TDialogMessageForm byEscape;
        byEscape.SetDialogKind(c.kind);
        byEscape.SetMessageText(QStringLiteral("Pytanie"));
        EXPECT_EQ(ShowAndThen(byEscape,
                              [&] {
                                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                  QApplication::sendEvent(&byEscape, &escape);
                              }),
                  c.result)
            << c.kind;
    }
}

// Return, as the user presses it on the dialog just shown, answers "OK" of an
// information and the answer that changes nothing of a question.
TEST(MessageDialog, ReturnAnswersTheDefaultButton)
{
    struct Case
    {
        int kind;
        int result;
    };
    const Case cases[] = {{DialogKindOk, mrOk},
                          {DialogKindYesNo, mrNo},
                          {DialogKindYesCancel, mrCancel},
                          {DialogKindYesNoCancel, mrCancel}};
    for (const Case &c : cases) {
        TDialogMessageForm form;
        form.SetDialogKind(c.kind);
        form.SetMessageText(QStringLiteral("Pytanie"));
        QString focused;
        bool isDefault = false;
        bool closedByReturn = false;
        EXPECT_EQ(ShowAndThen(form,
                              [&] {
                                  // The key goes where the window's focus is.
                                  QWidget *target = form.focusWidget();
                                  focused = target ? target->objectName() : QString();
                                  isDefault = form.DefaultButton()->isDefault();
                                  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                                  QApplication::sendEvent(target ? target : &form, &press);
                                  closedByReturn = !form.isVisible();
                                  if (!closedByReturn)
                                      form.reject();
                              }),
                  c.result)
            << c.kind;
        EXPECT_TRUE(closedByReturn) << c.kind;
        EXPECT_EQ(focused, form.DefaultButton()->objectName()) << c.kind;
        EXPECT_TRUE(isDefault) << c.kind;
    }

    // A button the user moved to with Tab answers for itself.
    TDialogMessageForm form;
    form.SetDialogKind(DialogKindYesNo);
    form.SetMessageText(QStringLiteral("Usunąć?"));
    EXPECT_EQ(ShowAndThen(form,
                          [&] {
                              form.YesBtn->setFocus();
                              QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                              QApplication::sendEvent(form.YesBtn, &press);
                          }),
              mrYes);
}

TEST(MessageDialog, CentredOnThePoint)
{
    TDialogMessageForm form;
    form.SetDialogKind(DialogKindOk);
    form.SetMessageText(QStringLiteral("Komunikat"));
    QPoint centre;
    QTimer::singleShot(0, &form, [&] {
        centre = form.geometry().center();
        form.OkBtn->click();
    });
    form.ShowCentredAt(QPoint(500, 400));
    EXPECT_LE(std::abs(centre.x() - 500), 1);
    EXPECT_LE(std::abs(centre.y() - 400), 1);
}
