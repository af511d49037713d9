#pragma once

// A deliberate slowdown of one named function, to show that the benchmarks
// notice it (`scripts/bench --check-slowdown`). Only a build configured with
// -DTAVORIN_SLOWDOWN_PROBE=ON has it; everywhere else SLOWDOWN_PROBE is
// nothing. In such a build, the function whose name the environment variable
// TAVORIN_SLOW_FUNCTION holds takes 30 % longer: on leaving its outermost
// call, the thread keeps its core busy for 0.3 times the call's wall time
// (processor time grows as for slower code, not a sleep). Each probe asks
// once whether its function is the one named, so that a probe in a function
// called a hundred thousand times a painting costs the others next to
// nothing.
//
//   void TDataDaoImplIBX::LoadKeoCardContent(const TKeoPtr &card, bool withEntries)
//   {
//       SLOWDOWN_PROBE("LoadKeoCardContent");
//       ...
//
// A probe whose name changes from call to call (one function serving several
// steps) asks at each call: SLOWDOWN_PROBE_EACH_CALL(name).

#ifdef TAVORIN_SLOWDOWN_PROBE

#include <chrono>

class TSlowdownProbe
{
public:
    // Whether TAVORIN_SLOW_FUNCTION names `name`.
    static bool Named(const char *name);

    explicit TSlowdownProbe(bool named)
    {
        if (named)
            Enter();
    }
    ~TSlowdownProbe()
    {
        if (m_counted)
            Leave();
    }
    TSlowdownProbe(const TSlowdownProbe &) = delete;
    TSlowdownProbe &operator=(const TSlowdownProbe &) = delete;

private:
    void Enter();
    void Leave();

    bool m_counted = false;
    bool m_slowed = false;
    std::chrono::steady_clock::time_point m_entered;
};

#define SLOWDOWN_PROBE(name)                                                                                           \
    static const bool slowdownProbeNamed = TSlowdownProbe::Named(name);                                                \
    const TSlowdownProbe slowdownProbe(slowdownProbeNamed)
#define SLOWDOWN_PROBE_EACH_CALL(name) const TSlowdownProbe slowdownProbe(TSlowdownProbe::Named(name))

#else

#define SLOWDOWN_PROBE(name) static_cast<void>(0)
#define SLOWDOWN_PROBE_EACH_CALL(name) static_cast<void>(0)

#endif
