#pragma once

// Panel 343: communal waste moved in for processing from a department of the
// company (kind 20), shown as the communal card's move made it: the move is
// changed and deleted on the sending card.

#include "BaseKeoElementUnit.h"

class QLabel;

class TKeoElementCommunalDepMoveInFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementCommunalDepMoveInFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FDryMass = nullptr;
    QLabel *FKeo = nullptr;
    QLabel *FDepartment = nullptr;
    QLabel *FCommune = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
