#pragma once

// Beans: companies, departments, contractors, plants and permits.

#include "BeanBase.h"

// ================================================================ companies, contractors, plants, permits

class TCompany : public TBean
{
public:
    TFixedText<200> longname;
    TFixedText<20> shortname;
    TFixedText<50> street;
    TFixedText<10> house_nr;
    TFixedText<10> flat_nr;
    TFixedText<6> postal_code;
    TFixedText<50> city;
    TFixedText<20> nip;
    TFixedText<10> bdo_number;
    QString bdo_id;
    bool default_ = false;
    // The current user may work on it (with a login required).
    bool Permitted = false;
    TFixedText<14> regon;
    TFixedText<40> phone;
    TFixedText<40> fax;
    TFixedText<60> email;
    TFixedText<100> pkd;
    TFixedText<50> zseie_number;
    QDate start_date;
    QDate end_date;
    TFixedText<40> account_number;
    TFixedText<200> bank_name;
    TFixedText<20> swift_code;
    TFixedText<4> tax_office_code; // the tax office the JPK_V7M file goes to
    bool bdo_synchronized = false;
    bool pack_producer = false;
    bool pack_importer = false;
    bool pack_exporter = false;
    bool prod_introducer = false;
    bool prod_exporter = false;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
    std::vector<std::shared_ptr<class TPerson>> persons; // its own, not its departments'

    QString GetDescription() const override;
    QString GetDisplayName() const override { return shortname; }
    // Street, house number ("/" flat number), CRLF, postal code and city.
    QString AddressBlock() const;
};

class TDepartment : public TBean
{
public:
    TCompanyPtr company;
    TFixedText<20> name;
    TFixedText<200> longname;
    TFixedText<50> street;
    TFixedText<10> house_nr;
    TFixedText<10> flat_nr;
    TFixedText<6> postal_code;
    TFixedText<50> city;
    TFixedText<50> bdo_number; // "Numer MPD"
    QString bdo_id;
    bool default_ = false;
    // The current user may work on it (with a login required).
    bool Permitted = false;
    TFixedText<40> phone;
    TFixedText<40> fax;
    TFixedText<60> email;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
    QDate start_date;
    QDate end_date;
    bool zseie_report = false;
    bool zseie_processing = false;
    std::shared_ptr<class TFeeRzgw> rzgw;
    TFixedText<100> dis_contract_adm;
    TFixedText<100> dis_contract_con;
    int cert_decision_1 = 0;
    int cert_decision_2 = 0;
    bool bdo_synchronized = false;
    bool cf_ld_distribution_center = false;
    TFixedText<30> cf_ld_code;
    TFixedText<20> cf_ld_tpp_code;
    bool cf_ld_no_decision = false;
    QDate cf_fc_modification_allowed_from; // entries dated before it are refused
    std::vector<std::shared_ptr<class TCarNumber>> car_numbers;
    std::vector<std::shared_ptr<class TPerson>> persons;

    QString GetDisplayName() const override { return name; }
    QString GetLookupText() const override;
    // Street, house number ("/" flat number), CRLF, postal code and city.
    QString AddressBlock() const;
};

// The parts of the labelled address text that BDO gives for a company or a
// place of business ("Województwo: ..., Powiat: ..., Gmina: ...,
// Miejscowość: ..., Ulica: ..., Kod pocztowy: ...").
class TBdoAddressParts
{
public:
    static QString Voivodship(const QString &address);
    static QString Poviat(const QString &address);
    static QString Commune(const QString &address);
    static QString City(const QString &address);
    // The street without the house number that BDO writes after it.
    static QString Street(const QString &address, const QString &buildingNumber, const QString &localNumber);
};

// What BDO's mirrors of a firm and of a place of business share.
class TBdoRegisteredBean : public TBean
{
public:
    QString company_id; // BDO company id (of the owning firm for a place)
    QString registration_number;
    QString name;
    QString address;
    QString building_number;
    QString local_number;
    QString postal_code;
    QString teryt;

    QString GetDescription() const override { return registration_number; }
    QString GetDisplayName() const override;
    QString AddressVoivodship() const { return TBdoAddressParts::Voivodship(address); }
    QString AddressPoviat() const { return TBdoAddressParts::Poviat(address); }
    QString AddressCommune() const { return TBdoAddressParts::Commune(address); }
    QString AddressCity() const { return TBdoAddressParts::City(address); }
    QString AddressStreet() const { return TBdoAddressParts::Street(address, building_number, local_number); }
};

class TBdoCompany : public TBdoRegisteredBean
{
public:
    QString nip;
    QString nip_eu;
    QString pesel;
    QString country;
};

class TBdoDepartment : public TBdoRegisteredBean
{
public:
    QString eup_id;
    // Sent by BDO with the place of business; no column keeps them.
    QString street;
    QString locality;
    QString province;
    QString district;
    QString commune;
};

class TContrahentDep : public TBean
{
public:
    TFixedText<20> name;
    TFixedText<200> longname;
    TFixedText<50> city;
    TFixedText<50> street;
    TFixedText<10> house_nr;
    TFixedText<10> flat_nr;
    TFixedText<6> postal_code;
    TFixedText<50> bdo_number;
    QString bdo_id;
    // Contractors' departments and installations.
    bool bdo_synchronized = false;
    TBdoDepartmentPtr bdo_department; // the place of business in the local BDO mirror
    TFixedText<40> phone;
    TFixedText<40> fax;
    TFixedText<60> email;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
    TContrahentPtr contrahent; // the owner
    QString bdo_company_id;    // the owner's BDO id while it is synchronised; no column

    QString GetDisplayName() const override;
    QString GetLookupText() const override;
    QString AddressBlock() const;
};

class TContrahent : public TBean
{
public:
    int kind = 0; // 0 domestic firm, 1 natural person, 2 foreign firm
    TFixedText<20> short_name;
    TFixedText<200> longname;
    TFixedText<5> code;
    TFixedText<20> nip;
    TFixedText<50> street;
    TFixedText<10> house_nr;
    TFixedText<10> flat_nr;
    TFixedText<6> postal_code;
    TFixedText<50> city;
    TFixedText<10> bdo_number;
    QString bdo_id;
    TFixedText<200> foreign_address;
    int external_id = 0; // the contractor's id in a weighbridge program
    TContrahentDepList departments;
    // Contractors' data, editor and import.
    TFixedText<200> dest;
    TFixedText<14> regon;
    TFixedText<20> nip_ue;
    TFixedText<60> email;
    TFixedText<40> phone;
    TFixedText<40> fax;
    TFixedText<11> pesel;
    TFixedText<20> doc_number;
    TFixedText<100> foreign_country;
    TFixedText<50> nationality;
    bool bdo_synchronized = false;
    TCompanyPtr company;
    TBdoCompanyPtr bdo_company;
    TInvoicePaymentTypePtr default_invoice_payment_type;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
    TDictionaryElementList types; // linked elements of the contractor-type dictionary
    TContrahentPlantList plants;
    std::vector<std::shared_ptr<class TPerson>> persons;
    std::vector<std::shared_ptr<class TCarNumber>> car_numbers;
    TDecisionList decisions; // its permits, stored with it

    QString GetDescription() const override;
    QString GetDisplayName() const override { return short_name; }
    QString GetLookupText() const override;
    QString AddressBlock() const;
    // Street, house number, flat number when there is one, postal code and city on one line.
    QString AddressLine() const;
};

class TContrahentPlant : public TBean
{
public:
    TFixedText<150> name;
    TContrahentPtr contrahent;        // the owner
    TContrahentDepPtr contrahent_dep; // its department, none when empty

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TContrahentPlant)

class TPerson : public TBean
{
public:
    TFixedText<50> name;
    TFixedText<50> surname;
    TFixedText<40> phone;
    TFixedText<40> fax;
    TFixedText<60> email;
    // The owner: exactly one of them.
    TCompanyPtr company;
    TDepartmentPtr department;
    TContrahentPtr contrahent;

    // First name and surname run together, case-sensitive in the Polish locale.
    static int Compare(const TPerson &a, const TPerson &b);
};
TAVORIN_BEAN_TYPES(TPerson)

class TCarNumber : public TBean
{
public:
    // The registration number, or a vehicle name and the number in parentheses.
    TFixedText<25> number;
    // The owner: one of them.
    TDepartmentPtr department;
    TContrahentPtr contrahent;
};
TAVORIN_BEAN_TYPES(TCarNumber)

class TPlantType : public TBean
{
public:
    TFixedText<100> name;
    bool custom = false;    // typed in by a user
    bool list_2008 = false; // on the list used up to 2010
    bool list_2010 = false; // on the list used from 2011

    QString GetDisplayName() const override { return name; }
    // By name, case ignored, with "inna" after every other type.
    static int Compare(const TPlantType &a, const TPlantType &b);
};
TAVORIN_BEAN_TYPES(TPlantType)

class TPlantProcessingType : public TBean
{
public:
    TFixedText<50> name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TPlantProcessingType)

class TPlant : public TBean
{
public:
    TFixedText<200> name;
    TFixedText<20> shortname;
    int kind = 0;              // 0 a waste-processing installation, 1 any other
    double capacity = 0;       // Mg per year
    double decision_limit = 0; // Mg per year allowed by the permit
    TPlantTypePtr plant_type;  // on the list used up to 2010
    TPlantProcessingTypePtr plant_processing_type;
    TDepartmentPtr department;     // never changed after the insert
    TPlantTypePtr plant_type_2010; // column "plant_type_2010": on the list used from 2011

    QString GetDisplayName() const override { return shortname; }
};

// A sewage agglomeration of a commune entry.
class TAgglomeration : public TBean
{
public:
    TFixedText<100> name;
    // The entry that lists it; weak, since the entry holds its agglomerations.
    std::weak_ptr<class TCommuneInfo> commune_info;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TAgglomeration)

class TCommuneInfo : public TBean
{
public:
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
    TFixedText<200> name;
    TFixedText<50> street;
    TFixedText<10> flat_nr;
    TFixedText<10> house_nr;
    TFixedText<6> postal_code;
    TFixedText<50> city;
    int community_kpo_owner_d_type = 0;
    int com_rec_kpo_owner_d_type = 0;
    int psz_given_kpo_owner_d_type = 0;
    int com_given_kpo_owner_d_type = 0;
    TAgglomerationList agglomerations;
    // The rest of the row, filled by the full read of the entry.
    TDepartmentPtr department; // fixed at the insert, like the period
    TPeriodPtr period;
    TDecisionPtr decision; // the collection permit
    int other_nr = 0;
    int household_nr = 0;
    int ozb_nr = 0;
    int commune_type = 0; // 0 urban, 1 rural, 2 urban-rural
    TFixedText<100> register_number;
    TFixedText<100> recipient;
    TFixedText<100> number_ozb;
    TFixedText<20> nip;
    TFixedText<14> regon;
    TFixedText<10> bdo_number;
    int ook_calculate_properties = 0;
    int ozb_calculate_properties = 0;
    bool calculate_bio_mass = false;
    bool calculate_recycling = false;
    int recycling_type = 0;
    int recycling_kpg = 0;
    double recycling_fee = 0;
    int citizens_count = 0;
    int villagers_count = 0;
    int recycling_type_2016 = 0;
    int recycling_kpg_2016 = 0;
    double recycling_fee_2016 = 0;
    bool custom_kpo_patterns = false;
    int pszok_keo_type = 0; // 1 KEO, 2 KEOK
    QString pattern_pszok_received;
    QString pattern_pszok_given;
    QString pattern_communal_received;
    QString pattern_communal_given;

    QString GetDisplayName() const override;
    QString OwnerAddressBlock() const;
    // Which owner data a communal transfer card of that origin prints.
    int OwnerDataTypeForKpoType(int kpoType, int flag, int year) const;
};

// A permit (decision) of a department or of a contractor. Dates: an invalid
// QDate is "none"; an open end of validity is stored as 25 August 2091.
class TDecision : public TBean
{
public:
    TFixedText<100> sign;
    TFixedText<255> organization;
    QDate create_date;
    QDate expire_date;
    QDate from_date;
    TDepartmentPtr department; // own permits; written on insert only
    TContrahentPtr contrahent; // contractors' permits; written on insert only
    bool produce = false;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
    bool transport = false;
    bool community = false;
    int period_year_from = 0;
    int period_year_to = 0;
    TFixedText<250> cf_as_decision_location;
    int kind = 0;             // 0 primary, 1 changing
    int transition_year = -1; // changing: 0 the earlier permit governs its year, 1 this one does; -1 none
    bool has_warehouse_limit = false;
    TDecisionPtr primary_decision; // a changing permit's primary permit (cached list, kind 2)
    TDecisionWarehouseList warehouses;
    TDecisionCodeList codes;
    TDecisionElementList elements; // contractors' permits
    TPeriodList periods;

    QString GetDisplayName() const override { return sign; }
};

// A storage limit: of a permit (decision) or of one of its waste codes.
class TDecisionWarehouse : public TBean
{
public:
    int decision_id = 0;
    int decision_code_id = 0;
    TWarehousePtr warehouse;
    double year_limit = 0;
    double temporary_limit = 0;
    QDate date_from;
    QDate date_to;
};

// A waste code of a department's permit with its lines and storage limits.
class TDecisionCode : public TBean
{
public:
    int decision_id = 0;
    TWasteCodePtr wastecode;
    bool collect = false;
    bool transport = false;
    bool community = false;
    QDate date_from; // from when this permit governs the code along its chain
    QDate date_to;
    TDecisionCodeElementList produced;
    TDecisionCodeElementList processing;
    TDecisionWarehouseList warehouses;
};

// The yearly mass a permit allows for one of its codes.
class TDecisionCodeElement : public TBean
{
public:
    int decision_code_id = 0;
    int element_type = 0;    // 0 production, 1 processing
    int method_type = 0;     // 0 in an installation, 1 outside installations
    int processing_type = 0; // 0 recovery, 1 disposal
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    TDecreePtr decree;
    double mass = 0;
};

// A waste code of a contractor's permit (the older form, without masses).
class TDecisionElement : public TBean
{
public:
    int decision_id = 0;
    TWasteCodePtr wastecode;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    bool collect = false;
    bool transport = false;
    bool recycle = false;
    bool dispose = false;
};

// What a chain search of the permit editor asks for.
struct TDecisionSearch
{
    int PrimaryDecisionId = 0; // the chain: the primary permit's id, 0 none
    int CurrentId = 0;         // the edited permit, left out of every answer
    QDate FromDate;            // its start of validity
};

class TReportPerson : public TBean
{
public:
    TDepartmentPtr department; // never changed after the insert
    TFixedText<50> report_name;
    TFixedText<50> report_surname;
    TFixedText<40> report_phone;
    TFixedText<40> report_fax;
    TFixedText<60> report_email;
};
TAVORIN_BEAN_TYPES(TReportPerson)

class TWarehouse : public TBean
{
public:
    QString name;              // at most 150 characters, unique among the department's live warehouses
    TDepartmentPtr department; // the owner
    bool is_hidden = false;    // kept off the pick lists

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TWarehouse)

// The warehouse side of one register record: what moved into or out of
// which warehouse, and the kind of movement (origin).
class TWarehouseDocumentElement : public TBean
{
public:
    QDate date;
    TProductPtr product;
    double unit_count = 0;
    double unit_mass = 0;
    double mass = 0; // Mg
    int origin = 0;
    TWarehousePtr warehouse;
    TPartNrPtr part_nr; // the batch of processing outputs (origins 9 and 28)
    // The owning record holds the element; the element keeps only the
    // owner's id (one of them is set), so the two never hold each other.
    int keo_element_id = 0;
    int kpo_id = 0;
    int kpo_element_id = 0;
    int zseie_element_id = 0;
    int communal_element_id = 0;
    int kep_managed_id = 0;
    int kezseie_managed_id = 0;
    int kezseie_collected_id = 0;
    int car_id = 0;
};
TAVORIN_BEAN_TYPES(TWarehouseDocumentElement)

// An opening stock balance: the stock in Mg at the end of its date.
class TInventory : public TBean
{
public:
    TDepartmentPtr department;
    TWasteCodePtr wastecode;
    QDate date;
    double opening_balance = 0;
};

// The balance of a waste code in a department ("balance") with its parts.
class TWastecodeInventory : public TInventory
{
public:
    int element_type = 0; // 0 for the waste-code balances
    TZseieInventoryList zseie_balances;
    TProductInventoryList product_balances;
};

// The part of a balance held in one electrical-equipment group.
class TZseieInventory : public TInventory
{
public:
    std::weak_ptr<TWastecodeInventory> balance; // the parent, which owns this part
    TZseiePtr zseie;
};

// The part of a balance held as one product.
class TProductInventory : public TInventory
{
public:
    std::weak_ptr<TWastecodeInventory> balance; // the parent, which owns this part
    TProductPtr product;
};

// One row of a department's stock list (computed; Id is the row number).
class TWastecodeStock : public TBean
{
public:
    TWasteCodePtr wastecode;
    double mass = 0; // Mg
};

// The check records of the ZVK export: one per department and one for the company.
class TVerifyDepartmentBdoZvk : public TBean
{
public:
    int department_id = 0;
    bool passed = true;
};
TAVORIN_BEAN_TYPES(TVerifyDepartmentBdoZvk)

class TVerifyCompanyBdoZvk : public TBean
{
public:
    bool passed = true;
    TVerifyDepartmentBdoZvkList departments;
};
TAVORIN_BEAN_TYPES(TVerifyCompanyBdoZvk)

class TBdoId : public TBean
{
public:
    QString bdo_id;

    QString GetDisplayName() const override { return bdo_id; }
};
TAVORIN_BEAN_TYPES(TBdoId)
