/*
 * Checks the rules for communal waste cards: which entry buttons a year offers, when a card or
 * entry is refused, how cards are carried over, and how batches and balances add up. Most tests
 * work on objects built in memory and compare the Polish texts a user would see; for the refusals,
 * an empty text means the action is allowed. The CommuneBalance tests at the end insert periods,
 * cards and entries into the sample database and let KeoBFInstance sum them.
 */
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CommunalKeoRules.h"
#include "KeoBFUnit.h"
#include "TestText.h"

#include <QLocale>
#include <tuple>

namespace {

// Keeps the order of the offers, so a comparison of captions also fails when two buttons change
// places.
QStringList CaptionsOf(const std::vector<TCommunalEntryOffer> &offers)
{
    QStringList captions;
    for (const TCommunalEntryOffer &offer : offers)
        captions << offer.caption;
    return captions;
}

// The buttons a communal card offers, by year, PSZOK card, ZSEiE code and
// list-decree entries for the year.
TEST(CommunalEntryButtons, OfferedByYearAndCardKind)
{
    struct TCase
    {
        int year;
        bool pszok, zseie, listDecree;
        QStringList captions;
    };
    // The rows for 2015 and 2016 offer processing ("Przetwarzanie"), while those from 2017 to 2019
    // offer moves ("Przesunięcie") in its place. The list decree adds the transfer to a person in
    // the 2017 and 2018 rows but not in the earlier ones. In 2018 a PSZOK card has the ZSEiE move
    // even without a ZSEiE code, which the 2017 collection card lacks. In 2020 there is no button,
    // whatever the flags.
    const TCase cases[] = {
        {2015,
         false,
         true,
         true,
         {S("Odbiór odpadów"), S("Przyjęcie do PSZOK/RIPOK"), S("Przetwarzanie"), S("Przekazanie")}},
        {2016,
         false,
         false,
         false,
         {S("Odbiór odpadów"), S("Przyjęcie do RIPOK"), S("Przetwarzanie"), S("Przekazanie")}},
        {2016,
         true,
         true,
         false,
         {S("Odbiór odpadów"), S("Przyjęcie do PSZOK"), S("Przyjęcie ZSEiE"), S("Przetwarzanie"), S("Przekazanie"),
          S("Przekazanie ZSEiE")}},
        {2016, true, false, true, {S("Odbiór odpadów"), S("Przyjęcie do PSZOK"), S("Przetwarzanie"), S("Przekazanie")}},
        {2018,
         true,
         true,
         true,
         {S("Przyjęcie do PSZOK"), S("Przyjęcie ZSEiE"), S("Przekazanie"), S("Przekazanie osobie fiz."),
          S("Przekazanie ZSEiE"), S("Przesunięcie do przetworzenia"), S("Przesunięcie ZSEiE"),
          S("Przesunięcie do zbierania")}},
        {2018,
         true,
         false,
         false,
         {S("Przyjęcie do PSZOK"), S("Przekazanie"), S("Przesunięcie do przetworzenia"), S("Przesunięcie ZSEiE"),
          S("Przesunięcie do zbierania")}},
        {2017,
         false,
         false,
         true,
         {S("Odbiór odpadów"), S("Przekazanie"), S("Przekazanie osobie fiz."), S("Przesunięcie do przetworzenia"),
          S("Przesunięcie do zbierania")}},
        {2019,
         false,
         true,
         false,
         {S("Odbiór odpadów"), S("Przekazanie"), S("Przesunięcie do przetworzenia"), S("Przesunięcie ZSEiE"),
          S("Przesunięcie do zbierania")}},
        {2020, true, true, true, {}},
        {2020, false, false, false, {}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CaptionsOf(CommunalEntryButtons(c.year, c.pszok, c.zseie, c.listDecree)), c.captions)
            << c.year << " pszok " << c.pszok << " zseie " << c.zseie << " decree " << c.listDecree;

    // Each button adds its own kind; the two moves of kind 14 differ by their lines.
    std::vector<int> kinds;
    // The kinds line up with the captions of the 2018 row that has all three flags set: 9 is the
    // receipt at the PSZOK, 7 the plain transfer and 8 the transfer to a person. As 14 comes
    // twice, the kind alone does not identify a button.
    for (const TCommunalEntryOffer &offer : CommunalEntryButtons(2018, true, true, true))
        kinds.push_back(offer.kind);
    EXPECT_EQ(kinds, (std::vector<int>{9, 12, 7, 8, 13, 19, 14, 14}));

    // The second and third calls each change one argument of this one, the year or the first flag,
    // and either change is enough to hide the filter.
    EXPECT_TRUE(CommunalMoveInZseieFilterShown(2018, true, true));
    EXPECT_FALSE(CommunalMoveInZseieFilterShown(2017, true, true));
    EXPECT_FALSE(CommunalMoveInZseieFilterShown(2018, false, true));
}

TEST(CommunalEntryButtons, NoEntryBeforeTheCardIsSaved)
{
    // The card is unsaved and also has changes. The text about the unsaved card wins, so that
    // check comes before the one for pending changes.
    EXPECT_EQ(CommunalAddEntryRefusal(false, true),
              S("Przed wykonaniem akcji na karcie ewidencji należy ją najpierw zapisać"));
    EXPECT_EQ(CommunalAddEntryRefusal(true, true), S("Przed dodaniem wpisu na karcie należy zapisać zmiany"));
    EXPECT_TRUE(CommunalAddEntryRefusal(true, false).isEmpty());
}

TEST(CommunalKeoCards, OneCardOfACommuneAndCodeUnlessMultiKeo)
{
    auto commune = std::make_shared<TCommune>();
    commune->Id = 7;
    commune->name = S("Swarzędz");
    auto otherCommune = std::make_shared<TCommune>();
    otherCommune->Id = 8;
    auto code = std::make_shared<TWasteCode>();
    code->Id = 3;
    code->code = S("20 03 01");
    const auto card = [&](int id, const TCommunePtr &of) {
        auto keo = std::make_shared<TKeo>();
        keo->Id = id;
        keo->commune = of;
        keo->wastecode = code;
        keo->communal = true;
        return keo;
    };
    const TKeoList collection{card(11, commune), card(12, otherCommune)};
    // Id 0 makes this a new card, the kind the check is for. It clashes with card 11, which has
    // the same commune 7 and code 3. If stored cards were checked too, card 11 would find itself
    // in the list and be refused.
    const TKeoPtr fresh = card(0, commune);

    EXPECT_EQ(CommuneCodeRefusal(*fresh, collection, false),
              S("Dla gminy Swarzędz istnieje już karta dla kodu: 20 03 01"));
    EXPECT_TRUE(CommuneCodeRefusal(*fresh, collection, true).isEmpty()) << "MultiKeo";
    // The PSZOK cards are another kind: the collection card does not stand in the way.
    EXPECT_TRUE(CommuneCodeRefusal(*fresh, TKeoList{card(13, otherCommune)}, false).isEmpty());
    // A stored card is not checked again.
    EXPECT_TRUE(CommuneCodeRefusal(*collection.front(), collection, false).isEmpty());
}

TEST(CommunalKeoCards, AddingAndCopyingByYear)
{
    EXPECT_EQ(CommunalCardAddRefusal(2012), S("Karta ewidencji dla gmin można zakładać od 2013 roku"));
    EXPECT_TRUE(CommunalCardAddRefusal(2013).isEmpty());
    // The years on both sides of each limit are tried: copying is offered in 2014 and 2020 but no
    // longer in 2021.
    for (auto [year, offered] : {std::pair{2013, false}, {2014, true}, {2020, true}, {2021, false}})
        EXPECT_EQ(CommunalCopyOffered(year), offered) << year;

    // Only the first occurrence of the old year is replaced, as the number with two years below
    // shows. A number without the year is carried over unchanged.
    EXPECT_EQ(CarriedOverCardNumber(S("12/2018/K"), S("2018"), S("2019")), S("12/2019/K"));
    EXPECT_EQ(CarriedOverCardNumber(S("2018/12/2018"), S("2018"), S("2019")), S("2019/12/2018"));
    EXPECT_EQ(CarriedOverCardNumber(S("12/K"), S("2018"), S("2019")), S("12/K"));

    // Polish needs three forms of the noun: one for 1, one for numbers such as 3, and one for 5
    // that also serves 0.
    EXPECT_EQ(CarriedOverCardsMessage(1), S("Utworzono 1 kartę ewidencji"));
    EXPECT_EQ(CarriedOverCardsMessage(3), S("Utworzono 3 karty ewidencji"));
    EXPECT_EQ(CarriedOverCardsMessage(5), S("Utworzono 5 kart ewidencji"));
    EXPECT_EQ(CarriedOverCardsMessage(0), S("Utworzono 0 kart ewidencji"));
}

TEST(CommunalSorting, SortedMassHoldsItsRecovery)
{
    // Equality is allowed: 1.0 + 0.5 + 0.5 uses up the whole 2.0.
    EXPECT_TRUE(CommunalSortingRefusal(2.0, 1.0, 0.5, 0.5).isEmpty());
    // In binary floating point 0.1 + 0.2 comes out slightly above 0.3, so a plain comparison would
    // refuse this entry.
    EXPECT_TRUE(CommunalSortingRefusal(0.3, 0.1, 0.2, 0).isEmpty()) << "0,1 + 0,2 is 0,3";
    EXPECT_EQ(CommunalSortingRefusal(2.0, 1.0, 0.5, 0.6),
              S("Masa nie może być mniejsza od sumy mas recyklingu, ponownego zużycia i innego odzysku"));
}

TEST(CommunalReceivedEditors, AreaAndNumberPatternOfTheCommune)
{
    TCommuneInfo info;
    // The area is shown for commune type 2 together with code 20 03 01. Each other row changes one
    // of the two and hides it.
    for (auto [type, code, shown] :
         {std::tuple{2, "20 03 01", true}, {2, "20 03 07", false}, {1, "20 03 01", false}, {0, "20 03 01", false}}) {
        info.commune_type = type;
        EXPECT_EQ(CommunalAreaShown(QString::fromUtf8(code), &info), shown) << type << " " << code;
    }
    // Without commune data the function must answer false and not read through the null pointer.
    EXPECT_FALSE(CommunalAreaShown(S("20 03 01"), nullptr));

    info.pattern_pszok_received = S("[L]/PSZOK/[R]");
    info.pattern_communal_received = S("[L]/GM/[R]");
    // The patterns are already filled in here, yet they are ignored until custom_kpo_patterns is
    // set.
    EXPECT_TRUE(CommunalReceivedNumberPattern(&info, 1).isEmpty()) << "no patterns of its own";
    info.custom_kpo_patterns = true;
    EXPECT_EQ(CommunalReceivedNumberPattern(&info, 1), S("[L]/PSZOK/[R]"));
    // Card types 1 and 2 share the PSZOK pattern, and type 0 takes the communal one.
    EXPECT_EQ(CommunalReceivedNumberPattern(&info, 2), S("[L]/PSZOK/[R]"));
    EXPECT_EQ(CommunalReceivedNumberPattern(&info, 0), S("[L]/GM/[R]"));
}

TEST(CommunalTransferToAPerson, BatchesMakeTheMass)
{
    const auto batch = [](double mass, double dry) {
        auto b = std::make_shared<TCommunalElement>();
        b->mass = mass;
        b->dry_mass = dry;
        return b;
    };
    TCommunalElementList batches{batch(1.25, 0.5), batch(0.75, 0.25)};
    TCommunalBatchTotals totals = CommunalBatchTotals(batches);
    // The mass is compared as a user would read it, with a decimal comma and four places: 1.25 +
    // 0.75 gives "2,0000".
    EXPECT_EQ(QLocale(QLocale::Polish).toString(totals.mass, 'f', 4), S("2,0000"));
    EXPECT_DOUBLE_EQ(totals.dryMass, 0.75);
    // The batch stays in the list with its 0.75, and only the flag keeps it out of the sum.
    batches.back()->Deleted = true;
    EXPECT_DOUBLE_EQ(CommunalBatchTotals(batches).mass, 1.25) << "a batch marked deleted no longer counts";

    // With 1 as the second argument, a third choice that joins company and commune appears from
    // 2014 to 2015. With 0 there are two choices even in 2016.
    EXPECT_EQ(CommunalOwnerDataItems(2014, 1), (QStringList{S("dane firmy"), S("dane gminy")}));
    EXPECT_EQ(CommunalOwnerDataItems(2015, 1),
              (QStringList{S("dane firmy"), S("dane gminy"), S("dane firmy i gminy")}));
    EXPECT_EQ(CommunalOwnerDataItems(2016, 0).size(), 2);

    TCommuneInfo info;
    info.pattern_pszok_given = S("[L]/P/[R]");
    info.pattern_communal_given = S("[L]/G/[R]");
    // The given numbers follow the same switch as the received ones: no pattern until the commune
    // has its own.
    EXPECT_TRUE(CommunalGivenNumberPattern(&info, 1).isEmpty());
    info.custom_kpo_patterns = true;
    EXPECT_EQ(CommunalGivenNumberPattern(&info, 1), S("[L]/P/[R]"));
    EXPECT_EQ(CommunalGivenNumberPattern(&info, 0), S("[L]/G/[R]"));
}

TEST(CommunalKeoCards, PszokEntriesMoveToTheKeokCardsOfTheirCommuneAndCode)
{
    const auto commune = [](int id, const char *name) {
        auto c = std::make_shared<TCommune>();
        c->Id = id;
        c->name = QString::fromUtf8(name);
        return c;
    };
    auto code = std::make_shared<TWasteCode>();
    code->Id = 3;
    code->code = S("20 01 01");
    auto otherCode = std::make_shared<TWasteCode>();
    otherCode->Id = 4;
    otherCode->code = S("20 01 02");
    const auto card = [](int id, const TCommunePtr &of, const TWasteCodePtr &wasteCode) {
        auto keo = std::make_shared<TKeo>();
        keo->Id = id;
        keo->commune = of;
        keo->wastecode = wasteCode;
        return keo;
    };
    const TCommunePtr swarzedz = commune(7, "Swarzędz"), kornik = commune(8, "Kórnik");
    // Commune and code must both agree. Card 1 finds 11 and card 3 finds 13, but card 2 finds
    // nothing: 12 has its commune with the other code, and 11 has its code in the other commune.
    const TKeoList pszok{card(1, swarzedz, code), card(2, kornik, code), card(3, swarzedz, otherCode)};
    const TKeoList keok{card(11, swarzedz, code), card(12, kornik, otherCode), card(13, swarzedz, otherCode)};
    std::vector<std::pair<int, int>> merged;
    // The function only pairs the cards and leaves the moving of entries to the callback, which
    // here just notes the ids.
    const QStringList messages = MovePszokEntriesToKeok(
        pszok, keok, [&](const TKeo &source, const TKeo &target) { merged.emplace_back(source.Id, target.Id); });
    EXPECT_EQ(merged, (std::vector<std::pair<int, int>>{{1, 11}, {3, 13}}));
    // A card without a partner does not stop the run: card 3 comes after card 2 in the list and is
    // still merged.
    EXPECT_EQ(messages, QStringList{S("Brak KEOK dla gminy ") + kornik->GetDisplayName() + S(" i kodu 20 01 01")});
}

// "Bilans gminy:" over the sample department's communal cards of a commune
// and code in several years.
class CommuneBalance : public BasicsTest
{
protected:
    // The period runs to the last second of 31 December, so entries made during that day still
    // fall within it.
    int Period(int year)
    {
        return Insert(S(R"(INSERT INTO "period" ("id", "period_name", "date_from", "date_to", "default") )"
                        R"(VALUES ({id}, '%1', '%1-01-01', '%1-12-31 23:59:59', 0))")
                          .arg(year));
    }
    // Each card is communal, with type 0 for collection and 1 for PSZOK. Passing -1 as deleted
    // makes a card that is in the table but no longer live.
    int Card(int period, int type, int commune = 7, int deleted = 0)
    {
        return Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("communal", "communal_keo_type", "commune_id", "is_ex", "deleted") )"
                        R"(VALUES ({id}, 'K/{id}', %1, %2, %3, -1, %4, %5, 0, %6))")
                          .arg(DepartmentId)
                          .arg(period)
                          .arg(codeId)
                          .arg(type)
                          .arg(commune)
                          .arg(deleted));
    }
    // The date is the same for each entry, whatever the period of its card. An entry on a 2016
    // card can thus be left out only because of the card's period, not because of its own date.
    void Entry(int keo, int type, double collected, double received, double given, int deleted = 0)
    {
        Insert(S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "community_mass", "received_mass", )"
                 R"("given_mass", "connected_type", "deleted") VALUES ({id}, %1, %2, '2018-03-05', %3, %4, %5, 0, %6))")
                   .arg(keo)
                   .arg(type)
                   .arg(collected)
                   .arg(received)
                   .arg(given)
                   .arg(deleted));
    }
    // This card is not stored. It carries just what the balance is asked for: department, commune
    // 7, waste code and card type.
    TKeo Shown(int type)
    {
        TKeo card;
        card.Id = 1;
        card.communal = true;
        card.communal_keo_type = type;
        card.department = std::make_shared<TDepartment>();
        card.department->Id = DepartmentId;
        card.commune = std::make_shared<TCommune>();
        card.commune->Id = 7;
        card.wastecode = std::make_shared<TWasteCode>();
        card.wastecode->Id = codeId;
        return card;
    }
    // The 1 is a starting value. The test looks up the real id and asserts that it is greater than
    // 1, so a failed search stops it there.
    int codeId = 1;
};

TEST_F(CommuneBalance, CountsTheLiveCardsOf2017On)
{
    Dao().GetWasteCodes(CachedWasteCodeList());
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->code == S("20 03 01"))
            codeId = code->Id;
    ASSERT_GT(codeId, 1);
    const int y2016 = Period(2016), y2017 = Period(2017), y2018 = Period(2018);
    // The masses to be left out are 100, 50, 40 and 30, far larger than those that count, so a
    // wrongly included row is easy to tell from the result.
    Entry(Card(y2016, 0), 10, 100, 0, 0); // before 2017: not counted
    Entry(Card(y2017, 0), 10, 5, 0, 1);   // 4
    const int card2018 = Card(y2018, 0);
    Entry(card2018, 10, 3, 0, 0);               // 3
    Entry(card2018, 7, 0, 0, 0.5);              // -0,5
    Entry(card2018, 10, 50, 0, 0, -1);          // a deleted entry
    Entry(Card(y2018, 0, 7, -1), 10, 40, 0, 0); // a live entry on a deleted card
    Entry(Card(y2018, 0, 8), 10, 30, 0, 0);     // another commune
    // The PSZOK card has the same commune, code and year as the collection cards, so only its type
    // keeps the two balances apart.
    const int pszok = Card(y2018, 1);
    Entry(pszok, 9, 0, 2, 0);
    Entry(pszok, 7, 0, 0, 0.25);

    // The collection cards give 4 + 3 - 0.5 = 6.5, the years 2017 and 2018 taken together. The
    // PSZOK card gives 2 - 0.25 = 1.75, with its received mass in place of the collected one.
    EXPECT_DOUBLE_EQ(KeoBFInstance()->CommuneBalance(Shown(0)), 6.5);
    EXPECT_DOUBLE_EQ(KeoBFInstance()->CommuneBalance(Shown(1)), 1.75);
}

} // namespace
