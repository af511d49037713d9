#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

#include <QString>

// Companies and departments: fee objects, links and the default selection.
class TCompanyDao : public TAreaDao
{
public:
    bool CountDepartmentFeeObjects(const TDepartment &department);
    QString CollectDepartmentLinks(const TDepartment &department);
    void StoreDefaultSelection(int companyId, int departmentId, int periodId);
};
