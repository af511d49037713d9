#pragma once

#include "CompanyFrames.h"

// The frames of the BDO area by number; the main window registers them.
QList<TAreaFrame> BdoFrames();
