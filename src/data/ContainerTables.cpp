/*
 * Maps the beans of the container module to their database tables, pairing each mapped member with
 * a column name. Each accessor builds its table on the first call and then returns the same
 * object, so callers may keep the reference. The bean headers are needed here because pointers to
 * members require complete types, while the header only declares the classes.
 * ContainerMappedTables gathers the six tables into one list.
 */
#include "ContainerTables.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansContainers.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansTransfers.h"
#include "MappedTables.h"

const TBeanTable<TContainer> &ContainerTable()
{
    using T = TBeanTable<TContainer>;
    // A local static is initialised once, even when several threads make the first call together.
    // The name is the only column here that a later update may change, since the department is
    // written by the insert alone.
    static const T table("ct_mt_container", {
                                                T::Key<&TContainer::Id>("id"),
                                                T::Column<&TContainer::Department>("department_id", bcfInsertOnly),
                                                T::Column<&TContainer::Name>("name"),
                                            });
    return table;
}

const TBeanTable<TDustcar> &DustcarTable()
{
    using T = TBeanTable<TDustcar>;
    // Has the same shape as the container kinds, but is a table of its own, so ids and names of
    // vehicles and kinds are independent of each other.
    static const T table("ct_mt_dustcar", {
                                              T::Key<&TDustcar::Id>("id"),
                                              T::Column<&TDustcar::Department>("department_id", bcfInsertOnly),
                                              T::Column<&TDustcar::Name>("name"),
                                          });
    return table;
}

const TBeanTable<TContainerOrder> &ContainerOrderTable()
{
    using T = TBeanTable<TContainerOrder>;
    // Members that refer to another bean are mapped to the column holding its id. The use tests in
    // ContrahentDao.cpp query this table by contrahent_id and contrahent_dep_id in plain SQL, so
    // renaming the table or either column means changing those texts too. The required action is a
    // plain column: nothing in the mapping derives it, and a store writes the value the bean
    // holds.
    static const T table("ct_mt_container_order",
                         {
                             T::Key<&TContainerOrder::Id>("id"),
                             T::Column<&TContainerOrder::Department>("department_id", bcfInsertOnly),
                             T::Column<&TContainerOrder::Period>("period_id", bcfInsertOnly),
                             T::Column<&TContainerOrder::Number>("number"),
                             T::Column<&TContainerOrder::Date>("date"),
                             T::Column<&TContainerOrder::Contrahent>("contrahent_id"),
                             T::Column<&TContainerOrder::ContrahentDep>("contrahent_dep_id"),
                             T::Column<&TContainerOrder::WasteCode>("wastecode_id"),
                             T::Column<&TContainerOrder::Invoice>("invoice_id"),
                             T::Column<&TContainerOrder::PriceNetto>("price_netto"),
                             T::Column<&TContainerOrder::OrderType>("order_type"),
                             T::Column<&TContainerOrder::OrderStatus>("order_status"),
                             T::Column<&TContainerOrder::Month>("month"),
                             T::Column<&TContainerOrder::RequiredAction>("required_action"),
                         });
    return table;
}

const TBeanTable<TOrderedContainer> &OrderedContainerTable()
{
    using T = TBeanTable<TOrderedContainer>;
    // The count at the customer is stored as the bean holds it. TContainerBA::RecountAtCustomer
    // has to run before the store if the transports have changed, or the old count is written.
    static const T table("ct_mt_ordered_container", {
                                                        T::Key<&TOrderedContainer::Id>("id"),
                                                        T::Column<&TOrderedContainer::Order>("order_id", bcfInsertOnly),
                                                        T::Column<&TOrderedContainer::Container>("container_id"),
                                                        T::Column<&TOrderedContainer::Count>("count"),
                                                        T::Column<&TOrderedContainer::Prolonged>("prolonged"),
                                                        T::Column<&TOrderedContainer::AtCustomer>("at_customer"),
                                                    });
    return table;
}

const TBeanTable<TContainerTransport> &ContainerTransportTable()
{
    using T = TBeanTable<TContainerTransport>;
    // The waybill and the status are ordinary updatable columns, because a transport is planned
    // first and joins a waybill later. The order is fixed by the insert, so a transport cannot be
    // moved to another order through an update.
    static const T table("ct_mt_container_transport",
                         {
                             T::Key<&TContainerTransport::Id>("id"),
                             T::Column<&TContainerTransport::Order>("order_id", bcfInsertOnly),
                             T::Column<&TContainerTransport::Container>("container_id"),
                             T::Column<&TContainerTransport::WasteCode>("wastecode_id"),
                             T::Column<&TContainerTransport::Waybill>("waybill_id"),
                             T::Column<&TContainerTransport::KpoElement>("kpo_element_id"),
                             T::Column<&TContainerTransport::Date>("date"),
                             T::Column<&TContainerTransport::PriceNetto>("price_netto"),
                             T::Column<&TContainerTransport::CashAmount>("cash_amount"),
                             T::Column<&TContainerTransport::Mass>("mass"),
                             T::Column<&TContainerTransport::TransportStatus>("transport_status"),
                             T::Column<&TContainerTransport::TransportKind>("transport_kind"),
                         });
    return table;
}

const TBeanTable<TContainerWaybill> &ContainerWaybillTable()
{
    using T = TBeanTable<TContainerWaybill>;
    // The transports of a waybill have no column here; the link is kept on their side, in
    // waybill_id, so storing this row alone attaches nothing.
    static const T table("ct_mt_container_waybill",
                         {
                             T::Key<&TContainerWaybill::Id>("id"),
                             T::Column<&TContainerWaybill::Department>("department_id", bcfInsertOnly),
                             T::Column<&TContainerWaybill::Period>("period_id", bcfInsertOnly),
                             T::Column<&TContainerWaybill::Dustcar>("dustcar_id"),
                             T::Column<&TContainerWaybill::Date>("date"),
                             T::Column<&TContainerWaybill::Number>("number"),
                         });
    return table;
}

TMappedTables ContainerMappedTables()
{
    // The list is written by hand: a table added to this module with its own accessor is missing
    // from the result until it is entered here as well.
    return {MappedTable(ContainerTable()),          MappedTable(DustcarTable()),
            MappedTable(ContainerOrderTable()),     MappedTable(OrderedContainerTable()),
            MappedTable(ContainerTransportTable()), MappedTable(ContainerWaybillTable())};
}
