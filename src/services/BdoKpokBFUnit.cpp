#include "BdoKpokBFUnit.h"

#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "DataUnit.h"

TBdoKpokPtr TBdoKpokBF::FindBdoKpokByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department)
{
    if (bdoId.isEmpty())
        return nullptr;
    return m_db.FindBdoKpokByBdoId(bdoId, role, department ? department : WorkingContext().CurrentDepartment);
}

std::vector<TWastecodeCommune> TBdoKpokBF::ListKpokWasteCodeCommunes()
{
    return m_db.ListKpokWasteCodeCommunes();
}

QDateTime TBdoKpokBF::QuickSyncStartTime(const TKpoMirrorSearch &search)
{
    return QuickSyncStart(search.UpdateTime, m_db.EarliestModificationTime(search, 7));
}

TBdoKpokUpdateTimePtr TBdoKpokBF::FindKpokUpdateTime(int role, int mode)
{
    return m_db.FindKpokUpdateTime(role, mode, WorkingContext().CurrentDepartment);
}

void TBdoKpokBF::StoreBdoKpok(const TBdoKpokPtr &card)
{
    Write([&] { m_db.StoreBdoKpok(card); });
}

void TBdoKpokBF::DeleteBdoKpok(const TBdoKpok &card)
{
    Write([&] { m_db.DeleteBdoKpok(card); });
}

void TBdoKpokBF::StoreKpokUpdateTime(const TBdoKpokUpdateTimePtr &time)
{
    Write([&] { m_db.StoreKpokUpdateTime(time); });
}

bool TBdoKpokBF::ResolvePartiesAndStore(const TBdoKpokPtr &card)
{
    LoadBdoKpok(*card);
    ServiceInstance<TBdoKpoBF>()->ResolveParties(*card);
    StoreBdoKpok(card);
    return true;
}
