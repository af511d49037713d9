#pragma once

#include "WasteAbroadUnit.h"

// Panel 547, "Przywóz do RP": an entry of waste brought from abroad.
class TWasteImportFrame : public TWasteAbroadEntryFrame
{
public:
    TWasteImportFrame() : TWasteAbroadEntryFrame(false) {}
};
