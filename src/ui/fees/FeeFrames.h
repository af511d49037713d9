#pragma once

#include <QList>
#include <functional>
#include <utility>

class TBaseFrame;

// The frames of the environmental fees, by number; the main window registers them.
using TAreaFrame = std::pair<int, std::function<TBaseFrame *()>>;
QList<TAreaFrame> FeeFrames();
// Those of water, wastewater and rainwater.
QList<TAreaFrame> WaterFeeFrames();
