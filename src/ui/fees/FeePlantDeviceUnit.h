#pragma once

#include "BeanEditUnit.h"
#include "BeansFees.h"

// "Urządzenie ochronne" (176): the name of one protective device of an
// installation source, confirmed into the source's device; the owner's save
// stores it. The name is kept as typed, leading blanks included.
class TFeePlantDeviceFrame : public TBeanEditFrameOf<TFeePlantDevice>
{
public:
    TFeePlantDeviceFrame();

    QLineEdit *FName = nullptr;
};
