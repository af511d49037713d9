// The yearly sewage-sludge statement on a test database: the applications by
// the purpose rules of the entry's year, for the plant or one contractor,
// the decisions, the composition and the forms of the year's cards.
#include "BeansCompanies.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Prepares sludge cards with their production and application entries, then prints the yearly
// statement for the plant or for one contractor. The report parameter names no year: the statement
// follows the year last set with UsePeriod, which Card also calls. The order of calls therefore
// matters, and a test that has made cards for several years must set the year again before it
// prints.
class ZKekosPrint : public CardPrintTest
{
protected:
    // Making a card also switches the year in use, so a Print right after it covers that year. The
    // pH goes in twice, as the value and as part of the number, so "7" gives the card KOS/7. Every
    // card has the treatment text "prasa" and the drying flag ticked, and which of them is printed
    // depends on the year.
    int Card(const QString &year, int salmonella, int form, const QString &ph)
    {
        UsePeriod(year);
        return Row(S("kekos"),
                   S(R"("number", "department_id", "period_id", "wastecode_id", "ph", "salmonella", "waste_form", )"
                     R"("parasites", "treatment_type", "treatment_drying", "treatment_other", "deleted")"),
                   S("'KOS/%1', %2, %3, 3952, %4, %5, %6, 3, 'prasa', -1, 0, 0")
                       .arg(ph)
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(year))
                       .arg(ph)
                       .arg(salmonella)
                       .arg(form));
    }
    // The town Chełm differs from the plant's Świdnik, which lets a test tell whose address the
    // statement holds.
    int Firm(const QString &name)
    {
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "postal_code", "city", "nip", )"
                     R"("kind", "deleted")"),
                   S("%1, '%2', '%2', 'Leśna', '8', '22-100', 'Chełm', '5630000000', 0, 0").arg(CompanyId).arg(name));
    }
    // Soil type 2 is the one printed as "ciężka". The owner is the contractor of the parcel,
    // though an application on it may name another firm.
    int Parcel(int owner, const QString &number)
    {
        return Row(S("soil"),
                   S(R"("soil_number", "soil_geodetic", "soil_type", "area", "density", "contrahent_id", "deleted")"),
                   S("'%1', '0003', 2, 2.5, 3000, %2, 0").arg(number).arg(owner));
    }
    // Type 2 is an application, and its mass goes to manage_mass with a fixed dry mass of 1. The
    // firm given here is the holder the report selects by; it is not checked against the parcel's
    // owner.
    void Applied(int card, const QString &date, const QString &mass, int purpose, int firm, int parcel)
    {
        Row(S("kekos_element"),
            S(R"("kekos_id", "type", "date", "manage_mass", "dry_manage_mass", "purpose", "contrahent_id", )"
              R"("soil_id", "deleted")"),
            S("%1, 2, '%2', %3, 1, %4, %5, %6, 0").arg(card).arg(date, mass).arg(purpose).arg(firm).arg(parcel));
    }
    // Type 1 is production. The date is fixed in March 2014, so this suits cards of that year.
    void Produced(int card, const QString &mass)
    {
        Row(S("kekos_element"), S(R"("kekos_id", "type", "date", "produced_mass", "dry_produced_mass", "deleted")"),
            S("%1, 1, '2014-03-01', %2, 0.5, 0").arg(card).arg(mass));
    }
    // Contractor 0 prints the statement of the plant. The checks here are EXPECT and not ASSERT
    // because an ASSERT cannot leave a function that returns a value; hence also the empty
    // document if nothing was shown. The document is copied and shown is cleared, so the count of
    // one holds again at the next call within the same test.
    TPreparedReport Print(int contractor)
    {
        TZKekosReportParameter parameter;
        parameter.DepartmentId = DepartmentId;
        parameter.Contrahent = std::make_shared<TContrahent>();
        parameter.Contrahent->Id = contractor;
        RunZKekosReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        const TPreparedReport document = shown.empty() ? TPreparedReport() : shown.back();
        shown.clear();
        return document;
    }
};

// Purposes 1 to 5 on the cards of 2014 and 2015, for the plant and for the
// contractor: the plant takes 1, 4, 5 before 2015 and 1, 2, 3 after; the
// contractor its own 2, 3 before and 4, 5 after.
TEST_F(ZKekosPrint, ApplicationsFollowThePurposeRulesOfTheEntrysYear)
{
    const int farmer = Firm(S("Rolnik"));
    const int other = Firm(S("Sąsiad"));
    const int parcel = Parcel(farmer, S("1/1"));
    // Within a year the plant's and the contractor's purposes complete each other: 1, 4, 5 and 2,
    // 3 in 2014, then 1, 2, 3 and 4, 5 in 2015. Purposes 2 to 5 thus change sides between the
    // years.
    const struct
    {
        const char *year;
        int contractor; // 0 the plant, else the farmer
        QStringList purposes;
    } cases[] = {{"2014", 0, {S("1"), S("4"), S("5")}},
                 {"2014", 1, {S("2"), S("3")}},
                 {"2015", 0, {S("1"), S("2"), S("3")}},
                 {"2015", 1, {S("4"), S("5")}}};
    // Both holders get an application for every purpose, the farmer 1.25 in April and the
    // neighbour 7 in May. The day equals the purpose, so the expected order by purpose is the
    // order by date as well.
    for (const char *year : {"2014", "2015"}) {
        const int card = Card(QLatin1String(year), 1, 0, S("7"));
        for (int purpose = 1; purpose <= 5; ++purpose) {
            Applied(card, QLatin1String(year) + S("-04-0%1").arg(purpose), S("1.25"), purpose, farmer, parcel);
            Applied(card, QLatin1String(year) + S("-05-0%1").arg(purpose), S("7"), purpose, other, parcel);
        }
    }
    for (const auto &c : cases) {
        // The loop above left 2015 in use, so without this line the cases of 2014 would print the
        // wrong year.
        UsePeriod(QLatin1String(c.year));
        const TPreparedReport document = Print(c.contractor ? farmer : 0);
        QStringList purposes = ObjectTexts(document, S("APurpose"));
        if (c.contractor) {
            EXPECT_EQ(purposes, c.purposes) << c.year;
            // The neighbour has applications of the same purposes, so a list holding nothing but
            // the farmer's name proves the filter by contractor.
            EXPECT_EQ(ObjectTexts(document, S("AHolder")), QStringList(c.purposes.size(), S("Rolnik"))) << c.year;
            EXPECT_EQ(ObjectTexts(document, S("VHolder22")), QStringList{QString()}) << c.year;
            EXPECT_EQ(ObjectTexts(document, S("VHolder02")), QStringList{S("Chełm")}) << c.year;
        } else {
            // both holders' applications of the plant's purposes, the farmer's first
            QStringList expected = c.purposes;
            // For 2014 the plant's list becomes 1, 4, 5, 1, 4, 5: the farmer's three rows, then
            // the neighbour's.
            expected += c.purposes;
            EXPECT_EQ(purposes, expected) << c.year;
            EXPECT_EQ(ObjectTexts(document, S("VHolder02")), QStringList{S("Świdnik")}) << c.year;
        }
        // The first row is the farmer's in all four cases, so its mass is 1.25 and not the
        // neighbour's 7.
        EXPECT_EQ(ObjectTexts(document, S("AMass")).value(0), S("1,250")) << c.year;
        EXPECT_EQ(ObjectTexts(document, S("ASoilType")).value(0), S("ciężka")) << c.year;
        EXPECT_EQ(ObjectTexts(document, S("VP3")).value(0), S("1/1")) << c.year;
        if (QLatin1String(c.year) == QLatin1String("2015") && !c.contractor)
            KeepPage(document, 1, S("zkekos-applications"));
    }
}

// One document is printed before there are cards, one with two cards of 2014 and one for 2015, so
// the same objects are seen empty, summed up and under the later year's rule.
TEST_F(ZKekosPrint, DecisionsCompositionAndFormsOfTheYearsCards)
{
    UsePeriod(S("2014"));
    // Two of the four scope flags are ticked, collecting and recovery, and these give the two
    // words of the scope. The far expiry date 2091-08-25 is the one that prints as no end at all.
    const int plantDecision = Row(S("decision"),
                                  S(R"("department_id", "collect", "recycle", "produce", "dispose", "sign", )"
                                    R"("organization", "create_date", "from_date", "expire_date", "deleted")"),
                                  S("%1, -1, -1, 0, 0, 'OS.1/2014', 'Starosta', '2013-12-01', '2014-01-01', "
                                    "'2091-08-25', 0")
                                      .arg(DepartmentId));
    // The decision is tied to the year by a row of its own, apart from the dates it holds.
    db.Execute(S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (%1, %2))")
                   .arg(plantDecision)
                   .arg(PeriodIdOf(S("2014"))));
    // without cards: nothing of composition, "nie wyizolowano", no form
    TPreparedReport document = Print(0);
    // value(0) gives an empty text for a missing object too, so this check accepts both an empty
    // object and none.
    EXPECT_EQ(ObjectTexts(document, S("VCMin")).value(0), QString());
    EXPECT_EQ(ObjectTexts(document, S("Isolated")), QStringList{S("-")});
    EXPECT_EQ(ObjectTexts(document, S("NotIsolated")), QStringList{S("x")});
    for (const char *form : {"Form0", "Form1", "Form2"})
        EXPECT_EQ(ObjectTexts(document, QLatin1String(form)), QStringList{S("-")}) << form;
    // the scope joins both words, the DOC kind is the last; no expiry leaves the end empty
    EXPECT_EQ(ObjectTexts(document, S("VDecisions0")), QStringList{S("Zbieranie Odzysk")});
    EXPECT_EQ(ObjectTexts(document, S("VDecisions3")), QStringList{S("01.01.2014 - ")});
    EXPECT_EQ(ObjectTexts(document, S("VHolderDecisions0")), QStringList{S("Zbieranie Odzysk")});
    // Must hold before the data set with index 2 is read below.
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 11u);
    EXPECT_EQ(RowText(*host.GetDocExport().DataSets[2], 0, {S("decision_type"), S("sign")}), S("Odzysk|OS.1/2014"));

    // Salmonella 1 means not isolated and 0 means isolated. One card of each kind is enough to
    // tick "Isolated". The two pH values give the minimum 6.5, the maximum 7.5 and the average 7,
    // and the forms 0 and 2 leave the middle box unticked.
    const int first = Card(S("2014"), 1, 0, S("6.5"));
    Card(S("2014"), 0, 2, S("7.5"));
    // The sum 1.23456 + 2 = 3.23456 is printed with four decimals as 3,2346.
    Produced(first, S("1.23456"));
    Produced(first, S("2"));
    document = Print(0);
    EXPECT_EQ(ObjectTexts(document, S("VCMin")).value(0), S("6,50"));
    EXPECT_EQ(ObjectTexts(document, S("VCMax")).value(0), S("7,50"));
    EXPECT_EQ(ObjectTexts(document, S("VCAvg")).value(0), S("7,00"));
    EXPECT_EQ(ObjectTexts(document, S("Isolated")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(document, S("Form0")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(document, S("Form1")), QStringList{S("-")});
    EXPECT_EQ(ObjectTexts(document, S("Form2")), QStringList{S("x")});
    EXPECT_EQ(ObjectTexts(document, S("VProduced")), QStringList{S("3,2346")});
    EXPECT_EQ(ObjectTexts(document, S("VTreatment")), QStringList{S("prasa")});
    KeepFirstPage(document, S("zkekos"));
    // from 2015 the treatments ticked on any card
    Card(S("2015"), 1, 1, S("7"));
    document = Print(0);
    // Under the later rule the text "prasa" of the card is passed over and the ticked drying flag
    // gives the word. Each word brings its own space, hence the one at the end.
    EXPECT_EQ(ObjectTexts(document, S("VTreatment")), QStringList{S("suszenie ")});

    // The export belongs to the last run, the one for 2015. Its single card has pH 7, form 1 and
    // salmonella 1, which explains the average 7,00 and the two ticked boxes.
    const QString doc = ExportedDocText(S("zkekos.rtf"));
    // A "<<" left in the text would be a template field that got no value.
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    for (const QString &text : {S("2015"), S("Zak\\u322?ad"), S("7,00"), S("[X] ziemista"), S("[X] nie wyizolowano")})
        EXPECT_TRUE(doc.contains(text)) << text.toStdString() << "\n" << doc.toStdString();
}

} // namespace
