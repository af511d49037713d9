#pragma once

// Beans: invoices.

#include "BeanBase.h"

// ================================================================ invoices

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

// One line of an invoice (table "invoice_element").
class TInvoiceElement : public TBean
{
public:
    std::weak_ptr<TInvoice> invoice; // weak: the invoice holds its lines
    TFixedText<250> article_name;
    TFixedText<20> pkwiu;
    TFixedText<20> unit_name;
    double count = 0;
    double unit_price = 0; // net or gross as the invoice's price_type says
    double discount = 0;   // percent or an amount per unit as its discount_type says
    double price_netto = 0;
    double price_vat = 0;
    double price_brutto = 0;
    TVatRatePtr vat_rate;
    TVatExPtr vat_ex;
    TVatGtuPtr gtu;
};

// The sums of one VAT rate of an invoice (table "invoice_summary").
class TInvoiceSummary : public TBean
{
public:
    std::weak_ptr<TInvoice> invoice;
    TFixedText<10> vat_rate; // the rate's description: "23%", "zw.", ...
    double price_netto = 0;
    double price_vat = 0;
    double price_brutto = 0;

    // By rate as numbers; texts that are no number compared as texts.
    static int Compare(const TInvoiceSummary &a, const TInvoiceSummary &b);
};
TAVORIN_BEAN_TYPES(TInvoiceSummary)

// An invoice article ("usługa", table "invoice_type"): a ready-made line of
// one company and period.
class TInvoiceType : public TBean
{
public:
    TFixedText<50> name;
    TFixedText<250> article_name;
    TFixedText<20> pkwiu;
    TFixedText<20> unit_name;
    double unit_price = 0;
    int price_type = 0; // 0 net, 1 gross
    TVatRatePtr vat_rate;
    TVatExPtr vat_ex;
    TVatGtuPtr gtu;
    TCompanyPtr company; // company and period are written by the insert only
    TPeriodPtr period;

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

// A sales invoice (table "invoice"): kind 0 a VAT invoice, 1 a margin invoice.
class TInvoice : public TBean
{
public:
    TFixedText<50> number;
    QDate sell_date;
    QDate make_out_date;
    QDate payment_date;
    TFixedText<50> make_out_place;
    TFixedText<50> make_out_person;
    // Seller, buyer and receiver as printed; lines separated by a carriage return.
    TFixedText<255> com_name;
    TFixedText<255> com_address;
    TFixedText<20> com_nip;
    TFixedText<20> com_bdo;
    TFixedText<255> con_name;
    TFixedText<255> con_address;
    TFixedText<20> con_nip;
    TFixedText<255> rec_name;
    TFixedText<255> rec_address;
    TFixedText<40> account_number;
    TFixedText<200> bank_name;
    TFixedText<20> swift_code;
    TFixedText<255> comment;
    TFixedText<100> amount_words;
    // The sums of the live VAT summary rows.
    double price_netto = 0;
    double price_vat = 0;
    double price_brutto = 0;
    double amount_paid = 0;
    double amount_left = 0;
    int currency = 0;      // 0 PLN, 1 EUR
    int price_type = 0;    // 0 net unit prices, 1 gross
    int discount_type = 0; // 0 percent, 1 an amount per unit
    int invoice_paid = 0;  // 0 or 1
    int invoice_kind = 0;  // 0 VAT, 1 margin
    // Where a sale of a rate that names no place goes in the JPK_V7M file:
    // 0 in the country, 1 to another EU country, 2 outside the EU.
    int sale_place = 0;
    // The margin procedure of a margin invoice: 0 used goods, works of art,
    // collectors' items and antiques (art. 120), 1 tourism (art. 119).
    int margin_procedure = 0;
    // Złoty of one unit of the invoice's foreign currency and the day of
    // that rate; 0 and no date on an invoice in złoty.
    double exchange_rate = 0;
    QDate exchange_rate_date;
    TCompanyPtr company; // company and period are written by the insert only
    TPeriodPtr period;
    TContrahentPtr contrahent; // the buyer
    TContrahentPtr receiver;   // none when it is the buyer
    TInvoicePaymentTypePtr payment_type;
    TInvoiceElementList Elements;
    TInvoiceSummaryList Summaries;

    QString GetDisplayName() const override { return number; }
};
