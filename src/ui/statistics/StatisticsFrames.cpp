#include "StatisticsFrames.h"

#include "BilansUnit.h"
#include "ContrahentStatsUnit.h"
#include "ContrahentStatsUnits.h"
#include "FlowStatisticsUnit.h"
#include "FrameNumbers.h"
#include "WasteStatisticsMenuUnit.h"
#include "WasteStatisticsUnit.h"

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
        {fnContrahentStatsFrame, [] { return new TContrahentStatsFrame; }},
        {fnContrahentPszokStatsFrame, [] { return new TContrahentPszokStatsFrame; }},
        {fnContrahentDecisionStatsFrame, [] { return new TContrahentDecisionStatsFrame; }},
    };
}
