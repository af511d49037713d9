// The JPK_V7M file of March in a year of 10 000 VAT invoices a month (two
// lines and two rates each):
// - the month's read through the data-access object against the bare client
//   fetching March's rows of the three tables with every column decoded, three
//   reads a side a round in turns: at most 1.3 times (measured 1.01-1.19 at a
//   load of 20 on 8 cores; 1.37-1.68 with the read 30 % slower);
// - the whole file, read and written, against the same fetch: at most 1.6;
// - the file made of the invoices read once against a plain QXmlStreamWriter
//   writing their rows, three turns a round: at most 0.84 (measured 0.61-0.67
//   on a quiet machine, 0.74-0.82 at a load of 36-41; 0.83-0.89 with the
//   file's making 30 % slower on the quiet machine, 1.06-1.17 with its line
//   writer 30 % slower at load 41);
// - the month's invoice headers alone (the read of the headers the month's
//   read and the invoice list share) against the bare fetch of their rows;
// - the month's read's statements run again through the program's query
//   against the bare replay of them (QueryReplay.h): the query's run and
//   fetch are each a third or more of the read, which its bound cannot see:
//   at most 1.2 each (measured 1.04 and 1.02 at a load of 17; 1.25-1.36 and
//   1.36-1.40 with either 30 % slower).
// The medians of the rounds' ratios (the program exits with 1 when one
// misses). The other eleven months are there so that a read of the whole
// year, or a statement that visits every line of the database, shows.

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "InvoiceBFUnit.h"
#include "InvoiceYearFill.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

namespace {

constexpr double kReadBound = 1.3;
constexpr double kFileBound = 1.6;
constexpr double kMakeBound = 0.84;
// The headers alone: 1.02 (load 36-40); their read 30 % slower adds as much.
constexpr double kHeadersBound = 1.2;
constexpr int kQueryTurns = 3;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// The bare client: March's invoices, their lines and their summary rows, the
// lines and rows found through their invoices.
std::size_t RawFetch(TDbConnection &connection, int period)
{
    const QString scope = QStringLiteral(R"(i."company_id"=%1 AND i."period_id"=%2 AND i."deleted"=0 AND )"
                                         R"(i."invoice_kind"=0 AND EXTRACT(MONTH FROM i."sell_date")=3)")
                              .arg(kInvoiceCompany)
                              .arg(period);
    std::size_t rows = FetchDecodedRows(connection, (QStringLiteral(R"(SELECT i.* FROM "invoice" i WHERE )") + scope +
                                                     QStringLiteral(R"( ORDER BY i."id")"))
                                                        .toUtf8());
    for (const char *table : {"invoice_element", "invoice_summary"})
        rows += FetchDecodedRows(connection,
                                 QStringLiteral(R"(SELECT r.* FROM "invoice" i JOIN "%1" r ON r."invoice_id"=i."id" )"
                                                R"(WHERE %2 AND r."deleted"+0=0 ORDER BY r."invoice_id", r."id")")
                                     .arg(QLatin1StringView(table), scope)
                                     .toUtf8());
    return rows;
}

// The sample company in 2026 as the working context, undone on leaving.
class TJpkContext
{
public:
    explicit TJpkContext(TTestDb &db)
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        TPeriodList periods;
        db.Dao().LoadPeriods(periods);
        for (const TPeriodPtr &period : periods)
            if (period->period_name == QStringLiteral("2026"))
                year2026 = period;
        company = std::make_shared<TCompany>();
        company->Id = kInvoiceCompany;
        company->nip = QStringLiteral("526-000-12-46");
        company->longname = QStringLiteral("Odbiór & Recykling sp. z o.o.");
        company->email = QStringLiteral("biuro@odbior.pl");
        company->tax_office_code = QStringLiteral("1471");
        WorkingContext() = TWorkingContext{company, nullptr, year2026, 0};
        MainServices().ShowInfo = [](const QString &) {};
    }
    ~TJpkContext()
    {
        ResetMainServices();
        WorkingContext() = TWorkingContext{};
        DetachDataServices();
        ClearCachedLists();
    }

    TCompanyPtr company;
    TPeriodPtr year2026;
};

TRunTimes TimedRawFetch(benchmark::State &state, TTestDb &db, int period)
{
    std::size_t rows = 0;
    const TRunTimes times = TimeRun([&] { rows = RawFetch(db.Connection(), period); });
    if (rows != std::size_t(kInvoicesAMonth) * 5)
        state.SkipWithError("the bare fetch does not read every row");
    return times;
}

void BM_MonthRead(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, state.range(0) ? InvoiceYear() : InvoiceMarch()};
    TJpkContext context(db);
    RunPairedRounds(
        state,
        [&] {
            TInvoiceList invoices;
            const TRunTimes times =
                TimeRun([&] { db.Dao().ListInvoicesSoldInMonth(context.company, context.year2026, 0, 3, invoices); });
            std::size_t rows = invoices.size();
            for (const TInvoicePtr &invoice : invoices)
                rows += invoice->Elements.size() + invoice->Summaries.size();
            if (rows != std::size_t(kInvoicesAMonth) * 5)
                state.SkipWithError("the read does not hold every row of the month");
            return times;
        },
        [&] { return TimedRawFetch(state, db, context.year2026->Id); }, 3);
}

void BM_JpkOfAMonth(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, InvoiceYear()};
    TJpkContext context(db);
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/jpk.xml");

    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] { InvoiceBFInstance().WriteJpkV7m(file, 3); });
            QFile written(file);
            if (!written.open(QIODevice::ReadOnly) ||
                !written.readAll().contains(QByteArray("<tns:LiczbaWierszySprzedazy>") +
                                            QByteArray::number(kInvoicesAMonth)))
                state.SkipWithError("the file does not hold every invoice");
            return times;
        },
        [&] { return TimedRawFetch(state, db, context.year2026->Id); });
}

// Argument 1: March in a full year; 0: March alone, to compare the two reads'
// times (docs/conventions.md), which no bound holds: both are the program's.
// A plain QXmlStreamWriter writing the rows of the file the program writes:
// per invoice its number, buyer, dates, GTU mark and the two rates' amounts.
QByteArray PlainJpkRows(const TInvoiceList &invoices)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Ewidencja"));
    int row = 0;
    for (const TInvoicePtr &invoice : invoices) {
        xml.writeStartElement(QStringLiteral("SprzedazWiersz"));
        xml.writeTextElement(QStringLiteral("LpSprzedazy"), QString::number(++row));
        xml.writeTextElement(QStringLiteral("NrKontrahenta"), invoice->con_nip.text());
        xml.writeTextElement(QStringLiteral("NazwaKontrahenta"), invoice->con_name.text());
        xml.writeTextElement(QStringLiteral("DowodSprzedazy"), invoice->number.text());
        xml.writeTextElement(QStringLiteral("DataWystawienia"), invoice->make_out_date.toString(Qt::ISODate));
        xml.writeTextElement(QStringLiteral("DataSprzedazy"), invoice->sell_date.toString(Qt::ISODate));
        xml.writeTextElement(QStringLiteral("GTU"), QStringLiteral("1"));
        for (const TInvoiceSummaryPtr &summary : invoice->Summaries) {
            xml.writeTextElement(QStringLiteral("K_net"), QString::number(summary->price_netto, 'f', 2));
            xml.writeTextElement(QStringLiteral("K_tax"), QString::number(summary->price_vat, 'f', 2));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

// The file made of the month's invoices read once, against the plain writer.
void BM_JpkFile(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, InvoiceYear()};
    TJpkContext context(db);
    TInvoiceList invoices;
    db.Dao().ListInvoicesSoldInMonth(context.company, context.year2026, 0, 3, invoices);
    TJpkTaxpayer taxpayer;
    taxpayer.nip = context.company->nip;
    taxpayer.fullName = context.company->longname;
    taxpayer.email = context.company->email;
    taxpayer.taxOfficeCode = context.company->tax_office_code;
    const QDateTime made = QDateTime::currentDateTimeUtc();
    RunPairedRounds(
        state,
        [&] {
            TJpkFile file;
            const TRunTimes times = TimeRun([&] { file = BuildJpkV7m(taxpayer, 2026, 3, invoices, made); });
            if (!file.text.contains(QByteArray("<tns:LiczbaWierszySprzedazy>") + QByteArray::number(kInvoicesAMonth)))
                state.SkipWithError("the file does not hold every invoice");
            return times;
        },
        [&] {
            QByteArray text;
            const TRunTimes times = TimeRun([&] { text = PlainJpkRows(invoices); });
            if (text.count("<SprzedazWiersz>") != kInvoicesAMonth)
                state.SkipWithError("the plain writer does not write every invoice");
            return times;
        },
        3);
}

// March's invoice headers alone (made out in March, as sold: the fill gives
// both days alike) against the bare fetch of their rows, three turns a round.
void BM_MonthHeaders(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, InvoiceYear()};
    TJpkContext context(db);
    const QByteArray bareSql = QStringLiteral(R"(SELECT i.* FROM "invoice" i WHERE i."company_id"=%1 AND )"
                                              R"(i."period_id"=%2 AND i."deleted"=0 AND i."invoice_kind"=0 AND )"
                                              R"(EXTRACT(MONTH FROM i."make_out_date")=3 ORDER BY i."id")")
                                   .arg(kInvoiceCompany)
                                   .arg(context.year2026->Id)
                                   .toUtf8();
    RunPairedRounds(
        state,
        [&] {
            TInvoiceList invoices;
            const TRunTimes times = TimeRun(
                [&] { db.Dao().ListInvoicesMadeOutInMonth(context.company, context.year2026, 0, 3, invoices); });
            if (invoices.size() != std::size_t(kInvoicesAMonth))
                state.SkipWithError("the read does not hold every invoice of the month");
            return times;
        },
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] { rows = FetchDecodedRows(db.Connection(), bareSql); });
            if (rows != std::size_t(kInvoicesAMonth))
                state.SkipWithError("the bare fetch does not read every invoice of the month");
            return times;
        },
        3);
}

// The month's read's statements through the program's query against their
// bare replay.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, InvoiceYear()};
    TJpkContext context(db);
    RunQueryAgainstReplay(
        state, db.Connection(),
        [&] {
            TInvoiceList invoices;
            db.Dao().ListInvoicesSoldInMonth(context.company, context.year2026, 0, 3, invoices);
        },
        kQueryTurns);
}

BENCHMARK(BM_JpkFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_MonthHeaders)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_MonthRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_JpkOfAMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("read of a month of 10 000 invoices in a full year against the bare fetch [ratio]",
                      "BM_MonthRead/1", kReadBound);
    bounds.CheckRatio("JPK_V7M of a month of 10 000 invoices in a full year against the bare fetch [ratio]",
                      "BM_JpkOfAMonth", kFileBound);
    bounds.CheckRatio("JPK_V7M of 10 000 invoices read, made, against a plain XML writer of their rows [ratio]",
                      "BM_JpkFile", kMakeBound);
    bounds.CheckRatio("headers of a month of 10 000 invoices against the bare fetch of their rows [ratio]",
                      "BM_MonthHeaders", kHeadersBound);
    CheckQueryRatios(bounds, "the month's read's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
