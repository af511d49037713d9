#pragma once

// Panel 130: an entry of waste received with a transfer card (kind 9) on a
// KEO card; from 2017 a communal code's receipt names the commune the waste
// came from.

#include "KeoElementReceivedBaseUnit.h"

class TKeoElementReceivedFrame : public TKeoElementReceivedBaseFrame
{
public:
    bool IsCommunalReceiptVisible() const override;
};
