#include "ServiceHookUnit.h"

#include "ProgramUtils.h"

#include <exception>
#include <utility>

namespace {

TUninstalledHookHandler &Handler()
{
    static TUninstalledHookHandler handler;
    return handler;
}

} // namespace

void ReportUninstalledHook(const char *name)
{
    try {
        AppendLogLine(QStringLiteral("HOOK NOT INSTALLED: ") + QString::fromLatin1(name));
    } catch (const std::exception &) {
        // The log is a help here, not a reason to stop.
    }
    if (Handler())
        Handler()(name);
}

TUninstalledHookHandler SetUninstalledHookHandler(TUninstalledHookHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}
