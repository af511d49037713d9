#pragma once

// The bounds a benchmark program holds itself to. The program runs its
// benchmarks through this reporter, which prints them as usual and keeps the
// times; then each check prints its value against its bound, and a miss (or
// a benchmark that failed) makes the exit code non-zero, so that
// `scripts/bench` fails. A check whose benchmark did not run (filtered out)
// is reported and skipped.
//
//   TBenchBounds bounds;
//   benchmark::RunSpecifiedBenchmarks(&bounds);
//   bounds.CheckAtMost("sort with a rare character [ms]", bounds.Milliseconds("BM_Sort"), 100);
//   return bounds.ExitCode();

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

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
            // Processor time: the benchmarks run on one thread, and on a
            // shared machine the wall clock also counts the others' work. Of
            // repetitions, the best: the others met a busier machine.
            const double ms = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            TResult &result = m_results[name];
            if (std::isnan(result.ms) || ms < result.ms) {
                result.ms = ms;
                for (const auto &[counter, value] : run.counters)
                    result.counters[counter] = value.value;
            }
        }
    }

    // Processor time per iteration of a benchmark ("BM_Name" or
    // "BM_Name/arg"), in milliseconds; NaN when it did not run.
    double Milliseconds(const std::string &name) const
    {
        const auto it = m_results.find(name);
        return it == m_results.end() ? kNone : it->second.ms;
    }

    // A counter the benchmark set; NaN when it did not run.
    double Counter(const std::string &name, const std::string &counter) const
    {
        const auto it = m_results.find(name);
        if (it == m_results.end())
            return kNone;
        const auto value = it->second.counters.find(counter);
        return value == it->second.counters.end() ? kNone : value->second;
    }

    void CheckAtMost(const std::string &what, double value, double bound)
    {
        if (std::isnan(value)) {
            std::printf("check  %-58s not measured\n", what.c_str());
            return;
        }
        const bool holds = value <= bound;
        std::printf("check  %-58s %10.3f  bound %8.3f  %s\n", what.c_str(), value, bound, holds ? "ok" : "MISSED");
        if (!holds)
            m_missed.push_back(what);
        std::fflush(stdout);
    }

    // The ratio of a best time to its reference's (seconds; a side never
    // measured is the largest double) against its bound.
    void CheckRatioAtMost(const std::string &what, double seconds, double reference, double bound)
    {
        const double unmeasured = std::numeric_limits<double>::max();
        CheckAtMost(what, seconds < unmeasured && reference < unmeasured ? seconds / reference : kNone, bound);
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

    struct TResult
    {
        double ms = kNone;
        std::map<std::string, double> counters;
    };

    std::map<std::string, TResult> m_results;
    std::vector<std::string> m_failed;
    std::vector<std::string> m_missed;
};

// Runs the program's benchmarks through the given reporter, the benchmarks
// of both sides of a ratio interleaved at random so that both meet the same
// load of a shared machine.
inline void RunBenchmarksInterleaved(int argc, char **argv, benchmark::BenchmarkReporter &reporter)
{
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
