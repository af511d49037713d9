/*
 * Shows a notice with an OK button and a tick for not showing it again. The text is measured in a
 * hidden label, and the frame, the tick and the button are laid out from that measure. OK passes
 * the tick on through a callback before the panel closes and the target panel opens.
 */
#include "WarningDialogUnit.h"

#include "DialogMessageUnit.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

TWarningDialogFrame::TWarningDialogFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(560, 182);
    MessageLabel = new QLabel(MainPanel);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setTextFormat(Qt::RichText);
    MessageLabel->move(20, 20);
    SizeLabel = new QLabel(MainPanel);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    SizeLabel->setTextFormat(Qt::PlainText);
    SizeLabel->hide();
    FHideMessage = new QCheckBox(QStringLiteral("Nie pokazuj tego komunikatu w przyszłości"), MainPanel);
    FHideMessage->setObjectName(QStringLiteral("FHideMessage"));
    FHideMessage->move(20, 100);
    FHideMessage->resize(FHideMessage->sizeHint());
    Back = new QPushButton(QStringLiteral("OK"), MainPanel);
    Back->setObjectName(QStringLiteral("Back"));
    SetTag(Back, 1);
    Back->setFixedSize(80, 30);
    Back->move(240, 137);
    connect(Back, &QPushButton::clicked, this, &TWarningDialogFrame::BackClick);
}

void TWarningDialogFrame::SetWarningText(const QString &text)
{
    m_text = text;
    SizeLabel->setText(MessageMeasureText(text));
    SizeLabel->resize(SizeLabel->sizeHint());
    MessageLabel->setText(MessageDisplayText(text));
    MessageLabel->resize(MessageLabel->sizeHint());

    // The tick's text in the font the theme gave it, whole, and the frame around both.
    FHideMessage->resize(FHideMessage->sizeHint());
    // The 40 is the left margin of 20 counted on both sides. With a measured text of 300 by 60 and
    // a tick 260 wide, the frame becomes 340 wide and 165 high, the tick sits at y 85 and the
    // button at 130, 120.
    const int frameWidth = std::max(SizeLabel->width(), FHideMessage->width()) + 40;
    const int measuredHeight = SizeLabel->height();
    FHideMessage->move(FHideMessage->x(), MessageLabel->y() + measuredHeight + 5);
    Back->move(qRound((frameWidth - Back->width()) / 2.0), MessageLabel->y() + measuredHeight + 40);
    resize(frameWidth, Back->y() + Back->height() + 15);
}

void TWarningDialogFrame::BackClick()
{
    StoreHideChoice();
    MainServices().CloseChildFrame();
    MainServices().OpenMainPanel(TargetPanel);
}

void TWarningDialogFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Going through the button's click runs BackClick, so Escape also stores the tick and
        // opens the target panel.
        Back->click();
        return;
    }
    TBaseFrame::keyPressEvent(event);
}

void TWarningDialogFrame::showEvent(QShowEvent *event)
{
    TBaseFrame::showEvent(event);
    // The theme may have changed the fonts since the text was set.
    if (!SizeLabel->text().isEmpty())
        SetWarningText(m_text);
    Back->setFocus();
}

// An unticked box reports nothing. The callback is tested first because calling an empty
// std::function throws.
void TWarningDialogFrame::StoreHideChoice()
{
    if (FHideMessage->isChecked() && OnHideMessage)
        OnHideMessage(MessageKey);
}
