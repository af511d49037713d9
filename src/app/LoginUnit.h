#pragma once

#include "BaseFrameUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Panel 77: the login a database may ask for at start. The rest of the main
// window stays locked until a program user logs in.
class TLoginFrame : public TBaseFrame
{
    Q_OBJECT

public:
    explicit TLoginFrame(QWidget *parent = nullptr);

    // Clears the password and leaves the program without a current user.
    void InitFrame() override;

    void LoginButtonClick();
    void ExitButtonClick();

    QLineEdit *FLogin = nullptr;
    QLineEdit *FPassword = nullptr;
    QPushButton *LoginButton = nullptr;
    QPushButton *ExitButton = nullptr;
    QLabel *ErrorLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
