#pragma once

#include <QString>

// The result of every BDO facade operation and of each step of a bulk
// action: Message is shown to the user when Success is false, Info sums up a
// successful one.
class TActionResult
{
public:
    bool Success = false;
    QString Message;
    QString Info;
};
