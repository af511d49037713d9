#pragma once

#include "BeanBase.h"

#include <QString>

class QDateTime;
class TContainerDao;
class TContainerOrder;
class TContainerTransport;

// Captions of the container module's codes (an unknown value has none) and
// the rules from which an order's required action follows.
class TContainerBA
{
public:
    enum : int {
        RequiredNothing = 0,
        RequiredDelivery = 1,
        RequiredKpo = 2,
        RequiredInvoice = 3,
    };

    static QString TransportKindText(int value);
    static QString TransportStatusText(int value);
    static QString OrderStatusText(int value);
    static QString RequiredActionText(int value);

    // Whether no other kind (vehicle) of the department bears the name,
    // whatever the case; the bean of `id` may keep its own. Rereads the list.
    static bool IsContainerNameFree(TContainerDao &dao, const TDepartmentPtr &department, const QString &name, int id);
    static bool IsDustcarNameFree(TContainerDao &dao, const TDepartmentPtr &department, const QString &name, int id);

    // Date and time without the seconds; the date alone at midnight.
    static QString TransportTimeText(const QDateTime &value);

    // Each reads the order with its loaded containers and transports
    // (transports flagged deleted count too).
    static bool NeedsDelivery(const TContainerOrder &order);
    static bool NeedsKpo(const TContainerOrder &order);
    static bool NeedsInvoice(const TContainerOrder &order);
    // Delivery before KPO before invoice, else nothing.
    static int RequiredAction(const TContainerOrder &order);
    // Each ordered container's count at the customer: the prolonged ones plus
    // the live deliveries less the live pickups of its kind (exchanges and
    // cancelled transports change nothing). Without transports, kept.
    static void RecountAtCustomer(TContainerOrder &order);
    // Why the order's transports cannot stand (empty when they can): a
    // pickup of a kind none of which is at the customer then.
    static QString PickupRefusal(const TContainerOrder &order);
    // Why the ticked transports make no waybill (empty when they do): they
    // share the day and month of the first (the year is not compared), and
    // there is one at least.
    static QString WaybillRefusal(const std::vector<std::shared_ptr<TContainerTransport>> &ticked);
};
