#pragma once

#include "BeanBase.h"

// The invoice settings of the database: payment methods (table
// "invoice_payment_type") and the legal bases of VAT exemptions ("vat_ex")
// of the exempt rates 9010 "zw.", 9011 "nd.", 9012 "o.o." and 9013 "np.".
namespace InvoiceSettingsDao {

inline constexpr int kFirstExemptRate = 9010;
inline constexpr int kLastExemptRate = 9013;

// Live rows, in the payment-type order.
TInvoicePaymentTypeList ListPaymentTypes();
// Live rows of the exempt rates, by rate; each with its rate (id, description).
TVatExList ListVatExemptions();
// No invoice uses the method / no invoice line, invoice item template or
// product uses the basis.
bool IsPaymentTypeUnused(int id);
bool IsVatExemptionUnused(int id);
// Every entry marked Modified or Deleted, in one transaction: ids 0 and below
// are inserted (and take their keys), Deleted ones get "deleted" -1. On a
// failure nothing is stored and the ids are as they were.
void StoreInvoiceSettings(const TInvoicePaymentTypeList &paymentTypes, const TVatExList &exemptions);

} // namespace InvoiceSettingsDao
