// The JPK_V7M file of a month of 20 000 VAT invoices (two lines and two
// rates each): the month's invoices read with their lines and summary rows
// through the data-access object and the file written, against the bare
// client fetching the same rows of the three tables with every column
// decoded. Bound: at most 1.6 times the fetch by the wall clock (the file may
// take twice the fetch; 1.6 still tells a path 30 % slower), the median of the
// rounds' ratios (the program exits with 1 when it misses). Measured 1.3 with
// the machine loaded; the file built as text of 16-bit characters and
// converted at the end made it 1.8.

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "InvoiceBFUnit.h"
#include "IsqlScript.h"
#include "MainServicesUnit.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 20000;
constexpr int kCompany = 199998;
constexpr double kBound = 1.6;

// March 2026 of the sample company: every invoice with a 23 % and an 8 % line,
// a GTU code on the first, and the two summary rows.
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE id INTEGER;
  DECLARE period INTEGER;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name"='2026' INTO :period;
  WHILE (n < %1) DO
  BEGIN
    id = 3000000 + n * 5;
    INSERT INTO "invoice" ("id", "number", "sell_date", "make_out_date", "payment_date", "make_out_place",
      "com_name", "com_address", "com_nip", "con_name", "con_address", "con_nip", "contrahent_id",
      "amount_words", "price_netto", "price_vat", "price_brutto", "amount_paid", "amount_left", "currency",
      "price_type", "discount_type", "invoice_paid", "invoice_kind", "company_id", "period_id", "deleted")
    VALUES (:id, 'FV/' || :n || '/03/2026', DATEADD(MOD(:n, 28) DAY TO DATE '2026-03-01'),
      DATEADD(MOD(:n, 28) DAY TO DATE '2026-03-01'), DATE '2026-04-15', 'Łódź',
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

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-jpk-1"), [](const QString &file) {
        FillUpgradedCopy(file, QString::fromUtf8(kFillScript).arg(kInvoices).arg(kCompany));
    });
    return source;
}

// The bare client: the month's invoices, their lines and their summary rows.
std::size_t RawFetch(TDbConnection &connection, int period)
{
    const QString month = QStringLiteral(R"("invoice_id" IN (SELECT "id" FROM "invoice" WHERE "company_id"=%1 AND )"
                                         R"("period_id"=%2 AND "deleted"=0 AND "invoice_kind"=0 AND EXTRACT(MONTH )"
                                         R"(FROM "sell_date")=3))")
                              .arg(kCompany)
                              .arg(period);
    std::size_t rows = FetchDecodedRows(connection, QStringLiteral(R"(SELECT * FROM "invoice" WHERE "company_id"=%1 )"
                                                                   R"(AND "period_id"=%2 AND "deleted"=0 AND )"
                                                                   R"("invoice_kind"=0 ORDER BY "id")")
                                                        .arg(kCompany)
                                                        .arg(period)
                                                        .toUtf8());
    rows += FetchDecodedRows(connection, (QStringLiteral(R"(SELECT * FROM "invoice_element" WHERE "deleted"=0 AND )") +
                                          month + QStringLiteral(R"( ORDER BY "invoice_id", "id")"))
                                             .toUtf8());
    rows += FetchDecodedRows(connection, (QStringLiteral(R"(SELECT * FROM "invoice_summary" WHERE "deleted"=0 AND )") +
                                          month + QStringLiteral(R"( ORDER BY "invoice_id", "id")"))
                                             .toUtf8());
    return rows;
}

void BM_JpkOfAMonth(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Filled()};
    ClearCachedLists();
    AttachDataServices(db.Dao());
    TPeriodList periods;
    db.Dao().LoadPeriods(periods);
    TPeriodPtr year2026;
    for (const TPeriodPtr &period : periods)
        if (period->period_name == QStringLiteral("2026"))
            year2026 = period;
    auto company = std::make_shared<TCompany>();
    company->Id = kCompany;
    company->nip = QStringLiteral("526-000-12-46");
    company->longname = QStringLiteral("Odbiór & Recykling sp. z o.o.");
    company->email = QStringLiteral("biuro@odbior.pl");
    company->tax_office_code = QStringLiteral("1471");
    WorkingContext() = TWorkingContext{company, nullptr, year2026, 0};
    MainServices().ShowInfo = [](const QString &) {};
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/jpk.xml");

    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] { InvoiceBFInstance().WriteJpkV7m(file, 3); });
            QFile written(file);
            if (!written.open(QIODevice::ReadOnly) ||
                !written.readAll().contains(QByteArray("<tns:LiczbaWierszySprzedazy>") + QByteArray::number(kInvoices)))
                state.SkipWithError("the file does not hold every invoice");
            return times;
        },
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] { rows = RawFetch(db.Connection(), year2026->Id); });
            if (rows != std::size_t(kInvoices) * 5)
                state.SkipWithError("the bare fetch does not read every row");
            return times;
        });

    ResetMainServices();
    WorkingContext() = TWorkingContext{};
    DetachDataServices();
    ClearCachedLists();
}

BENCHMARK(BM_JpkOfAMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("JPK_V7M of 20 000 invoices against the bare fetch of their rows [ratio]", "BM_JpkOfAMonth",
                      kBound);
    return bounds.ExitCode();
}
