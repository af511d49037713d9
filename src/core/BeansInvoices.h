#pragma once

// Beans: invoices.

#include "BeanBase.h"

// ================================================================ invoices

TAVORIN_PLAIN_BEAN(TInvoice)
TAVORIN_PLAIN_BEAN(TInvoiceElement)
TAVORIN_PLAIN_BEAN(TVatRate)
TAVORIN_PLAIN_BEAN(TVatEx)
TAVORIN_PLAIN_BEAN(TVatGtu)

class TInvoiceSummary : public TBean
{
public:
    QString vat_rate; // "23%", "zw", ...

    // By rate as numbers; texts that are no number compared as texts.
    static int Compare(const TInvoiceSummary &a, const TInvoiceSummary &b);
};
TAVORIN_BEAN_TYPES(TInvoiceSummary)

class TInvoiceType : public TBean
{
public:
    TFixedText<50> name;

    QString GetLookupText() const override { return name; }
};
TAVORIN_BEAN_TYPES(TInvoiceType)

class TInvoicePaymentType : public TBean
{
public:
    int defined_by = 0;
    int ord_number = 0;
    QString name;

    static int Compare(const TInvoicePaymentType &a, const TInvoicePaymentType &b);
};
TAVORIN_BEAN_TYPES(TInvoicePaymentType)
