/*
 * Edits one communal waste processing entry: what was processed, at which installation, by which
 * method, the waste that came out of it and the figures for the communal report. The main entry
 * owns a sub-entry, communal_managed, which holds the installation's card, the batch number and
 * the produced entries shown in the grid. ShowBean detaches copies, fills the widgets under the
 * m_filling flag and then lets small rule methods decide which report fields are visible; the same
 * rules run again on clicks. Plant drives much of the rest, since its department decides which
 * cards can be chosen or must be numbered. SaveBean writes the widgets back into both entries,
 * stores them in one call and shows the stored state again.
 */
#include "KeoCommunalProcessingUnit.h"

#include "BeanElementsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "CommunalEntryParts.h"
#include "CommunalKeoRules.h"
#include "CommunalMoveRules.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoCommunalProcessingElementUnit.h"
#include "KeoElementProcessingUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using BeanEditDetail::IdOf;

namespace {

// Copies each element but not what the element points to, so cards and waste codes stay shared
// between original and copy. Every pointer in the list is dereferenced, so it must not hold null.
template <typename T> std::vector<std::shared_ptr<T>> ProcessingCopies(const std::vector<std::shared_ptr<T>> &beans)
{
    std::vector<std::shared_ptr<T>> copies;
    for (const auto &bean : beans)
        copies.push_back(std::make_shared<T>(*bean));
    return copies;
}

// The entry's own copies of its sub-entry and what that produced, so that a
// failed save leaves the card's list as it was.
void DetachProcessingCopies(TKeoElement &entry)
{
    if (entry.warehouse_element)
        entry.warehouse_element = std::make_shared<TWarehouseDocumentElement>(*entry.warehouse_element);
    entry.communal_elements = ProcessingCopies(entry.communal_elements);
    // Copying the sub-entry copies only its pointers, so the batch number and the produced entries
    // need copies of their own. Without them, editing a produced line would still change the
    // object the list holds.
    if (const TKeoElementPtr managed = entry.communal_managed.Ptr()) {
        auto copy = std::make_shared<TKeoElement>(*managed);
        if (copy->part_nr)
            copy->part_nr = std::make_shared<TPartNr>(*copy->part_nr);
        copy->produced_entries = ProcessingCopies(copy->produced_entries);
        entry.communal_managed = copy;
    }
}

} // namespace

TKeoCommunalProcessingFrame::TKeoCommunalProcessingFrame()
{
    SetDirectSave(true);
    // The editor stays on the saved entry.
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Przetworzenie odpadów"));
    AddPage(QStringLiteral("Przetworzono"));
    FDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FPlant = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    FKeo = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Karta ewidencji \r\n(oddział instalacji)"), FKeo, false);
    // The order of the captions matters: index 0 is recovery and index 1 is disposal, and
    // Recovery(), ShowBean and the schemes rely on it.
    FProcessingType = NewRadioRow(FieldsPanel, {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")},
                                  [this] { ProcessingTypeClick(); });
    AddFieldRow(QStringLiteral("Rodzaj przetwarzania"), RadioRowWidget(FProcessingType), false);
    FRecycledMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda R"), FRecycledMethod, false);
    FDisposedMethod = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Metoda D"), FDisposedMethod, false);
    // The mass has its own handler because the produced lines that carry a percentage, and all the
    // shares shown, depend on it.
    FMass = NewMassEdit(FieldsPanel, 4, [this] { MassChanged(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FPartNr = new QLineEdit(FieldsPanel);
    FPartNr->setMaxLength(30);
    // textEdited reports only typing by the user, so the setText in ShowBean does not count as a
    // change.
    connect(FPartNr, &QLineEdit::textEdited, this, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Nr partii"), FPartNr, false);
    auto *schemeBox = new QGroupBox(QStringLiteral("Schemat przetwarzania"), FieldsPanel);
    auto *schemeRow = new QHBoxLayout(schemeBox);
    FScheme = new QComboBox(schemeBox);
    FScheme->setMinimumWidth(260);
    UseSchemeBtn = new QPushButton(QStringLiteral("Zastosuj"), schemeBox);
    schemeRow->addWidget(FScheme, 1);
    schemeRow->addWidget(UseSchemeBtn);
    FieldsLayout->addRow(schemeBox);
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] { Changed(); });
    Stock->ProductGB->setTitle(QStringLiteral("Towar"));
    Stock->StockGB->setTitle(QStringLiteral("Magazyn"));
    auto *stockRow = new QWidget(FieldsPanel);
    auto *stockLayout = new QHBoxLayout(stockRow);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    stockLayout->addWidget(Stock->ProductGB, 1);
    stockLayout->addWidget(Stock->StockGB);
    FieldsLayout->addRow(stockRow);

    AddPage(QStringLiteral("Wytworzone\nodpady"));
    ProducedGrid = new TElementGrid(
        FieldsPanel, {RowNumberColumn(),
                      TextColumn<TKeoElement>(
                          QStringLiteral("Kod odpadu"), 100,
                          [](const TKeoElement &e) { return e.WasteCode ? e.WasteCode->code.text() : QString(); }),
                      NumberColumn<TKeoElement>(QStringLiteral("Masa [Mg]"), 95, 4,
                                                [](const TKeoElement &e) { return e.produced_mass; }),
                      TextColumn<TKeoElement>(QStringLiteral("% partii"), 95, [this](const TKeoElement &e) {
                          return ShareText(e.produced_mass);
                      }).Align(Qt::AlignRight)});
    // A line added by hand gets no percentage here, which is what later keeps MassChanged from
    // recalculating its mass. Type 1 with produced type 3 is the same pair that a scheme line
    // receives.
    ProducedGrid->NewElement = [this]() -> TBeanPtr {
        auto produced = std::make_shared<TKeoElement>();
        produced->type = 1;
        produced->produced_type = 3;
        produced->date = Bean() ? Bean()->date : QDateTime();
        return produced;
    };
    ProducedGrid->OpenEditor = [this](const TBeanPtr &element, std::function<void()> confirmed) {
        OpenProducedEditor(element, std::move(confirmed));
    };
    // No waste is produced before an installation is chosen: its department keeps the cards.
    QObject::disconnect(ProducedGrid->AddBtn, &QPushButton::clicked, nullptr, nullptr);
    // The grid's own click handlers have just been disconnected, so this check is the one way from
    // the button to AddElement. Connecting without that would add a line regardless of the answer.
    connect(ProducedGrid->AddBtn, &QPushButton::clicked, this, [this] {
        if (!InstallationDepartment()) {
            MainServices().ShowInfo(QStringLiteral("Przed dodaniem odpadów należy wybrać instalację"));
            return;
        }
        ProducedGrid->AddElement();
    });
    // The warehouse element and the sorting data are copied too, because they are held by pointer
    // and editing the clone would otherwise reach the original line. The waste code and the card
    // stay shared.
    ProducedGrid->Clone = [](const TBean &bean) -> TBeanPtr {
        auto copy = std::make_shared<TKeoElement>(static_cast<const TKeoElement &>(bean));
        if (copy->warehouse_element)
            copy->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*copy->warehouse_element);
        if (copy->produced_from_sorting)
            copy->produced_from_sorting = std::make_shared<TCommunalSorting>(*copy->produced_from_sorting);
        return copy;
    };
    ProducedGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    ProducedGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć?"); };
    ProducedGrid->DeletedMessage = QStringLiteral("Pozycja została usunięta");
    // The refresh also locks or unlocks the installation, since that depends on whether the list
    // is empty.
    ProducedGrid->OnChanged = [this] {
        RefreshProduced();
        Changed();
    };
    FieldsLayout->addRow(ProducedGrid);
    FProducedSumL = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Suma:"), FProducedSumL, false);

    AddPage(QStringLiteral("Dane do\nsprawozdania"));
    FCollectedFrom = NewRadioRow(
        FieldsPanel, {QStringLiteral("odebranych z nieruchomości"), QStringLiteral("przyjętych do RIPOK")}, [this] {
            SetFieldVisible(RadioRowWidget(FCommuneKind), CheckedIndex(FCollectedFrom) == 0);
            Changed();
        });
    AddFieldRow(QStringLiteral("Przetwarzanie odpadów"), RadioRowWidget(FCollectedFrom), false);
    NewCommunalOriginRows(
        FieldsPanel, FCommuneKind, FCommuneType, [this] { Changed(); },
        [this](const QString &caption, QWidget *row) { AddFieldRow(caption, row, false); });
    auto *bioRow = new QWidget(FieldsPanel);
    auto *bioLayout = new QHBoxLayout(bioRow);
    bioLayout->setContentsMargins(0, 0, 0, 0);
    FIsEx = new QCheckBox(QStringLiteral("Ex"), bioRow);
    ExHint = new QLabel(bioRow);
    ExHint->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(18, 18));
    FBio = new QCheckBox(QStringLiteral("Biodegradowalny"), bioRow);
    bioLayout->addWidget(FIsEx);
    bioLayout->addWidget(ExHint);
    bioLayout->addWidget(FBio);
    bioLayout->addStretch(1);
    FieldsLayout->addRow(bioRow);
    FLandfill = new QCheckBox(QStringLiteral("Przekazany do składowania"), FieldsPanel);
    FieldsLayout->addRow(FLandfill);
    FManageType = NewCommunalManageTypeCombo(FieldsPanel);
    AddFieldRow(QStringLiteral("Sposób gospodarowania"), FManageType, false);
    FPreviousQuarter =
        new QCheckBox(QStringLiteral("Umieść w sprawozdaniu za poprzedni kwartał/półrocze"), FieldsPanel);
    FieldsLayout->addRow(FPreviousQuarter);
    FRecyclingMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Recykling [Mg]"), FRecyclingMass, false);
    FReuseMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Ponowne\nużycie [Mg]"), FReuseMass, false);
    FOtherMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Inny\nodzysk [Mg]"), FOtherMass, false);
    // clicked is sent for user clicks and not for setChecked, so ShowBean and SaveBean can set
    // these boxes without running the handlers. Code that sets a box must therefore call the
    // matching rule itself.
    connect(FIsEx, &QCheckBox::clicked, this, [this] { IsExClick(); });
    for (QCheckBox *box : {FBio, FLandfill})
        connect(box, &QCheckBox::clicked, this, [this] {
            ApplyBioRule();
            Changed();
        });
    connect(FPreviousQuarter, &QCheckBox::clicked, this, [this] { Changed(); });
    connect(FManageType, &QComboBox::activated, this, [this] { Changed(); });

    // activated is likewise sent only when the user picks an item, so setCurrentIndex in ShowBean
    // or in a scheme does not run PlantChanged. Those places read the cards themselves.
    connect(FPlant, &QComboBox::activated, this, [this] { PlantChanged(); });
    connect(FKeo, &QComboBox::activated, this, [this] { Changed(); });
    for (QComboBox *combo : {FRecycledMethod, FDisposedMethod})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    // A scheme picked is applied by "Zastosuj".
    connect(FScheme, &QComboBox::activated, this, [this] { ApplyGlowButtonTheme(UseSchemeBtn, 2); });
    connect(UseSchemeBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { UseSchemeBtnClick(); }); });
    resize(720, 540);
}

TKeoCommunalProcessingFrame::~TKeoCommunalProcessingFrame() = default;

// ================================================================ context

TWasteCodePtr TKeoCommunalProcessingFrame::WasteCode() const
{
    return CommunalEntryWasteCode(Bean().get());
}

bool TKeoCommunalProcessingFrame::Recovery() const
{
    // Anything other than index 1 counts as recovery, including a row with no button checked.
    return CheckedIndex(FProcessingType) != 1;
}

TDepartmentPtr TKeoCommunalProcessingFrame::InstallationDepartment() const
{
    // Null until an installation is chosen, or when it has no department. Callers treat that as
    // having no cards to offer.
    return Plant ? Plant->department : nullptr;
}

TKeoElementList TKeoCommunalProcessingFrame::ProducedEntries() const
{
    TKeoElementList entries;
    // The cast is unchecked: it relies on the grid being given nothing but TKeoElement objects, as
    // NewElement, Clone, ShowBean and the scheme code do.
    for (const TBeanPtr &bean : ProducedGrid->ShownElements())
        entries.push_back(std::static_pointer_cast<TKeoElement>(bean));
    return entries;
}

QString TKeoCommunalProcessingFrame::ShareText(double mass) const
{
    // Uses the mass in the editor, not the stored one, so shares follow typing once the grid is
    // refilled. With 10 Mg processed, a line of 2.5 Mg shows 25; with no mass a dash avoids
    // dividing by zero.
    const double processed = FMass->value();
    return processed > 0 ? FormatGridNumber(mass * 100 / processed, 2) : QStringLiteral("-");
}

void TKeoCommunalProcessingFrame::Changed()
{
    // While the code itself fills the widgets, a comparison would see half old and half new
    // values. Whoever sets m_filling has to clear it, and ShowBean then calls CheckModified once.
    if (!m_filling)
        CheckModified();
}

// ================================================================ showing

void TKeoCommunalProcessingFrame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    Pager->setCurrentIndex(0);
    // The plants are reloaded here and ShowBean then reads them from the cache, so an installation
    // added elsewhere turns up after a reset.
    ReloadCachedList(clkCompanyPlants);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QString year = period ? period->period_name.text() : QString();
    PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
    PopulateDisposalMethodCombo(FDisposedMethod, year, false);
}

void TKeoCommunalProcessingFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    m_filling = true;
    // Cards numbered for an earlier entry must not be picked up by this one.
    m_pendingCards.clear();
    // Details are loaded before the copies are made, so that the copies contain them. An entry
    // without an Id has nothing to load.
    if (entry->Id > 0 && !entry->Loaded)
        DataDao()->LoadKeoElementDetails(entry, true);
    DetachProcessingCopies(*entry);
    // The rest of the editor and SaveBean expect a sub-entry, so an entry without one gets it here
    // with the same connection values that the save writes.
    if (!entry->communal_managed) {
        auto managed = std::make_shared<TKeoElement>();
        managed->connected = true;
        managed->connected_type = 1;
        entry->communal_managed = managed;
    }
    // Loaded only after detaching, so what is read lands in the editor's own copy of the
    // sub-entry.
    const TKeoElementPtr managed = entry->communal_managed.Ptr();
    if (managed->Id > 0 && !managed->Loaded)
        DataDao()->LoadKeoElementDetails(managed, true);
    // SaveBean writes through this pointer without checking it.
    if (!managed->part_nr)
        managed->part_nr = std::make_shared<TPartNr>();
    // A produced line may know only its card. The grid column, the card lookup and the validation
    // message read the line's own code, so it is filled in from the card.
    for (const TKeoElementPtr &produced : managed->produced_entries)
        if (!produced->WasteCode && produced->keo && produced->keo->wastecode)
            produced->WasteCode = CachedWasteCode(produced->keo->wastecode->Id);

    const TWasteCodePtr code = WasteCode();
    // Its sorted sub-codes decide "Ex".
    if (code && !code->Loaded)
        DataDao()->LoadWasteCodeDecrees(*code);
    const TKeo *card = entry->keo.get();
    const bool collection = card && card->communal_keo_type == 0;
    Stock->SetWasteCode(code);
    SetDateEditValue(FDate, entry->date.date());
    FMass->setValue(entry->manage_mass);
    FDryMass->setValue(entry->dry_manage_mass);
    SetFieldVisible(FDryMass, code && code->dry_mass);
    // A new entry offers the batch name the card proposed.
    FPartNr->setText(entry->Id <= 0 && entry->part.text().isEmpty() && entry->part_nr ? entry->part_nr->name.text()
                                                                                      : entry->part.text());
    // The direction is not read from a field of its own: the presence of a disposal method means
    // disposal, and an entry with neither method opens as recovery.
    SetCheckedIndex(FProcessingType, entry->disposal_method ? 1 : 0);
    SetFieldVisible(FRecycledMethod, Recovery());
    SetFieldVisible(FDisposedMethod, !Recovery());
    SelectProcessMethods({FRecycledMethod, FDisposedMethod, FPlant, &Plants}, Recovery() ? 0 : 1, 0,
                         entry->recycling_method.get(), entry->disposal_method.get(), nullptr);

    // Plant is looked up by Id so that it refers to the object in the cached list. If the entry
    // has no installation or the list lacks it, the combo is left without a selection and no
    // department cards are read.
    Plants = CachedList<TPlant>(clkCompanyPlants);
    PopulatePlantComboFromList(FPlant, Plants, false);
    Plant = entry->plant ? BeanWithId(Plants, entry->plant->Id) : nullptr;
    FPlant->setCurrentIndex(Plant ? ComboIndexOfListPosition(FPlant, int(IndexOfBeanId(Plants, Plant->Id))) : -1);
    // Must follow the choice of Plant, whose department selects the cards. The card shown is the
    // sub-entry's, not the one of the processed waste.
    ReadCards(IdOf(managed->keo.get()));

    // Only the first detail element is shown and saved. When there is none, the report fields
    // start at zero or unticked, and SaveBean creates it.
    const TCommunalElementPtr detail = entry->communal_elements.empty() ? nullptr : entry->communal_elements.front();
    SetCheckedIndex(FCollectedFrom, entry->collected_from == 1 ? 1 : 0);
    SetCheckedIndex(FCommuneKind, detail ? detail->commune_kind : 0);
    SetCheckedIndex(FCommuneType, detail ? detail->commune_type : 0);
    SetFieldVisible(RadioRowWidget(FCommuneKind), CheckedIndex(FCollectedFrom) == 0);
    SetFieldVisible(RadioRowWidget(FCommuneType),
                    collection && code && CommunalAreaShown(code->code, card ? card->commune_info.get() : nullptr));
    FBio->setChecked(detail && detail->bio);
    FIsEx->setChecked(detail && detail->is_ex);
    FLandfill->setChecked(detail && detail->landfill);
    // SaveBean stores 255 while this field is hidden. That is not below the number of items, so
    // such a value shows as no selection instead of an index out of range.
    FManageType->setCurrentIndex(detail && detail->manage_type < FManageType->count() ? detail->manage_type : -1);
    FPreviousQuarter->setChecked(detail && detail->previous_quarter);
    SetFieldVisible(FPreviousQuarter, Year() < 2016);
    FRecyclingMass->setValue(detail ? detail->recycling_mass : 0);
    FReuseMass->setValue(detail ? detail->reuse_mass : 0);
    FOtherMass->setValue(detail ? detail->other_mass : 0);
    // The order matters: the first rule shows or hides "Ex", and the other two read whether it is
    // hidden or ticked.
    ApplyExRule();
    ApplyBioRule();
    ApplyReportMassRule();

    // The schemes for the company and the card's commune: recovery ones, then disposal ones.
    AppliedScheme = entry->scheme;
    Schemes.clear();
    const TWorkingContext &context = WorkingContext();
    if (code && context.CurrentCompany)
        for (int kind : {0, 1}) {
            TProcessingSchemeList found;
            DataDao()->GetMatchingProcessingSchemeList(
                *context.CurrentCompany, nullptr, card ? card->commune_info.get() : nullptr, *code, kind, 0, found);
            Schemes.insert(Schemes.end(), found.begin(), found.end());
        }
    // The combo starts with an item for no scheme, so positions in it are one ahead of positions
    // in Schemes.
    PopulateBeanComboWithNone(Schemes, FScheme, true);
    // A stored scheme that no longer matches falls back to the first item. AppliedScheme still
    // holds it, so saving keeps the reference until another choice is applied.
    FScheme->setCurrentIndex(std::max(
        0, ComboIndexOfListPosition(FScheme, AppliedScheme ? int(IndexOfBeanId(Schemes, AppliedScheme->Id)) : -1)));
    ApplyGlowButtonTheme(UseSchemeBtn, 1);

    // The grid is filled last, after the fields its shares are computed from, and before
    // RefreshProduced, which reads the lines back from it.
    Stock->Show(entry->warehouse_element);
    ProducedGrid->Show(TBeanList(managed->produced_entries.begin(), managed->produced_entries.end()));
    RefreshProduced();
    m_filling = false;
    CheckModified();
}

void TKeoCommunalProcessingFrame::ReadCards(int chosenCardId)
{
    // Emptied first, so a missing department, code or period leaves no cards of an earlier
    // installation behind.
    DepartmentCards.clear();
    const TDepartmentPtr department = InstallationDepartment();
    const TWasteCodePtr code = WasteCode();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (department && code && period)
        DataDao()->GetKeoCardsForWasteCode(*department, *period, *code, DepartmentCards);
    FillDepartmentCardChoice(FKeo, department != nullptr, DepartmentCards, chosenCardId);
    // Only a new entry may choose its card, because SaveBean assigns the card just when the entry
    // is first stored.
    FKeo->setEnabled(department != nullptr && Bean() && Bean()->Id <= 0);
}

void TKeoCommunalProcessingFrame::RefreshProduced()
{
    // Done here so that each refresh of the list also updates the lock. A single produced line is
    // enough to fix the installation.
    UpdatePlantLock();
    double sum = 0;
    for (const TKeoElementPtr &produced : ProducedEntries())
        sum += produced->produced_mass;
    // With 10 Mg processed and lines of 3 and 4.5 Mg the label shows 75 %. Nothing here caps the
    // sum, so it can pass 100.
    const double processed = FMass->value();
    FProducedSumL->setText(processed > 0 ? FormatGridNumber(sum * 100 / processed, 2) + QStringLiteral(" %")
                                         : QStringLiteral("-"));
    // The share column is computed when the grid is drawn from its elements, so a new processed
    // mass needs a refill even if no line changed.
    ProducedGrid->Refill();
}

// ================================================================ choices

void TKeoCommunalProcessingFrame::OpenProducedEditor(const TBeanPtr &element, std::function<void()> confirmed)
{
    MainServices().OpenChildFrame(fnKeoCommunalProcessingElementFrame);
    // The frame just opened is expected on top. If another type is there, nothing is passed to it
    // and the element stays as it was.
    auto *editor = dynamic_cast<TKeoCommunalProcessingElementFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    PrepareElementEditor(*editor, std::move(confirmed));
    // "<<" and ">>" walk what the processing produced.
    editor->ListFrame = nullptr;
    editor->EditExisting = ProducedGrid->HoldsElement(element);
    // Each step must also replace OnSaved. Otherwise confirming after a step would report the line
    // the editor was opened with, not the one now shown.
    editor->StepOwnerRecord = [this, editor](int key) -> TBeanPtr {
        TBeanPtr next = ProducedGrid->StepSelection(key);
        if (next)
            editor->OnSaved = ProducedGrid->ElementConfirmed(next);
        return next;
    };
    editor->InstallationDepartment = InstallationDepartment();
    editor->ProcessedCode = WasteCode();
    editor->Recovery = Recovery();
    editor->ShowBean(element);
    editor->LowerDateBound = DateEditValue(FDate);
    MainServices().UpdateRecordNavigation();
}

void TKeoCommunalProcessingFrame::ProcessingTypeClick()
{
    // Only the method of the chosen direction is visible. A scheme calls this method as well,
    // since the direction also decides whether the landfill field is open.
    SetFieldVisible(FRecycledMethod, Recovery());
    SetFieldVisible(FDisposedMethod, !Recovery());
    ApplyBioRule();
    ApplyReportMassRule();
    Changed();
}

int TKeoCommunalProcessingFrame::Year() const
{
    const TKeo *card = Bean() ? Bean()->keo.get() : nullptr;
    // The card's own period comes before the working one, so an older entry keeps the rules of its
    // year. With no period at all the result is 0, which the checks below treat as earlier than
    // 2016.
    const TPeriodPtr &period = card && card->period ? card->period : WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

void TKeoCommunalProcessingFrame::ApplyExRule()
{
    const TWasteCodePtr code = WasteCode();
    // The tick is offered through 2016 and only for codes that have a sorted sub-code. In other
    // cases both the box and its hint are hidden, which the other rules read as no restriction.
    const TWasteCodePtr sub = code && Year() <= 2016 ? code->LastCommunalSortedSubCode() : nullptr;
    FIsEx->setVisible(sub != nullptr);
    ExHint->setVisible(sub != nullptr);
    if (!sub)
        return;
    QString section;
    // The first match wins: a code that is both biodegradable and packaging is described under
    // section III.
    if (code->bio)
        section = QStringLiteral("III");
    else if (code->package_waste)
        section = QStringLiteral("V");
    else if (code->construction_waste)
        section = QStringLiteral("VI");
    const TKeo *card = Bean()->keo.get();
    ExHint->setToolTip(sub->code.text() + QLatin1Char('\n') +
                       sub->DescriptionForPeriod(card && card->period ? card->period.get() : nullptr) +
                       QStringLiteral("\nOdpad zostanie uwzględniony w dziale ") + section +
                       QStringLiteral(" sprawozdania kwartalnego o odpadach komunalnych"));
}

void TKeoCommunalProcessingFrame::ApplyBioRule()
{
    const TWasteCodePtr code = WasteCode();
    const bool before2016 = Year() < 2016;
    // isHidden tells whether the widget itself was hidden. isVisible would also be false while
    // another page of the editor is open, and the rules would then close fields by mistake. A
    // hidden "Ex" sets no condition; a shown one must be ticked.
    const bool exOpen = FIsEx->isHidden() || FIsEx->isChecked();
    FBio->setVisible(before2016 && code && code->bio && exOpen);
    // Read after the visibility of the box was set just above, so a tick left in a hidden box does
    // not count.
    const bool bioTicked = !FBio->isHidden() && FBio->isChecked();
    SetFieldVisible(FLandfill,
                    before2016 && !Recovery() && (bioTicked || (code && code->code == QLatin1String("20 03 01"))));
    // Follows from the landfill field, so it has to come second. For example, disposal before 2016
    // of a biodegradable code with the tick set opens the landfill box; while that stays unticked
    // the manage type is open, and ticking it closes the manage type.
    SetFieldVisible(FManageType,
                    before2016 && code && code->bio && bioTicked && !FLandfill->isHidden() && !FLandfill->isChecked());
}

void TKeoCommunalProcessingFrame::ApplyReportMassRule()
{
    const TWasteCodePtr code = WasteCode();
    const bool exOpen = FIsEx->isHidden() || FIsEx->isChecked();
    const bool before2016 = Year() < 2016;
    // Packaging opens recycling and reuse, construction waste opens those and other recovery. An
    // entry stored as disposal leaves just reuse in both cases.
    const bool packaging = before2016 && code && code->package_waste && exOpen;
    const bool construction = before2016 && code && code->construction_waste && exOpen;
    // By the kind the entry was stored with, as the report reads it.
    const bool storedRecovery = !Bean() || !Bean()->disposal_method;
    SetFieldVisible(FRecyclingMass, (packaging || construction) && storedRecovery);
    SetFieldVisible(FReuseMass, packaging || construction);
    SetFieldVisible(FOtherMass, construction && storedRecovery);
    // A mass typed earlier must not linger in a field nobody can see. SaveBean also writes 0 for
    // hidden ones.
    for (QDoubleSpinBox *mass : {FRecyclingMass, FReuseMass, FOtherMass})
        if (mass->isHidden())
            mass->setValue(0);
}

void TKeoCommunalProcessingFrame::IsExClick()
{
    const TWasteCodePtr code = WasteCode();
    if (code && code->bio) {
        // A biodegradable code is reported biodegradable only as its sorted part.
        FBio->setChecked(FIsEx->isChecked());
        // setChecked does not send clicked, so the rule that depends on the box is run by hand.
        ApplyBioRule();
    } else {
        // For other codes the tick opens or closes the packaging and construction masses.
        ApplyReportMassRule();
    }
    Changed();
}

void TKeoCommunalProcessingFrame::UpdatePlantLock()
{
    // The installation of a stored processing stays, and so does the one
    // whose department holds the cards of what was produced.
    FPlant->setEnabled(Bean() && Bean()->Id <= 0 && ProducedEntries().empty());
}

void TKeoCommunalProcessingFrame::PlantChanged()
{
    // Two installations can belong to one department. Switching between them keeps the card
    // already chosen, and only a change of department reads the cards anew with none preselected.
    const int before = IdOf(InstallationDepartment().get());
    Plant = ComboBean(FPlant, Plants);
    if (IdOf(InstallationDepartment().get()) != before)
        ReadCards(0);
    Changed();
}

void TKeoCommunalProcessingFrame::MassChanged()
{
    // While ShowBean sets the mass, the grid still holds the lines shown before, and recalculating
    // then would alter the wrong entries.
    if (m_filling)
        return;
    // The lines of a scheme follow the mass; one typed by hand keeps its own.
    for (const TKeoElementPtr &produced : ProducedEntries())
        if (produced->percent > 0) {
            const TCommunalProducedMasses masses =
                CommunalProducedMasses(FMass->value(), produced->percent, produced->dry_percent);
            // The element is changed directly, past the grid's own editing, so it has to be marked
            // as modified here.
            produced->produced_mass = masses.mass;
            produced->dry_produced_mass = masses.dryMass;
            produced->Modified = true;
        }
    // Needed even when no line was recalculated, because each share is a part of the new mass.
    RefreshProduced();
    Changed();
}

TKeoPtr TKeoCommunalProcessingFrame::CardOfCode(const TWasteCode &code, int &count) const
{
    TKeoList cards;
    const TDepartmentPtr department = InstallationDepartment();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (department && period)
        DataDao()->GetKeoCardsForWasteCode(*department, *period, code, cards);
    // The caller needs the count as well as the card: the first card is a clear answer only when
    // it is the only one. Without a department or a period the count is 0.
    count = int(cards.size());
    return cards.empty() ? nullptr : cards.front();
}

void TKeoCommunalProcessingFrame::UseSchemeBtnClick()
{
    const int index = FScheme->currentIndex();
    // Index 0 is the item for no scheme, so index 3 means Schemes[2]. Index 0 or no selection
    // gives null, and applying that just empties the list and drops the scheme.
    AppliedScheme = index >= 1 && index <= int(Schemes.size()) ? Schemes[std::size_t(index - 1)] : nullptr;
    // The list made anew: a stored entry goes at the save, a new one at once.
    ProducedGrid->RemoveAllElements();
    if (AppliedScheme) {
        DataDao()->GetProcessingSchemeElementList(*AppliedScheme);
        // The direction, installation and methods change together, so the comparison with the
        // stored entry is held back until they agree.
        m_filling = true;
        SetCheckedIndex(FProcessingType, AppliedScheme->processing_type == 1 ? 1 : 0);
        ProcessingTypeClick();
        // A stored entry keeps its installation, as UpdatePlantLock also demands. For a new one it
        // is set before the lines are made, because CardOfCode searches its department.
        if (AppliedScheme->plant && Bean()->Id <= 0) {
            Plant = BeanWithId(Plants, AppliedScheme->plant->Id);
            FPlant->setCurrentIndex(Plant ? ComboIndexOfListPosition(FPlant, int(IndexOfBeanId(Plants, Plant->Id)))
                                          : -1);
            ReadCards(0);
        }
        SelectProcessMethods({FRecycledMethod, FDisposedMethod, FPlant, &Plants}, Recovery() ? 0 : 1, 0,
                             AppliedScheme->recycling_method.get(), AppliedScheme->disposal_method.get(), Plant.get());
        m_filling = false;
        for (const TProcessingSchemeElementPtr &element : AppliedScheme->elements) {
            // Rebuilt for every line so that the next temporary Id takes account of the lines
            // added in earlier rounds.
            TBeanListOf<TKeoElement> current;
            for (const TBeanPtr &bean : ProducedGrid->Elements)
                current.push_back(std::static_pointer_cast<TKeoElement>(bean));
            auto produced = std::make_shared<TKeoElement>();
            produced->Id = NextTempBeanId(current);
            produced->type = 1;
            produced->produced_type = 3;
            produced->WasteCode = element->wastecode ? CachedWasteCode(element->wastecode->Id) : nullptr;
            produced->date = Bean()->date;
            // The percentages are kept on the line, not just the masses they give, so MassChanged
            // can recalculate it later.
            produced->percent = element->percent;
            produced->dry_percent = element->dry_percent;
            const TCommunalProducedMasses masses =
                CommunalProducedMasses(FMass->value(), element->percent, element->dry_percent);
            produced->produced_mass = masses.mass;
            produced->dry_produced_mass = masses.dryMass;
            produced->Modified = true;
            int cards = 0;
            const TKeoPtr card = produced->WasteCode ? CardOfCode(*produced->WasteCode, cards) : nullptr;
            // No card means one is numbered at the save, and exactly one is taken at once. With
            // several the line keeps no card, and ValidateInput reports it until the user picks
            // one.
            produced->NeedsNewCard = cards == 0;
            if (cards == 1)
                produced->keo = card;
            ProducedGrid->Elements.push_back(produced);
        }
    }
    // The lines went straight into Elements, so the grid has not noticed the change and the flag
    // is set by hand.
    ProducedGrid->Changed = true;
    ApplyGlowButtonTheme(UseSchemeBtn, 1);
    RefreshProduced();
    Changed();
}

// ================================================================ changes and checks

bool TKeoCommunalProcessingFrame::HasChanges()
{
    const TKeoElementPtr shown = Bean();
    if (!shown)
        return false;
    const TKeoElement &entry = *shown;
    // An entry not stored yet counts as changed even if no field was touched.
    if (entry.Id <= 0)
        return true;
    const TCommunalElementPtr detail = entry.communal_elements.empty() ? nullptr : entry.communal_elements.front();
    const TKeoElementPtr managed = entry.communal_managed.Ptr();
    // Only the combo of the current direction is compared. The other is hidden and SaveBean stores
    // null for it.
    const bool methodDiffers =
        Recovery()
            ? IdOf(ComboBean(FRecycledMethod, CachedRecyclingMethodList()).get()) != IdOf(entry.recycling_method.get())
            : IdOf(ComboBean(FDisposedMethod, CachedDisposalMethodList()).get()) != IdOf(entry.disposal_method.get());
    // The manage type is compared only while it is shown, because a hidden one is stored as 255
    // and its combo has no such index. The detail's fields are skipped when the entry has no
    // detail.
    return ProducedGrid->Changed || AnyBeanChanged(ProducedGrid->Elements) || methodDiffers ||
           Stock->Differs(entry.warehouse_element) || DateEditValue(FDate) != entry.date.date() ||
           MassDiffers(FMass->value(), entry.manage_mass) || MassDiffers(FDryMass->value(), entry.dry_manage_mass) ||
           FPartNr->text().trimmed() != entry.part.text() || Recovery() != !entry.disposal_method ||
           IdOf(AppliedScheme.get()) != IdOf(entry.scheme.get()) ||
           CheckedIndex(FCollectedFrom) != entry.collected_from ||
           (managed && IdOf(ComboBean(FKeo, DepartmentCards).get()) != IdOf(managed->keo.get())) ||
           (detail &&
            (CheckedIndex(FCommuneKind) != detail->commune_kind || CheckedIndex(FCommuneType) != detail->commune_type ||
             FBio->isChecked() != detail->bio || FLandfill->isChecked() != detail->landfill ||
             FPreviousQuarter->isChecked() != detail->previous_quarter || FIsEx->isChecked() != detail->is_ex ||
             (!FManageType->isHidden() && FManageType->currentIndex() != detail->manage_type) ||
             MassDiffers(FRecyclingMass->value(), detail->recycling_mass) ||
             MassDiffers(FReuseMass->value(), detail->reuse_mass) ||
             MassDiffers(FOtherMass->value(), detail->other_mass)));
}

bool TKeoCommunalProcessingFrame::ValidateInput()
{
    // This method only gathers facts; CommunalProcessingRefusal decides from them whether the save
    // is refused.
    TCommunalProcessingChoice choice;
    for (const TKeoElementPtr &produced : ProducedEntries()) {
        // Keeps the first line without a card. A line with no code gives an empty string that is
        // not null, so it still counts as found and is not overwritten by a later line. Lines
        // waiting for a new card are accepted.
        if (choice.producedWithoutCard.isNull() && !produced->keo && !produced->NeedsNewCard)
            choice.producedWithoutCard = produced->WasteCode ? produced->WasteCode->code.text() : QStringLiteral("");
        // Judged at the four decimals the editor works with: 0.00004 rounds to 0 and counts as no
        // mass, while 0.0001 gives 1 and passes.
        if (qRound(produced->produced_mass * 10000) <= 0)
            choice.producedWithoutMass = true;
    }
    choice.mass = FMass->value();
    choice.recovery = Recovery();
    choice.methodChosen = Recovery() ? ComboBean(FRecycledMethod, CachedRecyclingMethodList()) != nullptr
                                     : ComboBean(FDisposedMethod, CachedDisposalMethodList()) != nullptr;
    choice.plantChosen = Plant != nullptr;
    // The index is checked and not the card behind it: an item that stands for no existing card is
    // a valid choice, and SaveBean then numbers a new one.
    choice.cardChosen = FKeo->currentIndex() >= 0;
    choice.realProduct = Stock->HasRealProduct();
    choice.warehouseChosen = Stock->Warehouse != nullptr;
    return PassOrShowRefusal(CommunalProcessingRefusal(choice));
}

bool TKeoCommunalProcessingFrame::ConfirmSave()
{
    return AllowCommunalEntryDate(*Bean(), FDate);
}

// ================================================================ the save

void TKeoCommunalProcessingFrame::SaveBean()
{
    const TKeoElementPtr entryPtr = Bean();
    TKeoElement &entry = *entryPtr;
    // Noted before anything is stored, because the Id may differ afterwards and later steps still
    // need to know the entry was new.
    const bool added = entry.Id <= 0;
    const TWasteCodePtr code = WasteCode();
    const TDepartmentPtr department = InstallationDepartment();
    // The picker gives only a day, so the time of day is carried over. An entry at 14:30 moved to
    // another day stays at 14:30; one without a valid date gets midnight.
    const QTime time = entry.date.isValid() ? entry.date.time() : QTime(0, 0);
    entry.type = 16;
    entry.scheme = AppliedScheme;
    entry.date = QDateTime(DateEditValue(FDate), time);
    entry.manage_mass = FMass->value();
    // The field is hidden for codes that have no dry mass, and the stored value is then kept, not
    // replaced by the widget's.
    entry.dry_manage_mass = FDryMass->isHidden() ? entry.dry_manage_mass : FDryMass->value();
    entry.plant = Plant;
    entry.part = FPartNr->text().trimmed().left(30);
    // With no button checked the index is negative, and 0 is stored instead.
    entry.collected_from = std::max(0, CheckedIndex(FCollectedFrom));
    entry.method_type = 0;
    // One of the two methods is always cleared, because ShowBean takes a remaining disposal method
    // to mean that the entry is a disposal.
    entry.recycling_method = Recovery() ? ComboBean(FRecycledMethod, CachedRecyclingMethodList()) : nullptr;
    entry.disposal_method = Recovery() ? nullptr : ComboBean(FDisposedMethod, CachedDisposalMethodList());
    entry.has_disposal_method = !Recovery();
    // The batch number belongs to the sub-entry, whose produced entries share it.
    entry.part_nr = nullptr;

    if (entry.communal_elements.empty())
        entry.communal_elements.push_back(std::make_shared<TCommunalElement>());
    TCommunalElement &detail = *entry.communal_elements.front();
    detail.mass = entry.manage_mass;
    detail.dry_mass = entry.dry_manage_mass;
    detail.method_type = Recovery() ? 0 : 1;
    detail.recycling_method = entry.recycling_method;
    detail.disposal_method = entry.disposal_method;
    // The report's fields count only while they are shown; "Ex" hidden keeps what it held.
    detail.bio = !FBio->isHidden() && FBio->isChecked();
    detail.landfill = !FLandfill->isHidden() && FLandfill->isChecked();
    // 255 marks a manage type that does not apply, and ShowBean turns it back into no selection.
    detail.manage_type = FManageType->isHidden() ? 255 : FManageType->currentIndex();
    if (!FIsEx->isHidden())
        detail.is_ex = FIsEx->isChecked();
    detail.recycling_mass = FRecyclingMass->isHidden() ? 0 : FRecyclingMass->value();
    detail.reuse_mass = FReuseMass->isHidden() ? 0 : FReuseMass->value();
    detail.other_mass = FOtherMass->isHidden() ? 0 : FOtherMass->value();
    detail.previous_quarter = FPreviousQuarter->isChecked();
    // A hidden tick was stored cleared: the editor shows what it stored.
    FBio->setChecked(detail.bio);
    FLandfill->setChecked(detail.landfill);
    // Unlike the ticks and masses above, hidden commune choices keep their stored values.
    if (!RadioRowWidget(FCommuneKind)->isHidden())
        detail.commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    if (!RadioRowWidget(FCommuneType)->isHidden())
        detail.commune_type = std::max(0, CheckedIndex(FCommuneType));

    // The stock the processing took.
    if (Stock->Warehouse) {
        if (!entry.warehouse_element) {
            entry.warehouse_element = std::make_shared<TWarehouseDocumentElement>();
            entry.warehouse_element->origin = 19;
        }
        // Uses the mass and date written to the entry above, so this has to come after them.
        Stock->StoreInto(*entry.warehouse_element, entry.manage_mass, entry.date.date());
    } else if (entry.warehouse_element && added) {
        // A warehouse element of a new entry was not stored and can simply be dropped. A stored
        // one stays attached and is marked deleted, so that the store still receives it.
        entry.warehouse_element = nullptr;
    } else if (entry.warehouse_element) {
        entry.warehouse_element->Deleted = true;
    }

    // Cards the installation's department lacks, numbered once per code: a
    // number stays taken whatever becomes of the save, as numbers do.
    TKeoList newCards;
    const auto cardFor = [&](const TWasteCodePtr &cardCode) {
        // Looks first among cards numbered in an earlier failed attempt or for an earlier line of
        // this save. Code and department must both match, so a card numbered for another
        // installation is not reused.
        for (const auto &[codeId, card] : m_pendingCards)
            if (codeId == IdOf(cardCode.get()) && IdOf(card->department.get()) == IdOf(department.get())) {
                // newCards holds only what this save needs. Two lines with the same code share one
                // card, and this check keeps it from being passed to the store twice.
                if (std::find(newCards.begin(), newCards.end(), card) == newCards.end())
                    newCards.push_back(card);
                return card;
            }
        TKeoPtr card = NumberedKeoCardForDepartment(cardCode, department);
        m_pendingCards.emplace_back(IdOf(cardCode.get()), card);
        newCards.push_back(card);
        return card;
    };
    const TKeoElementPtr managed = entry.communal_managed.Ptr();
    managed->type = Recovery() ? 4 : 3;
    managed->date = entry.date;
    // A stored entry keeps its card. A new one takes the chosen card, or has one numbered when the
    // choice stands for no existing card.
    if (added) {
        TKeoPtr target = ComboBean(FKeo, DepartmentCards);
        managed->keo = target ? target : cardFor(code);
    }
    managed->part_nr->date = entry.date;
    // The name here is cut at 20 characters while entry.part takes 30, so a batch number of 25
    // characters is whole in the entry and shortened in the batch record.
    managed->part_nr->name = FPartNr->text().trimmed().left(20);
    managed->part_nr->department = WorkingContext().CurrentDepartment;
    managed->part_nr->period = WorkingContext().CurrentPeriod;
    // The sub-entry repeats the masses, installation and methods of the main entry, so a field
    // added to one of them may have to be written here too.
    managed->manage_mass = entry.manage_mass;
    managed->dry_manage_mass = entry.dry_manage_mass;
    managed->plant = entry.plant;
    managed->recycling_method = entry.recycling_method;
    managed->disposal_method = entry.disposal_method;
    managed->method_type = 0;
    managed->connected = true;
    managed->connected_type = 1;
    managed->produced_entries.clear();
    for (const TBeanPtr &bean : ProducedGrid->Copies()) {
        auto produced = std::static_pointer_cast<TKeoElement>(bean);
        // A line added and removed before any save leaves nothing to delete. Removed lines that
        // were stored are passed on with their mark.
        if (produced->Deleted && produced->Id <= 0)
            continue;
        // Deleted lines are left out so that no card number is used up for them.
        if (!produced->Deleted && produced->NeedsNewCard && produced->WasteCode) {
            produced->keo = cardFor(produced->WasteCode);
            produced->NeedsNewCard = false;
        }
        // Temporary Ids served to tell unsaved lines apart in the grid. The store gets 0 for them,
        // which the code here treats as not stored, like any Id not above zero.
        if (produced->Id < 0)
            produced->Id = 0;
        managed->produced_entries.push_back(produced);
    }

    KeoBFInstance()->StoreCommunalProcessing(entryPtr, newCards);
    // Reached only if the store did not throw. After a failure the numbered cards stay here and
    // the next attempt uses them again instead of taking new numbers.
    m_pendingCards.clear();
    // Marked as loaded because the objects in memory are what was just stored; otherwise ShowBean
    // would read their details again.
    managed->Loaded = true;
    for (const TKeoElementPtr &produced : managed->produced_entries)
        produced->Loaded = true;
    Saved = true;
    AnnounceStoredEntry(entryPtr, ListBean, added, &DetachProcessingCopies);
    m_filling = true;
    // The entry is asked for again, since announcing the save may have left another object in the
    // editor than the one that was stored.
    const TKeoElementPtr shown = Bean();
    const TKeoElementPtr kept = shown->communal_managed.Ptr();
    if (added && managed->keo)
        DepartmentCards = {managed->keo};
    // Shows the card the entry ended up with, also a newly numbered one, and locks the choice now
    // that the entry is stored.
    ReadCards(IdOf(kept->keo.get()));
    TKeoElementList live;
    for (const TKeoElementPtr &produced : kept->produced_entries)
        if (!produced->Deleted)
            live.push_back(produced);
    // Deleted lines have done their work in the store. Left in the list, they would be sent again
    // at the next save and appear as part of the entry.
    kept->produced_entries = live;
    ProducedGrid->Show(TBeanList(live.begin(), live.end()));
    RefreshProduced();
    m_filling = false;
}
