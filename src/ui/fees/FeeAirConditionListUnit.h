#pragma once

#include "FeeBigCauldronListUnit.h"

// Panel 197, "Klimatyzacje": the air-conditioning installations (kind 1).
class TFeeAirConditionListFrame : public TFeePeriodPlantListFrame
{
public:
    TFeeAirConditionListFrame();
};
