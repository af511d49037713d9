// The lists of the environmental fee screens opened as the user opens them
// (the frame's own reset: its read through the fee data access and the grid
// filled) on a company-year of 500 to 2 000 rows each, against the bare
// client fetching and decoding the same rows on the same attachment, the two
// in turns, five turns a round: a burst of load on one run is shared out.
// Each list holds its own bound on the median of the rounds' ratios of wall
// times, set between its figures and those with its read 30 % slower (both in
// docs/conventions.md); the program exits with 1 when one misses. The boiler
// grid's cell editors take most of its opening, and the openings of the water
// lists, of the boilers' intakes and of the big boilers vary with the
// machine's load by as much as a 30 % slower read adds, so their reads are
// also held alone; the boiler grid's opening is also held against the bare
// fetch followed by Qt alone filling the same cells and editors.

#include "BeanGridUnit.h"
#include "BeanListUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "CauldronDataUnit.h"
#include "CauldronFuelUsedUnit.h"
#include "CauldronUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "FeeAirConditionListUnit.h"
#include "FeeBigCauldronListUnit.h"
#include "FeeDataGridUnit.h"
#include "FeeDecisionListUnit.h"
#include "FeeFuelHandlingPlaceUnit.h"
#include "FeePlantUseListUnit.h"
#include "FeeRainwaterUnits.h"
#include "FeeReceiverUnits.h"
#include "FeeSludgeUnits.h"
#include "FeeSubstanceListUnit.h"
#include "FeeWaterSourceUnits.h"
#include "IsqlScript.h"
#include "ListFrameBench.h"
#include "MobileFuelUsedUnit.h"
#include "MobileUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr int kTurns = 5;
// Every list's statements through the program's query against the bare
// replay (QueryReplay.h): their runs and their rows' fetch.
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;
// The boiler grid's opening against the bare fetch and Qt's grid: 1.00 at
// load 38 (rounds 0.94-1.12); the fill is three quarters of the opening.
constexpr double kGridBound = 1.12;

// A list screen made, the number of rows it shows after its reset, and its
// read alone (the bean list's fetch, the grid's rows) answering the rows read.
struct TOpenedList
{
    std::unique_ptr<TBaseFrame> frame;
    std::function<int()> shown;
    std::function<int()> read;
};

template <class Frame> TOpenedList BeanList()
{
    auto frame = std::make_unique<Frame>();
    Frame *list = frame.get();
    return {std::move(frame), [list] { return list->BeanGrid->Model->ShownCount(); },
            [list] {
                list->FetchBeans();
                return int(list->Beans.size());
            }};
}

template <class Frame> struct TRowsReader : Frame
{
    using Frame::LoadRows;
};

template <class Frame> TOpenedList DataGrid()
{
    auto frame = std::make_unique<TRowsReader<Frame>>();
    TRowsReader<Frame> *grid = frame.get();
    return {std::move(frame), [grid] { return grid->DataGrid->rowCount(); },
            [grid] {
                grid->LoadRows();
                return int(grid->DataRows().size());
            }};
}

// The big boilers' uses ("Zużycie" of their menu).
TOpenedList BigCauldronUses()
{
    TOpenedList list = BeanList<TFeePlantUseListFrame>();
    static_cast<TFeePlantUseListFrame &>(*list.frame).SetPlantKind(2);
    return list;
}

// The bare client's statements of a reference and the rows they read.
struct TBareFetch
{
    std::vector<const char *> statements;
    int rows;
};

// One list: the body of the fill's loop (`n` counts from 0 to `count` - 1),
// the rows the list shows, the bare fetch of its rows, the screen and its
// bound; where the list's read is also held alone (`readBound` above 0), the
// bare fetch of what the read reads (the opening's when it has no statement)
// and the read's bound.
struct TFeeList
{
    const char *name;
    int count;
    const char *fill;
    int rows;
    TBareFetch bare;
    TOpenedList (*make)();
    double bound;
    TBareFetch readBare;
    double readBound;
};

const char *const kBareBoilersSql =
    R"(SELECT "id", "name", "department_id", "start_date", "end_date", "quantity" FROM "cauldron" )"
    R"(WHERE "company_id"=199998 AND "deleted"=0 ORDER BY "id")";

// The columns the grid reads of its rows.
const char *const kBareGridRowsSql =
    R"(SELECT o."id", l."kind_id", r."id", r."expend", r."fee" FROM "cauldron" o JOIN "cauldron_kind_to_cauldron" l )"
    R"(ON l."cauldron_id"=o."id" AND l."deleted"+0=0 LEFT JOIN "cauldron_data" r ON r."cauldron_id"=o."id" AND )"
    R"(r."kind_id"+0=l."kind_id" AND r."period_id"+0=1000007 AND r."semester"=0 AND r."deleted"+0=0 WHERE )"
    R"(o."company_id"=199998 AND o."deleted"=0 AND o."start_date"<='2024-12-31' AND (o."end_date" IS NULL OR )"
    R"(o."end_date">='2024-01-01') ORDER BY o."id", l."kind_id")";

const char *const kBareBigCauldronsSql =
    R"(SELECT * FROM "fee_emission_tech_plant" WHERE "company_id"=199998 AND "semester"=0 )"
    R"(AND "period_id"=1000007 AND "kind"=2 AND "deleted"=0 ORDER BY "id")";

const char *const kBareMobilesSql =
    R"(SELECT "id", "name", "registration_number", "engine_id", "start_date", "end_date" FROM "mobile" )"
    R"(WHERE "company_id"=199998 AND "deleted"=0 ORDER BY "id")";

const char *const kBareReceiversSql =
    R"(SELECT * FROM "fee_receiver" WHERE "company_id"=199998 AND "deleted"=0 ORDER BY "id")";

// Every boiler burns coal (91502, in Mg) and gas (91521, in m3): a record of
// the year and an intake of each.
const TFeeList kLists[] = {
    {"Cauldrons",
     1000,
     R"SQL(INSERT INTO "cauldron" ("id", "deleted", "name", "company_id", "department_id", "start_date", "end_date",
        "quantity") VALUES (2100000 + :n, 0, 'Kocioł nr ' || :n, 199998, 199999, '2010-01-01', '2091-08-25',
        1 + MOD(:n, 3));
      INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted")
        VALUES (2110000 + 2 * :n, 2100000 + :n, 91502, 0);
      INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted")
        VALUES (2110001 + 2 * :n, 2100000 + :n, 91521, 0);
      INSERT INTO "cauldron_data" ("id", "cauldron_id", "expend", "fee", "period_id", "semester", "kind_id",
        "deleted", "mg") VALUES (2120000 + 2 * :n, 2100000 + :n, 10 + MOD(:n, 9), 1000, 1000007, 0, 91502, 0, 1);
      INSERT INTO "cauldron_data" ("id", "cauldron_id", "expend", "fee", "period_id", "semester", "kind_id",
        "deleted", "mg") VALUES (2120001 + 2 * :n, 2100000 + :n, 20000 + :n, 0.54, 1000007, 0, 91521, 0, 0);
      INSERT INTO "cauldron_fuel_used" ("id", "cauldron_id", "period_id", "cauldron_kind_id", "date", "expend",
        "comment", "deleted") VALUES (2130000 + 2 * :n, 2100000 + :n, 1000007, 91502,
        DATEADD(MOD(:n, 360) DAY TO DATE '2024-01-02'), 10 + MOD(:n, 9), 'FV ' || :n, 0);
      INSERT INTO "cauldron_fuel_used" ("id", "cauldron_id", "period_id", "cauldron_kind_id", "date", "expend",
        "comment", "deleted") VALUES (2130001 + 2 * :n, 2100000 + :n, 1000007, 91521,
        DATEADD(MOD(:n, 360) DAY TO DATE '2024-01-02'), 20000 + :n, 'FV gaz ' || :n, 0);)SQL",
     1000,
     {{kBareBoilersSql}, 1000},
     BeanList<TCauldronListFrame>,
     1.52,
     {{}, 0},
     0},
    // The grid's rows: each boiler's kinds with their records of the year,
    // found by the boiler's index alone.
    {"CauldronData",
     0,
     "",
     2000,
     {{R"(SELECT o.*, l."kind_id", r.* FROM "cauldron" o JOIN "cauldron_kind_to_cauldron" l ON l."cauldron_id"=o."id" )"
       R"(AND l."deleted"+0=0 LEFT JOIN "cauldron_data" r ON r."cauldron_id"=o."id" AND r."kind_id"+0=l."kind_id" AND )"
       R"(r."period_id"+0=1000007 AND r."semester"=0 AND r."deleted"+0=0 WHERE o."company_id"=199998 AND o."deleted"=0 )"
       R"(AND o."start_date"<='2024-12-31' AND (o."end_date" IS NULL OR o."end_date">='2024-01-01') )"
       R"(ORDER BY o."id", l."kind_id")"},
      2000},
     DataGrid<TCauldronDataFrame>,
     3.7,
     {{kBareBoilersSql, kBareGridRowsSql}, 3000},
     1.14},
    {"CauldronFuelUsed",
     0,
     "",
     2000,
     // The list names each intake's boiler: its row is read too.
     {{R"(SELECT u.*, o."name", o."department_id", o."start_date", o."end_date" FROM "cauldron" o )"
       R"(JOIN "cauldron_fuel_used" u ON u."cauldron_id"=o."id" AND u."period_id"+0=1000007 AND u."deleted"+0=0 )"
       R"(WHERE o."company_id"=199998 AND o."deleted"=0 ORDER BY u."id")"},
      2000},
     BeanList<TCauldronFuelUsedListFrame>,
     1.85,
     {{}, 0},
     1.55},
    {"BigCauldrons",
     1000,
     R"SQL(INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", "period_id",
        "semester", "kind", "decision_required", "entity", "mass", "mass_no_decision", "use_type", "comment", "power",
        "large_plant", "deleted") VALUES (2200000 + :n, 'Kocioł energetyczny nr ' || :n, 199998, 199999, 1000007, 0,
        2, -1, 'Mg', 40 + MOD(:n, 7), 0, 0, 'Ciepłownia ' || MOD(:n, 12), 5 + MOD(:n, 40), 1, 0);)SQL",
     1000,
     {{kBareBigCauldronsSql}, 1000},
     BeanList<TFeeBigCauldronListFrame>,
     1.65,
     {{}, 0},
     1.3},
    // Two uses of each big boiler; the list reads the boilers again too.
    {"BigCauldronUses",
     1000,
     R"SQL(INSERT INTO "fee_emission_tech_plant_use" ("id", "plant_id", "source_id", "mass", "date", "decision",
        "comment", "deleted") VALUES (2220000 + 2 * :n, 2200000 + :n, NULL, 10 + MOD(:n, 7),
        DATEADD(MOD(:n, 180) DAY TO DATE '2024-01-02'), 0, 'Styczeń ' || :n, 0);
      INSERT INTO "fee_emission_tech_plant_use" ("id", "plant_id", "source_id", "mass", "date", "decision",
        "comment", "deleted") VALUES (2220001 + 2 * :n, 2200000 + :n, NULL, 20 + MOD(:n, 7),
        DATEADD(MOD(:n, 180) + 180 DAY TO DATE '2024-01-02'), 0, 'Lipiec ' || :n, 0);)SQL",
     2000,
     {{kBareBigCauldronsSql,
       R"(SELECT u.* FROM "fee_emission_tech_plant_use" u JOIN "fee_emission_tech_plant" p ON p."id"=u."plant_id" )"
       R"(WHERE p."company_id"=199998 AND p."kind"=2 AND p."period_id"=1000007 AND p."semester"=0 )"
       R"(AND p."deleted"=0 AND u."deleted"=0 ORDER BY u."plant_id", u."date", u."id")"},
      3000},
     BigCauldronUses,
     2.45,
     {{}, 0},
     0},
    {"AirConditions",
     1000,
     R"SQL(INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", "period_id",
        "semester", "kind", "decision_required", "entity", "mass", "mass_no_decision", "use_type", "comment", "power",
        "large_plant", "deleted") VALUES (2210000 + :n, 'Klimatyzacja nr ' || :n, 199998, 199999, 1000007, 0,
        1, 0, 'kg', 2 + MOD(:n, 5), 0, 0, 'Biuro ' || MOD(:n, 12), 0, 0, 0);)SQL",
     1000,
     {{R"(SELECT * FROM "fee_emission_tech_plant" WHERE "company_id"=199998 AND "semester"=0 )"
       R"(AND "period_id"=1000007 AND "kind"=1 AND "deleted"=0 ORDER BY "id")"},
      1000},
     BeanList<TFeeAirConditionListFrame>,
     1.55,
     {{}, 0},
     0},
    {"FuelHandlingPlaces",
     1000,
     R"SQL(INSERT INTO "fee_fuel_handling_place" ("id", "start_date", "end_date", "name", "company_id",
        "department_id", "deleted") VALUES (2300000 + :n, '2010-01-01', '2091-08-25', 'Zbiornik nr ' || :n, 199998,
        199999, 0);)SQL",
     1000,
     {{R"(SELECT "id", "name", "company_id", "department_id", "start_date", "end_date" FROM "fee_fuel_handling_place" )"
       R"(WHERE "company_id"=199998 AND "deleted"=0 ORDER BY "id")"},
      1000},
     BeanList<TFeeFuelHandlingPlaceListFrame>,
     1.58,
     {{}, 0},
     0},
    {"WaterSources",
     1000,
     R"SQL(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", "name",
        "source_type", "treatment_type", "treatment_factor", "decision_required", "decision_availability", "street",
        "house_nr", "flat_nr", "postal_code", "city", "mass", "mass_no_decision", "mass1", "mass4", "mass_nd1",
        "mass_nd4", "buy_mass", "sell_mass", "sludge_mass", "sludge_mass_nd", "deleted", "mass2", "mass3", "mass_nd2",
        "mass_nd3") VALUES (2400000 + :n, 199998, 199999, 1000007, 0, 'Ujęcie nr ' || :n, MOD(:n, 2), 0, 0, -1, 1,
        'Polna', :n, NULL, '60-001', 'Poznań', 1000 + :n, 0, 250, 250, 0, 0, 0, 0, 0, 0, 0, 250, 250, 0, 0);)SQL",
     1000,
     {{R"(SELECT * FROM "fee_watersource" WHERE "company_id"=199998 AND "period_id"=1000007 AND "semester"=0 )"
       R"(AND "deleted"=0 ORDER BY "id")"},
      1000},
     BeanList<TFeeWaterSourceListFrame>,
     2.0,
     {{}, 0},
     1.36},
    {"Receivers",
     1000,
     R"SQL(INSERT INTO "fee_receiver" ("id", "company_id", "name", "adress", "kind", "deleted")
        VALUES (2500000 + :n, 199998, 'Odbiornik nr ' || :n, 'Warta, km ' || :n, MOD(:n, 3), 0);)SQL",
     1000,
     {{kBareReceiversSql}, 1000},
     BeanList<TFeeReceiverListFrame>,
     1.45,
     {{}, 0},
     1.2},
    // Each discharge point names its receiver: the list reads them too.
    {"Sludges",
     1000,
     R"SQL(INSERT INTO "fee_sludge" ("id", "company_id", "department_id", "period_id", "semester", "name",
        "fee_receiver_id", "sludge_type", "decision_required", "decision_availability", "mass", "mass_no_decision",
        "deleted") VALUES (2600000 + :n, 199998, 199999, 1000007, 0, 'Wylot nr ' || :n, 2500000 + :n, MOD(:n, 2),
        -1, 1, 500 + :n, 0, 0);)SQL",
     1000,
     {{R"(SELECT * FROM "fee_sludge" WHERE "company_id"=199998 AND "period_id"=1000007 AND "semester"=0 )"
       R"(AND "deleted"=0 ORDER BY "id")",
       kBareReceiversSql},
      2000},
     BeanList<TFeeSludgeListFrame>,
     1.9,
     {{}, 0},
     1.44},
    {"RainwaterAreas",
     1000,
     R"SQL(INSERT INTO "fee_rainwater_area" ("id", "department_id", "company_id", "name", "kind_id", "fee_receiver_id",
        "fee_desicion_id", "area", "decision_required", "no_decision", "start_date", "end_date", "deleted")
        VALUES (2700000 + :n, 199999, 199998, 'Teren nr ' || :n, NULL, 2500000 + :n, NULL, 1.5 + MOD(:n, 10), 0, 0,
        '2010-01-01', '2091-08-25', 0);)SQL",
     1000,
     {{R"(SELECT * FROM "fee_rainwater_area" WHERE "company_id"=199998 AND "deleted"=0 ORDER BY "id")"}, 1000},
     BeanList<TFeeRainwaterAreaListFrame>,
     2.1,
     {{}, 0},
     1.64},
    // Each vehicle burns two of the catalogue's fuels, an intake of each.
    {"Mobiles",
     1000,
     R"SQL(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", "start_date",
        "end_date", "deleted") VALUES (2900000 + :n, 'Pojazd nr ' || :n, 'PO ' || (10000 + :n), 91012, 199998,
        '2010-01-01', '2091-08-25', 0);
      INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", "date", "expend", "deleted",
        "comment", "cf_price") VALUES (2910000 + 2 * :n, 2900000 + :n, 1000007, (SELECT MIN("id") FROM "mobile_fuel"),
        DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-02 10:00:00'), 40 + MOD(:n, 9), 0, 'FV ' || :n, 6.5);
      INSERT INTO "mobile_fuel_used" ("id", "mobile_id", "period_id", "mobile_fuel_id", "date", "expend", "deleted",
        "comment", "cf_price") VALUES (2910001 + 2 * :n, 2900000 + :n, 1000007, (SELECT MAX("id") FROM "mobile_fuel"),
        DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-02 12:00:00'), 30 + MOD(:n, 9), 0, 'FV ' || :n, 7.1);)SQL",
     1000,
     {{kBareMobilesSql}, 1000},
     BeanList<TMobileListFrame>,
     1.35,
     {{}, 0},
     0},
    // The intakes name their vehicles: the list reads them again too.
    {"MobileFuelUsed",
     0,
     "",
     2000,
     {{kBareMobilesSql,
       R"(SELECT * FROM "mobile_fuel_used" WHERE "period_id"=1000007 AND "deleted"=0 AND "mobile_id" IN )"
       R"((SELECT "id" FROM "mobile" WHERE "company_id"=199998 AND "deleted"=0) ORDER BY "id")"},
      3000},
     BeanList<TMobileFuelUsedListFrame>,
     1.54,
     {{}, 0},
     0},
    // The company's own substances among the catalogue's 67, which the list reads too.
    {"Substances",
     1000,
     R"SQL(INSERT INTO "fee_emission_tech_sub" ("id", "parent_id", "level", "group", "sludge_group", "code",
        "description", "air_condition", "mg", "combustion", "deleted") VALUES (3000000 + :n, NULL, 1, 1, NULL,
        'W-' || :n, 'Substancja własna nr ' || :n, 0, MOD(:n, 2), 0, 0);)SQL",
     1000,
     {{R"(SELECT "id", "parent_id", "level", "code", "air_condition", "mg", "combustion", "description" )"
       R"(FROM "fee_emission_tech_sub" WHERE "group"=1 AND "deleted"=0 ORDER BY "id")"},
      1067},
     BeanList<TFeeSubstanceListFrame>,
     2.7,
     {{}, 0},
     0},
    // The company's own substance groups among the catalogue's 9 (16 lines),
    // two of the catalogue's substances in each.
    {"SubstanceGroups",
     500,
     R"SQL(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "description", "defined_by",
        "entity", "combustion", "fuel_type", "deleted", "name") VALUES (3100000 + :n, NULL, 2,
        'Grupa własna nr ' || :n, 2, 'Mg', 0, 0, 0, 'Grupa ' || :n);
      INSERT INTO "fee_emission_tech_sub_to_source" ("id", "substance_group_id", "fee_emission_tech_sub_id", "rate",
        "deleted") VALUES (3110000 + 2 * :n, 3100000 + :n, (SELECT MIN("id") FROM "fee_emission_tech_sub"
        WHERE "group"=1), 1.5, 0);
      INSERT INTO "fee_emission_tech_sub_to_source" ("id", "substance_group_id", "fee_emission_tech_sub_id", "rate",
        "deleted") VALUES (3110001 + 2 * :n, 3100000 + :n, (SELECT MAX("id") FROM "fee_emission_tech_sub"
        WHERE "group"=1 AND "id"<200000), 0.25, 0);)SQL",
     500,
     {{R"(SELECT "id", "parent_id", "level", "description", "name", "defined_by", "entity", "fuel_type", )"
       R"("combustion" FROM "fee_emission_tech_sub_group" WHERE "deleted"=0 ORDER BY "id")",
       R"(SELECT * FROM "fee_emission_tech_sub_to_source" WHERE "substance_group_id" IS NOT NULL AND )"
       R"("fee_emission_tech_source_id" IS NULL AND "deleted"=0 ORDER BY "id")"},
      509 + 1016},
     BeanList<TFeeSubstanceGroupListFrame>,
     1.67,
     {{}, 0},
     0},
    {"FeeDecisions",
     1000,
     R"SQL(INSERT INTO "fee_decision" ("id", "company_id", "sign", "organization", "create_date", "from_date",
        "expire_date", "kind", "deleted") VALUES (2800000 + :n, 199998, 'OŚ-IV.7221.' || :n || '.2020',
        'Marszałek Województwa Wielkopolskiego', TIMESTAMP '2020-03-01 00:00:00', TIMESTAMP '2020-04-01 00:00:00',
        TIMESTAMP '2030-03-31 00:00:00', MOD(:n, 3), 0);)SQL",
     1000,
     {{R"(SELECT * FROM "fee_decision" WHERE "company_id"=199998 AND "deleted"=0 ORDER BY "id")"}, 1000},
     BeanList<TFeeDecisionListFrame>,
     1.7,
     {{}, 0},
     0},
};

QString FillScript()
{
    QString script = QStringLiteral("SET TERM ^ ;\n");
    for (const TFeeList &list : kLists)
        if (list.count > 0)
            script += QStringLiteral("EXECUTE BLOCK AS\n  DECLARE n INTEGER = 0;\nBEGIN\n  WHILE (n < %1) DO\n  "
                                     "BEGIN\n      %2\n    n = n + 1;\n  END\nEND^\n")
                          .arg(list.count)
                          .arg(QString::fromUtf8(list.fill));
    return script + QStringLiteral("SET TERM ; ^\nCOMMIT;\n");
}

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-fee-lists-5"),
                                          [](const QString &file) { FillUpgradedCopy(file, FillScript()); });
    return source;
}

// The company-year of the lists, and each list's screen.
struct TFeeListsSession
{
    TTestDb db{TDbMode::Embedded, Filled()};
    std::vector<TOpenedList> lists;

    TFeeListsSession()
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        WorkingContext() = BenchWorkingContext(kCompany, kDepartment, kPeriod);
        WorkingContext().CurrentPeriod->date_from = QDate(2024, 1, 1);
        WorkingContext().CurrentPeriod->date_to = QDate(2024, 12, 31);
        for (const TFeeList &list : kLists) {
            lists.push_back(list.make());
            SetupFrame(*lists.back().frame);
            lists.back().frame->resize(1300, 700);
        }
    }
    ~TFeeListsSession()
    {
        lists.clear();
        WorkingContext() = TWorkingContext{};
        DetachDataServices();
        ClearCachedLists();
    }
};

std::unique_ptr<TFeeListsSession> g_session;

// The events a reset posted, run as the program's loop runs them, with the
// deletion of the cell editors it replaced: left queued, they would make
// every later deletion search a queue that grows by round.
void RunPostedEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bare fetch's statements, each row decoded: the rows they read.
std::size_t FetchBare(const TBareFetch &bare)
{
    std::size_t fetched = 0;
    for (const char *sql : bare.statements)
        fetched += FetchDecodedRows(g_session->db.Connection(), QByteArray(sql));
    return fetched;
}

// The measured side against the bare fetch, in turns; a side that does not
// read every row fails the benchmark.
void RunAgainstBare(benchmark::State &state, const TFeeList &list, const std::function<int()> &measured,
                    const TBareFetch &bare)
{
    RunPairedRounds(
        state,
        [&] {
            int rows = 0;
            const TRunTimes times = TimeRun([&] { rows = measured(); });
            if (rows != list.rows)
                state.SkipWithError((std::string(list.name) + ": the list does not take every row").c_str());
            return times;
        },
        [&] {
            std::size_t fetched = 0;
            const TRunTimes times = TimeRun([&] { fetched = FetchBare(bare); });
            if (fetched != std::size_t(bare.rows))
                state.SkipWithError((std::string(list.name) + ": the bare fetch does not read every row").c_str());
            return times;
        },
        kTurns);
}

// The list's reset (with the events it posted) against the bare fetch.
void BM_Open(benchmark::State &state, std::size_t index)
{
    TOpenedList &screen = g_session->lists[index];
    RunAgainstBare(
        state, kLists[index],
        [&] {
            screen.frame->ResetFrame();
            RunPostedEvents();
            return screen.shown();
        },
        kLists[index].bare);
}

// The boiler grid's cells as Qt alone fills them, from what the program's
// grid showed: a table widget of the same size, each cell's item with its
// text, alignment and flags, a frameless line editor with its two signals
// connected on each cell the program lets the user type in.
class TBareFilledGrid
{
public:
    explicit TBareFilledGrid(const QTableWidget &shown) : m_columns(shown.columnCount())
    {
        m_grid.setColumnCount(m_columns);
        m_grid.resize(shown.size());
        for (int row = 0; row < shown.rowCount(); ++row) {
            m_cells.emplace_back();
            for (int column = 0; column < m_columns; ++column) {
                const QTableWidgetItem *item = shown.item(row, column);
                m_cells.back().push_back({item ? item->text() : QString(), item ? item->textAlignment() : 0,
                                          item ? item->flags() : Qt::ItemFlags(),
                                          shown.cellWidget(row, column) != nullptr});
            }
        }
    }

    void Fill()
    {
        m_grid.setRowCount(int(m_cells.size()));
        for (int row = 0; row < int(m_cells.size()); ++row)
            for (int column = 0; column < m_columns; ++column) {
                const TCell &cell = m_cells[std::size_t(row)][std::size_t(column)];
                auto *item = new QTableWidgetItem(cell.text);
                item->setFlags(cell.flags);
                item->setTextAlignment(cell.alignment);
                m_grid.setItem(row, column, item);
                if (!cell.editor)
                    continue;
                auto *editor = new QLineEdit(cell.text);
                editor->setFrame(false);
                editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                QObject::connect(editor, &QLineEdit::textEdited, &m_grid, [this](const QString &) { ++m_typed; });
                QObject::connect(editor, &QLineEdit::editingFinished, &m_grid, [this] { ++m_typed; });
                m_grid.setCellWidget(row, column, editor);
            }
    }

    int Rows() const { return m_grid.rowCount(); }

private:
    struct TCell
    {
        QString text;
        int alignment;
        Qt::ItemFlags flags;
        bool editor;
    };
    QTableWidget m_grid;
    int m_columns;
    std::vector<std::vector<TCell>> m_cells;
    int m_typed = 0;
};

// The boiler grid's opening against the bare fetch of its rows followed by Qt
// alone filling the same cells: the fill takes most of the opening, which
// the bare fetch alone leaves out.
void BM_GridAgainstBareGrid(benchmark::State &state)
{
    constexpr std::size_t kGrid = 1;
    TOpenedList &screen = g_session->lists[kGrid];
    const TFeeList &list = kLists[kGrid];
    TBareFilledGrid bare(*static_cast<TFeeDataGridFrame &>(*screen.frame).DataGrid);
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                screen.frame->ResetFrame();
                RunPostedEvents();
            });
            if (screen.shown() != list.rows)
                state.SkipWithError("the grid does not show every row");
            return times;
        },
        [&] {
            std::size_t fetched = 0;
            const TRunTimes times = TimeRun([&] {
                fetched = FetchBare(list.bare);
                bare.Fill();
                RunPostedEvents();
            });
            if (fetched != std::size_t(list.bare.rows) || bare.Rows() != list.rows)
                state.SkipWithError("the bare grid does not take every row");
            return times;
        },
        kTurns);
}

// The list's read alone (a screen of its own that is never shown) against
// the bare fetch of what it reads: where the filling of the grid takes much
// of the opening, or its time varies with the machine's load, a slower read
// would hide in the opening.
void BM_Read(benchmark::State &state, std::size_t index)
{
    const TFeeList &list = kLists[index];
    const TOpenedList reader = list.make();
    RunAgainstBare(state, list, reader.read, list.readBare.statements.empty() ? list.bare : list.readBare);
}

// Every list's openings' statements run again through the program's query
// against the bare replay: the fetch takes a third of the openings together.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    RunQueryAgainstReplay(state, g_session->db.Connection(), [] {
        for (TOpenedList &screen : g_session->lists) {
            screen.frame->ResetFrame();
            RunPostedEvents();
        }
    });
}

// The boiler grid's opening takes half a second: fewer rounds.
int Rounds(std::size_t index)
{
    return index == 1 ? 15 : 21;
}

std::string BenchmarkName(const char *kind, const TFeeList &list)
{
    return std::string(kind) + list.name;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    g_session = std::make_unique<TFeeListsSession>();
    // The reads run first, on a heap the grids' cell editors have not yet
    // spread out.
    for (std::size_t i = 0; i < std::size(kLists); ++i)
        if (kLists[i].readBound > 0)
            benchmark::RegisterBenchmark(BenchmarkName("BM_Read/", kLists[i]).c_str(),
                                         [i](benchmark::State &state) { BM_Read(state, i); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(Rounds(i));
    for (std::size_t i = 0; i < std::size(kLists); ++i) {
        benchmark::RegisterBenchmark(BenchmarkName("BM_Open/", kLists[i]).c_str(),
                                     [i](benchmark::State &state) { BM_Open(state, i); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Rounds(i));
        // Both sides start from statements prepared, pages read and the caches filled once.
        g_session->lists[i].frame->ResetFrame();
        RunPostedEvents();
        FetchBare(kLists[i].bare);
        FetchBare(kLists[i].readBare);
    }
    benchmark::RegisterBenchmark("BM_GridAgainstBareGrid", BM_GridAgainstBareGrid)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Rounds(1));
    benchmark::RegisterBenchmark("BM_QueryAgainstReplay", BM_QueryAgainstReplay)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_session.reset();
    for (const TFeeList &list : kLists) {
        bounds.CheckRatio(std::string(list.name) + " opened / bare fetch [ratio]", BenchmarkName("BM_Open/", list),
                          list.bound);
        if (list.readBound > 0)
            bounds.CheckRatio(std::string(list.name) + " read / bare fetch [ratio]", BenchmarkName("BM_Read/", list),
                              list.readBound);
    }
    bounds.CheckRatio("CauldronData opened / bare fetch and Qt's grid [ratio]", "BM_GridAgainstBareGrid", kGridBound);
    CheckQueryRatios(bounds, "the lists'", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
