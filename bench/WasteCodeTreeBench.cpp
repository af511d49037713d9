// The waste-code tree of the chooser and the catalogue screen over a
// catalogue of the real size (20 chapters, 1 080 codes with descriptions as
// long as the real ones): built and shown, then filtered by code, by a
// category switch and by a word of the description, each drawn once. The
// user types into the filter, so each step must stay far below a visible
// wait: at most 100 ms.

#include "BenchBounds.h"

#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

void FillCatalogue()
{
    TWasteCodeList &list = CachedWasteCodeList();
    list.clear();
    int id = 1;
    const QString words = QStringLiteral("Odpady z przetwórstwa i oczyszczania ścieków, zawierające substancje "
                                         "niebezpieczne, inne niż wymienione w grupie powyżej");
    const auto add = [&](int level, const QString &code, int n) {
        auto entry = std::make_shared<TWasteCode>();
        entry->Id = id++;
        entry->level = level;
        entry->code = code;
        entry->description = entry->description_2015 = words.left(40 + (n * 37) % 80) + QString::number(n);
        entry->communal = code.startsWith(QLatin1String("20"));
        entry->dangerous = n % 7 == 0;
        list.push_back(entry);
    };
    const auto pair = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    int n = 0;
    for (int chapter = 1; chapter <= 20; ++chapter) {
        add(0, pair(chapter), n++);
        for (int group = 1; group <= 6; ++group) {
            add(1, pair(chapter) + QLatin1Char(' ') + pair(group), n++);
            for (int code = 1; code <= 9; ++code)
                add(2,
                    pair(chapter) + QLatin1Char(' ') + pair(group) + QLatin1Char(' ') + pair(code) +
                        (code % 7 == 0 ? QStringLiteral("*") : QString()),
                    n++);
        }
    }
    auto period = std::make_shared<TPeriod>();
    period->period_name = QStringLiteral("2024");
    period->date_from = QDate(2024, 1, 1);
    period->date_to = QDate(2024, 12, 31);
    WorkingContext().CurrentPeriod = period;
}

struct TShownTree
{
    TShownTree()
    {
        tree.resize(700, 440);
        tree.setColumnCount(2);
        tree.setColumnWidth(0, 150);
        tree.setWordWrap(true);
        tree.show();
    }
    // What the user sees: the rows laid out and drawn.
    void Draw() { benchmark::DoNotOptimize(tree.grab()); }
    QTreeWidget tree;
};

void BM_BuildAndShow(benchmark::State &state)
{
    for (auto _ : state) {
        TShownTree shown;
        BuildWasteCodeTree(shown.tree);
        TWastecodeFilt::Apply(shown.tree, TWasteCodeSearchFilter());
        shown.Draw();
    }
}

void Filtered(benchmark::State &state, const TWasteCodeSearchFilter &filter)
{
    TShownTree shown;
    BuildWasteCodeTree(shown.tree);
    for (auto _ : state) {
        TWastecodeFilt::Apply(shown.tree, filter);
        shown.Draw();
        state.PauseTiming();
        TWastecodeFilt::Apply(shown.tree, TWasteCodeSearchFilter());
        state.ResumeTiming();
    }
}

void BM_FilterByCode(benchmark::State &state)
{
    TWasteCodeSearchFilter filter;
    filter.Code = QStringLiteral("15 01");
    Filtered(state, filter);
}

void BM_FilterBySwitch(benchmark::State &state)
{
    // Every hazardous code shown: its groups and chapters too.
    TWasteCodeSearchFilter filter;
    filter.Switches[wsHazardous] = true;
    Filtered(state, filter);
}

void BM_FilterByKind(benchmark::State &state)
{
    TWasteCodeSearchFilter filter;
    filter.Kind = QStringLiteral("ścieków");
    Filtered(state, filter);
}

} // namespace

BENCHMARK(BM_BuildAndShow)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByCode)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBySwitch)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByKind)->Repetitions(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FillCatalogue();
    benchmark::Initialize(&argc, argv);
    TBenchBounds bounds;
    benchmark::RunSpecifiedBenchmarks(&bounds);
    for (const char *name : {"BM_BuildAndShow", "BM_FilterByCode", "BM_FilterBySwitch", "BM_FilterByKind"})
        bounds.CheckAtMost(std::string(name) + " [ms]", bounds.Milliseconds(name), 100);
    benchmark::Shutdown();
    return bounds.ExitCode();
}
