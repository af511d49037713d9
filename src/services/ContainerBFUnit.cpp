/*
 * Reads the container module's lists for the working context and hooks those reads into the cached
 * lists. The department, and for orders, transports and waybills also the period, is taken from
 * the working context at the moment of the call, and the DAO fills a local list that is returned
 * by value. The loaders registered at the end call the same list methods, so a reload of a cached
 * list and a direct call of the facade give the same selection.
 */
#include "ContainerBFUnit.h"
#include "BeansContainers.h"

#include "BusinessServices.h"
#include "ContainerRules.h"
#include "DataUnit.h"

TContainerList TContainerBF::ListContainers()
{
    TContainerList list;
    m_db.ListContainers(WorkingContext().CurrentDepartment, list);
    return list;
}

TDustcarList TContainerBF::ListDustcars()
{
    TDustcarList list;
    m_db.ListDustcars(WorkingContext().CurrentDepartment, list);
    return list;
}

TContainerOrderList TContainerBF::ListContainerOrders()
{
    TContainerOrderList list;
    // Department and period are read afresh on each call: after a switch of period the next call
    // gives the new period's orders, while a list handed out earlier keeps its old entries.
    m_db.ListContainerOrders(WorkingContext().CurrentDepartment, WorkingContext().CurrentPeriod, list);
    return list;
}

TContainerTransportList TContainerBF::ListPlannedTransports()
{
    TContainerTransportList list;
    m_db.ListOpenContainerTransports(WorkingContext().CurrentDepartment, WorkingContext().CurrentPeriod, list);
    return list;
}

TContainerWaybillList TContainerBF::ListContainerWaybills()
{
    TContainerWaybillList list;
    m_db.ListContainerWaybills(WorkingContext().CurrentDepartment, WorkingContext().CurrentPeriod, list);
    return list;
}

bool TContainerBF::IsContainerNameFree(const QString &name, int id)
{
    return TContainerBA::IsContainerNameFree(m_db, WorkingContext().CurrentDepartment, name, id);
}

bool TContainerBF::IsDustcarNameFree(const QString &name, int id)
{
    return TContainerBA::IsDustcarNameFree(m_db, WorkingContext().CurrentDepartment, name, id);
}

TContainerBF &ContainerBFInstance()
{
    // Dereferenced at once, so the service must be available whenever a list is loaded.
    return *ServiceInstance<TContainerBF>();
}

void AttachContainerServices()
{
    // The loader ignores the context and the cached list it is handed, because the facade asks the
    // global working context itself. Loading for some other context would need a different read.
    RegisterCachedListLoader<TContainer>(clkContainers, [](const TWorkingContext &, int, const TContainerList &) {
        return ContainerBFInstance().ListContainers();
    });
    RegisterCachedListLoader<TDustcar>(clkDustcars, [](const TWorkingContext &, int, const TDustcarList &) {
        return ContainerBFInstance().ListDustcars();
    });
    RegisterCachedListLoader<TContainerOrder>(clkContainerOrders,
                                              [](const TWorkingContext &, int, const TContainerOrderList &) {
                                                  return ContainerBFInstance().ListContainerOrders();
                                              });
    RegisterCachedListLoader<TContainerTransport>(clkContainerTransports,
                                                  [](const TWorkingContext &, int, const TContainerTransportList &) {
                                                      return ContainerBFInstance().ListPlannedTransports();
                                                  });
    RegisterCachedListLoader<TContainerWaybill>(clkContainerWaybills,
                                                [](const TWorkingContext &, int, const TContainerWaybillList &) {
                                                    return ContainerBFInstance().ListContainerWaybills();
                                                });
}
