#include "BasicsFixture.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"

#include "ChargesDao.h"
#include "DataUtils.h"
#include "FeeConventions.h"
#include "TestText.h"

#include <QDateTime>

namespace {

// The fee data of the sample company: its dictionaries read, the years at hand.
class FeeData : public BasicsTest
{
protected:
    TChargesDao &Fees() { return *Dao().ChargesDao(); }
    TCompanyPtr company = Context().CurrentCompany;
    TPeriodList periods;

    FeeData()
    {
        Dao().LoadPeriods(periods);
        Fees().GetMobileFuelList(CachedMobileFuelList());
        Fees().GetMobileEngineList(CachedMobileEngineList());
    }

    TPeriodPtr Year(int year)
    {
        for (const auto &period : periods)
            if (PeriodYear(*period) == year)
                return period;
        ADD_FAILURE() << "no period " << year;
        return nullptr;
    }
    qint64 Count(const QString &sql) { return db.Scalar(sql); }
};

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
    const TCase cases[] = {
        {1.125, 1.13, 1.12}, {1.135, 1.14, 1.14}, {2.675, 2.68, 2.68}, {0.005, 0.01, 0.00},
        {0.015, 0.02, 0.02}, {10.0049, 10.0, 10.0}, {-1.125, -1.12, -1.12}, {125.7, 125.7, 125.7},
    };
    for (const TCase &c : cases) {
        EXPECT_DOUBLE_EQ(RoundFee(c.value), c.fee) << c.value;
        EXPECT_DOUBLE_EQ(RoundFeeHalfEven(c.value), c.even) << c.value;
    }
}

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
        EXPECT_EQ(Fees().SaveMobile(mobile), QString());
        return mobile;
    }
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
        data->fee = 1;
        Fees().SaveMobileData(data);
        return data;
    }
    void ReadVehicles() { Fees().GetMobileList(*company, CachedList<TMobile>(clkMobiles)); }
};

} // namespace

TEST_F(Vehicles, AnOpenEndIsStoredAsTheFarDateAndReadAsNone)
{
    const auto open = Vehicle(QStringLiteral("Ciągnik o bardzo długiej nazwie ponad limit"), EngineCheap, {Petrol});
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT CAST("end_date" AS VARCHAR(10)) FROM "mobile" WHERE "id"=%1)")
                                .arg(open->Id)),
              QStringLiteral("2091-08-25"));
    // A row an older program left without an end date counts as open too.
    const auto old = Vehicle(QStringLiteral("Koparka"), EngineCheap, {Petrol}, {2012, 1, 1}, {2012, 3, 31});
    db.Execute(QStringLiteral(R"(UPDATE "mobile" SET "end_date"=NULL WHERE "id"=%1)").arg(old->Id));
    const auto ended = Vehicle(QStringLiteral("Wózek"), EngineCheap, {Petrol}, {2009, 1, 1}, {2012, 3, 31});

    ReadVehicles();
    const TMobileList &read = CachedList<TMobile>(clkMobiles);
    ASSERT_EQ(IdsOf(read), (std::vector<int>{open->Id, old->Id, ended->Id}));
    EXPECT_FALSE(read[0]->end_date.isValid());
    EXPECT_EQ(read[0]->name.text().size(), 30);
    EXPECT_EQ(read[2]->end_date, QDate(2012, 3, 31));

    // A vehicle that ended on 31 March 2012 is in the first half-year and not in the second.
    TMobileDataList first;
    TMobileDataList second;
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

TEST_F(Vehicles, AnEngineChangeReRatesEveryPeriodByItsOwnRateAndNamesThoseWithoutOne)
{
    const auto mobile = Vehicle(QStringLiteral("Auto"), EngineCheap, {Petrol});
    const auto in2023 = Record(mobile, Petrol, Year(2023), 2.5);
    const auto in2024 = Record(mobile, Petrol, Year(2024), 1.25);
    const auto in2016 = Record(mobile, Petrol, Year(2016), 3); // no rates before 2017

    mobile->engine = CachedMobileEngine(EngineDear);
    const QString unrated = Fees().SaveMobile(mobile);
    EXPECT_TRUE(unrated.contains(QStringLiteral("2016"))) << unrated.toStdString();
    EXPECT_FALSE(unrated.contains(QStringLiteral("2023"))) << unrated.toStdString();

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
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "mobile_fuel_to_mobile" WHERE "mobile_id"=%1 AND )"
                                   R"("engine_id"=91011)")
                        .arg(mobile->Id)),
              1);
}

TEST_F(Vehicles, AHalfYearSumFindsTheRecordWithoutEntriesSoASaveUpdatesIt)
{
    const auto mobile = Vehicle(QStringLiteral("Auto"), EngineCheap, {Petrol, Diesel});
    ReadVehicles();
    const TPeriodPtr year = Year(2012);
    const auto record = Record(mobile, Petrol, year, 0.5, 1);
    auto entry = std::make_shared<TMobileFuelUsed>();
    entry->mobile = mobile;
    entry->period = year;
    entry->fuel = CachedMobileFuel(Diesel);
    entry->date = QDateTime(QDate(2012, 12, 31), QTime(15, 30)); // the last day counts whole
    entry->expend = 40;
    Fees().SaveMobileFuelUsed(entry);

    TMobileDataList sums;
    Fees().SumMobileFuelUsedForSemester(*company, year, 1, sums);
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums[0]->Id, record->Id); // petrol: a record, no entries
    EXPECT_EQ(sums[0]->expend, 0);
    EXPECT_EQ(sums[1]->Id, 0);
    EXPECT_EQ(sums[1]->expend, 40);
    for (const auto &sum : sums)
        Fees().SaveMobileData(sum);
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "mobile_data" WHERE "mobile_id"=%1 AND "deleted"=0 AND )"
                                   R"("fuel_id"=%2)")
                        .arg(mobile->Id)
                        .arg(Petrol)),
              1);

    // Entries outside proposed dates, and the uses that keep a fuel on the vehicle.
    EXPECT_FALSE(Fees().CountMobileEntriesOutsideDates(*mobile, QDate(2009, 1, 1), QDate(2012, 12, 30)));
    EXPECT_TRUE(Fees().CountMobileEntriesOutsideDates(*mobile, QDate(2009, 1, 1), QDate()));
    EXPECT_FALSE(Fees().CountMobileFuelUses(*mobile, *CachedMobileFuel(Diesel)));
    Fees().DeleteMobileFuelUsed(entry);
    EXPECT_TRUE(entry->deleted);
    for (const auto &sum : sums)
        Fees().DeleteMobileData(sum);
    Fees().DeleteMobileData(record);
    EXPECT_TRUE(Fees().CountMobileUses(*mobile));
}

TEST_F(Vehicles, AFailedReadGivesItsQueryBack)
{
    db.Execute(QStringLiteral(R"(ALTER TABLE "mobile" DROP "registration_number")"));
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_FALSE(ErrorOf([&] { ReadVehicles(); }).isEmpty());
        EXPECT_EQ(PooledQueryIndex(), -1);
    }
}

// ================================================================ boilers and petrol tanks

TEST_F(FeeData, BoilerRecordListHasARowForEachKindAndTheRecordFound)
{
    Fees().GetCauldronKindList(CachedCauldronKindList());
    auto cauldron = std::make_shared<TCauldron>();
    cauldron->name = QStringLiteral("Kocioł");
    cauldron->company = company;
    cauldron->start_date = QDate(2020, 1, 1);
    cauldron->kinds = {CachedCauldronKind(91502), CachedCauldronKind(91503)};
    Fees().SaveCauldron(cauldron);
    TCauldronList cauldrons;
    Fees().GetCauldronList(*company, cauldrons);
    Fees().GetCauldronKindToCauldronList(cauldron);
    ASSERT_EQ(cauldron->kinds.size(), 2u);

    auto data = std::make_shared<TCauldronData>();
    data->period = Year(2024);
    data->cauldron = cauldron;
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
    EXPECT_FALSE(Fees().CountCauldronKindUses(*cauldron, *cauldron->kinds[1]));
    EXPECT_TRUE(Fees().CountCauldronKindUses(*cauldron, *cauldron->kinds[0]));

    // An entry flagged deleted through the save is deleted in the table.
    auto entry = std::make_shared<TCauldronFuelUsed>();
    entry->cauldron = cauldron;
    entry->period = Year(2024);
    entry->kind = cauldron->kinds[0];
    entry->date = QDateTime(QDate(2024, 2, 1), QTime());
    Fees().SaveCauldronFuelUsed(entry);
    entry->deleted = true;
    Fees().SaveCauldronFuelUsed(entry);
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "deleted" FROM "cauldron_fuel_used" WHERE "id"=%1)").arg(entry->Id)), -1);
}

TEST_F(FeeData, APetrolRateIsFoundForAPeriodReadAgain)
{
    TFeeFuelHandlingKindList kinds;
    Fees().GetFeeFuelHandlingKindList(kinds);
    TFeeFuelHandlingFeesList fees;
    Fees().GetFeeFuelHandlingFeesList(Year(2024), fees);
    ASSERT_FALSE(fees.empty());
    const int kind = IdOf(fees.front()->kind);

    TPeriodList again;
    Dao().LoadPeriods(again);
    TPeriodPtr same;
    for (const auto &period : again)
        if (PeriodYear(*period) == 2024)
            same = period;
    ASSERT_NE(same, Year(2024));
    const auto rate = Fees().LookupFeeFuelHandlingData(kind, *same);
    ASSERT_TRUE(rate);
    EXPECT_GT(rate->fee, 0);
    EXPECT_FALSE(Fees().LookupFeeFuelHandlingData(kind, *Year(2016)));
}
