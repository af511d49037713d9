#pragma once

#include "BdoCardActionFrames.h"
#include "BeansBdo.h"

// The withdrawal of a KPO card in BDO with its reason (frame 503), opened by
// the planned KPO editor.
class TBdoKpoWithdrawnFrame : public TBdoWithdrawnFrameOf<TBdoKpo>
{
protected:
    bool WithdrawInBdo(const QString &reason) override;
    QString DoneMessage() const override { return QStringLiteral("Karta została wycofana"); }
};
