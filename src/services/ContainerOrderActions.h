#pragma once

// What the container order editor does with an order: its state changes,
// the KPO of its transports and its invoice. Each action checks its
// conditions first and answers the refusal's message, changing nothing; else
// it answers an empty text. A store is one write: when it fails, the order in
// memory is as it was and the write error is raised.

#include "BeanBase.h"

#include <QString>

TAVORIN_BEAN_TYPES(TContainerOrder)
TAVORIN_BEAN_TYPES(TVatRate)

enum class TContainerOrderEvent { Open, Close, Cancel, Prolong };

// Open, close, cancel or prolong a stored order. Prolonging stores the
// order and its continuation (next month; a December order's continuation
// is January in the next year's period) together, and hands the
// continuation back.
QString ChangeContainerOrderState(const TContainerOrderPtr &order, TContainerOrderEvent event,
                                  TContainerOrderPtr *continuation = nullptr);

// A receipt entry with a monthly KPO of the selected transports, one part
// each, on the department's card of their waste code (a new card when none),
// stored with the order's links to the parts.
QString CreateKpoForContainerOrder(const TContainerOrderPtr &order);

// The VAT rate of an order type's invoice lines, by its description.
QString ContainerOrderVatRate(int orderType);

// An unsaved invoice of the order's executed transports: by mass and waste
// code for a collection order, one piece per delivery for a rental order,
// each at the rate of its order type found among `rates`.
QString NewInvoiceForContainerOrder(const TContainerOrder &order, const TVatRateList &rates, TInvoicePtr &invoice);

// The stored invoice made for the order becomes its invoice: it is not
// offered for invoicing again.
void LinkContainerOrderInvoice(const TContainerOrderPtr &order, const TInvoicePtr &invoice);
