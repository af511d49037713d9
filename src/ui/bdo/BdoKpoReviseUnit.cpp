/*
 * Supplies the KPO side of the revision dialog: the question asked before an unchanged revision,
 * and the request that sends it.
 */
#include "BdoKpoReviseUnit.h"

#include "BdoApiKpoBFUnit.h"
#include "DialogCodes.h"
#include "MainServicesUnit.h"

bool TBdoKpoReviseFrame::ReviseUnchanged()
{
    return MainServices().AskYesNo(QStringLiteral("Czy chcesz dokonać korekty bez zmiany masy i kodu odpadu?")) ==
           mrYes;
}

TActionResult TBdoKpoReviseFrame::ReviseInBdo(const TBdoKpo &revision)
{
    return BdoApiKpoBFInstance().ReviseKpo(Bean(), revision);
}
