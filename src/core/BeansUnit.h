#pragma once

// The entities (beans) of the program: every record kept or shown is held in
// memory as an object derived from TBean. Beans are held by std::shared_ptr;
// a bean list is a std::vector of them. Fields are named after their table
// columns; a reference to another bean is named after its column without
// "_id" (column "wastecode_id" -> field `wastecode`).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// ================================================================ fixed texts

// A text field of the old fixed-width kind: whatever is assigned is cut to
// Width characters, so a bean never holds more than its column allows.
template <int Width> class TFixedText
{
public:
    static constexpr int MaxLength = Width;

    TFixedText() = default;
    TFixedText(const QString &text) : m_text(text.left(Width)) {}
    TFixedText(const char16_t *text) : TFixedText(QString::fromUtf16(text)) {}
    TFixedText &operator=(const QString &text)
    {
        m_text = text.left(Width);
        return *this;
    }

    operator const QString &() const { return m_text; }
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    qsizetype size() const { return m_text.size(); }

    friend bool operator==(const TFixedText &a, const QString &b) { return a.m_text == b; }
    friend bool operator==(const TFixedText &a, const TFixedText &b) { return a.m_text == b.m_text; }
    friend QString operator+(const TFixedText &a, const QString &b) { return a.m_text + b; }
    friend QString operator+(const QString &a, const TFixedText &b) { return a + b.m_text; }

private:
    QString m_text;
};

// ================================================================ base

class TBean
{
public:
    virtual ~TBean() = default;

    // 0: not stored yet; above 0: the row's key; below 0: a temporary id of a
    // new bean that lives only in a list (-2, -3, ...).
    int Id = 0;
    QDateTime CreatedAt;
    QDateTime ModifiedAt;
    bool Removed = false;  // the soft delete has been committed
    bool Selected = false; // ticked in a list grid
    bool Loaded = false;   // the complete record has been read
    bool Modified = false; // changed in memory, to be written with its document
    bool Deleted = false;  // marked for deletion in memory
    TFixedText<50> ModifiedBy;
    TFixedText<50> CreatedBy;

    // A longer, possibly multi-line description (hints, lookups).
    virtual QString GetDescription() const { return {}; }
    // The short name of combo boxes and labels; lists are sorted by it.
    virtual QString GetDisplayName() const { return {}; }
    // The one-line text offered by auto-complete edits.
    virtual QString GetLookupText() const { return {}; }
};

using TBeanPtr = std::shared_ptr<TBean>;
using TBeanList = std::vector<TBeanPtr>;

#define TAVORIN_BEAN_TYPES(T)                                                                                          \
    class T;                                                                                                           \
    using T##Ptr = std::shared_ptr<T>;                                                                                 \
    using T##List = std::vector<T##Ptr>;

// Forward declarations of the beans that others refer to.
TAVORIN_BEAN_TYPES(TCompany)
TAVORIN_BEAN_TYPES(TDepartment)
TAVORIN_BEAN_TYPES(TPeriod)
TAVORIN_BEAN_TYPES(TVoivodship)
TAVORIN_BEAN_TYPES(TPoviat)
TAVORIN_BEAN_TYPES(TCommune)
TAVORIN_BEAN_TYPES(TWasteCode)
TAVORIN_BEAN_TYPES(TDecree)
TAVORIN_BEAN_TYPES(TRecyclingMethod)
TAVORIN_BEAN_TYPES(TDisposalMethod)
TAVORIN_BEAN_TYPES(TZseie)
TAVORIN_BEAN_TYPES(TProduct)
TAVORIN_BEAN_TYPES(TPlant)
TAVORIN_BEAN_TYPES(TContrahent)
TAVORIN_BEAN_TYPES(TContrahentDep)
TAVORIN_BEAN_TYPES(TCommuneInfo)
TAVORIN_BEAN_TYPES(TBdoCompany)
TAVORIN_BEAN_TYPES(TBdoDepartment)
TAVORIN_BEAN_TYPES(TBdoKeo)
TAVORIN_BEAN_TYPES(TBdoKeok)
TAVORIN_BEAN_TYPES(TBdoKez)
TAVORIN_BEAN_TYPES(TNewKeoElement)
TAVORIN_BEAN_TYPES(TKepManaged)
TAVORIN_BEAN_TYPES(TKeo)

// ================================================================ period rules

// The period's name read as a number (period names are the years).
int PeriodYear(const TPeriod &period);
// Generation of forms and report templates: 0 for 2008-2010, 1 for
// 2011-2014, 2 for 2015-2018, 3 for 2019, 4 otherwise.
int PeriodEra(const TPeriod &period);
// 0 for 2008-2010, 1 for 2011-2012, 2 otherwise.
int PeriodEraShort(const TPeriod &period);
// 0 for 2009-2012 (kept by half-year), 1 for 2013-2026, 2 otherwise.
int PeriodReportScheme(const TPeriod &period);
bool IsPeriod2012(const TPeriod &period);
bool IsPeriodYearInRange(const TPeriod &period);

// ================================================================ captions

// "Papierowa" .. "Zrealizowane przejęcie" for statuses 0..7, else empty.
QString BdoKpoStatusCaption(int status);
// "NS - ..." .. "DA - ..." for statuses 0..8, else empty.
QString EntryStatusCodeCaption(int status);

// ================================================================ dictionaries, register, users, settings

class TDictionaryElement : public TBean
{
public:
    // The dictionary's id, not a reference: the dictionary holds its entries.
    int dictionary_id = 0;
    TFixedText<25> content;
};
TAVORIN_BEAN_TYPES(TDictionaryElement)

class TDictionary : public TBean
{
public:
    TFixedText<20> name;
    TFixedText<50> label;
    TDictionaryElementList elements;
};
TAVORIN_BEAN_TYPES(TDictionary)

class TVoivodship : public TBean
{
public:
    TFixedText<20> name;
    TPoviatList poviats; // read on first use; Loaded tells it has been
};

class TPoviat : public TBean
{
public:
    TFixedText<30> name;
    TCommuneList communes; // read on first use; Loaded tells it has been
};

class TCommune : public TBean
{
public:
    TFixedText<30> name;
    TFixedText<7> teryt;
    int kind = 0; // the TERYT commune kind

    QString GetDisplayName() const override;
};

class TPna : public TBean
{
public:
    QString postal_code;
    QString city;
    int voivodship_id = 0;
    int poviat_id = 0;
    int commune_id = 0;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
};
TAVORIN_BEAN_TYPES(TPna)

// An office of the address list (marshal office, WIOŚ, RDOŚ).
class TAddress : public TBean
{
public:
    QString name;
    QString street;
    QString postal_code;
    QString city;
    QString phone;
    QString fax;
    QString www;
    QString email;
    int type = 0; // 3 marshal office, 2 WIOŚ, 1 RDOŚ
    TVoivodshipPtr voivodship;
    TFixedText<50> bdo_id;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TAddress)

class TPeriod : public TBean
{
public:
    TFixedText<20> period_name; // the year, "2009" .. "2026"
    QDate date_from;
    QDate date_to;
    bool default_ = false; // column "default": chosen at start when no setting names one
};

class TCardNumber : public TBean
{
public:
    int card_type = 0;     // document kind
    int actual_number = 0; // the next number to give
};
TAVORIN_BEAN_TYPES(TCardNumber)

class TCardTemplate : public TBean
{
public:
    int card_type = 0;
    TFixedText<50> pattern;
};
TAVORIN_BEAN_TYPES(TCardTemplate)

// A line of the built-in list of legal acts: an act (level 0) or a
// regulation under it (level 1).
class TLegalAct : public TBean
{
public:
    int parent_id = 0;
    int level = 0;
    TFixedText<255> title;
    QString link; // the act's page in the public register of legal acts

    QString GetDisplayName() const override { return title; }
};
TAVORIN_BEAN_TYPES(TLegalAct)

class TBdoCountry : public TBean
{
public:
    TFixedText<100> name;

    QString GetDisplayName() const override { return name; }
    QString GetLookupText() const override { return name; }
};
TAVORIN_BEAN_TYPES(TBdoCountry)

class TBdoPkd : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoPkd)

class TNews : public TBean
{
};
TAVORIN_BEAN_TYPES(TNews)

// A user's access to one department of one company.
class TPermission : public TBean
{
public:
    TCompanyPtr company;
    TDepartmentPtr department;
    QString access_token; // the BDO token kept for the department
    QDateTime expires;
};
TAVORIN_BEAN_TYPES(TPermission)

// A program user (table "user").
class TUser : public TBean
{
public:
    TFixedText<50> login; // compared exactly at login
    TFixedText<50> name;
    TFixedText<50> surname;
    QString password; // SHA-512 digest, 128 lower-case hexadecimal digits
    bool admin = false;
    TFixedText<40> phone;
    TFixedText<40> fax;
    TFixedText<60> email;
    bool company_permission = false; // companies, departments, permits, installations
    bool kpo_permission = false;
    bool keo_permission = false;
    bool all_unit_permission = false; // every company and department
    TPermissionList permissions;      // read on demand

    QString GetDisplayName() const override { return login; }
};
TAVORIN_BEAN_TYPES(TUser)

class TBdoUserAuth : public TBean
{
};
TAVORIN_BEAN_TYPES(TBdoUserAuth)

class TExcelExportParameters : public TBean
{
};
TAVORIN_BEAN_TYPES(TExcelExportParameters)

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

    QString GetDescription() const override;
    QString GetDisplayName() const override { return shortname; }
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
    TFixedText<10> code;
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

    QString GetDescription() const override;
    QString GetDisplayName() const override { return short_name; }
    QString GetLookupText() const override;
    QString AddressBlock() const;
    // Street, house number, flat number when there is one, postal code and city on one line.
    QString AddressLine() const;
};

class TContrahentPlant : public TBean
{
};
TAVORIN_BEAN_TYPES(TContrahentPlant)

class TPerson : public TBean
{
public:
    TFixedText<50> name;
    TFixedText<50> surname;

    // First name and surname run together, case-sensitive in the Polish locale.
    static int Compare(const TPerson &a, const TPerson &b);
};
TAVORIN_BEAN_TYPES(TPerson)

class TCarNumber : public TBean
{
};
TAVORIN_BEAN_TYPES(TCarNumber)

class TPlantType : public TBean
{
public:
    TFixedText<100> name;
    bool custom = false;    // typed in by a user
    bool list_2008 = false; // on the list used up to 2010
    bool list_2010 = false; // on the list used from 2011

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

class TAgglomeration : public TBean
{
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

    QString GetDisplayName() const override;
    QString OwnerAddressBlock() const;
    // Which owner data a communal transfer card of that origin prints.
    int OwnerDataTypeForKpoType(int kpoType, int flag, int year) const;
};

class TDecision : public TBean
{
public:
    TFixedText<100> sign;

    QString GetDisplayName() const override { return sign; }
};
TAVORIN_BEAN_TYPES(TDecision)

class TDecisionCode : public TBean
{
};
TAVORIN_BEAN_TYPES(TDecisionCode)

class TDecisionCodeElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TDecisionCodeElement)

class TDecisionElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TDecisionElement)

class TDecisionWarehouse : public TBean
{
};
TAVORIN_BEAN_TYPES(TDecisionWarehouse)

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
    QString name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TWarehouse)

class TWarehouseDocumentElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TWarehouseDocumentElement)

class TVerifyCompanyBdoZvk : public TBean
{
};
TAVORIN_BEAN_TYPES(TVerifyCompanyBdoZvk)

class TVerifyDepartmentBdoZvk : public TBean
{
};
TAVORIN_BEAN_TYPES(TVerifyDepartmentBdoZvk)

class TBdoId : public TBean
{
public:
    QString bdo_id;

    QString GetDisplayName() const override { return bdo_id; }
};
TAVORIN_BEAN_TYPES(TBdoId)

// ================================================================ catalogues

// How a decree entry stands in the year chosen (set by the catalogue screens).
enum TDecreeMark {
    dmUnmarked = 0,
    dmValid = 1,         // shown in black
    dmOutdated = 2,      // shown in red
    dmNotApplicable = 3, // hidden
};

class TDecree : public TBean
{
public:
    TRecyclingMethodPtr recycling_method; // column "r_method_id"
    TDisposalMethodPtr disposal_method;   // column "d_method_id"
    TFixedText<12> lp;
    TFixedText<250> description;
    int decree_type = 0;
    int wastecode_id = 0;
    TDecreeMark mark = dmUnmarked;
};

// A recovery (R) or disposal (D) method; both tables have the same columns.
class TProcessingMethod : public TBean
{
public:
    TFixedText<5> symbol;
    QString description;
    QString combo_html;
    QString description_2013;
    QString combo_html_2013;

    QString GetDescription() const override;
    QString GetDisplayName() const override { return symbol; }
    QString GetLookupText() const override;
};

class TRecyclingMethod : public TProcessingMethod
{
};

class TDisposalMethod : public TProcessingMethod
{
};

class TWasteCode : public TBean
{
public:
    TFixedText<50> code; // "15 01 10*"
    int level = 0;       // 0 chapter, 1 group, 2 code, 3 sub-code
    int parent_id = 0;
    QString description;      // the name before the 2015 catalogue
    QString description_2015; // the name from the 2015 catalogue on
    bool dry_mass = false;
    bool has_decree_type_0 = false;
    bool has_decree_type_1 = false;
    bool has_decree_type_2 = false;
    bool has_decree_type_3 = false;
    bool has_decree_type_4 = false;
    bool has_decree_type_5 = false;
    bool has_decree_type_6 = false;
    bool has_decree_type_7 = false;
    bool battery = false;
    bool zseie = false;
    bool dangerous = false;
    bool dismantling = false;
    bool communal = false;
    bool bio = false;
    bool infectious = false;
    bool construction_waste = false;
    bool package_waste = false;
    bool construction_waste_2016 = false;
    bool package_waste_2016 = false;
    bool bio_2016 = false;
    bool bio_2018 = false;
    int bdo_id = 0;

    TWasteCodeList sub_codes;
    TDecreeList rd_decrees_1; // processing-method entries of decree type 1
    TDecreeList rd_decrees_2; // of decree types 0 and 4 to 9
    TDecreeList list_decrees; // of decree types 2 and 3
    TProductPtr product;      // the hidden product of a code (levels 2 and 3)

    QString GetDescription() const override { return DescriptionForPeriod(); }
    QString GetDisplayName() const override { return code; }
    QString GetLookupText() const override;

    // The old description while the current period is before 2015, else the 2015 one.
    QString DescriptionForPeriod() const;
    QString DescriptionForPeriod(const TPeriod *period) const;
    bool HasListDecreeForYear(const TPeriod &period) const;
    bool HasType1DecreeForYear(const TPeriod &period) const;
    bool HasRdDecreeForYear(const TPeriod &period) const;
    TDecreeList ListDecreesForYear(const TPeriod &period) const;
    void SortRdDecrees();
    // Marks both processing lists for the year (through the marker the
    // catalogue side installs), sorts them and counts the entries of the
    // chosen list that are not marked not applicable.
    int CountVisibleRdDecrees(const TPeriod *period, bool secondList);
    TWasteCodePtr LastCommunalSortedSubCode() const;
    TWasteCodePtr CommunalBio2016SubCode() const;
    TWasteCodePtr CommunalBio2018SubCode() const;
    TWasteCodePtr CommunalPackage2016SubCode() const;
    TWasteCodePtr CommunalConstruction2016SubCode() const;
};

// The catalogue screens' rule that marks a code's decree entries for a year
// (valid, outdated, not applicable); installed by the catalogue side.
using TDecreeMarker = std::function<void(TWasteCode &code, const TPeriod *period)>;
void SetDecreeMarker(TDecreeMarker marker);

class TZseie : public TBean
{
public:
    int level = 0;
    int zseie_type = 0;
    int parent_id = 0;
    TZseiePtr parent; // the group of a sub-group
    QString description;

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override { return FullSymbol(); }
    QString GetLookupText() const override { return description; }

    QString GroupSymbol() const;
    QString SubgroupSymbol() const;
    QString FullSymbol() const { return GroupSymbol() + SubgroupSymbol(); }
    QString GroupDescription() const;
    QString SubgroupDescription() const;
};

class TWasteMovingCatalog : public TBean
{
public:
    QString code;
    QString description;

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override { return code; }
};
TAVORIN_BEAN_TYPES(TWasteMovingCatalog)

class TProduct : public TBean
{
public:
    TFixedText<100> name;
    TWasteCodePtr wastecode;
    TZseiePtr zseie;
    bool is_hidden = false; // the product standing for a waste code
    int product_type = 0;

    QString GetDescription() const override;
    QString GetDisplayName() const override { return name; }
    QString GetLookupText() const override { return GetDescription(); }
    bool IsZseie() const { return zseie != nullptr; }
};

class TProcessingSchemeElement : public TBean
{
public:
    int scheme_id = 0; // the scheme's id, not a reference: the scheme holds its elements
    TWasteCodePtr wastecode;
    double percent = 0;     // share of the output
    double dry_percent = 0; // dry-mass content
    TProductPtr product;
};
TAVORIN_BEAN_TYPES(TProcessingSchemeElement)

class TProcessingScheme : public TBean
{
public:
    // Company, waste code, equipment group, scheme type and processing type
    // are fixed once the scheme is stored.
    TCompanyPtr company;
    QString name;
    TWasteCodePtr wastecode;
    TZseiePtr zseie;
    int scheme_type = 0;     // 0 waste processing, 1 vehicle dismantling, 2 electrical equipment
    int method_type = 0;     // 0 in an installation, 1 outside installations (a decree entry)
    int processing_type = 0; // 0 recovery, 1 disposal
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    TPlantPtr plant;
    TDecreePtr decree;
    TProductPtr product;
    TProcessingSchemeElementList elements;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TProcessingScheme)

// ================================================================ register cards and entries

class TKeo : public TBean
{
public:
    TFixedText<30> number;
    TDepartmentPtr department;
    TPeriodPtr period;
    TWasteCodePtr wastecode;
    bool communal = false;
    int communal_keo_type = 0;
    TCommunePtr commune;
    bool produce = false;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
    bool community = false;
    QString bdo_id;
    TBdoKeoPtr bdo_keo;
    TBdoKeokPtr bdo_keok;
    bool bdo_synchronized = false;
    bool is_ex = false;
    QString ex_description;
    double initial_mass = 0;

    QString GetDescription() const override;
    QString GetDisplayName() const override;

    QString EffectiveNumber() const;
    bool EffectiveIsEx() const;
    QString EffectiveExDescription() const;
    bool EffectiveProduce() const;
    bool EffectiveCollect() const;
    bool EffectiveRecycle() const;
    bool EffectiveDispose() const;
};

class TKeoElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TKeoElement)

class TNewKeoElement : public TBean
{
public:
    QDateTime date;
    QDateTime transport_date;
    int type = 0;          // entry kind 1..22
    double given_mass = 0; // transferred
    double received_mass = 0;
    double community_mass = 0; // collected communal waste
    int car_processing_id = 0; // processing entry of a dismantled vehicle

    // Keeps the mass in the field that the entry's type uses.
    void SetTypeMass(double mass);
    // Oldest first by whole days of the entry date.
    static int CompareByDate(const TNewKeoElement &a, const TNewKeoElement &b);
    // The same by the transport date where it is set, else the entry date.
    static int CompareByTransportDate(const TNewKeoElement &a, const TNewKeoElement &b);
};

class TNewKeoElementAbroad : public TBean
{
};
TAVORIN_BEAN_TYPES(TNewKeoElementAbroad)

// The comparison of a register card with its BDO card.
class TKeoVerify : public TBean
{
public:
    TKeoPtr keo;
    bool success = false;
    // What BDO reports.
    int bdo_produced_count = 0;
    int bdo_collected_count = 0;
    int bdo_given_count = 0;
    int bdo_processed_count = 0;
    int bdo_communal_collected_count = 0;
    double bdo_produced_mass = 0;
    double bdo_produced_services_mass = 0;
    double bdo_collected_mass = 0;
    double bdo_given_mass = 0;
    double bdo_processed_mass = 0;
    double bdo_communal_collected_mass = 0;
    double bdo_initial_mass = 0;
    // What the program holds.
    int produced_count = 0;
    int collected_count = 0;
    int given_count = 0;
    int processed_count = 0;
    int communal_collected_count = 0;
    double produced_mass = 0;
    double produced_services_mass = 0;
    double collected_mass = 0;
    double given_mass = 0;
    double processed_mass = 0;
    double communal_collected_mass = 0;
    double initial_mass = 0;
    // Entries by BDO state.
    int add_errors = 0;    // state 3
    int edit_errors = 0;   // state 4
    int delete_errors = 0; // state 5
    int to_send = 0;       // state 1
    int cannot_be_sent = 0;
    int duplicates = 0;

    bool ProducedDiffers() const;
    bool CollectedDiffers() const;
    bool GivenDiffers() const;
    bool ProcessingDiffers() const;
    bool CommunalCollectedDiffers() const;
    bool InitialMassDiffers() const;
    bool AnyDifference() const;
};
TAVORIN_BEAN_TYPES(TKeoVerify)

class TBalance : public TBean
{
};
TAVORIN_BEAN_TYPES(TBalance)

class TPartNr : public TBean
{
public:
    TFixedText<20> name;
    QDateTime date;
    TDepartmentPtr department;
    TPeriodPtr period;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TPartNr)

class TNewPartNr : public TBean
{
public:
    QString name;
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;

    QString GetDisplayName() const override;
};
TAVORIN_BEAN_TYPES(TNewPartNr)

class TKezseie : public TBean
{
public:
    TFixedText<30> number;
    TWasteCodePtr wastecode;
    TDepartmentPtr department;
    TPeriodPtr period;
    bool produce = false;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
    bool bdo_synchronized = false;
    TBdoKezPtr bdo_kez;
    QString bdo_id;

    QString GetDisplayName() const override;
    QString EffectiveNumber() const;
    // The BDO id of the linked BDO card's part for the equipment group of
    // the entry (groups 1 to 6); empty without a linked card.
    QString BdoGroupId(const TZseie &equipment) const;
};
TAVORIN_BEAN_TYPES(TKezseie)

class TKezseieElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TKezseieElement)

class TKezseieStock : public TBean
{
};
TAVORIN_BEAN_TYPES(TKezseieStock)

class TKezseieManaged : public TBean
{
};
TAVORIN_BEAN_TYPES(TKezseieManaged)

class TNewKezZseieElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TNewKezZseieElement)

class TNewKezManagedElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TNewKezManagedElement)

class TKep : public TBean
{
public:
    TFixedText<20> number;
    TDepartmentPtr department;
    TWasteCodePtr wastecode;
    TPeriodPtr period;
    bool produce = false;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
};
TAVORIN_BEAN_TYPES(TKep)

class TKepCollected : public TBean
{
};
TAVORIN_BEAN_TYPES(TKepCollected)

class TKepManaged : public TBean
{
};

class TCar : public TBean
{
public:
    bool dismantled = false;
    TKepManagedList parts;         // parts and produced entries of its dismantling
    TNewKeoElementPtr keo_element; // the KEO entry the vehicle was accepted on

    bool DismantlingStarted() const;
};
TAVORIN_BEAN_TYPES(TCar)

class TCarPerson : public TBean
{
public:
    int car_id = 0; // the vehicle's id, not a reference: the vehicle holds its persons
    int lp = 0;     // position on the certificate
    // A stored contractor, or the three texts; never both.
    TFixedText<200> name;
    TFixedText<255> address;
    TFixedText<50> nationality;
    int person_type = 0; // 0 owner, 1 authorised person
    TContrahentPtr contrahent;

    static int Compare(const TCarPerson &a, const TCarPerson &b);
};
TAVORIN_BEAN_TYPES(TCarPerson)

// One shredder operator of the vehicle recycling report.
class TZKepShredderData : public TBean
{
public:
    TContrahentPtr contrahent;
    double Mass = 0;
    double RecyclingPercent = 0;
    double RecyclingMass = 0;
    double EnergyPercent = 0;
    double EnergyMass = 0;
    double OtherProcessesPercent = 0;
    double OtherProcessesMass = 0;
    double DisposalPercent = 0;
    double DisposalMass = 0;

    void UpdateFractionMasses();
};
TAVORIN_BEAN_TYPES(TZKepShredderData)

class TKekos : public TBean
{
};
TAVORIN_BEAN_TYPES(TKekos)

class TKekosElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TKekosElement)

class TKekosProbe : public TBean
{
};
TAVORIN_BEAN_TYPES(TKekosProbe)

// One application of sewage sludge on a soil (a sewage-sludge card entry).
class TSoilUsage : public TBean
{
public:
    QDateTime date;
    double manage_mass = 0;
    double dry_manage_mass = 0;
};
TAVORIN_BEAN_TYPES(TSoilUsage)

// A test of a soil's composition.
class TSoilProbe : public TBean
{
public:
    QDateTime date;
    TFixedText<100> number;
    int soil_id = 0; // the soil's id, not a reference: the soil holds its tests
    double ph = 0;
    double phosphorus = 0;
    double cadmium = 0;
    double copper = 0;
    double nickel = 0;
    double lead = 0;
    double zinc = 0;
    double mercury = 0;
    double chrome = 0;
};
TAVORIN_BEAN_TYPES(TSoilProbe)

// A land parcel of a contractor on which sewage sludge is applied.
class TSoil : public TBean
{
public:
    TFixedText<100> soil_number;   // plot number
    TFixedText<100> soil_geodetic; // precinct
    int soil_type = 0;             // 0 "lekka", 1 "średnia", 2 "ciężka"
    double area = 0;               // hectares
    double density = 0;            // Mg of dry soil per hectare
    TContrahentPtr contrahent;
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
    TSoilUsageList usages; // filled by the detail read
    TSoilProbeList probes; // filled by the detail read

    QString GetDescription() const override;
    QString GetDisplayName() const override { return soil_number; }
};
TAVORIN_BEAN_TYPES(TSoil)

class TOzb : public TBean
{
};
TAVORIN_BEAN_TYPES(TOzb)

class TOzbElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TOzbElement)

class TZseieElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TZseieElement)

class TZseieBalanceStat : public TBean
{
};
TAVORIN_BEAN_TYPES(TZseieBalanceStat)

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

// ================================================================ communal services

class TCommunalElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalElement)

class TCommunalSorting : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalSorting)

class TCommunalReport : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReport)

class TCommunalReportEvidence : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportEvidence)

class TCommunalReportElement : public TBean
{
};
TAVORIN_BEAN_TYPES(TCommunalReportElement)

class TCommunalReportEvidenceElement : public TBean
{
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

// ================================================================ environmental fees

#define TAVORIN_PLAIN_BEAN(T)                                                                                          \
    class T : public TBean                                                                                             \
    {                                                                                                                  \
    };                                                                                                                 \
    TAVORIN_BEAN_TYPES(T)

// A regional water authority.
class TFeeRzgw : public TBean
{
public:
    int rzgw_id = 0; // its number, the column "id"; the bean's own Id stays 0
    TFixedText<20> name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeRzgw)

TAVORIN_PLAIN_BEAN(TMobile)
TAVORIN_PLAIN_BEAN(TMobileData)
TAVORIN_PLAIN_BEAN(TMobileEngine)
TAVORIN_PLAIN_BEAN(TMobileFuel)

// The fee rate of a fuel burnt in an engine class in a period.
class TMobileFuelFee : public TBean
{
public:
    TMobileEnginePtr engine;
    TMobileFuelPtr fuel;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TMobileFuelFee)

TAVORIN_PLAIN_BEAN(TMobileFuelUsed)
TAVORIN_PLAIN_BEAN(TCauldron)
TAVORIN_PLAIN_BEAN(TCauldronData)
TAVORIN_PLAIN_BEAN(TCauldronKind)

// The fee rate of a boiler kind in a period.
class TCauldronKindFee : public TBean
{
public:
    TCauldronKindPtr kind;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TCauldronKindFee)

TAVORIN_PLAIN_BEAN(TCauldronFuelUsed)
TAVORIN_PLAIN_BEAN(TFeePlant)
TAVORIN_PLAIN_BEAN(TFeePlantSource)
TAVORIN_PLAIN_BEAN(TFeePlantUse)
TAVORIN_PLAIN_BEAN(TFeePlantDevice)
TAVORIN_PLAIN_BEAN(TFeeTechPlantStats)
TAVORIN_PLAIN_BEAN(TFeeEmittedSubstance)
TAVORIN_PLAIN_BEAN(TTechFee)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingKind)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingPlace)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingFees)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingUsed)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingData)
TAVORIN_PLAIN_BEAN(TPoultry)
TAVORIN_PLAIN_BEAN(TPoultryData)
TAVORIN_PLAIN_BEAN(TPoultryKind)
TAVORIN_PLAIN_BEAN(TPoultryKindFee)
TAVORIN_PLAIN_BEAN(TFeeDecision)
TAVORIN_PLAIN_BEAN(TFeeWaterUse)
TAVORIN_PLAIN_BEAN(TFeeWatersource)
TAVORIN_PLAIN_BEAN(TFeeWaterSubstance)
TAVORIN_PLAIN_BEAN(TFeeWaterStats)
TAVORIN_PLAIN_BEAN(TFeeRainwaterKind)
TAVORIN_PLAIN_BEAN(TRainwaterKindFee)
TAVORIN_PLAIN_BEAN(TFeeRainwaterArea)
TAVORIN_PLAIN_BEAN(TFeeRainwaterToPeriod)
TAVORIN_PLAIN_BEAN(TFeeSludge)
TAVORIN_PLAIN_BEAN(TFeeSludgeUse)
TAVORIN_PLAIN_BEAN(TFeeSludgeSubstance)
TAVORIN_PLAIN_BEAN(TFeeSludgeStats)

class TFeeSubstance : public TBean
{
public:
    TFixedText<5> code;
    QString description;
    int parent_id = 0;

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override;
    // By the codes' numeric values, then parent id, then description.
    static int Compare(const TFeeSubstance &a, const TFeeSubstance &b);
};
TAVORIN_BEAN_TYPES(TFeeSubstance)

class TFeeSubstanceGroup : public TBean
{
public:
    QString name;
    QString description;

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override { return name; }
    // By id, ids 130150 to 130154 counting as id + 100.
    static int Compare(const TFeeSubstanceGroup &a, const TFeeSubstanceGroup &b);
};
TAVORIN_BEAN_TYPES(TFeeSubstanceGroup)

class TFeeReceiver : public TBean
{
public:
    QString name;
    QString address;

    QString GetDescription() const override { return address; }
    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeReceiver)

// ================================================================ packaging

TAVORIN_PLAIN_BEAN(TAgreement)
TAVORIN_PLAIN_BEAN(TAgreementListForEdit)
TAVORIN_PLAIN_BEAN(TPackCampaign)
TAVORIN_PLAIN_BEAN(TPackSettings)
TAVORIN_PLAIN_BEAN(TPackCard)
TAVORIN_PLAIN_BEAN(TPackCardElement)
TAVORIN_PLAIN_BEAN(TPackCardType)
TAVORIN_PLAIN_BEAN(TPackFee)
TAVORIN_PLAIN_BEAN(TPackDpo)
TAVORIN_PLAIN_BEAN(TPackDpoElement)
TAVORIN_PLAIN_BEAN(TPackRecycled)
TAVORIN_PLAIN_BEAN(TPackOsop1Element)
TAVORIN_PLAIN_BEAN(TPackProductElement)
TAVORIN_PLAIN_BEAN(TPackStats)
TAVORIN_PLAIN_BEAN(TProdStatsElement)

// ================================================================ invoices

TAVORIN_PLAIN_BEAN(TInvoice)
TAVORIN_PLAIN_BEAN(TInvoiceElement)
TAVORIN_PLAIN_BEAN(TVatRate)
TAVORIN_PLAIN_BEAN(TVatEx)
TAVORIN_PLAIN_BEAN(TVatGtu)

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

    static int Compare(const TInvoicePaymentType &a, const TInvoicePaymentType &b);
};
TAVORIN_BEAN_TYPES(TInvoicePaymentType)

// ================================================================ statistics rows

TAVORIN_PLAIN_BEAN(TCommuneStats)
TAVORIN_PLAIN_BEAN(TAllPlantStats)
TAVORIN_PLAIN_BEAN(TPlantStats)
TAVORIN_PLAIN_BEAN(TPlantStats2)
TAVORIN_PLAIN_BEAN(TPlantStats3)
TAVORIN_PLAIN_BEAN(TPlantStats4)
TAVORIN_PLAIN_BEAN(TAllContrahStats)
TAVORIN_PLAIN_BEAN(TContrahStats)
TAVORIN_PLAIN_BEAN(TContrahentPszokStats)
TAVORIN_PLAIN_BEAN(TContrahentDecisionStats)
TAVORIN_PLAIN_BEAN(TOZBStats)
TAVORIN_PLAIN_BEAN(TKezseieStats)

// A statistics row of one waste code.
class TStats : public TBean
{
public:
    TWasteCodePtr wastecode;
};
TAVORIN_BEAN_TYPES(TStats)

#define TAVORIN_STATS_BEAN(T)                                                                                          \
    class T : public TStats                                                                                            \
    {                                                                                                                  \
    };                                                                                                                 \
    TAVORIN_BEAN_TYPES(T)

TAVORIN_STATS_BEAN(TWasteStats)
TAVORIN_STATS_BEAN(TProducedStats)
TAVORIN_STATS_BEAN(TRecycledStats)
TAVORIN_STATS_BEAN(TDisposedStats)
TAVORIN_STATS_BEAN(TCollectedStats)
TAVORIN_STATS_BEAN(TGivenStats)
TAVORIN_STATS_BEAN(TCommunalComMainStats)
TAVORIN_STATS_BEAN(TCommunalPszokMainStats)
TAVORIN_STATS_BEAN(TCommunalReceivedStats)
TAVORIN_STATS_BEAN(TCommunalBdoStats)
TAVORIN_STATS_BEAN(TCommunalMovedForProcessingInStats)
TAVORIN_STATS_BEAN(TCommunalMovedForProcessingOutStats)
TAVORIN_STATS_BEAN(TCommunalCollected200301Stats)
TAVORIN_STATS_BEAN(TCommunalGivenStats)
TAVORIN_STATS_BEAN(TCommunalGiven200301Stats)
TAVORIN_STATS_BEAN(TZseieGlobalStats)
TAVORIN_STATS_BEAN(TZseieEvidenceStats)
TAVORIN_STATS_BEAN(TZseieZpZseieGlobalStats)
TAVORIN_STATS_BEAN(TZseieZpZseieReceivedStats)
TAVORIN_STATS_BEAN(TZseieZpZseieProcessedStats)
TAVORIN_STATS_BEAN(TZseieZpZseieProducedStats)
TAVORIN_STATS_BEAN(TZseieZpZseieGivenStats)
TAVORIN_STATS_BEAN(TZseieCommunalStats)

// ================================================================ alerts

class TAlert : public TBean
{
public:
    QString Text; // the alert's one-line text
};
TAVORIN_BEAN_TYPES(TAlert)

class TKeoElemAlert : public TAlert
{
};
TAVORIN_BEAN_TYPES(TKeoElemAlert)

class TStockAlert : public TAlert
{
};
TAVORIN_BEAN_TYPES(TStockAlert)

class TKpoContrahentAlert : public TAlert
{
};
TAVORIN_BEAN_TYPES(TKpoContrahentAlert)

// ================================================================ plain objects (no beans)
// Declared empty until the layer that fills one of them defines it (and
// removes it here).

class TWastecodeCommune
{
};
class TDepartmentCommune
{
};
class TBdoUpdateProgres
{
};
class TDoseReport
{
};
class TWasteCodeSearchFilter
{
};
class TSubSearchFilter
{
};
class TWasteMovingCatalogSearchFilter
{
};
class TZseieSearchFilter
{
};
class TKeoBilansData
{
};
class TKezseieBilansData
{
};
// A person known from the department's metal-scrap receipt forms.
class TFPomPerson
{
public:
    TFixedText<100> surname;
    TFixedText<13> pesel;
    TFixedText<50> document_number;
    TFixedText<255> address1;
    TFixedText<255> address2;
};
class TKpoSearchResult
{
};

// The product chooser's criteria.
class TProductFilter
{
public:
    bool only_weighed = false;
    bool second_flag = false; // set by callers, not read by the product list
    bool only_zseie = false;
    bool only_scrap = false;
    bool only_material = false;
    TWasteCodePtr wastecode;
    int product_type = 255; // 255: any

    // The four flags off, no waste code, any type; the raw-material flag stays.
    void ClearCriteria();
};
