#pragma once

#include "BdoLinkFrame.h"
#include "BeansCompanies.h"

// Panel 442: a department of the company tied to its BDO place of business
// (MPD). Opened by the department editor over the stored department.
class TSynchronizeDepartmentWithBdoFrame : public TBdoLinkFrameOf<TDepartment>
{
public:
    TSynchronizeDepartmentWithBdoFrame();

    TBdoPlacePicker *Places = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    void SearchDepartmentBtnClick();
    bool IsPlaceFree();
    void ConnectBtnClick();

private:
    // The BDO company whose places are searched: the department's company's.
    QString CompanyBdoId() const;
};
