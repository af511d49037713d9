#pragma once

// Panel 255: a vehicle accepted onto a waste card (entry kind 17), shown
// only: the entry is changed through the vehicle's certificate.

#include "BaseKeoElementUnit.h"

class QLabel;

class TKeoElementCarFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementCarFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FRegNumber = nullptr;
    QLabel *FMark = nullptr;
    QLabel *FModel = nullptr;
    QLabel *FVin = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
