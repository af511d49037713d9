/*
 * Checks how water intake, wastewater, rainwater and poultry farm records turn into masses, rates
 * and charges, and how the fee service keeps the stored totals and links in step when something
 * changes. A test writes rows straight into the sample database through small insert helpers,
 * calls the service through Fees(), then compares the returned beans or the stored columns read
 * back as text. The beans handed to the calculations mostly carry just an id, so the figures have
 * to come from the stored rows. Flags in those rows are -1 for yes and 0 for no, and a row whose
 * "deleted" is -1 must count as absent. The spreading of unpriced intake is checked on a plain
 * array, without a database.
 */
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "FeeFixture.h"

#include "ChargesDao.h"
#include "DataServicesUnit.h"

#include <QRegularExpression>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace {

// Ids of the substances as the supplied tables know them: the 2018 test charges these ids at
// stored rates it does not insert, so a changed value would find no rate. The tests also expect
// the lines of a record in this ascending order.
constexpr int OxygenDemand5 = 93850;
constexpr int ChemicalOxygenDemand = 93851;
constexpr int SuspendedSolids = 93852;
constexpr int ChloridesSulphates = 93853;

// Water points, wastewater records, receivers and rainwater areas of the
// sample company, written as rows the way the editors store them.
class FeeWater : public FeeTest
{
protected:
    // Runs in the constructor, which googletest calls for a fresh object before the body of each
    // test, so the services are attached before a test inserts or calculates anything.
    FeeWater() { AttachDataServices(Dao()); }

    QString Sql(const char *text) { return QString::fromUtf8(text); }

    // Adds a permit of the company and returns its id. An empty expiry date means a permit with no
    // stored end, as the copy test uses it.
    int Permit(const QString &from, const QString &expires)
    {
        // The expiry value brings its own quotes, because NULL must reach the statement bare;
        // quoted in the template it would become a text and not an absent date.
        return Insert(QStringLiteral(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", "kind", "from_date", )"
                                     R"("expire_date") VALUES ({id}, %1, 'PW', 2, '%2', %3))")
                          .arg(CompanyId)
                          .arg(from, expires.isEmpty() ? QStringLiteral("NULL") : "'" + expires + "'"));
    }
    // Adds a water point of the sample department with a neutral treatment factor of 1 and returns
    // its id. The mass columns are left out, so a test either lets Recalc fill them from uses or
    // writes them with an UPDATE.
    int Point(int period, int sourceType, bool permitRequired, int permit = 0)
    {
        // The id is needed before the permit can be attached, since the link is a row of its own
        // that names both the point and the permit.
        const int id =
            Insert(QStringLiteral(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", )"
                                  R"("period_id", "semester", "name", "source_type", "treatment_factor", )"
                                  R"("decision_required") VALUES ({id}, %1, %2, %3, 0, 'Studnia', %4, 1, %5))")
                       .arg(CompanyId)
                       .arg(DepartmentId)
                       .arg(period)
                       .arg(sourceType)
                       .arg(permitRequired ? -1 : 0));
        // Permit 0 means no link row at all. Together with permitRequired this gives the uncovered
        // case, where the whole intake of the point falls into the "nd" columns.
        if (permit)
            Insert(QStringLiteral(R"(INSERT INTO "fee_watersource_to_dec" ("id", "watersource_id", "decision_id") )"
                                  R"(VALUES ({id}, %1, %2))")
                       .arg(id)
                       .arg(permit));
        return id;
    }
    // Adds one dated use of a point. Purpose is zero-based while the columns count from one, so
    // purpose 0 ends up in "mass1" and purpose 3 in "mass4". Action 0 is an intake, 1 a purchase
    // and 2 a sale; sludge marks water that is also summed in "sludge_mass".
    void Intake(int point, double mass, const QString &date, int purpose, int action = 0, bool sludge = false,
                int deleted = 0)
    {
        // Nothing is recalculated here: the totals of the point stay as they were until Recalc or
        // a service call recounts them.
        Insert(QStringLiteral(R"(INSERT INTO "fee_watersource_use" ("id", "watersource_id", "mass", "date", )"
                              R"("use_type", "action", "is_sludge", "deleted") VALUES ({id}, %1, %2, '%3', %4, %5, )"
                              R"(%6, %7))")
                   .arg(point)
                   .arg(mass)
                   .arg(date)
                   .arg(purpose)
                   .arg(action)
                   .arg(sludge ? -1 : 0)
                   .arg(deleted));
    }
    // The figures of a row as text, each with two decimals at most and no trailing zeros.
    QString Figures(const char *table, int id, const QString &layout)
    {
        // The layout is the inside of an SQL text literal. Each quoted column name closes the
        // literal, appends the formatted value and opens it again, while slashes, spaces and
        // letters outside the quotes stay as they are. So "mass"/"mass1" with 440 and 110 reads
        // back as 440/110. A single quote in a layout would end the literal early.
        QString sql = layout;
        // The raw string needs the x delimiter because the pattern itself holds a closing bracket
        // followed by a quote, which would end a plain raw string. Names with capital letters
        // would not match and would stay in the text as they are.
        static const QRegularExpression column(QStringLiteral(R"x("([a-z_0-9]+)")x"));
        // The zeros go first and the point after them: 100.00 becomes "100." and then "100". The
        // inner trim stops at the point, so the zeros of the whole number survive; trimming an
        // integer the same way would turn 100 into 1.
        sql.replace(column, QStringLiteral(R"(' || TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(CAST("\1" AS )"
                                           R"(DECIMAL(18,2)) AS VARCHAR(30)))) || ')"));
        // Text and table are filled in by one call with two arguments, so a marker inside the text
        // is not taken for the table. The id follows in its own call because it is a number.
        return db.ScalarText(
            QStringLiteral(R"(SELECT '%1' FROM "%2" WHERE "id"=%3)").arg(sql, QLatin1StringView(table)).arg(id));
    }
    // Reads the totals of a point in a fixed layout: covered/uncovered total, the four covered
    // purposes, the four uncovered ones, b bought, s sold, w covered/uncovered water marked as
    // sludge, and d the cover state. In the cases below d is 0 when nothing lacks cover, 1 when a
    // part does and 2 when all of it does.
    QString PointMasses(int point)
    {
        return Figures("fee_watersource", point,
                       QStringLiteral(R"("mass"/"mass_no_decision" "mass1"/"mass2"/"mass3"/"mass4" )"
                                      R"("mass_nd1"/"mass_nd2"/"mass_nd3"/"mass_nd4" b"buy_mass" s"sell_mass" )"
                                      R"(w"sludge_mass"/"sludge_mass_nd" d"decision_availability")"));
    }
    // Recounts the totals of a point from its stored uses and permits. Call it after the last
    // Intake, or the new uses are missing from the columns that PointMasses reads.
    void Recalc(int point)
    {
        // Just the id is set, so a result can't come from figures that were already in the bean.
        auto bean = std::make_shared<TFeeWatersource>();
        bean->Id = point;
        Fees().RecalcWatersourceMass(bean);
    }
    // Adds a receiver and returns its id. The cases use kind 0 for a river and kind 1 for a lake,
    // and a lake doubles the rate.
    int Receiver(int kind)
    {
        return Insert(QStringLiteral(R"(INSERT INTO "fee_receiver" ("id", "company_id", "name", "kind") )"
                                     R"(VALUES ({id}, %1, 'Odra', %2))")
                          .arg(CompanyId)
                          .arg(kind));
    }
    // Adds a wastewater record that requires a permit, with sludge type 0, and returns its id. The
    // covered and uncovered volumes go straight into the totals, so the charge tests need no
    // discharge rows; a later recount replaces both volumes by the sums of the stored discharges.
    int Record(int period, int receiver, double covered, double uncovered = 0, int deleted = 0)
    {
        return Insert(QStringLiteral(R"(INSERT INTO "fee_sludge" ("id", "company_id", "department_id", "period_id", )"
                                     R"("semester", "name", "fee_receiver_id", "sludge_type", "decision_required", )"
                                     R"("mass", "mass_no_decision", "deleted") VALUES ({id}, %1, %2, %3, 0, 'Wylot', )"
                                     R"(%4, 0, -1, %5, %6, %7))")
                          .arg(CompanyId)
                          .arg(DepartmentId)
                          .arg(period)
                          .arg(receiver)
                          .arg(covered)
                          .arg(uncovered)
                          .arg(deleted));
    }
    // Adds a substance row to a water point or a wastewater record. The two tables share this
    // shape and differ in the name of the owner column, hence the names as parameters.
    void Line(const char *table, const char *owner, int id, int substance, double rate, int deleted = 0)
    {
        // The two names fill %1 and %2 in one step. The calls after it then take the lowest marker
        // left, so id, substance, rate and deleted have to follow in this order.
        Insert(QStringLiteral(R"(INSERT INTO "%1" ("id", "%2", "substance_id", "rate", "deleted") )"
                              R"(VALUES ({id}, %3, %4, %5, %6))")
                   .arg(QLatin1StringView(table), QLatin1StringView(owner))
                   .arg(id)
                   .arg(substance)
                   .arg(rate)
                   .arg(deleted));
    }
    void RecordLine(int record, int substance, double rate, int deleted = 0)
    {
        Line("fee_emission_tech_sub_to_sludge", "fee_sludge_id", record, substance, rate, deleted);
    }
    // The department under a regional water authority of that "other" flag.
    void Authority(const char *other, double factor = 0)
    {
        // The flag picks the set of wastewater rates: with '0' the rate rows whose "other" is 0
        // apply, and the rows with -1 are for the other authorities.
        const int rzgw =
            Insert(QStringLiteral(R"(INSERT INTO "fee_rzgw" ("id", "name", "other") VALUES ({id}, 'RZGW', )"
                                  R"('%1'))")
                       .arg(QLatin1StringView(other)));
        // A department has one authority, so a second call in the same test would replace the
        // first one.
        db.Execute(QStringLiteral(R"(UPDATE "department" SET "rzgw_id"=%1 WHERE "id"=%2)").arg(rzgw).arg(DepartmentId));
        // Without a factor no row is written, which is different from a stored factor of 0. Tests
        // that leave the argument out have no regional factor from here.
        if (factor > 0)
            Insert(QStringLiteral(R"(INSERT INTO "fee_watersource_factor" ("id", "rzgw_id", "factor") )"
                                  R"(VALUES ({id}, %1, %2))")
                       .arg(rzgw)
                       .arg(factor));
    }
    // Calculates the charge lines of a stored record, looked up by its id. Rates, receiver, linked
    // water points and substance rows are read at the time of the call, so a second call after an
    // UPDATE shows the effect of the change.
    TFeeSludgeStatsList Lines(int record)
    {
        TFeeSludge bean;
        bean.Id = record;
        TFeeSludgeStatsList lines;
        Fees().GetFeeSludgeStatsList(bean, lines);
        return lines;
    }
};

} // namespace

// ================================================================ water points

TEST(FeeWaterSpread, UnpricedIntakeGoesToThePricedPurposesByTheirShares)
{
    // Amounts hold the four covered purposes first and then the four uncovered ones, which share
    // one common distribution: an unpriced covered amount may raise an uncovered purpose.
    struct TCase
    {
        const char *what;
        int sourceType;
        std::vector<double> amounts; // "mass1".."mass4", "mass_nd1".."mass_nd4"
        std::vector<double> spread;
    };
    // First case: 100 and 300 are shares of 0.25 and 0.75, so the unpriced 40 adds 10 and 30. The
    // unpriced amount itself stays in its place. For groundwater that is the fourth purpose; for
    // flowing and standing water the third, so there 100 spread over 200 and 200 adds 50 to each.
    // In the rounding case a third of 10 becomes 3.33 three times, and the 0.01 left over is not
    // handed out.
    const TCase cases[] = {
        {"groundwater, all covered", 0, {100, 300, 0, 40, 0, 0, 0, 0}, {110, 330, 0, 40, 0, 0, 0, 0}},
        // The last share is what the others leave.
        {"groundwater, half not covered", 0, {100, 0, 0, 50, 0, 0, 100, 0}, {125, 0, 0, 50, 0, 0, 125, 0}},
        {"shares rounded to 6, parts to 2 places", 0, {1, 1, 1, 10, 0, 0, 0, 0}, {4.33, 4.33, 4.33, 10, 0, 0, 0, 0}},
        {"flowing water", 1, {200, 0, 100, 0, 0, 200, 0, 0}, {250, 0, 100, 0, 0, 250, 0, 0}},
        {"standing water", 2, {100, 100, 50, 0, 0, 0, 0, 0}, {125, 125, 50, 0, 0, 0, 0, 0}},
        {"sea water spreads nothing", 3, {100, 0, 50, 40, 0, 0, 0, 0}, {100, 0, 50, 40, 0, 0, 0, 0}},
        {"nothing priced to spread over", 0, {0, 0, 0, 40, 0, 0, 0, 7}, {0, 0, 0, 40, 0, 0, 0, 7}},
    };
    for (const TCase &c : cases) {
        // The function gets an array of twelve, of which the cases fill the first eight. The rest
        // starts at zero and is not compared.
        double amounts[12] = {};
        std::copy(c.amounts.begin(), c.amounts.end(), amounts);
        TChargesDao::SpreadUnpricedIntake(c.sourceType, amounts);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(amounts[i], c.spread[i], 1e-9) << c.what << ", amount " << i;
    }
}

// Follows stored uses through Recalc into the totals of the point: split by date against the
// permit, sort by purpose, spread the unpriced part, then store.
TEST_F(FeeWater, IntakeIsSplitByPermitCoverAndTheTotalsStored)
{
    const int year = Year(2024)->Id;
    // This one permit serves several cases. Its last day, 30 June, lies inside the year so that a
    // use can fall on either side of it.
    const int permit = Permit(QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30"));
    struct TCase
    {
        const char *what;
        bool permitRequired;
        int permit;
        // Adds the uses to the point once it exists; the argument is its id, which is not known
        // when the table of cases is built.
        std::function<void(int)> uses;
        const char *masses;
    };
    // In the first case the total is 440 and not 480: the 40 of the fourth purpose are already
    // contained in 110 + 330 and are still shown in their own column. The sludge water stays at
    // the 100 that was entered and is not raised to 110 by the spreading.
    const TCase cases[] = {
        {"the spread example", true, permit,
         [&](int p) {
             Intake(p, 100, QStringLiteral("2024-02-01"), 0, 0, true);
             Intake(p, 300, QStringLiteral("2024-03-01"), 1);
             Intake(p, 40, QStringLiteral("2024-04-01"), 3);
         },
         "440/0 110/330/0/40 0/0/0/0 b0 s0 w100/0 d0"},
        {"on the expiry day covered, a day later not", true, permit,
         [&](int p) {
             // The expiry date is inclusive. The same 100 one day later lands in the uncovered
             // columns, and the mix of both sets the cover state to 1.
             Intake(p, 100, QStringLiteral("2024-06-30"), 0, 0, true);
             Intake(p, 100, QStringLiteral("2024-07-01"), 0, 0, true);
         },
         "100/100 100/0/0/0 100/0/0/0 b0 s0 w100/100 d1"},
        {"no permit: nothing covered", true, 0, [&](int p) { Intake(p, 5, QStringLiteral("2024-02-01"), 1); },
         "0/5 0/0/0/0 0/5/0/0 b0 s0 w0/0 d2"},
        {"no permit needed: all covered", false, 0, [&](int p) { Intake(p, 5, QStringLiteral("2024-12-01"), 2); },
         "5/0 0/0/5/0 0/0/0/0 b0 s0 w0/0 d0"},
        {"purchases, sales and removed uses stay out of the purposes", true, permit,
         [&](int p) {
             // The purchase of 7 and the sale of 3 have purpose 0 like an intake, so a split by
             // purpose alone would add them to "mass1". The removed 1000 would show in the total
             // if the "deleted" flag were ignored.
             Intake(p, 7, QStringLiteral("2024-02-01"), 0, 1);
             Intake(p, 3, QStringLiteral("2024-02-01"), 0, 2);
             Intake(p, 1000, QStringLiteral("2024-02-01"), 0, 0, false, -1);
         },
         "0/0 0/0/0/0 0/0/0/0 b7 s3 w0/0 d0"},
    };
    for (const TCase &c : cases) {
        // Every case gets a point of its own, so the uses of an earlier case can't leak into the
        // totals of the next.
        const int point = Point(year, 0, c.permitRequired, c.permit);
        c.uses(point);
        Recalc(point);
        EXPECT_EQ(PointMasses(point), QString::fromLatin1(c.masses)) << c.what;
    }
}

// Pins the unit rates and charges of a point whose masses are written directly, so neither the
// permit split nor the spreading takes part in these figures.
TEST_F(FeeWater, GroundwaterAndSurfaceWaterFigures)
{
    const int year = Year(2024)->Id;
    // The rates of the year are cleared first, so a lookup can find just the six inserted below
    // and the expected numbers do not depend on the supplied data.
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_watersource_fees" WHERE "period_id"=%1)").arg(year));
    // The key is source type and purpose. The rate 0.5 for surface water and the third purpose is
    // there on purpose: the case below expects 0 for it, so it must be ignored although it is
    // stored.
    const std::map<std::pair<int, int>, double> rates = {{{0, 0}, 0.1},  {{0, 1}, 0.2},  {{0, 2}, 0.3},
                                                         {{1, 0}, 0.05}, {{1, 1}, 0.08}, {{1, 2}, 0.5}};
    for (const auto &[key, fee] : rates)
        Insert(QStringLiteral(R"(INSERT INTO "fee_watersource_fees" ("id", "period_id", "source_type", "use_type", )"
                              R"("fee") VALUES ({id}, %1, %2, %3, %4))")
                   .arg(year)
                   .arg(key.first)
                   .arg(key.second)
                   .arg(fee));
    // The factor 1.5 belongs to the region, yet the groundwater case must come out without it;
    // both cases run under the same authority to show that.
    Authority("0", 1.5);
    struct TCase
    {
        int sourceType;
        // Per purpose: the plain rate, the rate with its factors for covered water, the rate shown
        // for uncovered water, and the amount to pay.
        double fees[3], all[3], allNd[3], charges[3];
    };
    // Treatment 2; covered 10/20/30 and not covered 1/0/0: a litre without cover counts six times.
    const TCase cases[] = {
        {0, {0.1, 0.2, 0.3}, {0.2, 0.4, 0.6}, {1.2, 2.4, 3.6}, {3.2, 8, 18}},
        // The regional factor 1.5, and no third purpose.
        {1, {0.05, 0.08, 0}, {0.15, 0.24, 0}, {0.6, 0.96, 0}, {2.4, 4.8, 0}},
    };
    for (const TCase &c : cases) {
        const int point = Point(year, c.sourceType, false);
        // Groundwater, first purpose: 0.1 x 2 = 0.2, times six = 1.2, and 10 x 0.2 + 1 x 1.2 =
        // 3.2. Surface water: 0.05 x 2 x 1.5 = 0.15, and the charge is (10 + 6 x 1) x 0.15 = 2.4.
        // The uncovered rate reported there is 0.6 = 0.05 x 2 x 6, without the regional 1.5, so it
        // can't be used to recompute the charge.
        db.Execute(QStringLiteral(R"(UPDATE "fee_watersource" SET "treatment_factor"=2, "mass1"=10, "mass_nd1"=1, )"
                                  R"("mass2"=20, "mass3"=30 WHERE "id"=%1)")
                       .arg(point));
        TFeeWatersource bean;
        bean.Id = point;
        const TFeeWaterStatsPtr stats = Fees().GetFeeWaterStats(bean);
        const double fees[3] = {stats->feeA, stats->feeB, stats->feeC};
        const double all[3] = {stats->feeA_all, stats->feeB_all, stats->feeC_all};
        const double allNd[3] = {stats->feeA_all_nd, stats->feeB_all_nd, stats->feeC_all_nd};
        const double charges[3] = {stats->chargeA, stats->chargeB, stats->chargeC};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(fees[i], c.fees[i], 1e-9) << c.sourceType << " " << i;
            EXPECT_NEAR(all[i], c.all[i], 1e-9) << c.sourceType << " " << i;
            EXPECT_NEAR(allNd[i], c.allNd[i], 1e-9) << c.sourceType << " " << i;
            EXPECT_NEAR(charges[i], c.charges[i], 1e-9) << c.sourceType << " " << i;
        }
    }
}

// ================================================================ wastewater records

TEST_F(FeeWater, OnlyTheDearestMainIndicatorIsPaidWithTheGroupSubstances)
{
    // Sets up five substances of equal load, so that the charge of a line equals its rate and the
    // choice of the dearest can be read off directly.
    const int year = Year(2024)->Id;
    constexpr int Phenols = 599901;
    // This substance is created here, unlike the main indicators. Its group 2 is what makes it
    // payable on top of the dearest main indicator and not in competition with it.
    db.Execute(QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub" ("id", "description", "sludge_group", )"
                              R"("deleted") VALUES (%1, 'Fenole lotne', 2, 0))")
                   .arg(Phenols));
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_sludge_fees" WHERE "period_id"=%1)").arg(year));
    // Record stores sludge type 0, so the factors of that type are cleared and set to 1 below for
    // the two oxygen demands. With another factor the rates 120 and 90 would not pass unchanged
    // into the charges.
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_sludge_dif_factor" WHERE "sludge_type"=0)"));
    Authority("0");
    // Rates per kg; the chlorides' variant of the other authorities would cost 1000.
    const std::vector<std::tuple<int, double, int>> fees = {
        {OxygenDemand5, 120, 0},     {ChemicalOxygenDemand, 90, 0},  {SuspendedSolids, 30, 0},
        {ChloridesSulphates, 10, 0}, {ChloridesSulphates, 1000, -1}, {Phenols, 5, 0}};
    for (const auto &[substance, fee, other] : fees)
        Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_fees" ("id", "fee_substance_id", "period_id", "fee", )"
                              R"("other") VALUES ({id}, %1, %2, %3, %4))")
                   .arg(substance)
                   .arg(year)
                   .arg(fee)
                   .arg(other));
    for (int substance : {OxygenDemand5, ChemicalOxygenDemand})
        Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_dif_factor" ("id", "fee_substance_id", "sludge_type", )"
                              R"("factor") VALUES ({id}, %1, 0, 1))")
                   .arg(substance));

    // 1000 m3 at 1 mg/dm3: 1 kg of each.
    const int river = Receiver(0);
    const int record = Record(year, river, 1000);
    // The same rate for all substances keeps the loads equal, which leaves the rate as the sole
    // reason for one being dearer than another.
    for (int substance : {OxygenDemand5, ChemicalOxygenDemand, SuspendedSolids, ChloridesSulphates, Phenols})
        RecordLine(record, substance, 1);
    // A row the user removed, and a removed point whose water would take the load off.
    RecordLine(record, OxygenDemand5, 500, -1);
    const int removedPoint = Point(year, 0, false);
    db.Execute(QStringLiteral(R"(UPDATE "fee_watersource" SET "deleted"=-1, "sludge_mass"=1000 WHERE "id"=%1)")
                   .arg(removedPoint));
    // The removed point would bring in 1000 m3 at 5 mg/dm3, that is 5 kg, more than the 1 kg
    // discharged. If it counted, the suspended solids would drop to 0 and not stay at 1.
    Line("fee_emission_tech_sub_to_water", "fee_watersource_id", removedPoint, SuspendedSolids, 5);
    Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_to_watersource" ("id", "sludge_id", "watersource_id") )"
                          R"(VALUES ({id}, %1, %2))")
               .arg(record)
               .arg(removedPoint));

    const TFeeSludgeStatsList lines = Lines(record);
    // The loop compares by index, so the order is part of the expectation. The chlorides cost 10
    // and not 1000, as the authority of the department has the flag '0'.
    const std::vector<std::pair<int, double>> expected = {{OxygenDemand5, 120},
                                                          {ChemicalOxygenDemand, 90},
                                                          {SuspendedSolids, 30},
                                                          {ChloridesSulphates, 10},
                                                          {Phenols, 5}};
    // An ASSERT and not an EXPECT, since the loop indexes both lists by the size of one of them.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->substance_id, expected[i].first) << i;
        EXPECT_NEAR(lines[i]->netto, 1, 1e-9) << i;
        EXPECT_NEAR(lines[i]->charge, expected[i].second, 1e-9) << i;
    }
    // The payable sum stands in the first line: 120 for the dearest main indicator plus 5 for the
    // group substance. The charges 90, 30 and 10 are shown in their lines but not added.
    EXPECT_NEAR(lines.front()->max_c, 125, 1e-9);

    // A removed substance row is no longer charged: the dearest is now the chemical demand.
    db.Execute(QStringLiteral(R"(UPDATE "fee_emission_tech_sub_to_sludge" SET "deleted"=-1 WHERE "fee_sludge_id"=%1 )"
                              R"(AND "substance_id"=%2)")
                   .arg(record)
                   .arg(OxygenDemand5));
    // Calculated anew after the update. Four lines are left, and the sum becomes 90 + 5 = 95.
    const TFeeSludgeStatsList after = Lines(record);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after.front()->substance_id, ChemicalOxygenDemand);
    EXPECT_NEAR(after.front()->max_c, 95, 1e-9);
}

TEST_F(FeeWater, IntakeLoadLakeAndMissingCoverChangeTheLine)
{
    // Uses one substance so that each influence on a line can be seen alone. Its rate for the year
    // is replaced by 2; suspended solids take no differentiating factor, so 2 is also the rate the
    // river cases end with.
    const int year = Year(2024)->Id;
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_sludge_fees" WHERE "period_id"=%1 AND "fee_substance_id"=%2)")
                   .arg(year)
                   .arg(SuspendedSolids));
    Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_fees" ("id", "fee_substance_id", "period_id", "fee", "other") )"
                          R"(VALUES ({id}, %1, %2, 2, 0))")
               .arg(SuspendedSolids)
               .arg(year));
    struct TCase
    {
        const char *what;
        // Separates the lake from the river cases; the other fields up to the expected figures
        // describe the discharge and the intake linked to it.
        int receiverKind;
        double covered, uncovered;
        double intakeRate, intakeCovered; // of a live linked point; 0: no point
        // Net covered and uncovered load in kg, the two rates with their factors, and the charge
        // as load times rate over both parts.
        double netto, nettoNd, feeAll, feeAllNd, charge;
    };
    // 10 mg/dm3 in the wastewater.
    const TCase cases[] = {
        {"no water point: the whole load", 0, 1000, 0, 0, 0, 10, 0, 2, 12, 20},
        {"the intake's load taken off", 0, 1000, 0, 4, 1000, 6, 0, 2, 12, 12},
        {"more in the intake than discharged", 0, 1000, 0, 40, 1000, 0, 0, 2, 12, 0},
        {"a lake doubles, without cover six times", 1, 500, 500, 0, 0, 5, 5, 4, 24, 140},
    };
    // 10 mg/dm3 in 1000 m3 is 10 kg, at 2 gives 20. An intake of 4 mg/dm3 takes off 4 kg: 6 x 2 =
    // 12. With 40 kg in the intake the net load stops at 0 and gives no credit. For the lake the
    // rate is 2 x 2 = 4 and without cover 4 x 6 = 24, so 5 x 4 + 5 x 24 = 140.
    for (const TCase &c : cases) {
        const int record = Record(year, Receiver(c.receiverKind), c.covered, c.uncovered);
        RecordLine(record, SuspendedSolids, 10);
        if (c.intakeRate > 0) {
            const int point = Point(year, 0, false);
            // What is deducted depends on the volume in "sludge_mass", the part of the intake
            // marked as sludge water, and not on the total intake of the point. It is set directly
            // here, without uses.
            db.Execute(QStringLiteral(R"(UPDATE "fee_watersource" SET "sludge_mass"=%1, "sludge_mass_nd"=0 )"
                                      R"(WHERE "id"=%2)")
                           .arg(c.intakeCovered)
                           .arg(point));
            Line("fee_emission_tech_sub_to_water", "fee_watersource_id", point, SuspendedSolids, c.intakeRate);
            Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_to_watersource" ("id", "sludge_id", "watersource_id") )"
                                  R"(VALUES ({id}, %1, %2))")
                       .arg(record)
                       .arg(point));
        }
        const TFeeSludgeStatsList lines = Lines(record);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NEAR(lines[0]->netto, c.netto, 1e-9) << c.what;
        EXPECT_NEAR(lines[0]->netto_nd, c.nettoNd, 1e-9) << c.what;
        EXPECT_NEAR(lines[0]->fee_all, c.feeAll, 1e-9) << c.what;
        EXPECT_NEAR(lines[0]->fee_all_nd, c.feeAllNd, 1e-9) << c.what;
        EXPECT_NEAR(lines[0]->charge, c.charge, 1e-9) << c.what;
    }
    // A record with a volume but no substance rows gives no lines, so a caller may not take the
    // first line without looking at the size.
    EXPECT_TRUE(Lines(Record(year, Receiver(0), 10)).empty());
}

// Neither Recalc nor a recount of the record is called in this test: saving and deleting the
// permit must update everything linked to it by themselves.
TEST_F(FeeWater, PermitChangeRecalculatesItsWaterPointsAndRecords)
{
    const int year = Year(2024)->Id;
    const int permit = Permit(QStringLiteral("2024-01-01"), QStringLiteral("2024-03-31"));
    const int point = Point(year, 0, true, permit);
    Intake(point, 100, QStringLiteral("2024-02-01"), 0);
    // The permit ends on 31 March, so this intake starts uncovered and becomes covered when the
    // expiry date is moved to the end of the year.
    Intake(point, 50, QStringLiteral("2024-05-01"), 0);
    const int record = Record(year, Receiver(0), 0);
    Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_to_dec" ("id", "sludge_id", "decision_id") VALUES ({id}, %1, %2))")
               .arg(record)
               .arg(permit));
    for (const char *date : {"2024-02-01", "2024-05-01"})
        Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_use" ("id", "sludge_id", "mass", "date") )"
                              R"(VALUES ({id}, %1, 30, '%2'))")
                   .arg(record)
                   .arg(QLatin1StringView(date)));
    const auto recordMasses = [&] {
        return Figures("fee_sludge", record, QStringLiteral(R"("mass"/"mass_no_decision" d"decision_availability")"));
    };

    // The permit was inserted by SQL, behind the back of the cached list, so the list has to be
    // reloaded before the lookup can find it.
    ReloadCachedList(clkFeeDecisions);
    const TFeeDecisionPtr decision = Fees().LookupFeeDecision(permit);
    // The pointer is dereferenced next, so a failed lookup has to end the test here.
    ASSERT_TRUE(decision);
    decision->expire_date = QDate(2024, 12, 31).startOfDay();
    Fees().SaveFeeDecision(decision);
    // 100 + 50 are now covered and the state is 0. The record follows in the same way with its two
    // discharges of 30, although its stored total was 0 before.
    EXPECT_EQ(PointMasses(point), QStringLiteral("150/0 150/0/0/0 0/0/0/0 b0 s0 w0/0 d0"));
    EXPECT_EQ(recordMasses(), QStringLiteral("60/0 d0"));

    // With its permit gone, a point that still requires one loses all cover: the same 150 and 60
    // move to the uncovered side and the state becomes 2. The uses themselves are untouched.
    Fees().DeleteFeeDecision(decision);
    EXPECT_EQ(PointMasses(point), QStringLiteral("0/150 0/0/0/0 150/0/0/0 b0 s0 w0/0 d2"));
    EXPECT_EQ(recordMasses(), QStringLiteral("0/60 d2"));
}

// ================================================================ receivers and rainwater areas

TEST_F(FeeWater, ReceiverInUseByALiveAreaOrRecordIsKept)
{
    const int year = Year(2024)->Id;
    // Adds a rainwater area on the receiver; the second argument is the stored flag, -1 for a
    // removed area.
    const auto area = [&](int receiver, int deleted) {
        Insert(QStringLiteral(R"(INSERT INTO "fee_rainwater_area" ("id", "company_id", "name", "fee_receiver_id", )"
                              R"("deleted") VALUES ({id}, %1, 'Plac', %2, %3))")
                   .arg(CompanyId)
                   .arg(receiver)
                   .arg(deleted));
    };
    struct TCase
    {
        const char *what;
        std::function<void(int)> uses;
        bool deleted;
    };
    // The third case is the one that tells a count of live rows from a count of all rows:
    // references exist, but both are marked removed, so they must not hold the receiver.
    const TCase cases[] = {
        {"a live area", [&](int r) { area(r, 0); }, false},
        {"a live wastewater record", [&](int r) { Record(year, r, 0); }, false},
        {"only removed areas and records",
         [&](int r) {
             area(r, -1);
             Record(year, r, 0, 0, -1);
         },
         true},
        {"nothing", [](int) {}, true},
    };
    for (const TCase &c : cases) {
        auto receiver = std::make_shared<TFeeReceiver>();
        receiver->Id = Receiver(0);
        c.uses(receiver->Id);
        // The outcome is checked in three places that have to agree: the return value, the flag in
        // the bean and the stored row. A refusal must leave the bean unmarked as well.
        EXPECT_EQ(Fees().DeleteFeeReceiver(receiver), c.deleted) << c.what;
        EXPECT_EQ(receiver->Removed, c.deleted) << c.what;
        // The row is read by its id after the deletion, which works because deleting a receiver
        // marks the row with -1 and keeps it in the table.
        EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT "deleted" FROM "fee_receiver" WHERE "id"=%1)").arg(receiver->Id)),
                  c.deleted ? -1 : 0)
            << c.what;
    }
}

// First the days an area was in use are counted into rows per half-year, then the fee is derived
// from those rows, so the rebuild has to come before the fee is asked for.
TEST_F(FeeWater, RainwaterDayCountsOfThePeriodAndTheirFee)
{
    const int kind = Insert(QStringLiteral(R"(INSERT INTO "fee_rainwater_kind" ("id", "name") VALUES ({id}, 'Plac'))"));
    for (int year : {2012, 2015})
        Insert(QStringLiteral(R"(INSERT INTO "fee_rainwater_fees" ("id", "period_id", "kind_id", "fee") )"
                              R"(VALUES ({id}, %1, %2, 0.29))")
                   .arg(Year(year)->Id)
                   .arg(kind));
    struct TCase
    {
        const char *what;
        int year;
        // A missing date is stored as a far one: 1899-12-31 for no start and 2091-08-25 for an
        // open end, as the last case shows with both together.
        const char *start, *end; // stored dates
        int receiverKind;
        bool permitMissing;
        const char *rows; // semester:days/period days
        double fees[2];   // of the half-years
    };
    // 15 March to 10 April counts both ends: 17 + 10 = 27 days. July to December has 184 days,
    // divided by 368 = 2 x 184 because the rate is for a year, which gives 145. The lake without a
    // permit costs 1000 x 0.29 x 2 x 6 = 3480. With no dates at all no row is made, so that area
    // is not charged for the whole year.
    const TCase cases[] = {
        {"a few weeks", 2015, "2015-03-15", "2015-04-10", 0, false, "0:27/365", {1000 * 0.29 * 27 / 365, 0}},
        {"open end from July of a half-year period",
         2012,
         "2012-07-01",
         "2091-08-25",
         0,
         false,
         "1:184/184",
         {0, 1000 * 0.29 * 184 / 368}},
        {"the whole year, permit missing, into a lake",
         2015,
         "2015-01-01",
         "2091-08-25",
         1,
         true,
         "0:365/365",
         {3480, 0}},
        {"ended before the period", 2015, "1899-12-31", "2014-12-31", 0, false, "", {0, 0}},
        {"no dates at all", 2015, "1899-12-31", "2091-08-25", 0, false, "", {0, 0}},
    };
    for (const TCase &c : cases) {
        // The marker %5 stands twice, and arg replaces both: a missing permit means one is
        // required and also not there. The inserted area is 1000, which makes the expected fees
        // easy to follow.
        const int area =
            Insert(QStringLiteral(
                       R"(INSERT INTO "fee_rainwater_area" ("id", "company_id", "department_id", "name", "kind_id", )"
                       R"("fee_receiver_id", "area", "decision_required", "no_decision", "start_date", "end_date") )"
                       R"(VALUES ({id}, %1, %2, 'Plac', %3, %4, 1000, %5, %5, '%6', '%7'))")
                       .arg(CompanyId)
                       .arg(DepartmentId)
                       .arg(kind)
                       .arg(Receiver(c.receiverKind))
                       .arg(c.permitMissing ? -1 : 0)
                       .arg(QLatin1StringView(c.start), QLatin1StringView(c.end)));
        const TPeriodPtr period = Year(c.year);
        // LIST joins the rows to one text, and the inner query puts them in order of the
        // half-year. With no rows the text is expected to be empty.
        const QString rowsSql =
            QStringLiteral(
                R"(SELECT LIST("semester" || ':' || "days" || '/' || "period_days", ' ') FROM (SELECT * FROM )"
                R"("fee_rainwater_to_period" WHERE "area_id"=%1 ORDER BY "semester"))")
                .arg(area);
        Fees().RebuildFeeRainwaterToPeriod(*company, *period);
        const QString first = db.ScalarText(rowsSql);
        // The second rebuild must replace the rows of the first one. If it appended, the list
        // would show the same half-year twice and the days would be charged double.
        Fees().RebuildFeeRainwaterToPeriod(*company, *period);
        EXPECT_EQ(db.ScalarText(rowsSql), first) << c.what << ": a second rebuild changes nothing";
        EXPECT_EQ(first, QLatin1StringView(c.rows)) << c.what;
        TFeeRainwaterArea bean;
        bean.Id = area;
        for (int semester : {0, 1}) {
            // Both start at -1, so a call that left the fee untouched would fail where 0 is
            // expected, as for a half-year without a row.
            double rate = -1;
            double fee = -1;
            Fees().GetFeeRainwaterAreaFee(bean, *period, semester, rate, fee);
            EXPECT_NEAR(fee, c.fees[semester], 1e-9) << c.what << ", half-year " << semester;
        }
    }
}

// ================================================================ poultry farms

TEST_F(FeeWater, FeeReportsFarmsOfAnAreaLeaveTheScreensFarmList)
{
    const int commune = 10101;
    // A second department of the company, in a commune of its own, so that a selection by area has
    // something to leave out.
    const int inArea = Insert(QStringLiteral(R"(INSERT INTO "department" ("id", "company_id", "name", "commune_id", )"
                                             R"("deleted") VALUES ({id}, %1, 'Ferma Zalesie', %2, 0))")
                                  .arg(CompanyId)
                                  .arg(commune));
    const auto farm = [&](int department, int deleted) {
        return Insert(
            QStringLiteral(R"(INSERT INTO "fee_poultry" ("id", "company_id", "department_id", "name", )"
                           R"("decision_required", "no_decision", "deleted") VALUES ({id}, %1, %2, 'Kurnik', )"
                           R"(-1, 0, %3))")
                .arg(CompanyId)
                .arg(department)
                .arg(deleted));
    };
    // The two live farms differ just in their department. The third one is marked removed and must
    // appear neither in the list nor in the area.
    const int elsewhere = farm(DepartmentId, 0);
    const int here = farm(inArea, 0);
    farm(inArea, -1);

    // The list as the screen loads it, kept for comparison: the lookups further down must still
    // return these entries after the area calls.
    TPoultryList screens;
    Fees().GetPoultryList(*company, screens);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(screens[0]->decision_required);

    struct TCase
    {
        const char *what;
        int unit;
        std::vector<int> ids; // 0: the placeholder of no farm
    };
    // A commune without farms gives one placeholder with id 0 and not an empty list, so code that
    // goes through the result has to expect an entry that is no farm.
    const TCase cases[] = {
        {"the commune of one department", commune, {here}},
        {"a commune without a department of the company", 10199, {0}},
    };
    for (const TCase &c : cases) {
        TPoultryList area;
        // Fills a list of the caller. If it also narrowed the set the lookups work on, the farm
        // elsewhere could no longer be found below.
        Fees().GetPoultryInArea(*company, c.unit, area);
        std::vector<int> ids;
        for (const auto &f : area)
            ids.push_back(f->Id);
        EXPECT_EQ(ids, c.ids) << c.what;
        // What the poultry data screen resolves its rows by is still the whole company.
        EXPECT_EQ(Fees().LookupPoultry(elsewhere), screens[0]) << c.what;
        EXPECT_EQ(Fees().LookupPoultry(here), screens[1]) << c.what;
    }
}

// ================================================================ copies to another period

TEST_F(FeeWater, CopiedRecordsShareTheCopyOfTheirCommonWaterPoint)
{
    // Copies records from 2023 to 2024 and checks what goes along, what is shared and what stays
    // behind. The source holds two live records with one common point, plus a point that the
    // target year already has by name.
    const int from = Year(2023)->Id;
    const int to = Year(2024)->Id;
    const int permit = Permit(QStringLiteral("2023-01-01"), {});
    // Adds a point under a given name. The 50 in "mass1" is there so that a total carried over by
    // the copy would show.
    const auto named = [&](int period, const char *name) {
        const int point = Point(period, 0, true, permit);
        db.Execute(QStringLiteral(R"(UPDATE "fee_watersource" SET "name"='%1', "mass1"=50 WHERE "id"=%2)")
                       .arg(QLatin1StringView(name))
                       .arg(point));
        return point;
    };
    const auto link = [&](int record, int point) {
        Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_to_watersource" ("id", "sludge_id", "watersource_id") )"
                              R"(VALUES ({id}, %1, %2))")
                   .arg(record)
                   .arg(point));
    };
    const int well = named(from, "Studnia");
    Line("fee_emission_tech_sub_to_water", "fee_watersource_id", well, SuspendedSolids, 3);
    // A removed substance row on the point; the copy must have the live row alone.
    Line("fee_emission_tech_sub_to_water", "fee_watersource_id", well, OxygenDemand5, 9, -1);
    Intake(well, 10, QStringLiteral("2023-02-01"), 0);
    const int river = named(from, "Rzeka");
    // Same name in the target period: the copied record has to be linked to this existing point,
    // and no second one may be made.
    const int riverThere = named(to, "Rzeka");
    const int first = Record(from, Receiver(0), 100);
    const int second = Record(from, Receiver(0), 200);
    Record(from, Receiver(0), 300, 0, -1);
    link(first, well);
    link(second, well);
    // The second record has two links, the common point first. The order of the links is compared
    // after the copy.
    link(second, river);
    RecordLine(first, SuspendedSolids, 7);
    RecordLine(first, OxygenDemand5, 8, -1);

    Fees().CopySludgesToPeriod(*company, 0, 0, *Year(2023), *Year(2024));

    // Turns a space-separated LIST into numbers. Skipping empty parts matters for an empty result,
    // which would otherwise give a vector with a single 0 and a wrong size.
    const auto ids = [&](const QString &sql) {
        std::vector<qint64> list;
        for (const QString &id : db.ScalarText(sql).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            list.push_back(id.toLongLong());
        return list;
    };
    // Ordered by id, so the first entry is taken as the copy of the first record and the second as
    // that of the second; the link checks depend on this pairing.
    const std::vector<qint64> records =
        ids(QStringLiteral(
                R"(SELECT LIST("id", ' ') FROM (SELECT "id" FROM "fee_sludge" WHERE "period_id"=%1 ORDER BY "id"))")
                .arg(to));
    ASSERT_EQ(records.size(), 2u) << "the removed record stays behind";
    const std::vector<qint64> wells =
        ids(QStringLiteral(R"(SELECT LIST("id", ' ') FROM "fee_watersource" WHERE "period_id"=%1 AND "name"='Studnia')")
                .arg(to));
    ASSERT_EQ(wells.size(), 1u) << "the common point is copied once";
    const auto linked = [&](qint64 record) {
        return ids(QStringLiteral(R"(SELECT LIST("watersource_id", ' ') FROM (SELECT "watersource_id" FROM )"
                                  R"("fee_sludge_to_watersource" WHERE "sludge_id"=%1 ORDER BY "id"))")
                       .arg(record));
    };
    // Both copies point to the same new id, which shows that the second record reused the copy
    // made for the first.
    EXPECT_EQ(linked(records[0]), std::vector<qint64>({wells[0]}));
    EXPECT_EQ(linked(records[1]), std::vector<qint64>({wells[0], riverThere}));
    // The copy keeps its permit and live substance rows, and starts without uses or totals.
    EXPECT_EQ(Figures("fee_watersource", int(wells[0]), QStringLiteral(R"("period_id" "decision_required")")),
              QStringLiteral("%1 -1").arg(to));
    // The totals are empty and not 0: without copied uses nothing has been counted yet in the new
    // period.
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "fee_watersource" WHERE "id"=%1 AND "mass1" IS NULL)")
                            .arg(wells[0])),
              1);
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT LIST("decision_id") FROM "fee_watersource_to_dec" WHERE )"
                                           R"("watersource_id"=%1)")
                                .arg(wells[0])),
              QString::number(permit));
    // The text form of the rate carries all decimals of the column, hence the long row of zeros
    // after 3.
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT LIST("substance_id" || ':' || "rate") FROM )"
                                           R"("fee_emission_tech_sub_to_water" WHERE "fee_watersource_id"=%1)")
                                .arg(wells[0])),
              QStringLiteral("%1:3.000000000000000").arg(SuspendedSolids));
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral(R"(SELECT COUNT(*) FROM "fee_watersource_use" WHERE "watersource_id"=%1)").arg(wells[0])),
        0);
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT LIST("substance_id") FROM "fee_emission_tech_sub_to_sludge" )"
                                           R"(WHERE "fee_sludge_id"=%1)")
                                .arg(records[0])),
              QString::number(SuspendedSolids));
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral(R"(SELECT COUNT(*) FROM "fee_sludge" WHERE "id"=%1 AND "mass" IS NULL)").arg(records[0])),
        1);
    // Three links were made at the start: one for the first record and two for the second. A copy
    // that moved links instead of adding new ones would lower the count.
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "fee_sludge_to_watersource" WHERE "sludge_id" IN )"
                                       R"((%1, %2))")
                            .arg(first)
                            .arg(second)),
              3)
        << "the source records keep their links";
}

// ================================================================ the rates screen's reads

TEST_F(FeeWater, RatesOfTheRatesScreenTellAMissingRateFromZero)
{
    const TPeriodPtr year = Year(2024);
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_watersource_fees" WHERE "period_id"=%1)").arg(year->Id));
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_sludge_fees" WHERE "period_id"=%1)").arg(year->Id));
    // A stored rate of 0, while the first purpose of the same source type gets no row. The two
    // must give different answers, an optional holding 0 and an empty one.
    Insert(QStringLiteral(R"(INSERT INTO "fee_watersource_fees" ("id", "period_id", "source_type", "use_type", "fee") )"
                          R"(VALUES ({id}, %1, 0, 1, 0))")
               .arg(year->Id));
    Insert(QStringLiteral(R"(INSERT INTO "fee_watersource_fees" ("id", "period_id", "source_type", "use_type", "fee") )"
                          R"(VALUES ({id}, %1, 1, 0, 0.097))")
               .arg(year->Id));
    // The flag is NULL here and has to be read like 0, as the ordinary rate; the row below with -1
    // is the variant for the other authorities.
    Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_fees" ("id", "period_id", "fee_substance_id", "other", "fee") )"
                          R"(VALUES ({id}, %1, %2, NULL, 0.5))")
               .arg(year->Id)
               .arg(ChloridesSulphates));
    Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_fees" ("id", "period_id", "fee_substance_id", "other", "fee") )"
                          R"(VALUES ({id}, %1, %2, -1, 0.0425))")
               .arg(year->Id)
               .arg(ChloridesSulphates));
    const std::optional<double> none;
    EXPECT_EQ(Fees().GetWaterFee(0, 1, *year), std::optional<double>(0)); // a rate of 0 is a rate
    EXPECT_EQ(Fees().GetWaterFee(1, 0, *year), std::optional<double>(0.097));
    EXPECT_EQ(Fees().GetWaterFee(0, 0, *year), none);
    EXPECT_EQ(Fees().GetSludgeFee(ChloridesSulphates, false, *year), std::optional<double>(0.5));
    EXPECT_EQ(Fees().GetSludgeFee(ChloridesSulphates, true, *year), std::optional<double>(0.0425));
    EXPECT_EQ(Fees().GetSludgeFee(OxygenDemand5, false, *year), none);
    // Left as constructed, so it matches no stored period. The reads must answer with an empty
    // result for it.
    TPeriod unknown; // a year the period table does not hold
    EXPECT_EQ(Fees().GetWaterFee(1, 0, unknown), none);

    // The kinds with a rate of the year, named; the supplied rainwater rates are of 2017 and 2018.
    struct TKindCase
    {
        int year;
        bool rainwater;
        qsizetype kinds;
    };
    // The counts are those of the supplied rates, so they change when that data does. Rainwater in
    // 2024 expects an empty list, as kinds without a rate of the year are left out.
    const TKindCase kindCases[] = {{2018, true, 5}, {2024, true, 0}, {2024, false, 19}};
    for (const TKindCase &c : kindCases) {
        QList<TFeeRateRow> kinds;
        if (c.rainwater)
            Fees().GetRainwaterKindRates(*Year(c.year), kinds);
        else
            Fees().GetPoultryKindRates(*Year(c.year), kinds);
        EXPECT_EQ(kinds.size(), c.kinds) << c.year << " " << c.rainwater;
        // An entry without a name or a rate would mean that a kind was listed although it can't be
        // shown or priced.
        for (const TFeeRateRow &kind : kinds) {
            EXPECT_FALSE(kind.name.isEmpty()) << kind.id;
            EXPECT_TRUE(kind.fee.has_value()) << kind.id;
        }
    }
    QList<TFeeRateRow> kinds;
    Fees().GetPoultryKindRates(unknown, kinds);
    EXPECT_TRUE(kinds.isEmpty());
}

TEST_F(FeeWater, ARecordMovedToAnotherPointLeavesBothPointsRecounted)
{
    const int year = Year(2024)->Id;
    // An intake record moved from one water point to another, saved as the editor saves it.
    const int from = Point(year, 0, false);
    // Neither point requires a permit, so the whole intake counts as covered wherever the record
    // is.
    const int to = Point(year, 0, false);
    Intake(from, 100, QStringLiteral("2024-02-01"), 0);
    Recalc(from);
    ASSERT_EQ(PointMasses(from), QStringLiteral("100/0 100/0/0/0 0/0/0/0 b0 s0 w0/0 d0"));
    TFeeWaterUseList uses;
    Fees().GetWaterUseList(*company, *Year(2024), 0, uses);
    ASSERT_EQ(uses.size(), 1u);
    // The bean now names the new point, while the old one is known just from the stored row. The
    // save has to find that row's owner before it overwrites it.
    uses.front()->point = Fees().LookupWatersource(to);
    Fees().SaveWaterUse(uses.front());
    // Only the new point is recounted by hand. The old one must already have been recounted by the
    // save, or it would keep its 100 and the same water would count at both points.
    Recalc(to);
    EXPECT_EQ(PointMasses(from), QStringLiteral("0/0 0/0/0/0 0/0/0/0 b0 s0 w0/0 d0"));
    EXPECT_EQ(PointMasses(to), QStringLiteral("100/0 100/0/0/0 0/0/0/0 b0 s0 w0/0 d0"));

    // A wastewater record moved from one discharge point to another.
    const int river = Receiver(0);
    const int left = Record(year, river, 0);
    const int taken = Record(year, river, 0);
    Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_use" ("id", "sludge_id", "mass", "date") )"
                          R"(VALUES ({id}, %1, 40, '2024-03-01'))")
               .arg(left));
    // The record was created with a total of 0, so its discharge has to be counted once before the
    // move. It requires a permit and has none, which puts the 40 on the uncovered side.
    auto leftBean = std::make_shared<TFeeSludge>();
    leftBean->Id = left;
    Fees().RecalcSludgeMass(leftBean);
    const auto masses = [&](int record) {
        return Figures("fee_sludge", record, QStringLiteral(R"("mass"/"mass_no_decision")"));
    };
    ASSERT_EQ(masses(left), QStringLiteral("0/40"));
    TFeeSludgeUseList discharges;
    Fees().GetSludgeUseList(*company, *Year(2024), 0, discharges);
    ASSERT_EQ(discharges.size(), 1u);
    discharges.front()->record = Fees().LookupFeeSludge(taken);
    // Same rule as for the intake: the save recounts the record that was left, and the one that
    // took the discharge is recounted below.
    Fees().SaveSludgeUse(discharges.front());
    auto takenBean = std::make_shared<TFeeSludge>();
    takenBean->Id = taken;
    Fees().RecalcSludgeMass(takenBean);
    EXPECT_EQ(masses(left), QStringLiteral("0/0"));
    EXPECT_EQ(masses(taken), QStringLiteral("0/40"));
}

TEST_F(FeeWater, TheDifferentiatingFactorPricesTheOxygenDemandsOnly)
{
    const int year = Year(2024)->Id;
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_sludge_fees" WHERE "period_id"=%1)").arg(year));
    // Clears the supplied factors of this kind of wastewater, so that the three rows below are the
    // ones in force.
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_sludge_dif_factor" WHERE "sludge_type"=3)"));
    Authority("0");
    // Code d (3): a factor row for every main indicator, the suspended solids' one included.
    for (const auto &[substance, factor] :
         std::vector<std::pair<int, double>>{{OxygenDemand5, 2.5}, {ChemicalOxygenDemand, 1.5}, {SuspendedSolids, 4}}) {
        Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_fees" ("id", "fee_substance_id", "period_id", "fee", )"
                              R"("other") VALUES ({id}, %1, %2, 2, 0))")
                   .arg(substance)
                   .arg(year));
        Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_dif_factor" ("id", "fee_substance_id", "sludge_type", )"
                              R"("factor") VALUES ({id}, %1, 3, %2))")
                   .arg(substance)
                   .arg(factor));
    }
    const int record = Record(year, Receiver(0), 1000);
    // Record stores sludge type 0, so the kind has to be changed before the lines are calculated,
    // or the factors of type 3 would not apply.
    db.Execute(QStringLiteral(R"(UPDATE "fee_sludge" SET "sludge_type"=3 WHERE "id"=%1)").arg(record));
    for (int substance : {OxygenDemand5, ChemicalOxygenDemand, SuspendedSolids})
        RecordLine(record, substance, 1);
    struct TExpected
    {
        int substance;
        double factor, feeAll;
    };
    // With a rate of 2 for all three, the factors give 2 x 2.5 = 5 and 2 x 1.5 = 3. The stored
    // factor 4 of the suspended solids is ignored: a factor of 0 in the line means that none is
    // used, and the rate stays 2 instead of becoming 0.
    const TExpected expected[] = {{OxygenDemand5, 2.5, 5}, {ChemicalOxygenDemand, 1.5, 3}, {SuspendedSolids, 0, 2}};
    const TFeeSludgeStatsList lines = Lines(record);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->substance_id, expected[i].substance) << i;
        EXPECT_NEAR(lines[i]->factor, expected[i].factor, 1e-9) << i;
        EXPECT_NEAR(lines[i]->fee_all, expected[i].feeAll, 1e-9) << i;
        // The sixfold rate without cover builds on the rate that already has the factor in it, for
        // example 5 x 6 = 30.
        EXPECT_NEAR(lines[i]->fee_all_nd, expected[i].feeAll * 6, 1e-9) << i;
    }
    // 1 kg of each: only the dearest of the main indicators is paid.
    EXPECT_NEAR(lines.front()->max_c, 5, 1e-9);
}

// BOD5 and COD are charged with the shipped differentiating factors of the
// kind of wastewater (§ 10 of the water services rates regulation, Dz.U. 2017
// poz. 2502: code a 0.3 / 0.4, code c 1 / 1) at the stored 2018 rates (4.28,
// 1.71 and suspended solids 0.52 zł/kg); only the dearest of the main
// indicators is paid. 1000 m3 at 30, 120 and 35 mg/dm3 carry 30, 120 and 35
// kg. A kind the acts give no factor (used in farming, 4) shows it missing.
TEST_F(FeeWater, OxygenDemandsAreChargedWithTheShippedFactorsOfTheKindOfWastewater)
{
    // Nothing is cleared or inserted among the rates and factors here, so this test also guards
    // the supplied data of that year.
    const int year = Year(2018)->Id;
    Authority("0");
    struct TCase
    {
        // The kind is the number stored in "sludge_type"; payable is the expected sum in the first
        // line.
        int kind;
        double bod, cod, solids, payable;
        const char *missing; // of the two oxygen demands
    };
    const TCase cases[] = {
        // a: 4.28 x 0.3 x 30 = 38.52; 1.71 x 0.4 x 120 = 82.08; 0.52 x 35 = 18.20
        {0, 38.52, 82.08, 18.20, 82.08, ""},
        // c: 4.28 x 1 x 30 = 128.40; 1.71 x 1 x 120 = 205.20
        {2, 128.40, 205.20, 18.20, 205.20, ""},
        // d: 4.28 x 0.5 x 30 = 64.20; 1.71 x 0.7 x 120 = 143.64
        {3, 64.20, 143.64, 18.20, 143.64, ""},
        // used in farming: no factor, so only the solids are priced
        {4, 0, 0, 18.20, 18.20, "brak współczynnika"},
    };
    for (const TCase &c : cases) {
        // A new record for each kind, with the same three loads, so a difference between the cases
        // comes from the factor alone.
        const int record = Record(year, Receiver(0), 1000);
        db.Execute(QStringLiteral(R"(UPDATE "fee_sludge" SET "sludge_type"=%1 WHERE "id"=%2)").arg(c.kind).arg(record));
        RecordLine(record, OxygenDemand5, 30);
        RecordLine(record, ChemicalOxygenDemand, 120);
        RecordLine(record, SuspendedSolids, 35);
        const TFeeSludgeStatsList lines = Lines(record);
        ASSERT_EQ(lines.size(), 3u) << c.kind;
        EXPECT_NEAR(lines[0]->charge, c.bod, 1e-6) << c.kind;
        EXPECT_NEAR(lines[1]->charge, c.cod, 1e-6) << c.kind;
        EXPECT_NEAR(lines[2]->charge, c.solids, 1e-6) << c.kind;
        // The text has a letter outside Latin-1, so it must be read as UTF-8. A missing factor is
        // reported in the line and its charge stays 0; it is not taken as a factor of 1.
        EXPECT_EQ(lines[0]->missing, QString::fromUtf8(c.missing)) << c.kind;
        EXPECT_EQ(lines[1]->missing, QString::fromUtf8(c.missing)) << c.kind;
        EXPECT_TRUE(lines[2]->missing.isEmpty()) << c.kind;
        // For kind 0 the chemical demand at 82.08 is the dearest, although its rate per kg is the
        // lower of the two oxygen demands. For kind 4 both demands drop out, and the 18.20 of the
        // solids is what remains payable.
        EXPECT_NEAR(lines.front()->max_c, c.payable, 1e-6) << c.kind;
    }
}
