#pragma once

// The place the BDO benchmarks run in: the sample department
// (SampleDepartment.h) as the sandbox demo company's first place of business
// in 2024, waste code 15 01 01 and the recovery method R3 cached with the
// sandbox's ids (kDemoBenchCodeId, kDemoBenchProcessId) as a fetch of BDO's
// dictionaries gives them: without one a code or process reads as none, a card
// of such a code is not stored nor an entry treated by such a process. Needs
// an open benchmark session (BenchSession.h).

#include "../tests/bdo/BdoDemoSandbox.h"
#include "SampleDepartment.h"

// BDO's ids of the waste code and the process the benchmark cards name.
inline const int kDemoBenchCodeId = TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01"));
inline const int kDemoBenchProcessId = TBdoSandbox::WasteProcessId(QStringLiteral("R3"));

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
    place.wasteCode->bdo_id = kDemoBenchCodeId;
    CachedWasteCodeList().push_back(place.wasteCode);
    auto recovery = std::make_shared<TRecyclingMethod>();
    recovery->Id = FirstInteger(QStringLiteral(R"(SELECT "id" FROM "recycling_method" WHERE "symbol"='R3')"));
    recovery->symbol = QStringLiteral("R3");
    recovery->bdo_id = kDemoBenchProcessId;
    CachedRecyclingMethodList().push_back(recovery);
    return place;
}
