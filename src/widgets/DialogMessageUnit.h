#pragma once

#include "DialogCodes.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The colour of the parts of a message between "<sel>" and "</sel>".
inline const QString kSelColor = QStringLiteral("#0468c8");

// The message mark-up: a line break ("\r\n" or "\n") is the same as "<br>",
// "<br>" breaks the line and "<sel>...</sel>" is highlighted. The display
// text is the rich text shown; the measure text is what is measured, without
// tags and with real line breaks.
QString MessageDisplayText(const QString &text);
QString MessageMeasureText(const QString &text);

// The widest a message's text is on a screen of that available width before
// it wraps: half the screen, at least 560 pixels, and room left for the box's
// margins and the screen's edges.
int MessageTextWidthLimit(int screenWidth);

// The answer of a dialog closed other than by one of its buttons: the choice
// that changes nothing ("Anuluj", else "Nie", else "OK").
int SafeDialogResult(int kind);

// The one borderless message dialog of the program.
class TDialogMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDialogMessageForm(QWidget *parent = nullptr);

    void SetDialogKind(int kind);
    // The text, on one line while it fits the screen, else wrapped to it.
    void SetMessageText(const QString &text);
    // Lays the text out again for a screen's available area (the primary
    // screen's until then): the box is never wider than the area.
    void FitToArea(const QRect &area);
    // Shows the dialog modally centred on the point, inside the available
    // area of the screen there, and returns its answer.
    int ShowCentredAt(const QPoint &centre);

    int DialogResult() const { return m_dialogResult; }
    // The button Return presses while no other has the focus.
    QPushButton *DefaultButton() const;
    int ButtonsWidth() const { return m_buttonsWidth; }

    QFrame *MainPanel = nullptr;
    QLabel *MessageLabel = nullptr;
    QLabel *SizeLabel = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *YesBtn = nullptr;
    QPushButton *NoBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void Answer(int result);
    void LayOutButtons(int shift);
    void LayOutText();

    QRect m_area;
    int m_kind = DialogKindOk;
    int m_dialogResult = mrOk;
    int m_buttonsWidth = 0;
};

// Shows a message dialog of a kind centred on a point (screen coordinates)
// and returns the answer. The program shows TDialogMessageForm; tests put
// their own answers in place through MessageDialogRunner().
using TMessageDialogRunner = std::function<int(int kind, const QString &text, const QPoint &centre)>;
TMessageDialogRunner &MessageDialogRunner();
int RunMessageDialog(int kind, const QString &text, const QPoint &centre);
