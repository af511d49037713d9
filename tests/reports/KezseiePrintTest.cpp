// The local KEZSEiE card printout on a test database: the collected
// equipment and the waste from processing in the columns of their kinds, by
// entry and with the produced waste by month, the equipment kinds of page 2,
// the form of the period's era and the eight data sets of its DOC form.
#include "BeansDictionaries.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintKezseieReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Builds a KEZSEiE card with its equipment, kind lines and waste in a test database, runs the
// report and checks both the printout and its DOC export. Card goes first because it sets the
// period that Kpo and the choice of form use. Equipment returns an entry id, and Line hangs the
// equipment kinds of page 2 on that id. Print adds its document to the fixture's shown list, which
// has to be emptied before a further run in the same test.
class KezseiePrint : public CardPrintTest
{
protected:
    // Returns the lowest id among the rows with this code, so duplicates of a code don't make the
    // result ambiguous.
    int Code(const QString &code)
    {
        return int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='%1')").arg(code)));
    }
    // Makes the year's period current and inserts a card with the collect and recycle flags set,
    // written as -1. The number has the year in the middle, 3/2017/ZS for 2017.
    int Card(const QString &year)
    {
        UsePeriod(year);
        return Row(S("kezseie"),
                   S(R"("number", "department_id", "period_id", "wastecode_id", "produce", "collect", "recycle", )"
                     R"("dispose", "deleted")"),
                   S("'3/%1/ZS', %2, %3, %4, 0, -1, -1, 0, 0")
                       .arg(year)
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(year))
                       .arg(Code(S("16 02 14"))));
    }
    // Inserts a transfer card in the current period. A monthly card is stored with -1 and the
    // month name marzec beside its full date, otherwise the month stays empty.
    int Kpo(const QString &number, const QString &date, const QString &mass, int origin, bool monthly = false)
    {
        return Row(S("kpo"),
                   S(R"("number", "department_id", "period_id", "wastecode_id", "kpo_type", "kpo_origin", "mass", )"
                     R"("date", "signature_date", "monthly", "month", "transport_type", "deleted")"),
                   S("'%1', %2, %3, %4, 0, %5, %6, '%7', '%7', %8, '%9', 0, 0")
                       .arg(number)
                       .arg(DepartmentId)
                       .arg(Context().CurrentPeriod->Id)
                       .arg(Code(S("16 02 14")))
                       .arg(origin)
                       .arg(mass, date)
                       .arg(monthly ? -1 : 0)
                       .arg(monthly ? S("marzec") : QString()));
    }
    // Adds an equipment entry and returns its id. A card can be named in two ways: by
    // receivedCard, plain text on the entry, or by kpo, the id of a transfer card row, where 0
    // becomes NULL. Note that origin is stored in the zseie_type column.
    int Equipment(int card, int type, const QString &date, const QString &mass, int origin, int kpo = 0,
                  const QString &receivedCard = {}, int deleted = 0)
    {
        return Row(S("kezseie_collected"),
                   S(R"("kezseie_id", "type", "date", "mass", "zseie_type", "purpose", "received_card", "kpo_id", )"
                     R"("deleted")"),
                   S("%1, %2, '%3', %4, %5, 0, '%6', %7, %8")
                       .arg(card)
                       .arg(type)
                       .arg(date, mass)
                       .arg(origin)
                       .arg(receivedCard)
                       .arg(kpo ? QString::number(kpo) : S("NULL"))
                       .arg(deleted));
    }
    // Gives an entry one equipment kind with its mass. The sample keeps this mass equal to the
    // entry's, so the totals of page 2 can be traced back to page 1.
    void Line(int entry, int zseie, const QString &mass)
    {
        Row(S("zseie_element"), S(R"("kezseie_collected_id", "zseie_id", "zseie_type", "mass", "proceeding")"),
            S("%1, %2, 0, %3, 0").arg(entry).arg(zseie).arg(mass));
    }
    // type, date, code and the column of its mass
    void Waste(int card, int type, const QString &date, const char *massColumn, const QString &mass,
               const QString &more = {}, const QString &moreValues = {})
    {
        // The optional columns are pasted onto the end of both lists, so more and moreValues must
        // each begin with a comma and have the same number of items. Left empty, they add nothing.
        // The waste code is the same for each entry, so the columns differ by type and mass alone.
        Row(S("kezseie_managed"),
            S(R"("kezseie_id", "type", "date", "wastecode_id", "%1", "deleted"%2)")
                .arg(QLatin1String(massColumn), more),
            S("%1, %2, '%3', %4, %5, 0%6")
                .arg(card)
                .arg(type)
                .arg(date)
                .arg(Code(S("19 12 02")))
                .arg(mass, moreValues));
    }
    // Every entry kind of 2017 with what the range leaves out.
    int SampleCard()
    {
        const int card = Card(S("2017"));
        // Type 1 has just the text of its card, with no transfer card row behind it, and the text
        // is what prints in CCard1.
        const int fromCollector = Equipment(card, 1, S("2017-01-12"), S("1.5"), 0, 0, S("KPO/Z/1"));
        Line(fromCollector, 90116, S("1.5"));
        // The transfer card is monthly and its month is marzec, while the entry is dated 3
        // February. The printout shows marzec, so the month comes from the card and not from the
        // date.
        const int fromUser = Equipment(card, 2, S("2017-02-03"), S("0.75"), 1,
                                       Kpo(S("KPO/P/2"), S("2017-02-03"), S("0.75"), 9, true), S("KPO/P/2"));
        Line(fromUser, 90117, S("0.75"));
        // No received card text is given here, so the number KPO/T/3 can reach the printout only
        // through the linked row.
        const int given =
            Equipment(card, 3, S("2017-02-20"), S("0.5"), 0, Kpo(S("KPO/T/3"), S("2017-02-20"), S("0.5"), 10));
        Line(given, 90116, S("0.5"));
        const int processed = Equipment(card, 4, S("2017-03-05"), S("0.6"), 0);
        Line(processed, 90116, S("0.6"));
        Equipment(card, 1, S("2017-03-06"), S("9.99"), 0, 0, S("X"), 1); // deleted
        Equipment(card, 1, S("2017-06-01"), S("8.88"), 0, 0, S("Y"));    // after the range
        // Two produced entries in March, which the monthly printout adds up: 0.4 + 0.1 = 0.5.
        Waste(card, 5, S("2017-03-05"), "produced_mass", S("0.4"));
        Waste(card, 5, S("2017-03-20"), "produced_mass", S("0.1"));
        // The extra column stores the recycling method's id, 4104, for which the printout must
        // show the method's code, R4.
        Waste(card, 6, S("2017-03-21"), "managed_mass", S("0.3"), S(R"(, "recycling_method_id")"), S(", 4104"));
        Waste(card, 10, S("2017-04-02"), "given_mass", S("0.2"), S(R"(, "kpo_id")"),
              S(", %1").arg(Kpo(S("KPO/W/6"), S("2017-04-02"), S("0.2"), 11)));
        return card;
    }
    TPreparedReport Print(int card, bool monthly, bool kinds = true, const QDate &from = QDate(2017, 1, 1),
                          const QDate &to = QDate(2017, 4, 30))
    {
        // MonthSum merges produced waste by month and PrintKinds turns the equipment kinds of page
        // 2 on or off. The two are independent, and the tests vary them separately.
        TKeZseieReportParameter parameter;
        parameter.KezseieId = card;
        parameter.DateFrom = QDateTime(from, QTime(0, 0));
        parameter.DateTo = QDateTime(to, QTime(0, 0));
        parameter.MonthSum = monthly;
        parameter.PrintKinds = kinds;
        RunKezseieReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        // Exactly one document may be in the list, so an earlier one that wasn't cleared fails
        // here as well as a report that never appeared.
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? TPreparedReport() : shown.back();
    }
};

TEST_F(KezseiePrint, EntriesPrintInTheColumnsOfTheirKinds)
{
    const int card = SampleCard();
    const TPreparedReport document = Print(card, false);
    KeepFirstPage(document, S("kezseie-15"));
    struct Case
    {
        const char *object;
        QStringList texts;
    };
    // Both tables have four lines, one per entry within the range, in date order. Each list puts
    // its text at the line of its entry and leaves the rest blank, so a value in a neighbouring
    // line fails.
    const Case cases[] = {
        {"CMonth", {S("12.01.2017"), S("marzec"), S("20.02.2017"), S("05.03.2017")}},
        {"CCard1", {S("KPO/Z/1"), QString(), QString(), QString()}},
        {"CMass1", {S("1,5000"), QString(), QString(), QString()}},
        {"CCard2", {QString(), S("KPO/P/2"), QString(), QString()}},
        {"CMass2", {QString(), S("0,7500"), QString(), QString()}},
        {"CGivenCard", {QString(), QString(), S("KPO/T/3"), QString()}},
        {"COwnMass", {QString(), QString(), QString(), S("0,6000")}},
        {"MProduced", {S("0,4000"), S("0,1000"), QString(), QString()}},
        {"MRD", {QString(), QString(), S("R4"), QString()}},
        {"MGivenCard", {QString(), QString(), QString(), S("KPO/W/6")}},
        {"MGivenMass", {QString(), QString(), QString(), S("0,2000")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ObjectTexts(document, QLatin1String(c.object)), c.texts) << c.object;
    // Page 2: one line per kind, the group named on its first line only, and the totals.
    EXPECT_EQ(ObjectTexts(document, S("KTotal1")), QStringList{S("1,5000")});
    // Kind 90116 occurs in three entries of different types, 1.5, 0.5 and 0.6, and the totals keep
    // them apart: the first total is 1.5 from type 1, the fourth 0.6 from type 4.
    EXPECT_EQ(ObjectTexts(document, S("KTotal4")), QStringList{S("0,6000")});

    // By month: the produced waste of March in one line, then the other entries.
    shown.clear();
    const TPreparedReport monthly = Print(card, true);
    // Three lines are left of four. The entry of 21 March isn't produced waste, so it keeps its
    // full date even though its month has a summed line.
    EXPECT_EQ(ObjectTexts(monthly, S("MMonth")), (QStringList{S("marzec"), S("21.03.2017"), S("02.04.2017")}));
    EXPECT_EQ(ObjectTexts(monthly, S("MProduced")), (QStringList{S("0,5000"), QString(), QString()}));
}

TEST_F(KezseiePrint, ACardWithNothingInTheRangePrintsOneEmptyLineInEachTable)
{
    const int card = SampleCard();
    // July lies after the sample's last entry, the one of 1 June, so both tables are empty. The
    // kinds are switched off in the same run.
    const TPreparedReport document = Print(card, false, false, QDate(2017, 7, 1), QDate(2017, 7, 31));
    for (const char *object : {"CMonth", "CMass1", "MMonth", "MProduced"})
        EXPECT_EQ(ObjectTexts(document, QLatin1String(object)), QStringList{QString()}) << object;
    // With the kinds off the object is still on the form but its text is empty, hence one blank
    // string and not an empty list.
    EXPECT_EQ(ObjectTexts(document, S("VKinds")), QStringList{QString()}) << "kinds off";
}

TEST_F(KezseiePrint, TheFormFollowsTheEraAndItsDocFormHoldsEightDataSets)
{
    // The years sit on both sides of the two changes of form. The group heading arrives with the
    // 2015 form and stays, while REGON appears in the 2015 form and is gone again in 2019.
    const struct
    {
        const char *year;
        const char *form;
        bool groups;
        bool regon;
    } cases[] = {{"2014", "kezseie_11", false, false},
                 {"2015", "kezseie_15", true, true},
                 {"2018", "kezseie_15", true, true},
                 {"2019", "kezseie_19", true, false}};
    for (const auto &c : cases) {
        // Adds the year to each failure message of this round, which the checks below would
        // otherwise not show.
        SCOPED_TRACE(c.year);
        const QString year = QLatin1String(c.year);
        shown.clear();
        const int card = Card(year);
        // Equipment runs first, as the kind line needs its id. One entry is enough to give the DOC
        // form a card number and a mass to show.
        Line(Equipment(card, 1, year + S("-02-01"), S("1.25"), 0, 0, S("KPO/A")), 90116, S("1.25"));
        const TPreparedReport document =
            Print(card, false, true, QDate(year.toInt(), 1, 1), QDate(year.toInt(), 12, 31));
        EXPECT_EQ(KezseieReportTemplate(PeriodEra(*Context().CurrentPeriod)), QLatin1String(c.form));
        EXPECT_EQ(ObjectTexts(document, S("VNumber")), QStringList{S("3/") + year + S("/ZS")});
        EXPECT_EQ(!ObjectTexts(document, S("HGroups")).isEmpty(), c.groups);
        EXPECT_EQ(!ObjectTexts(document, S("HRegon")).isEmpty(), c.regon);
        EXPECT_EQ(host.GetDocExport().Template, QLatin1String(c.form) + S(".rtf"));
        // Stops the test if the export is incomplete, before the form is filled from it.
        ASSERT_EQ(host.GetDocExport().DataSets.size(), 8u);
        const QString doc = ExportedDocText(QLatin1String(c.form) + S(".rtf"));
        EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
        // The mass is entered as 1.25 and must come out as 1,2500, with a decimal comma and four
        // places.
        for (const QString &text : {S("3/") + year + S("/ZS"), S("16 02 14"), S("KPO/A"), S("1,2500")})
            EXPECT_TRUE(doc.contains(text)) << text.toStdString() << "\n" << doc.toStdString();
        EXPECT_EQ(doc.contains(S("REGON")), c.regon);
    }
}

} // namespace
