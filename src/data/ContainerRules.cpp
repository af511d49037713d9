/*
 * Turns the codes of container orders and transports into captions and works out from an order's
 * data what has to be done next. The codes are positions in the caption arrays and the rules test
 * the same numbers, so the two must change together. RecountAtCustomer writes the counts that
 * NeedsDelivery compares, so RequiredAction reflects the transports only after a recount. The
 * refusal functions return the message for the user, or an empty text when nothing stands in the
 * way.
 */
#include "ContainerRules.h"
#include "BeansContainers.h"
#include "ContainerDao.h"
#include "ProgramUtils.h"

#include <QDateTime>
#include <algorithm>
#include <array>

namespace {

template <std::size_t N> QString CaptionOf(const std::array<const char *, N> &captions, int value)
{
    // The sign is tested before the cast, which would turn a negative value into a huge index.
    // With three captions, 2 is the last valid code and 3 gives an empty text.
    return value >= 0 && value < int(N) ? QString::fromUtf8(captions[std::size_t(value)]) : QString();
}

template <typename Bean> bool IsNameFreeIn(const std::vector<std::shared_ptr<Bean>> &list, const QString &name, int id)
{
    const QString wanted = name.toUpper();
    // Skipping the bean's own id lets a record be stored again under its unchanged name; an empty
    // list leaves every name free.
    return std::none_of(list.begin(), list.end(),
                        [&](const auto &bean) { return bean->Id != id && bean->Name.toUpper() == wanted; });
}

bool ExecutedExchangeOrPickup(const TContainerTransport &transport)
{
    // By the caption arrays, status 1 is executed, kind 1 an exchange and kind 2 a pickup; a
    // delivery (kind 0) does not qualify.
    return transport.TransportStatus == 1 && (transport.TransportKind == 1 || transport.TransportKind == 2);
}

bool IsClosingStatus(int status)
{
    return status == 3 || status == 4;
}

} // namespace

QString TContainerBA::TransportKindText(int value)
{
    return CaptionOf(std::array{"podstawienie", "wymiana", "odbiór"}, value);
}

QString TContainerBA::TransportStatusText(int value)
{
    return CaptionOf(std::array{"planowany", "wykonany", "anulowany"}, value);
}

QString TContainerBA::OrderStatusText(int value)
{
    return CaptionOf(std::array{"nowe", "otwarte", "kontynuowane", "przedłużone", "zamknięte", "anulowane"}, value);
}

QString TContainerBA::RequiredActionText(int value)
{
    return CaptionOf(std::array{"-", "podstawienie", "wystaw KPO", "wystaw fakturę"}, value);
}

bool TContainerBA::IsContainerNameFree(TContainerDao &dao, const TDepartmentPtr &department, const QString &name,
                                       int id)
{
    TContainerList list;
    dao.ListContainers(department, list);
    return IsNameFreeIn(list, name, id);
}

bool TContainerBA::IsDustcarNameFree(TContainerDao &dao, const TDepartmentPtr &department, const QString &name, int id)
{
    TDustcarList list;
    dao.ListDustcars(department, list);
    return IsNameFreeIn(list, name, id);
}

QString TContainerBA::TransportTimeText(const QDateTime &value)
{
    QString text = DateTimeToStr(value);
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // A text without a time has no colon and lastIndexOf gives -1; truncating at a negative
    // position would empty the text.
    if (colon >= 0)
        text.truncate(colon);
    return text;
}

bool TContainerBA::NeedsDelivery(const TContainerOrder &order)
{
    if (order.OrderStatus != 1 && order.OrderStatus != 2)
        return false;
    // Any difference counts, a surplus too: 2 ordered and 3 at the customer also gives true.
    return std::any_of(order.OrderedContainers.begin(), order.OrderedContainers.end(),
                       [](const auto &line) { return line->Count != line->AtCustomer; });
}

bool TContainerBA::NeedsKpo(const TContainerOrder &order)
{
    if (order.OrderType != 0 || !IsClosingStatus(order.OrderStatus))
        return false;
    return std::any_of(order.Transports.begin(), order.Transports.end(), [](const auto &transport) {
        return ExecutedExchangeOrPickup(*transport) && !transport->KpoElement;
    });
}

bool TContainerBA::NeedsInvoice(const TContainerOrder &order)
{
    if ((order.OrderType != 0 && order.OrderType != 1) || !IsClosingStatus(order.OrderStatus) || order.Invoice)
        return false;
    return std::any_of(order.Transports.begin(), order.Transports.end(),
                       [](const auto &transport) { return ExecutedExchangeOrPickup(*transport); });
}

int TContainerBA::RequiredAction(const TContainerOrder &order)
{
    if (NeedsDelivery(order))
        return RequiredDelivery;
    // Delivery needs status 1 or 2, the other two need 3 or 4, so precedence matters only here: a
    // closed order of type 0 with an executed pickup, no KPO element and no invoice satisfies both
    // tests and gets the KPO first.
    if (NeedsKpo(order))
        return RequiredKpo;
    if (NeedsInvoice(order))
        return RequiredInvoice;
    return RequiredNothing;
}

void TContainerBA::RecountAtCustomer(TContainerOrder &order)
{
    if (order.Transports.empty())
        return;
    for (const auto &line : order.OrderedContainers) {
        int count = line->Prolonged;
        for (const auto &transport : order.Transports) {
            // Planned transports (status 0) count like executed ones; only statuses above 1 are
            // skipped.
            if (transport->Deleted || transport->TransportStatus > 1 ||
                IdOf(transport->Container) != IdOf(line->Container))
                continue;
            if (transport->TransportKind == 0)
                ++count;
            else if (transport->TransportKind == 2)
                --count;
        }
        // For example, 1 prolonged, two deliveries, one exchange and one pickup give 1 + 2 - 1 =
        // 2.
        line->AtCustomer = count;
    }
}

QString TContainerBA::PickupRefusal(const TContainerOrder &order)
{
    // The count RecountAtCustomer stores, which a pickup must not take below zero.
    for (const auto &line : order.OrderedContainers) {
        if (line->Deleted)
            continue;
        int count = line->Prolonged;
        for (const auto &transport : order.Transports) {
            if (transport->Deleted || transport->TransportStatus > 1 ||
                IdOf(transport->Container) != IdOf(line->Container))
                continue;
            count += transport->TransportKind == 0 ? 1 : transport->TransportKind == 2 ? -1 : 0;
        }
        // No prolonged container, one delivery and two pickups give -1 and are refused. The first
        // such line supplies the message.
        if (count < 0)
            return QStringLiteral("Nie można odebrać kontenera %1: u klienta nie ma kontenera tego rodzaju")
                .arg(line->Container ? line->Container->Name : QString());
    }
    return {};
}

QString TContainerBA::WaybillRefusal(const std::vector<std::shared_ptr<TContainerTransport>> &ticked)
{
    for (const auto &transport : ticked) {
        // front() is valid here because the loop body runs only when something is ticked; an empty
        // list falls through to the check below.
        const QDate day = transport->Date.date(), first = ticked.front()->Date.date();
        if (day.day() != first.day() || day.month() != first.month())
            return QStringLiteral("Wszystkie transporty muszą być z tego samego dnia");
    }
    if (ticked.empty())
        return QStringLiteral("Należy zaznaczyć transporty");
    return {};
}
