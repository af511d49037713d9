/*
 * Shows a modal message with a choice of buttons and returns the answer. RunMessageDialog calls
 * the replaceable runner; the default one builds a form, sets its kind, then its text, and shows
 * it around a point. The text exists in two forms, a rich one to display and a plain one to
 * measure, held by MessageLabel and the hidden SizeLabel. SetDialogKind has to come before
 * SetMessageText, because the layout uses the font and the button width it sets.
 */
#include "DialogMessageUnit.h"

#include "ProgramUtils.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kDialogButtonWidth = 80;
constexpr int kDialogButtonHeight = 30;
constexpr int kButtonGap = 20;
constexpr int kLabelLeft = 10;
constexpr int kLabelTop = 20;

QString WithBreakTags(QString text)
{
    // The pair goes first: otherwise the next replacement would take only its line feed and leave
    // the carriage return in the text.
    text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return text;
}

QFont DialogFont()
{
    QFont font = QApplication::font();
    font.setPointSize(11);
    AdjustFontToDpi(font);
    return font;
}

TMessageDialogRunner DefaultRunner()
{
    return [](int kind, const QString &text, const QPoint &centre) {
        // The form lives on the stack, which works because ShowCentredAt returns only after the
        // dialog has been answered or closed.
        TDialogMessageForm form(QApplication::activeWindow());
        form.SetDialogKind(kind);
        form.SetMessageText(text);
        return form.ShowCentredAt(centre);
    };
}

} // namespace

QString MessageDisplayText(const QString &text)
{
    QString display = WithBreakTags(text);
    display.replace(QLatin1String("<sel>"), QStringLiteral("<FONT color=\"") + kSelColor + QStringLiteral("\">"));
    display.replace(QLatin1String("</sel>"), QLatin1String("</FONT>"));
    return display;
}

QString MessageMeasureText(const QString &text)
{
    QString measure = WithBreakTags(text);
    measure.remove(QLatin1String("<sel>"));
    measure.remove(QLatin1String("</sel>"));
    // SizeLabel shows plain text, where a tag would be measured as characters. Going through the
    // tag also turns a <br> written in the message itself into a line break.
    measure.replace(QLatin1String("<br>"), QLatin1String("\n"));
    return measure;
}

int MessageTextWidthLimit(int screenWidth)
{
    // Half the screen but at least 560, and always 80 less than the screen: 1920 gives 960, 1024
    // gives 560, and 600 gives 520.
    return std::min(screenWidth - 80, std::max(560, screenWidth / 2));
}

int SafeDialogResult(int kind)
{
    // The order of the tests matters: with Yes, No and Cancel the answer is mrCancel, with Yes and
    // No it is mrNo. mrYes is never returned from here.
    if (kind & mbCancel)
        return mrCancel;
    if (kind & mbNo)
        return mrNo;
    if (kind & mbOk)
        return mrOk;
    return mrCancel;
}

TDialogMessageForm::TDialogMessageForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DialogMessageForm"));
    resize(420, 100);
    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setProperty("tag", 1);
    MainPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    MainPanel->setLineWidth(1);

    MessageLabel = new QLabel(MainPanel);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setTextFormat(Qt::RichText);
    MessageLabel->move(kLabelLeft, kLabelTop);

    SizeLabel = new QLabel(MainPanel);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    SizeLabel->setTextFormat(Qt::PlainText);
    SizeLabel->hide();

    const auto makeButton = [this](const QString &name, const QString &caption, int result) {
        auto *button = new QPushButton(caption, MainPanel);
        button->setObjectName(name);
        button->setProperty("tag", 1);
        button->setFixedSize(kDialogButtonWidth, kDialogButtonHeight);
        // Return presses the button with the focus, at first the default one.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, result] { Answer(result); });
        return button;
    };
    OkBtn = makeButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), mrOk);
    YesBtn = makeButton(QStringLiteral("YesBtn"), QStringLiteral("Tak"), mrYes);
    NoBtn = makeButton(QStringLiteral("NoBtn"), QStringLiteral("Nie"), mrNo);
    CancelBtn = makeButton(QStringLiteral("CancelBtn"), QStringLiteral("Anuluj"), mrCancel);
    // Gives the form a valid kind, answer, font and button width from the start, so a text can be
    // laid out even if no other kind is set.
    SetDialogKind(DialogKindOk);
}

void TDialogMessageForm::SetDialogKind(int kind)
{
    m_kind = kind;
    // Until a button is pressed the answer is the one that changes nothing,
    // so Escape or closing the window can never run the branch of "Tak".
    m_dialogResult = SafeDialogResult(kind);
    OkBtn->setVisible(kind & mbOk);
    YesBtn->setVisible(kind & mbYes);
    NoBtn->setVisible(kind & mbNo);
    CancelBtn->setVisible(kind & mbCancel);
    // Return gives the same answer: "OK" for information, the answer that
    // changes nothing for a question.
    QPushButton *safe = DefaultButton();
    for (QPushButton *button : {OkBtn, YesBtn, NoBtn, CancelBtn})
        button->setDefault(button == safe);
    safe->setFocus();
    // Starting one gap below zero leaves gaps only between buttons: three of them give -20 + 3 *
    // 100 = 280.
    m_buttonsWidth = -kButtonGap;
    // isHidden tells what setVisible asked for. isVisible would be false for every button here
    // while the form itself is not yet shown.
    for (QPushButton *button : {OkBtn, YesBtn, NoBtn, CancelBtn})
        if (!button->isHidden())
            m_buttonsWidth += button->width() + kButtonGap;
    // Packs the visible buttons from the left edge; LayOutText later shifts the row to the centre.
    LayOutButtons(0);

    const QFont font = DialogFont();
    MessageLabel->setFont(font);
    SizeLabel->setFont(font);
}

void TDialogMessageForm::SetMessageText(const QString &text)
{
    SizeLabel->setText(MessageMeasureText(text));
    MessageLabel->setText(MessageDisplayText(text));
    LayOutText();
}

void TDialogMessageForm::FitToArea(const QRect &area)
{
    m_area = area;
    LayOutText();
}

void TDialogMessageForm::LayOutText()
{
    // No area is known on the first layout, so the parent's screen or the primary one supplies it;
    // ShowCentredAt corrects it if the dialog opens elsewhere.
    if (m_area.isEmpty()) {
        const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        m_area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    // One line while it fits; a longer text wraps, and both labels take the
    // height of the wrapped text.
    const int limit = MessageTextWidthLimit(m_area.width());
    SizeLabel->setWordWrap(false);
    MessageLabel->setWordWrap(false);
    // Rich and plain text can measure differently, so the wider of the two decides whether to
    // wrap.
    const int natural = std::max(SizeLabel->sizeHint().width(), MessageLabel->sizeHint().width());
    if (natural <= limit) {
        SizeLabel->resize(SizeLabel->sizeHint());
        MessageLabel->resize(MessageLabel->sizeHint());
    } else {
        SizeLabel->setWordWrap(true);
        MessageLabel->setWordWrap(true);
        const int height = std::max(SizeLabel->heightForWidth(limit), MessageLabel->heightForWidth(limit));
        SizeLabel->resize(limit, height);
        MessageLabel->resize(limit, height);
    }

    // The wider of text and button row sets the width. A text of 200 and two buttons (180) give
    // max(240, 220) = 240, and the row starts at (240 - 180) / 2 = 30.
    const int formWidth = std::max(SizeLabel->width() + 40, m_buttonsWidth + 40);
    LayOutButtons(qRound((formWidth - m_buttonsWidth) / 2.0));
    const int buttonTop = MessageLabel->y() + SizeLabel->height() + 15;
    for (QPushButton *button : {OkBtn, YesBtn, NoBtn, CancelBtn})
        button->move(button->x(), buttonTop);
    const int formHeight = buttonTop + kDialogButtonHeight + 15;
    setFixedSize(formWidth, formHeight);
    MainPanel->setGeometry(0, 0, formWidth, formHeight);
}

int TDialogMessageForm::ShowCentredAt(const QPoint &centre)
{
    const QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // The width limit depends on the screen, so the text is laid out again when the target differs
    // from the area used so far. This must precede the centring below, which reads the final width
    // and height.
    if (screen && screen->availableGeometry() != m_area)
        FitToArea(screen->availableGeometry());
    // Centred on the point, but never beyond the screen's edges.
    const int left = std::max(m_area.left(), std::min(centre.x() - width() / 2, m_area.right() + 1 - width()));
    // QRect::bottom() is the last row inside, hence the + 1. On an area of rows 0 to 1079, a form
    // 98 high centred at 1070 gets min(1021, 982) = 982. The outer max keeps the top edge on
    // screen when the form is taller than the area.
    const int top = std::max(m_area.top(), std::min(centre.y() - height() / 2, m_area.bottom() + 1 - height()));
    move(left, top);
    exec();
    // The stored answer is returned, not that of exec: after Escape it is still the one
    // SetDialogKind put there. Only SetDialogKind resets it, so a form shown again needs that call
    // first.
    return m_dialogResult;
}

QPushButton *TDialogMessageForm::DefaultButton() const
{
    // Derived from the same function as the initial answer, so Return and Escape can't drift apart
    // when a kind is added.
    switch (SafeDialogResult(m_kind)) {
    case mrOk:
        return OkBtn;
    case mrNo:
        return NoBtn;
    default:
        return CancelBtn;
    }
}

void TDialogMessageForm::Answer(int result)
{
    // Stored before done(), which ends the exec() that ShowCentredAt waits in.
    m_dialogResult = result;
    done(result);
}

void TDialogMessageForm::LayOutButtons(int shift)
{
    int left = 0;
    for (QPushButton *button : {OkBtn, YesBtn, NoBtn, CancelBtn}) {
        // Hidden buttons take no space, so the visible ones close up in the order OK, Tak, Nie,
        // Anuluj.
        if (button->isHidden())
            continue;
        button->move(left + shift, button->y());
        left += button->width() + kButtonGap;
    }
}

TMessageDialogRunner &MessageDialogRunner()
{
    // Created on the first call and handed out by reference: assigning to the result replaces the
    // dialog for every later RunMessageDialog.
    static TMessageDialogRunner runner = DefaultRunner();
    return runner;
}

int RunMessageDialog(int kind, const QString &text, const QPoint &centre)
{
    return MessageDialogRunner()(kind, text, centre);
}
