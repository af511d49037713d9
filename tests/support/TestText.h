#pragma once

// Polish texts in the tests: the sources are UTF-8.
#include <QString>

inline QString S(const char *text)
{
    return QString::fromUtf8(text);
}
