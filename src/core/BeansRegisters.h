#pragma once

// Beans: register cards and their entries.

#include "BeanBase.h"

// ================================================================ register cards and entries

class TKeo : public TBean
{
public:
    TKeo() = default;
    TKeo(const TKeo &) = default;
    TKeo(TKeo &&) = default;
    TKeo &operator=(const TKeo &) = default;
    TKeo &operator=(TKeo &&) = default;
    // Its listed entries that outlive it keep a copy of it.
    ~TKeo() override;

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
    // Its create in BDO went unanswered: BDO may hold it; cleared once linked.
    bool bdo_create_unanswered = false;
    bool is_ex = false;
    QString ex_description;
    double initial_mass = 0;
    TCommuneInfoPtr commune_info;
    int activity_mode = 0;   // where the activity flags came from (0..3)
    TKeoElementList entries; // the live entries, filled by the card's content load (ListKeoEntries)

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

// The card of an entry. A card holds its listed entries, so an entry listed
// in a card's content refers to that card without owning it: a card and its
// entries would otherwise keep each other alive for good. A card set any
// other way is held. A listed entry that outlives its card takes a copy of
// the card's values (~TKeo), so whoever keeps an entry still gets its card.
// Read from a row, it holds the card's id alone until it is used as a card
// (as `TBeanRef` does).
class TKeoRef
{
public:
    TKeoRef() = default;
    TKeoRef(std::nullptr_t) {}
    TKeoRef(TKeoPtr card) : m_held(std::move(card)) {}
    TKeoRef(const TKeoRef &other);
    TKeoRef(TKeoRef &&other) noexcept
        : m_held(std::move(other.m_held)), m_listedIn(std::move(other.m_listedIn)), m_card(other.m_card),
          m_id(std::exchange(other.m_id, 0))
    {}
    TKeoRef &operator=(const TKeoRef &other);
    TKeoRef &operator=(TKeoRef &&other) noexcept
    {
        m_held = std::move(other.m_held);
        m_listedIn = std::move(other.m_listedIn);
        m_card = other.m_card;
        m_id = std::exchange(other.m_id, 0);
        return *this;
    }
    // Setting the card the entry is listed in leaves it listed.
    TKeoRef &operator=(TKeoPtr card);
    TKeoRef &operator=(std::nullptr_t) { return *this = TKeoPtr(); }

    TKeo *get() const
    {
        if (m_id != 0)
            MakeCard();
        return m_held ? m_held.get() : (m_listedIn.expired() ? nullptr : m_card);
    }
    TKeo *operator->() const { return get(); }
    TKeo &operator*() const { return *get(); }
    explicit operator bool() const { return m_id != 0 || get() != nullptr; }
    operator TKeoPtr() const
    {
        if (m_id != 0)
            MakeCard();
        return m_held ? m_held : m_listedIn.lock();
    }
    friend bool operator==(const TKeoRef &a, const TKeoPtr &b) { return a.get() == b.get(); }

    // The card of that id, its bean not made yet; 0 is none.
    void SetId(int id);
    // The card's id without making its bean; 0 for none.
    int Id() const;

    // The entry is listed in the card's content.
    void ListIn(const TKeoPtr &card);
    bool IsListedIn(const TKeo *card) const { return !m_held && m_id == 0 && m_card == card && card; }
    // The entry leaves its card's list but may outlive the card: it holds it.
    void Hold();

private:
    void MakeCard() const;

    mutable TKeoPtr m_held;
    std::weak_ptr<TKeo> m_listedIn;
    TKeo *m_card = nullptr; // the card it is listed in, while m_listedIn lives
    mutable int m_id = 0;   // of the card whose bean is not made yet
};

inline int IdOf(const TKeoRef &card)
{
    return card.Id();
}

// Makes the entries the card's content: each refers to the card without
// owning it, and the entries listed before that are kept elsewhere hold it.
void ListKeoEntries(const TKeoPtr &card, TKeoElementList entries);

class TKeoElement : public TBean
{
public:
    // Columns of "keo_element"; a reference the entry lacks is stored as NULL.
    QDateTime date;
    double produced_mass = 0;
    double dry_produced_mass = 0;
    double community_mass = 0;
    double dry_community_mass = 0;
    double given_mass = 0;
    double dry_given_mass = 0;
    TBeanRef<TKpo> kpo;
    TBeanRef<TFpom> fpom;                  // written at the insert only
    TBeanRef<TPszokCollect> pszok_collect; // written at the insert only
    TKeoRef keo;
    TBeanRef<TRecyclingMethod> recycling_method;
    TBeanRef<TPlant> plant;
    TBeanRef<TDisposalMethod> disposal_method;
    TBeanRef<TPartNr> part_nr;
    double received_mass = 0;
    double dry_received_mass = 0;
    TFixedText<255> received_card;
    double parts_mass = 0;
    double manage_mass = 0;
    double dry_manage_mass = 0;
    int type = 0;        // entry kind 1..22
    int method_type = 0; // processing: 0 recovery, else disposal
    TBeanRef<TDecree> decree;
    int purpose = 0;
    TBeanRef<TCommune> commune;
    int commune_type = 0;
    TBeanRef<TCommune> pgo_commune;
    TBeanRef<TPoviat> pgo_poviat;
    TBeanRef<TVoivodship> pgo_voivodship;
    bool pgo = false;
    TBeanRef<TContrahent> contrahent;
    TBeanRef<TContrahentDep> contrahent_dep;
    bool bio = false;
    bool include_in_ook = false;
    TBeanRef<TDepartment> department; // the other department of a move
    TBeanRef<TKeoElement> moved_to;   // written at the insert only, like the two below
    TBeanRef<TKezseieElement> moved_to_kezseie_coll;
    bool moved_to_zseie = false;
    double waste_value = 0;
    TFixedText<100> waste_origin;
    TFixedText<255> comment;
    int commune_kind = 0;
    TFixedText<15> month;
    bool monthly = false;
    TFixedText<30> part;
    TBeanRef<TKeoElement> communal_managed;
    bool connected = false; // written at the insert only
    int connected_type = 0; // written at the insert only; 1 a communal card
    double percent = 0;
    double dry_percent = 0;
    TBeanRef<TProcessingScheme> scheme;
    bool communal_stored = false;
    int collected_from = 0;
    int produced_type = 0; // 3 made by a recovery, 4 by a disposal processing entry
    double unit_price = 0;
    bool own_processing = false;
    TBeanRef<TKeoElement> cfsg_processing_element;
    bool car_battery = false;
    bool battery_from_owner = false;
    TBeanRef<TKeoElement> car_processing;
    TBeanRef<TUser> created_by; // written at the insert only
    bool has_warehouse_document_element = false;
    bool bdo_synchronized = false;
    int entry_status = 0;
    // Read only.
    int movement_status = 0;
    int bdo_keo_element_id = 0;
    int bdo_keok_element_id = 0;
    TZseiePtr zseie;
    int car_id = 0; // the vehicle accepted on the entry

    // What hangs on the entry, stored with it.
    TZseieElementList zseie_elements;
    TCommunalElementList communal_elements;
    TCommunalSortingList communal_sortings;
    TCommunalSortingPtr produced_from_sorting; // the sorting result the entry was made from
    TKeoElementList produced_entries;          // kind-1 entries of its part number
    TCarPtr car;
    // Its own warehouse line (what it takes into or out of a warehouse) and
    // the products its processing batch made (origin 9).
    TWarehouseDocumentElementPtr warehouse_element;
    TWarehouseDocumentElementList product_elements;

    // The entry's waste code: its card's, or for a produced entry of a batch
    // the code of the card it will stand on (NeedsNewCard: the processing's
    // save makes that card; a shipment's save that of its lines).
    TWasteCodePtr WasteCode;
    bool NeedsNewCard = false;

    // Texts of the card's list.
    QString commune_text;
    QString contrahent_text;
    QString plant_text;
    TFixedText<30> given_card;
    QString bdo_ids;
    bool has_disposal_method = false;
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

    // The columns the BDO register screens write (the register screens write
    // the same row through TKeoElement).
    TKeoPtr keo;
    int produced_type = 0; // 3 made by processing in an installation, 4 outside one
    int collected_exempt_type = 0;
    int management_type = 0;
    double produced_mass = 0;
    double dry_produced_mass = 0;
    double dry_received_mass = 0;
    double dry_given_mass = 0;
    double manage_mass = 0;
    double dry_manage_mass = 0;
    double percent = 0;
    double dry_percent = 0;
    bool loss_of_waste_status = false;
    double loss_of_waste_status_mass = 0;
    TFixedText<255> loss_of_waste_status_type;
    TFixedText<255> comment;
    TFixedText<255> plant_name;
    TFixedText<100> waste_origin;
    double waste_value = 0;
    int entry_status = 0;
    bool bdo_synchronized = false;
    bool connected = false; // written at the insert only, like connected_type
    int connected_type = 0;
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    TDecreePtr decree;
    TProcessingSchemePtr scheme;
    TNewPartNrPtr part_nr;
    TCommunePtr commune;
    TVoivodshipPtr pgo_voivodship;
    TPoviatPtr pgo_poviat;
    TCommunePtr pgo_commune;
    TZseiePtr zseie;
    TPszokCollectPtr pszok_collect;
    TFpomPtr fpom;             // written at the insert only, like the two below
    TDepartmentPtr department; // the other department of a move
    TNewKeoElementPtr moved_to;
    TContrahentPtr contrahent;
    TContrahentDepPtr contrahent_dep;
    TBdoKeoElementPtr bdo_keo_element;
    TBdoKeokElementPtr bdo_keok_element;
    TNewKeoElementAbroadPtr abroad;
    TWarehouseDocumentElementPtr warehouse_element;
    // The other produced entries of its part number, stored with it.
    TNewKeoElementList produced_entries;
    // A produced entry of a processing being edited: its waste code (its
    // card's, or the code of the card the processing's save makes for it).
    TWasteCodePtr WasteCode;
    bool NeedsNewCard = false;

    // Filled by the list reads (the card's entries, export and import lists).
    QString bdo_ids; // the BDO KEO entry's id followed by the BDO KEOK entry's
    TFixedText<50> given_card;
    TFixedText<50> received_card;
    TFixedText<50> bdo_card_number; // the card of a BDO KEOK entry
    bool bdo_kpo_is_ex = false;
    QString commune_text;
    QString plant_shortname;
    bool has_kpo = false;
    bool has_abroad = false;

    // Keeps the mass in the field that the entry's type uses.
    void SetTypeMass(double mass);
    // Oldest first by whole days of the entry date.
    static int CompareByDate(const TNewKeoElement &a, const TNewKeoElement &b);
    // The same by the transport date where it is set, else the entry date.
    static int CompareByTransportDate(const TNewKeoElement &a, const TNewKeoElement &b);
};

class TNewKeoElementAbroad : public TBean
{
public:
    TBdoCountryPtr country;
    TFixedText<255> city;
    TFixedText<255> postal_code;
    TFixedText<255> street;
    TFixedText<255> house_nr;
    TFixedText<255> flat_nr;
    int transport_type = 0;
    bool is_recycling = false;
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

// The opening balance of a waste code in a department at a date.
class TBalance : public TBean
{
public:
    double opening_balance = 0; // Mg
    TDepartmentPtr department;
    TWasteCodePtr wastecode;
    QDate date;
    // The balance screen's figures: one per period of `periods`, then the
    // stock at the chosen date (not stored).
    std::vector<double> values;
    TPeriodList periods;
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
    QDateTime date;
    TDepartmentPtr department;
    TPeriodPtr period;
    int method_type = 0; // 0 in an installation, else outside installations
    int processing_type = 0;
    TDecreePtr decree;
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;

    QString GetDisplayName() const override;
};
TAVORIN_BEAN_TYPES(TNewPartNr)

class TKezseie : public TBean
{
public:
    TKezseie() = default;
    TKezseie(const TKezseie &) = default;
    TKezseie(TKezseie &&) = default;
    TKezseie &operator=(const TKezseie &) = default;
    TKezseie &operator=(TKezseie &&) = default;
    // Its listed entries keep its id (TKezseieRef).
    ~TKezseie() override;

    TFixedText<30> number;
    TWasteCodePtr wastecode;
    TDepartmentPtr department;
    TPeriodPtr period;
    bool produce = false;
    bool collect = false;
    bool recycle = false;
    bool dispose = false;
    bool bdo_synchronized = false;
    // Its create in BDO went unanswered: BDO may hold it; cleared once linked.
    bool bdo_create_unanswered = false;
    TBdoKezPtr bdo_kez;
    QString bdo_id;
    int activity_mode = 0; // where the activity flags came from (0..3)
    // The live entries, filled with the activities on request.
    TKezseieElementList collected_entries;
    TKezseieManagedList managed_entries;

    QString GetDisplayName() const override;
    QString EffectiveNumber() const;
    // The BDO id of the linked BDO card's part for the equipment group of
    // the entry (groups 1 to 6); empty without a linked card.
    QString BdoGroupId(const TZseie &equipment) const;
};

// The card of a KEZSEiE entry. A card holds the entries listed in it, so such
// an entry refers to its card without owning it (the two would otherwise keep
// each other alive); a card set any other way is held. The card's id is kept,
// so an entry that outlives the card it was listed in is still written with it.
class TKezseieRef
{
public:
    TKezseieRef() = default;
    TKezseieRef(std::nullptr_t) {}
    TKezseieRef(TKezseiePtr card) : m_held(std::move(card)) {}
    TKezseieRef &operator=(TKezseiePtr card)
    {
        m_held = std::move(card);
        m_listedIn.reset();
        m_card = nullptr;
        m_id = 0;
        return *this;
    }
    TKezseieRef &operator=(std::nullptr_t) { return *this = TKezseiePtr(); }

    // The entry is listed in the card.
    void ListIn(const TKezseiePtr &card);
    // The card that goes is the one the entry is listed in: its id stays.
    void CardGone(const TKezseie *card, int id);
    TKezseiePtr lock() const { return m_held ? m_held : m_listedIn.lock(); }
    // The card's id, also after the card it is listed in is gone; 0 for none.
    int Id() const;
    explicit operator bool() const { return Id() != 0 || lock(); }

private:
    TKezseiePtr m_held;
    std::weak_ptr<TKezseie> m_listedIn;
    const TKezseie *m_card = nullptr; // the card it is listed in
    int m_id = 0;                     // that card's id once it is gone
};

// An equipment entry of a KEZSEiE card as the local register keeps it
// ("kezseie_collected").
class TKezseieElement : public TBean
{
public:
    TKezseieRef kezseie;
    QDateTime date;
    double mass = 0;
    int type = 0;        // 1, 2 received, 3 transferred, 4 processed, 11 moved in
    int zseie_type = 0;  // 0 from another collector, 1 from the user of the equipment
    int method_type = 0; // processing: 0 in an installation, 1 outside installations
    TPartNrPtr part_nr;
    TDecreePtr decree;
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    TProcessingSchemePtr scheme;
    TKpoPtr kpo;
    bool monthly = false;
    TFixedText<15> month;
    int purpose = 0;
    TFixedText<20> received_card;
    TDepartmentPtr department; // the other department of a move
    TFixedText<40> part;
    int bdo_id = 0;
    TWarehouseDocumentElementPtr warehouse_element;

    // What hangs on the entry, stored with it.
    TZseieElementList zseie_elements;
    TKezseieManagedList produced_entries; // type-5 waste entries of its part number
    TKezseieManagedPtr reused_equipment;  // type 8 of its part number
    TKezseieManagedPtr reused_parts;      // type 9 of its part number
    // Equipment or parts for reuse taken into a warehouse (origin 28) from its part number.
    TWarehouseDocumentElementList reuse_elements;
};

// A waste entry of a KEZSEiE card as the local register keeps it
// ("kezseie_managed").
class TKezseieManaged : public TBean
{
public:
    TKezseieRef kezseie;
    QDate date;
    int type = 0; // 5 produced, 6 recovery, 7 disposal, 8, 9 for reuse, 10 handed over
    int kind = 0; // derived on load: 0 for type 6, 1 for type 7
    double produced_mass = 0;
    double given_mass = 0;
    double managed_mass = 0;
    double parts_mass = 0;
    double percent = 0;
    double dry_percent = 0;
    // Kept in memory only: produced waste (5) and processing (6, 7).
    double dry_mass = 0;
    TWasteCodePtr wastecode;
    TPartNrPtr part_nr;
    TKpoPtr kpo;
    TPlantPtr plant;
    TDecreePtr decree;
    TProcessingSchemePtr scheme;
    int method_type = 0;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    TZseieElementPtr zseie_element; // its WEEE line
    int produced_type = 0;          // type 5: 3 in an installation, 4 outside installations
    TWarehouseDocumentElementPtr warehouse_element;
    // KEO entries produced (type 1) of its part number.
    TKeoElementList keo_entries;
};

// A stock line of produced waste per BDO card and equipment group.
class TKezseieStock : public TBean
{
public:
    TFixedText<255> card_number; // the BDO card's number; empty without one
    TZseiePtr zseie;
    TWasteCodePtr wastecode;
    double mass = 0;
};

// An equipment entry as the BDO screens keep it.
class TNewKezZseieElement : public TBean
{
public:
    TKezseiePtr kezseie;
    QDateTime date;
    double mass = 0;
    int type = 0;
    TZseiePtr zseie;
    int zseie_origin = 0;
    int zseie_type = 0;
    int method_type = 0;
    TPartNrPtr part_nr;
    TDecreePtr decree;
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    TProcessingSchemePtr scheme;
    TCommunePtr commune;
    TFixedText<255> comment;
    TFixedText<255> plant_name;
    int entry_status = 0;
    bool bdo_synchronized = false;
    TBdoKezZseieElementPtr bdo_kez_zseie_element; // only its id
    // The waste entries of type 5 of its part number, stored with it.
    TNewKezManagedElementList produced_entries;
    // Texts of the card's list.
    QString bdo_id_ke; // of the linked BDO entry
    QString bdo_card_number;
    QString commune_text;
    QString part;
};

// A waste entry as the BDO screens keep it.
class TNewKezManagedElement : public TBean
{
public:
    TKezseiePtr kezseie;
    QDate date;
    TWasteCodePtr wastecode;
    int type = 0;
    double produced_mass = 0;
    double given_mass = 0;
    double parts_mass = 0; // the list's only
    // Produced waste of a processing entry: its dry mass, its dry-mass share
    // (%) and its share of the batch (%; 0 once its mass was set by hand, so
    // it no longer follows the processed mass).
    double produced_dry_mass = 0;
    double dry_percent = 0;
    double percent = 0;
    TZseiePtr zseie;
    TPartNrPtr part_nr;
    TFixedText<255> comment;
    int entry_status = 0;
    bool bdo_synchronized = false;
    TBdoKezManagedElementPtr bdo_kez_managed_element; // only its id
    // Texts of the card's list.
    QString bdo_id_ke; // of the linked BDO entry
    QString bdo_kpo_number;
};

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
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    int activity_mode = 0;       // where the activity flags came from (0..3)
    TKepCollectedList collected; // live entries, by date
    TKepManagedList managed;
};
TAVORIN_BEAN_TYPES(TKep)

// Vehicles taken in on a card.
class TKepCollected : public TBean
{
public:
    QDateTime date;
    int type = 0; // kind of intake, fixed at the insert
    double mass = 0;
    int car_count = 0;
    TFixedText<30> kpo_number; // the transfer card's or document's number
    TKepPtr kep;
    TKpoPtr kpo; // saved before the entry when present
    TCarList cars;
};
TAVORIN_BEAN_TYPES(TKepCollected)

// Waste produced, parts taken or waste given away on a card.
class TKepManaged : public TBean
{
public:
    QDateTime date;
    double managed_mass = 0;
    double produced_mass = 0;
    double parts_mass = 0; // parts taken for reuse
    TWasteCodePtr wastecode;
    TKepPtr kep;
    TKpoPtr kpo; // fixed at the insert
    TRecyclingMethodPtr recycling_method;
    int type = 0; // 4 production; a vehicle owns its kind-4 entries and one kind-7 entry
    double produced_dry_mass = 0;
    TDisposalMethodPtr disposal_method;
    double mass_percent = 0;
    double dry_mass_percent = 0;
    TProcessingSchemePtr scheme;
    int part_id = 0;
    int processing_type = 0;
    int recycling_type = 0;
    TCarPtr car;
    double given_mass = 0;
    bool has_warehouse_document_element = false;
    // What it takes out of a warehouse (a shipment's line), stored with it.
    TWarehouseDocumentElementPtr warehouse_element;
    // Of the transfer card, for the card's list.
    bool monthly = false;
    QString month;
    QString kpo_number_text;
};

class TCar : public TBean
{
public:
    bool dismantled = false;
    TKepManagedList parts;      // parts and produced entries of its dismantling
    TKeoElementPtr keo_element; // the KEO entry the vehicle was accepted on
    TKepCollectedPtr kep_collected;
    TFixedText<255> vin_number;
    double mass = 0;
    double own_mass = 0;
    TFixedText<20> reg_number;
    TFixedText<30> reg_document;
    TFixedText<30> mark;
    TFixedText<30> mark_type;
    TFixedText<30> model;
    TFixedText<5> sign;
    TFixedText<30> car_document;
    int license_count = 0;
    int produced = 0;
    bool complete = false;
    TFixedText<30> doc_number;
    int car_from = 0;
    int car_type = 0;
    bool invalidate_reg_document = false;
    bool invalidate_car_document = false;
    bool dry = false;
    TFixedText<255> comment;
    TPlantPtr plant;
    TRecyclingMethodPtr recycling_method;
    QDateTime date;
    TDepartmentPtr department; // fixed at the insert, like the three below
    TPeriodPtr period;
    bool parts_only = false;
    bool persons_as_contrahent = false;
    TCarPersonList owners;           // by their position lp
    TCarPersonPtr authorised_person; // none when the vehicle has none
    TKepManagedPtr kind7_managed;    // at most one; `parts` holds the kind-4 entries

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

// The composition of a sewage sludge, on its card and on each of its tests.
class TKekosComposition
{
public:
    double ph = 0;
    double dry_mass = 0; // per cent
    double organic_substances = 0;
    double nitrogen_generic = 0;
    double nitrogen_ammonium = 0;
    double phosphorus_generic = 0;
    double calcium = 0;
    double magnesium = 0;
    int parasites = 0;
    int salmonella = 0; // 0 "wyizolowano", 1 "nie wyizolowano"
    int waste_form = 0; // 0 "płynna", 1 "ziemista", 2 "mazista"
    double cadmium = 0; // mg per kg of dry mass, like the other metals
    double copper = 0;
    double nickel = 0;
    double lead = 0;
    double zinc = 0;
    double mercury = 0;
    double chrome = 0;
};

// A sewage-sludge card of a waste code and year.
class TKekos : public TBean, public TKekosComposition
{
public:
    TFixedText<30> number;
    TWasteCodePtr wastecode; // fixed at the insert, like department and period
    TDepartmentPtr department;
    TPeriodPtr period;
    TFixedText<255> treatment_type;
    bool treatment_fermentation = false;
    bool treatment_drying = false;
    bool treatment_dehydration = false;
    bool treatment_composting = false;
    bool treatment_hygienisation = false;
    bool treatment_other = false;
    TKekosElementList elements;
    TKekosProbeList probes;

    QString GetDisplayName() const override { return number; }
};
TAVORIN_BEAN_TYPES(TKekos)

// A test of the sludge of a card.
class TKekosProbe : public TBean, public TKekosComposition
{
public:
    QDateTime date;
    TFixedText<100> number;
    TKekosPtr kekos;

    QString GetDisplayName() const override { return number; }
};
TAVORIN_BEAN_TYPES(TKekosProbe)

// An entry of a sewage-sludge card: sludge produced (type 1) or applied or
// handed over (type 2).
class TKekosElement : public TBean
{
public:
    QDateTime date;
    double produced_mass = 0;
    double dry_produced_mass = 0;
    double manage_mass = 0;
    double dry_manage_mass = 0;
    int purpose = 0;
    int reclamation = 0;
    int type = 0; // fixed at the insert, like the card
    TKekosPtr kekos;
    TContrahentPtr contrahent;
    TSoilPtr soil;
    TKekosProbePtr kekos_probe;
    TKpoPtr kpo;
    TSoilProbePtr soil_probe;
    bool monthly = false;
    TFixedText<15> month;
};
TAVORIN_BEAN_TYPES(TKekosElement)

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

// A liquid-waste card of a commune, department and period.
class TOzb : public TBean
{
public:
    TFixedText<30> number;
    TFixedText<255> comment;
    TDepartmentPtr department;
    TCommunePtr commune;
    TPeriodPtr period;
    TOzbElementList elements;

    QString GetDisplayName() const override { return number; }
};
TAVORIN_BEAN_TYPES(TOzb)

// A collection or hand-over entry of a liquid-waste card.
class TOzbElement : public TBean
{
public:
    TOzbPtr ozb;
    TContrahentPtr contrahent;
    TContrahentPtr catchment; // the receiving plant
    TAgglomerationPtr agglomeration;
    QDate date;
    int type = 0;
    int kind = 0;
    double mass = 0;
    // Texts of the list.
    QString contrahent_name;
    QString catchment_name;
    QString agglomeration_name;
};
TAVORIN_BEAN_TYPES(TOzbElement)

// An equipment line of a register entry (or of a KEZSEiE entry).
class TZseieElement : public TBean
{
public:
    TKeoElementPtr keo_element; // fixed at the insert, like kezseie_collected
    TBeanPtr kezseie_collected;
    TZseiePtr zseie;
    int zseie_type = 0; // 0 from households, 1 from other users
    double mass = 0;
    int proceeding = 0; // 0 own processing, 1 handed to another plant
    bool has_warehouse_document_element = false;
    bool has_warehouse_document_elem_to = false;
    TWarehouseDocumentElementPtr warehouse_element;    // the source line of its movement
    TWarehouseDocumentElementPtr warehouse_element_to; // the target line of a move (origin 13)
};
TAVORIN_BEAN_TYPES(TZseieElement)

// The stock of one ZSEiE group: its opening stock (filled only when one waste
// code was asked) and, per period of the cached list, the net movement and
// the period itself (none when the group did not move in it).
class TZseieBalanceStat : public TBean
{
public:
    TZseiePtr zseie;
    double balance = 0; // Mg
    double opening_balance = 0;
    QDate opening_date; // none when not filled
    std::vector<double> masses;
    TPeriodList periods;
};
TAVORIN_BEAN_TYPES(TZseieBalanceStat)

// ================================================================ captions

// "NS - ..." .. "DA - ..." for statuses 0..8, else empty.
QString EntryStatusCodeCaption(int status);
