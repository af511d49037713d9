#pragma once

// One waste a processing batch produced (frame 132), edited in memory for
// the processing editor: its waste code (or a product that has one), the
// card it will stand on ("Nowa karta" when the code has none yet), its date,
// masses with the dry-mass share, and its warehouse and product.

#include "BeanEditUnit.h"

#include <QDate>
#include <memory>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QToolButton;
class TLookupEdit;

class TKeoElementProcessingElementFrame : public TBeanEditFrameOf<TKeoElement>
{
public:
    TKeoElementProcessingElementFrame();

    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QToolButton *ClearProduct = nullptr;
    QGroupBox *WastecodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QToolButton *ClearWasteCode = nullptr;
    QGroupBox *StockGB = nullptr;
    QComboBox *FWarehouse = nullptr;
    QComboBox *FKeo = nullptr;
    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FProducedMass = nullptr;
    QDoubleSpinBox *FDryMassPercent = nullptr;
    QDoubleSpinBox *FProducedDryMass = nullptr;
    QPlainTextEdit *FComment = nullptr;

    // The processing's date: no waste of the batch is produced before it.
    QDate LowerDateBound;

    TWasteCodePtr ChosenCode;
    TProductPtr Product;
    TWarehousePtr Warehouse;
    // The cards of the chosen code the card list offers (empty: none yet).
    TKeoList Cards;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    bool ConfirmSave() override;
    void SaveBean() override;

    void ChooseWasteCodeBtnClick();
    void ChooseProductBtnClick();
    // A code picked in the waste-code chooser: its own product goes with it.
    void WasteCodeChosen(const TWasteCodePtr &code);
    // A product picked in the product chooser (one without a waste code is refused).
    void ProductChosen(const TProductPtr &product);
    void ClearWasteCodeClick();
    void ClearProductClick();
    bool HasRealProduct() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The cards of the code the entry may stand on: the department's own.
    virtual TKeoList CardsOfCode(const TWasteCode &code) const;
    // The warehouses offered: the department's own.
    virtual const TWarehouseList &WarehouseChoices() const;
    virtual void FillWarehouses();
    // The code, the product, the dry-mass fields and the card list.
    virtual void ShowCode();
    void Changed();

    // The origin of the entry's warehouse line.
    int LineOrigin = 3;
    bool m_filling = false;

private:
    void TakeProduct(const TProductPtr &product);
    void FillCards();
    void ProducedMassChanged();
    void DryPercentChanged();
    void DryMassChanged();

    // The mass field the user is in: the dry mass follows the other two, or leads them.
    QObject *m_focused = nullptr;
};
