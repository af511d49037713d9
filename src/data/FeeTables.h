#pragma once

// The tables of the fee rows read and written whole (BeanTable.h).

#include "BeanTable.h"

class TCauldronData;
class TFeeReceiver;
class TFeeRainwaterArea;
class TFeeSludge;
class TFeeSludgeSubstance;
class TFeeSludgeUse;
class TFeeWaterSubstance;
class TFeeWaterUse;
class TFeeWatersource;
class TPoultry;
class TPoultryData;
class TCauldronFuelUsed;
class TFeeDecision;
class TFeeEmittedSubstance;
class TFeeFuelHandlingData;
class TFeeFuelHandlingUsed;
class TFeePlant;
class TFeePlantDevice;
class TFeePlantSource;
class TFeePlantUse;
class TMobileData;
class TMobileFuelUsed;

// A period record keeps its period, half-year, object and fuel or kind;
// a save writes its figures.
const TBeanTable<TMobileData> &MobileDataTable();
const TBeanTable<TCauldronData> &CauldronDataTable();
const TBeanTable<TFeeFuelHandlingData> &FuelHandlingDataTable();
// Dated entries; a boiler's entry writes its own deletion flag.
const TBeanTable<TMobileFuelUsed> &MobileFuelUsedTable();
const TBeanTable<TCauldronFuelUsed> &CauldronFuelUsedTable();
const TBeanTable<TFeeFuelHandlingUsed> &FuelHandlingUsedTable();
// Company and kind of an installation never change after the insert; the
// masses of an installation and of a source are written by their
// recalculation from the uses (and as 0 by a copy), never by an editor's save.
const TBeanTable<TFeePlant> &FeePlantTable();
// The owner of a source, device or substance line never changes, nor the
// substance and group of a line.
const TBeanTable<TFeePlantSource> &FeePlantSourceTable();
const TBeanTable<TFeePlantDevice> &FeePlantDeviceTable();
const TBeanTable<TFeeEmittedSubstance> &EmittedSubstanceTable();
const TBeanTable<TFeePlantUse> &FeePlantUseTable();
const TBeanTable<TFeeDecision> &FeeDecisionTable();
// Company, period and half-year of a water point or wastewater record never
// change after the insert; the owner of a substance row neither.
const TBeanTable<TFeeWatersource> &WatersourceTable();
const TBeanTable<TFeeWaterSubstance> &WaterSubstanceTable();
const TBeanTable<TFeeWaterUse> &WaterUseTable();
const TBeanTable<TFeeSludge> &SludgeTable();
const TBeanTable<TFeeSludgeSubstance> &SludgeSubstanceTable();
const TBeanTable<TFeeSludgeUse> &SludgeUseTable();
const TBeanTable<TFeeReceiver> &ReceiverTable();
// The dates as stored: NoStartDate and NoEndDate for none (the data access
// turns them into no date and back).
const TBeanTable<TFeeRainwaterArea> &RainwaterAreaTable();
const TBeanTable<TPoultry> &PoultryTable();
// A data row keeps its period, half-year, farm and kind.
const TBeanTable<TPoultryData> &PoultryDataTable();
