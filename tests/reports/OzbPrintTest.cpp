// The quarterly liquid-waste report on a test database: the quarter's
// entries by kind and station, the owners by the chosen basis, the form of
// the year, the 2023 attachments and the DOC form.
#include "ApplicationSettingsUnit.h"
#include "BeansDictionaries.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintOzbReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

#include <QDir>
#include <QFile>

namespace {

// Fills the test database for one commune and prints the report from it. A test calls Card or
// SampleCard first, adds further entries under the returned card id, and then calls Print, which
// hands back the prepared document for its objects to be compared.
class OzbPrint : public CardPrintTest
{
protected:
    // The commune settings of the year with their report figures, and its card.
    int Card(const QString &year)
    {
        UsePeriod(year);
        // The ozb_nr of 12 is the commune's own number of owners, which the report prints when the
        // count type is 0.
        Row(S("commune_info"),
            S(R"("department_id", "commune_id", "period_id", "recipient", "number_ozb", "ozb_nr", "deleted")"),
            S("%1, %2, %3, 'Wójt Gminy Terespol', 'OŚ.6233.1', 12, 0")
                .arg(DepartmentId)
                .arg(CommuneTerespol)
                .arg(PeriodIdOf(year)));
        // The returned id is the ozb_id that Entry needs.
        return Row(S("ozb"), S(R"("department_id", "commune_id", "period_id", "comment", "deleted")"),
                   S("%1, %2, %3, 'bez uwag', 0").arg(DepartmentId).arg(CommuneTerespol).arg(PeriodIdOf(year)));
    }
    int Firm(const QString &name, const QString &street)
    {
        // The short name is cut to 20 characters while the long name stays whole. The texts go
        // straight between SQL quotes, so a name or street with an apostrophe would break the
        // statement. House number, postal code and city are fixed, which is why addresses print as
        // "Wodna 1 21-550 Terespol".
        return Row(
            S("contrahent"),
            S(R"("company_id", "short_name", "longname", "street", "house_nr", "postal_code", "city", "kind", )"
              R"("deleted")"),
            S("%1, '%2', '%3', '%4', '1', '21-550', 'Terespol', 0, 0").arg(CompanyId).arg(name.left(20), name, street));
    }
    // Type 0 is waste collected from the owner given as firm, with station as the place it went
    // to; type 1 is waste delivered, with the station itself as firm. The mass is text put into
    // the SQL unquoted, so it needs a decimal point, not a comma.
    void Entry(int card, int type, int kind, const QString &date, const QString &mass, int firm, int station = 0,
               int agglomeration = 0)
    {
        Row(S("ozb_element"),
            S(R"("ozb_id", "type", "kind", "date", "mass", "contrahent_id", "catchment_id", "agglomeration_id", )"
              R"("deleted")"),
            S("%1, %2, %3, '%4', %5, %6, %7, %8, 0")
                .arg(card)
                .arg(type)
                .arg(kind)
                .arg(date, mass)
                .arg(firm)
                .arg(station ? QString::number(station) : S("NULL"),
                     agglomeration ? QString::number(agglomeration) : S("NULL")));
    }
    int Person()
    {
        return Row(S("person"), S(R"("name", "surname", "phone", "email", "company_id", "deleted")"),
                   S("'Anna', 'Kowalska', '83 111 00 00', 'anna@odzysk.pl', %1, 0").arg(CompanyId));
    }
    // The quarter counts from 0, so 2 means quarter III. Each call inserts another person to sign
    // the report, and empties the shown list at the end so that the check for exactly one document
    // holds again on the next call.
    TPreparedReport Print(int quarter, int countType = 0)
    {
        TOzbReportParameter parameter;
        parameter.Quarter = quarter;
        parameter.CommuneInfo = std::make_shared<TCommune>();
        parameter.CommuneInfo->Id = CommuneTerespol;
        parameter.ContractCountType = countType;
        parameter.PersonId = Person();
        RunOzbReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        // The checks above do not stop a function that returns a value, so an empty document
        // stands in when nothing was shown and back() is never called on an empty list.
        const TPreparedReport document = shown.empty() ? TPreparedReport() : shown.back();
        shown.clear();
        return document;
    }
    // Quarter III of 2021 with entries on both sides of it.
    int SampleCard(const QString &year = S("2021"))
    {
        const int card = Card(year);
        const int owner = Firm(S("Jan Bąk"), S("Brzozowa"));
        const int neighbour = Firm(S("Ewa Lis"), S("Akacjowa"));
        const int station = Firm(S("Oczyszczalnia Terespol"), S("Wodna"));
        // The mass of 99 is far above the others, so an entry counted from outside the quarter
        // would show in the sums at once. The entries of 1 July and 30 September test that both
        // end days belong to the quarter.
        Entry(card, 0, 0, year + S("-06-30"), S("99"), owner, station); // before the quarter
        Entry(card, 0, 0, year + S("-07-01"), S("4.5"), owner, station);
        Entry(card, 0, 0, year + S("-09-30"), S("3"), neighbour, station);
        Entry(card, 0, 2, year + S("-08-10"), S("2.25"), neighbour, station);
        Entry(card, 1, 0, year + S("-08-11"), S("7.5"), station);
        Entry(card, 1, 1, year + S("-10-01"), S("99"), station); // after the quarter
        return card;
    }
};

TEST_F(OzbPrint, TheQuartersEntriesByKindAndStation)
{
    SampleCard();
    const TPreparedReport document = Print(2);
    EXPECT_EQ(ObjectTexts(document, S("QuarterMemo")), QStringList{S("ZA III KWARTAŁ 2021 ROKU")});
    EXPECT_EQ(ObjectTexts(document, S("VKind")),
              (QStringList{S("Ścieki bytowe"), S("Ścieki komunalne"), S("Ścieki przemysłowe")}));
    // Kind 0 adds up 4.5 and 3 to 7,5, and the 2.25 of kind 2 prints as 2,3. A kind with nothing
    // collected is left blank, whereas one with nothing delivered prints 0,0.
    EXPECT_EQ(ObjectTexts(document, S("VCollected")), (QStringList{S("7,5"), QString(), S("2,3")}));
    EXPECT_EQ(ObjectTexts(document, S("VGiven")), (QStringList{S("7,5"), S("0,0"), S("0,0")}));
    // Only kind 0 has a delivery inside the quarter, so only its row names the station, although
    // the collection of kind 2 refers to the station too.
    EXPECT_EQ(ObjectTexts(document, S("VStation")),
              (QStringList{S("Oczyszczalnia Terespol Wodna 1 21-550 Terespol"), QString(), QString()}));
    for (const QString &expected : {S("Wójt Gminy Terespol"), S("OŚ.6233.1"), S("Zakład \"Odzysk\" Sp. z o.o."),
                                    S("bez uwag"), S("Anna"), S("Kowalska")})
        EXPECT_TRUE(document.PageText(0).contains(expected)) << expected.toStdString();
    KeepFirstPage(document, S("ozb-19"));
}

// The number of owners: the commune's figure, the contracts in force during
// the quarter, or the owners the waste was received from.
TEST_F(OzbPrint, TheOwnersFollowTheChosenBasis)
{
    SampleCard();
    // An empty end date is stored as NULL, a contract still open. The contract is tied to the
    // commune only through its address row, so both rows are needed.
    const auto contract = [&](const QString &created, const QString &ended, int kindOzb) {
        const int id =
            Row(S("contract"), S(R"("department_id", "number", "created", "termineted", "kind_ozb", "deleted")"),
                S("%1, 'U', '%2', %3, %4, 0")
                    .arg(DepartmentId)
                    .arg(created, ended.isEmpty() ? S("NULL") : S("'%1'").arg(ended))
                    .arg(kindOzb));
        Row(S("address"), S(R"("contract_id", "street", "commune_id", "deleted")"),
            S("%1, 'Polna', %2, 0").arg(id).arg(CommuneTerespol));
    };
    contract(S("2020-01-01"), {}, -1);
    // Signed on the last day of the quarter, this contract still counts; the next one, a day
    // later, does not.
    contract(S("2021-09-30"), {}, -1);
    contract(S("2021-10-01"), {}, -1);              // after the quarter
    contract(S("2020-01-01"), S("2021-06-30"), -1); // ended before it
    contract(S("2020-01-01"), {}, 0);               // not for liquid waste
    const struct
    {
        int type;
        QString owners;
    } cases[] = {{0, S("12")}, {1, S("2")}, {2, S("2")}};
    // Basis 1 finds the open contract of 2020 and the one of 30 September. Basis 2 finds two
    // owners, since the neighbour's two entries count once.
    for (const auto &c : cases)
        EXPECT_EQ(ObjectTexts(Print(2, c.type), S("VOwners")), QStringList{c.owners}) << c.type;
}

TEST_F(OzbPrint, TheFormFollowsTheYearAndAnEmptyQuarterPrintsItsPlaceholders)
{
    // The years stand on both sides of the changes of form: 2016 and 2017, then 2018 and 2019.
    // With no entries the older forms print a single dash row with zeros, while those from 2019 on
    // still list the three kinds.
    const struct
    {
        const char *year;
        QString form;
        QStringList kinds;
        QStringList collected;
        QStringList given;
    } cases[] = {
        {"2016", S("ozb"), {S("-")}, {S("0,0")}, {S("0,0")}},
        {"2017", S("ozb_17"), {S("-")}, {S("0,0")}, {S("0,0")}},
        {"2018", S("ozb_17"), {S("-")}, {S("0,0")}, {S("0,0")}},
        {"2019",
         S("ozb_19"),
         {S("Ścieki bytowe"), S("Ścieki komunalne"), S("Ścieki przemysłowe")},
         {QString(), QString(), QString()},
         {S("0,0"), S("0,0"), S("0,0")}},
        {"2023",
         S("ozb_23"),
         {S("Ścieki bytowe"), S("Ścieki komunalne"), S("Ścieki przemysłowe")},
         {QString(), QString(), QString()},
         {S("0,0"), S("0,0"), S("0,0")}},
    };
    for (const auto &c : cases) {
        const QString year = QLatin1String(c.year);
        // Every year gets its own settings and card in the same database, so the years before it
        // must not leak into its figures.
        Card(year);
        EXPECT_EQ(OzbReportTemplate(year.toInt()), c.form) << c.year;
        const TPreparedReport document = Print(0);
        // The export data is read after Print, since it is running the report that sets the
        // template.
        EXPECT_EQ(host.GetDocExport().Template, c.form + S(".rtf")) << c.year;
        const QString doc = ExportedDocText(c.form + S(".rtf"));
        EXPECT_TRUE(doc.contains(S("ZA I KWARTA\\u321? %1 ROKU").arg(year))) << c.year << doc.toStdString();
        EXPECT_FALSE(doc.contains(S("<<"))) << c.year;
        EXPECT_EQ(ObjectTexts(document, S("VKind")), c.kinds) << c.year;
        EXPECT_EQ(ObjectTexts(document, S("VCollected")), c.collected) << c.year;
        EXPECT_EQ(ObjectTexts(document, S("VGiven")), c.given) << c.year;
        const QString text = document.PageText(0);
        // Comparing two truth values checks both ways: the wording must be there on the named
        // forms and must be missing from the others.
        EXPECT_EQ(text.contains(S("Numer zezwolenia na świadczenie usług")), c.form == S("ozb")) << c.year;
        EXPECT_EQ(text.contains(S("OSADNIKÓW")), c.form == S("ozb_23")) << c.year;
        EXPECT_EQ(text.contains(S("Numer BDO")), c.form != S("ozb")) << c.year;
        EXPECT_EQ(text.contains(S("Faks")), c.form == S("ozb") || c.form == S("ozb_17")) << c.year;
        if (c.form == S("ozb"))
            KeepFirstPage(document, S("ozb"));
    }
}

TEST_F(OzbPrint, The2023FormPrintsTheAgglomerationsAndTheAttachments)
{
    const int card = SampleCard(S("2023"));
    // Card returns the id of the card, not of the settings row. That row is the only one in this
    // test, so the highest id is the one wanted.
    const int info = int(db.Scalar(S(R"(SELECT MAX("id") FROM "commune_info")")));
    const int agglomeration =
        Row(S("commune_agglomeration"), S(R"("commune_info_id", "name", "deleted")"), S("%1, 'Terespol', 0").arg(info));
    // The station is 0 and so stored as NULL; this entry belongs to an agglomeration instead.
    Entry(card, 0, 1, S("2023-08-20"), S("1.5"), Firm(S("Adam Zięba"), S("Cicha")), 0, agglomeration);
    const TPreparedReport document = Print(2);
    // The sum is 4.5 + 3 + 2.25 = 9.75, printed as 9,8. The 1.5 collected in the agglomeration is
    // left out and printed on its own line.
    EXPECT_EQ(ObjectTexts(document, S("VOutside")), QStringList{S("9,8")});
    EXPECT_EQ(ObjectTexts(document, S("VAgglomeration")), QStringList{S("Aglomeracja: Terespol")});
    EXPECT_EQ(ObjectTexts(document, S("VAgglomerationMass")), QStringList{S("1,5")});
    EXPECT_EQ(ObjectTexts(document, S("VPL0")), (QStringList{S("1"), S("2"), S("3")}));
    // Rows follow the street, not the owner's name or the order of entry: Brzozowa was entered
    // first but comes second.
    EXPECT_EQ(
        ObjectTexts(document, S("VPL1")),
        (QStringList{S("Akacjowa 1 21-550 Terespol"), S("Brzozowa 1 21-550 Terespol"), S("Cicha 1 21-550 Terespol")}));
    // The neighbour's two entries are joined in one row, 3 + 2.25 = 5.25, printed as 5,3.
    EXPECT_EQ(ObjectTexts(document, S("VSL3")), (QStringList{S("5,3"), S("4,5"), S("1,5")}));
    EXPECT_GE(document.PageCount(), 3);
    KeepFirstPage(document, S("ozb-23"));
    // the DOC property list numbered in address order
    ASSERT_EQ(host.GetDocExport().DataSets.size(), 10u);
    EXPECT_EQ(RowsText(*host.GetDocExport().DataSets[6], {S("lp"), S("longname")}),
              (QStringList{S("1|Ewa Lis"), S("2|Jan Bąk"), S("3|Adam Zięba")}));
    const QString doc = ExportedDocText(S("ozb_23.rtf"));
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    for (const QString &text : {S("ZA III KWARTA\\u321? 2023 ROKU"), S("OSADNIK"), S("12"), S("Kowalska")})
        EXPECT_TRUE(doc.contains(text)) << text.toStdString() << "\n" << doc.toStdString();
}

TEST_F(OzbPrint, TheUsersCopyPrintsInPlaceOfTheForm)
{
    Card(S("2020"));
    // The data folder has to be set before printing, as the copy is looked up there. Opening a
    // file for writing does not create its folder, hence the mkpath.
    Settings().DataFolder = folder.Path() + QLatin1Char('/');
    QDir().mkpath(folder.Path(S("reports")));
    // The copy bears the name of the form used for 2020, ozb_19, with _custom added; a copy named
    // after another form would not be picked for this year.
    QFile copy(folder.Path(S("reports/ozb_19_custom.xml")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(QByteArrayLiteral("<report name=\"moja\"><page name=\"P\"><band kind=\"title\" name=\"T\" "
                                 "height=\"5\"><text name=\"M\" width=\"100\" height=\"5\">Moje OZB "
                                 "[kwartal]</text></band></page></report>"));
    // Closing writes the buffered text out, so the report reads a complete file.
    copy.close();
    const TPreparedReport document = Print(3);
    // Quarter 3 is the fourth, so the [kwartal] field in the copy becomes IV.
    EXPECT_EQ(ObjectTexts(document, S("M")), QStringList{S("Moje OZB IV")});
}

} // namespace
