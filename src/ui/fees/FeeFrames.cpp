#include "FeeFrames.h"

#include "CauldronDataUnit.h"
#include "CauldronFuelUsedUnit.h"
#include "CauldronUnit.h"
#include "FeeAirConditionListUnit.h"
#include "FeeAirConditionUnit.h"
#include "FeeBigCauldronListUnit.h"
#include "FeeBigCauldronUnit.h"
#include "FeeDecisionListUnit.h"
#include "FeeDecisionUnit.h"
#include "FeeFuelHandlingDataUnit.h"
#include "FeeFuelHandlingPlaceUnit.h"
#include "FeeFuelHandlingUsedUnit.h"
#include "FeeMenuUnits.h"
#include "FeePlantDeviceUnit.h"
#include "FeePlantListUnit.h"
#include "FeePlantStatsUnit.h"
#include "FeePlantSubstanceUnit.h"
#include "FeePlantUseListUnit.h"
#include "FeePlantUseUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FeeSubstanceGroupChoiseUnit.h"
#include "FeeSubstanceListUnit.h"
#include "FrameNumbers.h"
#include "MobileDataUnit.h"
#include "MobileFuelUsedUnit.h"
#include "MobileUnit.h"
#include "MoveFeePlaceUnit.h"
#include "PoradyOplatyUnit.h"
#include "PoradyOplatyYearUnit.h"

QList<TAreaFrame> FeeFrames()
{
    return {
        {fnMobileMenuFrame, [] { return new TMobileMenuFrame; }},
        {fnCauldronMenuFrame, [] { return new TCauldronMenuFrame; }},
        {fnFeeFuelHandlingMenuFrame, [] { return new TFeeFuelHandlingMenuFrame; }},
        {fnFeeFuelHandlingDataFrame, [] { return new TFeeFuelHandlingDataFrame; }},
        {fnFeeFuelHandlingPlaceListFrame, [] { return new TFeeFuelHandlingPlaceListFrame; }},
        {fnFeeFuelHandlingPlaceFrame, [] { return new TFeeFuelHandlingPlaceFrame; }},
        {fnFeeFuelHandlingUsedListFrame, [] { return new TFeeFuelHandlingUsedListFrame; }},
        {fnFeeFuelHandlingFuelUsedFrame, [] { return new TFeeFuelHandlingFuelUsedFrame; }},
        {fnFeeBigCauldronMenuFrame, [] { return new TFeeBigCauldronMenuFrame; }},
        {fnFeeAirConditionMenuFrame, [] { return new TFeeAirConditionMenuFrame; }},
        {fnFeePlantMenuFrame, [] { return new TFeePlantMenuFrame; }},
        {fnFeeSubstanceMenuFrame, [] { return new TFeeSubstanceMenuFrame; }},
        // "Stawki opłat" of the air, water and wastewater menus.
        {fnPoradyOplatyFrame37, [] { return new TPoradyOplatyFrame(0); }},
        {fnPoradyOplatyFrame42, [] { return new TPoradyOplatyFrame(1); }},
        {fnPoradyOplatyFrame47, [] { return new TPoradyOplatyFrame(2); }},
        {fnPoradyOplatyYearFrame, [] { return new TPoradyOplatyYearFrame; }},
        {fnFeePlantDeviceFrame, [] { return new TFeePlantDeviceFrame; }},
        {fnFeePlantSubstanceFrame, [] { return new TFeePlantSubstanceFrame; }},
        {fnFeePlantListFrame, [] { return new TFeePlantListFrame; }},
        {fnFeePlantUseListFrame, [] { return new TFeePlantUseListFrame; }},
        {fnFeePlantUseFrame, [] { return new TFeePlantUseFrame; }},
        {fnEmissionTechEvidenceFrame, [] { return new TEmissionTechEvidenceFrame; }},
        {fnEmissionTechSubstanceChoiseFrame, [] { return new TEmissionTechSubstanceChoiseFrame; }},
        {fnFeeSubstanceGroupChoiseFrame, [] { return new TFeeSubstanceGroupChoiseFrame; }},
        {fnFeeSubstanceListFrame, [] { return new TFeeSubstanceListFrame; }},
        {fnFeeSubstanceFrame, [] { return new TFeeSubstanceFrame; }},
        {fnFeeSubstanceGroupListFrame, [] { return new TFeeSubstanceGroupListFrame; }},
        {fnFeeDecisionListFrame, [] { return new TFeeDecisionListFrame; }},
        {fnFeeDecisionFrame, [] { return new TFeeDecisionFrame; }},
        {fnMobileDataFrame, [] { return new TMobileDataFrame; }},
        {fnMobileListFrame, [] { return new TMobileListFrame; }},
        {fnMobileFrame, [] { return new TMobileFrame; }},
        {fnMobileEngineChoiceFrame, [] { return new TMobileEngineChoiceFrame; }},
        {fnMobileFuelUsedListFrame, [] { return new TMobileFuelUsedListFrame; }},
        {fnMobileFuelUsedFrame, [] { return new TMobileFuelUsedFrame; }},
        {fnFeeBigCauldronListFrame, [] { return new TFeeBigCauldronListFrame; }},
        {fnFeeBigCauldronFrame, [] { return new TFeeBigCauldronFrame; }},
        {fnFeeAirConditionListFrame, [] { return new TFeeAirConditionListFrame; }},
        {fnFeeAirConditionFrame, [] { return new TFeeAirConditionFrame; }},
        {fnMoveFeePlaceFrame, [] { return new TMoveFeePlaceFrame; }},
        {fnCauldronDataFrame, [] { return new TCauldronDataFrame; }},
        {fnCauldronListFrame, [] { return new TCauldronListFrame; }},
        {fnCauldronFrame, [] { return new TCauldronFrame; }},
        {fnCauldronKindChoiseFrame, [] { return new TCauldronKindChoiseFrame; }},
        {fnCauldronFuelUsedListFrame, [] { return new TCauldronFuelUsedListFrame; }},
        {fnCauldronFuelUsedFrame, [] { return new TCauldronFuelUsedFrame; }},
    };
}
