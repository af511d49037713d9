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
};
TAVORIN_BEAN_TYPES(TCommunalReport)

class TCommunalReportEvidence : public TBean
{
public:
    TCommunalReportPtr report;
    double collected_mass = 0;
    double construction_mass = 0;
    double stored_mass = 0;
    double remaining_mass = 0; // derived, not stored
    TWasteCodePtr wastecode;
    TCommunalReportEvidenceElementList elements;
};
TAVORIN_BEAN_TYPES(TCommunalReportEvidence)

class TCommunalReportElement : public TBean
{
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
    int source_kind = 0; // 1 processed, 2 received, 3 given to others, 4 and 5 transferred
    TBdoCompanyPtr bdo_company;
    TBdoDepartmentPtr bdo_department;
};
TAVORIN_BEAN_TYPES(TCommunalReportEvidenceElement)

class TCommunalReportSortingRest : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportSortingRest)

class TCommunalReportSorting : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportSorting)

class TPszokCollect : public TBean
{
};
TAVORIN_BEAN_TYPES(TPszokCollect)

class TContract : public TBean
{
};
TAVORIN_BEAN_TYPES(TContract)

class TContractAddress : public TBean
{
public:
    QString city;
    QString street;
    QString house_nr;
    QString flat_nr;

    QString GetDisplayName() const override;
};
TAVORIN_BEAN_TYPES(TContractAddress)
