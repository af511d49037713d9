#pragma once

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "ContrahentAreaFields.h"

// The contractor's department editor (frame 122): stores the department at once.
class TAdministrativeSelevtion;

class TContrahentDepartmentFrame : public TAreaEditFrameOf<TContrahentDep>
{
public:
    TContrahentDepartmentFrame();

    QLineEdit *FShortName = nullptr;
    QLineEdit *FBdoNumber = nullptr;
    // The postal code's towns and the area combos.
    TAdministrativeSelevtion *Area = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
};
