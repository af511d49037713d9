/*
 * Checks how the opening masses of waste cards are collected, stored and summed into opening
 * stocks. Card writes rows straight into the database, and the tests then read them through
 * CollectOpeningCards or the cached card lists. StoreCardOpenings takes pairs of card and new
 * opening, sends those linked to BDO through CardOpeningSenders and returns the cards whose
 * sending failed. StockFromCardOpenings writes its sums to "balance", one waste code at a time.
 */
#include "../data/BasicsFixture.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardOpeningsUnit.h"
#include "ContextServicesUnit.h"
#include "DataServicesUnit.h"
#include "KeoServicesUnit.h"
#include "WarehouseBFUnit.h"

namespace {

// These are row ids of the waste code table, not the codes themselves. The last test spells them
// out in its expected text, so a change here must be made there too.
constexpr int kOpeningPaper = 3722; // "15 01 01"
constexpr int kOpeningGlass = 3853; // "17 04 05"
constexpr int kOil = 3740;          // "16 01 07*"

// The sample department in 2024 with cards of every kind whose openings
// count, some linked to BDO cards.
class CardOpenings : public BasicsTest
{
protected:
    // The tests dereference what CachedWasteCode returns, so the waste codes have to be loaded
    // before a test body runs.
    CardOpenings()
    {
        AttachDataServices(Dao());
        InstallKeoServices();
        AttachWarehouseServices();
        ContextServices().LoadWasteCodes();
        Dao().LoadPeriods(CachedPeriodList());
        CachedList<TDepartment>(clkDepartments).push_back(Context().CurrentDepartment);
    }
    // The senders are set back to their empty state because a test may leave a lambda there that
    // refers to its own local list. A later call would then use a dangling reference.
    ~CardOpenings() override
    {
        UninstallKeoServices();
        CardOpeningSenders() = TCardOpeningSenders();
    }

    // A card of the code; communal type -1 for a KEO card; a BDO card to link ("bdo_keo" or "bdo_keok").
    int Card(int wasteCode, double opening, int communalType = -1, const char *mirror = nullptr)
    {
        // The BDO row is inserted first because the waste card needs its id for the link. Its mass
        // starts at 0, which a later check relies on.
        int mirrorId = 0;
        if (mirror)
            mirrorId =
                Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"number\", \"bdo_id\", \"company_id\", "
                                      "\"department_id\", \"period_id\", \"wastecode_id\", \"mass\", \"deleted\") "
                                      "VALUES ({id}, 'BDO/{id}', 'uuid-{id}', %2, %3, %4, %5, 0, 0)")
                           .arg(QLatin1String(mirror))
                           .arg(CompanyId)
                           .arg(DepartmentId)
                           .arg(Context().CurrentPeriod->Id)
                           .arg(wasteCode));
        // One text fills both link columns, so at most one of them is set: for "bdo_keok" with id
        // 12 it reads "NULL, 12".
        const QString link = !mirror                           ? QStringLiteral("NULL, NULL")
                             : qstrcmp(mirror, "bdo_keo") == 0 ? QStringLiteral("%1, NULL").arg(mirrorId)
                                                               : QStringLiteral("NULL, %1").arg(mirrorId);
        // A KEO card and a collection card are both stored with "communal_keo_type" 0. They differ
        // in "communal", which is 0 for the first and -1, meaning true, for the second.
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"initial_mass\", \"communal\", \"communal_keo_type\", "
                                     "\"bdo_keo_id\", \"bdo_keok_id\", \"deleted\") VALUES ({id}, 'K/{id}', %1, %2, "
                                     "%3, %4, %5, %6, %7, 0)")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(wasteCode)
                          .arg(opening)
                          .arg(communalType >= 0 ? -1 : 0)
                          .arg(std::max(communalType, 0))
                          .arg(link));
    }
    double StoredOpening(int card)
    {
        return db.ScalarText(QStringLiteral("SELECT \"initial_mass\" FROM \"keo\" WHERE \"id\"=%1").arg(card))
            .replace(QLatin1Char(','), QLatin1Char('.'))
            .toDouble();
    }
    static std::vector<int> Ids(const TKeoList &cards)
    {
        std::vector<int> ids;
        for (const TKeoPtr &card : cards)
            ids.push_back(card->Id);
        return ids;
    }
};

} // namespace

TEST_F(CardOpenings, TheCardsOfACodeAreTheKeoPszokCollectionAndLinkedCommunalCardsInThatOrder)
{
    // The cards are inserted in nearly the reverse of the expected order, so the result cannot
    // simply follow the ids. Type 0 is a collection card, 1 a PSZOK card and 2 the linked communal
    // card.
    const int communal = Card(kOpeningPaper, 1.5, 2, "bdo_keok");
    const int collection = Card(kOpeningPaper, 4, 0);
    const int pszok = Card(kOpeningPaper, 8, 1);
    const int keo = Card(kOpeningPaper, 2);
    const int linked = Card(kOpeningPaper, 3, -1, "bdo_keo");
    Card(kOpeningGlass, 9);
    EXPECT_EQ(Ids(CollectOpeningCards(*CachedWasteCode(kOpeningPaper))),
              (std::vector<int>{keo, linked, pszok, collection, communal}));
}

// A linked card whose sending fails is not stored and is named; the others
// are stored. Until the BDO card services are wired in, every sending fails.
TEST_F(CardOpenings, ALinkedCardIsStoredOnlyWhenItsSendingSucceeded)
{
    const int keo = Card(kOpeningPaper, 2);
    const int linked = Card(kOpeningPaper, 3, -1, "bdo_keo");
    const int communal = Card(kOpeningPaper, 1.5, 2, "bdo_keok");
    const TKeoList cards = CollectOpeningCards(*CachedWasteCode(kOpeningPaper));
    // The size must be certain before the cards are used by index: 0 is the plain card, 1 the
    // linked KEO card and 2 the communal one.
    ASSERT_EQ(cards.size(), 3u);
    TKeoList unsent = StoreCardOpenings({{cards[0], 2.25}, {cards[1], 3.25}, {cards[2], 1.75}});
    EXPECT_EQ(Ids(unsent), (std::vector<int>{linked, communal}));
    EXPECT_DOUBLE_EQ(StoredOpening(keo), 2.25);
    EXPECT_DOUBLE_EQ(StoredOpening(linked), 3);
    EXPECT_DOUBLE_EQ(StoredOpening(communal), 1.5);
    // The cached cards hold what is stored.
    EXPECT_EQ(cards[1]->initial_mass, 3);
    // The linked BDO card is put back as well, to the 0 it was inserted with.
    EXPECT_EQ(cards[2]->bdo_keok->mass, 0);
    // The message names the cards by their BDO numbers, not by the "K/" numbers of the waste
    // cards.
    EXPECT_EQ(UnsentOpeningsMessage(unsent),
              QStringLiteral("Nie udało się wysłać bilansu otwarcia do BDO, więc nie został zapisany, dla kart: "
                             "<sel>BDO/%1</sel>, <sel>BDO/%2</sel>")
                  .arg(cards[1]->bdo_keo->Id)
                  .arg(cards[2]->bdo_keok->Id));

    // BDO takes the KEO card: it is stored with its new opening on both cards.
    QList<double> sent;
    CardOpeningSenders().UpdateKeoInBdo = [&sent](const TBdoKeoPtr &card) {
        // The mass seen here is already 3.25, so the new opening must be on the BDO card before
        // the sender is called.
        sent << card->mass;
        return true;
    };
    // Only the KEO sender is set, so the communal card fails again and keeps 1.5.
    unsent = StoreCardOpenings({{cards[1], 3.25}, {cards[2], 1.75}});
    EXPECT_EQ(Ids(unsent), std::vector<int>{communal});
    EXPECT_EQ(sent, QList<double>{3.25});
    EXPECT_DOUBLE_EQ(StoredOpening(linked), 3.25);
    EXPECT_DOUBLE_EQ(StoredOpening(communal), 1.5);
}

// The bulk action's step: the opening stock of 31 December of the year
// before is the sum of the code's KEO and linked communal cards (not the
// collection and PSZOK cards); one stored there already takes the sum.
TEST_F(CardOpenings, AStockFromTheOpeningsSumsTheKeoAndLinkedCommunalCards)
{
    Card(kOpeningPaper, 2);
    Card(kOpeningPaper, 1.5, 2, "bdo_keok");
    Card(kOpeningPaper, 4, 0);
    Card(kOpeningPaper, 8, 1);
    Card(kOpeningGlass, 9);
    Card(kOil, 0.25);
    // This stock of 99 is already there for the same day. It must become 9, the opening of the one
    // card with that code, and not stand beside a second row.
    Insert(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"department_id\", \"wastecode_id\", \"date\", "
                          "\"opening_balance\", \"element_type\", \"deleted\") VALUES ({id}, %1, %2, '2023-12-31', "
                          "99, 0, 0)")
               .arg(DepartmentId)
               .arg(kOpeningGlass));
    // The cards were inserted with raw SQL behind the back of the cached lists, so both lists are
    // read again before the stocks are made.
    for (int kind : {clkKeoCards, clkCommunalKeoCards2})
        ReloadCachedList(kind);
    for (int code : {kOpeningPaper, kOpeningGlass, kOil})
        StockFromCardOpenings(CachedWasteCode(code));
    // All live stocks are joined into one text, so a wrong sum, date or surplus row fails the same
    // comparison. Paper gives 2 + 1.5 = 3.50; the collection card's 4 and the PSZOK card's 8 stay
    // out.
    EXPECT_EQ(
        db.ScalarText(
            QStringLiteral("SELECT LIST(\"wastecode_id\" || ':' || CAST(\"opening_balance\" AS NUMERIC(9, 2)) || ':' "
                           "|| \"date\", ' ') FROM (SELECT * "
                           "FROM \"balance\" WHERE \"department_id\"=%1 AND \"deleted\"=0 ORDER BY \"wastecode_id\")")
                .arg(DepartmentId)),
        QStringLiteral("3722:3.50:2023-12-31 3740:0.25:2023-12-31 3853:9.00:2023-12-31"));
}
