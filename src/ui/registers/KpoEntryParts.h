#pragma once

// Two parts the editors of entries with a transfer card and the partial
// transfer editor (83) share: the product and warehouse of a warehouse line,
// and a contractor chosen with its department (the DPU producer).

#include "BeanBase.h"

#include <QDate>
#include <functional>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TLookupEdit;

// "Towar" (name, clear button, search box, "Wybierz...") and "Magazyn".
// The hidden product of the waste code stands for the code itself: it
// counts as no product.
class TProductWarehouseChoice
{
public:
    // The two boxes on `parent` (the owner places them); `changed` runs after each choice.
    TProductWarehouseChoice(QWidget *parent, std::function<void()> changed);

    QGroupBox *ProductGB = nullptr;
    QLabel *FProductL = nullptr;
    QToolButton *ClearProduct = nullptr;
    TLookupEdit *FSearchProduct = nullptr;
    QPushButton *ChooseProductBtn = nullptr;
    QGroupBox *StockGB = nullptr;
    QComboBox *FWarehouse = nullptr;

    TWasteCodePtr WasteCode;
    TProductPtr Product;
    TWarehousePtr Warehouse;

    // The card's code: the search box offers its products.
    void SetWasteCode(const TWasteCodePtr &code);
    // The line's warehouse and product; without a live line no warehouse and the code's product.
    void Show(const TWarehouseDocumentElementPtr &line);
    void SetProduct(const TProductPtr &product);
    // The product chooser's routine: a product of another waste code is
    // refused and the chooser stays; else it closes and the product is taken.
    void ChooseProduct(const TProductPtr &product);
    bool HasRealProduct() const;
    // The choice differs from the line (no live line: a product or a warehouse chosen).
    bool Differs(const TWarehouseDocumentElementPtr &line) const;
    // The line takes the choice, the mass and the date, live.
    void StoreInto(TWarehouseDocumentElement &line, double mass, const QDate &date) const;

private:
    std::function<void()> m_changed;
};

// A contractor named with one of its departments: its name, a search box,
// "Wybierz..." (the contractor list as a chooser) and "Oddział kontrahenta".
class TContrahentChoice
{
public:
    // The rows go into `form` on `parent`; `changed` runs after each choice.
    TContrahentChoice(QWidget *parent, QFormLayout *form, std::function<void()> changed);

    QLabel *NameLabel = nullptr;
    TLookupEdit *Search = nullptr;
    QPushButton *ChooseBtn = nullptr;
    QComboBox *Department = nullptr;

    TContrahentPtr Contrahent;
    TContrahentDepPtr Dep;

    // A contractor chosen: read whole, its department looked up again.
    void Choose(const TContrahentPtr &contrahent);
    // A contractor and department held (read with their card).
    void Show(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep);
    bool Differs(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep) const;

private:
    void RefreshDepartments();
    std::function<void()> m_changed;
};
