#pragma once

// The container module's facade: each store one write of the record with
// its rows (the common write error on failure, nothing of it kept); the
// lists of the current department and period.

#include "BusinessFacade.h"
#include "ContainerDao.h"

class TContainerBF : public TBusinessFacade
{
public:
    TContainerList ListContainers();
    TDustcarList ListDustcars();
    TContainerOrderList ListContainerOrders();
    TContainerTransportList ListPlannedTransports();
    TContainerWaybillList ListContainerWaybills();
    void LoadContainerOrder(const TContainerOrderPtr &order) { m_db.LoadContainerOrder(order); }

    void StoreContainer(const TContainerPtr &container)
    {
        Write([&] { m_db.StoreContainer(container); });
    }
    void StoreDustcar(const TDustcarPtr &dustcar)
    {
        Write([&] { m_db.StoreDustcar(dustcar); });
    }
    void StoreContainerOrder(const TContainerOrderPtr &order)
    {
        Write([&] { m_db.StoreContainerOrder(order); });
    }
    void StoreContainerWaybill(const TContainerWaybillPtr &waybill)
    {
        Write([&] { m_db.StoreContainerWaybill(waybill); });
    }

    // Name checks of the editors, on the reread list of the current department.
    bool IsContainerNameFree(const QString &name, int id);
    bool IsDustcarNameFree(const QString &name, int id);

private:
    TContainerDao m_db;
};

TContainerBF &ContainerBFInstance();

// The cached lists of kinds 56 to 60 read through the facade.
void AttachContainerServices();
