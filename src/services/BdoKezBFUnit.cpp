/*
 * Links a local KEZSEiE card to its mirror in one write, with the mirror stored first.
 */
#include "BdoKezBFUnit.h"

#include "BeansBdo.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "KezDBUnit.h"

TBdoKezBF *BdoKezBFInstance()
{
    return ServiceInstance<TBdoKezBF>();
}

void TBdoKezBF::LinkKez(const TKezseiePtr &card, const TBdoKezPtr &mirror)
{
    Write([&] {
        // Registered before the first assignment, with the old values captured by copy, so that a
        // failure in either store can put both beans back.
        OnWriteRollback([card, mirror, synchronized = card->bdo_synchronized, bdoId = card->bdo_id,
                         link = card->bdo_kez, connected = mirror->kez_connected] {
            card->bdo_synchronized = synchronized;
            card->bdo_id = bdoId;
            card->bdo_kez = link;
            mirror->kez_connected = connected;
        });
        mirror->kez_connected = true;
        m_db.StoreBdoKez(mirror);
        card->bdo_synchronized = true;
        card->bdo_id = mirror->bdo_id;
        card->bdo_kez = mirror;
        TKezDB().StoreKezseie(card);
    });
}
