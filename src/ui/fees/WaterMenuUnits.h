#pragma once

#include "FeeMenuUnits.h"

// Panel 45, "Wprowadzanie ścieków": the discharge points, their discharges
// and the fee register of one point.
class TFeeSludgeMenuFrame : public TFeeMenuFrame
{
public:
    TFeeSludgeMenuFrame();
};

// Panel 46, "Wody opadowe": the rainwater areas and their fee summary.
class TFeeRainwaterMenuFrame : public TFeeMenuFrame
{
public:
    TFeeRainwaterMenuFrame();
};
