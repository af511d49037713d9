/*
 * Checks that water points, wastewater records, receivers, rainwater areas and poultry farms
 * survive saving, reading and deleting through the fee data access. Helpers build beans or insert
 * rows by SQL; a test then saves through Fees(), reads the data back and compares it with the
 * stored rows. A recurring step saves a bean again as read and expects no column to change. Rows
 * changed by SQL behind the caches play the part of another workstation, which exercises refused
 * saves and reloads. Tables of cases carry lambdas where one check runs on several kinds of
 * record.
 */
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "FeeFixture.h"

#include "AppErrors.h"
#include "ChargesDao.h"
#include "DataServicesUnit.h"
#include "StoredRows.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Ids of substances taken as given: WaterLine and the wastewater test refer to them without
// inserting a row.
constexpr int RecordsOxygenDemand = 93850;
constexpr int RecordsSuspendedSolids = 93852;

// The reads, saves and lists of water points, wastewater records, receivers,
// rainwater areas and poultry farms, written through the fee data access.
class FeeRecords : public FeeTest
{
protected:
    // Tests use ReloadCachedList and LookupCachedBean, which are given a list key and no data
    // access, so the services are attached before a test body runs.
    FeeRecords() { AttachDataServices(Dao()); }

    int PermitRow()
    {
        // Insert fills in {id} and returns the new id, leaving %1 for arg. The row is written by
        // SQL, so no save tells the caches about it.
        return Insert(QStringLiteral(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", "kind", "from_date") )"
                                     R"(VALUES ({id}, %1, 'PW', 2, '2020-01-01'))")
                          .arg(CompanyId));
    }
    TFeeDecisionPtr Permit()
    {
        // The lookup has to find a row that no cached list was told of, also when a test asks for
        // a second permit after the first.
        const int id = PermitRow();
        return Fees().LookupFeeDecision(id);
    }
    TFeeWaterSubstancePtr WaterLine(int id, int substance, double rate)
    {
        // The substance is a bare bean with an id, which is enough for the save to link the line.
        // A negative id marks a new line that gets its real id from the save.
        auto line = std::make_shared<TFeeWaterSubstance>();
        line->Id = id;
        line->substance = std::make_shared<TFeeSubstance>();
        line->substance->Id = substance;
        line->rate = rate;
        return line;
    }
    TFeeWatersourcePtr NewPoint(const QString &name, int year = 2024)
    {
        // Not saved here, so a test can add permits, substances or another department first.
        auto point = std::make_shared<TFeeWatersource>();
        point->name = name;
        point->company = company;
        point->period = Year(year);
        point->department = Fees().LookupDepartment(DepartmentId);
        point->source_type = 0;
        point->treatment_type = 1;
        point->treatment_factor = 1.25;
        point->decision_required = true;
        return point;
    }
    TFeeSludgePtr NewRecord(const QString &name, const TFeeReceiverPtr &receiver)
    {
        // Not saved either. The receiver may be null, as in some of the list cases; one that is
        // given comes from NewReceiver and is stored already.
        auto record = std::make_shared<TFeeSludge>();
        record->name = name;
        record->company = company;
        record->period = Year(2024);
        record->department = Fees().LookupDepartment(DepartmentId);
        record->receiver = receiver;
        record->sludge_type = 2;
        record->decision_required = true;
        return record;
    }
    TFeeReceiverPtr NewReceiver(int kind = 0)
    {
        // Unlike points and records, a receiver is saved at once, because the row that refers to
        // it needs its id.
        auto receiver = std::make_shared<TFeeReceiver>();
        // Names of new receivers and areas are unique within the company.
        receiver->name = QStringLiteral("Wisła %1").arg(++named);
        receiver->address = QStringLiteral("km 12");
        receiver->kind = kind;
        receiver->company = company;
        Fees().SaveFeeReceiver(receiver);
        return receiver;
    }
    // Shared by receivers and areas and never reset, so the generated names do not repeat within a
    // test. NewArea raises it twice: the first area is Parking 1 and its receiver Wisła 2.
    // GoogleTest builds the fixture anew for each test, which starts the count at 0 again.
    int named = 0;
    int Kind(const char *table)
    {
        // The text column is called description in the poultry table and name in the other table
        // passed here. The table name is wrapped in QByteArray so that the comparison is by
        // content, not by pointer.
        return Insert(QStringLiteral(R"(INSERT INTO "%1" ("id", "%2") VALUES ({id}, 'Rodzaj'))")
                          .arg(QLatin1StringView(table),
                               QLatin1StringView(QByteArray(table) == "fee_poultry_kind" ? "description" : "name")));
    }
    TFeeRainwaterAreaPtr NewArea(const QDate &start, const QDate &end)
    {
        // The area itself is left unsaved, but its kind and its receiver are stored by this call,
        // and they stay even if the area's save is refused. Invalid dates mean no start or no end.
        auto area = std::make_shared<TFeeRainwaterArea>();
        area->name = QStringLiteral("Parking %1").arg(++named);
        area->company = company;
        area->department = Fees().LookupDepartment(DepartmentId);
        area->kind = std::make_shared<TFeeRainwaterKind>();
        area->kind->Id = Kind("fee_rainwater_kind");
        area->receiver = NewReceiver();
        area->area = 1000;
        area->start_date = start;
        area->end_date = end;
        return area;
    }
    // A new farm's name must be free among the company's live farms.
    TPoultryPtr NewFarm(const TPoultryKindList &kinds, const QString &name = QStringLiteral("Kurnik"))
    {
        // The farm is saved before it is returned, so a change made afterwards needs another
        // SavePoultry.
        auto farm = std::make_shared<TPoultry>();
        farm->name = name;
        farm->company = company;
        farm->department = Fees().LookupDepartment(DepartmentId);
        farm->decision_required = true;
        farm->kinds = kinds;
        Fees().SavePoultry(farm);
        return farm;
    }
    TPoultryKindList PoultryKinds(int count)
    {
        // The rows are inserted first, then the kinds are read, and then they are looked up by id.
        // The list filled in between is not used itself; reading it after the inserts lets the
        // lookups find the new kinds. The result keeps the order of insertion.
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(Kind("fee_poultry_kind"));
        TPoultryKindList all;
        Fees().GetPoultryKinds(all);
        TPoultryKindList kinds;
        for (int id : ids)
            kinds.push_back(Fees().LookupPoultryKind(id));
        return kinds;
    }
    // Holds the whole stored row, so ChangedColumns can name the columns that a later save
    // altered.
    TStoredRow Row(const char *table, int id) { return StoredRow(QLatin1StringView(table), QStringLiteral("id"), id); }
    // The rows of a table an owner column names, as "id:deleted" in id order.
    QString OwnedRows(const char *table, const char *owner, int id, const char *value)
    {
        // The value column is shown with the flag: a rate of 3.5 on a deleted line reads
        // 3.500000000000000:-1. The inner query sorts, so that LIST joins the values in id order.
        // An owner without rows yields an empty string.
        return db.ScalarText(QStringLiteral(R"(SELECT LIST(v, ' ') FROM (SELECT "%3" || ':' || "deleted" AS v FROM )"
                                            R"("%1" WHERE "%2"=%4 ORDER BY "id"))")
                                 .arg(QLatin1StringView(table), QLatin1StringView(owner), QLatin1StringView(value))
                                 .arg(id));
    }
    QString Links(const char *table, const char *owner, const char *other, int id)
    {
        // Gives the other side's ids in the order the links were written, as later links get
        // higher ids. Passing id as the other column gives the link rows' own ids, which tells
        // replaced rows from kept ones.
        return db.ScalarText(QStringLiteral(R"(SELECT LIST(v, ' ') FROM (SELECT "%3" AS v FROM "%1" WHERE "%2"=%4 )"
                                            R"(ORDER BY "id"))")
                                 .arg(QLatin1StringView(table), QLatin1StringView(owner), QLatin1StringView(other))
                                 .arg(id));
    }
};

// ================================================================ water points

TEST_F(FeeRecords, WaterPointWithItsRowsIsOneWriteAndReadsBackAsSaved)
{
    // Two permits, linked below with the later one first, so that the order given can be told from
    // an order by id.
    const TFeeDecisionPtr first = Permit();
    const TFeeDecisionPtr second = Permit();
    ASSERT_TRUE(first && second);
    auto point = NewPoint(QStringLiteral("Studnia głębinowa"));
    point->street = QStringLiteral("Leśna");
    point->house_nr = QStringLiteral("12a");
    point->flat_nr = QStringLiteral("3");
    point->postal_code = QStringLiteral("00-950");
    point->city = QStringLiteral("Łódź");
    point->decisions = {second, first};
    point->substances = {WaterLine(-2, RecordsSuspendedSolids, 3.5), WaterLine(-3, RecordsOxygenDemand, 7)};
    Fees().SaveFeeWatersource(point);
    ASSERT_GT(point->Id, 0);
    EXPECT_GT(point->substances[0]->Id, 0);
    EXPECT_EQ(Links("fee_watersource_to_dec", "watersource_id", "decision_id", point->Id),
              QStringLiteral("%1 %2").arg(second->Id).arg(first->Id));

    // A fresh bean with the id alone: whatever it holds after the call was read, not left over
    // from the save.
    auto again = std::make_shared<TFeeWatersource>();
    again->Id = point->Id;
    Fees().GetFeeWatersource(again);
    EXPECT_EQ(std::make_tuple(again->name, again->source_type, again->treatment_type, again->treatment_factor,
                              again->decision_required, IdOf(again->department)),
              std::make_tuple(point->name, 0, 1, 1.25, true, DepartmentId));
    EXPECT_EQ(QStringList({again->street, again->house_nr, again->flat_nr, again->postal_code, again->city}),
              QStringList({"Leśna", "12a", "3", "00-950", "Łódź"}));
    EXPECT_EQ(IdsOf(again->decisions), std::vector<int>({second->Id, first->Id}));
    ASSERT_EQ(again->substances.size(), 2u);
    // Lines come back in the order saved, so the second one is the oxygen demand at rate 7, under
    // the id the save gave it.
    EXPECT_EQ(again->substances[1]->Id, point->substances[1]->Id);
    EXPECT_EQ(IdOf(again->substances[1]->substance), RecordsOxygenDemand);
    EXPECT_EQ(again->substances[1]->rate, 7);

    // Stored again as read: every column of the point and of its rows stays.
    const TStoredRow before = Row("fee_watersource", point->Id);
    const QString lines = OwnedRows("fee_emission_tech_sub_to_water", "fee_watersource_id", point->Id, "rate");
    // The save must write back exactly what was read; a field lost in reading would show up here
    // as a changed column.
    Fees().SaveFeeWatersource(again);
    EXPECT_EQ(ChangedColumns(before, Row("fee_watersource", point->Id)), QStringList());
    EXPECT_EQ(OwnedRows("fee_emission_tech_sub_to_water", "fee_watersource_id", point->Id, "rate"), lines);

    // A row removed in the editor is deleted by flag, a new one inserted.
    again->substances[0]->Deleted = true;
    again->substances.push_back(WaterLine(-4, RecordsSuspendedSolids, 1));
    Fees().SaveFeeWatersource(again);
    EXPECT_TRUE(again->substances[0]->Removed);
    // Three rows remain in the table: 3.5 flagged -1, 7 untouched and the new 1, in the order of
    // their ids.
    EXPECT_EQ(OwnedRows("fee_emission_tech_sub_to_water", "fee_watersource_id", point->Id, "rate"),
              QStringLiteral("3.500000000000000:-1 7.000000000000000:0 1.000000000000000:0"));

    // The save is one write: a row changed on another workstation since the
    // read refuses it, and the point keeps its name and permits.
    auto stale = std::make_shared<TFeeWatersource>();
    // Read after the edit, so it matches the stored rows until the statement below sets the first
    // line's rate to 8 behind it.
    stale->Id = point->Id;
    Fees().GetFeeWatersource(stale);
    db.Execute(QStringLiteral(R"(UPDATE "fee_emission_tech_sub_to_water" SET "rate"=8 WHERE "id"=%1)")
                   .arg(stale->substances[0]->Id));
    // Name, permits and line are all changed, but it is the line that collides. If the parts were
    // written without a common transaction, the new name or the shorter permit list could get
    // through before the refusal.
    stale->name = QStringLiteral("Inna");
    stale->decisions = {first};
    stale->substances[0]->rate = 9;
    EXPECT_FALSE(ErrorOf([&] { Fees().SaveFeeWatersource(stale); }).isEmpty());
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "name" FROM "fee_watersource" WHERE "id"=%1)").arg(point->Id)),
              point->name);
    EXPECT_EQ(Links("fee_watersource_to_dec", "watersource_id", "decision_id", point->Id),
              QStringLiteral("%1 %2").arg(second->Id).arg(first->Id));
}

// A row describes one department with one point and, if asked, a record linking the point or a
// record of the department. Both functions checked are named Count but answer yes or no: the first
// is true when no live record links the point, the second when a live point or record in the
// commune sits in a department without an authority.
TEST_F(FeeRecords, WaterPointLinksAndDepartmentsWithoutAnAuthority)
{
    const int commune = 10101;
    const int authority =
        Insert(QStringLiteral(R"(INSERT INTO "fee_rzgw" ("id", "name", "other") VALUES ({id}, 'RZGW', '0'))"));
    struct TCase
    {
        const char *what;
        bool recordDeleted;    // of the record linking the point
        bool linked;           // a record links the point
        bool departmentRzgw;   // the department of the unit has an authority
        bool pointDeleted;     // the department's point
        bool recordInUnit;     // the department has a live wastewater record too
        bool free;             // no live record links the point
        bool missingAuthority; // a point or record of the unit lacks its authority
    };
    const TCase cases[] = {
        {"no link, a live point", false, false, false, false, false, true, true},
        {"linked by a live record", false, true, false, false, false, false, true},
        {"linked by a deleted record only", true, true, false, false, false, true, true},
        {"the department has its authority", false, false, true, false, false, true, false},
        {"the point deleted", false, false, false, true, false, true, false},
        {"the point deleted, a record of the unit", false, false, false, true, true, true, true},
    };
    for (const TCase &c : cases) {
        // Flags the departments of earlier cases as deleted, since they share the commune;
        // otherwise a case that lacks an authority could make the later ones answer true as well.
        db.Execute(QStringLiteral(R"(UPDATE "department" SET "deleted"=-1 WHERE "commune_id"=%1)").arg(commune));
        // The authority is put in as text, either its id or the word NULL, because arg builds the
        // statement and no parameters are bound.
        const int department =
            Insert(QStringLiteral(R"(INSERT INTO "department" ("id", "company_id", "name", "commune_id", "rzgw_id", )"
                                  R"("deleted") VALUES ({id}, %1, 'Ujęcie', %2, %3, 0))")
                       .arg(CompanyId)
                       .arg(commune)
                       .arg(c.departmentRzgw ? QString::number(authority) : QStringLiteral("NULL")));
        auto point = NewPoint(QStringLiteral("Studnia"));
        point->department = Fees().LookupDepartment(department);
        Fees().SaveFeeWatersource(point);
        if (c.pointDeleted)
            Fees().DeleteFeeWatersource(point);
        // The linking record belongs to the fixture's department, not to the new one, so the link
        // is tested apart from a record of the unit, which recordInUnit adds below.
        if (c.linked) {
            auto record = NewRecord(QStringLiteral("Wylot"), NewReceiver());
            record->watersources = {point};
            Fees().SaveFeeSludge(record);
            if (c.recordDeleted)
                Fees().DeleteFeeSludge(record);
        }
        // Here the record moves into the new department but links no point. In the last case the
        // point is deleted, so this record alone has to make the missing authority count.
        if (c.recordInUnit) {
            auto record = NewRecord(QStringLiteral("Wylot"), NewReceiver());
            record->department = point->department;
            Fees().SaveFeeSludge(record);
        }
        EXPECT_EQ(Fees().CountFeeWatersourceSludgeLinks(*point), c.free) << c.what;
        EXPECT_EQ(Fees().CountWaterSourcesInArea(*company, *Year(2024), 0, commune), c.missingAuthority) << c.what;
        // The same question with 1 instead of 0 as the third argument must find none of these
        // rows.
        EXPECT_FALSE(Fees().CountWaterSourcesInArea(*company, *Year(2024), 1, commune)) << c.what;
        EXPECT_EQ(point->Removed, c.pointDeleted) << c.what;
    }
}

// ================================================================ wastewater records

TEST_F(FeeRecords, WastewaterRecordWithItsLinksReadsBackAsSaved)
{
    const TFeeDecisionPtr permit = Permit();
    auto well = NewPoint(QStringLiteral("Studnia"));
    auto river = NewPoint(QStringLiteral("Rzeka"));
    // The points are saved first because the links store their ids. The river gets the higher id,
    // yet it is linked first below, so the read must follow the order of the links.
    Fees().SaveFeeWatersource(well);
    Fees().SaveFeeWatersource(river);
    auto record = NewRecord(QStringLiteral("Wylot do rzeki"), NewReceiver(1));
    record->decisions = {permit};
    record->watersources = {river, well};
    auto line = std::make_shared<TFeeSludgeSubstance>();
    line->Id = -2;
    line->substance = std::make_shared<TFeeSubstance>();
    line->substance->Id = RecordsSuspendedSolids;
    line->rate = 40;
    record->substances = {line};
    Fees().SaveFeeSludge(record);
    ASSERT_GT(record->Id, 0);
    EXPECT_EQ(Links("fee_sludge_to_watersource", "sludge_id", "watersource_id", record->Id),
              QStringLiteral("%1 %2").arg(river->Id).arg(well->Id));

    auto again = std::make_shared<TFeeSludge>();
    again->Id = record->Id;
    Fees().GetFeeSludge(again);
    EXPECT_EQ(std::make_tuple(again->name, again->sludge_type, again->decision_required, IdOf(again->receiver),
                              IdOf(again->department)),
              std::make_tuple(record->name, 2, true, IdOf(record->receiver), DepartmentId));
    EXPECT_EQ(IdsOf(again->decisions), std::vector<int>({permit->Id}));
    EXPECT_EQ(IdsOf(again->watersources), std::vector<int>({river->Id, well->Id}));
    ASSERT_EQ(again->substances.size(), 1u);
    EXPECT_EQ(again->substances[0]->rate, 40);

    // Saving the record as read must change no column and must leave the links in their order.
    const TStoredRow before = Row("fee_sludge", record->Id);
    Fees().SaveFeeSludge(again);
    EXPECT_EQ(ChangedColumns(before, Row("fee_sludge", record->Id)), QStringList());
    EXPECT_EQ(Links("fee_sludge_to_watersource", "sludge_id", "watersource_id", record->Id),
              QStringLiteral("%1 %2").arg(river->Id).arg(well->Id));

    // A deleted water point is no longer a link of the record read.
    Fees().DeleteFeeWatersource(river);
    // Reads into the bean used before: its list of points has to be replaced, not added to, and
    // the river dropped although the link was written earlier.
    Fees().GetFeeSludge(again);
    EXPECT_EQ(IdsOf(again->watersources), std::vector<int>({well->Id}));
}

// Rates are looked up by period and by what they are charged for. A missing rate has to come back
// as no value, which a caller can tell from a rate of 0.
TEST_F(FeeRecords, RatesOfThePeriod)
{
    // Two years get a rate for the same water and purpose, 0.5 in 2024 and 0.4 in 2023, so an
    // answer from the wrong period shows up.
    const int now = Year(2024)->Id;
    const int before = Year(2023)->Id;
    // A kind of water and a substance no supplied rate names.
    for (const auto &[period, purpose, fee] : {std::tuple(now, 1, 0.5), std::tuple(before, 1, 0.4)})
        Insert(QStringLiteral(R"(INSERT INTO "fee_watersource_fees" ("id", "period_id", "source_type", "use_type", )"
                              R"("fee") VALUES ({id}, %1, 7, %2, %3))")
                   .arg(period)
                   .arg(purpose)
                   .arg(fee));
    const int substance = Insert(QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub" ("id", "code", "description") )"
                                                R"(VALUES ({id}, 'X', 'Próbna'))"));
    // The other column separates two rates of the same substance and period: NULL marks the common
    // one, 1.1, and -1 the one returned when GetSludgeFee is asked with true, 2.2.
    for (const auto &[other, fee] : {std::tuple(QStringLiteral("NULL"), 1.1), std::tuple(QStringLiteral("-1"), 2.2)})
        Insert(QStringLiteral(R"(INSERT INTO "fee_sludge_fees" ("id", "fee_substance_id", "period_id", "fee", )"
                              R"("other") VALUES ({id}, %1, %2, %3, %4))")
                   .arg(substance)
                   .arg(now)
                   .arg(fee)
                   .arg(other));
    const int rainKind = Kind("fee_rainwater_kind");
    Insert(QStringLiteral(R"(INSERT INTO "fee_rainwater_fees" ("id", "period_id", "kind_id", "fee") VALUES ({id}, %1, )"
                          R"(%2, 0.29))")
               .arg(now)
               .arg(rainKind));
    // Answers the rate of the new kind for a year, or no value if the year's list has none. The
    // kinds are read before the rates, so that rate rows and lookup can refer to the same kind
    // beans.
    const auto rainwaterRate = [&](int year) {
        TFeeRainwaterKindList kinds;
        Fees().GetFeeRainwaterKindList(kinds);
        TRainwaterKindFeeList fees;
        Fees().GetRainwaterKindFeeList(Year(year), fees);
        // Matching is by pointer. The second condition keeps a rate without a kind from matching a
        // failed lookup, as both would be null.
        for (const auto &fee : fees)
            if (fee->kind == Fees().LookupRainwaterKind(rainKind) && fee->kind)
                return std::optional<double>(fee->fee);
        return std::optional<double>();
    };
    // The rate is a function and not a value, so the call is made inside the loop and a failure is
    // reported with the row's name.
    struct TCase
    {
        const char *what;
        std::function<std::optional<double>()> rate;
        std::optional<double> expected;
    };
    const TCase cases[] = {
        {"water, this year", [&] { return Fees().GetWaterFee(7, 1, *Year(2024)); }, 0.5},
        {"water, the year before", [&] { return Fees().GetWaterFee(7, 1, *Year(2023)); }, 0.4},
        {"water, a purpose without a rate", [&] { return Fees().GetWaterFee(7, 2, *Year(2024)); }, std::nullopt},
        {"wastewater, the common rate", [&] { return Fees().GetSludgeFee(substance, false, *Year(2024)); }, 1.1},
        {"wastewater, the other authorities' rate", [&] { return Fees().GetSludgeFee(substance, true, *Year(2024)); },
         2.2},
        {"wastewater, a year without rates", [&] { return Fees().GetSludgeFee(substance, false, *Year(2023)); },
         std::nullopt},
        {"rainwater, the kind's rate", [&] { return rainwaterRate(2024); }, 0.29},
        {"rainwater, a year without rates", [&] { return rainwaterRate(2023); }, std::nullopt},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.rate(), c.expected) << c.what;
}

// ================================================================ lists

TEST_F(FeeRecords, DeletedRowsLeaveTheirLists)
{
    // Each case makes two rows through the saves, deletes the second through
    // its delete and answers the ids its list then holds.
    struct TCase
    {
        const char *what;
        // Answers the ids in the list, then the id that must be there, then the id that must not.
        std::function<std::tuple<std::vector<int>, int, int>()> run;
    };
    // Saves a use of a point, dated inside the year the list is asked for. is_sludge is set so
    // that the list can be checked for giving it back.
    const auto intake = [&](const TFeeWatersourcePtr &point) {
        auto use = std::make_shared<TFeeWaterUse>();
        use->point = point;
        use->mass = 12.5;
        use->date = QDate(2024, 3, 1);
        use->is_sludge = true;
        Fees().SaveWaterUse(use);
        return use;
    };
    const auto discharge = [&](const TFeeSludgePtr &record) {
        auto use = std::make_shared<TFeeSludgeUse>();
        use->record = record;
        use->mass = 3;
        use->date = QDate(2024, 4, 1);
        Fees().SaveSludgeUse(use);
        return use;
    };
    // The cases share one database and run in order, so rows of earlier ones may still be listed.
    // The final check therefore looks for two ids instead of comparing whole lists.
    const TCase cases[] = {
        {"water points",
         [&] {
             auto kept = NewPoint(QStringLiteral("A")), gone = NewPoint(QStringLiteral("B"));
             Fees().SaveFeeWatersource(kept);
             Fees().SaveFeeWatersource(gone);
             Fees().DeleteFeeWatersource(gone);
             TFeeWatersourceList list;
             Fees().GetFeeWatersourceList(company, Year(2024), 0, list);
             return std::tuple(IdsOf(list), kept->Id, gone->Id);
         }},
        {"water uses",
         [&] {
             auto point = NewPoint(QStringLiteral("A"));
             Fees().SaveFeeWatersource(point);
             auto kept = intake(point), gone = intake(point);
             EXPECT_TRUE(Fees().DeleteWaterUse(gone));
             TFeeWaterUseList list;
             Fees().GetWaterUseList(*company, *Year(2024), 0, list);
             // at(0) throws if the list came back empty instead of reading out of range, and the
             // use found there must name the point it was saved for.
             EXPECT_EQ(IdOf(list.at(0)->point), point->Id);
             EXPECT_TRUE(list.at(0)->is_sludge);
             return std::tuple(IdsOf(list), kept->Id, gone->Id);
         }},
        {"wastewater records",
         [&] {
             // The kept record has a receiver and the deleted one has none, so saving without a
             // receiver is covered as well.
             auto kept = NewRecord(QStringLiteral("A"), NewReceiver()), gone = NewRecord(QStringLiteral("B"), nullptr);
             Fees().SaveFeeSludge(kept);
             Fees().SaveFeeSludge(gone);
             EXPECT_TRUE(Fees().DeleteFeeSludge(gone));
             TFeeSludgeList list;
             Fees().GetFeeSludgeList(company, Year(2024), 0, list);
             EXPECT_EQ(IdOf(list.at(0)->receiver), IdOf(kept->receiver));
             return std::tuple(IdsOf(list), kept->Id, gone->Id);
         }},
        {"wastewater uses",
         [&] {
             auto record = NewRecord(QStringLiteral("A"), nullptr);
             Fees().SaveFeeSludge(record);
             auto kept = discharge(record), gone = discharge(record);
             EXPECT_TRUE(Fees().DeleteSludgeUse(gone));
             TFeeSludgeUseList list;
             Fees().GetSludgeUseList(*company, *Year(2024), 0, list);
             return std::tuple(IdsOf(list), kept->Id, gone->Id);
         }},
        {"receivers",
         [&] {
             auto kept = NewReceiver(), gone = NewReceiver(3);
             EXPECT_TRUE(Fees().DeleteFeeReceiver(gone));
             TFeeReceiverList list;
             Fees().GetFeeReceiverList(company, list);
             // Searched by id, since the receiver saved by the wastewater case is in the company's
             // list too. The bean has to be the very object the lookup returns.
             const auto listed =
                 std::find_if(list.begin(), list.end(), [&](const auto &r) { return r->Id == kept->Id; });
             EXPECT_TRUE(listed != list.end() && Fees().LookupFeeReceiver(kept->Id) == *listed)
                 << "the list is the cached list";
             return std::tuple(IdsOf(list), kept->Id, gone->Id);
         }},
        {"rainwater areas",
         [&] {
             // Both areas have neither start nor end, and the kept one must be listed all the
             // same.
             auto kept = NewArea({}, {}), gone = NewArea({}, {});
             Fees().SaveFeeRainwaterArea(kept);
             Fees().SaveFeeRainwaterArea(gone);
             EXPECT_TRUE(Fees().DeleteFeeRainwaterArea(gone));
             TFeeRainwaterAreaList list;
             Fees().GetFeeRainwaterAreaList(company, list);
             return std::tuple(IdsOf(list), kept->Id, gone->Id);
         }},
        {"poultry farms",
         [&] {
             auto kept = NewFarm({}, QStringLiteral("Kurnik A")), gone = NewFarm({}, QStringLiteral("Kurnik B"));
             Fees().DeletePoultry(gone);
             TPoultryList list;
             Fees().GetPoultryList(*company, list);
             return std::tuple(IdsOf(list), kept->Id, gone->Id);
         }},
        {"poultry data rows",
         [&] {
             // Two kinds on the farm make GetPoultryData answer two rows before any data is
             // stored; the farm left by the case before has no kinds and adds none. Saving both
             // rows gives them ids, so the second can be deleted.
             auto farm = NewFarm(PoultryKinds(2), QStringLiteral("Kurnik C"));
             TPoultryList farms;
             Fees().GetPoultryList(*company, farms);
             TPoultryDataList rows;
             Fees().GetPoultryData(*company, Year(2024), 0, rows);
             for (const auto &row : rows)
                 Fees().SavePoultryData(row);
             Fees().DeletePoultryData(rows.at(1));
             // The id is kept before the same list is read again, because the second kind then
             // comes back as a row without stored data.
             const int gone = rows.at(1)->Id;
             EXPECT_TRUE(rows.at(1)->Removed);
             Fees().GetPoultryData(*company, Year(2024), 0, rows);
             return std::tuple(IdsOf(rows), rows.at(0)->Id, gone);
         }},
    };
    for (const TCase &c : cases) {
        const auto [ids, kept, gone] = c.run();
        // Without a stored id nothing would have been saved, and the two searches below would
        // prove little.
        EXPECT_GT(kept, 0) << c.what;
        EXPECT_NE(std::find(ids.begin(), ids.end(), kept), ids.end()) << c.what;
        EXPECT_EQ(std::find(ids.begin(), ids.end(), gone), ids.end()) << c.what;
    }
}

// A list read again gives the cached beans their rows' new columns and keeps
// what was loaded into them; each row names its receiver as stored, also one
// stored after the receivers were cached (the miss reloads them).
TEST_F(FeeRecords, ListsReadAgainKeepTheirCachedBeansAndFindTheirReceivers)
{
    // What one list read gave: whether the first row is still the cached object, its name, how
    // many loaded lines it kept, the name of its receiver, and the receiver of the second row.
    // readAgain fills the fields in this order.
    struct TOutcome
    {
        bool sameBean = false;
        QString name;
        std::size_t keptLines = 0;
        QString firstReceiverName;
        TFeeReceiverPtr secondReceiver;
    };
    struct TCase
    {
        const char *what;
        const char *table;
        // Stores two rows; answers their ids.
        std::function<std::pair<int, int>()> store;
        // Caches the list and gives the first bean a loaded line.
        std::function<void(int first)> cache;
        std::function<TOutcome(int first, int second)> readAgain;
    };
    const TCase cases[] = {
        {"wastewater records", "fee_sludge",
         [&] {
             auto first = NewRecord(QStringLiteral("A"), NewReceiver());
             auto second = NewRecord(QStringLiteral("B"), NewReceiver());
             Fees().SaveFeeSludge(first);
             Fees().SaveFeeSludge(second);
             return std::pair(first->Id, second->Id);
         },
         [&](int first) {
             // The empty bean pushed here serves as a marker: if the next list read rebuilt or
             // cleared the record, it would be gone.
             ReloadCachedList(clkFeeSludges);
             LookupCachedBean<TFeeSludge>(clkFeeSludges, first)
                 ->watersources.push_back(std::make_shared<TFeeWatersource>());
         },
         [&](int first, int second) {
             // Taken before the list is read, so that the comparison shows whether the read kept
             // this object.
             const TFeeSludgePtr cached = LookupCachedBean<TFeeSludge>(clkFeeSludges, first);
             TFeeSludgeList list;
             Fees().GetFeeSludgeList(company, Year(2024), 0, list);
             // Both ids have to be in the list, as the search result is dereferenced directly.
             const auto at = [&](int id) {
                 return *std::find_if(list.begin(), list.end(), [id](const auto &r) { return r->Id == id; });
             };
             return TOutcome{at(first) == cached, at(first)->name, at(first)->watersources.size(),
                             at(first)->receiver ? at(first)->receiver->name : QString(), at(second)->receiver};
         }},
        {"rainwater areas", "fee_rainwater_area",
         [&] {
             auto first = NewArea({}, {}), second = NewArea({}, {});
             Fees().SaveFeeRainwaterArea(first);
             Fees().SaveFeeRainwaterArea(second);
             return std::pair(first->Id, second->Id);
         },
         [&](int first) {
             // The same steps as for the records, with an empty entry in periods as the marker.
             ReloadCachedList(clkFeeRainwaterAreas);
             LookupCachedBean<TFeeRainwaterArea>(clkFeeRainwaterAreas, first)
                 ->periods.push_back(std::make_shared<TFeeRainwaterToPeriod>());
         },
         [&](int first, int second) {
             const TFeeRainwaterAreaPtr cached = LookupCachedBean<TFeeRainwaterArea>(clkFeeRainwaterAreas, first);
             TFeeRainwaterAreaList list;
             Fees().GetFeeRainwaterAreaList(company, list);
             const auto at = [&](int id) {
                 return *std::find_if(list.begin(), list.end(), [id](const auto &r) { return r->Id == id; });
             };
             return TOutcome{at(first) == cached, at(first)->name, at(first)->periods.size(),
                             at(first)->receiver ? at(first)->receiver->name : QString(), at(second)->receiver};
         }},
    };
    for (const TCase &c : cases) {
        const auto [first, second] = c.store();
        // The order carries the test: store the rows, cache the receivers, cache the list, and
        // then change the tables by SQL. Made earlier, the changes would already be in the caches
        // and the reads below would prove nothing.
        ReloadCachedList(clkFeeReceivers);
        c.cache(first);
        db.Execute(QStringLiteral(R"(UPDATE "%1" SET "name"='Nowa nazwa' WHERE "id"=%2)")
                       .arg(QLatin1StringView(c.table))
                       .arg(first));
        // The receiver's name ends in the first row's id, Dopływ 17 for id 17, which lets the
        // check below rebuild it. The receivers are cached already, so the list read meets an id
        // it does not know.
        const int added = Insert(QStringLiteral(R"(INSERT INTO "fee_receiver" ("id", "company_id", "name", "kind", )"
                                                R"("deleted") VALUES ({id}, %1, 'Dopływ %2', 0, 0))")
                                     .arg(CompanyId)
                                     .arg(first));
        db.Execute(QStringLiteral(R"(UPDATE "%1" SET "fee_receiver_id"=%2 WHERE "id"=%3)")
                       .arg(QLatin1StringView(c.table))
                       .arg(added)
                       .arg(second));
        const TOutcome read = c.readAgain(first, second);
        EXPECT_TRUE(read.sameBean) << c.what;
        EXPECT_EQ(read.name, QStringLiteral("Nowa nazwa")) << c.what;
        // The one line is the marker: 0 would mean it was lost, 2 that the list read added a line
        // of its own.
        EXPECT_EQ(read.keptLines, 1u) << c.what;
        // The first row's receiver was cached before, so it must come with its real name and not
        // as a bean that knows just an id.
        EXPECT_TRUE(read.firstReceiverName.startsWith(QStringLiteral("Wisła "))) << c.what << ": a placeholder";
        ASSERT_TRUE(read.secondReceiver) << c.what;
        EXPECT_EQ(read.secondReceiver->Id, added) << c.what;
        EXPECT_EQ(read.secondReceiver->name, QStringLiteral("Dopływ %1").arg(first)) << c.what << ": a placeholder";
        // The reload on the miss has to leave one bean for the receiver, shared by the row and the
        // cache.
        EXPECT_EQ(read.secondReceiver, Fees().LookupFeeReceiver(added)) << c.what;
    }
}

// ================================================================ receivers and rainwater areas

// The editors check a new name against the cached list only: one stored
// meanwhile on another workstation (here, by another connection's cache
// never reloaded) is found again in the write, blanks aside.
TEST_F(FeeRecords, ANewReceiverOrAreaNamedLikeAStoredOneIsRefusedByTheWrite)
{
    const auto receiver = NewReceiver();
    const auto area = NewArea(QDate(2024, 1, 1), {});
    Fees().SaveFeeRainwaterArea(area);
    // The names as stored before the attempts, with their deleted flags, kept for the comparison
    // at the end.
    const QString receivers = OwnedRows("fee_receiver", "company_id", company->Id, "name");
    const QString areas = OwnedRows("fee_rainwater_area", "company_id", company->Id, "name");
    struct TCase
    {
        const char *what;
        std::function<void()> save;
        QString message;
    };
    const TCase cases[] = {
        {"a receiver",
         [&] {
             // A copy with id 0 is a new receiver to the save. Its name differs from the stored
             // one by a blank on either side, which must still count as the same name.
             auto twin = std::make_shared<TFeeReceiver>(*receiver);
             twin->Id = 0;
             twin->name = QStringLiteral(" ") + receiver->name + QStringLiteral(" ");
             Fees().SaveFeeReceiver(twin);
         },
         QStringLiteral("Istnieje już zbiornik o takiej nazwie")},
        {"a rainwater area",
         [&] {
             // NewArea stores a kind and a receiver of its own before the area's save is refused,
             // which matters for the last check.
             auto twin = NewArea(QDate(2024, 1, 1), {});
             twin->name = area->name + QStringLiteral("  ");
             Fees().SaveFeeRainwaterArea(twin);
         },
         QStringLiteral("Istnieje już teren o takiej nazwie.")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by type: the refusal has to be an ERecordChanged with exactly the expected
        // message. If the save returns normally, the failure is recorded instead.
        try {
            c.save();
            ADD_FAILURE() << "stored";
        } catch (const ERecordChanged &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Neither twin stored (the second area's own new receiver is).
    EXPECT_EQ(OwnedRows("fee_rainwater_area", "company_id", company->Id, "name"), areas);
    // OwnedRows sorts by id, so the receiver made for the refused area stands at the end, and the
    // names kept earlier must be the unchanged beginning.
    EXPECT_TRUE(OwnedRows("fee_receiver", "company_id", company->Id, "name").startsWith(receivers));
}

// An empty date is stored as a fixed distant day, 1899-12-31 for the start and 2091-08-25 for the
// end, and has to be read back as empty. The table goes through no dates, a start alone, and both.
TEST_F(FeeRecords, RainwaterAreaDatesAndDayRowsKeptBySaves)
{
    struct TCase
    {
        const char *what;
        QDate start, end;
        const char *stored; // start/end as the columns hold them
    };
    const TCase cases[] = {
        {"no dates", {}, {}, "1899-12-31/2091-08-25"},
        {"from a day, open-ended", QDate(2024, 3, 15), {}, "2024-03-15/2091-08-25"},
        {"both dates", QDate(2024, 3, 15), QDate(2024, 4, 10), "2024-03-15/2024-04-10"},
    };
    for (const TCase &c : cases) {
        auto area = NewArea(c.start, c.end);
        area->decision = Permit();
        area->decision_required = true;
        area->no_decision = false;
        Fees().SaveFeeRainwaterArea(area);
        // The save must leave the bean's own dates as they were, empty ones included, though the
        // row holds the fixed days.
        EXPECT_EQ(std::make_pair(area->start_date, area->end_date), std::make_pair(c.start, c.end)) << c.what;
        EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "start_date" || '/' || "end_date" FROM "fee_rainwater_area" )"
                                               R"(WHERE "id"=%1)")
                                    .arg(area->Id)),
                  QLatin1StringView(c.stored))
            << c.what;
        // Writes the day rows of the year for the company's areas. They are derived from the
        // dates, so a save that changes nothing must leave them as they are.
        Fees().RebuildFeeRainwaterToPeriod(*company, *Year(2024));
        // The query is built once and run three times: after the rebuild, after the unchanged save
        // and after the deletion. An entry reads period:semester:days/period_days.
        const QString rows =
            QStringLiteral(R"(SELECT LIST(v, ' ') FROM (SELECT "period_id" || ':' || "semester" || ':' || "days" || )"
                           R"('/' || "period_days" AS v FROM "fee_rainwater_to_period" WHERE "area_id"=%1 ORDER BY )"
                           R"("period_id"))")
                .arg(area->Id);
        const QString counted = db.ScalarText(rows);

        auto again = std::make_shared<TFeeRainwaterArea>();
        again->Id = area->Id;
        Fees().GetFeeRainwaterArea(again);
        EXPECT_EQ(
            std::make_tuple(again->start_date, again->end_date, IdOf(again->decision), IdOf(again->kind),
                            IdOf(again->receiver), again->area, again->decision_required),
            std::make_tuple(c.start, c.end, IdOf(area->decision), IdOf(area->kind), IdOf(area->receiver), 1000.0, true))
            << c.what;
        const TStoredRow before = Row("fee_rainwater_area", area->Id);
        Fees().SaveFeeRainwaterArea(again);
        EXPECT_EQ(ChangedColumns(before, Row("fee_rainwater_area", area->Id)), QStringList()) << c.what;
        EXPECT_EQ(db.ScalarText(rows), counted) << c.what << ": the day counts stay";

        EXPECT_TRUE(Fees().DeleteFeeRainwaterArea(again));
        // Deleting the area removes its day rows altogether instead of flagging them, so LIST has
        // nothing to join and the answer is empty.
        EXPECT_EQ(db.ScalarText(rows), QString()) << c.what;
        EXPECT_TRUE(again->Removed) << c.what;
    }
}

// ================================================================ poultry farms

TEST_F(FeeRecords, PoultryFarmKindsDataRowsAndRates)
{
    const TPoultryKindList kinds = PoultryKinds(3);
    ASSERT_TRUE(kinds[0] && kinds[1] && kinds[2]);
    // The lookup answers from the rates last read by GetPoultryKindFees: null before the first
    // read, and null afterwards for a kind without a rate.
    EXPECT_EQ(Fees().FindPoultryKindFee(kinds[0]->Id), nullptr) << "no rates read yet";
    Insert(QStringLiteral(R"(INSERT INTO "fee_poultry_fees" ("id", "kind_id", "period_id", "fee") VALUES ({id}, %1, )"
                          R"(%2, 12.5))")
               .arg(kinds[0]->Id)
               .arg(Year(2024)->Id));
    TPoultryKindFeeList fees;
    // This read is what makes the rate available to FindPoultryKindFee; the list it fills is not
    // used further here.
    Fees().GetPoultryKindFees(Year(2024), fees);
    ASSERT_NE(Fees().FindPoultryKindFee(kinds[0]->Id), nullptr);
    EXPECT_EQ(Fees().FindPoultryKindFee(kinds[0]->Id)->fee, 12.5);
    EXPECT_EQ(Fees().FindPoultryKindFee(kinds[1]->Id), nullptr);

    // The farm has two of the three kinds; the third is kept for the change of kinds further down.
    auto farm = NewFarm({kinds[0], kinds[1]});
    farm->decision = Permit();
    Fees().SavePoultry(farm);
    TPoultryList farms;
    Fees().GetPoultryList(*company, farms);
    ASSERT_EQ(farms.size(), 1u);
    EXPECT_EQ(IdOf(farms[0]->decision), IdOf(farm->decision));
    EXPECT_TRUE(farms[0]->decision_required);
    // The farm list leaves the kinds unread, so they are loaded for this one farm before they are
    // compared.
    Fees().LoadPoultryKindLinks(farms[0]);
    EXPECT_EQ(IdsOf(farms[0]->kinds), IdsOf(farm->kinds));

    // Reads the year's data and returns the rows together with a short form to compare: kind,
    // roost count, breed time as a whole number, and 1 if the row has an id or 0 if it is not
    // stored. A kind of the farm without data still gives a row, with zeros.
    const auto data = [&] {
        TPoultryDataList rows;
        Fees().GetPoultryData(*company, Year(2024), 0, rows);
        std::vector<std::tuple<int, int, int, double>> seen; // kind, roost count, breed time, with an id
        for (const auto &row : rows)
            seen.emplace_back(IdOf(row->kind), row->roost_count, int(row->breed_time), row->Id > 0 ? 1 : 0);
        return std::make_pair(rows, seen);
    };
    using TSeen = std::vector<std::tuple<int, int, int, double>>;
    auto [rows, seen] = data();
    EXPECT_EQ(seen, TSeen({{kinds[0]->Id, 0, 0, 0}, {kinds[1]->Id, 0, 0, 0}})) << "no data yet";
    // Saving gives the row an id, so the next read shows 4000 and 80 for the first kind, while the
    // second stays at zeros and without an id.
    rows[0]->roost_count = 4000;
    rows[0]->breed_time = 80;
    rows[0]->fee = 19.5;
    Fees().SavePoultryData(rows[0]);
    // Kept to check that saving the row as read again writes the same values, the fee of 19.5
    // included.
    const TStoredRow saved = Row("fee_poultry_data", rows[0]->Id);
    std::tie(rows, seen) = data();
    EXPECT_EQ(seen, TSeen({{kinds[0]->Id, 4000, 80, 1}, {kinds[1]->Id, 0, 0, 0}}));
    Fees().SavePoultryData(rows[0]);
    EXPECT_EQ(ChangedColumns(saved, Row("fee_poultry_data", rows[0]->Id)), QStringList());
    // These are named Count but answer yes or no, true meaning that no data is in the way. The
    // first kind has a data row and the second has none, so the farm as a whole counts as used.
    EXPECT_FALSE(Fees().CountPoultryUses(*farm));
    EXPECT_FALSE(Fees().CountPoultryKindUses(*farm, *kinds[0]));
    EXPECT_TRUE(Fees().CountPoultryKindUses(*farm, *kinds[1]));

    // A farm of the list saved without its kinds read keeps its kind rows.
    TPoultryList listed;
    Fees().GetPoultryList(*company, listed);
    listed[0]->name = QStringLiteral("Kurnik 2");
    Fees().SavePoultry(listed[0]);
    EXPECT_EQ(OwnedRows("fee_poultry_kind_to_poultry", "poultry_id", farm->Id, "kind_id"),
              QStringLiteral("%1:0 %2:0").arg(kinds[0]->Id).arg(kinds[1]->Id));

    // Kinds changed: the rows are replaced, the data of a removed kind stays.
    farm->kinds = {kinds[2]};
    // farm is the bean saved earlier and knows nothing of the rename made through the list. The
    // save must be refused even though the name it asks for is the one now stored.
    farm->name = QStringLiteral("Kurnik 2");
    const QString oldRows = Links("fee_poultry_kind_to_poultry", "poultry_id", "id", farm->Id);
    EXPECT_FALSE(ErrorOf([&] { Fees().SavePoultry(farm); }).isEmpty()) << "the farm was renamed since its read";
    // The up-to-date bean makes the change. Its kinds are loaded first, as a farm whose kinds were
    // never read keeps its kind rows on a save.
    Fees().LoadPoultryKindLinks(listed[0]);
    listed[0]->kinds = {kinds[2]};
    Fees().SavePoultry(listed[0]);
    EXPECT_EQ(OwnedRows("fee_poultry_kind_to_poultry", "poultry_id", farm->Id, "kind_id"),
              QStringLiteral("%1:0").arg(kinds[2]->Id));
    // The new link's id must not be among the old ones: the rows are exchanged, not rewritten in
    // place.
    EXPECT_FALSE(oldRows.contains(Links("fee_poultry_kind_to_poultry", "poultry_id", "id", farm->Id)));
    std::tie(rows, seen) = data();
    // The data list follows the farm's current kinds, so the 4000 places of the first kind are no
    // longer shown, though their row is still stored.
    EXPECT_EQ(seen, TSeen({{kinds[2]->Id, 0, 0, 0}}));
    EXPECT_FALSE(Fees().CountPoultryKindUses(*farm, *kinds[0])) << "its data row stays";

    // Deleted: its kind rows go, so no data list holds it; its data rows stay.
    Fees().DeletePoultry(listed[0]);
    // The kind rows are gone from the table and not just flagged, as OwnedRows would show a
    // flagged row too.
    EXPECT_EQ(OwnedRows("fee_poultry_kind_to_poultry", "poultry_id", farm->Id, "kind_id"), QString());
    std::tie(rows, seen) = data();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "fee_poultry_data" WHERE "poultry_id"=%1 AND "deleted"=0)")
                        .arg(farm->Id)),
              1);
}

// The farm's permit flags decide its fee, so saving them recounts the fees its
// data rows store. Laying hens of a breeding flock in 2024: 21.00 zł per 100
// places a year (M.P. 2023 poz. 914, table E I.1); 20 000 places for half the
// year: 200 x 0.5 x 21.00 = 2100.00 zł, six times without a required permit:
// 12600.00 zł. A row of a year without a rate keeps what it stored.
TEST_F(FeeRecords, APoultryFarmsPermitFlagsRecountItsStoredFees)
{
    // Id of a kind that the test does not insert; it has to be in the tables already, with its
    // rate for 2024.
    constexpr int BreedingFlockLayers = 110102;
    TPoultryKindList kinds;
    Fees().GetPoultryKinds(kinds);
    auto farm = NewFarm({Fees().LookupPoultryKind(BreedingFlockLayers)});
    // Starts without a required permit, so that the 2100 inserted below agrees with the farm's
    // flags.
    farm->decision_required = false;
    Fees().SavePoultry(farm);
    // Inserted by SQL past SavePoultryData, which leaves the fee exactly as given. 20000 places
    // and a breed time of 50 are the figures of the example above.
    const auto row = [&](int year, double fee) {
        return Insert(QStringLiteral(R"(INSERT INTO "fee_poultry_data" ("id", "period_id", "semester", "poultry_id", )"
                                     R"("kind_id", "roost_count", "breed_time", "fee", "deleted") )"
                                     R"(VALUES ({id}, %1, 0, %2, %3, 20000, 50, %4, 0))")
                          .arg(Year(year)->Id)
                          .arg(farm->Id)
                          .arg(BreedingFlockLayers)
                          .arg(fee));
    };
    const int rated = row(2024, 2100);
    // 55.5 is not what the places and time would yield at the 2024 rate, so a recount that wrongly
    // reached this year would show.
    const int unrated = row(2016, 55.5);
    // Joins both fees into one text, the rated row first, with two decimals: 2100.00/55.50 at the
    // start.
    const auto fees = [&] {
        return db.ScalarText(QStringLiteral(R"(SELECT CAST("fee" AS NUMERIC(12,2)) FROM "fee_poultry_data" WHERE )"
                                            R"("id"=%1)")
                                 .arg(rated)) +
               QLatin1Char('/') +
               db.ScalarText(QStringLiteral(R"(SELECT CAST("fee" AS NUMERIC(12,2)) FROM "fee_poultry_data" WHERE )"
                                            R"("id"=%1)")
                                 .arg(unrated));
    };
    struct TCase
    {
        bool required, missing;
        const char *fees;
    };
    // The rows run in sequence on the same farm, so the rated fee goes up and down: 2100, 12600,
    // 2100, 12600, 2100. The sixfold fee needs both flags, and it has to come back to exactly
    // 2100.00 when either is off.
    const TCase cases[] = {
        {true, true, "12600.00/55.50"},
        {false, true, "2100.00/55.50"}, // "Brak pozwolenia" left ticked counts only with a permit required
        {true, true, "12600.00/55.50"},
        {true, false, "2100.00/55.50"},
    };
    for (const TCase &c : cases) {
        farm->decision_required = c.required;
        farm->no_decision = c.missing;
        // The farm's save is the one call made here; the test neither loads nor saves the data
        // rows, so a changed fee comes from that save.
        Fees().SavePoultry(farm);
        EXPECT_EQ(fees(), QLatin1StringView(c.fees)) << c.required << c.missing;
    }
}

} // namespace
