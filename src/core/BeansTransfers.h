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

class TFpom : public TBean
{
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

class TDpu : public TBean
{
};
TAVORIN_BEAN_TYPES(TDpu)

class TDpuElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TDpuElement)

class TDpuToBeSet : public TBean
{
};
TAVORIN_BEAN_TYPES(TDpuToBeSet)

// Rows of hospital producers.
class TDpuToBeSetccSzpital : public TDpuToBeSet
{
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
