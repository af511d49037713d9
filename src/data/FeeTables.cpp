#include "FeeTables.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"

const TBeanTable<TMobileData> &MobileDataTable()
{
    using T = TBeanTable<TMobileData>;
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
    return table;
}

const TBeanTable<TCauldronData> &CauldronDataTable()
{
    using T = TBeanTable<TCauldronData>;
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

const TBeanTable<TMobileFuelUsed> &MobileFuelUsedTable()
{
    using T = TBeanTable<TMobileFuelUsed>;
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

const TBeanTable<TCauldronFuelUsed> &CauldronFuelUsedTable()
{
    using T = TBeanTable<TCauldronFuelUsed>;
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

const TBeanTable<TFeePlant> &FeePlantTable()
{
    using T = TBeanTable<TFeePlant>;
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

const TBeanTable<TFeePlantSource> &FeePlantSourceTable()
{
    using T = TBeanTable<TFeePlantSource>;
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

const TBeanTable<TFeeEmittedSubstance> &EmittedSubstanceTable()
{
    using T = TBeanTable<TFeeEmittedSubstance>;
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

const TBeanTable<TFeePlantUse> &FeePlantUseTable()
{
    using T = TBeanTable<TFeePlantUse>;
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
