#include "RegisterFrames.h"

#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "FrameNumbers.h"
#include "KeoElementKpoOrgUnit.h"
#include "KeoElementKpoUnit.h"
#include "KeoElementReceivedUnit.h"
#include "KeoElementWasteMovingUnit.h"
#include "KeoListUnit.h"
#include "KeoPdfExportUnit.h"
#include "KeoUnit.h"
#include "KpoEditMassUnit.h"
#include "MoveEvidenceUnit.h"
#include "PrintKeoUnit.h"

QList<TAreaFrame> RegisterFrames()
{
    return {
        {fnKeoListFrame, [] { return new TKeoListFrame; }},
        {fnKeoFrame, [] { return new TKeoFrame; }},
        {fnPrintKeoFrame, [] { return new TPrintKeoFrame; }},
        {fnKeoPdfExportFrame, [] { return new TKeoPdfExportFrame; }},
        {fnMoveEvidenceFrame, [] { return new TMoveEvidenceFrame; }},
        {fnKeoElementReceivedFrame, [] { return new TKeoElementReceivedFrame; }},
        {fnKeoElementKpoFrame, [] { return new TKeoElementKpoFrame; }},
        {fnKeoElementKpoOrgFrame, [] { return new TKeoElementKpoOrgFrame; }},
        {fnKeoElementWasteMovingFrame, [] { return new TKeoElementWasteMovingFrame; }},
        {fnKpoEditMassFrame, [] { return new TKpoEditMassFrame; }},
    };
}
