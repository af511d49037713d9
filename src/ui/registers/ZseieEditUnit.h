#pragma once

// Panel 95: one line of waste electrical and electronic equipment (ZSEiE) of
// a register entry: its group, origin, way of management and mass, and for
// the warehouse its product with the source warehouse and, for a move between
// departments, the target warehouse. It confirms into the line ("Zatwierdź");
// the owner stores the line with its entry.

#include "BeanEditUnit.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TLookupEdit;

// Who holds a line: a KEO entry of kind 11 to 14 (on a communal card or not),
// or an equipment entry of a KEZSEiE card (kinds 1 to 3).
struct TZseieLineOwner
{
    int keoEntryType = 0;
    bool communal = false;
    int kezseieType = 0;
};

// What the owner makes of its lines: the editor's caption and the origins of
// a new source and target warehouse line (0: none).
struct TZseieLineRules
{
    QString caption;
    int sourceOrigin = 0;
    int targetOrigin = 0;
};
TZseieLineRules ZseieLineRules(const TZseieLineOwner &owner);

// A copy of the line with copies of its warehouse lines.
TZseieElementPtr CopyOfZseieLine(const TZseieElement &line);

class TZseieEditFrame : public TBeanEditFrameOf<TZseieElement>
{
public:
    TZseieEditFrame();
    ~TZseieEditFrame() override;

    QLabel *LCaption = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QButtonGroup *FType = nullptr;
    QButtonGroup *FProceeding = nullptr;
    QGroupBox *ZseieGB = nullptr;
    QLabel *FZseieGroupLabel = nullptr;
    QLabel *FZseieKindLabel = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QToolButton *ClearZseie = nullptr;
    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QToolButton *ClearProduct = nullptr;
    QGroupBox *StockGB = nullptr;
    QComboBox *FWarehouse = nullptr;
    QGroupBox *StockToGB = nullptr;
    QComboBox *FWarehouseTo = nullptr;

    // Set by the owner before ShowBean: who holds the line and its card's
    // waste code; "Pochodzenie" shown; for a move the target department's
    // warehouses and its id (kept, not used here).
    void SetOwner(const TZseieLineOwner &owner, const TWasteCodePtr &cardWasteCode);
    bool ShowOrigin = false;
    void SetWarehouseList(const TWarehouseList &warehouses) { TargetWarehouses = warehouses; }
    int TargetDepartmentId = 0;

    // The choice so far.
    TZseiePtr Group;
    TProductPtr Product;
    TWarehousePtr Warehouse;
    TWarehousePtr WarehouseTo;
    TWarehouseList TargetWarehouses;

    const TZseieLineOwner &Owner() const { return m_owner; }
    // The waste code of the owner's card: a KEO entry of kind 12, 13 or 14, or
    // a KEZSEiE entry; none for a receipt of kind 11.
    TWasteCodePtr WasteCode() const { return m_wasteCode; }
    // The code's hidden product stands for the code: no product.
    bool HasRealProduct() const;

    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ChooseZseieBtnClick();
    void ClearZseieClick();
    void ChooseProductBtnClick();
    void ClearProductClick();
    // The group chooser's choice: the group, unless the product chosen is of it.
    void ZseieChosen(const TZseiePtr &zseie);
    // The product chooser's routine: a product that is no ZSEiE product, has
    // no waste code or another code than the line is refused and the chooser
    // stays; else it closes and the product and its group are taken.
    void ChooseProduct(const TProductPtr &product);

private:
    void TakeProduct(const TProductPtr &product);
    TProductPtr DefaultProduct() const;
    void RefreshLabels();
    void Changed();
    void StoreWarehouseLine(TWarehouseDocumentElementPtr &slot, const TWarehousePtr &warehouse, int origin) const;

    TZseieLineOwner m_owner;
    TWasteCodePtr m_wasteCode;
    bool m_filling = false;
};
