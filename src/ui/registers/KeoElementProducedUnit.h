#pragma once

// The editor of waste the department produced (kind 1, frame 129): how it
// arose (own activity outside or in an installation, or services at a
// client's place, with the contractor and the place of production), its
// masses and the warehouse and product it goes into.

#include "BaseKeoElementUnit.h"
#include "KpoEntryParts.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;

class TKeoElementProducedFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementProducedFrame();
    ~TKeoElementProducedFrame() override;

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FProducedMass = nullptr;
    QDoubleSpinBox *FProducedDryMass = nullptr;
    QGroupBox *FElementTypeBox = nullptr;
    QButtonGroup *FElementType = nullptr;
    QComboBox *FPlant = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QGroupBox *ContrahentGB = nullptr;
    std::unique_ptr<TContrahentChoice> Contrahent;
    QGroupBox *ProducedPlaceGB = nullptr;
    QComboBox *FVoivodship = nullptr;
    QComboBox *FPoviat = nullptr;
    QComboBox *FCommune = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QLabel *Hint1 = nullptr;

    // The items of "Odpad powstał w wyniku:", by the period.
    QStringList ElementTypeItems() const;
    bool HasInPlantItem() const;
    int ServicesItem() const;
    int ChosenItem() const;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    void FElementTypeClick();

private:
    void BuildElementTypeItems();
    // The place of production: the contractor's address, or its department's.
    void ShowPlaceOf(const TContrahent *contrahent, const TContrahentDep *dep);
    void ContrahentChanged();
    void Changed();
    TPeriodPtr Period() const;
    TWasteCodePtr WasteCode() const;
    QDateTime ShownDate() const;
    // The entry with the inputs (its warehouse line copied, not shared).
    TKeoElementPtr EditedEntry() const;

    TPlantList m_plants;
    bool m_filling = false;
    int m_contrahentId = 0;
    int m_depId = 0;
};
