// The received-waste entry editor (panel 130) shown for a new entry of a
// card, as the card shows it (reset, the entry shown, painted), with 2 000
// and 20 000 contractors of the company cached. Its three search boxes offer
// the contractors: their texts are to be made once a showing and shared.
// The check exits with 1 when it misses its bound: the showing grows from
// 2 000 to 20 000 contractors by at most 1.6 times what Qt alone takes to make
// the same contractors' search texts (labelled, blanks left out, each in one
// allocation) and hand them to a completer (a QStringListModel of the texts,
// none of the program's search box), by processor time, the two in turns, the
// median of the rounds' growths (measured 1.25-1.43 at load 23-25). A
// slowdown of the same share at both sizes leaves the growth as it was, so the
// showing with 20 000 contractors is also held to at most 4.6 times the
// texts' making at that size (3.1-4.0), and, as that showing is mostly
// painting, which hides a slower reset, the reset within it (the search boxes
// given their contractors) to 2.05 times (1.78-1.89). The reference made each
// text of several temporaries before, 2.4 times its time now, which hid the
// program's own texts made so (the reset 1.37 against 1.27 then).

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
#include "LookupEditUnit.h"
#include "ProgramStartSettings.h"
#include "RegisterScreenContext.h"
#include "TestDatabase.h"
#include "TestDb.h"

#include <QApplication>
#include <QCompleter>
#include <QStringBuilder>
#include <QStringListModel>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kFew = 2000;
constexpr int kMany = 20000;
constexpr int kDepartmentId = 199999;
constexpr int kCompanyId = 199998;
constexpr int kWasteCodeId = 3722; // 15 01 01
constexpr double kGrowthBound = 1.6;
constexpr double kShowingBound = 4.6;
constexpr double kResetBound = 2.05;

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

// A showing with the first `count` contractors cached, and its reset within it.
struct TShowing
{
    TRunTimes whole, reset;
};

TShowing ShowEditor(int count)
{
    TScreen &screen = Screen();
    screen.Cache(count);
    TShowing showing;
    showing.whole = TimeRun([&] {
        showing.reset = TimeRun([&] { screen.frame->ResetFrame(); });
        screen.frame->ShowBean(screen.NewReceipt());
        const QImage painted = screen.frame->grab().toImage();
        benchmark::DoNotOptimize(painted.width());
    });
    if (int(screen.frame->FSearchContrahent->Beans().size()) != count)
        throw std::runtime_error("the search box does not offer the contractors cached");
    return showing;
}

// Whether a value has more than blanks (a blank one is left out of a text).
bool Shows(const QString &value)
{
    return std::any_of(value.cbegin(), value.cend(), [](QChar c) { return !c.isSpace(); });
}

// The reference: the contractors' search texts made once by Qt alone (name,
// BDO number, tax number or address, each labelled and left out when blank),
// each in one allocation, and handed to a completer.
TRunTimes MakeSearchTexts(int count)
{
    Screen().Cache(count);
    QStringListModel model;
    QCompleter completer;
    return TimeRun([&] {
        const TContrahentList &list = CachedList<TContrahent>(clkContrahents);
        QStringList texts;
        texts.reserve(qsizetype(list.size()));
        for (const TContrahentPtr &contrahent : list) {
            const QString &name = contrahent->short_name;
            const QString &bdo = contrahent->bdo_number;
            const bool isPerson = contrahent->kind == 1;
            const QString &street = contrahent->street;
            const QString second =
                isPerson ? street % QLatin1Char(' ') % contrahent->city.text() : contrahent->nip.text();
            const QLatin1StringView label = isPerson ? QLatin1StringView(" Adres: ") : QLatin1StringView(" NIP: ");
            const bool withBdo = Shows(bdo);
            const bool withSecond = Shows(second);
            QString text;
            if (withBdo && withSecond)
                text = name % u" BDO: " % bdo % label % second;
            else if (withBdo)
                text = name % u" BDO: " % bdo;
            else if (withSecond)
                text = name % label % second;
            else
                text = name;
            texts << text;
        }
        model.setStringList(texts);
        completer.setModel(&model);
        benchmark::DoNotOptimize(model.rowCount());
    });
}

// Both sizes shown against both sizes' texts, in turns; the growth of a
// round is what the 18 000 more contractors cost the showing against what
// they cost the texts.
void BM_ShowReceivedEditor(benchmark::State &state)
{
    try {
        const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
            state, {"20 000", "2 000", "reset 20 000"},
            [] {
                const TShowing many = ShowEditor(kMany);
                return TPartTimes{many.whole, ShowEditor(kFew).whole, many.reset};
            },
            [] {
                const TRunTimes many = MakeSearchTexts(kMany);
                return TPartTimes{many, MakeSearchTexts(kFew), MakeSearchTexts(kMany)};
            });
        std::vector<double> growth;
        for (const TPairedRound &round : rounds)
            growth.push_back((round.measured[0].cpu - round.measured[1].cpu) /
                             (round.reference[0].cpu - round.reference[1].cpu));
        state.counters["growth"] = Median(growth);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

BENCHMARK(BM_ShowReceivedEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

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
    bounds.CheckAtMost("growth of the showing from 2 000 to 20 000 contractors, against the texts' [ratio]",
                       bounds.Counter("BM_ShowReceivedEditor", "growth"), kGrowthBound);
    bounds.CheckRatio("  showing with 20 000 contractors, against the texts' [ratio]", "BM_ShowReceivedEditor",
                      kShowingBound, "20 000");
    bounds.CheckRatio("  its reset, against the texts' [ratio]", "BM_ShowReceivedEditor", kResetBound, "reset 20 000");
    return bounds.ExitCode();
}
