#pragma once

// Panel 170: communal waste processed in one of the company's installations
// (kind 16). Behind the entry stands its processing sub-entry (kind 4 for
// recovery, 3 for disposal) on an ordinary card of the installation's
// department, and what the processing produced on that department's cards of
// each code; a card the department lacks is made by the save. The entry, the
// sub-entry, what it produced and the new cards are one write.

#include "BaseKeoElementUnit.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class TElementGrid;
class TProductWarehouseChoice;

class TKeoCommunalProcessingFrame : public TBaseKeoElementFrame
{
public:
    TKeoCommunalProcessingFrame();
    ~TKeoCommunalProcessingFrame() override;

    QDateEdit *FDate = nullptr;
    QComboBox *FPlant = nullptr;
    QComboBox *FKeo = nullptr;
    QButtonGroup *FProcessingType = nullptr; // "odzysk", "unieszkodliwianie"
    QComboBox *FRecycledMethod = nullptr;
    QComboBox *FDisposedMethod = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLineEdit *FPartNr = nullptr;
    QComboBox *FScheme = nullptr;
    QPushButton *UseSchemeBtn = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    TElementGrid *ProducedGrid = nullptr;
    QLabel *FProducedSumL = nullptr;
    QButtonGroup *FCollectedFrom = nullptr; // "odebranych z nieruchomości", "przyjętych do RIPOK"
    QButtonGroup *FCommuneKind = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    // The report's data of the periods before 2016 ("Ex" up to 2016).
    QCheckBox *FBio = nullptr;
    QCheckBox *FIsEx = nullptr;
    QLabel *ExHint = nullptr;
    QCheckBox *FLandfill = nullptr;
    QComboBox *FManageType = nullptr;
    QCheckBox *FPreviousQuarter = nullptr;
    QDoubleSpinBox *FRecyclingMass = nullptr;
    QDoubleSpinBox *FReuseMass = nullptr;
    QDoubleSpinBox *FOtherMass = nullptr;

    TPlantList Plants;
    TPlantPtr Plant;
    // The installation department's ordinary cards of the processed code.
    TKeoList DepartmentCards;
    TProcessingSchemeList Schemes;
    TProcessingSchemePtr AppliedScheme;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    void UseSchemeBtnClick();
    bool Recovery() const;
    TWasteCodePtr WasteCode() const;
    TKeoElementList ProducedEntries() const;

private:
    // The editor of one produced waste (210) on the element, with the processing's context.
    void OpenProducedEditor(const TBeanPtr &element, std::function<void()> confirmed);
    void Changed();
    void PlantChanged();
    void ProcessingTypeClick();
    int Year() const;
    // Which report fields the period, the code and the ticks call for.
    void ApplyExRule();
    void ApplyBioRule();
    void ApplyReportMassRule();
    void IsExClick();
    void UpdatePlantLock();
    void MassChanged();
    void ReadCards(int chosenCardId);
    void RefreshProduced();
    QString ShareText(double mass) const;
    TDepartmentPtr InstallationDepartment() const;
    TKeoPtr CardOfCode(const TWasteCode &code, int &count) const;

    // Cards numbered for the installation's department by a save that failed.
    std::vector<std::pair<int, TKeoPtr>> m_pendingCards;
    bool m_filling = false;
};
