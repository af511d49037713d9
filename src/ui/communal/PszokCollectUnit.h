#pragma once

// A PSZOK receipt before 2020 (406) with its lines kept in memory until the
// receipt is saved, and the line editor (407). Every line is an entry of a
// communal card with its exempt transfer card; lines of one new code share
// the card the save makes for them.

#include "BeansRegisters.h"
#include "PszokCollectParts.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TElementGrid;
class TLookupEdit;
class TContrahentField;
class TProductWarehouseChoice;
class QToolButton;

class TPszokCollectFrame : public TPszokReceiptFrame
{
public:
    TPszokCollectFrame();
    void ShowBean(const TBeanPtr &bean) override;
    bool ConfirmSave() override;

    QLabel *FAddressL = nullptr;
    QPushButton *ChooseAddressBtn = nullptr;

protected:
    double LiveMass() const override;

private:
    void StoreReceipt(TPszokCollect &receipt);
    TContractAddressPtr m_address;
};

class TPszokCollectElementFrame : public TPszokLineFrameOf<TKeoElement>
{
public:
    TPszokCollectElementFrame();
    ~TPszokCollectElementFrame() override;
    void ResetFrame() override;

    // "Towar" and "Magazyn": a product names its waste code; a line taken
    // into a warehouse has its warehouse line (stored with the receipt).
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QToolButton *ClearWasteCode = nullptr;
    QDoubleSpinBox *FReceivedMass = nullptr;
    QCheckBox *FNoObligation = nullptr;
    QLineEdit *FKpoNumber = nullptr;

protected:
    bool TakeWasteCode(const TWasteCodePtr &code) override;
    void FillCards() override;

private:
    // The product chooser's checks (a communal waste code), for the chooser
    // and the search box alike; its code becomes the line's.
    bool TakeProduct(const TProductPtr &product);
    void ShowLabels();
    void NoObligationClick();
};
