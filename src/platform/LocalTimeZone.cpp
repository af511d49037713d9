#include "LocalTimeZone.h"

#include <cstdlib>
#include <ctime>

void PinLocalTimeZone()
{
#if defined(__GLIBC__)
    if (std::getenv("TZ"))
        return;
    // The file glibc reads when TZ is unset; Qt reads this value as "the
    // system's zone" too.
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
#endif
}
