/*
 * Edits one produced warehouse line through its controls and the Product and Warehouse fields.
 * ShowBean loads the line into them, the handlers change nothing but them, and SaveBean writes
 * them back into the line once ValidateInput has nothing to refuse. The search field and the
 * chooser both end in TakeProduct, so a product arrives the same way from either. Setting controls
 * from code is bracketed by m_filling, which keeps Changed from comparing a half-filled form. The
 * derived frame at the end differs by its settings alone.
 */
#include "KeoElementProcessingProducedProductUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"
#include "WarehouseBFUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using BeanEditDetail::IdOf;

namespace {

// The locale is fixed, so the text does not depend on the system's regional settings.
QString ShortDate(const QDate &date)
{
    return QLocale(QLocale::Polish).toString(date, QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TKeoElementProcessingProducedProductFrame::TKeoElementProcessingProducedProductFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Wytworzony produkt"));
    const auto changed = [this] { Changed(); };
    FMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    StockGB = NewWarehouseBox(FieldsPanel, FWarehouse);
    FieldsLayout->addRow(StockGB);
    const TProductBox product = NewProductBox(FieldsPanel);
    ProductGB = product.Box;
    FProductL = product.Name;
    ClearProduct = product.Clear;
    FSearchProduct = product.Search;
    ChooseProductBtn = product.Choose;
    FieldsLayout->addRow(ProductGB);

    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    connect(ClearProduct, &QToolButton::clicked, this, [this] {
        Product = nullptr;
        FProductL->setText(QStringLiteral("-"));
        ClearProduct->hide();
        Changed();
    });
    // The cast is unchecked: it relies on ShowBean having filled the search field with TProduct
    // beans.
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        RunButtonHandler([this, bean] { TakeProduct(std::static_pointer_cast<TProduct>(bean)); });
    };
    // activated is emitted for a user's choice and not for an index set from code, so showing a
    // line does not pass through here.
    connect(FWarehouse, &QComboBox::activated, this, [this] {
        Warehouse = ComboBean(FWarehouse, CachedList<TWarehouse>(clkWarehouses));
        Changed();
    });
    resize(480, 300);
}

void TKeoElementProcessingProducedProductFrame::ResetFrame()
{
    TBeanEditFrameOf<TWarehouseDocumentElement>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
}

void TKeoElementProcessingProducedProductFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TWarehouseDocumentElement>::ShowBean(bean);
    const TWarehouseDocumentElementPtr line = Bean();
    if (!line)
        return;
    // The setters below can fire the change callbacks while part of the form still holds the
    // previous line.
    m_filling = true;
    TBeanList products;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (std::ranges::count(ProductKinds, product->product_type) > 0)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
    SetNumberEditValue(FMass, line->mass);
    SetDateEditValue(FDate, line->date);
    Product = line->product;
    FProductL->setText(Product ? Product->name.text() : QStringLiteral("-"));
    ClearProduct->setVisible(Product != nullptr);
    Warehouse = line->warehouse;
    ShowWarehouse(FWarehouse, Warehouse.get());
    m_filling = false;
    SetSaveButtonStyle(line->Id <= 0 ? 2 : 1);
    Modified = false;
}

void TKeoElementProcessingProducedProductFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

void TKeoElementProcessingProducedProductFrame::ChooseProductBtnClick()
{
    OpenProductChooserOfType(ChooserKind, [this](const TProductPtr &product) { ProductChosen(product); });
}

// A product of another kind is refused while the chooser is still open, so the user can pick
// again; the chooser closes only after the kind check. A null pick is ignored.
void TKeoElementProcessingProducedProductFrame::ProductChosen(const TProductPtr &product)
{
    if (!product)
        return;
    if (std::ranges::count(ProductKinds, product->product_type) == 0) {
        MainServices().ShowInfo(OtherKindRefusal);
        return;
    }
    MainServices().CloseChildFrame();
    TakeProduct(product);
}

// The kind is not tested here: the search list was filtered by ProductKinds in ShowBean, and
// ProductChosen tests it for the chooser. A new caller has to do the same.
void TKeoElementProcessingProducedProductFrame::TakeProduct(const TProductPtr &product)
{
    if (!product)
        return;
    WarehouseBF().LoadProduct(*product);
    Product = product;
    FProductL->setText(product->name);
    ClearProduct->setVisible(!product->is_hidden);
    Changed();
}

bool TKeoElementProcessingProducedProductFrame::HasChanges()
{
    const TWarehouseDocumentElementPtr line = Bean();
    if (!line)
        return false;
    // A new line not yet marked Modified counts as changed even when no field was touched, so its
    // preset values can be confirmed as they are.
    if (line->Id <= 0 && !line->Modified)
        return true;
    // Ids are compared instead of pointers, so another instance of the same product or warehouse
    // is no difference.
    return DateEditValue(FDate) != line->date || MassDiffers(NumberEditValue(FMass), line->mass) ||
           IdOf(Warehouse.get()) != IdOf(line->warehouse.get()) || IdOf(Product.get()) != IdOf(line->product.get());
}

// The first failed check decides the message. ProductFirst moves the product check ahead of the
// warehouse check. A date equal to LowerDateBound passes, and an invalid bound, as before anyone
// sets it, turns the date check off.
bool TKeoElementProcessingProducedProductFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (ProductFirst && !Product)
        return refuse(QStringLiteral("Należy wybrać towar"));
    if (!Warehouse)
        return refuse(QStringLiteral("Należy wybrać magazyn"));
    if (!Product)
        return refuse(QStringLiteral("Należy wybrać towar"));
    if (LowerDateBound.isValid() && DateEditValue(FDate) < LowerDateBound)
        return refuse(QStringLiteral("Data wytworzenia towaru (") + WrapInSelTag(ShortDate(DateEditValue(FDate))) +
                      QStringLiteral(") nie może być wcześniejsza od daty przetwarzania (") +
                      WrapInSelTag(ShortDate(LowerDateBound)) + QStringLiteral(")"));
    return true;
}

void TKeoElementProcessingProducedProductFrame::SaveBean()
{
    // Bean() is dereferenced unchecked, so a line must be shown. The base SaveBean comes last
    // because the line has to hold the new values by then.
    TWarehouseDocumentElement &line = *Bean();
    line.mass = NumberEditValue(FMass);
    line.warehouse = Warehouse;
    line.date = DateEditValue(FDate);
    line.product = Product;
    TBeanEditFrameOf<TWarehouseDocumentElement>::SaveBean();
}

// ================================================================ 283: goods of a ZSEiE processing

TKeZseieProcessingZseieProductFrame::TKeZseieProcessingZseieProductFrame()
{
    // The base constructor does not read these settings; ShowBean, the chooser and the checks do,
    // so assigning them here is early enough.
    ProductKinds = {4, 5};
    ChooserKind = 255;
    OtherKindRefusal = QStringLiteral("Wybierz towar, który jest częścią lub sprzętem ZSEiE.");
    ProductFirst = true;
}
