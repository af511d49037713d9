#pragma once

// A contractor's permit (frame 121) and one of its waste codes (frame 389):
// both confirm into the contractor editor's beans; its save stores them.

#include "DecisionUnit.h"

// The workbook the permit's "Import" reads (the open-file dialog; empty:
// none chosen).
std::function<QString()> &PermitCodesFileChooser();

class TContrahentDecisionFrame : public TPermitEditFrame
{
public:
    TContrahentDecisionFrame();
    TElementGrid *CodeGrid = nullptr;
    QPushButton *ExcelImportBtn = nullptr;

    // Adds the codes of a workbook's first column that the permit lacks.
    void ExcelImportBtnClick();

    void ResetFrame() override;
};

class TContrahentDecisionElementFrame : public TDecisionMemberFrame<TDecisionElement>
{
public:
    TContrahentDecisionElementFrame();

    void ShowBean(const TBeanPtr &bean) override;
};

// The group's waste codes as elements with the element's flags and methods.
TDecisionElementList ExpandContrahentGroup(const TDecisionElement &element);
