#include "BdoFrames.h"

#include "BdoKpoPartListUnit.h"
#include "BdoKpoPartUnit.h"
#include "BdoKpoPlannedUnit.h"
#include "BdoKpoReviseUnit.h"
#include "BdoKpoWithdrawnUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "BdoKpokReviseUnit.h"
#include "BdoKpokWithdrawnUnit.h"
#include "FrameNumbers.h"

QList<TAreaFrame> BdoFrames()
{
    return {
        // KPO: the planned card, its withdrawal, revision and waste parts.
        {fnBdoKpoPlannedFrame, [] { return new TBdoKpoPlannedFrame; }},
        {fnBdoKpoWithdrawnFrame, [] { return new TBdoKpoWithdrawnFrame; }},
        {fnBdoKpoReviseFrame, [] { return new TBdoKpoReviseFrame; }},
        {fnBdoKpoPartListFrame, [] { return new TBdoKpoPartListFrame; }},
        {fnBdoKpoPartFrame, [] { return new TBdoKpoPartFrame; }},
        // KPOK: the planned card, its withdrawal and revision.
        {fnBdoKpokPlannedFrame, [] { return new TBdoKpokPlannedFrame; }},
        {fnBdoKpokWithdrawnFrame, [] { return new TBdoKpokWithdrawnFrame; }},
        {fnBdoKpokReviseFrame, [] { return new TBdoKpokReviseFrame; }},
    };
}
