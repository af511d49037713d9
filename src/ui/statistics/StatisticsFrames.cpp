#include "StatisticsFrames.h"

#include "BilansUnit.h"
#include "ContrahentStatsUnits.h"
#include "FlowStatisticsUnit.h"
#include "FrameNumbers.h"
#include "WasteStatisticsMenuUnit.h"
#include "WasteStatisticsUnit.h"
#include "ZseieStatisticsUnits.h"

QList<TAreaFrame> StatisticsFrames()
{
    return {
        {fnWasteStatisticsMenuFrame, [] { return new TWasteStatisticsMenuFrame; }},
        {fnWasteStatisticsFrame, [] { return new TWasteStatisticsFrame; }},
        {fnProducedStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Produced); }},
        {fnCollectedStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Collected); }},
        {fnGivenStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Given); }},
        {fnRecycledStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Recycled); }},
        {fnDisposedStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Disposed); }},
        {fnBilansFrame, [] { return new TBilansFrame; }},
        {fnContrahentStatsMenuFrame, [] { return new TContrahentStatsMenuFrame; }},
        {fnAllContrahentStatsFrame, [] { return new TAllContrahentStatsFrame; }},
        {fnContrahentPszokStatsFrame, [] { return new TContrahentPszokStatsFrame; }},
        {fnContrahentDecisionStatsFrame, [] { return new TContrahentDecisionStatsFrame; }},
        {fnZseieStatisticsMenuFrame370, [] { return new TZseieStatisticsMenuFrame; }},
        {fnZseieStatisticsMenuFrame376, [] { return new TZseieStatisticsMenuFrame; }},
        {fnZseieStatisticsMenuFrame377, [] { return new TZseieStatisticsMenuFrame; }},
        {fnGlobalZseieStatisticsFrame, [] { return new TGlobalZseieStatisticsFrame; }},
        {fnBasicKeoZseieStatisticsFrame, [] { return new TBasicKeoZseieStatisticsFrame; }},
        {fnKezZseieStatisticsFrame, [] { return new TKezZseieStatisticsFrame; }},
        {fnPszokZseieStatisticsFrame, [] { return new TPszokZseieStatisticsFrame; }},
        {fnZseieBalanceStatisticsFrame, [] { return new TZseieBalanceStatisticsFrame; }},
    };
}
