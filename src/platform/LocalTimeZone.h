#pragma once

// Makes the C library read the system's time zone once instead of on every
// local-time conversion. Without TZ, glibc checks /etc/localtime again in
// every mktime and localtime (one file status each), which Qt calls for every
// local QDateTime it builds or compares: a large card's list spent a tenth of
// its load there. TZ set to the same file keeps the zone exactly as it was;
// a TZ the user set, also an empty one (UTC), is left alone. Call it first
// in main, before any thread starts.
void PinLocalTimeZone();
