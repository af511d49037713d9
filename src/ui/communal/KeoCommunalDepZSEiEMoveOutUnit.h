#pragma once

// Panel 378: electrical and electronic equipment moved from a communal card
// to a department of the company by its ZSEiE lines (kind 14 with lines).
// From a collection card the receiving department gets an entry of kind 15 on
// its KEO card of the code (an ordinary or a collection point's card; a new
// one when it has none), which shows the move's lines; from a PSZOK card an
// entry on its KEZSEiE card. The move, its counterpart and a new card are
// stored in one write.

#include "KeoElementDepMoveOutUnit.h"

class TKeoCommunalDepZSEiEMoveOutFrame : public TKeoElementDepMoveOutFrame
{
public:
    TKeoCommunalDepZSEiEMoveOutFrame();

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
