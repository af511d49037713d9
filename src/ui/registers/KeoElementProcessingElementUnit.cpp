/*
 * Edits one waste entry produced by processing: its code or product, warehouse, card, date and
 * masses. The choices are held in ChosenCode, Product and Warehouse while the user works; ShowCode
 * redraws whatever depends on the first two and refills the cards through FillCards. SaveBean
 * writes the choices to the entry, but FillCards already sets the entry's card when it selects
 * one. The m_filling flag keeps changes made by code from being handled as typing, and m_focused
 * tells which mass field the user is in.
 */
#include "KeoElementProcessingElementUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LockKeoBAUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

TKeoElementProcessingElementFrame::TKeoElementProcessingElementFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Wytworzony odpad"));
    const auto changed = [this] { Changed(); };

    const TProductBox product = NewProductBox(FieldsPanel);
    ProductGB = product.Box;
    FProductL = product.Name;
    ClearProduct = product.Clear;
    FSearchProduct = product.Search;
    ChooseProductBtn = product.Choose;
    FieldsLayout->addRow(ProductGB);

    const TWasteCodeBox code = NewWasteCodeBox(FieldsPanel, QStringLiteral("Wybierz..."));
    WastecodeGB = code.Box;
    FWastecodeL = code.Name;
    ClearWasteCode = code.Clear;
    ChooseWasteCodeBtn = code.Choose;
    FieldsLayout->addRow(WastecodeGB);

    StockGB = NewWarehouseBox(FieldsPanel, FWarehouse);
    FieldsLayout->addRow(StockGB);

    FKeo = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Karta ewidencji"), FKeo, false);
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FProducedMass = NewMassEdit(FieldsPanel, 4, [this] { ProducedMassChanged(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FProducedMass, false);
    FDryMassPercent = NewMassEdit(FieldsPanel, 2, [this] { DryPercentChanged(); });
    FDryMassPercent->setMaximum(100);
    AddFieldRow(QStringLiteral("Zawartość suchej\nmasy [%]"), FDryMassPercent, false);
    FProducedDryMass = NewMassEdit(FieldsPanel, 4, [this] { DryMassChanged(); });
    AddFieldRow(QStringLiteral("Sucha\nmasa [Mg]"), FProducedDryMass, false);
    FComment = NewMemoEdit(FieldsPanel, 255, changed);
    FComment->setFixedHeight(52);
    AddFieldRow(QStringLiteral("Uwagi"), FComment, false);
    // The three mass fields report their focus to eventFilter, and the dry mass handlers need it
    // to tell which value was typed and which was computed.
    for (QObject *mass : {static_cast<QObject *>(FProducedMass), static_cast<QObject *>(FDryMassPercent),
                          static_cast<QObject *>(FProducedDryMass)})
        mass->installEventFilter(this);

    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    connect(ClearWasteCode, &QToolButton::clicked, this, [this] { ClearWasteCodeClick(); });
    connect(ClearProduct, &QToolButton::clicked, this, [this] { ClearProductClick(); });
    // A product found by the search goes straight to TakeProduct, because there is no chooser
    // frame to close as in ProductChosen.
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        RunButtonHandler([this, bean] { TakeProduct(std::static_pointer_cast<TProduct>(bean)); });
    };
    connect(FWarehouse, &QComboBox::activated, this, [this] {
        Warehouse = ComboBean(FWarehouse, WarehouseChoices());
        Changed();
    });
    connect(FKeo, &QComboBox::activated, this, changed);
    resize(520, 480);
}

void TKeoElementProcessingElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TKeoElement>::ResetFrame();
    // The cards are read afresh on each reset, since FillCards picks from this cached list and
    // decides by it whether a new card is needed.
    ReloadCachedList(clkKeoCards);
    LimitPickerToPeriod(FDate, 0);
}

bool TKeoElementProcessingElementFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The last mass field entered stays remembered when the focus moves on to a field outside
    // these three. The event itself is passed on, so the fields behave as usual.
    if (event->type() == QEvent::FocusIn &&
        (watched == FProducedMass || watched == FDryMassPercent || watched == FProducedDryMass))
        m_focused = watched;
    return TBeanEditFrameOf<TKeoElement>::eventFilter(watched, event);
}

void TKeoElementProcessingElementFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKeoElement>::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // From here to the reset of the flag the change handlers do nothing. Without it, setting the
    // produced mass would recompute the dry mass from a percentage still left from the entry shown
    // before.
    m_filling = true;
    m_focused = nullptr;
    TBeanList products;
    // The search offers only products of type 1 with a waste code, as the code is needed to find a
    // card.
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->product_type == 1 && product->wastecode)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
    ChosenCode = entry->WasteCode ? CachedWasteCode(entry->WasteCode->Id) : nullptr;
    const TWarehouseDocumentElementPtr &line = entry->warehouse_element;
    const bool live = line && !line->Deleted;
    Warehouse = live ? line->warehouse : nullptr;
    // Without a product on a live line, the code's own product stands in, and HasRealProduct
    // treats that as no product. ChosenCode must therefore be set before this line.
    Product = live && line->product ? line->product : (ChosenCode ? ChosenCode->product : nullptr);
    FillWarehouses();
    SetDateEditValue(FDate, entry->date.date());
    SetNumberEditValue(FProducedMass, entry->produced_mass);
    SetNumberEditValue(FDryMassPercent, entry->dry_percent);
    SetNumberEditValue(FProducedDryMass, entry->dry_produced_mass);
    SetMemoEditText(FComment, entry->comment);
    ShowCode();
    m_filling = false;
    SetSaveButtonStyle(entry->Id == 0 ? 2 : 1);
    // Cleared last, so that an entry just shown starts as unmodified.
    Modified = false;
}

bool TKeoElementProcessingElementFrame::HasRealProduct() const
{
    // Hidden products and the code's own product are placeholders: they are shown as "-" and do
    // not make a warehouse compulsory.
    return Product && !Product->is_hidden && !(ChosenCode && ChosenCode->product == Product);
}

void TKeoElementProcessingElementFrame::ShowCode()
{
    const bool dry = ChosenCode && ChosenCode->dry_mass;
    SetFieldVisible(FDryMassPercent, dry);
    SetFieldVisible(FProducedDryMass, dry);
    ShowBeanInLabel(FWastecodeL, ChosenCode.get());
    FProductL->setText(HasRealProduct() ? Product->name.text() : QStringLiteral("-"));
    // At most one of the two clear buttons is visible. With a real product the code belongs to it,
    // so the product has to be cleared before the code can be.
    ClearWasteCode->setVisible(ChosenCode && !HasRealProduct());
    ClearProduct->setVisible(HasRealProduct());
    FillCards();
}

TKeoList TKeoElementProcessingElementFrame::CardsOfCode(const TWasteCode &code) const
{
    TKeoList cards;
    for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
        if (card->wastecode && card->wastecode->Id == code.Id)
            cards.push_back(card);
    return cards;
}

const TWarehouseList &TKeoElementProcessingElementFrame::WarehouseChoices() const
{
    return CachedList<TWarehouse>(clkWarehouses);
}

void TKeoElementProcessingElementFrame::FillWarehouses()
{
    ShowWarehouse(FWarehouse, Warehouse.get());
}

void TKeoElementProcessingElementFrame::FillCards()
{
    // Cards runs parallel to the combo's items, index for index, as long as it isn't empty. When
    // it is empty the combo holds one line of text at index 0 that stands for no card, so readers
    // of the index must test Cards.empty() first.
    Cards = ChosenCode ? CardsOfCode(*ChosenCode) : TKeoList();
    FKeo->clear();
    if (Cards.empty()) {
        FKeo->addItem(ChosenCode ? QStringLiteral("Nowa karta") : QStringLiteral("Wybierz produkt lub kod odpadu"));
        FKeo->setCurrentIndex(0);
        return;
    }
    for (const TKeoPtr &card : Cards)
        FKeo->addItem(card->GetDisplayName());
    const TKeoElementPtr entry = Bean();
    const int held = entry && entry->keo ? int(IndexOfBeanId(Cards, entry->keo->Id)) : -1;
    // A single card is selected by itself. With three cards and an entry that has none yet, the
    // index is -1 and ValidateInput asks for a choice.
    FKeo->setCurrentIndex(Cards.size() == 1 ? 0 : held);
    // The card shown is the entry's from now on.
    if (entry && FKeo->currentIndex() >= 0)
        entry->keo = Cards[std::size_t(FKeo->currentIndex())];
}

void TKeoElementProcessingElementFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

void TKeoElementProcessingElementFrame::ProducedMassChanged()
{
    if (m_filling)
        return;
    m_filling = true;
    // A new produced mass keeps the percentage and moves the dry mass: 25% of 2 Mg gives 0.5 Mg,
    // and after a change to 4 Mg it gives 1 Mg. The flag stops DryMassChanged from answering this
    // write.
    SetNumberEditValue(FProducedDryMass, NumberEditValue(FDryMassPercent) * NumberEditValue(FProducedMass) / 100);
    m_filling = false;
    Changed();
}

void TKeoElementProcessingElementFrame::DryPercentChanged()
{
    if (m_filling)
        return;
    // The dry mass follows the percentage unless the user is in the dry mass field, where the
    // typed value has to stand.
    if (m_focused != FProducedDryMass) {
        m_filling = true;
        SetNumberEditValue(FProducedDryMass, NumberEditValue(FDryMassPercent) * NumberEditValue(FProducedMass) / 100);
        m_filling = false;
    }
    Changed();
}

void TKeoElementProcessingElementFrame::DryMassChanged()
{
    if (m_filling)
        return;
    // Typing a dry mass works the other way round and sets the percentage: 0.5 of 2 Mg gives 25%.
    // More than the whole is cut down first, so 3 typed against 2 Mg becomes 2 and 100%.
    if (m_focused == FProducedDryMass) {
        m_filling = true;
        const double mass = NumberEditValue(FProducedMass);
        if (NumberEditValue(FProducedDryMass) > mass)
            SetNumberEditValue(FProducedDryMass, mass);
        // With no produced mass there is nothing to divide by, and the percentage stays as it was.
        if (mass > 0)
            SetNumberEditValue(FDryMassPercent, NumberEditValue(FProducedDryMass) / mass * 100);
        m_filling = false;
    }
    Changed();
}

void TKeoElementProcessingElementFrame::ChooseWasteCodeBtnClick()
{
    // The exclusions and the callback are shared with other users of the chooser, so both are set
    // before it opens.
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] { WasteCodeChosen(::ChosenWasteCode()); };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TKeoElementProcessingElementFrame::WasteCodeChosen(const TWasteCodePtr &code)
{
    // A chapter or a group is no waste code: the chooser stays.
    if (!code || code->level < 2)
        return;
    MainServices().CloseChildFrame();
    ChosenCode = CachedWasteCode(code->Id);
    // Choosing a code drops any real product picked earlier and falls back to the code's own
    // product.
    Product = ChosenCode ? ChosenCode->product : nullptr;
    ShowCode();
    Changed();
}

void TKeoElementProcessingElementFrame::ChooseProductBtnClick()
{
    OpenProductChooser(ChosenCode, [this](const TProductPtr &product) { ProductChosen(product); });
}

void TKeoElementProcessingElementFrame::ProductChosen(const TProductPtr &product)
{
    if (!product)
        return;
    // The chooser stays open after this message, so that another product can be picked at once.
    if (!product->wastecode) {
        MainServices().ShowInfo(QStringLiteral("Wybierz produkt, dla którego określono kod odpadu"));
        return;
    }
    MainServices().CloseChildFrame();
    TakeProduct(product);
}

void TKeoElementProcessingElementFrame::TakeProduct(const TProductPtr &product)
{
    if (!product)
        return;
    // The product is loaded before its waste code is read below. A product without a code leaves
    // ChosenCode empty, and ValidateInput then refuses the entry.
    WarehouseBF().LoadProduct(*product);
    Product = product;
    ChosenCode = product->wastecode ? CachedWasteCode(product->wastecode->Id) : nullptr;
    ShowCode();
    Changed();
}

void TKeoElementProcessingElementFrame::ClearWasteCodeClick()
{
    ChosenCode = nullptr;
    Product = nullptr;
    ShowCode();
    Changed();
}

void TKeoElementProcessingElementFrame::ClearProductClick()
{
    // Only the product goes: its waste code stays chosen and the code's own product takes its
    // place. ClearWasteCodeClick empties both.
    if (Product && Product->wastecode)
        ChosenCode = CachedWasteCode(Product->wastecode->Id);
    Product = ChosenCode ? ChosenCode->product : nullptr;
    ShowCode();
    Changed();
}

bool TKeoElementProcessingElementFrame::HasChanges()
{
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    // The empty list is tested because the combo's text line for "no card" also has index 0.
    const TKeoPtr card =
        FKeo->currentIndex() >= 0 && !Cards.empty() ? Cards[std::size_t(FKeo->currentIndex())] : nullptr;
    const TWarehouseDocumentElementPtr &line = entry->warehouse_element;
    const bool live = line && !line->Deleted;
    // With no live line, the code's own product is merely the default set by ShowBean and is no
    // change; only a real product counts. A live line is compared by the product's Id.
    const bool productDiffers = live ? IdOf(line->product.get()) != IdOf(Product.get()) : HasRealProduct();
    const bool warehouseDiffers = live ? IdOf(line->warehouse.get()) != IdOf(Warehouse.get()) : Warehouse != nullptr;
    return IdOf(card.get()) != IdOf(entry->keo.get()) || IdOf(ChosenCode.get()) != IdOf(entry->WasteCode.get()) ||
           productDiffers || warehouseDiffers || MassDiffers(NumberEditValue(FDryMassPercent), entry->dry_percent) ||
           MassDiffers(NumberEditValue(FProducedMass), entry->produced_mass) ||
           MassDiffers(NumberEditValue(FProducedDryMass), entry->dry_produced_mass) ||
           DateEditValue(FDate) != entry->date.date() || MemoStoreText(FComment, 255) != entry->comment.text();
}

bool TKeoElementProcessingElementFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (NumberEditValue(FProducedMass) == 0)
        return refuse(QStringLiteral("Należy wprowadzić masę odpadu"));
    if (!ChosenCode)
        return refuse(QStringLiteral("Należy wybrać kod odpadu lub produkt"));
    // SaveBean indexes Cards with the combo's index and relies on this check, since -1 would reach
    // outside the list. With no cards at all the entry passes and is marked for a new card.
    if (!Cards.empty() && FKeo->currentIndex() < 0)
        return refuse(QStringLiteral("Należy wybrać kartę ewidencji odpadu"));
    // An invalid LowerDateBound means no limit. The bound itself is allowed: with 10 May as the
    // bound, 10 May passes and 9 May is refused.
    if (LowerDateBound.isValid() && DateEditValue(FDate) < LowerDateBound)
        return refuse(QStringLiteral("Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania"));
    if (HasRealProduct() && !Warehouse)
        return refuse(QStringLiteral("Należy wybrać magazyn"));
    return true;
}

bool TKeoElementProcessingElementFrame::ConfirmSave()
{
    const TKeoElementPtr entry = Bean();
    // The picker holds only a day, so the entry's time is carried over: an entry of 10 May 14:30
    // moved to 12 May is asked about as 12 May 14:30. Without a valid stored date the time is
    // midnight.
    const QDateTime stored = entry->date.isValid() ? entry->date : QDateTime(DateEditValue(FDate), QTime(0, 0));
    return LockKeoBAInstance()->AllowEntryDate(*entry, QDateTime(DateEditValue(FDate), stored.time()));
}

void TKeoElementProcessingElementFrame::SaveBean()
{
    TKeoElement &entry = *Bean();
    entry.date = QDateTime(DateEditValue(FDate), entry.date.isValid() ? entry.date.time() : QTime(0, 0));
    entry.dry_percent = NumberEditValue(FDryMassPercent);
    // A mass typed here no longer follows the scheme's share.
    if (MassDiffers(NumberEditValue(FProducedMass), entry.produced_mass))
        entry.percent = 0;
    entry.produced_mass = NumberEditValue(FProducedMass);
    entry.dry_produced_mass = NumberEditValue(FProducedDryMass);
    entry.comment = MemoStoreText(FComment, 255);
    // NeedsNewCard is set both ways, so a mark left by an earlier save disappears once a card is
    // chosen.
    if (Cards.empty()) {
        entry.keo = nullptr;
        entry.NeedsNewCard = true;
    } else {
        entry.keo = Cards[std::size_t(FKeo->currentIndex())];
        entry.NeedsNewCard = false;
    }
    entry.WasteCode = ChosenCode;
    // A line of its own: the element in the processing's list does not share it.
    auto line =
        entry.warehouse_element ? std::make_shared<TWarehouseDocumentElement>(*entry.warehouse_element) : nullptr;
    if (Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = LineOrigin;
        }
        // Choosing a warehouse again revives a line marked as deleted instead of adding a second
        // one. Its mass and date are copied from the entry, so they have to be stored there first.
        line->Deleted = false;
        line->warehouse = Warehouse;
        line->product = Product ? Product : (ChosenCode ? ChosenCode->product : nullptr);
        line->mass = entry.produced_mass;
        line->date = entry.date.date();
    } else if (line && entry.Id <= 0) {
        line = nullptr;
    } else if (line) {
        line->Deleted = true;
    }
    entry.warehouse_element = line;
    // The base comes last, when the entry already holds all the new values.
    TBeanEditFrameOf<TKeoElement>::SaveBean();
}
