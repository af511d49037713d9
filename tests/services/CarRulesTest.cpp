/*
 * Checks the rules for vehicle certificates on two levels. The plain tests need no database: they
 * feed tables of values to the functions that choose a card, split a mass, refuse a certificate
 * and number the owners. The CarCertificates tests store, move and delete certificates in the
 * sample database, then read the rows back with raw SQL and compare them with the car in memory. A
 * stored car stands on one of two entries, keo_element or kep_collected, and the move between them
 * must happen in full or not at all. A deleted row stays in its table with "deleted" set to -1.
 */
#include "../data/BasicsFixture.h"

#include "AppErrors.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "CarRules.h"
#include "DataServicesUnit.h"
#include "KeoServicesUnit.h"
#include "MainServicesUnit.h"
#include "TestText.h"

#include <QDate>
#include <functional>

namespace {

// Draining alone decides the code, so each pair of rows differs in its code and in nothing else
// expected. Ticking obligation or special turns kep on, and the type is 0 for obligation, 1 for
// special and 2 for neither. The rows tick at most one of these two boxes.
TEST(CarRules, ClassBoxesChooseTheCardKindAndDrainingTheCode)
{
    struct Case
    {
        bool dry, obligation, special;
        const char *code;
        bool kep;
        int carType;
    };
    const Case cases[] = {
        {false, false, false, "16 01 04*", false, 2}, {true, false, false, "16 01 06", false, 2},
        {false, true, false, "16 01 04*", true, 0},   {true, true, false, "16 01 06", true, 0},
        {false, false, true, "16 01 04*", true, 1},   {true, false, true, "16 01 06", true, 1},
    };
    for (const Case &c : cases) {
        const TCarCardChoice choice = CarCardChoice(c.dry, c.obligation, c.special);
        EXPECT_EQ(choice.code, QLatin1StringView(c.code)) << c.dry << c.obligation << c.special;
        EXPECT_EQ(choice.kep, c.kep) << c.dry << c.obligation << c.special;
        EXPECT_EQ(CarTypeOf(c.obligation, c.special), c.carType) << c.obligation << c.special;
    }
    // The expected year is read from the clock at run time, so the check does not age.
    EXPECT_EQ(LatestProductionYear(), QDate::currentDate().year());
}

// The second percentage is taken of the share, not of the whole vehicle: 20% of 1.2 is 0.24, and
// 50% of that gives a dry mass of 0.12.
TEST(CarRules, DismantlingSchemeSplitsTheWeighedMass)
{
    struct Case
    {
        double mass, percent, dryPercent, share, dryShare;
    };
    const Case cases[] = {
        {1.2, 80, 100, 0.96, 0.96},
        {1.2, 20, 50, 0.24, 0.12},
        // Shares that do not add up to the vehicle are kept as they are.
        {1.2, 70, 0, 0.84, 0},
    };
    for (const Case &c : cases) {
        const TDismantlingShare share = DismantlingShare(c.mass, c.percent, c.dryPercent);
        // The tolerance is needed because products such as 1.2 * 0.8 have no exact binary value.
        EXPECT_NEAR(share.mass, c.share, 1e-9) << c.percent;
        EXPECT_NEAR(share.dryMass, c.dryShare, 1e-9) << c.percent;
    }
    // Halves go to the even last digit.
    EXPECT_NEAR(DismantlingShare(1, 0.015, 100).mass, 0.0002, 1e-9);
    // 0.025% of 1 is 0.00025, a tie at the fourth decimal. The 2 before it is even, so it stays
    // 0.0002, where rounding halves up would give 0.0003. The 0.00015 above goes up to the same
    // 0.0002 because its 1 is odd.
    EXPECT_NEAR(DismantlingShare(1, 0.025, 100).mass, 0.0002, 1e-9);
}

TEST(CarRules, CertificateRefusalsComeInTheirOrder)
{
    // The shared card carries the drained code, which agrees with the dry flag of the base input.
    // A row that clears dry therefore asks for another code.
    const auto drained = std::make_shared<TWasteCode>();
    drained->code = S("16 01 06");
    const auto kepCard = std::make_shared<TKep>();
    kepCard->wastecode = drained;
    const auto kepEntry = std::make_shared<TKepCollected>();
    kepEntry->kep = kepCard;
    // Each row changes a car and input that are acceptable as they stand, and an empty refusal
    // means the certificate may be saved.
    struct Case
    {
        const char *name;
        std::function<void(TCar &, TCarCertificateInput &)> change;
        QString refusal;
    };
    const QString moved = S("Samochód, dla którego rozpoczęto demontaż, nie może być przeniesiony ");
    const Case cases[] = {
        {"stored, good", [](TCar &, TCarCertificateInput &) {}, {}},
        {"no VIN", [](TCar &, TCarCertificateInput &i) { i.vin = S("  "); }, S("Należy podać numer VIN")},
        {"no card", [](TCar &, TCarCertificateInput &i) { i.cardChosen = false; }, S("Należy wybrać kartę ewidencji")},
        {"not dismantled moves", [](TCar &, TCarCertificateInput &i) { i.recyclingObligation = false; }, {}},
        {"dismantled to a waste card",
         [](TCar &c, TCarCertificateInput &i) {
             // The row "not dismantled moves" clears the same obligation and is accepted, so it is
             // this flag that turns the move into a refusal.
             c.dismantled = true;
             i.recyclingObligation = false;
         },
         moved + S("na kartę ewidencji odpadu")},
        {"dismantled to a vehicle card",
         [&](TCar &c, TCarCertificateInput &) {
             // The car now stands on a waste card entry while the input still has the obligation
             // ticked, which asks for a vehicle card.
             c.dismantled = true;
             c.kep_collected = nullptr;
             c.keo_element = std::make_shared<TKeoElement>();
         },
         moved + S("na kartę ewidencji pojazdu")},
        {"dismantled to another code",
         [](TCar &c, TCarCertificateInput &i) {
             // The card kind stays the same here. Only the code would change, from 16 01 06 to 16
             // 01 04*.
             c.dismantled = true;
             i.dry = false;
         },
         moved + S("na kartę ewidencji o innym kodzie odpadu")},
        {"dismantled, other data", [](TCar &c, TCarCertificateInput &) { c.dismantled = true; }, {}},
        {"stored without number", [](TCar &, TCarCertificateInput &i) { i.number.clear(); },
         S("Należy wprowadzić numer zaświadczenia")},
        {"new, empty number given at the save",
         [](TCar &c, TCarCertificateInput &i) {
             // Id 0 marks a car that is not stored yet. Its number may be empty, while the stored
             // car in the row before is refused for the same input.
             c.Id = 0;
             i.number.clear();
         },
         {}},
        {"new, blanks only",
         [](TCar &c, TCarCertificateInput &i) {
             // Blanks do not count as an empty number left for the save, so even a new car is
             // refused.
             c.Id = 0;
             i.number = S("   ");
         },
         S("Należy wprowadzić numer zaświadczenia")},
    };
    // Car and input are built anew for each row, so no change leaks into the next. kepEntry is
    // shared, which works because the rows replace the car's pointer and leave the entry itself
    // alone.
    for (const Case &c : cases) {
        TCar car;
        car.Id = 5;
        car.kep_collected = kepEntry;
        TCarCertificateInput input{S("VIN1"), S("Z/1"), true, true, true, false};
        c.change(car, input);
        EXPECT_EQ(CarCertificateRefusal(car, input), c.refusal) << c.name;
    }
}

TEST(CarRules, OwnersAreNumberedFromZeroWithoutGaps)
{
    TCarPersonList owners;
    for (int i = 0; i < 4; ++i)
        owners.push_back(std::make_shared<TCarPerson>());
    // The deleted owner keeps its place in the list but takes no number, so the indexes below
    // still fit: owners 2 and 3 move up to lp 1 and 2.
    owners[1]->Deleted = true;
    RenumberCarOwners(owners);
    EXPECT_EQ(owners[0]->lp, 0);
    EXPECT_EQ(owners[2]->lp, 1);
    EXPECT_EQ(owners[3]->lp, 2);
}

// The sample department in 2024 with the vehicle codes of the catalogue.
class CarCertificates : public BasicsTest
{
protected:
    CarCertificates()
    {
        AttachDataServices(Dao());
        InstallKeoServices();
        MainServices().DBIsConnected = [] { return true; };
        // The catalogue objects take their ids from the database rows, so what is stored with them
        // refers to codes that exist there.
        for (const char *text : {"16 01 04*", "16 01 06"}) {
            auto code = std::make_shared<TWasteCode>();
            code->code = QLatin1StringView(text);
            code->level = 2;
            code->Id = int(db.Scalar(S(R"(SELECT "id" FROM "wastecode" WHERE "code"='%1')").arg(code->code.text())));
            CachedWasteCodeList().push_back(code);
        }
    }
    // The services are shared by the whole process, so they are put back for the tests that run
    // afterwards.
    ~CarCertificates() override
    {
        ResetMainServices();
        UninstallKeoServices();
    }

    // Builds a car that is not stored yet and has no entry. Type 2 is what CarTypeOf gives with
    // neither box ticked, so the first save puts it on a waste card.
    TCarPtr NewCar()
    {
        auto car = std::make_shared<TCar>();
        car->vin_number = S("WVW123");
        car->doc_number = S("ZP/1/2024");
        car->date = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
        car->mass = 1.2;
        car->car_type = 2;
        car->department = Context().CurrentDepartment;
        car->period = Context().CurrentPeriod;
        for (const char *name : {"Jan Kowalski", "Anna Nowak"}) {
            auto owner = std::make_shared<TCarPerson>();
            owner->name = QLatin1StringView(name);
            car->owners.push_back(owner);
        }
        return car;
    }
    // Reads one number of whatever kind: the tests use it for ids, types and "deleted" flags as
    // well as for counts.
    qint64 Count(const QString &sql) { return db.Scalar(sql); }
};

TEST_F(CarCertificates, ACertificateMovesBetweenTheCardKindsWhileNotDismantled)
{
    const TCarPtr car = NewCar();
    // No waste card of the code yet: one is made for it.
    StoreCarCertificate(car, nullptr, nullptr);
    ASSERT_TRUE(car->keo_element);
    ASSERT_GT(car->Id, 0);
    // The id is kept apart because the move below clears car->keo_element, and the old row must
    // still be found afterwards.
    const int keoEntry = car->keo_element->Id;
    EXPECT_EQ(Count(S(R"(SELECT "type" FROM "keo_element" WHERE "id"=%1 AND "deleted"=0)").arg(keoEntry)), 17);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                      R"(JOIN "keo_element" e ON e."keo_id"=k."id" WHERE e."id"=%1 AND w."code"='16 01 04*')")
                        .arg(keoEntry)),
              1);
    EXPECT_EQ(
        Count(S(R"(SELECT COUNT(*) FROM "car_person" WHERE "car_id"=%1 AND "deleted"=0 AND "lp"<2)").arg(car->Id)), 2)
        << "owners 0 and 1";

    // Ticked "Podlega obowiązkowi recyklingu": onto a new vehicle card.
    car->car_type = 0;
    // The save drops this owner from the list in memory too and renumbers the one left from 1 to
    // 0.
    car->owners.front()->Deleted = true;
    StoreCarCertificate(car, nullptr, nullptr);
    ASSERT_TRUE(car->kep_collected);
    EXPECT_FALSE(car->keo_element);
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "keo_element" WHERE "id"=%1)").arg(keoEntry)), -1);
    EXPECT_EQ(
        Count(S(R"(SELECT "type" FROM "kep_collected" WHERE "id"=%1 AND "deleted"=0)").arg(car->kep_collected->Id)), 3);
    // Together with the NULL check that follows, this shows that the car row points to the new
    // entry alone.
    EXPECT_EQ(Count(S(R"(SELECT "kep_collected_id" FROM "car" WHERE "id"=%1)").arg(car->Id)), car->kep_collected->Id);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "car" WHERE "id"=%1 AND "keo_element_id" IS NULL)").arg(car->Id)), 1);
    ASSERT_EQ(car->owners.size(), 1u);
    EXPECT_EQ(Count(S(R"(SELECT "lp" FROM "car_person" WHERE "car_id"=%1 AND "deleted"=0)").arg(car->Id)), 0)
        << "the owner left is the first";
}

TEST_F(CarCertificates, AMoveThatFailsLeavesTheCertificateWhereItStood)
{
    const TCarPtr car = NewCar();
    StoreCarCertificate(car, nullptr, nullptr);
    const int keoEntry = car->keo_element->Id;
    // Deleted rows are counted as well, so an entry that was made and then merely marked deleted
    // would also be noticed.
    const qint64 kepEntries = Count(S(R"(SELECT COUNT(*) FROM "kep_collected")"));
    // Another workstation changed the vehicle after it was read here.
    db.Execute(S(R"(UPDATE "car" SET "mark"='Fiat' WHERE "id"=%1)").arg(car->Id));
    car->car_type = 0;
    EXPECT_THROW(StoreCarCertificate(car, nullptr, nullptr), std::exception);
    // The move touches the old entry, a new entry and the car row. These checks show that none of
    // the three kept a change after the exception.
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "keo_element" WHERE "id"=%1)").arg(keoEntry)), 0);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "kep_collected")")), kepEntries);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "car" WHERE "id"=%1 AND "kep_collected_id" IS NULL)").arg(car->Id)), 1);
    ASSERT_TRUE(car->keo_element) << "the next save still knows the entry to delete";
    EXPECT_EQ(car->keo_element->Id, keoEntry);
    EXPECT_FALSE(car->kep_collected);
}

TEST_F(CarCertificates, ADeleteTakesTheEntryWithItUnlessDismantlingBegan)
{
    const TCarPtr car = NewCar();
    car->car_type = 0;
    StoreCarCertificate(car, nullptr, nullptr);
    const int entry = car->kep_collected->Id;
    // The flag is set on a copy, so the car itself can still be deleted further down.
    TCar dismantled = *car;
    dismantled.dismantled = true;
    EXPECT_EQ(CarDeleteRefusal(dismantled), S("Nie można usunąć pojazdu, dla którego rozpoczęto proces demontażu"));
    EXPECT_EQ(CarDeleteRefusal(*car), QString());
    // A vehicle the entry does not find any more: neither goes.
    TCar missing = *car;
    // The copy shares the entry of the real car but has an Id that no row is expected to have. The
    // delete must throw and leave the entry live, or the real car would point to a deleted one.
    missing.Id = 987654;
    EXPECT_THROW(DeleteCarCertificate(missing), std::exception);
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "kep_collected" WHERE "id"=%1)").arg(entry)), 0);
    DeleteCarCertificate(*car);
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "kep_collected" WHERE "id"=%1)").arg(entry)), -1);
    EXPECT_EQ(Count(S(R"(SELECT "deleted" FROM "car" WHERE "id"=%1)").arg(car->Id)), -1);
}

} // namespace
