/*
 * Reads and stores a department's containers, dustcars, orders, transports and waybills and keeps
 * the shared cached lists current. A list read fetches rows, lets ReuseCachedBeans pair them with
 * beans, copies the fields over, then replaces the cache and hands out the same beans. References
 * arrive as placeholders and are exchanged for cached beans, so lists that others refer to are
 * reloaded first: dustcars before waybills, containers and waybills before transports. Storing a
 * waybill moves its transports from status 0 to 1, which drops them from the next read of open
 * transports.
 */
#include "ContainerDao.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansContainers.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ContainerTables.h"
#include "DataUnit.h"
#include "FbQuery.h"
#include "FeeReadQuery.h"
#include "SlowdownProbe.h"

#include <unordered_map>

namespace {

// The cached bean of a reference read as a placeholder, else the placeholder.
template <typename T>
std::shared_ptr<T> CachedReference(const std::shared_ptr<T> &placeholder, const std::vector<std::shared_ptr<T>> &cache)
{
    return ResolvedReference(placeholder, [&](int id) { return BeanWithId(cache, id); });
}

// A cache's beans by id, the first of an id as a scan finds it: a list of
// orders resolves each order's references without scanning the cache.
template <typename T>
std::unordered_map<int, std::shared_ptr<T>> IndexById(const std::vector<std::shared_ptr<T>> &cache)
{
    std::unordered_map<int, std::shared_ptr<T>> index;
    index.reserve(cache.size());
    // Beans with id 0 are left out, as they have no row to be referred to. emplace does not
    // overwrite, so if id 7 occurs twice the earlier bean stays in the index.
    for (const auto &bean : cache)
        if (bean->Id != 0)
            index.emplace(bean->Id, bean);
    return index;
}

template <typename T>
std::shared_ptr<T> IndexedReference(const std::shared_ptr<T> &placeholder,
                                    const std::unordered_map<int, std::shared_ptr<T>> &index)
{
    return ResolvedReference(placeholder, [&](int id) {
        const auto found = index.find(id);
        // Null tells ResolvedReference that the id is not cached, and the placeholder then stays
        // in use.
        return found == index.end() ? nullptr : found->second;
    });
}

// Rows of a department (and period) by id.
template <typename Bean>
void ReadRows(const TBeanTable<Bean> &table, const TDepartmentPtr &department, const TPeriodPtr *period,
              std::vector<std::shared_ptr<Bean>> &rows)
{
    // A null period pointer means that the table is read without regard to periods; the clause and
    // its parameter must then both be left out, because binding a name absent from the statement
    // would not match it. Rows flagged deleted are skipped, and the order by id carries over to
    // the lists built from them.
    TFeeReadQuery q;
    q->SetSQL(table.SelectSql() + QStringLiteral(R"( WHERE "department_id"=:department_id)") +
              (period ? QStringLiteral(R"( AND "period_id"=:period_id)") : QString()) +
              QStringLiteral(R"( AND "deleted"=0 ORDER BY "id")"));
    q->ParamByName("department_id").SetInteger(IdOf(department));
    if (period)
        q->ParamByName("period_id").SetInteger(IdOf(*period));
    q->Open();
    table.ReadAll(*q, rows);
}

// The rows of an order's own table.
template <typename Bean>
void ReadOrderRows(const TBeanTable<Bean> &table, int orderId, std::vector<std::shared_ptr<Bean>> &rows)
{
    TFeeReadQuery q;
    q->SetSQL(table.SelectSql() + QStringLiteral(R"( WHERE "order_id"=:order_id AND "deleted"=0 ORDER BY "id")"));
    q->ParamByName("order_id").SetInteger(orderId);
    q->Open();
    table.ReadAll(*q, rows);
}

// A line of a record stored inside the record's write: one flagged deleted is
// not written (nothing of this module deletes a row).
template <typename Bean> void StoreLine(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &line)
{
    // This test comes before the choice between update and insert, so a deleted line is neither
    // changed nor added, and its Modified flag stays as it was.
    if (line->Deleted)
        return;
    if (line->Id > 0)
        UpdateBean(table, *UpdateQuery(), *line);
    else
        InsertBean(table, *UpdateQuery(), line);
    line->Modified = false;
}

// An id above 0 means that the row exists and is updated; otherwise the bean is inserted. Unlike
// StoreLine, this does not look at Deleted, so a record carrying that flag is written like any
// other.
template <typename Bean> void StoreWhole(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &bean)
{
    if (bean->Id > 0)
        UpdateBean(table, *UpdateQuery(), *bean);
    else
        InsertBean(table, *UpdateQuery(), bean);
    bean->Modified = false;
}

// Transports read whole, their references resolved in the cached lists.
void ResolveTransport(TContainerTransport &transport)
{
    // The lookups use whatever the caches hold at this moment. Callers must therefore run
    // ListContainers and ListContainerWaybills for the same department and period first, or the
    // transport could keep placeholders or get beans of an earlier selection.
    transport.Container = CachedReference(transport.Container, CachedList<TContainer>(clkContainers));
    transport.Waybill = CachedReference(transport.Waybill, CachedList<TContainerWaybill>(clkContainerWaybills));
    transport.WasteCode = CachedReference(transport.WasteCode, CachedWasteCodeList());
}

} // namespace

void TContainerDao::ListContainers(const TDepartmentPtr &department, TContainerList &result)
{
    TContainerList rows;
    ReadRows(ContainerTable(), department, nullptr, rows);
    auto &cache = CachedList<TContainer>(clkContainers);
    TContainerList list = ReuseCachedBeans(rows, cache);
    // The loop relies on list[i] being the bean for rows[i], in the same order and number. Writing
    // into that bean lets holders of a reused one see the new name without fetching the list
    // again.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list[i]->Name = rows[i]->Name;
        list[i]->Department = department;
    }
    // The cache is assigned before the move; the other way round it would receive a list already
    // emptied.
    cache = list;
    result = std::move(list);
}

void TContainerDao::StoreContainer(const TContainerPtr &container)
{
    RunInRunningOrOwnWrite([&] { StoreWhole(ContainerTable(), container); });
}

void TContainerDao::ListDustcars(const TDepartmentPtr &department, TDustcarList &result)
{
    TDustcarList rows;
    ReadRows(DustcarTable(), department, nullptr, rows);
    auto &cache = CachedList<TDustcar>(clkDustcars);
    TDustcarList list = ReuseCachedBeans(rows, cache);
    // Works as in ListContainers: name from the row, department from the argument the rows were
    // selected by.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list[i]->Name = rows[i]->Name;
        list[i]->Department = department;
    }
    cache = list;
    result = std::move(list);
}

void TContainerDao::StoreDustcar(const TDustcarPtr &dustcar)
{
    RunInRunningOrOwnWrite([&] { StoreWhole(DustcarTable(), dustcar); });
}

void TContainerDao::ListContainerOrders(const TDepartmentPtr &department, const TPeriodPtr &period,
                                        TContainerOrderList &result)
{
    SLOWDOWN_PROBE("TContainerDao::ListContainerOrders");
    TContainerOrderList rows;
    ReadRows(ContainerOrderTable(), department, &period, rows);
    auto &cache = CachedList<TContainerOrder>(clkContainerOrders);
    TContainerOrderList list = ReuseCachedBeans(rows, cache);
    // These three caches are used as they stand and are not reloaded here. The indexes are built
    // once before the loop, so 500 orders cost three passes over the caches plus 1500 lookups, not
    // 1500 scans.
    const auto contrahents = IndexById(CachedList<TContrahent>(clkContrahents));
    const auto places = IndexById(CachedList<TContrahentDep>(clkContrahentDeps));
    const auto codes = IndexById(CachedWasteCodeList());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TContainerOrder &order = *list[i];
        const TContainerOrder &row = *rows[i];
        // The fields are copied one by one, so a column added to the order table needs a line here
        // too, or a reused order keeps its old value. OrderedContainers and Transports are not
        // copied, because these rows come without lines; LoadContainerOrder fetches them.
        order.Department = department;
        order.Period = period;
        order.Number = row.Number;
        order.Date = row.Date;
        order.PriceNetto = row.PriceNetto;
        order.OrderType = row.OrderType;
        order.OrderStatus = row.OrderStatus;
        order.RequiredAction = row.RequiredAction;
        order.Month = row.Month;
        // Read back, so that an order invoiced is known as such.
        order.Invoice = row.Invoice;
        order.WasteCode = IndexedReference(row.WasteCode, codes);
        order.Contrahent = IndexedReference(row.Contrahent, contrahents);
        order.ContrahentDep = IndexedReference(row.ContrahentDep, places);
    }
    cache = list;
    result = std::move(list);
}

void TContainerDao::StoreContainerOrder(const TContainerOrderPtr &order)
{
    // The order is written before its lines, as a new order has no id for them to refer to until
    // it is inserted. Setting Order on each line just before StoreLine gives it that id. All of it
    // runs in one write.
    RunInRunningOrOwnWrite([&] {
        StoreWhole(ContainerOrderTable(), order);
        for (const auto &line : order->OrderedContainers) {
            line->Order = order;
            StoreLine(OrderedContainerTable(), line);
        }
        for (const auto &transport : order->Transports) {
            transport->Order = order;
            StoreLine(ContainerTransportTable(), transport);
        }
    });
}

// Fills an order with its containers and transports. Its Department, Period and Id must already be
// set, since they select what is read.
void TContainerDao::LoadContainerOrder(const TContainerOrderPtr &order)
{
    TContainerList containers;
    ListContainers(order->Department, containers);
    TContainerWaybillList waybills;
    // The local list is not read afterwards. The call is needed because it reloads the waybill
    // cache, in which ResolveTransport looks.
    ListContainerWaybills(order->Department, order->Period, waybills);
    TOrderedContainerList lines;
    ReadOrderRows(OrderedContainerTable(), order->Id, lines);
    for (const auto &line : lines) {
        line->Order = order;
        line->Container = CachedReference(line->Container, containers);
    }
    TContainerTransportList transports;
    ReadOrderRows(ContainerTransportTable(), order->Id, transports);
    for (const auto &transport : transports) {
        transport->Order = order;
        ResolveTransport(*transport);
    }
    // Both lists are handed over only after all reads have succeeded, so an exception earlier on
    // leaves the order with the lines it had.
    order->OrderedContainers = std::move(lines);
    order->Transports = std::move(transports);
}

// Lists the transports not yet executed, those with status 0 whose order lies in the department
// and period. The join supplies the order's contractor and place, which the transport row itself
// lacks.
void TContainerDao::ListOpenContainerTransports(const TDepartmentPtr &department, const TPeriodPtr &period,
                                                TContainerTransportList &result)
{
    TContainerList containers;
    ListContainers(department, containers);
    TContainerWaybillList waybills;
    ListContainerWaybills(department, period, waybills);
    TContainerTransportList rows;
    // Filled in step with rows, one pair per row: if the third row has contractor 41 and place 7,
    // customers[2] is (41, 7). Skipping a row in only one of the two would show wrong customers
    // from there on.
    std::vector<std::pair<int, int>> customers; // contractor and place of each row
    {
        TFeeReadQuery q;
        // The whole row: a waybill that stores these transports keeps their
        // masses and KPO lines.
        q->SetSQL(QStringLiteral("SELECT %1, co.\"contrahent_id\" AS order_contrahent_id, "
                                 "co.\"contrahent_dep_id\" AS order_contrahent_dep_id "
                                 "FROM \"ct_mt_container_transport\" ct JOIN \"ct_mt_container_order\" co "
                                 "ON ct.\"order_id\"=co.\"id\" WHERE co.\"department_id\"=:department_id "
                                 "AND co.\"period_id\"=:period_id AND ct.\"transport_status\"=0 "
                                 "AND ct.\"deleted\"=0 AND co.\"deleted\"=0 ORDER BY ct.\"id\"")
                      .arg(ContainerTransportTable().SelectList(QLatin1StringView("ct"))));
        q->ParamByName("department_id").SetInteger(IdOf(department));
        q->ParamByName("period_id").SetInteger(IdOf(period));
        q->Open();
        for (bool first = true; NextRowOf(*q, first); first = false) {
            auto transport = std::make_shared<TContainerTransport>();
            ContainerTransportTable().Read(*q, *transport);
            rows.push_back(transport);
            customers.emplace_back(q->FieldByName("order_contrahent_id").AsInteger(),
                                   q->FieldByName("order_contrahent_dep_id").AsInteger());
        }
    }
    auto &cache = CachedList<TContainerTransport>(clkContainerTransports);
    TContainerTransportList list = ReuseCachedBeans(rows, cache);
    const auto &contrahents = CachedList<TContrahent>(clkContrahents);
    const auto &places = CachedList<TContrahentDep>(clkContrahentDeps);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TContainerTransport &transport = *list[i];
        const TContainerTransport &row = *rows[i];
        // The references copied here are still placeholders; ResolveTransport must run after the
        // copying, which would otherwise put the placeholders back.
        transport.Container = row.Container;
        transport.Date = row.Date;
        transport.WasteCode = row.WasteCode;
        transport.PriceNetto = row.PriceNetto;
        transport.CashAmount = row.CashAmount;
        transport.TransportStatus = row.TransportStatus;
        transport.TransportKind = row.TransportKind;
        transport.Waybill = row.Waybill;
        transport.Mass = row.Mass;
        transport.KpoElement = row.KpoElement;
        ResolveTransport(transport);
        // A new order holding just the contractor and place, meant for display. It has no id or
        // lines and must not be stored as the transport's real order.
        auto shown = std::make_shared<TContainerOrder>();
        shown->Contrahent = CachedOrPlaceholder(contrahents, customers[i].first);
        shown->ContrahentDep = CachedOrPlaceholder(places, customers[i].second);
        transport.ShownOrder = std::move(shown);
    }
    cache = list;
    result = std::move(list);
}

void TContainerDao::ListContainerWaybills(const TDepartmentPtr &department, const TPeriodPtr &period,
                                          TContainerWaybillList &result)
{
    // Dustcars are reloaded first so that the waybills below find their vehicles in the fresh
    // list.
    TDustcarList dustcars;
    ListDustcars(department, dustcars);
    TContainerWaybillList rows;
    ReadRows(ContainerWaybillTable(), department, &period, rows);
    auto &cache = CachedList<TContainerWaybill>(clkContainerWaybills);
    TContainerWaybillList list = ReuseCachedBeans(rows, cache);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TContainerWaybill &waybill = *list[i];
        waybill.Department = department;
        waybill.Period = period;
        waybill.Date = rows[i]->Date;
        waybill.Number = rows[i]->Number;
        waybill.Dustcar = CachedReference(rows[i]->Dustcar, dustcars);
    }
    cache = list;
    result = std::move(list);
}

void TContainerDao::StoreContainerWaybill(const TContainerWaybillPtr &waybill)
{
    // Taken out of the waybill, which the transports then refer to: no cycle.
    TContainerTransportList transports = std::move(waybill->Transports);
    // A moved-from vector is valid but its content is unspecified, so clearing makes sure that the
    // waybill is written without transports. After a successful store the list stays empty.
    waybill->Transports.clear();
    try {
        RunInRunningOrOwnWrite([&] {
            // The waybill goes first because the updates below bind its id, which a new waybill
            // gets only by being inserted.
            StoreWhole(ContainerWaybillTable(), waybill);
            for (const auto &transport : transports) {
                transport->Waybill = waybill;
                transport->TransportStatus = 1;
                // Executing a transport changes these two columns alone.
                UpdateQuery()->SetSQL(
                    QStringLiteral(R"(UPDATE "ct_mt_container_transport" SET "waybill_id"=:waybill_id, )"
                                   R"("transport_status"=1 WHERE "id"=:id)"));
                // If the waybill has id 12 and the transport id 30, row 30 gets waybill_id 12 and
                // status 1. Only an UPDATE is run, so the transport must already be stored; an id
                // without a row would change nothing.
                UpdateQuery()->ParamByName("waybill_id").SetInteger(waybill->Id);
                UpdateQuery()->ParamByName("id").SetInteger(transport->Id);
                UpdateQuery()->ExecSQL();
                transport->Modified = false;
            }
        });
    } catch (...) {
        // The waybill gets its list back, and the same exception goes on to the caller.
        waybill->Transports = std::move(transports);
        throw;
    }
}
