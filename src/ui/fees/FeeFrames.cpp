#include "FeeFrames.h"

#include "CauldronDataUnit.h"
#include "FeeDecisionListUnit.h"
#include "FeeDecisionUnit.h"
#include "FeeMenuUnits.h"
#include "FeePlantStatsUnit.h"
#include "FeePlantUseListUnit.h"
#include "FeePlantUseUnit.h"
#include "FrameNumbers.h"
#include "MobileDataUnit.h"
#include "MobileUnit.h"
#include "PoradyOplatyUnit.h"
#include "PoradyOplatyYearUnit.h"

QList<TAreaFrame> FeeFrames()
{
    return {
        {fnMobileMenuFrame, [] { return new TMobileMenuFrame; }},
        {fnCauldronMenuFrame, [] { return new TCauldronMenuFrame; }},
        {fnFeeBigCauldronMenuFrame, [] { return new TFeeBigCauldronMenuFrame; }},
        {fnFeeAirConditionMenuFrame, [] { return new TFeeAirConditionMenuFrame; }},
        {fnFeePlantMenuFrame, [] { return new TFeePlantMenuFrame; }},
        {fnFeeSubstanceMenuFrame, [] { return new TFeeSubstanceMenuFrame; }},
        // "Stawki opłat" of the air, water and wastewater menus.
        {fnPoradyOplatyFrame37, [] { return new TPoradyOplatyFrame(0); }},
        {fnPoradyOplatyFrame42, [] { return new TPoradyOplatyFrame(1); }},
        {fnPoradyOplatyFrame47, [] { return new TPoradyOplatyFrame(2); }},
        {fnPoradyOplatyYearFrame, [] { return new TPoradyOplatyYearFrame; }},
        {fnFeePlantUseListFrame, [] { return new TFeePlantUseListFrame; }},
        {fnFeePlantUseFrame, [] { return new TFeePlantUseFrame; }},
        {fnEmissionTechEvidenceFrame, [] { return new TEmissionTechEvidenceFrame; }},
        {fnFeeDecisionListFrame, [] { return new TFeeDecisionListFrame; }},
        {fnFeeDecisionFrame, [] { return new TFeeDecisionFrame; }},
        {fnMobileDataFrame, [] { return new TMobileDataFrame; }},
        {fnMobileListFrame, [] { return new TMobileListFrame; }},
        {fnMobileFrame, [] { return new TMobileFrame; }},
        {fnMobileEngineChoiceFrame, [] { return new TMobileEngineChoiceFrame; }},
        {fnCauldronDataFrame, [] { return new TCauldronDataFrame; }},
    };
}
