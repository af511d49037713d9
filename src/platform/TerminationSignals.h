#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM (the session ends, "kill") and SIGINT (Ctrl+C in a terminal) as a
// request to close the program. The handler only writes the signal's number
// to a socket pair; the callback runs later on the main thread's event loop,
// where closing windows is allowed. One object at a time.
class TTerminationSignals : public QObject
{
public:
    explicit TTerminationSignals(std::function<void(int signal)> onSignal, QObject *parent = nullptr);
    // Gives the signals back to the handlers found at the first Install().
    ~TTerminationSignals() override;

    // Makes this object's handler the one of both signals. Call it again
    // after a library that installs its own: the Firebird client's shuts the
    // embedded engine down and leaves the window open on a closed database.
    void Install();

private:
    void ReadSignals();

    std::function<void(int)> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
    bool m_saved = false;
};

// Runs a call that may set handlers of its own for both signals (the Firebird
// client's first attach does) so that a live TTerminationSignals keeps them:
// meanwhile the signals wait, in this thread and in the threads the call
// starts, and they come in once the handlers are ours again.
void KeepTerminationSignals(const std::function<void()> &call);

// A termination signal came to a live TTerminationSignals: for waits that
// block the event loop (an external program's run), which end on it.
bool TerminationRequested();
