// Opening the VAT invoice list ("Faktury VAT") on March of a year of 10 000
// invoices a month: the month read through the data-access object, the
// contractors and payment types resolved and the grid filled, against the
// bare client fetching and decoding March's invoice rows, on one attachment,
// the two in turns, each side's freed blocks settled after its timed part.
// Against that fetch the list measured 0.72-0.83 on a quiet machine but
// 0.47-0.52 at a load of 20 on 8 cores, where the fetch loses more than the
// list, and 1.23 with the program's heap (the freed blocks kept), where the
// fetch gains more. So the list is held to 1.45 of the fetch, and to 1.3 times the bare
// client replaying the statements it sent, which shares the engine's work
// and keeps to its figure: 1.13-1.16, 1.46-1.47 with the month's read or the
// list's reset 30 % slower. The program exits with 1 when it misses.

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BenchBounds.h"
#include "CardOpeningRounds.h"
#include "DataDaoImpl.h"
#include "DataUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceYearFill.h"
#include "ListFrameBench.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "StatementReplay.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kDepartment = 199999;
constexpr double kBound = 1.45;
constexpr double kReplayBound = 1.3;
// The read's statements through the program's query against the bare
// replay, three turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 3;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

QByteArray BareInvoiceSql(int period)
{
    return QStringLiteral(R"(SELECT * FROM "invoice" WHERE "company_id"=%1 AND "period_id"=%2 AND "deleted"=0 AND )"
                          R"("invoice_kind"=0 AND EXTRACT(MONTH FROM "make_out_date")=3 ORDER BY "id")")
        .arg(kInvoiceCompany)
        .arg(period)
        .toUtf8();
}

using TInvoiceListSession = TListFrameSession<TInvoiceVatListFrame>;

std::unique_ptr<TInvoiceListSession> g_invoices;
int g_period = 0;

TRunTimes TimeOpening(benchmark::State &state)
{
    TBeanListFrame &list = *g_invoices->list;
    const TRunTimes times = TimeRun([&] { list.ResetFrame(); });
    SettleFreedMemory();
    if (static_cast<std::size_t>(list.BeanGrid->Model->ShownCount()) != std::size_t(kInvoicesAMonth))
        state.SkipWithError("the list does not show every invoice");
    return times;
}

void BM_OpenInvoiceList(benchmark::State &state)
{
    const QByteArray bareSql = BareInvoiceSql(g_period);
    RunPairedRounds(
        state, [&] { return TimeOpening(state); },
        [&] {
            std::vector<std::vector<QVariant>> rows;
            const TRunTimes times = TimeRun([&] { rows = FetchDecodedValues(g_invoices->db.Connection(), bareSql); });
            if (rows.size() != std::size_t(kInvoicesAMonth))
                state.SkipWithError("the bare fetch does not read every invoice");
            rows.clear();
            SettleFreedMemory();
            return times;
        },
        3);
}

BENCHMARK(BM_OpenInvoiceList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

// The same opening against the bare client replaying the statements it sent
// (StatementReplay.h), their rows decoded: the engine's work is the same on
// both sides, so the ratio is the program's own and keeps to it under load.
void BM_OpenInvoiceListAgainstReplay(benchmark::State &state)
{
    const TRecording recording = RecordStatements([] { g_invoices->list->ResetFrame(); });
    TStatementReplay replay(g_invoices->db.Connection(), recording);
    replay.DecodeRows(true);
    RunPairedRounds(
        state, [&] { return TimeOpening(state); },
        [&] {
            const TRunTimes times = TimeRun([&] { replay.RunAll(); });
            SettleFreedMemory();
            return times;
        },
        3);
}

BENCHMARK(BM_OpenInvoiceListAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

// The opening's statements run again through the program's query against the
// bare replay (QueryReplay.h): the query's fetch is half the opening.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    RunQueryAgainstReplay(
        state, g_invoices->db.Connection(), [] { g_invoices->list->ResetFrame(); }, kQueryTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    g_invoices = std::make_unique<TInvoiceListSession>(InvoiceYear(), kInvoiceCompany, kDepartment, 0);
    TPeriodList periods;
    g_invoices->db.Dao().LoadPeriods(periods);
    for (const TPeriodPtr &period : periods)
        if (period->period_name == QStringLiteral("2026"))
            WorkingContext().CurrentPeriod = period;
    g_period = WorkingContext().CurrentPeriod->Id;
    // The first opening chooses today's month; March is chosen after it.
    g_invoices->list->ResetFrame();
    g_invoices->list->FMonth->blockSignals(true);
    g_invoices->list->FMonth->setCurrentIndex(3);
    g_invoices->list->FMonth->blockSignals(false);
    // Both sides start from statements prepared and pages read once.
    g_invoices->list->ResetFrame();
    FetchDecodedRows(g_invoices->db.Connection(), BareInvoiceSql(g_period));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_invoices.reset();
    bounds.CheckRatio("VAT invoice list of March, 10 000 invoices in each month, opened / bare fetch [ratio]",
                      "BM_OpenInvoiceList", kBound);
    bounds.CheckRatio("  the same, against the replay of its statements [ratio]", "BM_OpenInvoiceListAgainstReplay",
                      kReplayBound);
    CheckQueryRatios(bounds, "the list's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
