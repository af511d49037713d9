/*
 * Builds benchmark databases by running one generated EXECUTE BLOCK through isql on a copy of the
 * upgraded database. The two accessors each hand out a shared template whose builder calls the
 * same fill, differing in the number of months and the first month.
 */
#pragma once

// 2026 of the sample company with 10 000 VAT invoices in each month (the same
// invoices a month): every invoice with a 23 % and an 8 % line, a GTU code on
// the first, and the two summary rows. The months around the one measured
// show a read that takes the whole year.
#include "IsqlScript.h"
#include "TestDb.h"

// Both the loop's length per month and the divisor that turns an invoice's counter into its month;
// the list benchmark also checks its row counts against it.
constexpr int kInvoicesAMonth = 10000;
constexpr int kInvoiceCompany = 199998;

// The counter n sets both id and date. Ids step by 5 because an invoice, its two lines and its two
// summary rows take id to id + 4. Integer division picks the month and MOD 28 the day, so days
// stay within 1-28 and no date spills over, even in February: with 10000 a month from January, n =
// 25000 gives month offset 2 and day offset 24, 25 March. SET TERM keeps isql from ending the
// block at its inner semicolons.
inline const char *kInvoiceYearFill = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE id INTEGER;
  DECLARE period INTEGER;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name"='2026' INTO :period;
  WHILE (n < %3 * %1) DO
  BEGIN
    id = 3000000 + n * 5;
    INSERT INTO "invoice" ("id", "number", "sell_date", "make_out_date", "payment_date", "make_out_place",
      "com_name", "com_address", "com_nip", "con_name", "con_address", "con_nip", "contrahent_id",
      "amount_words", "price_netto", "price_vat", "price_brutto", "amount_paid", "amount_left", "currency",
      "price_type", "discount_type", "invoice_paid", "invoice_kind", "company_id", "period_id", "deleted")
    VALUES (:id, 'FV/' || :n || '/2026', DATEADD(MOD(:n, 28) DAY TO DATEADD(:n / %1 + %4 MONTH TO DATE '2026-01-01')),
      DATEADD(MOD(:n, 28) DAY TO DATEADD(:n / %1 + %4 MONTH TO DATE '2026-01-01')), DATE '2027-01-15', 'Łódź',
      'Odbiór & Recykling sp. z o.o.', 'ul. Długa 1' || ASCII_CHAR(13) || '90-001 Łódź', '526-000-12-46',
      'Przedsiębiorstwo Usług Komunalnych nr ' || MOD(:n, 300), 'ul. Polna ' || MOD(:n, 300), 'PL 725-000-00-00',
      1 + MOD(:n, 300), 'sto dwadzieścia trzy złote 00/100', 150, 31, 181, 0, 181, 0, 0, 0, 0, 0, %2, :period, 0);
    INSERT INTO "invoice_element" ("id", "invoice_id", "article_name", "pkwiu", "unit_name", "count", "unit_price",
      "discount", "price_netto", "price_vat", "price_brutto", "vat_rate_id", "gtu_id", "deleted")
    VALUES (:id + 1, :id, 'Odbiór odpadów 20 03 01', '38.11.21', 'Mg', 1, 100, 0, 100, 23, 123, 9005,
      1 + MOD(:n, 13), 0);
    INSERT INTO "invoice_element" ("id", "invoice_id", "article_name", "pkwiu", "unit_name", "count", "unit_price",
      "discount", "price_netto", "price_vat", "price_brutto", "vat_rate_id", "deleted")
    VALUES (:id + 2, :id, 'Transport', '49.41.19', 'km', 10, 5, 0, 50, 4, 54, 9006, 0);
    INSERT INTO "invoice_summary" ("id", "invoice_id", "vat_rate", "price_netto", "price_vat", "price_brutto", "deleted")
    VALUES (:id + 3, :id, '23%', 100, 23, 123, 0);
    INSERT INTO "invoice_summary" ("id", "invoice_id", "vat_rate", "price_netto", "price_vat", "price_brutto", "deleted")
    VALUES (:id + 4, :id, '8%', 50, 4, 54, 0);
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

// `months` months of invoices from the first month of 2026 `first` (0-11).
inline void FillInvoiceMonths(const QString &file, int months, int first)
{
    // Each arg() call fills the lowest-numbered marker left, so this order must match %1 to %4 in
    // the script.
    FillUpgradedCopy(
        file, QString::fromUtf8(kInvoiceYearFill).arg(kInvoicesAMonth).arg(kInvoiceCompany).arg(months).arg(first));
}

inline const TDatabaseTemplate &InvoiceYear()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-invoice-year-1"),
                                          [](const QString &file) { FillInvoiceMonths(file, 12, 0); });
    return source;
}

// March alone.
inline const TDatabaseTemplate &InvoiceMarch()
{
    // With one month, n / 10000 stays 0, so the offset 2 alone puts every invoice in March.
    static const TDatabaseTemplate source(QStringLiteral("bench-invoice-march-1"),
                                          [](const QString &file) { FillInvoiceMonths(file, 1, 2); });
    return source;
}
