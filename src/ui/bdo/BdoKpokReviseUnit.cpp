/*
 * Gives the shared revision frame its KPOK side: it sends the revision together with the card,
 * refuses one without changes and shows the mass for transfer cards only.
 */
#include "BdoKpokReviseUnit.h"

#include "BdoApiKpokBFUnit.h"
#include "BdoPlannedCardUnit.h"
#include "MainServicesUnit.h"

bool TBdoKpokReviseFrame::ReviseUnchanged()
{
    // With the mass hidden, the waste code is the field left to correct, so it gets the mark.
    MarkError(FMass->isVisible() ? static_cast<QWidget *>(FMass) : static_cast<QWidget *>(FSearchWastecode));
    MainServices().ShowInfo(QStringLiteral("Należy skorygować masę lub kod odpadu"));
    return false;
}

TActionResult TBdoKpokReviseFrame::ReviseInBdo(const TBdoKpok &revision)
{
    return BdoApiKpokBFInstance().ReviseKpok(Bean(), revision);
}

bool TBdoKpokReviseFrame::ShowsMass() const
{
    const TBdoKpokPtr card = Bean();
    return card && card->mode == 1;
}
