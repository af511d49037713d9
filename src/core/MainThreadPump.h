#pragma once

#include <QString>

class QEventLoop;

// Long work on the main thread (BDO requests, synchronisations, bulk actions)
// waits here so that the window stays alive. Only one wait runs at a time: a
// button clicked during a wait cannot start a second one, it gets the busy
// error instead. The user's stop request ends the waits that allow it.
class TMainThreadPump
{
public:
    enum class TWaitEnd { Finished, Stopped };

    // The text of the error a second, nested wait raises.
    static QString BusyText();
    static bool Busy();

    // Processes pending events (progress callbacks between items); does
    // nothing inside a running wait, whose loop already processes them.
    static void ProcessEvents();
    // Waits the given time; false when the user's stop request ended it.
    // Throws EAppError with BusyText() inside another wait.
    static bool Sleep(int milliseconds);

    // The user's stop request. It only counts while a long run is active and
    // is cleared when the run begins and ends, so no old request stops new work.
    static void RequestStop();
    static bool StopRequested();
};

// One wait: Run() processes events until Finish() is called (from a signal or
// a timer) or, when asked to, until the user's stop request.
class TMainThreadWait
{
public:
    // Throws EAppError with TMainThreadPump::BusyText() when another wait runs.
    TMainThreadWait();
    ~TMainThreadWait();
    TMainThreadWait(const TMainThreadWait &) = delete;
    TMainThreadWait &operator=(const TMainThreadWait &) = delete;

    void Finish();
    TMainThreadPump::TWaitEnd Run(bool endOnStop);

private:
    friend class TMainThreadPump;

    QEventLoop *m_loop;
    bool m_finished = false;
    bool m_endOnStop = false;
};

// Marks a long run (a synchronisation, a bulk action) for its lifetime, so
// that the user's stop request counts.
class TLongRun
{
public:
    TLongRun();
    ~TLongRun();
    TLongRun(const TLongRun &) = delete;
    TLongRun &operator=(const TLongRun &) = delete;
};
