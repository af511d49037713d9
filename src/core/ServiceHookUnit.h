#pragma once

#include <functional>
#include <type_traits>

// The hooks through which the lower layers reach the main window and the
// higher layers (std::function members set at start) begin as uninstalled
// hooks: called before anything installed them they log the hook's name and
// tell the handler, then answer "nothing" (false, 0, no object) so that the
// program goes on. A test program's handler fails the test, so that a screen
// never silently does nothing because its service was not set.
void ReportUninstalledHook(const char *name);

// Hears of every uninstalled hook that was called (the test programs).
using TUninstalledHookHandler = std::function<void(const char *name)>;
// Returns the handler it replaces.
TUninstalledHookHandler SetUninstalledHookHandler(TUninstalledHookHandler handler);

// The call an uninstalled hook holds: a type of its own, so that a check can
// tell an uninstalled hook from an installed one.
template <typename R, typename... Args> struct TUninstalledCall
{
    const char *name;

    R operator()(Args...) const
    {
        ReportUninstalledHook(name);
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R();
    }
};

// Converts to the default of a hook member of any signature:
//     std::function<bool()> DatabaseReady = TUninstalledHook{"MainServices.DatabaseReady"};
struct TUninstalledHook
{
    const char *name;

    template <typename R, typename... Args> operator std::function<R(Args...)>() const
    {
        return TUninstalledCall<R, Args...>{name};
    }
};

// Whether nothing has installed the hook yet (or it was emptied).
template <typename R, typename... Args> bool IsUninstalledHook(const std::function<R(Args...)> &hook)
{
    return !hook || hook.template target<TUninstalledCall<R, Args...>>() != nullptr;
}
