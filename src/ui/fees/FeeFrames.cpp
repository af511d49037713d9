/*
 * Pairs each frame number of the environmental fees with a function that makes the frame, so that
 * a caller can open a frame by number without knowing its class. The water, wastewater and
 * rainwater pairs come from WaterFeeFrames; the pairs of the other fee areas are written here and
 * appended to them. Building the table creates no frame: a constructor runs only when its function
 * is called, and a second call makes a second, separate frame. The functions capture nothing, so a
 * frame learns from them only what they pass to its constructor.
 */
#include "FeeFrames.h"

#include "CauldronDataUnit.h"
#include "CauldronFuelUsedUnit.h"
#include "CauldronUnit.h"
#include "ChargesReportUnit.h"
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
#include "FeePlantSourceUnit.h"
#include "FeePlantStatsUnit.h"
#include "FeePlantSubstanceUnit.h"
#include "FeePlantUnit.h"
#include "FeePlantUseListUnit.h"
#include "FeePlantUseUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FeeSubstanceGroupChoiseUnit.h"
#include "FeeSubstanceGroupUnit.h"
#include "FeeSubstanceListUnit.h"
#include "FrameNumbers.h"
#include "MobileDataUnit.h"
#include "MobileFuelUsedUnit.h"
#include "MobileUnit.h"
#include "MoveFeePlaceUnit.h"
#include "PoradyOplatyUnit.h"
#include "PoradyOplatyYearUnit.h"
#include "PoultryDataUnit.h"
#include "PoultryUnit.h"

// Builds the table anew on each call and returns it by value, so a caller may change or drop its
// copy. A function taken from it returns a plain pointer from new with no parent given, so whoever
// calls it has to take ownership of the frame. A further frame needs one row here and its header
// above, because both new and the conversion to a TBaseFrame pointer need the complete class.
// Nothing here looks for duplicates: a number has to differ from the others in this list and in
// that of WaterFeeFrames.
QList<TAreaFrame> FeeFrames()
{
    // The plus puts the water pairs first and these after them, in the order written. Two classes
    // stand under three numbers each. TPoradyOplatyFrame gets an index that tells its menus apart,
    // 0 for air, 1 for water and 2 for wastewater, so the function under fnPoradyOplatyFrame42
    // makes TPoradyOplatyFrame(1); swapped arguments would show one menu the rates of another.
    // TChargesReportFrame is made alike under its three numbers, so its constructor is not told
    // which menu opened it. The lambdas return different pointer types, which std::function
    // converts to the common base.
    return WaterFeeFrames() +
           QList<TAreaFrame>{
               {fnMobileMenuFrame, [] { return new TMobileMenuFrame; }},
               {fnCauldronMenuFrame, [] { return new TCauldronMenuFrame; }},
               {fnPoultryMenuFrame, [] { return new TPoultryMenuFrame; }},
               {fnPoultryListFrame, [] { return new TPoultryListFrame; }},
               {fnPoultryFrame, [] { return new TPoultryFrame; }},
               {fnPoultryKindChoiseFrame, [] { return new TPoultryKindChoiseFrame; }},
               {fnPoultryDataFrame, [] { return new TPoultryDataFrame; }},
               {fnFeeBigCauldronMenuFrame, [] { return new TFeeBigCauldronMenuFrame; }},
               {fnFeeAirConditionMenuFrame, [] { return new TFeeAirConditionMenuFrame; }},
               {fnFeePlantMenuFrame, [] { return new TFeePlantMenuFrame; }},
               {fnFeeSubstanceMenuFrame, [] { return new TFeeSubstanceMenuFrame; }},
               // "Stawki opłat" of the air, water and wastewater menus.
               {fnPoradyOplatyFrame37, [] { return new TPoradyOplatyFrame(0); }},
               {fnPoradyOplatyFrame42, [] { return new TPoradyOplatyFrame(1); }},
               {fnPoradyOplatyFrame47, [] { return new TPoradyOplatyFrame(2); }},
               {fnPoradyOplatyYearFrame, [] { return new TPoradyOplatyYearFrame; }},
               // "Sprawozdanie" of the air, water and wastewater menus.
               {fnChargesReportFrame38, [] { return new TChargesReportFrame; }},
               {fnChargesReportFrame43, [] { return new TChargesReportFrame; }},
               {fnChargesReportFrame48, [] { return new TChargesReportFrame; }},
               {fnFeePlantDeviceFrame, [] { return new TFeePlantDeviceFrame; }},
               {fnFeePlantSubstanceFrame, [] { return new TFeePlantSubstanceFrame; }},
               {fnFeePlantListFrame, [] { return new TFeePlantListFrame; }},
               {fnFeePlantFrame, [] { return new TFeePlantFrame; }},
               {fnFeePlantSourceFrame, [] { return new TFeePlantSourceFrame; }},
               {fnFeePlantUseListFrame, [] { return new TFeePlantUseListFrame; }},
               {fnFeePlantUseFrame, [] { return new TFeePlantUseFrame; }},
               {fnEmissionTechEvidenceFrame, [] { return new TEmissionTechEvidenceFrame; }},
               {fnEmissionTechSubstanceChoiseFrame, [] { return new TEmissionTechSubstanceChoiseFrame; }},
               {fnFeeSubstanceGroupChoiseFrame, [] { return new TFeeSubstanceGroupChoiseFrame; }},
               {fnFeeSubstanceListFrame, [] { return new TFeeSubstanceListFrame; }},
               {fnFeeSubstanceFrame, [] { return new TFeeSubstanceFrame; }},
               {fnFeeSubstanceGroupListFrame, [] { return new TFeeSubstanceGroupListFrame; }},
               {fnFeeSubstanceGroupFrame, [] { return new TFeeSubstanceGroupFrame; }},
               {fnFeeSubstanceGroupElementFrame, [] { return new TFeeSubstanceGroupElementFrame; }},
               {fnFeeDecisionListFrame, [] { return new TFeeDecisionListFrame; }},
               {fnFeeDecisionFrame, [] { return new TFeeDecisionFrame; }},
               {fnMobileDataFrame, [] { return new TMobileDataFrame; }},
               {fnMobileListFrame, [] { return new TMobileListFrame; }},
               {fnMobileFrame, [] { return new TMobileFrame; }},
               {fnMobileEngineChoiceFrame, [] { return new TMobileEngineChoiceFrame; }},
               {fnFeeBigCauldronListFrame, [] { return new TFeeBigCauldronListFrame; }},
               {fnFeeBigCauldronFrame, [] { return new TFeeBigCauldronFrame; }},
               {fnFeeAirConditionListFrame, [] { return new TFeeAirConditionListFrame; }},
               {fnFeeAirConditionFrame, [] { return new TFeeAirConditionFrame; }},
               {fnMoveFeePlaceFrame, [] { return new TMoveFeePlaceFrame; }},
               {fnCauldronDataFrame, [] { return new TCauldronDataFrame; }},
               {fnFeeFuelHandlingMenuFrame, [] { return new TFeeFuelHandlingMenuFrame; }},
               {fnFeeFuelHandlingDataFrame, [] { return new TFeeFuelHandlingDataFrame; }},
               {fnFeeFuelHandlingPlaceListFrame, [] { return new TFeeFuelHandlingPlaceListFrame; }},
               {fnFeeFuelHandlingPlaceFrame, [] { return new TFeeFuelHandlingPlaceFrame; }},
               {fnFeeFuelHandlingUsedListFrame, [] { return new TFeeFuelHandlingUsedListFrame; }},
               {fnFeeFuelHandlingFuelUsedFrame, [] { return new TFeeFuelHandlingFuelUsedFrame; }},
               {fnMobileFuelUsedListFrame, [] { return new TMobileFuelUsedListFrame; }},
               {fnMobileFuelUsedFrame, [] { return new TMobileFuelUsedFrame; }},
               {fnCauldronListFrame, [] { return new TCauldronListFrame; }},
               {fnCauldronFrame, [] { return new TCauldronFrame; }},
               {fnCauldronKindChoiseFrame, [] { return new TCauldronKindChoiseFrame; }},
               {fnCauldronFuelUsedListFrame, [] { return new TCauldronFuelUsedListFrame; }},
               {fnCauldronFuelUsedFrame, [] { return new TCauldronFuelUsedFrame; }},
           };
}
