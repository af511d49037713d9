/*
 * Carries out what the container order editor asks of an order: state changes, the monthly KPO and
 * the invoice. Each action first looks for a reason to refuse and returns it as text; only then
 * does it build new records and change the order. Changes to the order go through StoreOrderState,
 * which runs them inside one write together with the storing of the order and puts the old values
 * back when that write throws. An invoice takes two steps: NewInvoiceForContainerOrder only builds
 * it in memory, and LinkContainerOrderInvoice ties it to the order once it is stored.
 */
#include "ContainerOrderActions.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansContainers.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessFacade.h"
#include "ContainerDao.h"
#include "ContainerRules.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "InvoiceAmountsUnit.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

namespace {

// One write of the facade kind for the order actions.
class TOrderActionWrite : public TBusinessFacade
{
public:
    using TBusinessFacade::Write;
};

// Stores the order in one write with what `more` adds; when the write fails
// the order's state and action are put back.
template <typename F> void StoreOrderState(const TContainerOrderPtr &order, F &&more)
{
    // Taken before the write starts, since `more` changes these fields inside it. Only these three
    // are put back on failure; an action that touches anything else, such as the links of the
    // transports, has to undo that itself.
    const int status = order->OrderStatus;
    const int action = order->RequiredAction;
    const TInvoicePtr invoice = order->Invoice;
    try {
        TOrderActionWrite::Write([&] {
            // `more` runs before the order is stored, so the new state and the records the order
            // is to point at are in place when its row is written. The reverse order would store
            // the old state.
            more();
            TContainerDao().StoreContainerOrder(order);
        });
    } catch (...) {
        order->OrderStatus = status;
        order->RequiredAction = action;
        order->Invoice = invoice;
        // Thrown on after the restore, so the caller sees the write error and does not go on as if
        // the order were stored.
        throw;
    }
}

// A transport of status 0 that is not deleted blocks both closing and prolonging; deleted rows
// stay in the list and must be skipped.
bool HasPlannedTransport(const TContainerOrder &order)
{
    return std::any_of(order.Transports.begin(), order.Transports.end(),
                       [](const auto &transport) { return !transport->Deleted && transport->TransportStatus == 0; });
}

bool IsOpen(const TContainerOrder &order)
{
    // Status 2 is what ContinuationOf gives a prolonged order's successor, so a continuation can
    // be closed or prolonged like an order of status 1.
    return order.OrderStatus == 1 || order.OrderStatus == 2;
}

QString RefusalOf(const TContainerOrder &order, TContainerOrderEvent event)
{
    // An empty result means the event is allowed. The checks only read the order, so a refusal
    // leaves it untouched.
    switch (event) {
    case TContainerOrderEvent::Open:
        if (order.OrderStatus != 4)
            return QStringLiteral("Można otworzyć tylko zamknięte zlecenie");
        break;
    case TContainerOrderEvent::Close:
        if (!IsOpen(order))
            return QStringLiteral("Można zamknąć tylko otwarte zlecenie");
        // One line with a container still at the customer is enough to refuse: with lines of 0 and
        // 2 left there the order has to be prolonged or the two fetched first.
        if (std::any_of(order.OrderedContainers.begin(), order.OrderedContainers.end(),
                        [](const auto &line) { return !line->Deleted && line->AtCustomer > 0; }))
            return QStringLiteral("Należy odebrać wszystkie kontenery lub przedłużyć zlecenie");
        if (HasPlannedTransport(order))
            return QStringLiteral("Można zamknąć tylko zlecenie bez zaplanowanych transportów");
        break;
    case TContainerOrderEvent::Cancel:
        // Stricter than IsOpen: a continuation, status 2, cannot be cancelled.
        if (order.OrderStatus != 1)
            return QStringLiteral("Można anulować tylko otwarte zlecenie");
        // Only transports of status 2 or deleted ones may remain; a single one of status 0 or 1
        // refuses the cancelling.
        if (std::any_of(order.Transports.begin(), order.Transports.end(),
                        [](const auto &transport) { return !transport->Deleted && transport->TransportStatus != 2; }))
            return QStringLiteral("Nie można anulować zlecenia z transportami");
        break;
    case TContainerOrderEvent::Prolong:
        if (!IsOpen(order))
            return QStringLiteral("Można przedłużyć tylko otwarte zlecenie");
        if (HasPlannedTransport(order))
            return QStringLiteral("Można przedłużyć tylko zlecenie bez zaplanowanych transportów");
        break;
    }
    return {};
}

// The next month's order holding what stays at the customer, numbered in its
// own period; a December order's continuation is January of the next year's
// period, dated then.
TContainerOrderPtr ContinuationOf(const TContainerOrder &order, const TPeriodPtr &period)
{
    auto next = std::make_shared<TContainerOrder>();
    next->OrderStatus = 2;
    next->Date = order.Date;
    next->Period = period;
    // An order of month 3 continues as month 4 with its date kept. Month 12 cannot be counted up,
    // so it becomes month 1 dated at the start of the new period, or on 1 January of the following
    // year when the period has no valid start.
    if (order.Month == 12) {
        next->Month = 1;
        next->Date = period->date_from.isValid() ? period->date_from : QDate(order.Date.year() + 1, 1, 1);
    } else {
        next->Month = order.Month + 1;
    }
    next->WasteCode = order.WasteCode;
    next->Contrahent = order.Contrahent;
    next->ContrahentDep = order.ContrahentDep;
    next->OrderType = order.OrderType;
    next->PriceNetto = order.PriceNetto;
    next->Department = WorkingContext().CurrentDepartment;
    for (const auto &line : order.OrderedContainers) {
        auto copy = std::make_shared<TOrderedContainer>();
        copy->Container = line->Container;
        copy->Count = line->Count;
        copy->AtCustomer = line->AtCustomer;
        // The containers still at the customer are recorded as carried over: a line with Count 3
        // and AtCustomer 2 gives a copy with Count 3, AtCustomer 2 and Prolonged 2.
        copy->Prolonged = line->AtCustomer;
        next->OrderedContainers.push_back(copy);
    }
    // Worked out only after the status and the lines are set, because the rule gets the whole
    // order.
    next->RequiredAction = TContainerBA::RequiredAction(*next);
    // Needs the department, waste code, date and contractor set above, as the number is taken for
    // them in the given period and not in the current one.
    next->Number =
        TakeDocumentNumberIn(dkContainerOrder, next->Department, period, next->WasteCode, next->Date, next->Contrahent);
    return next;
}

QString Prolong(const TContainerOrderPtr &order, TContainerOrderPtr *continuation)
{
    TPeriodPtr period = WorkingContext().CurrentPeriod;
    if (order->Month == 12) {
        // The name of a period is its year, so the name 2024 leads to a search for 2025. Without a
        // current period the year of the order's date is counted up instead.
        const QString year = QString::number(period ? period->period_name.text().toInt() + 1 : order->Date.year() + 1);
        period = ConnectedDao().GetPeriodByName(year);
        if (!period)
            return QStringLiteral("Brak okresu %1: przedłużenie grudniowego zlecenia wymaga okresu następnego roku")
                .arg(year);
    }
    // Built while the order still has its old state; nothing of the order changes until the write
    // below.
    const TContainerOrderPtr next = ContinuationOf(*order, period);
    StoreOrderState(order, [&] {
        order->OrderStatus = 3;
        order->RequiredAction = TContainerBA::RequiredAction(*order);
        // The continuation is stored in the same write as the order's status 3. If either store
        // fails, the order does not stay marked as prolonged without a successor.
        TContainerDao().StoreContainerOrder(next);
    });
    // The cached list holds the current period's orders. The continuation of a December order
    // belongs to the next year and is left out; it appears when that period is loaded.
    if (period == WorkingContext().CurrentPeriod)
        AppendBean(CachedList<TContainerOrder>(clkContainerOrders), next);
    if (continuation)
        *continuation = next;
    return {};
}

} // namespace

QString ChangeContainerOrderState(const TContainerOrderPtr &order, TContainerOrderEvent event,
                                  TContainerOrderPtr *continuation)
{
    // Asked before the switch, so the branches below can rely on the order being in a state that
    // permits the event.
    if (QString refusal = RefusalOf(*order, event); !refusal.isEmpty())
        return refusal;
    switch (event) {
    case TContainerOrderEvent::Prolong:
        return Prolong(order, continuation);
    case TContainerOrderEvent::Cancel:
        // Cancelling sets status 5 and leaves the required action as it was, unlike the other
        // events.
        StoreOrderState(order, [&] { order->OrderStatus = 5; });
        break;
    case TContainerOrderEvent::Open:
    case TContainerOrderEvent::Close:
        StoreOrderState(order, [&] {
            order->OrderStatus = event == TContainerOrderEvent::Open ? 1 : 4;
            // The required action depends on the status, so it is recomputed after the status is
            // set, still inside the write. A failure then restores both.
            order->RequiredAction = TContainerBA::RequiredAction(*order);
        });
        break;
    }
    return {};
}

QString CreateKpoForContainerOrder(const TContainerOrderPtr &order)
{
    // Relies on the action kept in the order, which the state changes above recompute.
    if (order->RequiredAction != TContainerBA::RequiredKpo)
        return QStringLiteral("Wystawianie KPO jest dostępne dla zamkniętych lub przedłużonych zleceń");
    TContainerTransportList chosen;
    for (const auto &transport : order->Transports)
        if (transport->Selected && !transport->Deleted)
            chosen.push_back(transport);
    if (chosen.empty())
        return QStringLiteral("Należy zaznaczyć transporty");
    const TWasteCodePtr code = chosen.front()->WasteCode;
    // A missing code on the first transport is refused in the first pass, so past this loop `code`
    // is never null. Codes are compared by id because equal codes may be different objects.
    for (const auto &transport : chosen)
        if (!code || IdOf(transport->WasteCode) != code->Id)
            return QStringLiteral("Wszystkie transporty muszą mieć taki sam kod odpadu");

    const TWorkingContext &context = WorkingContext();
    const int month = order->Date.isValid() ? order->Date.month() : order->Month;
    const int year = context.CurrentPeriod ? context.CurrentPeriod->period_name.text().toInt() : order->Date.year();
    // The entry and the KPO are both dated at the start of the month: for an order dated 17 March
    // in the period 2024 that is 1 March 2024, 00:00.
    const QDateTime firstDay = QDate(year, month, 1).startOfDay();
    const QString monthName = MonthNameOfNumber(month).left(15);

    // Read again before the search, so that a card stored since the last load is found and no
    // second one is made for the same code.
    ReloadCachedList(clkKeoCards);
    TKeoPtr card;
    for (const TKeoPtr &held : CachedList<TKeo>(clkKeoCards))
        if (IdOf(held->wastecode) == code->Id) {
            card = held;
            break;
        }
    // `made` stays null when a card was found; it later decides whether a card has to be stored
    // and added to the cached list.
    const TKeoPtr made = card ? nullptr : NumberedKeoCardForDepartment(code, context.CurrentDepartment);
    if (made)
        card = made;

    auto kpo = std::make_shared<TKpo>();
    kpo->wastecode = code;
    kpo->department = context.CurrentDepartment;
    kpo->period = context.CurrentPeriod;
    kpo->kpo_type = 1;
    kpo->kpo_origin = 1;
    kpo->date = kpo->signature_date = firstDay;
    kpo->monthly = true;
    kpo->month = monthName;
    kpo->transport_type = 0;
    for (const auto &transport : chosen) {
        auto part = std::make_shared<TKpoElement>();
        part->date = transport->Date;
        part->mass = transport->Mass;
        part->kpo = kpo;
        // The KPO's mass is the sum of its parts: transports of 1.2 and 0.8 give 2.0. The parts
        // are added in the order of `chosen`, which the linking below depends on.
        kpo->mass += transport->Mass;
        kpo->elements.push_back(part);
    }
    auto entry = std::make_shared<TKeoElement>();
    entry->type = 9;
    entry->date = firstDay;
    entry->monthly = true;
    entry->month = monthName;
    entry->keo = card;
    entry->connected = true;
    entry->connected_type = 4;
    // The entry carries the KPO, so storing the entry is the only store call the receipt needs.
    entry->kpo = kpo;

    try {
        // A new card is stored before the entry that refers to it, and the links are set before
        // StoreOrderState stores the order, so that they go out with it.
        StoreOrderState(order, [&] {
            if (made)
                KeoDBInstance()->StoreKeo(made);
            ConnectedDao().StoreKeoElement(entry);
            // Part i was made from transport i, so the same index pairs them.
            for (std::size_t i = 0; i < chosen.size(); ++i)
                chosen[i]->KpoElement = kpo->elements[i];
        });
    } catch (...) {
        // StoreOrderState does not know these links. Left in place, they would point at parts
        // whose write was undone.
        for (const auto &transport : chosen)
            transport->KpoElement = nullptr;
        throw;
    }
    // Added only after the write has succeeded, so the cached list never shows a card that was not
    // stored.
    if (made)
        AppendBean(CachedList<TKeo>(clkKeoCards), made);
    return {};
}

QString ContainerOrderVatRate(int orderType)
{
    // Configured per order type: waste collection by default at the reduced
    // rate, container rental at the basic one.
    const QString &rate = orderType == 0 ? Settings().ContainerCollectionVatRate : Settings().ContainerRentalVatRate;
    return rate.trimmed();
}

QString NewInvoiceForContainerOrder(const TContainerOrder &order, const TVatRateList &rates, TInvoicePtr &invoice)
{
    const QString refused = QStringLiteral("Dla zlecenia nie ma możliwości wystawienia faktury");
    // The action is computed anew here instead of read from the order, and an order that already
    // has an invoice is refused whatever the rule answers.
    if (order.Invoice || TContainerBA::RequiredAction(order) != TContainerBA::RequiredInvoice)
        return refused;
    const QString rateName = ContainerOrderVatRate(order.OrderType);
    TVatRatePtr rate;
    // There is no break: if two rates share the description, the later one is used.
    for (const TVatRatePtr &held : rates)
        if (held && held->description == rateName)
            rate = held;
    if (!rate)
        return QStringLiteral("Brak stawki VAT %1 w bieżącym zestawie stawek").arg(rateName);

    const TWorkingContext &context = WorkingContext();
    auto made = std::make_shared<TInvoice>();
    const QDateTime today =
        context.CurrentPeriod
            ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
            : QDateTime::currentDateTime();
    made->sell_date = made->make_out_date = today.date();
    // Payment falls due 14 days after the issue date: 20 March gives 3 April.
    made->payment_date = today.date().addDays(14);
    made->period = context.CurrentPeriod;
    made->company = context.CurrentCompany;
    if (const TCompanyPtr &company = context.CurrentCompany) {
        made->make_out_place = company->city.text();
        made->account_number = company->account_number.text();
        made->bank_name = company->bank_name.text();
        made->com_name = company->longname.text();
        // Gives an address such as "Polna 5/2", a carriage return, then the postal code and city;
        // the slash is left out when there is no flat number.
        QString street = company->street.text() + QLatin1Char(' ') + company->house_nr.text();
        if (!company->flat_nr.text().isEmpty())
            street += QLatin1Char('/') + company->flat_nr.text();
        made->com_address =
            street + QLatin1Char('\r') + company->postal_code.text() + QLatin1Char(' ') + company->city.text();
        made->com_nip = company->nip.text();
        made->com_bdo = company->bdo_number.text();
    }
    // The order's transport price is net: the invoice takes it as net
    // whatever prices new invoices are given in.
    made->price_type = iptNet;
    made->discount_type = Settings().InvoiceDiscountType;
    made->contrahent = order.Contrahent;
    if (const TContrahentPtr &buyer = order.Contrahent) {
        made->con_name = buyer->longname.text();
        made->con_nip = buyer->nip.text();
        made->con_address = buyer->AddressBlock();
    }
    for (const auto &transport : order.Transports) {
        // Only transports of status 1 that are not deleted are invoiced.
        if (transport->Deleted || transport->TransportStatus != 1)
            continue;
        const bool collection = order.OrderType == 0;
        // A collection order bills the transports of a kind other than 0, a rental order only
        // those of kind 0, so no transport counts for both.
        if (collection ? transport->TransportKind == 0 : transport->TransportKind != 0)
            continue;
        auto line = std::make_shared<TInvoiceElement>();
        line->invoice = made;
        line->article_name = collection
                                 ? QStringLiteral("Odbiór odpadów ") +
                                       (transport->WasteCode ? transport->WasteCode->GetDisplayName() : QString())
                                 : QStringLiteral("Wynajem kontenera ");
        line->unit_name = collection ? QStringLiteral("Mg") : QStringLiteral("szt.");
        // A collection of 2.5 Mg gives a line with count 2.5; a rental line has count 1 whatever
        // the mass.
        line->count = collection ? transport->Mass : 1;
        line->unit_price = transport->PriceNetto;
        line->vat_rate = rate;
        // A temporary id of its own, so the editor can open the line before the invoice is saved.
        line->Id = NextTempBeanId(made->Elements);
        made->Elements.push_back(line);
    }
    // Reached when the order has no transport of the right status and kind; an invoice without
    // lines is not handed out.
    if (made->Elements.empty())
        return refused;
    // The amounts as the line editor computes them, so a line opened and
    // confirmed unchanged keeps them; shown and stored with its sums, never
    // with totals of 0. An amount that does not fit refuses the invoice.
    try {
        // The lines come first, as the VAT summary is drawn from their amounts.
        for (const TInvoiceElementPtr &line : made->Elements)
            ComputeElementAmounts(*line, made->price_type, made->discount_type);
        RecomputeVatSummary(*made);
    } catch (const EAppError &error) {
        return error.Message();
    }
    // Handed over only here, so on any refusal the caller's `invoice` keeps what it held.
    invoice = std::move(made);
    return {};
}

void LinkContainerOrderInvoice(const TContainerOrderPtr &order, const TInvoicePtr &invoice)
{
    StoreOrderState(order, [&] {
        order->Invoice = invoice;
        // Recomputed after the invoice is set, since the rule gets the order as it then stands. If
        // the write fails, the earlier invoice and action come back.
        order->RequiredAction = TContainerBA::RequiredAction(*order);
    });
}
