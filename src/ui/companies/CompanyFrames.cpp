#include "CompanyFrames.h"

#include "CarNumberUnit.h"
#include "FrameNumbers.h"
#include "PersonUnit.h"

QList<TAreaFrame> CompanyFrames()
{
    return {
        // Companies and departments.
        {fnPersonFrame, [] { return new TPersonFrame; }},
        {fnCarNumberFrame, [] { return new TCarNumberFrame; }},
    };
}
