#pragma once

#include "BeanEditUnit.h"
#include "BeanListUnit.h"
#include "BeansDictionaries.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;

// The messages button shows the unread count: "(n)", 7 pixels a digit + 45 wide.
void ShowUnreadCount(QPushButton *button, int unread);
int UnreadNewsCount(const TNewsList &news);

// Panel 512: the current user's news on the page "Wiadomości"; opening a row
// shows the message (panel 513), which marks it read.
class TNewsListFrame : public TBeanListFrameOf<TNews>
{
public:
    TNewsListFrame();

    void SetUser(const TUserPtr &user) { m_user = user; }
    void SetCounterButton(QPushButton *button) { m_counter = button; }
    // After the counter changed (the footer arranges its buttons).
    std::function<void()> OnCounterChanged;
    void UpdateUnreadCount();

    void InitFrame() override;
    void InitColumns() override;
    void FetchBeans() override;
    void FillGrid() override;
    int GridWidth() override { return 460; }
    bool CanAdd() override { return false; }

private:
    TUserPtr m_user;
    QPushButton *m_counter = nullptr;
};

// Panel 513: one message, read-only; showing it stores it as read.
class TNewsFrame : public TBeanEditFrameOf<TNews>
{
public:
    TNewsFrame();
    void ShowBean(const TBeanPtr &bean) override;

    QLineEdit *SubjectEdit = nullptr;
    QLineEdit *DateEdit = nullptr;
    QPlainTextEdit *MessageEdit = nullptr;
};
