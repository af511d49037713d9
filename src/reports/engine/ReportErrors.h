#pragma once

#include "AppErrors.h"

// A template, an expression or a format that the report engine cannot use;
// the message names what is wrong in Polish.
class EReportError : public EAppError
{
public:
    using EAppError::EAppError;
};
