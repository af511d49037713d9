#include "KpoEntryParts.h"

#include "BeanEditUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ThemeUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

// ================================================================ product and warehouse

TProductWarehouseChoice::TProductWarehouseChoice(QWidget *parent, std::function<void()> changed)
    : m_changed(std::move(changed))
{
    ProductGB = new QGroupBox(QStringLiteral("Towar"), parent);
    auto *product = new QFormLayout(ProductGB);
    auto *name = new QWidget(ProductGB);
    auto *row = new QHBoxLayout(name);
    row->setContentsMargins(0, 0, 0, 0);
    FProductL = NewValueLabel(name);
    ClearProduct = new QToolButton(name);
    ClearProduct->setToolTip(QStringLiteral("Wyczyść produkt"));
    ClearProduct->setIcon(ClearProduct->style()->standardIcon(QStyle::SP_LineEditClearButton));
    row->addWidget(FProductL, 1);
    row->addWidget(ClearProduct);
    product->addRow(QStringLiteral("Nazwa:"), name);
    auto *search = new QWidget(ProductGB);
    row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    FSearchProduct = new TLookupEdit(QStringLiteral("szukaj..."), search);
    ChooseProductBtn = new QPushButton(QStringLiteral("Wybierz..."), search);
    SetTag(ChooseProductBtn, 1);
    row->addWidget(FSearchProduct, 1);
    row->addWidget(ChooseProductBtn);
    product->addRow(search);
    StockGB = new QGroupBox(QStringLiteral("Magazyn"), parent);
    auto *stock = new QVBoxLayout(StockGB);
    FWarehouse = new QComboBox(StockGB);
    stock->addWidget(FWarehouse);
    stock->addStretch(1);

    QObject::connect(ClearProduct, &QToolButton::clicked, ClearProduct, [this] {
        SetProduct(WasteCode ? WasteCode->product : nullptr);
        m_changed();
    });
    QObject::connect(ChooseProductBtn, &QPushButton::clicked, ChooseProductBtn, [this] {
        RunButtonHandler(
            [this] { OpenProductChooser(WasteCode, [this](const TProductPtr &chosen) { ChooseProduct(chosen); }); });
    });
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        SetProduct(std::static_pointer_cast<TProduct>(bean));
        m_changed();
    };
    QObject::connect(FWarehouse, &QComboBox::activated, FWarehouse, [this] {
        Warehouse = ComboBean(FWarehouse, CachedList<TWarehouse>(clkWarehouses));
        m_changed();
    });
}

void TProductWarehouseChoice::SetWasteCode(const TWasteCodePtr &code)
{
    WasteCode = code;
    TBeanList products;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->wastecode && code && product->wastecode->Id == code->Id)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
}

void TProductWarehouseChoice::Show(const TWarehouseDocumentElementPtr &line)
{
    const bool live = line && !line->Deleted;
    Warehouse = live ? line->warehouse : nullptr;
    SetProduct(live && line->product ? line->product : (WasteCode ? WasteCode->product : nullptr));
    PopulateWarehouseCombo(FWarehouse, true, false);
    const int position = Warehouse ? int(IndexOfBeanId(CachedList<TWarehouse>(clkWarehouses), Warehouse->Id)) : -1;
    FWarehouse->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FWarehouse, position)));
}

bool TProductWarehouseChoice::HasRealProduct() const
{
    return Product && !Product->is_hidden && !(WasteCode && Product == WasteCode->product);
}

void TProductWarehouseChoice::SetProduct(const TProductPtr &product)
{
    Product = product;
    const bool real = HasRealProduct();
    FProductL->setText(real ? Product->GetDisplayName() : QStringLiteral("-"));
    ClearProduct->setVisible(real);
}

void TProductWarehouseChoice::ChooseProduct(const TProductPtr &product)
{
    if (!product)
        return;
    if (!product->wastecode || !WasteCode || product->wastecode->Id != WasteCode->Id) {
        MainServices().ShowInfo(
            QStringLiteral("Wybierz produkt, którego kod odpadu jest taki, jak kod karty ewidencji odpadu"));
        return;
    }
    MainServices().CloseChildFrame();
    SetProduct(product);
    m_changed();
}

bool TProductWarehouseChoice::Differs(const TWarehouseDocumentElementPtr &line) const
{
    if (!line || line->Deleted)
        return HasRealProduct() || Warehouse;
    return IdOf(line->warehouse.get()) != IdOf(Warehouse.get()) || IdOf(line->product.get()) != IdOf(Product.get());
}

void TProductWarehouseChoice::StoreInto(TWarehouseDocumentElement &line, double mass, const QDate &date) const
{
    line.Deleted = false;
    line.warehouse = Warehouse;
    line.product = Product ? Product : (WasteCode ? WasteCode->product : nullptr);
    line.mass = mass;
    line.date = date;
}

// ================================================================ contractor and department

TContrahentChoice::TContrahentChoice(QWidget *parent, QFormLayout *form, std::function<void()> changed)
    : m_changed(std::move(changed))
{
    NameLabel = NewValueLabel(parent);
    NameLabel->setText(QStringLiteral("-"));
    form->addRow(NameLabel);
    auto *search = new QWidget(parent);
    auto *row = new QHBoxLayout(search);
    row->setContentsMargins(0, 0, 0, 0);
    Search = new TLookupEdit(QStringLiteral("szukaj kontrahenta..."), search);
    ChooseBtn = new QPushButton(QStringLiteral("Wybierz..."), search);
    SetTag(ChooseBtn, 1);
    row->addWidget(Search, 1);
    row->addWidget(ChooseBtn);
    form->addRow(search);
    Department = new QComboBox(parent);
    form->addRow(QStringLiteral("Oddział kontrahenta"), Department);

    QObject::connect(ChooseBtn, &QPushButton::clicked, ChooseBtn, [this] {
        RunButtonHandler([this] {
            OpenContrahentChooser([this](const TContrahentPtr &chosen) {
                if (!chosen)
                    return;
                Choose(chosen);
                m_changed();
            });
        });
    });
    Search->Chosen = [this](const TBeanPtr &bean) {
        Choose(std::static_pointer_cast<TContrahent>(bean));
        m_changed();
    };
    QObject::connect(Department, &QComboBox::activated, Department, [this] {
        Dep = Contrahent ? ComboBean(Department, Contrahent->departments) : nullptr;
        m_changed();
    });
}

void TContrahentChoice::Choose(const TContrahentPtr &contrahent)
{
    if (contrahent && contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    Show(contrahent, Dep);
}

void TContrahentChoice::Show(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep)
{
    Contrahent = contrahent;
    Dep = dep;
    ShowBeanInLabel(NameLabel, Contrahent.get());
    RefreshDepartments();
}

void TContrahentChoice::RefreshDepartments()
{
    if (!Contrahent)
        Dep.reset();
    else if (Dep)
        Dep = BeanWithId(Contrahent->departments, Dep->Id);
    PopulateContrahentDepCombo(Department, Contrahent.get(), Dep.get());
}

bool TContrahentChoice::Differs(const TContrahentPtr &contrahent, const TContrahentDepPtr &dep) const
{
    return IdOf(Contrahent.get()) != IdOf(contrahent.get()) || IdOf(Dep.get()) != IdOf(dep.get());
}
