/*
 * Edits one waste output of a processing scheme: its share, dry mass content, waste code and
 * product. ShowBean copies the output into the edits and into ChosenCode and
 * ChosenProductOfOutput; the choosers, the product search and the clear button change only that
 * working state, then call ShowCode to redraw and CheckModified to compare. The output itself is
 * written by the single binding in Fields. ValidateInput and HasChanges read the edits and the
 * working state, not a half-written output.
 */
#include "ProcessingSchemeUnit.h"

#include "BeansCatalogues.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "WarehouseBFUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using BeanEditDetail::IdOf;

TProcessingSchemeElementFrame::TProcessingSchemeElementFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Wytworzony odpad:"));
    // ShowBean sets the edits itself, and m_filling keeps those programmatic changes from starting
    // a comparison before all fields are filled.
    const auto changed = [this] {
        if (!m_filling)
            CheckModified();
    };
    FPercent = NewNumberEdit(FieldsPanel, 2, changed);
    FPercent->setRange(0, 100);
    AddFieldRow(QStringLiteral("Ilość odpadu [%]"), FPercent, false);
    FDryPercent = NewNumberEdit(FieldsPanel, 2, changed);
    FDryPercent->setRange(0, 100);
    AddFieldRow(QStringLiteral("Zawartość suchej masy [%]"), FDryPercent, false);

    WastecodeGB = new QGroupBox(QStringLiteral("Kod odpadu"), FieldsPanel);
    auto *codeRow = new QHBoxLayout(WastecodeGB);
    FWastecodeL = NewValueLabel(WastecodeGB);
    ChooseWasteCodeBtn = new QPushButton(QStringLiteral("Wybierz..."), WastecodeGB);
    codeRow->addWidget(FWastecodeL, 1);
    codeRow->addWidget(ChooseWasteCodeBtn);
    FieldsLayout->addRow(WastecodeGB);

    const TProductBox product = NewProductBox(FieldsPanel);
    ProductGB = product.Box;
    FProductL = product.Name;
    ClearProduct = product.Clear;
    FSearchProduct = product.Search;
    ChooseProductBtn = product.Choose;
    FieldsLayout->addRow(ProductGB);

    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    connect(ChooseProductBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseProductBtnClick(); }); });
    connect(ClearProduct, &QToolButton::clicked, this, [this] { ClearProductClick(); });
    FSearchProduct->Chosen = [this](const TBeanPtr &bean) {
        RunButtonHandler([this, bean] { TakeProduct(std::static_pointer_cast<TProduct>(bean)); });
    };
    // Load does nothing and compare answers false because ShowBean fills the edits and HasChanges
    // compares all four values; only the write step works here.
    Fields.push_back({FPercent, [](const TBean &) {},
                      [this](TBean &bean) {
                          auto &output = Of(bean);
                          output.percent = NumberEditValue(FPercent);
                          // Dry mass counts only for codes flagged dry_mass. isVisibleTo asks
                          // about visibility within this frame, so a frame that is itself off
                          // screen does not zero the value, while a number left in the hidden edit
                          // is stored as 0.
                          output.dry_percent = FDryPercent->isVisibleTo(this) ? NumberEditValue(FDryPercent) : 0;
                          output.wastecode = ChosenCode;
                          output.product = ChosenProductOfOutput;
                      },
                      [](const TBean &) { return false; }});
    resize(460, 300);
}

void TProcessingSchemeElementFrame::ShowBean(const TBeanPtr &bean)
{
    m_filling = true;
    TBeanEditFrameOf<TProcessingSchemeElement>::ShowBean(bean);
    const TProcessingSchemeElementPtr output = Bean();
    if (!output) {
        m_filling = false;
        return;
    }
    ChosenCode = output->wastecode ? CachedWasteCode(output->wastecode->Id) : nullptr;
    ChosenProductOfOutput = output->product;
    SetNumberEditValue(FPercent, output->percent);
    SetNumberEditValue(FDryPercent, output->dry_percent);
    // The search offers only products of type 1 with a waste code, the condition the chooser
    // callback also enforces, so TakeProduct can derive the code from what is found.
    TBeanList products;
    for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
        if (product->product_type == 1 && product->wastecode)
            products.push_back(product);
    FSearchProduct->SetBeans(products);
    ShowCode();
    m_filling = false;
    Modified = false;
}

void TProcessingSchemeElementFrame::ShowCode()
{
    TitleLabel->setText(ChosenCode ? ChosenCode->code.text() : QString());
    SetFieldVisible(FDryPercent, ChosenCode && ChosenCode->dry_mass);
    ShowBeanInLabel(FWastecodeL, ChosenCode.get());
    // A hidden product stays linked to the output but is displayed as none: blank name, no clear
    // button.
    const bool real = ChosenProductOfOutput && !ChosenProductOfOutput->is_hidden;
    FProductL->setText(real ? ChosenProductOfOutput->name.text() : QString());
    ClearProduct->setVisible(real);
}

void TProcessingSchemeElementFrame::ChooseWasteCodeBtnClick()
{
    ExcludedWasteCodes().clear();
    // The callback has to be in place before the chooser opens. A pick below level 2 returns
    // without closing it, so the user can go on to a more exact entry.
    OnWasteCodeChosen() = [this] {
        const TWasteCodePtr picked = ::ChosenWasteCode();
        if (!picked || picked->level < 2)
            return;
        MainServices().CloseChildFrame();
        ChosenCode = CachedWasteCode(picked->Id);
        ShowCode();
        CheckModified();
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TProcessingSchemeElementFrame::ChooseProductBtnClick()
{
    const TProcessingSchemeElementPtr output = Bean();
    ProductChooserFilter().ClearCriteria();
    ProductChooserFilter().product_type = 1;
    ProductChooserFilter().wastecode = output ? output->wastecode : nullptr;
    OnProductChosen() = [this] {
        const TProductPtr product = ::ChosenProduct();
        if (!product)
            return;
        if (product->product_type != 1 || !product->wastecode) {
            MainServices().ShowInfo(QStringLiteral("Wybierz towar, dla którego określono kod odpadu"));
            return;
        }
        MainServices().CloseChildFrame();
        TakeProduct(product);
    };
    MainServices().OpenChildFrame(fnProductListFrame);
}

// Common end of search and chooser. The product is loaded before its waste code is read; that code
// replaces the chosen one, and a product without a code leaves ChosenCode as it was.
void TProcessingSchemeElementFrame::TakeProduct(const TProductPtr &product)
{
    if (!product)
        return;
    WarehouseBF().LoadProduct(*product);
    ChosenProductOfOutput = product;
    if (product->wastecode)
        ChosenCode = CachedWasteCode(product->wastecode->Id);
    ShowCode();
    CheckModified();
}

// Clearing keeps the waste code of the removed product and falls back to the product attached to
// that code, or to none. If the fallback is hidden, ShowCode leaves the product field empty.
void TProcessingSchemeElementFrame::ClearProductClick()
{
    if (ChosenProductOfOutput && ChosenProductOfOutput->wastecode)
        ChosenCode = CachedWasteCode(ChosenProductOfOutput->wastecode->Id);
    ChosenProductOfOutput = ChosenCode ? ChosenCode->product : nullptr;
    ShowCode();
    CheckModified();
}

bool TProcessingSchemeElementFrame::ValidateInput()
{
    if (NumberEditValue(FPercent) == 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić zawartość odpadu"));
        return false;
    }
    // Testing the code alone covers both choices named in the message, since TakeProduct sets the
    // code from the product.
    if (!ChosenCode) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kod odpadu lub towar"));
        return false;
    }
    return true;
}

bool TProcessingSchemeElementFrame::HasChanges()
{
    const TProcessingSchemeElementPtr output = Bean();
    if (!output)
        return false;
    // A new output counts as changed even before anything is typed.
    if (!EditExisting || output->Id == 0)
        return true;
    // Two decimals are shown and kept.
    const auto differs = [](double shown, double stored) { return qRound64(shown * 100) != qRound64(stored * 100); };
    // A stored 33.333 is shown as 33.33 and both round to 3333, so merely opening the output is no
    // change; typing 33.34 gives 3334 and is one. Codes and products are compared by id, so
    // another instance of the same record makes no difference.
    return differs(NumberEditValue(FPercent), output->percent) ||
           differs(NumberEditValue(FDryPercent), output->dry_percent) ||
           IdOf(ChosenCode.get()) != IdOf(output->wastecode.get()) ||
           IdOf(ChosenProductOfOutput.get()) != IdOf(output->product.get());
}
