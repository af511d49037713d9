/*
 * Takes a login and a password and makes the matching user the current one. InitFrame starts from
 * no user; the button or Enter in the password field leads to LoginButtonClick, which looks the
 * user up and either hands over to AfterLogin or shows the error line. The password field is
 * emptied after each attempt.
 */
#include "LoginUnit.h"

#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TLoginFrame::TLoginFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(300, 180);
    const auto newLabel = [this](const QString &caption, int top) {
        auto *label = new QLabel(caption, MainPanel);
        SetTag(label, 2);
        label->setGeometry(30, top, 70, 22);
        return label;
    };
    newLabel(QStringLiteral("Login"), 24);
    FLogin = new QLineEdit(MainPanel);
    FLogin->setObjectName(QStringLiteral("FLogin"));
    FLogin->setGeometry(100, 24, 170, 22);
    FLogin->setMaxLength(kMaxLoginLength);
    newLabel(QStringLiteral("Hasło"), 56);
    FPassword = new QLineEdit(MainPanel);
    FPassword->setObjectName(QStringLiteral("FPassword"));
    FPassword->setGeometry(100, 56, 170, 22);
    FPassword->setEchoMode(QLineEdit::Password);
    // The filter lets Enter in this field act as the login button.
    FPassword->installEventFilter(this);

    ErrorLabel = new QLabel(QStringLiteral("Niepoprawne hasło lub nazwa użytkownika"), MainPanel);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setGeometry(10, 88, 280, 22);
    ErrorLabel->setAlignment(Qt::AlignCenter);
    ErrorLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ErrorLabel->hide();

    LoginButton = new QPushButton(QStringLiteral("Zaloguj"), MainPanel);
    LoginButton->setObjectName(QStringLiteral("LoginButton"));
    SetTag(LoginButton, 1);
    LoginButton->setGeometry(100, 124, 80, 30);
    ExitButton = new QPushButton(QStringLiteral("Zamknij"), MainPanel);
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    SetTag(ExitButton, 1);
    ExitButton->setGeometry(190, 124, 80, 30);
    connect(LoginButton, &QPushButton::clicked, this, [this] { LoginButtonClick(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { ExitButtonClick(); });
}

void TLoginFrame::InitFrame()
{
    TBaseFrame::InitFrame();
    FPassword->clear();
    CurrentUser() = nullptr;
}

void TLoginFrame::LoginButtonClick()
{
    // Enter is ignored while the button is disabled, so one attempt cannot start inside another.
    LoginButton->setEnabled(false);
    const QString login = FLogin->text().trimmed();
    AppendLogLine(QStringLiteral("Lokalne logowanie : ") + login);
    // The password is checked exactly as typed, as the users page stores it.
    const QString password = FPassword->text();
    // Without a users DAO the attempt ends like a wrong password, with the same message.
    TUserPtr user = UsersDao() ? UsersDao()->FindUserByCredentials(login, password) : nullptr;
    FPassword->clear();
    if (user) {
        // Set before AfterLogin, so that the user is already current when it runs.
        CurrentUser() = std::move(user);
        MainServices().AfterLogin();
        return;
    }
    ErrorLabel->show();
    LoginButton->setEnabled(true);
}

void TLoginFrame::ExitButtonClick()
{
    window()->close();
}

bool TLoginFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FPassword && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A blank password does not start a login from the keyboard; the button itself has no
            // such test.
            if (!FPassword->text().trimmed().isEmpty() && LoginButton->isEnabled())
                LoginButtonClick();
            // Enter stops here even when nothing was started, so the field does not handle it as
            // well.
            return true;
        }
    }
    return TBaseFrame::eventFilter(watched, event);
}
