// The list of local transfer cards (panel 10) of a department with 20 000
// cards of every origin. By the wall clock, the list and the reference in
// turns, the median of the rounds' figures; each check exits with 1 when it
// misses its bound:
// - the list opens (the cards read, the list kind's cards chosen, the grid
//   filled) in at most 1.5 times the data layer's read of the cards plus the
//   grid's own fill of as many rows of the same columns;
// - a change of the list kind, and an origin ticked in the origin filter,
//   each take at most 100 ms: what the user waits for after a click, far
//   above their times (under a millisecond, mostly the frame's layout and
//   style, which no bare grid does), so only a wait put into them misses it;
// - 100 ticked cards deleted with their register entries through "Usuń" (the
//   most it deletes at once) take at most twice the cards' deletion through
//   the service alone (one write per card; the list kept in step and filled
//   again: measured 1.54). The former bound, 100 cards against 10, measured
//   the refill that both share, which a doubled deletion passed.

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KeoBFUnit.h"
#include "KpoListUnit.h"
#include "LocalTimeZone.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "RegisterScreenContext.h"
#include "TestDb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCards = 20000;
constexpr int kDepartmentId = 199999;
constexpr int kCompanyId = 199998;
constexpr int kKeoCard = 900201;
constexpr int kWasteCodeId = 3722; // 15 01 01
constexpr int kContrahents = 50;
constexpr double kOpenBound = 1.5;
constexpr double kChangeLimitMs = 100;
constexpr double kDeletionBound = 2.0;

void Execute(const QString &sql)
{
    UpdateQuery()->SetSQL(sql);
    UpdateQuery()->ExecSQL();
}

QString PeriodOf2024()
{
    return QStringLiteral("(SELECT MIN(\"id\") FROM \"period\" WHERE \"period_name\"='2024')");
}

// Cards of every origin through 2024, every second naming a contractor,
// every tenth monthly; a card of origin 0 has its KEO entry. Ids from `first`.
void AddCards(int first, int count, bool everyOrigin)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                            "\"wastecode_id\", \"kpo_type\", \"kpo_origin\", \"contrahent_id\", \"mass\", \"date\", "
                            "\"signature_date\", \"monthly\", \"month\", \"transport_type\", \"commited\", "
                            "\"deleted\") VALUES (:id, :number, %1, %2, %3, :type, :origin, :contrahent, :mass, :date, "
                            ":date, :monthly, :month, 0, 0, 0)")
                 .arg(kDepartmentId)
                 .arg(PeriodOf2024())
                 .arg(kWasteCodeId));
    for (int n = 0; n < count; ++n) {
        const int id = first + n;
        const int origin = everyOrigin ? n % 16 : 0;
        const bool monthly = n % 10 == 3;
        const QDate date = monthly ? QDate(2024, 1 + n % 12, 1) : QDate(2024, 1, 1).addDays(n % 366);
        q.ParamByName("id").SetInteger(id);
        q.ParamByName("number").SetString(QStringLiteral("KPO/%1/2024").arg(id));
        q.ParamByName("type").SetInteger(origin % 2);
        q.ParamByName("origin").SetInteger(origin);
        if (n % 2 == 0)
            q.ParamByName("contrahent").SetInteger(810000 + n % kContrahents);
        else
            q.ParamByName("contrahent").SetNull();
        q.ParamByName("mass").SetDouble(0.001 * (n % 997) + 0.5);
        q.ParamByName("date").SetDateTime(QDateTime(date, QTime(0, 0)));
        q.ParamByName("monthly").SetInteger(monthly ? -1 : 0);
        q.ParamByName("month").SetString(monthly ? MonthNameOfNumber(date.month()) : QString());
        q.ExecSQL();
    }
    for (int n = 0; n < count; ++n)
        if (!everyOrigin || n % 16 == 0)
            Execute(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"connected_type\", "
                                   "\"date\", \"given_mass\", \"kpo_id\", \"deleted\") VALUES (%1, %2, 7, 0, "
                                   "'2024-03-01 10:00:00', 1, %3, 0)")
                        .arg(first + n)
                        .arg(kKeoCard)
                        .arg(first + n));
}

// The upgraded database with the department's contractors and cards, built
// once per build tree.
TDatabaseTemplate FilledDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-local-kpo-%1").arg(kCards), [] {
        RunInWriteTransaction([] {
            for (int n = 0; n < kContrahents; ++n)
                Execute(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"longname\", "
                                       "\"company_id\", \"kind\", \"deleted\") VALUES (%1, 'FIRMA %2', "
                                       "'Przedsiębiorstwo %2', %3, 0, 0)")
                            .arg(810000 + n)
                            .arg(n)
                            .arg(kCompanyId));
            Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                   "\"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") VALUES (%1, 'KEO/1', %2, "
                                   "%3, %4, 0, 0, 0)")
                        .arg(kKeoCard)
                        .arg(kDepartmentId)
                        .arg(PeriodOf2024())
                        .arg(kWasteCodeId));
            AddCards(1000000, kCards, true);
        });
    });
}

// The program's connection, layers and working context, and the list.
struct TScreen
{
    TTestDb db{TDbMode::Embedded, FilledDatabase()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2024")};
    std::unique_ptr<TKpoListFrame> list;
    // Ids of the cards the deletions add.
    int nextId = 5000000;

    TScreen()
    {
        MainServices().AskYesNo = [](const QString &) { return mrYes; };
        MainServices().ShowToast = [](const QString &) {};
        MainServices().ShowInfo = [](const QString &) {};
        list = std::make_unique<TKpoListFrame>();
        SetupFrame(*list);
        list->resize(1300, 800);
        list->ResetFrame();
    }
    ~TScreen() { ResetMainServices(); }

    void ChooseKind(const QString &caption)
    {
        list->FKpoListType->setCurrentIndex(list->FKpoListType->findText(caption));
        list->ApplyListKind();
    }
};

std::unique_ptr<TScreen> g_screen;

TScreen &Screen()
{
    if (!g_screen)
        g_screen = std::make_unique<TScreen>();
    return *g_screen;
}

// The grid's own fill of the cards on a grid of the list's columns.
void FillGrid(TBeanGrid &grid, const TKpoList &cards)
{
    std::vector<TBean *> beans;
    beans.reserve(cards.size());
    for (const TKpoPtr &card : cards)
        beans.push_back(card.get());
    grid.Model->SetBeans(std::move(beans), ResortLimit);
    benchmark::DoNotOptimize(grid.Model->CellText(0, TKpoListFrame::kcDate));
}

// The list opened against the data layer's read of the cards and the grid's
// own fill of as many rows of the list's columns.
void BM_OpenList(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    TBeanGrid grid;
    grid.SetColumns(screen.list->GetColumns());
    const TWorkingContext &context = WorkingContext();
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                screen.list->ResetFrame();
                benchmark::DoNotOptimize(screen.list->BeanGrid->Model->CellText(0, TKpoListFrame::kcDate));
            });
            if (screen.list->BeanGrid->Model->ShownCount() != kCards)
                state.SkipWithError("the list does not show every card");
            return times;
        },
        [&] {
            TKpoList cards;
            const TRunTimes times = TimeRun([&] {
                DataDao()->GetKpoList(*context.CurrentDepartment, *context.CurrentPeriod, cards);
                FillGrid(grid, cards);
            });
            if (int(cards.size()) != kCards)
                state.SkipWithError("the read does not give every card");
            return times;
        });
}

// "Ewidencja" and back to "Wszystkie": each change timed.
void BM_ChangeListKind(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.list->ResetFrame();
    bool all = true;
    std::vector<double> times;
    for (auto _ : state) {
        all = !all;
        const TRunTimes change = RunMeasuredSide([&] {
            return TimeRun([&] {
                screen.ChooseKind(all ? QStringLiteral("Wszystkie") : QStringLiteral("Ewidencja"));
                benchmark::DoNotOptimize(screen.list->BeanGrid->Model->ShownCount());
            });
        });
        state.SetIterationTime(change.wall / 1e3);
        times.push_back(change.wall);
    }
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    state.counters["ms"] = Median(times);
}

// An origin ticked in the filter: the rows filtered; unticking it is not timed.
void BM_OriginFilter(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    QAction *origin = screen.list->OriginItems[9];
    bool kept = true;
    std::vector<double> times;
    for (auto _ : state) {
        const TRunTimes tick = RunMeasuredSide([&] {
            const TRunTimes one = TimeRun([&] {
                origin->trigger();
                benchmark::DoNotOptimize(screen.list->BeanGrid->Model->ShownCount());
            });
            kept = kept && screen.list->BeanGrid->Model->ShownCount() == kCards / 16;
            origin->trigger();
            return one;
        });
        state.SetIterationTime(tick.wall / 1e3);
        times.push_back(tick.wall);
    }
    state.counters["ms"] = Median(times);
    if (!kept)
        state.SkipWithError("the origin filter does not keep its cards");
}

// 100 new cards of origin 0 with their entries, listed; answers them.
TKpoList ListNewCards(bool &listed)
{
    constexpr int kDeleted = 100;
    TScreen &screen = Screen();
    const int first = screen.nextId;
    screen.nextId += kDeleted;
    RunInWriteTransaction([&] { AddCards(first, kDeleted, false); });
    screen.list->ResetFrame();
    TKpoList cards;
    for (const TKpoPtr &card : screen.list->Beans)
        if (card->Id >= first && card->Id < first + kDeleted)
            cards.push_back(card);
    listed = listed && int(cards.size()) == kDeleted;
    return cards;
}

// New cards ticked and deleted through "Usuń" (the question answered "Tak"),
// against the same number deleted through the service alone.
void BM_DeleteTicked(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    bool listed = true, deleted = true;
    RunPairedRounds(
        state,
        [&] {
            for (const TKpoPtr &card : ListNewCards(listed))
                card->Selected = true;
            const TRunTimes times = TimeRun([&] { screen.list->DeleteBeanBtnClick(); });
            deleted = deleted && screen.list->ListBeanCount() == kCards;
            return times;
        },
        [&] {
            const TKpoList cards = ListNewCards(listed);
            return TimeRun([&] {
                for (const TKpoPtr &card : cards)
                    ServiceInstance<TKeoBF>()->DeleteKpoCard(*card);
            });
        });
    if (!listed || !deleted)
        state.SkipWithError(!listed ? "the new cards are not listed" : "the ticked cards were not all deleted");
}

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_ChangeListKind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_OriginFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_DeleteTicked)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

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

    bounds.CheckRatio("list of 20 000 cards opened, against their read and the grid's fill [ratio]", "BM_OpenList",
                      kOpenBound);
    bounds.CheckAtMost("the list kind changed on it [ms]", bounds.Counter("BM_ChangeListKind", "ms"), kChangeLimitMs);
    bounds.CheckAtMost("an origin ticked in its filter [ms]", bounds.Counter("BM_OriginFilter", "ms"), kChangeLimitMs);
    bounds.CheckRatio("100 ticked cards deleted with their entries, against the service's deletion [ratio]",
                      "BM_DeleteTicked", kDeletionBound);
    return bounds.ExitCode();
}
