/*
 * Lists one user's messages with an unread counter and shows a message in a read-only viewer. Each
 * fill of the grid recounts the unread messages, updates the counter button and calls
 * OnCounterChanged. Showing an unread message marks and stores it, then refills the list, so the
 * counter follows by the same path.
 */
#include "NewsListUnit.h"

#include "FrameNumbers.h"
#include "NewsStore.h"
#include "ProgramUtils.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

void ShowUnreadCount(QPushButton *button, int unread)
{
    if (!button)
        return;
    const QString digits = QString::number(unread);
    button->setText(QStringLiteral("(") + digits + QStringLiteral(")"));
    // Twelve unread messages give two digits and 7 * 2 + 45 = 59 pixels.
    button->setFixedWidth(7 * int(digits.size()) + 45);
}

int UnreadNewsCount(const TNewsList &news)
{
    return int(std::count_if(news.begin(), news.end(), [](const TNewsPtr &n) { return !n->readed; }));
}

// ================================================================ list

TNewsListFrame::TNewsListFrame()
{
    SetEditorPanel(fnNewsFrame);
    SetRowRange(5, 6);
}

void TNewsListFrame::InitFrame()
{
    // The inherited buttons are hidden after the base class has done its own set-up; a null one is
    // skipped.
    TBeanListFrameOf<TNews>::InitFrame();
    // Messages are read, never added, changed or deleted here.
    for (QWidget *hidden : {static_cast<QWidget *>(AddBeanBtn), static_cast<QWidget *>(EditBeanBtn),
                            static_cast<QWidget *>(DeleteBeanBtn), static_cast<QWidget *>(CaptionPanel)})
        if (hidden)
            hidden->hide();
}

void TNewsListFrame::InitColumns()
{
    SetColumns({RowNumberColumn(), Date("Data", 75, [](const TNews &n) { return n.date; }),
                Text("Temat", 255, [](const TNews &n) { return n.subject.text(); }),
                Flag("Odczytana", 72, [](const TNews &n) { return n.readed; })});
}

void TNewsListFrame::FetchBeans()
{
    // Without a user the list is empty and the counter shows (0).
    Beans = m_user ? ListNews(m_user->Id) : TNewsList{};
}

void TNewsListFrame::FillGrid()
{
    TBeanListFrameOf<TNews>::FillGrid();
    UpdateUnreadCount();
}

void TNewsListFrame::UpdateUnreadCount()
{
    ShowUnreadCount(m_counter, UnreadNewsCount(Beans));
    if (OnCounterChanged)
        OnCounterChanged();
}

// ================================================================ viewer

TNewsFrame::TNewsFrame()
{
    SubjectEdit = AddTextField(QStringLiteral("Temat"), &TNews::subject);
    SubjectEdit->setReadOnly(true);
    // Unlike the other two fields, the date is not bound to a TNews member, so ShowBean fills it
    // by hand.
    DateEdit = new QLineEdit(FieldsPanel);
    DateEdit->setEnabled(false);
    FieldsLayout->addRow(QStringLiteral("Data"), DateEdit);
    MessageEdit = AddMemoField(QStringLiteral("Wiadomość"), &TNews::message);
    MessageEdit->setReadOnly(true);
    SetDirectSave(true);
}

void TNewsFrame::ShowBean(const TBeanPtr &bean)
{
    auto news = std::static_pointer_cast<TNews>(bean);
    // A message already read is not stored again. The flag is set before StoreNews so that the
    // stored message carries it.
    if (news && !news->readed) {
        news->readed = true;
        StoreNews(news);
        // The list redraws the row and the unread count.
        if (ListFrame)
            ListFrame->FillGrid();
    }
    TBeanEditFrameOf<TNews>::ShowBean(bean);
    // A missing message or an invalid date clears the field.
    DateEdit->setText(news && news->date.isValid() ? DateTimeToStr(news->date) : QString());
    if (SaveBeanBtn)
        SaveBeanBtn->hide();
}
