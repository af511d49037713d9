/*
 * Withdraws the shown card through the KPOK facade, passing on the reason.
 */
#include "BdoKpokWithdrawnUnit.h"

#include "BdoApiKpokBFUnit.h"

bool TBdoKpokWithdrawnFrame::WithdrawInBdo(const QString &reason)
{
    return BdoApiKpokBFInstance().WithdrawKpok(Bean(), reason);
}
