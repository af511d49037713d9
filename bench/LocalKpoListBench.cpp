// The list of local transfer cards (panel 10) of a department with 20 000
// cards of every origin. Each check exits with 1 when it misses its bound:
// - the list opens (the cards read, the list kind's cards chosen, the grid
//   filled) in at most 1.5 times the data layer's read of the cards plus the
//   grid's own fill of as many rows of the same columns;
// - a change of the list kind, and an origin ticked in the origin filter,
//   each take at most 100 ms;
// - 100 ticked cards deleted with their register entries take at most 12
//   times what 10 take (one write per card, the list kept in step).

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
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

namespace {

constexpr int kCards = 20000;
constexpr int kDepartmentId = 199999;
constexpr int kCompanyId = 199998;
constexpr int kKeoCard = 900201;
constexpr int kWasteCodeId = 3722; // 15 01 01
constexpr int kContrahents = 50;
constexpr double kOpenBound = 1.5;
constexpr double kChangeLimitMs = 100;
constexpr double kDeletionBound = 12;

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

void BM_OpenList(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    for (auto _ : state) {
        screen.list->ResetFrame();
        benchmark::DoNotOptimize(screen.list->BeanGrid->Model->CellText(0, TKpoListFrame::kcDate));
    }
    if (screen.list->BeanGrid->Model->ShownCount() != kCards)
        state.SkipWithError("the list does not show every card");
}

// The data layer's read of the cards, and the grid's own fill of as many
// rows of the list's columns.
void BM_ReadAndGridFill(benchmark::State &state)
{
    TScreen &screen = Screen();
    TBeanGrid grid;
    grid.SetColumns(screen.list->GetColumns());
    const TWorkingContext &context = WorkingContext();
    for (auto _ : state) {
        TKpoList cards;
        DataDao()->GetKpoList(*context.CurrentDepartment, *context.CurrentPeriod, cards);
        std::vector<TBean *> beans;
        beans.reserve(cards.size());
        for (const TKpoPtr &card : cards)
            beans.push_back(card.get());
        grid.Model->SetBeans(std::move(beans), ResortLimit);
        benchmark::DoNotOptimize(grid.Model->CellText(0, TKpoListFrame::kcDate));
        if (int(cards.size()) != kCards)
            state.SkipWithError("the read does not give every card");
    }
}

// "Ewidencja" and back to "Wszystkie": each change timed.
void BM_ChangeListKind(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.list->ResetFrame();
    bool all = true;
    for (auto _ : state) {
        all = !all;
        screen.ChooseKind(all ? QStringLiteral("Wszystkie") : QStringLiteral("Ewidencja"));
        benchmark::DoNotOptimize(screen.list->BeanGrid->Model->ShownCount());
    }
    screen.ChooseKind(QStringLiteral("Wszystkie"));
}

// An origin ticked in the filter: the rows filtered; unticking it is not timed.
void BM_OriginFilter(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    QAction *origin = screen.list->OriginItems[9];
    bool kept = true;
    for (auto _ : state) {
        origin->trigger();
        benchmark::DoNotOptimize(screen.list->BeanGrid->Model->ShownCount());
        state.PauseTiming();
        kept = kept && screen.list->BeanGrid->Model->ShownCount() == kCards / 16;
        origin->trigger();
        state.ResumeTiming();
    }
    if (!kept)
        state.SkipWithError("the origin filter does not keep its cards");
}

// The given number of new cards of origin 0 with their entries ticked and
// deleted through "Usuń" (the question answered "Tak").
void BM_DeleteTicked(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    const int count = int(state.range(0));
    bool listed = true, deleted = true;
    for (auto _ : state) {
        state.PauseTiming();
        const int first = screen.nextId;
        screen.nextId += count;
        RunInWriteTransaction([&] { AddCards(first, count, false); });
        screen.list->ResetFrame();
        int ticked = 0;
        for (const TKpoPtr &card : screen.list->Beans)
            if (card->Id >= first && card->Id < first + count) {
                card->Selected = true;
                ++ticked;
            }
        listed = listed && ticked == count;
        state.ResumeTiming();
        screen.list->DeleteBeanBtnClick();
        state.PauseTiming();
        deleted = deleted && screen.list->ListBeanCount() == kCards;
        state.ResumeTiming();
    }
    if (!listed || !deleted)
        state.SkipWithError(!listed ? "the new cards are not listed" : "the ticked cards were not all deleted");
}

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ReadAndGridFill)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ChangeListKind)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(BM_OriginFilter)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(BM_DeleteTicked)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    PinLocalTimeZone();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarksInterleaved(argc, argv, bounds);
    g_screen.reset();

    bounds.CheckAtMost("list of 20 000 cards opened, against their read and the grid's fill [ratio]",
                       bounds.Milliseconds("BM_OpenList") / bounds.Milliseconds("BM_ReadAndGridFill"), kOpenBound);
    bounds.CheckAtMost("the list kind changed on it [ms]", bounds.Milliseconds("BM_ChangeListKind"), kChangeLimitMs);
    bounds.CheckAtMost("an origin ticked in its filter [ms]", bounds.Milliseconds("BM_OriginFilter"), kChangeLimitMs);
    bounds.CheckAtMost("100 ticked cards deleted with their entries, against 10 [ratio]",
                       bounds.Milliseconds("BM_DeleteTicked/100") / bounds.Milliseconds("BM_DeleteTicked/10"),
                       kDeletionBound);
    return bounds.ExitCode();
}
