/*
 * Lays out the start panel's one wrapped label and, on a reset, fills it from a callback.
 */
#include "WelcomeUnit.h"

#include "DialogMessageUnit.h"

#include <QLabel>

TWelcomeFrame::TWelcomeFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(600, 301);
    WarningLabel = new QLabel(MainPanel);
    WarningLabel->setObjectName(QStringLiteral("WarningLabel"));
    WarningLabel->setTextFormat(Qt::RichText);
    WarningLabel->setWordWrap(true);
    WarningLabel->setGeometry(40, 120, 530, 160);
    WarningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TWelcomeFrame::ResetFrame()
{
    // An unset callback counts as an empty message, so the label keeps its text in that case too.
    const QString message = StartMessage ? StartMessage() : QString();
    if (!message.isEmpty())
        WarningLabel->setText(MessageDisplayText(QStringLiteral("UWAGA!<br><br>") + message));
}
