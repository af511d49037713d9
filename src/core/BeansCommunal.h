#pragma once

// Beans: communal services.

#include "BeanBase.h"

// ================================================================ communal services

// The recovery or disposal split of a processed communal entry.
class TCommunalElement : public TBean
{
public:
    TKeoElementPtr keo_element; // fixed at the insert
    double mass = 0;
    double dry_mass = 0;
    QString part_nr;     // the batch's name, stored trimmed
    int method_type = 0; // 0 recovery, 1 disposal
    int manage_type = 0;
    double recycling_mass = 0;
    double reuse_mass = 0;
    double other_mass = 0;
    bool bio = false;
    bool landfill = false;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    int commune_type = 0;
    int commune_kind = 0;
    bool is_ex = false;
    bool previous_quarter = false;
    bool has_warehouse_document_element = false;
    bool car_battery = false;
    bool battery_from_owner = false;
    TWarehouseDocumentElementPtr warehouse_element;
};
TAVORIN_BEAN_TYPES(TCommunalElement)

// A fraction obtained by sorting a communal entry.
class TCommunalSorting : public TBean
{
public:
    TKeoElementPtr keo_element; // fixed at the insert, like the two below
    TKeoElementPtr produced;    // the fraction entered as a produced entry of its own
    TWasteCodePtr wastecode;
    double mass = 0;
    int commune_kind = 0;
    double recycling_mass = 0;
    double reuse_mass = 0;
    double other_mass = 0;
};
TAVORIN_BEAN_TYPES(TCommunalSorting)

class TCommunalReport : public TBean
{
public:
    TCommuneInfoPtr commune_info; // its commune is the report's
    int contract_kind = 0;
    // Fixed at the insert, like commune_info and contract_kind.
    TDepartmentPtr department;
    TPeriodPtr period;
    int commune_kind = 255; // 0 inhabited, 1 uninhabited, 2 all, 255 none chosen
    bool zero_report = false;
    int report_type = 0; // 0 the collecting company's, 1 a collection point's (PSZOK)
    int report_version = 0;
    // Changed by every save.
    int semester = 0; // 0 first half-year, 1 second
    bool show_collectors = false;
    TPersonPtr person;
    QDateTime date;
    int property_nr = 0;
    TCommunalReportPtr prev_communal_report; // the first half-year taken over
    bool calculate_recycling = false;
    bool selective_in_bio = false;
    int citizens_count = 0;
    int villagers_count = 0;
    int inhabitant_count = 0;
    double demography = 0;
    double market_share = 0;
    int recycling_type = 0;
    int recycling_kpg = 0;
    double recycling_fee = 0;
    int recycling_formula = 0;
    double communal_mass_gus = 0;
    // Not stored: a second half-year counted over the whole year.
    bool whole_year = false;
    // The KPOK cards whose masses the report took, each with the way it was
    // added (1 received, 2 handed over, 3 own management); stored with the report.
    std::vector<std::pair<int, int>> kpok_cards;
    TCommunalReportEvidenceList evidences;
    TCommunalReportElementList elements;
    TCommunalReportSortingList sortings;
    TCommunalReportSortingRestList sorting_rests;
};
TAVORIN_BEAN_TYPES(TCommunalReport)

class TCommunalReportEvidence : public TBean
{
public:
    std::weak_ptr<TCommunalReport> report; // weak: the report holds its lines
    int commune_type = 0;                  // for "20 03 01" only: the part of an urban-rural commune
    double collected_mass = 0;
    double construction_mass = 0;
    double stored_mass = 0;
    double remaining_mass = 0; // derived, not stored
    TWasteCodePtr wastecode;
    TCommunalReportEvidenceElementList elements;
};
TAVORIN_BEAN_TYPES(TCommunalReportEvidence)

// A processing line of the report form.
class TCommunalReportElement : public TBean
{
public:
    std::weak_ptr<TCommunalReport> report;
    TContrahentPtr contrahent; // the collector; fixed at the insert
    TContrahentDepPtr contrahent_dep;
    TContrahentPlantPtr contrahent_plant;
    TContrahentPtr processor;
    TContrahentDepPtr processor_dep;
    TContrahentPlantPtr processor_plant;
    double mass = 0;
    TWasteCodePtr bio_wastecode;
    TWasteCodePtr package_wastecode;
    TWasteCodePtr construction_wastecode;
    TDepartmentPtr department; // own department and installation: fixed at the insert
    TPlantPtr plant;
    int processing_type = 0; // 0 recovery, 1 disposal
    int processing_info = 0;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    TWasteCodePtr wastecode; // fixed at the insert, like commune_type
    int commune_type = 0;
    double manage_mass = 0;
    double other_mass = 0;
    int manage_type = 0;
    // The form's marks: the line counts as biodegradable, construction or packaging waste.
    bool bio = false;
    bool construction = false;
    bool package = false;
    int type = 0; // 1 received in the period, 2 taken from storage; fixed at the insert
    bool has_processing_info = false;
    QString plant_info;
    int stored_semester = 0;
    TPeriodPtr stored_period;
    bool is_org = false;   // fixed at the insert
    int dep_move_type = 0; // fixed at the insert
    int evidence_kind = 0;
    TBdoCompanyPtr bdo_company;
    TBdoDepartmentPtr bdo_department;
    TFixedText<50> plant_name;
};
TAVORIN_BEAN_TYPES(TCommunalReportElement)

class TCommunalReportEvidenceElement : public TBean
{
public:
    std::weak_ptr<TCommunalReportEvidence> evidence;
    double mass = 0;
    double from_store_mass = 0;
    TDepartmentPtr department;
    TPlantPtr plant;
    double max_mass = 0; // the register's summed mass
    TBdoCompanyPtr bdo_company;
    TBdoDepartmentPtr bdo_department;
    // The stored rest of the line.
    TContrahentPtr contrahent;
    TContrahentDepPtr contrahent_dep;
    int processing_type = 0; // 0 recovery, 1 disposal
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    bool is_org = false;
    int dep_move_type = 0; // 0 processed or given away, 1 moved to another own department
    // 1 processed, 2 received, 3 given to others, 4 and 5 transferred (with
    // and without a commune), 6 given by the user.
    int evidence_kind = 0;
};
TAVORIN_BEAN_TYPES(TCommunalReportEvidenceElement)

// The residues of sorting in one installation: a contractor's or an own one.
class TCommunalReportSortingRest : public TBean
{
public:
    std::weak_ptr<TCommunalReport> report;
    TContrahentPtr contrahent; // the owner of contrahent_plant, not stored
    TContrahentPlantPtr contrahent_plant;
    TPlantPtr plant;
    TWasteCodePtr wastecode;
    double selective_mass = 0;
    double mixed_mass = 0;
    double selective_small = 0;
    double selective_big = 0;
    double mixed_small = 0;
    double mixed_big = 0;
    double rate_small = 0;
    double rate_big = 0;
    TFixedText<500> landfill;
    double at4 = 0;
    int source_type = 0; // 1 selectively collected, 2 mixed; 0 on rows of the earlier forms
    double not_bio_mass = 0;
};
TAVORIN_BEAN_TYPES(TCommunalReportSortingRest)

class TCommunalReportSorting : public TBean
{
public:
    std::weak_ptr<TCommunalReport> report;
    TWasteCodePtr wastecode;
    double mass = 0;
    double bio_mass = 0;
};
TAVORIN_BEAN_TYPES(TCommunalReportSorting)

// A receipt of a selective collection point (PSZOK): one delivery, its lines
// entries of the communal register.
class TPszokCollect : public TBean
{
public:
    TDepartmentPtr department; // fixed at the insert, like the period
    TPeriodPtr period;
    TCommunePtr commune;
    TContrahentPtr contrahent;   // who handed the waste over; none: NULL
    TContractAddressPtr address; // the property; none: NULL
    TFixedText<100> number;
    QDate date;
    double mass = 0;                // the sum of the live lines, Mg
    int keo_type = 0;               // 0 not set, 1 KEO, 2 KEOK
    TKeoElementList entries;        // the lines of the screens before 2020
    TNewKeoElementList new_entries; // the lines sent to BDO (from 2020)
};
TAVORIN_BEAN_TYPES(TPszokCollect)

// The same receipt as the screens from 2020 keep it.
class TBdoPszokCollect : public TPszokCollect
{
};
TAVORIN_BEAN_TYPES(TBdoPszokCollect)

// A contract with a property owner; an invalid date is none (NULL).
class TContract : public TBean
{
public:
    TDepartmentPtr department;
    TContrahentPtr contrahent; // the owner
    TFixedText<50> number;
    QDate created;
    QDate expires;
    QDate termineted;
    bool breake_rules = false;
    bool kind_keo = false; // communal waste
    bool kind_ozb = false; // liquid waste from cesspools
    TContractAddressList addresses;
};
TAVORIN_BEAN_TYPES(TContract)

class TContractAddress : public TBean
{
public:
    TFixedText<50> city;
    TFixedText<50> street;
    TFixedText<20> house_nr;
    TFixedText<20> flat_nr;
    TFixedText<6> postal_code;
    TDepartmentPtr department;         // fixed at the insert
    std::weak_ptr<TContract> contract; // weak: the contract holds its addresses
    TCommunePtr commune;
    TAgglomerationPtr agglomeration;
    TContrahentPtr contrahent;

    QString GetDisplayName() const override;
};
TAVORIN_BEAN_TYPES(TContractAddress)
