#pragma once

// Panel 138: waste electrical and electronic equipment (ZSEiE) received with
// a transfer card (kinds 11 and 12; "Przyjęcie ZSEiE" makes 12). The entry's
// mass is not typed: it is the sum of its ZSEiE lines on the page "Przyjęte
// ZSEIE", each edited in panel 95 and stored with the entry.

#include "KeoElementReceivedBaseUnit.h"
#include "ZseieLinesPart.h"

class TKeoElementReceivedZseieFrame : public TZseieEntryFrame<TKeoElementReceivedBaseFrame>
{
public:
    TKeoElementReceivedZseieFrame();
    ~TKeoElementReceivedZseieFrame() override;
};
