#pragma once

#include "BeanBase.h"

TAVORIN_BEAN_TYPES(TContainer)
TAVORIN_BEAN_TYPES(TDustcar)
TAVORIN_BEAN_TYPES(TContainerOrder)
TAVORIN_BEAN_TYPES(TContainerTransport)
TAVORIN_BEAN_TYPES(TContainerWaybill)

// Container kinds, refuse vehicles, container orders with their ordered
// containers and transports, and waybills of a department. Each list also
// becomes the cached list of its kind, reusing the cached bean of every id
// (screens holding one see the new values). Each store is one write, joined
// to a running one, else its own: a record with every row of it, or nothing.
class TContainerDao
{
public:
    void ListContainers(const TDepartmentPtr &department, TContainerList &result);
    void StoreContainer(const TContainerPtr &container);
    void ListDustcars(const TDepartmentPtr &department, TDustcarList &result);
    void StoreDustcar(const TDustcarPtr &dustcar);

    // Without their containers and transports (LoadContainerOrder).
    void ListContainerOrders(const TDepartmentPtr &department, const TPeriodPtr &period, TContainerOrderList &result);
    // The order, then its ordered containers and transports: a new row (id 0
    // or a temporary id below 0) is inserted and takes its id, one flagged
    // deleted is not written, a reference the bean does not hold is stored
    // as NULL.
    void StoreContainerOrder(const TContainerOrderPtr &order);
    // Rereads the container and waybill lists, then the order's ordered
    // containers and transports.
    void LoadContainerOrder(const TContainerOrderPtr &order);

    // The planned transports of the department's orders of the period, each
    // with an unsaved order carrying the customer and place for display.
    void ListOpenContainerTransports(const TDepartmentPtr &department, const TPeriodPtr &period,
                                     TContainerTransportList &result);
    // Also rereads the vehicle list.
    void ListContainerWaybills(const TDepartmentPtr &department, const TPeriodPtr &period,
                               TContainerWaybillList &result);
    // The waybill, then the waybill and the executed status of every stored
    // transport of its list (their other columns untouched). The list is
    // emptied, so the transports refer to the waybill alone; a failed write
    // gives it back.
    void StoreContainerWaybill(const TContainerWaybillPtr &waybill);
};
