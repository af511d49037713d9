#pragma once

// The tables of the container module read and written whole (BeanTable.h).

#include "BeanTable.h"

class TContainer;
class TDustcar;
class TContainerOrder;
class TOrderedContainer;
class TContainerTransport;
class TContainerWaybill;

// The department of a kind, a vehicle, an order or a waybill, the period of
// an order or a waybill and the order of an ordered container or a transport
// never change after the insert.
const TBeanTable<TContainer> &ContainerTable();
const TBeanTable<TDustcar> &DustcarTable();
const TBeanTable<TContainerOrder> &ContainerOrderTable();
const TBeanTable<TOrderedContainer> &OrderedContainerTable();
const TBeanTable<TContainerTransport> &ContainerTransportTable();
const TBeanTable<TContainerWaybill> &ContainerWaybillTable();
