#pragma once

#include "BdoLinkFrame.h"
#include "BeansCompanies.h"

// Panel 444: a stored department of a contractor tied to its BDO place of
// business. Opened by the contractor's department editor, whose department
// carries its owner.
class TSynchronizeContrahentDepWithBdoFrame : public TBdoLinkFrameOf<TContrahentDep>
{
public:
    TSynchronizeContrahentDepWithBdoFrame();

    TBdoPlacePicker *Places = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    void SearchDepartmentBtnClick();
    void ConnectBtnClick();

private:
    int OwnerId() const;
};
