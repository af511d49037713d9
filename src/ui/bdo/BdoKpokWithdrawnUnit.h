#pragma once

#include "BdoCardActionFrames.h"
#include "BeansBdo.h"

// The withdrawal of a KPOK card in BDO with its reason (frame 517), opened by
// the planned KPOK editor.
class TBdoKpokWithdrawnFrame : public TBdoWithdrawnFrameOf<TBdoKpok>
{
protected:
    // The facade tells the user of a failure itself.
    bool WithdrawInBdo(const QString &reason) override;
};
