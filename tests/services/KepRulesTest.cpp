/*
 * Checks the rules behind the vehicle register cards: which column a mass goes to, where an entry
 * sits by date, when a transfer is refused, and how shredder shares are handled. The first tests
 * run on values built in memory, mostly as tables of cases whose label or inputs are printed on
 * failure. The deletes at the end run against the database through a fixture that signs in a user
 * and inserts one card per test. They read the row's deleted mark back after each attempt, so a
 * refusal has to leave the stored rows untouched as well as throw.
 */
#include "../data/BasicsFixture.h"

#include "AppErrors.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "KepRules.h"
#include "TestText.h"
#include "UserSessionUnit.h"

#include <cmath>
#include <functional>

namespace {

TEST(KepRules, ManagedEntriesLandInTheColumnOfTheirTypeAndWay)
{
    struct Case
    {
        // Here -1 in processing or recycling means nothing chosen, and -1 in column means the
        // entry belongs to no column. For type 8 with processing 0 the column is 5 plus recycling,
        // so recycling 2 gives 7. With processing 1 it is 9 whatever recycling holds.
        int type, processing, recycling, column;
    };
    const Case cases[] = {
        {4, 0, -1, 3}, {7, 0, -1, 4}, {8, 0, 0, 5},    {8, 0, 1, 6},    {8, 0, 2, 7},  {8, 0, 3, 8},  {8, 1, -1, 9},
        {8, 1, 0, 9},  {8, 1, 3, 9},  {10, 0, -1, 11}, {8, -1, -1, -1}, {8, 2, 0, -1}, {3, 0, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KepManagedMassColumn(c.type, c.processing, c.recycling), c.column)
            << c.type << " " << c.processing << " " << c.recycling;
}

// Entries on days of March; the one placed is new (not listed) or listed at
// `at`. A new entry goes after those of its date; a moved one passes only
// entries of other dates.
TEST(KepRules, AStoredEntryTakesThePlaceOfItsDate)
{
    struct Case
    {
        const char *name;
        std::vector<int> days; // the list before, by position
        int at;                // the entry's position, -1 new
        int day;               // its date
        // The index expected once the entry is placed. Moving day 1 of {1, 5, 9} to day 10 passes
        // both 5 and 9 and ends at 2, while moving it to day 5 meets an equal date and stays at 0.
        int place;
    };
    const Case cases[] = {
        {"new, latest", {1, 5, 9}, -1, 12, 3},
        {"new, after its day", {1, 5, 5, 9}, -1, 5, 3},
        {"new, first", {3, 5}, -1, 1, 0},
        {"moved later", {1, 5, 9}, 0, 10, 2},
        {"moved earlier", {1, 5, 9}, 2, 2, 1},
        {"same day stays", {1, 5, 5, 9}, 1, 5, 1},
        {"moved onto a later day", {1, 5, 9}, 0, 5, 0},
        {"alone", {7}, 0, 1, 0},
    };
    for (const Case &c : cases) {
        TKepManagedList list;
        for (int day : c.days) {
            auto entry = std::make_shared<TKepManaged>();
            // A fixed midnight makes entries of one day compare equal, which the same-day cases
            // depend on.
            entry->date = QDateTime(QDate(2017, 3, day), QTime(0, 0));
            list.push_back(entry);
        }
        // A listed entry is the same object the list holds, so the date change below leaves the
        // list out of order until PlaceKepManagedEntry moves it. A new entry is not in the list at
        // all before that call.
        const TKepManagedPtr entry = c.at < 0 ? std::make_shared<TKepManaged>() : list[std::size_t(c.at)];
        entry->date = QDateTime(QDate(2017, 3, c.day), QTime(0, 0));
        EXPECT_EQ(PlaceKepManagedEntry(list, entry), c.place) << c.name;
        // A new entry adds one element and a moved one adds none, which catches an insert that
        // leaves the old position behind. The assert stops the test before the list is indexed at
        // the expected place.
        ASSERT_EQ(list.size(), c.days.size() + (c.at < 0 ? 1 : 0)) << c.name;
        EXPECT_EQ(list[std::size_t(c.place)], entry) << c.name;
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_LE(list[i - 1]->date, list[i]->date) << c.name;
    }
}

// A stored recovery transfer that passes every check, so a case has to change only what it is
// about. The signature date equals the transfer date, the earliest that is accepted.
TKepTransferInput GoodTransfer()
{
    TKepTransferInput input;
    input.mass = 1.5;
    input.receiver = true;
    input.stored = true;
    input.number = S("KPO/1");
    input.processingType = 0;
    input.recyclingMethod = true;
    input.recyclingType = 3;
    input.date = QDate(2024, 3, 10);
    input.signatureDate = QDate(2024, 3, 10);
    input.signatureShown = true;
    input.wasteCode = true;
    return input;
}

TEST(KepRules, TransferChecksRefuseInTheirOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(TKepTransferInput &)> change;
        // An empty text means the transfer is accepted.
        QString refusal;
    };
    const Case cases[] = {
        {"good", [](TKepTransferInput &) {}, {}},
        {"no mass", [](TKepTransferInput &i) { i.mass = 0; }, S("Masa musi być większa niż 0")},
        {"no receiver", [](TKepTransferInput &i) { i.receiver = false; }, S("Należy wybrać kontrahenta")},
        {"stored without number", [](TKepTransferInput &i) { i.number = S("  "); }, S("Należy wpisać numer karty")},
        {"new with spaces",
         [](TKepTransferInput &i) {
             i.stored = false;
             i.number = S(" ");
         },
         S("Należy wpisać numer karty")},
        {"new empty is numbered on save",
         [](TKepTransferInput &i) {
             // A truly empty number passes on a card not yet stored, but the single space in the
             // case before is refused. The two must not be merged by trimming the number first.
             i.stored = false;
             i.number.clear();
         },
         {}},
        {"nothing under Przekazany do", [](TKepTransferInput &i) { i.processingType = -1; },
         S("Należy wybrać, czy odpad jest przekazany do odzysku, czy do unieszkodliwiania")},
        {"recovery without R", [](TKepTransferInput &i) { i.recyclingMethod = false; },
         S("Należy wybrać metodę odzysku")},
        {"recovery without way", [](TKepTransferInput &i) { i.recyclingType = -1; },
         S("Należy wybrać sposób gospodarowania")},
        {"disposal without D", [](TKepTransferInput &i) { i.processingType = 1; },
         S("Należy wybrać metodę unieszkodliwiania")},
        {"signed before the transfer", [](TKepTransferInput &i) { i.signatureDate = QDate(2024, 3, 9); },
         S("Data wystawienia nie może być wcześniejsza od daty przekazania")},
        {"signature hidden is not checked",
         [](TKepTransferInput &i) {
             // The same early date is refused in the previous case; here the hidden signature
             // field switches the check off.
             i.signatureDate = QDate(2024, 3, 9);
             i.signatureShown = false;
         },
         {}},
        {"monthly signed within the month",
         [](TKepTransferInput &i) {
             i.monthly = true;
             i.date = QDate(2024, 3, 1);
             i.signatureDate = QDate(2024, 3, 1);
         },
         {}},
        {"monthly signed before the month",
         [](TKepTransferInput &i) {
             i.monthly = true;
             i.date = QDate(2024, 3, 1);
             // 2024 is a leap year, so this is the day just before the month starts, one day off
             // the accepted case above.
             i.signatureDate = QDate(2024, 2, 29);
         },
         S("Data wystawienia nie może być wcześniejsza od daty przekazania")},
        {"no code", [](TKepTransferInput &i) { i.wasteCode = false; }, S("Wybierz kod odpadu lub produkt")},
        {"product without warehouse", [](TKepTransferInput &i) { i.realProduct = true; }, S("Należy wybrać magazyn")},
    };
    for (const Case &c : cases) {
        // A fresh input for each case keeps one change from leaking into the next.
        TKepTransferInput input = GoodTransfer();
        c.change(input);
        EXPECT_EQ(KepTransferRefusal(input), c.refusal) << c.name;
    }
}

TEST(KepRules, DisposalStoresOnlyTheDMethodAndRecoveryOnlyTheR)
{
    auto r = std::make_shared<TRecyclingMethod>();
    auto d = std::make_shared<TDisposalMethod>();
    TKepManaged entry;
    TKpo card;
    // The card starts with a recovery method so that storing a disposal has to clear it, not just
    // set the other one.
    card.recycling_method = r;
    // Recycling type 2 and both methods are passed although processing 1 is a disposal: the type
    // must be dropped to -1 and r ignored.
    StoreKepTransferProcessing(entry, card, 1, 2, r, d);
    EXPECT_EQ(entry.processing_type, 1);
    EXPECT_EQ(entry.recycling_type, -1);
    EXPECT_EQ(card.disposal_method, d);
    EXPECT_EQ(card.recycling_method, nullptr);
    // Switching back on the same objects shows that the disposal method is cleared too.
    StoreKepTransferProcessing(entry, card, 0, 2, r, d);
    EXPECT_EQ(entry.recycling_type, 2);
    EXPECT_EQ(card.recycling_method, r);
    EXPECT_EQ(card.disposal_method, nullptr);
}

TEST(KepRules, DatesAndTemplatesFollowTheYear)
{
    EXPECT_EQ(KepMonthlyDates(2024, 2), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(KepMonthlyDates(2024, 12), std::make_pair(QDate(2024, 12, 1), QDate(2024, 12, 31)));
    // The range runs through January of the following year, not to 31 December.
    EXPECT_EQ(KepWholeYearRange(2024), std::make_pair(QDate(2024, 1, 1), QDate(2025, 1, 31)));
    const std::pair<int, const char *> templates[] = {
        {0, "kep"}, {1, "kep"}, {2, "kep_15"}, {3, "kep_19"}, {4, "kep_19"}};
    for (const auto &[era, name] : templates)
        EXPECT_EQ(KepReportTemplate(era), QLatin1StringView(name)) << era;
}

// Builds a shredder item of mass 2 with its shares in percent, in the order recycling, energy,
// other processes, disposal.
TZKepShredderDataPtr Operator(int id, const QString &name, double r, double e, double o, double d)
{
    auto item = std::make_shared<TZKepShredderData>();
    item->contrahent = std::make_shared<TContrahent>();
    item->contrahent->Id = id;
    item->contrahent->short_name = name;
    item->Mass = 2;
    item->RecyclingPercent = r;
    item->EnergyPercent = e;
    item->OtherProcessesPercent = o;
    item->DisposalPercent = d;
    return item;
}

TEST(KepRules, ShredderSharesAreClampedSummedAndCarriedOver)
{
    // NAN has its own case because comparisons with it are false, so a plain range check could let
    // it through; it must become 0.
    const std::pair<double, double> clamps[] = {{120, 100}, {100, 100}, {-5, 0}, {0, 0}, {42.5, 42.5}, {NAN, 0}};
    for (const auto &[typed, kept] : clamps)
        EXPECT_EQ(ClampZKepShare(typed), kept) << typed;

    // The sums are 100, 105 and 110. Exactly 100 is allowed, and of the two that exceed it the
    // first in the list is named.
    TZKepShredderDataList list{Operator(1, S("Strzęp A"), 60, 30, 10, 0), Operator(2, S("Strzęp B"), 60, 30, 15, 0),
                               Operator(3, S("Strzęp C"), 90, 20, 0, 0)};
    EXPECT_EQ(ZKepShareSumRefusal(list), S("Suma procentów dla kontrahenta <sel>Strzęp B</sel> jest większa niż 100%"));
    list.erase(list.begin() + 1, list.end());
    EXPECT_EQ(ZKepShareSumRefusal(list), QString());

    list.front()->UpdateFractionMasses();
    // The order differs from the old list and C was erased from it, so shares must be matched by
    // contractor, not by position.
    TZKepShredderDataList fresh{Operator(3, S("Strzęp C"), 0, 0, 0, 0), Operator(1, S("Strzęp A"), 0, 0, 0, 0)};
    CarryOverZKepShares(list, fresh);
    EXPECT_EQ(fresh[0]->RecyclingPercent, 0) << "an operator new to the list starts at 0";
    EXPECT_EQ(fresh[1]->RecyclingPercent, 60);
    EXPECT_EQ(fresh[1]->OtherProcessesPercent, 10);
    // 60 percent of mass 2 is 1.2. The test never calls UpdateFractionMasses on the fresh item, so
    // the carry-over has to leave its masses filled in too.
    EXPECT_DOUBLE_EQ(fresh[1]->RecyclingMass, 1.2);
}

// The deletes of the card screens on the sample department in 2024.
class KepDeletes : public BasicsTest
{
protected:
    KepDeletes()
    {
        // The fixture and the session share this one object, so a test that changes keo_permission
        // through user changes the rights of the signed-in user at once.
        user = std::make_shared<TUser>();
        user->keo_permission = true;
        CurrentUser() = user;
        card = Insert(S(R"(INSERT INTO "kep" ("id", "number", "department_id", "period_id", "deleted") )"
                        R"(VALUES ({id}, 'KEP/{id}', %1, %2, 0))")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id));
    }
    // CurrentUser outlives the fixture, so it is reset to keep this user from staying signed in
    // for later tests.
    ~KepDeletes() override { CurrentUser() = nullptr; }

    int Kpo()
    {
        return Insert(S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", )"
                        R"("kpo_origin", "mass", "date", "deleted") VALUES ({id}, 'KPO/{id}', %1, %2, 0, 12, 1, )"
                        R"('2024-03-01', 0))")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id));
    }
    // Inserts an entry row tied to the fixture's card and returns a matching object with just the
    // id, type and transfer card id filled in, enough for DeleteKepManagedEntry to work from.
    TKepManaged Transfer(int kpo)
    {
        TKepManaged entry;
        entry.Id = Insert(S(R"(INSERT INTO "kep_managed" ("id", "kep_id", "type", "kpo_id", "date", "given_mass", )"
                            R"("processing_type", "recycling_type", "deleted") VALUES ({id}, %1, 8, %2, )"
                            R"('2024-03-05', 1, 0, 3, 0))")
                              .arg(card)
                              .arg(kpo));
        entry.type = kKepTransfer;
        entry.kpo = std::make_shared<TKpo>();
        entry.kpo->Id = kpo;
        return entry;
    }
    // Reads the mark straight from the table: 0 is a live row and -1 a deleted one. The row itself
    // stays in place after a delete.
    qint64 Deleted(const char *table, int id)
    {
        return db.Scalar(S(R"(SELECT "deleted" FROM "%1" WHERE "id"=%2)").arg(QLatin1StringView(table)).arg(id));
    }

    TUserPtr user;
    int card = 0;
};

TEST_F(KepDeletes, TransferGoesWithItsCardOrNotAtAll)
{
    const int kpo = Kpo();
    TKepManaged entry = Transfer(kpo);
    DeleteKepManagedEntry(entry);
    EXPECT_EQ(Deleted("kep_managed", entry.Id), -1);
    EXPECT_EQ(Deleted("kpo", kpo), -1);

    // A transfer card that cannot be deleted keeps its entry live too.
    TKepManaged broken = Transfer(Kpo());
    // Only the object is changed; the stored row still points to the card that was inserted.
    broken.kpo->Id = 987654;
    EXPECT_THROW(DeleteKepManagedEntry(broken), std::exception);
    EXPECT_EQ(Deleted("kep_managed", broken.Id), 0);
}

TEST_F(KepDeletes, DeletesNeedTheRegisterRightAndAnEmptyCard)
{
    const int kpo = Kpo();
    TKepManaged entry = Transfer(kpo);
    // Without the right both deletes must throw, and the three marks below must still be 0, so the
    // refusal has to come before anything is written.
    user->keo_permission = false;
    EXPECT_THROW(DeleteKepManagedEntry(entry), EAppError);
    TKep empty;
    empty.Id = card;
    EXPECT_THROW(DeleteKepCard(empty), EAppError);
    EXPECT_EQ(Deleted("kep_managed", entry.Id), 0);
    EXPECT_EQ(Deleted("kpo", kpo), 0);
    EXPECT_EQ(Deleted("kep", card), 0);

    user->keo_permission = true;
    TKep withEntry;
    withEntry.Id = card;
    // One blank entry in the object's managed list is enough for the refusal; it needs no row of
    // its own.
    withEntry.managed.push_back(std::make_shared<TKepManaged>());
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared too.
    try {
        DeleteKepCard(withEntry);
        ADD_FAILURE() << "a card with entries was deleted";
    } catch (const EAppError &error) {
        EXPECT_EQ(error.Message(), S("Nie można usunąć karty ewidencji pojazdu, na której są wpisy"));
    }
    // With the right restored and no entries in the object, the same call that was refused above
    // goes through.
    DeleteKepCard(empty);
    EXPECT_EQ(Deleted("kep", card), -1);
}

} // namespace
