/*
 * Edits processing schemes and lists them. The editor keeps the user's picks in ChosenCode,
 * ChosenProductOfScheme and ChosenZseie: ResetFrame fills the combos, ShowBean loads a scheme into
 * widgets and picks, and later actions update the picks, refresh the decree list, method layout
 * and labels, and end in Changed. StoreInputs writes the picks into the scheme and Store saves it.
 * The scheme type governs which codes, products and kinds of processing are accepted, and is
 * locked once the scheme is stored or has outputs. The list frame shows the cached schemes and
 * deletes through DeleteProcessingScheme.
 */
#include "ProcessingSchemeUnit.h"

#include "AppErrors.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"
#include "UserSessionUnit.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeChoiseUnit.h"
#include "ZseieChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using BeanEditDetail::IdOf;

namespace {

// The right is passed as a pointer to a bool member of TUser. An administrator passes without
// holding it; with no current user the answer is false.
bool SchemeEditorUserHas(bool TUser::*right)
{
    const TUserPtr &user = CurrentUser();
    return user && (user->admin || (*user).*right);
}

// A code the scheme type accepts: any for waste, the marked ones for vehicles and equipment.
bool SchemeTypeTakesCode(int schemeType, const TWasteCode &code)
{
    if (schemeType == stVehicles)
        return code.dismantling;
    if (schemeType == stZseie)
        return code.zseie;
    return true;
}

} // namespace

TProcessingSchemeFrame::TProcessingSchemeFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Schemat:"));

    AddPage(QStringLiteral("Przetworzono"));
    FName = NewTextEdit(FieldsPanel, 255, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Nazwa*"), FName, false);
    // The name is compared and stored trimmed, so blanks at either end neither mark the scheme as
    // modified nor get saved.
    Fields.push_back({FName, [this](const TBean &bean) { SetTextEditText(FName, Of(bean).name); },
                      [this](TBean &bean) { Of(bean).name = TextEditText(FName).trimmed(); },
                      [this](const TBean &bean) { return TextEditText(FName).trimmed() != Of(bean).name; }});
    FSchemeType = new QComboBox(FieldsPanel);
    // The row index is the scheme type itself: SchemeType returns it, it is compared with stWaste,
    // stVehicles and stZseie, and it is saved as scheme_type. Reordering the items would change
    // the meaning of stored schemes.
    FSchemeType->addItems({QStringLiteral("Przetwarzanie odpadów"), QStringLiteral("Demontaż pojazdów"),
                           QStringLiteral("Przetwarzanie ZSEiE")});
    // The activated signal comes from a user's choice and not from setCurrentIndex, so ShowBean
    // can set the type without SchemeTypeClicked dropping the code.
    connect(FSchemeType, &QComboBox::activated, this, [this] { SchemeTypeClicked(); });
    AddFieldRow(QStringLiteral("Rodzaj schematu*"), FSchemeType, false);

    const TProductBox product = NewProductBox(FieldsPanel);
    ProductGB = product.Box;
    FProductL = product.Name;
    ClearProduct = product.Clear;
    FSearchProduct = product.Search;
    ChooseProductBtn = product.Choose;
    FieldsLayout->addRow(ProductGB);

    // Value 0 is recovery and 1 is disposal. The decree list depends on this kind, so it is
    // refilled first; ApplyMethodTypeRule may then move the method back to 0 if the code has no
    // decrees for the new kind.
    FProcessingType =
        NewRadioGroup(FieldsPanel, {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")}, [this] {
            FillDecrees();
            ApplyMethodTypeRule();
            Changed();
        });
    AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), RadioGroupBox(FProcessingType), false);
    // Value 0 is processing in an installation, 1 outside it. Going to 1 refills the decree list,
    // so that it matches the present code and kind before ShowMethodLayout reveals it.
    FMethodType =
        NewRadioGroup(FieldsPanel, {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")}, [this] {
            if (MethodType() == 1)
                FillDecrees();
            ShowMethodLayout();
            Changed();
        });
    AddFieldRow(QStringLiteral("Przetwarzanie"), RadioGroupBox(FMethodType), false);
    FPlant = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    FRecyclingMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRecyclingMethod, false);
    FDisposalMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda D"), FDisposalMethod, false);
    FDecree = new QComboBox(FieldsPanel);
    // The label is kept because this one combo serves both kinds, and ShowMethodLayout switches
    // its caption.
    m_decreeLabel = AddFieldRow(QStringLiteral("Metoda R"), FDecree, false);
    for (QComboBox *combo : {FPlant, FRecyclingMethod, FDisposalMethod, FDecree})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });

    WastecodeGB = new QGroupBox(QStringLiteral("Przetwarzany odpad"), FieldsPanel);
    auto *codeRow = new QHBoxLayout(WastecodeGB);
    FWastecodeL = NewValueLabel(WastecodeGB);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz..."), WastecodeGB);
    codeRow->addWidget(FWastecodeL, 1);
    codeRow->addWidget(ChooseWasteCodeBtn);
    FieldsLayout->addRow(WastecodeGB);

    ZseieGB = new QGroupBox(QStringLiteral("Przetwarzany sprzęt ZSEiE"), FieldsPanel);
    auto *zseie = new QFormLayout(ZseieGB);
    FZseieGroupL = NewValueLabel(ZseieGB);
    FZseieKindL = NewValueLabel(ZseieGB);
    ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), ZseieGB);
    zseie->addRow(QStringLiteral("Grupa:"), FZseieGroupL);
    zseie->addRow(QStringLiteral("Rodzaj:"), FZseieKindL);
    zseie->addRow(ChooseZseieBtn);
    FieldsLayout->addRow(ZseieGB);

    // Everything but the name and the outputs: one binding, as the rules tie them together.
    Fields.push_back({FSchemeType, [](const TBean &) {}, [this](TBean &bean) { StoreInputs(Of(bean)); },
                      [](const TBean &) { return false; }});

    AddPage(QStringLiteral("Wytworzone\nodpady"));
    Outputs = AddElementGrid<TProcessingSchemeElement>(
        QString(), &TProcessingScheme::elements,
        {RowNumberColumn(),
         TextColumn<TProcessingSchemeElement>(
             QStringLiteral("Kod odpadu"), 100,
             [](const TProcessingSchemeElement &e) { return e.wastecode ? e.wastecode->code.text() : QString(); }),
         NumberColumn<TProcessingSchemeElement>(QStringLiteral("Zawartość [%]"), 100, 2,
                                                [](const TProcessingSchemeElement &e) { return e.percent; })},
        nullptr, fnProcessingSchemeElementFrame);
    // Column 0 holds the row number, so column 1 is the waste code, the one cell with a hint.
    Outputs->Grid->Model->CellHint = [](const TBean &bean, int column) -> QString {
        const auto &output = static_cast<const TProcessingSchemeElement &>(bean);
        return column == 1 && output.wastecode ? output.wastecode->DescriptionForPeriod() : QString();
    };
    Outputs->NoSelectionMessage = QStringLiteral("Należy zaznaczyć odpad na liście");
    Outputs->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć pozycję?"); };
    Outputs->DeletedMessage = QStringLiteral("Pozycja została usunięta");
    // An output added before the scheme is stored carries the id the scheme has at that moment, or
    // 0 when there is no bean.
    Outputs->NewElement = [this]() -> TBeanPtr {
        auto output = std::make_shared<TProcessingSchemeElement>();
        output->scheme_id = Bean() ? Bean()->Id : 0;
        return output;
    };
    // ShowSum does more than the total: it also locks or frees the scheme type as outputs come and
    // go, so it has to run on each change of the list.
    Outputs->OnChanged = [this] {
        ShowSum();
        Changed();
    };
    // "Dodaj" asks for the scheme type first.
    QObject::disconnect(Outputs->AddBtn, &QPushButton::clicked, nullptr, nullptr);
    // With the grid's own handler disconnected, AddOutputClick has to call Outputs->AddElement
    // itself.
    connect(Outputs->AddBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddOutputClick(); }); });
    auto *sumRow = new QWidget(FieldsPanel);
    auto *sum = new QHBoxLayout(sumRow);
    sum->setContentsMargins(0, 0, 0, 0);
    sum->addWidget(new QLabel(QStringLiteral("Suma:"), sumRow));
    FProducedSumL = NewValueLabel(sumRow);
    sum->addWidget(FProducedSumL, 1);
    FieldsLayout->addRow(sumRow);

    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    connect(ChooseZseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    // Only the product is dropped; the waste code and equipment group it may have brought stay
    // chosen.
    connect(ClearProduct, &QToolButton::clicked, this, [this] {
        ChosenProductOfScheme = nullptr;
        ShowLabels();
        Changed();
    });
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        RunButtonHandler([this, bean] { TakeProduct(std::static_pointer_cast<TProduct>(bean)); });
    };

    AddRule(
        FName, [this] { return !TextEditText(FName).trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić nazwę schematu"));
    // The right is tested here as well as in ResetFrame, which only disables the button; the
    // exception leaves before anything is written. Saving works on a shared copy, and copying it
    // back passes on to the edited scheme whatever the save set on the copy.
    Store = [](TProcessingScheme &scheme) {
        if (!SchemeEditorUserHas(&TUser::company_permission))
            throw EAppError(QStringLiteral("Nie masz uprawnień aby zapisywać schematy przetwarzania."));
        scheme.company = WorkingContext().CurrentCompany;
        auto stored = std::make_shared<TProcessingScheme>(scheme);
        DataDao()->SaveProcessingScheme(stored);
        scheme = *stored;
    };
    resize(560, 560);
}

// Gives -1 while no type is chosen; the button handlers and ValidateInput test for that before
// they rely on the type.
int TProcessingSchemeFrame::SchemeType() const
{
    return FSchemeType->currentIndex();
}

// A negative group value is raised to 0, so callers see recovery as the default and need no third
// case.
int TProcessingSchemeFrame::ProcessingType() const
{
    return std::max(0, RadioGroupValue(FProcessingType));
}

int TProcessingSchemeFrame::MethodType() const
{
    return std::max(0, RadioGroupValue(FMethodType));
}

// True for a stored scheme that has a waste code. From then on the code cannot be exchanged:
// ShowLabels disables its button, and products are accepted only if they carry that very code.
bool TProcessingSchemeFrame::CodeFixed() const
{
    const TProcessingSchemePtr scheme = Bean();
    return scheme && scheme->Id > 0 && scheme->wastecode && ChosenCode;
}

void TProcessingSchemeFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

// Has to run before a scheme is shown, as SelectStoredMethods selects rows in the combos filled
// here. m_plants must remain the list FPlant was filled from, because stored plants are looked up
// by their position in it.
void TProcessingSchemeFrame::ResetFrame()
{
    TBeanEditFrameOf<TProcessingScheme>::ResetFrame();
    if (Pager)
        Pager->setCurrentIndex(0);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QString year = period ? period->period_name.text() : QString();
    PopulateRecyclingMethodCombo(FRecyclingMethod, year, false);
    PopulateDisposalMethodCombo(FDisposalMethod, year, false);
    m_plants = PopulatePlantCombo(FPlant, false, 0);
    SaveBeanBtn->setEnabled(SchemeEditorUserHas(&TUser::company_permission));
}

void TProcessingSchemeFrame::ShowBean(const TBeanPtr &bean)
{
    const auto scheme = std::static_pointer_cast<TProcessingScheme>(bean);
    // The outputs must be in scheme.elements before the bean is passed on for display. A scheme
    // without a positive id has none stored, so nothing is fetched for it.
    if (scheme && scheme->Id > 0)
        DataDao()->GetProcessingSchemeElementList(*scheme);
    m_filling = true;
    TBeanEditFrameOf<TProcessingScheme>::ShowBean(bean);
    const TProcessingSchemePtr shown = Bean();
    if (!shown) {
        m_filling = false;
        return;
    }
    const bool stored = shown->Id > 0;
    // A new scheme starts with no type selected, which makes the user choose one deliberately;
    // ValidateInput refuses to go on without it.
    FSchemeType->setCurrentIndex(stored ? shown->scheme_type : -1);
    SetRadioGroupValue(FProcessingType, shown->processing_type);
    SetRadioGroupValue(FMethodType, shown->method_type);
    ChosenProductOfScheme = shown->product;
    ChosenCode = shown->wastecode ? CachedWasteCode(shown->wastecode->Id) : nullptr;
    ChosenZseie = shown->zseie;
    // The decrees have to be loaded before ApplyMethodTypeRule counts them. With empty lists the
    // count would be 0 and a stored scheme processed outside installations would be switched to
    // method 0.
    if (ChosenCode)
        DataDao()->LoadWasteCodeDecrees(*ChosenCode);
    ApplyMethodTypeRule();
    // Comes after ApplyMethodTypeRule because it goes by the method now in force, which that rule
    // may have changed from the stored one.
    SelectStoredMethods();
    // The kind is open only in a new scheme with no type yet or with the waste type; the other
    // types are bound to recovery.
    RadioGroupBox(FProcessingType)->setEnabled(!stored && SchemeType() <= stWaste);
    ShowLabels();
    ShowSum();
    TitleLabel->setText(shown->name);
    m_filling = false;
    SetSaveButtonStyle(stored ? 1 : 2);
    Modified = false;
}

void TProcessingSchemeFrame::SelectStoredMethods()
{
    const TProcessingSchemePtr scheme = Bean();
    // Starting from no selection makes a value missing in this scheme appear empty instead of
    // showing the row of the scheme displayed before.
    FRecyclingMethod->setCurrentIndex(-1);
    FDisposalMethod->setCurrentIndex(-1);
    FPlant->setCurrentIndex(-1);
    if (!scheme)
        return;
    // Outside installations there is no plant or method combo to set. FillDecrees rebuilds the
    // list for this scheme and hands over its stored decree as the current one.
    if (MethodType() == 1) {
        FillDecrees();
        return;
    }
    // The stored id is looked up in the full cached list, and that position is then translated
    // into a combo row, since the two numberings need not agree.
    if (scheme->processing_type == 1 && scheme->disposal_method)
        FDisposalMethod->setCurrentIndex(ComboIndexOfListPosition(
            FDisposalMethod, int(IndexOfBeanId(CachedDisposalMethodList(), scheme->disposal_method->Id))));
    else if (scheme->processing_type != 1 && scheme->recycling_method)
        FRecyclingMethod->setCurrentIndex(ComboIndexOfListPosition(
            FRecyclingMethod, int(IndexOfBeanId(CachedRecyclingMethodList(), scheme->recycling_method->Id))));
    if (scheme->plant)
        FPlant->setCurrentIndex(ComboIndexOfListPosition(FPlant, int(IndexOfBeanId(m_plants, scheme->plant->Id))));
}

// Combo and m_decrees are emptied and refilled together, because ChosenDecree reads the selected
// row against m_decrees. Without a waste code both stay empty and no decree can be chosen.
void TProcessingSchemeFrame::FillDecrees()
{
    FDecree->clear();
    m_decrees.clear();
    if (!ChosenCode)
        return;
    const TProcessingSchemePtr scheme = Bean();
    const TDecree *current = scheme ? scheme->decree.get() : nullptr;
    // Recovery takes the second list of the code, disposal the first.
    m_decrees = PopulateRdDecreeChoice(FDecree, *ChosenCode, ProcessingType() == 0 ? 1 : 0,
                                       WorkingContext().CurrentPeriod.get(), current);
}

// Processing outside installations needs a waste code, a type other than vehicles and at least one
// decree visible in the current period for the chosen kind. Otherwise the switch is disabled and
// the method forced to 0. For example, a code with two recovery decrees and no disposal ones
// allows method 1 under recovery; changing to disposal makes the count 0 and returns the method to
// 0.
void TProcessingSchemeFrame::ApplyMethodTypeRule()
{
    const bool possible =
        ChosenCode && SchemeType() != stVehicles &&
        ChosenCode->CountVisibleRdDecrees(WorkingContext().CurrentPeriod.get(), ProcessingType() == 0) > 0;
    RadioGroupBox(FMethodType)->setEnabled(possible);
    if (!possible && MethodType() != 0)
        SetRadioGroupValue(FMethodType, 0);
    // Filling only an empty combo keeps a decree the user has already selected.
    if (MethodType() == 1 && FDecree->count() == 0)
        FillDecrees();
    ShowMethodLayout();
}

// Shows just the fields that the method and kind need. Method 0 with recovery gives the plant and
// FRecyclingMethod; method 1 with disposal hides the plant and both method combos and leaves the
// decree combo under the caption "Metoda D".
void TProcessingSchemeFrame::ShowMethodLayout()
{
    const bool inPlant = MethodType() == 0;
    const bool recovery = ProcessingType() == 0;
    SetFieldVisible(FPlant, inPlant);
    SetFieldVisible(FDecree, !inPlant);
    SetFieldVisible(FRecyclingMethod, inPlant && recovery);
    SetFieldVisible(FDisposalMethod, inPlant && !recovery);
    // Outside installations the entry stands under the caption of its kind.
    m_decreeLabel->setText(recovery ? QStringLiteral("Metoda R") : QStringLiteral("Metoda D"));
}

// Redraws the picks and rebuilds the products offered by the search, so it must follow every
// change of type, code, group or product; otherwise the search could offer products that no longer
// fit.
void TProcessingSchemeFrame::ShowLabels()
{
    const int type = SchemeType();
    ChooseWasteCodeBtn->setEnabled(!CodeFixed());
    ZseieGB->setVisible(type == stZseie);
    // Once a group is chosen it cannot be picked again here, and under the equipment type further
    // products must belong to it.
    ChooseZseieBtn->setEnabled(!ChosenZseie);
    DisplayZseieGroupCodes(FZseieGroupL, FZseieKindL, ChosenZseie.get());
    ShowBeanInLabel(FWastecodeL, ChosenCode.get());
    FProductL->setText(ChosenProductOfScheme ? ChosenProductOfScheme->name.text() : QString());
    ClearProduct->setVisible(ChosenProductOfScheme != nullptr);
    // While no type is chosen the list stays empty and the search offers nothing, in line with
    // ChooseProductBtnClick, which refuses to open the chooser.
    TBeanList products;
    if (type >= 0)
        for (const TProductPtr &product : CachedList<TProduct>(clkProducts)) {
            if (!product->wastecode)
                continue;
            const TWasteCodePtr code = CachedWasteCode(product->wastecode->Id);
            if (!code)
                continue;
            // A fixed code admits only products of that code; otherwise the scheme type decides.
            // Comparing pointers works because both codes were obtained from CachedWasteCode.
            if (CodeFixed() ? code != ChosenCode : !SchemeTypeTakesCode(type, *code))
                continue;
            // For equipment a product needs a group, and the chosen one if there is any: with
            // group id 3 chosen, a product of group 4 or of no group is skipped.
            if (type == stZseie && (!product->zseie || (ChosenZseie && product->zseie->Id != ChosenZseie->Id)))
                continue;
            products.push_back(product);
        }
    FSearchProduct->SetBeans(products);
}

void TProcessingSchemeFrame::ShowSum()
{
    double sum = 0;
    for (const TBeanPtr &bean : Outputs->ShownElements())
        sum += static_cast<const TProcessingSchemeElement &>(*bean).percent;
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 adds up to
    // 0.30000000000000004 but is shown as 0.3.
    FProducedSumL->setText(QString::number(sum, 'g', 15) + QStringLiteral(" %"));
    const TProcessingSchemePtr scheme = Bean();
    // The type can change only while the scheme is unsaved and no output is shown, so outputs are
    // not carried over from one type to another. Removing the last one frees the combo again.
    FSchemeType->setEnabled(scheme && scheme->Id <= 0 && Outputs->ShownElements().empty());
}

// The kind is reset before the decrees are refilled because it selects which list is used. A group
// chosen earlier remains in ChosenZseie when the type changes, but StoreInputs writes it only for
// the equipment type.
void TProcessingSchemeFrame::SchemeTypeClicked()
{
    const int type = SchemeType();
    ZseieGB->setVisible(type == stZseie);
    RadioGroupBox(FProcessingType)->setEnabled(type == stWaste);
    if (type != stWaste)
        SetRadioGroupValue(FProcessingType, 0);
    // A code the new type does not accept is dropped together with the product, since the product
    // was chosen for that code.
    if (ChosenCode && !SchemeTypeTakesCode(type, *ChosenCode)) {
        ChosenCode = nullptr;
        ChosenProductOfScheme = nullptr;
    }
    FillDecrees();
    ApplyMethodTypeRule();
    ShowLabels();
    Changed();
}

void TProcessingSchemeFrame::ChooseWasteCodeBtnClick()
{
    // The type comes first because it decides which codes WasteCodePicked accepts.
    if (SchemeType() < 0) {
        MainServices().ShowInfo(QStringLiteral("Przed wybraniem kodu odpadu należy wybrać rodzaj schematu"));
        return;
    }
    // The exclusion list and the callback are shared with other users of the chooser, so both are
    // set anew before it opens.
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] { WasteCodePicked(::ChosenWasteCode()); };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TProcessingSchemeFrame::WasteCodePicked(const TWasteCodePtr &picked)
{
    // A chapter or a group is no waste code: the chooser stays.
    if (!picked || picked->level < 2)
        return;
    const TWasteCodePtr code = CachedWasteCode(picked->Id);
    if (!code)
        return;
    // The type checks run before the chooser is closed: a refused pick shows a message and leaves
    // it open, with the earlier choice intact.
    if (SchemeType() == stVehicles && !code->dismantling) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać odpad dostępny dla pojazdów"));
        return;
    }
    if (SchemeType() == stZseie && !code->zseie) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać odpad będący ZSEiE"));
        return;
    }
    MainServices().CloseChildFrame();
    ChosenCode = code;
    // The product belonged to the previous code and is dropped. The decrees of the new code must
    // be loaded next, as FillDecrees and ApplyMethodTypeRule both read them.
    ChosenProductOfScheme = nullptr;
    DataDao()->LoadWasteCodeDecrees(*ChosenCode);
    FillDecrees();
    ApplyMethodTypeRule();
    ShowLabels();
    Changed();
}

void TProcessingSchemeFrame::ChooseZseieBtnClick()
{
    AssignZseieChoiseStockCode(nullptr);
    // An empty pick is ignored and leaves the chooser open. After a real one ShowLabels disables
    // the button and, for equipment schemes, narrows the product search to the group.
    ZseieChoiceCallback() = [this](const TZseiePtr &group) {
        if (!group)
            return;
        MainServices().CloseChildFrame();
        ChosenZseie = group;
        ShowLabels();
        Changed();
    };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

void TProcessingSchemeFrame::ChooseProductBtnClick()
{
    if (SchemeType() < 0) {
        MainServices().ShowInfo(QStringLiteral("Przed wybraniem towaru należy wybrać rodzaj schematu"));
        return;
    }
    // The filter is shared, so criteria left by another use are cleared before type 1 and the
    // present code are set. The equipment group is not part of it and is checked in ProductPicked.
    ProductChooserFilter().ClearCriteria();
    ProductChooserFilter().product_type = 1;
    ProductChooserFilter().wastecode = ChosenCode;
    OnProductChosen() = [this] { ProductPicked(::ChosenProduct()); };
    MainServices().OpenChildFrame(fnProductListFrame);
}

// Applies to a product from the chooser the limits ShowLabels puts on the search list by code and
// group. The first failed check gives its message and returns with the chooser still open; only an
// accepted product closes it and reaches TakeProduct.
void TProcessingSchemeFrame::ProductPicked(const TProductPtr &product)
{
    if (!product)
        return;
    const auto refuse = [](const QString &message) { MainServices().ShowInfo(message); };
    const TWasteCodePtr code = product->wastecode ? CachedWasteCode(product->wastecode->Id) : nullptr;
    if (product->product_type != 1 || !code)
        return refuse(QStringLiteral("Wybierz towar, który jest odpadem."));
    if (CodeFixed() && code != ChosenCode)
        return refuse(QStringLiteral("Wybierz towar, którego kod odpadu <sel>") + ChosenCode->code.text() +
                      QStringLiteral("</sel>"));
    if (SchemeType() == stVehicles && !code->dismantling)
        return refuse(QStringLiteral("Należy wybrać produkt o kodzie odpadu dostępnym dla pojazdów"));
    if (SchemeType() == stZseie && !code->zseie)
        return refuse(QStringLiteral("Należy wybrać wybrać produkt będący ZSEiE"));
    if (SchemeType() == stZseie && ChosenZseie && (!product->zseie || product->zseie->Id != ChosenZseie->Id))
        return refuse(QStringLiteral("Wybierz towar, którego grupa ZSEiE to <sel>") + ChosenZseie->FullSymbol() +
                      QStringLiteral("</sel>"));
    MainServices().CloseChildFrame();
    TakeProduct(product);
}

// Common end of search and chooser. The product is loaded before its group and code are read, and
// each replaces the current pick only if the product has one. The decree list and the method rule
// are then brought up to date, as the code may have changed.
void TProcessingSchemeFrame::TakeProduct(const TProductPtr &product)
{
    if (!product)
        return;
    WarehouseBF().LoadProduct(*product);
    ChosenProductOfScheme = product;
    if (product->zseie)
        ChosenZseie = product->zseie;
    if (product->wastecode)
        ChosenCode = CachedWasteCode(product->wastecode->Id);
    // ChosenCode is an entry of the cache and may already hold its decrees from an earlier
    // selection, so they are fetched only when both lists are empty.
    if (ChosenCode && ChosenCode->rd_decrees_1.empty() && ChosenCode->rd_decrees_2.empty())
        DataDao()->LoadWasteCodeDecrees(*ChosenCode);
    FillDecrees();
    ApplyMethodTypeRule();
    ShowLabels();
    Changed();
}

void TProcessingSchemeFrame::AddOutputClick()
{
    // Without this check an output could be added first, and ShowSum would then lock the type
    // combo with nothing selected in it.
    if (SchemeType() < 0) {
        MainServices().ShowInfo(
            QStringLiteral("Przed dodaniem wytworzonych odpadów należy wybrać schemat przetwarzania"));
        return;
    }
    Outputs->AddElement();
}

TDecreePtr TProcessingSchemeFrame::ChosenDecree() const
{
    return ChosenShownDecree(FDecree, m_decrees);
}

// Row -1 means no choice and is turned into null before the row is used for a lookup. The two
// method getters below guard in the same way, and ValidateInput relies on null to detect a missing
// choice.
TPlantPtr TProcessingSchemeFrame::ChosenPlant() const
{
    return FPlant->currentIndex() < 0 ? nullptr : ComboBean(FPlant, m_plants);
}

TRecyclingMethodPtr TProcessingSchemeFrame::ChosenRecyclingMethod() const
{
    return FRecyclingMethod->currentIndex() < 0 ? nullptr : ComboBean(FRecyclingMethod, CachedRecyclingMethodList());
}

TDisposalMethodPtr TProcessingSchemeFrame::ChosenDisposalMethod() const
{
    return FDisposalMethod->currentIndex() < 0 ? nullptr : ComboBean(FDisposalMethod, CachedDisposalMethodList());
}

// The base rules, among them the required name, come first; after that the first failed check
// shows its message and ends the test, so the user sees one at a time.
bool TProcessingSchemeFrame::ValidateInput()
{
    if (!TBeanEditFrameOf<TProcessingScheme>::ValidateInput())
        return false;
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    const bool inPlant = MethodType() == 0;
    if (SchemeType() < 0)
        return refuse(QStringLiteral("Należy wybrać rodzaj schematu"));
    if (!ChosenCode)
        return refuse(QStringLiteral("Należy wybrać kod odpadu"));
    if (SchemeType() == stZseie && !ChosenZseie)
        return refuse(QStringLiteral("Należy wybrać grupę sprzętu"));
    // The kind picks the message, the method picks the field. Disposal in an installation needs a
    // disposal method and then a plant; disposal outside one needs only a decree.
    if (ProcessingType() == 0 && (inPlant ? !ChosenRecyclingMethod() : !ChosenDecree()))
        return refuse(QStringLiteral("Należy wybrać metodę odzysku"));
    if (ProcessingType() == 1 && (inPlant ? !ChosenDisposalMethod() : !ChosenDecree()))
        return refuse(QStringLiteral("Należy wybrać metodę unieszkodliwiania"));
    if (inPlant && !ChosenPlant())
        return refuse(QStringLiteral("Należy wybrać instalację"));
    return true;
}

void TProcessingSchemeFrame::StoreInputs(TProcessingScheme &scheme) const
{
    // Type, code and group of a stored scheme are not written by its update.
    scheme.scheme_type = std::max(0, SchemeType());
    scheme.processing_type = ProcessingType();
    scheme.method_type = MethodType();
    scheme.wastecode = ChosenCode;
    // The group is written only for equipment schemes; for the other types the value already in
    // the scheme is left alone.
    if (scheme.scheme_type == stZseie)
        scheme.zseie = ChosenZseie;
    // All four references are cleared first, so switching between the methods leaves no plant or
    // decree from the other one behind.
    scheme.recycling_method = nullptr;
    scheme.disposal_method = nullptr;
    scheme.plant = nullptr;
    scheme.decree = nullptr;
    // Outside installations the decree is the source: the recycling or disposal method is copied
    // from it according to the kind, and the plant stays null. Without a decree all four remain
    // null.
    if (scheme.method_type == 1) {
        scheme.decree = ChosenDecree();
        if (scheme.decree) {
            if (scheme.processing_type == 0)
                scheme.recycling_method = scheme.decree->recycling_method;
            else
                scheme.disposal_method = scheme.decree->disposal_method;
        }
    } else {
        scheme.plant = ChosenPlant();
        if (scheme.processing_type == 0)
            scheme.recycling_method = ChosenRecyclingMethod();
        else
            scheme.disposal_method = ChosenDisposalMethod();
    }
    scheme.product = ChosenProductOfScheme;
}

// Compares the widgets and picks with the scheme, cheapest signs first. References are compared by
// id, so a reloaded instance of the same record is not a change.
bool TProcessingSchemeFrame::HasChanges()
{
    const TProcessingSchemePtr scheme = Bean();
    if (!scheme)
        return false;
    if (TextEditText(FName).trimmed() != scheme->name)
        return true;
    // Edited, deleted and newly added outputs are recognised by their own flags, a negative id
    // marking one not stored yet. The size test below catches differences the flags do not show.
    for (const TBeanPtr &output : Outputs->Elements)
        if (output->Modified || output->Deleted || output->Id < 0)
            return true;
    if (Outputs->Elements.size() != scheme->elements.size())
        return true;
    if (ProcessingType() != scheme->processing_type)
        return true;
    // In an unsaved scheme choosing a type, code or product is already a change; a blank new form
    // is not.
    if (scheme->Id <= 0 && (SchemeType() >= 0 || ChosenCode || ChosenProductOfScheme))
        return true;
    if (IdOf(ChosenProductOfScheme.get()) != IdOf(scheme->product.get()))
        return true;
    // Only the fields used by the current method are compared. A scheme stored with a plant has no
    // decree, so choosing a decree after the switch to method 1 counts as a change.
    if (MethodType() == 1)
        return IdOf(ChosenDecree().get()) != IdOf(scheme->decree.get());
    const bool methodDiffers = ProcessingType() == 0
                                   ? IdOf(ChosenRecyclingMethod().get()) != IdOf(scheme->recycling_method.get())
                                   : IdOf(ChosenDisposalMethod().get()) != IdOf(scheme->disposal_method.get());
    return methodDiffers || IdOf(ChosenPlant().get()) != IdOf(scheme->plant.get());
}

// Throws EAppError with a message for the user when the right is missing or the data layer
// objects, so the delete call is reached only after both checks.
void DeleteProcessingScheme(const TProcessingScheme &scheme)
{
    if (!SchemeEditorUserHas(&TUser::company_permission))
        throw EAppError(QStringLiteral("Nie masz uprawnień aby usuwać schematy przetwarzania."));
    // An empty text means that deletion is allowed; any other text is the reason shown to the
    // user.
    const QString refusal = DataDao()->CanDeleteProcessingScheme(scheme);
    if (!refusal.isEmpty())
        throw EAppError(refusal);
    DataDao()->DeleteProcessingScheme(scheme);
}

// ================================================================ list

TProcessingSchemeListFrame::TProcessingSchemeListFrame()
{
    SetEditorPanel(fnProcessingSchemeFrame);
    // Routing the list's delete through the function above applies its checks whatever the button
    // handler has tested before.
    Delete = [](TProcessingScheme &scheme) { DeleteProcessingScheme(scheme); };
}

void TProcessingSchemeListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Schematy przetwarzania"));
    // The column order is relied on by the balloon methods below, which fill position 2 for the
    // waste code. That column sorts by plain string comparison, and the plant column is filtered
    // through a check list.
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                Text(QStringLiteral("Nazwa"), 140, [](const TProcessingScheme &s) { return s.name; }),
                Text(QStringLiteral("Kod odpadu"), 100,
                     [](const TProcessingScheme &s) { return s.wastecode ? s.wastecode->code.text() : QString(); })
                    .Order([](const QString &a, const QString &b) { return QString::compare(a, b); }),
                Text(QStringLiteral("Instalacja"), 99, [](const TProcessingScheme &s) {
                    return s.plant ? s.plant->shortname.text() : QString();
                }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TProcessingSchemeListFrame::FetchBeans()
{
    // The editor builds its product suggestions from the cached products, so refreshing the list
    // refreshes these as well as the schemes.
    ReloadCachedList(clkPlants);
    ReloadCachedList(clkProducts);
    ReloadCachedList(clkProcessingSchemes);
    Beans = CachedList<TProcessingScheme>(clkProcessingSchemes);
}

// Entries go by column position: the row number and the name get empty ones, the waste code gets
// the title that GetBalloonTexts completes with the description. A scheme without a code yields
// empty text.
QStringList TProcessingSchemeListFrame::GetBalloonTitles(const TBean &bean)
{
    const auto &scheme = static_cast<const TProcessingScheme &>(bean);
    return {QString(), QString(), scheme.wastecode ? scheme.wastecode->code.text() : QString()};
}

QStringList TProcessingSchemeListFrame::GetBalloonTexts(const TBean &bean)
{
    const auto &scheme = static_cast<const TProcessingScheme &>(bean);
    return {QString(), QString(), scheme.wastecode ? scheme.wastecode->DescriptionForPeriod() : QString()};
}

// Kind 0 asks for a selection, 1 is the question before deleting, and any other value reports
// success. The question copes with no selected scheme by leaving the name blank.
QString TProcessingSchemeListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć schemat na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć schemat: ") + (Selected() ? Selected()->name : QString()) +
               QLatin1Char('?');
    default:
        return QStringLiteral("Schemat przetwarzania został usunięty");
    }
}

void TProcessingSchemeListFrame::AddBeanBtnClick()
{
    if (!SchemeEditorUserHas(&TUser::keo_permission)) {
        MainServices().ShowInfo(QStringLiteral("Nie masz uprawnień aby dodawać schematy przetwarzania."));
        return;
    }
    TBeanListFrameOf<TProcessingScheme>::AddBeanBtnClick();
}

void TProcessingSchemeListFrame::DeleteBeanBtnClick()
{
    // Deleting takes the right that saving takes.
    if (!SchemeEditorUserHas(&TUser::company_permission)) {
        MainServices().ShowInfo(QStringLiteral("Nie masz uprawnień aby usuwać schematy przetwarzania."));
        return;
    }
    TBeanListFrameOf<TProcessingScheme>::DeleteBeanBtnClick();
}
