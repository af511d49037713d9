#pragma once

#include "CompanyFrames.h"

// The frames of the BDO area by number; the main window registers them.
QList<TAreaFrame> BdoFrames();
// A frame of the area made and set up to stand on a page of another (the
// menus' lists); nullptr for a number the area does not build.
TBaseFrame *NewBdoFrame(int number);
