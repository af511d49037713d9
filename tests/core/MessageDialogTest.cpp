#include "DialogMessageUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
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
