#pragma once

// One product a processing batch made (frame 271): a warehouse line of
// origin 9 edited in memory for the processing editor.

#include "BeanEditUnit.h"

#include <QDate>

class QComboBox;
class QGroupBox;
class QToolButton;
class TLookupEdit;

class TKeoElementProcessingProducedProductFrame : public TBeanEditFrameOf<TWarehouseDocumentElement>
{
public:
    TKeoElementProcessingProducedProductFrame();

    QDoubleSpinBox *FMass = nullptr;
    QDateEdit *FDate = nullptr;
    QGroupBox *StockGB = nullptr;
    QComboBox *FWarehouse = nullptr;
    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QToolButton *ClearProduct = nullptr;

    // The processing's date: no product of the batch is made before it.
    QDate LowerDateBound;
    TProductPtr Product;
    TWarehousePtr Warehouse;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ChooseProductBtnClick();
    // A product picked in the chooser: only a product (kind 2) is taken.
    void ProductChosen(const TProductPtr &product);

private:
    void TakeProduct(const TProductPtr &product);
    void Changed();
    bool m_filling = false;
};
