#pragma once

// Beans: mirrors of the BDO cards and reports.

#include "BeanBase.h"

// ================================================================ BDO mirrors

// What the local copies of BDO transfer cards share.
class TBdoKpoBase : public TBean
{
public:
    TCompanyPtr company;
    TDepartmentPtr department;
    TPeriodPtr period;
    int role = 0; // 0 sender, 1 carrier, 2 receiver
    TFixedText<100> number;
    QString bdo_id;
    int status = 0;
    double mass = 0;
    double corrected_mass = 0;
    bool use_fixed_mass = false;
    double fixed_mass = 0;
    int receiver_type = 255; // 0 contractor, 1 own department, 255 not set
    TContrahentPtr contrahent;
    TContrahentDepPtr contrahent_department;
    TDepartmentPtr receiver_department;
    int sender_type = 255;
    TContrahentPtr sender;
    TContrahentDepPtr sender_department;
    TDepartmentPtr source_department;
    int transport_type = 0;
    TContrahentPtr carrier;
    TBdoCompanyPtr sender_bdo_company;
    TBdoDepartmentPtr sender_bdo_eup;
    TBdoCompanyPtr carrier_bdo_company;
    TBdoCompanyPtr receiver_bdo_company;
    TBdoDepartmentPtr receiver_bdo_eup;

    double EffectiveMass() const { return use_fixed_mass ? fixed_mass : corrected_mass; }
};
TAVORIN_BEAN_TYPES(TBdoKpoBase)

class TBdoKpo : public TBdoKpoBase
{
public:
    // True when the card's links to local parties must be made again.
    bool PartyLinksStale() const;
};
TAVORIN_BEAN_TYPES(TBdoKpo)

class TBdoKpok : public TBdoKpoBase
{
};
TAVORIN_BEAN_TYPES(TBdoKpok)

class TBdoKpoPart : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKpoPart)

class TBdoKpoUpdateTime : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKpoUpdateTime)

class TBdoKpokUpdateTime : public TBdoKpoUpdateTime
{
};
TAVORIN_BEAN_TYPES(TBdoKpokUpdateTime)

// What BDO's register cards (KEO and KEOK) share.
class TBdoRegisterCard : public TBean
{
public:
    QString bdo_id;
    TFixedText<100> number;
    TWasteCodePtr wastecode;
    bool is_ex = false;
    QString ex_description;
    double mass = 0;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
};

class TBdoKeo : public TBdoRegisterCard
{
public:
    bool produce = false;
};

class TBdoKeok : public TBdoRegisterCard
{
public:
    bool community = false;
};

class TBdoKeoElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKeoElement)

class TBdoKeoElementAbroad : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKeoElementAbroad)

class TBdoKeokElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKeokElement)

class TBdoKeokElementAbroad : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKeokElementAbroad)

class TBdoKez : public TBean
{
public:
    QString bdo_id;
    TFixedText<100> number;
    std::array<QString, 7> bdo_id_group; // columns "bdo_id_group_1" .. "bdo_id_group_7"
};

class TBdoKezZseieElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKezZseieElement)

class TBdoKezManagedElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoKezManagedElement)

class TBdoPszokCollect : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoPszokCollect)

class TBdoWasteReport : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoWasteReport)

class TBdoWasteReportDepartment : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartment)

class TBdoWasteReportDepartmentSection11 : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartmentSection11)

class TBdoWasteReportSection11Produced : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoWasteReportSection11Produced)

class TBdoWasteReportDepartmentSection12 : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartmentSection12)

class TBdoWasteReportSection12Collected : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoWasteReportSection12Collected)
