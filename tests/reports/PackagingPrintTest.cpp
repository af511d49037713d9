// The packaging printouts: the OS-OP1 report of the product fee (the
// statement's kinds and totals as its data sets, the form of the year) and
// the packaging mass forms OPAK-1 to OPAK-3, on a test database.
#include "CardPrintFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "DataUnit.h"
#include "PreparedReport.h"
#include "PrintOpak2016ReportUnit.h"
#include "PrintOpakReportUnit.h"
#include "PrintOsop1ReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportDataSet.h"
#include "RtfTemplateFiller.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

// Builds one statement element whose cells can be told apart: the mass is the recovery base plus
// 100, so a base of 2000 gives 2100, and a swapped column shows up at once. The level to recycle
// (60), the rate level (50) and the fee (12.5) are the same for each element. Fields not set here,
// such as toRecycle2, totalFee and rateMissing, are left to the test.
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

// Fixture whose helpers insert raw rows into the test database and hand back the new id where a
// child row needs it. Yes-or-no columns use -1 for true, so deleted = -1 marks a removed row and
// pesticide = -1 a plant protection product. The year reaches a helper as text in some (Settings,
// CardEntry) and as a period id in others (Dpo, Recovery), so the two must not be mixed up.
class Osop1Print : public CardPrintTest
{
protected:
    // The company as the program holds it: with its voivodship, the marshal's.
    Osop1Print()
    {
        // The 2013 form prints the voivodship and the 2016 form addresses its marshal, so it is
        // set once here, before a test body runs. The id is enough for this: the tests find the
        // name "Lubelskie" in its declined form on the page.
        auto voivodship = std::make_shared<TVoivodship>();
        voivodship->Id = VoivodshipLubelskie;
        Context().CurrentCompany->voivodship = voivodship;
    }

    // The packaging settings of the company and year: "rate_kind", "start_year",
    // "pack_type_0" to "pack_type_3", "surplus", "campaign_type" in that order.
    int Settings(const QString &year, const QString &values)
    {
        // The values are pasted into the SQL as they stand, so the caller must give all eight, in
        // column order and separated by commas. For example "1, -1, 0, 0, 1, 0, 0, 0" sets
        // rate_kind to 1, start_year to -1 and, of the four kinds, only pack_type_2. The returned
        // id links campaigns to these settings.
        return Row(QStringLiteral("pack_settings"),
                   QStringLiteral(R"("company_id", "period_id", "rate_kind", "start_year", "pack_type_0", )"
                                  R"("pack_type_1", "pack_type_2", "pack_type_3", "surplus", "campaign_type")"),
                   QStringLiteral("%1, %2, ").arg(CompanyId).arg(PeriodIdOf(year)) + values);
    }

    // A received document of the department and year (period id).
    int Dpo(int department, int period, int deleted = 0)
    {
        // The date is fixed while the period id varies, so a document belongs to a year by its
        // period and not by its date. The tests rely on this: a document dated 2014 but given the
        // 2013 period has to stay out of the 2014 table, and one given the 2016 period has to be
        // counted in 2016.
        return Row(QStringLiteral("pack_dpo"),
                   QStringLiteral(R"("dpo_number", "date", "origin", "deleted", "department_id", "period_id")"),
                   QStringLiteral("'D', '2014-05-05', 0, %1, %2, %3").arg(deleted).arg(department).arg(period));
    }
    // A line of the document: packaging type, kind ("pack_type"), recovery method.
    void DpoLine(int dpo, int packaging, int kind, int method, double received, double recycled, int deleted = 0)
    {
        // Packaging types here are not numbered like the materials of CardEntry: glass is 0 on a
        // document line but 5 on a card, and aluminium is 3 here but 2 there. The arguments are
        // chained in the order of the column list, not in that of the parameters, so a new column
        // needs its place in both.
        Row(QStringLiteral("pack_dpo_element"),
            QStringLiteral(R"("pack_dpo_id", "received_mass", "recycled_mass", "recycling_type", "packaging_type", )"
                           R"("pack_type", "deleted")"),
            QStringLiteral("%1, %2, %3, %4, %5, %6, %7")
                .arg(dpo)
                .arg(received)
                .arg(recycled)
                .arg(method)
                .arg(packaging)
                .arg(kind)
                .arg(deleted));
    }
    // An own recovery record of the department and year (period id), of kind 0.
    void Recovery(int department, int packaging, int method, double recycled, int period)
    {
        // An own record has a single mass, which the tables count both as received and as
        // recovered: 5 kg of glass adds 5 to the first column and 5 to the column of its method.
        Row(QStringLiteral("pack_recycling"),
            QStringLiteral(R"("date", "recycled_mass", "recycling_type", "packaging_type", "pack_type", "origin", )"
                           R"("period_id", "department_id", "deleted")"),
            QStringLiteral("'2014-06-06', %1, %2, %3, 0, 0, %4, %5, 0")
                .arg(recycled)
                .arg(method)
                .arg(packaging)
                .arg(period)
                .arg(department));
    }

    // A card of the year, kind and material with one entry of the type.
    void CardEntry(int kind, int material, int type, double mass, double single, double content,
                   const QString &year = QStringLiteral("2013"), int pesticide = 0)
    {
        // Each call makes a card of its own, so two calls with the same kind and material give two
        // cards whose entries the report has to add up.
        const int card =
            Row(QStringLiteral("pack_card"),
                QStringLiteral(R"("period_id", "department_id", "type", "pack_card_type_id", "deleted")"),
                QStringLiteral("%1, %2, %3, %4, 0").arg(PeriodIdOf(year)).arg(DepartmentId).arg(kind).arg(material));
        // The multi-use mass is derived as mass minus single: 200 with 50 single-use stores 150.
        // An entry given with single 0 is therefore wholly multi-use. The content goes into
        // mass_unlimited while mass_element stays 0. The year is the seventh argument, although
        // its marker stands near the front of the text.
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
    // The data sets are filled from a list in which position carries the meaning: whatever stands
    // last becomes the totals row, whatever its name is. The totals element must therefore be
    // passed last.
    TMemoryDataSet rows, totals;
    auto total = Osop1Element(S("razem"), 3000, 1500, 0);
    total->toRecycle2 = 55;
    total->totalFee = 37;
    // The kind row shows recovery both without and with the surplus: 1000 and 1000 + 200 = 1200.
    // The totals element has no surplus, so its 1500 comes through unchanged.
    BuildOsop1DataSets({Osop1Element(S("Tworzywa sztuczne"), 2000, 1000, 200), total}, rows, totals);
    EXPECT_EQ(RowsText(rows, {S("name"), S("mass"), S("mass_to_rec"), S("mass_rec"), S("mass_rec_all"), S("per_to_rec"),
                              S("charge")}),
              QStringList{S("Tworzywa sztuczne|2100|2000|1000|1200|60|12,5")});
    EXPECT_EQ(RowsText(totals, {S("mass_to_rec"), S("mass_rec_all"), S("per_to_rec_2"), S("charge_all")}),
              QStringList{S("3000|1500|55|37")});

    // A year without rates prints its masses and levels reached, and leaves
    // the required levels and fees blank instead of 0.
    TMemoryDataSet unratedRows, unratedTotals;
    // Same figures as above, so the only difference is the missing rate. The recovery with surplus
    // is still 1200, but the surplus cell itself goes blank along with the level and the fee,
    // although the element holds 200.
    auto unrated = Osop1Element(S("Tworzywa sztuczne"), 2000, 1000, 200);
    auto unratedTotal = Osop1Element(S("razem"), 3000, 1500, 0);
    unrated->rateMissing = unratedTotal->rateMissing = true;
    BuildOsop1DataSets({unrated, unratedTotal}, unratedRows, unratedTotals);
    EXPECT_EQ(RowsText(unratedRows, {S("mass_to_rec"), S("mass_rec_all"), S("per_to_rec"), S("charge"), S("surplus")}),
              QStringList{S("2000|1200|||")});
    EXPECT_EQ(RowsText(unratedTotals, {S("mass_to_rec"), S("per_to_rec"), S("per_to_rec_2"), S("charge"), S("charge_2"),
                                       S("charge_all")}),
              QStringList{S("3000|||||")});

    // With a single element there is nothing before the last one, so it becomes the totals row and
    // the kind rows stay empty.
    TMemoryDataSet onlyRows, onlyTotals;
    BuildOsop1DataSets({total}, onlyRows, onlyTotals);
    EXPECT_EQ(onlyRows.RecordCount(), 0);
    EXPECT_EQ(onlyTotals.RecordCount(), 1);

    // An empty statement must not be read for its last element: both data sets come out empty,
    // without even a totals row.
    TMemoryDataSet noRows, noTotals;
    BuildOsop1DataSets({}, noRows, noTotals);
    EXPECT_EQ(noRows.RecordCount(), 0);
    EXPECT_EQ(noTotals.RecordCount(), 0);

    // The two years on either side of the change of form: 2013 is the last to use the old template
    // and 2014 the first to use the new one.
    EXPECT_EQ(Osop1ReportTemplate(2013), S("osop1"));
    EXPECT_EQ(Osop1ReportTemplate(2014), S("osop1_2014"));
}

// Prints the newer form from one card entry and checks the same figures twice, first in the
// preview and then in the exported document. The parameter is left at its defaults, so the year
// comes from the period chosen at the start, which has to be set before the report runs.
TEST_F(Osop1Print, TheFormOfTheYearWithTheKindsAndTheFee)
{
    UsePeriod(QStringLiteral("2022"));
    Settings(QStringLiteral("2022"), QStringLiteral("0, -1, 1, 0, 0, 0, 0, 0"));
    // The card is written directly because the entry needs a mass of 4000 with both the single-use
    // and the multi-use part at 0. CardEntry would store the whole 4000 as multi-use.
    const int card = Row(QStringLiteral("pack_card"),
                         QStringLiteral(R"("period_id", "department_id", "type", "pack_card_type_id", "deleted")"),
                         QStringLiteral("%1, %2, 0, 1, 0").arg(PeriodIdOf(QStringLiteral("2022"))).arg(DepartmentId));
    Row(QStringLiteral("pack_card_element"),
        QStringLiteral(R"("pack_card_id", "date", "type", "mass", "mass_single", "mass_multi", "drug_pack", )"
                       R"("pesticide", "reduction", "activity", "mass_unlimited", "mass_element", "deleted")"),
        QStringLiteral("%1, '2022-04-04', 3, 4000, 0, 0, 0, 0, 0, 0, 0, 0, 0").arg(card));
    TOsop1ReportParameter parameter;
    RunOsop1Report(parameter);
    // The assertion stops the test when nothing was printed, since back() on an empty list is
    // undefined. The collected messages are added to the output so that a failure tells why the
    // report did not appear.
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString page = shown.back().Dump();
    for (const char *text :
         {"Sprawozdanie OŚ-OP1", "za 2022 rok", "Tworzywa sztuczne", "4000", "recyklingu ogółem w %"})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    KeepFirstPage(shown.back(), QStringLiteral("osop1_2014"));
    // The DOC form holds the preview's figures.
    const QString doc = ExportedDocText(S("osop1_2014.rtf"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    // The texts looked for in the document stop before the first Polish letter, which is why the
    // heading is cut to "recyklingu og" here but is written out in full for the preview.
    for (const char *text : {"2022 rok", "Tworzywa sztuczne", "4000", "recyklingu og"})
        EXPECT_TRUE(doc.contains(S(text))) << text << "\n" << doc.toStdString();
}

// Table 2 adds the received documents and the own records of the company's
// live departments of the year, each query's sums rounded to whole kg; the
// metals' "razem" is their own query, the heading line prints no masses.
TEST_F(Osop1Print, Table2TheRecoveryByMethodOfDocumentsAndOwnRecords)
{
    UsePeriod(QStringLiteral("2014"));
    const int year = PeriodIdOf(QStringLiteral("2014"));
    // Two more departments of the same company: the records of the first must be added in, while
    // those of the second, a removed one, must be left out together with its documents.
    const int other = DepartmentRow();
    const int gone = DepartmentRow(CompanyId, -1);
    const int dpo = Dpo(DepartmentId, year);
    // The two glass lines of this document are summed before rounding: 100.4 + 50 = 150.4 gives
    // 150 received. The own record of 5 kg is added afterwards, which makes the 155 expected
    // below.
    DpoLine(dpo, 0, 0, 0, 100.4, 80.4);  // glass, material recycling
    DpoLine(dpo, 0, 0, 2, 50, 40);       // glass, co-incineration
    DpoLine(dpo, 3, 0, 1, 30, 20);       // aluminium, other recycling
    DpoLine(dpo, 4, 0, 4, 10.6, 10.6);   // steel, other recovery
    // This line and the documents and records with 500 or 300 kg each break one condition: a
    // removed line, a removed department, a removed document or another year. Their masses are
    // large on purpose, so that counting even one of them would visibly change the sums.
    DpoLine(dpo, 0, 0, 0, 999, 999, -1); // a removed line
    DpoLine(Dpo(other, year), 1, 0, 3, 7, 6);
    DpoLine(Dpo(gone, year), 1, 0, 0, 500, 500);
    DpoLine(Dpo(DepartmentId, year, -1), 1, 0, 0, 500, 500);
    DpoLine(Dpo(DepartmentId, PeriodIdOf(QStringLiteral("2013"))), 1, 0, 0, 500, 500);
    Recovery(DepartmentId, 0, 1, 5, year);
    Recovery(other, 4, 0, 3, year);
    Recovery(gone, 4, 0, 300, year);
    Recovery(DepartmentId, 4, 0, 300, PeriodIdOf(QStringLiteral("2013")));

    // Each row becomes one text so that a failure shows the whole table. The label is trimmed
    // because indentation does not matter here, and the masses of the heading row appear as dashes
    // to tell them from real zeros.
    QStringList lines;
    for (const TOsop1MethodRow &row : BuildOsop1MethodRows(host, CompanyId, year)) {
        QStringList cells{row.label.trimmed()};
        for (double mass : row.masses)
            cells << (row.heading ? S("-") : QString::number(mass));
        lines << cells.join(QLatin1Char('|'));
    }
    // The eight masses are: received, material recycling, other recycling, the sum of these two,
    // the three other methods and the whole recovery. Glass reads 80 + 5 = 85 recycled, plus 40
    // co-incinerated, makes 125. For steel 10.6 rounds to 11, and the own 3 kg make 14. The final
    // "Razem" takes the metals once, through their "razem": 155 + 7 + 44 = 206.
    EXPECT_EQ(lines, (QStringList{
                         S("Opakowania ze szkła gospodarczego, poza ampułkami|155|80|5|85|40|0|0|125"),
                         S("Opakowania z tworzyw sztucznych|7|0|0|0|0|6|0|6"),
                         S("Opakowania z papieru i tektury|0|0|0|0|0|0|0|0"),
                         S("Opakowania z metali:|-|-|-|-|-|-|-|-"),
                         S("opakowania z aluminium|30|0|20|20|0|0|0|20"),
                         S("opakowania ze stali, w tym blachy stalowej|14|3|0|3|0|0|11|14"),
                         S("razem|44|3|20|23|0|0|11|34"),
                         S("Opakowania z drewna|0|0|0|0|0|0|0|0"),
                         S("Razem|206|83|25|108|40|6|11|165"),
                     }));

    // The person who prepares the report is looked up by department, so the row carries the
    // department's id. The report joins the name, phone and e-mail into one line.
    Row(QStringLiteral("report_person"),
        QStringLiteral(
            R"("department_id", "report_name", "report_surname", "report_phone", "report_email", "deleted")"),
        QStringLiteral("%1, 'Anna', 'Nowak', '81 555 12 12', 'anna@firma.pl', 0").arg(DepartmentId));
    TOsop1ReportParameter parameter;
    RunOsop1Report(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    EXPECT_EQ(ObjectTexts(shown.back(), S("Person")), QStringList{S("Anna Nowak, 81 555 12 12, anna@firma.pl")});
    // Mass 7 is the last of the eight, counted from 0, so this repeats the final column of the
    // table above. The blank fourth cell is the metals' heading line, which prints nothing,
    // whereas a line without recovery prints 0.
    EXPECT_EQ(ObjectTexts(shown.back(), S("Table2Mass7")).join(QLatin1Char('|')), S("125|6|0||20|14|34|0|165"));

    // Empty parts are dropped together with their separators, so a missing surname and phone leave
    // no double space or comma, and four empty parts give an empty text.
    EXPECT_EQ(Osop1PreparerText(S("Anna"), S(""), S(""), S("a@b.pl")), S("Anna, a@b.pl"));
    EXPECT_EQ(Osop1PreparerText(S(""), S(""), S(""), S("")), S(""));
}

// "Inne" adds wood and every multi-material card, its highest content the
// two maxima together; "RAZEM" prints no content.
TEST_F(Osop1Print, OpakFormLinesAndTheirPrintout)
{
    UsePeriod(QStringLiteral("2013"));
    // Entries are in kilograms and the form is in megagrams, so 300 becomes 0.3. The
    // multi-material entry splits into 50 single-use and 150 multi-use and must land on its own
    // line: "Tworzywa sztuczne" keeps only the 500 of the plain card.
    CardEntry(0, 6, 1, 300, 300, 40); // wood
    CardEntry(1, 1, 1, 200, 50, 25);  // multi-material plastics
    CardEntry(0, 1, 1, 500, 500, 10); // plastics
    CardEntry(0, 1, 2, 700, 700, 90); // imported: another form
    const std::vector<TOpakFormRow> rows = BuildOpakFormRows(1, CompanyId, Context().CurrentPeriod);
    QStringList lines;
    for (const TOpakFormRow &row : rows)
        lines << S("%1|%2|%3|%4|%5").arg(row.label).arg(row.single).arg(row.multi).arg(row.mass).arg(row.content);
    // "Inne" is 0.3 + 0.05 = 0.35 single-use and 0.15 multi-use, with a content of 40 + 25 = 65.
    // "RAZEM" adds the main lines only, 0.5 + 0.35 = 0.85 single-use, because the indented lines
    // are already part of the line above them. The imported 700 with content 90 appears nowhere.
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
    // The printout uses a decimal comma and fixed places, three for masses and two for content, so
    // the row values 0.5 and 65 are looked for as "0,500" and "65,00".
    for (const char *text : {"WYTWORZONYCH OPAKOWAŃ", "za rok 2013", "Inne - ogółem", "0,500", "65,00"})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    KeepFirstPage(shown.back(), QStringLiteral("opak1"));
    // The DOC form holds the preview's lines.
    const QString doc = ExportedDocText(S("opak1.rtf"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    for (const char *text : {"za rok 2013", "Inne - og", "0,500", "65,00", "0,850", "0,150", "RAZEM"})
        EXPECT_TRUE(doc.contains(S(text))) << text << "\n" << doc.toStdString();

    // Form 2 the packaging brought from abroad, form 3 that taken abroad (entry types 4 and 5).
    CardEntry(0, 5, 4, 120, 120, 0);
    // This entry and the one before both belong to form 3: the first is all single-use (120), this
    // one all multi-use (80) because its single part is 0. Together they give 0,120, 0,080 and
    // 0,200 on the glass line.
    CardEntry(0, 5, 5, 80, 0, 0);
    struct TFormCase
    {
        int form;
        // The glass text holds the single-use, multi-use and total cells joined by bars. A case
        // with no text there expects three blank cells.
        const char *title, *glass;
    };
    for (const TFormCase &c : {TFormCase{2, "PRZYWIEZIONYCH Z ZAGRANICY OPAKOWAŃ", ""},
                               TFormCase{3, "WYWIEZIONYCH ZA ZAGRANICĘ OPAKOWAŃ", "0,120|0,080|0,200"}}) {
        parameter.FormNumber = c.form;
        RunOpakReport(parameter);
        // Printed reports pile up in the list: form 1 is already there, so after form 2 it holds
        // two and after form 3 three. The count equals the form number only while the forms run in
        // this order.
        ASSERT_EQ(shown.size(), std::size_t(c.form)) << messages.join(S("; ")).toStdString();
        const TPreparedReport &document = shown.back();
        EXPECT_EQ(ObjectTexts(document, S("TitleText")),
                  QStringList{S("FORMULARZ SPRAWOZDANIA O MASIE ") + S(c.title)});
        // Glass is the third line of the form, hence index 2. value() returns an empty text when
        // the line does not exist, where at() would stop the test program.
        const QStringList glass{ObjectTexts(document, S("Row1")).value(2), ObjectTexts(document, S("Row2")).value(2),
                                ObjectTexts(document, S("Row3")).value(2)};
        EXPECT_EQ(glass.join(QLatin1Char('|')), c.glass[0] ? S(c.glass) : S("||")) << c.form;
        KeepFirstPage(document, QStringLiteral("opak%1").arg(c.form));
        const QString doc = ExportedDocText(S("opak%1.rtf").arg(c.form));
        EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
        if (c.glass[0])
            EXPECT_TRUE(doc.contains(S("0,120")) && doc.contains(S("0,200"))) << doc.toStdString();
    }
}

// The form up to 2013: one required and one reached recycling column, and
// table 2.
TEST_F(Osop1Print, TheFormOf2013)
{
    // The chosen period selects the older template. CardEntry is called without a year below
    // because its default is 2013 too; with another period here the entries would fall outside the
    // report.
    UsePeriod(QStringLiteral("2013"));
    Settings(QStringLiteral("2013"), QStringLiteral("0, 0, 1, 0, 0, 0, 0, 0"));
    CardEntry(0, 1, 3, 2500, 2500, 0);
    CardEntry(0, 4, 3, 1200, 1200, 0);
    TOsop1ReportParameter parameter;
    RunOsop1Report(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString page = shown.back().Dump();
    for (const char *text : {"za 2013 rok", "Tabela 2. Rodzaj oraz masa", "2500", "1200", "Województwa Lubelskiego"})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    // This heading is present on the form from 2014, so its absence shows that the older template
    // was printed and not merely the older year.
    EXPECT_FALSE(page.contains(S("recyklingu ogółem w %")));
    KeepFirstPage(shown.back(), QStringLiteral("osop1"));
    const QString doc = ExportedDocText(S("osop1.rtf"));
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    for (const char *text : {"2013 rok", "Tabela 2. Rodzaj oraz masa", "2500", "1200", "Lubelskiego"})
        EXPECT_TRUE(doc.contains(S(text))) << text << "\n" << doc.toStdString();
}

// Plant protection products (kinds 4 and 5) are settled as card kinds 2 and
// 3; at "poziom 100%" every required level of a kind settled by the company
// itself prints 100.
TEST_F(Osop1Print, Report2016KindsFollowTheirCardKindsSettlement)
{
    UsePeriod(QStringLiteral("2022"));
    // rate_kind 1 asks for the 100 % level. Card kind 2 is settled by the company itself
    // (pack_type_2 is 1) and card kind 3 through an agreement (pack_type_3 is 0), so the two
    // entries below take different paths.
    Settings(QStringLiteral("2022"), QStringLiteral("1, -1, 0, 0, 1, 0, 0, 0"));
    // Both entries are flagged as plant protection products, so they leave card kinds 2 and 3 for
    // report kinds 4 and 5. Rows 2 and 3 stay without mass for that reason.
    CardEntry(2, 1, 3, 500, 0, 0, QStringLiteral("2022"), -1);
    CardEntry(3, 4, 3, 300, 0, 0, QStringLiteral("2022"), -1);
    TOpakReportParameter parameter;
    parameter.PersonId = 0;
    const TOpak2016Data data = BuildOpak2016Data(parameter, CompanyId, Context().CurrentPeriod, nullptr);
    // There is a row for each kind from 0 to 5, even one without mass, so the kind serves as the
    // index below. The assertion guards that indexing.
    ASSERT_EQ(data.rows.size(), 6u);
    struct TCase
    {
        int kind;
        const char *show, *obligation, *required;
    };
    // The level depends on how the kind is settled, not on whether it has mass: kind 2 is hidden
    // and has no obligation, yet still gets 100. Kind 5 is shown because it has mass, but has no
    // level.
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
    // The suffix of the field is the card's material: the entry of material 4 fills mass_to_rec_4
    // with 300 kg = 0,300, while mass_to_rec_1 of the same row stays blank.
    EXPECT_EQ(data.rows[5].value(S("mass_to_rec_4")), S("0,300"));
    // Nothing recycled at 100 %: the kind's whole mass is charged.
    ASSERT_FALSE(data.fees.empty());
    EXPECT_EQ(data.fees[0].value(S("lp")), S("1"));
    // The sum of the fees is read from the last fee row, so the rows must not be empty, which the
    // assertion above ensures. Only a value other than 0 is required, because the exact sum
    // depends on the rates of the year.
    EXPECT_NE(data.fees.back().value(S("fee_all")), S("0"));

    parameter.PersonId = 1;
    RunOpak2016Report(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const QString page = shown.back().Dump();
    // The heading names the report's year, as "Rok kalendarzowy" does.
    for (const char *text : {"ROCZNE SPRAWOZDANIE O PRODUKTACH W OPAKOWANIACH", "ZA ROK 2022", "0,500", "Tabela 6."})
        EXPECT_TRUE(page.contains(S(text))) << text << "\n" << page.toStdString();
    // The template opak_18 serves 2022 as well, so the year in the heading must come from the
    // report and not from fixed text in the form.
    EXPECT_FALSE(page.contains(S("ZA ROK 2018")));
    KeepFirstPage(shown.back(), QStringLiteral("opak_18"));
    const QString doc = ExportedDocText(S("opak_18.rtf"));
    EXPECT_TRUE(doc.contains(S("ZA ROK 2022"))) << doc.toStdString();
    ExpectDocHoldsThePreview(shown.back(), doc);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
}

// Tables 1 to 3 of the yearly report: a line a material as the form lists
// them, the metals together, "Inne" the cards of material 8, the
// multi-material cards their own line; a total of 0.4 kg prints 0,001 Mg.
TEST_F(Osop1Print, Report2016PackagingTablesByMaterial)
{
    const QString y2016 = QStringLiteral("2016");
    UsePeriod(y2016);
    // This 0.4 kg would round to 0,000 and look like no mass at all, so it prints as 0,001. Only
    // such tiny masses are raised: the total of 1800.4 kg still prints 1,800.
    CardEntry(0, 1, 1, 0.4, 0.4, 0, y2016);    // plastics, produced
    CardEntry(0, 2, 1, 1500, 1000, 12, y2016); // aluminium
    CardEntry(2, 3, 1, 500, 500, 30, y2016);   // steel, a dangerous-goods card
    CardEntry(1, 4, 1, 200, 200, 7, y2016);    // a multi-material card
    CardEntry(0, 8, 1, 100, 100, 0, y2016);    // "Inne"
    CardEntry(0, 1, 4, 300, 300, 0, y2016);    // taken abroad
    CardEntry(0, 5, 5, 250, 0, 0, y2016);      // products taken abroad
    // CardEntry falls back to 2013 when no year is given, so these 900 kg belong to another period
    // and must not reach the tables.
    CardEntry(0, 1, 1, 900, 900, 0);           // another year
    TMemoryDataSet rows;
    FillOpak2016PackagingRows(host, CompanyId, PeriodIdOf(y2016), 2016, rows);
    const QStringList fields{S("tab"),  S("label"),          S("mass_single"), S("mass_multi"),
                             S("mass"), S("mass_unlimited"), S("mass_element")};
    const QStringList all = RowsText(rows, fields);
    // Each table has eleven lines, so the first eleven are table 1. The metals' content is the
    // higher of 12 and 30, not their sum. The 200 kg multi-material card is not part of "Inne" but
    // does count in the total: 0.4 + 1000 + 500 + 200 + 100 gives 1,800 single-use, and with 500
    // multi-use 2,300.
    EXPECT_EQ(all.mid(0, 11), (QStringList{
                                  S("1|Tworzywa sztuczne|0,001||0,001||0,00"),
                                  S("1|Metale - ogółem|1,500|0,500|2,000||30,00"),
                                  S("1|w tym:|||||"),
                                  S("1|aluminium|1,000|0,500|1,500||12,00"),
                                  S("1|stal|0,500||0,500||30,00"),
                                  S("1|Papier i tektura|||||"),
                                  S("1|Szkło|||||"),
                                  S("1|Drewno|||||"),
                                  S("1|Inne - ogółem|0,100||0,100||0,00"),
                                  S("1|w tym: wielomateriałowe|0,200||0,200||7,00"),
                                  S("1|Razem:|1,800|0,500|2,300||30,00"),
                              }));
    EXPECT_EQ(all.mid(11, 11).filter(S("|0,")), QStringList{});
    // Table 3 takes both the packaging (type 4) and the products (type 5) taken abroad: 0,300
    // single-use and 0,250 multi-use add up to 0,550. The filter drops the lines without masses.
    EXPECT_EQ(all.mid(22).filter(S("|0,")),
              (QStringList{S("3|Tworzywa sztuczne|0,300||0,300||0,00"), S("3|Szkło||0,250|0,250||0,00"),
                           S("3|Razem:|0,300|0,250|0,550||0,00")}));

    TMemoryDataSet rows2018;
    // The period id selects the data and the separate year selects the form, so the masses of 2016
    // can be printed with the wording of 2018: the steel line keeps 0,500 and changes its label.
    FillOpak2016PackagingRows(host, CompanyId, PeriodIdOf(y2016), 2018, rows2018);
    EXPECT_EQ(RowText(rows2018, 4, {S("label"), S("mass")}),
              S("stal, w tym blacha stalowa, oraz pozostałe metale|0,500"));
}

// Table 5 adds the received documents and the own records; "inne – ogółem"
// and the multi-material line are the same; from 2018 the first column is
// the recovery other than recycling.
TEST_F(Osop1Print, Report2016RecoveryByMethodAndCampaigns)
{
    const QString y2016 = QStringLiteral("2016");
    UsePeriod(y2016);
    const int year = PeriodIdOf(y2016);
    const int dpo = Dpo(DepartmentId, year);
    // The lines carry different kinds, but table 5 goes by packaging type alone, so the kinds are
    // added together. Aluminium of kind 2 and steel of kind 4 meet in the metals line: 100 + 50 kg
    // = 0,150.
    DpoLine(dpo, 1, 0, 0, 1000, 800.4); // plastics, material recycling
    DpoLine(dpo, 3, 2, 2, 100, 100);    // aluminium of dangerous goods, co-incineration
    DpoLine(dpo, 4, 4, 4, 50, 50);      // steel of plant protection products, other recovery
    DpoLine(dpo, 2, 1, 1, 70, 60);      // multi-material
    Recovery(DepartmentId, 0, 3, 20, year);
    const QStringList fields{S("label"), S("mass0"), S("mass1"), S("mass2"), S("mass3"),
                             S("mass4"), S("mass5"), S("mass6"), S("mass7")};
    TMemoryDataSet rows;
    FillOpak2016MethodRows(host, CompanyId, year, 2016, rows);
    // The multi-material 0,070 stands on two lines but counts once in the total: 1,000 + 0,150 +
    // 0,020 + 0,070 = 1,240. The last column is recycling plus the three other methods: 0,860 +
    // 0,100 + 0,020 + 0,050 = 1,030.
    EXPECT_EQ(RowsText(rows, fields), (QStringList{
                                          S("opakowania z tworzyw sztucznych|1,000|0,800||0,800||||0,800"),
                                          S("opakowania z metali – ogółem|0,150||||0,100||0,050|0,150"),
                                          S("w tym: aluminium|0,100||||0,100|||0,100"),
                                          S("stal|0,050||||||0,050|0,050"),
                                          S("opakowania z papieru i tektury||||||||"),
                                          S("opakowania ze szkła|0,020|||||0,020||0,020"),
                                          S("opakowania z drewna||||||||"),
                                          S("inne – ogółem|0,070||0,060|0,060||||0,060"),
                                          S("w tym: wielomateriałowe|0,070||0,060|0,060||||0,060"),
                                          S("Razem:|1,240|0,800|0,060|0,860|0,100|0,020|0,050|1,030"),
                                      }));
    TMemoryDataSet rows2018;
    FillOpak2016MethodRows(host, CompanyId, year, 2018, rows2018);
    // Recycled, not otherwise recovered: nothing in the first column of 2018.
    EXPECT_EQ(RowText(rows2018, 8, {S("label"), S("mass0")}), S("pozostałe opakowania|"));
    // In 2018 the first column is 0,100 + 0,020 + 0,050 = 0,170, which is the whole recovery of
    // 1,030 less the 0,860 recycled.
    EXPECT_EQ(RowText(rows2018, 9, {S("label"), S("mass0"), S("mass7")}), S("Razem:|0,170|1,030"));

    // Table 7.1: one empty line without campaigns; amounts only for a campaign the company runs itself.
    const QStringList campaignFields{S("lp"),         S("minimum_money"), S("own_money"),
                                     S("nfos_money"), S("description"),   S("organization")};
    TMemoryDataSet none;
    // This check has to come before any campaign is saved for the year, as the blank line is
    // expected only while there is none.
    FillOpak2016CampaignRows(host, CompanyId, year, none);
    EXPECT_EQ(RowsText(none, campaignFields), QStringList{S("|||||")});
    // Saves the settings of one year with two campaigns, the second removed, so that a single line
    // numbered 1 is expected. The campaign type is the last of the eight settings.
    const auto settings = [&](const QString &period, int campaignType) {
        const int id = Settings(period, QStringLiteral("0, -1, 0, 0, 0, 0, 0, %1").arg(campaignType));
        Row(QStringLiteral("pack_campaign"),
            QStringLiteral(R"("pack_settings_id", "minimum_money", "own_money", "nfos_money", "description", )"
                           R"("organization", "deleted")"),
            QStringLiteral("%1, 1500, 1200.5, 300, 'Ulotki', 'Eko-Odzysk', 0").arg(id));
        Row(QStringLiteral("pack_campaign"), QStringLiteral(R"("pack_settings_id", "minimum_money", "deleted")"),
            QStringLiteral("%1, 9, -1").arg(id));
    };
    // Both years get the same campaign and differ only in the type: 1 means the company runs it
    // itself, 0 through an organization. The blank amounts of 2017 therefore come from the type
    // and not from missing data.
    settings(y2016, 1);
    settings(QStringLiteral("2017"), 0);
    TMemoryDataSet own, through;
    FillOpak2016CampaignRows(host, CompanyId, year, own);
    FillOpak2016CampaignRows(host, CompanyId, PeriodIdOf(QStringLiteral("2017")), through);
    EXPECT_EQ(RowsText(own, campaignFields), QStringList{S("1|1\u00a0500,00|1\u00a0200,50|300,00|Ulotki|Eko-Odzysk")});
    EXPECT_EQ(RowsText(through, campaignFields), QStringList{S("1|||||Eko-Odzysk")});

    EXPECT_EQ(Opak2016QueryName(2017, 1), S("SQL_OPAK16_1"));
    EXPECT_EQ(Opak2016QueryName(2018, 1), S("SQL_OPAK18_1"));
    // The query of table 1 has a version for 2018, while table 3 keeps the one of 2016, so the
    // year alone does not decide the name.
    EXPECT_EQ(Opak2016QueryName(2018, 3), S("SQL_OPAK16_3"));
}

// The form of 2016: the company's kinds ticked, table 4.3 once a kind of
// dangerous goods, only the plant protection products' band ticked.
TEST_F(Osop1Print, Report2016PrintsItsSectionsAndTables)
{
    const QString y2016 = QStringLiteral("2016");
    UsePeriod(y2016);
    // Two of the four roles are switched on, with -1 for true. They are not neighbours in the row
    // of boxes checked below, so boxes printed in a wrong order would be noticed.
    db.Execute(QStringLiteral(R"(UPDATE "company" SET "pack_producer" = -1, "prod_exporter" = -1 WHERE "id" = %1)")
                   .arg(CompanyId));
    CardEntry(2, 1, 3, 500, 0, 0, y2016);
    // Same card kind and material as the entry before, but flagged as a plant protection product.
    // This makes it a kind of its own, and table 4.3 is printed a second time for it.
    CardEntry(2, 1, 3, 300, 0, 0, y2016, -1);
    CardEntry(0, 1, 1, 0.4, 0.4, 0, y2016);
    Recovery(DepartmentId, 0, 3, 20, PeriodIdOf(y2016)); // table 5: glass
    const int person =
        Row(QStringLiteral("person"), QStringLiteral(R"("name", "surname", "phone", "email", "company_id", "deleted")"),
            QStringLiteral("'Jan', 'Kowalski', '81 111 22 33', 'jan@firma.pl', %1, 0").arg(CompanyId));
    TOpakReportParameter parameter;
    parameter.PersonId = person;
    RunOpak2016Report(parameter);
    ASSERT_EQ(shown.size(), 1u) << messages.join(S("; ")).toStdString();
    const TPreparedReport &document = shown.back();
    // The 2016 form names two years in its heading, the year before and the report's own, unlike
    // the 2022 printout, which names one.
    EXPECT_EQ(ObjectTexts(document, S("Subtitle")),
              QStringList{S("I O GOSPODAROWANIU ODPADAMI OPAKOWANIOWYMI ZA ROK 2015 I ZA ROK 2016")});
    EXPECT_EQ(ObjectTexts(document, S("ProducerBox")) + ObjectTexts(document, S("ImporterBox")) +
                  ObjectTexts(document, S("ProdExporterBox")) + ObjectTexts(document, S("OrganisationBox")),
              (QStringList{S("x"), S("-"), S("x"), S("-")}));
    EXPECT_EQ(ObjectTexts(document, S("PersonSurname")), QStringList{S("Kowalski")});
    EXPECT_EQ(ObjectTexts(document, S("Addressee")), QStringList{S("MARSZAŁEK WOJEWÓDZTWA LUBELSKIEGO")});
    // One box for each printing of table 4.3: the first, for dangerous goods, is not ticked, and
    // the second, for plant protection products, is.
    EXPECT_EQ(ObjectTexts(document, S("Kinds43Box")), (QStringList{S("-"), S("x")}));
    EXPECT_EQ(ObjectTexts(document, S("Kinds41Title")), QStringList{});
    EXPECT_EQ(ObjectTexts(document, S("Tab1Cell3")).first(), S("0,001"));
    const QString text = document.Dump();
    for (const char *title : {"Tabela 1. Masa wytworzonych", "Tabela 3. Masa wywiezionych", "Tabela 5. Informacje",
                              "Tabela 6. Informacja", "Tabela 7.1. Informacja"})
        EXPECT_TRUE(text.contains(S(title))) << title;
    KeepFirstPage(document, QStringLiteral("opak_16"));
    // The DOC form: what the preview printed, the kinds' tables only where
    // the preview shows them, table 4.3 once for each of its two kinds.
    const QString doc = ExportedDocText(S("opak_16.rtf"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    ExpectDocHoldsThePreview(document, doc);
    EXPECT_FALSE(doc.contains(S("Tabela 4.1.")));
    EXPECT_FALSE(doc.contains(S("Tabela 4.4.")));
    // The document repeats the table for each of its kinds as the preview does, so the title has
    // to be found exactly twice: once would mean that a kind was lost.
    EXPECT_EQ(doc.count(S("Tabela 4.3.")), 2);
    for (const char *text : {"Kowalski", "0,001", "0,020", "jan@firma.pl"})
        EXPECT_TRUE(doc.contains(S(text))) << text;
}
