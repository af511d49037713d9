// Every kind of fee item computed by the program, against figures worked out
// by hand from the stored rates, which are those of the official notices and
// regulations: the grids "Dane do raportu" (vehicles, boilers, petrol
// handling, poultry) as the user types into them, and the fee statements of
// an installation before and after its permit's dates change, a water intake,
// a wastewater discharge and a rainwater area.
#include "FeeScreenFixture.h"

#include "BeansDictionaries.h"
#include "CauldronDataUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeFuelHandlingDataUnit.h"
#include "FeeMenuUnits.h"
#include "MobileDataUnit.h"
#include "PoultryDataUnit.h"
#include "ServicesDao.h"

#include <QLineEdit>
#include <QTableWidget>

#include <cmath>
#include <functional>

namespace {

// The rows that Prepare inserts take their ids from one 965xxx block. Child rows with no constant
// of their own use literals from the same block, for example 965002 to 965004 for the fuels of car
// 965001. No number is used twice, so check both the constants and the SQL below before adding a
// row.
constexpr int kVehicleId = 965001;
constexpr int kBoilerId = 965011;
constexpr int kTankId = 965021;
constexpr int kFarmWithPermitId = 965031;
constexpr int kFarmWithoutId = 965032;
constexpr int kPlantId = 965041;
constexpr int kSourceId = 965042;
constexpr int kPlantPermitId = 965043;
constexpr int kWellId = 965051;
constexpr int kOutletId = 965061;
constexpr int kRiverId = 965062;
constexpr int kAreaId = 965071;
// The literal ids of the water uses are interleaved with these constants: 965053 is the 2024 well
// and 965054 its use, 965055 the river intake and 965056 its use.
constexpr int kWell2024Id = 965053;
constexpr int kRiverIntake2024Id = 965055;
constexpr int kOutlet2024Id = 965066;

constexpr int kOldCarId = 965081;
// From here down to RoadsAndParkings the ids name dictionary rows that Prepare refers to but does
// not insert. They have to match what the database ships, because the engine, fuel, kind and
// substance chosen here decide which rate a case is charged at.
constexpr int PassengerCarTo1992 = 91011; // table D lp. 1
constexpr int PassengerCarEuro4 = 91015;  // table D lp. 5
constexpr int kPetrolFuel = 91000;
constexpr int kFactoryCngFuel = 91002;
constexpr int kBiodieselFuel = 91005;
constexpr int CoalGrateWithDustCollector = 91502; // table C I.1, <= 3 MW, in Mg
constexpr int HighMethaneGasAbove14MW = 91522;    // table C V.1, > 1,4 MW, in m3
constexpr int FillingFixedRoofTanks = 110001;     // table B lp. 1
constexpr int BreedingFlockLayers = 110102;       // table E I.1, laying hens
constexpr int Arsenic = 92228;                    // table A lp. 8
constexpr int Bod5 = 93850;
constexpr int Cod = 93851;
constexpr int RoadsAndParkings = 123003;

// The helpers reduce a screen or a DAO result to one line of text, so a case can compare mass, fee
// and several charges with a single string. Text read from a grid has a decimal comma ("10,75"),
// while text made by Amount has a point ("115.00"). An expected value must follow the route its
// figure takes.
class FeeFigures : public FeeScreenTest
{
protected:
    // One item of each kind in the sample company; the rates are those the
    // database ships.
    void Prepare()
    {
        // One placeholder filled with this text supplies three columns at once: start_date,
        // end_date and deleted. The INSERTs that use it therefore list those three columns last
        // and in that order. The range starts in 2009, so the same vehicles, boiler and tank are
        // in use in 2014, 2022, 2024 and 2025. The farms have no date columns in their INSERTs and
        // do not use it.
        const QString live = S("'2009-01-01', '2091-08-25', 0");
        // Parents are inserted before the rows that refer to them: the permit and the installation
        // before the row linking them, the river before the discharges and the rainwater area.
        // Water intakes, discharges and the installation belong to a single period, so 2017, 2018
        // and 2024 each need their own records. The Euro 4 car has three fuels and the boiler two
        // kinds, which gives several grid rows with one name. The second farm differs from the
        // first in its two permit flags, set to -1.
        Execute({
            // a passenger car on petrol
            S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", "start_date", )"
              R"("end_date", "deleted") VALUES (%1, 'Astra', 'PO1', %2, %3, %4))")
                .arg(kVehicleId)
                .arg(PassengerCarEuro4)
                .arg(Company)
                .arg(live),
            S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
              R"(VALUES (965002, %1, %2, %3, 0))")
                .arg(kVehicleId)
                .arg(PassengerCarEuro4)
                .arg(kPetrolFuel),
            S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
              R"(VALUES (965003, %1, %2, %3, 0))")
                .arg(kVehicleId)
                .arg(PassengerCarEuro4)
                .arg(kFactoryCngFuel),
            S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
              R"(VALUES (965004, %1, %2, %3, 0))")
                .arg(kVehicleId)
                .arg(PassengerCarEuro4)
                .arg(kBiodieselFuel),
            // a passenger car first registered before 1993, on petrol
            S(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", "company_id", "start_date", )"
              R"("end_date", "deleted") VALUES (%1, 'Polonez', 'PO2', %2, %3, %4))")
                .arg(kOldCarId)
                .arg(PassengerCarTo1992)
                .arg(Company)
                .arg(live),
            S(R"(INSERT INTO "mobile_fuel_to_mobile" ("id", "mobile_id", "engine_id", "fuel_id", "deleted") )"
              R"(VALUES (965082, %1, %2, %3, 0))")
                .arg(kOldCarId)
                .arg(PassengerCarTo1992)
                .arg(kPetrolFuel),
            // a boiler burning coal and high-methane gas
            S(R"(INSERT INTO "cauldron" ("id", "name", "company_id", "department_id", "quantity", "start_date", )"
              R"("end_date", "deleted") VALUES (%1, 'Kotłownia', %2, %3, 1, %4))")
                .arg(kBoilerId)
                .arg(Company)
                .arg(Department)
                .arg(live),
            S(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
              R"(VALUES (965012, %1, %2, 0))")
                .arg(kBoilerId)
                .arg(CoalGrateWithDustCollector),
            S(R"(INSERT INTO "cauldron_kind_to_cauldron" ("id", "cauldron_id", "kind_id", "deleted") )"
              R"(VALUES (965013, %1, %2, 0))")
                .arg(kBoilerId)
                .arg(HighMethaneGasAbove14MW),
            // a petrol tank with a fixed roof
            S(R"(INSERT INTO "fee_fuel_handling_place" ("id", "name", "company_id", "department_id", "start_date", )"
              R"("end_date", "deleted") VALUES (%1, 'Zbiornik', %2, %3, %4))")
                .arg(kTankId)
                .arg(Company)
                .arg(Department)
                .arg(live),
            S(R"(INSERT INTO "fee_fuel_handling_kind_to_place" ("id", "place_id", "kind_id", "deleted") )"
              R"(VALUES (965022, %1, %2, 0))")
                .arg(kTankId)
                .arg(FillingFixedRoofTanks),
            // two farms of laying hens, the second needing a permit it lacks
            S(R"(INSERT INTO "fee_poultry" ("id", "name", "company_id", "department_id", "decision_required", )"
              R"("no_decision", "deleted") VALUES (%1, 'Ferma A', %2, %3, 0, 0, 0))")
                .arg(kFarmWithPermitId)
                .arg(Company)
                .arg(Department),
            S(R"(INSERT INTO "fee_poultry" ("id", "name", "company_id", "department_id", "decision_required", )"
              R"("no_decision", "deleted") VALUES (%1, 'Ferma B', %2, %3, -1, -1, 0))")
                .arg(kFarmWithoutId)
                .arg(Company)
                .arg(Department),
            S(R"(INSERT INTO "fee_poultry_kind_to_poultry" ("id", "poultry_id", "kind_id", "deleted") )"
              R"(VALUES (965033, %1, %2, 0))")
                .arg(kFarmWithPermitId)
                .arg(BreedingFlockLayers),
            S(R"(INSERT INTO "fee_poultry_kind_to_poultry" ("id", "poultry_id", "kind_id", "deleted") )"
              R"(VALUES (965034, %1, %2, 0))")
                .arg(kFarmWithoutId)
                .arg(BreedingFlockLayers),
            // an installation of 2024 with a source emitting arsenic (2 kg/Mg, a
            // device of 50 %), its permit from 1 January and 3 Mg used in April
            S(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", "kind", "from_date", "deleted") )"
              R"(VALUES (%1, %2, 'PZ-1', 1, '2024-01-01', 0))")
                .arg(kPlantPermitId)
                .arg(Company),
            S(R"(INSERT INTO "fee_emission_tech_plant" ("id", "company_id", "department_id", "period_id", "semester", )"
              R"("name", "kind", "use_type", "decision_required", "entity", "deleted") )"
              R"(VALUES (%1, %2, %3, %4, 0, 'Odlewnia', 0, 1, -1, 'Mg', 0))")
                .arg(kPlantId)
                .arg(Company)
                .arg(Department)
                .arg(PeriodId(2024)),
            S(R"(INSERT INTO "fee_emission_tech_plant_to_dec" VALUES (%1, %2))").arg(kPlantId).arg(kPlantPermitId),
            S(R"(INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", "deleted") )"
              R"(VALUES (%1, %2, 'E1', 0))")
                .arg(kSourceId)
                .arg(kPlantId),
            S(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "fee_emission_tech_source_id", )"
              R"("fee_emission_tech_sub_id", "rate", "efficacy", "deleted") VALUES (965044, %1, %2, 2, 50, 0))")
                .arg(kSourceId)
                .arg(Arsenic),
            S(R"(INSERT INTO "fee_emission_tech_plant_use" ("id", "plant_id", "source_id", "date", "mass", "deleted") )"
              R"(VALUES (965045, %1, %2, '2024-04-01', 3, 0))")
                .arg(kPlantId)
                .arg(kSourceId),
            // groundwater taken in 2017 with a permit needed and held, for other purposes
            S(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", "name", )"
              R"("source_type", "treatment_factor", "decision_required", "deleted") )"
              R"(VALUES (%1, %2, %3, %4, 0, 'Studnia', 0, 1, 0, 0))")
                .arg(kWellId)
                .arg(Company)
                .arg(Department)
                .arg(PeriodId(2017)),
            S(R"(INSERT INTO "fee_watersource_use" ("id", "watersource_id", "mass", "date", "use_type", "action", )"
              R"("is_sludge", "deleted") VALUES (965052, %1, 1000, '2017-05-10', 2, 0, 0, 0))")
                .arg(kWellId),
            // 2024 under the water services' rates: groundwater and river water
            // taken for other purposes, the department in the area of RZGW Poznań
            S(R"(UPDATE "department" SET "rzgw_id"=(SELECT "id" FROM "fee_rzgw" WHERE "name"='RZGW w Poznaniu') )"
              R"(WHERE "id"=%1)")
                .arg(Department),
            S(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", "name", )"
              R"("source_type", "treatment_factor", "decision_required", "deleted") )"
              R"(VALUES (%1, %2, %3, %4, 0, 'Studnia 2024', 0, 1, 0, 0))")
                .arg(kWell2024Id)
                .arg(Company)
                .arg(Department)
                .arg(PeriodId(2024)),
            S(R"(INSERT INTO "fee_watersource_use" ("id", "watersource_id", "mass", "date", "use_type", "action", )"
              R"("is_sludge", "deleted") VALUES (965054, %1, 1000, '2024-05-10', 2, 0, 0, 0))")
                .arg(kWell2024Id),
            S(R"(INSERT INTO "fee_watersource" ("id", "company_id", "department_id", "period_id", "semester", "name", )"
              R"("source_type", "treatment_factor", "decision_required", "deleted") )"
              R"(VALUES (%1, %2, %3, %4, 0, 'Ujęcie z Warty', 1, 1, 0, 0))")
                .arg(kRiverIntake2024Id)
                .arg(Company)
                .arg(Department)
                .arg(PeriodId(2024)),
            S(R"(INSERT INTO "fee_watersource_use" ("id", "watersource_id", "mass", "date", "use_type", "action", )"
              R"("is_sludge", "deleted") VALUES (965056, %1, 1000, '2024-05-10', 1, 0, 0, 0))")
                .arg(kRiverIntake2024Id),
            // municipal wastewater (kind a) discharged to a river in 2018
            S(R"(INSERT INTO "fee_receiver" ("id", "company_id", "name", "kind", "deleted") )"
              R"(VALUES (%1, %2, 'Warta', 0, 0))")
                .arg(kRiverId)
                .arg(Company),
            S(R"(INSERT INTO "fee_sludge" ("id", "company_id", "department_id", "period_id", "semester", "name", )"
              R"("fee_receiver_id", "sludge_type", "decision_required", "mass", "mass_no_decision", "deleted") )"
              R"(VALUES (%1, %2, %3, %4, 0, 'Wylot', %5, 0, 0, 1000, 0, 0))")
                .arg(kOutletId)
                .arg(Company)
                .arg(Department)
                .arg(PeriodId(2018))
                .arg(kRiverId),
            S(R"(INSERT INTO "fee_emission_tech_sub_to_sludge" ("id", "fee_sludge_id", "substance_id", "rate", )"
              R"("deleted") VALUES (965063, %1, %2, 100, 0))")
                .arg(kOutletId)
                .arg(Bod5),
            S(R"(INSERT INTO "fee_emission_tech_sub_to_sludge" ("id", "fee_sludge_id", "substance_id", "rate", )"
              R"("deleted") VALUES (965064, %1, %2, 250, 0))")
                .arg(kOutletId)
                .arg(Cod),
            // the same discharge in 2024
            S(R"(INSERT INTO "fee_sludge" ("id", "company_id", "department_id", "period_id", "semester", "name", )"
              R"("fee_receiver_id", "sludge_type", "decision_required", "mass", "mass_no_decision", "deleted") )"
              R"(VALUES (%1, %2, %3, %4, 0, 'Wylot 2024', %5, 0, 0, 1000, 0, 0))")
                .arg(kOutlet2024Id)
                .arg(Company)
                .arg(Department)
                .arg(PeriodId(2024))
                .arg(kRiverId),
            S(R"(INSERT INTO "fee_emission_tech_sub_to_sludge" ("id", "fee_sludge_id", "substance_id", "rate", )"
              R"("deleted") VALUES (965067, %1, %2, 100, 0))")
                .arg(kOutlet2024Id)
                .arg(Bod5),
            S(R"(INSERT INTO "fee_emission_tech_sub_to_sludge" ("id", "fee_sludge_id", "substance_id", "rate", )"
              R"("deleted") VALUES (965068, %1, %2, 250, 0))")
                .arg(kOutlet2024Id)
                .arg(Cod),
            // 2500 m2 of sealed roads and parkings draining to the river all 2017
            S(R"(INSERT INTO "fee_rainwater_area" ("id", "company_id", "department_id", "name", "kind_id", )"
              R"("fee_receiver_id", "area", "decision_required", "no_decision", "start_date", "end_date", "deleted") )"
              R"(VALUES (%1, %2, %3, 'Parking', %4, %5, 2500, 0, 0, '2017-01-01', '2091-08-25', 0))")
                .arg(kAreaId)
                .arg(Company)
                .arg(Department)
                .arg(RoadsAndParkings)
                .arg(kRiverId),
        });
    }

    // Works through the menu and the tab as a user would, then casts the page to the grid type the
    // caller asks for. The result is null if the menu did not open as a TFeeMenuFrame or if the
    // page is of another type, so callers test it before use.
    template <class TGrid> TGrid *OpenGrid(const char *button)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S(button)));
        if (!menu)
            return nullptr;
        // The tab has to be clicked before the next line, which asks for the frame of whatever
        // page is current at that moment.
        ClickTab(menu->MenuPager, S("Dane do raportu"));
        return dynamic_cast<TGrid *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // The row whose columns 1 and `column` start with the texts.
    static int RowOf(const TFeeDataGridFrame &grid, const QString &name, int column, const QString &other)
    {
        // Rows are searched from the top and the first match wins. The name must match in full but
        // the other column only by its beginning, which lets a case give just enough to tell rows
        // apart: "Kotły opalane w" finds the coal row and "Kotły opalane p" the gas row of the
        // same boiler.
        for (int row = 0; row < grid.DataGrid->rowCount(); ++row) {
            const QTableWidgetItem *first = grid.DataGrid->item(row, 1);
            const QTableWidgetItem *second = grid.DataGrid->item(row, column);
            // item() returns null for a cell that has no item, so both pointers are tested before
            // their texts are read.
            if (first && second && first->text() == name && second->text().startsWith(other))
                return row;
        }
        // The failure is recorded without stopping the test. The -1 then makes Typed return an
        // empty text, so the case fails on its comparison as well and the cases after it still
        // run.
        ADD_FAILURE() << "no row " << name.toStdString() << " " << other.toStdString();
        return -1;
    }
    // Each cell clicked and its text replaced key by key, then Enter; the
    // texts of the cells of `shown` after it.
    static QString Typed(TFeeDataGridFrame &grid, int row, const QList<std::pair<int, QString>> &typed,
                         const QList<int> &shown)
    {
        // RowOf has already reported the missing row, so nothing is added here.
        if (row < 0)
            return {};
        // The cells are filled in the order given, each finished with Enter before the next is
        // touched. The editor is looked up again for each cell, after the events of the previous
        // one have been handled, so no pointer is kept across an update of the grid.
        for (const auto &[column, text] : typed) {
            // The cast gives null both for a cell without a widget and for one holding a widget
            // other than a line edit; either way the typing stops there.
            auto *editor = qobject_cast<QLineEdit *>(grid.DataGrid->cellWidget(row, column));
            if (!editor) {
                ADD_FAILURE() << "no editor in column " << column;
                return {};
            }
            QTest::mouseClick(editor, Qt::LeftButton);
            // Selecting everything and pressing Backspace removes the old value, otherwise the new
            // digits would be added to it. Key clicks are used rather than setText because setText
            // does not emit textEdited, so code listening for the user's edits would not run.
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            // Lets work queued by the Enter key run before the next cell is typed or the results
            // are read.
            QCoreApplication::processEvents();
        }
        // Results are read after the last cell is typed, since a fee can depend on several inputs:
        // the petrol tank needs both the litres and the per cent recovered before its 118,38 is
        // right.
        QStringList cells;
        for (int column : shown) {
            const QTableWidgetItem *item = grid.DataGrid->item(row, column);
            // A cell without an item counts as an empty text and keeps its place, so a missing fee
            // gives "1,234 / " and the mismatch shows which column was empty.
            cells << (item ? item->text() : QString());
        }
        return cells.join(S(" / "));
    }
    TPeriodPtr Year(int year)
    {
        // Loads the whole list of periods and takes the first one of the wanted year.
        TPeriodList periods;
        ConnectedDao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (PeriodYear(*period) == year)
                return period;
        ADD_FAILURE() << "no period " << year;
        // An empty period is returned instead of null because the caller dereferences the result
        // at once. The recorded failure has already marked the test as failed.
        return std::make_shared<TPeriod>();
    }
    // QString::number ignores the locale, so the separator is a point on any machine, and two
    // decimals are kept even for round sums: 115 becomes "115.00".
    static QString Amount(double value) { return QString::number(value, 'f', 2); }
    // The intake point's fee after its masses are recounted.
    static QString IntakeFee(int id)
    {
        // The id is all the caller has to supply. The use was inserted by plain SQL, so the masses
        // are recalculated before the statistics are read; both calls get the same object. The fee
        // is the sum of three partial charges, and missing statistics give an empty text that
        // matches no expected amount.
        auto point = std::make_shared<TFeeWatersource>();
        point->Id = id;
        ConnectedDao().RecalcWatersourceMass(point);
        const TFeeWaterStatsPtr stats = ConnectedDao().GetFeeWaterStats(*point);
        return stats ? Amount(stats->chargeA + stats->chargeB + stats->chargeC) : QString();
    }
    // A discharge record's charge per pollutant and the one paid.
    static QString DischargeFee(int id)
    {
        TFeeSludge record;
        // The charges are joined in the order the DAO returns them, so that order is part of what
        // is checked: BOD5 first, then COD. The mass of a pollutant follows from volume and
        // concentration: 1000 m3 at 100 mg/dm3, which is 100 g/m3, gives 100 kg.
        record.Id = id;
        TFeeSludgeStatsList lines;
        ConnectedDao().GetFeeSludgeStatsList(record, lines);
        QStringList charges;
        for (const auto &line : lines)
            charges << Amount(line->charge);
        // The payable amount is read from the first line, so the list is tested for being empty
        // first. For the outlets here the text becomes "128.40 171.00 payable 171.00".
        return charges.join(S(" ")) + S(" payable ") + (lines.empty() ? QString() : Amount(lines[0]->max_c));
    }
    // The installation's fee as its statement sums it.
    static QString PlantFee()
    {
        // Reads the statement and recalculates nothing itself. A caller that has put data in by
        // SQL has to call RecalcTechPlantMass first, as the first installation case does.
        TFeePlant plant;
        plant.Id = kPlantId;
        TFeeTechPlantStatsList lines;
        ConnectedDao().GetTechPlantStats(plant, lines);
        double sum = 0;
        for (const auto &line : lines)
            sum += line->feeAll;
        // The lines are added up first and the total is rounded once, to whole grosze with halves
        // away from zero. Rounding each line instead could move the total by a grosz or more when
        // there are several lines.
        return Amount(std::round(sum * 100) / 100);
    }
};

TEST_F(FeeFigures, EveryKindOfItemAgainstTheRatesOfItsYear)
{
    // The sample rows go in before the program is started in its year; the tests in this file all
    // keep this order.
    Prepare();
    StartIn(2024);

    // A case holds its own arithmetic as text, printed when the comparison fails, so a wrong
    // figure can be checked step by step without looking up the rates again.
    struct TCase
    {
        const char *item;
        // the rate with its source and the arithmetic, worked out by hand
        const char *arithmetic;
        // Held as a function so that building the table does nothing on screen or in the database.
        // The work happens when the loop below calls it, in the order of the cases.
        std::function<QString()> figure;
        const char *expected;
    };
    // The order matters for the two installation cases: the second edits the permit that the first
    // relies on, and the change stays in the database. The grid cases type values without pressing
    // the save button. The water, wastewater and rainwater cases take their year from the record
    // or the period passed in, which is why 2017 and 2018 can be checked in a session started in
    // 2024.
    const TCase cases[] = {
        {"vehicle: 1634 l of petrol in a Euro 4 passenger car",
         "table D lp. 5, BS: 8.71 zł/Mg (M.P. 2023 poz. 914); petrol 0.755 kg/l; "
         "1634 x 0.755 / 1000 = 1.23367 -> 1.234 Mg; 1.234 x 8.71 = 10.748 -> 10.75",
         [&] {
             auto *grid = OpenGrid<TMobileDataFrame>("Pojazdy");
             // A grid that did not open gives an empty text, so the case fails on its comparison
             // instead of crashing on a null pointer. The car has one row per fuel, and the
             // beginning of the fuel's name picks the right one.
             return grid ? Typed(*grid, RowOf(*grid, S("Astra"), TMobileDataFrame::colFuel, S("benzyna")),
                                 {{TMobileDataFrame::colLitres, S("1634")}},
                                 {TMobileDataFrame::colMg, TMobileDataFrame::colFee})
                         : QString();
         },
         "1,234 / 10,75"},
        {"vehicle: 1500 m3 of compressed natural gas in a Euro 4 passenger car made for gas",
         "table D lp. 5, CNG (factory engines): 7.58 zł/Mg (M.P. 2023 poz. 914); CNG 0.74 kg/m3 (the quantity in "
         "m3); 1500 x 0.74 / 1000 = 1.110 Mg; 1.11 x 7.58 = 8.4138 -> 8.41",
         [&] {
             auto *grid = OpenGrid<TMobileDataFrame>("Pojazdy");
             // The fuel column is read back as well, because the row is found by only the first
             // words of its name. The full text proves that the rate for factory-made gas engines
             // was charged and that the quantity was taken in cubic metres.
             return grid ? Typed(*grid, RowOf(*grid, S("Astra"), TMobileDataFrame::colFuel, S("sprężony gaz")),
                                 {{TMobileDataFrame::colLitres, S("1500")}},
                                 {TMobileDataFrame::colFuel, TMobileDataFrame::colMg, TMobileDataFrame::colFee})
                         : QString();
         },
         "sprężony gaz ziemny CNG (silniki fabrycznie przystosowane do zasilania gazem) [m³] / 1,110 / 8,41"},
        {"vehicle: 2000 l of biodiesel in the same car",
         "table D lp. 5, BD: 5.85 zł/Mg (M.P. 2023 poz. 914); biodiesel 0.84 kg/l; 2000 x 0.84 / 1000 = 1.680 Mg; "
         "1.68 x 5.85 = 9.828 -> 9.83",
         [&] {
             auto *grid = OpenGrid<TMobileDataFrame>("Pojazdy");
             return grid ? Typed(*grid, RowOf(*grid, S("Astra"), TMobileDataFrame::colFuel, S("biodiesel")),
                                 {{TMobileDataFrame::colLitres, S("2000")}},
                                 {TMobileDataFrame::colMg, TMobileDataFrame::colFee})
                         : QString();
         },
         "1,680 / 9,83"},
        {"boiler by megagrams: 12.5 Mg of hard coal",
         "table C I.1, <= 3 MW: 23.46 zł/Mg (M.P. 2023 poz. 914); 12.5 x 23.46 = 293.25",
         [&] {
             auto *grid = OpenGrid<TCauldronDataFrame>("Kotły (ryczałt)");
             // The quantity is typed with a decimal comma, as the grid expects, so the case also
             // covers reading a fraction from the cell.
             return grid ? Typed(*grid, RowOf(*grid, S("Kotłownia"), TCauldronDataFrame::colKind, S("Kotły opalane w")),
                                 {{TCauldronDataFrame::colMg, S("12,5")}}, {TCauldronDataFrame::colFee})
                         : QString();
         },
         "293,25"},
        {"boiler by cubic metres: 500 000 m3 of high-methane gas",
         "table C V.1, > 1.4 MW: 2216.21 zł per 10^6 m3 (M.P. 2023 poz. 914); "
         "500 000 x 2216.21 / 1 000 000 = 1108.105 -> 1108.11 (half a grosz up)",
         [&] {
             auto *grid = OpenGrid<TCauldronDataFrame>("Kotły (ryczałt)");
             // The exact result ends on half a grosz. A double cannot hold 1108.105 exactly and
             // may lie slightly below it, so a plain cut or an unlucky rounding would show
             // 1108,10; the case demands 1108,11.
             return grid ? Typed(*grid, RowOf(*grid, S("Kotłownia"), TCauldronDataFrame::colKind, S("Kotły opalane p")),
                                 {{TCauldronDataFrame::colM3, S("500000")}}, {TCauldronDataFrame::colFee})
                         : QString();
         },
         "1108,11"},
        {"petrol handling: 200 000 l into a fixed-roof tank, 90 % recovered",
         "table B lp. 1: 7.84 zł/Mg (M.P. 2023 poz. 914); 200 000 x 0.755 / 1000 = 151 Mg; "
         "7.84 x 151 x (1 - 0.90) = 118.384 -> 118.38",
         [&] {
             auto *grid = OpenGrid<TFeeFuelHandlingDataFrame>("Przeładunek benzyn");
             // The per cent is the part recovered, so the fee is charged on the rest: 90 leaves a
             // tenth of 7.84 x 151 = 1183.84. The mass is shown with four decimals here, against
             // three for vehicles.
             return grid ? Typed(*grid, RowOf(*grid, S("Zbiornik"), TFeeFuelHandlingDataFrame::colKind, S("")),
                                 {{TFeeFuelHandlingDataFrame::colLitres, S("200000")},
                                  {TFeeFuelHandlingDataFrame::colEfficacy, S("90")}},
                                 {TFeeFuelHandlingDataFrame::colMg, TFeeFuelHandlingDataFrame::colFee})
                         : QString();
         },
         "151,0000 / 118,38"},
        {"poultry with its permit: 20 000 places of laying hens for half the year",
         "table E I.1, kury nieśne: 21.00 zł per 100 places a year (M.P. 2023 poz. 914); "
         "20 000 / 100 x 50 / 100 x 21.00 = 2100.00",
         [&] {
             auto *grid = OpenGrid<TPoultryDataFrame>("Chów lub hodowla drobiu");
             // Both inputs are scaled by a hundred: the rate is per 100 places, so 20 000 places
             // count as 200, and the time is a per cent of the year, so 50 halves the fee.
             return grid ? Typed(*grid, RowOf(*grid, S("Ferma A"), TPoultryDataFrame::colKind, S("")),
                                 {{TPoultryDataFrame::colPlaces, S("20000")}, {TPoultryDataFrame::colTime, S("50")}},
                                 {TPoultryDataFrame::colFee})
                         : QString();
         },
         "2100,00"},
        {"poultry without the permit it needs: the same farm",
         "six times the fee (the act's increased fee for use without the required permit): "
         "20 000 / 100 x 50 / 100 x 21.00 x 6 = 12600.00",
         [&] {
             auto *grid = OpenGrid<TPoultryDataFrame>("Chów lub hodowla drobiu");
             // The same figures are typed as for the first farm, so the sixfold result, 6 x 2100 =
             // 12600, can come only from the flags set on this farm.
             return grid ? Typed(*grid, RowOf(*grid, S("Ferma B"), TPoultryDataFrame::colKind, S("")),
                                 {{TPoultryDataFrame::colPlaces, S("20000")}, {TPoultryDataFrame::colTime, S("50")}},
                                 {TPoultryDataFrame::colFee})
                         : QString();
         },
         "12600,00"},
        {"installation covered by its permit",
         "table A lp. 8, arsenic: 502.64 zł/kg (M.P. 2023 poz. 914); 3 Mg x 2 kg/Mg x (1 - 50 %) = 3 kg; "
         "3 x 502.64 = 1507.92",
         [&] {
             auto plant = std::make_shared<TFeePlant>();
             plant->Id = kPlantId;
             // The use and the emission rate were inserted by SQL, so the masses have to be
             // calculated before the statement is read.
             ConnectedDao().RecalcTechPlantMass(plant);
             return PlantFee();
         },
         "1507.92"},
        {"the same installation after its permit starts past the use",
         "the use is no longer covered: 3 x 502.64 x 6 = 9047.52",
         [&] {
             // The permit is found among those of the current company. If it were not there,
             // nothing would be saved and the fee would stay at 1507.92, which fails the
             // comparison.
             TFeeDecisionList permits;
             ConnectedDao().GetFeeDecisions(WorkingContext().CurrentCompany, permits);
             for (const auto &permit : permits)
                 if (permit->Id == kPlantPermitId) {
                     // A copy is edited, so the object in the loaded list keeps the old date while
                     // the new one is saved.
                     auto edited = std::make_shared<TFeeDecision>(*permit);
                     // The use is dated 1 April, so a permit starting on 1 June leaves it
                     // uncovered. No recalculation is called after saving: the case checks that
                     // SaveFeeDecision alone is enough for the statement to show the increased
                     // fee.
                     edited->from_date = QDate(2024, 6, 1).startOfDay();
                     ConnectedDao().SaveFeeDecision(edited);
                 }
             return PlantFee();
         },
         "9047.52"},
        {"water intake: 1000 m3 of groundwater for other purposes in 2017",
         "0.115 zł/m3 (M.P. 2016 poz. 718, annex 2 table F), treatment factor 1: 1000 x 0.115 = 115.00",
         [&] { return IntakeFee(kWellId); }, "115.00"},
        {"water intake 2024: 1000 m3 of groundwater for other purposes",
         "0.115 zł/m3 (Dz.U. 2023 poz. 2471 § 5 ust. 1 pkt 36 lit. a), treatment factor 1: 1000 x 0.115 = 115.00",
         [&] { return IntakeFee(kWell2024Id); }, "115.00"},
        {"water intake 2024: 1000 m3 of river water for other purposes, RZGW Poznań",
         "0.057 zł/m3 (Dz.U. 2023 poz. 2471 § 5 ust. 1 pkt 36 lit. b), regional factor of RZGW Poznań 1.1 "
         "(§ 5 ust. 7 pkt 7), treatment factor 1: 1000 x 0.057 x 1.1 = 62.70",
         [&] { return IntakeFee(kRiverIntake2024Id); }, "62.70"},
        {"wastewater 2024: the same discharge as below under the 2023 regulation",
         "BOD5 4.28 zł/kg, COD 1.71 zł/kg (Dz.U. 2023 poz. 2471 § 10 ust. 2), factors of kind a 0.3 and 0.4; "
         "100 kg x 4.28 x 0.3 = 128.40; 250 kg x 1.71 x 0.4 = 171.00; the dearer of the two is paid: 171.00",
         [&] { return DischargeFee(kOutlet2024Id); }, "128.40 171.00 payable 171.00"},
        {"wastewater: 1000 m3 of municipal wastewater (kind a) with BOD5 100 and COD 250 mg/dm3 in 2018",
         "BOD5 4.28 zł/kg, COD 1.71 zł/kg (Dz.U. 2017 poz. 2502 § 10), factors of kind a 0.3 and 0.4; "
         "100 kg x 4.28 x 0.3 = 128.40; 250 kg x 1.71 x 0.4 = 171.00; the dearer of the two is paid: 171.00",
         [&] { return DischargeFee(kOutletId); }, "128.40 171.00 payable 171.00"},
        {"rainwater: 2500 m2 of sealed roads and parkings all 2017",
         "0.057 zł/m2 a year (M.P. 2016 poz. 718, annex 2 table D); 2500 x 0.057 x 365 / 365 = 142.50",
         [&] {
             const TPeriodPtr period = Year(2017);
             // The area is stored with dates rather than a period, so its share of 2017 has to be
             // built before a fee can be asked for. It is in use on all 365 days of that year,
             // which leaves the yearly rate undivided.
             ConnectedDao().RebuildFeeRainwaterToPeriod(*WorkingContext().CurrentCompany, *period);
             TFeeRainwaterArea area;
             area.Id = kAreaId;
             double rate = 0;
             // Starts at a value no fee can have. If the call left it untouched, the case would
             // show "-1.00" rather than a believable zero.
             double fee = -1;
             ConnectedDao().GetFeeRainwaterAreaFee(area, *period, 0, rate, fee);
             return Amount(fee);
         },
         "142.50"},
    };
    // EXPECT_EQ lets the remaining cases run after a failure, so one run lists all the wrong
    // figures.
    for (const TCase &c : cases)
        EXPECT_EQ(c.figure(), S(c.expected)) << c.item << "\n  " << c.arithmetic;
}

// Every editable cell of each fee grid typed one past what its column holds:
// an INTEGER past 2 147 483 647 (the places of a farm), a double past the 15
// digits it keeps exactly, a per cent past 100. "Zapisz" refuses the row with
// the limit and nothing is stored; the limit itself is stored as typed.
TEST_F(FeeFigures, EveryGridCellRefusesWhatItsColumnCannotHold)
{
    Prepare();
    StartIn(2024);
    // Returns the base type of the grids because the cases below mix four kinds of them, and
    // typing, saving and cancelling need nothing more specific.
    const auto grid = [&](const char *button) -> TFeeDataGridFrame * {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S(button)));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Dane do raportu"));
        return dynamic_cast<TFeeDataGridFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    };
    struct TCase
    {
        const char *button;
        const char *name; // the row: column 1 and the start of `kindColumn`
        int kindColumn;
        const char *kind;
        int column;
        const char *typed;
        const char *refusal;
        const char *table;
    };
    // Each value lies just outside its limit: 2147483648 is one past the largest 32-bit integer,
    // 100,01 a hundredth past a hundred per cent. The fifteen digits are counted on both sides of
    // the comma, so 1234567890123,456 with 13 and 3 is refused like a whole number of 16. The
    // value typed with spaces shows that grouped digits are read as one number and still meet the
    // limit.
    const TCase cases[] = {
        {"Chów lub hodowla drobiu", "Ferma A", TPoultryDataFrame::colKind, "", TPoultryDataFrame::colPlaces,
         "2147483648", "Pole <sel>Liczba stanowisk</sel> może wynosić najwyżej 2 147 483 647", "fee_poultry_data"},
        {"Chów lub hodowla drobiu", "Ferma B", TPoultryDataFrame::colKind, "", TPoultryDataFrame::colPlaces,
         "9 999 999 999", "Pole <sel>Liczba stanowisk</sel> może wynosić najwyżej 2 147 483 647", "fee_poultry_data"},
        {"Chów lub hodowla drobiu", "Ferma A", TPoultryDataFrame::colKind, "", TPoultryDataFrame::colTime, "150",
         "Pole <sel>Czas utrzymywania</sel> nie może przekraczać 100", "fee_poultry_data"},
        {"Pojazdy", "Astra", TMobileDataFrame::colFuel, "benzyna", TMobileDataFrame::colLitres, "1234567890123456",
         "Pole <sel>Paliwo [litr / m³]</sel> może mieć najwyżej 15 cyfr", "mobile_data"},
        {"Kotły (ryczałt)", "Kotłownia", TCauldronDataFrame::colKind, "Kotły opalane w", TCauldronDataFrame::colMg,
         "1234567890123,456", "Pole <sel>Paliwo [Mg]</sel> może mieć najwyżej 15 cyfr", "cauldron_data"},
        {"Kotły (ryczałt)", "Kotłownia", TCauldronDataFrame::colKind, "Kotły opalane p", TCauldronDataFrame::colM3,
         "1234567890123456", "Pole <sel>Paliwo [m³]</sel> może mieć najwyżej 15 cyfr", "cauldron_data"},
        {"Przeładunek benzyn", "Zbiornik", TFeeFuelHandlingDataFrame::colKind, "", TFeeFuelHandlingDataFrame::colLitres,
         "1234567890123456", "Pole <sel>Paliwo [litry]</sel> może mieć najwyżej 15 cyfr", "fee_fuel_handling_data"},
        {"Przeładunek benzyn", "Zbiornik", TFeeFuelHandlingDataFrame::colKind, "",
         TFeeFuelHandlingDataFrame::colEfficacy, "100,01", "Pole <sel>Skuteczność [%]</sel> nie może przekraczać 100",
         "fee_fuel_handling_data"},
    };
    for (const TCase &c : cases) {
        TFeeDataGridFrame *frame = grid(c.button);
        // Fatal, unlike the checks below, because the following lines use the frame directly.
        ASSERT_NE(frame, nullptr) << c.button;
        // Kept in a variable because the message names the row as well, counted from 1 where the
        // grid counts from 0.
        const int row = RowOf(*frame, S(c.name), c.kindColumn, S(c.kind));
        Typed(*frame, row, {{c.column, S(c.typed)}}, {});
        QTest::mouseClick(frame->SaveBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S("Wiersz %1: %2").arg(row + 1).arg(S(c.refusal))) << c.typed;
        // The whole table is counted, not one item's rows. That works because Prepare puts nothing
        // into these data tables and no case before this point stores anything, so a valid save
        // must not be moved ahead of this loop.
        EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "%1")").arg(S(c.table))), S("0")) << c.typed;
        // Drops the refused value, so that it is not left in the grid when a later case opens the
        // same one; three cases in a row use the poultry grid.
        QTest::mouseClick(frame->CancelBtn, Qt::LeftButton);
    }

    // The limit itself is what the column holds: stored as typed.
    TFeeDataGridFrame *farms = grid("Chów lub hodowla drobiu");
    ASSERT_NE(farms, nullptr);
    // Both cells are filled with their highest accepted values, one less than the refused
    // 2147483648 and exactly 100 per cent. A limit set one too low would refuse this row.
    Typed(*farms, RowOf(*farms, S("Ferma A"), TPoultryDataFrame::colKind, S("")),
          {{TPoultryDataFrame::colPlaces, S("2147483647")}, {TPoultryDataFrame::colTime, S("100")}}, {});
    QTest::mouseClick(farms->SaveBtn, Qt::LeftButton);
    // Read from the database rather than the grid, so it proves that the number survived the
    // conversion and the save, not merely that it was displayed.
    EXPECT_EQ(CommittedText(
                  S(R"(SELECT "roost_count" FROM "fee_poultry_data" WHERE "poultry_id"=%1)").arg(kFarmWithPermitId)),
              S("2147483647"));
}

// A fuel mass that falls on half a kilogram is rounded up, as the statement
// rounds its figures, and the fee is counted from the mass it states.
TEST_F(FeeFigures, AVehicleFuelMassOnHalfAKilogramRoundsUp)
{
    Prepare();
    StartIn(2025);
    struct TCase
    {
        int year;
        const char *litres;
        const char *arithmetic;
        // The grid text has decimal commas and the text built in SQL has points, so the same two
        // figures are written out twice.
        const char *shown;  // Mg / fee
        const char *stored; // converted / fee
    };
    // The masses are chosen to fall on half a kilogram, where the order of rounding shows in the
    // fee. Charging 0.2265 Mg unrounded would give 25.52 and rounding it down to 0.226 would give
    // 25.46, while 0.227 gives 25.58. Neither 0.2265 nor 0.5285 has an exact binary form, so
    // rounding the bare double could go either way. Two years with different rates and quantities
    // cover both.
    const TCase cases[] = {
        {2025, "300",
         "table D lp. 1, BS: 112.67 zł/Mg (M.P. 2024 poz. 794); 300 x 0.755 / 1000 = 0.2265 -> 0.227 Mg; "
         "0.227 x 112.67 = 25.576 -> 25.58",
         "0,227 / 25,58", "0.227/25.58"},
        {2022, "700",
         "table D lp. 1, BS: 84.12 zł/Mg (M.P. 2021 poz. 960); 700 x 0.755 / 1000 = 0.5285 -> 0.529 Mg; "
         "0.529 x 84.12 = 44.49948 -> 44.50",
         "0,529 / 44,50", "0.529/44.50"},
    };
    for (const TCase &c : cases) {
        // The year is changed before the grid is opened, so that the grid is made for the year
        // whose rate the case expects.
        PickYear(c.year);
        auto *grid = OpenGrid<TMobileDataFrame>("Pojazdy");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(Typed(*grid, RowOf(*grid, S("Polonez"), TMobileDataFrame::colFuel, S("benzyna")),
                        {{TMobileDataFrame::colLitres, S(c.litres)}},
                        {TMobileDataFrame::colMg, TMobileDataFrame::colFee}),
                  S(c.shown))
            << c.arithmetic;
        QTest::mouseClick(grid->SaveBtn, Qt::LeftButton);
        // The casts fix the number of decimals, so the joined text keeps its trailing zero, as in
        // "44.50". The period is part of the condition because both cases save a row for the same
        // car, and without it the second query would find two.
        EXPECT_EQ(CommittedText(S(R"(SELECT CAST("converted" AS NUMERIC(9,3)) || '/' || CAST("fee" AS NUMERIC(9,2)) )"
                                  R"(FROM "mobile_data" WHERE "mobile_id"=%1 AND "period_id"=%2)")
                                    .arg(kOldCarId)
                                    .arg(PeriodId(c.year))),
                  S(c.stored))
            << c.arithmetic;
    }
}

// A year before 2017 computes its fees by its own notice once its rates are
// loaded: 2014, M.P. 2013 poz. 729.
TEST_F(FeeFigures, The2014NoticeChargesAVehicleAndABoiler)
{
    // The quantities are those typed in the 2024 cases, so a difference in the fee comes from the
    // rate alone: the same 1,234 Mg costs 8,07 here and 10,75 there. The figures are read from the
    // cells after Enter and nothing is saved.
    Prepare();
    StartIn(2014);
    auto *vehicles = OpenGrid<TMobileDataFrame>("Pojazdy");
    ASSERT_NE(vehicles, nullptr);
    // table J lp. 5, petrol: 6.54 zł/Mg; 1634 x 0.755 / 1000 = 1.23367 -> 1.234 Mg; 1.234 x 6.54 = 8.07036 -> 8.07
    EXPECT_EQ(Typed(*vehicles, RowOf(*vehicles, S("Astra"), TMobileDataFrame::colFuel, S("benzyna")),
                    {{TMobileDataFrame::colLitres, S("1634")}}, {TMobileDataFrame::colMg, TMobileDataFrame::colFee}),
              S("1,234 / 8,07"));
    auto *boilers = OpenGrid<TCauldronDataFrame>("Kotły (ryczałt)");
    // Both boiler rows are typed into this one open grid. Each row keeps its own fee, so the
    // 833,24 for gas does not include the 220,50 already entered for coal.
    ASSERT_NE(boilers, nullptr);
    // table I I.1, <= 3 MW: 17.64 zł/Mg; 12.5 x 17.64 = 220.50
    EXPECT_EQ(Typed(*boilers, RowOf(*boilers, S("Kotłownia"), TCauldronDataFrame::colKind, S("Kotły opalane w")),
                    {{TCauldronDataFrame::colMg, S("12,5")}}, {TCauldronDataFrame::colFee}),
              S("220,50"));
    // table I V.1, > 1.4 MW: 1666.48 zł per 10^6 m3; 500 000 x 1666.48 / 1 000 000 = 833.24
    EXPECT_EQ(Typed(*boilers, RowOf(*boilers, S("Kotłownia"), TCauldronDataFrame::colKind, S("Kotły opalane p")),
                    {{TCauldronDataFrame::colM3, S("500000")}}, {TCauldronDataFrame::colFee}),
              S("833,24"));
}

} // namespace
