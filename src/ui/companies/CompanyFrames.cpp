#include "CompanyFrames.h"

#include "CarNumberUnit.h"
#include "CompanyListUnit.h"
#include "CompanyUnit.h"
#include "DepartmentListUnit.h"
#include "DepartmentUnit.h"
#include "FrameNumbers.h"
#include "PersonUnit.h"

QList<TAreaFrame> CompanyFrames()
{
    return {
        // Companies and departments.
        {fnCompanyListFrame, [] { return new TCompanyListFrame; }},
        {fnCompanyChooseListFrame, [] { return new TCompanyChooseListFrame; }},
        {fnCompanyFrame, [] { return new TCompanyFrame; }},
        {fnDepartmentListFrame, [] { return new TDepartmentListFrame; }},
        {fnDepartmentChooseListFrame, [] { return new TDepartmentChooseListFrame; }},
        {fnDepartmentFrame, [] { return new TDepartmentFrame; }},
        {fnPersonFrame, [] { return new TPersonFrame; }},
        {fnCarNumberFrame, [] { return new TCarNumberFrame; }},
    };
}
