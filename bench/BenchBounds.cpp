/*
 * Runs a benchmark's two sides in alternation, condenses the rounds into median counters and
 * judges those counters against bounds. RunBenchmarks sets the slowdown and starts the library;
 * RunPairedRoundsOfParts fills the state's counters, ReportRuns copies them into m_counters by
 * benchmark name, and the checks look them up there. Checks therefore belong after RunBenchmarks,
 * and ExitCode after the last check. NaN stands for a figure that was not measured. The slowdown
 * and the measuring flag are process-wide statics reached through references.
 */
#include "BenchBounds.h"

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

} // namespace

TBenchSlowdown &BenchSlowdown()
{
    static TBenchSlowdown slowdown = TBenchSlowdown::None;
    return slowdown;
}

// RunMeasuredSide raises this flag around the side's run, and TimeRun reads it so that the added
// wait falls on the measured side alone.
bool &InMeasuredSide()
{
    static bool measuring = false;
    return measuring;
}

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000000 ns give 2500.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

TPartTimes RunMeasuredSide(const std::function<TPartTimes()> &side)
{
    InMeasuredSide() = true;
    TPartTimes times = side();
    if (BenchSlowdown() == TBenchSlowdown::Double) {
        const TPartTimes again = side();
        // The sum keeps the length of the first run, which is the length later compared with the
        // number of parts.
        for (std::size_t i = 0; i < times.size() && i < again.size(); ++i)
            times[i] += again[i];
    }
    InMeasuredSide() = false;
    return times;
}

TRunTimes RunMeasuredSide(const std::function<TRunTimes()> &side)
{
    // The lambda returns a vector, so this call picks the overload for parts, and the single
    // element guarantees that front() has something to return.
    return RunMeasuredSide([&] { return TPartTimes{side()}; }).front();
}

// Takes a copy because sorting reorders the values. An even count averages the middle two: 1.0,
// 1.2, 1.4, 2.0 gives middle = 2 and (1.2 + 1.4) / 2 = 1.3.
double Median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string PartCounter(const std::string &counter, const std::string &part)
{
    return part.empty() ? counter : counter + " " + part;
}

std::vector<TPairedRound> RunPairedRoundsOfParts(benchmark::State &state, const std::vector<std::string> &parts,
                                                 const std::function<TPartTimes()> &measured,
                                                 const std::function<TPartTimes()> &reference, int turns)
{
    std::vector<TPairedRound> rounds;
    const auto add = [](TPartTimes &sum, const TPartTimes &more) {
        for (std::size_t i = 0; i < sum.size() && i < more.size(); ++i)
            sum[i] += more[i];
    };
    for (auto _ : state) {
        // Braced initialisers are evaluated left to right, so the measured side runs before the
        // reference.
        TPairedRound round{RunMeasuredSide(measured), reference()};
        // The first turn is already done above, so counting starts at 1; a value of 1 or less
        // still gives one full turn.
        for (int turn = 1; turn < turns; ++turn) {
            add(round.measured, RunMeasuredSide(measured));
            add(round.reference, reference());
        }
        // Must come before the loops below, which index both sides by the position in parts.
        if (round.measured.size() != parts.size() || round.reference.size() != parts.size()) {
            state.SkipWithError("a side did not time every part");
            return rounds;
        }
        double wall = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const TRunTimes &a = round.measured[i], &b = round.reference[i];
            wall += a.wall;
            std::printf("round %2zu  %s%smeasured %9.1f ms, reference %9.1f ms: %6.3f", rounds.size() + 1,
                        parts[i].c_str(), parts[i].empty() ? "" : ": ", a.wall, b.wall, a.wall / b.wall);
            // Zero processor time on both sides gives 0 / 0, which is NaN, and the figure is left
            // out.
            if (!std::isnan(a.cpu / b.cpu))
                std::printf(" (processor %.3f)", a.cpu / b.cpu);
            std::printf("\n");
        }
        std::fflush(stdout);
        // The library expects seconds, while the sum is in milliseconds.
        state.SetIterationTime(wall / 1e3);
        rounds.push_back(std::move(round));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<double> ratios, cpuRatios, ms, referenceMs;
        for (const TPairedRound &round : rounds) {
            const TRunTimes &a = round.measured[i], &b = round.reference[i];
            // Ratios are taken within a round before the median. Rounds of 100/80, 300/200 and
            // 90/100 give 1.25, 1.5 and 0.9, median 1.25, whereas dividing the two sides' medians
            // would give 100/100 = 1.
            ratios.push_back(a.wall / b.wall);
            cpuRatios.push_back(a.cpu / b.cpu);
            ms.push_back(a.wall);
            referenceMs.push_back(b.wall);
        }
        state.counters[PartCounter("ratio", parts[i])] = Median(ratios);
        state.counters[PartCounter("cpu_ratio", parts[i])] = Median(cpuRatios);
        state.counters[PartCounter("ms", parts[i])] = Median(ms);
        state.counters[PartCounter("reference_ms", parts[i])] = Median(referenceMs);
    }
    return rounds;
}

void RunPairedRounds(benchmark::State &state, const std::function<TRunTimes()> &measured,
                     const std::function<TRunTimes()> &reference, int turns)
{
    RunPairedRoundsOfParts(
        state, {""}, [&] { return TPartTimes{measured()}; }, [&] { return TPartTimes{reference()}; }, turns);
}

TBenchBounds::TBenchBounds() : benchmark::ConsoleReporter(OO_None) {}

void TBenchBounds::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Aggregate rows of repeated benchmarks are skipped; only actual runs feed the counters.
        if (run.run_type != Run::RT_Iteration)
            continue;
        // The key holds just the function name and arguments, as in "BM_Read/4", without the
        // suffixes the library appends for iterations or manual time. Repetitions share a key, so
        // the latest value of a counter stays.
        const std::string name =
            run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
        if (run.error_occurred) {
            m_failed.push_back(name + ": " + run.error_message);
            continue;
        }
        std::map<std::string, double> &counters = m_counters[name];
        for (const auto &[counter, value] : run.counters)
            counters[counter] = value.value;
    }
}

double TBenchBounds::Counter(const std::string &name, const std::string &counter) const
{
    const auto it = m_counters.find(name);
    if (it == m_counters.end())
        return kNone;
    const auto value = it->second.find(counter);
    return value == it->second.end() ? kNone : value->second;
}

void TBenchBounds::CheckAtMost(const std::string &what, double value, double bound)
{
    // Tested first because NaN <= bound is false and would otherwise be recorded as a miss.
    if (std::isnan(value)) {
        std::printf("check  %-62s not measured\n", what.c_str());
        return;
    }
    const bool holds = value <= bound;
    std::printf("check  %-62s %9.3f  bound %7.3f  %s\n", what.c_str(), value, bound, holds ? "ok" : "MISSED");
    if (!holds)
        m_missed.push_back(what);
    std::fflush(stdout);
}

void TBenchBounds::CheckRatio(const std::string &what, const std::string &name, double bound, const std::string &part)
{
    // The bound is applied to the wall-time ratio; the processor-time ratio is only printed.
    CheckAtMost(what, Counter(name, PartCounter("ratio", part)), bound);
    const double cpu = Counter(name, PartCounter("cpu_ratio", part));
    if (!std::isnan(Counter(name, PartCounter("ms", part))))
        std::printf("       median wall time %.1f ms against %.1f ms; processor-time ratio %s\n",
                    Counter(name, PartCounter("ms", part)), Counter(name, PartCounter("reference_ms", part)),
                    std::isnan(cpu) ? "not known (another process)" : std::to_string(cpu).c_str());
    std::fflush(stdout);
}

// Checks that were not measured enter neither list, so they leave the result at 0.
int TBenchBounds::ExitCode() const
{
    for (const std::string &failed : m_failed)
        std::printf("FAILED benchmark %s\n", failed.c_str());
    for (const std::string &missed : m_missed)
        std::printf("MISSED bound %s\n", missed.c_str());
    std::fflush(stdout);
    return m_failed.empty() && m_missed.empty() ? 0 : 1;
}

void RunBenchmarks(int argc, char **argv, benchmark::BenchmarkReporter &reporter)
{
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        const char *const option = "--bench_slowdown=";
        if (i > 0 && std::strncmp(argv[i], option, std::strlen(option)) == 0) {
            const std::string kind = argv[i] + std::strlen(option);
            // Any word other than "wait" or "double" selects no slowdown.
            BenchSlowdown() = kind == "wait"     ? TBenchSlowdown::Wait
                              : kind == "double" ? TBenchSlowdown::Double
                                                 : TBenchSlowdown::None;
            std::printf("slowdown of the measured side: %s\n", kind.c_str());
            // Keeps the option out of args, so the library never sees an argument it does not
            // know.
            continue;
        }
        args.push_back(argv[i]);
    }
    // Counted before the terminating null pointer is added, since argc does not include it.
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
