#pragma once

// Panel 133: an entry of waste handed over to another holder with a transfer
// card (kind 7); the transfer base as it stands.

#include "KeoElementKpoBaseUnit.h"

class TKeoElementKpoFrame : public TKeoElementKpoBaseFrame
{
};
