#include "StackTraceUnit.h"

#include <QFileInfo>

#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

namespace {

constexpr int kMaxFrames = 64;

struct TThrowStack
{
    void *frames[kMaxFrames];
    int count = 0;
};

thread_local TThrowStack t_lastThrow;

// The thrown type as the compiler declares it: GCC's built-in declaration takes
// void *, clang keeps the one of <cxxabi.h>.
#ifdef __clang__
using TThrownType = std::type_info;
#else
using TThrownType = void;
#endif
using TCxaThrow = void (*)(void *, TThrownType *, void (*)(void *));

TCxaThrow RuntimeThrow()
{
    static const auto function = reinterpret_cast<TCxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return function;
}

QString Demangle(const char *name)
{
    if (!name)
        return {};
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? QString::fromLocal8Bit(plain.get()) : QString::fromLocal8Bit(name);
}

QString FrameLine(void *address)
{
    const auto value = reinterpret_cast<quintptr>(address);
    QString line = QStringLiteral("[0x%1]").arg(value, 0, 16);
    Dl_info info{};
    // A return address points after the call; the call itself names the function.
    if (!dladdr(static_cast<char *>(address) - 1, &info))
        return line;
    if (info.dli_fname)
        line += QLatin1Char(' ') + QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    if (info.dli_sname) {
        const auto offset = value - reinterpret_cast<quintptr>(info.dli_saddr);
        line += QLatin1Char(' ') + Demangle(info.dli_sname) + QStringLiteral(" + 0x%1").arg(offset, 0, 16);
    } else if (info.dli_fbase) {
        line += QStringLiteral(" + 0x%1").arg(value - reinterpret_cast<quintptr>(info.dli_fbase), 0, 16);
    }
    return line;
}

QStringList FrameLines(void *const *frames, int from, int count)
{
    QStringList lines;
    for (int i = from; i < count; ++i)
        lines << FrameLine(frames[i]);
    return lines;
}

} // namespace

// Every throw of the program passes here first: the stack is recorded for
// the error report, then the C++ runtime throws as usual.
extern "C" void __cxa_throw(void *object, TThrownType *type, void (*destructor)(void *))
{
    t_lastThrow.count = backtrace(t_lastThrow.frames, kMaxFrames);
    if (const TCxaThrow runtime = RuntimeThrow())
        runtime(object, type, destructor);
    std::abort();
}

QStringList CurrentStackLines(int skip)
{
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    return FrameLines(frames, 1 + std::max(skip, 0), count);
}

QStringList LastThrowStackLines()
{
    // Frame 0 is the recording function itself.
    return FrameLines(t_lastThrow.frames, 1, t_lastThrow.count);
}

quintptr LastThrowAddress()
{
    return t_lastThrow.count > 1 ? reinterpret_cast<quintptr>(t_lastThrow.frames[1]) : 0;
}

QString CurrentExceptionClassName()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    return type ? Demangle(type->name()) : QString();
}
