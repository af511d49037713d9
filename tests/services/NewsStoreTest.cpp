/*
 * Checks that downloaded messages are stored once per user and read back as they came. A test
 * builds a feed of TNews beans, hands it to StoreNewNews for one of two users, and then looks at
 * the result through ListNews or plain SQL. SetUp inserts both users into the test's own embedded
 * database before the test body runs.
 */
#include "NewsStore.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "TestDb.h"

#include <gtest/gtest.h>

namespace {

// Two users of one database.
class NewsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One arg call fills both %1 marks, so id 900001 gets the login u900001.
        for (int id : {900001, 900002})
            db.Execute(
                QStringLiteral(R"(INSERT INTO "user" ("id", "login", "deleted") VALUES (%1, 'u%1', 0))").arg(id));
        anna->Id = 900001;
        jan->Id = 900002;
    }

    static TNewsList Feed(std::initializer_list<int> ids)
    {
        TNewsList list;
        for (int id : ids) {
            auto news = std::make_shared<TNews>();
            news->message_id = id;
            news->subject = QStringLiteral("Temat %1").arg(id);
            news->message = QStringLiteral("Treść\r\nwiadomości %1").arg(id);
            // The remainder keeps the day between 1 and 28, valid in any month: id 1 gives 2
            // December, the date checked when message 1 is read back.
            news->date = QDateTime(QDate(2026, 12, id % 28 + 1), QTime(10, 30));
            list.push_back(news);
        }
        return list;
    }

    static std::vector<std::pair<int, bool>> Stored(const TUserPtr &user)
    {
        std::vector<std::pair<int, bool>> result;
        for (const TNewsPtr &news : ListNews(user->Id))
            result.emplace_back(news->message_id, news->readed);
        return result;
    }

    TTestDb db{TDbMode::Embedded};
    TUserPtr anna = std::make_shared<TUser>();
    TUserPtr jan = std::make_shared<TUser>();
};

TEST_F(NewsStore, EachMessageIsStoredOncePerUserWithItsOwnReadState)
{
    EXPECT_EQ(StoreNewNews(anna, Feed({1, 2})), 2);
    EXPECT_EQ(StoreNewNews(jan, Feed({1})), 1);

    // Anna reads message 2; the next download keeps that and adds only 3.
    TNewsPtr read = ListNews(anna->Id).front();
    ASSERT_EQ(read->message_id, 2);
    read->readed = true;
    StoreNews(read);
    EXPECT_EQ(StoreNewNews(anna, Feed({1, 2, 3})), 1);
    EXPECT_EQ(StoreNewNews(anna, Feed({3, 2, 1})), 0) << "downloading again adds nothing";
    EXPECT_EQ(StoreNewNews(anna, {}), 0);

    using Rows = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(Stored(anna), (Rows{{3, false}, {2, true}, {1, false}})) << "newest message id first";
    EXPECT_EQ(Stored(jan), (Rows{{1, false}})) << "another user's copy is his own";
    // Anna's messages 1, 2 and 3 and Jan's own copy of 1 make four rows.
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "news")")), 4);
    // Read is stored as the rows of earlier versions have it.
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT "readed" FROM "news" WHERE "id"=%1)").arg(read->Id)), -1);

    const TNewsPtr message = ListNews(anna->Id).back();
    EXPECT_EQ(message->subject.text(), "Temat 1");
    EXPECT_EQ(message->message.text(), "Treść\r\nwiadomości 1");
    EXPECT_EQ(message->date, QDateTime(QDate(2026, 12, 2), QTime(10, 30)));
}

TEST_F(NewsStore, LongTextsAreCutToTheirColumns)
{
    TNewsList feed = Feed({7});
    // Each of these letters takes two bytes in UTF-8 but one QString unit, so the expected 100 and
    // 500 are lengths in characters, not bytes.
    feed.front()->subject = QString(300, u'ś');
    feed.front()->message = QString(900, u'ż');
    StoreNewNews(anna, feed);
    const TNewsPtr stored = ListNews(anna->Id).front();
    EXPECT_EQ(stored->subject.text().size(), 100);
    EXPECT_EQ(stored->message.text().size(), 500);
}

} // namespace
