#pragma once

#include "BaseFrameUnit.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Child panel 108: a notice shown before a screen opens, which the user may
// ask not to see again.
class TWarningDialogFrame : public TBaseFrame
{
    Q_OBJECT

public:
    explicit TWarningDialogFrame(QWidget *parent = nullptr);

    // Shows the text (with the message mark-up) and sizes the frame to it.
    void SetWarningText(const QString &text);
    // "OK": stores the choice, closes the panel and opens the target panel.
    void BackClick();
    void StoreHideChoice();
    // Keeps what it shows.
    void ResetFrame() override {}

    QLabel *MessageLabel = nullptr;
    QLabel *SizeLabel = nullptr;
    QPushButton *Back = nullptr;
    QCheckBox *FHideMessage = nullptr;

    // The settings key of this notice.
    QString MessageKey;
    std::function<void(const QString &key)> OnHideMessage;
    int TargetPanel = 0;

protected:
    // Escape presses "OK", as on any notice.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_text;
};
