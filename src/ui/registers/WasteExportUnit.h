#pragma once

#include "WasteAbroadUnit.h"

// Panel 546, "Wywóz poza RP": an entry of waste sent abroad.
class TWasteExportFrame : public TWasteAbroadEntryFrame
{
public:
    TWasteExportFrame() : TWasteAbroadEntryFrame(true) {}
};
