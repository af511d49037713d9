#include "RegisterFrames.h"

#include "FrameNumbers.h"
#include "KeoListUnit.h"
#include "KeoPdfExportUnit.h"
#include "KeoUnit.h"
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
    };
}
