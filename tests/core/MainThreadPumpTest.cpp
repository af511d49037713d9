#include "MainThreadPump.h"
#include "AppErrors.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(MainThreadPump, OneWaitAtATime)
{
    QString nested;
    bool nestedEvents = false;
    QTimer::singleShot(0, [&] {
        try {
            TMainThreadPump::Sleep(1);
        } catch (const EAppError &error) {
            nested = error.Message();
        }
        TMainThreadPump::ProcessEvents();
        nestedEvents = TMainThreadPump::Busy();
    });
    EXPECT_TRUE(TMainThreadPump::Sleep(20));
    EXPECT_EQ(nested, TMainThreadPump::BusyText());
    EXPECT_TRUE(nestedEvents);
    EXPECT_FALSE(TMainThreadPump::Busy());
    // Once the wait is over the next one may start.
    EXPECT_TRUE(TMainThreadPump::Sleep(1));
}

TEST(MainThreadPump, StopRequestCountsOnlyWithinALongRun)
{
    TMainThreadPump::RequestStop();
    EXPECT_FALSE(TMainThreadPump::StopRequested());
    {
        TLongRun run;
        QTimer::singleShot(10, [] { TMainThreadPump::RequestStop(); });
        EXPECT_FALSE(TMainThreadPump::Sleep(60000));
        EXPECT_TRUE(TMainThreadPump::StopRequested());
        // A wait that does not end on a stop still runs to its end.
        TMainThreadWait wait;
        QTimer::singleShot(10, [&wait] { wait.Finish(); });
        EXPECT_EQ(wait.Run(false), TMainThreadPump::TWaitEnd::Finished);
    }
    EXPECT_FALSE(TMainThreadPump::StopRequested());
    TLongRun next;
    EXPECT_TRUE(TMainThreadPump::Sleep(1));
}
