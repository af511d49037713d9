/*
 * Builds the table that ties the frame numbers of the water, wastewater and rainwater screens to
 * functions creating those frames. Other code refers to a screen by number alone, as the menus do
 * when they add tabs, and the matching entry supplies the object. A new screen of this group
 * therefore needs its number and its class paired here.
 */
#include "FeeFrames.h"

#include "FeeRainwaterUnits.h"
#include "FeeReceiverUnits.h"
#include "FeeSludgeUnits.h"
#include "FeeSludgeUseUnits.h"
#include "FeeWaterSourceUnits.h"
#include "FeeWaterUseUnits.h"
#include "FrameNumbers.h"
#include "WaterMenuUnits.h"

// Calling this creates no frame: each entry holds only a lambda, and every run of it returns a new
// object through a plain pointer, which the caller has to take charge of.
QList<TAreaFrame> WaterFeeFrames()
{
    return {
        {fnFeeWaterSourceListFrame, [] { return new TFeeWaterSourceListFrame; }},
        {fnFeeWaterSourceFrame, [] { return new TFeeWaterSourceFrame; }},
        {fnFeeWaterSubstanceFrame, [] { return new TFeeWaterSubstanceFrame; }},
        {fnFeeWaterUseListFrame, [] { return new TFeeWaterUseListFrame; }},
        {fnFeeWaterUseFrame, [] { return new TFeeWaterUseFrame; }},
        {fnWaterEwidenceFrame, [] { return new TWaterEwidenceFrame; }},
        {fnFeeReceiverListFrame, [] { return new TFeeReceiverListFrame; }},
        {fnFeeReceiverFrame, [] { return new TFeeReceiverFrame; }},
        {fnFeeSludgeMenuFrame, [] { return new TFeeSludgeMenuFrame; }},
        {fnFeeSludgeListFrame, [] { return new TFeeSludgeListFrame; }},
        {fnFeeSludgeFrame, [] { return new TFeeSludgeFrame; }},
        {fnFeeSludgeSubstanceFrame, [] { return new TFeeSludgeSubstanceFrame; }},
        {fnFeeSludgeUseListFrame, [] { return new TFeeSludgeUseListFrame; }},
        {fnFeeSludgeUseFrame, [] { return new TFeeSludgeUseFrame; }},
        {fnSludgeEwidenceFrame, [] { return new TSludgeEwidenceFrame; }},
        {fnFeeRainwaterMenuFrame, [] { return new TFeeRainwaterMenuFrame; }},
        {fnFeeRainwaterAreaListFrame, [] { return new TFeeRainwaterAreaListFrame; }},
        {fnFeeRainwaterAreaFrame, [] { return new TFeeRainwaterAreaFrame; }},
        {fnFeeRainwaterChoiseFrame, [] { return new TFeeRainwaterChoiseFrame; }},
        {fnRainwaterFeeSummaryFrame, [] { return new TRainwaterFeeSummaryFrame; }},
    };
}
