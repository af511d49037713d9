// The invoice printout: the form chosen by the first invoice's sale date or
// kind, the lines and VAT summary it prints, its copies and titles, and the
// PDF file; page 1 of each form is its picture in docs/screens.
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansInvoices.h"
#include "CardPrintFixture.h"
#include "DocExportUnit.h"
#include "InvoiceAmountsUnit.h"
#include "PrintInvoiceReportUnit.h"
#include "PrintReportUnit.h"

#include <QFile>
#include <functional>

namespace {

// Stores invoices in a test database and prints them through RunInvoiceReport, then checks the
// form chosen, the amounts, the copies, the DOC export and the PDF files. Line computes the
// amounts of a line in memory, Invoice stores a whole invoice and hands back a bare list entry,
// and Parameter wraps such entries for the report. Since the entry has neither lines nor parties,
// the printed ones must come from the database by id. The previews gather in shown, so a test that
// prints more than once clears it in between.
class InvoicePrintTest : public CardPrintTest
{
protected:
    static constexpr int Rate23 = 9005;
    static constexpr int RateExempt = 9010;

    // The buyer and the exemption reason are stored first because the invoices refer to them by
    // id. The current period is 2020 unless a test changes it before it makes an invoice.
    InvoicePrintTest()
    {
        buyer = Row(QStringLiteral("contrahent"),
                    QStringLiteral("\"company_id\", \"short_name\", \"longname\", \"kind\", \"deleted\""),
                    QStringLiteral("199998, 'MPO', 'MPO Lublin Sp. z o.o.', 0, 0"));
        reason = Row(
            QStringLiteral("vat_ex"), QStringLiteral("\"short_name\", \"description\", \"vat_rate_id\", \"deleted\""),
            QStringLiteral("'art. 43', 'Zwolnienie: art. 43 ust. 1 pkt 21 ustawy o VAT', %1, 0").arg(RateExempt));
        UsePeriod(QStringLiteral("2020"));
    }

    // Builds the rate in memory without reading it from the dictionary, so the id, percentage and
    // description passed in have to belong together.
    TVatRatePtr Rate(int id, double percent, const char *description)
    {
        auto rate = std::make_shared<TVatRate>();
        rate->Id = id;
        rate->rate = percent;
        rate->description = QString::fromUtf8(description);
        return rate;
    }
    // The price type says whether the unit price is net or gross, and it must match the one
    // Invoice sets for its kind: net for kind 0, gross otherwise. The discount is a percentage.
    TInvoiceElementPtr Line(const char *name, double price, double count, double discount, const TVatRatePtr &rate,
                            int priceType)
    {
        auto line = std::make_shared<TInvoiceElement>();
        line->article_name = QString::fromUtf8(name);
        line->unit_name = QStringLiteral("Mg");
        line->unit_price = price;
        line->count = count;
        line->discount = discount;
        line->vat_rate = rate;
        // Comes last because it works from the price, count, discount and rate set above. A gross
        // price of 1500 x 2 less 10 % gives 2700.
        ComputeElementAmounts(*line, priceType, idtPercent);
        return line;
    }
    // An invoice of the buyer sold that day, stored with its lines.
    TInvoicePtr Invoice(const QString &number, const QDate &sold, int kind, std::vector<TInvoiceElementPtr> lines,
                        const std::function<void(TInvoice &)> &adjust = {})
    {
        auto invoice = std::make_shared<TInvoice>();
        invoice->company = Context().CurrentCompany;
        invoice->period = Context().CurrentPeriod;
        invoice->invoice_kind = kind;
        invoice->price_type = kind == 0 ? iptNet : iptGross;
        invoice->number = number;
        invoice->sell_date = sold;
        invoice->make_out_date = sold;
        invoice->payment_date = sold.addDays(14);
        invoice->make_out_place = QStringLiteral("Świdnik");
        invoice->make_out_person = QStringLiteral("Anna Nowak");
        invoice->com_name = QStringLiteral("Zakład \"Odzysk\" Sp. z o.o.");
        // A carriage return parts the street from the postal code and town.
        invoice->com_address = QStringLiteral("Lipowa 7/2\r21-040 Świdnik");
        invoice->com_nip = QStringLiteral("7120000000");
        invoice->con_name = QStringLiteral("MPO Lublin Sp. z o.o.");
        invoice->con_address = QStringLiteral("ul. Zemborzycka 38\r20-445 Lublin");
        invoice->con_nip = QStringLiteral("9460000000");
        invoice->contrahent = std::make_shared<TContrahent>();
        invoice->contrahent->Id = buyer;
        invoice->Elements = std::move(lines);
        invoice->Modified = true;
        // Runs after the defaults and before the store, so whatever a test changes here, such as
        // the currency or the margin procedure, reaches the database. An empty function is
        // skipped.
        if (adjust)
            adjust(*invoice);
        Dao().StoreInvoice(invoice);
        // As a list holds it: the header only, ticked.
        auto listed = std::make_shared<TInvoice>();
        // The id is copied after the store. The currency and the margin procedure are left out of
        // the entry, so a report that prints them has read the stored invoice.
        listed->Id = invoice->Id;
        listed->sell_date = invoice->sell_date;
        listed->invoice_kind = kind;
        listed->number = invoice->number;
        listed->Selected = true;
        return listed;
    }
    // Stores three lines, with the exempt one between two at 23 %. The 23 % lines hold separate
    // rate objects with the same id. Gross they come to 1097.78 + 375.00 + 3690.00 = 5162.78.
    TInvoicePtr VatInvoice(const QString &number, const QDate &sold)
    {
        auto exempt = Rate(RateExempt, 0, "zw.");
        auto line = Line("Najem kontenera KP-7", 150, 2.5, 0, exempt, iptNet);
        // Only the id of the reason is set; the wording that prints is the description stored in
        // the constructor.
        line->vat_ex = std::make_shared<TVatEx>();
        line->vat_ex->Id = reason;
        return Invoice(number, sold, 0,
                       {Line("Odbiór odpadów 20 03 01", 420, 2.125, 0, Rate(Rate23, 23, "23%"), iptNet), line,
                        Line("Transport", 1000, 3, 0, Rate(Rate23, 23, "23%"), iptNet)});
    }
    // The copies number is a choice and not a count: 1 is the original, 2 the copy, 3 both and 4 a
    // duplicate. The fixed duplicate date makes the title of choice 4 predictable.
    TInvoiceReportParameter Parameter(std::vector<std::shared_ptr<TInvoice>> invoices, int copies = 3)
    {
        TInvoiceReportParameter parameter;
        parameter.Invoices = std::move(invoices);
        parameter.Copies = copies;
        parameter.PrintTitles = true;
        parameter.DuplicateDate = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
        return parameter;
    }

    int buyer = 0;
    int reason = 0;
};

} // namespace

TEST_F(InvoicePrintTest, TheFormFollowsTheFirstInvoicesSaleDateOrKind)
{
    TInvoice invoice;
    // The last day of the older form; one day later the newer one applies.
    invoice.sell_date = QDate(2020, 9, 30);
    EXPECT_EQ(InvoiceTemplateOf(invoice), QStringLiteral("invoice_13"));
    invoice.sell_date = QDate(2020, 10, 1);
    EXPECT_EQ(InvoiceTemplateOf(invoice), QStringLiteral("invoice_20"));
    // The sale date is still 1 October 2020, so this shows that the margin kind takes precedence
    // over the date.
    invoice.invoice_kind = 1;
    EXPECT_EQ(InvoiceTemplateOf(invoice), QStringLiteral("invoice_margin"));

    // Quantities print with as few decimals as they need, a decimal comma and a no-break space
    // between thousands: 1234.5 becomes 1 234,5.
    const struct
    {
        double quantity;
        const char *text;
    } quantities[] = {{3, "3"},       {2.5, "2,5"},         {2.125, "2,125"},
                      {0.25, "0,25"}, {1000, "1\u00a0000"}, {1234.5, "1\u00a0234,5"}};
    for (const auto &q : quantities)
        EXPECT_EQ(FormatInvoiceQuantity(q.quantity), QString::fromUtf8(q.text)) << q.quantity;
}

// Sold on 30 September 2020: every ticked invoice on "invoice_13", the GTU column absent.
TEST_F(InvoicePrintTest, AListWhoseFirstInvoiceWasSoldOn30September2020PrintsOnTheFormOf2013)
{
    // The September invoice stands first and sets the form for the whole list. The October one,
    // which gets "invoice_20" when printed alone further down, follows it onto the older form.
    auto september = VatInvoice(QStringLiteral("1/09/2020"), QDate(2020, 9, 30));
    auto october = VatInvoice(QStringLiteral("1/10/2020"), QDate(2020, 10, 2));
    auto unticked = VatInvoice(QStringLiteral("2/10/2020"), QDate(2020, 10, 3));
    // Left in the list but not ticked, so two pages are expected and not three.
    unticked->Selected = false;
    TInvoiceReportParameter parameter = Parameter({september, october, unticked}, 1);
    RunInvoiceReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    // With several invoices in one preview the DOC export is marked "multi"; for a single invoice
    // it names that form's own RTF file.
    EXPECT_EQ(host.GetDocExport().Template, QStringLiteral("multi"));
    ASSERT_EQ(shown[0].PageCount(), 2);
    const QString first = shown[0].PageText(0);
    const QString second = shown[0].PageText(1);
    EXPECT_TRUE(first.contains(QStringLiteral("Faktura VAT nr: 1/09/2020"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Faktura VAT nr: 1/10/2020"))) << second.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("GTU"))) << first.toStdString();
    KeepFirstPage(shown[0], QStringLiteral("invoice_13"));

    shown.clear();
    parameter = Parameter({october});
    RunInvoiceReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(host.GetDocExport().Template, QStringLiteral("invoice_20.rtf"));
    EXPECT_TRUE(shown[0].PageText(0).contains(QStringLiteral("GTU")));
}

TEST_F(InvoicePrintTest, TheLinesAndSummaryPrintTheirAmountsAndAnExemptRateADash)
{
    auto invoice = VatInvoice(QStringLiteral("7/10/2020"), QDate(2020, 10, 7));
    TInvoiceReportParameter parameter = Parameter({invoice}, 1);
    RunInvoiceReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].PageText(0);
    // 420.00 x 2.125 = 892.50 net, 205.28 VAT; 375.00 exempt; 3 000.00 at 23 %.
    for (const char *expected :
         {"(oryginał)", "Sprzedawca:", "Nabywca:", "MPO Lublin Sp. z o.o.", "20-445 Lublin", "NIP: 9460000000",
          "Odbiór odpadów 20 03 01", "2,125", "2,5", "892,50", "375,00", "Zwolnienie: art. 43 ust. 1 pkt 21", "Razem",
          "Razem do zapłaty:", "Słownie:", "Osoba upoważniona do wystawienia", "Anna Nowak"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("(kopia)")));
    // The invoices made here name no separate recipient, so the heading for one must not appear.
    EXPECT_FALSE(text.contains(QStringLiteral("Odbiorca:")));
    // The exempt line and the exempt summary row show "-" for their VAT, never -1.
    EXPECT_FALSE(text.contains(QStringLiteral("-1,00"))) << text.toStdString();
    KeepFirstPage(shown[0], QStringLiteral("invoice_20"));
}

// An invoice in euro states its tax in złoty too, at the rate it keeps, in
// the preview and in the DOC form; one in złoty prints no such line.
TEST_F(InvoicePrintTest, AnInvoiceInEuroPrintsItsTaxInZloty)
{
    auto invoice = Invoice(QStringLiteral("E/1/2020"), QDate(2020, 10, 7), 0,
                           {Line("Odbiór odpadów", 123.45, 1, 0, Rate(Rate23, 23, "23%"), iptNet),
                            Line("Transport", 50, 1, 0, Rate(9007, 8, "8%"), iptNet)},
                           [](TInvoice &euro) {
                               // These values are stored with the invoice but are missing from the
                               // list entry, so the line in złoty can only be printed from the
                               // stored rate and its date.
                               euro.currency = 1;
                               euro.exchange_rate = 4.2875;
                               euro.exchange_rate_date = QDate(2020, 10, 6);
                           });
    // VAT 23 %: 123.45 x 0.23 = 28.3935 -> 28.39 EUR, x 4.2875 = 121.722125 ->
    // 121.72 zł; 8 %: 4.00 EUR x 4.2875 = 17.15 zł; together 138.87 zł.
    const QString line =
        QStringLiteral("Kwota podatku w złotych: 138,87 zł (kurs 1 EUR = 4,2875 zł z dnia 06.10.2020)");
    TInvoiceReportParameter parameter = Parameter({invoice}, 1);
    RunInvoiceReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].PageText(0);
    EXPECT_TRUE(text.contains(line)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EUR"))) << text.toStdString();
    const QString doc = ExportedDocText(QStringLiteral("faktura-euro.rtf"));
    // The search stops before the "ł" because RTF writes letters outside ASCII as escape codes,
    // and the word would not be found as typed.
    EXPECT_TRUE(doc.contains(QStringLiteral("138,87 z"))) << doc.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("4,2875 z"))) << doc.toStdString();

    // Without this the next size check would count the euro preview as well.
    shown.clear();
    auto zloty = VatInvoice(QStringLiteral("Z/1/2020"), QDate(2020, 10, 7));
    TInvoiceReportParameter inZloty = Parameter({zloty}, 1);
    RunInvoiceReport(inZloty);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].PageText(0).contains(QStringLiteral("Kwota podatku w złotych")));
}

TEST_F(InvoicePrintTest, TheCopiesChosenPrintTheirPagesWithOrWithoutTitles)
{
    auto invoice = VatInvoice(QStringLiteral("8/10/2020"), QDate(2020, 10, 8));
    // Each case pairs a choice of copies with the titles its pages must carry, in order. Choice 3
    // gives two pages and the others one. With the titles off the empty text only stands for one
    // expected page.
    const struct
    {
        int copies;
        bool titles;
        std::vector<const char *> pages;
    } cases[] = {{3, true, {"(oryginał)", "(kopia)"}},
                 {2, true, {"(kopia)"}},
                 {4, true, {"(duplikat z dnia 05.03.2024)"}},
                 {1, false, {""}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.copies);
        shown.clear();
        TInvoiceReportParameter parameter = Parameter({invoice}, c.copies);
        parameter.PrintTitles = c.titles;
        RunInvoiceReport(parameter);
        ASSERT_EQ(shown.size(), 1u);
        // Must hold before the loop, which uses the page number as an index into the expected
        // titles.
        ASSERT_EQ(shown[0].PageCount(), int(c.pages.size()));
        for (int page = 0; page < shown[0].PageCount(); ++page) {
            const QString text = shown[0].PageText(page);
            EXPECT_TRUE(text.contains(QStringLiteral("Faktura VAT nr: 8/10/2020")));
            if (c.titles)
                EXPECT_TRUE(text.contains(QString::fromUtf8(c.pages[size_t(page)]))) << text.toStdString();
            else
                for (const char *title : {"(oryginał)", "(kopia)", "(duplikat"})
                    EXPECT_FALSE(text.contains(QString::fromUtf8(title))) << title;
        }
    }
}

// A margin invoice prints its gross amounts only: the law leaves the rate, net and VAT off it.
TEST_F(InvoicePrintTest, AMarginInvoicePrintsItsGrossAmountsAndTheMarginScheme)
{
    // Has to come before Invoice, which takes the current period into the stored invoice; the
    // constructor left it at 2020.
    UsePeriod(QStringLiteral("2024"));
    // The gross value is 1500 x 2 = 3000 less 10 %, so 2 700,00 prints beside the unit price of 1
    // 500,00.
    auto invoice = Invoice(QStringLiteral("1/03/2024/M"), QDate(2024, 3, 4), 1,
                           {Line("Kontener KP-7 używany", 1500, 2, 10, Rate(RateExempt, 0, "zw."), iptGross)});
    TInvoiceReportParameter parameter = Parameter({invoice}, 1);
    RunInvoiceReport(parameter);
    ASSERT_EQ(shown.size(), 1u);
    const QString text = shown[0].PageText(0);
    for (const char *expected : {"Faktura nr: 1/03/2024/M", "Procedura marży - towary używane", "Cena brutto",
                                 "Rabat [%]", "2\u00a0700,00", "1\u00a0500,00", "10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // These column headings and the VAT title belong to the other kind of invoice; here the title
    // reads "Faktura nr:".
    for (const char *absent : {"Faktura VAT", "Wart. VAT", "Wart. netto", "Stawka VAT"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    KeepFirstPage(shown[0], QStringLiteral("invoice_margin"));

    // Tourism under the margin scheme carries the words of its own procedure.
    shown.clear();
    // Setting the procedure to 1 is the only header change from the sale of used goods above,
    // which keeps the default value.
    auto tourism = Invoice(QStringLiteral("2/03/2024/M"), QDate(2024, 3, 4), 1,
                           {Line("Wycieczka", 800, 1, 0, Rate(RateExempt, 0, "zw."), iptGross)},
                           [](TInvoice &margin) { margin.margin_procedure = 1; });
    TInvoiceReportParameter tourismParameter = Parameter({tourism}, 1);
    RunInvoiceReport(tourismParameter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].PageText(0).contains(QStringLiteral("Procedura marży dla biur podróży")));
    EXPECT_FALSE(shown[0].PageText(0).contains(QStringLiteral("towary używane")));
}

TEST_F(InvoicePrintTest, APdfFileIsNeverWrittenOverAnother)
{
    auto invoice = VatInvoice(QStringLiteral("1/03/2020"), QDate(2020, 10, 9));
    // The slashes of the invoice number are replaced by blanks, as a slash would part folders in a
    // path.
    const QString file = folder.Path(QStringLiteral("faktura 1 03 2020.pdf"));
    // Both rounds ask for the same file. The first creates it; the second finds it there and
    // writes the name with " (1)" instead.
    for (const char *expected : {"faktura 1 03 2020.pdf", "faktura 1 03 2020 (1).pdf"}) {
        TInvoiceReportParameter parameter = Parameter({invoice}, 1);
        parameter.PdfFileName = file;
        RunInvoiceReport(parameter);
        EXPECT_TRUE(QFile::exists(folder.Path(QString::fromUtf8(expected)))) << expected;
    }
    EXPECT_TRUE(shown.empty());
    // Read back to prove that the numbered file holds the invoice and is not merely an empty file
    // of that name.
    EXPECT_TRUE(
        PdfText(folder.Path(QStringLiteral("faktura 1 03 2020 (1).pdf"))).contains(QStringLiteral("1/03/2020")));
}

TEST_F(InvoicePrintTest, TheDocFormOfOneInvoiceHoldsItsLinesAndSummary)
{
    auto invoice = VatInvoice(QStringLiteral("9/10/2020"), QDate(2020, 10, 9));
    TInvoiceReportParameter parameter = Parameter({invoice}, 3);
    RunInvoiceReport(parameter);
    TfrxDOCExport &doc = host.GetDocExport();
    EXPECT_EQ(doc.Template, QStringLiteral("invoice_20.rtf"));
    ASSERT_EQ(doc.DataSets.size(), 5u);
    const QString text = ExportedDocText(QStringLiteral("faktura.rtf"));
    ASSERT_FALSE(text.isEmpty());
    // Each search starts where the last match ended, so the texts must occur in this order. The
    // second "9/10/2020" and "2,125" therefore have to come after "(kopia)", from the copy's own
    // section.
    qsizetype at = 0;
    // The original, then the copy, each with the lines (a quantity in its fewest decimals) and the summary.
    for (const char *expected : {"(orygina", "9/10/2020", "9460000000", "Odbi", "2,125", "892,50", "375,00", "zw.",
                                 "5\\u160?162,78", "(kopia)", "9/10/2020", "2,125"}) {
        const qsizetype found = text.indexOf(QString::fromLatin1(expected), at);
        ASSERT_GE(found, 0) << expected << "\n" << text.toStdString();
        // strlen counts bytes, which equals the number of characters here because the expected
        // texts are plain ASCII.
        at = found + qsizetype(strlen(expected));
    }
    EXPECT_FALSE(text.contains(QStringLiteral("<<")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}
