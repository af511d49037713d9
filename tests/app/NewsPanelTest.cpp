/*
 * Checks the caption of the unread counter button, and the news list with its viewer against an
 * embedded test database. The fixture stores three messages for one user with StoreNewNews, and
 * the list frame reads them back in ResetFrame. Opening a message in the viewer has to reach the
 * counter through the list its ListFrame points at.
 */
#include "BaseFrameUnit.h"
#include "BeansCompanies.h"
#include "NewsListUnit.h"
#include "NewsStore.h"
#include "TestDb.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(NewsCounter, ShowsTheUnreadCountInParentheses)
{
    // The expected widths are 45 pixels plus 7 for each digit: "(0)" gives 52, "(12)" 59 and
    // "(105)" 66.
    const struct
    {
        int unread;
        const char *caption;
        int width;
    } cases[] = {{12, "(12)", 59}, {0, "(0)", 52}, {105, "(105)", 66}};
    QPushButton button;
    for (const auto &c : cases) {
        ShowUnreadCount(&button, c.unread);
        EXPECT_EQ(button.text(), c.caption);
        EXPECT_EQ(button.width(), c.width) << c.caption;
    }
}

// The news panel of one user on a database with his stored messages.
class NewsPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.Execute(QStringLiteral(R"(INSERT INTO "user" ("id", "login", "deleted") VALUES (900001, 'anna', 0))"));
        user->Id = 900001;
        TNewsList feed;
        for (int id : {1, 2, 3}) {
            auto news = std::make_shared<TNews>();
            news->message_id = id;
            news->subject = QStringLiteral("Temat %1").arg(id);
            // The id is also the day, so message 3 is the newest and the list order is 3, 2, 1.
            news->date = QDateTime(QDate(2026, 12, id), QTime(9, 0));
            feed.push_back(news);
        }
        StoreNewNews(user, feed);
        list.SetUser(user);
        list.SetCounterButton(&counter);
        // Set before ResetFrame, because the test expects the first load to have called it
        // already.
        list.OnCounterChanged = [this] { ++arranged; };
        SetupFrame(list);
        list.ResetFrame();
    }

    // Declared first and so destroyed last, after the frame that works on it.
    TTestDb db{TDbMode::Embedded};
    TUserPtr user = std::make_shared<TUser>();
    QPushButton counter;
    TNewsListFrame list;
    int arranged = 0;
};

TEST_F(NewsPanel, OpeningAMessageMarksItReadAndLowersTheCount)
{
    ASSERT_EQ(list.Beans.size(), 3u);
    EXPECT_EQ(list.Beans.front()->message_id, 3) << "newest first";
    EXPECT_EQ(counter.text(), "(3)");
    EXPECT_GT(arranged, 0) << "the footer arranges its buttons after the count changed";

    TNewsFrame viewer;
    SetupFrame(viewer);
    viewer.ListFrame = &list;
    // Index 1 in the order 3, 2, 1 is message 2, dated 2 December.
    viewer.ShowBean(list.Beans[1]);
    EXPECT_EQ(viewer.SubjectEdit->text(), "Temat 2");
    EXPECT_EQ(viewer.DateEdit->text().left(10), "02.12.2026");
    EXPECT_EQ(counter.text(), "(2)");
    // Stored: a new panel (the next start) sees it read.
    TNewsListFrame again;
    QPushButton otherCounter;
    again.SetUser(user);
    again.SetCounterButton(&otherCounter);
    SetupFrame(again);
    again.ResetFrame();
    EXPECT_EQ(otherCounter.text(), "(2)");
    // Opening it again changes nothing.
    viewer.ShowBean(list.Beans[1]);
    EXPECT_EQ(counter.text(), "(2)");
}

} // namespace
