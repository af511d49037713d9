#pragma once

// Panel 141: waste moved in from another department of the company (kind 15),
// shown as the move made it: the entry is edited (and deleted) on the sending
// department's card.

#include "BaseKeoElementUnit.h"

class QLabel;
class QTableWidget;

class TKeoElementDepMoveInFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementDepMoveInFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FDryMass = nullptr;
    QLabel *FMovedFromKeo = nullptr;
    QLabel *FDepartment = nullptr;
    QLabel *FPart = nullptr;
    QLabel *FPurpose = nullptr;
    QLabel *FCommune = nullptr;
    QTableWidget *ZseieGrid = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
