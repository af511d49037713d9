/*
 * Checks lazy creation of service objects and the error handling of a facade's Write against an
 * embedded database. The facade fixture sends cards through TCardBF, whose Write call wraps the
 * inserts done by TCardDB. After a failure the tests look at three things: the error text, the row
 * count, and the ids held by the caller's card objects. A failed Write must leave no rows and put
 * new ids back to 0, so the same objects can be stored again.
 */
#include "BusinessServices.h"
#include "BusinessFacade.h"
#include "TestDb.h"

#include <gtest/gtest.h>
#include <new>

namespace {

struct TCountedService
{
    // Counts constructions for the whole process and is never reset, so the test needs to be the
    // first to ask for this type.
    static inline int created = 0;
    TCountedService() { ++created; }
};
struct TOtherService
{
};

TEST(BusinessServices, EachAccessorCreatesItsObjectOnceOnFirstUse)
{
    EXPECT_EQ(TCountedService::created, 0);
    TCountedService *first = ServiceInstance<TCountedService>();
    TCountedService *second = ServiceInstance<TCountedService>();
    EXPECT_EQ(first, second);
    EXPECT_EQ(TCountedService::created, 1);
    EXPECT_NE(static_cast<void *>(ServiceInstance<TOtherService>()), static_cast<void *>(first));
}

TDatabaseTemplate CardDatabase()
{
    QStringList ddl = BaseSchemaDdl();
    // The UNIQUE number lets a test provoke a server error simply by storing the same number
    // twice.
    ddl << QStringLiteral("CREATE TABLE \"card\" (\"id\" INTEGER NOT NULL PRIMARY KEY, "
                          "\"number\" VARCHAR(20) NOT NULL UNIQUE)");
    return TDatabaseTemplate::FromDdl(ddl);
}

struct TCard
{
    int id = 0;
    QString number;
};
using TCardPtr = std::shared_ptr<TCard>;

TCardPtr Card(const QString &number)
{
    return std::make_shared<TCard>(TCard{0, number});
}

// A data class: it writes inside its caller's transaction.
struct TCardDB
{
    void StoreCard(const TCardPtr &card)
    {
        TFbQuery *q = UpdateQuery();
        // The id must be assigned before it is bound below; a new card still carries 0.
        AssignNewId(card);
        q->SetSQL(QStringLiteral("INSERT INTO \"card\" (\"id\", \"number\") VALUES (:id, :number);"));
        q->ParamByName("id").SetInteger(card->id);
        q->ParamByName("number").SetString(card->number);
        q->ExecSQL();
    }
    void StoreCards(const std::vector<TCardPtr> &cards)
    {
        for (const TCardPtr &card : cards)
            StoreCard(card);
    }
};

struct TCardBF : TBusinessFacade
{
    TCardDB db;
    void StoreCards(const std::vector<TCardPtr> &cards)
    {
        Write([&] { db.StoreCards(cards); });
    }
    int StoreAndCount(const TCardPtr &card)
    {
        return Write([&] {
            db.StoreCard(card);
            return card->id;
        });
    }
    // Lets a test run any lambda inside Write, including one that throws; the result is dropped.
    template <typename F> void Run(F &&operation) { Write(std::forward<F>(operation)); }
};

class Facade : public ::testing::Test
{
protected:
    // Declared before the facade, so it is constructed first and destroyed last.
    TTestDb db{TDbMode::Embedded, CardDatabase()};
    TCardBF facade;

    qint64 Cards() { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card\"")); }

    // Returns the message of a caught EAppError, or an empty string if nothing was thrown; other
    // exception types pass through.
    template <typename F> QString ErrorOf(F &&action)
    {
        try {
            action();
        } catch (const EAppError &e) {
            EXPECT_EQ(e.HelpContext(), 0);
            return e.Message();
        }
        return {};
    }
};

TEST_F(Facade, ServerErrorRollsBackTheWholeOperationAndGivesIdsBack)
{
    // The first two inserts succeed and the third repeats "1/2024", so the rollback has earlier
    // rows to undo.
    std::vector<TCardPtr> cards = {Card(QStringLiteral("1/2024")), Card(QStringLiteral("2/2024")),
                                   Card(QStringLiteral("1/2024"))};
    const QString error = ErrorOf([&] { facade.StoreCards(cards); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: violation of PRIMARY or UNIQUE KEY constraint")))
        << error.toStdString();
    // The help-context number 0 every error carries is no part of the message.
    EXPECT_FALSE(error.endsWith(QStringLiteral(" 0"))) << error.toStdString();
    EXPECT_EQ(Cards(), 0);
    for (const TCardPtr &card : cards)
        EXPECT_EQ(card->id, 0);

    // Without the duplicate, the same two objects are stored again, giving 2 rows.
    cards.pop_back();
    facade.StoreCards(cards);
    EXPECT_EQ(Cards(), 2);
}

TEST_F(Facade, ProgramErrorKeepsItsHelpContextNumberInTheText)
{
    // The context 5 moves into the text, while the exception that arrives has context 0, as
    // ErrorOf checks.
    const QString error = ErrorOf([&] { facade.Run([] { throw EAppError(QStringLiteral("Brak okresu"), 5); }); });
    EXPECT_EQ(error, QStringLiteral("Błąd zapisu danych: Brak okresu 5"));
}

TEST_F(Facade, AnyOtherExceptionIsRolledBackAndPassedOnUnchanged)
{
    const TCardPtr card = Card(QStringLiteral("3/2024"));
    EXPECT_THROW(facade.Run([&] {
        facade.db.StoreCard(card);
        throw 42;
    }),
                 int);
    EXPECT_FALSE(db.Connection().IBTransaction2.InTransaction());
    EXPECT_EQ(card->id, 0);
    EXPECT_EQ(Cards(), 0);

    // Unlike the thrown int, a std::bad_alloc arrives as an EAppError with the usual prefix.
    const QString error = ErrorOf([&] { facade.Run([] { throw std::bad_alloc(); }); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: "))) << error.toStdString();
    // EXPECT_EQ takes card->id by reference, so it compares the id assigned during the call.
    EXPECT_EQ(facade.StoreAndCount(card), card->id);
    EXPECT_EQ(Cards(), 1);
}

TEST_F(Facade, WriteStartedInsideAnotherWriteFailsAndNothingIsStored)
{
    const TCardPtr outer = Card(QStringLiteral("4/2024"));
    const TCardPtr inner = Card(QStringLiteral("5/2024"));
    const QString error = ErrorOf([&] {
        facade.Run([&] {
            facade.db.StoreCard(outer);
            // Starts a second Write while the one from Run is open; its failure also undoes the
            // insert of outer.
            facade.StoreAndCount(inner);
        });
    });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: "))) << error.toStdString();
    EXPECT_FALSE(db.Connection().IBTransaction2.InTransaction());
    EXPECT_EQ(Cards(), 0);
    EXPECT_EQ(outer->id, 0);
    EXPECT_EQ(inner->id, 0);
}

} // namespace
