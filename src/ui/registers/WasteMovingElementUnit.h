#pragma once

// Panel 267, "Przekazywany odpad": one line of a shipment's waste list, a
// waste code (or a product of the company carrying one) with its mass and
// volume, the register card of the department the line is booked on (KEO,
// KEZSEiE or KEP) and the warehouse the waste leaves or enters. The line is
// confirmed into the shipment ("Zatwierdź", "Anuluj"); its register entry and
// warehouse line are made here and stored with the shipment.

#include "BeanEditUnit.h"
#include "BeansTransfers.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QToolButton;
class TLookupEdit;
class TProductWarehouseChoice;

// The kinds of a line: booked on a KEO card, a KEZSEiE card or a KEP card.
enum TWasteMovingElementKind { wmkKeo = 0, wmkKezseie = 1, wmkKep = 2 };

class TWasteMovingElementFrame : public TBeanEditFrameOf<TWasteMovingElement>
{
public:
    TWasteMovingElementFrame();
    ~TWasteMovingElementFrame() override;

    QGroupBox *WasteCodeGB = nullptr;
    QLabel *FWastecodeL = nullptr;
    QPushButton *ChooseWasteCodeBtn = nullptr;
    QToolButton *ClearWasteCode = nullptr;
    // "Towar" and "Magazyn", with the product and warehouse chosen (the
    // product sets the waste code here).
    std::unique_ptr<TProductWarehouseChoice> Stock;
    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QToolButton *ClearProduct = nullptr;
    QComboBox *FWarehouse = nullptr;
    QButtonGroup *FWasteMovingType = nullptr;
    QComboBox *FKeo = nullptr;
    QComboBox *FKep = nullptr;
    QComboBox *FKezseie = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QDoubleSpinBox *FVolume = nullptr;

    // The department's KEO cards of the waste code, as the KEO box lists them.
    TKeoList KeoCards;

    void ResetFrame() override;
    void ShowBean(const TBeanPtr &bean) override;
    bool HasChanges() override;
    bool ValidateInput() override;
    void SaveBean() override;

    void ChooseWasteCodeBtnClick();
    // The waste-code chooser's routine: a chapter or a group is no code.
    // (By value: the chooser's hand-over it comes from is emptied here.)
    void WasteCodeChosen(TWasteCodePtr code);
    void ClearWasteCodeClick();
    void ChooseProductBtnClick();
    // The product chooser's routine: a product without a waste code is
    // refused and the chooser stays; else it is taken.
    void ProductChosen(TProductPtr product);
    void TakeProduct(const TProductPtr &product);
    // The kind chosen: its card box shows.
    int Kind() const;
    void ShowKindBox();

    // The card chosen in the box of the kind (none: "Nowa karta" or nothing).
    TKeoPtr ChosenKeo() const;
    TKepPtr ChosenKep() const;
    TKezseiePtr ChosenKezseie() const;

private:
    void ShowLabels();
    void FillKeoCards(const TKeo *selected);
    // The line's entry of its kind and that entry's warehouse line.
    static TWarehouseDocumentElementPtr EntryStockLine(const TWasteMovingElement &element);
    bool m_filling = false;
};
