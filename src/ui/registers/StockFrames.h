#pragma once

#include <QList>
#include <functional>
#include <utility>

class TBaseFrame;

// The frames of the department's stocks and opening balances and of the
// register's report menu, by number; the main window registers them.
using TAreaFrame = std::pair<int, std::function<TBaseFrame *()>>;
QList<TAreaFrame> StockFrames();
