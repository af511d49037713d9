#pragma once

// The upgraded database's sample company and department in 2024: the working
// context of the benchmarks that store or list a department's cards.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchSession.h"
#include "DataDao.h"
#include "DataUnit.h"

#include <memory>

// Sets the working context on the open session: the sample department, or
// another department of the sample company.
inline void EnterSampleDepartment(int departmentId = 199999)
{
    auto company = std::make_shared<TCompany>();
    company->Id = 199998;
    auto department = std::make_shared<TDepartment>();
    department->Id = departmentId;
    department->company = company;
    auto period = std::make_shared<TPeriod>();
    period->Id = FirstInteger(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2024')"));
    period->period_name = QStringLiteral("2024");
    WorkingContext() = TWorkingContext{company, department, period, 0};
}

// The sample department in 2024 through the periods a data-access object reads,
// as the main window sets it (a test database without the session).
inline void EnterSampleDepartment(TDataDao &dao)
{
    TPeriodList periods;
    dao.LoadPeriods(periods);
    auto company = std::make_shared<TCompany>();
    company->Id = 199998;
    auto department = std::make_shared<TDepartment>();
    department->Id = 199999;
    department->company = company;
    TPeriodPtr year2024;
    for (const TPeriodPtr &period : periods)
        if (period->period_name == QStringLiteral("2024"))
            year2024 = period;
    WorkingContext() = TWorkingContext{company, department, year2024, 0};
}

// The catalogue's first waste code, its id alone.
inline TWasteCodePtr FirstWasteCode()
{
    auto wasteCode = std::make_shared<TWasteCode>();
    wasteCode->Id = FirstInteger(QStringLiteral(R"(SELECT FIRST 1 "id" FROM "wastecode" ORDER BY "id")"));
    return wasteCode;
}
