/*
 * Links a local card to its KEOK mirror, storing the mirror before the card inside one write.
 */
#include "BdoKeokBFUnit.h"

#include "BeansBdo.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "KeoDBUnit.h"

#include <QtMath>

TBdoKeokBF *BdoKeokBFInstance()
{
    return ServiceInstance<TBdoKeokBF>();
}

void TBdoKeokBF::LinkKeok(const TKeoPtr &card, const TBdoKeokPtr &mirror, bool takeOpeningStock)
{
    Write([&] {
        // The old values are captured by copy before the first assignment, since the handler runs
        // when the beans have already changed.
        OnWriteRollback([card, mirror, synchronized = card->bdo_synchronized, bdoId = card->bdo_id,
                         link = card->bdo_keok, stock = card->initial_mass, connected = mirror->keo_connected] {
            card->bdo_synchronized = synchronized;
            card->bdo_id = bdoId;
            card->bdo_keok = link;
            card->initial_mass = stock;
            mirror->keo_connected = connected;
        });
        mirror->keo_connected = true;
        m_db.StoreBdoKeok(mirror);
        card->bdo_synchronized = true;
        card->bdo_id = mirror->bdo_id;
        card->bdo_keok = mirror;
        // Only a stock of zero is filled: with a mirror mass of 12.5, 0 becomes 12.5 while 3 stays
        // 3.
        if (takeOpeningStock && qFuzzyIsNull(card->initial_mass))
            card->initial_mass = mirror->mass;
        KeoDBInstance()->StoreKeo(card);
    });
}
