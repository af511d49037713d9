/*
 * Stores vehicle cards, their entries and vehicles through Dao() in a test database, then checks
 * the outcome with raw SQL through db or by loading fresh objects. The fixture supplies one
 * contractor, both as a row and as an object, and builders for cards, vehicles and persons that
 * stay unsaved until a test passes them to a save. A card has to be stored before entries refer to
 * it, since the rows are tied together by its Id. Rows that need a deleted flag or an unusual link
 * are inserted directly with SQL, so those tests do not depend on the save methods.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "TestText.h"

#include <QStringList>

namespace {

// Vehicle cards of the sample department in 2024, their entries and the
// vehicles with their owners.
class VehicleCards : public BasicsTest
{
protected:
    // The loader gets a lambda instead of a finished list, because the contractor is added only in
    // the constructor body; each call returns what the list holds at that moment.
    VehicleCards()
        : m_contrahents(std::make_unique<TTestLoader<TContrahent>>(clkContrahents, [this] { return contrahents; }))
    {
        auto owner = std::make_shared<TContrahent>();
        // Insert replaces {id} with a new id and returns it, so the row and the object share one
        // Id. The short name has to match as well, because the tests compare names read back with
        // this text.
        owner->Id = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"company_id\", "
                                          "\"deleted\") VALUES ({id}, 'Właściciel', %1, 0)")
                               .arg(CompanyId));
        owner->short_name = S("Właściciel");
        contrahents.push_back(owner);
    }

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    // Takes the lowest id, so repeated calls within a test name the same waste code as long as the
    // table does not change.
    int WasteCodeId() { return int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""))); }
    // The condition goes into the SQL as it is, so the caller quotes names and values. Rows
    // flagged as deleted are counted too unless the condition excludes them.
    qint64 Count(const QString &table, const QString &where)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    // Builds a card in memory only; it has no row until SaveKep gives it an Id. The collect flag
    // is already set here, which the tests on activities and on the list of cards count on.
    TKepPtr NewCard(const QString &number)
    {
        auto card = std::make_shared<TKep>();
        card->number = number;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->wastecode = CachedWasteCode(WasteCodeId());
        // When the cache does not hold the code, a bare object with just the Id stands in for it,
        // so the card still has a waste code to store.
        if (!card->wastecode) {
            card->wastecode = std::make_shared<TWasteCode>();
            card->wastecode->Id = WasteCodeId();
        }
        card->collect = true;
        return card;
    }
    // The vehicle is tied to the current department and period but to no card entry; a test that
    // needs such a link adds the vehicle to an entry's cars before saving.
    TCarPtr NewCar(const QString &vin)
    {
        auto car = std::make_shared<TCar>();
        car->vin_number = vin;
        car->department = Context().CurrentDepartment;
        car->period = Context().CurrentPeriod;
        car->date = QDateTime(QDate(2024, 3, 4), QTime(10, 0));
        return car;
    }
    // The lp value is the person's position: owners come back sorted by it, whatever their order
    // in the list when they were saved.
    TCarPersonPtr Person(const QString &name, int lp)
    {
        auto person = std::make_shared<TCarPerson>();
        person->name = name;
        person->address = S("ul. Polna 1");
        person->nationality = S("polska");
        person->lp = lp;
        return person;
    }
    // Starts from an empty object with nothing but the Id, so what the test sees comes from the
    // load and not from the object that was saved.
    TCarPtr Loaded(int id)
    {
        auto car = std::make_shared<TCar>();
        car->Id = id;
        Dao().LoadCar(car);
        return car;
    }
    // A contractor takes precedence over the typed name. A typed name in the result therefore also
    // shows that the person has no contractor set.
    QStringList Names(const TCarPersonList &persons)
    {
        QStringList names;
        for (const auto &person : persons)
            names << (person->contrahent ? person->contrahent->short_name.text() : person->name.text());
        return names;
    }

    TContrahentList contrahents;

private:
    // Declared after contrahents on purpose: members are built in this order and destroyed in
    // reverse, so the list exists for as long as the loader whose lambda reads it.
    std::unique_ptr<TTestLoader<TContrahent>> m_contrahents;
};

TEST_F(VehicleCards, CardIsStoredListedChangedAndDeleted)
{
    auto card = NewCard(QStringLiteral("KEP/2024/1234567890123"));
    // The number given has 22 characters, so the last two digits are gone as soon as it is
    // assigned, before any save.
    EXPECT_EQ(card->number.text(), QStringLiteral("KEP/2024/12345678901")); // the card keeps 20 characters
    Dao().SaveKep(card);
    ASSERT_GT(card->Id, 0);

    card->produce = true;
    card->number = S("KEP/2");
    // The card already has an Id, so this save has to change its row; a second row would show up
    // as an extra id in the list below.
    Dao().SaveKep(card);

    TKepList cards;
    Dao().GetKepCards(*Context().CurrentDepartment, *Context().CurrentPeriod, cards);
    ASSERT_EQ(IdsOf(cards), std::vector<int>{card->Id});
    EXPECT_EQ(cards.front()->number.text(), QStringLiteral("KEP/2"));
    EXPECT_TRUE(cards.front()->produce);
    EXPECT_TRUE(cards.front()->collect);
    EXPECT_FALSE(cards.front()->recycle);
    ASSERT_TRUE(cards.front()->wastecode);
    EXPECT_EQ(cards.front()->wastecode->Id, WasteCodeId());
    // Compares pointers: the listed card has to share the department object of the context, not
    // hold a copy with equal values.
    EXPECT_EQ(cards.front()->department, Context().CurrentDepartment);

    Dao().DeleteKep(card->Id);
    // The list still holds the card from the first call, so the method has to empty it as well as
    // find nothing.
    Dao().GetKepCards(*Context().CurrentDepartment, *Context().CurrentPeriod, cards);
    EXPECT_TRUE(cards.empty());
}

TEST_F(VehicleCards, TheActivitiesFollowTheSettingWhateverTheYear)
{
    // Mode 0 reads the permits, 1 their lines of the card's code, 2 the
    // managed entries (vehicles are always taken in), 3 the card's own flags;
    // each gives other flags here, in 2024 too.
    auto card = NewCard(S("KEP/A"));
    // With collect already set by NewCard, the stored flags are collect and recycle, which is the
    // result expected in mode 3.
    card->recycle = true;
    Dao().SaveKep(card);
    const int permit = Insert(S(R"(INSERT INTO "decision" ("id", "deleted", "produce", "collect", "recycle", )"
                                R"("dispose", "department_id") VALUES ({id}, 0, -1, 0, 0, -1, %1))")
                                  .arg(DepartmentId));
    // The permit names its department in its own column, while its period is given by this
    // separate link row.
    db.Execute(S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (%1, %2))")
                   .arg(permit)
                   .arg(PeriodId()));
    Insert(S(R"(INSERT INTO "decision_element" ("id", "decision_id", "deleted", "wastecode_id", "pgo", )"
             R"("produced_count", "collect", "recycled_count", "disposed_count") VALUES ({id}, %1, 0, %2, -1, 0, 0, )"
             R"(2, 0))")
               .arg(permit)
               .arg(WasteCodeId()));
    // A deleted production entry counts for nothing; a live one produces.
    const auto managed = [&](int type, int deleted) {
        return Insert(S(R"(INSERT INTO "kep_managed" ("id", "kep_id", "type", "date", "deleted") )"
                        R"(VALUES ({id}, %1, %2, '2024-03-04', %3))")
                          .arg(card->Id)
                          .arg(type)
                          .arg(deleted));
    };
    // Type 4 is a production entry. As the deleted one is the only entry so far, mode 2 has to
    // leave produce off during the loop.
    managed(4, -1);
    struct TCase
    {
        int mode;
        bool produce, collect, recycle, dispose;
    };
    // Each load overwrites the flags of the same card object. After mode 2 recycle is false, so
    // mode 3 can give true only by taking the flags from the stored row again. In mode 1 the
    // line's pgo of -1 gives produce and its recycled count of 2 gives recycle.
    for (const TCase &c : {TCase{0, true, false, false, true}, TCase{1, true, false, true, false},
                           TCase{2, false, true, false, false}, TCase{3, false, true, true, false}}) {
        SCOPED_TRACE(c.mode);
        Dao().SetKeoActivityMode(c.mode);
        Dao().LoadKepCardContent(card, false);
        EXPECT_EQ(card->activity_mode, c.mode);
        EXPECT_EQ(card->produce, c.produce);
        EXPECT_EQ(card->collect, c.collect);
        EXPECT_EQ(card->recycle, c.recycle);
        EXPECT_EQ(card->dispose, c.dispose);
    }
    // The loads above passed false as the second argument, which sets the flags but leaves the
    // list of entries unfilled.
    EXPECT_TRUE(card->managed.empty()) << "without entries";
    const int produced = managed(4, 0);
    Dao().SetKeoActivityMode(2);
    // Passing true fills the list too. It holds just the live entry, although the deleted one of
    // the same type belongs to the same card.
    Dao().LoadKepCardContent(card, true);
    EXPECT_TRUE(card->produce);
    EXPECT_EQ(IdsOf(card->managed), std::vector<int>{produced});
}

TEST_F(VehicleCards, CarryOverOffersTheCardsWhoseWasteCodeTheNewYearLacks)
{
    TPeriodPtr next;
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    for (const auto &period : periods)
        if (period->period_name == QLatin1String("2025"))
            next = period;
    // The period is dereferenced below, so the test has to stop here if the sample data has no
    // year 2025.
    ASSERT_TRUE(next);
    // The number contains the row's own id, so the test can tell at the end which row an offered
    // card was read from.
    const auto cardRow = [&](int period, int wastecode, int deleted = 0) {
        return Insert(QStringLiteral("INSERT INTO \"kep\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"deleted\") VALUES ({id}, 'KEP/{id}', %1, %2, %3, %4)")
                          .arg(DepartmentId)
                          .arg(period)
                          .arg(wastecode)
                          .arg(deleted));
    };
    const int carried = cardRow(PeriodId(), 3003);
    // Code 3004 has a live card in both years, so the old card is not offered.
    cardRow(PeriodId(), 3004);
    cardRow(next->Id, 3004);
    // Code 3009 has a card in the new year too, but a deleted one, which does not count as
    // present; the old card is still offered.
    const int deletedInNewYear = cardRow(PeriodId(), 3009);
    cardRow(next->Id, 3009, -1);
    // Code 3011 is missing from the new year, yet its old card is deleted and so there is nothing
    // to carry over.
    cardRow(PeriodId(), 3011, -1);

    TKepList offered;
    Dao().GetKepCardsToCarryOver(*Context().CurrentDepartment, *Context().CurrentPeriod, *next, offered);

    // The vectors are compared element by element, so the order matters too: the card of code 3003
    // comes before that of 3009.
    EXPECT_EQ(IdsOf(offered), (std::vector<int>{carried, deletedInNewYear}));
    ASSERT_TRUE(offered.front()->wastecode);
    EXPECT_EQ(offered.front()->wastecode->Id, 3003);
    EXPECT_EQ(offered.front()->number.text(), QStringLiteral("KEP/%1").arg(carried));
}

TEST_F(VehicleCards, CollectedEntryIsStoredWithItsVehiclesAndTheirPersons)
{
    auto card = NewCard(S("KEP/1"));
    Dao().SaveKep(card);
    auto entry = std::make_shared<TKepCollected>();
    entry->kep = card;
    entry->date = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
    entry->mass = 2.4;
    entry->car_count = 2;
    entry->kpo_number = S("D/1");
    auto first = NewCar(S("VIN-A"));
    // The positions run against the order of the list, 2 before 1, so reading back in list order
    // would fail the check below.
    first->owners = {Person(S("Jan Łoś"), 2), Person(S("Anna Żak"), 1)};
    first->authorised_person = Person(S("Pełnomocnik"), 0);
    auto second = NewCar(S("VIN-B"));
    auto never = NewCar(S("VIN-X"));
    never->Deleted = true; // removed on the screen before it was ever stored
    entry->cars = {first, second, never};

    Dao().SaveKepCollected(entry);

    ASSERT_GT(entry->Id, 0);
    // The condition does not look at the deleted flag, so a row for VIN-X stored as deleted would
    // be counted and fail the test.
    EXPECT_EQ(Count(QStringLiteral("car"), QStringLiteral("\"kep_collected_id\"=%1").arg(entry->Id)), 2);
    EXPECT_EQ(Count(QStringLiteral("car"), QStringLiteral("\"vin_number\"='VIN-X'")), 0);
    // The save also changes the entry in memory: the vehicle flagged as deleted leaves the list,
    // which goes from three to two.
    EXPECT_EQ(entry->cars.size(), 2u);

    auto read = std::make_shared<TKepCollected>();
    read->Id = entry->Id;
    Dao().LoadKepCollected(read);
    EXPECT_EQ(read->mass, 2.4);
    EXPECT_EQ(read->kpo_number.text(), QStringLiteral("D/1"));
    ASSERT_EQ(read->cars.size(), 2u);
    // The order of vehicles is not part of the check, so the one with owners is looked up by its
    // VIN.
    const TCarPtr readFirst = read->cars.front()->vin_number == S("VIN-A") ? read->cars.front() : read->cars.back();
    EXPECT_EQ(Names(readFirst->owners), (QStringList{S("Anna Żak"), S("Jan Łoś")})); // by their position
    ASSERT_TRUE(readFirst->authorised_person);
    EXPECT_EQ(readFirst->authorised_person->name.text(), S("Pełnomocnik"));
    // The vehicle has to point back to the very object being loaded, not to another one with the
    // same Id.
    EXPECT_EQ(readFirst->kep_collected, read);

    // A stored vehicle removed from the entry is deleted with the next save.
    second->Deleted = true;
    Dao().SaveKepCollected(entry);
    EXPECT_EQ(Count(QStringLiteral("car"), QStringLiteral("\"kep_collected_id\"=%1 AND \"deleted\"=0").arg(entry->Id)),
              1);
}

TEST_F(VehicleCards, PersonsReadBackAfterTheVehicleSwitchesBetweenTextsAndContractors)
{
    auto car = NewCar(S("VIN-S"));
    car->owners = {Person(S("Jan Łoś"), 1)};
    Dao().SaveCar(car);

    car->persons_as_contrahent = true;
    // The person still has the typed name, so with both values present the vehicle's flag decides
    // which of them is stored.
    car->owners.front()->contrahent = contrahents.front();
    Dao().SaveCar(car);

    auto read = Loaded(car->Id);
    EXPECT_TRUE(read->persons_as_contrahent);
    EXPECT_EQ(Names(read->owners), QStringList{S("Właściciel")});
    // Joining a NULL with || gives NULL for the whole text, so COALESCE turns the emptied name
    // into '-'. The result shows at once that the name was cleared and the contractor's id
    // written.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT COALESCE(\"name\", '-') || '|' || \"contrahent_id\" FROM "
                                           "\"car_person\" WHERE \"car_id\"=%1")
                                .arg(car->Id)),
              QStringLiteral("-|%1").arg(contrahents.front()->Id));

    read->persons_as_contrahent = false;
    // The contractor stays set on the person while the flag is off. Names prefers a contractor, so
    // getting the typed name back after the reload proves that the link was not kept.
    read->owners.front()->name = S("Jan Łoś");
    Dao().SaveCar(read);
    EXPECT_EQ(Names(Loaded(car->Id)->owners), QStringList{S("Jan Łoś")});
}

TEST_F(VehicleCards, UpdateOfAVehicleStoresItsDismantlingEntriesAndDeletesTheFlaggedOnes)
{
    auto card = NewCard(S("KEP/1"));
    Dao().SaveKep(card);
    auto car = NewCar(S("VIN-D"));
    // The vehicle is stored without entries first, so the next save goes through the update of an
    // existing row.
    Dao().SaveCar(car);
    const auto managed = [&](int type, double mass) {
        auto entry = std::make_shared<TKepManaged>();
        entry->kep = card;
        entry->type = type;
        entry->produced_mass = mass;
        entry->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        return entry;
    };
    // The entries are not given a vehicle here; the save has to fill in the link, as the count by
    // car_id shows: two parts and one entry of type 7 make three.
    car->parts = {managed(4, 0.3), managed(4, 0.2)};
    car->kind7_managed = managed(7, 0.1);
    Dao().SaveCar(car);
    EXPECT_EQ(Count(QStringLiteral("kep_managed"), QStringLiteral("\"car_id\"=%1 AND \"deleted\"=0").arg(car->Id)), 3);

    auto read = Loaded(car->Id);
    ASSERT_EQ(read->parts.size(), 2u);
    ASSERT_TRUE(read->kind7_managed);
    EXPECT_EQ(read->kind7_managed->produced_mass, 0.1);
    ASSERT_TRUE(read->parts.front()->kep);
    EXPECT_EQ(read->parts.front()->kep->Id, card->Id);

    // Either part will do, so the test does not depend on their order. The save takes the live
    // rows from three to two and drops the part from the list in memory.
    read->parts.front()->Deleted = true;
    Dao().SaveCar(read);
    EXPECT_EQ(Count(QStringLiteral("kep_managed"), QStringLiteral("\"car_id\"=%1 AND \"deleted\"=0").arg(car->Id)), 2);
    EXPECT_EQ(read->parts.size(), 1u);
}

TEST_F(VehicleCards, ListsLeavePartsAndForeignRowsOutAndDismantlingListsGoByCard)
{
    // Serves only as the parent of the register entry inserted further down, which needs a keo_id.
    const int keoEntry = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"communal\", \"is_ex\", \"deleted\") VALUES ({id}, "
                                               "'K', %1, %2, 0, 0, 0)")
                                    .arg(DepartmentId)
                                    .arg(PeriodId()));
    auto card = NewCard(S("KEP/1"));
    Dao().SaveKep(card);
    const int collected = Insert(QStringLiteral("INSERT INTO \"kep_collected\" (\"id\", \"kep_id\", \"deleted\") "
                                                "VALUES ({id}, %1, 0)")
                                     .arg(card->Id));
    // The two links are passed as text so that NULL can be put in unquoted in place of an id. They
    // fill the third and fourth value, after department and period.
    const auto carRow = [&](const QString &kep, const QString &keo, int carFrom, int partsOnly, int deleted = 0) {
        return Insert(QStringLiteral("INSERT INTO \"car\" (\"id\", \"department_id\", \"period_id\", "
                                     "\"kep_collected_id\", \"keo_element_id\", \"car_from\", \"parts_only\", "
                                     "\"deleted\") VALUES ({id}, %1, %2, %3, %4, %5, %6, %7)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(kep, keo)
                          .arg(carFrom)
                          .arg(partsOnly)
                          .arg(deleted));
    };
    // The register entry column refers to "keo_element"; any live entry will do.
    const int entry = Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                            "\"connected_type\", \"deleted\") VALUES ({id}, %1, 17, '2024-03-01', 0, "
                                            "0)")
                                 .arg(keoEntry));
    const QString kep = QString::number(collected), keo = QString::number(entry), none = QStringLiteral("NULL");
    const int onKep = carRow(kep, none, 0, 0);
    const int onKeo = carRow(none, keo, 0, 0);
    const int onBoth = carRow(kep, keo, 0, 0);
    const int free = carRow(none, none, 0, 0);
    carRow(kep, keo, 1, 0);  // taken in by another program
    carRow(kep, keo, 0, -1); // parts only
    carRow(kep, keo, 0, 0, -1);

    TCarList cars;
    Dao().GetCars(*Context().CurrentDepartment, *Context().CurrentPeriod, cars);
    // The general list takes vehicles whether or not they are linked to an entry, so the one
    // without links is here too. The last three rows are left out although each has both links, so
    // only their own flags can be the reason.
    EXPECT_EQ(IdsOf(cars), (std::vector<int>{onKep, onKeo, onBoth, free}));
    // The number picks the link to go by: 0 takes vehicles on a card entry, 1 those on a register
    // entry, and 2 gives none. A vehicle with both links appears in both lists, and one without
    // links in neither.
    Dao().GetDismantlingCars(*Context().CurrentDepartment, *Context().CurrentPeriod, 0, cars);
    EXPECT_EQ(IdsOf(cars), (std::vector<int>{onKep, onBoth}));
    Dao().GetDismantlingCars(*Context().CurrentDepartment, *Context().CurrentPeriod, 1, cars);
    EXPECT_EQ(IdsOf(cars), (std::vector<int>{onKeo, onBoth}));
    Dao().GetDismantlingCars(*Context().CurrentDepartment, *Context().CurrentPeriod, 2, cars);
    EXPECT_TRUE(cars.empty());
}

TEST_F(VehicleCards, CommentsAreDistinctAndNeverBlank)
{
    // Four vehicles give two comments: the single space is skipped as blank and the repeated "a"
    // is listed once.
    for (const char *comment : {" ", "a", "a", "b"}) {
        auto car = NewCar(S("V"));
        car->comment = QLatin1String(comment);
        Dao().SaveCar(car);
    }
    EXPECT_EQ(Dao().GetCarComments(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(VehicleCards, ManagedEntryKeepsItsTransferCardOnceStored)
{
    auto card = NewCard(S("KEP/1"));
    Dao().SaveKep(card);
    auto transfer = std::make_shared<TKpo>();
    transfer->number = S("KPO/7");
    transfer->department = Context().CurrentDepartment;
    transfer->period = Context().CurrentPeriod;
    auto entry = std::make_shared<TKepManaged>();
    entry->kep = card;
    entry->type = 2;
    // The transfer card has not been stored yet; saving the entry has to store it too, which is
    // why its Id is checked afterwards.
    entry->kpo = transfer;
    entry->given_mass = 1.5;
    entry->date = QDateTime(QDate(2024, 4, 1), QTime(0, 0));
    Dao().SaveKepManaged(entry);
    ASSERT_GT(transfer->Id, 0);

    auto other = std::make_shared<TKpo>();
    other->number = S("KPO/8");
    other->department = Context().CurrentDepartment;
    other->period = Context().CurrentPeriod;
    // Both the transfer card and the mass change before the second save. Only the mass may reach
    // the row, which shows that the save did update the entry and still kept the first card.
    entry->kpo = other;
    entry->given_mass = 2.5;
    Dao().SaveKepManaged(entry);

    // The cast fixes the mass at one decimal place, so the text is 2.5 however many places the
    // column itself has.
    EXPECT_EQ(db.ScalarText(
                  QStringLiteral(
                      "SELECT \"kpo_id\" || '|' || CAST(\"given_mass\" AS NUMERIC(9, 1)) FROM \"kep_managed\" WHERE "
                      "\"id\"=%1")
                      .arg(entry->Id)),
              QStringLiteral("%1|2.5").arg(transfer->Id));
    auto read = std::make_shared<TKepManaged>();
    read->Id = entry->Id;
    Dao().LoadKepManaged(read);
    EXPECT_EQ(read->given_mass, 2.5);
    EXPECT_EQ(read->type, 2);
    ASSERT_TRUE(read->kpo);
    EXPECT_EQ(read->kpo->Id, transfer->Id);
    ASSERT_TRUE(read->kep);
    EXPECT_EQ(read->kep->Id, card->Id);
}

} // namespace
