#pragma once

#include <memory>
#include <vector>

class TDataDao;
class TFeeRainwaterKind;

// The fee layer's part of the start-up and of the cached lists: the vehicle
// fuels and engine classes, the boiler kinds, the substance groups and the
// wastewater substances read at start, and the lists of kinds 3 (the current
// company's permits), 12 (its vehicles), 13 (substance groups), 14, 15 and 16
// (its installations of the period and half-year by kind) and 27 (air
// substances).
void AttachFeeServices(TDataDao &dao);
// The kinds of rainwater areas, read at start.
const std::vector<std::shared_ptr<TFeeRainwaterKind>> &FeeRainwaterKinds();
void DetachFeeServices();
