#pragma once

// Beans: container kinds, refuse vehicles, container orders with their
// ordered containers and transports, waybills.

#include "BeanBase.h"

#include <QDate>
#include <QDateTime>

TAVORIN_BEAN_TYPES(TContainer)
TAVORIN_BEAN_TYPES(TDustcar)
TAVORIN_BEAN_TYPES(TContainerOrder)
TAVORIN_BEAN_TYPES(TOrderedContainer)
TAVORIN_BEAN_TYPES(TContainerTransport)
TAVORIN_BEAN_TYPES(TContainerWaybill)

// A container kind of a department (its "capacity" has no use: never read or written).
class TContainer : public TBean
{
public:
    TDepartmentPtr Department;
    QString Name;

    QString GetDisplayName() const override { return Name; }
};

// A refuse vehicle of a department.
class TDustcar : public TBean
{
public:
    TDepartmentPtr Department;
    QString Name;

    QString GetDisplayName() const override { return Name; }
};

// A contractor's order: waste collection (type 0) or container rental (1).
class TContainerOrder : public TBean
{
public:
    QString Number;
    QDate Date;
    TContrahentPtr Contrahent;
    TContrahentDepPtr ContrahentDep;
    TWasteCodePtr WasteCode;
    TPeriodPtr Period;
    TDepartmentPtr Department;
    TInvoicePtr Invoice;
    int OrderType = 0;
    int OrderStatus = 0;
    int Month = 1;
    int RequiredAction = 0;
    double PriceNetto = 0;
    // Read by the order's load, owned by the order.
    TOrderedContainerList OrderedContainers;
    TContainerTransportList Transports;

    QString GetDisplayName() const override { return Number; }
};

// How many containers of a kind an order has, and how many stand at the customer.
class TOrderedContainer : public TBean
{
public:
    std::weak_ptr<TContainerOrder> Order; // never changes after the insert
    TContainerPtr Container;
    int Count = 0;
    int Prolonged = 0;
    int AtCustomer = 0;
};

// A placing, exchange or pickup of a container for an order.
class TContainerTransport : public TBean
{
public:
    std::weak_ptr<TContainerOrder> Order; // never changes after the insert
    // The list of open transports: an unsaved order carrying only the
    // customer and the place, for display.
    TContainerOrderPtr ShownOrder;
    TContainerPtr Container;
    TWasteCodePtr WasteCode;
    TKpoElementPtr KpoElement;
    TContainerWaybillPtr Waybill;
    QDateTime Date;
    double PriceNetto = 0;
    double CashAmount = 0;
    double Mass = 0; // Mg
    int TransportStatus = 0;
    int TransportKind = 0;
};

// The transports of one day for one vehicle.
class TContainerWaybill : public TBean
{
public:
    TPeriodPtr Period;
    TDepartmentPtr Department;
    TDustcarPtr Dustcar;
    QDate Date;
    QString Number;
    // Only while a waybill is being made.
    TContainerTransportList Transports;
};
