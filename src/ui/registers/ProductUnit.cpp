/*
 * Edits one product: shows it in the controls, tracks what the user changes and stores an edited
 * copy. The waste code, equipment group, VAT rate and exemption are kept in the Chosen members,
 * which ShowBean loads, the choosers and combo handlers replace, and HasChanges and SaveBean read.
 * The code and the group are picked in other child frames, which answer through callbacks
 * registered just before they are opened. One choice can drive another: the waste code decides
 * whether a group applies, and the VAT rate decides which exemptions are offered.
 */
#include "ProductUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansInvoices.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeChoiseUnit.h"
#include "ZseieChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

namespace {

// The group's symbol (its description as the hint) and, for a sub-group, its own.
void ShowZseieSymbols(QLabel *group, QLabel *kind, const TZseie *zseie)
{
    // A null group resets both labels to a dash and both hints to empty, so nothing of a
    // previously shown product remains.
    group->setText(zseie ? zseie->GroupSymbol() : QStringLiteral("-"));
    group->setToolTip(zseie ? zseie->GroupDescription() : QString());
    const QString subgroup = zseie ? zseie->SubgroupSymbol() : QString();
    kind->setText(subgroup.isEmpty() ? QStringLiteral("-") : subgroup);
    kind->setToolTip(zseie ? zseie->SubgroupDescription() : QString());
}

// The rules, the change check and saving all take the name from here, so they agree on its trimmed
// form and a name of spaces alone counts as empty.
QString ProductNameOf(const QLineEdit *edit)
{
    return edit->text().trimmed();
}

} // namespace

TProductFrame::TProductFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Towar"));
    // Shared by the text, number and radio inputs. It goes through Changed rather than straight to
    // CheckModified, so filling the controls does not trigger a check for each of them.
    const auto changed = [this] { Changed(); };

    BasicPage = AddPage(QStringLiteral("Dane podstawowe"));
    FName = NewTextEdit(FieldsPanel, 100, changed);
    AddFieldRow(QStringLiteral("Nazwa"), FName, true);

    WastecodeGB = new QGroupBox(QStringLiteral("Kod odpadu"), FieldsPanel);
    auto *codeRow = new QHBoxLayout(WastecodeGB);
    FWastecodeL = NewValueLabel(WastecodeGB);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz..."), WastecodeGB);
    SetTag(ChooseWasteCodeBtn, 1);
    codeRow->addWidget(FWastecodeL, 1);
    codeRow->addWidget(ChooseWasteCodeBtn);
    FieldsLayout->addRow(WastecodeGB);

    ZSEiEGB = new QGroupBox(QStringLiteral("Grupa ZSEiE"), FieldsPanel);
    auto *groupForm = new QFormLayout(ZSEiEGB);
    FZseieGroupLabel = NewValueLabel(ZSEiEGB);
    FZseieKindLabel = NewValueLabel(ZSEiEGB);
    auto *groupButtons = new QWidget(ZSEiEGB);
    auto *groupRow = new QHBoxLayout(groupButtons);
    groupRow->setContentsMargins(0, 0, 0, 0);
    ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), groupButtons);
    SetTag(ChooseZseieBtn, 1);
    ClearZseie = new QToolButton(groupButtons);
    ClearZseie->setToolTip(QStringLiteral("Wyczyść grupę ZSEiE"));
    ClearZseie->setIcon(ClearZseie->style()->standardIcon(QStyle::SP_LineEditClearButton));
    groupRow->addWidget(ChooseZseieBtn);
    groupRow->addWidget(ClearZseie);
    groupRow->addStretch(1);
    groupForm->addRow(QStringLiteral("Grupa:"), FZseieGroupLabel);
    groupForm->addRow(QStringLiteral("Rodzaj:"), FZseieKindLabel);
    groupForm->addRow(groupButtons);
    FieldsLayout->addRow(ZSEiEGB);

    FToWeight = NewValueLabel(FieldsPanel);
    LToWeight = AddFieldRow(QStringLiteral("Towar zsynchronizowany z wagą:"), FToWeight, false);

    RecyclableMaterialGB = new QGroupBox(QStringLiteral("Surowce skupowane od ludności"), FieldsPanel);
    auto *materials = new QFormLayout(RecyclableMaterialGB);
    FIsMetal = new QCheckBox(QStringLiteral("Złom, metal kolorowy itp."), RecyclableMaterialGB);
    FOtherMaterial =
        new QCheckBox(QStringLiteral("Inny surowiec (makulatura, szkło, tworzywa itp.)"), RecyclableMaterialGB);
    FUnitPrice = NewNumberEdit(RecyclableMaterialGB, 2, changed);
    FUnitPrice->setMaximumWidth(120);
    materials->addRow(FIsMetal);
    materials->addRow(FOtherMaterial);
    materials->addRow(QStringLiteral("Cena zł/kg"), FUnitPrice);
    FieldsLayout->addRow(RecyclableMaterialGB);

    InvoicePage = AddPage(QStringLiteral("Dane do faktury"));
    FArticleName = NewTextEdit(FieldsPanel, 250, changed);
    AddFieldRow(QStringLiteral("Nazwa towaru lub usługi"), FArticleName, false);
    FInvoiceUnitPrice = NewNumberEdit(FieldsPanel, 2, changed);
    FInvoiceUnitPrice->setMaximumWidth(120);
    AddFieldRow(QStringLiteral("Cena"), FInvoiceUnitPrice, false);
    FPriceType = NewRadioGroup(FieldsPanel, {QStringLiteral("netto"), QStringLiteral("brutto")}, changed);
    AddFieldRow(QString(), RadioGroupBox(FPriceType), false);
    FVatRate = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Stawka VAT"), FVatRate, false);
    FVatEx = new QComboBox(FieldsPanel);
    LVatEx = AddFieldRow(QStringLiteral("Dodatkowy opis"), FVatEx, false);

    AddRule(
        FName, [this] { return !ProductNameOf(FName).isEmpty(); }, QStringLiteral("Należy podać nazwę produktu"));
    AddRule(
        FName,
        [this] {
            // Another workstation may have named a product so meanwhile.
            ReloadCachedList(clkProducts);
            const QString name = ProductNameOf(FName);
            // The product's own id is skipped so that an existing product can keep its name. Names
            // are compared trimmed and without regard to case, so " Stal " clashes with "stal" of
            // another product.
            const int id = IdOf(Bean().get());
            for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
                if (product->Id != id &&
                    QString::compare(product->name.text().trimmed(), name, Qt::CaseInsensitive) == 0)
                    return false;
            return true;
        },
        QStringLiteral("Istnieje już produkt o podanej nazwie"));
    AddRule(
        ChooseWasteCodeBtn, [this] { return ChosenCode != nullptr; }, QStringLiteral("Należy wybrać kod odpadu"));

    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    connect(ChooseZseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
    connect(ClearZseie, &QToolButton::clicked, this, [this] { ClearZseieClick(); });
    connect(FIsMetal, &QCheckBox::clicked, this, [this] { FIsMetalClick(); });
    connect(FOtherMaterial, &QCheckBox::clicked, this, [this] { FOtherMaterialClick(); });
    // As with clicked above, activated is emitted only for the user's action. The setCurrentIndex
    // calls made while a product is shown therefore do not run these handlers and cannot overwrite
    // the chosen rate or exemption.
    connect(FVatRate, &QComboBox::activated, this, [this] { FVatRateChange(); });
    connect(FVatEx, &QComboBox::activated, this, [this] { FVatExChange(); });
    resize(560, 470);
}

void TProductFrame::ResetFrame()
{
    TBeanEditFrameOf<TProduct>::ResetFrame();
    // The weighbridge data only where a weighbridge program is set.
    SetFieldVisible(FToWeight, Settings().WeightKind != 0);
}

void TProductFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TProduct>::ShowBean(bean);
    const TProductPtr product = Bean();
    if (!product)
        return;
    // The setters below emit change signals while the controls are only partly filled. The flag
    // holds the checks back until it is cleared ahead of ShowGroup, which then makes a single
    // check against the complete state.
    m_filling = true;
    // Loading comes before any control is filled, and the list's product is refreshed afterwards
    // from the same object, so the list and the editor show the same data. A list product without
    // a positive id is left alone.
    WarehouseBF().LoadProduct(*product);
    if (ListBean && ListBean->Id > 0)
        *ListBean = *product;
    TitleLabel->setText(product->Id == 0 ? QStringLiteral("Nowy towar") : product->name.text());
    // A new product starts on the first page; for a stored one the page that is open stays open.
    if (product->Id == 0)
        Pager->setCurrentIndex(0);
    ChosenCode = product->wastecode;
    ShowBeanInLabel(FWastecodeL, ChosenCode.get());
    FName->setText(product->name);
    FArticleName->setText(product->article_name);
    SetNumberEditValue(FInvoiceUnitPrice, product->invoice_unit_price);
    ChosenRate = product->vat_rate;
    ChosenExemption = product->vat_ex;
    PopulateVatRateCombo(FVatRate);
    // The rate is looked up by id, not by pointer, as the product may hold a different object than
    // the cached list. The position is then translated to a combo index, and -1 stands for no
    // rate.
    const int ratePosition = ChosenRate ? int(IndexOfBeanId(CachedList<TVatRate>(clkVatRates), ChosenRate->Id)) : -1;
    FVatRate->setCurrentIndex(ComboIndexOfListPosition(FVatRate, ratePosition));
    // Needs ChosenRate and ChosenExemption to be set already, as it builds the list from the one
    // and selects by the other.
    ShowExemptions();
    SetRadioGroupValue(FPriceType, product->price_type);
    ChosenGroup = product->zseie;
    FIsMetal->setChecked(product->is_metal);
    FOtherMaterial->setChecked(product->is_material);
    SetNumberEditValue(FUnitPrice, product->unit_price);
    FUnitPrice->setEnabled(product->is_metal || product->is_material);
    FToWeight->setText(product->to_weight ? QStringLiteral("Tak") : QStringLiteral("Nie"));
    EnableChoiceButtons();
    m_filling = false;
    ShowGroup();
}

void TProductFrame::ShowExemptions()
{
    const bool any = ChosenRate && !ChosenRate->Exemptions.empty();
    SetFieldVisible(FVatEx, any);
    if (!any) {
        FVatEx->clear();
        return;
    }
    PopulateVatExemptionCombo(FVatEx, ChosenRate->Exemptions);
    const int position = ChosenExemption ? int(IndexOfBeanId(ChosenRate->Exemptions, ChosenExemption->Id)) : -1;
    // An exemption that is absent or not found gives a negative index, which is raised to 0 so
    // that the combo shows its first entry. ChosenExemption is not changed here.
    FVatEx->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FVatEx, position)));
}

void TProductFrame::ShowGroup()
{
    ZSEiEGB->setVisible(ChosenCode && ChosenCode->zseie);
    const TProduct *product = Bean().get();
    // A group can be cleared only while it is not yet part of the product: once saved,
    // product->zseie is set and the button disappears.
    ClearZseie->setVisible(ChosenGroup && product && !product->zseie);
    ShowZseieSymbols(FZseieGroupLabel, FZseieKindLabel, ChosenGroup.get());
    // Checking here spares the handlers that change the code or the group a call of their own to
    // Changed.
    CheckModified();
}

// Decides by the product and not by the Chosen members, so a newly picked code can still be
// replaced until it is saved. With no product both buttons are disabled.
void TProductFrame::EnableChoiceButtons()
{
    const TProduct *product = Bean().get();
    ChooseWasteCodeBtn->setEnabled(product && !product->wastecode);
    ChooseZseieBtn->setEnabled(product && !product->zseie);
}

void TProductFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

bool TProductFrame::HasChanges()
{
    const TProduct *product = Bean().get();
    if (!product)
        return false;
    // A new product counts as changed even when nothing has been typed.
    if (product->Id == 0)
        return true;
    // Linked records are compared by id, since equal records may be separate objects, and prices
    // through MassDiffers rather than by exact equality of floating-point values.
    return ProductNameOf(FName) != product->name.text() || IdOf(ChosenCode.get()) != IdOf(product->wastecode.get()) ||
           IdOf(ChosenGroup.get()) != IdOf(product->zseie.get()) || FIsMetal->isChecked() != product->is_metal ||
           FOtherMaterial->isChecked() != product->is_material ||
           MassDiffers(NumberEditValue(FUnitPrice), product->unit_price) ||
           MassDiffers(NumberEditValue(FInvoiceUnitPrice), product->invoice_unit_price) ||
           IdOf(ChosenRate.get()) != IdOf(product->vat_rate.get()) ||
           IdOf(ChosenExemption.get()) != IdOf(product->vat_ex.get()) ||
           // The invoice's article and price kind are the user's input too.
           FArticleName->text().trimmed() != product->article_name.text() ||
           RadioGroupValue(FPriceType) != product->price_type;
}

void TProductFrame::SaveBean()
{
    // The edits go into a copy. If storing throws, the editor's product is still the old one and
    // the input still shows as changed.
    auto edited = std::make_shared<TProduct>(*Bean());
    if (edited->product_type == 0)
        edited->product_type = 1;
    edited->name = ProductNameOf(FName);
    edited->is_metal = FIsMetal->isChecked();
    edited->is_material = FOtherMaterial->isChecked();
    edited->unit_price = NumberEditValue(FUnitPrice);
    edited->article_name = FArticleName->text().trimmed();
    edited->invoice_unit_price = NumberEditValue(FInvoiceUnitPrice);
    edited->vat_rate = ChosenRate;
    // An exemption belongs to a rate, so without a rate none is stored.
    edited->vat_ex = ChosenRate ? ChosenExemption : nullptr;
    // A negative group value is stored as 0.
    edited->price_type = std::max(0, RadioGroupValue(FPriceType));
    edited->wastecode = ChosenCode;
    edited->zseie = ChosenGroup;
    // Only a missing company is filled in; a product that already has one keeps it.
    if (!edited->company)
        edited->company = WorkingContext().CurrentCompany;
    // Must precede the copying below, so that whatever storing writes into the edited object also
    // reaches the editor and the list.
    WarehouseBF().StoreProduct(edited);
    // Stored: the list's product and the editor hold what was stored.
    *Bean() = *edited;
    if (ListBean)
        *ListBean = *edited;
    Saved = true;
    TitleLabel->setText(edited->name);
    // Both calls read the product just updated: its code and group are now set, so their buttons
    // lock, and the change check compares the controls with the stored values.
    EnableChoiceButtons();
    ShowGroup();
    AnnounceSaved();
}

void TProductFrame::ChooseWasteCodeBtnClick()
{
    // The exclusions are shared with other users of the chooser, so any left from an earlier use
    // are dropped first.
    ExcludedWasteCodes().clear();
    // The chosen code is read when the callback runs, not when it is registered.
    OnWasteCodeChosen() = [this] { WasteCodeChosen(ChosenWasteCode()); };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TProductFrame::WasteCodeChosen(const TWasteCodePtr &code)
{
    // A chapter or a group is no product's code: the chooser stays.
    if (!code || code->level < 2)
        return;
    MainServices().CloseChildFrame();
    ChosenCode = code;
    ShowBeanInLabel(FWastecodeL, ChosenCode.get());
    // A group makes sense only for a code flagged as equipment. Changing from a flagged code to an
    // unflagged one drops the group, while changing between two flagged codes keeps it.
    if (!code->zseie)
        ChosenGroup = nullptr;
    ShowGroup();
}

void TProductFrame::ChooseZseieBtnClick()
{
    AssignZseieChoiseStockCode(nullptr);
    ZseieChoiceCallback() = [this](const TZseiePtr &group) { ZseieChosen(group); };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

void TProductFrame::ZseieChosen(const TZseiePtr &group)
{
    // The callback serves one choice; ChooseZseieBtnClick registers it anew each time.
    ZseieChoiceCallback() = nullptr;
    MainServices().CloseChildFrame();
    ChosenGroup = group;
    ShowGroup();
}

// Only the pending choice is cleared; the product itself changes when SaveBean runs.
void TProductFrame::ClearZseieClick()
{
    ChosenGroup = nullptr;
    ShowGroup();
}

void TProductFrame::FIsMetalClick()
{
    // The two material boxes exclude each other, but both may be off. setChecked does not emit
    // clicked, so the handlers do not call one another.
    if (FIsMetal->isChecked())
        FOtherMaterial->setChecked(false);
    // Disabling the price leaves its value in place, so it is there again if a box is ticked
    // later.
    FUnitPrice->setEnabled(FIsMetal->isChecked() || FOtherMaterial->isChecked());
    Changed();
}

void TProductFrame::FOtherMaterialClick()
{
    if (FOtherMaterial->isChecked())
        FIsMetal->setChecked(false);
    FUnitPrice->setEnabled(FIsMetal->isChecked() || FOtherMaterial->isChecked());
    Changed();
}

void TProductFrame::FVatRateChange()
{
    ChosenRate = ComboBean(FVatRate, CachedList<TVatRate>(clkVatRates));
    // The old exemption belongs to the previous rate's list, so it is dropped before the list for
    // the new rate is built.
    ChosenExemption = nullptr;
    ShowExemptions();
    Changed();
}

void TProductFrame::FVatExChange()
{
    // The combo was filled from this same list, so its selection has to be resolved against it and
    // not against another rate's exemptions.
    ChosenExemption = ChosenRate ? ComboBean(FVatEx, ChosenRate->Exemptions) : nullptr;
    Changed();
}
