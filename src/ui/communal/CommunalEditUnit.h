#pragma once

// Child panel 151, "Partia odpadów komunalnych": one batch of communal waste
// handed over with a transfer entry of a communal card (its mass, dry mass,
// name, the kind of property and area it came from, the battery flags, and
// the product and warehouse it enters). It confirms into the batch; the
// entry's editor stores the batch with the entry.

#include "BeanEditUnit.h"
#include "BeansCommunal.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;
class TProductWarehouseChoice;

class TCommunalEditFrame : public TBeanEditFrameOf<TCommunalElement>
{
public:
    TCommunalEditFrame();
    ~TCommunalEditFrame() override;

    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLineEdit *FPartNr = nullptr;
    QButtonGroup *FCommuneKind = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    QCheckBox *FCarBattery = nullptr;
    QCheckBox *FBatteryFromOwner = nullptr;
    QWidget *StockPanel = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    // How the batch was managed, asked before 2016 only.
    QGroupBox *InfoGB = nullptr;
    QButtonGroup *FProcessingType = nullptr; // 0 recovery, 1 disposal
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    QDoubleSpinBox *FRecyclingMass = nullptr;
    QDoubleSpinBox *FReuseMass = nullptr;
    QDoubleSpinBox *FOtherMass = nullptr;
    QCheckBox *FIsEx = nullptr;
    QLabel *ExHint = nullptr;
    QCheckBox *FBio = nullptr;
    QCheckBox *FLandfill = nullptr;
    QComboBox *FManageType = nullptr;
    QCheckBox *FPreviousQuarter = nullptr;

    // Handed over by the owner before ShowBean: the entry the batch belongs to
    // (its card and transfer card decide what is asked).
    void SetEntry(const TKeoElementPtr &entry) { m_entry = entry; }

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    // The origin of the batch's warehouse line: 17 for a transfer with a KPO, else 46.
    static int WarehouseOrigin(int entryType) { return entryType == 7 ? 17 : 46; }

    void ResetFrame() override;

private:
    void Changed();
    // Which of the management fields are asked, by the choices made so far.
    void ApplyOptionRules();
    TWasteCodePtr CardCode() const;
    int Year() const;
    TKeoElementPtr m_entry;
    bool m_filling = false;
};
