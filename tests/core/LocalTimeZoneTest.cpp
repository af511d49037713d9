#include "LocalTimeZone.h"
#include "TimeZoneGuard.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Wall-clock times around the clock changes of 2024 in Poland (31 March,
// 02:00 -> 03:00; 27 October, 03:00 -> 02:00), each as the instant local time
// gives it.
std::vector<qint64> ZoneEdgeInstants()
{
    const QDate spring(2024, 3, 31), autumn(2024, 10, 27);
    const QDateTime times[] = {
        {spring.addDays(-1), QTime(23, 30)},
        {spring, QTime(1, 59)},
        {spring, QTime(2, 30)},
        {spring, QTime(3, 0)},
        {autumn, QTime(1, 30)},
        {autumn, QTime(2, 30)},
        {autumn, QTime(3, 0)},
        {autumn, QTime(23, 0)},
        {QDate(2024, 7, 1), QTime(12, 0)},
    };
    std::vector<qint64> instants;
    for (const QDateTime &time : times)
        instants.push_back(time.isValid() ? time.toMSecsSinceEpoch() : -1);
    return instants;
}

TEST(LocalTimeZone, PinningKeepsTheZoneAndWhatTheUserSet)
{
    struct Case
    {
        const char *tz;     // nullptr: unset
        const char *pinned; // TZ after the pin
    };
    const Case cases[] = {
        {nullptr, ":/etc/localtime"},
        {"Europe/Warsaw", "Europe/Warsaw"},
        {"", ""}, // an empty TZ is UTC to the C library
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tz ? c.tz : "unset");
        const TTimeZoneGuard zone(c.tz);
        const std::vector<qint64> before = ZoneEdgeInstants();
        const QByteArray zoneId = QTimeZone::systemTimeZoneId();

        PinLocalTimeZone();

        const char *tz = std::getenv("TZ");
        ASSERT_NE(tz, nullptr);
        EXPECT_STREQ(tz, c.pinned);
        EXPECT_EQ(ZoneEdgeInstants(), before);
        EXPECT_EQ(QTimeZone::systemTimeZoneId(), zoneId);
    }
}

// The zone of the test above is live: the offsets change on the days of the
// clock changes.
TEST(LocalTimeZone, TheGuardedZoneChangesItsOffsetOnTheClockChanges)
{
    const TTimeZoneGuard zone("Europe/Warsaw");
    PinLocalTimeZone();
    EXPECT_EQ(QDateTime(QDate(2024, 3, 31), QTime(1, 59)).offsetFromUtc(), 3600);
    EXPECT_EQ(QDateTime(QDate(2024, 3, 31), QTime(3, 0)).offsetFromUtc(), 7200);
    EXPECT_EQ(QDateTime(QDate(2024, 10, 27), QTime(1, 30)).offsetFromUtc(), 7200);
    EXPECT_EQ(QDateTime(QDate(2024, 10, 27), QTime(3, 0)).offsetFromUtc(), 3600);
}

} // namespace
