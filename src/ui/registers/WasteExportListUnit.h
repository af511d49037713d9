#pragma once

#include "WasteAbroadUnit.h"

// Panel 404, "Przekazanie": the entries of waste sent abroad (kind 18), of
// the KEO cards and then of the communal cards.
class TWasteExportListFrame : public TWasteAbroadListFrame
{
public:
    TWasteExportListFrame() : TWasteAbroadListFrame(true) {}
};
