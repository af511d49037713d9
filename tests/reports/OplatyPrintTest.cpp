// The environmental fees report on a test database: the section sums and
// their thresholds, the poultry farms, the refusal without a water
// authority and the fifty data sets of the DOC form.
#include "CardPrintFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PreparedReport.h"
#include "PrintOplatyReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportRenderer.h"
#include "RtfTemplateFiller.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <QFile>

#include <set>

namespace {

class OplatyPrint : public CardPrintTest
{
protected:
    OplatyPrint() { UsePeriod(QStringLiteral("2024")); }

    int Period() { return Context().CurrentPeriod->Id; }
    // A farm of the department (the sample one in Terespol, Lubelskie); one
    // without its permit (-1) needs one, unless `required` says otherwise.
    int Farm(const QString &name, int noDecision, int department = DepartmentId, int required = -2)
    {
        return Row(QStringLiteral("fee_poultry"),
                   QStringLiteral(R"("company_id", "department_id", "name", "decision_required", "no_decision", )"
                                  R"("deleted")"),
                   QStringLiteral("%1, %2, '%3', %4, %5, 0")
                       .arg(CompanyId)
                       .arg(department)
                       .arg(name)
                       .arg(required == -2 ? noDecision : required)
                       .arg(noDecision));
    }
    void FarmData(int farm, int kind, int places, double share)
    {
        Row(QStringLiteral("fee_poultry_data"),
            QStringLiteral(R"("period_id", "semester", "poultry_id", "kind_id", "roost_count", "breed_time", )"
                           R"("deleted")"),
            QStringLiteral("%1, 0, %2, %3, %4, %5, 0").arg(Period()).arg(farm).arg(kind).arg(places).arg(share));
    }
    void PoultryRate(int kind, double rate)
    {
        db.Execute(QStringLiteral(R"(DELETE FROM "fee_poultry_fees" WHERE "kind_id" = %1 AND "period_id" = %2)")
                       .arg(kind)
                       .arg(Period()));
        Row(QStringLiteral("fee_poultry_fees"), QStringLiteral(R"("kind_id", "period_id", "fee")"),
            QStringLiteral("%1, %2, %3").arg(kind).arg(Period()).arg(rate));
    }
    void BoilerFee(double fee, int department = DepartmentId)
    {
        const int boiler = Row(QStringLiteral("cauldron"),
                               QStringLiteral(R"("company_id", "department_id", "name", "quantity", "deleted")"),
                               QStringLiteral("%1, %2, 'Kocioł', 2, 0").arg(CompanyId).arg(department));
        Row(QStringLiteral("cauldron_data"),
            QStringLiteral(R"("cauldron_id", "kind_id", "period_id", "semester", "expend", "fee", "deleted")"),
            QStringLiteral("%1, 91502, %2, 0, 12.5, %3, 0").arg(boiler).arg(Period()).arg(fee));
    }
    struct TSlotFixture
    {
        int plant, source, well, sewage;
    };
    // Figures for every slot of the DOC form: an installation with a source, a
    // device, a use, a permit and a substance, petrol handling, a boiler, a
    // vehicle, a farm, two water points, a wastewater record and a rainwater area.
    TSlotFixture EverySlotFixture()
    {
        const auto row = [&](const char *table, const char *columns, const QString &values) {
            return Row(S(table), S(columns), values);
        };
        const QString own = QStringLiteral("%1, %2, %3, 0").arg(CompanyId).arg(DepartmentId).arg(Period());
        const int rzgw = row("fee_rzgw", R"("name")", S("'RZGW Lublin'"));
        db.Execute(
            QStringLiteral(R"(UPDATE "department" SET "rzgw_id" = %1 WHERE "id" = %2)").arg(rzgw).arg(DepartmentId));
        const int permit = row("fee_decision", R"("company_id", "sign", "organization", "deleted")",
                               QStringLiteral("%1, 'OS.6224.7', 'Marszałek', 0").arg(CompanyId));

        // air: an installation with a source, a device, a use and a substance
        const int plant = row("fee_emission_tech_plant",
                              R"("company_id", "department_id", "period_id", "semester", "name", "kind", "deleted")",
                              own + S(", 'Lakiernia', 0, 0"));
        const int source =
            row("fee_emission_tech_sources", R"("fee_emission_tech_plant_id", "name", "mass", "deleted")",
                QStringLiteral("%1, 'Komora', 40, 0").arg(plant));
        row("fee_emission_tech_device", R"("fee_emission_tech_source_id", "name", "deleted")",
            QStringLiteral("%1, 'Filtr', 0").arg(source));
        db.Execute(
            QStringLiteral(R"(INSERT INTO "fee_emission_tech_plant_to_dec" VALUES (%1, %2))").arg(plant).arg(permit));
        row("fee_emission_tech_plant_use", R"("plant_id", "source_id", "mass", "deleted")",
            QStringLiteral("%1, %2, 12.5, 0").arg(plant).arg(source));
        row("fee_emission_tech_sub_to_source",
            R"("fee_emission_tech_source_id", "fee_emission_tech_sub_id", "rate", "deleted")",
            QStringLiteral("%1, 92195, 0.75, 0").arg(source));
        const int place = row("fee_fuel_handling_place", R"("company_id", "department_id", "name", "deleted")",
                              QStringLiteral("%1, %2, 'Stacja', 0").arg(CompanyId).arg(DepartmentId));
        row("fee_fuel_handling_data", R"("place_id", "period_id", "semester", "kind_id", "litre", "fee", "deleted")",
            QStringLiteral("%1, %2, 0, 110001, 3000, 45.5, 0").arg(place).arg(Period()));
        BoilerFee(120.25);
        const int vehicle =
            row("mobile", R"("company_id", "name", "deleted")", QStringLiteral("%1, 'Ciągnik', 0").arg(CompanyId));
        row("mobile_data",
            R"("period_id", "semester", "mobile_id", "engine_id", "fuel_id", "expend", "converted", "deleted")",
            QStringLiteral("%1, 0, %2, 91011, 91000, 800, 0.6, 0").arg(Period()).arg(vehicle));
        PoultryRate(KindFirst, 10);
        const int farm = Farm(QStringLiteral("Ferma Kury"), 0);
        db.Execute(
            QStringLiteral(R"(UPDATE "fee_poultry" SET "fee_decision_id" = %1 WHERE "id" = %2)").arg(permit).arg(farm));
        FarmData(farm, KindFirst, 1000, 50);

        // water: a well and a river intake, the well with its indicator substances
        const int well =
            row("fee_watersource",
                R"("company_id", "department_id", "period_id", "semester", "name", "source_type", "mass", "deleted")",
                own + S(", 'Studnia', 0, 2000, 0"));
        row("fee_watersource",
            R"("company_id", "department_id", "period_id", "semester", "name", "source_type", "mass", "deleted")",
            own + S(", 'Ujęcie rzeczne', 1, 500, 0"));
        row("fee_watersource_to_dec", R"("watersource_id", "decision_id", "deleted")",
            QStringLiteral("%1, %2, 0").arg(well).arg(permit));
        // sewage: a record discharged to a lake, and a rainwater area
        const int lake = row("fee_receiver", R"("company_id", "name", "kind", "deleted")",
                             QStringLiteral("%1, 'Jezioro', 1, 0").arg(CompanyId));
        const int sewage =
            row("fee_sludge",
                R"("company_id", "department_id", "period_id", "semester", "name", "sludge_type", "mass", )"
                R"("fee_receiver_id", "deleted")",
                own + QStringLiteral(", 'Wylot W1', 0, 4000, %1, 0").arg(lake));
        row("fee_sludge_to_dec", R"("sludge_id", "decision_id")", QStringLiteral("%1, %2").arg(sewage).arg(permit));
        // substance, rate: BZT5, ChZT, suspended solids, Cl+SO4, phenols, HCH, mercury, cadmium
        const std::pair<int, double> indicators[] = {{93850, 2},    {93851, 3},    {93852, 4},   {93853, 5},
                                                     {93854, 0.25}, {93855, 0.01}, {93869, 0.5}, {93870, 1.5}};
        for (const auto &[substance, rate] : indicators) {
            row("fee_emission_tech_sub_to_water", R"("fee_watersource_id", "substance_id", "rate", "deleted")",
                QStringLiteral("%1, %2, %3, 0").arg(well).arg(substance).arg(rate));
            row("fee_emission_tech_sub_to_sludge", R"("fee_sludge_id", "substance_id", "rate", "deleted")",
                QStringLiteral("%1, %2, %3, 0").arg(sewage).arg(substance).arg(rate));
        }
        const int area =
            row("fee_rainwater_area",
                R"("company_id", "department_id", "name", "kind_id", "area", "fee_desicion_id", "deleted")",
                QStringLiteral("%1, %2, 'Parking', 123003, 1.2, %3, 0").arg(CompanyId).arg(DepartmentId).arg(permit));
        row("fee_rainwater_to_period", R"("area_id", "period_id", "semester", "days", "period_days", "deleted")",
            QStringLiteral("%1, %2, 0, 366, 366, 0").arg(area).arg(Period()));

        return {plant, source, well, sewage};
    }
    // The year's period (made when missing) and the department's water authority.
    int UseYearWithWaterAuthority(const QString &year)
    {
        if (!PeriodIdOf(year))
            Row(S("period"), S(R"("period_name", "date_from", "date_to", "default")"),
                QStringLiteral("'%1', '%1-01-01', '%1-12-31', 0").arg(year));
        UsePeriod(year);
        const int rzgw = Row(S("fee_rzgw"), S(R"("name")"), S("'RZGW Lublin'"));
        db.Execute(
            QStringLiteral(R"(UPDATE "department" SET "rzgw_id" = %1 WHERE "id" = %2)").arg(rzgw).arg(DepartmentId));
        return rzgw;
    }
    TOplatyReportParameter Area(int id = VoivodshipLubelskie)
    {
        TOplatyReportParameter parameter;
        parameter.VoivodshipId = id;
        return parameter;
    }
    static constexpr int KindFirst = 110102;  // row 1 of table E
    static constexpr int KindThird = 110105;  // row 3
    static constexpr int VoivodshipOther = 7; // no department of the company there
};

// A yearly fee that does not exceed 800 zł (400 zł a half-year up to 2012) is
// not paid: the unrounded sum must be more than that, so 799,50 and 800,00
// (printed as 800) add nothing and 800,01 adds 800.
TEST_F(OplatyPrint, SectionSumsAddToTheTotalOnlyAboveTheThresholdOfTheirYear)
{
    struct TCase
    {
        double sumI, sumII, sumIII;
        int year;
        double sumaI, sumaAll;
    };
    const TCase cases[] = {
        {799.49, 0, 0, 2013, 799, 0},   {799.50, 0, 0, 2013, 800, 0},     {800.00, 0, 0, 2024, 800, 0},
        {800.01, 0, 0, 2024, 800, 800}, {800.50, 0, 0, 2024, 801, 801},   {399.49, 0, 0, 2012, 399, 0},
        {399.50, 0, 0, 2012, 400, 0},   {400.00, 0, 0, 2012, 400, 0},     {400.01, 0, 0, 2012, 400, 400},
        {799.49, 0, 0, 2012, 799, 799}, {900, 450, 100, 2012, 900, 1350}, {900, 450.2, 100, 2024, 900, 900},
        {0, 0, 0, 2024, 0, 0},
    };
    for (const TCase &c : cases) {
        const TOplatyTotals t = OplatyTotals(c.sumI, c.sumII, c.sumIII, c.year);
        EXPECT_EQ(t.sumI, c.sumaI) << c.sumI << " in " << c.year;
        EXPECT_EQ(t.sumAll, c.sumaAll) << c.sumI << " in " << c.year;
    }
    // A farm without its permit: 6 x 1000 / 100 x 50 / 100 x 10.
    EXPECT_DOUBLE_EQ(PoultryKindFee(1000, 50, 10, true), 300);
    EXPECT_DOUBLE_EQ(PoultryKindFee(1000, 50, 10, false), 50);
}

// The printed summary of a year whose air section is a boiler's fee alone: the
// section shows its sum in whole złoty, and the total counts it only when the
// fee is more than 800 zł (a fee that does not exceed 800 zł a year is not
// paid): 799,50 -> 800 printed, nothing due; 800,00 -> 800, nothing due;
// 800,01 -> 800 due.
TEST_F(OplatyPrint, TheSummaryOwesAYearlyFeeOnlyAboveEightHundred)
{
    BoilerFee(0);
    struct TCase
    {
        const char *fee, *section, *total;
    };
    const TCase cases[] = {{"799.50", "800", "0"}, {"800.00", "800", "0"}, {"800.01", "800", "800"}};
    for (const TCase &c : cases) {
        db.Execute(
            QStringLiteral(R"(UPDATE "cauldron_data" SET "fee"=%1 WHERE "period_id"=%2)").arg(S(c.fee)).arg(Period()));
        shown.clear();
        TOplatyReportParameter parameter = Area();
        RunChargesReport(parameter);
        ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
        // the whole złoty printed right-aligned in two places at least
        EXPECT_EQ(ObjectTexts(shown[0], S("Amount6")).join(S("|")).trimmed(), S(c.section)) << c.fee;
        EXPECT_EQ(ObjectTexts(shown[0], S("TotalValue")).join(S("|")).trimmed(), S(c.total)) << c.fee;
    }
}

TEST_F(OplatyPrint, TemplatesFollowTheYear)
{
    struct TCase
    {
        int year;
        const char *report, *doc;
    };
    const TCase cases[] = {
        {2012, "zos", "zos.rtf"},       {2013, "zos", "zos_13.rtf"},    {2017, "zos", "zos_13.rtf"},
        {2018, "zos_18", "zos_18.rtf"}, {2019, "zos_19", "zos_19.rtf"}, {2026, "zos_19", "zos_19.rtf"},
        {2027, "zos_19", "zos.rtf"},    {2008, "zos_19", "zos.rtf"},    {2009, "zos", "zos.rtf"}};
    for (const TCase &c : cases) {
        EXPECT_EQ(OplatyTemplateName(c.year), S(c.report)) << c.year;
        EXPECT_EQ(OplatyDocTemplateName(c.year), S(c.doc)) << c.year;
    }
}

TEST_F(OplatyPrint, PoultryRowsFindTheirKindByIdWhateverTheirOrder)
{
    PoultryRate(KindFirst, 10);
    PoultryRate(KindThird, 20);
    const int farm = Farm(QStringLiteral("Ferma Kury"), -1);
    // stored third kind first: matched in kind order alone, the first kind's row was lost
    FarmData(farm, KindThird, 200, 100);
    FarmData(farm, KindFirst, 1000, 50);
    const int elsewhere = DepartmentRow();
    db.Execute(QStringLiteral(R"(UPDATE "department" SET "voivodship_id" = %1 WHERE "id" = %2)")
                   .arg(VoivodshipOther)
                   .arg(elsewhere));
    FarmData(Farm(QStringLiteral("Ferma gdzie indziej"), 0, elsewhere), KindFirst, 500, 100);
    Farm(QStringLiteral("Ferma bez danych"), 0);

    auto set = BuildOplatyPoultryDataSet(host, VoivodshipLubelskie);
    ASSERT_EQ(set->RecordCount(), 1); // the farm elsewhere and the farm without data print nothing
    EXPECT_EQ(RowsText(*set, {S("name"), S("roost_count1"), S("breed_time1"), S("fee1"), S("fees1"), S("roost_count2"),
                              S("fees2"), S("roost_count3"), S("fees3"), S("sume")}),
              QStringList{S("Ferma Kury|1000|50|10|300|0|0|200|240|540")});
}

// "Brak pozwolenia" left ticked on a farm that needs no permit (the editor only
// disables it) is no missing permit: the screen's grid charges the single fee,
// and so must the report, its section sum and its commune sums. Kind row 1 at
// 10 zł per 100 places: 1000 / 100 x 50 / 100 x 10 = 50 zł, not 300.
TEST_F(OplatyPrint, AFarmNeedingNoPermitPaysTheSingleFeeWhateverItsMissingFlag)
{
    PoultryRate(KindFirst, 10);
    FarmData(Farm(QStringLiteral("Ferma Kury"), -1, DepartmentId, 0), KindFirst, 1000, 50);
    const TOplatyReportData data = BuildOplatyReportData(host, VoivodshipLubelskie);
    ASSERT_EQ(data.poultry->RecordCount(), 1);
    EXPECT_EQ(RowsText(*data.poultry, {S("name"), S("fees1"), S("sume")}), QStringList{S("Ferma Kury|50|50")});
    EXPECT_DOUBLE_EQ(data.charges.air[4], 50);
    // the DOC form's summary and commune sums
    FillOplatyDocDataSets(Area(), data, host);
    const auto &sets = host.GetDocExport().DataSets;
    sets[1]->Open();
    EXPECT_EQ(RowsText(*sets[1], {S("charge_15")}), QStringList{S("50")});
    sets[49]->Open();
    EXPECT_EQ(RowsText(*sets[49], {S("commune"), S("fee")}), QStringList{S("Terespol|50")});
}

TEST_F(OplatyPrint, DocFormGetsItsFiftyDataSetsInOrderAndTheChargesOfTheArea)
{
    BoilerFee(799.49);
    PoultryRate(KindFirst, 10);
    FarmData(Farm(QStringLiteral("Ferma"), 0), KindFirst, 1000, 50); // 50 zł
    TOplatyReportParameter parameter = Area();
    auto boilers = BuildOplatyBoilerDataSet(host, VoivodshipLubelskie);
    auto poultry = BuildOplatyPoultryDataSet(host, VoivodshipLubelskie);
    FillOplatyDocDataSets(parameter, boilers, poultry, host);

    const auto &sets = host.GetDocExport().DataSets;
    ASSERT_EQ(sets.size(), 50u);
    const auto slots = OplatyDocSlots();
    ASSERT_EQ(slots.size(), 50u);
    EXPECT_EQ(S(slots[10].name), S("DsRoz1TabBLista"));
    EXPECT_EQ(S(slots[13].name), S("DsRoz1TabC"));
    EXPECT_EQ(S(slots[18].name), S("DsRoz2Dec"));
    EXPECT_EQ(S(slots[39].name), S("DsRozIITabABBZT"));
    EXPECT_EQ(S(slots[49].name), S("DsRoz1TabEGminy"));
    EXPECT_EQ(sets[13], boilers);
    EXPECT_EQ(sets[48], poultry);
    for (size_t i = 2; i < 50; ++i)
        if (auto *query = dynamic_cast<TReportQuery *>(sets[i].get()))
            EXPECT_EQ(query->Name(), S(slots[i].resource)) << i;

    // The boiler's 799.49 rounds to 799 below the yearly threshold; with the
    // farm's 50 the section reaches 849.49 and counts.
    sets[1]->Open();
    EXPECT_EQ(
        RowsText(*sets[1], {S("charge_13"), S("charge_15"), S("suma_I"), S("suma_All"), S("print_I"), S("print_II")}),
        QStringList{S("799.49|50|849|849|true|false")});
    EXPECT_EQ(RowsText(*boilers, {S("commune"), S("sume"), S("CauldronCount1"), S("CauldronFuel1"), S("Fees1")}),
              QStringList{S("Terespol|799,49|2|12,500|799,49")});
    sets[0]->Open();
    EXPECT_EQ(RowsText(*sets[0], {S("period"), S("sem"), S("name"), S("addres1"), S("addres2")}),
              QStringList{S("2024|I|Zakład \"Odzysk\" Sp. z o.o.|Lipowa 7 /2|21-040 Świdnik")});

    // Another area: nothing of the company's department counts.
    FillOplatyDocDataSets(Area(VoivodshipOther), nullptr, nullptr, host);
    host.GetDocExport().DataSets[1]->Open();
    EXPECT_EQ(RowsText(*host.GetDocExport().DataSets[1], {S("suma_I"), S("suma_All")}), QStringList{S("0|0")});
}

// A company-year with a row of every kind the DOC form lists: each of the
// forty-six query slots reads its own data, the detail slots that of the
// installation, source, commune, water point, rainwater kind or wastewater
// record the RTF form hands its function.
TEST_F(OplatyPrint, EveryQuerySlotOfTheDocFormReadsItsOwnFigures)
{
    const auto [plant, source, well, sewage] = EverySlotFixture();

    FillOplatyDocDataSets(Area(), nullptr, nullptr, host);
    TfrxDOCExport &doc = host.GetDocExport();
    for (size_t i = 2; i < 50; ++i)
        if (doc.DataSets[i]) // the export opens every set before the form calls its functions
            doc.DataSets[i]->Open();
    struct TCase
    {
        int slot;
        const char *function; // the RTF function that picks the slot's rows
        int argument;
        const char *fields, *rows;
    };
    const TCase cases[] = {
        {2, nullptr, 0, "commune|voivodship", "Terespol|lubelskie"},
        {3, nullptr, 0, "name|commune", "Lakiernia|Terespol"},
        {4, "MyFunction", plant, "name|source", "Filtr|Komora"},
        {5, "MyFunction", plant, "sign|organization", "OS.6224.7|Marszałek"},
        {6, "MyFunction", plant, "source|mass", "Komora|12.5"},
        {7, "MyFunction", plant, "name|mass", "Komora|40"},
        {8, "NextSource", source, "code|rate", "7|0.75"},
        {9, nullptr, 0, "commune|plants", "Terespol|1"},
        {10, nullptr, 0, "commune", "Terespol"},
        {11, "NextRoz1TabB", CommuneTerespol, "litre|fee", "3000|45.5"},
        {12, nullptr, 0, "commune|fee", "Terespol|45.5"},
        {14, nullptr, 0, "commune|fee", "Terespol|120.25"},
        {15, nullptr, 0, "fuel|expend|converted", "benzyna silnikowa (BS)|800|0.6"},
        {16, nullptr, 0, "commune|rzgw", "Terespol|RZGW Lublin"},
        {17, nullptr, 0, "name|mass", "Studnia|2000"},
        {18, "NextRoz2Dec", well, "sign", "OS.6224.7"},
        {19, nullptr, 0, "commune|mass", "Terespol|2000"},
        {20, nullptr, 0, "name|mass", "Ujęcie rzeczne|500"},
        {21, nullptr, 0, "commune|mass", "Terespol|500"},
        {22, nullptr, 0, "commune|rzgw", "Terespol|RZGW Lublin"},
        {23, nullptr, 0, "sign", "OS.6224.7"},
        {24, nullptr, 0, "id|area", "123003|1.2"},
        {25, nullptr, 0, "commune|area", "Terespol|1.2"},
        {26, "Function4", 123003, "name|days", "Parking|366"},
        {27, nullptr, 0, "sign", "OS.6224.7"},
        {28, nullptr, 0, "name|receiver|receiver_kind", "Wylot W1|Jezioro|1"},
        {29, nullptr, 0, "commune|mass", "Terespol|4000"},
        // loads: rate x 4000 / 1000 in the sewage, rate x 2000 / 1000 in the water taken
        {30, "Function5", sewage, "rate|load", "2|8"},
        {31, "Function5", sewage, "load", "12"},
        {32, "Function5", sewage, "load", "16"},
        {33, "Function5", sewage, "load", "20"},
        {34, "Function5", sewage, "load", "1"},
        {35, "Function5", sewage, "substances|load", "2|8"},
        {36, "Function5", sewage, "load", "2;6"},
        {37, "Function5", sewage, "load", "0.04"},
        {38, "Function5", sewage, "substances|load", "8|65.04"},
        {39, "NextRoz2Dec", well, "load", "4"},
        {40, "NextRoz2Dec", well, "load", "6"},
        {41, "NextRoz2Dec", well, "load", "8"},
        {42, "NextRoz2Dec", well, "load", "10"},
        {43, "NextRoz2Dec", well, "load", "0.5"},
        {44, "NextRoz2Dec", well, "substances|load", "2|4"},
        {45, "NextRoz2Dec", well, "load", "1;3"},
        {46, "NextRoz2Dec", well, "load", "0.02"},
        {47, nullptr, 0, "name|sign", "Ferma Kury|OS.6224.7"},
        {49, nullptr, 0, "commune|fee", "Terespol|50"},
    };
    std::set<int> checked{0, 1, 13, 48};
    for (const TCase &c : cases) {
        checked.insert(c.slot);
        if (c.function) {
            QVariant result;
            doc.UDFList->Find(S(c.function))->OnCalculate({c.argument}, result);
        }
        ASSERT_TRUE(doc.DataSets[size_t(c.slot)]) << c.slot;
        TReportDataSet &set = *doc.DataSets[size_t(c.slot)];
        EXPECT_EQ(RowsText(set, S(c.fields).split(QLatin1Char('|'))).join(QLatin1Char(';')), S(c.rows)) << c.slot;
    }
    EXPECT_EQ(checked.size(), 50u); // every slot has its case

    // Another water point, commune or record: the detail slots follow it.
    QVariant result;
    doc.UDFList->Find(S("NextRoz2Dec"))->OnCalculate({-1}, result);
    EXPECT_EQ(doc.DataSets[18]->RecordCount(), 0);
    EXPECT_EQ(doc.DataSets[39]->RecordCount(), 0);
    doc.UDFList->Find(S("NextRoz1TabB"))->OnCalculate({CommuneTerespol + 1}, result);
    EXPECT_EQ(doc.DataSets[11]->RecordCount(), 0);
}

// Table A's installations: a row per installation with a quantity, by name;
// the permits linked, else "brak pozwolenia" or "nie jest wymagane"; a
// consumption line per source, one for the installation itself (use type 0),
// one with the summed quantities for merged sources.
TEST_F(OplatyPrint, TableAListsTheInstallationsWithTheirPermitsAndConsumption)
{
    const QString own = QStringLiteral("%1, %2, %3, 0").arg(CompanyId).arg(DepartmentId).arg(Period());
    const auto plant = [&](const char *name, const char *values) {
        return Row(S("fee_emission_tech_plant"),
                   S(R"("company_id", "department_id", "period_id", "semester", "name", "kind", "use_type", )"
                     R"("decision_required", "cf_merge_sources", "cf_merged_source_name", "mass", "mass_no_decision", )"
                     R"("entity", "comment", "power", "deleted")"),
                   own + QStringLiteral(", '%1', 0, %2, 0").arg(S(name), S(values)));
    };
    const auto source = [&](int plant, const char *name, const char *values) {
        return Row(S("fee_emission_tech_sources"),
                   S(R"("fee_emission_tech_plant_id", "name", "mass", "mass_no_decision", "entity", "comment", )"
                     R"("deleted")"),
                   QStringLiteral("%1, '%2', %3, 0").arg(plant).arg(S(name), S(values)));
    };
    const auto device = [&](int source, const char *name) {
        Row(S("fee_emission_tech_device"), S(R"("fee_emission_tech_source_id", "name", "deleted")"),
            QStringLiteral("%1, '%2', 0").arg(source).arg(S(name)));
    };
    // per source, with a permit and two devices (one on both sources)
    const int paint = plant("Lakiernia", "1, -1, 0, NULL, 0, 0, NULL, NULL, 0");
    const int chamber = source(paint, "Komora", "40, 0, 'Mg', 'farby'");
    const int dryer = source(paint, "Suszarnia", "0, 5, 'Mg', NULL");
    device(chamber, "Filtr");
    device(dryer, "Filtr");
    device(dryer, "Cyklon");
    const int permit =
        Row(S("fee_decision"),
            S(R"("company_id", "sign", "organization", "create_date", "from_date", "expire_date", )"
              R"("deleted")"),
            QStringLiteral("%1, 'OS.6224.7', 'Marszałek', '2020-03-02', '2020-04-01', '2030-03-31', 0").arg(CompanyId));
    db.Execute(
        QStringLiteral(R"(INSERT INTO "fee_emission_tech_plant_to_dec" VALUES (%1, %2))").arg(paint).arg(permit));
    // the installation's own quantity, a permit required and none linked
    plant("Kotłownia", "0, 1, 0, NULL, 12.5, 0, 'Mg', 'koks', 2.5");
    // merged sources, no permit required
    const int hall = plant("Malarnia", "1, 0, -1, 'Hala', 0, 0, NULL, NULL, 0");
    source(hall, "Kabina 1", "10, 0, 'kg', NULL");
    source(hall, "Kabina 2", "20, 1.5, 'kg', NULL");
    // no quantity anywhere: no row
    source(plant("Pusta", "1, -1, 0, NULL, 0, 0, NULL, NULL, 0"), "Komin", "0, 0, 'Mg', NULL");

    auto set = BuildOplatyInstallationDataSet(host, VoivodshipLubelskie);
    const QStringList rows =
        RowsText(*set, S("name|power|devices|permits|validity|consumption").split(QLatin1Char('|')));
    const QStringList expected = {S("Kotłownia|2,5||brak pozwolenia||12,5 Mg - koks"),
                                  S("Lakiernia||Cyklon, Filtr|OS.6224.7, 02.03.2020, Marszałek|01.04.2020 - 31.03.2030|"
                                    "Komora - 40 Mg - farby\nSuszarnia - 5 (brak pozwolenia) Mg"),
                                  S("Malarnia|||nie jest wymagane||Hala - 30 1,5 (brak pozwolenia) kg")};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(BuildOplatyInstallationDataSet(host, VoivodshipOther)->RecordCount() == 0);

    // the printout's table A, on the page of the places list
    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    for (const char *text :
         {"TABELA A", "Charakterystyka źródeł powstawania substancji wprowadzanych do powietrza", "brak pozwolenia",
          "nie jest wymagane", "OS.6224.7, 02.03.2020, Marszałek", "Hala - 30 1,5 (brak pozwolenia) kg"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
    KeepPage(shown[0], 1, S("zos_19-table-a"));
}

// Table A's emission of each installation and source of the area: a row per
// substance line and part (with a permit at the rate, without at six times
// it), the fuel's sulphur and ash lines, the combustion dust over the fuel's
// incombustible part, the calorific rate, merged sources as one, the fuels
// burnt and the sums per commune; the section charge is their sum.
TEST_F(OplatyPrint, TableAChargesEachSubstanceLineOfEachSource)
{
    const auto substance = [&](const char *code, const char *name, int mg, double fee) {
        const int id = Row(S("fee_emission_tech_sub"), S(R"("code", "description", "mg", "deleted")"),
                           QStringLiteral("'%1', '%2', %3, 0").arg(S(code), S(name)).arg(mg));
        Row(S("fee_emission_tech_sub_fees"), S(R"("fee_emission_tech_sub_id", "period_id", "fee")"),
            QStringLiteral("%1, %2, %3").arg(id).arg(Period()).arg(fee));
        return id;
    };
    const int toluene = substance("108-88-3", "Toluen", 0, 2);
    const int sulfurDioxide = substance("7446-09-5", "Dwutlenek siarki", -1, 500);
    const int monoxide = substance("630-08-0", "Tlenek węgla", 0, 0.1);
    constexpr int dust = 93350; // the combustion dust: ash over the incombustible part
    db.Execute(QStringLiteral(R"(UPDATE "fee_emission_tech_sub" SET "mg" = 0 WHERE "id" = %1)").arg(dust));
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_emission_tech_sub_fees" WHERE "fee_emission_tech_sub_id" = %1 )"
                              R"(AND "period_id" = %2)")
                   .arg(dust)
                   .arg(Period()));
    Row(S("fee_emission_tech_sub_fees"), S(R"("fee_emission_tech_sub_id", "period_id", "fee")"),
        QStringLiteral("%1, %2, 0.4").arg(dust).arg(Period()));
    const QString dustName = db.ScalarText(
        QStringLiteral(R"(SELECT "description" || ' (' || "code" || ')' FROM "fee_emission_tech_sub" WHERE "id" = %1)")
            .arg(dust));

    // a second department of the area, in another commune
    const int otherCommune = int(db.Scalar(
        QStringLiteral(R"(SELECT FIRST 1 c2."id" FROM "adm_commune" c1 JOIN "adm_commune" c2 ON )"
                       R"(c2."poviat_id" = c1."poviat_id" AND c2."id" <> c1."id" WHERE c1."id" = %1 ORDER BY c2."id")")
            .arg(CommuneTerespol)));
    const QString otherCommuneName =
        db.ScalarText(QStringLiteral(R"(SELECT "name" FROM "adm_commune" WHERE "id" = %1)").arg(otherCommune));
    const int otherDepartment =
        Row(S("department"), S(R"("company_id", "name", "voivodship_id", "poviat_id", "commune_id", "deleted")"),
            QStringLiteral("%1, 'Zakład 2', %2, (SELECT \"poviat_id\" FROM \"adm_commune\" WHERE \"id\" = %3), %3, 0")
                .arg(CompanyId)
                .arg(VoivodshipLubelskie)
                .arg(otherCommune));

    const auto plant = [&](const char *name, int department, const char *values) {
        return Row(S("fee_emission_tech_plant"),
                   S(R"("company_id", "department_id", "period_id", "semester", "name", "kind", "use_type", )"
                     R"("cf_merge_sources", "cf_merged_source_name", "mass", "entity", "deleted")"),
                   QStringLiteral("%1, %2, %3, 0, '%4', 0, %5, 0")
                       .arg(CompanyId)
                       .arg(department)
                       .arg(Period())
                       .arg(S(name), S(values)));
    };
    const auto source = [&](int plant, const char *name, const char *values) {
        return Row(S("fee_emission_tech_sources"),
                   S(R"("fee_emission_tech_plant_id", "name", "mass", "mass_no_decision", "entity", "comment", )"
                     R"("combustion", "fuel_type", "ash", "sulfur", "flammable", "calorific_value", "deleted")"),
                   QStringLiteral("%1, '%2', %3, 0").arg(plant).arg(S(name), S(values)));
    };
    const auto line = [&](int source, int substance, const char *values) {
        Row(S("fee_emission_tech_sub_to_source"),
            S(R"("fee_emission_tech_source_id", "fee_emission_tech_sub_id", "rate", "efficacy", "sulfur", "ash", )"
              R"("calorific", "calorific_rate", "rate_description", "fee_emission_tech_device_id", "deleted")"),
            QStringLiteral("%1, %2, %3, 0").arg(source).arg(substance).arg(S(values)));
    };
    // per source, a device of 50 %; 5 kg used without the permit
    const int chamber = source(plant("Lakiernia", DepartmentId, "1, 0, NULL, 0, NULL"), "Komora",
                               "40, 5, 'kg', 'farby', 0, 0, 0, 0, 0, 0");
    const int filter = Row(S("fee_emission_tech_device"), S(R"("fee_emission_tech_source_id", "name", "deleted")"),
                           QStringLiteral("%1, 'Filtr', 0").arg(chamber));
    line(chamber, toluene, QStringLiteral("0.75, 50, 0, 0, 0, 0, 'bilans', %1").arg(filter).toUtf8().constData());
    // a coal boiler: 0.8 % sulphur, 20 % ash of which 20 % combustible, 25000 kJ/kg
    const int boiler = source(plant("Kotłownia", DepartmentId, "1, 0, NULL, 0, NULL"), "Kocioł K1",
                              "100, 0, 'Mg', 'węgiel kamienny', -1, 1, 20, 0.8, 20, 25000");
    line(boiler, sulfurDioxide, "16, 0, -1, 0, 0, 0, NULL, NULL");
    line(boiler, dust, "1.5, 80, 0, -1, 0, 0, NULL, NULL");
    line(boiler, monoxide, "0.125, 0, 0, 0, -1, 5, NULL, NULL");
    // merged sources in the other commune
    const int hall = plant("Malarnia", otherDepartment, "1, -1, 'Hala', 0, NULL");
    line(source(hall, "Kabina 1", "10, 0, 'kg', NULL, 0, 0, 0, 0, 0, 0"), toluene,
         "0.5, 0, 0, 0, 0, 0, 'pomiar', NULL");
    line(source(hall, "Kabina 2", "20, 1.5, 'kg', NULL, 0, 0, 0, 0, 0, 0"), toluene,
         "0.5, 0, 0, 0, 0, 0, 'bilans', NULL");

    const TOplatyEmission emission = BuildOplatyEmissionDataSets(host, VoivodshipLubelskie);
    EXPECT_EQ(RowsText(*emission.plants, S("name|total").split('|')),
              (QStringList{S("Kotłownia|941.25"), S("Lakiernia|52.5"), S("Malarnia|39")}));
    EXPECT_EQ(RowsText(*emission.sources, S("name|unit").split('|')),
              (QStringList{S("Kocioł K1|Mg"), S("Komora|kg"), S("Hala|kg")}));
    struct TLine
    {
        QString lp, substance, efficacy, rate, mass, feeRate, fee;
    };
    const TLine lines[] = {
        // by substance code; 100 x 1.5 x 20 x (100 - 80) / (100 - 20) = 750
        {S("1"), dustName, QString(), S("1,5 *A"), S("750"), S("0,4"), S("300")},
        // the calorific rate shown, its factor per Mg counted: 100 x 0.125
        {S("2"), S("Tlenek węgla (630-08-0)"), QString(), S("5 [g/GJ]"), S("12.5"), S("0,1"), S("1.25")},
        // mass x rate x sulphur: 1280 kg, at 500 zł/Mg
        {S("3"), S("Dwutlenek siarki (7446-09-5)"), QString(), S("16 *s"), S("1280"), S("500 [zł/Mg]"), S("640")},
        // 40 x 0.75 x 50 %, then the 5 kg without the permit at six times the rate
        {S("1"), S("Toluen (108-88-3)"), S("50"), S("0,75\nbilans"), S("15"), S("2"), S("30")},
        {S("2"), S("Toluen (108-88-3)"), S("50"), S("0,75\nbilans"), S("1.875"), S("12"), S("22.5")},
        // merged: (10 + 20) x 0.5 = 15 kg over 31.5 kg of all uses; 1.5 x 0.5 without the permit
        {S("1"), S("Toluen (108-88-3)"), QString(), S("0,47619\npomiar, bilans"), S("15"), S("2"), S("30")},
        {S("2"), S("Toluen (108-88-3)"), QString(), S("0,02381\npomiar, bilans"), S("0.75"), S("12"), S("9")},
    };
    const QStringList rows =
        RowsText(*emission.lines, S("lp|substance|efficacy|rate|mass|fee_rate|fee").split(QLatin1Char('|')));
    ASSERT_EQ(rows.size(), int(std::size(lines))) << rows.join(S("; ")).toStdString();
    for (size_t i = 0; i < std::size(lines); ++i) {
        const TLine &l = lines[i];
        EXPECT_EQ(rows[int(i)],
                  QStringList({l.lp, l.substance, l.efficacy, l.rate, l.mass, l.feeRate, l.fee}).join(QLatin1Char('|')))
            << i;
    }
    // the dust's ash read as any other ash line would give 600 kg
    EXPECT_EQ(RowsText(*emission.fuels, S("source|fuel|use|use_unit|calorific|ash|sulfur|sulfur_unit").split('|')),
              QStringList{S("Kocioł K1|węgiel kamienny|100|[Mg]|25000|20,00 (koksik 20,00%)|0,8|[%]")});
    QStringList communes{otherCommuneName + S("|39"), S("Terespol|993.75")};
    communes.sort(); // by name
    EXPECT_EQ(RowsText(*emission.communes, S("commune|fee").split('|')), communes);
    // the summary's charge A is the sum of the lines
    EXPECT_DOUBLE_EQ(BuildOplatyReportData(host, VoivodshipLubelskie).charges.air[0], 941.25 + 52.5 + 39);
    EXPECT_EQ(BuildOplatyEmissionDataSets(host, VoivodshipOther).lines->RecordCount(), 0);
    // the 2018 form: the rate itself, no calorific rate, by ids (the paint shop made first)
    const QStringList rows2018 =
        RowsText(*BuildOplatyEmissionDataSets(host, VoivodshipLubelskie, true).lines, S("substance|rate").split('|'));
    ASSERT_FALSE(rows2018.isEmpty());
    EXPECT_EQ(rows2018.front(), S("Toluen (108-88-3)|0,75\nbilans"));
    EXPECT_TRUE(rows2018.contains(S("Tlenek węgla (630-08-0)|0,125"))) << rows2018.join(S("; ")).toStdString();

    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    for (const char *text :
         {"Wielkość emisji ze wskazanej instalacji lub działalności: Kotłownia",
          "Źródło powstawania wprowadzanych do powietrza substancji: Hala", "kg/Mg", "Charakterystyka paliw",
          "koksik 20,00%", "Suma opłat za wprowadzanie gazów lub pyłów do powietrza w poszczególnych gminach",
          "1\\_032,75"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
    KeepPage(shown[0], 1, S("zos_19-table-a-emission"));
}

// The DOC forms walk the detail slots through their functions: each
// installation its devices, permits, uses and sources, each source its
// substances, each commune its petrol handling; the forms up to 2017 also each
// water point its permit and indicator loads, each wastewater record its
// loads, each rainwater kind its areas.
TEST_F(OplatyPrint, DocFormsPrintTheDetailRowsOfEachInstallationPointAndRecord)
{
    struct TCase
    {
        const char *year, *doc;
        bool water;
    };
    const TCase cases[] = {{"2024", "zos_19.rtf", false},
                           {"2018", "zos_18.rtf", false},
                           {"2017", "zos_13.rtf", true},
                           {"2012", "zos.rtf", true}};
    for (const TCase &c : cases) {
        const QString year = S(c.year);
        if (!PeriodIdOf(year))
            Row(S("period"), S(R"("period_name", "date_from", "date_to", "default")"),
                QStringLiteral("'%1', '%1-01-01', '%1-12-31', 0").arg(year));
        UsePeriod(year);
        EverySlotFixture();
        // the areas' days in the period are rebuilt from their dates when the report starts
        db.Execute(
            QStringLiteral(R"(UPDATE "fee_rainwater_area" SET "start_date" = '%1-01-01' WHERE "company_id" = %2)")
                .arg(year)
                .arg(CompanyId));
        shown.clear();
        messages.clear();
        TOplatyReportParameter parameter = Area();
        RunChargesReport(parameter);
        ASSERT_EQ(shown.size(), 1u) << c.year << ": " << messages.join(S("; ")).toStdString();
        EXPECT_EQ(host.GetDocExport().Template, S(c.doc));
        const QString file = host.GetDocExport().Export();
        ASSERT_FALSE(file.isEmpty()) << c.year << ": " << messages.join(S("; ")).toStdString();
        QFile document(file);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly)) << c.year;
        const QByteArray rtf = document.readAll();
        // "|" stands for the border between two cells of a table row
        const auto has = [&](const char *text) {
            QByteArrayList cells;
            for (const QString &cell : S(text).split(QLatin1Char('|')))
                cells << RtfEscape(cell);
            return rtf.contains(cells.join("\\cell "));
        };
        const char *const air[] = {// the installation, its device, permit, use and source, the source's substance
                                   "Instalacja: Lakiernia", "Filtr|Komora", "OS.6224.7", "Komora|12,5",
                                   "Źródło powstawania wprowadzanych do powietrza substancji: Komora (40", "|0,75 |",
                                   // the petrol handling of the commune, per commune with the boilers
                                   "Gmina: Terespol", "Napełnianie zbiorników z dachem stałym|3000|", "Terespol|45,50",
                                   "Terespol|120,25", "benzyna silnikowa (BS)|",
                                   // the farm with its permit
                                   "Ferma Kury|OS.6224.7"};
        for (const char *text : air)
            EXPECT_TRUE(has(text)) << c.year << ": " << text;
        const char *const water[] = {// the well with its loads: rate x 2000 m3 / 1000, the heavy metals summed
                                     "Ujęcie: Studnia", "Ujęcie: Ujęcie rzeczne", "Terespol|RZGW Lublin",
                                     "Pięciodobowe biochemiczne zapotrzebowanie tlenu (BZT5)|2|4,0000|",
                                     "Heksachlorocykloheksan (HCH)|0,01|0,0200|", "Suma metali ciężkich||4,0000|",
                                     // the record's loads: rate x 4000 m3 / 1000, the metals summed, the total
                                     "Ścieki: Wylot W1, odbiornik: Jezioro",
                                     "Pięciodobowe biochemiczne zapotrzebowanie tlenu (BZT5)|2|8,0000|0,0000|",
                                     "Suma metali ciężkich||8,0000|0,0000|", "Razem||65,0400|0,0000|",
                                     // the rainwater kind and its area
                                     "Parking|1,2|"};
        for (const char *text : water)
            EXPECT_EQ(has(text), c.water) << c.year << ": " << text;
    }
}

// Every year prints on the form of its year, also the years outside the
// range of the forms (the latest form) and the half-years up to 2012.
TEST_F(OplatyPrint, EveryYearPrintsOnTheFormOfItsYear)
{
    struct TCase
    {
        const char *year, *form, *doc;
        QStringList present, absent;
    };
    const QString greenhouse = S("Wprowadzanie gazów cieplarnianych");
    const QString halfYear = S("półrocze");
    const QString airTitle = S("WYKAZ ZAWIERAJĄCY INFORMACJE O ILOŚCI I RODZAJACH GAZÓW LUB PYŁÓW");
    const TCase cases[] = {
        // table D lists the vehicle, with the fee its rate gives
        {"2008",
         "zos_19",
         "zos.rtf",
         {S("rok: 2008"), greenhouse, S("TABELA D"), S("benzyna silnikowa (BS)"),
          S("Miejsca korzystania ze środowiska"), S("Terespol"), S("Skuteczność redukcji"),
          S("Napełnianie zbiorników z dachem stałym")},
         {halfYear, S("REGON:")}},
        {"2012", "zos", "zos.rtf", {S("rok: 2012   półrocze: I"), S("REGON:"), S("4.1")}, {greenhouse}},
        // no intake or sewage charge: the water and sewage parts are left out
        {"2017", "zos", "zos_13.rtf", {S("rok: 2017"), S("IV")}, {halfYear, S("Pobór wód"), S("3.1.1")}},
        // the vehicles' stored fee, not the one the rates give
        {"2018", "zos_18", "zos_18.rtf", {S("REGON:"), S("2.1"), airTitle, S("77,70")}, {greenhouse, S("4.1")}},
        {"2027", "zos_19", "zos.rtf", {S("rok: 2027"), greenhouse}, {halfYear}},
    };
    for (const TCase &c : cases) {
        const QString year = S(c.year);
        if (!PeriodIdOf(year))
            Row(S("period"), S(R"("period_name", "date_from", "date_to", "default")"),
                QStringLiteral("'%1', '%1-01-01', '%1-12-31', 0").arg(year));
        UsePeriod(year);
        BoilerFee(120);
        const int vehicle = Row(S("mobile"), S(R"("company_id", "name", "deleted")"),
                                QStringLiteral("%1, 'Ciągnik', 0").arg(CompanyId));
        Row(S("mobile_data"),
            S(R"("period_id", "semester", "mobile_id", "engine_id", "fuel_id", "converted", "fee", )"
              R"("deleted")"),
            QStringLiteral("%1, 0, %2, 91011, 91000, 0, 77.7, 0").arg(Period()).arg(vehicle));
        const int place = Row(S("fee_fuel_handling_place"), S(R"("company_id", "department_id", "name", "deleted")"),
                              QStringLiteral("%1, %2, 'Stacja', 0").arg(CompanyId).arg(DepartmentId));
        Row(S("fee_fuel_handling_data"),
            S(R"("place_id", "period_id", "semester", "kind_id", "mass", "efficacy", "fee", "deleted")"),
            QStringLiteral("%1, %2, 0, 110001, 2.5, 80, 45.5, 0").arg(place).arg(Period()));
        shown.clear();
        messages.clear();
        TOplatyReportParameter parameter = Area();
        RunChargesReport(parameter);
        ASSERT_EQ(shown.size(), 1u) << c.year << ": " << messages.join(S("; ")).toStdString();
        EXPECT_EQ(host.GetDocExport().Template, S(c.doc)) << c.year;
        const QString pages = shown[0].Dump();
        for (const QString &text : c.present)
            EXPECT_TRUE(pages.contains(text)) << c.year << ": " << text.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(pages.contains(text)) << c.year << ": " << text.toStdString();
        if (S(c.form) != S("zos_19"))
            KeepFirstPage(shown[0], S(c.form));
        // the DOC form of the year fills from the same data
        const QString file = host.GetDocExport().Export();
        ASSERT_FALSE(file.isEmpty()) << c.year << ": " << messages.join(S("; ")).toStdString();
        QFile document(file);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly)) << c.year;
        const QByteArray rtf = document.readAll();
        EXPECT_TRUE(rtf.contains("120,00")) << c.year;
        EXPECT_EQ(rtf.contains("REGON: 431000000") || rtf.contains("REGON:\\cell 431000000"),
                  S(c.doc) != S("zos_19.rtf"))
            << c.year;
    }
}

// Section II of the form up to 2017: each water point of the area in the table
// of its water (groundwater A, surface water B) with its permit, quantities and
// the fee the summary sums; sea water and points of another area are left out.
TEST_F(OplatyPrint, SectionTwoListsTheWaterPointsWithTheirFees)
{
    const int rzgw = UseYearWithWaterAuthority(S("2017"));
    Row(S("fee_watersource_factor"), S(R"("rzgw_id", "voivodship_id", "factor")"),
        QStringLiteral("%1, NULL, 1.5").arg(rzgw));
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_watersource_fees" WHERE "period_id" = %1)").arg(Period()));
    for (const char *rate : {"0, 0, 0.05", "0, 1, 0.2", "1, 0, 0.1"})
        Row(S("fee_watersource_fees"), S(R"("period_id", "source_type", "use_type", "fee")"),
            QStringLiteral("%1, %2").arg(Period()).arg(S(rate)));
    const QString own = QStringLiteral("%1, %2, %3, 0").arg(CompanyId).arg(DepartmentId).arg(Period());
    const auto point = [&](const char *values) {
        return Row(S("fee_watersource"),
                   S(R"("company_id", "department_id", "period_id", "semester", "name", "source_type", )"
                     R"("treatment_factor", "decision_required", "mass", "mass_no_decision", "mass1", "mass2", )"
                     R"("mass_nd1", "street", "house_nr", "postal_code", "city", "deleted")"),
                   own + QStringLiteral(", %1, 0").arg(S(values)));
    };
    // (1000 + 6 x 10) x 0.05 + 200 x 0.2 = 93.00
    const int well = point("'Studnia', 0, 1, -1, 1200, 10, 1000, 200, 10, 'Polna', '3', '21-540', 'Terespol'");
    // 500 x 0.1 x 1.5 (the regional factor) = 75.00
    point("'Ujęcie rzeczne', 1, 1, 0, 500, 0, 500, 0, 0, NULL, NULL, NULL, NULL");
    point("'Ujęcie morskie', 3, 1, 0, 800, 0, 800, 0, 0, NULL, NULL, NULL, NULL");
    // a required permit unlinked: "brak pozwolenia"; the well's own permit
    point("'Studnia 2', 0, 1, -1, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL");
    const int permit =
        Row(S("fee_decision"),
            S(R"("company_id", "sign", "organization", "create_date", "from_date", "expire_date", "deleted")"),
            QStringLiteral("%1, 'RL.6341.2', 'Starosta', '2016-02-01', '2016-03-01', '2026-02-28', 0").arg(CompanyId));
    Row(S("fee_watersource_to_dec"), S(R"("watersource_id", "decision_id", "deleted")"),
        QStringLiteral("%1, %2, 0").arg(well).arg(permit));

    const QStringList columns = S("address|name|permits|validity|mass|mass_no_decision|fee").split(QLatin1Char('|'));
    EXPECT_EQ(RowsText(*BuildOplatyWaterDataSet(host, VoivodshipLubelskie, true), columns),
              (QStringList{S("Polna 3, 21-540 Terespol|Studnia|RL.6341.2, 01.02.2016, Starosta|"
                             "01.03.2016 - 28.02.2026|1200|10|93"),
                           S("|Studnia 2|brak pozwolenia||0|0|0")}));
    EXPECT_EQ(RowsText(*BuildOplatyWaterDataSet(host, VoivodshipLubelskie, false), columns),
              QStringList{S("|Ujęcie rzeczne|nie jest wymagane||500|0|75")});
    EXPECT_EQ(BuildOplatyWaterDataSet(host, VoivodshipOther, true)->RecordCount(), 0);
    const TOplatyCharges charges = BuildOplatyReportData(host, VoivodshipLubelskie).charges;
    EXPECT_DOUBLE_EQ(charges.water[0], 93);
    EXPECT_DOUBLE_EQ(charges.water[1], 75);

    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    for (const char *text : {"POBÓR WÓD", "Pobór wód podziemnych", "Pobór wód powierzchniowych śródlądowych",
                             "RL.6341.2, 01.02.2016, Starosta", "93,00", "75,00"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
    EXPECT_FALSE(pages.contains(S("Ujęcie morskie")));
    EXPECT_FALSE(pages.contains(S("WPROWADZANIE ŚCIEKÓW DO WÓD LUB DO ZIEMI"))); // no record: no page
    KeepPage(shown[0], shown[0].PageCount() - 1, S("zos-water"));
}

// The 2017 statement with water, the department's authority chosen from those
// the database now comes with (the supplied database had none, so the
// printout was refused every time). M.P. 2016 poz. 718, annex 2 table F:
// groundwater for other purposes 0,115 zł/m³, 1000 m³ = 115,00; river water
// for other purposes 0,057 zł/m³ x the factor of RZGW Lublin 1 (§ 5 ust. 7
// pkt 6 of the water services regulation), 1000 m³ = 57,00.
TEST_F(OplatyPrint, The2017StatementPrintsWaterWithTheSuppliedWaterAuthority)
{
    UsePeriod(S("2017"));
    ASSERT_EQ(db.ScalarText(S(R"(SELECT COUNT(*) FROM "fee_rzgw")")), S("11"));
    db.Execute(QStringLiteral(R"(UPDATE "department" SET "rzgw_id" = (SELECT "id" FROM "fee_rzgw" WHERE )"
                              R"("name" = 'RZGW w Lublinie') WHERE "id" = %1)")
                   .arg(DepartmentId));
    const QString own = QStringLiteral("%1, %2, %3, 0").arg(CompanyId).arg(DepartmentId).arg(Period());
    for (const char *values : {"'Studnia', 0, 1000, 0, 1000", "'Ujęcie rzeczne', 1, 1000, 1000, 0"})
        Row(S("fee_watersource"),
            S(R"("company_id", "department_id", "period_id", "semester", "name", "source_type", "mass", "mass2", )"
              R"("mass3", "treatment_factor", "decision_required", "mass_no_decision", "deleted")"),
            own + QStringLiteral(", %1, 1, 0, 0, 0").arg(S(values)));

    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    for (const char *text : {"POBÓR WÓD", "Studnia", "115,00", "Ujęcie rzeczne", "57,00"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
    const TOplatyCharges charges = BuildOplatyReportData(host, VoivodshipLubelskie).charges;
    EXPECT_DOUBLE_EQ(charges.water[0], 115);
    EXPECT_DOUBLE_EQ(charges.water[1], 57);
}

// Section III of the form up to 2017: each wastewater record of the area under
// its receiver, with the receiver's kind, the sewage type, the permit, the net
// load of each indicator substance (rate x mass / 1000) and the fee the
// summary sums for its type.
TEST_F(OplatyPrint, SectionThreeListsTheWastewaterRecordsByReceiver)
{
    UseYearWithWaterAuthority(S("2017"));
    const int lake = Row(S("fee_receiver"), S(R"("company_id", "name", "adress", "kind", "deleted")"),
                         QStringLiteral("%1, 'Jezioro Białe', 'Okuninka', 1, 0").arg(CompanyId));
    const QString own = QStringLiteral("%1, %2, %3, 0").arg(CompanyId).arg(DepartmentId).arg(Period());
    const auto record = [&](const char *name, int type, int required, double mass, const QString &receiver) {
        return Row(S("fee_sludge"),
                   S(R"("company_id", "department_id", "period_id", "semester", "name", "sludge_type", )"
                     R"("decision_required", "mass", "mass_no_decision", "fee_receiver_id", "deleted")"),
                   own + QStringLiteral(", '%1', %2, %3, %4, 0, %5, 0")
                             .arg(S(name))
                             .arg(type)
                             .arg(required)
                             .arg(mass)
                             .arg(receiver));
    };
    const int outlet = record("Wylot W1", 0, -1, 4000, QString::number(lake));
    record("Rozsączanie", 4, -1, 100, S("NULL"));
    const int permit =
        Row(S("fee_decision"),
            S(R"("company_id", "sign", "organization", "create_date", "from_date", "expire_date", "deleted")"),
            QStringLiteral("%1, 'RL.6341.9', 'Starosta', '2016-02-01', '2016-03-01', '2026-02-28', 0").arg(CompanyId));
    Row(S("fee_sludge_to_dec"), S(R"("sludge_id", "decision_id")"), QStringLiteral("%1, %2").arg(outlet).arg(permit));
    for (const auto &[substance, rate] : {std::pair{93850, 2.0}, std::pair{93851, 3.0}})
        Row(S("fee_emission_tech_sub_to_sludge"), S(R"("fee_sludge_id", "substance_id", "rate", "deleted")"),
            QStringLiteral("%1, %2, %3, 0").arg(outlet).arg(substance).arg(rate));

    auto set = BuildOplatySewageDataSet(host, VoivodshipLubelskie);
    const QStringList rows = RowsText(
        *set, S("receiver|receiver_kind|name|sewage_type|permits|validity|loads|mass|mass_no_decision").split('|'));
    ASSERT_EQ(rows.size(), 2) << rows.join(S("; ")).toStdString();
    EXPECT_EQ(rows[0], S("||Rozsączanie|Ścieki rolniczo wykorzystane|brak pozwolenia|||100|0"));
    EXPECT_TRUE(rows[1].startsWith(S("Jezioro Białe, Okuninka|Jezioro|Wylot W1|Ścieki o kodzie a|"
                                     "RL.6341.9, 01.02.2016, Starosta|01.03.2016 - 28.02.2026|")))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(S(": 8 kg\n"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith(S(": 12 kg|4000|0"))) << rows[1].toStdString();
    const TOplatyCharges charges = BuildOplatyReportData(host, VoivodshipLubelskie).charges;
    const int fee = set->FieldIndex(S("fee"));
    EXPECT_DOUBLE_EQ(set->Value(1, fee).toDouble(), std::round(charges.sewage[0] * 100) / 100);
    EXPECT_DOUBLE_EQ(set->Value(0, fee).toDouble(), std::round(charges.sewage[4] * 100) / 100);
    EXPECT_EQ(BuildOplatySewageDataSet(host, VoivodshipOther)->RecordCount(), 0);

    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    for (const char *text : {"WPROWADZANIE ŚCIEKÓW DO WÓD LUB DO ZIEMI", "Jezioro Białe, Okuninka", "Wylot W1",
                             "RL.6341.9, 01.02.2016, Starosta", "Ścieki rolniczo wykorzystane"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
    EXPECT_FALSE(pages.contains(S("POBÓR WÓD"))); // no water point: no page
    KeepPage(shown[0], shown[0].PageCount() - 1, S("zos-sewage"));
}

// Section III's table C: each rainwater area of the area with days in the
// period, its receiver and permit, rate x surface x days / days of the year
// (x 6 without a required permit, x 2 to a lake); the page prints for
// rainwater alone. Both water sections list their places with the water
// authority, the note and the signature lines.
TEST_F(OplatyPrint, SectionThreeListsTheRainwaterAreasAndTheWaterSectionsTheirPlaces)
{
    UseYearWithWaterAuthority(S("2017"));
    constexpr int kind = 123003;
    db.Execute(QStringLiteral(R"(DELETE FROM "fee_rainwater_fees" WHERE "period_id" = %1)").arg(Period()));
    Row(S("fee_rainwater_fees"), S(R"("period_id", "kind_id", "fee")"),
        QStringLiteral("%1, %2, 0.5").arg(Period()).arg(kind));
    const QString kindName =
        db.ScalarText(QStringLiteral(R"(SELECT "name" FROM "fee_rainwater_kind" WHERE "id" = %1)").arg(kind));
    const auto receiver = [&](const char *name, int receiverKind) {
        return Row(S("fee_receiver"), S(R"("company_id", "name", "kind", "deleted")"),
                   QStringLiteral("%1, '%2', %3, 0").arg(CompanyId).arg(S(name)).arg(receiverKind));
    };
    const int permit =
        Row(S("fee_decision"),
            S(R"("company_id", "sign", "organization", "create_date", "from_date", "expire_date", "deleted")"),
            QStringLiteral("%1, 'RL.6341.5', 'Starosta', '2015-02-01', '2015-03-01', '2025-02-28', 0").arg(CompanyId));
    const auto area = [&](const char *name, double surface, int to, const QString &permitId, int required,
                          int noDecision, const char *start) {
        Row(S("fee_rainwater_area"),
            S(R"("company_id", "department_id", "name", "kind_id", "area", "fee_receiver_id", "fee_desicion_id", )"
              R"("decision_required", "no_decision", "start_date", "deleted")"),
            QStringLiteral("%1, %2, '%3', %4, %5, %6, %7, %8, %9, '%10', 0")
                .arg(CompanyId)
                .arg(DepartmentId)
                .arg(S(name))
                .arg(kind)
                .arg(surface)
                .arg(to)
                .arg(permitId)
                .arg(required)
                .arg(noDecision)
                .arg(S(start)));
    };
    // the whole year to a river with a permit: 1000 x 0.5 = 500
    area("Parking", 1000, receiver("Bug", 0), QString::number(permit), -1, 0, "2010-01-01");
    // 73 days of 365 to a lake, the required permit missing: 200 x 0.5 x 73 / 365 x 6 x 2 = 240
    area("Plac", 200, receiver("Jezioro Białe", 1), S("NULL"), -1, -1, "2017-10-20");
    Dao().RebuildFeeRainwaterToPeriod(*Context().CurrentCompany, *Context().CurrentPeriod);

    const QStringList columns = S("kind|name|receiver|permits|validity|days|area|rate|fee").split('|');
    EXPECT_EQ(RowsText(*BuildOplatyRainwaterDataSet(host, VoivodshipLubelskie), columns),
              (QStringList{kindName + S("|Parking|Bug (rzeka)|RL.6341.5, 01.02.2015, Starosta|01.03.2015 - "
                                        "28.02.2025|365 / 365|1000|0.5|500"),
                           kindName + S("|Plac|Jezioro Białe (jezioro)|brak pozwolenia||73 / 365|200|0.5|240")}));
    EXPECT_EQ(BuildOplatyRainwaterDataSet(host, VoivodshipOther)->RecordCount(), 0);
    EXPECT_DOUBLE_EQ(BuildOplatyReportData(host, VoivodshipLubelskie).charges.rainwater, 740);

    // rainwater alone prints section III: its places, table C, the note and signatures
    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const TPreparedReport &document = shown[0];
    const QString sewagePage = document.Dump();
    for (const char *text : {"WPROWADZANIE ŚCIEKÓW DO WÓD LUB DO ZIEMI", "Miejsca korzystania ze środowiska",
                             "Regionalny zarząd gospodarki wodnej", "RZGW Lublin", "TABELA C",
                             "Jezioro Białe (jezioro)", "740,00", "Pouczenie:", "(podpis osoby wypełniającej)"})
        EXPECT_TRUE(sewagePage.contains(S(text))) << text;
    EXPECT_FALSE(sewagePage.contains(S("Ścieki wprowadzane do wód lub do ziemi"))); // no record: no table A
    EXPECT_FALSE(sewagePage.contains(S("POBÓR WÓD")));
    KeepPage(document, document.PageCount() - 1, S("zos-rainwater"));

    // a water point: section II lists its department with the water authority
    Row(S("fee_watersource"),
        S(R"("company_id", "department_id", "period_id", "semester", "name", "source_type", "mass", "deleted")"),
        QStringLiteral("%1, %2, %3, 0, 'Studnia', 0, 100, 0").arg(CompanyId).arg(DepartmentId).arg(Period()));
    shown.clear();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    const qsizetype water = pages.indexOf(S("POBÓR WÓD"));
    ASSERT_GE(water, 0);
    const QString waterPart = pages.mid(water, pages.indexOf(S("WPROWADZANIE ŚCIEKÓW"), water) - water);
    for (const char *text :
         {"Miejsca korzystania ze środowiska", "RZGW Lublin", "Terespol", "Pouczenie:", "(podpis osoby upoważnionej"})
        EXPECT_TRUE(waterPart.contains(S(text))) << text;
}

TEST_F(OplatyPrint, ADepartmentWithWaterPointsButNoWaterAuthorityStopsThePrintout)
{
    Row(QStringLiteral("fee_watersource"),
        QStringLiteral(R"("company_id", "department_id", "period_id", "semester", "name", "deleted")"),
        QStringLiteral("%1, %2, %3, 0, 'Studnia', 0").arg(CompanyId).arg(DepartmentId).arg(Period()));
    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(messages, QStringList{S("W celu poprawnego wygenerowania wykazu opłat środowiskowych należy uzupełnić "
                                      "informację o RZGW w danych oddziału.")});
}

// Table B prints the megagrams the fee grid stores ("expend"; the original read
// "mass", which the grid never writes, and left the table out while the
// summary counted its fee), under the air section's title. 200 000 l x 0.755 / 1000 = 151 Mg; filling tanks
// with a fixed roof, 2024: 7.84 zł/Mg (M.P. 2023 poz. 914); 90 % efficacy:
// 7.84 x 151 x 0.1 = 118.384 -> 118,38 zł.
TEST_F(OplatyPrint, TableBPrintsTheMegagramsTheFeeGridStores)
{
    const int place = Row(S("fee_fuel_handling_place"), S(R"("company_id", "department_id", "name", "deleted")"),
                          QStringLiteral("%1, %2, 'Stacja', 0").arg(CompanyId).arg(DepartmentId));
    Row(S("fee_fuel_handling_data"),
        S(R"("place_id", "period_id", "semester", "kind_id", "litre", "expend", "efficacy", "fee", "deleted")"),
        QStringLiteral("%1, %2, 0, 110001, 200000, 151, 90, 118.38, 0").arg(place).arg(Period()));
    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    for (const char *text : {"WYKAZ ZAWIERAJĄCY INFORMACJE O ILOŚCI I RODZAJACH GAZÓW LUB PYŁÓW", "TABELA B",
                             "Napełnianie zbiorników z dachem stałym", "151,0000", "90,00", "7,84", "118,38"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
}

// Table C prints gas in thousands of m³, as its column says: 500 000 m³ of
// high-methane gas for a boiler above 1.4 MW, 2024: 2216.21 zł per million m³
// (M.P. 2023 poz. 914), 500 000 x 2216.21 / 1 000 000 = 1108.105 -> 1108,11.
TEST_F(OplatyPrint, TableCPrintsGasInThousandsOfCubicMetres)
{
    const int boiler = Row(S("cauldron"), S(R"("company_id", "department_id", "name", "quantity", "deleted")"),
                           QStringLiteral("%1, %2, 'Kotłownia gazowa', 1, 0").arg(CompanyId).arg(DepartmentId));
    Row(S("cauldron_data"), S(R"("cauldron_id", "kind_id", "period_id", "semester", "expend", "fee", "deleted")"),
        QStringLiteral("%1, 91522, %2, 0, 500000, 1108.11, 0").arg(boiler).arg(Period()));
    // and coal, C I.1 <= 3 MW 23,46 zł/Mg: 18,5 Mg = 434,01; every figure with its decimals ("434,5" and
    // "17" were printed without them)
    Row(S("cauldron_data"), S(R"("cauldron_id", "kind_id", "period_id", "semester", "expend", "fee", "deleted")"),
        QStringLiteral("%1, 91502, %2, 0, 18.5, 434.01, 0").arg(boiler).arg(Period()));
    const auto data = BuildOplatyReportData(host, VoivodshipLubelskie);
    ASSERT_TRUE(data.boilers);
    ASSERT_EQ(data.boilers->RecordCount(), 1);
    QStringList figures;
    const QStringList names = data.boilers->FieldNames();
    for (const char *prefix : {"CauldronFuel", "Fee", "sume"})
        for (int field = 0; field < names.size(); ++field)
            if (names[field].startsWith(S(prefix)) && !data.boilers->Value(0, field).toString().isEmpty())
                figures << data.boilers->Value(0, field).toString();
    EXPECT_EQ(figures, QStringList({S("18,500"), S("500,000"), S("23,46"), S("434,01"), S("2216,21"), S("1108,11"),
                                    S("1542,12")}));
    EXPECT_DOUBLE_EQ(data.charges.air[2], 1542.12);
}

// Table D keeps the record of a vehicle deleted since (a past report never
// changes), and a fuel without a litres-to-megagrams factor prints "brak
// współczynnika", never 0,00. Engine class lp. 5, petrol, 2024: 8.71 zł/Mg
// (M.P. 2023 poz. 914); 1634 l x 0.755 kg/l = 1.234 Mg; 1.234 x 8.71 =
// 10.748 -> 10,75 zł.
TEST_F(OplatyPrint, TableDKeepsADeletedVehicleAndShowsAMissingFactor)
{
    const int sold =
        Row(S("mobile"), S(R"("company_id", "name", "deleted")"), QStringLiteral("%1, 'Sprzedany', -1").arg(CompanyId));
    Row(S("mobile_data"),
        S(R"("period_id", "semester", "mobile_id", "engine_id", "fuel_id", "expend", "converted", "fee", "deleted")"),
        QStringLiteral("%1, 0, %2, 91015, 91000, 1634, 1.234, 10.75, 0").arg(Period()).arg(sold));
    // a fuel some database holds no factor for
    db.Execute(S(R"(UPDATE "mobile_fuel" SET "conversion" = NULL WHERE "id" = 91005)"));
    const int kept =
        Row(S("mobile"), S(R"("company_id", "name", "deleted")"), QStringLiteral("%1, 'Ciągnik', 0").arg(CompanyId));
    Row(S("mobile_data"),
        S(R"("period_id", "semester", "mobile_id", "engine_id", "fuel_id", "expend", "converted", "fee", "deleted")"),
        QStringLiteral("%1, 0, %2, 91015, 91005, 900, NULL, NULL, 0").arg(Period()).arg(kept));
    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString pages = shown[0].Dump();
    for (const char *text :
         {"TABELA D", "benzyna silnikowa (BS)", "1,2340", "8,71", "10,75", "biodiesel (BD)", "brak współczynnika"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
}

TEST_F(OplatyPrint, TheSummaryPrintsTheSectionChargesAndTheTotal)
{
    BoilerFee(812.35);
    PoultryRate(KindFirst, 10);
    FarmData(Farm(QStringLiteral("Ferma Kury"), -1), KindFirst, 1000, 50); // 300 zł
    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    EXPECT_TRUE(messages.isEmpty());
    const QString pages = shown[0].Dump(); // a no-break space dumped as "\\_"
    for (const char *text : {"WYKAZ ZAWIERAJĄCY ZBIORCZE ZESTAWIENIE INFORMACJI O ZAKRESIE", "rok: 2024", "812,35",
                             "300,00", "1\\_112", "Ferma chowu lub hodowli drobiu: Ferma Kury"})
        EXPECT_TRUE(pages.contains(S(text))) << text;
    EXPECT_FALSE(pages.contains(S("TABELA D"))); // no vehicle: no table D
    EXPECT_FALSE(pages.contains(S("TABELA B"))); // nor petrol handling
    KeepFirstPage(shown[0], S("zos_19"));

    // The DOC form of the printout, filled from the preview's export.
    const QString file = host.GetDocExport().Export();
    ASSERT_FALSE(file.isEmpty()) << messages.join(S("; ")).toStdString();
}

// The air section of a year with petrol handling, a boiler and two farms but
// no vehicle: tables B, C and E each close with the fees of every commune,
// table E lists its farms with their permits first, and the empty table D
// prints no page (the original printed it blank, and table E's title alone).
TEST_F(OplatyPrint, AirTablesSumTheirCommunesAndAnEmptyTablePrintsNoPage)
{
    const int place = Row(S("fee_fuel_handling_place"), S(R"("company_id", "department_id", "name", "deleted")"),
                          QStringLiteral("%1, %2, 'Stacja', 0").arg(CompanyId).arg(DepartmentId));
    Row(S("fee_fuel_handling_data"),
        S(R"("place_id", "period_id", "semester", "kind_id", "litre", "expend", "efficacy", "fee", "deleted")"),
        QStringLiteral("%1, %2, 0, 110001, 200000, 151, 90, 118.38, 0").arg(place).arg(Period()));
    BoilerFee(293.25);
    PoultryRate(KindFirst, 10);
    const int permit = Row(S("fee_decision"), S(R"("company_id", "sign", "organization", "from_date", "deleted")"),
                           QStringLiteral("%1, 'OS.6224.9', 'Starosta', '2024-01-01', 0").arg(CompanyId));
    const int covered = Farm(S("Ferma Kury"), 0, DepartmentId, -1);
    db.Execute(
        QStringLiteral(R"(UPDATE "fee_poultry" SET "fee_decision_id" = %1 WHERE "id" = %2)").arg(permit).arg(covered));
    FarmData(covered, KindFirst, 1000, 50);                     // 1000 / 100 x 0.5 x 10 = 50
    FarmData(Farm(S("Ferma Kaczki"), -1), KindFirst, 200, 100); // 200 / 100 x 1 x 10 x 6 = 120

    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const TPreparedReport &document = shown[0];
    QStringList titles;
    for (int page = 0; page < document.PageCount(); ++page) {
        const QString text = document.PageText(page);
        titles << text.section(QLatin1Char('\n'), 0, 0).left(20);
        EXPECT_GT(text.count(QLatin1Char('\n')), 3) << "a page with its footer alone: " << page;
    }
    // each farm's table fills most of a page
    EXPECT_EQ(titles, QStringList({S("WYKAZ ZAWIERAJĄCY ZB"), S("WYKAZ ZAWIERAJĄCY IN"), S("TABELA C"), S("TABELA E"),
                                   S("Ferma chowu lub hodo")}));
    EXPECT_EQ(ObjectTexts(document, S("BSumCommuneValue")), QStringList{S("Terespol")});
    EXPECT_EQ(ObjectTexts(document, S("BSumCommuneFee")), QStringList{S("118,38")});
    EXPECT_EQ(ObjectTexts(document, S("CSumCommuneValue")), QStringList{S("Terespol")});
    EXPECT_EQ(ObjectTexts(document, S("CSumCommuneFee")), QStringList{S("293,25")});
    EXPECT_EQ(ObjectTexts(document, S("ESumCommuneFee")), QStringList{S("170,00")});
    EXPECT_EQ(ObjectTexts(document, S("EFarmListNameValue")), QStringList({S("Ferma Kury"), S("Ferma Kaczki")}));
    EXPECT_EQ(ObjectTexts(document, S("EFarmListPermitValue")),
              QStringList({S("OS.6224.9, Starosta"), S("brak pozwolenia")}));
    EXPECT_EQ(ObjectTexts(document, S("EFarmListValidityValue")), QStringList({S("01.01.2024 - "), QString()}));
    KeepPage(document, 1, S("zos_19-table-b"));
    KeepPage(document, 2, S("zos_19-table-c"));
    KeepPage(document, 3, S("zos_19-table-e"));
}

// The printout of a 2024 fixture written to PDF: every total it prints is the
// sum of the rows it prints above it, and each equals the fees the grids
// stored (the original printed table D merged by class and fuel, 1,405 Mg x
// 8,71 = 12,24 where the four cars' stored fees make 12,25, and summed the
// poultry fees unrounded, 26,25 for the stored 13,13 + 13,13).
// Hand computations from M.P. 2023 poz. 914 (rates of 2024):
// - B lp. 1, 7,84 zł/Mg: 200 000 l = 151 Mg x 7,84 x (1 - 0,9) = 118,38;
//   20 000 l = 15,1 Mg x 7,84 x 0,1 = 11,8384 -> 11,84; table B 130,22.
// - C I.1, 23,46 zł/Mg: 12,5 Mg = 293,25; C V.1, 2216,21 zł per 10^6 m3:
//   500 000 m3 = 1108,105 -> 1108,11; table C 1401,36.
// - D lp. 5 petrol, 8,71 zł/Mg: 75,5 l x 0,755 = 0,057 Mg -> 0,49647 -> 0,50,
//   three cars 1,50; 1634 l = 1,234 Mg -> 10,748 -> 10,75; table D 12,25.
// - E I.1 laying hens, 21,00 zł per 100 places a year: 125 places for 50 % =
//   1,25 x 0,5 x 21 = 13,125 -> 13,13 on each of two farms; a farm lacking its
//   permit, 10 places for 10 %: 0,1 x 0,1 x 21 x 6 = 1,26; table E 27,52.
// - Section I: 130,22 + 1401,36 + 12,25 + 27,52 = 1571,35 -> 1571 zł.
TEST_F(OplatyPrint, EveryPrintedTotalIsTheSumOfItsRowsAndTheStoredFees)
{
    const int place = Row(S("fee_fuel_handling_place"), S(R"("company_id", "department_id", "name", "deleted")"),
                          QStringLiteral("%1, %2, 'Stacja', 0").arg(CompanyId).arg(DepartmentId));
    for (const char *values : {"200000, 151, 90, 118.38", "20000, 15.1, 90, 11.84"})
        Row(S("fee_fuel_handling_data"),
            S(R"("place_id", "period_id", "semester", "kind_id", "litre", "expend", "efficacy", "fee", "deleted")"),
            QStringLiteral("%1, %2, 0, 110001, %3, 0").arg(place).arg(Period()).arg(S(values)));
    const int boiler = Row(S("cauldron"), S(R"("company_id", "department_id", "name", "quantity", "deleted")"),
                           QStringLiteral("%1, %2, 'Kotłownia', 1, 0").arg(CompanyId).arg(DepartmentId));
    for (const char *values : {"91502, 12.5, 293.25", "91522, 500000, 1108.11"})
        Row(S("cauldron_data"), S(R"("cauldron_id", "period_id", "semester", "kind_id", "expend", "fee", "deleted")"),
            QStringLiteral("%1, %2, 0, %3, 0").arg(boiler).arg(Period()).arg(S(values)));
    for (const char *values : {"'Auto 1', 75.5, 0.057, 0.50", "'Auto 2', 75.5, 0.057, 0.50",
                               "'Auto 3', 75.5, 0.057, 0.50", "'Auto 4', 1634, 1.234, 10.75"}) {
        const QStringList parts = S(values).split(S(", "));
        const int car = Row(S("mobile"), S(R"("company_id", "name", "engine_id", "deleted")"),
                            QStringLiteral("%1, %2, 91015, 0").arg(CompanyId).arg(parts[0]));
        Row(S("mobile_data"),
            S(R"("period_id", "semester", "mobile_id", "engine_id", "fuel_id", "expend", "converted", "fee", )"
              R"("deleted")"),
            QStringLiteral("%1, 0, %2, 91015, 91000, %3, %4, %5, 0")
                .arg(Period())
                .arg(car)
                .arg(parts[1], parts[2], parts[3]));
    }
    const struct
    {
        const char *name;
        int noDecision, places;
        double share, fee;
    } farms[] = {{"Ferma A", 0, 125, 50, 13.13}, {"Ferma B", 0, 125, 50, 13.13}, {"Ferma C", -1, 10, 10, 1.26}};
    for (const auto &farm : farms)
        Row(S("fee_poultry_data"),
            S(R"("period_id", "semester", "poultry_id", "kind_id", "roost_count", "breed_time", "fee", "deleted")"),
            QStringLiteral("%1, 0, %2, %3, %4, %5, %6, 0")
                .arg(Period())
                .arg(Farm(S(farm.name), farm.noDecision))
                .arg(KindFirst)
                .arg(farm.places)
                .arg(farm.share)
                .arg(farm.fee));

    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const TPreparedReport &document = shown[0];
    const QString file = folder.Path(S("wykaz 2024.pdf"));
    ASSERT_TRUE(WriteReportPdf(document, file, S("test")));
    const QString pdf = PdfText(file);

    const auto number = [](QString text) {
        text.remove(QChar(0x00A0)).remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? value : -1.0;
    };
    // per page, the sum of the rows and the total read (objects named `row` or `row` + digits) and the total
    const auto pageSums = [&](const QString &row, const QString &total) {
        QStringList out;
        for (const TPreparedPage &page : document.Pages()) {
            double sum = 0;
            QStringList totals;
            for (const TPreparedItem &item : page.items) {
                const QString digits = item.name.mid(row.size());
                if (item.name.startsWith(row) && (digits.isEmpty() || digits.toInt() > 0) && !item.text.isEmpty())
                    sum += number(item.text);
                else if (item.name == total)
                    totals << item.text;
            }
            for (const QString &printed : totals)
                out << QStringLiteral("%1 = %2").arg(QString::number(sum, 'f', 2),
                                                     QString::number(number(printed), 'f', 2));
        }
        return out;
    };
    const auto stored = [&](const char *sql) { return db.ScalarText(S(sql).arg(Period())).toDouble(); };
    struct TTable
    {
        const char *rows, *total;
        QStringList expected; // "rows summed = total printed", a line per total
    };
    const TTable tables[] = {
        {"BFeeValue", "BTotal", {S("130.22 = 130.22")}},
        {"BSumCommuneFee", "BSumCommuneTotal", {S("130.22 = 130.22")}},
        {"CFees", "CTotal", {S("1401.36 = 1401.36")}},
        {"CSumCommuneFee", "CSumCommuneTotal", {S("1401.36 = 1401.36")}},
        {"DFeeValue", "DTotal", {S("12.25 = 12.25")}},
        {"Efees", "EFarmTotal", {S("13.13 = 13.13"), S("13.13 = 13.13"), S("1.26 = 1.26")}},
        {"ESumCommuneFee", "ESumCommuneTotal", {S("27.52 = 27.52")}},
    };
    for (const TTable &table : tables)
        EXPECT_EQ(pageSums(S(table.rows), S(table.total)), table.expected) << table.total;
    EXPECT_EQ(ObjectTexts(document, S("DFeeValue")), QStringList({S("0,50"), S("0,50"), S("0,50"), S("10,75")}));

    // The summary's section rows are the tables' totals and the fees stored.
    const struct
    {
        const char *object;
        double storedFee;
    } sections[] = {
        {"Amount2", stored(R"(SELECT SUM("fee") FROM "fee_fuel_handling_data" WHERE "period_id" = %1)")},
        {"Amount3", stored(R"(SELECT SUM("fee") FROM "cauldron_data" WHERE "period_id" = %1)")},
        {"Amount4", stored(R"(SELECT SUM("fee") FROM "mobile_data" WHERE "period_id" = %1)")},
        {"Amount5", stored(R"(SELECT SUM("fee") FROM "fee_poultry_data" WHERE "period_id" = %1)")},
    };
    double sectionI = 0;
    for (const auto &section : sections) {
        const QStringList printed = ObjectTexts(document, S(section.object));
        ASSERT_EQ(printed.size(), 1) << section.object;
        EXPECT_EQ(QString::number(number(printed[0]), 'f', 2), QString::number(section.storedFee, 'f', 2))
            << section.object;
        EXPECT_TRUE(pdf.contains(QString(printed[0]).replace(QChar(0x00A0), QLatin1Char(' ')))) << section.object;
        sectionI += number(printed[0]);
    }
    EXPECT_EQ(QString::number(sectionI, 'f', 2), S("1571.35"));
    EXPECT_EQ(ObjectTexts(document, S("Amount6")), QStringList{S("1\u00A0571")});
    EXPECT_EQ(ObjectTexts(document, S("TotalValue")), QStringList{S("1\u00A0571")});
    for (const char *total : {"130,22", "1 401,36", "12,25", "13,13", "1,26", "27,52", "1 571"})
        EXPECT_TRUE(pdf.contains(S(total))) << total << "\n" << pdf.toStdString();
}

// A company whose address names no voivodship: its vehicles belong to no
// area, and the summary says what is left out and why instead of dropping
// their fees without a word (lp. 5 petrol, 2024: 1,234 Mg x 8,71 = 10,75).
TEST_F(OplatyPrint, TheSummarySaysWhichVehicleFeesNoAreaTakes)
{
    db.Execute(QStringLiteral(R"(UPDATE "company" SET "voivodship_id" = NULL WHERE "id" = %1)").arg(CompanyId));
    const int car =
        Row(S("mobile"), S(R"("company_id", "name", "deleted")"), QStringLiteral("%1, 'Auto', 0").arg(CompanyId));
    Row(S("mobile_data"),
        S(R"("period_id", "semester", "mobile_id", "engine_id", "fuel_id", "expend", "converted", "fee", "deleted")"),
        QStringLiteral("%1, 0, %2, 91015, 91000, 1634, 1.234, 10.75, 0").arg(Period()).arg(car));
    BoilerFee(812.35);
    TOplatyReportParameter parameter = Area();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    EXPECT_EQ(
        ObjectTexts(shown[0], S("VehiclesNote")),
        QStringList{S("Pominięto opłaty za silniki spalinowe pojazdów firmy (10,75 zł): pojazdy należą do obszaru "
                      "adresu firmy, a w danych firmy nie podano województwa.")});
    EXPECT_TRUE(ObjectTexts(shown[0], S("Amount4")).isEmpty());

    // With the voivodship the vehicles are in the statement and nothing is said.
    db.Execute(QStringLiteral(R"(UPDATE "company" SET "voivodship_id" = %1 WHERE "id" = %2)")
                   .arg(VoivodshipLubelskie)
                   .arg(CompanyId));
    shown.clear();
    RunChargesReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(ObjectTexts(shown[0], S("VehiclesNote")).isEmpty());
    EXPECT_EQ(ObjectTexts(shown[0], S("Amount4")), QStringList{S("10,75")});
}

} // namespace
