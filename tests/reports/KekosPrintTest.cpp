// The sewage-sludge card printout on a test database: the lines by entry and
// by month within the range, the composition from the card or its tests, the
// form of the period's era and its DOC form.
#include "BeansDictionaries.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Stores sludge cards with their produced and applied masses and their tests, prints them and
// compares the texts of named objects, one list entry for each time an object is printed. Card
// comes first in a test, as it selects the period that Kpo reads and returns the id that the other
// rows refer to; SampleCard builds a whole set this way. Print returns a copy of the document but
// leaves the shown list filled, so a test that prints again clears the list in between. The DOC
// form is fetched from the host after a print.
class KekosPrint : public CardPrintTest
{
protected:
    int Card(const QString &year)
    {
        UsePeriod(year);
        // The year goes into the number, so 2017 gives KOS/1/2017. A set flag is stored as -1,
        // here for treatment_drying, while the wording in treatment_type is what the 2012 form
        // prints.
        return Row(S("kekos"),
                   S(R"("number", "department_id", "period_id", "wastecode_id", "ph", "dry_mass", "parasites", )"
                     R"("salmonella", "waste_form", "cadmium", "treatment_type", "treatment_drying", "deleted")"),
                   S("'KOS/1/%1', %2, %3, 3952, 7.1, 18.25, 4, 1, 2, 1.5, 'suszenie na poletkach', -1, 0")
                       .arg(year)
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(year)));
    }
    int Firm(const QString &name, const QString &flat)
    {
        // A null flat becomes a bare NULL, so %3 has no quotes in the statement and a real value
        // brings its own. The address then prints as "Długa 3/5" with flat 5 and as "Długa 3"
        // without one.
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", "postal_code", )"
                     R"("city", "kind", "deleted")"),
                   S("%1, '%2', '%2', 'Długa', '3', %3, '60-001', 'Poznań', 0, 0")
                       .arg(CompanyId)
                       .arg(name, flat.isNull() ? S("NULL") : S("'%1'").arg(flat)));
    }
    int Parcel(int owner)
    {
        // Taken from the commune's own row, so that the levels printed in LPlace, lubelskie,
        // bialski and Terespol, belong together.
        const int poviat =
            int(db.Scalar(S(R"(SELECT "poviat_id" FROM "adm_commune" WHERE "id" = %1)").arg(CommuneTerespol)));
        return Row(S("soil"),
                   S(R"("soil_number", "soil_geodetic", "soil_type", "area", "density", "contrahent_id", )"
                     R"("voivodship_id", "poviat_id", "commune_id", "deleted")"),
                   S("'12/4', '0007', 1, 1234.5, 3000, %1, %2, %3, %4, 0")
                       .arg(owner)
                       .arg(VoivodshipLubelskie)
                       .arg(poviat)
                       .arg(CommuneTerespol));
    }
    int Kpo(const QString &number)
    {
        // The period is whichever is current, so Card has to run first for the transfer card to
        // fall in the card's year.
        return Row(S("kpo"),
                   S(R"("number", "department_id", "period_id", "wastecode_id", "kpo_type", "kpo_origin", )"
                     R"("transport_type", "deleted")"),
                   S("'%1', %2, %3, 3952, 0, 8, 0, 0").arg(number).arg(DepartmentId).arg(Context().CurrentPeriod->Id));
    }
    void Produced(int card, const QString &date, const QString &mass, const QString &dry, int deleted = 0)
    {
        // Type 1 fills the produced columns and leaves the managed ones unset; Applied does the
        // reverse with type 2. Masses come as text so that their digits reach the SQL unchanged,
        // such as the 0.0304 that prints as 0,030.
        Row(S("kekos_element"), S(R"("kekos_id", "type", "date", "produced_mass", "dry_produced_mass", "deleted")"),
            S("%1, 1, '%2', %3, %4, %5").arg(card).arg(date, mass, dry).arg(deleted));
    }
    // An application with its purpose, holder, parcel (0 none) and transfer card (0 none).
    void Applied(int card, const QString &date, const QString &mass, const QString &dry, int purpose, int firm,
                 int parcel, int kpo, const QString &month = {})
    {
        // An id of 0 is stored as NULL. The month argument sets two columns together: "Marzec"
        // gives monthly -1 and that name, an empty one gives 0 and NULL, so the pair can't
        // disagree.
        Row(S("kekos_element"),
            S(R"("kekos_id", "type", "date", "manage_mass", "dry_manage_mass", "purpose", "contrahent_id", )"
              R"("soil_id", "kpo_id", "monthly", "month", "deleted")"),
            S("%1, 2, '%2', %3, %4, %5, %6, %7, %8, %9, %10, 0")
                .arg(card)
                .arg(date, mass, dry)
                .arg(purpose)
                .arg(firm ? QString::number(firm) : S("NULL"), parcel ? QString::number(parcel) : S("NULL"),
                     kpo ? QString::number(kpo) : S("NULL"), month.isEmpty() ? S("0") : S("-1"),
                     month.isEmpty() ? S("NULL") : S("'%1'").arg(month)));
    }
    void Test(int card, const QString &date, const QString &ph, int salmonella)
    {
        // Dry mass, form and cadmium are fixed at 20, 1 and 2.25, unlike the card's 18.25, 2 and
        // 1.5, so a printed figure tells which of the two it came from.
        Row(S("kekos_probe"),
            S(R"("kekos_id", "number", "date", "ph", "dry_mass", "salmonella", "waste_form", "cadmium", "deleted")"),
            S("%1, 'B/%2', '%2', %3, 20, %4, '1', 2.25, 0").arg(card).arg(date, ph).arg(salmonella));
    }
    // A card of 2017: what the range, the deletion flag and the month sums keep.
    int SampleCard()
    {
        const int card = Card(S("2017"));
        const int owner = Firm(S("Rolnik Jan Nowak"), S("5"));
        const int other = Firm(S("Gospodarstwo Lis"), QString());
        const int parcel = Parcel(owner);
        const int kpo = Kpo(S("KPO/7/2017"));
        // January's two entries add up to 0.25 + 0.15 = 0.4 and, dry, to 0.05 + 0.0304 = 0.0804,
        // printed by month as 0,400 and 0,080.
        Produced(card, S("2017-01-10"), S("0.25"), S("0.05"));
        Produced(card, S("2017-01-20"), S("0.15"), S("0.0304"));
        Applied(card, S("2017-01-25"), S("0.3"), S("0.06"), 1, owner, parcel, kpo);
        Produced(card, S("2017-02-03"), S("9.99"), S("1"), 1); // deleted
        // With a dry mass of 0, no parcel and no transfer card, those cells print blank. As a
        // monthly entry it shows the month's name when printed by entry, but its date when printed
        // by month.
        Applied(card, S("2017-03-01"), S("2.5"), S("0"), 3, other, 0, 0, S("Marzec"));
        Produced(card, S("2017-03-15"), S("1.2346"), S("0.2469"));
        Produced(card, S("2017-05-02"), S("7"), S("1.4")); // after the range
        return card;
    }
    TPreparedReport Print(int card, bool monthSum, const QDate &from = QDate(2017, 1, 1),
                          const QDate &to = QDate(2017, 4, 30))
    {
        TKekosReportParameter parameter;
        parameter.KekosId = card;
        parameter.DateFrom = QDateTime(from, QTime(0, 0));
        parameter.DateTo = QDateTime(to, QTime(0, 0));
        parameter.MonthSum = monthSum;
        RunKekosReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        // The list isn't emptied in this method, so a second print in the same test without
        // shown.clear() before it would count 2 and fail here.
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? TPreparedReport() : shown.back();
    }
};

// The texts expected of one column, an entry per printed line with an empty string for a blank
// cell. The same position in different cases therefore means the same line of the card.
struct TLineCase
{
    const char *object;
    QStringList byEntry;
    QStringList byMonth;
};

// By month a month's produced sludge is one row, kept however small it is
// (0.4 Mg in January), then the month's applications by date.
TEST_F(KekosPrint, LinesByEntryAndByMonth)
{
    const int card = SampleCard();
    const TPreparedReport byEntry = Print(card, false);
    // byEntry is a copy, so it survives this.
    shown.clear();
    const TPreparedReport byMonth = Print(card, true);
    const QString e;
    const QString place = S("lubelskie\nbialski\nTerespol\n12/4; 0007");
    const QString area = QString::fromUtf8("1\u00a0234,50");
    // By entry the application of 1 March stands before the production of 15 March; by month the
    // produced row leads its month, so the two change places. February has no line in either,
    // since its one entry is deleted, and the 7 Mg of May lie past the end of the range.
    const TLineCase cases[] = {
        {"LDate",
         {S("10.01.2017"), S("20.01.2017"), S("25.01.2017"), S("Marzec"), S("15.03.2017")},
         {S("Styczeń"), S("25.01.2017"), S("Marzec"), S("01.03.2017")}},
        {"LProduced", {S("0,250"), S("0,150"), e, e, S("1,235")}, {S("0,400"), e, S("1,235"), e}},
        {"LDryProduced", {S("0,050"), S("0,030"), e, e, S("0,247")}, {S("0,080"), e, S("0,247"), e}},
        {"LManaged", {e, e, S("0,300"), S("2,500"), e}, {e, S("0,300"), e, S("2,500")}},
        {"LDryManaged", {e, e, S("0,060"), e, e}, {e, S("0,060"), e, e}},
        {"LPurpose", {e, e, S("1"), S("3"), e}, {e, S("1"), e, S("3")}},
        {"LHolder",
         {e, e, S("Rolnik Jan Nowak"), S("Gospodarstwo Lis"), e},
         {e, S("Rolnik Jan Nowak"), e, S("Gospodarstwo Lis")}},
        {"LAddress",
         {e, e, S("Długa 3/5 60-001 Poznań"), S("Długa 3 60-001 Poznań"), e},
         {e, S("Długa 3/5 60-001 Poznań"), e, S("Długa 3 60-001 Poznań")}},
        {"LKpo", {e, e, S("KPO/7/2017"), e, e}, {e, S("KPO/7/2017"), e, e}},
        {"LPlace", {e, e, place, e, e}, {e, place, e, e}},
        {"LArea", {e, e, area, e, e}, {e, area, e, e}},
        {"LSoilType", {e, e, S("średnia"), e, e}, {e, S("średnia"), e, e}},
    };
    for (const TLineCase &c : cases) {
        EXPECT_EQ(ObjectTexts(byEntry, QLatin1String(c.object)), c.byEntry) << c.object << " by entry";
        EXPECT_EQ(ObjectTexts(byMonth, QLatin1String(c.object)), c.byMonth) << c.object << " by month";
    }
    const QString head = byEntry.PageText(0);
    for (const QString &expected :
         {S("KARTA EWIDENCJI KOMUNALNYCH OSADÓW ŚCIEKOWYCH"), S("KOS/1/2017"), S("Zakład \"Odzysk\" Sp. z o.o."),
          S("000012345"), S("7120000000"), S("431000000"), S("Lipowa"), S("Świdnik"), S("Polna"), S("Terespol")})
        EXPECT_TRUE(head.contains(expected)) << expected.toStdString() << "\n" << head.toStdString();
    KeepFirstPage(byEntry, S("kekos-15"));
}

TEST_F(KekosPrint, AMonthWithNoProducedSludgeAndAnEmptyRangePrintOnlyWhatThereIs)
{
    const int card = SampleCard();
    // only the monthly application in March: no produced row for the month
    Row(S("kekos_element"), S(R"("kekos_id", "type", "date", "produced_mass", "deleted")"),
        S("%1, 1, '2017-04-02', 0, 0").arg(card));
    // The entry of 2 April has a mass of 0, so the month's sum is 0 and gives no produced row,
    // unlike the small but real 0.4 of January.
    const TPreparedReport april = Print(card, true, QDate(2017, 4, 1), QDate(2017, 4, 30));
    // With nothing to list, the report still prints one blank line: the expected list holds one
    // empty string, which isn't the same as an empty list.
    EXPECT_EQ(ObjectTexts(april, S("LDate")), QStringList{QString()});
    shown.clear();
    const TPreparedReport june = Print(card, false, QDate(2017, 6, 1), QDate(2017, 6, 30));
    EXPECT_EQ(ObjectTexts(june, S("LDate")), QStringList{QString()});
    EXPECT_EQ(ObjectTexts(june, S("LProduced")), QStringList{QString()});
}

TEST_F(KekosPrint, TheCompositionComesFromTheCardOrOncePerTest)
{
    const int card = SampleCard();
    TPreparedReport document = Print(card, false);
    // No test is stored yet, so the figures are the card's: pH 7.1, salmonella 1 as a tick in
    // NotIsolated and form 2 as a tick in Form2.
    EXPECT_EQ(ObjectTexts(document, S("VCph")), QStringList{S("7,10")});
    EXPECT_EQ(ObjectTexts(document, S("NotIsolated")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(document, S("Form2")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(document, S("Treatment1")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(document, S("Treatment0")), QStringList{S("-")});
    // The later test is stored first, so January in front on the page shows that tests are sorted
    // by date. Its salmonella of 0 ticks Isolated, while the 1 of the January test leaves "-"
    // there.
    Test(card, S("2017-03-02"), S("6.5"), 0);
    Test(card, S("2017-01-12"), S("8"), 1);
    shown.clear();
    document = Print(card, false);
    EXPECT_EQ(ObjectTexts(document, S("ProbeDate")),
              (QStringList{S("Data badania: 12.01.2017"), S("Data badania: 02.03.2017")}));
    EXPECT_EQ(ObjectTexts(document, S("VCph")), (QStringList{S("8,00"), S("6,50")}));
    // Both values are the tests' 2.25; the card's 1.5 is no longer printed once there are tests.
    EXPECT_EQ(ObjectTexts(document, S("VCcadmium")), (QStringList{S("2,25"), S("2,25")}));
    EXPECT_EQ(ObjectTexts(document, S("Isolated")), (QStringList{S("-"), S("x")}));
    EXPECT_EQ(ObjectTexts(document, S("Form1")), (QStringList{S("x"), S("x")}));
    KeepFirstPage(document, S("kekos-tests"));
}

TEST_F(KekosPrint, TheFormFollowsThePeriodsEra)
{
    // The years probe the edges of the forms: 2018 still gets kekos_15 and 2019 already kekos_19.
    // The treatmentText flag also picks the expected pH, 7,10 from the card or 6,00 from the test.
    const struct
    {
        const char *year;
        QString form;
        bool regon;
        bool treatmentText;
    } cases[] = {{"2012", S("kekos"), false, true},
                 {"2015", S("kekos_15"), true, false},
                 {"2018", S("kekos_15"), true, false},
                 {"2019", S("kekos_19"), false, false},
                 {"2024", S("kekos_19"), false, false}};
    for (const auto &c : cases) {
        const QString year = QLatin1String(c.year);
        shown.clear();
        const int card = Card(year);
        Test(card, year + S("-02-01"), S("6"), 1);
        // The dates are given in full because Print's defaults lie in 2017 and would miss the
        // other years.
        const TPreparedReport document = Print(card, false, QDate(year.toInt(), 1, 1), QDate(year.toInt(), 12, 31));
        EXPECT_EQ(ObjectTexts(document, S("VNumber")), QStringList{S("KOS/1/") + year}) << c.year;
        // An empty list means that the form has no such object. VTreatment differs: it is expected
        // on each form, but blank where the wording isn't printed.
        EXPECT_EQ(!ObjectTexts(document, S("HRegon")).isEmpty(), c.regon) << c.year;
        EXPECT_EQ(ObjectTexts(document, S("VTreatment")),
                  QStringList{c.treatmentText ? S("suszenie na poletkach") : QString()})
            << c.year;
        // the form up to 2014 prints the card's own values, not its tests
        EXPECT_EQ(ObjectTexts(document, S("VCph")), QStringList{c.treatmentText ? S("7,10") : S("6,00")}) << c.year;
        // The export data belong to the print just made, so they have to be read before the next
        // pass prints again.
        EXPECT_EQ(host.GetDocExport().Template, c.form + S(".rtf")) << c.year;
        const QString doc = ExportedDocText(c.form + S(".rtf"));
        EXPECT_FALSE(doc.contains(S("<<"))) << c.year << doc.toStdString();
        EXPECT_TRUE(doc.contains(S("KOS/1/") + year)) << c.year;
        EXPECT_EQ(doc.contains(S("REGON")), c.regon) << c.year;
        // Only this form needs its picture here; the one for 2015 to 2018 gets its pictures from
        // the tests on the 2017 card.
        if (year == S("2012"))
            KeepFirstPage(document, S("kekos"));
    }
}

// The DOC form holds the head, the composition and the lines in order.
TEST_F(KekosPrint, TheDocFormHoldsTheCardsFigures)
{
    // The returned document is dropped, as the checks read only the export data that the print
    // leaves with the host.
    Print(SampleCard(), true);
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 5u);
    const QString doc = ExportedDocText(S("kekos_15.rtf"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    qsizetype at = 0;
    // January comes as its sums in neighbouring cells, 0,400 and 0,080, followed by its
    // application with purpose 1. pH 7,10 and cadmium 1,50 are the card's own, as SampleCard
    // stores no test. The parcel's area is searched as "234,50", without the thousands and their
    // separator.
    for (const QString &text :
         {S("KOS/1/2017"), S("2017"), S("000012345"), S("7120000000"), S("431000000"), S("Lipowa"), S("Polna"),
          S("[X] suszenie"), S("7,10"), S("1,50"), S("[X] niewyizolowano"), S("[X] Mazista"), S("0,400\\cell 0,080"),
          S("25.01.2017"), S("0,300\\cell 0,060\\cell 1\\cell Rolnik Jan Nowak"), S("KPO/7/2017"), S("12/4; 0007"),
          S("234,50"), S("1,235\\cell 0,247")}) {
        const qsizetype found = doc.indexOf(text, at);
        // Stops at the first text missing, since the position for the next search is worked out
        // from this one.
        ASSERT_GE(found, 0) << text.toStdString() << " after " << at << "\n" << doc.toStdString();
        at = found + text.size();
    }
}

} // namespace
