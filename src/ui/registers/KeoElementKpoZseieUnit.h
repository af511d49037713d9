#pragma once

// Panel 139: waste electrical and electronic equipment (ZSEiE) handed over
// with a transfer card (kind 13). The entry's mass is the sum of its ZSEiE
// lines on the page "Przekazane - ZSEiE", each edited in panel 95 and stored
// with the entry; "Zwolniony " is not offered.

#include "KeoElementKpoBaseUnit.h"
#include "ZseieLinesPart.h"

class TKeoElementKpoZseieFrame : public TZseieEntryFrame<TKeoElementKpoBaseFrame>
{
public:
    TKeoElementKpoZseieFrame();
    ~TKeoElementKpoZseieFrame() override;

    bool IsNoObligationAvailable() const override { return false; }
};
