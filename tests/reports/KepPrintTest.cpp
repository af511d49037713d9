// The KEP card printout on a test database: the vehicles taken in and the
// waste from dismantling in the columns of their kinds, by entry and by
// month, within the range, on the form of the period's era.
#include "BeansDictionaries.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "KepRules.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Fills a test database with one KEP card and its entries, runs the KEP report on it and compares
// the printed texts and the DOC export with fixed expectations. The insert helpers build SQL from
// text and hand back row ids, which later rows use as foreign keys. A test calls Card first,
// because it selects the period that Kpo and the form choice read, then adds entries, then calls
// Print. Print leaves its result in the fixture's shown list and in the host's DOC export, so a
// test that prints again clears shown before it.
class KepPrint : public CardPrintTest
{
protected:
    // Inserts an empty card for the year and returns its id, which the entry helpers need. The
    // activity flags are stored as 0 or -1, where -1 means set, so this card claims just collect.
    // That one flag is what the 2014 test expects back when the form takes its activities from the
    // card itself.
    int Card(const QString &year)
    {
        // The period is switched before the insert, since Kpo and the tests' era checks read
        // CurrentPeriod and must find the same year as the card.
        UsePeriod(year);
        return Row(S("kep"),
                   S(R"("number", "department_id", "period_id", "wastecode_id", "produce", "collect", "recycle", )"
                     R"("dispose", "deleted")"),
                   S("'KEP/1/%1', %2, %3, %4, 0, -1, 0, 0, 0")
                       .arg(year)
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(year))
                       .arg(Code(S("16 01 04*"))));
    }
    // Finds the id of a waste code by its printed text, hazard asterisk included. MIN makes the
    // query return exactly one row, the lowest id, even if several rows carry the same code.
    int Code(const QString &code)
    {
        return int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='%1')").arg(code)));
    }
    // Adds one vehicle entry to a card. The mass is passed as text and goes into the SQL unquoted,
    // so it must be a number with a decimal point, such as 2.35. Without a transfer card the
    // kpo_number column gets an empty string, not NULL.
    void Vehicle(int card, int type, const QString &date, const QString &mass, int count, const QString &kpo = {},
                 int deleted = 0)
    {
        Row(S("kep_collected"), S(R"("kep_id", "type", "date", "mass", "car_count", "kpo_number", "deleted")"),
            S("%1, %2, '%3', %4, %5, '%6', %7").arg(card).arg(type).arg(date, mass).arg(count).arg(kpo).arg(deleted));
    }
    // Inserts a transfer card in the current period and returns its id for Managed, so Card has to
    // run first. The date fills two columns, as %6 stands twice in the values: the card counts as
    // signed on its own day.
    int Kpo(const QString &number, const QString &date, const QString &mass)
    {
        return Row(S("kpo"),
                   S(R"("number", "department_id", "period_id", "wastecode_id", "kpo_type", "kpo_origin", "mass", )"
                     R"("date", "signature_date", "transport_type", "deleted")"),
                   S("'%1', %2, %3, %4, 0, 12, %5, '%6', '%6', 0, 0")
                       .arg(number)
                       .arg(DepartmentId)
                       .arg(Context().CurrentPeriod->Id)
                       .arg(Code(S("16 01 04*")))
                       .arg(mass, date));
    }
    // type, date, code, the mass column and its mass, processing, recycling, transfer card
    void Managed(int card, int type, const QString &date, const QString &code, const char *massColumn,
                 const QString &mass, int processing = 0, int recycling = -1, int kpo = 0, int deleted = 0)
    {
        // The mass column's name is put into the column list, so each entry fills one mass column
        // and the insert doesn't mention the others. An empty code and a zero kpo are written as
        // an unquoted NULL, which is how an entry without a waste code or transfer card is stored.
        Row(S("kep_managed"),
            S(R"("kep_id", "type", "date", "wastecode_id", "%1", "processing_type", "recycling_type", "kpo_id", )"
              R"("deleted")")
                .arg(QLatin1String(massColumn)),
            S("%1, %2, '%3', %4, %5, %6, %7, %8, %9")
                .arg(card)
                .arg(type)
                .arg(date, code.isEmpty() ? S("NULL") : QString::number(Code(code)), mass)
                .arg(processing)
                .arg(recycling)
                .arg(kpo ? QString::number(kpo) : S("NULL"))
                .arg(deleted));
    }
    // Every card entry kind of 2017 with what the range and the printout leave out.
    int SampleCard()
    {
        // Masses are chosen so that each figure points to its entry: 7.77, 8.88, 6.66, 9.99 and
        // 5.55 belong to rows that must not print, and finding one of them in a column tells which
        // rule failed. Change a mass or date here and the expected columns in the tests change
        // with it.
        const int card = Card(S("2017"));
        Vehicle(card, 2, S("2017-01-12"), S("2.35"), 2, S("KPO/14/2017"));
        // This vehicle and the next one share February, so by month they become one line: 1.12 +
        // 0.98 = 2.10 and a count of 1 + 1 = 2.
        Vehicle(card, 3, S("2017-02-03"), S("1.12"), 1);
        Vehicle(card, 3, S("2017-02-20"), S("0.98"), 1);
        Vehicle(card, 3, S("2017-03-05"), S("0"), 1); // a month of no mass
        // A vehicle entry of type 9 lies within the range and isn't deleted, yet it has no line in
        // either printout.
        Vehicle(card, 9, S("2017-02-21"), S("7.77"), 7);
        Vehicle(card, 3, S("2017-02-22"), S("8.88"), 8, {}, 1);
        Vehicle(card, 3, S("2017-05-01"), S("6.66"), 6); // after the range
        // Three entries below share this transfer card, with masses 1.5, 0.6 and 0.7. The printed
        // masses must therefore come from the entries, while the card supplies just the number
        // KPO/3/2017 beside each of them.
        const int recovery = Kpo(S("KPO/3/2017"), S("2017-03-10"), S("1.5"));
        const int shredder = Kpo(S("KPO/4/2017"), S("2017-04-30"), S("0.8765"));
        const int disposal = Kpo(S("KPO/5/2017"), S("2017-03-10"), S("0.3"));
        // Two entries of one code in February merge by month into 0.42 + 0.08 = 0.50. The entry of
        // 26 February between them has another code and keeps its own line with 0.05.
        Managed(card, 4, S("2017-02-25"), S("16 01 03"), "produced_mass", S("0.42"));
        Managed(card, 4, S("2017-02-27"), S("16 01 03"), "produced_mass", S("0.08"));
        // Inserted after the entry of 27 February but dated before it, so the expected order shows
        // sorting by date rather than by id.
        Managed(card, 4, S("2017-02-26"), S("16 01 07*"), "produced_mass", S("0.05"));
        // Type 7 carries parts and no waste code. Its code cell prints empty, and by month it
        // still shows its own date, 26.02.2017.
        Managed(card, 7, S("2017-02-26"), {}, "parts_mass", S("0.15"));
        // For type 8 the last numbers pick the column: processing 0 with recycling 0, 1, 2 or 3
        // leads to recycling, energy, other or shredding, and processing 1 leads to disposal with
        // its own card column.
        Managed(card, 8, S("2017-03-10"), S("16 01 04*"), "given_mass", S("1.5"), 0, 0, recovery);
        Managed(card, 8, S("2017-03-10"), S("16 01 04*"), "given_mass", S("0.3"), 1, -1, disposal);
        // Added after the two given entries of the same day, yet expected ahead of them, which is
        // the rule that produced waste comes first on its date.
        Managed(card, 4, S("2017-03-10"), S("16 01 03"), "produced_mass", S("0.2"));
        Managed(card, 8, S("2017-03-11"), S("16 01 04*"), "given_mass", S("0.6"), 0, 1, recovery);
        Managed(card, 8, S("2017-03-12"), S("16 01 04*"), "given_mass", S("0.7"), 0, 2, recovery);
        // Dated on the last day of the default range, so it also proves that the end date is
        // included.
        Managed(card, 8, S("2017-04-30"), S("16 01 04*"), "given_mass", S("0.8765"), 0, 3, shredder);
        // Type 10 goes to the column for waste sent abroad. It has no transfer card, so the
        // recovery card cell of its line stays empty.
        Managed(card, 10, S("2017-04-15"), S("16 01 04*"), "given_mass", S("0.25"));
        Managed(card, 4, S("2017-03-13"), S("16 01 03"), "produced_mass", S("9.99"), 0, -1, 0, 1);
        Managed(card, 4, S("2017-05-01"), S("16 01 03"), "produced_mass", S("5.55"));
        return card;
    }
    TPreparedReport Print(int card, bool monthly, const QDate &from = QDate(2017, 1, 1),
                          const QDate &to = QDate(2017, 4, 30))
    {
        // One switch sets both monthly options, so vehicles and produced waste are summed together
        // or not at all in these tests.
        TKepReportParameter parameter;
        parameter.KepId = card;
        parameter.DateFrom = QDateTime(from, QTime(0, 0));
        // The end is midnight at the start of the last day. An entry dated that day must still
        // print, as the shredder entry of 30 April does.
        parameter.DateTo = QDateTime(to, QTime(0, 0));
        parameter.CarMonthly = monthly;
        parameter.ProducedMonthly = monthly;
        RunKepReport(parameter);
        // Any message raised during the run fails the test and is shown in the failure text, so an
        // error of the report isn't mistaken for a wrong column.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        // Counts what has piled up in shown, so a second Print without shown.clear() before it
        // fails here.
        EXPECT_EQ(shown.size(), 1u);
        // The expectations above don't stop the test, so an empty list must be caught before
        // back(), which is undefined on an empty container.
        return shown.empty() ? TPreparedReport() : shown.back();
    }
};

// The texts that one print object should show, top to bottom, one per printed line. An empty
// string means that the line exists but its cell in this column is blank.
struct TColumnCase
{
    const char *object;
    QStringList byEntry;
    QStringList byMonth;
};

TEST_F(KepPrint, EntriesPrintInTheColumnsOfTheirKindsByEntryAndByMonth)
{
    const int card = SampleCard();
    const TPreparedReport byEntry = Print(card, false);
    shown.clear();
    const TPreparedReport byMonth = Print(card, true);
    // A null QString compares equal to an empty one, so this short name can stand for a blank cell
    // in the lists.
    const QString e;
    // By entry there are 4 vehicle lines and 11 waste lines. By month one vehicle line is left, as
    // the March vehicle has no mass and its month is dropped, and 10 waste lines, as two February
    // entries of 16 01 03 merge.
    const TColumnCase cases[] = {
        // vehicles: collection points only by entry; directly taken in summed by month
        {"VMonth", {S("12.01.2017"), S("03.02.2017"), S("20.02.2017"), S("05.03.2017")}, {S("Luty")}},
        {"VZPCard", {S("KPO/14/2017"), e, e, e}, {e}},
        {"VZPMass", {S("2,3500"), e, e, e}, {e}},
        {"VZPCount", {S("2"), e, e, e}, {e}},
        {"VWPMass", {e, S("1,1200"), S("0,9800"), e}, {S("2,1000")}},
        {"VWPCount", {e, S("1"), S("1"), S("1")}, {S("2")}},
        // waste: produced first on its date; by month a month's produced waste of one code is one line
        {"MMonth",
         {S("25.02.2017"), S("26.02.2017"), S("26.02.2017"), S("27.02.2017"), S("10.03.2017"), S("10.03.2017"),
          S("10.03.2017"), S("11.03.2017"), S("12.03.2017"), S("15.04.2017"), S("30.04.2017")},
         {S("Luty"), S("Luty"), S("26.02.2017"), S("Marzec"), S("10.03.2017"), S("10.03.2017"), S("11.03.2017"),
          S("12.03.2017"), S("15.04.2017"), S("30.04.2017")}},
        {"MCode",
         {S("16 01 03"), S("16 01 07*"), e, S("16 01 03"), S("16 01 03"), S("16 01 04*"), S("16 01 04*"),
          S("16 01 04*"), S("16 01 04*"), S("16 01 04*"), S("16 01 04*")},
         {S("16 01 03"), S("16 01 07*"), e, S("16 01 03"), S("16 01 04*"), S("16 01 04*"), S("16 01 04*"),
          S("16 01 04*"), S("16 01 04*"), S("16 01 04*")}},
        {"MProduced",
         {S("0,4200"), S("0,0500"), e, S("0,0800"), S("0,2000"), e, e, e, e, e, e},
         {S("0,5000"), S("0,0500"), e, S("0,2000"), e, e, e, e, e, e}},
        {"MParts", {e, e, S("0,1500"), e, e, e, e, e, e, e, e}, {e, e, S("0,1500"), e, e, e, e, e, e, e}},
        {"MRecycling", {e, e, e, e, e, S("1,5000"), e, e, e, e, e}, {e, e, e, e, S("1,5000"), e, e, e, e, e}},
        {"MDisposal", {e, e, e, e, e, e, S("0,3000"), e, e, e, e}, {e, e, e, e, e, S("0,3000"), e, e, e, e}},
        {"MDisposalCard",
         {e, e, e, e, e, e, S("KPO/5/2017"), e, e, e, e},
         {e, e, e, e, e, S("KPO/5/2017"), e, e, e, e}},
        {"MEnergy", {e, e, e, e, e, e, e, S("0,6000"), e, e, e}, {e, e, e, e, e, e, S("0,6000"), e, e, e}},
        {"MOther", {e, e, e, e, e, e, e, e, S("0,7000"), e, e}, {e, e, e, e, e, e, e, S("0,7000"), e, e}},
        {"MAbroad", {e, e, e, e, e, e, e, e, e, S("0,2500"), e}, {e, e, e, e, e, e, e, e, S("0,2500"), e}},
        {"MShredding", {e, e, e, e, e, e, e, e, e, e, S("0,8765")}, {e, e, e, e, e, e, e, e, e, S("0,8765")}},
        {"MRecoveryCard",
         {e, e, e, e, e, S("KPO/3/2017"), e, S("KPO/3/2017"), S("KPO/3/2017"), e, S("KPO/4/2017")},
         {e, e, e, e, S("KPO/3/2017"), e, S("KPO/3/2017"), S("KPO/3/2017"), e, S("KPO/4/2017")}},
    };
    // Whole lists are compared, so a missing, extra or misplaced line fails in each column it
    // touches, not just in the one with the figure.
    for (const TColumnCase &c : cases) {
        EXPECT_EQ(ObjectTexts(byEntry, QLatin1String(c.object)), c.byEntry) << c.object << " by entry";
        EXPECT_EQ(ObjectTexts(byMonth, QLatin1String(c.object)), c.byMonth) << c.object << " by month";
    }
    const QString head = byEntry.PageText(0);
    for (const QString &expected :
         {S("KARTA EWIDENCJI POJAZDÓW WYCOFANYCH Z EKSPLOATACJI"), S("KEP/1/2017"), S("16 01 04*"),
          S("Zakład \"Odzysk\" Sp. z o.o."), S("Lipowa 7/2, 21-040 Świdnik"), S("7120000000"), S("431000000"),
          S("000012345"), S("Zakład w Terespolu"), S("Polna 12, 21-550 Terespol"), S("Przetwarzanie")})
        EXPECT_TRUE(head.contains(expected)) << expected.toStdString() << "\n" << head.toStdString();
    KeepFirstPage(byEntry, S("kep-15"));
}

// The DOC form holds the head, the vehicles and the waste of the printout,
// each figure in its column order.
TEST_F(KepPrint, TheDocFormHoldsTheCardsFigures)
{
    // The returned printout isn't needed here. The call matters for its side effect: the same run
    // fills the host's DOC export, which is read next.
    Print(SampleCard(), false);
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 5u);
    const QString doc = ExportedDocText(S("kep_15.rtf"));
    // Print checked the messages before the export was made, so they are checked again for errors
    // that the export raised.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    // Position after the last match. Each text is searched from here on, which turns the list into
    // a check of order as well as presence.
    qsizetype at = 0;
    // In RTF \cell ends a table cell, so the longer texts fix neighbouring columns too. After
    // 1,5000 the first \cell closes the mass and the next three are empty cells before the card
    // number.
    for (const QString &text : {S("KEP/1/2017"),
                                S("2017"),
                                S("16 01 04*"),
                                S("000012345"),
                                S("7120000000"),
                                S("431000000"),
                                S("Lipowa 7/2, 21-040"),
                                S("Polna 12, 21-550 Terespol"),
                                S("12.01.2017"),
                                S("KPO/14/2017"),
                                S("2,3500\\cell 2\\cell"),
                                S("03.02.2017"),
                                S("1,1200\\cell 1\\cell"),
                                S("05.03.2017\\cell"),
                                S("25.02.2017\\cell 16 01 03"),
                                S("0,4200"),
                                S("26.02.2017"),
                                S("0,1500"),
                                S("10.03.2017"),
                                S("1,5000\\cell \\cell \\cell \\cell KPO/3/2017"),
                                S("0,3000\\cell KPO/5/2017"),
                                S("0,6000"),
                                S("0,7000"),
                                S("15.04.2017"),
                                S("0,2500"),
                                S("30.04.2017"),
                                S("0,8765\\cell KPO/4/2017")}) {
        const qsizetype found = doc.indexOf(text, at);
        // indexOf gives -1 when nothing is found. The test stops there, because later searches
        // would have no valid position to start from.
        ASSERT_GE(found, 0) << text.toStdString() << " after " << at << "\n" << doc.toStdString();
        // Skipping the whole match matters: with the position left at its start, the second text,
        // 2017, would be found again inside KEP/1/2017.
        at = found + text.size();
    }
}

TEST_F(KepPrint, ACardWithNothingInTheRangePrintsOneEmptyLineInEachTable)
{
    const int card = SampleCard();
    for (const bool monthly : {false, true}) {
        shown.clear();
        // The sample's latest entry is of 1 May 2017, so June holds none in either mode.
        const TPreparedReport document = Print(card, monthly, QDate(2017, 6, 1), QDate(2017, 6, 30));
        // A list with one empty string means that the table printed one blank line. An empty list
        // would mean that the object didn't print at all, which is a different result.
        for (const char *object : {"VMonth", "VZPMass", "VWPMass", "VWPCount", "MMonth", "MProduced", "MAbroad"})
            EXPECT_EQ(ObjectTexts(document, QLatin1String(object)), QStringList{QString()}) << object << monthly;
    }
}

TEST_F(KepPrint, TheFormFollowsThePeriodsEra)
{
    // The years 2014 and 2015, and 2018 and 2019, stand on both sides of each change of form. 2010
    // and 2024 check years further out.
    const struct
    {
        const char *year;
        QString form;
        bool regon;
        bool fax;
    } cases[] = {{"2010", S("kep"), true, true},      {"2014", S("kep"), true, true},
                 {"2015", S("kep_15"), true, false},  {"2018", S("kep_15"), true, false},
                 {"2019", S("kep_19"), false, false}, {"2024", S("kep_19"), false, false}};
    for (const auto &c : cases) {
        const QString year = QLatin1String(c.year);
        shown.clear();
        // Card moves the current period to this year, and the form depends on that period, so it
        // has to come before Print.
        const int card = Card(year);
        const TPreparedReport document = Print(card, false, QDate(year.toInt(), 1, 1), QDate(year.toInt(), 12, 31));
        EXPECT_EQ(KepReportTemplate(PeriodEra(*Context().CurrentPeriod)), c.form) << c.year;
        // An empty list means that the form has no such object, so this tests the layout of the
        // form rather than the value of the field.
        EXPECT_EQ(!ObjectTexts(document, S("HRegon")).isEmpty(), c.regon) << c.year;
        EXPECT_EQ(document.PageText(0).contains(S("faks")), c.fax) << c.year;
        EXPECT_EQ(ObjectTexts(document, S("VNumber")), QStringList{S("KEP/1/") + year}) << c.year;
        // the DOC form of the era, with the same head
        EXPECT_EQ(host.GetDocExport().Template, c.form + S(".rtf")) << c.year;
        const QString doc = ExportedDocText(c.form + S(".rtf"));
        EXPECT_TRUE(doc.contains(S("KEP/1/") + year)) << c.year << "\n" << doc.toStdString();
        EXPECT_EQ(doc.contains(S("REGON")), c.regon) << c.year;
        EXPECT_EQ(doc.contains(S("faks")), c.fax) << c.year;
    }
}

// The form up to 2014 ticks the activities of the setting's source: the
// department's permits, the card's entries, the card's own flags; an unknown
// source ticks none and leaves the DOC form's activities out.
TEST_F(KepPrint, TheFormUpTo2014TicksTheActivitiesOfTheSettingsSource)
{
    // Three sources get different activities on purpose: the card's flags say collect, its entry
    // is produced waste, and the permit allows recycle and dispose. Each mode thus gives its own
    // pattern of ticks, and a mixed-up source can't pass.
    const int card = Card(S("2014"));
    Managed(card, 4, S("2014-02-25"), S("16 01 03"), "produced_mass", S("0.42"));
    const int permit =
        Row(S("decision"), S(R"("department_id", "produce", "collect", "recycle", "dispose", "deleted")"),
            S("%1, 0, 0, -1, -1, 0").arg(DepartmentId));
    // The permit's own row names a department but no period. This row ties it to 2014.
    db.Execute(S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (%1, %2))")
                   .arg(permit)
                   .arg(PeriodIdOf(S("2014"))));
    const struct
    {
        int mode;
        QStringList boxes; // W, Zb, Od, Un
    } cases[] = {{0, {S("-"), S("-"), S("x"), S("x")}},
                 {2, {S("x"), S("x"), S("-"), S("-")}},
                 {3, {S("-"), S("x"), S("-"), S("-")}},
                 {7, {S("-"), S("-"), S("-"), S("-")}}};
    for (const auto &c : cases) {
        // The new mode is written before Print so that this run uses it. The update has no
        // condition and changes every row of the settings table.
        db.Execute(S(R"(UPDATE "settings" SET "keo_activity" = %1)").arg(c.mode));
        shown.clear();
        const TPreparedReport document = Print(card, false, QDate(2014, 1, 1), QDate(2014, 12, 31));
        // The four boxes are joined into one list in the order W, Zb, Od, Un. A box that didn't
        // print would shorten the list and fail the comparison.
        QStringList boxes;
        for (const char *box : {"BoxW", "BoxZb", "BoxOd", "BoxUn"})
            boxes << ObjectTexts(document, QLatin1String(box));
        EXPECT_EQ(boxes, c.boxes) << c.mode;
        if (c.mode == 0)
            KeepFirstPage(document, S("kep"));
        // Must stop the test on failure, since the next line indexes the third data set.
        ASSERT_EQ(host.GetDocExport().DataSets.size(), 5u);
        // With the unknown source the activities' place in the list stays but holds null, so the
        // count is five in each mode and the later sets keep their positions.
        EXPECT_EQ(host.GetDocExport().DataSets[2] != nullptr, c.mode != 7) << c.mode;
        // The DOC form ticks the same.
        const QString doc = ExportedDocText(S("kep.rtf"));
        // Compares just the number of ticks: 2, 2, 1 and 0 for the four modes. Which boxes they
        // are in is checked for mode 0 below.
        EXPECT_EQ(doc.count(S("[X]")), c.boxes.count(S("x"))) << c.mode << "\n" << doc.toStdString();
        if (c.mode == 0)
            EXPECT_TRUE(doc.contains(S("[X] odzysku (Od)   [X] unieszkodliwiania (Un)"))) << doc.toStdString();
    }
}

} // namespace

namespace {

// Tests both sides of the limit. A description of 80 characters prints unchanged, while one of 81
// prints its first 80 and three dots, 83 characters in total.
TEST_F(KepPrint, ALongWasteDescriptionIsCutAfter80Characters)
{
    const int card = Card(S("2017"));
    // The descriptions are overwritten before any entry is printed, one code per length, and the
    // dates of the two entries fix which length comes first.
    for (const auto &[code, length] : {std::pair{S("16 01 03"), 80}, std::pair{S("16 01 07*"), 81}})
        db.Execute(S(R"(UPDATE "wastecode" SET "description"='%1' WHERE "id"=%2)")
                       .arg(QString(length, QLatin1Char('a')))
                       .arg(Code(code)));
    Managed(card, 4, S("2017-02-01"), S("16 01 03"), "produced_mass", S("0.1"));
    Managed(card, 4, S("2017-02-02"), S("16 01 07*"), "produced_mass", S("0.1"));
    const TPreparedReport document = Print(card, false);
    EXPECT_EQ(ObjectTexts(document, S("MKind")),
              (QStringList{QString(80, QLatin1Char('a')), QString(80, QLatin1Char('a')) + S("...")}));
}

} // namespace
