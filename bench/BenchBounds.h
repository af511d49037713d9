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

// The functions are compiled once, in bench_support (BenchBounds.cpp).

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

TBenchSlowdown &BenchSlowdown();

// Whether the measured side of a pair is running (the slowdowns apply to it).
bool &InMeasuredSide();

double ProcessCpuMilliseconds();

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
TPartTimes RunMeasuredSide(const std::function<TPartTimes()> &side);
TRunTimes RunMeasuredSide(const std::function<TRunTimes()> &side);

double Median(std::vector<double> values);

// The counter of a part: "ratio" of the part "" (a benchmark of one part),
// "ratio produced" of the part "produced".
std::string PartCounter(const std::string &counter, const std::string &part);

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
std::vector<TPairedRound> RunPairedRoundsOfParts(benchmark::State &state, const std::vector<std::string> &parts,
                                                 const std::function<TPartTimes()> &measured,
                                                 const std::function<TPartTimes()> &reference, int turns = 1);

// Each iteration of the benchmark is a round: the measured side, then the
// reference. The benchmark's time is the measured side's wall time (register
// it with UseManualTime); its counters hold the medians: "ratio" of the wall
// times, "cpu_ratio" of the processor times, "ms" and "reference_ms" of the
// two sides' wall times.
void RunPairedRounds(benchmark::State &state, const std::function<TRunTimes()> &measured,
                     const std::function<TRunTimes()> &reference, int turns = 1);

class TBenchBounds : public benchmark::ConsoleReporter
{
public:
    TBenchBounds();

    void ReportRuns(const std::vector<Run> &runs) override;

    // A counter the benchmark ("BM_Name" or "BM_Name/arg") set; NaN when it
    // did not run.
    double Counter(const std::string &name, const std::string &counter) const;

    void CheckAtMost(const std::string &what, double value, double bound);

    // The median wall-time ratio of a paired benchmark (of one of its parts)
    // against its bound, the processor-time ratio beside it.
    void CheckRatio(const std::string &what, const std::string &name, double bound, const std::string &part = {});

    // Non-zero when a bound missed or a benchmark failed; lists them.
    int ExitCode() const;

private:
    std::map<std::string, std::map<std::string, double>> m_counters;
    std::vector<std::string> m_failed;
    std::vector<std::string> m_missed;
};

// Runs the program's benchmarks through the reporter; takes
// --bench_slowdown=wait|double out of the arguments first.
void RunBenchmarks(int argc, char **argv, benchmark::BenchmarkReporter &reporter);
