#pragma once

// The place the BDO benchmarks run in: the sandbox demo company's first
// place of business in 2024 as the working context, waste code 15 01 01
// cached. Needs an open benchmark session (BenchSession.h).

#include "../tests/bdo/BdoDemoSandbox.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DataUtils.h"

// The first column of the first row of a query.
inline int BenchScalar(const QString &sql)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsInteger();
}

struct TDemoBenchPlace
{
    TCompanyPtr company;
    TDepartmentPtr department;
    TPeriodPtr period;
    TWasteCodePtr wasteCode;
};

inline TDemoBenchPlace EnterDemoBenchPlace()
{
    TDemoBenchPlace place;
    place.company = std::make_shared<TCompany>();
    place.company->Id = 199998;
    place.company->bdo_id = BdoSandboxDemo::CompanyId;
    place.department = std::make_shared<TDepartment>();
    place.department->Id = 199999;
    place.department->company = place.company;
    place.department->bdo_id = BdoSandboxDemo::Eup1;
    place.department->name = QStringLiteral("Zakład główny");
    place.period = std::make_shared<TPeriod>();
    place.period->Id = BenchScalar(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2024')"));
    place.period->period_name = QStringLiteral("2024");
    WorkingContext() = TWorkingContext{place.company, place.department, place.period, 0};
    place.wasteCode = std::make_shared<TWasteCode>();
    place.wasteCode->Id = BenchScalar(QStringLiteral(R"(SELECT FIRST 1 "id" FROM "wastecode" ORDER BY "id")"));
    place.wasteCode->bdo_id = 150101;
    CachedWasteCodeList().push_back(place.wasteCode);
    return place;
}
