#pragma once

#include "BeanListUnit.h"
#include "BeansFees.h"
#include "FeeMenuUnits.h"

// The uses of the installations of one kind of the current company, period
// and half-year (214, tab "Zużycie"); a use saved or deleted recounts its
// installation's masses.
class TFeePlantUseListFrame : public TBeanListFrameOf<TFeePlantUse>, public TFeePlantKindFrame
{
public:
    TFeePlantUseListFrame();

    int PlantKind = 0;
    void SetPlantKind(int kind) override { PlantKind = kind; }

    void InitColumns() override;
    void FetchBeans() override;
    void BeforeAdd() override;
    QString GetListMessage(int kind) override;
};
