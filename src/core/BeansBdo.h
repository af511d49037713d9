#pragma once

// Beans: mirrors of the BDO cards and reports.

#include "BeanBase.h"

#include <QDateTime>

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

    // ---- the card as BDO holds it (read from its details)
    int previous_status = 0;
    int version = 0; // 2: built from BDO's full card details
    QString sender_company_id;
    QString sender_eup_id;
    QString carrier_company_id;
    QString receiver_company_id;
    QString receiver_eup_id;
    QString car_number;
    TWasteCodePtr wastecode;
    TWasteCodePtr revised_wastecode;
    bool is_ex = false;
    QString ex_description;
    bool is_revised = false;
    int revision_number = 0;
    double revised_mass = 0;
    bool canceled = false;
    TFixedText<255> comment;
    TFixedText<255> additional_info;
    QString remarks;
    TCommunePtr commune;
    QDateTime planned_date;
    QDateTime approved_date;
    QDateTime transport_date;
    QDateTime confirmation_date;
    QDateTime accepted_date;
    QDateTime transport_confiration_date;
    QDateTime revised_at;
    QDateTime rejection_date;
    QDateTime withdrowal_date;
    QDateTime last_modification_time;
    QString approval_user;
    QString confirmation_user;
    QString acceptance_user;
    QString transport_confiration_user;
    QString revised_by;
    QString rejected_user;
    QString withdrown_user;
    bool hazard_waste_reclass = false;
    QString hazard_waste_reclass_desc;

    // Never stored: the card's plan was sent and no answer came, so BDO may
    // have planned it. Its planned time and waste code as sent, which the
    // next plan looks for among BDO's planned cards first.
    bool plan_unanswered = false;
    QDateTime unanswered_planned_date;
    TWasteCodePtr unanswered_wastecode;

    double EffectiveMass() const { return use_fixed_mass ? fixed_mass : corrected_mass; }
};
TAVORIN_BEAN_TYPES(TBdoKpoBase)

class TBdoKpo : public TBdoKpoBase
{
public:
    // True when the card's links to local parties must be made again.
    bool PartyLinksStale() const;

    // ---- KPO only
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    bool service_produced = false; // the waste arose from a service (place of generation below)
    TFixedText<100> service_comment;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    QString certificate_number;
    bool issue_dpr = false;
    QString cuid;

    // Read from BDO, never stored: BDO named a process by an id no recovery or
    // disposal method holds, so the card read names none though BDO's has one.
    bool ProcessUnknown = false;

    // Filled by the sums of the mirror, never stored (Mg).
    double RecordedMass = 0;
    double ProducedMass = 0;
    double ZseiePartMass = 0;
    double ZseieRecordedMass = 0;
};
TAVORIN_BEAN_TYPES(TBdoKpo)

class TBdoKpok : public TBdoKpoBase
{
public:
    int mode = 0; // 0 "Odbiór" (RECEIVE), 1 "Przekazanie" (TRANSFER)
    TFixedText<100> commune_area;
    QDateTime receipt_ending_time;
    int contract_kind = 0;
    int settled_status = 0;

    // Filled by the sum of the mirror, never stored (Mg).
    double RecordedMass = 0;
};
TAVORIN_BEAN_TYPES(TBdoKpok)

class TBdoKpoPart : public TBean
{
public:
    TBdoKpoPtr bdo_kpo;
    double mass = 0;
    bool use_in_stock = false;
    TZseiePtr zseie;
    TCommunePtr commune;
};
TAVORIN_BEAN_TYPES(TBdoKpoPart)

class TBdoKpoUpdateTime : public TBean
{
public:
    TPeriodPtr period;
    TCompanyPtr company;
    TDepartmentPtr department;
    int role = 0;
    QDateTime date;
};
TAVORIN_BEAN_TYPES(TBdoKpoUpdateTime)

class TBdoKpokUpdateTime : public TBdoKpoUpdateTime
{
public:
    int mode = 0;
};
TAVORIN_BEAN_TYPES(TBdoKpokUpdateTime)

// A card's identity and freshness, compared with what BDO lists.
class TBdoKpoBasicData : public TBean
{
public:
    QString bdo_id;
    int role = 0;
    int status = 0;
    int version = 0;
    QDateTime last_modification_time;
};
TAVORIN_BEAN_TYPES(TBdoKpoBasicData)

class TBdoKpokBasicData : public TBdoKpoBasicData
{
public:
    int mode = 0;
};
TAVORIN_BEAN_TYPES(TBdoKpokBasicData)

// What BDO's register cards (KEO and KEOK) share.
class TBdoRegisterCard : public TBean
{
public:
    TCompanyPtr company;
    TDepartmentPtr department;
    TPeriodPtr period;
    QString bdo_id;
    TFixedText<100> number;
    TWasteCodePtr wastecode;
    bool is_ex = false;
    QString ex_description;
    bool hazard_waste_reclass = false;
    QString hazard_waste_reclass_desc;
    double mass = 0;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
    bool can_be_deleted = false;
    bool keo_connected = false; // a local card has been paired with it
};

class TBdoKeo : public TBdoRegisterCard
{
public:
    bool produce = false;
    QString created_by;
    // The program's own flag, never sent to BDO: among the cards of a waste
    // code, a transfer card is put on this one first.
    bool kpo_priority = false;
};

class TBdoKeok : public TBdoRegisterCard
{
public:
    bool community = false;
    TCommunePtr commune;
};

// The foreign part of a BDO entry that brings waste from abroad or sends it
// abroad ("bdo_keo_element_abroad", "bdo_keok_element_abroad").
class TBdoElementAbroad : public TBean
{
public:
    TBdoCountryPtr country;
    TFixedText<75> city;
    TFixedText<25> postal_code;
    TFixedText<80> street;
    TFixedText<20> house_nr;
    TFixedText<10> flt_nr;
    int transport_type = 0;
    bool is_recycling = false;
    // BDO's id of a country no catalogue row holds (read, not stored).
    int unknown_country_id = 0;
};

class TBdoKeoElementAbroad : public TBdoElementAbroad
{
};

class TBdoKeokElementAbroad : public TBdoElementAbroad
{
};

// What the entries of BDO's KEO and KEOK cards share. Links to other mirror
// rows are beans carrying their id until loaded.
class TBdoRegisterEntry : public TBean
{
public:
    QString bdo_id;
    QString kpo_id;  // BDO id of the KPO the entry was made from
    QString kpok_id; // BDO id of the KPOK
    TBdoKpoPtr bdo_kpo;
    TBdoKpokPtr bdo_kpok;
    TFixedText<50> card_number;
    QDate date;
    double mass = 0;
    TFixedText<255> plant;
    int element_type = 0;
    int given_type = 0;
    int collected_type = 0;
    int management_type = 0;
    int processing_type = 0;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    bool loss_of_waste_status = false;
    double loss_of_waste_status_mass = 0;
    TFixedText<255> loss_of_waste_status_type;
    // BDO's id of a process no catalogue method holds (read, not stored).
    int unknown_process_id = 0;
};

class TBdoKeoElement : public TBdoRegisterEntry
{
public:
    QString keo_id; // BDO id of the card
    TBdoKeoElementAbroadPtr bdo_keo_element_abroad;
    double mass_in = 0;
    double mass_out = 0;
    TFixedText<600> additional_info;
    // Not stored: a generated entry's waste from services and where it arose.
    bool waste_from_services = false;
    TCommunePtr commune;
    TPoviatPtr poviat;
    TVoivodshipPtr voivodship;
};

class TBdoKeokElement : public TBdoRegisterEntry
{
public:
    QString keok_id; // BDO id of the card
    TBdoKeokElementAbroadPtr bdo_keok_element_abroad;
    TFixedText<255> additional_info;
};

class TBdoKez : public TBean
{
public:
    TCompanyPtr company;
    TDepartmentPtr department;
    TPeriodPtr period;
    QString bdo_id;
    TFixedText<100> number;
    TWasteCodePtr wastecode;
    bool is_ex = false;
    QString ex_description;
    bool hazard_waste_reclass = false;
    QString hazard_waste_reclass_desc;
    bool produce = false;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
    bool can_be_deleted = false;
    bool kez_connected = false; // a local card has been paired with it
    QString created_by;
    // Columns "bdo_id_group_1" .. "bdo_id_group_7": the BDO ids of the card's
    // equipment-group cards; only groups 1 to 6 are used.
    std::array<QString, 7> bdo_id_group;
};

// An equipment entry of a BDO KEZSEiE card.
class TBdoKezZseieElement : public TBean
{
public:
    QString bdo_id;
    QString kez_zseie_group_id; // BDO id of the card's group card
    int element_type = 0;       // 0 collected, 1..4 managed
    int collected_type = 0;
    int given_type = 0;
    int zseie_source = 0;
    QString kpo_id;
    QString kpok_id;
    TBdoKpoPtr bdo_kpo;
    TBdoKpokPtr bdo_kpok;
    TFixedText<50> card_number;
    QDate date;
    double mass = 0;
    TFixedText<255> additional_info;
    TFixedText<255> plant;
    TRecyclingMethodPtr recycling_method;
};

// A waste entry of a BDO KEZSEiE card.
class TBdoKezManagedElement : public TBean
{
public:
    QString bdo_id;
    QString kez_zseie_group_id;
    int element_type = 0; // 0 generated, 1 handed over
    TWasteCodePtr wastecode;
    QDate date;
    double mass = 0;
    TFixedText<255> additional_info;
    TFixedText<255> plant_name;
    QString kpo_id;
    TBdoKpoPtr bdo_kpo;
};

// ---------------------------------------------------------------- annual waste report

// Where a row of the annual report stands with BDO ("entry_status"): set by
// the report's BDO facade and by the screens.
enum TWasteReportEntryStatus : int {
    wresNotClassified = 0, // NS
    wresToSend = 1,        // DW
    wresInBdo = 2,         // BDO
    wresAddError = 3,      // BD
    wresUpdateError = 4,   // BA
    wresDeleteError = 5,   // BU
    wresToComplete = 6,    // DU: to be completed after a download
    wresToModify = 7,      // DM
    // A create sent without an answer (a time-out, the connection lost): BDO
    // may hold the record; the next send asks BDO before it creates.
    wresAddUnanswered = 10, // BO
};

// The local copy of an annual waste report of a company and year.
class TBdoWasteReport : public TBean
{
public:
    // Written when the report is made, never changed.
    TCompanyPtr company;
    TPeriodPtr period;
    TAddressPtr administration; // the receiving marshal's office
    QString email;
    QString phone;
    // Changed by every store.
    QString bdo_id;
    QString number;
    int status = 0; // as BDO reports it: 0 "Robocze" .. 5 "Pozostawione bez rozpoznania"
    int entry_status = 0;
    QDateTime submit_date;
    // BDO's access token of this report, held in memory only: every request
    // about the report carries it.
    QString report_access_token;
    // Section I, not stored with the report: the caller fills it
    // (TWasteReportBF::ListReportDepartments) before the sections are listed.
    TBdoWasteReportDepartmentList departments;
};
TAVORIN_BEAN_TYPES(TBdoWasteReport)

// Section I: a place of business of the report with what is done there.
class TBdoWasteReportDepartment : public TBean
{
public:
    std::weak_ptr<TBdoWasteReport> report; // weak: the report holds its places
    TDepartmentPtr department;
    QString bdo_id;
    QDate start_date;
    bool manufacturing = false;
    bool collecting = false;
    bool recovering = false;
    bool preparing_to_reuse = false;
    bool recycling = false;
    bool groundworks = false;
    bool other_recovering_processes = false;
    bool disposal = false;
    bool storage = false;
    bool other_disposal_process = false;
    int entry_status = 0;
    TBdoPkdList pkds; // rewritten whole by every store
};
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartment)

// Section XI: the waste produced at a place of business; for waste produced
// while providing services, one record per commune.
class TBdoWasteReportDepartmentSection11 : public TBean
{
public:
    TBdoWasteReportDepartmentPtr report_department;
    QString bdo_id;
    bool service_produced = false;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
    int produced_in = 0; // 0 not stated, 1 yes, 2 no
    int produced_out = 0;
    int entry_status = 0;
};
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartmentSection11)

class TBdoWasteReportSection11Produced : public TBean
{
public:
    TBdoWasteReportDepartmentSection11Ptr section_xi_department;
    QString bdo_id;
    TWasteCodePtr wastecode;
    int produced_type = 0; // 0 outside installations, 1 in installations
    int stream_type = 0;
    double mass = 0;
    double dry_mass = 0;
    int entry_status = 0;
};
TAVORIN_BEAN_TYPES(TBdoWasteReportSection11Produced)

// Section XII: the waste collected at a place of business.
class TBdoWasteReportDepartmentSection12 : public TBean
{
public:
    TBdoWasteReportDepartmentPtr report_department;
    QString bdo_id;
    int entry_status = 0;
};
TAVORIN_BEAN_TYPES(TBdoWasteReportDepartmentSection12)

class TBdoWasteReportSection12Collected : public TBean
{
public:
    TBdoWasteReportDepartmentSection12Ptr section_xii_department;
    QString bdo_id;
    TWasteCodePtr wastecode;
    int stream_type = 0;
    double mass = 0;
    double dry_mass = 0;
    int entry_status = 0;
};
TAVORIN_BEAN_TYPES(TBdoWasteReportSection12Collected)
