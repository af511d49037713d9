// The received-waste entry editor (panel 130) shown for a new entry of a
// card, as the card shows it (reset, the entry shown, painted), with 2 000
// and 20 000 contractors of the company cached. Its three search boxes offer
// the contractors: their texts are to be made once a showing and shared.
// The check exits with 1 when it misses its bound:
// - the showing grows from 2 000 to 20 000 contractors by at most twice what
//   one making of the contractors' search texts grows (the program's own
//   search box over the same lists, run interleaved).

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KeoElementReceivedUnit.h"
#include "LocalTimeZone.h"
#include "LookupEditUnit.h"
#include "RegisterScreenContext.h"
#include "TestDatabase.h"
#include "TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFew = 2000;
constexpr int kMany = 20000;
constexpr int kDepartmentId = 199999;
constexpr int kCompanyId = 199998;
constexpr int kWasteCodeId = 3722; // 15 01 01
constexpr double kGrowthBound = 2.0;

// The upgraded database with 20 000 contractors of the company, built once per build tree.
TDatabaseTemplate FilledDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-received-editor-%1").arg(kMany), [] {
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"longname\", \"code\", "
                                    "\"nip\", \"bdo_number\", \"city\", \"company_id\", \"kind\", \"deleted\") VALUES "
                                    "(:id, :short_name, :longname, :code, :nip, :bdo_number, 'Poznań', :company_id, "
                                    "0, 0)"));
            for (int n = 0; n < kMany; ++n) {
                q.ParamByName("id").SetInteger(800000 + n);
                q.ParamByName("short_name").SetString(QStringLiteral("FIRMA %1").arg(n));
                q.ParamByName("longname").SetString(QStringLiteral("Przedsiębiorstwo Odpadowe %1 Sp. z o.o.").arg(n));
                q.ParamByName("code").SetString(QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')));
                q.ParamByName("nip").SetString(QStringLiteral("778%1").arg(n, 7, 10, QLatin1Char('0')));
                q.ParamByName("bdo_number").SetString(QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')));
                q.ParamByName("company_id").SetInteger(kCompanyId);
                q.ExecSQL();
            }
        });
    });
}

// The program's connection, layers and working context, and the editor.
struct TScreen
{
    TTestDb db{TDbMode::Embedded, FilledDatabase()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2017")};
    TContrahentList all = CachedList<TContrahent>(clkContrahents);
    std::unique_ptr<TKeoElementReceivedFrame> frame;
    TKeoPtr card = std::make_shared<TKeo>();

    TScreen()
    {
        card->Id = 900201;
        card->department = WorkingContext().CurrentDepartment;
        card->period = WorkingContext().CurrentPeriod;
        card->wastecode = CachedWasteCode(kWasteCodeId);
        frame = std::make_unique<TKeoElementReceivedFrame>();
        SetupFrame(*frame);
        frame->resize(640, 555);
    }

    // The first `count` contractors as the cached list.
    void Cache(int count)
    {
        CachedList<TContrahent>(clkContrahents) = TContrahentList(all.begin(), all.begin() + count);
    }
    // A new receipt as the card's button makes it.
    TKeoElementPtr NewReceipt() const
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->type = 9;
        entry->purpose = -1;
        entry->keo = card;
        entry->date = QDateTime(QDate(2017, 3, 1), QTime(8, 0));
        entry->kpo = std::make_shared<TKpo>();
        entry->kpo->kpo_type = 1;
        entry->kpo->kpo_origin = 1;
        entry->kpo->transport_type = -1;
        entry->kpo->date = entry->kpo->signature_date = entry->date;
        entry->kpo->wastecode = card->wastecode;
        return entry;
    }
};

std::unique_ptr<TScreen> g_screen;

TScreen &Screen()
{
    if (!g_screen)
        g_screen = std::make_unique<TScreen>();
    return *g_screen;
}

void BM_ShowReceivedEditor(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.Cache(int(state.range(0)));
    for (auto _ : state) {
        screen.frame->ResetFrame();
        screen.frame->ShowBean(screen.NewReceipt());
        const QImage painted = screen.frame->grab().toImage();
        benchmark::DoNotOptimize(painted.width());
    }
    if (int(screen.frame->FSearchContrahent->Beans().size()) != state.range(0))
        state.SkipWithError("the search box does not offer the contractors cached");
}

// The reference: the contractors' search texts made once, by the program's search box.
void BM_ContrahentSearchTexts(benchmark::State &state)
{
    TScreen &screen = Screen();
    screen.Cache(int(state.range(0)));
    TLookupEdit edit(QString(), nullptr);
    for (auto _ : state) {
        const TContrahentList &list = CachedList<TContrahent>(clkContrahents);
        edit.SetBeans(TBeanList(list.begin(), list.end()));
        benchmark::DoNotOptimize(edit.Beans().size());
    }
}

BENCHMARK(BM_ShowReceivedEditor)->Arg(kFew)->Arg(kMany)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ContrahentSearchTexts)
    ->Arg(kFew)
    ->Arg(kMany)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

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

    const std::string many = "/" + std::to_string(kMany);
    const std::string few = "/" + std::to_string(kFew);
    // What the 18 000 more contractors cost the showing, against one making of their search texts.
    bounds.CheckAtMost(
        "growth of the showing from 2 000 to 20 000 contractors, against the texts' [ratio]",
        (bounds.Milliseconds("BM_ShowReceivedEditor" + many) - bounds.Milliseconds("BM_ShowReceivedEditor" + few)) /
            (bounds.Milliseconds("BM_ContrahentSearchTexts" + many) -
             bounds.Milliseconds("BM_ContrahentSearchTexts" + few)),
        kGrowthBound);
    return bounds.ExitCode();
}
