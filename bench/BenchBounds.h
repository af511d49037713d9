#pragma once

// The bounds a benchmark program holds itself to. A bound times the work the
// user waits for: the measured side (the program's own path) against a
// reference doing the same work another way, both in the same process and in
// turns (A, B, A, B ...) over several rounds; the bound holds the median of
// the rounds' ratios of processor time: the process's, so the embedded
// engine's threads count, with the waited-for child processes (isql-fb) of
// the side. The machine's load does not move processor time as it moves the
// wall clock (another process running on the core stretches a side's wall
// time, not its processor time), so a bound can sit close to its figure and
// still hold on a busy machine. The wall-time ratio is checked too, at
// kWaitAllowance times the bound, each side's wall time less the timing
// thread's waits for a core on the run queue (what other processes add): a
// wait the program adds to its path (a lock, a round trip, a sleep) counts as
// the user meets it, and processor time never shows it. A check of waits the
// path is about (a synced write) holds that ratio to its bound instead
// (CheckWallRatio).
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

#include <sys/resource.h>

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
// is the whole process's (the embedded engine has threads of their own) and
// its waited-for children's; a side that runs a server in the process takes
// the server's time out (ClientReplay.h).
struct TRunTimes
{
    double wall = 0;
    double cpu = 0;
    // Of the wall time, the timing thread's waits for a core on the run
    // queue: the other processes' share, which a busy machine adds.
    double queued = 0;

    TRunTimes &operator+=(const TRunTimes &other)
    {
        wall += other.wall;
        cpu += other.cpu;
        queued += other.queued;
        return *this;
    }
    // The wall time the side would have taken with a core to itself: its
    // running and its own waits (a lock, a synced write, a reply, a sleep).
    double Unqueued() const { return wall - queued; }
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
    // A child process run and waited for within a timed part (isql-fb).
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6 + ms(children.ru_utime) + ms(children.ru_stime);
}

// The calling thread's time on a run queue so far (Linux's schedstat), in
// milliseconds; 0 where the system does not tell it.
inline double QueuedMilliseconds()
{
    std::FILE *file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return 0;
    unsigned long long running = 0, waiting = 0;
    const int read = std::fscanf(file, "%llu %llu", &running, &waiting);
    std::fclose(file);
    return read == 2 ? double(waiting) / 1e6 : 0;
}

// Times the work by the wall clock and the process's processor clock.
template <typename F> TRunTimes TimeRun(F &&work)
{
    const double queuedStarted = QueuedMilliseconds();
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = ProcessCpuMilliseconds();
    work();
    if (BenchSlowdown() == TBenchSlowdown::Wait && InMeasuredSide())
        std::this_thread::sleep_for(std::chrono::steady_clock::now() - started);
    TRunTimes times;
    times.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    times.cpu = ProcessCpuMilliseconds() - cpuStarted;
    times.queued = QueuedMilliseconds() - queuedStarted;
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
        std::vector<double> ratios, cpuRatios, unqueuedRatios, ms, referenceMs, cpuMs, referenceCpuMs;
        for (const TPairedRound &round : rounds) {
            const TRunTimes &a = round.measured[i], &b = round.reference[i];
            ratios.push_back(a.wall / b.wall);
            unqueuedRatios.push_back(a.Unqueued() / b.Unqueued());
            cpuRatios.push_back(a.cpu / b.cpu);
            ms.push_back(a.wall);
            referenceMs.push_back(b.wall);
            cpuMs.push_back(a.cpu);
            referenceCpuMs.push_back(b.cpu);
        }
        state.counters[PartCounter("ratio", parts[i])] = Median(ratios);
        state.counters[PartCounter("cpu_ratio", parts[i])] = Median(cpuRatios);
        state.counters[PartCounter("unqueued_ratio", parts[i])] = Median(unqueuedRatios);
        state.counters[PartCounter("ms", parts[i])] = Median(ms);
        state.counters[PartCounter("reference_ms", parts[i])] = Median(referenceMs);
        state.counters[PartCounter("cpu_ms", parts[i])] = Median(cpuMs);
        state.counters[PartCounter("reference_cpu_ms", parts[i])] = Median(referenceCpuMs);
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

    // The median processor-time ratio of a paired benchmark (of one of its
    // parts) against its bound, and the median ratio of the wall times less
    // the timing thread's waits on the run queue against the bound times
    // kWaitAllowance. A side whose processor time is not known (another
    // process's work timed by its own output) is held by the wall clock alone.
    void CheckRatio(const std::string &what, const std::string &name, double bound, const std::string &part = {})
    {
        CheckRatio(what, name, bound, bound * kWaitAllowance, part);
    }

    // The same with a bound of its own for the wall-time ratio: a side whose
    // processor time runs in several threads at once (a client against the
    // sandbox: its requests, replies and stores) and so stands apart from
    // its wall time.
    void CheckRatio(const std::string &what, const std::string &name, double bound, double wallBound,
                    const std::string &part = {})
    {
        const double cpu = Counter(name, PartCounter("cpu_ratio", part));
        const double wall = Counter(name, PartCounter("ratio", part));
        if (std::isnan(wall)) {
            CheckAtMost(what, wall, bound);
            return;
        }
        if (std::isnan(cpu) || std::isinf(cpu)) {
            CheckWallRatio(what, name, bound, part);
            return;
        }
        CheckAtMost(what, cpu, bound);
        CheckAtMost("  " + Trimmed(what) + ", wall time less the run queue", Unqueued(name, part), wallBound);
        PrintTimes(name, part);
    }

    // The median ratio of the wall times less the run queue's waits against
    // its bound: for a check of the waits the path is about (a synced write)
    // or of a side whose processor time is not known.
    void CheckWallRatio(const std::string &what, const std::string &name, double bound, const std::string &part = {})
    {
        CheckAtMost(what + " (wall time less the run queue)", Unqueued(name, part), bound);
        const double cpu = Counter(name, PartCounter("cpu_ratio", part));
        if (!std::isnan(cpu) && !std::isinf(cpu))
            std::printf("       processor-time ratio %.3f\n", cpu);
        PrintTimes(name, part);
    }

    // How much longer than its processor-time bound a side may take by the
    // wall clock: the load stretches both sides of a round alike, a wait
    // doubled (--bench_slowdown=wait) misses.
    static constexpr double kWaitAllowance = 1.45;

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

    static std::string Trimmed(const std::string &text)
    {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first);
    }

    // The median ratio of the wall times less the run queue's waits; of the
    // wall times where a benchmark made its own ratios.
    double Unqueued(const std::string &name, const std::string &part) const
    {
        const double unqueued = Counter(name, PartCounter("unqueued_ratio", part));
        return std::isnan(unqueued) ? Counter(name, PartCounter("ratio", part)) : unqueued;
    }

    void PrintTimes(const std::string &name, const std::string &part) const
    {
        std::printf("       median wall-time ratio %.3f\n", Counter(name, PartCounter("ratio", part)));
        if (!std::isnan(Counter(name, PartCounter("ms", part))))
            std::printf("       median wall time %.1f ms against %.1f ms\n", Counter(name, PartCounter("ms", part)),
                        Counter(name, PartCounter("reference_ms", part)));
        if (!std::isnan(Counter(name, PartCounter("cpu_ms", part))))
            std::printf("       median processor time %.1f ms against %.1f ms\n",
                        Counter(name, PartCounter("cpu_ms", part)),
                        Counter(name, PartCounter("reference_cpu_ms", part)));
        std::fflush(stdout);
    }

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
