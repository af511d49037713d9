/*
 * Edits one waste line of a shipment on a form and confirms it into the bean in memory. ShowBean
 * fills the fields, with m_filling holding back change checks meanwhile; later edits go through
 * Stock, which holds the chosen product, waste code and warehouse. A change of code refreshes the
 * labels and refills the KEO card box, since those cards depend on the code. SaveBean relies on
 * the checks of ValidateInput: it builds a copy, attaches the register entry of the chosen kind
 * with its warehouse line, and then writes the copy back into the bean.
 */
#include "WasteMovingElementUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using BeanEditDetail::IdOf;

namespace {

// The kinds of the warehouse lines of a shipment's entries: a KEO entry's
// (the shipment's save makes it 49 for an import), a KEZSEiE entry's and a
// KEP entry's.
constexpr int OriginKeo = 14;
constexpr int OriginKezseie = 47;
constexpr int OriginKep = 48;

template <typename Card> QStringList CardNumbers(const std::vector<std::shared_ptr<Card>> &cards)
{
    QStringList numbers;
    for (const auto &card : cards)
        numbers << QString(card->number);
    return numbers;
}

// Fills the box with the cards' numbers and chooses the card (by id) or,
// when the box holds one item, that one.
template <typename Card>
void FillCardBox(QComboBox *box, const std::vector<std::shared_ptr<Card>> &cards, int selectedId)
{
    FillCombo(box, QString(), CardNumbers(cards));
    // The list position must be translated into a box index, as the two need not be equal. With
    // several cards and no match, no card is chosen here; with a single item, that one is taken.
    const int position = int(IndexOfBeanId(cards, selectedId));
    if (position >= 0)
        box->setCurrentIndex(ComboIndexOfListPosition(box, position));
    else if (box->count() == 1)
        box->setCurrentIndex(0);
}

// A copy of the line, so that the shipment's own line stays as it was until
// the shipment is saved.
TWarehouseDocumentElementPtr CopyOf(const TWarehouseDocumentElementPtr &line)
{
    return line ? std::make_shared<TWarehouseDocumentElement>(*line) : nullptr;
}

} // namespace

TWasteMovingElementFrame::TWasteMovingElementFrame()
{
    CaptionLabel->setText(QStringLiteral("Przekazywany odpad"));
    // Filling the fields in ShowBean can fire the same signals as typing. The flag keeps those
    // from being judged as changes while the form is only half filled.
    const auto changed = [this] {
        if (!m_filling)
            CheckModified();
    };

    // The product and the warehouse on the left, the waste code on the right.
    auto *top = new QWidget(FieldsPanel);
    auto *columns = new QHBoxLayout(top);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    columns->addLayout(left, 1);
    // The labels are refreshed before the change check, because the visibility of the clear button
    // depends on the product as well as the code.
    Stock = std::make_unique<TProductWarehouseChoice>(top, [this, changed] {
        ShowLabels();
        changed();
    });
    ProductGB = Stock->ProductGB;
    FProductL = Stock->FProductL;
    ChooseProductBtn = Stock->ChooseProductBtn;
    FSearchProduct = Stock->FSearchProduct;
    ClearProduct = Stock->ClearProduct;
    FWarehouse = Stock->FWarehouse;
    left->addWidget(ProductGB);
    left->addWidget(Stock->StockGB);

    WasteCodeGB = new QGroupBox(QStringLiteral("Kod odpadu"), top);
    auto *code = new QVBoxLayout(WasteCodeGB);
    auto *codeRow = new QHBoxLayout;
    FWastecodeL = NewValueLabel(WasteCodeGB);
    FWastecodeL->setObjectName(QStringLiteral("FWastecodeL"));
    ClearWasteCode = NewClearButton(WasteCodeGB, QStringLiteral("Wyczyść kod odpadu"));
    codeRow->addWidget(FWastecodeL, 1);
    codeRow->addWidget(ClearWasteCode);
    code->addLayout(codeRow);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz"), WasteCodeGB);
    SetTag(ChooseWasteCodeBtn, 1);
    code->addWidget(ChooseWasteCodeBtn, 0, Qt::AlignLeft);
    code->addStretch(1);
    columns->addWidget(WasteCodeGB, 1);
    FieldsLayout->addRow(top);

    // The data of the line below both.
    auto *kinds = new QWidget(FieldsPanel);
    auto *kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    FWasteMovingType = new QButtonGroup(kinds);
    const QStringList kindCaptions = {QStringLiteral("Ewidencji"), QStringLiteral("Zakładu ZSEiE"),
                                      QStringLiteral("Stacji demontażu")};
    // The button ids follow the order of the captions and must match TWasteMovingElementKind: 0
    // for KEO, 1 for KEZSEiE, 2 for KEP. Moving a caption without its enum value would book lines
    // on the wrong kind of card.
    for (int i = 0; i < kindCaptions.size(); ++i) {
        auto *button = new QRadioButton(kindCaptions[i], kinds);
        FWasteMovingType->addButton(button, i);
        kindRow->addWidget(button);
    }
    kindRow->addStretch(1);
    AddFieldRow(QStringLiteral("Przekazanie z "), kinds, false);
    FKeo = new QComboBox(FieldsPanel);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    AddFieldRow(QStringLiteral("Karta ewidencji"), FKeo, false);
    FKep = new QComboBox(FieldsPanel);
    FKep->setObjectName(QStringLiteral("FKep"));
    AddFieldRow(QStringLiteral("Karta stacji demontażu"), FKep, false);
    FKezseie = new QComboBox(FieldsPanel);
    FKezseie->setObjectName(QStringLiteral("FKezseie"));
    AddFieldRow(QStringLiteral("Karta zakładu ZSEiE"), FKezseie, false);
    FMass = NewMassEdit(FieldsPanel, 4, changed);
    FMass->setObjectName(QStringLiteral("FMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FVolume = NewMassEdit(FieldsPanel, 2, changed);
    FVolume->setObjectName(QStringLiteral("FVolume"));
    AddFieldRow(QStringLiteral("Objętość [m3]"), FVolume, false);

    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    connect(ClearWasteCode, &QToolButton::clicked, this, [this] { ClearWasteCodeClick(); });
    // Here a product brings its waste code: its own chooser and search.
    disconnect(ChooseProductBtn, &QPushButton::clicked, nullptr, nullptr);
    // This must stay after the disconnect, which removes every connection of the button's clicked
    // signal and would take this one too.
    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    // The cast is unchecked; it holds because ResetFrame gives the search field a list made of
    // products alone.
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) { TakeProduct(std::static_pointer_cast<TProduct>(bean)); };
    // idClicked comes from the user's clicks, not from checking a button in code, so ShowBean has
    // to call ShowKindBox itself.
    connect(FWasteMovingType, &QButtonGroup::idClicked, this, [this, changed] {
        ShowKindBox();
        changed();
    });
    for (QComboBox *box : {FKeo, FKep, FKezseie})
        connect(box, &QComboBox::activated, this, changed);
    resize(640, 380);
}

// Defined here and not in the header because the header only declares TProductWarehouseChoice,
// while the unique_ptr needs the complete type to destroy it.
TWasteMovingElementFrame::~TWasteMovingElementFrame() = default;

void TWasteMovingElementFrame::ResetFrame()
{
    TBeanEditFrameOf<TWasteMovingElement>::ResetFrame();
    // The company's waste products that carry a waste code, read again.
    ReloadCachedList(clkProducts);
    TBeanList products;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->product_type == 1 && product->wastecode && !product->is_hidden)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
}

// The line's kind decides which entry is looked at. A new line without an entry, or an entry
// without a warehouse line, gives null, which callers must accept. Any other kind value is read as
// KEO, as in HasChanges and SaveBean.
TWarehouseDocumentElementPtr TWasteMovingElementFrame::EntryStockLine(const TWasteMovingElement &element)
{
    switch (element.element_type) {
    case wmkKezseie:
        return element.kezseie_managed ? element.kezseie_managed->warehouse_element : nullptr;
    case wmkKep:
        return element.kep_managed ? element.kep_managed->warehouse_element : nullptr;
    default:
        return element.keo_element ? element.keo_element->warehouse_element : nullptr;
    }
}

void TWasteMovingElementFrame::ShowBean(const TBeanPtr &bean)
{
    // The three card lists are read again before the boxes are filled. The chosen KEP or KEZSEiE
    // card is later found by its position in the cached list, so box and list must come from the
    // same load.
    ReloadCachedList(clkKeoCards);
    ReloadCachedList(clkKepCards);
    ReloadCachedList(clkKezseieCards);
    TBeanEditFrameOf<TWasteMovingElement>::ShowBean(bean);
    const TWasteMovingElementPtr element = Bean();
    if (!element)
        return;
    m_filling = true;
    // The code is set before ShowLabels and FillKeoCards below, which both read it from Stock and
    // not from the element.
    Stock->WasteCode = element->wastecode;
    Stock->Show(EntryStockLine(*element));
    SetNumberEditValue(FMass, element->mass);
    SetNumberEditValue(FVolume, element->volume);
    SetCheckedIndex(FWasteMovingType, element->element_type);
    // A stored line keeps its kind.
    for (QAbstractButton *button : FWasteMovingType->buttons())
        button->setEnabled(element->Id <= 0);
    ShowLabels();
    // The cards follow the code set in Stock above; the element's own card is passed along so that
    // it is chosen again when several cards share the code.
    FillKeoCards(element->keo_element ? element->keo_element->keo.get() : nullptr);
    FillCardBox(FKep, CachedList<TKep>(clkKepCards), element->kep_managed ? IdOf(element->kep_managed->kep.get()) : 0);
    FillCardBox(FKezseie, CachedList<TKezseie>(clkKezseieCards),
                element->kezseie_managed ? element->kezseie_managed->kezseie.Id() : 0);
    ShowKindBox();
    m_filling = false;
    // A line being added counts as changed.
    SetSaveButtonStyle(EditExisting ? 1 : 2);
}

void TWasteMovingElementFrame::ShowLabels()
{
    ShowBeanInLabel(FWastecodeL, Stock->WasteCode.get());
    Stock->SetProduct(Stock->Product);
    // With a real product chosen the code belongs to that product, so it cannot be cleared alone:
    // the button shows just for a code chosen without one.
    ClearWasteCode->setVisible(Stock->WasteCode && !Stock->HasRealProduct());
}

void TWasteMovingElementFrame::FillKeoCards(const TKeo *selected)
{
    // KeoCards is kept as a member because ChosenKeo maps the box's position back onto it.
    // Refilling the box without rebuilding this list would make a position point to another card.
    const TWasteCodePtr &code = Stock->WasteCode;
    KeoCards.clear();
    // Codes are compared by id, since the card and the form may hold different objects for the
    // same code. Without a code the list stays empty.
    if (code)
        for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
            if (card->wastecode && card->wastecode->Id == code->Id)
                KeoCards.push_back(card);
    if (KeoCards.empty()) {
        // The shipment's save makes the card of a code without one.
        FillCombo(FKeo, QString(), code ? QStringList{QStringLiteral("Nowa karta")} : QStringList());
        // With a code, the single item "Nowa karta" is chosen at index 0; without one the box is
        // empty and has no selection.
        FKeo->setCurrentIndex(code ? 0 : -1);
        return;
    }
    FillCardBox(FKeo, KeoCards, IdOf(selected));
}

int TWasteMovingElementFrame::Kind() const
{
    // A negative index, when no button is checked, becomes 0, so the kind falls back to wmkKeo.
    return std::max(0, CheckedIndex(FWasteMovingType));
}

void TWasteMovingElementFrame::ShowKindBox()
{
    const int kind = Kind();
    SetFieldVisible(FKeo, kind == wmkKeo);
    SetFieldVisible(FKezseie, kind == wmkKezseie);
    SetFieldVisible(FKep, kind == wmkKep);
}

TKeoPtr TWasteMovingElementFrame::ChosenKeo() const
{
    // When no card matches, the box may still hold "Nowa karta" at index 0, which stands for no
    // card in the list; the empty test keeps it from being looked up.
    return KeoCards.empty() ? nullptr : ComboBean(FKeo, KeoCards);
}

TKepPtr TWasteMovingElementFrame::ChosenKep() const
{
    return ComboBean(FKep, CachedList<TKep>(clkKepCards));
}

TKezseiePtr TWasteMovingElementFrame::ChosenKezseie() const
{
    return ComboBean(FKezseie, CachedList<TKezseie>(clkKezseieCards));
}

// ---------------------------------------------------------------- choosing

void TWasteMovingElementFrame::ChooseWasteCodeBtnClick()
{
    ExcludedWasteCodes().clear();
    // The routine is set before the chooser opens, and it reads the hand-over at the moment of the
    // choice, not now.
    OnWasteCodeChosen() = [this] { WasteCodeChosen(ChosenWasteCode()); };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TWasteMovingElementFrame::WasteCodeChosen(TWasteCodePtr code)
{
    // Returning before CloseChildFrame leaves the chooser open, so that the user can go on to a
    // code below the heading.
    if (!code || code->level < 2)
        return;
    ChosenWasteCode() = nullptr;
    OnWasteCodeChosen() = nullptr;
    MainServices().CloseChildFrame();
    Stock->WasteCode = code;
    // The product is replaced even when the new code has none. Otherwise a product of the previous
    // code would stay on the line beside a code that is not its own.
    Stock->Product = code->product;
    ShowLabels();
    FillKeoCards(nullptr);
    CheckModified();
}

void TWasteMovingElementFrame::ClearWasteCodeClick()
{
    // Both go together, since a product left behind would still bring its old code with it.
    Stock->WasteCode = nullptr;
    Stock->Product = nullptr;
    ShowLabels();
    FillKeoCards(nullptr);
    CheckModified();
}

void TWasteMovingElementFrame::ChooseProductBtnClick()
{
    TProductFilter &filter = ProductChooserFilter();
    // The filter is the chooser's own object, so criteria from an earlier search are dropped
    // before the two needed here are set.
    filter.ClearCriteria();
    filter.wastecode = Stock->WasteCode;
    filter.product_type = 1;
    OnProductChosen() = [this] { ProductChosen(ChosenProduct()); };
    MainServices().OpenChildFrame(fnProductListFrame);
}

void TWasteMovingElementFrame::ProductChosen(TProductPtr product)
{
    if (!product)
        return;
    // Checked before the chooser is closed and its routine removed, so that after the message
    // another product can still be picked.
    if (!product->wastecode) {
        MainServices().ShowInfo(QStringLiteral("Wybierz towar, dla którego określono kod odpadu"));
        return;
    }
    OnProductChosen() = nullptr;
    MainServices().CloseChildFrame();
    TakeProduct(product);
}

void TWasteMovingElementFrame::TakeProduct(const TProductPtr &product)
{
    if (!product)
        return;
    Stock->Product = product;
    // The cached code of the same id is preferred, and the product's own object is used when the
    // cache has none. A product without a code leaves the line without one too.
    const TWasteCodePtr code = product->wastecode ? CachedWasteCode(product->wastecode->Id) : nullptr;
    Stock->WasteCode = code ? code : product->wastecode;
    ShowLabels();
    FillKeoCards(nullptr);
    CheckModified();
}

// ---------------------------------------------------------------- changes, checks and confirmation

bool TWasteMovingElementFrame::HasChanges()
{
    const TWasteMovingElementPtr element = Bean();
    if (!element)
        return false;
    // A line being added counts as changed even if nothing was typed, so it can be confirmed or
    // asked about.
    if (!EditExisting)
        return true;
    // The volume may differ by less than 0.005 without counting as a change: a stored 1.234
    // against 1.23 in the field differs by 0.004 and passes as equal, while 1.24 differs by 0.006
    // and does not.
    if (MassDiffers(NumberEditValue(FMass), element->mass) ||
        std::abs(NumberEditValue(FVolume) - element->volume) >= 0.005 || Kind() != element->element_type ||
        IdOf(Stock->WasteCode.get()) != IdOf(element->wastecode.get()))
        return true;
    // Only the card of the current kind needs comparing, because a change of kind has already
    // returned above.
    switch (Kind()) {
    case wmkKezseie:
        if (IdOf(ChosenKezseie().get()) != (element->kezseie_managed ? element->kezseie_managed->kezseie.Id() : 0))
            return true;
        break;
    case wmkKep:
        if (IdOf(ChosenKep().get()) != (element->kep_managed ? IdOf(element->kep_managed->kep.get()) : 0))
            return true;
        break;
    default:
        if (IdOf(ChosenKeo().get()) != (element->keo_element ? IdOf(element->keo_element->keo.get()) : 0))
            return true;
        break;
    }
    // Last come the product and the warehouse, compared with the warehouse line the entry had when
    // shown.
    return Stock->Differs(EntryStockLine(*element));
}

bool TWasteMovingElementFrame::ValidateInput()
{
    if (NumberEditValue(FMass) <= 0) {
        MainServices().ShowInfo(QStringLiteral("Masa odpadu musi być większa niż 0"));
        return false;
    }
    if (!Stock->WasteCode) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kod odpadu lub towar"));
        return false;
    }
    const int kind = Kind();
    // A KEO line may lack a card when no card has the code, since SaveBean then asks for a new
    // one. With cards in the list, one must be chosen; KEP and KEZSEiE lines always need a card.
    if ((kind == wmkKeo && !KeoCards.empty() && !ChosenKeo()) || (kind == wmkKep && !ChosenKep()) ||
        (kind == wmkKezseie && !ChosenKezseie())) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kartę ewidencji odpadu"));
        return false;
    }
    // The warehouse is required just for a real product. Without one it may stay empty, and
    // StoreStockLine then removes any warehouse line.
    if (Stock->HasRealProduct() && !Stock->Warehouse) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać magazyn"));
        return false;
    }
    return true;
}

namespace {

// The entry's warehouse line by the choice: made when missing, or dropped
// (a line never stored) or deleted (a stored one) when no warehouse is chosen.
void StoreStockLine(TWarehouseDocumentElementPtr &line, int origin, const TProductWarehouseChoice &choice, double mass,
                    bool elementStored)
{
    if (!choice.Warehouse) {
        if (!line)
            return;
        // A line of an element not yet stored has nothing to delete and is simply let go. For a
        // stored element the copy stays on the entry marked Deleted, so that the mark is still
        // there when the shipment is saved.
        if (!elementStored) {
            line = nullptr;
            return;
        }
        line = CopyOf(line);
        line->Deleted = true;
        return;
    }
    line = line ? CopyOf(line) : std::make_shared<TWarehouseDocumentElement>();
    // A stored line keeps the origin it has, which the shipment's save may have set to another
    // value than the one passed in.
    if (line->Id <= 0)
        line->origin = origin;
    choice.StoreInto(*line, mass, line->date);
}

} // namespace

void TWasteMovingElementFrame::SaveBean()
{
    // All work is done on a copy, and the shown bean changes in one step at the end. The copy
    // still shares the objects it points to, so entries and warehouse lines are copied again
    // before they are altered.
    auto element = std::make_shared<TWasteMovingElement>(*Bean());
    element->mass = NumberEditValue(FMass);
    element->volume = NumberEditValue(FVolume);
    element->wastecode = Stock->WasteCode;
    element->element_type = Kind();
    const bool stored = element->Id > 0;
    // A new line may have changed its kind: only the entry of its kind goes with it.
    const TKeoElementPtr keo = std::exchange(element->keo_element, nullptr);
    const TKepManagedPtr kep = std::exchange(element->kep_managed, nullptr);
    const TKezseieManagedPtr kezseie = std::exchange(element->kezseie_managed, nullptr);
    // All three entries were taken off the copy, and one is put back. A new line first confirmed
    // as KEO and then switched to KEP thus loses its KEO entry and gets a KEP entry.
    switch (element->element_type) {
    case wmkKezseie: {
        auto entry = kezseie ? std::make_shared<TKezseieManaged>(*kezseie) : std::make_shared<TKezseieManaged>();
        // The type is given to a new entry alone; one already stored keeps its own.
        if (entry->Id <= 0)
            entry->type = 12;
        entry->kezseie = ChosenKezseie();
        entry->given_mass = element->mass;
        entry->wastecode = Stock->WasteCode;
        StoreStockLine(entry->warehouse_element, OriginKezseie, *Stock, element->mass, stored);
        element->kezseie_managed = entry;
        break;
    }
    case wmkKep: {
        auto entry = kep ? std::make_shared<TKepManaged>(*kep) : std::make_shared<TKepManaged>();
        if (entry->Id <= 0)
            entry->type = 10;
        entry->kep = ChosenKep();
        entry->given_mass = element->mass;
        entry->wastecode = Stock->WasteCode;
        StoreStockLine(entry->warehouse_element, OriginKep, *Stock, element->mass, stored);
        element->kep_managed = entry;
        break;
    }
    default: {
        auto entry = keo ? std::make_shared<TKeoElement>(*keo) : std::make_shared<TKeoElement>();
        if (entry->Id <= 0)
            entry->type = 18;
        // Without a card of the code the shipment's save makes one.
        entry->keo = ChosenKeo();
        // A null card here means that no card of the code exists, because ValidateInput refuses a
        // missing choice while there are cards in the list.
        entry->NeedsNewCard = KeoCards.empty();
        entry->given_mass = element->mass;
        StoreStockLine(entry->warehouse_element, OriginKeo, *Stock, element->mass, stored);
        element->keo_element = entry;
        break;
    }
    }
    *Bean() = *element;
    // The list may hold another object for the same line, so the values are written into that one
    // as well.
    if (ListBean)
        *ListBean = *element;
    Saved = true;
}
