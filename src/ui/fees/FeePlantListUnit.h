#pragma once

#include "BeanListUnit.h"
#include "BeansFees.h"

// The installations of technological emission of the current company, period
// and half-year (173, first tab of "Emisja technologiczna"). Their editor is
// not part of this version, so the list only shows them.
class TFeePlantListFrame : public TBeanListFrameOf<TFeePlant>
{
public:
    TFeePlantListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    bool CanAdd() override { return false; }
    bool CanEdit() override { return false; }
};
