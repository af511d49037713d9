/*
 * Stores, loads, lists, numbers and deletes invoices and invoice articles in a test database. A
 * test builds an invoice in memory with NewInvoice and Line, passes it to Dao().StoreInvoice, then
 * checks both what the loading calls return and what plain SQL finds in the tables. The objects
 * take part in the outcome: a store writes new ids into them, and a failed one must leave them as
 * new as they were. Company and period come from Context(), and an invoice number may be used once
 * within that pair.
 */
#include "BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "DataServicesUnit.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "InvoiceAmountsUnit.h"

namespace {

// Invoices of the sample company in 2024 through the data-access operations.
class InvoicesData : public BasicsTest
{
protected:
    // Ids that stored lines and articles refer to. In the article test 9007 is the 5 % of this
    // same set, while 9002 is the 5 % of an earlier one.
    static constexpr int Rate23 = 9005;
    static constexpr int Rate8 = 9006;

    // Counts by plain SQL, past the data-access code, so rows flagged deleted count too unless the
    // condition leaves them out. The table name is quoted here but the condition goes in as
    // written: its lower-case column names need their own quotes, or Firebird folds them to upper
    // case.
    qint64 Count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        // The two-argument arg() fills both places in one pass, so a percent sign inside the
        // condition is not taken for a place to fill.
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    // Every column of the invoice's rows in the three tables, as text.
    QString Rows(int invoiceId)
    {
        // In Firebird a NULL operand makes the whole concatenation NULL, and LIST skips NULLs, so
        // one empty column would drop its row from the text. The receiver and the GTU code may be
        // empty here, hence their COALESCE; a nullable column added to these lists needs the same.
        QString text;
        text += db.ScalarText(QStringLiteral("SELECT LIST(\"number\" || '|' || \"sell_date\" || '|' || "
                                             "\"con_name\" || '|' || \"price_netto\" || '|' || \"price_vat\" || "
                                             "'|' || \"price_brutto\" || '|' || \"amount_words\" || '|' || "
                                             "COALESCE(\"receiver_id\", 0) || '|' || \"deleted\") FROM \"invoice\" "
                                             "WHERE \"id\"=%1")
                                  .arg(invoiceId));
        // The inner ORDER BY gives LIST a steady row order, so two texts can be compared. The id
        // is part of the text: lines deleted and inserted again with equal values would still show
        // as a change.
        text += db.ScalarText(QStringLiteral("SELECT LIST(\"id\" || '|' || \"article_name\" || '|' || \"count\" || "
                                             "'|' || \"unit_price\" || '|' || \"price_netto\" || '|' || "
                                             "\"vat_rate_id\" || '|' || COALESCE(\"gtu_id\", 0), ';') FROM (SELECT * "
                                             "FROM \"invoice_element\" WHERE \"invoice_id\"=%1 ORDER BY \"id\")")
                                  .arg(invoiceId));
        text += db.ScalarText(QStringLiteral("SELECT LIST(\"id\" || '|' || \"vat_rate\" || '|' || \"price_netto\" "
                                             "|| '|' || \"price_vat\" || '|' || \"price_brutto\", ';') FROM (SELECT "
                                             "* FROM \"invoice_summary\" WHERE \"invoice_id\"=%1 ORDER BY \"id\")")
                                  .arg(invoiceId));
        return text;
    }
    // Makes the rate in memory only; the id ties it to the database row. The percentage is a whole
    // figure, 23 and not 0.23, to match the idtPercent used in Line.
    TVatRatePtr Rate(int id, double percent, const char *description)
    {
        auto rate = std::make_shared<TVatRate>();
        rate->Id = id;
        rate->rate = percent;
        rate->description = QString::fromUtf8(description);
        return rate;
    }
    // Builds a line that counts as new, because its Id is not set. The price is net: 50.50 times 1
    // at 8 % gives 50.50 net and 4.04 VAT.
    TInvoiceElementPtr Line(const char *name, double price, double count, const TVatRatePtr &rate, int gtu = 0)
    {
        auto line = std::make_shared<TInvoiceElement>();
        line->article_name = QString::fromUtf8(name);
        line->unit_name = QStringLiteral("Mg");
        line->unit_price = price;
        line->count = count;
        line->vat_rate = rate;
        // With code 0 the pointer stays null, which is how a line without a code reads back.
        // Otherwise only the id is set; code 99 has no row and serves to make a store fail.
        if (gtu) {
            line->gtu = std::make_shared<TVatGtu>();
            line->gtu->Id = gtu;
        }
        // The amounts are fixed at this point. A test that changes the count or price later has to
        // call this again, or the line keeps its old amounts.
        ComputeElementAmounts(*line, iptNet, idtPercent);
        return line;
    }
    // The number is the same on each call, so a test that stores a second invoice in the period
    // must set another one first. Id is left at 0, which the store takes as a new invoice.
    TInvoicePtr NewInvoice(int kind = 0)
    {
        auto invoice = std::make_shared<TInvoice>();
        invoice->company = Context().CurrentCompany;
        invoice->period = Context().CurrentPeriod;
        invoice->invoice_kind = kind;
        invoice->number = QStringLiteral("FV/1/03/2024");
        invoice->sell_date = QDate(2024, 3, 4);
        invoice->make_out_date = QDate(2024, 3, 5);
        invoice->payment_date = QDate(2024, 3, 19);
        // The first test compares the name and address after a reload, so the Polish letters,
        // typographic quotes, ampersand and the bare carriage return in the address must survive
        // the round trip.
        invoice->con_name = QStringLiteral("Zakład Gospodarki Odpadami „Łąka” & Syn");
        invoice->con_address = QStringLiteral("ul. Żółta 1\r00-950 Warszawa");
        invoice->con_nip = QStringLiteral("PL 123-456-78-90");
        invoice->contrahent = std::make_shared<TContrahent>();
        invoice->contrahent->Id = 700001;
        return invoice;
    }
};

} // namespace

TEST_F(InvoicesData, ANewInvoiceIsStoredWholeAndReadBackInEveryColumn)
{
    const auto r23 = Rate(Rate23, 23, "23%");
    const auto r8 = Rate(Rate8, 8, "8%");
    auto invoice = NewInvoice();
    invoice->Elements = {Line("Odbiór odpadów 20 03 01", 10.00, 3, r23, 1), Line("Transport", 50.50, 1, r8),
                         Line("Ważenie", 0.10, 1, r23)};
    invoice->Modified = true;
    // The summary is made from the lines: none was computed by the caller.
    Dao().StoreInvoice(invoice);

    ASSERT_GT(invoice->Id, 0);
    EXPECT_FALSE(invoice->Modified);
    EXPECT_EQ(Count(QStringLiteral("invoice_element"), QStringLiteral("\"invoice_id\"=%1").arg(invoice->Id)), 3);
    // Lines one and three share the 23 % rate, so three lines fold into two summary rows.
    EXPECT_EQ(Count(QStringLiteral("invoice_summary"), QStringLiteral("\"invoice_id\"=%1").arg(invoice->Id)), 2);
    for (const auto &line : invoice->Elements)
        EXPECT_GT(line->Id, 0);

    // A second object with nothing but the id: the values checked below come from the database,
    // not from what was set above.
    auto read = std::make_shared<TInvoice>();
    read->Id = invoice->Id;
    Dao().LoadInvoice(read);
    EXPECT_EQ(read->number.text(), invoice->number.text());
    EXPECT_EQ(read->con_name.text(), invoice->con_name.text());
    EXPECT_EQ(read->con_address.text(), invoice->con_address.text());
    EXPECT_EQ(read->sell_date, QDate(2024, 3, 4));
    EXPECT_EQ(read->payment_date, QDate(2024, 3, 19));
    EXPECT_EQ(read->contrahent->Id, 700001);
    EXPECT_EQ(read->receiver, nullptr);
    // 30.00 + 0.10 at 23 % and 50.50 at 8 %.
    EXPECT_DOUBLE_EQ(read->price_netto, 80.60);
    // The net at 23 % is 30.10, whose VAT of 6.923 is kept as 6.92; 50.50 at 8 % gives 4.04.
    // Rounding line by line gives the same 6.90 + 0.02, so this case does not tell the two methods
    // apart. The gross is 80.60 + 10.96 = 91.56.
    EXPECT_DOUBLE_EQ(read->price_vat, 6.92 + 4.04);
    EXPECT_DOUBLE_EQ(read->price_brutto, 91.56);
    EXPECT_EQ(read->amount_words.text(), QStringLiteral("dziewięćdziesiąt jeden złotych 56/100"));
    ASSERT_EQ(read->Elements.size(), 3u);
    EXPECT_EQ(read->Elements[0]->article_name.text(), QStringLiteral("Odbiór odpadów 20 03 01"));
    EXPECT_EQ(read->Elements[0]->vat_rate->description, QStringLiteral("23%"));
    // The line was built with the id 1 alone, so the name has to come from the GTU row during the
    // load.
    EXPECT_EQ(read->Elements[0]->gtu->name, QStringLiteral("GTU 01"));
    EXPECT_EQ(read->Elements[1]->gtu, nullptr);
    ASSERT_EQ(read->Summaries.size(), 2u);
    EXPECT_EQ(read->Summaries[0]->vat_rate.text(), QStringLiteral("23%"));
    EXPECT_DOUBLE_EQ(read->Summaries[0]->price_vat, 6.92);

    // Read and stored again, nothing changes.
    const QString before = Rows(invoice->Id);
    Dao().StoreInvoice(read);
    EXPECT_EQ(Rows(invoice->Id), before);
}

// One invoice object goes through a store that fails and then one that succeeds, so the second
// also depends on the first having left the object fit to be stored again.
TEST_F(InvoicesData, NewChangedAndDeletedLinesAreOneWriteAndAFailureLeavesNothing)
{
    const auto r23 = Rate(Rate23, 23, "23%");
    const auto r8 = Rate(Rate8, 8, "8%");
    auto invoice = NewInvoice();
    invoice->Elements = {Line("A", 10, 1, r23), Line("B", 20, 1, r8)};
    Dao().StoreInvoice(invoice);
    Dao().LoadInvoice(invoice);
    // Noted before the edits: line A must keep its row through the change, and the row of line B
    // must be gone.
    const int lineA = invoice->Elements[0]->Id;
    const int lineB = invoice->Elements[1]->Id;

    // A failing second new line (no such GTU code) leaves the invoice as stored.
    const QString stored = Rows(invoice->Id);
    invoice->number = QStringLiteral("FV/2/03/2024");
    invoice->Elements[0]->count = 5;
    ComputeElementAmounts(*invoice->Elements[0], iptNet, idtPercent);
    // The flag asks the store to remove the row. The line itself remains in Elements for now, so
    // the list shows the removal only after the reload.
    invoice->Elements[1]->Deleted = true;
    auto good = Line("C", 1, 1, r23);
    // New lines may carry distinct negative ids as well as the 0 that Line leaves; the store
    // inserts both kinds.
    good->Id = -1;
    auto bad = Line("D", 1, 1, r23, 99);
    bad->Id = -2;
    invoice->Elements.push_back(good);
    invoice->Elements.push_back(bad);
    // The new number, the count of 5, the removal of B and the good line C are all part of this
    // call, and the error from code 99 must undo them together.
    EXPECT_TRUE(ErrorOf([&] { Dao().StoreInvoice(invoice); }).startsWith(QStringLiteral("Błąd zapisu danych: ")));
    EXPECT_EQ(Rows(invoice->Id), stored);
    // The ids must go back along with the rows. If C kept a positive id from the failed insert, it
    // would look like a stored line at the next attempt although it has no row.
    EXPECT_EQ(good->Id, -1);
    EXPECT_EQ(bad->Id, -2);

    // Without the faulty line: the change, the removal and the new line together.
    invoice->Elements.pop_back();
    // The earlier edits are still in the object, so nothing has to be set again before this
    // attempt.
    Dao().StoreInvoice(invoice);
    Dao().LoadInvoice(invoice);
    ASSERT_EQ(invoice->Elements.size(), 2u);
    EXPECT_EQ(invoice->Elements[0]->Id, lineA);
    EXPECT_DOUBLE_EQ(invoice->Elements[0]->count, 5);
    EXPECT_EQ(invoice->Elements[1]->article_name.text(), QStringLiteral("C"));
    EXPECT_EQ(Count(QStringLiteral("invoice_element"), QStringLiteral("\"id\"=%1").arg(lineB)), 0);
    // The 8 % row no line uses any more is gone; the totals follow the lines.
    ASSERT_EQ(invoice->Summaries.size(), 1u);
    EXPECT_EQ(Count(QStringLiteral("invoice_summary"), QStringLiteral("\"invoice_id\"=%1").arg(invoice->Id)), 1);
    EXPECT_EQ(invoice->number.text(), QStringLiteral("FV/2/03/2024"));
    // Line A is now 5 times 10 and line C is 1, so 51.00 net; 23 % of that is 11.73, together
    // 62.73.
    EXPECT_DOUBLE_EQ(invoice->price_brutto, 62.73);

    // A new invoice whose line fails is not stored and is new again.
    auto fresh = NewInvoice();
    fresh->Elements = {Line("E", 1, 1, r23), Line("F", 1, 1, r23, 99)};
    // Counted without a condition, so a leftover row flagged as deleted would show as well.
    const qint64 invoices = Count(QStringLiteral("invoice"));
    EXPECT_FALSE(ErrorOf([&] { Dao().StoreInvoice(fresh); }).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("invoice")), invoices);
    // Line E is valid, yet it and the invoice must both return to 0; otherwise a retry would treat
    // them as already stored.
    EXPECT_EQ(fresh->Id, 0);
    EXPECT_EQ(fresh->Elements[0]->Id, 0);
}

// Two invoices of kind 0, sold in March and April, and one of kind 1 sold in March, all in one
// period. Each query below must leave out at least one of them by kind, month or deletion.
TEST_F(InvoicesData, ListsKeepTheKindsApartAndADeletedInvoiceKeepsItsLines)
{
    const auto r23 = Rate(Rate23, 23, "23%");
    auto vat = NewInvoice(0);
    vat->Elements = {Line("A", 10, 1, r23)};
    Dao().StoreInvoice(vat);
    auto april = NewInvoice(0);
    april->number = QStringLiteral("FV/1/04/2024");
    april->sell_date = QDate(2024, 4, 1);
    april->Elements = {Line("B", 10, 1, r23)};
    Dao().StoreInvoice(april);
    auto margin = NewInvoice(1);
    margin->number = QStringLiteral("FM/1/03/2024");
    margin->Elements = {Line("C", 10, 1, r23)};
    Dao().StoreInvoice(margin);

    // One list serves the calls in turn, so the sizes also show that a call replaces the earlier
    // content instead of adding to it.
    TInvoiceList list;
    Dao().ListInvoices(Context().CurrentCompany, Context().CurrentPeriod, 0, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Id, vat->Id);
    // This listing brings the invoices without their lines. The listing by month of sale further
    // down fills both lines and summaries.
    EXPECT_TRUE(list[0]->Elements.empty());
    Dao().ListInvoices(Context().CurrentCompany, Context().CurrentPeriod, 1, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Id, margin->Id);

    // April's invoice falls out by its sale date and the one of kind 1 by its kind, although it
    // was sold in March too.
    Dao().ListInvoicesSoldInMonth(Context().CurrentCompany, Context().CurrentPeriod, 0, 3, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Id, vat->Id);
    ASSERT_EQ(list[0]->Elements.size(), 1u);
    EXPECT_EQ(list[0]->Elements[0]->article_name.text(), QStringLiteral("A"));
    ASSERT_EQ(list[0]->Summaries.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0]->Summaries[0]->price_vat, 2.30);
    // The list still holds March's invoice here, so an empty result means the call cleared it.
    Dao().ListInvoicesSoldInMonth(Context().CurrentCompany, Context().CurrentPeriod, 0, 5, list);
    EXPECT_TRUE(list.empty());

    // Deleting sets the flag to -1 and keeps the invoice and line rows, as the two counts below
    // show. Code that reads these tables directly has to filter on the flag itself.
    Dao().DeleteInvoice(vat->Id);
    Dao().ListInvoices(Context().CurrentCompany, Context().CurrentPeriod, 0, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Id, april->Id);
    EXPECT_EQ(Count(QStringLiteral("invoice"), QStringLiteral("\"id\"=%1 AND \"deleted\"=-1").arg(vat->Id)), 1);
    EXPECT_EQ(Count(QStringLiteral("invoice_element"), QStringLiteral("\"invoice_id\"=%1").arg(vat->Id)), 1);
}

// The list reads the month of issue, the JPK file the month of sale: an
// invoice sold in February and made out in March is in March's list and in
// February's file, and a month's read brings only its own invoices' lines.
TEST_F(InvoicesData, AMonthsReadTakesTheMonthOfItsOwnDate)
{
    const auto r23 = Rate(Rate23, 23, "23%");
    // The first and third invoices are sold in one month and made out in the next, so each belongs
    // to different months in the two reads. The last has the dates of the second, so only its kind
    // keeps it out of the reads of kind 0.
    const struct
    {
        const char *number;
        QDate sold;
        QDate madeOut;
        int kind;
    } stored[] = {
        {"FV/1/2024", QDate(2024, 2, 28), QDate(2024, 3, 1), 0},
        {"FV/2/2024", QDate(2024, 3, 4), QDate(2024, 3, 5), 0},
        {"FV/3/2024", QDate(2024, 3, 30), QDate(2024, 4, 2), 0},
        {"FM/1/2024", QDate(2024, 3, 4), QDate(2024, 3, 5), 1},
    };
    QHash<QString, int> ids;
    for (const auto &row : stored) {
        auto invoice = NewInvoice(row.kind);
        invoice->number = QString::fromLatin1(row.number);
        invoice->sell_date = row.sold;
        invoice->make_out_date = row.madeOut;
        // The line is named after its invoice, so a line attached to the wrong invoice shows up in
        // the joined text, for example as "FV/2/2024:FV/1/2024".
        invoice->Elements = {Line(row.number, 10, 1, r23)};
        Dao().StoreInvoice(invoice);
        ids[invoice->number.text()] = invoice->Id;
    }
    // Turns a list into one text, each number followed by its lines, so a single comparison covers
    // which invoices came, their order and their lines. An invoice read without lines gives its
    // bare number.
    const auto numbers = [](const TInvoiceList &list) {
        QStringList read;
        for (const TInvoicePtr &invoice : list) {
            QString text = invoice->number.text();
            for (const auto &line : invoice->Elements)
                text += QLatin1Char(':') + line->article_name.text();
            read << text;
        }
        return read.join(QLatin1Char(' '));
    };
    TInvoiceList list;
    const struct
    {
        int month;
        const char *madeOut;
        const char *sold; // with the lines read
    } months[] = {
        {2, "", "FV/1/2024:FV/1/2024"},
        {3, "FV/1/2024 FV/2/2024", "FV/2/2024:FV/2/2024 FV/3/2024:FV/3/2024"},
        {4, "FV/3/2024", ""},
        {5, "", ""},
    };
    // The made-out texts hold bare numbers, so that comparison also requires the read to bring no
    // lines, while the sold texts require exactly one line per invoice.
    for (const auto &m : months) {
        Dao().ListInvoicesMadeOutInMonth(Context().CurrentCompany, Context().CurrentPeriod, 0, m.month, list);
        EXPECT_EQ(numbers(list), QString::fromLatin1(m.madeOut)) << m.month;
        Dao().ListInvoicesSoldInMonth(Context().CurrentCompany, Context().CurrentPeriod, 0, m.month, list);
        EXPECT_EQ(numbers(list), QString::fromLatin1(m.sold)) << m.month;
    }
    // Month 0 is the whole year, of the kind asked.
    Dao().ListInvoicesMadeOutInMonth(Context().CurrentCompany, Context().CurrentPeriod, 0, 0, list);
    EXPECT_EQ(numbers(list), QStringLiteral("FV/1/2024 FV/2/2024 FV/3/2024"));
    Dao().ListInvoicesMadeOutInMonth(Context().CurrentCompany, Context().CurrentPeriod, 1, 3, list);
    EXPECT_EQ(numbers(list), QStringLiteral("FM/1/2024"));
    // A deleted invoice leaves both reads.
    Dao().DeleteInvoice(ids[QStringLiteral("FV/2/2024")]);
    Dao().ListInvoicesSoldInMonth(Context().CurrentCompany, Context().CurrentPeriod, 0, 3, list);
    EXPECT_EQ(numbers(list), QStringLiteral("FV/3/2024:FV/3/2024"));
    Dao().ListInvoicesMadeOutInMonth(Context().CurrentCompany, Context().CurrentPeriod, 0, 3, list);
    EXPECT_EQ(numbers(list), QStringLiteral("FV/1/2024"));
}

// The VAT act wants a number that names one invoice: a number a live invoice
// of the company and period carries is refused, typed by hand or taken by
// the numbering, also when the other save committed while this one ran.
TEST_F(InvoicesData, AnInvoiceNumberIsGivenOnceInItsCompanyAndPeriod)
{
    const auto r23 = Rate(Rate23, 23, "23%");
    // Gives an invoice that differs from the others only in number and kind, so a refusal can be
    // put down to the number. Id is unset, so storing it is an insert.
    const auto invoiceOf = [&](const char *number, int kind = 0) {
        auto invoice = NewInvoice(kind);
        invoice->number = QString::fromUtf8(number);
        invoice->Elements = {Line("A", 10, 1, r23)};
        return invoice;
    };
    // Counts live rows with exactly this spelling, whatever their company and period. It must
    // therefore run before the same number is stored in another year below.
    const auto stored = [&](const char *number) {
        return Count(QStringLiteral("invoice"), QStringLiteral("\"number\"='%1' AND \"deleted\"=0").arg(number));
    };
    const QString taken = QStringLiteral("Numer faktury DUP/1 ma już inna faktura tej firmy w tym okresie");

    auto first = invoiceOf("DUP/1");
    Dao().StoreInvoice(first);
    // Stored again under its own number, it is no double.
    Dao().StoreInvoice(first);
    // Kind 1 is refused like kind 0: the two kinds share one set of numbers.
    for (const int kind : {0, 1}) {
        auto second = invoiceOf("DUP/1", kind);
        EXPECT_TRUE(ErrorOf([&] { Dao().StoreInvoice(second); }).contains(taken)) << kind;
        // The test for zero or less accepts either form of an unsaved id.
        EXPECT_LE(second->Id, 0) << kind;
    }
    // Blanks at the ends, a line break or another letter case make no other
    // number, in the save's check and in the index where two saves meet.
    for (const char *same : {" DUP/1", "DUP/1 ", "dup/1", "DUP/1\n", "\r\nDup/1\t"}) {
        auto second = invoiceOf(same);
        EXPECT_TRUE(ErrorOf([&] { Dao().StoreInvoice(second); }).contains(QStringLiteral("ma już inna faktura")))
            << same;
        EXPECT_LE(second->Id, 0) << same;
    }
    // Inserted past StoreInvoice, so only the database can refuse it. Company, period and the live
    // flag match the stored invoice, and the number differs just by a blank, letter case and a
    // line feed.
    EXPECT_THROW(db.Execute(QStringLiteral("INSERT INTO \"invoice\" (\"id\", \"number\", \"company_id\", "
                                           "\"period_id\", \"invoice_kind\", \"deleted\") VALUES (%1, ' dup/1' || "
                                           "ASCII_CHAR(10), %2, %3, 0, 0)")
                                .arg(NextFixtureId())
                                .arg(CompanyId)
                                .arg(Context().CurrentPeriod->Id)),
                 std::exception);
    // Renumbered onto a number in use, a stored invoice is refused too.
    auto other = invoiceOf("DUP/2");
    Dao().StoreInvoice(other);
    other->number = QStringLiteral("DUP/1");
    // This store is an update, so the check must look for other invoices with the number. It may
    // not count the invoice's own row, as the second store of the first invoice showed.
    EXPECT_TRUE(ErrorOf([&] { Dao().StoreInvoice(other); }).contains(taken));
    // The refused change left the rows as they were: one DUP/1, and the other invoice still under
    // DUP/2.
    EXPECT_EQ(stored("DUP/1"), 1);
    EXPECT_EQ(stored("DUP/2"), 1);

    // Another year's invoice, and a deleted one, hold no number.
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    TPeriodPtr otherYear;
    // Takes the last period that is not the current one; which one it is does not matter, but the
    // database must hold at least two.
    for (const auto &period : periods)
        if (period->Id != Context().CurrentPeriod->Id)
            otherYear = period;
    ASSERT_TRUE(otherYear);
    auto earlier = invoiceOf("DUP/1");
    earlier->period = otherYear;
    Dao().StoreInvoice(earlier);
    EXPECT_GT(earlier->Id, 0);
    // The deleted row keeps its number in the table, but only live invoices hold a number, so
    // DUP/1 can be given again in the current period.
    Dao().DeleteInvoice(first->Id);
    auto again = invoiceOf("DUP/1");
    Dao().StoreInvoice(again);
    EXPECT_GT(again->Id, 0);

    // Two saves at once: the other workstation's invoice is committed after
    // this write began, so the write's own read cannot see it.
    auto late = invoiceOf("RACE/1");
    // The insert has to stand inside the write transaction: made before it, the row would be found
    // by the store's own check. Here the refusal comes from the index, and it must still reach the
    // caller as the same readable message with the number.
    const QString error = ErrorOf([&] {
        RunInWriteTransaction([&] {
            db.Execute(QStringLiteral("INSERT INTO \"invoice\" (\"id\", \"number\", \"company_id\", \"period_id\", "
                                      "\"invoice_kind\", \"deleted\") VALUES (%1, 'RACE/1', %2, %3, 0, 0)")
                           .arg(NextFixtureId())
                           .arg(CompanyId)
                           .arg(Context().CurrentPeriod->Id));
            Dao().StoreInvoice(late);
        });
    });
    EXPECT_TRUE(error.contains(QStringLiteral("Numer faktury RACE/1 ma już inna faktura"))) << error.toStdString();
    EXPECT_EQ(stored("RACE/1"), 1);

    // The numbering passes over a number typed on an invoice.
    AttachDataServices(Dao());
    // A proposal reserves nothing. The typed invoice takes the proposed number first, and the
    // commit, which continues from this proposal, must then hand out a different one.
    const QString proposed = ProposeDocumentNumber(dkInvoice, nullptr, nullptr, {}, QDate(2024, 3, 5));
    auto typed = invoiceOf("");
    typed->number = proposed;
    Dao().StoreInvoice(typed);
    const QString fresh = CommitDocumentNumber(true);
    EXPECT_FALSE(fresh.isEmpty()) << proposed.toStdString();
    EXPECT_NE(fresh, proposed);
    // Storing the invoice shows that the new number is really free and not merely different from
    // the proposed one.
    auto numbered = invoiceOf("");
    numbered->number = fresh;
    Dao().StoreInvoice(numbered);
    EXPECT_GT(numbered->Id, 0);
}

TEST_F(InvoicesData, ArticlesAreStoredAndListedWithTheRateOfTheCurrentSet)
{
    // The period's rate set as the cache holds it: 23 % with its one reason, 8 %.
    const auto r23 = Rate(Rate23, 23, "23%");
    auto reason = std::make_shared<TVatEx>();
    reason->Id = 10006;
    reason->short_name = QStringLiteral("p.p.");
    reason->vat_rate = r23;
    // The reason points to its rate and the rate lists the reason. The article read back must
    // refer to these same two objects.
    r23->Exemptions = {reason};
    const auto r8 = Rate(Rate8, 8, "8%");
    const auto r5 = Rate(9007, 5, "5%");
    // Supplies the rate list for the cache. The reload has to follow, so that the cache takes
    // these three objects in place of what it held; the pointer comparisons below rest on that.
    TTestLoader<TVatRate> rates(clkVatRates, [&] { return TVatRateList{r23, r8, r5}; });
    ReloadCachedList(clkVatRates);

    auto article = std::make_shared<TInvoiceType>();
    article->company = Context().CurrentCompany;
    article->period = Context().CurrentPeriod;
    article->name = QStringLiteral("Odbiór");
    article->article_name = QStringLiteral("Odbiór i zagospodarowanie odpadów komunalnych");
    article->pkwiu = QStringLiteral("38.11.21");
    article->unit_name = QStringLiteral("Mg");
    article->unit_price = 412.5;
    article->price_type = 1;
    article->vat_rate = r23;
    article->vat_ex = reason;
    article->gtu = std::make_shared<TVatGtu>();
    article->gtu->Id = 2;
    Dao().StoreInvoiceArticle(article);
    ASSERT_GT(article->Id, 0);
    // An article of a set up to 2010 (rate 9002, 5 % then) in this period.
    const int old = Insert(QStringLiteral("INSERT INTO \"invoice_type\" (\"id\", \"company_id\", \"period_id\", "
                                          "\"name\", \"article_name\", \"vat_rate_id\", \"deleted\") VALUES ({id}, "
                                          "%1, %2, 'Stare', 'Stara usługa', 9002, 0)")
                               .arg(CompanyId)
                               .arg(Context().CurrentPeriod->Id));

    TInvoiceTypeList list;
    Dao().ListInvoiceArticles(Context().CurrentCompany, Context().CurrentPeriod, list);
    ASSERT_EQ(list.size(), 2u);
    // By id: the fixture's row has the lower one.
    EXPECT_EQ(list[0]->Id, old);
    const TInvoiceType &stored = *list[1];
    EXPECT_EQ(stored.article_name.text(), QStringLiteral("Odbiór i zagospodarowanie odpadów komunalnych"));
    EXPECT_EQ(stored.pkwiu.text(), QStringLiteral("38.11.21"));
    EXPECT_DOUBLE_EQ(stored.unit_price, 412.5);
    EXPECT_EQ(stored.price_type, 1);
    // Compares pointers: the listing must hand out the cached rate itself, not another object with
    // an equal id. The same goes for the reason.
    EXPECT_EQ(stored.vat_rate, r23);
    EXPECT_EQ(stored.vat_ex, reason);
    EXPECT_EQ(stored.gtu->name, QStringLiteral("GTU 02"));
    ASSERT_NE(list[0]->vat_rate, nullptr);
    // The row refers to 9002, which is not among the three loaded rates, and comes back with 9007,
    // the 5 % of the current set.
    EXPECT_EQ(list[0]->vat_rate->Id, 9007);

    list[1]->unit_price = 450;
    // An object taken from the list can be stored as it is. It carries its id, so its row is
    // updated; a second insert would make the list two long below.
    Dao().StoreInvoiceArticle(list[1]);
    Dao().DeleteInvoiceArticle(old);
    Dao().ListInvoiceArticles(Context().CurrentCompany, Context().CurrentPeriod, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0]->unit_price, 450);
    // As with invoices, deleting an article only sets the flag to -1, and the row stays in the
    // table.
    EXPECT_EQ(Count(QStringLiteral("invoice_type"), QStringLiteral("\"id\"=%1 AND \"deleted\"=-1").arg(old)), 1);
}
