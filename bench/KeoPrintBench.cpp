// The KEO card printout on the program's road: the card's entries read on the
// main connection by the print routine, the card data set filled, the pages
// prepared and the PDF written (PrintKeoReport with a PDF file name). Checks,
// after the runs (the program exits with 1 when one misses its bound):
// - a card of 20,000 entries printed to PDF costs at most as much as the
//   engine's sample report over 20,000 entries prepared and written to PDF
//   (measured 0.63-0.82; a bound of 1.2 let the printout 30 % slower pass);
// - the time per page stays flat: a card of about 1,000 pages costs per page
//   at most as much as a card of about 10 pages (whose fixed costs, the
//   template and the statements, weigh more per page; measured 0.56-0.77).
// Those two run the program's report engine on both sides; the checks below
// hold the printout and its parts against work that shares none of its code:
// - the printout against the bare client replaying the statements it sent,
//   then Qt alone writing the card's pages to PDF (1.24-1.32 at load 24-37);
// - the card's PDF written by the program against Qt alone writing the same
//   texts, fills, frames and lines (1.10-1.15);
// - the pages drawn into a PDF by the program's renderer against Qt alone
//   drawing the same items, the drawing alone timed (1.31-1.37);
// - the card's data (its head, its entries, the card data set) against the
//   bare replay of the statements it sends, rows decoded (1.26-1.29).
// Each by processor time, the two sides in turns, the median of the rounds'
// ratios (the first two bounds were once 1.5 and 1.2, which a card printed in
// twice its time could pass).
//
//   scripts/bench keo_print_bench

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataDaoImpl.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "MainReportHost.h"
#include "PrintKeoReportUnit.h"
#include "ProgramStartSettings.h"
#include "ReportFonts.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"
#include "SampleReport.h"
#include "StatementReplay.h"
#include "TestDb.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kEntries20000 = 20000;
// Lines of about 10 and 1,000 pages (22 on the first page under the card's
// head, 36 on every other).
constexpr int kEntries10Pages = 340;
constexpr int kEntries1000Pages = 36000;
constexpr int kCard20000 = 900001;
constexpr int kCard10Pages = 900002;
constexpr int kCard1000Pages = 900003;
constexpr double kSampleBound = 1.0;
constexpr double kFlatBound = 1.0;
constexpr double kBareBound = 1.5;
constexpr double kDrawnBound = 1.5;
constexpr double kPdfBound = 1.3;
constexpr double kDataBound = 1.45;

// A year's entries of the kinds a card holds most, every tenth on a
// transfer card of its own.
void AddEntries(TFbQuery &q, int card, int entries, int &nextId)
{
    static const int kinds[] = {1, 2, 7, 4, 1, 10, 17, 2, 7, 1};
    for (int n = 0; n < entries; ++n) {
        int kpo = 0;
        if (n % 10 == 0) {
            kpo = nextId++;
            q.SetSQL(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\", \"mass\", \"no_obligation\", "
                                    "\"monthly\", \"deleted\") VALUES (:id, :number, :mass, 0, 0, 0)"));
            q.ParamByName("id").SetInteger(kpo);
            q.ParamByName("number").SetString(QStringLiteral("KPO/%1/2024").arg(n));
            q.ParamByName("mass").SetDouble(0.5 + n % 7);
            q.ExecSQL();
        }
        q.SetSQL(QStringLiteral(
            "INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"produced_type\", \"date\", "
            "\"produced_mass\", \"received_mass\", \"given_mass\", \"manage_mass\", \"community_mass\", "
            "\"received_card\", \"kpo_id\", \"recycling_method_id\", \"connected_type\", \"deleted\") VALUES (:id, "
            ":keo, :type, :produced_type, :date, :produced, :received, :given, :managed, :community, :card, :kpo, "
            ":method, 0, 0)"));
        const int type = kinds[n % 10];
        q.ParamByName("id").SetInteger(nextId++);
        q.ParamByName("keo").SetInteger(card);
        q.ParamByName("type").SetInteger(type);
        q.ParamByName("produced_type").SetInteger(n % 5);
        q.ParamByName("date").SetDateTime(
            QDateTime(QDate(2024, 1, 1).addDays(n * 366 / entries), QTime(8, 0).addSecs(n % 36000)));
        q.ParamByName("produced").SetDouble(0.001 * (n % 997));
        q.ParamByName("received").SetDouble(0.002 * (n % 991));
        q.ParamByName("given").SetDouble(0.003 * (n % 983));
        q.ParamByName("managed").SetDouble(0.004 * (n % 977));
        q.ParamByName("community").SetDouble(0.005 * (n % 971));
        q.ParamByName("card").SetString(QStringLiteral("KPO/%1/24").arg(n));
        if (kpo)
            q.ParamByName("kpo").SetInteger(kpo);
        if (type == 4)
            q.ParamByName("method").SetInteger(4105);
        q.ExecSQL();
    }
}

// The database after the schema update with the three cards, built once per
// build tree.
TDatabaseTemplate CardsDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-keo-print-%1").arg(kEntries1000Pages), [] {
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            int nextId = 1000;
            for (const auto &[card, entries] : {std::pair{kCard20000, kEntries20000},
                                                {kCard10Pages, kEntries10Pages},
                                                {kCard1000Pages, kEntries1000Pages}}) {
                q.SetSQL(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                        "\"wastecode_id\", \"communal\", \"deleted\") VALUES (:id, :number, 199999, "
                                        "(SELECT MIN(\"id\") FROM \"period\" WHERE \"period_name\" = '2024'), 3727, 0, "
                                        "0)"));
                q.ParamByName("id").SetInteger(card);
                q.ParamByName("number").SetString(QStringLiteral("KEO/%1").arg(card));
                q.ExecSQL();
                AddEntries(q, card, entries, nextId);
            }
        });
    });
}

// The program's state for a printout: the database, the working context of
// the sample company in 2024 and the main window's report host.
struct TPrintSession
{
    TTestDb db{TDbMode::Embedded, CardsDatabase()};
    TMainReportHost host{db.Connection()};
    QTemporaryDir folder;

    TPrintSession()
    {
        CreateSettings();
        auto company = std::make_shared<TCompany>();
        company->Id = 199998;
        auto department = std::make_shared<TDepartment>();
        department->Id = 199999;
        TPeriodList periods;
        db.Dao().LoadPeriods(periods);
        TPeriodPtr year;
        for (const auto &period : periods)
            if (period->period_name == QLatin1String("2024"))
                year = period;
        WorkingContext() = TWorkingContext{company, department, year, 0};
    }
    ~TPrintSession() { WorkingContext() = TWorkingContext{}; }

    TKeoReportParameter Parameter(int card, const QString &pdf = QString())
    {
        TKeoReportParameter parameter;
        auto keo = std::make_shared<TKeo>();
        keo->Id = card;
        keo->Selected = true;
        parameter.Keos.push_back(keo);
        parameter.DateFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        parameter.DateTo = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        parameter.SumRow = true;
        parameter.PdfFileName = pdf;
        return parameter;
    }

    // The card printed to a PDF file.
    TRunTimes PrintToPdf(int card)
    {
        const QString file = folder.filePath(QStringLiteral("karta.pdf"));
        QFile::remove(file);
        TKeoReportParameter parameter = Parameter(card, file);
        return TimeRun([&] { PrintKeoReport(parameter, host); });
    }

    // The pages of the card, from its preview.
    int Pages(int card) { return PreparedPages(card).PageCount(); }

    TPreparedReport PreparedPages(int card)
    {
        TPreparedReport pages;
        ReportPreviewHook = [&pages](TReport &report) { pages = report.Prepared(); };
        TKeoReportParameter parameter = Parameter(card);
        PrintKeoReport(parameter, host);
        ReportPreviewHook = nullptr;
        return pages;
    }
};

// Qt alone drawing a prepared page: each text in its font and box, the
// fills, the frames' sides and the lines, none of the engine's own layout.
void DrawPlainPage(QPainter &painter, const TPreparedPage &page)
{
    for (const TPreparedItem &item : page.items) {
        const QRect &r = item.rect;
        if (item.kind == TObjectKind::Line) {
            painter.setPen(QPen(item.color, std::max(1, item.lineWidth)));
            painter.drawLine(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
            continue;
        }
        if (item.fill.isValid())
            painter.fillRect(r, item.fill);
        if (item.kind == TObjectKind::Text && !item.text.isEmpty()) {
            painter.setFont(ReportFont(item.fontFamily, item.fontSize, item.runs.front().style));
            painter.setPen(item.color);
            painter.drawText(r, int(item.hAlign | item.vAlign) | (item.wordWrap ? Qt::TextWordWrap : 0), item.text);
        }
        const int sides =
            item.kind == TObjectKind::CheckBox ? FrameLeft | FrameTop | FrameRight | FrameBottom : item.frame.sides;
        if (!sides)
            continue;
        painter.setPen(QPen(Qt::black, std::max(1, item.frame.width)));
        const int x2 = r.left() + r.width(), y2 = r.top() + r.height();
        if (sides & FrameLeft)
            painter.drawLine(r.left(), r.top(), r.left(), y2);
        if (sides & FrameTop)
            painter.drawLine(r.left(), r.top(), x2, r.top());
        if (sides & FrameRight)
            painter.drawLine(x2, r.top(), x2, y2);
        if (sides & FrameBottom)
            painter.drawLine(r.left(), y2, x2, y2);
    }
}

// Every page drawn into a PDF file at the program's resolution by `draw`.
template <typename Draw> void DrawPdfPages(const TPreparedReport &prepared, const QString &file, Draw &&draw)
{
    constexpr int kDotsPerInch = 1200;
    QPdfWriter writer(file);
    writer.setResolution(kDotsPerInch);
    const TPreparedPage &first = prepared.Page(0);
    writer.setPageSize(QPageSize(QSizeF(first.width / 100.0, first.height / 100.0), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.scale(kDotsPerInch / 2540.0, kDotsPerInch / 2540.0);
    for (int i = 0; i < prepared.PageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        draw(painter, prepared.Page(i));
    }
}

// The times of the drawing alone of every page by `draw` (each page's
// compression, as the next page starts, left out).
template <typename Draw> TRunTimes TimeDrawnPages(const TPreparedReport &prepared, const QString &file, Draw &&draw)
{
    TRunTimes times;
    DrawPdfPages(prepared, file,
                 [&](QPainter &painter, const TPreparedPage &page) { times += TimeRun([&] { draw(painter, page); }); });
    return times;
}

// The card's pages as Qt alone writes them to a PDF file.
void WritePlainPdf(const TPreparedReport &prepared, const QString &file)
{
    DrawPdfPages(prepared, file, DrawPlainPage);
}

TRunTimes SampleToPdf(TPersonsRunner &runner, const QString &file)
{
    return TimeRun([&] {
        auto report = SampleReport(runner, kEntries20000);
        report->PrepareReport(true);
        WriteReportPdf(report->Prepared(), file, QStringLiteral("Veltrano - Tavorin odpadów"));
    });
}

// The card of 20,000 entries against the sample of 20,000 entries.
void BM_Card20000AgainstSample(benchmark::State &state)
{
    TPrintSession session;
    TPersonsRunner runner;
    const QString sample = session.folder.filePath(QStringLiteral("sample.pdf"));
    RunPairedRounds(
        state, [&] { return session.PrintToPdf(kCard20000); }, [&] { return SampleToPdf(runner, sample); });
    state.counters["card_pages"] = session.Pages(kCard20000);
}
BENCHMARK(BM_Card20000AgainstSample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The card of about 1,000 pages against the card of about 10, the latter's
// time counted as many times over as the former has more pages: the ratio is
// the growth of the time per page. The small card is printed several times a
// round: a hundredfold, one print's swings would decide the round.
void BM_CardPerPage1000Against10(benchmark::State &state)
{
    constexpr int kSmallPrints = 5;
    TPrintSession session;
    const int small = session.Pages(kCard10Pages), large = session.Pages(kCard1000Pages);
    const double pages = double(large) / std::max(1, small);
    RunPairedRounds(
        state, [&] { return session.PrintToPdf(kCard1000Pages); },
        [&] {
            TRunTimes times;
            for (int i = 0; i < kSmallPrints; ++i)
                times += session.PrintToPdf(kCard10Pages);
            times.wall *= pages / kSmallPrints;
            times.cpu *= pages / kSmallPrints;
            times.queued *= pages / kSmallPrints;
            return times;
        });
    state.counters["pages_10"] = small;
    state.counters["pages_1000"] = large;
}
BENCHMARK(BM_CardPerPage1000Against10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The card of 20,000 entries printed to PDF against what shares none of the
// program's code: the bare client replaying the statements the printout sent
// (its rows decoded), then Qt alone writing the card's pages to PDF.
void BM_Card20000AgainstBare(benchmark::State &state)
{
    TPrintSession session;
    const TPreparedReport pages = session.PreparedPages(kCard20000);
    TStatementReplay replay(session.db.Connection(), RecordStatements([&] { session.PrintToPdf(kCard20000); }));
    replay.DecodeRows(true);
    const QString plain = session.folder.filePath(QStringLiteral("plain.pdf"));
    RunPairedRounds(
        state, [&] { return session.PrintToPdf(kCard20000); },
        [&] {
            return TimeRun([&] {
                replay.RunAll();
                WritePlainPdf(pages, plain);
            });
        });
}
BENCHMARK(BM_Card20000AgainstBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The card's pages drawn into a PDF by the program's page renderer against
// Qt alone drawing the same items, the drawing alone timed on both sides.
void BM_CardPagesDrawnAgainstPlain(benchmark::State &state)
{
    TPrintSession session;
    const TPreparedReport pages = session.PreparedPages(kCard20000);
    const QString file = session.folder.filePath(QStringLiteral("drawn.pdf"));
    RunPairedRounds(
        state, [&] { return TimeDrawnPages(pages, file, RenderReportPage); },
        [&] { return TimeDrawnPages(pages, file, DrawPlainPage); }, 2);
}
BENCHMARK(BM_CardPagesDrawnAgainstPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The card's pages written to PDF by the program against Qt alone writing the
// same items, each side's whole file.
void BM_CardPdfAgainstPlain(benchmark::State &state)
{
    TPrintSession session;
    const TPreparedReport pages = session.PreparedPages(kCard20000);
    const QString file = session.folder.filePath(QStringLiteral("karta.pdf"));
    const QString plain = session.folder.filePath(QStringLiteral("plain.pdf"));
    RunPairedRounds(
        state,
        [&] { return TimeRun([&] { WriteReportPdf(pages, file, QStringLiteral("Veltrano - Tavorin odpadów")); }); },
        [&] { return TimeRun([&] { WritePlainPdf(pages, plain); }); }, 2);
}
BENCHMARK(BM_CardPdfAgainstPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The card's data as the printout reads it (the head, its entries, the card
// data set filled) against the bare replay of the statements it sends.
void BM_CardDataAgainstReplay(benchmark::State &state)
{
    TPrintSession session;
    const TKeoReportParameter parameter = session.Parameter(kCard20000);
    const auto cardSet = CreateKeoCardDataSet(session.host);
    TKeo card;
    card.Id = kCard20000;
    RunReadAgainstReplay(
        state, session.db.Connection(), [&] { FillKeoCardDataSet(cardSet, card, parameter, session.host); }, 3);
}
BENCHMARK(BM_CardDataAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("KEO card / sample report to PDF, 20,000 entries [ratio]", "BM_Card20000AgainstSample",
                      kSampleBound);
    bounds.CheckRatio("KEO card to PDF per page, 1,000 / 10 pages [ratio]", "BM_CardPerPage1000Against10", kFlatBound);
    bounds.CheckRatio("KEO card to PDF / bare replay and Qt's PDF, 20,000 entries [ratio]", "BM_Card20000AgainstBare",
                      kBareBound);
    bounds.CheckRatio("KEO card's pages drawn / Qt alone [ratio]", "BM_CardPagesDrawnAgainstPlain", kDrawnBound);
    bounds.CheckRatio("KEO card's PDF / Qt's PDF of the same items [ratio]", "BM_CardPdfAgainstPlain", kPdfBound);
    bounds.CheckRatio("KEO card's data / bare replay [ratio]", "BM_CardDataAgainstReplay", kDataBound);
    return bounds.ExitCode();
}
