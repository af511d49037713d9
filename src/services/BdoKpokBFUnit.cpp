#include "BdoKpokBFUnit.h"

#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BusinessServices.h"
#include "DataUnit.h"

TBdoKpokPtr TBdoKpokBF::FindBdoKpokByBdoId(const QString &bdoId, int role, const TDepartmentPtr &department)
{
    if (bdoId.isEmpty())
        return nullptr;
    return m_db.FindBdoKpokByBdoId(bdoId, role, department ? department : WorkingContext().CurrentDepartment);
}

QDateTime TBdoKpokBF::QuickSyncStartTime(const TKpoMirrorSearch &search)
{
    QDateTime start;
    if (search.UpdateTime && search.UpdateTime->date.isValid())
        start = search.UpdateTime->date.addSecs(-3600);
    const QDateTime earliest = m_db.EarliestModificationTime(search, 7);
    if (earliest.isValid() && (!start.isValid() || earliest < start))
        start = earliest;
    return start;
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
    TBdoKpoBF &kpo = *ServiceInstance<TBdoKpoBF>();
    kpo.EnsureCarrierContrahent(*card);
    kpo.EnsureSenderContrahent(*card);
    kpo.EnsureSenderPlace(*card);
    kpo.EnsureReceiverContrahent(*card);
    kpo.EnsureReceiverPlace(*card);
    switch (card->role) {
    case 0:
        kpo.LinkPartiesAsSender(*card);
        break;
    case 1:
        kpo.LinkPartiesAsCarrier(*card);
        break;
    case 2:
        kpo.LinkPartiesAsReceiver(*card);
        break;
    }
    StoreBdoKpok(card);
    return true;
}
