#pragma once

#include "BeanEditUnit.h"

// One contact person of a company, department or contractor, edited in
// memory: "Zatwierdź" hands it to the owner's editor, which stores it with
// the owner.
class TPersonFrame : public TBeanEditFrameOf<TPerson>
{
public:
    TPersonFrame();

    QLineEdit *FName = nullptr;
    QLineEdit *FSurname = nullptr;
    QLineEdit *FPhone = nullptr;
    QLineEdit *FFax = nullptr;
    QLineEdit *FEmail = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
