/*
 * Withdraws the frame's KPO card in BDO, showing the answer's message when a refusal carries one.
 */
#include "BdoKpoWithdrawnUnit.h"

#include "BdoApiKpoBFUnit.h"
#include "MainServicesUnit.h"

bool TBdoKpoWithdrawnFrame::WithdrawInBdo(const QString &reason)
{
    const TActionResult result = BdoApiKpoBFInstance().WithdrawKpo(Bean(), reason);
    if (!result.Success && !result.Message.isEmpty())
        MainServices().ShowInfo(result.Message);
    return result.Success;
}
