#include "CompanyFrames.h"

#include "CarNumberUnit.h"
#include "CompanyListUnit.h"
#include "CompanyUnit.h"
#include "FrameNumbers.h"
#include "PersonUnit.h"

QList<TAreaFrame> CompanyFrames()
{
    return {
        // Companies and departments.
        {fnCompanyListFrame, [] { return new TCompanyListFrame; }},
        {fnCompanyChooseListFrame, [] { return new TCompanyChooseListFrame; }},
        {fnCompanyFrame, [] { return new TCompanyFrame; }},
        {fnPersonFrame, [] { return new TPersonFrame; }},
        {fnCarNumberFrame, [] { return new TCarNumberFrame; }},
    };
}
