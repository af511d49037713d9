#pragma once

#include <QList>
#include <functional>
#include <utility>

class TBaseFrame;

// The frames of the statistics, by number; the main window registers them.
using TAreaFrame = std::pair<int, std::function<TBaseFrame *()>>;
QList<TAreaFrame> StatisticsFrames();
