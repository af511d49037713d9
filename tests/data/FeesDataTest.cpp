/*
 * Checks how fee data is rounded, cut into half-years, saved, re-rated, summed and read back,
 * working against a real database. The fixtures build on one another: FeeData fills the shared
 * fuel and engine caches, Vehicles adds helpers that save vehicles and their period records, and
 * FeeTables adds a cycle of insert, read, update and read for one table definition. Tests write
 * beans through Fees() or directly through a table, then compare either the lists read back or raw
 * column values fetched by SQL. A dictionary has to be read into its cache before a test asks that
 * cache for an entry by id, and a bean has to be saved before its Id can be used in a query.
 */
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "FeeFixture.h"

#include "ChargesDao.h"
#include "DataUtils.h"
#include "FeeConventions.h"
#include "FeeTables.h"
#include "KeoElementRow.h"
#include "TestText.h"

#include <QDateTime>
#include <functional>

namespace {

// The fee data of the sample company, with the vehicle dictionaries read.
class FeeData : public FeeTest
{
protected:
    // GoogleTest builds a new fixture object for each test, so both dictionaries are read again
    // before every test body. CachedMobileFuel and CachedMobileEngine look ids up in these lists,
    // so the reads must come first.
    FeeData()
    {
        Fees().GetMobileFuelList(CachedMobileFuelList());
        Fees().GetMobileEngineList(CachedMobileEngineList());
    }
};

// Ids of dictionary rows, used both for cache lookups and inside SQL text, so they must match the
// ids in the test database.
constexpr int Petrol = 91000;
constexpr int Diesel = 91004;
constexpr int EngineCheap = 91012; // lp. 2, petrol 33.57 in 2023, 38.40 in 2024
constexpr int EngineDear = 91011;  // lp. 1, petrol 88.41 in 2023, 101.14 in 2024

} // namespace

// ================================================================ conventions

TEST(FeeConventions, FeesRoundHalfUpAndPrintedFiguresToEven)
{
    struct TCase
    {
        double value;
        double fee;  // stored figures: half up, also where the binary value lies below the half
        double even; // printed figures: ties to the even digit
    };
    // 1.125 is exact in binary and so a true tie: half up gives 1.13, ties to even gives 1.12. For
    // 0.015 both give 0.02, because 2 is the even neighbour. Half up means towards the larger
    // number, not away from zero, so -1.125 becomes -1.12. 2.675 is stored slightly below the tie
    // and must still give 2.68 in both columns.
    const TCase cases[] = {
        {1.125, 1.13, 1.12}, {1.135, 1.14, 1.14},   {2.675, 2.68, 2.68},    {0.005, 0.01, 0.00},
        {0.015, 0.02, 0.02}, {10.0049, 10.0, 10.0}, {-1.125, -1.12, -1.12}, {125.7, 125.7, 125.7},
    };
    for (const TCase &c : cases) {
        EXPECT_DOUBLE_EQ(RoundFee(c.value), c.fee) << c.value;
        EXPECT_DOUBLE_EQ(RoundFeeHalfEven(c.value), c.even) << c.value;
    }
}

// The two windows follow different rules. The sum is cut to the half-year in both years tested,
// while the record list is cut to it in 2012 but spans the whole of 2015. Semester 0 is January to
// June and 1 is July to December.
TEST_F(FeeData, HalfYearWindowsOfRecordListsAndSums)
{
    struct TCase
    {
        int year;
        int semester;
        QDate recordsFirst, recordsLast; // period-record list
        QDate sumFirst, sumLast;         // half-year sum
    };
    const TCase cases[] = {
        {2012, 0, {2012, 1, 1}, {2012, 6, 30}, {2012, 1, 1}, {2012, 6, 30}},
        {2012, 1, {2012, 7, 1}, {2012, 12, 31}, {2012, 7, 1}, {2012, 12, 31}},
        // Kept by year: the half-year does not narrow the list.
        {2015, 0, {2015, 1, 1}, {2015, 12, 31}, {2015, 1, 1}, {2015, 6, 30}},
        {2015, 1, {2015, 1, 1}, {2015, 12, 31}, {2015, 7, 1}, {2015, 12, 31}},
    };
    for (const TCase &c : cases) {
        const TPeriodPtr period = Year(c.year);
        const TFeeWindow records = PeriodRecordWindow(*period, c.semester);
        const TFeeWindow sum = SemesterSumWindow(*period, c.semester);
        // The year and semester are added to the message because the loop runs four cases through
        // the same lines, and a bare date mismatch would not tell which one failed.
        EXPECT_EQ(records.first, c.recordsFirst) << c.year << "/" << c.semester;
        EXPECT_EQ(records.last, c.recordsLast) << c.year << "/" << c.semester;
        EXPECT_EQ(sum.first, c.sumFirst) << c.year << "/" << c.semester;
        EXPECT_EQ(sum.last, c.sumLast) << c.year << "/" << c.semester;
    }
}

// ================================================================ vehicles

namespace {

class Vehicles : public FeeData
{
protected:
    // Builds and saves a vehicle of the sample company. The default end is an invalid QDate, which
    // stands for a vehicle still in use. The engine and fuels come from the caches, so they are
    // the shared dictionary objects and not copies made for this vehicle.
    TMobilePtr Vehicle(const QString &name, int engine, std::vector<int> fuels, QDate start = {2009, 1, 1},
                       QDate end = {})
    {
        auto mobile = std::make_shared<TMobile>();
        mobile->name = name;
        mobile->company = company;
        mobile->engine = CachedMobileEngine(engine);
        for (int fuel : fuels)
            mobile->fuels.push_back(CachedMobileFuel(fuel));
        mobile->start_date = start;
        mobile->end_date = end;
        // SaveMobile returns text naming the periods it could not rate, so a new vehicle without
        // records must give an empty string. EXPECT is needed here because the ASSERT macros
        // return without a value and do not compile in a function that returns one.
        EXPECT_EQ(Fees().SaveMobile(mobile), QString());
        return mobile;
    }
    // Saves a period record for one vehicle and fuel, taking the engine the vehicle has at the
    // time of the call. A test that changes the engine must therefore create its records first.
    TMobileDataPtr Record(const TMobilePtr &mobile, int fuel, const TPeriodPtr &period, double converted,
                          int semester = 0)
    {
        auto data = std::make_shared<TMobileData>();
        data->period = period;
        data->semester = semester;
        data->mobile = mobile;
        data->engine = mobile->engine;
        data->fuel = CachedMobileFuel(fuel);
        data->converted = converted;
        data->expend = converted * 1000;
        // A fixed starting fee that no re-rating result in these tests equals, so a record that
        // was passed over is easy to tell from one that was recalculated.
        data->fee = 1;
        Fees().SaveMobileData(data);
        return data;
    }
    // Reads the company's vehicles from the database into the shared cached list. Call it again
    // after changing rows by SQL, since the list holds what was read last.
    void ReadVehicles() { Fees().GetMobileList(*company, CachedList<TMobile>(clkMobiles)); }
};

} // namespace

// Covers the end date in three forms: open, missing in the row, and set. It checks the stored
// value, the bean read back, and which half-years each vehicle shows up in.
TEST_F(Vehicles, AnOpenEndIsStoredAsTheFarDateAndReadAsNone)
{
    const auto open = Vehicle(QStringLiteral("Ciągnik o bardzo długiej nazwie ponad limit"), EngineCheap, {Petrol});
    EXPECT_EQ(
        db.ScalarText(
            QStringLiteral(R"(SELECT CAST("end_date" AS VARCHAR(10)) FROM "mobile" WHERE "id"=%1)").arg(open->Id)),
        QStringLiteral("2091-08-25"));
    // A row an older program left without an end date counts as open too.
    const auto old = Vehicle(QStringLiteral("Koparka"), EngineCheap, {Petrol}, {2012, 1, 1}, {2012, 3, 31});
    // Written by plain SQL because a save turns an open end into the far date, so SaveMobile
    // cannot produce a NULL here.
    db.Execute(QStringLiteral(R"(UPDATE "mobile" SET "end_date"=NULL WHERE "id"=%1)").arg(old->Id));
    const auto ended = Vehicle(QStringLiteral("Wózek"), EngineCheap, {Petrol}, {2009, 1, 1}, {2012, 3, 31});

    ReadVehicles();
    const TMobileList &read = CachedList<TMobile>(clkMobiles);
    // Expects exactly these three vehicles in the order they were saved. The checks below index
    // the list by position, so the test stops here if the size or order differs.
    ASSERT_EQ(IdsOf(read), (std::vector<int>{open->Id, old->Id, ended->Id}));
    EXPECT_FALSE(read[0]->end_date.isValid());
    // The name given above has 43 characters, and 30 of them come back.
    EXPECT_EQ(read[0]->name.text().size(), 30);
    EXPECT_EQ(read[2]->end_date, QDate(2012, 3, 31));

    // A vehicle that ended on 31 March 2012 is in the first half-year and not in the second.
    TMobileDataList first;
    TMobileDataList second;
    // No records have been saved for these vehicles, yet the list gives a row for each one in use
    // during the half-year. Each has a single fuel, so each id appears once.
    Fees().GetMobileDataList(*company, Year(2012), 0, first);
    Fees().GetMobileDataList(*company, Year(2012), 1, second);
    const auto vehicles = [](const TMobileDataList &list) {
        std::vector<int> ids;
        for (const auto &row : list)
            ids.push_back(IdOf(row->mobile));
        return ids;
    };
    EXPECT_EQ(vehicles(first), (std::vector<int>{open->Id, old->Id, ended->Id}));
    EXPECT_EQ(vehicles(second), (std::vector<int>{open->Id, old->Id}));
}

// Changing the engine and saving the vehicle must rewrite the fee and engine of its existing
// records, each with the rate of its own year. Periods without a rate are reported in the returned
// text and do not make the save fail.
TEST_F(Vehicles, AnEngineChangeReRatesEveryPeriodByItsOwnRateAndNamesThoseWithoutOne)
{
    const auto mobile = Vehicle(QStringLiteral("Auto"), EngineCheap, {Petrol});
    const auto in2023 = Record(mobile, Petrol, Year(2023), 2.5);
    const auto in2024 = Record(mobile, Petrol, Year(2024), 1.25);
    const auto in2016 = Record(mobile, Petrol, Year(2016), 3); // no rates before 2017

    // The change is made on the bean only. Nothing reaches the records until SaveMobile runs,
    // which does the re-rating as part of the save.
    mobile->engine = CachedMobileEngine(EngineDear);
    const QString unrated = Fees().SaveMobile(mobile);
    EXPECT_TRUE(unrated.contains(QStringLiteral("2016"))) << unrated.toStdString();
    EXPECT_FALSE(unrated.contains(QStringLiteral("2023"))) << unrated.toStdString();

    // Joins fee, engine id and deleted flag into one string, so a single comparison shows that the
    // record was re-rated, moved to the new engine and not deleted. The cast fixes two decimals,
    // giving text such as 221.03:91011:0.
    const auto fee = [&](const TMobileDataPtr &data) {
        return db.ScalarText(
            QStringLiteral(R"(SELECT CAST("fee" AS NUMERIC(18,2)) || ':' || "engine_id" || ':' || "deleted" FROM )"
                           R"("mobile_data" WHERE "id"=%1)")
                .arg(data->Id));
    };
    // 2.5 x 88.41 = 221.025 and 1.25 x 101.14 = 126.425: halves round up.
    EXPECT_EQ(fee(in2023), QStringLiteral("221.03:91011:0"));
    EXPECT_EQ(fee(in2024), QStringLiteral("126.43:91011:0"));
    // Kept, with a fee of 0 rather than none.
    EXPECT_EQ(fee(in2016), QStringLiteral("0.00:91011:0"));
    // The vehicle's fuel link carries an engine id as well, so it has to follow the change. One
    // fuel means exactly one link row with the new engine.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "mobile_fuel_to_mobile" WHERE "mobile_id"=%1 AND )"
                                   R"("engine_id"=91011)")
                        .arg(mobile->Id)),
              1);
}

// A sum for a half-year must carry the Id of a record that already exists, even when there are no
// entries to add up. With an Id of 0, saving the sum would insert a second record for the same
// vehicle, fuel and half-year.
TEST_F(Vehicles, AHalfYearSumFindsTheRecordWithoutEntriesSoASaveUpdatesIt)
{
    const auto mobile = Vehicle(QStringLiteral("Auto"), EngineCheap, {Petrol, Diesel});
    ReadVehicles();
    const TPeriodPtr year = Year(2012);
    // Petrol gets a record of 0.5 x 1000 = 500 in the second half-year but no entries. Diesel gets
    // the opposite: one entry and no record.
    const auto record = Record(mobile, Petrol, year, 0.5, 1);
    auto entry = std::make_shared<TMobileFuelUsed>();
    entry->mobile = mobile;
    entry->period = year;
    entry->fuel = CachedMobileFuel(Diesel);
    // At 15:30 the entry lies after midnight of the window's last date, so a plain comparison with
    // 31 December 00:00 would lose it.
    entry->date = QDateTime(QDate(2012, 12, 31), QTime(15, 30)); // the last day counts whole
    entry->expend = 40;
    Fees().SaveMobileFuelUsed(entry);

    TMobileDataList sums;
    Fees().SumMobileFuelUsedForSemester(*company, year, 1, sums);
    // One row for each of the vehicle's two fuels, petrol first. The size is asserted because the
    // rows are indexed below.
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums[0]->Id, record->Id); // petrol: a record, no entries
    // The sum comes from the entries alone, so it is 0 here and not the 500 held by the saved
    // record.
    EXPECT_EQ(sums[0]->expend, 0);
    // An Id of 0 marks a sum that has no record yet, so saving it creates one.
    EXPECT_EQ(sums[1]->Id, 0);
    EXPECT_EQ(sums[1]->expend, 40);
    for (const auto &sum : sums)
        Fees().SaveMobileData(sum);
    // Still one live petrol record after the save: the sum updated the existing row through its
    // Id.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "mobile_data" WHERE "mobile_id"=%1 AND "deleted"=0 AND )"
                                   R"("fuel_id"=%2)")
                        .arg(mobile->Id)
                        .arg(Petrol)),
              1);

    // Entries outside proposed dates, and the uses that keep a fuel on the vehicle.
    EXPECT_FALSE(Fees().CountMobileEntriesOutsideDates(*mobile, QDate(2009, 1, 1), QDate(2012, 12, 30)));
    // Despite the name, the result is true when nothing was found and false when something was.
    // The entry of 31 December 2012 falls outside an end of 30 December, which gives false, while
    // an invalid end date sets no upper limit, which gives true. The two use checks below answer
    // in the same way.
    EXPECT_TRUE(Fees().CountMobileEntriesOutsideDates(*mobile, QDate(2009, 1, 1), QDate()));
    // False, because the diesel entry still uses the fuel, and so does the diesel record created
    // by saving the sum.
    EXPECT_FALSE(Fees().CountMobileFuelUses(*mobile, *CachedMobileFuel(Diesel)));
    Fees().DeleteMobileFuelUsed(entry);
    EXPECT_TRUE(entry->deleted);
    // The entry, both sums and the record must all be gone before the vehicle counts as unused.
    // The petrol sum and the record share one Id, so that row is deleted twice.
    for (const auto &sum : sums)
        Fees().DeleteMobileData(sum);
    Fees().DeleteMobileData(record);
    EXPECT_TRUE(Fees().CountMobileUses(*mobile));
}

// A read that throws must still return its pooled query, otherwise each failure would use up
// another one.
TEST_F(Vehicles, AFailedReadGivesItsQueryBack)
{
    // Dropping a column that the vehicle query selects makes every later read of the list fail.
    db.Execute(QStringLiteral(R"(ALTER TABLE "mobile" DROP "registration_number")"));
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_FALSE(ErrorOf([&] { ReadVehicles(); }).isEmpty());
        // An index of -1 means that no pooled query is still taken out. Checking after each
        // attempt shows a leak at the first failure instead of once the pool has run out.
        EXPECT_EQ(PooledQueryIndex(), -1);
    }
}

// ================================================================ boilers and petrol tanks

TEST_F(FeeData, BoilerRecordListHasARowForEachKindAndTheRecordFound)
{
    // Fills the boiler kind cache, which the FeeData constructor does not do. CachedCauldronKind
    // below depends on it.
    Fees().GetCauldronKindList(CachedCauldronKindList());
    auto cauldron = std::make_shared<TCauldron>();
    cauldron->name = QStringLiteral("Kocioł");
    cauldron->company = company;
    cauldron->start_date = QDate(2020, 1, 1);
    cauldron->kinds = {CachedCauldronKind(91502), CachedCauldronKind(91503)};
    Fees().SaveCauldron(cauldron);
    TCauldronList cauldrons;
    Fees().GetCauldronList(*company, cauldrons);
    // Reads the kinds back from the database, so the positions used from here on are those of the
    // stored links and not of the list assigned above.
    Fees().GetCauldronKindToCauldronList(cauldron);
    ASSERT_EQ(cauldron->kinds.size(), 2u);

    auto data = std::make_shared<TCauldronData>();
    data->period = Year(2024);
    data->cauldron = cauldron;
    // Only the second kind gets a record. The list must still have a row for the first one, with
    // an Id of 0, and the saved record must appear at the position of its own kind.
    data->kind = cauldron->kinds[1];
    data->expend = 12;
    data->fee = 3.5;
    Fees().SaveCauldronData(data);
    TCauldronDataList list;
    Fees().GetCauldronDataList(*company, Year(2024), 0, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Id, 0);
    EXPECT_EQ(list[1]->Id, data->Id);
    EXPECT_EQ(list[1]->fee, 3.5);
    // As with vehicles, false means the kind is in use. The record just saved uses the second
    // kind, and nothing uses the first.
    EXPECT_FALSE(Fees().CountCauldronKindUses(*cauldron, *cauldron->kinds[1]));
    EXPECT_TRUE(Fees().CountCauldronKindUses(*cauldron, *cauldron->kinds[0]));

    // An entry flagged deleted through the save is deleted in the table.
    auto entry = std::make_shared<TCauldronFuelUsed>();
    entry->cauldron = cauldron;
    entry->period = Year(2024);
    entry->kind = cauldron->kinds[0];
    entry->date = QDate(2024, 2, 1);
    Fees().SaveCauldronFuelUsed(entry);
    // The same bean is saved twice, first as a new row and then with the flag set, so the second
    // save has to update the row by its Id.
    entry->deleted = true;
    Fees().SaveCauldronFuelUsed(entry);
    // The column holds -1 for a deleted row, not 1, so SQL conditions should test for 0 or not 0.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "deleted" FROM "cauldron_fuel_used" WHERE "id"=%1)").arg(entry->Id)), -1);
}

// The rate lookup has to match a period by its contents. Reading the periods again gives new
// objects, and a comparison of pointers would find no rate for them.
TEST_F(FeeData, APetrolRateIsFoundForAPeriodReadAgain)
{
    TFeeFuelHandlingKindList kinds;
    Fees().GetFeeFuelHandlingKindList(kinds);
    TFeeFuelHandlingFeesList fees;
    Fees().GetFeeFuelHandlingFeesList(Year(2024), fees);
    // Guards front() on the next line, which is undefined for an empty list.
    ASSERT_FALSE(fees.empty());
    const int kind = IdOf(fees.front()->kind);

    TPeriodList again;
    Dao().LoadPeriods(again);
    TPeriodPtr same;
    for (const auto &period : again)
        if (PeriodYear(*period) == 2024)
            same = period;
    // Compares the pointers, not the periods. If both were the same object, the lookup below would
    // prove nothing about periods that were read again.
    ASSERT_NE(same, Year(2024));
    const auto rate = Fees().LookupFeeFuelHandlingData(kind, *same);
    ASSERT_TRUE(rate);
    EXPECT_GT(rate->fee, 0);
    // A year without rates gives an empty result, so callers have to test the pointer before
    // reading the fee.
    EXPECT_FALSE(Fees().LookupFeeFuelHandlingData(kind, *Year(2016)));
}

// ================================================================ the fee tables

namespace {

// A row written through its table holds what every column's member bound,
// and reads back into a bean that binds the same; an update writes the
// changed values and keeps the insert-only ones.
class FeeTables : public FeeData
{
protected:
    // Runs the column's own bind step on a bean and returns the resulting value without touching
    // the database. ExpectStored uses it to work out what a column should hold.
    template <typename Bean> static TFbParam::TValue Bound(const TBeanColumn &column, const Bean &bean)
    {
        TFbParam param;
        column.bind(param, &bean);
        return param.Value();
    }

    // Inserts the bean, checks the row, applies the change to a copy, updates and checks again.
    // The insert sets the bean's Id, which the copy takes over, so the update hits the same row.
    template <typename Bean>
    void ExpectRoundTrip(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &bean,
                         const std::function<void(Bean &)> &change)
    {
        RunInWriteTransaction([&] { InsertBean(table, *UpdateQuery(), bean); });
        ASSERT_GT(bean->Id, 0) << table.Table().data();
        ExpectStored(table, *bean, *bean);
        // The copy keeps the original as the record of what was inserted, which the insert-only
        // columns are compared with later. It is shallow: referenced beans are shared, so a change
        // should replace a pointer and not alter the object behind it.
        auto changed = std::make_shared<Bean>(*bean);
        change(*changed);
        RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *changed); });
        ExpectStored(table, *changed, *bean);
    }

    // Each written column as `expected` binds it, each insert-only one as `inserted` did.
    template <typename Bean>
    void ExpectStored(const TBeanTable<Bean> &table, const Bean &expected, const Bean &inserted)
    {
        TPooledQuery q;
        q->SetSQL(table.SelectSql() + QStringLiteral(R"( WHERE "id"=:id)"));
        q->ParamByName("id").SetInteger(expected.Id);
        q->Open();
        // A failed ASSERT leaves only this helper and not the calling test, so ExpectRoundTrip
        // carries on after it.
        ASSERT_FALSE(q->Eof()) << table.Table().data();
        Bean back;
        table.Read(*q, back);
        for (const TBeanColumn &column : table.Columns()) {
            // Picks the bean a column should match. For the vehicle record, semester is 1 at
            // insert and 0 in the changed copy; being insert-only, it is expected to stay 1, while
            // expend is expected to move from 1.5 to 4.
            const TFbParam::TValue bound = Bound(column, (column.flags & bcfInsertOnly) ? inserted : expected);
            EXPECT_EQ(StoredValueLike(q->FieldByName(column.name), bound), bound)
                << table.Table().data() << "." << column.name.data();
        }
        // The loop above compares raw fields, while this line looks at the bean filled by Read. It
        // compares the last column, which Read reaches only after taking in the ones before it.
        EXPECT_EQ(Bound(table.Columns().back(), back), Bound(table.Columns().back(), expected)) << table.Table().data();
    }

    // Makes a stand-alone bean that has nothing but an Id, which is enough where a column stores a
    // reference as an id. Its other members keep their defaults.
    template <typename T> static std::shared_ptr<T> Ref(int id)
    {
        auto bean = std::make_shared<T>();
        bean->Id = id;
        return bean;
    }
};

} // namespace

// Each block fills one bean, round-trips it and changes a few members for the update. The plant,
// its source and its device live outside the blocks because later rows refer to them and need the
// Ids their inserts set, so that order must be kept.
TEST_F(FeeTables, EveryFeeTableRoundTripsThroughInsertReadAndUpdate)
{
    const QDateTime day(QDate(2024, 5, 6), QTime(7, 8, 9));
    {
        auto row = std::make_shared<TMobileData>();
        row->period = Year(2024);
        row->semester = 1;
        row->mobile = Ref<TMobile>(501);
        row->engine = Ref<TMobileEngine>(EngineCheap);
        row->fuel = Ref<TMobileFuel>(Petrol);
        row->expend = 1.5;
        row->converted = 2.25;
        row->fee = 3.75;
        // The bean type is spelled out because the compiler cannot deduce it from a lambda passed
        // as a std::function. Once it is given, the lambda converts.
        ExpectRoundTrip<TMobileData>(MobileDataTable(), row, [](TMobileData &r) {
            r.expend = 4;
            r.fee = 5;
            r.semester = 0; // insert-only: stays
        });
    }
    {
        auto row = std::make_shared<TMobileFuelUsed>();
        row->mobile = Ref<TMobile>(501);
        row->period = Year(2024);
        row->fuel = Ref<TMobileFuel>(Diesel);
        row->date = day;
        row->expend = 40.5;
        row->cf_price = 250.75;
        row->comment = QStringLiteral("FV 1/2024");
        ExpectRoundTrip<TMobileFuelUsed>(MobileFuelUsedTable(), row, [](TMobileFuelUsed &r) {
            r.comment = QStringLiteral("FV 2/2024");
            // Clears a reference that was set at insert, so the update has to write an empty value
            // over the old id. The plant source, emitted substance and plant use below do the same
            // with theirs.
            r.fuel = nullptr;
        });
    }
    {
        auto row = std::make_shared<TCauldronData>();
        row->period = Year(2024);
        row->cauldron = Ref<TCauldron>(502);
        row->kind = Ref<TCauldronKind>(91502);
        row->expend = 12;
        row->fee = 7.5;
        ExpectRoundTrip<TCauldronData>(CauldronDataTable(), row, [](TCauldronData &r) { r.fee = 8; });
    }
    {
        auto row = std::make_shared<TCauldronFuelUsed>();
        row->cauldron = Ref<TCauldron>(502);
        row->period = Year(2024);
        row->kind = Ref<TCauldronKind>(91502);
        row->date = day.date();
        row->expend = 3;
        row->comment = QStringLiteral("WZ 7");
        ExpectRoundTrip<TCauldronFuelUsed>(CauldronFuelUsedTable(), row, [](TCauldronFuelUsed &r) {
            // Here the flag is set through the table's own update, whereas the boiler test above
            // goes through the save.
            r.deleted = true;
            r.expend = 4;
        });
    }
    {
        auto row = std::make_shared<TFeeFuelHandlingData>();
        row->period = Year(2024);
        row->place = Ref<TFeeFuelHandlingPlace>(503);
        row->kind = Ref<TFeeFuelHandlingKind>(110001);
        row->litre = 1000;
        row->expend = 0.75;
        row->efficacy = 90;
        row->fee = 1.5;
        ExpectRoundTrip<TFeeFuelHandlingData>(FuelHandlingDataTable(), row,
                                              [](TFeeFuelHandlingData &r) { r.efficacy = 95; });
    }
    {
        auto row = std::make_shared<TFeeFuelHandlingUsed>();
        row->place = Ref<TFeeFuelHandlingPlace>(503);
        row->kind = Ref<TFeeFuelHandlingKind>(110001);
        row->period = Year(2024);
        row->date = day.date();
        row->expend = 0.5;
        row->litre = 700;
        row->comment = QStringLiteral("dostawa");
        ExpectRoundTrip<TFeeFuelHandlingUsed>(FuelHandlingUsedTable(), row,
                                              [](TFeeFuelHandlingUsed &r) { r.litre = 710; });
    }
    auto plant = std::make_shared<TFeePlant>();
    plant->name = QStringLiteral("Kotłownia");
    plant->company = company;
    plant->department = Ref<TDepartment>(DepartmentId);
    plant->decision_required = true;
    plant->semester = 1;
    plant->period = Year(2012);
    plant->entity = QStringLiteral("Mg");
    plant->mass = 1.5;
    plant->mass_no_decision = 2.5;
    plant->power = 0.8;
    plant->large_plant = true;
    plant->comment = QStringLiteral("uwagi");
    plant->use_type = 1;
    plant->kind = 2;
    plant->cf_merge_sources = true;
    plant->cf_merged_source_name = QStringLiteral("Emitor");
    ExpectRoundTrip<TFeePlant>(FeePlantTable(), plant, [](TFeePlant &r) {
        r.name = QStringLiteral("Kotłownia 2");
        r.mass = 9; // written by the recalculation only
        r.large_plant = false;
    });
    // Refers to the real plant bean, whose Id was set by the insert above. The plant's update ran
    // on a copy, so this bean still has its first name, but only the Id matters for the link.
    auto source = std::make_shared<TFeePlantSource>();
    source->plant = plant;
    source->name = QStringLiteral("E1");
    source->entity = QStringLiteral("m3");
    source->mass = 4;
    source->mass_no_decision = 1;
    source->comment = QStringLiteral("komin");
    source->combustion = true;
    source->ash = 12.5;
    source->sulfur = 0.8;
    source->fuel_type = 1;
    source->calorific_value = 22;
    source->density = 0.9;
    source->flammable = 3;
    source->group = Ref<TFeeSubstanceGroup>(130117);
    ExpectRoundTrip<TFeePlantSource>(FeePlantSourceTable(), source, [](TFeePlantSource &r) {
        r.fuel_type = 2;
        r.group = nullptr;
    });
    auto device = std::make_shared<TFeePlantDevice>();
    device->source = source;
    device->name = QStringLiteral("Cyklon");
    ExpectRoundTrip<TFeePlantDevice>(FeePlantDeviceTable(), device,
                                     [](TFeePlantDevice &r) { r.name = QStringLiteral("Filtr"); });
    {
        auto row = std::make_shared<TFeeEmittedSubstance>();
        row->substance = Ref<TFeeSubstance>(92228);
        row->device = device;
        row->source = source;
        row->group = Ref<TFeeSubstanceGroup>(130117);
        row->rate = 0.25;
        row->rate_description = QStringLiteral("pomiar");
        row->efficacy = 80;
        row->ash = true;
        row->sulfur = true;
        row->calorific = true;
        row->calorific_rate = 1.75;
        ExpectRoundTrip<TFeeEmittedSubstance>(EmittedSubstanceTable(), row, [](TFeeEmittedSubstance &r) {
            r.device = nullptr;
            r.ash = false;
        });
    }
    {
        auto row = std::make_shared<TFeePlantUse>();
        row->plant = plant;
        row->source = source;
        row->mass = 2;
        row->date = QDate(2012, 8, 1);
        row->decision = 1;
        row->comment = QStringLiteral("zużycie");
        ExpectRoundTrip<TFeePlantUse>(FeePlantUseTable(), row, [](TFeePlantUse &r) { r.source = nullptr; });
    }
    {
        auto row = std::make_shared<TFeeDecision>();
        row->company = company;
        row->sign = QStringLiteral("OS.7.2012");
        row->organization = QStringLiteral("Marszałek");
        row->create_date = day;
        row->from_date = day.addDays(10);
        row->expire_date = day.addYears(10);
        row->kind = 2;
        // Replaces an expiry date of 6 May 2034 with an invalid QDateTime, which checks that the
        // update can empty a date column.
        ExpectRoundTrip<TFeeDecision>(FeeDecisionTable(), row, [](TFeeDecision &r) { r.expire_date = QDateTime(); });
    }
}
