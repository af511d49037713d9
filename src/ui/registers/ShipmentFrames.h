#pragma once

#include <QList>
#include <functional>
#include <utility>

class TBaseFrame;

// The frames of the transboundary shipments and of the entries of waste sent
// abroad and brought from abroad, by number; the main window registers them.
using TAreaFrame = std::pair<int, std::function<TBaseFrame *()>>;
QList<TAreaFrame> ShipmentFrames();
