#pragma once

#include "BeanBase.h"

// The company and department checks run before the ZVK export. No condition
// is tested yet, so every record passes: a screen must not present the result
// as a verification of the data.
class TWasteStatsBF
{
public:
    // A record per live department of the company; the company passes when
    // every department does.
    TVerifyCompanyBdoZvkPtr VerifyCompanyForZvk(const TCompany &company);
    TVerifyDepartmentBdoZvkPtr VerifyDepartmentForZvk(int departmentId);
};

TWasteStatsBF *WasteStatsBFInstance();
