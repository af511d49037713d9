/*
 * Checks permit handling in three layers: date arithmetic on permit chains in memory, storing and
 * reading permits back, and the register checks and alerts that compare entered masses with the
 * stored limits. The chain tests run without the database fixture: small helpers build permits
 * whose members are shared pointers, so a test keeps a pointer and sees what the chain functions
 * changed. The storage tests save permits through the services but insert cards, entries and
 * balances by plain SQL. The alert tests follow a fixed order: spread the dates over the chain,
 * store it, reload the cached decision list, then ask for the rows. The entry checks see new rows
 * without such a reload.
 */
#include "../data/BasicsFixture.h"

#include "AlertBFUnit.h"
#include "AppErrors.h"
#include "BeansAlerts.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DecisionBAUnit.h"
#include "DecisionBFUnit.h"
#include "EvidencePermissionBFUnit.h"

namespace {

QDate D(const char *text)
{
    // Text that is not an ISO date gives an invalid QDate, which these tests also use for "no
    // date", so a mistyped literal would turn into an open end instead of an error.
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

// Each call makes a new object, so two permits given the same id hold different waste code
// objects. Nothing is written to the database: a permit that is to be stored needs an id taken
// from the catalogue table.
TWasteCodePtr WasteCodeWithId(int id, const QString &code = QStringLiteral("15 01 01"))
{
    auto wasteCode = std::make_shared<TWasteCode>();
    wasteCode->Id = id;
    wasteCode->code = code;
    wasteCode->level = 2;
    return wasteCode;
}

// The defaults make a primary permit: kind 0 with transition year -1. A changing one passes kind 1
// and a transition year of 0 or 1. The sign is built from the start date, so two permits starting
// on the same day get the same sign; tests that compare signs in alert rows set their own.
TDecisionPtr Permit(const QDate &from, const QDate &expire, int kind = 0, int transition = -1)
{
    auto decision = std::make_shared<TDecision>();
    decision->sign = QStringLiteral("OŚ.6233.%1").arg(from.toString(Qt::ISODate));
    decision->from_date = from;
    decision->expire_date = expire;
    decision->kind = kind;
    decision->transition_year = transition;
    return decision;
}

// Returns the code that was put into the permit, not a copy, so dates or ids written to it later
// through the permit can be read from the result. A null waste code is accepted here, which the
// transaction test uses to make a store fail.
TDecisionCodePtr AddCode(TDecision &decision, const TWasteCodePtr &wasteCode)
{
    auto code = std::make_shared<TDecisionCode>();
    code->wastecode = wasteCode;
    decision.codes.push_back(code);
    return code;
}

// The warehouse object is new on each call, even for a repeated id. In the chain tests the limits
// of two permits therefore share just the id of their warehouse, and have to be paired by it.
TDecisionWarehousePtr AddLimit(TDecision &decision, int warehouseId)
{
    auto limit = std::make_shared<TDecisionWarehouse>();
    limit->warehouse = std::make_shared<TWarehouse>();
    limit->warehouse->Id = warehouseId;
    decision.warehouses.push_back(limit);
    return limit;
}

} // namespace

// ================================================================ chain dates

// A primary permit and a changing one with the same code and warehouse:
// where the earlier permit's code and limit end and the later one's begin.
TEST(DecisionChain, TheTransitionYearDecidesWhereEachPermitsCodesAndLimitsApply)
{
    // With transition 0 the earlier permit keeps the whole year in which the changing one starts:
    // 2021-06-01 gives an end of 2021-12-31 and a start of 2022-01-01. With 1 the changing permit
    // takes that year from its first day, so the same dates give 2020-12-31 and 2021-01-01. If
    // both permits start in one year, that first day would precede the primary permit, so the
    // changing one begins on the primary's start and the primary ends the day before: 2020-02-29
    // in a leap year, 2019-02-28 otherwise.
    const struct
    {
        const char *primaryFrom;
        const char *changingFrom;
        int transition;
        const char *primaryEnds;
        const char *changingStarts;
    } cases[] = {
        {"2020-03-01", "2020-06-01", 0, "2020-12-31", "2021-01-01"}, // same year
        {"2020-03-01", "2020-06-01", 1, "2020-02-29", "2020-03-01"}, // same year: the primary's code covers no day
        {"2019-03-01", "2021-06-01", 0, "2021-12-31", "2022-01-01"}, // earlier year
        {"2019-03-01", "2021-06-01", 1, "2020-12-31", "2021-01-01"},
        {"2019-03-01", "2019-09-01", 1, "2019-02-28", "2019-03-01"},
    };
    const TWasteCodePtr wasteCode = WasteCodeWithId(1001);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.primaryFrom) + " " + c.changingFrom + " " + std::to_string(c.transition));
        const TDecisionPtr primary = Permit(D(c.primaryFrom), D("2029-12-31"));
        const TDecisionPtr changing = Permit(D(c.changingFrom), D("2029-12-31"), 1, c.transition);
        const TDecisionCodePtr primaryCode = AddCode(*primary, wasteCode);
        const TDecisionCodePtr changingCode = AddCode(*changing, wasteCode);
        // Both limits name warehouse 77, which makes the later one the successor of the earlier;
        // their dates are then expected to follow the same rule as the codes.
        const TDecisionWarehousePtr primaryLimit = AddLimit(*primary, 77);
        const TDecisionWarehousePtr changingLimit = AddLimit(*changing, 77);
        // Given in any order: the chain is sorted by start of validity.
        TDecisionList chain{changing, primary};
        TDecisionBA::SpreadChainCodeDates(chain);
        TDecisionBA::SpreadChainWarehouseDates(chain);
        EXPECT_EQ(chain.front(), primary);
        // The primary's code keeps its own start even where its end falls before it. Such a
        // reversed range (from 2020-03-01 to 2020-02-29) is how a code that applies on no day is
        // expressed.
        EXPECT_EQ(primaryCode->date_from, D(c.primaryFrom));
        EXPECT_EQ(primaryCode->date_to, D(c.primaryEnds));
        EXPECT_EQ(changingCode->date_from, D(c.changingStarts));
        // No later permit follows the changing one, so its code runs to the permit's own end of
        // validity.
        EXPECT_EQ(changingCode->date_to, D("2029-12-31"));
        EXPECT_EQ(primaryLimit->date_to, D(c.primaryEnds));
        EXPECT_EQ(changingLimit->date_from, D(c.changingStarts));
        EXPECT_EQ(changingLimit->date_to, D("2029-12-31"));
    }
}

TEST(DecisionChain, CodesNewToTheChainStartWithTheirPermitAndOtherCodesKeepTheirDates)
{
    const TDecisionPtr primary = Permit(D("2020-03-01"), QDate());
    const TDecisionPtr changing = Permit(D("2021-05-10"), QDate(), 1, 0);
    const TDecisionCodePtr kept = AddCode(*primary, WasteCodeWithId(1001));
    // This code has no predecessor in the chain, so the transition year has nothing to hand over:
    // it starts on 2021-05-10 with its permit, not on 2022-01-01 as transition 0 would give a code
    // taken over from the primary.
    const TDecisionCodePtr added = AddCode(*changing, WasteCodeWithId(1002, QStringLiteral("15 01 02")));
    TDecisionList chain{primary, changing};
    TDecisionBA::SpreadChainCodeDates(chain);
    EXPECT_EQ(kept->date_from, D("2020-03-01"));
    EXPECT_FALSE(kept->date_to.isValid()); // open: no later permit lists it
    EXPECT_EQ(added->date_from, D("2021-05-10"));
    EXPECT_FALSE(added->date_to.isValid());
}

// ================================================================ period split

TEST(DecisionChain, APeriodIsCutAtEachPermitsStartAndEnd)
{
    TPeriod year;
    year.date_from = D("2023-01-01");
    year.date_to = D("2023-12-31");
    // Joins the parts as "from/to" texts in the order returned, so one comparison covers their
    // number, order and both bounds.
    const auto intervals = [&](const TDecisionList &decisions) {
        QStringList texts;
        for (const TPeriodPtr &part : TDecisionBA::SplitPeriodByDecisions(decisions, year))
            texts << part->date_from.toString(Qt::ISODate) + QLatin1Char('/') + part->date_to.toString(Qt::ISODate);
        return texts.join(QLatin1Char(' '));
    };
    // The cuts leave neither gap nor overlap: a part ends the day before the permit starts
    // (2023-03-31), and the next one begins the day after it ends (2023-10-01).
    EXPECT_EQ(intervals({Permit(D("2023-04-01"), D("2023-09-30"))}),
              QStringLiteral("2023-01-01/2023-03-31 2023-04-01/2023-09-30 2023-10-01/2023-12-31"));
    // No dates, or dates outside the period, cut nothing.
    EXPECT_EQ(intervals({Permit(QDate(), QDate()), Permit(D("2020-01-01"), D("2025-01-01"))}),
              QStringLiteral("2023-01-01/2023-12-31"));
    // Two permits: the second's start falls in the interval the first one left.
    EXPECT_EQ(intervals({Permit(D("2023-04-01"), QDate()), Permit(D("2023-07-01"), QDate())}),
              QStringLiteral("2023-01-01/2023-03-31 2023-04-01/2023-06-30 2023-07-01/2023-12-31"));
}

// ================================================================ duplicate keys

TEST(DecisionChain, DuplicateLinesAndLimitsAreFoundByTheirKeysAmongLiveMembers)
{
    auto plant = std::make_shared<TPlant>();
    plant->Id = 5;
    // Builds a fresh line on each call, so a match found below comes from equal method and plant,
    // not from comparing a line with itself.
    auto line = [&](int method, const TPlantPtr &p) {
        auto l = std::make_shared<TDecisionCodeElement>();
        l->method_type = method;
        l->plant = p;
        return l;
    };
    TDecisionCodeElementList lines{line(0, plant), line(1, nullptr)};
    EXPECT_EQ(TDecisionBA::FindSameProducedCode(lines, *line(1, nullptr)), lines[1]);
    EXPECT_EQ(TDecisionBA::FindSameProducedCode(lines, *line(0, plant)), lines[0]);
    // The method alone is not enough: a line without a plant does not match one with the same
    // method and a plant.
    EXPECT_EQ(TDecisionBA::FindSameProducedCode(lines, *line(0, nullptr)), nullptr);
    // Either flag takes a line out of the search, so a user can enter the same key again after
    // removing or deleting the old line.
    lines[1]->Removed = true;
    lines[0]->Deleted = true;
    EXPECT_EQ(TDecisionBA::FindSameProducedCode(lines, *line(1, nullptr)), nullptr);
    EXPECT_EQ(TDecisionBA::FindSameProducedCode(lines, *line(0, plant)), nullptr);

    // Processing lines that differ only in the decree entry are two lines.
    auto decreeA = std::make_shared<TDecree>();
    decreeA->Id = 1;
    auto decreeB = std::make_shared<TDecree>();
    decreeB->Id = 2;
    TDecisionCodeElementList processing{line(1, nullptr)};
    processing[0]->decree = decreeA;
    // A copy by value, so its decree can be changed without touching the line in the list.
    TDecisionCodeElement other = *line(1, nullptr);
    other.decree = decreeB;
    EXPECT_EQ(TDecisionBA::FindSameProcessingCode(processing, other), nullptr);
    other.decree = decreeA;
    EXPECT_EQ(TDecisionBA::FindSameProcessingCode(processing, other), processing[0]);
}

// ================================================================ storing

namespace {

// Adds to the base fixture the permit services and helpers that insert the rows the checks read.
// The helpers return the new row's id, which later rows and checks refer to.
class DecisionStore : public BasicsTest
{
protected:
    DecisionStore() { InstallDecisionServices(); }
    // Replaces the loader of the decision list with null, so that none stays registered once the
    // fixture is gone.
    ~DecisionStore() override { RegisterCachedListLoader<TDecision>(clkDecisions, nullptr); }

    // The waste code rows are expected to be in the database already; no test here inserts them.
    int WasteCodeId(const char *code)
    {
        return int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" WHERE \"code\"='%1'").arg(QLatin1String(code))));
    }
    int Warehouse(const QString &name)
    {
        return Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", \"deleted\") "
                                     "VALUES ({id}, %1, '%2', 0)")
                          .arg(DepartmentId)
                          .arg(name));
    }
    // Puts the permit in the current department, the one in which the cards are made and which the
    // checks are asked about.
    TDecisionPtr NewPermit(const QDate &from, const QDate &expire)
    {
        TDecisionPtr decision = Permit(from, expire);
        decision->department = Context().CurrentDepartment;
        return decision;
    }
    // A live KEO card of the waste code in the department and the working period.
    int Card(int wasteCodeId)
    {
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"deleted\") VALUES ({id}, %1, %2, %3, 0)")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(wasteCodeId));
    }
    // A live entry of the card with one mass column set.
    int Entry(int card, int type, const char *date, const char *column, double mass)
    {
        // The column name is pasted in as %1, so it must be a real mass column of the table. The
        // mass is written with six fixed decimals because the default of six significant digits
        // would lose the end of a value such as 2.000005, on which the tolerance test depends.
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", "
                                     "\"produced_type\", \"date\", \"%1\", \"monthly\", \"connected_type\", "
                                     "\"deleted\") VALUES ({id}, %2, %3, 0, '%4', %5, 0, 0, 0)")
                          .arg(QLatin1String(column))
                          .arg(card)
                          .arg(type)
                          .arg(QLatin1String(date))
                          .arg(mass, 0, 'f', 6));
    }
    // Built anew from the current context on each call: the department, and the working period
    // with its bounds, against which a permit's validity is compared.
    TPermitCheckScope Scope()
    {
        TPermitCheckScope scope;
        scope.department_id = DepartmentId;
        scope.period_id = Context().CurrentPeriod->Id;
        scope.period_from = Context().CurrentPeriod->date_from;
        scope.period_to = Context().CurrentPeriod->date_to;
        return scope;
    }
};

} // namespace

TEST_F(DecisionStore, APermitIsStoredWithItsCodesLinesAndLimitsAndReadBack)
{
    const int wastecode = WasteCodeId("15 01 01");
    const int warehouse = Warehouse(QStringLiteral("Plac A"));
    TDecisionPtr decision = NewPermit(D("2024-02-01"), QDate());
    decision->organization = QStringLiteral("Marszałek Województwa Wielkopolskiego");
    const TDecisionCodePtr code = AddCode(*decision, WasteCodeWithId(wastecode));
    code->collect = true;
    auto line = std::make_shared<TDecisionCodeElement>();
    line->method_type = 1;
    line->mass = 12.5;
    code->produced.push_back(line);
    AddLimit(*decision, warehouse)->year_limit = 40;
    DecisionBF().StoreDecision(decision);
    // The queries below select by this id, so the test stops here if the store did not assign one.
    ASSERT_GT(decision->Id, 0);

    // No end of validity is stored as 25 August 2091 and read as none.
    EXPECT_EQ(
        db.ScalarText(QStringLiteral("SELECT \"expire_date\" FROM \"decision\" WHERE \"id\"=%1").arg(decision->Id)),
        QStringLiteral("25.08.2091"));
    // A creation date of 1899-12-31 also stands for "no date". It is written by SQL so that the
    // load below has to turn it into an invalid one.
    db.Execute(
        QStringLiteral("UPDATE \"decision\" SET \"create_date\"='1899-12-31' WHERE \"id\"=%1").arg(decision->Id));
    // Just the id is set; the load must fill in the permit with its codes, lines and limits.
    TDecision read;
    read.Id = decision->Id;
    DecisionBF().LoadDecision(read);
    EXPECT_EQ(read.sign, decision->sign);
    EXPECT_FALSE(read.expire_date.isValid());
    EXPECT_FALSE(read.create_date.isValid());
    EXPECT_EQ(read.from_date, D("2024-02-01"));
    // Stops the test before the indexing below if the list came back empty.
    ASSERT_EQ(read.codes.size(), 1u);
    EXPECT_TRUE(read.codes[0]->collect);
    ASSERT_EQ(read.codes[0]->produced.size(), 1u);
    EXPECT_DOUBLE_EQ(read.codes[0]->produced[0]->mass, 12.5);
    ASSERT_EQ(read.warehouses.size(), 1u);
    EXPECT_DOUBLE_EQ(read.warehouses[0]->year_limit, 40);

    // A new code is inserted, a stored one updated, a deleted one flagged
    // with its lines left as they are.
    const TDecisionCodePtr stored = read.codes[0];
    stored->Deleted = true;
    auto added = std::make_shared<TDecisionCode>();
    added->wastecode = WasteCodeWithId(WasteCodeId("15 01 02"));
    // Copying the permit copies the pointers, not the codes behind them. The flag set on the
    // stored code is therefore seen by the store, and the id given to the new code can be read
    // from the pointer kept here.
    auto shared = std::make_shared<TDecision>(read);
    shared->codes.push_back(added);
    DecisionBF().StoreDecision(shared);
    // A deleted row is marked with -1 and a live one with 0, so SQL written against this column
    // should test for 0, not for 1.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"decision_code\" WHERE \"id\"=%1").arg(stored->Id)),
              -1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"decision_code_element\" WHERE \"decision_code_id\"=%1 "
                                       "AND \"deleted\"=0")
                            .arg(stored->Id)),
              1);
    EXPECT_GT(added->Id, 0);
    // The old code's row is still in the table but flagged, which leaves the newly inserted one as
    // the single live code.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"decision_code\" WHERE \"decision_id\"=%1 AND "
                                       "\"deleted\"=0")
                            .arg(decision->Id)),
              1);
}

// Saving a permit rewrites its whole chain: a failure in any permit leaves
// every permit of the chain as it was.
TEST_F(DecisionStore, AChainIsStoredInOneTransaction)
{
    const int wastecode = WasteCodeId("15 01 01");
    TDecisionPtr primary = NewPermit(D("2020-03-01"), QDate());
    AddCode(*primary, WasteCodeWithId(wastecode));
    // Stored alone and open-ended first, so the database holds an end date that the failed chain
    // store could overwrite.
    DecisionBF().StoreDecision(primary);

    TDecisionPtr changing = NewPermit(D("2020-06-01"), QDate());
    changing->kind = 1;
    changing->transition_year = 0;
    changing->primary_decision = primary;
    AddCode(*changing, WasteCodeWithId(wastecode));
    // A code without its waste code cannot be stored.
    AddCode(*changing, nullptr);
    TDecisionList chain{primary, changing};
    // In memory the primary's code now ends on 2020-12-31, while its row still has the open end.
    // This difference is what makes a partial write visible after the failure.
    TDecisionBA::SpreadChainCodeDates(chain);
    EXPECT_THROW(DecisionBF().StoreChain(chain), EAppError);
    EXPECT_EQ(changing->Id, 0); // its id given back: the next save inserts it
    EXPECT_EQ(
        db.ScalarText(
            QStringLiteral("SELECT \"date_to\" FROM \"decision_code\" WHERE \"decision_id\"=%1").arg(primary->Id)),
        QStringLiteral("25.08.2091"));

    // Takes off the code added last, the one without a waste code. The dates need no second
    // spread, since they were set in memory before the failed store.
    changing->codes.pop_back();
    DecisionBF().StoreChain(chain);
    EXPECT_EQ(
        db.ScalarText(
            QStringLiteral("SELECT \"date_to\" FROM \"decision_code\" WHERE \"decision_id\"=%1").arg(primary->Id)),
        QStringLiteral("31.12.2020"));

    // A later changing permit with the code counts as a change; the primary itself does not.
    TDecisionSearch search{primary->Id, primary->Id, primary->from_date};
    // The waste code passed is a new object with the same id, so the search cannot depend on the
    // pointer held by a permit.
    EXPECT_TRUE(DecisionBF().HasLaterChangeOfCode(search, *WasteCodeWithId(wastecode)));
    // Seen from the changing permit, the last in the chain, no later permit lists the code.
    search.CurrentId = changing->Id;
    search.FromDate = changing->from_date;
    EXPECT_FALSE(DecisionBF().HasLaterChangeOfCode(search, *WasteCodeWithId(wastecode)));
}

// ================================================================ limit checks

// A permit saved by the editor (no "decision_to_period" rows, no year
// range) covers the periods its validity meets.
TEST_F(DecisionStore, AFreshPermitCoversThePeriodsOfItsValidity)
{
    const TWasteCodePtr wasteCode = WasteCodeWithId(WasteCodeId("15 01 01"));
    TEvidencePermissionBF checks;
    QString message;
    EXPECT_TRUE(checks.DenyKeoWithoutDecision(Scope(), *wasteCode, message));
    EXPECT_EQ(message, QStringLiteral("Nie można utworzyć KEO dla kodu <sel>15 01 01</sel> ponieważ nie ma dla niego "
                                      "decyzji.\r\nW celu zmiany decyzji należy skontaktować się z administratorem."
                                      "\r\nDecyzję obejmującą ten kod można dodać w menu „Firma”, pozycja "
                                      "„Decyzje”."));

    // Starts before the working period and has no end, so it covers the period without starting in
    // it.
    TDecisionPtr decision = NewPermit(D("2023-05-01"), QDate());
    AddCode(*decision, wasteCode);
    DecisionBF().StoreDecision(decision);
    // The message is reused between calls; it is emptied here so that the check below shows that
    // an allowed card writes nothing to it.
    message.clear();
    EXPECT_FALSE(checks.DenyKeoWithoutDecision(Scope(), *wasteCode, message));
    EXPECT_TRUE(message.isEmpty());

    // Valid only before the period, or deleted: no permit.
    db.Execute(
        QStringLiteral("UPDATE \"decision\" SET \"expire_date\"='2023-12-31' WHERE \"id\"=%1").arg(decision->Id));
    EXPECT_TRUE(checks.DenyKeoWithoutDecision(Scope(), *wasteCode, message));
    // An end of validity that is NULL counts as open, just like the far date the store writes.
    db.Execute(QStringLiteral("UPDATE \"decision\" SET \"expire_date\"=NULL WHERE \"id\"=%1").arg(decision->Id));
    EXPECT_FALSE(checks.DenyKeoWithoutDecision(Scope(), *wasteCode, message));
    // Deletion through the service has to take effect at once, although the permit's dates would
    // still cover the period.
    DecisionBF().DeleteDecision(decision->Id);
    EXPECT_TRUE(checks.DenyKeoWithoutDecision(Scope(), *wasteCode, message));
}

TEST_F(DecisionStore, EntriesPassWithinTheLimitAndTheStockUpToTheTolerance)
{
    const TWasteCodePtr wasteCode = WasteCodeWithId(WasteCodeId("15 01 01"));
    TDecisionPtr decision = NewPermit(D("2022-01-01"), QDate());
    auto line = std::make_shared<TDecisionCodeElement>();
    line->method_type = 1;
    // The limit all the produced masses below are measured against; the stored entry uses up 7 of
    // it, leaving 3.
    line->mass = 10;
    AddCode(*decision, wasteCode)->produced.push_back(line);
    DecisionBF().StoreDecision(decision);

    const int card = Card(wasteCode->Id);
    const auto entry = [&](int type, const char *date, const char *column, double mass) {
        return Entry(card, type, date, column, mass);
    };
    const int stored = entry(1, "2024-02-01 10:00:00", "produced_mass", 7);

    TEvidencePermissionBF checks;
    // A new entry of 3 reaches the limit of 10 exactly and passes. An excess of 0.00001 is still
    // tolerated, while 0.0001 is refused. With the stored entry's id its old 7 is left out, so 10
    // passes on its own; counting it again would give 17.
    const struct
    {
        int id;
        double mass;
        bool refused;
    } produced[] = {
        {0, 3, false},          {0, 3.0001, true}, {0, 3.00001, false}, // within the tolerance
        {stored, 10, false}, // editing the stored entry: its own mass is not counted twice
        {stored, 10.001, true},
    };
    for (const auto &c : produced) {
        SCOPED_TRACE(c.mass);
        TPermitCheckedEntry checked;
        checked.id = c.id;
        checked.type = 1;
        checked.produced_type = 0;
        checked.wastecode = wasteCode;
        checked.produced_mass = c.mass;
        QString message;
        EXPECT_EQ(checks.DenyKeoEntry(Scope(), checked, message), c.refused);
        if (c.refused) {
            EXPECT_EQ(message, QStringLiteral("Nie można wytworzyć odpadu o kodzie <sel>15 01 01</sel> ze względu na "
                                              "brak limitu w decyzji.\r\nW celu zmiany decyzji należy skontaktować "
                                              "się z administratorem."));
        }
    }

    // Transfers: the stock is 7 produced minus what has left, after the
    // opening stock's date (entries of that day itself do not count).
    entry(7, "2024-03-01 08:00:00", "given_mass", 2.000005);
    // The stock is 7 - 2.000005 = 4.999995. Giving 5 exceeds it by 0.000005, which the tolerance
    // absorbs; 5.0001 exceeds it by 0.000105 and is refused.
    const struct
    {
        double given;
        bool refused;
    } transfers[] = {{4.999995, false}, {5, false}, {5.0001, true}};
    for (const auto &c : transfers) {
        SCOPED_TRACE(c.given);
        TPermitCheckedEntry checked;
        checked.type = 7;
        checked.wastecode = wasteCode;
        checked.given_mass = c.given;
        QString message;
        EXPECT_EQ(checks.DenyKeoEntry(Scope(), checked, message), c.refused);
        if (c.refused) {
            EXPECT_EQ(message, QStringLiteral("Nie można przekazać odpadu, którego nie ma na stanie magazynowym."));
        }
    }
    Insert(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"department_id\", \"wastecode_id\", \"opening_balance\", "
                          "\"date\") VALUES ({id}, %1, %2, 4.9, '2024-03-01')")
               .arg(DepartmentId)
               .arg(wasteCode->Id));
    // The opening balance of 4.9 replaces the history up to its date: neither the 7 produced in
    // February nor the transfer on 2024-03-01 itself is counted any more.
    TEvidenceKeoStockDB stock;
    EXPECT_NEAR(stock.StockForTransfer(DepartmentId, wasteCode->Id, 0), 4.9, 1e-9);
    TPermitCheckedEntry transfer;
    // Type 14 is held to the stock in the same way as type 7: 5 against 4.9 is refused.
    transfer.type = 14;
    transfer.wastecode = wasteCode;
    transfer.given_mass = 5;
    QString message;
    EXPECT_TRUE(checks.DenyKeoEntry(Scope(), transfer, message));
    // Dated the day after the opening balance, so it counts: 4.9 + 0.1 = 5.0, and the transfer
    // refused above now passes.
    entry(1, "2024-03-02 08:00:00", "produced_mass", 0.1);
    EXPECT_NEAR(stock.StockForTransfer(DepartmentId, wasteCode->Id, 0), 5.0, 1e-9);
    EXPECT_FALSE(checks.DenyKeoEntry(Scope(), transfer, message));

    // Other kinds pass without a message.
    TPermitCheckedEntry disposal;
    // The mass of 100 is far above both the stock of 5 and the permit's limit of 10, so passing
    // shows that neither is applied to this entry.
    disposal.type = 3;
    disposal.method_type = 2;
    disposal.wastecode = wasteCode;
    disposal.manage_mass = 100;
    message.clear();
    EXPECT_FALSE(checks.DenyKeoEntry(Scope(), disposal, message));
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(DecisionStore, ACommunalCollectionIsStockATransferMayHandOver)
{
    const TWasteCodePtr wasteCode = WasteCodeWithId(WasteCodeId("15 01 01"));
    const int card = Card(wasteCode->Id);
    // Dated years before the working period and still part of the stock: the sum is not confined
    // to the period's dates.
    Entry(card, 10, "2019-05-06 08:00:00", "community_mass", 5);
    // From 2020 the collection is kept in BDO, not on the local card.
    Entry(card, 10, "2020-01-02 08:00:00", "community_mass", 3);
    TEvidencePermissionBF checks;
    // The stock is 5, from the 2019 entry alone. Were the 3 of 2020 added, it would be 8 and the
    // transfer of 6 would pass, so that row pins the cut-off. Types 7 and 8 are both held to the
    // stock.
    const struct
    {
        int type;
        double given;
        bool refused;
    } transfers[] = {{7, 5, false}, {7, 6, true}, {8, 5, false}, {8, 5.0001, true}};
    for (const auto &c : transfers) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.given);
        TPermitCheckedEntry checked;
        checked.type = c.type;
        checked.wastecode = wasteCode;
        checked.given_mass = c.given;
        QString message;
        EXPECT_EQ(checks.DenyKeoEntry(Scope(), checked, message), c.refused);
    }
}

// ================================================================ storage-limit alerts

namespace {

// The storage-limit rows as "sign code keo/limit".
QStringList LimitRows(const TKeoElemAlertList &rows)
{
    // A row without a waste code, as in the permit-level list, shows "-" in its place, and one
    // without a permit an empty sign. The texts keep the order of the rows.
    QStringList texts;
    for (const TKeoElemAlertPtr &row : rows)
        texts << QStringLiteral("%1 %2 %3/%4")
                     .arg(row->Decision ? row->Decision->sign.text() : QString(),
                          row->WasteCode ? row->WasteCode->code.text() : QStringLiteral("-"))
                     .arg(row->KeoMass)
                     .arg(row->DecisionMass);
    return texts;
}

} // namespace

// A primary permit with a permit-level and a code-level storage limit, and
// the register of 2024 holding 6.5 Mg produced and 5 Mg received of its code,
// stored through the permit's chain.
TEST_F(DecisionStore, TheStorageLimitAlertsCompareTheRegisterWithTheLimitsThatApplyInTheYear)
{
    const TWasteCodePtr wasteCode = WasteCodeWithId(WasteCodeId("15 01 01"));
    CachedWasteCodeList().push_back(wasteCode); // the catalogue of the running program
    const int warehouse = Warehouse(QStringLiteral("Plac A"));
    const int card = Card(wasteCode->Id);
    Entry(card, 1, "2024-03-01", "produced_mass", 6.5);
    Entry(card, 9, "2024-04-01", "received_mass", 5.0);

    // Gives a permit one limit of its own and one on its code, both for the same warehouse. The
    // code's limit hangs on the code, not on the permit, which is what lets the alerts tell the
    // two levels apart.
    const auto limits = [&](const TDecisionPtr &decision, double permitYear, double codeYear, double codeTemporary) {
        auto permitLimit = AddLimit(*decision, warehouse);
        permitLimit->year_limit = permitYear;
        auto codeLimit = std::make_shared<TDecisionWarehouse>();
        codeLimit->warehouse = permitLimit->warehouse;
        codeLimit->year_limit = codeYear;
        codeLimit->temporary_limit = codeTemporary;
        AddCode(*decision, wasteCode)->warehouses.push_back(codeLimit);
    };
    TDecisionPtr primary = NewPermit(D("2023-01-01"), D("2025-12-31"));
    primary->sign = QStringLiteral("DOŚ.7244.1");
    limits(primary, 10, 5, 2.5);
    TDecisionList chain{primary};
    TDecisionBA::SpreadChainCodeDates(chain);
    TDecisionBA::SpreadChainWarehouseDates(chain);
    DecisionBF().StoreChain(chain);
    // Must come after the store: the decision list is cached, and reloading it earlier would leave
    // it without the permit just saved.
    ReloadCachedList(clkDecisions);

    // The register's total is 6.5 + 5.0 = 11.5, and the permit's own yearly limit is 10. The same
    // total is set against the code's yearly limit of 5 and its temporary limit of 2.5 in the next
    // two checks.
    EXPECT_EQ(LimitRows(AlertBF().ListDecisionYearLimitExceeded()),
              QStringList{QStringLiteral("DOŚ.7244.1 - 11.5/10")});
    EXPECT_EQ(LimitRows(AlertBF().ListCodeYearLimitExceeded()),
              QStringList{QStringLiteral("DOŚ.7244.1 15 01 01 11.5/5")});
    EXPECT_EQ(LimitRows(AlertBF().ListCodeTemporaryLimitExceeded()),
              QStringList{QStringLiteral("DOŚ.7244.1 15 01 01 11.5/2.5")});

    // A changing permit governing 2024 whole (transition year 1) voids the
    // primary's code for 2024: only its own code limits count.
    TDecisionPtr changing = NewPermit(D("2024-06-01"), D("2025-12-31"));
    changing->sign = QStringLiteral("DOŚ.7244.1.ZM");
    changing->kind = 1;
    // Puts the changing permit's code and limit in force from 2024-01-01 and ends the primary's on
    // 2023-12-31. The entry of March therefore falls under the changing permit, although that
    // permit starts in June.
    changing->transition_year = 1;
    changing->primary_decision = primary;
    // Each limit is 20, above the total of 11.5, so a row below could come just from a limit of
    // the primary still being applied to 2024.
    limits(changing, 20, 20, 20);
    chain = {primary, changing};
    // The primary already carries dates from the first spread, when it stood alone; they have to
    // be worked out again now that a later permit follows.
    TDecisionBA::SpreadChainCodeDates(chain);
    TDecisionBA::SpreadChainWarehouseDates(chain);
    DecisionBF().StoreChain(chain);
    ReloadCachedList(clkDecisions);
    EXPECT_EQ(LimitRows(AlertBF().ListDecisionYearLimitExceeded()), QStringList());
    EXPECT_EQ(LimitRows(AlertBF().ListCodeYearLimitExceeded()), QStringList());
    EXPECT_EQ(LimitRows(AlertBF().ListCodeTemporaryLimitExceeded()), QStringList());
}

// A permit without an end of validity is in force to the period's end: its
// entries count (not none).
TEST_F(DecisionStore, AnOpenEndedPermitCountsTheEntriesOfThePeriod)
{
    const TWasteCodePtr wasteCode = WasteCodeWithId(WasteCodeId("15 01 01"));
    const int card = Card(wasteCode->Id);
    Entry(card, 1, "2024-03-01", "produced_mass", 6.5);
    Entry(card, 9, "2024-11-30", "received_mass", 5.0);
    TDecisionPtr primary = NewPermit(D("2023-01-01"), QDate());
    primary->sign = QStringLiteral("DOŚ.7244.2");
    // The permit has a limit but no codes, so the row expected below also shows that the
    // permit-level total does not depend on the permit listing the waste code.
    AddLimit(*primary, Warehouse(QStringLiteral("Plac A")))->year_limit = 10;
    TDecisionList chain{primary};
    TDecisionBA::SpreadChainWarehouseDates(chain);
    DecisionBF().StoreChain(chain);
    ReloadCachedList(clkDecisions);
    // The total is again 6.5 + 5.0 = 11.5. If the missing end were taken as a bound, the entries
    // would drop out and no row would appear.
    EXPECT_EQ(LimitRows(AlertBF().ListDecisionYearLimitExceeded()),
              QStringList{QStringLiteral("DOŚ.7244.2 - 11.5/10")});
}
