#pragma once

// The bounds a benchmark program holds itself to. A bound times what the user
// waits for: the wall time of the measured side (the program's own path)
// against a reference doing the same work another way, both in the same
// process and in turns (A, B, A, B ...) over several rounds; the bound holds
// the median of the rounds' ratios. A busy machine slows both sides of a round
// alike, so the ratio keeps where an absolute time would not, and a wait the
// program adds to its path (a lock, a synced write, a round trip, a sleep)
// counts as the user meets it. The ratio of processor times is printed beside
// it: a gap between the two is waiting.
//
//   void BM_Read(benchmark::State &state)
//   {
//       RunPairedRounds(state, [] { TSession s; return TimeRun([&] { ProgramRead(s); }); },
//                              [] { TSession s; return TimeRun([&] { BareRead(s); }); });
//   }
//   BENCHMARK(BM_Read)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
//
//   TBenchBounds bounds;
//   RunBenchmarks(argc, argv, bounds);
//   bounds.CheckRatio("read against the bare client", "BM_Read", 1.3);
//   return bounds.ExitCode();
//
// Each side sets up what it needs untimed and times its own work with
// TimeRun. Sides that time several parts a round, each against the same part
// of the reference (the statements of a report), use RunPairedRoundsOfParts
// and check each part's ratio. A miss (or a benchmark that failed) makes the
// exit code non-zero, so that `scripts/bench` fails; a check whose benchmark
// did not run (filtered out) is reported and skipped.
//
// The bounds are tested with a slowdown of the measured side, given as an
// argument of the program (docs/conventions.md, "Benchmarks"):
//   --bench_slowdown=wait    the measured side waits, inside its timed part,
//                            as long again as the part took (wall time
//                            doubled, processor time not);
//   --bench_slowdown=double  the measured side runs twice a round.
// Either must make every bound of the program miss.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Wall and processor time of a timed part, in milliseconds. Processor time
// is the whole process's: the embedded engine and the BDO sandbox have
// threads of their own.
struct TRunTimes
{
    double wall = 0;
    double cpu = 0;

    TRunTimes &operator+=(const TRunTimes &other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

enum class TBenchSlowdown { None, Wait, Double };

inline TBenchSlowdown &BenchSlowdown()
{
    static TBenchSlowdown slowdown = TBenchSlowdown::None;
    return slowdown;
}

// Whether the measured side of a pair is running (the slowdowns apply to it).
inline bool &InMeasuredSide()
{
    static bool measuring = false;
    return measuring;
}

inline double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times the work by the wall clock and the process's processor clock.
template <typename F> TRunTimes TimeRun(F &&work)
{
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = ProcessCpuMilliseconds();
    work();
    if (BenchSlowdown() == TBenchSlowdown::Wait && InMeasuredSide())
        std::this_thread::sleep_for(std::chrono::steady_clock::now() - started);
    TRunTimes times;
    times.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    times.cpu = ProcessCpuMilliseconds() - cpuStarted;
    return times;
}

// The times of a round's parts, in the order of the parts' names.
using TPartTimes = std::vector<TRunTimes>;

// Runs the measured side once (twice under --bench_slowdown=double).
inline TPartTimes RunMeasuredSide(const std::function<TPartTimes()> &side)
{
    InMeasuredSide() = true;
    TPartTimes times = side();
    if (BenchSlowdown() == TBenchSlowdown::Double) {
        const TPartTimes again = side();
        for (std::size_t i = 0; i < times.size() && i < again.size(); ++i)
            times[i] += again[i];
    }
    InMeasuredSide() = false;
    return times;
}

inline TRunTimes RunMeasuredSide(const std::function<TRunTimes()> &side)
{
    return RunMeasuredSide([&] { return TPartTimes{side()}; }).front();
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The counter of a part: "ratio" of the part "" (a benchmark of one part),
// "ratio produced" of the part "produced".
inline std::string PartCounter(const std::string &counter, const std::string &part)
{
    return part.empty() ? counter : counter + " " + part;
}

// One round of a paired benchmark: each part's times on both sides.
struct TPairedRound
{
    TPartTimes measured, reference;
};

// RunPairedRounds for sides that time several parts a round (the statements
// of a report, each against the same statement run by the reference): each
// side answers the times of its parts in the order of `parts`, and each part
// has its counters as RunPairedRounds sets them (PartCounter). The
// benchmark's time is the sum of the measured parts. Answers the rounds, for
// figures made of several parts.
// With `turns` above 1 a round runs the two sides in turns that many times
// (A B A B A B) and sums each side's times: a burst of the machine's load
// that falls on one run of a side is shared out within the round.
inline std::vector<TPairedRound> RunPairedRoundsOfParts(benchmark::State &state, const std::vector<std::string> &parts,
                                                        const std::function<TPartTimes()> &measured,
                                                        const std::function<TPartTimes()> &reference, int turns = 1)
{
    std::vector<TPairedRound> rounds;
    const auto add = [](TPartTimes &sum, const TPartTimes &more) {
        for (std::size_t i = 0; i < sum.size() && i < more.size(); ++i)
            sum[i] += more[i];
    };
    for (auto _ : state) {
        TPairedRound round{RunMeasuredSide(measured), reference()};
        for (int turn = 1; turn < turns; ++turn) {
            add(round.measured, RunMeasuredSide(measured));
            add(round.reference, reference());
        }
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
            if (!std::isnan(a.cpu / b.cpu))
                std::printf(" (processor %.3f)", a.cpu / b.cpu);
            std::printf("\n");
        }
        std::fflush(stdout);
        state.SetIterationTime(wall / 1e3);
        rounds.push_back(std::move(round));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<double> ratios, cpuRatios, ms, referenceMs;
        for (const TPairedRound &round : rounds) {
            const TRunTimes &a = round.measured[i], &b = round.reference[i];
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

// Each iteration of the benchmark is a round: the measured side, then the
// reference. The benchmark's time is the measured side's wall time (register
// it with UseManualTime); its counters hold the medians: "ratio" of the wall
// times, "cpu_ratio" of the processor times, "ms" and "reference_ms" of the
// two sides' wall times.
inline void RunPairedRounds(benchmark::State &state, const std::function<TRunTimes()> &measured,
                            const std::function<TRunTimes()> &reference, int turns = 1)
{
    RunPairedRoundsOfParts(
        state, {""}, [&] { return TPartTimes{measured()}; }, [&] { return TPartTimes{reference()}; }, turns);
}

class TBenchBounds : public benchmark::ConsoleReporter
{
public:
    TBenchBounds() : benchmark::ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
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

    // A counter the benchmark ("BM_Name" or "BM_Name/arg") set; NaN when it
    // did not run.
    double Counter(const std::string &name, const std::string &counter) const
    {
        const auto it = m_counters.find(name);
        if (it == m_counters.end())
            return kNone;
        const auto value = it->second.find(counter);
        return value == it->second.end() ? kNone : value->second;
    }

    void CheckAtMost(const std::string &what, double value, double bound)
    {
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

    // The median wall-time ratio of a paired benchmark (of one of its parts)
    // against its bound, the processor-time ratio beside it.
    void CheckRatio(const std::string &what, const std::string &name, double bound, const std::string &part = {})
    {
        CheckAtMost(what, Counter(name, PartCounter("ratio", part)), bound);
        const double cpu = Counter(name, PartCounter("cpu_ratio", part));
        if (!std::isnan(Counter(name, PartCounter("ms", part))))
            std::printf("       median wall time %.1f ms against %.1f ms; processor-time ratio %s\n",
                        Counter(name, PartCounter("ms", part)), Counter(name, PartCounter("reference_ms", part)),
                        std::isnan(cpu) ? "not known (another process)" : std::to_string(cpu).c_str());
        std::fflush(stdout);
    }

    // Non-zero when a bound missed or a benchmark failed; lists them.
    int ExitCode() const
    {
        for (const std::string &failed : m_failed)
            std::printf("FAILED benchmark %s\n", failed.c_str());
        for (const std::string &missed : m_missed)
            std::printf("MISSED bound %s\n", missed.c_str());
        std::fflush(stdout);
        return m_failed.empty() && m_missed.empty() ? 0 : 1;
    }

private:
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    std::map<std::string, std::map<std::string, double>> m_counters;
    std::vector<std::string> m_failed;
    std::vector<std::string> m_missed;
};

// Runs the program's benchmarks through the reporter; takes
// --bench_slowdown=wait|double out of the arguments first.
inline void RunBenchmarks(int argc, char **argv, benchmark::BenchmarkReporter &reporter)
{
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        const char *const option = "--bench_slowdown=";
        if (i > 0 && std::strncmp(argv[i], option, std::strlen(option)) == 0) {
            const std::string kind = argv[i] + std::strlen(option);
            BenchSlowdown() = kind == "wait"     ? TBenchSlowdown::Wait
                              : kind == "double" ? TBenchSlowdown::Double
                                                 : TBenchSlowdown::None;
            std::printf("slowdown of the measured side: %s\n", kind.c_str());
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
