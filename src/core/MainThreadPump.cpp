/*
 * Keeps the window responsive by running a nested event loop while the main thread waits. The
 * active wait, the depth of long runs and the stop flag are file-wide state without a lock, so all
 * of it belongs to the main thread.
 */
#include "MainThreadPump.h"

#include "AppErrors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

TMainThreadWait *g_activeWait = nullptr;
int g_longRuns = 0;
bool g_stopRequested = false;

} // namespace

QString TMainThreadPump::BusyText()
{
    return QStringLiteral("Trwa inna operacja. Należy poczekać na jej zakończenie.");
}

bool TMainThreadPump::Busy()
{
    return g_activeWait != nullptr;
}

void TMainThreadPump::ProcessEvents()
{
    if (!Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TMainThreadPump::Sleep(int milliseconds)
{
    TMainThreadWait wait;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&wait] { wait.Finish(); });
    timer.start(qMax(0, milliseconds));
    return wait.Run(true) == TWaitEnd::Finished;
}

void TMainThreadPump::RequestStop()
{
    if (g_longRuns == 0)
        return;
    g_stopRequested = true;
    if (g_activeWait && g_activeWait->m_endOnStop)
        g_activeWait->m_loop->quit();
}

bool TMainThreadPump::StopRequested()
{
    return g_stopRequested;
}

TMainThreadWait::TMainThreadWait()
{
    // Thrown before anything is registered: the destructor does not run for a failed constructor,
    // so the outer wait stays active.
    if (g_activeWait)
        throw EAppError(TMainThreadPump::BusyText());
    m_loop = new QEventLoop;
    g_activeWait = this;
}

TMainThreadWait::~TMainThreadWait()
{
    g_activeWait = nullptr;
    delete m_loop;
}

void TMainThreadWait::Finish()
{
    m_finished = true;
    m_loop->quit();
}

TMainThreadPump::TWaitEnd TMainThreadWait::Run(bool endOnStop)
{
    m_endOnStop = endOnStop;
    // Checking the flag before exec() keeps a Finish() that came before Run(), since quit() has no
    // effect on a loop not yet running.
    while (!m_finished) {
        if (endOnStop && g_stopRequested)
            return TMainThreadPump::TWaitEnd::Stopped;
        m_loop->exec();
    }
    return TMainThreadPump::TWaitEnd::Finished;
}

TLongRun::TLongRun()
{
    // Only the outermost run resets the flag, so a nested run keeps a stop already requested.
    if (g_longRuns++ == 0)
        g_stopRequested = false;
}

TLongRun::~TLongRun()
{
    if (--g_longRuns == 0)
        g_stopRequested = false;
}
