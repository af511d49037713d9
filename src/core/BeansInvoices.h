#pragma once

// Beans: invoices.

#include "BeanBase.h"

// ================================================================ invoices

TAVORIN_PLAIN_BEAN(TInvoice)
TAVORIN_PLAIN_BEAN(TInvoiceElement)
// A VAT rate ("23%", "zw." for the exempt rate 9010).
class TVatRate : public TBean
{
public:
    double rate = 0;
    QString description;
    int period_scope = 0; // 0 the rates up to 2010, 1 those from 2011
    // Its live exemption reasons (the exempt rates have them).
    TVatExList Exemptions;

    QString GetDisplayName() const override { return description; }
};
TAVORIN_BEAN_TYPES(TVatRate)

// A legal basis of a VAT exemption.
class TVatEx : public TBean
{
public:
    QString short_name;
    // The settings page's fields.
    QString description;
    TVatRatePtr vat_rate;

    QString GetDisplayName() const override { return short_name; }
};
TAVORIN_BEAN_TYPES(TVatEx)

// A GTU code of the JPK_V7M file.
class TVatGtu : public TBean
{
public:
    QString name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TVatGtu)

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
    // The settings page's fields.
    int days = 0;
    bool show_bank_info = false;

    static int Compare(const TInvoicePaymentType &a, const TInvoicePaymentType &b);
};
TAVORIN_BEAN_TYPES(TInvoicePaymentType)
