#pragma once

// The view of waste a processing batch produced (kind 1 with a batch, frame
// 160): it is changed in the processing editor only.

#include "BaseKeoElementUnit.h"

class TKeoElementPlantProducedFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementPlantProducedFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FPartNr = nullptr;
    QLabel *FComment = nullptr;
    QLabel *FDryMass = nullptr;
    QLabel *FWarehouse = nullptr;
    QLabel *FProduct = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
