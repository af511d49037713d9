#pragma once

// Panel 286: communal waste moved for collection to a department of the
// company (kind 14 without ZSEiE lines) from a communal card: the receiving
// department starts as the own one, its KEO cards of the code are offered
// (a new one made when it has none), with the kind of property the waste
// came from. The move, its counterpart (kind 15 naming the card's commune,
// received for collection) and a new card are stored in one write.

#include "KeoElementDepMoveOutUnit.h"

class TKeoCommunalMoveOutCollectFrame : public TKeoElementDepMoveOutFrame
{
public:
    TKeoCommunalMoveOutCollectFrame();

    QButtonGroup *FCommuneKind = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;

protected:
    TDepartmentPtr StartDepartment(const TKeoElement &entry) const override;
    bool TakesOwnDepartment() const override { return true; }
    bool OffersOwnCards() const override { return true; }
    void BuildMove(TDepartmentMove &move) override;
};
