#pragma once

// Child panel 236: one sorting line of a communal transfer entry (a fraction
// sorted out of the transferred waste, with what of it went to recycling,
// reuse and other recovery); confirmed into the owner's list, which its own
// save stores.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;

class TCommunalSortingFrame : public TBeanEditFrameOf<TCommunalSorting>
{
public:
    TCommunalSortingFrame();
    void ShowBean(const TBeanPtr &bean) override;

    QLabel *FDescriptionL = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FRecyclingMass = nullptr;
    QDoubleSpinBox *FReuseMass = nullptr;
    QDoubleSpinBox *FOtherMass = nullptr;
    QButtonGroup *FCommuneKind = nullptr;
};
