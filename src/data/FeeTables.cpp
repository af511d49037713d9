/*
 * Maps the fee records to database tables: each accessor ties the members of one bean type to
 * column names and returns the finished description by reference. A description is a
 * function-local static, built on the first call and shared afterwards, so it does not depend on
 * the order in which source files initialise their globals. Members are given as template
 * arguments, so a wrong member name fails to compile, while a column name is a plain string that
 * the compiler cannot check. FeeMappedTables() calls all the accessors and returns the
 * descriptions as one list.
 */
#include "FeeTables.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "MappedTables.h"

// A row is placed by period, half-year, vehicle, engine and fuel, and these five carry
// bcfInsertOnly. The consumption, its converted value and the fee are plain columns.
const TBeanTable<TMobileData> &MobileDataTable()
{
    using T = TBeanTable<TMobileData>;
    // The language runs this initialiser once, even if several threads make the first call
    // together; if it throws, the next call tries again. The same holds for the other tables
    // below.
    static const T table("mobile_data", {
                                            T::Key<&TMobileData::Id>("id"),
                                            T::Column<&TMobileData::period>("period_id", bcfInsertOnly),
                                            T::Column<&TMobileData::semester>("semester", bcfInsertOnly),
                                            T::Column<&TMobileData::mobile>("mobile_id", bcfInsertOnly),
                                            T::Column<&TMobileData::engine>("engine_id", bcfInsertOnly),
                                            T::Column<&TMobileData::fuel>("fuel_id", bcfInsertOnly),
                                            T::Column<&TMobileData::expend>("expend"),
                                            T::Column<&TMobileData::converted>("converted"),
                                            T::Column<&TMobileData::fee>("fee"),
                                        });
    // The reference stays valid until the statics are destroyed at program end, so a caller can
    // keep it instead of copying the table.
    return table;
}

// Follows the vehicle data table, with the boiler and its kind in place of vehicle, engine and
// fuel. There is no converted amount here, only the consumption and the fee.
const TBeanTable<TCauldronData> &CauldronDataTable()
{
    using T = TBeanTable<TCauldronData>;
    // Adding a member to TCauldronData is not enough to have it stored: it takes part in this
    // mapping only when it gets a column entry here.
    static const T table("cauldron_data", {
                                              T::Key<&TCauldronData::Id>("id"),
                                              T::Column<&TCauldronData::period>("period_id", bcfInsertOnly),
                                              T::Column<&TCauldronData::semester>("semester", bcfInsertOnly),
                                              T::Column<&TCauldronData::cauldron>("cauldron_id", bcfInsertOnly),
                                              T::Column<&TCauldronData::kind>("kind_id", bcfInsertOnly),
                                              T::Column<&TCauldronData::expend>("expend"),
                                              T::Column<&TCauldronData::fee>("fee"),
                                          });
    return table;
}

// Fuel handling is recorded per place and kind for a period and half-year. Besides the consumption
// it has litres and an efficacy, and all of these are plain columns next to the fee, while the
// four placing columns are flagged bcfInsertOnly.
const TBeanTable<TFeeFuelHandlingData> &FuelHandlingDataTable()
{
    using T = TBeanTable<TFeeFuelHandlingData>;
    static const T table("fee_fuel_handling_data",
                         {
                             T::Key<&TFeeFuelHandlingData::Id>("id"),
                             T::Column<&TFeeFuelHandlingData::period>("period_id", bcfInsertOnly),
                             T::Column<&TFeeFuelHandlingData::semester>("semester", bcfInsertOnly),
                             T::Column<&TFeeFuelHandlingData::place>("place_id", bcfInsertOnly),
                             T::Column<&TFeeFuelHandlingData::kind>("kind_id", bcfInsertOnly),
                             T::Column<&TFeeFuelHandlingData::litre>("litre"),
                             T::Column<&TFeeFuelHandlingData::expend>("expend"),
                             T::Column<&TFeeFuelHandlingData::efficacy>("efficacy"),
                             T::Column<&TFeeFuelHandlingData::fee>("fee"),
                         });
    return table;
}

// Single dated fuel entries of a vehicle, as opposed to the half-year rows of mobile_data. The row
// has a period and a date but no half-year column, and no column is flagged bcfInsertOnly, so even
// the vehicle and the period are plain columns.
const TBeanTable<TMobileFuelUsed> &MobileFuelUsedTable()
{
    using T = TBeanTable<TMobileFuelUsed>;
    // The fuel is stored in mobile_fuel_id here but in fuel_id in mobile_data, so a query text
    // cannot be carried over from one table to the other unchanged.
    static const T table("mobile_fuel_used", {
                                                 T::Key<&TMobileFuelUsed::Id>("id"),
                                                 T::Column<&TMobileFuelUsed::mobile>("mobile_id"),
                                                 T::Column<&TMobileFuelUsed::period>("period_id"),
                                                 T::Column<&TMobileFuelUsed::fuel>("mobile_fuel_id"),
                                                 T::Column<&TMobileFuelUsed::date>("date"),
                                                 T::Column<&TMobileFuelUsed::expend>("expend"),
                                                 T::Column<&TMobileFuelUsed::cf_price>("cf_price"),
                                                 T::Column<&TMobileFuelUsed::comment>("comment"),
                                             });
    return table;
}

// The boiler counterpart of the vehicle fuel entries, likewise dated, without a half-year and
// without insert-only columns. It is the only table here with a deleted column, so code that reads
// the rows has to take that value into account itself; the mapping only transports it.
const TBeanTable<TCauldronFuelUsed> &CauldronFuelUsedTable()
{
    using T = TBeanTable<TCauldronFuelUsed>;
    // The kind goes to cauldron_kind_id, whereas cauldron_data keeps it in kind_id.
    static const T table("cauldron_fuel_used", {
                                                   T::Key<&TCauldronFuelUsed::Id>("id"),
                                                   T::Column<&TCauldronFuelUsed::cauldron>("cauldron_id"),
                                                   T::Column<&TCauldronFuelUsed::deleted>("deleted"),
                                                   T::Column<&TCauldronFuelUsed::period>("period_id"),
                                                   T::Column<&TCauldronFuelUsed::kind>("cauldron_kind_id"),
                                                   T::Column<&TCauldronFuelUsed::date>("date"),
                                                   T::Column<&TCauldronFuelUsed::expend>("expend"),
                                                   T::Column<&TCauldronFuelUsed::comment>("comment"),
                                               });
    return table;
}

// Dated entries of fuel handling, tied to a place and a kind like the half-year rows but without
// their half-year, efficacy and fee. Amounts are held both as consumption and in litres; the
// mapping stores the two independently and does not derive one from the other.
const TBeanTable<TFeeFuelHandlingUsed> &FuelHandlingUsedTable()
{
    using T = TBeanTable<TFeeFuelHandlingUsed>;
    static const T table("fee_fuel_handling_used", {
                                                       T::Key<&TFeeFuelHandlingUsed::Id>("id"),
                                                       T::Column<&TFeeFuelHandlingUsed::place>("place_id"),
                                                       T::Column<&TFeeFuelHandlingUsed::kind>("kind_id"),
                                                       T::Column<&TFeeFuelHandlingUsed::period>("period_id"),
                                                       T::Column<&TFeeFuelHandlingUsed::date>("date"),
                                                       T::Column<&TFeeFuelHandlingUsed::expend>("expend"),
                                                       T::Column<&TFeeFuelHandlingUsed::litre>("litre"),
                                                       T::Column<&TFeeFuelHandlingUsed::comment>("comment"),
                                                   });
    return table;
}

// The installation is the top of a small tree: sources point to it, and devices and emitted
// substances point to a source. Company and kind are flagged bcfInsertOnly, while period and
// half-year are plain columns, unlike in the water point and wastewater tables, where those two
// carry the flag as well.
const TBeanTable<TFeePlant> &FeePlantTable()
{
    using T = TBeanTable<TFeePlant>;
    // Both mass columns carry bcfInsertOnly although they are amounts. Dropping the flag would
    // change how they are written, so check how the masses are maintained before treating them
    // like power or the other plain columns.
    static const T table("fee_emission_tech_plant",
                         {
                             T::Key<&TFeePlant::Id>("id"),
                             T::Column<&TFeePlant::name>("name"),
                             T::Column<&TFeePlant::company>("company_id", bcfInsertOnly),
                             T::Column<&TFeePlant::department>("department_id"),
                             T::Column<&TFeePlant::decision_required>("decision_required"),
                             T::Column<&TFeePlant::semester>("semester"),
                             T::Column<&TFeePlant::period>("period_id"),
                             T::Column<&TFeePlant::kind>("kind", bcfInsertOnly),
                             T::Column<&TFeePlant::entity>("entity"),
                             T::Column<&TFeePlant::mass>("mass", bcfInsertOnly),
                             T::Column<&TFeePlant::mass_no_decision>("mass_no_decision", bcfInsertOnly),
                             T::Column<&TFeePlant::power>("power"),
                             T::Column<&TFeePlant::large_plant>("large_plant"),
                             T::Column<&TFeePlant::comment>("comment"),
                             T::Column<&TFeePlant::use_type>("use_type"),
                             T::Column<&TFeePlant::cf_merge_sources>("cf_merge_sources"),
                             T::Column<&TFeePlant::cf_merged_source_name>("cf_merged_source_name"),
                         });
    return table;
}

// A source belongs to one installation through fee_emission_tech_plant_id, which is flagged
// bcfInsertOnly. The two masses carry the flag too, just as on the installation, so both levels
// have to be changed together if their handling changes. The fuel properties, from ash to density,
// are plain columns.
const TBeanTable<TFeePlantSource> &FeePlantSourceTable()
{
    using T = TBeanTable<TFeePlantSource>;
    // The substance group is a plain column here, but in the emitted substance table the group
    // carries bcfInsertOnly.
    static const T table("fee_emission_tech_sources",
                         {
                             T::Key<&TFeePlantSource::Id>("id"),
                             T::Column<&TFeePlantSource::plant>("fee_emission_tech_plant_id", bcfInsertOnly),
                             T::Column<&TFeePlantSource::name>("name"),
                             T::Column<&TFeePlantSource::comment>("comment"),
                             T::Column<&TFeePlantSource::entity>("entity"),
                             T::Column<&TFeePlantSource::mass>("mass", bcfInsertOnly),
                             T::Column<&TFeePlantSource::mass_no_decision>("mass_no_decision", bcfInsertOnly),
                             T::Column<&TFeePlantSource::ash>("ash"),
                             T::Column<&TFeePlantSource::flammable>("flammable"),
                             T::Column<&TFeePlantSource::sulfur>("sulfur"),
                             T::Column<&TFeePlantSource::combustion>("combustion"),
                             T::Column<&TFeePlantSource::calorific_value>("calorific_value"),
                             T::Column<&TFeePlantSource::density>("density"),
                             T::Column<&TFeePlantSource::fuel_type>("fuel_type"),
                             T::Column<&TFeePlantSource::group>("substance_group_id"),
                         });
    return table;
}

// A device holds nothing but its name and its source. The source column is flagged bcfInsertOnly,
// so a device is tied to its source when the row is created; emitted substances refer to the
// device by its id.
const TBeanTable<TFeePlantDevice> &FeePlantDeviceTable()
{
    using T = TBeanTable<TFeePlantDevice>;
    static const T table("fee_emission_tech_device",
                         {
                             T::Key<&TFeePlantDevice::Id>("id"),
                             T::Column<&TFeePlantDevice::source>("fee_emission_tech_source_id", bcfInsertOnly),
                             T::Column<&TFeePlantDevice::name>("name"),
                         });
    return table;
}

// Joins a source to a substance and its group, and these three columns are flagged bcfInsertOnly.
// The device is left unflagged, as are the rate and the factors, so they form the editable part of
// the row.
const TBeanTable<TFeeEmittedSubstance> &EmittedSubstanceTable()
{
    using T = TBeanTable<TFeeEmittedSubstance>;
    // Ash, sulfur and calorific appear here as well as on the source, where the last is called
    // calorific_value. They are separate columns of separate rows, and this mapping keeps no link
    // between their values.
    static const T table("fee_emission_tech_sub_to_source",
                         {
                             T::Key<&TFeeEmittedSubstance::Id>("id"),
                             T::Column<&TFeeEmittedSubstance::source>("fee_emission_tech_source_id", bcfInsertOnly),
                             T::Column<&TFeeEmittedSubstance::group>("substance_group_id", bcfInsertOnly),
                             T::Column<&TFeeEmittedSubstance::substance>("fee_emission_tech_sub_id", bcfInsertOnly),
                             T::Column<&TFeeEmittedSubstance::device>("fee_emission_tech_device_id"),
                             T::Column<&TFeeEmittedSubstance::rate>("rate"),
                             T::Column<&TFeeEmittedSubstance::rate_description>("rate_description"),
                             T::Column<&TFeeEmittedSubstance::efficacy>("efficacy"),
                             T::Column<&TFeeEmittedSubstance::ash>("ash"),
                             T::Column<&TFeeEmittedSubstance::sulfur>("sulfur"),
                             T::Column<&TFeeEmittedSubstance::calorific>("calorific"),
                             T::Column<&TFeeEmittedSubstance::calorific_rate>("calorific_rate"),
                         });
    return table;
}

// Dated use of an installation. The row names both the installation and the source, although a
// source already leads to its installation, so code that creates a row has to set a matching pair:
// the mapping does not compare them.
const TBeanTable<TFeePlantUse> &FeePlantUseTable()
{
    using T = TBeanTable<TFeePlantUse>;
    // The links are called plant_id and source_id here, not fee_emission_tech_plant_id and
    // fee_emission_tech_source_id as in the source and device tables.
    static const T table("fee_emission_tech_plant_use", {
                                                            T::Key<&TFeePlantUse::Id>("id"),
                                                            T::Column<&TFeePlantUse::plant>("plant_id"),
                                                            T::Column<&TFeePlantUse::source>("source_id"),
                                                            T::Column<&TFeePlantUse::mass>("mass"),
                                                            T::Column<&TFeePlantUse::date>("date"),
                                                            T::Column<&TFeePlantUse::decision>("decision"),
                                                            T::Column<&TFeePlantUse::comment>("comment"),
                                                        });
    return table;
}

// A permit hangs on a company and has three separate dates: creation, start and expiry. No column
// carries bcfInsertOnly, the company included. The dates are passed through as they are, so a
// check that the start lies before the expiry has to be made elsewhere.
const TBeanTable<TFeeDecision> &FeeDecisionTable()
{
    using T = TBeanTable<TFeeDecision>;
    static const T table("fee_decision", {
                                             T::Key<&TFeeDecision::Id>("id"),
                                             T::Column<&TFeeDecision::company>("company_id"),
                                             T::Column<&TFeeDecision::sign>("sign"),
                                             T::Column<&TFeeDecision::organization>("organization"),
                                             T::Column<&TFeeDecision::create_date>("create_date"),
                                             T::Column<&TFeeDecision::from_date>("from_date"),
                                             T::Column<&TFeeDecision::expire_date>("expire_date"),
                                             T::Column<&TFeeDecision::kind>("kind"),
                                         });
    return table;
}

namespace {

// One of the twelve amounts of a water point ("mass1" ... "sludge_mass").
template <int I> TBeanColumn WaterAmountColumn(const char *name)
{
    // The index is a template argument, so the two lambdas capture nothing and each instance has
    // its own pair: WaterAmountColumn<4>("mass_nd1") reads and writes amounts[4]. The string view
    // keeps only the pointer, so name has to be a literal or live as long as the table. The bean
    // arrives as void, and the casts are valid only if it really is a TFeeWatersource.
    return {
        QLatin1StringView(name), 0,
        [](const TFbField &field, void *bean) { ReadValue(field, static_cast<TFeeWatersource *>(bean)->amounts[I]); },
        [](TFbParam &param, const void *bean) {
            BindValue(param, static_cast<const TFeeWatersource *>(bean)->amounts[I]);
        }};
}

} // namespace

// Company, period and half-year are flagged bcfInsertOnly, so a water point row belongs to one
// half-year; the department and the other columns are plain. The twelve amounts live in one array
// of the bean but in twelve columns of the table, which is why they need WaterAmountColumn instead
// of the usual member entry.
const TBeanTable<TFeeWatersource> &WatersourceTable()
{
    using T = TBeanTable<TFeeWatersource>;
    // The index decides which array element meets which column, and a swap would still compile
    // because the elements share one array. Indices 0 to 3 are mass1 to mass4, and 4 to 7 are
    // mass_nd1 to mass_nd4, so mass_nd3 is 4 + 3 - 1 = 6. Then come sell_mass, buy_mass,
    // sludge_mass_nd and sludge_mass; in this last pair the nd column comes first, the reverse of
    // the mass columns. The array needs at least twelve elements.
    static const T table("fee_watersource",
                         {
                             T::Key<&TFeeWatersource::Id>("id"),
                             T::Column<&TFeeWatersource::company>("company_id", bcfInsertOnly),
                             T::Column<&TFeeWatersource::period>("period_id", bcfInsertOnly),
                             T::Column<&TFeeWatersource::semester>("semester", bcfInsertOnly),
                             T::Column<&TFeeWatersource::department>("department_id"),
                             T::Column<&TFeeWatersource::name>("name"),
                             T::Column<&TFeeWatersource::source_type>("source_type"),
                             T::Column<&TFeeWatersource::treatment_type>("treatment_type"),
                             T::Column<&TFeeWatersource::treatment_factor>("treatment_factor"),
                             T::Column<&TFeeWatersource::decision_required>("decision_required"),
                             T::Column<&TFeeWatersource::decision_availability>("decision_availability"),
                             T::Column<&TFeeWatersource::street>("street"),
                             T::Column<&TFeeWatersource::house_nr>("house_nr"),
                             T::Column<&TFeeWatersource::flat_nr>("flat_nr"),
                             T::Column<&TFeeWatersource::postal_code>("postal_code"),
                             T::Column<&TFeeWatersource::city>("city"),
                             T::Column<&TFeeWatersource::mass>("mass"),
                             T::Column<&TFeeWatersource::mass_no_decision>("mass_no_decision"),
                             WaterAmountColumn<0>("mass1"),
                             WaterAmountColumn<1>("mass2"),
                             WaterAmountColumn<2>("mass3"),
                             WaterAmountColumn<3>("mass4"),
                             WaterAmountColumn<4>("mass_nd1"),
                             WaterAmountColumn<5>("mass_nd2"),
                             WaterAmountColumn<6>("mass_nd3"),
                             WaterAmountColumn<7>("mass_nd4"),
                             WaterAmountColumn<8>("sell_mass"),
                             WaterAmountColumn<9>("buy_mass"),
                             WaterAmountColumn<10>("sludge_mass_nd"),
                             WaterAmountColumn<11>("sludge_mass"),
                         });
    return table;
}

// One substance with its rate at a water point. Only the link to the point is flagged
// bcfInsertOnly; the substance is a plain column, unlike in the emitted substance table, so the
// same row can be given another substance.
const TBeanTable<TFeeWaterSubstance> &WaterSubstanceTable()
{
    using T = TBeanTable<TFeeWaterSubstance>;
    static const T table("fee_emission_tech_sub_to_water",
                         {
                             T::Key<&TFeeWaterSubstance::Id>("id"),
                             T::Column<&TFeeWaterSubstance::point>("fee_watersource_id", bcfInsertOnly),
                             T::Column<&TFeeWaterSubstance::substance>("substance_id"),
                             T::Column<&TFeeWaterSubstance::rate>("rate"),
                         });
    return table;
}

// Dated water amounts of one point. The same table holds water and wastewater entries, told apart
// by is_sludge, so code that sums mass has to separate them by that column as well as by use_type
// and action.
const TBeanTable<TFeeWaterUse> &WaterUseTable()
{
    using T = TBeanTable<TFeeWaterUse>;
    // The point is stored in watersource_id here but in fee_watersource_id in the water substance
    // table.
    static const T table("fee_watersource_use", {
                                                    T::Key<&TFeeWaterUse::Id>("id"),
                                                    T::Column<&TFeeWaterUse::point>("watersource_id"),
                                                    T::Column<&TFeeWaterUse::mass>("mass"),
                                                    T::Column<&TFeeWaterUse::date>("date"),
                                                    T::Column<&TFeeWaterUse::use_type>("use_type"),
                                                    T::Column<&TFeeWaterUse::action>("action"),
                                                    T::Column<&TFeeWaterUse::is_sludge>("is_sludge"),
                                                });
    return table;
}

// Wastewater records start like water points, with company, period and half-year flagged
// bcfInsertOnly, and add a receiver. Their amounts are just mass and mass_no_decision, so ordinary
// column entries are enough and no indexed helper is needed.
const TBeanTable<TFeeSludge> &SludgeTable()
{
    using T = TBeanTable<TFeeSludge>;
    // The receiver goes to fee_receiver_id, the same column name as in the rainwater area table,
    // and stays a plain column, so a record can be moved to another receiver.
    static const T table("fee_sludge", {
                                           T::Key<&TFeeSludge::Id>("id"),
                                           T::Column<&TFeeSludge::company>("company_id", bcfInsertOnly),
                                           T::Column<&TFeeSludge::period>("period_id", bcfInsertOnly),
                                           T::Column<&TFeeSludge::semester>("semester", bcfInsertOnly),
                                           T::Column<&TFeeSludge::department>("department_id"),
                                           T::Column<&TFeeSludge::name>("name"),
                                           T::Column<&TFeeSludge::receiver>("fee_receiver_id"),
                                           T::Column<&TFeeSludge::sludge_type>("sludge_type"),
                                           T::Column<&TFeeSludge::decision_required>("decision_required"),
                                           T::Column<&TFeeSludge::decision_availability>("decision_availability"),
                                           T::Column<&TFeeSludge::mass>("mass"),
                                           T::Column<&TFeeSludge::mass_no_decision>("mass_no_decision"),
                                       });
    return table;
}

// Built like the water substance table, with the wastewater record as the parent: the link to it
// is flagged bcfInsertOnly, while the substance and its rate are plain columns.
const TBeanTable<TFeeSludgeSubstance> &SludgeSubstanceTable()
{
    using T = TBeanTable<TFeeSludgeSubstance>;
    static const T table("fee_emission_tech_sub_to_sludge",
                         {
                             T::Key<&TFeeSludgeSubstance::Id>("id"),
                             T::Column<&TFeeSludgeSubstance::record>("fee_sludge_id", bcfInsertOnly),
                             T::Column<&TFeeSludgeSubstance::substance>("substance_id"),
                             T::Column<&TFeeSludgeSubstance::rate>("rate"),
                         });
    return table;
}

// Dated amounts of a wastewater record. It needs neither a use type nor an action, so a row is
// just the record, the mass and the date.
const TBeanTable<TFeeSludgeUse> &SludgeUseTable()
{
    using T = TBeanTable<TFeeSludgeUse>;
    // The record is stored in sludge_id here but in fee_sludge_id in the substance table of the
    // same record.
    static const T table("fee_sludge_use", {
                                               T::Key<&TFeeSludgeUse::Id>("id"),
                                               T::Column<&TFeeSludgeUse::record>("sludge_id"),
                                               T::Column<&TFeeSludgeUse::mass>("mass"),
                                               T::Column<&TFeeSludgeUse::date>("date"),
                                           });
    return table;
}

// Receivers belong to a company and are referred to by wastewater records and rainwater areas. No
// column is flagged bcfInsertOnly, so the company is written like the name.
const TBeanTable<TFeeReceiver> &ReceiverTable()
{
    using T = TBeanTable<TFeeReceiver>;
    // The address member is stored under the column name "adress", so SQL written by hand has to
    // use that spelling and not the member's.
    static const T table("fee_receiver", {
                                             T::Key<&TFeeReceiver::Id>("id"),
                                             T::Column<&TFeeReceiver::company>("company_id"),
                                             T::Column<&TFeeReceiver::name>("name"),
                                             T::Column<&TFeeReceiver::address>("adress"),
                                             T::Column<&TFeeReceiver::kind>("kind"),
                                         });
    return table;
}

// An area has a start and an end date instead of a period and half-year, so one row can span
// several periods. This fits the loader of the area list, which asks for a company only. Receiver
// and permit are separate links, and no column carries bcfInsertOnly.
const TBeanTable<TFeeRainwaterArea> &RainwaterAreaTable()
{
    using T = TBeanTable<TFeeRainwaterArea>;
    // The permit goes to "fee_desicion_id" here and to "fee_decision_id" in the poultry table, so
    // the two column names are not interchangeable.
    static const T table("fee_rainwater_area",
                         {
                             T::Key<&TFeeRainwaterArea::Id>("id"),
                             T::Column<&TFeeRainwaterArea::company>("company_id"),
                             T::Column<&TFeeRainwaterArea::department>("department_id"),
                             T::Column<&TFeeRainwaterArea::name>("name"),
                             T::Column<&TFeeRainwaterArea::kind>("kind_id"),
                             T::Column<&TFeeRainwaterArea::receiver>("fee_receiver_id"),
                             T::Column<&TFeeRainwaterArea::decision>("fee_desicion_id"),
                             T::Column<&TFeeRainwaterArea::area>("area"),
                             T::Column<&TFeeRainwaterArea::decision_required>("decision_required"),
                             T::Column<&TFeeRainwaterArea::no_decision>("no_decision"),
                             T::Column<&TFeeRainwaterArea::start_date>("start_date"),
                             T::Column<&TFeeRainwaterArea::end_date>("end_date"),
                         });
    return table;
}

// The lasting part of a poultry entry: name, department and permit, with the company flagged
// bcfInsertOnly. It has no period or amount; these are in the poultry data rows, which point back
// to it through poultry_id.
const TBeanTable<TPoultry> &PoultryTable()
{
    using T = TBeanTable<TPoultry>;
    static const T table("fee_poultry", {
                                            T::Key<&TPoultry::Id>("id"),
                                            T::Column<&TPoultry::company>("company_id", bcfInsertOnly),
                                            T::Column<&TPoultry::department>("department_id"),
                                            T::Column<&TPoultry::name>("name"),
                                            T::Column<&TPoultry::decision_required>("decision_required"),
                                            T::Column<&TPoultry::no_decision>("no_decision"),
                                            T::Column<&TPoultry::decision>("fee_decision_id"),
                                        });
    return table;
}

// The half-year part of a poultry entry. Period, half-year, poultry and kind are flagged
// bcfInsertOnly, as in the vehicle and boiler data tables, leaving the roost count, the breeding
// time and the fee as plain columns. The kind is held per row, so one poultry entry can have rows
// of several kinds.
const TBeanTable<TPoultryData> &PoultryDataTable()
{
    using T = TBeanTable<TPoultryData>;
    static const T table("fee_poultry_data", {
                                                 T::Key<&TPoultryData::Id>("id"),
                                                 T::Column<&TPoultryData::period>("period_id", bcfInsertOnly),
                                                 T::Column<&TPoultryData::semester>("semester", bcfInsertOnly),
                                                 T::Column<&TPoultryData::poultry>("poultry_id", bcfInsertOnly),
                                                 T::Column<&TPoultryData::kind>("kind_id", bcfInsertOnly),
                                                 T::Column<&TPoultryData::roost_count>("roost_count"),
                                                 T::Column<&TPoultryData::breed_time>("breed_time"),
                                                 T::Column<&TPoultryData::fee>("fee"),
                                             });
    return table;
}

// Calling this builds any description that has not been used yet, since it runs every accessor.
// The list itself is made anew for each caller, while the descriptions behind the entries remain
// the shared ones.
TMappedTables FeeMappedTables()
{
    // An accessor added above does not get into this list by itself and needs its own entry here,
    // otherwise whoever walks the list will not see its table.
    return {MappedTable(MobileDataTable()),       MappedTable(CauldronDataTable()),
            MappedTable(FuelHandlingDataTable()), MappedTable(MobileFuelUsedTable()),
            MappedTable(CauldronFuelUsedTable()), MappedTable(FuelHandlingUsedTable()),
            MappedTable(FeePlantTable()),         MappedTable(FeePlantSourceTable()),
            MappedTable(FeePlantDeviceTable()),   MappedTable(EmittedSubstanceTable()),
            MappedTable(FeePlantUseTable()),      MappedTable(FeeDecisionTable()),
            MappedTable(WatersourceTable()),      MappedTable(WaterSubstanceTable()),
            MappedTable(WaterUseTable()),         MappedTable(SludgeTable()),
            MappedTable(SludgeSubstanceTable()),  MappedTable(SludgeUseTable()),
            MappedTable(ReceiverTable()),         MappedTable(RainwaterAreaTable()),
            MappedTable(PoultryTable()),          MappedTable(PoultryDataTable())};
}
