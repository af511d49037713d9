#pragma once

// Polish texts written in the UTF-8 sources.
#include <QString>

inline QString S(const char *text)
{
    return QString::fromUtf8(text);
}
