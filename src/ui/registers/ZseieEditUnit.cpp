/*
 * Edits one equipment line of a register entry together with its source and target warehouse
 * lines. SetOwner has to come before ShowBean, because the owner decides the caption, the visible
 * fields and the waste code that limits the products. ShowBean loads the line into the widgets and
 * into Group, Product, Warehouse and WarehouseTo; the handlers change only these, and the line
 * itself stays as it was until SaveBean. HasChanges compares the choices with the line,
 * ValidateInput checks that they fit together, and SaveBean writes them back, creating, updating
 * or removing the warehouse lines.
 */
#include "ZseieEditUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ZseieChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using BeanEditDetail::IdOf;

namespace {

// The entry kind whose lines can have both a source and a target warehouse.
constexpr int kMoveEntry = 14;
constexpr int kMoveTargetOrigin = 13;

// A stored warehouse line that was removed stays in its slot flagged deleted until the entry is
// saved, so it has to be read as absent.
bool IsLiveLine(const TWarehouseDocumentElementPtr &line)
{
    return line && !line->Deleted;
}

} // namespace

// The KEO kind is tried first, and the KEZSEiE kind counts only when the KEO kind is none of 11 to
// 14. A communal entry of kind 12 gives source origin 38, a non-communal one 6. An owner matching
// neither gets an empty caption and zero origins.
TZseieLineRules ZseieLineRules(const TZseieLineOwner &owner)
{
    switch (owner.keoEntryType) {
    case 11:
    case 12: {
        TZseieLineRules rules{owner.communal ? QStringLiteral("Przyjęcie ZSEiE komunalne")
                                             : QStringLiteral("Przyjęcie ZSEiE")};
        // The receipt without a transfer card (kind 11) names no origin.
        if (owner.keoEntryType == 12)
            rules.sourceOrigin = owner.communal ? 38 : 6;
        return rules;
    }
    case 13:
        return {owner.communal ? QStringLiteral("Przekazanie ZSEiE komunalne") : QStringLiteral("Przekazanie ZSEiE"),
                owner.communal ? 39 : 8};
    case kMoveEntry:
        return {QStringLiteral("Przesunięcie między oddziałami"), 11, kMoveTargetOrigin};
    default:
        break;
    }
    switch (owner.kezseieType) {
    case 1:
        return {QStringLiteral("Przyjęcie ZSEiE")};
    case 2:
        return {QStringLiteral("Przyjęcie ZSEiE"), 20};
    case 3:
        return {QStringLiteral("Przekazanie ZSEiE"), 21};
    default:
        return {};
    }
}

// Copying the element alone would leave both copies pointing at the same warehouse lines, and a
// change of mass or warehouse in one would show in the other. The group, and the product and
// warehouse the warehouse lines point to, stay shared.
TZseieElementPtr CopyOfZseieLine(const TZseieElement &line)
{
    auto copy = std::make_shared<TZseieElement>(line);
    for (TWarehouseDocumentElementPtr *slot : {&copy->warehouse_element, &copy->warehouse_element_to})
        if (*slot)
            *slot = std::make_shared<TWarehouseDocumentElement>(**slot);
    return copy;
}

// ================================================================ building

TZseieEditFrame::TZseieEditFrame()
{
    SetDirectSave(false);
    LCaption = CaptionLabel;
    FMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FType =
        NewRadioGroup(FieldsPanel, {QStringLiteral("z gospodarstw domowych"), QStringLiteral("od innych użytkowników")},
                      [this] { Changed(); });
    AddFieldRow(QStringLiteral("Pochodzenie"), RadioGroupBox(FType), false);
    FProceeding = NewRadioGroup(
        FieldsPanel, {QStringLiteral("własne przetworzenie"), QStringLiteral("przekazanie do innego zakładu")},
        [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sposób zagospodarowania"), RadioGroupBox(FProceeding), false);

    BeginColumns();
    ZseieGB = BeginGroup(QStringLiteral("ZSEiE"));
    FZseieGroupLabel = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Grupa:"), FZseieGroupLabel, false);
    FZseieKindLabel = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Rodzaj:"), FZseieKindLabel, false);
    auto *buttons = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), buttons);
    SetTag(ChooseZseieBtn, 1);
    ClearZseie = NewClearButton(buttons, QStringLiteral("Wyczyść grupę i rodzaj ZSEiE"));
    row->addWidget(ChooseZseieBtn);
    row->addWidget(ClearZseie);
    row->addStretch(1);
    FieldsLayout->addRow(buttons);
    EndGroup();
    NextColumn();
    const TProductBox product = NewProductBox(FieldsPanel);
    ProductGB = product.Box;
    FProductL = product.Name;
    ClearProduct = product.Clear;
    FSearchProduct = product.Search;
    ChooseProductBtn = product.Choose;
    FieldsLayout->addRow(ProductGB);
    StockGB = BeginGroup(QStringLiteral("Magazyn"));
    FWarehouse = new QComboBox(FieldsPanel);
    FieldsLayout->addRow(FWarehouse);
    EndGroup();
    StockToGB = BeginGroup(QStringLiteral("Magazyn docelowy"));
    FWarehouseTo = new QComboBox(FieldsPanel);
    FieldsLayout->addRow(FWarehouseTo);
    EndGroup();
    // Closes the columns opened by BeginColumns; the groups inside them already had their own
    // EndGroup.
    EndGroup();

    connect(ChooseZseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
    connect(ClearZseie, &QToolButton::clicked, this, [this] { ClearZseieClick(); });
    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    connect(ClearProduct, &QToolButton::clicked, this, [this] { ClearProductClick(); });
    // Goes straight to TakeProduct without the checks of ChooseProduct, because ShowBean gives the
    // search only equipment products of the line's waste code. The cast relies on that list
    // holding nothing but products.
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) { TakeProduct(std::static_pointer_cast<TProduct>(bean)); };
    // activated is emitted only for a choice made by the user, so setting the index in ShowBean
    // does not overwrite Warehouse. The index is resolved against the same list that the combo
    // shows.
    connect(FWarehouse, &QComboBox::activated, this, [this] {
        Warehouse = ComboBean(FWarehouse, CachedList<TWarehouse>(clkWarehouses));
        Changed();
    });
    connect(FWarehouseTo, &QComboBox::activated, this, [this] {
        WarehouseTo = ComboBean(FWarehouseTo, TargetWarehouses);
        Changed();
    });
    resize(620, 396);
}

TZseieEditFrame::~TZseieEditFrame() = default;

void TZseieEditFrame::SetOwner(const TZseieLineOwner &owner, const TWasteCodePtr &cardWasteCode)
{
    m_owner = owner;
    // A KEZSEiE kind counts only with KEO kind 0.
    const bool coded = owner.keoEntryType == 12 || owner.keoEntryType == 13 || owner.keoEntryType == kMoveEntry ||
                       (owner.keoEntryType == 0 && owner.kezseieType >= 1 && owner.kezseieType <= 3);
    // Cleared first, so that an owner without a code does not inherit the one set for the previous
    // owner.
    m_wasteCode = nullptr;
    // The catalogue's bean of the code, which holds its hidden product.
    if (coded && cardWasteCode)
        m_wasteCode = CachedWasteCode(cardWasteCode->Id) ? CachedWasteCode(cardWasteCode->Id) : cardWasteCode;
}

TProductPtr TZseieEditFrame::DefaultProduct() const
{
    const TWasteCodePtr code = WasteCode();
    return code ? code->product : nullptr;
}

// The code's own product is also recognised by its pointer, so it counts as no product even if it
// is not marked hidden.
bool TZseieEditFrame::HasRealProduct() const
{
    return Product && !Product->is_hidden && Product != DefaultProduct();
}

// ================================================================ showing

void TZseieEditFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TZseieElement>::ShowBean(bean);
    const TZseieElementPtr line = Bean();
    if (!line)
        return;
    // The warehouse lines change only when the line is confirmed.
    for (TWarehouseDocumentElementPtr *slot : {&line->warehouse_element, &line->warehouse_element_to})
        if (*slot)
            *slot = std::make_shared<TWarehouseDocumentElement>(**slot);
    // Filling the widgets fires their change callbacks. With this flag set Changed ignores them,
    // and CheckModified runs once at the end, when widgets and fields agree.
    m_filling = true;
    const TWasteCodePtr code = WasteCode();
    TBeanList products;
    // Without a waste code the list stays empty and the search offers nothing.
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->IsZseie() && product->wastecode && code && product->wastecode->Id == code->Id)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
    FMass->setValue(line->mass);
    SetRadioGroupValue(FType, line->zseie_type);
    SetFieldVisible(RadioGroupBox(FType), ShowOrigin);
    SetRadioGroupValue(FProceeding, line->proceeding);
    const TZseieLineOwner &owner = Owner();
    SetFieldVisible(RadioGroupBox(FProceeding), owner.kezseieType == 1 || owner.kezseieType == 2);
    LCaption->setText(ZseieLineRules(owner).caption);

    const TWarehouseDocumentElementPtr source = IsLiveLine(line->warehouse_element) ? line->warehouse_element : nullptr;
    const TWarehouseDocumentElementPtr target =
        IsLiveLine(line->warehouse_element_to) ? line->warehouse_element_to : nullptr;
    Warehouse = source ? source->warehouse : nullptr;
    WarehouseTo = target ? target->warehouse : nullptr;
    // The source line's product wins, the target's is used only when the source has none, and
    // without either the code's hidden product stands in, which the labels show as "-".
    if (source && source->product)
        Product = source->product;
    else if (target && target->product)
        Product = target->product;
    else
        Product = DefaultProduct();
    PopulateWarehouseCombo(FWarehouse, true, false);
    const TWarehouseList &warehouses = CachedList<TWarehouse>(clkWarehouses);
    // A negative position becomes row 0. Warehouse itself is not touched by this and keeps the
    // line's warehouse until the user picks another row.
    FWarehouse->setCurrentIndex(std::max(
        0, ComboIndexOfListPosition(FWarehouse, Warehouse ? int(IndexOfBeanId(warehouses, Warehouse->Id)) : -1)));
    const bool move = owner.keoEntryType == kMoveEntry;
    SetFieldVisible(StockToGB, move);
    // Filled from TargetWarehouses, so SetWarehouseList has to be called before ShowBean.
    PopulateBeanComboWithNone(TargetWarehouses, FWarehouseTo, true);
    FWarehouseTo->setCurrentIndex(
        std::max(0, ComboIndexOfListPosition(
                        FWarehouseTo, WarehouseTo ? int(IndexOfBeanId(TargetWarehouses, WarehouseTo->Id)) : -1)));
    Group = line->zseie;
    RefreshLabels();
    m_filling = false;
    CheckModified();
}

void TZseieEditFrame::RefreshLabels()
{
    DisplayZseieGroupCodes(FZseieGroupLabel, FZseieKindLabel, Group.get());
    const bool real = HasRealProduct();
    FProductL->setText(real ? Product->GetDisplayName() : QStringLiteral("-"));
    // With a real product the group can't be cleared by itself, since it belongs to the product;
    // the user clears the product first, and then this button appears.
    ClearZseie->setVisible(Group && !real);
    ClearProduct->setVisible(real);
}

void TZseieEditFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

// ================================================================ group and product

void TZseieEditFrame::ChooseZseieBtnClick()
{
    // The waste code and the callback have to be in place before the chooser opens. The callback
    // closes the chooser and only then takes the choice.
    AssignZseieChoiseStockCode(WasteCode());
    ZseieChoiceCallback() = [this](const TZseiePtr &zseie) {
        MainServices().CloseChildFrame();
        ZseieChosen(zseie);
    };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

void TZseieEditFrame::ZseieChosen(const TZseiePtr &zseie)
{
    if (!zseie)
        return;
    // A product of the chosen group keeps it.
    if (!(HasRealProduct() && Product->zseie && Product->zseie->Id == zseie->Id)) {
        // With a product of group A, choosing A again changes nothing, while choosing B drops the
        // product and sets B. A product without a group is dropped too.
        Product = DefaultProduct();
        Group = zseie;
    }
    RefreshLabels();
    Changed();
}

void TZseieEditFrame::ClearZseieClick()
{
    Group = nullptr;
    Product = DefaultProduct();
    RefreshLabels();
    Changed();
}

void TZseieEditFrame::ChooseProductBtnClick()
{
    TProductFilter &filter = ProductChooserFilter();
    // The filter is shared by the users of the product chooser, so criteria left from an earlier
    // opening must go before the new ones are set.
    filter.ClearCriteria();
    filter.only_zseie = true;
    filter.wastecode = WasteCode();
    OnProductChosen() = [this] { ChooseProduct(ChosenProduct()); };
    MainServices().OpenChildFrame(fnProductListFrame);
}

void TZseieEditFrame::ChooseProduct(const TProductPtr &product)
{
    if (!product)
        return;
    if (!product->IsZseie()) {
        MainServices().ShowInfo(QStringLiteral("Wybierz produkt, który jest ZSEiE"));
        return;
    }
    if (!product->wastecode) {
        MainServices().ShowInfo(QStringLiteral("Wybierz produkt, dla którego określono kod odpadu"));
        return;
    }
    const TWasteCodePtr code = WasteCode();
    // Without a waste code, as for a receipt of kind 11, this refuses every product.
    if (!code || product->wastecode->Id != code->Id) {
        MainServices().ShowInfo(QStringLiteral("Wybierz produkt, którego kod odpadu to ") +
                                (code ? code->code.text() : QString()));
        return;
    }
    MainServices().CloseChildFrame();
    TakeProduct(product);
}

// Both the search field and the chooser end here. A product without a group leaves the group
// chosen before in place.
void TZseieEditFrame::TakeProduct(const TProductPtr &product)
{
    if (!product)
        return;
    Product = product;
    // The product's group is the line's (the cached one, with its parent).
    if (product->zseie)
        Group = CachedZseie(product->zseie->Id) ? CachedZseie(product->zseie->Id) : product->zseie;
    RefreshLabels();
    Changed();
}

void TZseieEditFrame::ClearProductClick()
{
    // The group that came with the product stays.
    Product = DefaultProduct();
    RefreshLabels();
    Changed();
}

// ================================================================ changes, checks, confirming

bool TZseieEditFrame::HasChanges()
{
    const TZseieElementPtr line = Bean();
    if (!line)
        return false;
    // Group, product and warehouses are compared by id, so another object of the same record is no
    // change.
    if (MassDiffers(FMass->value(), line->mass) || RadioGroupValue(FType) != line->zseie_type ||
        RadioGroupValue(FProceeding) != line->proceeding || IdOf(Group.get()) != IdOf(line->zseie.get()))
        return true;
    const TWarehouseDocumentElementPtr source = IsLiveLine(line->warehouse_element) ? line->warehouse_element : nullptr;
    const TWarehouseDocumentElementPtr target =
        IsLiveLine(line->warehouse_element_to) ? line->warehouse_element_to : nullptr;
    // Without a live source line ShowBean puts the code's hidden product in Product. That is no
    // change by the user, so only a real product counts here.
    if (source ? IdOf(Product.get()) != IdOf(source->product.get()) : HasRealProduct())
        return true;
    if (source ? IdOf(Warehouse.get()) != IdOf(source->warehouse.get()) : Warehouse != nullptr)
        return true;
    if (IdOf(WarehouseTo.get()) != IdOf(target ? target->warehouse.get() : nullptr))
        return true;
    // Reached when the target agrees with the line. A target with no source still counts as a
    // change; for a move ValidateInput refuses that combination.
    return WarehouseTo && !source;
}

bool TZseieEditFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (FMass->value() == 0)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (!Group)
        return refuse(QStringLiteral("Wybierz grupę i rodzaj ZSEiE"));
    const bool move = Owner().keoEntryType == kMoveEntry;
    if (!move) {
        // A warehouse without a real product is accepted: the warehouse line is then stored with
        // the code's hidden product.
        if (HasRealProduct() && !Warehouse)
            return refuse(QStringLiteral("Należy wybrać magazyn"));
        return true;
    }
    // A move needs both warehouses when a real product is chosen. Without one it takes both or
    // neither, so a single warehouse is refused with a message naming the other.
    if (HasRealProduct()) {
        if (!Warehouse || !WarehouseTo)
            return refuse(QStringLiteral("Należy wybrać magazyn źródłowy i docelowy"));
    } else if (WarehouseTo && !Warehouse) {
        return refuse(QStringLiteral("Należy wybrać magazyn źródłowy"));
    } else if (Warehouse && !WarehouseTo) {
        return refuse(QStringLiteral("Należy wybrać magazyn docelowy"));
    }
    return true;
}

// Brings one warehouse slot in line with the choice. A slot that already exists is reused and
// revived if it was flagged deleted, and it keeps its origin; the origin passed in serves only a
// new one. The mass is read from the line, so SaveBean has to set that first.
void TZseieEditFrame::StoreWarehouseLine(TWarehouseDocumentElementPtr &slot, const TWarehousePtr &warehouse,
                                         int origin) const
{
    const TZseieElement &line = *Bean();
    if (warehouse) {
        if (!slot) {
            slot = std::make_shared<TWarehouseDocumentElement>();
            slot->origin = origin;
        }
        slot->Deleted = false;
        slot->warehouse = warehouse;
        slot->product = Product ? Product : DefaultProduct();
        slot->mass = line.mass;
        return;
    }
    // A line of a line never stored goes; a stored one is written deleted with the entry.
    if (slot && (line.Id < 0 || slot->Id <= 0))
        slot = nullptr;
    else if (slot)
        slot->Deleted = true;
}

void TZseieEditFrame::SaveBean()
{
    TZseieElement &line = *Bean();
    line.mass = FMass->value();
    // A group with no button chosen gives a negative value, and the line then keeps what it had.
    if (RadioGroupValue(FType) >= 0)
        line.zseie_type = RadioGroupValue(FType);
    if (RadioGroupValue(FProceeding) >= 0)
        line.proceeding = RadioGroupValue(FProceeding);
    line.zseie = Group;
    const TZseieLineRules rules = ZseieLineRules(Owner());
    StoreWarehouseLine(line.warehouse_element, Warehouse, rules.sourceOrigin);
    StoreWarehouseLine(line.warehouse_element_to, WarehouseTo, kMoveTargetOrigin);
    // Runs last, so that the base class finds the line and its warehouse lines complete.
    TBeanEditFrameOf<TZseieElement>::SaveBean();
}
