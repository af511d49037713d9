#pragma once

// A deliberate slowdown of one named function, to show that the benchmarks
// notice it (`scripts/bench --check-slowdown`). Only a build configured with
// -DTAVORIN_SLOWDOWN_PROBE=ON has it; everywhere else SLOWDOWN_PROBE is
// nothing. In such a build, the function whose name the environment variable
// TAVORIN_SLOW_FUNCTION holds takes 30 % longer: on leaving its outermost
// call, the thread keeps its core busy for 0.3 times the call's wall time
// (processor time grows as for slower code, not a sleep).
//
//   void TDataDaoImplIBX::LoadKeoCardContent(const TKeoPtr &card, bool withEntries)
//   {
//       SLOWDOWN_PROBE("LoadKeoCardContent");
//       ...

#ifdef TAVORIN_SLOWDOWN_PROBE

#include <chrono>

class TSlowdownProbe
{
public:
    explicit TSlowdownProbe(const char *name);
    ~TSlowdownProbe();
    TSlowdownProbe(const TSlowdownProbe &) = delete;
    TSlowdownProbe &operator=(const TSlowdownProbe &) = delete;

private:
    bool m_counted = false;
    bool m_slowed = false;
    std::chrono::steady_clock::time_point m_entered;
};

#define SLOWDOWN_PROBE(name) const TSlowdownProbe slowdownProbe(name)

#else

#define SLOWDOWN_PROBE(name) static_cast<void>(0)

#endif
