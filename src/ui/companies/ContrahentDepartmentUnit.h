#pragma once

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "ContrahentAreaFields.h"

// The contractor's department editor (frame 122): stores the department at once.
class TContrahentDepartmentFrame : public TAreaEditFrameOf<TContrahentDep>
{
public:
    TContrahentDepartmentFrame();

    QLineEdit *FShortName = nullptr;
    QLineEdit *FBdoNumber = nullptr;
    TAreaCombos Area;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
};
