#pragma once

// Panel 140: waste moved to another department of the company (kind 14),
// without a transfer card. The receiving department gets an entry of kind 15
// on its KEO card of the code, or, for electrical and electronic equipment
// moved by ZSEiE lines ("Przesunięcie ZSEiE"), an entry of kind 11 on its
// KEZSEiE card; a card it lacks is made. The move, its counterpart and a new
// card are stored in one write; the target of a stored move stays as it is.

#include "BaseKeoElementUnit.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TProductWarehouseChoice;
class TZseieLinesPanel;
struct TDepartmentMove;

class TKeoElementDepMoveOutFrame : public TBaseKeoElementFrame
{
public:
    TKeoElementDepMoveOutFrame();
    ~TKeoElementDepMoveOutFrame() override;

    QDateEdit *FDate = nullptr;
    QComboBox *FDepartment = nullptr;
    QComboBox *FKeo = nullptr;
    QComboBox *FKeZseie = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FMassL = nullptr;
    QDoubleSpinBox *FDryMass = nullptr;
    QLineEdit *FPart = nullptr;
    QCheckBox *FMovedToZseie = nullptr;
    QCheckBox *FCarBattery = nullptr;
    QCheckBox *FBatteryFromOwner = nullptr;
    QButtonGroup *FPurpose = nullptr;
    // The product and source warehouse, and the target warehouse (KEO mode).
    QWidget *StockPanel = nullptr;
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QGroupBox *StockToGB = nullptr;
    QComboBox *FWarehouseTo = nullptr;
    // The ZSEiE lines (ZSEiE mode).
    std::unique_ptr<TZseieLinesPanel> Lines;

    // The receiving department, its cards of the code and its warehouses.
    TDepartmentPtr Department;
    TDepartmentList Departments;
    TKeoList DepartmentCards;
    TKezseieList DepartmentZseieCards;
    TWarehouseList DepartmentWarehouses;
    TWarehousePtr WarehouseTo;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    // The department chosen: its cards, warehouses and the lines' targets follow.
    void FDepartmentChanged();
    void FMovedToZseieClick();
    bool IsZseieMode() const;
    TWasteCodePtr WasteCode() const;
    double ShownMass() const;

protected:
    void Changed();
    // What the communal moves change: the department a new move starts with,
    // whether the own department (and its cards) may receive, the move built.
    virtual TDepartmentPtr StartDepartment(const TKeoElement &entry) const;
    virtual bool TakesOwnDepartment() const;
    // The own department's KEO cards of the code receive too.
    virtual bool OffersOwnCards() const { return false; }
    virtual void BuildMove(TDepartmentMove &move);
    // The mass, the department and (without ZSEiE lines) the card: false after the message.
    bool CheckMassAndTarget() const;
    // "Z nieruchomości" of the communal moves, placed after the part number.
    QButtonGroup *AddCommuneKindRow();

    // The equipment's lines moved onto a KEO card of the receiving department
    // (an entry of kind 15 that shows them), not onto its KEZSEiE card.
    bool LinesOnKeoCard = false;

private:
    void FillDepartments();
    void ReadDepartment();
    void FillCardCombos();
    void FillWarehouseTo();
    void ApplyMode();
    void RefreshLinesMass();
    bool CardChosen(const QComboBox *combo) const;
    // Copies of what the entry holds, which the card's list shares after a save.
    static void DetachCopies(TKeoElement &entry);

    // A card numbered for the receiving department by a save that failed: a
    // save again for the same department stores it with its number.
    TKeoPtr m_pendingCard;
    TKezseiePtr m_pendingZseieCard;
    bool m_filling = false;
};
