/*
 * Stretches the named function's outermost call by spinning on the steady clock once it ends;
 * Enter and Leave must pair on one thread, as they share its depth counter.
 */
#include "SlowdownProbe.h"

#ifdef TAVORIN_SLOWDOWN_PROBE

#include <cstdlib>
#include <cstring>

namespace {

constexpr double kSlowdown = 0.3;

const char *SlowFunction()
{
    static const char *const name = std::getenv("TAVORIN_SLOW_FUNCTION");
    return name;
}

// The slowed function's calls open on this thread: only the outermost waits.
thread_local int t_depth = 0;

} // namespace

bool TSlowdownProbe::Named(const char *name)
{
    const char *slow = SlowFunction();
    return slow && std::strcmp(slow, name) == 0;
}

void TSlowdownProbe::Enter()
{
    m_counted = true;
    // Nested calls see a depth above 0 and add no wait, which would otherwise compound.
    m_slowed = t_depth++ == 0;
    m_entered = std::chrono::steady_clock::now();
}

void TSlowdownProbe::Leave()
{
    --t_depth;
    if (!m_slowed)
        return;
    // A call of 10 ms spins for 3 ms more.
    const auto left = std::chrono::steady_clock::now();
    const auto until =
        left + std::chrono::duration_cast<std::chrono::steady_clock::duration>((left - m_entered) * kSlowdown);
    while (std::chrono::steady_clock::now() < until) {
    }
}

#endif
