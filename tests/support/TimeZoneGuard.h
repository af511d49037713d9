#pragma once

#include <QByteArray>

#include <cstdlib>
#include <ctime>
#include <optional>

// While it lives, the process's TZ is `value` (unset for no value) and the C
// library has read it, so Qt's local time follows it; the old TZ comes back
// after.
class TTimeZoneGuard
{
public:
    explicit TTimeZoneGuard(const char *value)
    {
        if (const char *old = std::getenv("TZ"))
            m_previous = QByteArray(old);
        Set(value);
    }
    ~TTimeZoneGuard() { Set(m_previous ? m_previous->constData() : nullptr); }
    TTimeZoneGuard(const TTimeZoneGuard &) = delete;
    TTimeZoneGuard &operator=(const TTimeZoneGuard &) = delete;

private:
    static void Set(const char *value)
    {
        if (value)
            setenv("TZ", value, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<QByteArray> m_previous;
};
