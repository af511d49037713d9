// The recovery and recycling confirmations on a test database: the copies of
// each form version, the first copy printed twice, and the 2018 form's head,
// lines, packaging table and DOC form.
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "CardPrintFixture.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "PrintDpoReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

namespace {

// Checks the list of copies for a form version, for recovery (dpr false) or recycling (dpr true),
// with and without household waste. The fourth copy appears only for version 3 with both dpr and
// communal set; version 0 with the same two flags keeps three.
TEST(DpoCopies, EachFormHasItsCopiesAndCaptions)
{
    const struct
    {
        // 0 is the form up to 2014, 1 the 2015 packaging form, 2 the 2015 form for other waste and
        // 3 the 2018 form.
        int version;
        bool dpr;
        bool communal;
        int count;
        const char *second; // the caption of copy "B"
        const char *last;
    } cases[] = {
        {0, false, false, 3, "przeznaczony dla prowadzącego odzysk",
         "przeznaczony dla wojewódzkiego inspektora ochrony środowiska"},
        {0, true, true, 3, "przeznaczony dla prowadzącego recykling",
         "przeznaczony dla wojewódzkiego inspektora ochrony środowiska"},
        {1, false, true, 3, "przeznaczony dla prowadzącego inne niż recykling procesy odzysku",
         "przeznaczony dla marszałka województwa"},
        {1, true, false, 3, "przeznaczony dla prowadzącego recykling", "przeznaczony dla marszałka województwa"},
        {2, true, false, 3, "przeznaczony dla prowadzącego recykling",
         "przeznaczony dla wojewódzkiego inspektora ochrony środowiska"},
        {3, false, false, 3, "egzemplarz przeznaczony dla prowadzącego inne niż recykling procesy odzysku",
         "egzemplarz przeznaczony dla marszałka województwa"},
        {3, true, false, 3, "egzemplarz przeznaczony dla prowadzącego recykling",
         "egzemplarz przeznaczony dla marszałka województwa"},
        {3, true, true, 4, "egzemplarz przeznaczony dla prowadzącego recykling",
         "egzemplarz przeznaczony dla podmiotu, o którym mowa w art. 23 ust. 5 ustawy z dnia 13 czerwca 2013 r. o "
         "gospodarce opakowaniami i odpadami opakowaniowymi"},
    };
    for (const auto &c : cases) {
        const QList<TDpoCopy> copies = DpoCopies(c.version, c.dpr, c.communal);
        const QString where = S("version %1 dpr %2 communal %3").arg(c.version).arg(c.dpr).arg(c.communal);
        // The size is asserted first because the lines below index copies by position.
        ASSERT_EQ(copies.size(), c.count) << where.toStdString();
        // Letters follow the position without gaps, so index 0 is "A" and, where there is a fourth
        // copy, index 3 is "D".
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(copies[i].letter, QString(QLatin1Char(char('A' + i)))) << where.toStdString();
        EXPECT_EQ(copies[1].caption, QString::fromUtf8(c.second)) << where.toStdString();
        EXPECT_EQ(copies.last().caption, QString::fromUtf8(c.last)) << where.toStdString();
    }
    // the old forms' own spelling of the first copy
    EXPECT_EQ(DpoCopies(0, true, false)[0].caption, S("przeznaczony dla przekazującgo odpad do recyklingu"));
    EXPECT_EQ(DpoCopies(2, false, false)[0].caption, S("przeznaczony dla przekazującego odpad do odzysku"));
}

// Three conditions must hold together: version 1, an installation and a year of 2017 or later. The
// negative rows each break one of them, for example 2016 with the other two met.
TEST(DpoCopies, TheFirstCopyPrintsTwiceOnlyOnThe2015PackagingFormWithAnInstallationFrom2017)
{
    const struct
    {
        int version;
        bool installation;
        int year;
        bool twice;
    } cases[] = {
        {1, true, 2017, true},   {1, true, 2020, true},  {1, true, 2016, false},
        {1, false, 2017, false}, {3, true, 2018, false}, {0, true, 2017, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DpoFirstCopyTwice(c.version, c.installation, c.year), c.twice)
            << c.version << " " << c.installation << " " << c.year;
}

// Builds documents straight in the test database and prints them through the report functions. The
// helpers return row ids, so a document is put together from the firm, decision and person
// inserted before it, and Print then takes just the document's id.
class DpoPrint : public CardPrintTest
{
protected:
    // MIN makes the query return a single id even if the code is stored more than once.
    int Code(const QString &code)
    {
        return int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='%1')").arg(code)));
    }
    // Inserts a company and returns its id. Quotes in the name are doubled for SQL, so Producent
    // [A] 'Opak' is stored exactly as written. The name and the foreign address go in through one
    // arg call, which keeps a percent sign in the name from being taken for a placeholder. An
    // empty foreign address is stored as NULL; a given one is put in quotes as it stands, so it
    // must not contain a quote itself.
    int Firm(const QString &name, const QString &foreign = {})
    {
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", "postal_code", )"
                     R"("city", "phone", "email", "nip", "bdo_number", "foreign_address", "kind", "deleted")"),
                   S("%1, '%2', '%2', 'Długa', '3', '4', '60-001', 'Poznań', '61 222 33 44', 'biuro@firma.pl', "
                     "'7771112233', '000012345', %3, 0, 0")
                       .arg(CompanyId)
                       .arg(QString(name).replace(QLatin1Char('\''), S("''")),
                            foreign.isEmpty() ? S("NULL") : S("'%1'").arg(foreign)));
    }
    // A 2018 form document with its lines (one deleted) and summary row.
    int Document(bool communal, const QString &expire = S("2091-01-01"))
    {
        UsePeriod(S("2024"));
        // The brackets look like a report expression and the quotes like the end of a string; the
        // printed name must keep both unchanged.
        const int producer = Firm(S("Producent [A] 'Opak'"));
        const int ripok = Firm(S("RIPOK Sp. z o.o."), S("Hauptstraße 1, Berlin"));
        // With the default date in 2091 the printed decision has an empty place for the expiry,
        // while a date such as 2030-12-31 is printed as 31.12.2030.
        const int decision =
            Row(S("decision"), S(R"("department_id", "sign", "organization", "create_date", "expire_date", "deleted")"),
                S("%1, 'OŚ.123.2020', 'Marszałek Województwa', '2020-05-04', '%2', 0").arg(DepartmentId).arg(expire));
        const int person = Row(S("person"), S(R"("department_id", "name", "surname", "deleted")"),
                               S("%1, 'Jan', 'Kowalski', 0").arg(DepartmentId));
        // The firm, decision and person ids must exist by now, as the row refers to them. Quarter
        // 2 and the September date both agree with the III expected on the lines.
        const int dpo =
            Row(S("dpo"),
                S(R"("dpo_number", "dpr_number", "department_id", "period_id", "contrahent_id", "ripok_id", )"
                  R"("decision_id", "person_id", "dpo_type", "kind", "document_version", "quarter", "communal", )"
                  R"("date", "deleted")"),
                S("'DPO/7/2024', 'DPR/8/2024', %1, %2, %3, %4, %5, %6, 0, 0, 3, 2, %7, '2024-09-30', 0")
                    .arg(DepartmentId)
                    .arg(PeriodIdOf(S("2024")))
                    .arg(producer)
                    .arg(ripok)
                    .arg(decision)
                    .arg(person)
                    .arg(communal ? 1 : 0));
        const int method = Row(S("recycling_method"), S(R"("symbol", "description")"), S("'R3', 'Recykling'"));
        // Adds one line to the document. Zero for additional stores NULL, so the code prints
        // alone; otherwise the second code follows in parentheses, as in 15 01 02 (15 01 01). The
        // mass is passed as text and reaches SQL without rounding.
        const auto line = [&](const QString &mass, int additional, int deleted) {
            Row(S("dpo_element"),
                S(R"("dpo_id", "wastecode_id", "additional_wastecode_id", "packaging_type", "recycling_type", )"
                  R"("recycling_method_id", "received_mass", "type", "kpo_number", "communal", "deleted")"),
                S("%1, %2, %3, 0, 0, %4, %5, 0, 'KPO/1, KPO/2', 0, %6")
                    .arg(dpo)
                    .arg(Code(S("15 01 02")))
                    .arg(additional ? QString::number(additional) : S("NULL"))
                    .arg(method)
                    .arg(mass)
                    .arg(deleted));
        };
        // Five decimals show the rounding: this prints as 1,2346 with four places and as 1,235
        // with three.
        line(S("1.23456"), Code(S("15 01 01")), 0);
        line(S("2"), 0, 0);
        // A deleted line. It must stay off the printout, so two lines per copy are expected and
        // not three.
        line(S("9"), 0, 1);
        // The summary is stored, not computed here, so it must be kept in step with the live
        // lines: 1.23456 + 2 = 3.23456. The zero in v_71 is there to show that a zero prints
        // blank.
        Row(S("dpo_summary"), S(R"("dpo_id", "v_11", "v_61", "v_69", "v_71", "v_19", "v_35")"),
            S("%1, 3.23456, 3.23456, 3.23456, 0, 3.23456, 1.5").arg(dpo));
        return dpo;
    }
    // A 2015 packaging form document of that year, with or without a regional installation, and its
    // lines (packaging type, received mass, recycling type, multi-material).
    struct TLine2015
    {
        // In the multi-material table 1 comes out as plastics and 0 as glass.
        int packaging;
        double mass;
        // The defaults describe a multi-material line that was incinerated; a test of ordinary
        // recycling sets both this and multimaterial to 0.
        int recycling = 3;
        int multimaterial = 1;
    };
    // Inserts a version 1 document with its masses in kg, unlike Document, whose form keeps Mg.
    // The year goes into the document numbers, so two live documents of one year would share a
    // number. Without an installation ripok_id is NULL, which Print turns into an empty pointer.
    // Lines are marked communal although the document itself is not.
    int Document2015(const QString &year, bool installation, const QList<TLine2015> &lines)
    {
        UsePeriod(year);
        const int producer = Firm(S("Producent"));
        const int dpo =
            Row(S("dpo"),
                S(R"("dpo_number", "dpr_number", "department_id", "period_id", "contrahent_id", )"
                  R"("ripok_id", "dpo_type", "kind", "document_version", "quarter", "communal", "deleted")"),
                S("'DPO/%1', 'DPR/%1', %2, %3, %4, %5, 0, 0, 1, 0, 0, 0")
                    .arg(year)
                    .arg(DepartmentId)
                    .arg(PeriodIdOf(year))
                    .arg(producer)
                    .arg(installation ? QString::number(Firm(S("RIPOK"))) : S("NULL")));
        for (const TLine2015 &line : lines)
            Row(S("dpo_element"),
                S(R"("dpo_id", "wastecode_id", "packaging_type", "recycling_type", "received_mass", "recycled_mass", )"
                  R"("type", "communal", "multimaterial", "kpo_number", "deleted")"),
                S("%1, %2, %3, %4, %5, %5, 0, 1, %6, 'KPO/9', 0")
                    .arg(dpo)
                    .arg(Code(S("15 01 05")))
                    .arg(line.packaging)
                    .arg(line.recycling)
                    .arg(line.mass)
                    .arg(line.multimaterial));
        return dpo;
    }
    // Prints one document and returns the prepared report. The form follows the version given here
    // and not the one stored in the row, which lets a test print the same document on several
    // forms.
    TPreparedReport Print(int id, bool dpr, int version = 3)
    {
        TDpoReportParameter parameter;
        parameter.Dpo = std::make_shared<TDpo>();
        parameter.Dpo->Id = id;
        parameter.Dpo->document_version = version;
        // Only the presence of the installation is passed on: an empty TContrahent stands for a
        // filled ripok_id, and a null pointer for NULL, which COALESCE reads as 0.
        parameter.Dpo->ripok = TContrahentPtr();
        if (int(db.Scalar(S(R"(SELECT COALESCE("ripok_id", 0) FROM "dpo" WHERE "id" = %1)").arg(id))))
            parameter.Dpo->ripok = std::make_shared<TContrahent>();
        parameter.Dpo->communal = int(db.Scalar(S(R"(SELECT "communal" FROM "dpo" WHERE "id" = %1)").arg(id))) == 1;
        // Reports of earlier prints are dropped so that exactly one can be expected below. The
        // messages are not cleared, so one left by an earlier step fails this print too.
        shown.clear();
        dpr ? RunDprReport(parameter) : RunDpoReport(parameter);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
        EXPECT_EQ(shown.size(), 1u);
        // If nothing was shown the caller gets an empty report, and its checks fail one by one
        // instead of reading past the end.
        return shown.empty() ? TPreparedReport() : shown.back();
    }
};

TEST_F(DpoPrint, The2018FormPrintsACopyAPageWithItsLinesAndPackagingTable)
{
    const int id = Document(false);
    const TPreparedReport dpr = Print(id, true);
    const QString copy = S("egzemplarz przeznaczony dla ");
    // The texts run page by page, so an object in the head has three entries and one in the lines
    // has six: two live lines on each of three copies.
    const struct
    {
        const char *object;
        QStringList texts; // of every copy
    } cases[] = {
        {"NumberMemo",
         {S("Nr ewidencyjny wydanego dokumentu: DPR/8/2024 egz. A"),
          S("Nr ewidencyjny wydanego dokumentu: DPR/8/2024 egz. B"),
          S("Nr ewidencyjny wydanego dokumentu: DPR/8/2024 egz. C")}},
        {"PeriodMemo", {S("za 2024 rok"), S("za 2024 rok"), S("za 2024 rok")}},
        {"LineCode",
         {S("15 01 02 (15 01 01)"), S("15 01 02"), S("15 01 02 (15 01 01)"), S("15 01 02"), S("15 01 02 (15 01 01)"),
          S("15 01 02")}},
        {"LineMass", {S("1,2346"), S("2,0000"), S("1,2346"), S("2,0000"), S("1,2346"), S("2,0000")}},
        {"LineQuarter", {S("III"), S("III"), S("III"), S("III"), S("III"), S("III")}},
        {"LineMethod", {S("R3"), S("R3"), S("R3"), S("R3"), S("R3"), S("R3")}},
        {"CommunalBox", {S("-"), S("-"), S("-")}},
        {"V61", {S("3,2346"), S("3,2346"), S("3,2346")}},
        {"V69", {S("3,2346"), S("3,2346"), S("3,2346")}},
        {"V11", {S("3,2346"), S("3,2346"), S("3,2346")}},
        {"V21", {S(""), S(""), S("")}}, // zero and unset print blank
        {"PersonMemo",
         {S("Jan Kowalski\nimię i nazwisko"), S("Jan Kowalski\nimię i nazwisko"), S("Jan Kowalski\nimię i nazwisko")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ObjectTexts(dpr, QLatin1String(c.object)), c.texts) << c.object;
    // Index 1 is copy "B"; value() gives an empty string when the page is absent, so the
    // comparison fails without a crash.
    EXPECT_EQ(ObjectTexts(dpr, S("CopyMemo")).value(1), copy + S("prowadzącego recykling"));
    EXPECT_EQ(dpr.Pages().size(), 3u);
    // the decision without expiry, the names as stored (never read as expressions), the foreign address
    const QString decision = ObjectTexts(dpr, S("DecisionMemo")).value(0);
    // The two commas in a row are the place of the expiry date left blank.
    EXPECT_TRUE(decision.endsWith(S(", OŚ.123.2020, , Marszałek Województwa"))) << decision.toStdString();
    EXPECT_TRUE(ObjectTexts(dpr, S("ProducerMemo")).value(0).startsWith(S("Producent [A] 'Opak'\nAdres: Długa 3/4")))
        << ObjectTexts(dpr, S("ProducerMemo")).value(0).toStdString();
    EXPECT_TRUE(ObjectTexts(dpr, S("RipokMemo")).value(0).contains(S("Adres: Hauptstraße 1, Berlin")))
        << ObjectTexts(dpr, S("RipokMemo")).value(0).toStdString();
    KeepFirstPage(dpr, S("dpr_18"));

    // The same row printed as a recovery confirmation takes its number from dpo_number and changes
    // the caption of copy "B", which shows that the choice lies in the call and not in the data.
    const TPreparedReport dpo = Print(id, false);
    EXPECT_EQ(ObjectTexts(dpo, S("NumberMemo")).value(2), S("Nr ewidencyjny wydanego dokumentu: DPO/7/2024 egz. C"));
    EXPECT_EQ(ObjectTexts(dpo, S("V71")), QStringList({S(""), S(""), S("")}));
    EXPECT_EQ(ObjectTexts(dpo, S("V35")).value(0), S("1,5000")); // glass co-incinerated
    EXPECT_EQ(ObjectTexts(dpo, S("CopyMemo")).value(1), copy + S("prowadzącego inne niż recykling procesy odzysku"));
    KeepFirstPage(dpo, S("dpo_18"));
}

TEST_F(DpoPrint, HouseholdWasteAddsCopyDAndThreeDecimalsFollowTheOption)
{
    const int id = Document(true, S("2030-12-31"));
    // The settings are shared by the whole program, so the old value is kept and put back right
    // after the print; otherwise later tests would print three decimals as well.
    const bool precision = Settings().DpoHighPrecision;
    Settings().DpoHighPrecision = false;
    const TPreparedReport dpr = Print(id, true);
    Settings().DpoHighPrecision = precision;
    // The communal flag is what adds the fourth page to a recycling confirmation.
    EXPECT_EQ(dpr.Pages().size(), 4u);
    EXPECT_EQ(ObjectTexts(dpr, S("NumberMemo")).value(3), S("Nr ewidencyjny wydanego dokumentu: DPR/8/2024 egz. D"));
    EXPECT_EQ(ObjectTexts(dpr, S("CommunalBox")), QStringList({S("x"), S("x"), S("x"), S("x")}));
    EXPECT_EQ(ObjectTexts(dpr, S("LineMass")).value(0), S("1,235"));
    EXPECT_TRUE(ObjectTexts(dpr, S("DecisionMemo")).value(0).contains(S("OŚ.123.2020, 31.12.2030")))
        << ObjectTexts(dpr, S("DecisionMemo")).value(0).toStdString();

    // the DOC form: the four copies, then the head, the lines and the summary
    TfrxDOCExport &doc = host.GetDocExport();
    EXPECT_EQ(doc.Template, S("dpr_18.rtf"));
    // Asserted because the next check reads the first data set.
    ASSERT_EQ(doc.DataSets.size(), 4u);
    EXPECT_EQ(RowsText(*doc.DataSets[0], {S("kod")}), QStringList({S("A"), S("B"), S("C"), S("D")}));
    const QString text = ExportedDocText(S("dpr_18.rtf"));
    EXPECT_FALSE(text.isEmpty());
    // A leftover "<<" would mean that a field or scan of the template was not filled.
    EXPECT_FALSE(text.contains(S("<<"))) << text.toStdString();
    EXPECT_EQ(text.count(S("DPR/8/2024 egz. ")), 4);
    // Four copies with two live lines each make 8; a deleted line that slipped through would make
    // it 12.
    EXPECT_EQ(text.count(S("KPO/1, KPO/2")), 8);
}

// From 2017 the 2015 packaging form of a document naming a regional installation prints copy "A"
// twice; the multi-material rows follow by dominant material, one empty row when there are none.
TEST_F(DpoPrint, The2015PackagingFormPrintsTheFirstCopyTwiceFrom2017WithAnInstallation)
{
    const struct
    {
        const char *year;
        bool installation;
        QStringList copies;
        QList<TLine2015> multi;
        QStringList multiRows; // of the first copy
    } cases[] = {
        {"2017",
         true,
         {S("A"), S("A"), S("B"), S("C")},
         {{0, 1500}, {1, 250}, {1, 500}}, // kg
         {S("Opakowania wielomateriałowe z przewagą tworzyw sztucznych"),
          S("Opakowania wielomateriałowe z przewagą szkła")}},
        {"2016", true, {S("A"), S("B"), S("C")}, {}, {}},
        {"2017", false, {S("A"), S("B"), S("C")}, {}, {}},
    };
    for (const auto &c : cases) {
        const int id = Document2015(QLatin1String(c.year), c.installation, c.multi);
        // Version 1 has to be given, since Print otherwise assumes the 2018 form.
        const TPreparedReport dpo = Print(id, false, 1);
        QStringList numbers;
        for (const QString &copy : c.copies)
            numbers << S("Nr ewidencyjny wydanego dokumentu: DPO/%1 egz. %2").arg(QLatin1String(c.year), copy);
        // Compares the whole list in page order, so the repeated "A" must come directly after the
        // first one.
        EXPECT_EQ(ObjectTexts(dpo, S("NumberMemo")), numbers) << c.year << " " << c.installation;
        const QStringList multi = ObjectTexts(dpo, S("MultiKind"));
        // Three lines give two rows because the plastics lines of 250 and 500 are summed; the
        // plastics row comes before the glass one although glass was inserted first.
        EXPECT_EQ(multi.mid(0, c.multiRows.size()), c.multiRows) << c.year;
        // The placeholder row is counted over all printed copies: three where there are no
        // multi-material lines, none where there are some.
        EXPECT_EQ(ObjectTexts(dpo, S("NoMultiKind")).size(), c.multiRows.isEmpty() ? c.copies.size() : 0);
        if (!c.multi.isEmpty()) {
            // plastics 250 + 500 kg = 0,75 Mg received and burnt in other recovery (type 3 is incineration: column 6)
            EXPECT_EQ(ObjectTexts(dpo, S("Multi1")).value(0), S("0,7500"));
            EXPECT_EQ(ObjectTexts(dpo, S("Multi6")).value(0), S("0,7500"));
            EXPECT_EQ(ObjectTexts(dpo, S("Multi5")).value(0), QString());
        }
        // the DOC form holds each copy once
        EXPECT_EQ(RowsText(*host.GetDocExport().DataSets[0], {S("kod")}), QStringList({S("A"), S("B"), S("C")}));
        // The 2015 packaging form hands over one data set more than the 2018 form, which has four.
        EXPECT_EQ(host.GetDocExport().DataSets.size(), 5u);
        // One live document carries a number: the next case's one of the year takes it.
        db.Execute(S(R"(UPDATE "dpo" SET "deleted"=-1 WHERE "id"=%1)").arg(id));
    }
    // a plastics line recycled by material: in the DPR only
    const int id = Document2015(S("2018"), true, {{1, 125, 0, 0}}); // 125 kg
    // The line has recycling type 0 and multimaterial 0. With an installation and the year 2018
    // the first copy is doubled here too, so index 2 below is copy "B".
    const TPreparedReport dpr = Print(id, true, 1);
    // A, A, B, C
    EXPECT_EQ(ObjectTexts(dpr, S("CopyMemo")).value(2), S("przeznaczony dla prowadzącego recykling"));
    EXPECT_EQ(ObjectTexts(dpr, S("TitleMemo")).value(0), S("DOKUMENT POTWIERDZAJĄCY RECYKLING ODPADÓW OPAKOWANIOWYCH"));
    EXPECT_EQ(ObjectTexts(dpr, S("LineMass")).value(0), S("0,1250"));
    // The mark comes from the line, which Document2015 stores as communal, while the document's
    // own flag is 0.
    EXPECT_EQ(ObjectTexts(dpr, S("LineCommunal")).value(0), S("x"));
    // The recovery confirmation leaves the recycled line out, so its empty-table caption stands
    // once on each of the four pages.
    const TPreparedReport dpo = Print(id, false, 1);
    EXPECT_EQ(ObjectTexts(dpo, S("NoLinesCaption1")).size(), 4);
    KeepFirstPage(dpr, S("dpr_15_pack"));
    const QString text = ExportedDocText(S("dpr_15_pack.rtf"));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(S("<<"))) << text.toStdString();
}

// Every form prints its lines' masses in Mg: the forms before 2018 keep kg
// (1000 kg is 1 Mg), the 2018 form Mg. A recycled line (R3) and one recovered
// by R1 of 1 Mg each; every printed line, whichever the form chooses, is 1 Mg.
TEST_F(DpoPrint, EveryFormPrintsTheLinesMassInMg)
{
    UsePeriod(S("2016"));
    const struct
    {
        int version;
        const char *mass; // as the form keeps it
    } cases[] = {{0, "1000"}, {1, "1000"}, {2, "1000"}, {3, "1"}};
    for (const auto &c : cases) {
        // The version also serves as the document number, so the four live documents of this
        // period do not share one.
        const int dpo =
            Row(S("dpo"),
                S(R"("dpo_number", "dpr_number", "department_id", "period_id", "contrahent_id", "dpo_type", )"
                  R"("kind", "document_version", "quarter", "communal", "deleted")"),
                S("'DPO/%1', 'DPR/%1', %2, %3, %4, 0, 0, %1, 0, 0, 0")
                    .arg(c.version)
                    .arg(DepartmentId)
                    .arg(PeriodIdOf(S("2016")))
                    .arg(Firm(S("Producent"))));
        // The method ids belong to rows already in the database and are not inserted here. Each
        // pair joins a recycling type with a method, so both kinds of confirmation find a line to
        // print.
        for (const auto &[recycling, method] : {std::pair{0, 4103}, std::pair{2, 4101}})
            Row(S("dpo_element"),
                S(R"("dpo_id", "wastecode_id", "packaging_type", "recycling_type", "recycling_method_id", )"
                  R"("received_mass", "recycled_mass", "type", "multimaterial", "deleted")"),
                S("%1, %2, 1, %3, %4, %5, %5, 0, 0, 0")
                    .arg(dpo)
                    .arg(Code(S("15 01 02")))
                    .arg(recycling)
                    .arg(method)
                    .arg(QLatin1String(c.mass)));
        for (const bool dpr : {false, true}) {
            const QStringList masses = ObjectTexts(Print(dpo, dpr, c.version), S("LineMass"));
            // Without this an empty list would pass, as the loop below would check nothing.
            ASSERT_FALSE(masses.isEmpty()) << c.version << dpr;
            // A mass left in kg would print as 1000,0000, and a 2018 mass divided by mistake as
            // 0,0010.
            for (const QString &mass : masses)
                EXPECT_EQ(mass, S("1,0000")) << "form " << c.version << (dpr ? " DPR" : " DPO");
        }
    }
}

// The form up to 2014 and the 2015 form for other waste: each query's choice of lines, summed by code and
// method; the packaging table or "Nie dotyczy" by the received total.
TEST_F(DpoPrint, TheOlderFormsChooseTheirLinesByTypeAndMethod)
{
    UsePeriod(S("2014"));
    // Stored as version 0 but printed below as version 2 as well, so differences between the
    // results come from the form's choice of lines and not from the data.
    const int dpo = Row(S("dpo"),
                        S(R"("dpo_number", "dpr_number", "department_id", "period_id", "contrahent_id", "dpo_type", )"
                          R"("kind", "document_version", "quarter", "communal", "deleted")"),
                        S("'DPO/1', 'DPR/1', %1, %2, %3, 0, 0, 0, 0, 0, 0")
                            .arg(DepartmentId)
                            .arg(PeriodIdOf(S("2014")))
                            .arg(Firm(S("Producent"))));
    // The recycling type is passed as SQL text because the lines of type 1 need NULL there, which
    // a number could not express.
    const auto line = [&](const char *code, int type, const QString &recycling, int method, const char *mass,
                          int deleted = 0) {
        Row(S("dpo_element"),
            S(R"("dpo_id", "wastecode_id", "packaging_type", "recycling_type", "recycling_method_id", )"
              R"("received_mass", "type", "deleted")"),
            S("%1, %2, 0, %3, %4, %5, %6, %7")
                .arg(dpo)
                .arg(Code(QLatin1String(code)))
                .arg(recycling)
                .arg(method)
                .arg(QLatin1String(mass))
                .arg(type)
                .arg(deleted));
    };
    // The lines and the summary keep kg, the form prints Mg.
    line("15 01 02", 0, S("0"), 4103, "1500");
    // Shares its code with the next line but not its method, so the two must stay separate rows
    // where a form prints both.
    line("16 01 03", 1, S("NULL"), 4101, "500");
    line("16 01 03", 1, S("NULL"), 4103, "250");
    // Deleted, with the code and method of the line above. Were it included, that row would print
    // 7,2500 instead of 0,2500.
    line("16 01 03", 1, S("NULL"), 4103, "7000", 1);
    // The summary is in kg too: v_28 of 1000 is expected as 1,0000 on the version 0 recycling
    // confirmation.
    Row(S("dpo_summary"), S(R"("dpo_id", "v_98", "v_28", "v_18")"), S("%1, 2000, 1000, 0").arg(dpo));
    // The symbols are read from the database, so the expected rows hold whatever the method table
    // contains.
    const QString r1 = db.ScalarText(S(R"(SELECT "symbol" FROM "recycling_method" WHERE "id" = 4101)"));
    const QString r3 = db.ScalarText(S(R"(SELECT "symbol" FROM "recycling_method" WHERE "id" = 4103)"));
    // Version 0 prints the three live lines for recovery, while version 2 keeps only the one with
    // method 4101. For recycling both versions take the two lines with method 4103, whatever their
    // type. "Nie dotyczy" is expected once per copy, and only on the version 0 recovery form.
    const struct
    {
        int version;
        bool dpr;
        const char *title;
        QStringList lines; // code method mass, of the first copy
        QStringList notApplicable;
    } cases[] = {
        {0,
         false,
         "DOKUMENT POTWIERDZAJĄCY ODZYSK",
         {S("15 01 02 %1 1,5000").arg(r3), S("16 01 03 %1 0,5000").arg(r1), S("16 01 03 %1 0,2500").arg(r3)},
         {S("Nie dotyczy"), S("Nie dotyczy"), S("Nie dotyczy")}},
        {0,
         true,
         "DOKUMENT POTWIERDZAJĄCY RECYKLING",
         {S("15 01 02 %1 1,5000").arg(r3), S("16 01 03 %1 0,2500").arg(r3)},
         {}},
        {2, false, "DOKUMENT POTWIERDZAJĄCY ODZYSK", {S("16 01 03 %1 0,5000").arg(r1)}, {}},
        {2,
         true,
         "DOKUMENT POTWIERDZAJĄCY RECYKLING",
         {S("15 01 02 %1 1,5000").arg(r3), S("16 01 03 %1 0,2500").arg(r3)},
         {}},
    };
    for (const auto &c : cases) {
        const TPreparedReport document = Print(dpo, c.dpr, c.version);
        const std::string where = std::to_string(c.version) + (c.dpr ? " DPR" : " DPO");
        EXPECT_EQ(document.Pages().size(), 3u) << where;
        // Index 2 is the third copy, so the title is known to be repeated to the last page.
        EXPECT_EQ(ObjectTexts(document, S("TitleMemo")).value(2), QString::fromUtf8(c.title)) << where;
        const QStringList codes = ObjectTexts(document, S("LineCode"));
        const QStringList methods = ObjectTexts(document, S("LineMethod"));
        const QStringList masses = ObjectTexts(document, S("LineMass"));
        QStringList lines;
        // The lists cover three identical copies, so a third of them is the first copy: nine codes
        // give three rows. Code, method and mass are joined by position, and a shorter list adds
        // an empty text, which shows up as a difference.
        for (int i = 0; i < codes.size() / 3; ++i)
            lines << codes[i] + QLatin1Char(' ') + methods.value(i) + QLatin1Char(' ') + masses.value(i);
        EXPECT_EQ(lines, c.lines) << where;
        EXPECT_EQ(ObjectTexts(document, S("NotApplicable")), c.notApplicable) << where;
        // The form up to 2014 passes one data set more than the 2015 form for other waste.
        EXPECT_EQ(host.GetDocExport().DataSets.size(), c.version == 0 ? 4u : 3u) << where;
        const QString text = ExportedDocText(S("dpo-%1.rtf").arg(c.version));
        EXPECT_FALSE(text.isEmpty()) << where;
        EXPECT_FALSE(text.contains(S("<<"))) << where;
        if (c.version == 0 && c.dpr) {
            EXPECT_EQ(ObjectTexts(document, S("V28")).value(0), S("1,0000"));
            KeepFirstPage(document, S("dpr"));
        }
        if (c.version == 2 && !c.dpr)
            KeepFirstPage(document, S("dpo_15_prod"));
    }
}

} // namespace
