#pragma once

#include "BeanListUnit.h"
#include "BeansFees.h"

// The installations of technological emission of the current company, period
// and half-year (173, first tab of "Emisja technologiczna"), edited in 174.
class TFeePlantListFrame : public TBeanListFrameOf<TFeePlant>
{
public:
    TFeePlantListFrame();

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};
