#pragma once

#include "WasteAbroadUnit.h"

// Panel 403, "Przyjęcie": the entries of waste brought from abroad (kind 21).
class TWasteImportListFrame : public TWasteAbroadListFrame
{
public:
    TWasteImportListFrame() : TWasteAbroadListFrame(false) {}
};
