#pragma once

// Panel 210: one waste a communal processing produced, edited in memory for
// the processing editor (170), which stores it with the processing. It stands
// on a card of the installation's department (a new one when that department
// has none of its code) and takes that department's warehouses; a sorted
// packaging or construction fraction of mixed communal waste may go to the
// commune's report as sorted waste, with its recycled, reused and otherwise
// recovered masses.

#include "KeoElementProcessingElementUnit.h"

class QCheckBox;

class TKeoCommunalProcessingElementFrame : public TKeoElementProcessingElementFrame
{
public:
    TKeoCommunalProcessingElementFrame();

    QCheckBox *FIncludeInOOK = nullptr;
    QDoubleSpinBox *FRecyclingMass = nullptr;
    QDoubleSpinBox *FReuseMass = nullptr;
    QDoubleSpinBox *FOtherMass = nullptr;

    // Handed over by the processing editor before an entry is shown.
    TDepartmentPtr InstallationDepartment;
    TWasteCodePtr ProcessedCode;
    bool Recovery = true;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    void SaveBean() override;

protected:
    TKeoList CardsOfCode(const TWasteCode &code) const override;
    const TWarehouseList &WarehouseChoices() const override;
    void FillWarehouses() override;
    void ShowCode() override;

private:
    // The report's fields by the produced code and the tick.
    void ApplyReportRule();

    TWarehouseList m_warehouses;
};
