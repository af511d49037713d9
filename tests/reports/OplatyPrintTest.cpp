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
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

class OplatyPrint : public CardPrintTest
{
protected:
    OplatyPrint() { UsePeriod(QStringLiteral("2024")); }

    int Period() { return Context().CurrentPeriod->Id; }
    // A farm of the department (the sample one in Terespol, Lubelskie).
    int Farm(const QString &name, int noDecision, int department = DepartmentId)
    {
        return Row(QStringLiteral("fee_poultry"),
                   QStringLiteral(R"("company_id", "department_id", "name", "no_decision", "deleted")"),
                   QStringLiteral("%1, %2, '%3', %4, 0").arg(CompanyId).arg(department).arg(name).arg(noDecision));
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

TEST_F(OplatyPrint, SectionSumsAddToTheTotalFromTheThresholdOfTheirYear)
{
    struct TCase
    {
        double sumI, sumII, sumIII;
        int year;
        double sumaI, sumaAll;
    };
    const TCase cases[] = {
        {799.49, 0, 0, 2013, 799, 0},      {799.50, 0, 0, 2013, 800, 800}, {399.49, 0, 0, 2012, 399, 0},
        {399.50, 0, 0, 2012, 400, 400},    {799.49, 0, 0, 2012, 799, 799}, {900, 450, 100, 2012, 900, 1350},
        {900, 450.2, 100, 2024, 900, 900}, {0, 0, 0, 2024, 0, 0},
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

TEST_F(OplatyPrint, TemplatesFollowTheYear)
{
    struct TCase
    {
        int year;
        const char *report, *doc;
    };
    const TCase cases[] = {{2012, "zos", "zos.rtf"},       {2013, "zos", "zos_13.rtf"},
                           {2017, "zos", "zos_13.rtf"},    {2018, "zos_18", "zos_18.rtf"},
                           {2019, "zos_19", "zos_19.rtf"}, {2026, "zos_19", "zos_19.rtf"},
                           {2027, "zos_19", "zos.rtf"}};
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
              QStringList{S("Terespol|799,49|2|12,5|799,49")});
    sets[0]->Open();
    EXPECT_EQ(RowsText(*sets[0], {S("period"), S("sem"), S("name"), S("addres1"), S("addres2")}),
              QStringList{S("2024|I|Zakład \"Odzysk\" Sp. z o.o.|Lipowa 7 /2|21-040 Świdnik")});

    // Another area: nothing of the company's department counts.
    FillOplatyDocDataSets(Area(VoivodshipOther), nullptr, nullptr, host);
    host.GetDocExport().DataSets[1]->Open();
    EXPECT_EQ(RowsText(*host.GetDocExport().DataSets[1], {S("suma_I"), S("suma_All")}), QStringList{S("0|0")});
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
    KeepFirstPage(shown[0], S("zos_19"));

    // The DOC form of the printout, filled from the preview's export.
    const QString file = host.GetDocExport().Export();
    ASSERT_FALSE(file.isEmpty()) << messages.join(S("; ")).toStdString();
}

} // namespace
