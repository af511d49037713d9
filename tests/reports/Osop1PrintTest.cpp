// The OS-OP1 report of the product fee: the statement's kinds and totals as
// the report's data sets, and the form printed on a test database.
#include "CardPrintFixture.h"

#include "BeansPackaging.h"
#include "DataUnit.h"
#include "PreparedReport.h"
#include "PrintOsop1ReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportDataSet.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

// mass is set 100 above massR so the two fields cannot be mistaken for each other in a printed
// row: a massR of 2000 gives a mass of 2100. The percentages and the fee due are the same for
// every element, so a test sets only what it compares.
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
};

} // namespace

// A kind's recovery counts the surplus carried over; the last element is
// the totals; a statement of one element has no kind rows.
TEST_F(Osop1Print, KindRowsAndTheTotalsRow)
{
    TMemoryDataSet rows, totals;
    // Only the totals element gets toRecycle2 and totalFee, which come back as per_to_rec_2 and
    // charge_all. Its surplus is 0, so mass_rec_all stays at the plain recovery of 1500.
    auto total = Osop1Element(S("razem"), 3000, 1500, 0);
    total->toRecycle2 = 55;
    total->totalFee = 37;
    // For the kind, 1000 recovered plus 200 surplus gives 1200 in mass_rec_all, while mass_rec
    // keeps the bare 1000.
    BuildOsop1DataSets({Osop1Element(S("Tworzywa sztuczne"), 2000, 1000, 200), total}, rows, totals);
    EXPECT_EQ(RowsText(rows, {S("name"), S("mass"), S("mass_to_rec"), S("mass_rec"), S("mass_rec_all"),
                              S("per_to_rec"), S("charge")}),
              QStringList{S("Tworzywa sztuczne|2100|2000|1000|1200|60|12,5")});
    EXPECT_EQ(RowsText(totals, {S("mass_to_rec"), S("mass_rec_all"), S("per_to_rec_2"), S("charge_all")}),
              QStringList{S("3000|1500|55|37")});

    // New data sets are used for each call, so the counts cannot include rows of the call before.
    TMemoryDataSet onlyRows, onlyTotals;
    BuildOsop1DataSets({total}, onlyRows, onlyTotals);
    EXPECT_EQ(onlyRows.RecordCount(), 0);
    EXPECT_EQ(onlyTotals.RecordCount(), 1);

    // With an empty list there is no last element to take as totals, so both sets stay empty.
    TMemoryDataSet noRows, noTotals;
    BuildOsop1DataSets({}, noRows, noTotals);
    EXPECT_EQ(noRows.RecordCount(), 0);
    EXPECT_EQ(noTotals.RecordCount(), 0);

    // 2013 is the last year of the old form and 2014 the first of the new one.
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
    // The id returned here ties the element below to its card, so the card has to be inserted
    // first.
    const int card = Row(QStringLiteral("pack_card"),
                         QStringLiteral(R"("period_id", "department_id", "type", "pack_card_type_id", "deleted")"),
                         QStringLiteral("%1, %2, 0, 1, 0").arg(PeriodIdOf(QStringLiteral("2022"))).arg(DepartmentId));
    Row(QStringLiteral("pack_card_element"),
        QStringLiteral(R"("pack_card_id", "date", "type", "mass", "mass_single", "mass_multi", "drug_pack", )"
                       R"("pesticide", "reduction", "activity", "mass_unlimited", "mass_element", "deleted")"),
        QStringLiteral("%1, '2022-04-04', 3, 4000, 0, 0, 0, 0, 0, 0, 0, 0, 0").arg(card));
    TOsop1ReportParameter parameter;
    RunOsop1Report(parameter);
    // A failed assertion ends the test here, because back() on an empty list is undefined. The
    // collected messages tell why nothing was shown.
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString page = shown.back().Dump();
    for (const char *text : {"Sprawozdanie OŚ-OP1", "za 2022 rok", "Tworzywa sztuczne", "4000",
                             "recyklingu ogółem w %"})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    KeepFirstPage(shown.back(), QStringLiteral("osop1_2014"));
}
