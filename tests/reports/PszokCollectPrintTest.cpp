// The receipt form of a PSZOK delivery on a test database: the receipt with
// its contractor and commune, its live register entries and their total; a
// user's copy of the form prints in its place.
#include "ApplicationSettingsUnit.h"
#include "CardPrintFixture.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

#include <QDir>
#include <QFile>

namespace {

// Fixture that saves one complete receipt through Receipt(), which both tests then print by its
// id. Its figures agree by design: the two live entries, 1.25 and 0.5, make up the 1.75 stored on
// the receipt.
class PszokCollectPrint : public CardPrintTest
{
protected:
    int Receipt()
    {
        // The flat number is left empty on purpose, so that the address has to print as "Lipowa 5"
        // without a slash after it.
        const int person =
            Row(S("contrahent"),
                S(R"("company_id", "short_name", "longname", "street", "house_nr", "flat_nr", )"
                  R"("postal_code", "city", "doc_number", "kind", "deleted")"),
                S("%1, 'Nowak', 'Jan Nowak', 'Lipowa', '5', '', '20-100', 'Lublin', 'ABC123456', 0, 0").arg(CompanyId));
        // The commune is taken from the rows already in the database. MIN gives one id even when
        // several communes share the name.
        const int commune = int(db.Scalar(S(R"(SELECT MIN("id") FROM "adm_commune" WHERE "name"='Lublin')")));
        const int receipt = Row(S("pszok_collect"),
                                S(R"("department_id", "period_id", "commune_id", "contrahent_id", "number", "date", )"
                                  R"("mass", "keo_type", "deleted")"),
                                S("%1, %2, %3, %4, 'PSZOK/7/2024', '2024-05-06', 1.75, 2, 0")
                                    .arg(DepartmentId)
                                    .arg(PeriodIdOf(S("2024")))
                                    .arg(commune)
                                    .arg(person));
        const int card = KeoRow(S("KEOK/1"));
        // The extra columns and values start with a comma because they continue the lists that
        // EntryRow writes itself. pszok_collect_id ties the entry to the receipt.
        EntryRow(card, 2, S("2024-05-06"), S(R"(, "received_mass", "pszok_collect_id")"), S(", 1.25, %1").arg(receipt));
        EntryRow(card, 2, S("2024-05-06"), S(R"(, "received_mass", "pszok_collect_id")"), S(", 0.5, %1").arg(receipt));
        const int deleted = EntryRow(card, 2, S("2024-05-06"), S(R"(, "received_mass", "pszok_collect_id")"),
                                     S(", 9, %1").arg(receipt));
        // The third entry is saved like the others and then marked as removed. Its 9 would raise
        // the sum to 10.75 if it were counted.
        db.Execute(S(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "id"=%1)").arg(deleted));
        return receipt;
    }
};

TEST_F(PszokCollectPrint, TheReceiptWithItsLiveEntriesAndTheirSum)
{
    TPszokCollectReportParameter parameter;
    parameter.PszokCollectId = Receipt();
    RunPszokCollectReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].PageText(0);
    for (const QString &expected :
         {S("FORMULARZ PRZYJĘCIA ODPADOW KOMUNALNYCH DO PSZOK"), S("PSZOK/7/2024"), S("Gmina: Lublin"), S("Jan Nowak"),
          S("Lipowa 5"), S("Lublin 20-100"), S("ABC123456"), S("1,2500"), S("0,5000"), S("Suma"), S("1,7500"),
          S("Podpis przyjmującego odpady:"), S("Podpis osoby przekazującej odpady:")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The deleted entry is left out; without a flat number no slash.
    EXPECT_FALSE(text.contains(S("9,0000")));
    // Guards the empty flat number: the check for "Lipowa 5" above would also pass on "Lipowa 5/".
    EXPECT_FALSE(text.contains(S("Lipowa 5/")));
    KeepFirstPage(shown[0], S("pszok_collect"));
}

TEST_F(PszokCollectPrint, TheUsersCopyPrintsInPlaceOfTheForm)
{
    // The data folder is set before the report runs, since the user's copy is looked for in its
    // reports subfolder. The file name is that of the form with "_custom" added.
    Settings().DataFolder = folder.Path() + QLatin1Char('/');
    QDir().mkpath(folder.Path(S("reports")));
    QFile copy(folder.Path(S("reports/pszok_collect_custom.xml")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // The copy is a minimal form with one text and one field, so the title of the standard form
    // cannot appear in it. The field in square brackets is replaced by the receipt's id, which
    // shows that the copy gets the report's data too.
    copy.write(QByteArrayLiteral("<report name=\"moja\"><page name=\"P\"><band kind=\"title\" name=\"T\" "
                                 "height=\"5\"><text name=\"M\" width=\"100\" height=\"5\">Moje przyjęcie "
                                 "[pszok_collect_id]</text></band></page></report>"));
    // Closing writes out what QFile still holds in its buffer; without it the report could read an
    // incomplete file.
    copy.close();
    TPszokCollectReportParameter parameter;
    parameter.PszokCollectId = Receipt();
    RunPszokCollectReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].PageText(0);
    EXPECT_TRUE(text.contains(S("Moje przyjęcie %1").arg(parameter.PszokCollectId))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("FORMULARZ")));
}

} // namespace
