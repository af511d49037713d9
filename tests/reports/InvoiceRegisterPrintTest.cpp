// The registers of VAT and margin invoices of a date range: the company's
// invoices of the kind issued within it, ordered by date, currency and the
// number's leading figure, summed per month and currency; page 1 of each is
// its picture in docs/screens.
#include "CardPrintFixture.h"

#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "PreparedReport.h"
#include "PrintReportUnit.h"

#include <gtest/gtest.h>

namespace {

// Fills a test database with invoices, runs the register report over a date range and reads back
// the text of the page it shows. A test enters its rows through Invoice, Line or the fixture's Row
// and then calls Print, which leaves the report in the inherited shown list and hands out a
// reference into it. ExpectInOrder checks rows and totals in one pass, since a total has to follow
// the rows it sums. Rows must be in place before Print, and a report must be read before Print is
// called again.
class InvoiceRegisterPrint : public CardPrintTest
{
protected:
    // Invoice reads the id of the current period, so a period has to be chosen before a test body
    // runs.
    InvoiceRegisterPrint() { UsePeriod(QStringLiteral("2024")); }

    struct TRow
    {
        const char *number;
        const char *issued;
        int kind;
        int currency;
        double netto;
        double vat;
        // The last two members have defaults, so a row may stop after vat; one that names another
        // company has to give deleted as well, as "obca/1" does with 0.
        int deleted = 0;
        int company = CompanyId;
    };
    int Invoice(const TRow &row)
    {
        const double brutto = row.netto + row.vat;
        // Both dates take %5, so the sale falls on the day of issue. Doubles are written with a
        // decimal point whatever the locale, as SQL needs: 40 and 9.2 are stored with a gross of
        // 49.2. The result serves as the invoice id for Line.
        return Row(QStringLiteral("invoice"),
                   QStringLiteral(R"("company_id", "period_id", "invoice_kind", "number", "make_out_date", "sell_date",
                                  "con_name", "con_nip", "con_address", "currency", "price_netto", "price_vat",
                                  "price_brutto", "deleted")"),
                   QStringLiteral("%1, %2, %3, '%4', '%5', '%5', 'MPO Lublin', '9460000000', "
                                  "'ul. Zemborzycka 38' || ASCII_CHAR(13) || '20-445 Lublin', %6, %7, %8, %9, %10")
                       .arg(row.company)
                       .arg(Context().CurrentPeriod->Id)
                       .arg(row.kind)
                       .arg(QString::fromUtf8(row.number), QString::fromUtf8(row.issued))
                       .arg(row.currency)
                       .arg(row.netto)
                       .arg(row.vat)
                       .arg(brutto)
                       .arg(row.deleted));
    }
    void Line(int invoice, int rate, int deleted = 0)
    {
        // A line carries a rate and no amount, so the sums a test expects come from the invoice's
        // own columns.
        Row(QStringLiteral("invoice_element"), QStringLiteral(R"("invoice_id", "vat_rate_id", "deleted")"),
            QStringLiteral("%1, %2, %3").arg(invoice).arg(rate).arg(deleted));
    }
    const TPreparedReport &Print(const QDate &from, const QDate &to, bool margin)
    {
        TInvoiceReportReportParameter parameter;
        parameter.DateFrom = QDateTime(from, QTime(0, 0));
        parameter.DateTo = QDateTime(to, QTime(0, 0));
        parameter.Margin = margin;
        // Emptying the list first lets the count below prove that this run showed exactly one
        // report. It also ends the life of the report returned by the call before, so no caller
        // may hold that reference across two calls.
        shown.clear();
        RunInvoiceListReport(parameter);
        EXPECT_EQ(shown.size(), 1u) << messages.join(QStringLiteral("; ")).toStdString();
        // The returned reference must outlive the call, hence a static empty report for when
        // nothing was shown; by then the count has already failed the test.
        static const TPreparedReport none;
        return shown.empty() ? none : shown.back();
    }
    // The texts in their order on the page, each after the one before.
    static void ExpectInOrder(const QString &page, const QStringList &texts)
    {
        // Searching on from the end of the last match lets a text stand twice in the list: the
        // first "49,20 euro" is the row's, the second has to be the month's total. A text that
        // isn't found leaves the position as it was, so the later ones are still checked.
        qsizetype at = 0;
        for (const QString &text : texts) {
            const qsizetype found = page.indexOf(text, at);
            EXPECT_GE(found, 0) << text.toStdString() << " after position " << at << "\n" << page.toStdString();
            if (found >= 0)
                at = found + text.size();
        }
    }
    static constexpr int Rate23 = 9005;
    // This rate and the next are the ones expected to print "-" in place of the VAT.
    static constexpr int RateExempt = 9010;
    static constexpr int RateNotSubject = 9011;
};

TEST_F(InvoiceRegisterPrint, VatInvoicesOfTheRangeByDateCurrencyAndNumberSummedPerMonthAndCurrency)
{
    // "10/..." after "9/..." as numbers; a number without a leading figure after them
    Line(Invoice({"10/03/2024", "2024-03-05", 0, 0, 100, 23}), Rate23);
    // The March rows go in as 10, FV-A, 9 and then the one of 1 March, so the order expected on
    // the page can't come from the order of entry.
    Line(Invoice({"FV-A", "2024-03-05", 0, 0, 50, 4}), Rate23);
    Line(Invoice({"9/03/2024", "2024-03-05", 0, 0, 200, 46}), Rate23);
    Line(Invoice({"1/03/2024", "2024-03-01", 0, 1, 40, 9.2}), Rate23);
    // an exempt line prints "-" for the VAT; a deleted one does not
    const int april = Invoice({"1/04/2024", "2024-04-02", 0, 0, 300, 0});
    // This invoice mixes two rates, so the exempt line has to count even beside one at 23.
    Line(april, Rate23);
    Line(april, RateExempt);
    const int notSubject = Invoice({"2/04/2024", "2024-04-03", 0, 0, 80, 0});
    Line(notSubject, RateNotSubject);
    Line(Invoice({"3/04/2024", "2024-04-04", 0, 0, 10, 2.3}), RateExempt, 1);
    // out of the register
    Invoice({"99/03/2024", "2024-03-07", 0, 0, 1, 1, 1});
    // Each row kept out differs from a fitting one in a single trait: deleted above, then kind 1,
    // the day after the range ends, the day before it starts (2024 is a leap year) and another
    // company.
    Invoice({"M 1/03/2024", "2024-03-07", 1, 0, 1, 1});
    Invoice({"1/07/2024", "2024-07-01", 0, 0, 1, 1});
    Invoice({"5/02/2024", "2024-02-29", 0, 0, 1, 1});
    const int other =
        Row(QStringLiteral("company"), QStringLiteral(R"("longname", "deleted")"), QStringLiteral("'Obca', 0"));
    Invoice({"obca/1", "2024-03-08", 0, 0, 1, 1, 0, other});

    const TPreparedReport &report = Print(QDate(2024, 3, 1), QDate(2024, 6, 30), false);
    ASSERT_EQ(report.PageCount(), 1);
    const QString page = report.PageText(0);
    // March has two totals because currencies aren't mixed: 49,20 euro alone, then 100 + 50 + 200
    // = 350,00 zł net, 23 + 4 + 46 = 73,00 zł VAT and 423,00 zł gross. April gives 300 + 80 + 10 =
    // 390,00 zł net, 2,30 zł VAT and 392,30 zł gross.
    ExpectInOrder(
        page, {QStringLiteral("Rejestr faktur VAT za okres od 01.03.2024 do 30.06.2024"), QStringLiteral("Dane firmy"),
               QStringLiteral("NIP:"), QStringLiteral("Lp."), QStringLiteral("Numer faktury"),
               QStringLiteral("Data sprzedaży"), QStringLiteral("Brutto"),
               // 1 March in euro: a month and currency of its own
               QStringLiteral("1/03/2024"), QStringLiteral("ul. Zemborzycka 38"), QStringLiteral("20-445 Lublin"),
               QStringLiteral("01.03.2024"), QStringLiteral("40,00 euro"), QStringLiteral("9,20 euro"),
               QStringLiteral("49,20 euro"), QStringLiteral("Razem za miesiąc: marzec"), QStringLiteral("49,20 euro"),
               QStringLiteral("9/03/2024"), QStringLiteral("10/03/2024"), QStringLiteral("FV-A"),
               QStringLiteral("Razem za miesiąc: marzec"), QStringLiteral("350,00 zł"), QStringLiteral("73,00 zł"),
               QStringLiteral("423,00 zł"), QStringLiteral("1/04/2024"), QStringLiteral("300,00 zł"),
               QStringLiteral("-"), QStringLiteral("2/04/2024"), QStringLiteral("80,00 zł"), QStringLiteral("-"),
               QStringLiteral("3/04/2024"), QStringLiteral("12,30 zł"), QStringLiteral("Razem za miesiąc: kwiecień"),
               QStringLiteral("390,00 zł"), QStringLiteral("2,30 zł"), QStringLiteral("392,30 zł")});
    for (const char *absent : {"99/03/2024", "M 1/03/2024", "1/07/2024", "5/02/2024", "obca/1"})
        EXPECT_FALSE(page.contains(QString::fromUtf8(absent))) << absent;
    KeepFirstPage(report, QStringLiteral("invoice_report"));
}

TEST_F(InvoiceRegisterPrint, MarginInvoicesWithTheirGrossAmountOnly)
{
    Invoice({"2/05/2024", "2024-05-10", 1, 0, 0, 0});
    // Entered by Row because Invoice would put the sale on the day of issue; here the dates
    // differ, so the page has to show both. It follows 2/05 with the same issue date, so the
    // number alone puts it first.
    Row(QStringLiteral("invoice"),
        QStringLiteral(R"("company_id", "period_id", "invoice_kind", "number", "make_out_date", "sell_date",
                       "con_name", "currency", "price_brutto", "deleted")"),
        QStringLiteral("%1, %2, 1, '1/05/2024', '2024-05-10', '2024-05-09', 'Jan Kowalski', 0, 1500.5, 0")
            .arg(CompanyId)
            .arg(Context().CurrentPeriod->Id));
    // A VAT invoice of the month (its number is the firm's once, whatever the kind).
    Invoice({"3/05/2024", "2024-05-11", 0, 0, 100, 23});

    const QString page = Print(QDate(2024, 5, 1), QDate(2024, 5, 31), true).PageText(0);
    ExpectInOrder(page, {QStringLiteral("Rejestr faktur VAT marża za okres od 01.05.2024 do 31.05.2024"),
                         QStringLiteral("L.p."), QStringLiteral("Brutto"), QStringLiteral("1/05/2024"),
                         QStringLiteral("Jan Kowalski"), QStringLiteral("10.05.2024"), QStringLiteral("09.05.2024"),
                         QStringLiteral("1500,50 zł"), QStringLiteral("2/05/2024"),
                         QStringLiteral("Razem za miesiąc: maj"), QStringLiteral("1500,50 zł")});
    EXPECT_FALSE(page.contains(QStringLiteral("Netto"))) << page.toStdString();
    // 100 + 23 is the gross of the VAT invoice, which would appear if the kind weren't filtered.
    EXPECT_FALSE(page.contains(QStringLiteral("123,00"))) << page.toStdString();
    KeepFirstPage(Print(QDate(2024, 5, 1), QDate(2024, 5, 31), true), QStringLiteral("invoice_margin_report"));
}

TEST_F(InvoiceRegisterPrint, AnEmptyRegisterPrintsItsHeaderRowAlone)
{
    // An invoice in March makes sure that it is the range, not an empty table, that leaves the
    // register without rows.
    Invoice({"1/03/2024", "2024-03-01", 0, 0, 40, 9.2});
    for (const bool margin : {false, true}) {
        const TPreparedReport &report = Print(QDate(2024, 8, 1), QDate(2024, 8, 31), margin);
        ASSERT_EQ(report.PageCount(), 1);
        const QString page = report.PageText(0);
        EXPECT_TRUE(page.contains(QStringLiteral("Numer faktury"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("Razem za miesiąc"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("1/03/2024"))) << page.toStdString();
    }
}

} // namespace
