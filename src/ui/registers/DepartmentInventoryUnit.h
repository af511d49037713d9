#pragma once

#include "BeanEditUnit.h"
#include "BeansCompanies.h"

class TElementGrid;

// Child panel 429, "Stan magazynowy": an opening stock of a waste code with,
// for a code of electrical equipment, its lines by equipment group (edited in
// panel 285 and stored with the stock).
class TDepartmentInventoryFrame : public TBeanEditFrameOf<TWastecodeInventory>
{
public:
    TDepartmentInventoryFrame();

    QDateEdit *FDate = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    QLabel *FWastecodeL = nullptr;
    TElementGrid *ZseieGrid = nullptr;

    void ShowBean(const TBeanPtr &bean) override;
    bool ValidateInput() override;

    // The line grid only for a code of electrical equipment: 490 pixels
    // high with it, 250 without; centred in the window.
    void ApplyZseieLayout();
    bool IsZseieCode() const;
};

// Child panel 285: a line of an opening stock for one equipment group.
class TZseieInventoryFrame : public TBeanEditFrameOf<TZseieInventory>
{
public:
    TZseieInventoryFrame();

    QLabel *LGroup = nullptr;
    QLabel *LKind = nullptr;
    QPushButton *ChooseZseieBtn = nullptr;
    QDoubleSpinBox *FMass = nullptr;
    // The stock's lines (the group of another live line is refused).
    std::function<TBeanList()> OwnerLines;

    void ShowBean(const TBeanPtr &bean) override;

    // "Wybierz...": the equipment-group chooser (panel 82).
    void ChooseZseieBtnClick();
    // The chooser's choice; a group another line of the stock has is
    // refused and the chooser stays.
    void ZseieChosen(const TZseiePtr &zseie);

private:
    void ShowGroup();
    TZseiePtr m_zseie;
};

// Child panel 270: a line of an opening stock for one product (no screen
// opens it).
class TProductInventoryFrame : public TBeanEditFrameOf<TProductInventory>
{
public:
    TProductInventoryFrame();

    QLabel *LName = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QDoubleSpinBox *FMass = nullptr;

    void ShowBean(const TBeanPtr &bean) override;

    // "Wybierz...": the product list as a chooser (panel 219).
    void ChooseProductBtnClick();
    // A chosen product must be a waste product of the stock's code; refused
    // ones leave the chooser open.
    void ProductChosen(const TProductPtr &product);

private:
    TProductPtr m_product;
};
