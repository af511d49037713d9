#pragma once

#include <array>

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
    // What the card takes into or out of a warehouse (a card that is not monthly).
    TWarehouseDocumentElementPtr warehouse_element;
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
    TWarehouseDocumentElementPtr warehouse_element;
    // Set by the card's editor for the transfer's editor, never stored: the
    // bag-closing date and the DPU producer are asked.
    bool show_bag_date = false;
    bool show_dpu_producer = false;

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

// A scrap document of the periods from 2020: the same row of "fpom" as a
// form, its items register entries of KEO cards that are also sent to BDO.
class TScrap : public TBean
{
public:
    TFixedText<20> number;
    QDateTime date;
    double mass = 0; // Mg
    TFixedText<255> source;
    TFixedText<255> waste_origin;
    double waste_value = 0;
    TFixedText<255> comment;
    TContrahentPtr contrahent;
    TDepartmentPtr department; // fixed at the insert, like the period
    TPeriodPtr period;
    TNewKeoElementList elements;

    QString GetDisplayName() const override { return number; }
};
TAVORIN_BEAN_TYPES(TScrap)

// A quarter and contractor whose received transfer cards DPO/DPR documents
// do not cover yet; Id is the running number of the row.
class TDpoToBeSet : public TBean
{
public:
    int quarter = 0; // 0..3
    TContrahentPtr contrahent;
    int kpo_count = 0;
    double kpo_mass = 0; // Mg
    double dpo_mass = 0; // Mg, what the documents confirm of those cards
};
TAVORIN_BEAN_TYPES(TDpoToBeSet)

// One line of an issued DPO/DPR document: a waste taken with a transfer card.
class TDpoElement : public TBean
{
public:
    int dpo = 0; // the document's id: the document holds its lines
    TWasteCodePtr wastecode;
    TWasteCodePtr additional_wastecode;
    int packaging_type = 0;
    int recycling_type = 0;
    TRecyclingMethodPtr recycling_method;
    double received_mass = 0;
    double recycled_mass = 0;
    int type = 0;
    TFixedText<255> kpo_number; // the column's width: the numbers of several cards
    bool communal = false;
    bool multimaterial = false;
    TKpoPtr kpo;
    TBdoKpoPtr bdo_kpo; // the BDO card's mirror row
};

// A received transfer card a DPO/DPR document may confirm; Id is the card's.
class TKpoForDpoDO : public TBean
{
public:
    TKpoPtr kpo;
    TBdoKpoPtr bdo_kpo;        // a BDO card (from 2022) in place of the local one
    bool available = false;    // offered in the editor's list
    double confirmed_mass = 0; // "received_mass" already on other documents
    double remaining_mass = 0; // filled by the editors
};

// A DPO (recovery) or DPR (recycling) document the department issues to a
// waste holder for a quarter or a half-year.
class TDpo : public TBean
{
public:
    TFixedText<100> dpo_number;
    TFixedText<100> dpr_number;
    TDepartmentPtr department;
    TPeriodPtr period;
    TContrahentPtr contrahent;
    TContrahentDepPtr contrahent_dep;
    TContrahentPtr ripok;
    TContrahentDepPtr ripok_dep;
    TDecisionPtr decision;
    TPersonPtr person;
    int dpo_type = 0;         // 0 packaging, 1 products
    int kind = 0;             // 1 DPO, 2 DPR, 0 none chosen (the 2018 form chooses)
    int document_version = 0; // the form: 0 up to 2014, 1 from 2015 (2018 first half), 2 products, 3 2018 second half
    int quarter = 0;          // 0..3
    bool communal = false;
    QDate date;
    // Nine rows of nine totals, row-major: "v_" + row + column.
    std::array<double, 81> summary{};
    TDpoElementList elements;
    // In memory only: the contractor whose received cards the editor offers.
    TContrahentPtr received_from;

    QString GetDisplayName() const override { return dpo_number; }
};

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

// A transboundary shipment of waste.
class TWasteMoving : public TBean
{
public:
    TPeriodPtr period; // fixed at the insert, like the department
    TDepartmentPtr department;
    int element_type = 0;   // 0 export, 1 import
    int organizer_type = 0; // 0 own company, 1 contractor (the same for the other parties)
    TContrahentPtr organizer;
    TPersonPtr organizer_person;
    int importer_type = 0;
    TContrahentPtr importer;
    TPersonPtr importer_person;
    double mass = 0;
    double volume = 0;
    QDate date;
    TFixedText<20> number;
    int producer_type = 0;
    TContrahentPtr producer;
    TPersonPtr producer_person;
    int receiver_type = 0; // 0 recovery installation, 1 laboratory
    TContrahentPtr receiver;
    TPersonPtr receiver_person;
    TPlantPtr receiver_plant;
    int processing_type = 0; // 0 recovery, 1 disposal
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    QString waste_name;
    TWasteMovingCatalogPtr waste_moving_catalog;
    TFixedText<250> production_country;
    TFixedText<250> transit_country;
    TFixedText<250> destination_country;
    TPersonPtr own_transport_person;
    int transport_type = 0; // 2: the carriers apply
    bool road = false;
    bool rail = false;
    bool sea = false;
    bool air = false;
    bool inland_waters = false;
    TWasteMovingElementList elements;
    TWasteMovingTransportList carriers;
};
TAVORIN_BEAN_TYPES(TWasteMoving)

// One line of a shipment: a register entry, a vehicle-card entry or an
// equipment-card entry of the waste shipped.
class TWasteMovingElement : public TBean
{
public:
    int waste_moving_id = 0; // the shipment's id: the shipment holds its lines
    double mass = 0;
    double volume = 0;
    TWasteCodePtr wastecode;
    TKeoElementPtr keo_element;
    TKepManagedPtr kep_managed;
    TKezseieManagedPtr kezseie_managed;
    int element_type = 0; // 0 register entry, 1 equipment card, 2 vehicle card
};
TAVORIN_BEAN_TYPES(TWasteMovingElement)

// A carrier of a shipment; its id is only its position.
class TWasteMovingTransport : public TBean
{
public:
    TContrahentPtr contrahent;
    TPersonPtr person;
    bool road = false;
    bool rail = false;
    bool sea = false;
    bool air = false;
    bool inland_waters = false;
};
TAVORIN_BEAN_TYPES(TWasteMovingTransport)

// A weighing taken over from a weighbridge program.
class TWeight : public TBean
{
public:
    int weight_id = 0; // its id in the weighbridge database
    TCompanyPtr company;
    QDateTime date;
    QDateTime date_out;
    double mass = 0;
    TContrahentPtr contrahent;
    // The weighbridge's customer, never stored as a contractor: its id is
    // the weighbridge's and equals its external id.
    TContrahentPtr external_contrahent;
    TFixedText<50> car_number;
    TProductPtr product;
    int external_product_id = 0;
    int action = 0; // 0 not handled; what the weighing became
    TKpoPtr kpo;
    TKpoElementPtr kpo_element;
    TKeoElementPtr keo_element;
    QString additional_parameter_1; // commune
    QString additional_parameter_2; // kind of property
    QString additional_parameter_3; // kind of area
    bool autoprocessed = false;
    bool unfinished = false; // no exit weighing yet in the weighbridge database
};
TAVORIN_BEAN_TYPES(TWeight)

// ================================================================ captions

// "Papierowa" .. "Zrealizowane przejęcie" for statuses 0..7, else empty.
QString BdoKpoStatusCaption(int status);
