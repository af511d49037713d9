#pragma once

// The product editor (frame 220), opened by the product list: a product of
// the company with its waste code, equipment group, the flags of the scrap
// purchase and the data of an invoice.

#include "BeanEditUnit.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QToolButton;

class TProductFrame : public TBeanEditFrameOf<TProduct>
{
public:
    TProductFrame();

    // ---------------------------------------------------------------- page "Dane podstawowe"
    QWidget *BasicPage = nullptr;
    QLineEdit *FName = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QGroupBox *ZSEiEGB = nullptr;
    QLabel *FZseieGroupLabel = nullptr;
    QLabel *FZseieKindLabel = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QToolButton *ClearZseie = nullptr;
    QLabel *LToWeight = nullptr;
    QLabel *FToWeight = nullptr;
    QGroupBox *RecyclableMaterialGB = nullptr;
    QCheckBox *FIsMetal = nullptr;
    QCheckBox *FOtherMaterial = nullptr;
    QDoubleSpinBox *FUnitPrice = nullptr;
    // ---------------------------------------------------------------- page "Dane do faktury"
    QWidget *InvoicePage = nullptr;
    QLineEdit *FArticleName = nullptr;
    QDoubleSpinBox *FInvoiceUnitPrice = nullptr;
    QButtonGroup *FPriceType = nullptr;
    QComboBox *FVatRate = nullptr;
    QLabel *LVatEx = nullptr;
    QComboBox *FVatEx = nullptr;

    // The choices not held by a control.
    TWasteCodePtr ChosenCode;
    TZseiePtr ChosenGroup;
    TVatRatePtr ChosenRate;
    TVatExPtr ChosenExemption;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    void SaveBean() override;

    void ChooseWasteCodeBtnClick();
    void ChooseZseieBtnClick();
    // A code picked in the waste-code chooser: a chapter or group keeps the chooser open.
    void WasteCodeChosen(const TWasteCodePtr &code);
    void ZseieChosen(const TZseiePtr &group);
    void ClearZseieClick();
    void FIsMetalClick();
    void FOtherMaterialClick();
    void FVatRateChange();
    void FVatExChange();

private:
    // The equipment group's box, labels and clear button.
    void ShowGroup();
    // The exemption reasons of the chosen rate, shown only when it has some.
    void ShowExemptions();
    // The stored product's waste code and group are fixed; a new one's are chosen.
    void EnableChoiceButtons();
    void Changed();
    bool m_filling = false;
};
