// The list of local transfer cards (panel 10) of a department with 20 000
// cards of every origin. By the wall clock, the list and the reference in
// turns, the median of the rounds' figures; each check exits with 1 when it
// misses its bound:
// - the list opens (the cards read, the list kind's cards chosen, the grid
//   filled) in at most 1.8 times the bare client's fetch of the same rows
//   (RawClient.h) into a bare table model (BareGrid.h), none of the
//   program's code: 21 rounds of three opens and three fetches in turns
//   (measured 1.56-1.58, the open 30 % slower 1.98-2.02; with one open a
//   round the reference alone swung from 110 to 310 ms and the median by as
//   much as the slowdown). On glibc's default heap, rounds now and then took
//   1.9-2.6: an open faulted its 40 MB back page by page after the heap had
//   been handed back, which the program's start prevents;
// - a change of the list kind, and an origin ticked in the origin filter,
//   each take at most 100 ms: what the user waits for after a click, far
//   above their times (under a millisecond, mostly the frame's layout and
//   style, which no bare grid does), so only a wait put into them misses it;
// - 100 ticked cards deleted with their register entries through "Usuń" (the
//   most it deletes at once) against the bare client replaying the
//   statements the service sent for such a deletion (StatementReplay.h), one
//   write a card, and a bare table model filled again with the list's rows:
//   at most 1.2 times, 25 rounds (measured 0.99; the deletion 30 % slower
//   1.22, which 1.25 passed).
#include "BareGrid.h"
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
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "ProgramUtils.h"
#include "RawClient.h"
#include "RegisterScreenContext.h"
#include "StatementReplay.h"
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
constexpr double kOpenBound = 1.8;
// Opens and bare fetches a round, in turns.
constexpr int kOpenTurns = 3;
constexpr double kChangeLimitMs = 100;
constexpr double kDeletionBound = 1.2;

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

// The bare client: the rows the list reads (the same statement), every
// column decoded.
std::vector<std::vector<QVariant>> RawFetch(TDbConnection &connection)
{
    const TWorkingContext &context = WorkingContext();
    return FetchDecodedValues(
        connection,
        QStringLiteral(
            R"(SELECT k."id", k."number", k."own_number", k."wastecode_id", k."mass", k."date", )"
            R"(k."signature_date", k."month", k."monthly", con."short_name", k."kpo_type", k."commited", )"
            R"(k."kpo_origin", k."commune_info_id", k."contrahent_id", con_dep."name" AS con_dep_name, )"
            R"(k."transport_type", k."owner_data_type" FROM "kpo" AS k LEFT JOIN "contrahent" AS con ON )"
            R"(k."contrahent_id"=con."id" LEFT JOIN "contrah_dep" AS con_dep ON k."contrah_dep_id"=con_dep."id" )"
            R"(WHERE k."department_id"=%1 AND k."period_id"=%2 AND k."deleted"=0 AND )"
            R"((k."kpo_type" = 0 OR k."kpo_type" = 1) ORDER BY k."id")")
            .arg(context.CurrentDepartment->Id)
            .arg(context.CurrentPeriod->Id)
            .toUtf8());
}

// The rows into a bare table model, a cell of each row's date made.
void FillBareModel(TBareGridModel &model, std::vector<std::vector<QVariant>> rows)
{
    const int columns = rows.empty() ? 0 : int(rows.front().size());
    model.SetRows(std::move(rows), columns);
    for (int row = 0; row < model.rowCount(); ++row)
        benchmark::DoNotOptimize(model.data(model.index(row, 5), Qt::DisplayRole));
}

// The list opened against the bare fetch of the same rows into a bare model.
void BM_OpenList(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    TBareGridModel model;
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
            const TRunTimes times = TimeRun([&] { FillBareModel(model, RawFetch(screen.db.Connection())); });
            if (model.rowCount() != kCards)
                state.SkipWithError("the bare fetch does not give every card");
            return times;
        },
        kOpenTurns);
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

// The statements of the service's deletion of 100 cards, recorded on cards of
// their own (ids from kRecordedFirst), with where each card's begin.
constexpr int kRecordedFirst = 4000000;
constexpr int kRecordedCards = 100;

struct TRecordedDeletion
{
    TRecording statements;
    std::vector<std::size_t> cardStarts;
};

TRecordedDeletion RecordDeletion()
{
    RunInWriteTransaction([] { AddCards(kRecordedFirst, kRecordedCards, false); });
    TRecordedDeletion deletion;
    for (int n = 0; n < kRecordedCards; ++n) {
        TKpo card;
        card.Id = kRecordedFirst + n;
        card.kpo_origin = 0;
        deletion.cardStarts.push_back(deletion.statements.size());
        for (TRecordedStatement &statement : RecordStatements([&] { ServiceInstance<TKeoBF>()->DeleteKpoCard(card); }))
            deletion.statements.push_back(std::move(statement));
    }
    deletion.cardStarts.push_back(deletion.statements.size());
    return deletion;
}

// The recorded cards and their entries live again, as before their deletion.
void ReviveRecordedCards()
{
    RunInWriteTransaction([] {
        Execute(QStringLiteral(R"(UPDATE "kpo" SET "deleted"=0 WHERE "id" BETWEEN %1 AND %2)")
                    .arg(kRecordedFirst)
                    .arg(kRecordedFirst + kRecordedCards - 1));
        Execute(QStringLiteral(R"(UPDATE "keo_element" SET "deleted"=0 WHERE "id" BETWEEN %1 AND %2)")
                    .arg(kRecordedFirst)
                    .arg(kRecordedFirst + kRecordedCards - 1));
    });
}

// New cards ticked and deleted through "Usuń" (the question answered "Tak"),
// against the bare client replaying a deletion of as many cards, each card a
// write of its own, and a bare model filled again with the list's rows.
void BM_DeleteTicked(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.ChooseKind(QStringLiteral("Wszystkie"));
    const TRecordedDeletion deletion = RecordDeletion();
    TStatementReplay replay(screen.db.Connection(), deletion.statements);
    TBareGridModel model;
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
            ReviveRecordedCards();
            std::vector<std::vector<QVariant>> rows = RawFetch(screen.db.Connection());
            return TimeRun([&] {
                for (std::size_t card = 0; card + 1 < deletion.cardStarts.size(); ++card) {
                    replay.Begin();
                    replay.Run(deletion.cardStarts[card], deletion.cardStarts[card + 1]);
                    replay.Commit();
                }
                FillBareModel(model, std::move(rows));
            });
        });
    if (!listed || !deleted)
        state.SkipWithError(!listed ? "the new cards are not listed" : "the ticked cards were not all deleted");
}

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
BENCHMARK(BM_ChangeListKind)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_OriginFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_DeleteTicked)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(25);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_screen.reset();

    bounds.CheckRatio("list of 20 000 cards opened, against the bare fetch into a bare model [ratio]", "BM_OpenList",
                      kOpenBound);
    bounds.CheckAtMost("the list kind changed on it [ms]", bounds.Counter("BM_ChangeListKind", "ms"), kChangeLimitMs);
    bounds.CheckAtMost("an origin ticked in its filter [ms]", bounds.Counter("BM_OriginFilter", "ms"), kChangeLimitMs);
    bounds.CheckRatio("100 ticked cards deleted with their entries, against the bare replay [ratio]", "BM_DeleteTicked",
                      kDeletionBound);
    return bounds.ExitCode();
}
