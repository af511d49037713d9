/*
 * Edits one processing of waste on a ZSEiE card: the mass, the way it was processed, its code and
 * stock, and the waste produced from it. ShowBean puts WasteEntry on the controls while m_filling
 * keeps the change handlers quiet, and HasChanges compares the controls with the entry again.
 * SaveBean builds a separate entry, stores it and then writes it over the shown one. The
 * processing type and the method type decide which of the plant, method and decree fields count,
 * so setting either in code must be followed by its click handler. A new mass is passed on to the
 * produced waste through its percentages.
 */
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "CarRules.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoElementProcessingElementUnit.h"
#include "KeoElementProcessingUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KezseieProcessingUnits.h"
#include "KezseieRules.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"
#include "ProcessingBatch.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using BeanEditDetail::IdOf;

namespace {

// The produced waste as the editor's list holds it: its warehouse line its own.
TBeanPtr CopyOfWasteProcessingProduced(const TBean &bean)
{
    // Copying the element alone would share the warehouse line through its pointer, and an edit of
    // the copy would reach the original. The waste code and the KEO card stay shared.
    auto copy = std::make_shared<TKeoElement>(static_cast<const TKeoElement &>(bean));
    if (copy->warehouse_element)
        copy->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*copy->warehouse_element);
    return copy;
}

// The non-communal KEO cards of the code in the department and period.
TKeoPtr KeoCardOfWasteCode(const TWasteCode &code, int &count)
{
    // With several matching cards the last one is returned, so the caller must look at count
    // before using it: two matches give the second card and a count of 2. No match gives null and
    // 0.
    TKeoPtr card;
    count = 0;
    for (const TKeoPtr &cached : CachedList<TKeo>(clkKeoCards))
        if (cached->wastecode && cached->wastecode->Id == code.Id && !cached->communal) {
            card = cached;
            ++count;
        }
    return card;
}

} // namespace

// ================================================================ 242

TKezseieProcessingFrame::TKezseieProcessingFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    SavedMessage.clear();
    CaptionLabel->setText(QStringLiteral("Przetworzenie odpadów"));
    const auto changed = [this] { Changed(); };

    AddPage(QStringLiteral("Przetworzono"));
    FCaption = NewValueLabel(FieldsPanel);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    FieldsLayout->addRow(FCaption);
    BeginColumns();
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    FDate->setObjectName(QStringLiteral("FDate"));
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    // The mass has a handler of its own, because the masses of the produced waste and their shares
    // depend on it.
    FMass = NewMassEdit(FieldsPanel, 4, [this] { FMassChange(); });
    FMass->setObjectName(QStringLiteral("FMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, changed);
    FDryMass->setObjectName(QStringLiteral("FDryMass"));
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FPartNr = NewTextEdit(FieldsPanel, 20, changed);
    FPartNr->setObjectName(QStringLiteral("FPartNr"));
    AddFieldRow(QStringLiteral("Nr partii"), FPartNr, false);
    // The button order is the stored meaning: 0 is recovery, 1 disposal. The handler swaps the
    // fields first, and then the change check compares the fields that now count.
    FProcessingType =
        NewRadioGroup(FieldsPanel, {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")}, [this] {
            FProcessingTypeClick();
            Changed();
        });
    AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), RadioGroupBox(FProcessingType), false);
    // Here 0 is processing in a plant and 1 processing outside it, which goes by a decree instead
    // of a plant and a method.
    FMethodType =
        NewRadioGroup(FieldsPanel, {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")}, [this] {
            FMethodTypeClick();
            Changed();
        });
    AddFieldRow(QStringLiteral("Przetwarzanie"), RadioGroupBox(FMethodType), false);
    FPlant = new QComboBox(FieldsPanel);
    FPlant->setObjectName(QStringLiteral("FPlant"));
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    // The R and D methods share a place and its caption.
    auto *methods = new QWidget(FieldsPanel);
    auto *methodRow = new QHBoxLayout(methods);
    methodRow->setContentsMargins(0, 0, 0, 0);
    FRecycledMethod = new QComboBox(methods);
    FRecycledMethod->setObjectName(QStringLiteral("FRecycledMethod"));
    FDisposedMethod = new QComboBox(methods);
    FDisposedMethod->setObjectName(QStringLiteral("FDisposedMethod"));
    methodRow->addWidget(FRecycledMethod, 1);
    methodRow->addWidget(FDisposedMethod, 1);
    // The caption is kept in LMethod because FProcessingTypeClick switches it between R and D.
    LMethod = AddFieldRow(QStringLiteral("Metoda R"), methods, false);
    FDecree = new QComboBox(FieldsPanel);
    FDecree->setObjectName(QStringLiteral("FDecree"));
    AddFieldRow(QStringLiteral("Decyzja"), FDecree, false);
    // The activated signal comes from a choice by the user and not from filling the combo in code,
    // so repopulating these lists does not count as a change.
    for (QComboBox *combo : {FPlant, FRecycledMethod, FDisposedMethod, FDecree})
        connect(combo, &QComboBox::activated, this, changed);
    NextColumn();
    FieldsLayout->addRow(NewKezseieSchemeBox(FieldsPanel, FScheme, UseSchemeBtn));
    connect(UseSchemeBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { UseSchemeBtnClick(); }); });
    const TWasteCodeBox code = NewWasteCodeBox(FieldsPanel, QStringLiteral("Wybierz"));
    FWastecodeL = code.Name;
    FWastecodeL->setObjectName(QStringLiteral("FWastecodeL"));
    ClearWasteCode = code.Clear;
    ChooseWasteCodeBtn = code.Choose;
    ChooseWasteCodeBtn->setObjectName(QStringLiteral("ChooseWasteCodeBtn"));
    FieldsLayout->addRow(code.Box);
    connect(ChooseWasteCodeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseWasteCodeBtnClick(); }); });
    connect(ClearWasteCode, &QToolButton::clicked, this, [this] { TakeWasteCode(nullptr); });
    // The ids are compared before the code is taken over. TakeWasteCode makes the same comparison
    // before it tells Stock, so the two stop calling each other as soon as they hold the same
    // code.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] {
        // A product chosen brings its own code.
        if (IdOf(Stock->WasteCode.get()) != IdOf(WasteCode.get()))
            TakeWasteCode(Stock->WasteCode);
        ShowCode();
        Changed();
    });
    Stock->AnyCode = true;
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
    EndGroup();

    AddPage(QStringLiteral("Wytworzone\nodpady"));
    Pager->setTabToolTip(Pager->count() - 1, QStringLiteral("Wytworzone odpady"));
    FieldsLayout->addRow(NewKezseieProducedHint(FieldsPanel));
    ProducedGrid = new TElementGrid(
        FieldsPanel, {RowNumberColumn(QStringLiteral("Lp."), 30),
                      TextColumn<TKeoElement>(
                          QStringLiteral("Kod odpadu"), 100,
                          [](const TKeoElement &e) { return e.WasteCode ? e.WasteCode->code.text() : QString(); }),
                      TextColumn<TKeoElement>(QStringLiteral("Zawartość [%]"), 120,
                                              [this](const TKeoElement &e) {
                                                  // The share is worked out from the current FMass
                                                  // whenever the cell is read and is not kept in the
                                                  // element, which is why a new mass has to be
                                                  // followed by RefreshGrid.
                                                  return BatchShareText(e.produced_mass, NumberEditValue(FMass));
                                              })
                          .Align(Qt::AlignRight | Qt::AlignVCenter),
                      NumberColumn<TKeoElement>(QStringLiteral("Masa [Mg]"), 100, 4,
                                                [](const TKeoElement &e) { return e.produced_mass; }),
                      TextColumn<TKeoElement>(QStringLiteral("Karta ewidencji"), 129, [](const TKeoElement &e) {
                          // The promise of a new card goes before the card's number, as such a
                          // waste has no card to name until the save.
                          if (e.NeedsNewCard)
                              return QStringLiteral("Zostanie utworzona");
                          return e.keo ? e.keo->number.text() : QString();
                      })});
    ProducedGrid->setObjectName(QStringLiteral("ProducedGrid"));
    FieldsLayout->addRow(ProducedGrid);
    FProducedSum = NewValueLabel(FieldsPanel);
    FProducedSum->setObjectName(QStringLiteral("FProducedSum"));
    AddFieldRow(QStringLiteral("Suma:"), FProducedSum, false);
    WordKezseieElementGrid(ProducedGrid);
    ProducedGrid->Grid->Model->CellHint = [](const TBean &bean, int column) {
        const auto &entry = static_cast<const TKeoElement &>(bean);
        return column == 1 && entry.WasteCode ? entry.WasteCode->DescriptionForPeriod() : QString();
    };
    ProducedGrid->Clone = CopyOfWasteProcessingProduced;
    // A waste added by hand starts with the processing date as it stands at that moment; changing
    // FDate later does not move it.
    ProducedGrid->NewElement = [this]() -> TBeanPtr {
        auto entry = std::make_shared<TKeoElement>();
        entry->type = 1;
        entry->date = QDateTime(DateEditValue(FDate), QTime(0, 0));
        return entry;
    };
    ProducedGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        OpenElementEditor(ProducedGrid, nullptr, fnKeoElementProcessingElementFrame, element, std::move(confirmed));
    };
    // The editor gets the processing date as its lower bound. ValidateInput checks the dates
    // again, because FDate can still be moved after a waste was entered.
    ProducedGrid->PrepareEditor = [this](TBeanEditFrame &editor) {
        if (auto *produced = dynamic_cast<TKeoElementProcessingElementFrame *>(&editor))
            produced->LowerDateBound = DateEditValue(FDate);
    };
    ProducedGrid->OnChanged = [this] {
        RefreshGrid();
        Changed();
    };
    resize(900, 560);
}

TKezseieProcessingFrame::~TKezseieProcessingFrame() = default;

void TKezseieProcessingFrame::ResetFrame()
{
    TKezseieBaseElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QString year = period ? period->period_name.text() : QString();
    PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
    PopulateDisposalMethodCombo(FDisposedMethod, year, false);
    // The plants are reloaded before the combo is filled, and Plants keeps the list that
    // ChosenPlant needs to turn the combo's choice back into a plant.
    ReloadCachedList(clkPlants);
    Plants = PopulatePlantCombo(FPlant, false, 0);
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
}

int TKezseieProcessingFrame::ProcessingType() const
{
    // A group value below 0 is read as 0, so with nothing chosen the entry counts as recovery.
    return std::max(0, RadioGroupValue(FProcessingType));
}

int TKezseieProcessingFrame::MethodType() const
{
    // As with the processing type, a value below 0 counts as 0, processing in a plant.
    return std::max(0, RadioGroupValue(FMethodType));
}

// Works on the elements the grid shows, so the sum, the recalculation and the validation leave out
// waste that was removed.
TKeoElementList TKezseieProcessingFrame::ProducedEntries() const
{
    TKeoElementList entries;
    for (const TBeanPtr &bean : ProducedGrid->ShownElements())
        entries.push_back(std::static_pointer_cast<TKeoElement>(bean));
    return entries;
}

TDecreePtr TKezseieProcessingFrame::ChosenDecree() const
{
    return ChosenShownDecree(FDecree, Decrees);
}

TPlantPtr TKezseieProcessingFrame::ChosenPlant() const
{
    return ComboBean(FPlant, Plants);
}

void TKezseieProcessingFrame::Changed()
{
    // While ShowBean or a scheme fills the controls, they hold a mix of old and new values, and
    // comparing them with the entry would report false changes.
    if (!m_filling)
        CheckModified();
}

void TKezseieProcessingFrame::SelectMethods(const TRecyclingMethod *recycling, const TDisposalMethod *disposal,
                                            const TPlant *plant)
{
    SelectProcessMethods({FRecycledMethod, FDisposedMethod, FPlant, &Plants}, ProcessingType(), MethodType(), recycling,
                         disposal, plant);
}

void TKezseieProcessingFrame::FillDecrees(const TDecree *current)
{
    // The combo and Decrees are emptied together, since ChosenDecree reads the two side by side.
    // Without a waste code both stay empty.
    FDecree->clear();
    Decrees.clear();
    if (WasteCode)
        Decrees = PopulateRdDecreeChoice(FDecree, *WasteCode, ProcessingType(), WorkingContext().CurrentPeriod.get(),
                                         current);
}

void TKezseieProcessingFrame::ShowCode()
{
    const QString text = WasteCode ? WasteCode->code.text() : QStringLiteral("-");
    FCaption->setText(text);
    FWastecodeL->setText(text);
    // A real product brings its own code, so the code cannot be cleared by itself while such a
    // product is chosen.
    ClearWasteCode->setVisible(WasteCode && !Stock->HasRealProduct());
    SetFieldVisible(FDryMass, WasteCode && WasteCode->dry_mass);
    for (QComboBox *combo : {FRecycledMethod, FDisposedMethod, FDecree})
        combo->setEnabled(WasteCode != nullptr);
    // Processing outside a plant is offered when the code has at least one R or D decree for the
    // period and the chosen processing type.
    const bool outside =
        WasteCode && WasteCode->CountVisibleRdDecrees(WorkingContext().CurrentPeriod.get(), ProcessingType() == 1) > 0;
    RadioGroupBox(FMethodType)->setEnabled(outside);
    // A choice that is no longer possible falls back to processing in a plant, and the handler is
    // run to swap the fields. For example, a code with recovery decrees alone, switched from
    // recovery to disposal while outside a plant, counts 0 decrees and returns to the plant and
    // the D method.
    if (!outside && MethodType() != 0) {
        SetRadioGroupValue(FMethodType, 0);
        FMethodTypeClick();
    }
}

void TKezseieProcessingFrame::FProcessingTypeClick()
{
    const bool recovery = ProcessingType() == 0;
    LMethod->setText(recovery ? QStringLiteral("Metoda R") : QStringLiteral("Metoda D"));
    // ShowCode comes before FMethodTypeClick because it may reset the method type, which
    // FMethodTypeClick reads to choose the fields.
    ShowCode();
    FMethodTypeClick();
}

// Shows either the plant with the one method combo that fits the processing type, or the decree.
// Outside a plant both method combos are hidden, as SaveBean takes the method from the decree.
void TKezseieProcessingFrame::FMethodTypeClick()
{
    const bool inPlant = MethodType() == 0;
    const bool recovery = ProcessingType() == 0;
    SetFieldVisible(FPlant, inPlant);
    FRecycledMethod->setVisible(inPlant && recovery);
    FDisposedMethod->setVisible(inPlant && !recovery);
    LMethod->setVisible(inPlant);
    SetFieldVisible(FDecree, !inPlant);
    // The decrees depend on the processing type, so they are listed anew here, also when
    // FProcessingTypeClick leads to this method; the entry's own decree is handed over as the
    // current one.
    if (!inPlant)
        FillDecrees(WasteEntry ? WasteEntry->decree.get() : nullptr);
}

void TKezseieProcessingFrame::LoadSchemes()
{
    Schemes = FillProcessingSchemeChoice(FScheme, WasteCode, WorkingContext().CurrentPeriod.get(), AppliedScheme.get());
    // Row 0 stands for no scheme, so the schemes start at row 1, which UseSchemeBtnClick allows
    // for.
    FScheme->setItemText(0, QStringLiteral("Brak"));
}

// Takes the code over for the whole editor, null meaning none. The object from the cache is used
// instead of the one passed in, and Stock is told when its code differs. The schemes are listed
// before the labels and the change check follow.
void TKezseieProcessingFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    WasteCode = code ? CachedWasteCode(code->Id) : nullptr;
    if (IdOf(Stock->WasteCode.get()) != IdOf(WasteCode.get()))
        Stock->TakeWasteCode(WasteCode);
    LoadSchemes();
    ShowCode();
    Changed();
}

void TKezseieProcessingFrame::ChooseWasteCodeBtnClick()
{
    // Exclusions left in the shared list would carry over to this choice, so it is emptied before
    // the chooser opens.
    ExcludedWasteCodes().clear();
    OnWasteCodeChosen() = [this] {
        const TWasteCodePtr code = ::ChosenWasteCode();
        // A chapter or a group is no waste code: the chooser stays.
        if (!code || code->level < 2)
            return;
        // The chooser is closed once a real code has been picked, and then the code is taken into
        // this editor.
        MainServices().CloseChildFrame();
        TakeWasteCode(code);
    };
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
}

void TKezseieProcessingFrame::ShowBean(const TBeanPtr &bean)
{
    // A bean of another type, or null, leaves WasteEntry null; the base class alone handles it,
    // and HasChanges then reports nothing.
    WasteEntry = std::dynamic_pointer_cast<TKezseieManaged>(bean);
    const TKezseieManagedPtr entry = WasteEntry;
    if (!entry) {
        TKezseieBaseElementFrame::ShowBean(bean);
        return;
    }
    // Set before the first control is touched and released after the last one, so the handlers set
    // off by the filling skip the change check and the recalculation of produced masses.
    m_filling = true;
    // A new entry opens on the first page. A stored one keeps the page in view, also when SaveBean
    // shows it again.
    if (entry->Id == 0)
        Pager->setCurrentIndex(0);
    WasteCode = entry->wastecode ? CachedWasteCode(entry->wastecode->Id) : nullptr;
    // A scheme object without a stored id counts as no scheme.
    AppliedScheme = entry->scheme && entry->scheme->Id > 0 ? entry->scheme : nullptr;
    LoadSchemes();
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
    SetRadioGroupValue(FProcessingType, entry->type == kKezDisposal ? 1 : 0);
    SetRadioGroupValue(FMethodType, entry->method_type == 1 ? 1 : 0);
    // Run after both groups are set, so the fields fit the entry before the methods, plant and
    // decree are selected.
    FProcessingTypeClick();
    // The proposed number is put into the entry itself and not just into the field, so that
    // HasChanges finds the two equal and an untouched proposal is no change.
    if (!entry->part_nr) {
        entry->part_nr = std::make_shared<TPartNr>();
        entry->part_nr->name = NextFreePartNrName();
    }
    SetNumberEditValue(FMass, entry->managed_mass);
    SetNumberEditValue(FDryMass, entry->dry_mass);
    SetDateEditValue(FDate, entry->date);
    FPartNr->setText(entry->part_nr->name.text());
    SelectMethods(entry->recycling_method.get(), entry->disposal_method.get(), entry->plant.get());
    Stock->SetWasteCode(WasteCode);
    Stock->Show(entry->warehouse_element);
    // Repeated after Stock is filled, because the button that clears the code depends on whether a
    // real product is shown.
    ShowCode();
    FMethodTypeClick();
    ProducedGrid->Show(TBeanList(entry->keo_entries.begin(), entry->keo_entries.end()));
    RefreshGrid();
    m_filling = false;
    TKezseieBaseElementFrame::ShowBean(bean);
    Modified = false;
    SetSaveButtonStyle(entry->Id == 0 ? 2 : 1);
}

void TKezseieProcessingFrame::RefreshGrid()
{
    // The sum is set against the current mass, and the refill makes the share column work out its
    // percentages anew.
    double sum = 0;
    for (const TKeoElementPtr &produced : ProducedEntries())
        sum += produced->produced_mass;
    FProducedSum->setText(BatchSumText(sum, NumberEditValue(FMass)));
    ProducedGrid->Refill();
}

void TKezseieProcessingFrame::FMassChange()
{
    if (m_filling)
        return;
    const double mass = NumberEditValue(FMass);
    // Each shown waste follows the new mass by its own percentages. Only those for which the
    // recalculation reports a change are marked Modified.
    for (const TKeoElementPtr &produced : ProducedEntries())
        if (FollowProcessedMass(mass, produced->percent, produced->dry_percent, produced->produced_mass,
                                produced->dry_produced_mass))
            produced->Modified = true;
    RefreshGrid();
    Changed();
}

void TKezseieProcessingFrame::UseSchemeBtnClick()
{
    const int index = FScheme->currentIndex();
    // Row 2 gives Schemes[1]. Row 0, no row or a row past the list gives no scheme, and the button
    // then just empties the produced waste.
    AppliedScheme = index >= 1 && index <= int(Schemes.size()) ? Schemes[std::size_t(index - 1)] : nullptr;
    // The list made anew: a stored waste goes at the save, a new one at once.
    ProducedGrid->RemoveAllElements();
    if (AppliedScheme) {
        DataDao()->GetProcessingSchemeElementList(*AppliedScheme);
        m_filling = true;
        // The scheme's types are set like a user's choice and their handler run by hand, under
        // m_filling so that the half-applied scheme is not compared with the entry.
        SetRadioGroupValue(FProcessingType, AppliedScheme->processing_type == 1 ? 1 : 0);
        SetRadioGroupValue(FMethodType, AppliedScheme->method_type == 1 ? 1 : 0);
        FProcessingTypeClick();
        SelectMethods(nullptr, nullptr, nullptr);
        // The radio group is asked again instead of the scheme, because ShowCode may have put the
        // method type back to 0 when the code has no decree for it. The scheme's plant and methods
        // are then used.
        if (MethodType() == 1)
            FillDecrees(AppliedScheme->decree.get());
        else
            SelectMethods(AppliedScheme->recycling_method.get(), AppliedScheme->disposal_method.get(),
                          AppliedScheme->plant.get());
        m_filling = false;
        const double mass = NumberEditValue(FMass);
        for (const TProcessingSchemeElementPtr &output : AppliedScheme->elements) {
            auto produced = std::make_shared<TKeoElement>();
            // The temporary id is worked out from the elements already in the grid, so each output
            // must be added before the next one asks for its id.
            produced->Id = NextTempBeanId(ProducedGrid->Elements);
            produced->type = 1;
            produced->WasteCode = output->wastecode ? CachedWasteCode(output->wastecode->Id) : nullptr;
            produced->date = QDateTime(DateEditValue(FDate), QTime(0, 0));
            produced->percent = output->percent;
            produced->dry_percent = output->dry_percent;
            // The dry mass is the output's share of its own mass.
            FollowProcessedMass(mass, produced->percent, produced->dry_percent, produced->produced_mass,
                                produced->dry_produced_mass);
            int cards = 0;
            const TKeoPtr card = produced->WasteCode ? KeoCardOfWasteCode(*produced->WasteCode, cards) : nullptr;
            // The number of cards found decides: a new card is promised, the only card is taken,
            // or neither happens. In the last case ValidateInput refuses the save until a card is
            // chosen.
            const TSchemeCard which = SchemeCardOf(cards);
            produced->NeedsNewCard = which == TSchemeCard::NewCard;
            if (which == TSchemeCard::TheOnlyCard)
                produced->keo = card;
            produced->Modified = true;
            ProducedGrid->Elements.push_back(produced);
        }
        // The elements were pushed into the list directly, so the grid is told by hand that it has
        // changed.
        ProducedGrid->Changed = true;
    }
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
    RefreshGrid();
    Changed();
}

bool TKezseieProcessingFrame::HasChanges()
{
    const TKezseieManagedPtr entry = WasteEntry;
    if (!entry || m_filling)
        return false;
    if (IdOf(AppliedScheme.get()) != IdOf(entry->scheme.get()) || MethodType() != entry->method_type ||
        ProcessingType() != (entry->type == kKezDisposal ? 1 : 0))
        return true;
    // Just the fields of the chosen method type are compared. The hidden ones may still hold an
    // earlier choice, which SaveBean would not store either.
    if (MethodType() == 0) {
        const bool recovery = ProcessingType() == 0;
        const int method = recovery ? IdOf(ComboBean(FRecycledMethod, CachedRecyclingMethodList()).get())
                                    : IdOf(ComboBean(FDisposedMethod, CachedDisposalMethodList()).get());
        const int stored = recovery ? IdOf(entry->recycling_method.get()) : IdOf(entry->disposal_method.get());
        if (method != stored || IdOf(ChosenPlant().get()) != IdOf(entry->plant.get()))
            return true;
    } else if (IdOf(ChosenDecree().get()) != IdOf(entry->decree.get())) {
        return true;
    }
    // Changed covers the list itself, such as waste added by a scheme, and the second test covers
    // the elements in it.
    if (ProducedGrid->Changed || AnyBeanChanged(ProducedGrid->Elements))
        return true;
    return IdOf(WasteCode.get()) != IdOf(entry->wastecode.get()) || Stock->Differs(entry->warehouse_element) ||
           MassDiffers(NumberEditValue(FMass), entry->managed_mass) ||
           MassDiffers(NumberEditValue(FDryMass), entry->dry_mass) ||
           FPartNr->text().trimmed() != (entry->part_nr ? entry->part_nr->name.text() : QString()) ||
           DateEditValue(FDate) != entry->date;
}

// Stops at the first refusal and shows its message. The produced waste is checked first, then the
// code, the stock and the mass, and last the way of processing.
bool TKezseieProcessingFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    const TKeoElementList produced = ProducedEntries();
    // A waste needs either a chosen card or the promise of a new one, which SaveBean makes.
    for (const TKeoElementPtr &entry : produced)
        if (!entry->keo && !entry->NeedsNewCard)
            return refuse(QStringLiteral("Należy wybrać kartę ewidencji dla odpadu o kodzie ") +
                          (entry->WasteCode ? entry->WasteCode->code.text() : QString()));
    // Only the waste the list shows: a removed one cannot be seen or mended.
    for (const TKeoElementPtr &entry : produced)
        if (const QString refusal = ProducedBeforeProcessingRefusal(entry->date.date(), DateEditValue(FDate));
            !refusal.isEmpty())
            return refuse(refusal);
    for (const TKeoElementPtr &entry : produced)
        if (entry->produced_mass == 0)
            return refuse(QStringLiteral("Masa wytworzonych odpadów musi być większa od 0"));
    if (!WasteCode)
        return refuse(QStringLiteral("Wybierz kod odpadu"));
    if (Stock->HasRealProduct() && !Stock->Warehouse)
        return refuse(QStringLiteral("Należy wybrać magazyn"));
    if (NumberEditValue(FMass) == 0)
        return refuse(QStringLiteral("Masa musi być większa od 0"));
    // Both ways of processing are described at once, and BatchProcessRefusal picks what matters
    // for the chosen types; an empty answer lets the entry through.
    TBatchProcess process;
    process.ProcessingType = ProcessingType();
    process.MethodType = MethodType();
    process.MethodChosen = ProcessingType() == 0 ? ComboBean(FRecycledMethod, CachedRecyclingMethodList()) != nullptr
                                                 : ComboBean(FDisposedMethod, CachedDisposalMethodList()) != nullptr;
    process.DecreeChosen = ChosenDecree() != nullptr;
    process.PlantChosen = ChosenPlant() != nullptr;
    if (const QString refusal = BatchProcessRefusal(process); !refusal.isEmpty())
        return refuse(refusal);
    return true;
}

// Needs a shown entry, as WasteEntry is used without a test. All values go into a separate entry,
// so a store that throws leaves the shown one as it was and the input still on the controls.
void TKezseieProcessingFrame::SaveBean()
{
    const TKezseieManagedPtr shown = WasteEntry;
    auto edited = std::make_shared<TKezseieManaged>(*shown);
    // Noted before the store, while the id still tells a new entry from a stored one;
    // WasteEntrySaved needs it at the end.
    const bool added = edited->Id <= 0;
    edited->wastecode = WasteCode;
    edited->scheme = AppliedScheme;
    edited->date = DateEditValue(FDate);
    // The copy above shares its part number with the shown entry, so it gets one of its own before
    // the values are written.
    edited->part_nr = shown->part_nr ? std::make_shared<TPartNr>(*shown->part_nr) : std::make_shared<TPartNr>();
    edited->part_nr->date = QDateTime(edited->date, QTime(0, 0));
    // The name is trimmed as in HasChanges and cut to the 20 characters the field was made for.
    edited->part_nr->name = FPartNr->text().trimmed().left(20);
    edited->part_nr->department = WorkingContext().CurrentDepartment;
    edited->part_nr->period = WorkingContext().CurrentPeriod;
    // Kind and type say the same in two forms and must agree: radio value 1 gives kKezDisposal, 0
    // gives kKezRecovery, and ShowBean reads the type back into the radio group.
    edited->kind = ProcessingType();
    edited->type = edited->kind == 1 ? kKezDisposal : kKezRecovery;
    edited->managed_mass = NumberEditValue(FMass);
    edited->dry_mass = NumberEditValue(FDryMass);
    edited->method_type = MethodType();
    // All four are emptied first, so an entry switched between plant and decree, or between R and
    // D, keeps nothing of its former way.
    edited->recycling_method = nullptr;
    edited->disposal_method = nullptr;
    edited->plant = nullptr;
    edited->decree = nullptr;
    if (edited->method_type == 1) {
        edited->decree = ChosenDecree();
        if (edited->decree && edited->kind == 0)
            edited->recycling_method = edited->decree->recycling_method;
        else if (edited->decree)
            edited->disposal_method = edited->decree->disposal_method;
    } else {
        edited->plant = ChosenPlant();
        if (edited->kind == 0)
            edited->recycling_method = ComboBean(FRecycledMethod, CachedRecyclingMethodList());
        else
            edited->disposal_method = ComboBean(FDisposedMethod, CachedDisposalMethodList());
    }
    // The warehouse line is copied for the same reason as the part number, since it may be changed
    // or marked deleted below.
    edited->warehouse_element =
        shown->warehouse_element ? std::make_shared<TWarehouseDocumentElement>(*shown->warehouse_element) : nullptr;
    // With a warehouse chosen, the line is made if needed and takes the mass and date set above.
    // Without one, a line that was never stored is simply dropped, while a stored line stays on
    // the entry marked Deleted, so that the store still knows of it.
    if (Stock->Warehouse) {
        if (!edited->warehouse_element) {
            edited->warehouse_element = std::make_shared<TWarehouseDocumentElement>();
            edited->warehouse_element->origin = 25;
        }
        Stock->StoreInto(*edited->warehouse_element, edited->managed_mass, edited->date);
    } else if (edited->warehouse_element && edited->warehouse_element->Id <= 0) {
        edited->warehouse_element = nullptr;
    } else if (edited->warehouse_element) {
        edited->warehouse_element->Deleted = true;
    }
    // The produced waste is rebuilt from copies made by the grid, so setting the origin and
    // assigning new cards does not touch the elements on display.
    edited->keo_entries.clear();
    for (const TBeanPtr &bean : ProducedGrid->Copies()) {
        auto produced = std::static_pointer_cast<TKeoElement>(bean);
        if (produced->warehouse_element)
            produced->warehouse_element->origin = 24;
        edited->keo_entries.push_back(produced);
    }
    // A card the period lacks is made once per code; its number stays taken.
    const TKeoList newCards = CardsForNewCodes(edited->keo_entries);

    StoreKezseieWasteProcessing(edited, newCards);

    // The new cards enter the cache after the store has succeeded; a failure would otherwise leave
    // cards listed that do not exist.
    TKeoList &cards = CachedList<TKeo>(clkKeoCards);
    cards.insert(cards.end(), newCards.begin(), newCards.end());
    // The values are written into the same object that was shown, so whoever holds a pointer to
    // the entry sees them.
    edited->Loaded = true;
    *shown = *edited;
    WasteEntrySaved(shown, added);
    // Showing the entry again replaces the grid's elements with the saved ones and clears
    // Modified, so further edits are compared with what was just stored.
    ShowBean(shown);
}
