// The KEO card screen (panel 89) opening a card as the card list opens it:
// the card's content read, the screen reset (its cached lists of products
// and installations read again, the grid filled, the balance and the stock
// read) and painted, with 20 000 contractors of the company cached. The
// reference is the bare client running the statements of the read (the
// entries, their references, the balance) with Qt's values, and a bare
// QTableView filled with the entry rows and painted (BareGrid.h): nothing of
// the program's read or screen. By the wall clock, the screen's side and the
// reference in turns, the median of the rounds' figures; each check exits
// with 1 when it misses its bound:
// - a card of 20 000 entries opens in at most 1.8 times the reference
//   (measured 1.50 at a load of 18);
// - the opening grows linearly from 2 000 to 20 000 entries: its growth is at
//   most 1.9 times the growth of the reference (measured 1.54; the bare grid
//   costs the same for any number of rows, so the reference grows by its
//   read alone);
// - a card of 1 000 entries opens within 100 ms of the reference: the
//   screen's fixed cost, which the user meets on every card;
// - ticking a kind in the type filter of the big card takes at most 1.5
//   times the grid's own filter of the same kinds (the frame's work around
//   it: the menu's text, the highlight, the selected row), and at most 100 ms
//   (what the user waits for before the list answers a click).

#include "BareGrid.h"
#include "BeanGridUnit.h"
#include "BeanTables.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "KeoUnit.h"
#include "LocalTimeZone.h"
#include "RawClient.h"
#include "RegisterScreenContext.h"
#include "TestDatabase.h"
#include "TestDb.h"
#include "WarehouseBFUnit.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSmallCard = 900101;
constexpr int kBigCard = 900102;
constexpr int kLeastCard = 900103;
constexpr int kSmallEntries = 2000;
constexpr int kBigEntries = 20000;
constexpr int kLeastEntries = 1000;
constexpr int kContrahents = 20000;
constexpr int kDepartmentId = 199999;
constexpr int kCompanyId = 199998;
constexpr int kWasteCodeId = 3722; // 15 01 01
constexpr double kOpenBound = 1.8;
constexpr double kGrowthBound = 1.9;
constexpr double kFixedCostMs = 100;
// The card's grid shows 17 columns (KeoUnit.h), the bare grid as many.
constexpr int kShownColumns = 17;
constexpr double kFilterBound = 1.5;
constexpr double kFilterLimitMs = 100;

void Execute(const QString &sql)
{
    UpdateQuery()->SetSQL(sql);
    UpdateQuery()->ExecSQL();
}

// A year's entries of every kind the grid shows in a column of its own,
// every tenth on a transfer card, every fifth naming a contractor.
void AddCard(int card, int entries)
{
    Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                           "\"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") VALUES (%1, 'KEO/%1', %2, (SELECT "
                           "MIN(\"id\") FROM \"period\" WHERE \"period_name\"='2019'), %3, 0, 0, 0)")
                .arg(card)
                .arg(kDepartmentId)
                .arg(kWasteCodeId));
    static const int kinds[] = {1, 2, 3, 4, 7, 9, 10, 9, 7, 14};
    TFbQuery &q = *UpdateQuery();
    for (int n = 0; n < entries; ++n) {
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = std::make_shared<TKeo>();
        entry->keo->Id = card;
        entry->type = kinds[n % 10];
        entry->produced_type = n % 5;
        entry->date = QDateTime(QDate(2019, 1, 1).addDays(n % 365), QTime(8, 0).addSecs(n % 36000));
        entry->produced_mass = 0.001 * (n % 997);
        entry->received_mass = 0.002 * (n % 991);
        entry->given_mass = 0.003 * (n % 983);
        entry->manage_mass = 0.004 * (n % 977);
        entry->comment = QStringLiteral("Wpis %1").arg(n);
        if (n % 5 == 0) {
            entry->contrahent = std::make_shared<TContrahent>();
            entry->contrahent->Id = 800000 + n % kContrahents;
        }
        if (n % 10 == 4) {
            auto kpo = std::make_shared<TKpo>();
            kpo->number = QStringLiteral("KPO/%1/2019").arg(n);
            kpo->mass = 0.5;
            InsertBean(KpoTable(), q, kpo);
            entry->kpo = kpo;
        }
        InsertBean(KeoElementTable(), q, entry);
    }
}

// The upgraded database with the company's contractors and the two cards,
// built once per build tree.
TDatabaseTemplate FilledDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-keo-screen-2-%1").arg(kBigEntries), [] {
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"longname\", \"code\", "
                                    "\"city\", \"company_id\", \"kind\", \"deleted\") VALUES (:id, :short_name, "
                                    ":longname, :code, 'Poznań', :company_id, 0, 0)"));
            for (int n = 0; n < kContrahents; ++n) {
                q.ParamByName("id").SetInteger(800000 + n);
                q.ParamByName("short_name").SetString(QStringLiteral("FIRMA %1").arg(n));
                q.ParamByName("longname").SetString(QStringLiteral("Przedsiębiorstwo Odpadowe %1 Sp. z o.o.").arg(n));
                q.ParamByName("code").SetString(QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')));
                q.ParamByName("company_id").SetInteger(kCompanyId);
                q.ExecSQL();
            }
            AddCard(kSmallCard, kSmallEntries);
            AddCard(kBigCard, kBigEntries);
            AddCard(kLeastCard, kLeastEntries);
        });
    });
}

// The program's connection, layers and working context, and the card screen.
struct TScreen
{
    TTestDb db{TDbMode::Embedded, FilledDatabase()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2019")};
    std::unique_ptr<TKeoFrame> frame;
    // The reference's grid, as large as the card's.
    TBareGrid bare{QSize(1060, 500)};

    TScreen()
    {
        frame = std::make_unique<TKeoFrame>();
        SetupFrame(*frame);
        frame->resize(1080, 900);
    }

    TKeoPtr Card(int id) const
    {
        auto card = std::make_shared<TKeo>();
        card->Id = id;
        card->department = WorkingContext().CurrentDepartment;
        card->period = WorkingContext().CurrentPeriod;
        card->wastecode = CachedWasteCode(kWasteCodeId);
        return card;
    }
};

// Made at the first benchmark, gone before the application object.
std::unique_ptr<TScreen> g_screen;

TScreen &Screen()
{
    if (!g_screen)
        g_screen = std::make_unique<TScreen>();
    return *g_screen;
}

// As the card list opens a card: its content, then the screen shown.
TRunTimes OpenCard(const TKeoPtr &card)
{
    TScreen &screen = Screen();
    const TRunTimes times = TimeRun([&] {
        DataDao()->LoadKeoCardContent(card, true);
        EditedKeoCard() = card;
        screen.frame->ResetFrame();
        const QImage painted = screen.frame->grab().toImage();
        benchmark::DoNotOptimize(painted.width());
    });
    EditedKeoCard() = nullptr;
    return times;
}

// The statement with the card's id and the year's dates written in.
QByteArray CardStatement(const char *sql, int card)
{
    return QString::fromLatin1(sql)
        .replace(QStringLiteral(":keo_id"), QString::number(card))
        .replace(QStringLiteral(":date_from"), QStringLiteral("'2019-01-01'"))
        .replace(QStringLiteral(":date_after"), QStringLiteral("'2020-01-01'"))
        .toUtf8();
}

// The bare client's read of the card's statements and a bare grid of its
// entry rows, painted.
TRunTimes BareOpenCard(int card)
{
    TScreen &screen = Screen();
    TDbConnection &connection = screen.db.Connection();
    return TimeRun([&] {
        std::vector<std::vector<QVariant>> rows =
            FetchDecodedValues(connection, CardStatement(KeoCardEntryListSql(), card));
        benchmark::DoNotOptimize(FetchDecodedRows(connection, CardStatement(KeoCardEntryReferencesSql(), card)));
        benchmark::DoNotOptimize(FetchDecodedRows(connection, CardStatement(KeoCardBalanceSql(), card)));
        benchmark::DoNotOptimize(screen.bare.Fill(std::move(rows), kShownColumns));
    });
}

// Three cards opened against the reference, in turns; the growth of a round
// is what the 18 000 more entries cost the opening against what they cost
// the reference, the fixed cost what the smallest card's opening takes over
// the reference.
void BM_OpenCard(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr big = screen.Card(kBigCard), small = screen.Card(kSmallCard), least = screen.Card(kLeastCard);
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"20 000", "2 000", "1 000"},
        [&] {
            return TPartTimes{OpenCard(big), OpenCard(small), OpenCard(least)};
        },
        [&] {
            return TPartTimes{BareOpenCard(kBigCard), BareOpenCard(kSmallCard), BareOpenCard(kLeastCard)};
        });
    if (int(big->entries.size()) != kBigEntries || int(small->entries.size()) != kSmallEntries ||
        int(least->entries.size()) != kLeastEntries)
        state.SkipWithError("the card's entries were not all read");
    std::vector<double> growth, fixed;
    for (const TPairedRound &round : rounds) {
        growth.push_back((round.measured[0].wall - round.measured[1].wall) /
                         (round.reference[0].wall - round.reference[1].wall));
        fixed.push_back(round.measured[2].wall - round.reference[2].wall);
    }
    state.counters["growth"] = Median(growth);
    state.counters["fixed_ms"] = Median(fixed);
}

// "Przyjęty" ticked on the big card (filter, totals, sum row painted),
// against the grid's own filter of the same kinds with the same totals and
// sum row; both undone untimed.
void BM_TypeFilter(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = screen.Card(kBigCard);
    DataDao()->LoadKeoCardContent(card, true);
    EditedKeoCard() = card;
    screen.frame->ResetFrame();
    TKeoFrame &frame = *screen.frame;
    TBeanGrid &grid = *frame.KeoElementListGrid;
    const auto shown = [&] {
        benchmark::DoNotOptimize(frame.CellText(grid.Model->ShownCount(), kecReceived));
        benchmark::DoNotOptimize(grid.Footer->grab().width());
    };
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                frame.TypeFilterItems[1]->trigger();
                shown();
            });
            frame.TypeFilterItems[1]->trigger();
            return times;
        },
        [&] {
            const TRunTimes times = TimeRun([&] {
                FilterKeoEntriesByKinds(grid, {2, 9});
                shown();
            });
            FilterKeoEntriesByKinds(grid, {});
            return times;
        });
    EditedKeoCard() = nullptr;
}

// Eleven rounds: the growth is a difference of times, whose rounds swing more.
BENCHMARK(BM_OpenCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(BM_TypeFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    PinLocalTimeZone();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_screen.reset();

    bounds.CheckRatio("card of 20 000 entries opened, against the bare read and grid [ratio]", "BM_OpenCard",
                      kOpenBound, "20 000");
    bounds.CheckAtMost("  growth from 2 000 to 20 000 entries, against the reference's [ratio]",
                       bounds.Counter("BM_OpenCard", "growth"), kGrowthBound);
    bounds.CheckAtMost("  card of 1 000 entries, time over the reference's [ms]",
                       bounds.Counter("BM_OpenCard", "fixed_ms"), kFixedCostMs);
    bounds.CheckRatio("a kind ticked in the type filter of that card, against the grid's filter [ratio]",
                      "BM_TypeFilter", kFilterBound);
    bounds.CheckAtMost("  the same [ms]", bounds.Counter("BM_TypeFilter", "ms"), kFilterLimitMs);
    return bounds.ExitCode();
}
