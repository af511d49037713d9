#pragma once

// The place the BDO benchmarks run in: the sample department
// (SampleDepartment.h) as the sandbox demo company's first place of business
// in 2024, waste code 15 01 01 cached. Needs an open benchmark session
// (BenchSession.h).

#include "../tests/bdo/BdoDemoSandbox.h"
#include "SampleDepartment.h"

struct TDemoBenchPlace
{
    TCompanyPtr company;
    TDepartmentPtr department;
    TPeriodPtr period;
    TWasteCodePtr wasteCode;
};

inline TDemoBenchPlace EnterDemoBenchPlace()
{
    EnterSampleDepartment();
    const TWorkingContext &context = WorkingContext();
    TDemoBenchPlace place{context.CurrentCompany, context.CurrentDepartment, context.CurrentPeriod, FirstWasteCode()};
    place.company->bdo_id = BdoSandboxDemo::CompanyId;
    place.department->company = place.company;
    place.department->bdo_id = BdoSandboxDemo::Eup1;
    place.department->name = QStringLiteral("Zakład główny");
    place.wasteCode->bdo_id = 150101;
    CachedWasteCodeList().push_back(place.wasteCode);
    return place;
}
