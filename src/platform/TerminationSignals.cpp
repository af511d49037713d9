/*
 * Turns asynchronous signals into ordinary calls: the handler raises a flag and writes one byte to
 * a socket pair, and a notifier at the other end lets the event loop read it and run the callback.
 * The pair, the saved handlers and the live object belong to the whole process. Outside Unix
 * nothing is installed, and KeepTerminationSignals() just runs its call.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is read by the event loop, [1] written by the handler.
int g_pair[2] = {-1, -1};
struct sigaction g_previous[2];
constexpr int kSignals[2] = {SIGTERM, SIGINT};
// The object whose handler is installed.
TTerminationSignals *g_live = nullptr;

volatile std::sig_atomic_t g_requested = 0;

// Runs in signal context, where only async-signal-safe calls such as write() are allowed; errno is
// put back because the interrupted code may be about to read it.
void OnSignal(int signal)
{
    g_requested = 1;
    const int saved = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pair[1], &number, 1);
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    // Both ends are made non-blocking next: a full buffer must not hang the handler, and the loop
    // in ReadSignals() ends when read() finds nothing more.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0)
        return;
    ::fcntl(g_pair[1], F_SETFL, O_NONBLOCK);
    ::fcntl(g_pair[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pair[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TTerminationSignals::ReadSignals);
    g_live = this;
    g_requested = 0;
    Install();
}

TTerminationSignals::~TTerminationSignals()
{
    if (g_live == this)
        g_live = nullptr;
    g_requested = 0;
    // The old handlers return before the pair is closed, so a later signal does not write to a
    // closed descriptor.
    if (m_saved) {
        for (int i = 0; i < 2; ++i)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    if (g_pair[0] >= 0) {
        delete m_notifier;
        ::close(g_pair[0]);
        ::close(g_pair[1]);
        g_pair[0] = g_pair[1] = -1;
    }
}

void TTerminationSignals::Install()
{
    if (g_pair[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Only the first call saves the handlers it finds. A repeated call would otherwise save a
    // library's handler, or this one, over those the destructor must restore.
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &action, m_saved ? nullptr : &g_previous[i]);
    m_saved = true;
}

void KeepTerminationSignals(const std::function<void()> &call)
{
    if (!g_live) {
        call();
        return;
    }
    sigset_t signals;
    sigset_t before;
    sigemptyset(&signals);
    for (const int signal : kSignals)
        sigaddset(&signals, signal);
    ::pthread_sigmask(SIG_BLOCK, &signals, &before);
    // The order matters: the handlers are put back while the signals are still blocked, so one
    // that waited reaches OnSignal() and not the handler the call left behind.
    const auto takeBack = [&] {
        if (g_live)
            g_live->Install();
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    };
    try {
        call();
    } catch (...) {
        takeBack();
        throw;
    }
    takeBack();
}

bool TerminationRequested()
{
    return g_requested != 0;
}

void TTerminationSignals::ReadSignals()
{
    char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(g_pair[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (m_onSignal)
                m_onSignal(numbers[i]);
        }
    }
}

#else

TTerminationSignals::TTerminationSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{}

TTerminationSignals::~TTerminationSignals() = default;

void TTerminationSignals::Install() {}

void KeepTerminationSignals(const std::function<void()> &call)
{
    call();
}

void TTerminationSignals::ReadSignals() {}

bool TerminationRequested()
{
    return false;
}

#endif
