// The DPU document on a test database: the producer, the collector or the
// incinerator by who issued it, the preparing person, the disposed waste and
// the places it came from; several documents into one preview, one document
// into its PDF file.
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "CardPrintFixture.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "TestText.h"

#include <QDir>

namespace {

// Builds DPU documents in a test database, prints them through RunDpuReport and reads the result
// back as page text, as exported DOC text or as a PDF file. The constructor stores the firms,
// their places and the two persons once, and the ids it keeps are what Document and Line later
// point to. A test calls Document first, gives its id to Line for the waste rows, then passes the
// same id through Selected into the report parameter. The parameter carries no waste lines, so
// what prints about them has to come from the stored rows.
class DpuPrint : public CardPrintTest
{
protected:
    DpuPrint()
    {
        producer = Firm(S("Szpital Kliniczny im. Jana"), S("Szpitalna"), S("20-100"), S("Lublin"), S("431000111"));
        collector = Firm(S("MED-ZBIÓRKA Sp. z o.o."), S("Zbożowa"), S("21-500"), S("Biała Podlaska"), S("431000222"));
        recycler = Firm(S("Spalarnia Odpadów Medycznych S.A."), S("Piecowa"), S("22-100"), S("Chełm"), S("431000333"));
        // The place has another street and town than the firm's seat (Kominowa in Rejowiec against
        // Piecowa in Chełm), so the printed address shows which of the two rows was used.
        recyclerPlace = Row(
            S("contrah_dep"),
            S(R"("contrahent_id", "name", "street", "house_nr", "postal_code", "city", )"
              R"("voivodship_id", "deleted")"),
            S("%1, 'Zakład 2', 'Kominowa', '9', '22-110', 'Rejowiec', %2, 0").arg(recycler).arg(VoivodshipLubelskie));
        // One person hangs on the company and the other on the incinerator's contractor row.
        // Document picks between them by type, so the printed name tells whose person was taken.
        ownPerson = Row(S("person"), S(R"("company_id", "name", "surname", "phone", "email", "deleted")"),
                        S("%1, 'Ewa', 'Lis', '81 100 20 30', 'ewa@firma.pl', 0").arg(CompanyId));
        recyclerPerson = Row(S("person"), S(R"("contrahent_id", "name", "surname", "phone", "deleted")"),
                             S("%1, 'Adam', 'Piec', '82 500 60 70', 0").arg(recycler));
        // The ward belongs to the producer, as the place where waste arose. Its street occurs in
        // no other row here, which lets a test count how often the place prints.
        ward = Row(S("contrah_dep"),
                   S(R"("contrahent_id", "name", "street", "house_nr", "flat_nr", "postal_code", "city", )"
                     R"("voivodship_id", "commune_id", "deleted")"),
                   S("%1, 'Oddział zakaźny', 'Chorobowa', '3', '2', '20-150', 'Lublin', %2, %3, 0")
                       .arg(producer)
                       .arg(VoivodshipLubelskie)
                       .arg(CommuneTerespol));
        // MIN yields a single id even if the dictionary holds this code in more than one row.
        code = int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code" = '18 01 03*')")));
    }
    // Stores a contractor and returns its id. The BDO number is derived from the REGON by five
    // leading zeros, so 431000333 gives 00000431000333, and the short name is the first 20
    // characters of the full one.
    int Firm(const QString &name, const QString &street, const QString &postal, const QString &city,
             const QString &regon)
    {
        return Row(S("contrahent"),
                   S(R"("company_id", "short_name", "longname", "street", "house_nr", "postal_code", "city", "regon", )"
                     R"("bdo_number", "voivodship_id", "kind", "deleted")"),
                   S("%1, '%2', '%3', '%4', '1', '%5', '%6', '%7', '00000%7', %8, 0, 0")
                       .arg(CompanyId)
                       .arg(name.left(20), name, street, postal, city, regon)
                       .arg(VoivodshipLubelskie));
    }
    // Stores a document header and returns its id. Type 0 fills the collector and the company's
    // own person and leaves the recycler columns NULL; type 1 fills the recycler, its place and
    // its person and leaves the collector NULL. The month counts from 1 and the date is the 5th of
    // the month after it: 3 gives 2024-04-05. Month 12 would give a thirteenth month, so callers
    // stay within 1 to 11.
    int Document(const QString &number, int type, int month)
    {
        // Each arg call replaces the lowest placeholder number still left, so the chain must keep
        // the order of %1 to %12, which is also the order of the columns.
        return Row(S("dpu"),
                   S(R"("dpu_number", "dpu_type", "date", "producer_id", "collector_id", "recycler_id", )"
                     R"("recycler_dep_id", "month", "department_id", "period_id", "voivodship_id", "person_id", )"
                     R"("deleted")"),
                   S("'%1', %2, '2024-%3-05', %4, %5, %6, %7, %8, %9, %10, %11, %12, 0")
                       .arg(number)
                       .arg(type)
                       .arg(month + 1, 2, 10, QLatin1Char('0'))
                       .arg(producer)
                       .arg(type == 0 ? QString::number(collector) : S("NULL"))
                       .arg(type == 1 ? QString::number(recycler) : S("NULL"))
                       .arg(type == 1 ? QString::number(recyclerPlace) : S("NULL"))
                       .arg(month)
                       .arg(DepartmentId)
                       .arg(PeriodIdOf(S("2024")))
                       .arg(VoivodshipLubelskie)
                       .arg(type == 1 ? recyclerPerson : ownPerson));
    }
    // Adds a waste row to a stored document. The monthly flag is written as -1 or 0 and goes to
    // both the bag and the disposal columns, while the KPO date stays a dated one. A place of 0 is
    // stored as NULL, meaning the row names no place.
    void Line(int document, const QString &kpo, double mass, bool monthly, int place)
    {
        Row(S("dpu_element"),
            S(R"("dpu_id", "kpo_number", "wastecode_id", "mass", "bag_monthly", "bag_date", "bag_month", )"
              R"("kpo_monthly", "kpo_date", "kpo_month", "disposal_monthly", "disposal_date", "disposal_month", )"
              R"("contrah_dep_id", "deleted")"),
            S("%1, '%2', %3, %4, %5, '2024-03-01', 'marzec', 0, '2024-03-12', 'marzec', %5, '2024-03-20', "
              "'marzec', %6, 0")
                .arg(document)
                .arg(kpo)
                .arg(code)
                .arg(mass)
                .arg(monthly ? -1 : 0)
                .arg(place ? QString::number(place) : S("NULL")));
    }
    // Joins the pages with a blank and collapses runs of white space, so an expected text is found
    // even where the layout broke it between words or put it on a later page.
    static QString AllPages(const TPreparedReport &document)
    {
        QString text;
        for (int page = 0; page < document.PageCount(); ++page)
            text += document.PageText(page) + QLatin1Char(' ');
        return text.simplified();
    }
    // Makes a ticked list entry for a stored document, with its id, voivodship and date but
    // neither number nor lines. The date is fixed at 5 April 2024, the one Document stores for
    // month 3.
    TDpuPtr Selected(int id)
    {
        auto document = std::make_shared<TDpu>();
        document->Id = id;
        document->Selected = true;
        document->voivodship = std::make_shared<TVoivodship>();
        document->voivodship->Id = VoivodshipLubelskie;
        document->date = QDate(2024, 4, 5);
        return document;
    }

    int producer = 0, collector = 0, recycler = 0, recyclerPlace = 0, ownPerson = 0, recyclerPerson = 0, ward = 0,
        code = 0;
};

TEST_F(DpuPrint, TheIncineratorsDocumentNamesTheCollectorAndTheWasteWithItsPlaces)
{
    const int document = Document(S("12/2024"), 0, 3);
    // The two rows take opposite branches: the first is monthly and has a place, the second is
    // dated and has none. The disposal date 2024-03-20 can therefore come from the second row
    // only, and the street Chorobowa from the first only.
    Line(document, S("KPO/7/2024"), 0.25, true, ward);
    Line(document, S("KPO/8/2024"), 0.125, false, 0);
    TDpuReportParameter parameter;
    parameter.Dpus = {Selected(document)};
    RunDpuReport(parameter);
    // An assertion, not an expectation, because the next line reads shown[0] and must not run on
    // an empty list.
    ASSERT_EQ(shown.size(), 1u);
    const QString text = AllPages(shown[0]);
    for (const QString &expected :
         {S("DOKUMENT POTWIERDZAJĄCY UNIESZKODLIWIENIE ZAKAŹNYCH ODPADÓW MEDYCZNYCH"), S("12/2024"), S("marzec"),
          S("Lubelski Wojewódzki Inspektorat Ochrony Środowiska"), S("Szpital Kliniczny im. Jana"),
          S("REGON: 431000111"), S("MED-ZBIÓRKA Sp. z o.o."), S("Biała Podlaska"), S("Ewa Lis"), S("81 100 20 30"),
          S("KPO/7/2024"), S("0,2500"), S("0,1250"), S("2024-03-12"), S("2024-03-20"), S("Chorobowa")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The monthly bag date prints as its month; the place table holds the ward only.
    EXPECT_EQ(text.count(S("Chorobowa")), 1) << text.toStdString();
    KeepFirstPage(shown[0], S("dpu"));
    // The DOC form holds what the preview shows.
    const QString doc = ExportedDocText(S("dpu.rtf"));
    // Checked after the export, so a message raised while writing the DOC form fails the test too.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(S("\n")).toStdString();
    EXPECT_FALSE(doc.contains(S("<<"))) << doc.toStdString();
    for (const QString &expected :
         {S("12/2024"), S("Szpital Kliniczny im. Jana"), S("REGON: 431000111"), S("REGON: 431000222"), S("Ewa Lis"),
          S("81 100 20 30"), S("KPO/7/2024"), S("KPO/8/2024"), S("0,2500"), S("0,1250"), S("2024-03-12"),
          S("2024-03-20"), S("Chorobowa")})
        EXPECT_TRUE(doc.contains(expected)) << expected.toStdString() << "\n" << doc.toStdString();
}

TEST_F(DpuPrint, TheCollectorsDocumentPrintsTheIncineratorsChosenPlace)
{
    const int document = Document(S("13/2024"), 1, 3);
    Line(document, S("KPO/9/2024"), 0.5, false, 0);
    TDpuReportParameter parameter;
    parameter.Dpus = {Selected(document)};
    RunDpuReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    const QString text = AllPages(shown[0]);
    // The long number is the BDO number Firm derived from the REGON. Kominowa and Rejowiec come
    // from the chosen place, and Adam Piec is the contractor's person that type 1 selects.
    for (const QString &expected : {S("Spalarnia Odpadów Medycznych S.A."), S("REGON: 431000333"), S("00000431000333"),
                                    S("Kominowa"), S("Rejowiec"), S("Adam Piec")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(S("Piecowa"))) << "the incinerator's seat is not its chosen place";
}

TEST_F(DpuPrint, EachDocumentGoesIntoAFreePdfFile)
{
    const int first = Document(S("14/2024"), 0, 3);
    Line(first, S("KPO/10/2024"), 0.5, false, 0);
    const QString file = QDir(folder.Path()).filePath(S("dpu 14 2024.pdf"));
    // Both runs ask for the same file name. The second finds it taken and has to write "dpu 14
    // 2024 (1).pdf" beside it.
    for (int run = 0; run < 2; ++run) {
        TDpuReportParameter parameter;
        parameter.Dpus = {Selected(first)};
        parameter.PdfFileName = file;
        RunDpuReport(parameter);
    }
    // Printing into a PDF file opens no preview.
    EXPECT_TRUE(shown.empty());
    // Sorted by name the numbered file comes first, because a blank sorts before a full stop.
    EXPECT_EQ(QDir(folder.Path()).entryList({S("dpu*.pdf")}, QDir::Files, QDir::Name),
              (QStringList{S("dpu 14 2024 (1).pdf"), S("dpu 14 2024.pdf")}));
    EXPECT_TRUE(PdfText(file).contains(S("KPO/10/2024")));

    // Documents not selected are left out; two selected go into one preview.
    const int second = Document(S("15/2024"), 0, 4);
    TDpuReportParameter parameter;
    TDpuPtr skipped = Selected(first);
    skipped->Selected = false;
    // The unticked entry stands first and has the id of document 14/2024. Were it printed, page 0
    // would show that number instead of 15/2024. The other two are listed against the order of
    // their numbers, so the checks below also prove that the preview follows the list.
    parameter.Dpus = {skipped, Selected(second), Selected(first)};
    RunDpuReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    // Only a lower limit, since a document may take more than one page; for the same reason
    // 14/2024 is looked for on the last page and not on page 1.
    ASSERT_GE(shown[0].PageCount(), 2);
    EXPECT_TRUE(shown[0].PageText(0).contains(S("15/2024")));
    EXPECT_TRUE(shown[0].PageText(shown[0].PageCount() - 1).contains(S("14/2024")));
}

} // namespace
