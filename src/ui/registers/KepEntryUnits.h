#pragma once

// The editors of a vehicle register card's entries, opened over the card:
// a vehicle taken in from its owner (249, a view), parts for reuse (252)
// and waste produced by dismantling (251). Entries of a vehicle's
// dismantling are shown, not edited.

#include "BaseKepElementUnit.h"

#include <memory>

class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TProductWarehouseChoice;

class TKepCollectedFromOwnerFrame : public TBaseKepElementFrame<TKepCollected>
{
public:
    TKepCollectedFromOwnerFrame();

    QLabel *FDateL = nullptr;
    QLabel *FOwnMassL = nullptr;
    QLabel *FMassL = nullptr;
    QLabel *FMarkL = nullptr;
    QLabel *FModelL = nullptr;
    QLabel *FRegNumberL = nullptr;
    QLabel *FProducedL = nullptr;
    QLabel *FVinL = nullptr;
    QTableWidget *OwnersGrid = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override { return false; }
    // The owners listed: "Lp.|name".
    QStringList OwnerRows() const;

private:
    QLabel *ValueRow(const QString &caption);
};

class TKepManagedPartsFrame : public TKepManagedEditFrame
{
public:
    TKepManagedPartsFrame();

    QDateEdit *FDate = nullptr;
    QLabel *FDateL = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FPartsMassL = nullptr;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;

protected:
    void StoreInputs(TKepManaged &entry) override;
};

class TKepManagedProducedFrame : public TKepManagedEditFrame
{
public:
    TKepManagedProducedFrame();
    ~TKepManagedProducedFrame() override;

    QDateEdit *FDate = nullptr;
    QLabel *FDateL = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FProducedMassL = nullptr;
    QLabel *FWasteCodeL = nullptr;
    QLabel *FVehicleProductL = nullptr;
    QGroupBox *WasteCodeGB = nullptr;
    QPushButton *ChooseCodeBtn = nullptr;
    QToolButton *ClearCodeBtn = nullptr;
    // The code, the product and the warehouse chosen.
    std::unique_ptr<TProductWarehouseChoice> Stock;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;

    void TakeWasteCode(const TWasteCodePtr &code);
    void ClearCodeBtnClick();

protected:
    void StoreInputs(TKepManaged &entry) override;

private:
    void RefreshLabels();
    bool m_filling = false;
};

// Panel 408: an entry of waste shipped abroad (type 10), shown as its
// shipment has it: the entry is changed only through the shipment.
class TKepManagedWasteMovingFrame : public TBaseKepElementFrame<TKepManaged>
{
public:
    TKepManagedWasteMovingFrame();

    QLabel *FDate = nullptr;
    QLabel *FMass = nullptr;
    QLabel *FReceiver = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
};
