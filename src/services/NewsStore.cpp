/*
 * Keeps each user's news messages in the "news" table and adds downloaded ones that the user does
 * not have yet. StoreNewNews reads the stored list through ListNews, compares by message_id, and
 * hands each new message to StoreNews, which inserts or updates depending on the id.
 */
#include "NewsStore.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUtils.h"
#include "FbQuery.h"

#include <QSet>

TNewsList ListNews(int userId)
{
    TPooledQuery query;
    query->SetSQL(QStringLiteral(R"(SELECT * FROM "news" WHERE "user_id"=:user_id ORDER BY "message_id" DESC)"));
    query->ParamByName("user_id").SetInteger(userId);
    query->Open();
    TNewsList result;
    for (; !query->Eof(); query->Next()) {
        auto news = std::make_shared<TNews>();
        news->Id = query->FieldByName("id").AsInteger();
        news->message_id = query->FieldByName("message_id").AsInteger();
        news->date = query->FieldByName("date").AsDateTime();
        news->subject = query->FieldByName("subject").AsString();
        news->message = query->FieldByName("message").AsString();
        // Any non-zero value counts as read, which covers the -1 that StoreNews writes.
        news->readed = query->FieldByName("readed").AsInteger() != 0;
        result.push_back(news);
    }
    return result;
}

void StoreNews(const TNewsPtr &news)
{
    RunInWriteTransaction([&] {
        TFbQuery &q = *UpdateQuery();
        // An id of 0 or below means a new row. For a stored one only the read flag is written, so
        // changes to its text or date are not saved, and the user missing from beans made by
        // ListNews does no harm.
        if (news->Id <= 0) {
            AssignNewId(news);
            q.SetSQL(QStringLiteral(R"(INSERT INTO "news" ("id", "user_id", "date", "message_id", "message", )"
                                    R"("subject", "readed", "deleted") VALUES (:id, :user_id, :date, :message_id, )"
                                    R"(:message, :subject, :readed, 0))"));
            q.ParamByName("id").SetInteger(news->Id);
            q.ParamByName("user_id").SetInteger(news->user ? news->user->Id : 0);
            q.ParamByName("date").SetDateTime(news->date);
            q.ParamByName("message_id").SetInteger(news->message_id);
            q.ParamByName("message").SetString(news->message);
            q.ParamByName("subject").SetString(news->subject);
            // True is stored as -1, as the rows already in users' databases have it.
            q.ParamByName("readed").SetInteger(news->readed ? -1 : 0);
            q.ExecSQL();
        } else {
            q.SetSQL(QStringLiteral(R"(UPDATE "news" SET "readed"=:readed WHERE "id"=:id)"));
            q.ParamByName("readed").SetInteger(news->readed ? -1 : 0);
            q.ParamByName("id").SetInteger(news->Id);
            ExecSQLExpectingRow(q);
        }
    });
}

int StoreNewNews(const TUserPtr &user, const TNewsList &downloaded)
{
    if (!user)
        return 0;
    QSet<int> known;
    for (const TNewsPtr &news : ListNews(user->Id))
        known.insert(news->message_id);
    int added = 0;
    for (const TNewsPtr &news : downloaded) {
        if (known.contains(news->message_id))
            continue;
        // The copy leaves the caller's bean untouched; the id of 0 sends it down the insert path.
        auto copy = std::make_shared<TNews>(*news);
        copy->Id = 0;
        copy->user = user;
        copy->readed = false;
        StoreNews(copy);
        // Remembering the id at once means a message listed twice in the same download is stored
        // and counted once.
        known.insert(copy->message_id);
        ++added;
    }
    return added;
}
