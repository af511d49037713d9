#pragma once

#include "BdoCardActionFrames.h"
#include "BeansBdo.h"

// The revision of a rejected KPO card (frame 480): a corrected mass, waste
// code or "ex" data sent to BDO; opened by the planned KPO editor.
class TBdoKpoReviseFrame : public TBdoReviseFrameOf<TBdoKpo>
{
protected:
    // Asks whether to revise without a new code or mass.
    bool ReviseUnchanged() override;
    TActionResult ReviseInBdo(const TBdoKpo &revision) override;
};
