#pragma once

// Panel 342: communal waste moved to another department (or to an
// installation of one) for processing (kind 19). The receiving department
// gets its counterpart (kind 20) on an ordinary card of the code, made when
// it has none; the move, the counterpart, a new card and both warehouse
// lines are stored in one write. The target of a stored move stays.

#include "BaseKeoElementUnit.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class TProductWarehouseChoice;
struct TDepartmentMove;

class TKeoCommunalDepMoveOutFrame : public TBaseKeoElementFrame
{
public:
    TKeoCommunalDepMoveOutFrame();
    ~TKeoCommunalDepMoveOutFrame() override;

    QDateEdit *FDate = nullptr;
    QButtonGroup *FMethodType = nullptr; // "w instalacji", "poza instalacją"
    QComboBox *FPlant = nullptr;
    QComboBox *FDepartment = nullptr;
    QComboBox *FKeo = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QButtonGroup *FCommuneKind = nullptr;
    QButtonGroup *FCommuneType = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QGroupBox *StockOutGB = nullptr;
    QComboBox *FWarehouseOut = nullptr;

    // The company's installations, the departments, and what the receiving
    // department holds: its cards of the code and its warehouses.
    TPlantList Plants;
    TDepartmentList Departments;
    TPlantPtr Plant;
    TDepartmentPtr ChosenDepartment;
    TKeoList DepartmentCards;
    TWarehouseList DepartmentWarehouses;
    TWarehousePtr WarehouseOut;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    bool InInstallation() const;
    // The installation's department for "w instalacji", else the chosen one.
    TDepartmentPtr ReceivingDepartment() const;
    TWasteCodePtr WasteCode() const;

private:
    void Changed();
    void MethodTypeClick();
    void PlantChanged();
    void DepartmentChanged();
    // The receiving department's cards and warehouses read again; the chosen
    // card and target warehouse kept when still listed.
    void ReadTarget(bool keepChoice);
    void FillCards(int chosenCardId);
    void FillWarehouseOut();
    void BuildMove(TDepartmentMove &move);

    // A card numbered for the receiving department by a save that failed.
    TKeoPtr m_pendingCard;
    bool m_filling = false;
};
