// The metal receipt form on a test database: the template of the year and
// of the choice (form or confirmation), the person from the contractor or
// from the form, the items each template lists, and the DOC form.
#include "ApplicationSettingsUnit.h"
#include "CardPrintFixture.h"
#include "PrintFpomReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

#include <QDir>
#include <QFile>

namespace {

// Checks the rule that picks the template of the metal receipt form, then prints stored forms and
// searches their first page and the DOC export. The rule is tested on its own by year and choice;
// the fixture below supplies a form with mixed entries for the printed cases. Form stores the data
// and returns an id, and Printed turns that id and the choice into page text, leaving the report
// in shown for what follows.
TEST(FpomTemplates, TheYearAndTheChoiceDecideTheTemplate)
{
    struct TCase
    {
        int year;
        bool confirmation;
        const char *name;
    };
    // The border lies between 2013 and 2014. Up to 2013 the confirmation flag changes nothing;
    // from 2014 it decides between "fpom_14" and "fpom_all".
    const TCase cases[] = {{2009, false, "fpom"},    {2013, false, "fpom"},    {2013, true, "fpom"},
                           {2014, false, "fpom_14"}, {2014, true, "fpom_all"}, {2019, false, "fpom_14"},
                           {2026, false, "fpom_14"}, {2026, true, "fpom_all"}};
    for (const TCase &c : cases)
        EXPECT_EQ(FpomTemplateName(c.year, c.confirmation), QLatin1String(c.name)) << c.year << " " << c.confirmation;
}

class FpomPrint : public CardPrintTest
{
protected:
    // A form of the year with a contractor (else the person on the form) and
    // its entries: scrap of a form (kind 6), another raw material (kind 2),
    // scrap of a scrap document (kind 2 marked 2) and a deleted one.
    int Form(const QString &year, bool withContrahent)
    {
        // The contractor is stored in both cases, but the form refers to it only when asked.
        // Otherwise contrahent_id is NULL and the person's data written on the form itself has to
        // print.
        const int person =
            Row(S("contrahent"),
                S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", )"
                  R"("postal_code", "city", "doc_number", "pesel", "kind", "deleted")"),
                S("%1, 'Nowak', 'Jan Nowak', 'Lipowa', '5', '2', '20-100', 'Lublin', 'ABC123456', '80010112345', 1, 0")
                    .arg(CompanyId));
        // The form always carries Anna Kowalska's data, also when it points to Jan Nowak, so the
        // printed name shows which source was used. Its stored value, 30.5, differs on purpose
        // from the 30.75 its entries add up to.
        const int form = Row(S("fpom"),
                             S(R"("department_id", "period_id", "contrahent_id", "number", "date", "surname", )"
                               R"("address1", "address2", "pesel", "document_number", "company_data", "source", )"
                               R"("comment", "mass", "waste_value", "deleted")"),
                             S("%1, %2, %3, 'FPOM/3/%4', '%4-05-06', 'Anna Kowalska', 'Polna 1', '21-500 Biała', "
                               "'90020212345', 'XYZ987654', 'Złomex Biała', 'gospodarstwo domowe', 'bez uwag', 0.06, "
                               "30.5, 0")
                                 .arg(DepartmentId)
                                 .arg(PeriodIdOf(year))
                                 .arg(withContrahent ? QString::number(person) : S("NULL"))
                                 .arg(year));
        const int card = KeoRow(S("KEO/1"), year);
        // Adds an entry tied to the form and returns its id. Each one is worth 10.25, so the
        // printed value gives away how many were listed: two make 20,50 and three make 30,75.
        const auto entry = [&](int type, int exemptType, const QString &mass, const QString &origin) {
            return EntryRow(
                card, type, S("%1-05-06").arg(year),
                S(R"(, "received_mass", "waste_value", "waste_origin", "collected_exempt_type", "fpom_id")"),
                S(", %1, 10.25, '%2', %3, %4").arg(mass, origin).arg(exemptType).arg(form));
        };
        // The masses tell the lists apart: the scrap alone is 0.0125 + 0.0275 = 0.0400, and with
        // the waste paper it is 0.0600.
        entry(6, 0, S("0.0125"), S("puszki"));
        entry(2, 3, S("0.0200"), S("makulatura"));
        entry(2, 2, S("0.0275"), S("rury"));
        // Stored like the others and flagged afterwards. Its mass of 9 would swamp both sums if
        // the flag were ignored.
        db.Execute(S(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "id"=%1)").arg(entry(6, 0, S("9"), S("stare"))));
        return form;
    }
    // Clears the earlier previews first, so shown[0] is the report just run, and returns its first
    // page. If nothing was shown the text is empty, which fails the caller's searches for expected
    // texts.
    QString Printed(int form, bool confirmation)
    {
        TFPomReportParameter parameter;
        parameter.FpomId = form;
        parameter.All = confirmation;
        shown.clear();
        RunFpomReport(parameter);
        return shown.empty() ? QString() : shown[0].PageText(0);
    }
};

TEST_F(FpomPrint, TheFormListsTheScrapAndTheConfirmationEveryItem)
{
    const int form = Form(S("2024"), true);
    const QString text = Printed(form, false);
    // "Lipowa 5/2" is put together from the street, house and flat columns, and the sums cover the
    // two scrap entries only.
    for (const QString &expected : {S("FORMULARZ PRZYJĘCIA ODPADÓW METALI"), S("FPOM/3/2024"), S("Jan Nowak"),
                                    S("Lipowa 5/2"), S("20-100 Lublin"), S("ABC123456"), S("gospodarstwo domowe"),
                                    S("puszki"), S("rury"), S("0,0125"), S("0,0275"), S("Suma"), S("0,0400"),
                                    S("20,50"), S("Oświadczam, że odpad stanowi moją własność"), S("Uwagi: bez uwag")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(S("makulatura"))) << "another raw material is no scrap";
    EXPECT_FALSE(text.contains(S("Anna Kowalska"))) << "the contractor is the person";
    EXPECT_FALSE(text.contains(S("stare")));
    // The picture and the DOC text are taken before the confirmation is printed, because Printed
    // empties shown.
    KeepFirstPage(shown[0], S("fpom_14"));
    const QString doc = ExportedDocText(S("fpom_14.rtf"));
    EXPECT_TRUE(doc.contains(S("Jan Nowak")) && doc.contains(S("rury")) && !doc.contains(S("makulatura")))
        << doc.toStdString();

    const QString confirmation = Printed(form, true);
    for (const QString &expected :
         {S("POTWIERDZENIE PRZYJĘCIA ODPADÓW"), S("puszki"), S("makulatura"), S("rury"), S("0,0600"), S("30,75")})
        EXPECT_TRUE(confirmation.contains(expected)) << expected.toStdString() << "\n" << confirmation.toStdString();
    // The confirmation does not mention the identity card.
    EXPECT_FALSE(confirmation.contains(S("dowodu osobistego")));
    KeepFirstPage(shown[0], S("fpom_all"));
}

TEST_F(FpomPrint, AFormBefore2014NamesThePersonOfTheFormAndEveryItem)
{
    // The current period is moved to 2013 as well, so that it agrees with the period the form is
    // stored in.
    UsePeriod(S("2013"));
    const int form = Form(S("2013"), false);
    // The confirmation is asked for on purpose: in 2013 the choice has no effect, so the old form
    // must print, with every undeleted entry on it.
    const QString text = Printed(form, true);
    for (const QString &expected :
         {S("Formularz przyjęcia odpadów metali"), S("Anna Kowalska"), S("Polna 1"), S("21-500 Biała"),
          S("90020212345"), S("XYZ987654"), S("Złomex Biała"), S("puszki"), S("makulatura"), S("rury")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(S("POTWIERDZENIE")));
    KeepFirstPage(shown[0], S("fpom"));
    const QString doc = ExportedDocText(S("fpom.rtf"));
    EXPECT_TRUE(doc.contains(S("XYZ987654")) && doc.contains(S("makulatura"))) << doc.toStdString();
}

TEST_F(FpomPrint, TheUsersCopyStandsForTheFormOnlyNeverForTheConfirmation)
{
    Settings().DataFolder = folder.Path() + QLatin1Char('/');
    QDir().mkpath(folder.Path(S("reports")));
    // The copy takes the template's name with "_custom" added and lies in the reports folder under
    // the data folder.
    QFile copy(folder.Path(S("reports/fpom_14_custom.xml")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // A minimal report with one text field. The expression in brackets must come out as the form's
    // id, which proves that the copy is filled with the report's values and not just displayed.
    copy.write(QByteArrayLiteral("<report name=\"moj\"><page name=\"P\"><band kind=\"title\" name=\"T\" "
                                 "height=\"5\"><text name=\"M\" width=\"100\" height=\"5\">Mój formularz "
                                 "[fpom_id]</text></band></page></report>"));
    // Closing writes out the buffered bytes; the report that reads the file next could otherwise
    // find it incomplete.
    copy.close();
    const int form = Form(S("2024"), true);
    EXPECT_TRUE(Printed(form, false).contains(S("Mój formularz %1").arg(form)));
    // The confirmation prints from "fpom_all", a name the copy does not bear, so the user's text
    // must not replace it.
    const QString confirmation = Printed(form, true);
    EXPECT_TRUE(confirmation.contains(S("POTWIERDZENIE PRZYJĘCIA ODPADÓW"))) << confirmation.toStdString();
}

} // namespace
