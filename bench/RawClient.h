#pragma once

// Helpers of the benchmarks that read through the bare client: a status
// checked after each call, values read from the message buffer.
#include "FbInternal.h"

#include <cstring>

inline void Check(TFbStatus &status)
{
    status.Check();
}

template <typename T> T Load(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
