// The information on the largest dose of sludge on a parcel: its figures'
// formats, the purpose's text, the regulation of the year and the DOC form.
#include "BeansUnit.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintKekosDoseReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Checks how a dose figure is turned into text, then prints the dose information from a
// hand-filled TDoseReport and compares the texts of named objects on the page. Dose stores a card,
// a parcel and a test of each in the database and puts the ids of the parcel and the tests into
// the report object, next to limits and doses that are given ready-made. Print runs the report on
// that object and returns the document. The DOC form is read from the host afterwards.
TEST(SludgeDoseNumbers, SevenSignificantDigitsThenTheDecimals)
{
    // The value is rounded to seven significant digits before the decimals are applied: 1234.56789
    // becomes 1234.568 and prints as 1 234,5680, and 12345678.9 becomes 12 345 680,00. Thousands
    // are set apart by a no-break space, which an ordinary space in the expected text wouldn't
    // match.
    const struct
    {
        double value;
        int decimals;
        const char *text;
    } cases[] = {{1234.5, 4, "1\u00a0234,5000"},
                 {1234.56789, 4, "1\u00a0234,5680"},
                 {0.123456789, 4, "0,1235"},
                 {12345678.9, 2, "12\u00a0345\u00a0680,00"},
                 {0, 2, "0,00"},
                 {2.5, 2, "2,50"},
                 {-3.14159265, 4, "-3,1416"}};
    for (const auto &c : cases)
        EXPECT_EQ(SludgeDoseNumberText(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value;
}

class KekosDosePrint : public CardPrintTest
{
protected:
    std::shared_ptr<TDoseReport> Dose(const QString &year, int purpose)
    {
        UsePeriod(year);
        const int card = Row(S("kekos"), S(R"("number", "department_id", "period_id", "deleted")"),
                             S("'K/{id}', %1, %2, 0").arg(DepartmentId).arg(PeriodIdOf(year)));
        const int owner = Row(S("contrahent"), S(R"("company_id", "short_name", "longname", "kind", "deleted")"),
                              S("%1, 'Rolnik', 'Rolnik', 0, 0").arg(CompanyId));
        // Looked up from the commune, so that the parcel's poviat agrees with it; the page names
        // it as "powiat bialski".
        const int poviat =
            int(db.Scalar(S(R"(SELECT "poviat_id" FROM "adm_commune" WHERE "id" = %1)").arg(CommuneTerespol)));
        auto dose = std::make_shared<TDoseReport>();
        dose->DoseDate = QDateTime(QDate(year.toInt(), 5, 6), QTime(0, 0));
        // The parcel needs its owner's id, and the soil test below reads SoilId, so the rows have
        // to be made in this order.
        dose->SoilId = Row(S("soil"),
                           S(R"("soil_number", "soil_geodetic", "soil_type", "area", "density", "contrahent_id", )"
                             R"("poviat_id", "deleted")"),
                           S("'44/7', '0012', 0, 3.25, 3000, %1, %2, 0").arg(owner).arg(poviat));
        // Salmonella 1 means not isolated, which the page spells out in VS3. The dry mass of 21.5
        // percent is also the basis of the wet doses below.
        dose->KekosProbeId = Row(S("kekos_probe"),
                                 S(R"("kekos_id", "number", "date", "dry_mass", "salmonella", "parasites", "cadmium", )"
                                   R"("chrome", "deleted")"),
                                 S("%1, 'OS/5', '%2-03-01', 21.5, 1, 0, 4.5, 120, 0").arg(card).arg(year));
        dose->SoilProbeId =
            Row(S("soil_probe"), S(R"("soil_id", "number", "date", "ph", "cadmium", "chrome", "deleted")"),
                S("%1, 'G/9', '%2-02-01', 6.4, 0.5, 11, 0").arg(dose->SoilId).arg(year));
        dose->Purpose = purpose;
        // The arrays of seven share one order, with cadmium at 0 and chrome at 6: SMV6 shows the
        // sludge's 120, SML6 its limit of 500 and GMV6 the soil's 11.
        dose->SludgeLimits = {20, 1000, 300, 750, 2500, 16, 500};
        dose->SoilLimits = {1, 25, 20, 40, 80, 0.8, 50};
        dose->ContentAfterDose = {0.5123456, 2, 3, 4, 5, 0.05, 11.25};
        dose->MaxDose = 1234.5;
        dose->DryDoses = {1234.5, 2.5, 3};
        // A wet dose is the dry one divided by the share of dry mass: 1234.5 / 0.215 = 5741.86 and
        // 2.5 / 0.215 = 11.6279.
        dose->WetDoses = {5741.86, 11.6279, 13.9535};
        return dose;
    }
    TPreparedReport Print(const std::shared_ptr<TDoseReport> &dose)
    {
        TKekosElementDoseReportParameter parameter;
        parameter.DoseReport = dose;
        RunKekosDoseReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        // Copied out before the list is emptied, so the document stays usable and the next Print
        // can again expect exactly one report.
        const TPreparedReport document = shown.empty() ? TPreparedReport() : shown.back();
        shown.clear();
        return document;
    }
};

TEST_F(KekosDosePrint, TheFiguresOfTheDoseAndItsTests)
{
    const TPreparedReport document = Print(Dose(S("2016"), 3));
    const struct
    {
        const char *object;
        QStringList texts;
    } cases[] = {
        {"PlaceDate", {S("Terespol, dnia 06.05.2016")}},
        {"ForParcel", {S("dla działki nr: 44/7 o powierzchni 3,25 ha, obręb 0012, powiat bialski.")}},
        {"VPurpose", {S("- do uprawy roślin przeznaczonych do produkcji kompostu.")}},
        {"VS0", {S("OS/5")}},
        {"VS2", {S("21,50%")}},
        {"VS3", {S("nie wyizolowano w 100 g")}},
        {"SMV0", {S("4,50")}},
        {"SMV6", {S("120,00")}},
        {"SML6", {S("500,00")}},
        {"VG0", {S("G/9")}},
        {"VG2", {S("6,40")}},
        {"GMV6", {S("11,00")}},
        {"GML5", {S("0,80")}},
        {"DDry0", {QString::fromUtf8("1\u00a0234,5000")}},
        {"DDry1", {S("2,5000")}},
        {"DWet0", {QString::fromUtf8("5\u00a0741,8600")}},
        {"AMV0", {S("0,51")}},
        {"AMV6", {S("11,25")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ObjectTexts(document, QLatin1String(c.object)), c.texts) << c.object;
    // value(0) gives an empty string if the object isn't on the page, so the checks below fail
    // instead of reading past the list.
    const QString regulation = ObjectTexts(document, S("Regulation")).value(0);
    EXPECT_TRUE(regulation.contains(S("z dnia 6 lutego 2015 roku"))) << regulation.toStdString();
    // The same dose has two decimals in this sentence but four in DDry0.
    EXPECT_TRUE(regulation.contains(QString::fromUtf8("dawki 1\u00a0234,50 Mg s.m./ha"))) << regulation.toStdString();
    KeepFirstPage(document, S("kos-dose"));

    ASSERT_EQ(host.GetDocExport().DataSets.size(), 5u);
    const QString doc = ExportedDocText(S("kos_dose.rtf"));
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    qsizetype at = 0;
    for (const QString &text : {S("Terespol, dnia 06.05.2016"), S("44/7"), S("[ ] w rolnictwie"),
                                S("[X] do uprawy ro\\u347?lin przeznaczonych"), S("OS/5"), S("4,50\\cell 20,00"),
                                S("G/9"), S("234,5000"), S("0,51\\cell 1,00")}) {
        const qsizetype found = doc.indexOf(text, at);
        // A miss has to end the test, because indexOf's -1 would give the next search a false
        // start.
        ASSERT_GE(found, 0) << text.toStdString() << " after " << at << "\n" << doc.toStdString();
        at = found + text.size();
    }
}

TEST_F(KekosDosePrint, ThePurposeAndTheRegulationOfTheYear)
{
    // 2014 and 2015 lie on either side of the change of regulation; 2014 comes twice, to show that
    // the purpose has no say in it.
    const struct
    {
        const char *year;
        int purpose;
        const char *purposeText;
        const char *regulation;
    } cases[] = {{"2014", 0, "- w rolnictwie, rozumianym", "13 lipca 2010"},
                 {"2014", 5, "- do rekultywacji gruntów na cele nierolne.", "13 lipca 2010"},
                 {"2015", 1, "- do rekultywacji terenów na cele rolne.", "6 lutego 2015"}};
    for (const auto &c : cases) {
        const TPreparedReport document = Print(Dose(QLatin1String(c.year), c.purpose));
        EXPECT_TRUE(ObjectTexts(document, S("VPurpose")).value(0).startsWith(QString::fromUtf8(c.purposeText)))
            << c.year << " " << c.purpose << ObjectTexts(document, S("VPurpose")).value(0).toStdString();
        EXPECT_TRUE(ObjectTexts(document, S("Regulation")).value(0).contains(QString::fromUtf8(c.regulation)))
            << c.year;
    }
}

} // namespace
