#pragma once

// Beans: environmental fees.

#include "BeanBase.h"

// ================================================================ environmental fees

// A regional water authority.
class TFeeRzgw : public TBean
{
public:
    int rzgw_id = 0; // its number, the column "id"; the bean's own Id stays 0
    TFixedText<20> name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeRzgw)

// A fuel of vehicles and machines, with its litres-to-megagrams factor.
class TMobileFuel : public TBean
{
public:
    QString description;
    double conversion = 0;

    QString GetDisplayName() const override { return description; }
};
TAVORIN_BEAN_TYPES(TMobileFuel)

// An engine class of vehicles: the headings (level 0) and the classes beneath.
class TMobileEngine : public TBean
{
public:
    QString name; // the column "description"
    int level = 0;
    int parent_id = 0;
    bool selectable = false;
    QString long_desc;
    QString number;
    QString annotation;
    TMobileFuelList fuels; // the fuels the class may burn

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TMobileEngine)

// A vehicle or machine of a company.
class TMobile : public TBean
{
public:
    TFixedText<30> name;
    TFixedText<9> registration_number;
    TMobileEnginePtr engine;
    TMobileFuelList fuels; // the fuels it burns with its engine class
    TCompanyPtr company;
    QDate start_date;
    QDate end_date; // invalid: open

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TMobile)

// The fee rate of a fuel burnt in an engine class in a period.
class TMobileFuelFee : public TBean
{
public:
    TMobileEnginePtr engine;
    TMobileFuelPtr fuel;
    TPeriodPtr period;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TMobileFuelFee)

// What a vehicle burnt of one fuel in a period or half-year, and its fee.
class TMobileData : public TBean
{
public:
    TPeriodPtr period;
    int semester = 0;
    TMobilePtr mobile;
    TMobileEnginePtr engine;
    TMobileFuelPtr fuel;
    double expend = 0;    // litres
    double converted = 0; // megagrams
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TMobileData)

// A dated fuel intake of a vehicle.
class TMobileFuelUsed : public TBean
{
public:
    TMobilePtr mobile;
    bool deleted = false;
    TPeriodPtr period;
    TMobileFuelPtr fuel;
    QDateTime date;
    double expend = 0;
    double cf_price = 0;
    TFixedText<255> comment;
};
TAVORIN_BEAN_TYPES(TMobileFuelUsed)

// A boiler kind: fuel, boiler and power range, in a tree.
class TCauldronKind : public TBean
{
public:
    int parent_id = 0;
    int level = 0;
    bool selectable = false;
    QString description;
    QString short_desc;
    bool mg = false; // fuel in megagrams, else in cubic metres

    QString GetDisplayName() const override { return description; }
};
TAVORIN_BEAN_TYPES(TCauldronKind)

// A boiler (or several identical ones) of a company.
class TCauldron : public TBean
{
public:
    QString name;
    TCompanyPtr company;
    TDepartmentPtr department;
    TCauldronKindList kinds;
    QDate start_date;
    QDate end_date; // invalid: open
    int quantity = 1;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TCauldron)

// The fee rate of a boiler kind in a period.
class TCauldronKindFee : public TBean
{
public:
    TCauldronKindPtr kind;
    TPeriodPtr period;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TCauldronKindFee)

class TCauldronData : public TBean
{
public:
    TPeriodPtr period;
    int semester = 0;
    TCauldronPtr cauldron;
    TCauldronKindPtr kind;
    double expend = 0;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TCauldronData)

class TCauldronFuelUsed : public TBean
{
public:
    TCauldronPtr cauldron;
    bool deleted = false;
    TPeriodPtr period;
    TCauldronKindPtr kind;
    QDate date; // the column is a day
    double expend = 0;
    TFixedText<255> comment;
};
TAVORIN_BEAN_TYPES(TCauldronFuelUsed)

// A device that lowers a source's emission.
class TFeePlantDevice : public TBean
{
public:
    std::weak_ptr<TFeePlantSource> source;
    TFixedText<255> name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeePlantDevice)

// A substance line of an emission source or of a substance group.
class TFeeEmittedSubstance : public TBean
{
public:
    TFeeSubstancePtr substance;
    TFeePlantDevicePtr device;
    std::weak_ptr<TFeePlantSource> source;
    TFeeSubstanceGroupPtr group;
    double rate = 0;
    TFixedText<255> rate_description;
    double efficacy = 0;
    bool ash = false;
    bool sulfur = false;
    bool calorific = false;
    double calorific_rate = 0;
};
TAVORIN_BEAN_TYPES(TFeeEmittedSubstance)

// A dated quantity used by an installation as a whole or by one source.
class TFeePlantUse : public TBean
{
public:
    double mass = 0;
    QDate date; // the column is a day
    int decision = 0;
    TFeePlantSourcePtr source;
    TFeePlantPtr plant;
    TFixedText<100> comment;
};
TAVORIN_BEAN_TYPES(TFeePlantUse)

// An emission source of a fee installation.
class TFeePlantSource : public TBean
{
public:
    std::weak_ptr<TFeePlant> plant;
    TFixedText<255> name;
    TFixedText<10> entity;
    double mass = 0;
    double mass_no_decision = 0;
    TFixedText<100> comment;
    bool combustion = false;
    TFeeEmittedSubstanceList substances;
    TFeePlantDeviceList devices;
    double ash = 0;
    double sulfur = 0;
    int fuel_type = 0;
    double calorific_value = 0;
    double density = 0;
    double flammable = 0;
    TFeeSubstanceGroupPtr group;
    TFeePlantUseList uses;

    QString GetDisplayName() const override { return name; }
};

// An installation of the air fees, of kind 0, 1 or 2.
class TFeePlant : public TBean
{
public:
    TFixedText<255> name;
    TCompanyPtr company;
    TDepartmentPtr department;
    bool decision_required = false;
    int semester = 0;
    TPeriodPtr period;
    TFixedText<10> entity;
    double mass = 0;
    double mass_no_decision = 0;
    bool large_plant = false; // fuels are burnt in it
    double power = 0;
    TFixedText<100> comment;
    int use_type = 0; // 0: uses of the whole installation, 1: per source
    int kind = 0;
    bool cf_merge_sources = false;
    QString cf_merged_source_name;
    TFeeDecisionList decisions;
    TFeePlantUseList uses;
    TFeePlantSourceList sources;

    QString GetDisplayName() const override { return name; }
};

// One row of an installation's fee statistics.
class TFeeTechPlantStats : public TBean
{
public:
    int plant_id = 0; // the installation
    double massAll = 0;
    double fee = 0;
    double feeAll = 0;
    TFeeSubstancePtr substance;
    bool mg = false;
    double rate = 0;
};
TAVORIN_BEAN_TYPES(TFeeTechPlantStats)

// The rate of an air substance in a period.
class TTechFee : public TBean
{
public:
    TFeeSubstancePtr substance;
    TPeriodPtr period;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TTechFee)

class TFeeFuelHandlingKind : public TBean
{
public:
    TFixedText<255> description;
    TFixedText<255> short_desc;

    QString GetDisplayName() const override { return description; }
};
TAVORIN_BEAN_TYPES(TFeeFuelHandlingKind)

// A petrol tank of a company.
class TFeeFuelHandlingPlace : public TBean
{
public:
    QString name;
    TCompanyPtr company;
    TDepartmentPtr department;
    TFeeFuelHandlingKindList kinds;
    QDate start_date;
    QDate end_date; // invalid: open

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeFuelHandlingPlace)

class TFeeFuelHandlingFees : public TBean
{
public:
    TFeeFuelHandlingKindPtr kind;
    TPeriodPtr period;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TFeeFuelHandlingFees)

class TFeeFuelHandlingUsed : public TBean
{
public:
    TFeeFuelHandlingPlacePtr place;
    TFeeFuelHandlingKindPtr kind;
    TPeriodPtr period;
    QDate date;        // the column is a day
    double expend = 0; // megagrams
    double litre = 0;
    TFixedText<255> comment;
};
TAVORIN_BEAN_TYPES(TFeeFuelHandlingUsed)

class TFeeFuelHandlingData : public TBean
{
public:
    TPeriodPtr period;
    int semester = 0;
    TFeeFuelHandlingPlacePtr place;
    TFeeFuelHandlingKindPtr kind;
    double litre = 0;
    double expend = 0;
    double efficacy = 0;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TFeeFuelHandlingData)
// A poultry farm, master data of a company.
class TPoultry : public TBean
{
public:
    QString name;
    TCompanyPtr company;
    TDepartmentPtr department;
    TFeeDecisionPtr decision; // nil: none
    bool decision_required = false;
    bool no_decision = false;
    TPoultryKindList kinds; // shared beans of the kind dictionary

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TPoultry)

// A kind of keeping or breeding poultry, in a tree.
class TPoultryKind : public TBean
{
public:
    int parent_id = 0;
    int level = 0;
    bool selectable = false;
    QString description;
    QString short_desc;

    QString GetDisplayName() const override { return description; }
};
TAVORIN_BEAN_TYPES(TPoultryKind)

// The places of one kind a farm kept in a period or half-year, and their fee.
class TPoultryData : public TBean
{
public:
    TPeriodPtr period;
    int semester = 0;
    TPoultryPtr poultry;
    TPoultryKindPtr kind;
    int roost_count = 0;
    double breed_time = 0; // percent of the period
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TPoultryData)

// The yearly rate of a poultry kind, per 100 places.
class TPoultryKindFee : public TBean
{
public:
    TPoultryKindPtr kind;
    TPeriodPtr period;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TPoultryKindFee)
// A permit of the fee module.
class TFeeDecision : public TBean
{
public:
    TCompanyPtr company;
    QString sign;
    QString organization;
    QDateTime create_date;
    QDateTime from_date;
    QDateTime expire_date; // invalid: does not expire
    int kind = 0;          // 0 integrated, 1 air emission, 2 water law

    QString GetDisplayName() const override { return sign; }
};
TAVORIN_BEAN_TYPES(TFeeDecision)
// A dated intake, purchase or sale of water at a point.
class TFeeWaterUse : public TBean
{
public:
    TFeeWatersourcePtr point;
    double mass = 0; // m3
    QDate date;
    int use_type = 0; // the purpose
    int action = 0;   // 0 intake, 1 purchase, 2 sale
    bool is_sludge = false;
};
TAVORIN_BEAN_TYPES(TFeeWaterUse)

// A water intake or discharge point.
class TFeeWatersource : public TBean
{
public:
    QString name;
    TCompanyPtr company;
    TDepartmentPtr department;
    TPeriodPtr period;
    int semester = 0;
    int source_type = 0; // 0 groundwater, 1 flowing and 2 standing surface water, 3 sea water
    int treatment_type = 0;
    double treatment_factor = 0;
    bool decision_required = false;
    int decision_availability = 0; // 0 all covered, 1 partly, 2 nothing
    double mass = 0;               // intake with permit cover
    double mass_no_decision = 0;
    // "mass1".."mass4", "mass_nd1".."mass_nd4", "sell_mass", "buy_mass",
    // "sludge_mass_nd", "sludge_mass": an intake of purpose p adds to p when
    // covered, to p + 4 when not.
    double amounts[12] = {};
    TFixedText<50> street;
    TFixedText<10> house_nr;
    TFixedText<10> flat_nr;
    TFixedText<6> postal_code;
    TFixedText<50> city;
    TFeeDecisionList decisions; // shared permits
    TFeeWaterSubstanceList substances;
    TFeeWaterUseList uses;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeWatersource)

// The concentration of a substance in the water of a point (mg/dm3).
class TFeeWaterSubstance : public TBean
{
public:
    std::weak_ptr<TFeeWatersource> point;
    TFeeSubstancePtr substance;
    double rate = 0;
};
TAVORIN_BEAN_TYPES(TFeeWaterSubstance)
// The fee figures of one point, of purposes 0 (A), 1 (B) and 2 (C).
class TFeeWaterStats : public TBean
{
public:
    double feeA = 0, feeB = 0, feeC = 0;
    double feeA_all = 0, feeB_all = 0, feeC_all = 0;
    double feeA_all_nd = 0, feeB_all_nd = 0, feeC_all_nd = 0;
    double chargeA = 0, chargeB = 0, chargeC = 0;
    // What a figure lacks: the year's rate of a purpose, or the regional
    // factor of surface water (the point's department has no authority, or
    // the authority no factor). Such a charge is no 0 but unknown.
    bool rateMissing[3] = {};
    bool regionalMissing = false;
};
TAVORIN_BEAN_TYPES(TFeeWaterStats)
// A kind of rainwater area.
class TFeeRainwaterKind : public TBean
{
public:
    QString name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeRainwaterKind)

// The yearly rate of a kind of rainwater area, per m2.
class TRainwaterKindFee : public TBean
{
public:
    TFeeRainwaterKindPtr kind;
    TPeriodPtr period;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TRainwaterKindFee)

// The days an area was in use in a period or half-year.
class TFeeRainwaterToPeriod : public TBean
{
public:
    TPeriodPtr period;
    std::weak_ptr<TFeeRainwaterArea> area;
    int semester = 0;
    int days = 0;
    int period_days = 0;
};
TAVORIN_BEAN_TYPES(TFeeRainwaterToPeriod)

// A sealed surface from which rainwater is discharged.
class TFeeRainwaterArea : public TBean
{
public:
    QString name;
    TCompanyPtr company;
    TDepartmentPtr department;
    TFeeDecisionPtr decision; // nil: none
    TFeeRainwaterKindPtr kind;
    TFeeReceiverPtr receiver;
    double area = 0; // m2
    bool no_decision = false;
    bool decision_required = false;
    TFeeRainwaterToPeriodList periods;
    QDate start_date; // invalid: not given
    QDate end_date;   // invalid: not given

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeRainwaterArea)

// A dated discharge of a wastewater record.
class TFeeSludgeUse : public TBean
{
public:
    TFeeSludgePtr record;
    double mass = 0; // m3
    QDate date;
};
TAVORIN_BEAN_TYPES(TFeeSludgeUse)

// A wastewater or sludge record of the fee module.
class TFeeSludge : public TBean
{
public:
    QString name;
    TCompanyPtr company;
    TDepartmentPtr department;
    TPeriodPtr period;
    int semester = 0;
    TFeeReceiverPtr receiver;
    int sludge_type = 0;
    bool decision_required = false;
    int decision_availability = 0;
    double mass = 0; // discharged with permit cover
    double mass_no_decision = 0;
    TFeeDecisionList decisions;       // shared permits
    TFeeWatersourceList watersources; // shared points whose water it discharges
    TFeeSludgeSubstanceList substances;
    TFeeSludgeUseList uses;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeSludge)

// The concentration of a substance in the wastewater of a record (mg/dm3).
class TFeeSludgeSubstance : public TBean
{
public:
    std::weak_ptr<TFeeSludge> record;
    TFeeSubstancePtr substance;
    double rate = 0;
};
TAVORIN_BEAN_TYPES(TFeeSludgeSubstance)
// One fee line of one substance of a wastewater record (not stored).
class TFeeSludgeStats : public TBean
{
public:
    TFeeSubstancePtr substance;
    int substance_id = 0;
    double rate = 0; // concentration in the wastewater
    double brutto = 0, netto = 0, brutto_nd = 0, netto_nd = 0;
    double fee = 0, factor = 0, fee_all = 0, fee_all_nd = 0, charge = 0;
    double max_c = 0; // the record's payable fee, on the first line only
    // What the line's fee lacks ("brak stawki", "brak współczynnika"); its
    // charge is then none, not 0.
    QString missing;
};
TAVORIN_BEAN_TYPES(TFeeSludgeStats)

class TFeeSubstance : public TBean
{
public:
    TFixedText<5> code;
    TFixedText<255> description;
    int parent_id = 0;
    int level = 0;
    bool air_condition = false;
    bool combustion = false;
    bool mg = false; // the rate is per megagram, the emission in kilograms
    int sludge_group = 0;
    TFeeSubstancePtr parent; // set by the own-substance editor

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override;
    // By the codes' numeric values, then parent id, then description.
    static int Compare(const TFeeSubstance &a, const TFeeSubstance &b);
};
TAVORIN_BEAN_TYPES(TFeeSubstance)

class TFeeSubstanceGroup : public TBean
{
public:
    int parent_id = 0;
    int level = 0;
    QString description;
    TFixedText<250> name;
    int defined_by = 0; // 1 built in, 2 the user's
    QString entity;
    int fuel_type = 0;
    bool combustion = false;
    TFeeEmittedSubstanceList substances;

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
    QString address; // the column "adress"
    int kind = 0;    // 0 river, 1 lake, 2 ground, 3 inland sea, 4 territorial sea
    TCompanyPtr company;

    QString GetDescription() const override { return address; }
    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeReceiver)
