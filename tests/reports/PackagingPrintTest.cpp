// The packaging printouts: the OS-OP1 report of the product fee (the
// statement's kinds and totals as its data sets, the form of the year) and
// the packaging mass forms OPAK-1 to OPAK-3, on a test database.
#include "CardPrintFixture.h"

#include "BeansPackaging.h"
#include "DataUnit.h"
#include "PreparedReport.h"
#include "PrintOpak2016ReportUnit.h"
#include "PrintOpakReportUnit.h"
#include "PrintOsop1ReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportDataSet.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

TPackOsop1ElementPtr Osop1Element(const QString &name, double massR, double recovery, double surplus)
{
    auto element = std::make_shared<TPackOsop1Element>();
    element->name = name;
    element->mass = massR + 100;
    element->massR = massR;
    element->recoveryMass = recovery;
    element->massSur = surplus;
    element->toRecycle = 60;
    element->level = 50;
    element->feeDue = 12.5;
    return element;
}

class Osop1Print : public CardPrintTest
{
protected:
    // A card of the year, kind and material with one entry of the type.
    void CardEntry(int kind, int material, int type, double mass, double single, double content,
                   const QString &year = QStringLiteral("2013"), int pesticide = 0)
    {
        const int card =
            Row(QStringLiteral("pack_card"),
                QStringLiteral(R"("period_id", "department_id", "type", "pack_card_type_id", "deleted")"),
                QStringLiteral("%1, %2, %3, %4, 0").arg(PeriodIdOf(year)).arg(DepartmentId).arg(kind).arg(material));
        Row(QStringLiteral("pack_card_element"),
            QStringLiteral(R"("pack_card_id", "date", "type", "mass", "mass_single", "mass_multi", "drug_pack", )"
                           R"("pesticide", "reduction", "activity", "mass_unlimited", "mass_element", "deleted")"),
            QStringLiteral("%1, '%7-04-04', %2, %3, %4, %5, 0, %8, 0, 0, %6, 0, 0")
                .arg(card)
                .arg(type)
                .arg(mass)
                .arg(single)
                .arg(mass - single)
                .arg(content)
                .arg(year)
                .arg(pesticide));
    }
};

} // namespace

// A kind's recovery counts the surplus carried over; the last element is
// the totals; a statement of one element has no kind rows.
TEST_F(Osop1Print, KindRowsAndTheTotalsRow)
{
    TMemoryDataSet rows, totals;
    auto total = Osop1Element(S("razem"), 3000, 1500, 0);
    total->toRecycle2 = 55;
    total->totalFee = 37;
    BuildOsop1DataSets({Osop1Element(S("Tworzywa sztuczne"), 2000, 1000, 200), total}, rows, totals);
    EXPECT_EQ(RowsText(rows, {S("name"), S("mass"), S("mass_to_rec"), S("mass_rec"), S("mass_rec_all"), S("per_to_rec"),
                              S("charge")}),
              QStringList{S("Tworzywa sztuczne|2100|2000|1000|1200|60|12,5")});
    EXPECT_EQ(RowsText(totals, {S("mass_to_rec"), S("mass_rec_all"), S("per_to_rec_2"), S("charge_all")}),
              QStringList{S("3000|1500|55|37")});

    TMemoryDataSet onlyRows, onlyTotals;
    BuildOsop1DataSets({total}, onlyRows, onlyTotals);
    EXPECT_EQ(onlyRows.RecordCount(), 0);
    EXPECT_EQ(onlyTotals.RecordCount(), 1);

    TMemoryDataSet noRows, noTotals;
    BuildOsop1DataSets({}, noRows, noTotals);
    EXPECT_EQ(noRows.RecordCount(), 0);
    EXPECT_EQ(noTotals.RecordCount(), 0);

    EXPECT_EQ(Osop1ReportTemplate(2013), S("osop1"));
    EXPECT_EQ(Osop1ReportTemplate(2014), S("osop1_2014"));
}

TEST_F(Osop1Print, TheFormOfTheYearWithTheKindsAndTheFee)
{
    UsePeriod(QStringLiteral("2022"));
    Row(QStringLiteral("pack_settings"),
        QStringLiteral(R"("company_id", "period_id", "rate_kind", "start_year", "pack_type_0", "pack_type_1", )"
                       R"("pack_type_2", "pack_type_3", "surplus", "campaign_type")"),
        QStringLiteral("%1, %2, 0, -1, 1, 0, 0, 0, 0, 0").arg(CompanyId).arg(PeriodIdOf(QStringLiteral("2022"))));
    const int card = Row(QStringLiteral("pack_card"),
                         QStringLiteral(R"("period_id", "department_id", "type", "pack_card_type_id", "deleted")"),
                         QStringLiteral("%1, %2, 0, 1, 0").arg(PeriodIdOf(QStringLiteral("2022"))).arg(DepartmentId));
    Row(QStringLiteral("pack_card_element"),
        QStringLiteral(R"("pack_card_id", "date", "type", "mass", "mass_single", "mass_multi", "drug_pack", )"
                       R"("pesticide", "reduction", "activity", "mass_unlimited", "mass_element", "deleted")"),
        QStringLiteral("%1, '2022-04-04', 3, 4000, 0, 0, 0, 0, 0, 0, 0, 0, 0").arg(card));
    TOsop1ReportParameter parameter;
    RunOsop1Report(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString page = shown.back().Dump();
    for (const char *text :
         {"Sprawozdanie OŚ-OP1", "za 2022 rok", "Tworzywa sztuczne", "4000", "recyklingu ogółem w %"})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    KeepFirstPage(shown.back(), QStringLiteral("osop1_2014"));
}

// "Inne" adds wood and every multi-material card, its highest content the
// two maxima together; "RAZEM" prints no content.
TEST_F(Osop1Print, OpakFormLinesAndTheirPrintout)
{
    UsePeriod(QStringLiteral("2013"));
    CardEntry(0, 6, 1, 300, 300, 40); // wood
    CardEntry(1, 1, 1, 200, 50, 25);  // multi-material plastics
    CardEntry(0, 1, 1, 500, 500, 10); // plastics
    CardEntry(0, 1, 2, 700, 700, 90); // imported: another form
    const std::vector<TOpakFormRow> rows = BuildOpakFormRows(1, CompanyId, Context().CurrentPeriod);
    QStringList lines;
    for (const TOpakFormRow &row : rows)
        lines << S("%1|%2|%3|%4|%5").arg(row.label).arg(row.single).arg(row.multi).arg(row.mass).arg(row.content);
    EXPECT_EQ(lines,
              (QStringList{S("Papier i tektura|0|0|0|0"), S("Tworzywa sztuczne|0.5|0|0.5|10"), S("Szkło|0|0|0|0"),
                           S("Metale - ogółem|0|0|0|0"), S(" w tym: Aluminium|0|0|0|0"), S(" Stal|0|0|0|0"),
                           S("Inne - ogółem|0.35|0.15|0.5|65"), S(" w tym: Drewno|0.3|0|0.3|40"),
                           S(" Wielomateriałowe|0.05|0.15|0.2|25"), S("RAZEM|0.85|0.15|1|0")}));

    TOpakReportParameter parameter;
    parameter.FormNumber = 1;
    RunOpakReport(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString page = shown.back().Dump();
    for (const char *text : {"WYTWORZONYCH OPAKOWAŃ", "za rok 2013", "Inne - ogółem", "0,500", "65,00"})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    KeepFirstPage(shown.back(), QStringLiteral("opak1"));
}

// Plant protection products (kinds 4 and 5) are settled as card kinds 2 and
// 3; at "poziom 100%" every required level of a kind settled by the company
// itself prints 100.
TEST_F(Osop1Print, Report2016KindsFollowTheirCardKindsSettlement)
{
    UsePeriod(QStringLiteral("2022"));
    Row(QStringLiteral("pack_settings"),
        QStringLiteral(R"("company_id", "period_id", "rate_kind", "start_year", "pack_type_0", "pack_type_1", )"
                       R"("pack_type_2", "pack_type_3", "surplus", "campaign_type")"),
        QStringLiteral("%1, %2, 1, -1, 0, 0, 1, 0, 0, 0").arg(CompanyId).arg(PeriodIdOf(QStringLiteral("2022"))));
    CardEntry(2, 1, 3, 500, 0, 0, QStringLiteral("2022"), -1);
    CardEntry(3, 4, 3, 300, 0, 0, QStringLiteral("2022"), -1);
    TOpakReportParameter parameter;
    parameter.PersonId = 0;
    const TOpak2016Data data = BuildOpak2016Data(parameter, CompanyId, Context().CurrentPeriod, nullptr);
    ASSERT_EQ(data.rows.size(), 6u);
    struct TCase
    {
        int kind;
        const char *show, *obligation, *required;
    };
    const TCase cases[] = {
        {2, "0", "", "100"}, // settled by the company, nothing put into circulation
        {3, "0", "", ""},
        {4, "1", "0,500", "100"},
        {5, "1", "", ""}, // through an agreement: no levels of the regulation
    };
    for (const TCase &c : cases) {
        const auto &row = data.rows[std::size_t(c.kind)];
        EXPECT_EQ(row.value(S("show_type")), S(c.show)) << c.kind;
        EXPECT_EQ(row.value(S("mass_to_rec_1")), S(c.obligation)) << c.kind;
        EXPECT_EQ(row.value(S("required_recycled_all")), S(c.required)) << c.kind;
    }
    EXPECT_EQ(data.rows[5].value(S("mass_to_rec_4")), S("0,300"));
    // Nothing recycled at 100 %: the kind's whole mass is charged.
    ASSERT_FALSE(data.fees.empty());
    EXPECT_EQ(data.fees[0].value(S("lp")), S("1"));
    EXPECT_NE(data.fees.back().value(S("fee_all")), S("0"));

    parameter.PersonId = 1;
    RunOpak2016Report(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString page = shown.back().Dump();
    for (const char *text : {"ROCZNE SPRAWOZDANIE O PRODUKTACH W OPAKOWANIACH", "ZA ROK 2018", "0,500", "Tabela 6."})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    KeepFirstPage(shown.back(), QStringLiteral("opak_18"));
}
