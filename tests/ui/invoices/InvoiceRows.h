#pragma once

// VAT invoices of "EKO-TRANS" for the invoice list's tests and pictures.
#include <QString>
#include <QStringList>

namespace InvoiceRows {

// An invoice of the sample firm in the period of that year: number, sale, issue and payment dates, buyer's name
// and NIP, net, VAT and gross totals, currency, paid flag, buyer and deletion flag; a VAT invoice of net prices
// unless told.
inline QString Insert(const char *values, const char *year, int kind = 0, int priceType = 0)
{
    return QStringLiteral(
               R"(INSERT INTO "invoice" ("id", "number", "sell_date", "make_out_date", "payment_date", )"
               R"("con_name", "con_nip", "price_netto", "price_vat", "price_brutto", "currency", )"
               R"("invoice_paid", "contrahent_id", "deleted", "price_type", "discount_type", "invoice_kind", )"
               R"("company_id", "period_id") SELECT %1, %3, 0, %4, 199998, "id" FROM "period" )"
               R"(WHERE "period_name"='%2')")
        .arg(QString::fromUtf8(values), QString::fromUtf8(year), QString::number(priceType), QString::number(kind));
}

// Of 2025: four issued in December (three in PLN, the first paid, one in EUR), one issued on 28 November and
// sold in December, one deleted.
inline QStringList Invoices2025()
{
    const char *const values[] = {
        "310001, '12/12/2025', '2025-12-01', '2025-12-01', '2025-12-15', 'MPO Poznań', '7820011223', "
        "1000.00, 230.00, 1230.00, 0, -1, 300010, 0",
        "310002, '2/12/2025', '2025-12-03', '2025-12-04', '2025-12-18', 'EKO-SORT', '7772345612', "
        "250.50, 57.62, 308.12, 0, 0, 300011, 0",
        "310003, '3/12/2025', '2025-12-10', '2025-12-10', '2025-12-24', 'TRANS-POL', '9721122334', "
        "4000.00, 320.00, 4320.00, 0, 0, 300012, 0",
        "310004, '4/12/2025', '2025-12-12', '2025-12-12', '2025-12-26', 'EKO-SORT', '7772345612', "
        "100.00, 23.00, 123.00, 1, 0, 300011, 0",
        "310005, '1/11/2025', '2025-12-02', '2025-11-28', '2025-12-12', 'MPO Poznań', '7820011223', "
        "80.00, 18.40, 98.40, 0, 0, 300010, 0",
        "310006, '5/12/2025', '2025-12-20', '2025-12-20', '2026-01-03', 'MPO Poznań', '7820011223', "
        "10.00, 2.30, 12.30, 0, 0, 300010, -1",
    };
    QStringList rows;
    for (const char *row : values)
        rows << Insert(row, "2025");
    return rows;
}

// The lines of the first December invoice (310001, 1000.00 net at 23 %): ten collections at 100.00.
inline QStringList Lines2025()
{
    return {QStringLiteral(
        R"(INSERT INTO "invoice_element" ("id", "invoice_id", "article_name", "pkwiu", "unit_name", "count", )"
        R"("unit_price", "discount", "price_netto", "price_vat", "price_brutto", "vat_rate_id", "deleted") )"
        R"(SELECT 310101, 310001, 'Odbiór odpadów 20 03 01', '38.11.21.0', 'szt.', 10, 100, 0, 1000, 230, 1230, )"
        R"("id", 0 FROM "vat_rate" WHERE "description"='23%' AND "period_scope"=1 AND "deleted"=0)")};
}

// Margin invoices of 2025 issued in December, gross, each with one exempt line: two containers sold used
// (2 x 1 500.00 less 10 %) and a press (4 800.00).
inline QStringList MarginInvoices2025()
{
    QStringList rows;
    const char *const invoices[] = {
        "310601, '1/12/2025/M', '2025-12-05', '2025-12-05', '2025-12-19', 'MPO Poznań', '7820011223', "
        "2700.00, 0, 2700.00, 0, 0, 300010, 0",
        "310602, '2/12/2025/M', '2025-12-15', '2025-12-15', '2025-12-29', 'TRANS-POL', '9721122334', "
        "4800.00, 0, 4800.00, 0, -1, 300012, 0"};
    for (const char *row : invoices)
        rows << Insert(row, "2025", 1, 1);
    rows << QStringLiteral(
        R"(INSERT INTO "invoice_element" ("id", "invoice_id", "article_name", "pkwiu", "unit_name", "count", )"
        R"("unit_price", "discount", "price_netto", "price_vat", "price_brutto", "vat_rate_id", "deleted") VALUES )"
        R"((310611, 310601, 'Kontener KP-7 używany', '', 'szt.', 2, 1500, 10, 2700, 0, 2700, 9010, 0))");
    rows << QStringLiteral(
        R"(INSERT INTO "invoice_element" ("id", "invoice_id", "article_name", "pkwiu", "unit_name", "count", )"
        R"("unit_price", "discount", "price_netto", "price_vat", "price_brutto", "vat_rate_id", "deleted") VALUES )"
        R"((310612, 310602, 'Prasa belująca używana', '', 'szt.', 1, 4800, 0, 4800, 0, 4800, 9010, 0))");
    return rows;
}

// Two articles of the firm in 2025: a collection at 23 % net and a rental exempt by its reason, gross.
inline QStringList Articles2025();

// Those two articles of the year, from the id given on (the rows of 2025 from 310301).
inline QStringList ArticlesOf(const char *year, int firstId)
{
    QStringList rows = Articles2025();
    for (int i = 0; i < rows.size(); ++i)
        rows[i]
            .replace(QString::number(310301 + i), QString::number(firstId + i))
            .replace(QStringLiteral("\"period_name\"='2025'"),
                     QStringLiteral("\"period_name\"='%1'").arg(QString::fromUtf8(year)));
    return rows;
}

inline QStringList Articles2025()
{
    return {
        QStringLiteral(
            R"(INSERT INTO "invoice_type" ("id", "name", "article_name", "pkwiu", "unit_name", "unit_price", )"
            R"("price_type", "vat_rate_id", "vat_ex_id", "gtu_id", "company_id", "period_id", "deleted") )"
            R"(SELECT 310301, 'Odbiór odpadów', 'Odbiór odpadów komunalnych 20 03 01', '38.11.21.0', 'Mg', 420, 0, )"
            R"(9005, NULL, NULL, 199998, "id", 0 FROM "period" WHERE "period_name"='2025')"),
        QStringLiteral(
            R"(INSERT INTO "invoice_type" ("id", "name", "article_name", "pkwiu", "unit_name", "unit_price", )"
            R"("price_type", "vat_rate_id", "vat_ex_id", "gtu_id", "company_id", "period_id", "deleted") )"
            R"(SELECT 310302, 'Najem kontenera', 'Najem kontenera KP-7', '', 'szt.', 150, 1, 9010, 600105, )"
            R"(NULL, 199998, "id", 0 FROM "period" WHERE "period_name"='2025')")};
}

// The VAT invoices of 2025 with the first one's line (the payment types are the
// ones the database is supplied with).
inline QStringList Sample2025()
{
    return Invoices2025() + Lines2025();
}

} // namespace InvoiceRows
