#pragma once

#include "BdoCardActionFrames.h"
#include "BeansBdo.h"

// The revision of a rejected KPOK card (frame 530): a corrected waste code,
// or for a transfer card the mass, sent to BDO; opened by the planned KPOK
// editor. A receive card sends its own mass with the new code.
class TBdoKpokReviseFrame : public TBdoReviseFrameOf<TBdoKpok>
{
protected:
    // Refused: a KPOK revision changes the code or the mass.
    bool ReviseUnchanged() override;
    TActionResult ReviseInBdo(const TBdoKpok &revision) override;
    bool ShowsMass() const override;
};
