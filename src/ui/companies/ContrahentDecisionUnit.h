#pragma once

// A contractor's permit (frame 121) and one of its waste codes (frame 389):
// both confirm into the contractor editor's beans; its save stores them.

#include "DecisionUnit.h"

class TContrahentDecisionFrame : public TBeanEditFrameOf<TDecision>
{
public:
    TContrahentDecisionFrame();
    QLineEdit *SignEdit = nullptr;
    TElementGrid *CodeGrid = nullptr;
};

class TContrahentDecisionElementFrame : public TDecisionMemberFrame<TDecisionElement>
{
public:
    TContrahentDecisionElementFrame();
    QComboBox *WasteCodeCombo = nullptr;
    // A group's element stands for the group's codes: they join the permit
    // in its place (the permit editor sets it).
    std::function<void(const TDecisionElementList &codes)> AddCodes;

    void SaveBean() override;
};

// The group's waste codes as elements with the element's flags and methods.
TDecisionElementList ExpandContrahentGroup(const TDecisionElement &element);
