#pragma once

// Beans: transfer cards and other documents.

#include "BeanBase.h"

// ================================================================ transfer cards and documents

class TKpo : public TBean
{
public:
    TFixedText<100> number;
    QDateTime date;
    TContrahentPtr contrahent;
    int transport_type = 0; // 0 own, 1 the contractor's, 2 listed carriers
    int kpo_type = 0;
    int kpo_origin = 0; // the kind of register entry the card belongs to
    TCommuneInfoPtr commune_info;
    int owner_data_type = 0; // 1: the commune entry is the holder
    TFixedText<100> own_number;
    TWasteCodePtr wastecode;
    double mass = 0;
    double dry_mass = 0;
    bool monthly = false;
    TFixedText<15> month; // the Polish month name
    bool commited = false;
    TContrahentPtr receiver;
    TContrahentPtr producer;
    TFixedText<200> dest;
    TFixedText<50> car_number;
    TFixedText<100> car_number_names;
    TDepartmentPtr department; // fixed at the insert, like period, kpo_type and kpo_origin
    TPeriodPtr period;
    bool receipt = false;
    bool dpu_receipt = false;
    TFixedText<200> comment;
    bool print_comment = false;
    bool zseie = false;
    bool communal = false;
    TRecyclingMethodPtr recycling_method;
    bool print_sum = false;
    TContrahentDepPtr contrah_dep;
    TContrahentDepPtr producer_dep;
    TContrahentDepPtr receiver_dep;
    TDisposalMethodPtr disposal_method;
    QDateTime signature_date;
    bool has_warehouse_document_element = false;
    bool no_obligation = false;
    bool custom_owner = false;
    TFixedText<255> custom_owner_address;
    QDateTime dpu_bag_date;
    TContrahentPtr dpu_producer;
    TContrahentDepPtr dpu_producer_dep;
    bool received_from_dpu_collector = false;
    bool car_battery = false;
    bool battery_from_owner = false;
    double cf_price = 0;
    // The carriers (transport_type or kpo_type 2) with their vehicle numbers, side by side.
    TContrahentList carriers;
    std::vector<QString> carrier_car_numbers;
    TKpoElementList elements; // the partial transfers of a monthly card
    // Texts of the list.
    TFixedText<30> contrahent_short_name;
    TFixedText<30> contrah_dep_name;
    bool has_contrahent = false;

    bool ContrahentChosen() const;
    bool CarrierChosen() const;
    bool ReadyForPrint() const { return ContrahentChosen() && CarrierChosen(); }
    // By card date in whole days; cards of one day compare equal.
    static int Compare(const TKpo &a, const TKpo &b);
};
TAVORIN_BEAN_TYPES(TKpo)

class TKpoElement : public TBean
{
public:
    QDateTime date;
    TKpoPtr kpo;
    double mass = 0;
    double dry_mass = 0;
    TFixedText<50> car_number;
    TFixedText<100> car_number_name;
    bool has_warehouse_document_element = false;
    QDateTime dpu_bag_date;
    TContrahentPtr dpu_producer;
    TContrahentDepPtr dpu_producer_dep;
    bool car_battery = false;
    bool battery_from_owner = false;

    static int Compare(const TKpoElement &a, const TKpoElement &b);
};
TAVORIN_BEAN_TYPES(TKpoElement)

// A receipt form of metal scrap or other secondary raw material bought from
// a person or a firm; its waste codes are register entries pointing to it.
class TFpom : public TBean
{
public:
    TFixedText<20> number;
    TFixedText<255> comment;
    TFixedText<100> surname;
    TFixedText<255> address1;
    TFixedText<255> address2;
    double mass = 0;
    TFixedText<50> document_number;
    TFixedText<13> pesel;
    QDateTime date;
    TFixedText<255> source;
    TFixedText<255> waste_origin;
    double waste_value = 0;
    TDepartmentPtr department; // fixed at the insert, like waste code and period
    TWasteCodePtr wastecode;
    TPeriodPtr period;
    TContrahentPtr contrahent;
    TFixedText<255> company_data;
    TKeoElementList elements;

    QString GetDisplayName() const override { return number; }
};
TAVORIN_BEAN_TYPES(TFpom)

class TScrap : public TBean
{
};
TAVORIN_BEAN_TYPES(TScrap)

class TDpoToBeSet : public TBean
{
};
TAVORIN_BEAN_TYPES(TDpoToBeSet)

// A document confirming the disposal of infectious medical waste of one
// producer, voivodship, issuer and month.
class TDpu : public TBean
{
public:
    TFixedText<255> dpu_number;
    int dpu_type = 0; // 0 "Spalarnia", 1 "Zbierający"
    QDate date;
    TContrahentPtr producer;
    TContrahentPtr recycler; // the incinerator, for dpu_type 1
    TContrahentPtr collector;
    int month = 0;
    TDepartmentPtr department; // fixed at the insert, like the period
    TPeriodPtr period;
    TUserPtr user;
    TVoivodshipPtr voivodship;
    TPersonPtr person;
    TContrahentDepPtr recycler_dep;
    TContrahentDepPtr collector_dep;
    TDpuElementList elements;

    QString GetDisplayName() const override { return dpu_number; }
};
TAVORIN_BEAN_TYPES(TDpu)

// A line of a DPU document: a transfer card (or a partial transfer of a
// monthly one) with its three dates, each a day or a month.
class TDpuElement : public TBean
{
public:
    TDpuPtr dpu;
    TKpoPtr kpo;
    TFixedText<255> kpo_number;
    bool bag_monthly = false;
    QDate bag_date;
    TFixedText<15> bag_month;
    TWasteCodePtr wastecode;
    bool kpo_monthly = false;
    QDate kpo_date;
    TFixedText<15> kpo_month;
    double mass = 0; // Mg
    bool disposal_monthly = false;
    QDate disposal_date;
    TFixedText<15> disposal_month;
    TContrahentDepPtr contrah_dep; // the producer's department
    TKpoElementPtr kpo_el;         // written at the insert only
};
TAVORIN_BEAN_TYPES(TDpuElement)

// A line proposed to the document editor, with its two selection marks.
class TAvaiableDpuElement : public TDpuElement
{
public:
    bool selected = false;
    bool added = false;
};
TAVORIN_BEAN_TYPES(TAvaiableDpuElement)

// A producer, voivodship and collector whose cards of a month still lack a
// DPU document (exists only in memory).
class TDpuToBeSet : public TBean
{
public:
    int month = 0;
    TContrahentPtr producer;
    TVoivodshipPtr voivodship;
    TContrahentPtr collector;
    int kpo_count = 0;
    double mass = 0;
};
TAVORIN_BEAN_TYPES(TDpuToBeSet)

// The hospital variant: also the collector's department and the proposed lines.
class TDpuToBeSetccSzpital : public TDpuToBeSet
{
public:
    TContrahentDepPtr collector_dep;
    TDpuElementList elements;
};
TAVORIN_BEAN_TYPES(TDpuToBeSetccSzpital)

class TWasteMoving : public TBean
{
};
TAVORIN_BEAN_TYPES(TWasteMoving)

class TWasteMovingElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TWasteMovingElement)

class TWasteMovingTransport : public TBean
{
};
TAVORIN_BEAN_TYPES(TWasteMovingTransport)

class TWeight : public TBean
{
};
TAVORIN_BEAN_TYPES(TWeight)

// ================================================================ captions

// "Papierowa" .. "Zrealizowane przejęcie" for statuses 0..7, else empty.
QString BdoKpoStatusCaption(int status);
