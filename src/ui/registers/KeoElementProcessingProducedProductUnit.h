#pragma once

// One product a processing batch made (frame 271): a warehouse line of
// origin 9 edited in memory for the processing editor. Frame 283 is the same
// editor for the goods a ZSEiE processing put into a warehouse (origin 28):
// parts and equipment of ZSEiE instead of products.

#include "BeanEditUnit.h"

#include <QDate>
#include <vector>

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

protected:
    // The kinds of goods offered and taken (255 in the chooser: any kind).
    std::vector<int> ProductKinds{2};
    int ChooserKind = 2;
    QString OtherKindRefusal = QStringLiteral("Wybierz towar, który jest produktem.");
    // The product is asked for before the warehouse.
    bool ProductFirst = false;

private:
    void TakeProduct(const TProductPtr &product);
    void Changed();
    bool m_filling = false;
};

class TKeZseieProcessingZseieProductFrame : public TKeoElementProcessingProducedProductFrame
{
public:
    TKeZseieProcessingZseieProductFrame();
};
