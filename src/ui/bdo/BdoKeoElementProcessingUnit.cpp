/*
 * Edits a processing entry: the batch with its process and masses on one page, and the wastes it
 * produced on the other. ShowBean loads the stored entry and fills both pages while m_filling
 * silences the change handlers. Changes of mass, date or scheme are passed on to the produced
 * entries, which live in the grid's element list, with removed ones only flagged. SaveBean works
 * on copies, sorts the produced entries by what must happen to them, and stores locally or sends
 * the processing first, its wastes next and the removals last. It then shows the result in the
 * same editor.
 */
#include "BdoKeoElementProcessingUnit.h"

#include "AlertBAUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoElementFields.h"
#include "BdoKeoElementProcessingElementUnit.h"
#include "BdoProcessingBatchUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

namespace {

// A produced entry BDO holds is removed there by the save; until then the
// grid shows it, as "Do usunięcia" while BDO still has it unchanged.
bool ShownWhileRemoved(const TNewKeoElement &entry)
{
    // An entry removed in another state leaves the grid at once, but SaveBean can still meet it,
    // flagged as deleted, in the full element list.
    return entry.entry_status == besInBdo || entry.entry_status == besAddError || entry.entry_status == besDeleteError;
}

QString ProducedCodeText(const TNewKeoElement &entry)
{
    return entry.WasteCode ? entry.WasteCode->code.text() : QString();
}

// The produced entry's BDO record refreshed from it, or made: generated
// waste on the card of its code, in an installation for produced type 3.
void FillProducedRecord(TNewKeoElement &entry)
{
    if (!entry.bdo_keo_element) {
        entry.bdo_keo_element = std::make_shared<TBdoKeoElement>();
        entry.bdo_keo_element->processing_type = -1; // no process
    } else {
        // The record may be shared with another copy of the entry, so it is duplicated before
        // being overwritten.
        OwnBdoRecord(entry);
    }
    TBdoKeoElement &record = *entry.bdo_keo_element;
    record.element_type = 0;
    record.keo_id = entry.keo ? entry.keo->bdo_id : QString();
    record.date = entry.date.date();
    // The mass goes to exactly one side. With 2.5 Mg, produced type 3 gives mass_in 2.5 and
    // mass_out 0; another type gives mass_in 0 and mass_out 2.5.
    record.mass_in = entry.produced_type == 3 ? entry.produced_mass : 0;
    record.mass_out = entry.produced_type == 3 ? 0 : entry.produced_mass;
    record.plant = entry.plant_name.text();
}

} // namespace

TBdoKeoElementProcessingFrame::TBdoKeoElementProcessingFrame(bool keok) : m_keok(keok)
{
    SetDirectSave(true);
    // The editor stays on the batch after a save.
    KeepOpen = true;
    // SaveBean shows its own message, which depends on whether BDO refused something.
    SavedMessage.clear();
    CaptionLabel->setText(QStringLiteral("Przetworzenie odpadów"));
    BuildBasicPage();
    BuildProducedPage();
    resize(860, 600);
}

TBdoKeoElementProcessingFrame::~TBdoKeoElementProcessingFrame() = default;

void TBdoKeoElementProcessingFrame::BuildBasicPage()
{
    // ShowBean and UseSchemeBtnClick set fields from code with m_filling raised; this test keeps
    // those updates from counting as the user's changes.
    const auto changed = [this] {
        if (!m_filling)
            CheckModified();
    };
    BasicDataPage = AddPage(QStringLiteral("Przetworzono"));
    // The batch controls add their rows through the callback, so they become ordinary field rows
    // of this page.
    Batch = new TBdoProcessingBatchControls(
        FieldsPanel, [this](const QString &caption, QWidget *control) { return AddFieldRow(caption, control, false); },
        changed);
    connect(Batch->UseSchemeBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { UseSchemeBtnClick(); }); });
    // Choosing a scheme in the combo only highlights the button. The scheme takes effect, and
    // replaces the produced list, when the button is pressed.
    connect(Batch->FScheme, &QComboBox::activated, this, [this] { ApplyGlowButtonTheme(Batch->UseSchemeBtn, 2); });
    // The loss of waste status depends on the processing type, so a change of type goes through
    // the same handler as the checkbox.
    connect(Batch->FProcessingType, &QButtonGroup::idClicked, this, [this] { FLossOfWasteStatusClick(); });
    FDate = NewPeriodDateEdit(FieldsPanel, [this] { FDateChange(); });
    FDate->setObjectName(QStringLiteral("FDate"));
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FPartNr = NewTextEdit(FieldsPanel, 50, changed);
    FPartNr->setObjectName(QStringLiteral("FPartNr"));
    AddFieldRow(QStringLiteral("Nr partii"), FPartNr, false);
    FMass = NewMassEdit(FieldsPanel, 4, [this] { FMassChange(); });
    FMass->setObjectName(QStringLiteral("FMass"));
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, changed);
    FDryMass->setObjectName(QStringLiteral("FDryMass"));
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FBdoPlantName = NewTextEdit(FieldsPanel, 255, changed);
    FBdoPlantName->setObjectName(QStringLiteral("FBdoPlantName"));
    AddFieldRow(QStringLiteral("Nazwa instalacji w BDO"), FBdoPlantName, false);
    FLossOfWasteStatus = new QCheckBox(QStringLiteral("Utrata statusu odpadów"), FieldsPanel);
    FieldsLayout->addRow(FLossOfWasteStatus);
    LossOfWasteStatusGB = new QGroupBox(FieldsPanel);
    auto *loss = new QFormLayout(LossOfWasteStatusGB);
    FLossOfWasteStatusMass = NewMassEdit(LossOfWasteStatusGB, 4, changed);
    FLossOfWasteStatusType = NewTextEdit(LossOfWasteStatusGB, 255, changed);
    loss->addRow(QStringLiteral("Masa [Mg]"), FLossOfWasteStatusMass);
    loss->addRow(QStringLiteral("Rodzaj powstałych produktów"), FLossOfWasteStatusType);
    FieldsLayout->addRow(LossOfWasteStatusGB);
    connect(FLossOfWasteStatus, &QCheckBox::clicked, this, [this] { FLossOfWasteStatusClick(); });
    AddStateFields();
}

void TBdoKeoElementProcessingFrame::BuildProducedPage()
{
    ProducedPage = AddPage(QStringLiteral("Wytworzone\nodpady"));
    auto *hint = new QLabel(
        QStringLiteral("W tym miejscu można dodać odpad do wybranego schematu przetwarzania lub ustalić wytworzone "
                       "odpady bez użycia schematu przetwarzania. Jeśli odzysk jest całkowity, to lista "
                       "wytworzonych odpadów może być pusta."),
        FieldsPanel);
    hint->setWordWrap(true);
    FieldsLayout->addRow(hint);
    // The frame number at the end names the editor opened for an element. The share column is
    // computed from the batch mass, not stored, so the grid must be refilled whenever that mass
    // changes. The cell hint set further down relies on the code being column 1.
    ProducedGrid = AddElementGrid<TNewKeoElement>(
        QStringLiteral("Lista wytworzonych odpadów"), &TNewKeoElement::produced_entries,
        {RowNumberColumn(),
         TextColumn<TNewKeoElement>(QStringLiteral("Kod odpadu"), 100,
                                    [](const TNewKeoElement &e) { return ProducedCodeText(e); }),
         NumberColumn<TNewKeoElement>(QStringLiteral("Masa [Mg]"), 95, 4,
                                      [](const TNewKeoElement &e) { return e.produced_mass; }),
         TextColumn<TNewKeoElement>(QStringLiteral("% partii"), 95,
                                    [this](const TNewKeoElement &e) { return ShareText(e.produced_mass); })
             .Align(Qt::AlignRight),
         TextColumn<TNewKeoElement>(QStringLiteral("Status"), 120,
                                    [](const TNewKeoElement &e) {
                                        return e.Deleted && e.entry_status == besInBdo
                                                   ? QStringLiteral("Do usunięcia")
                                                   : EntryStatusCaption(e.entry_status);
                                    })},
        nullptr, fnBdoKeoElementProcessingElementFrame);
    FProducedSumL = NewValueLabel(FieldsPanel);
    FProducedSumL->setObjectName(QStringLiteral("FProducedSumL"));
    AddFieldRow(QStringLiteral("Suma:"), FProducedSumL, false);
    ProducedGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć pozycję na liście");
    ProducedGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć?"); };
    ProducedGrid->ShowsRemoved = [](const TBean &bean) {
        return ShownWhileRemoved(static_cast<const TNewKeoElement &>(bean));
    };
    // The sum is refreshed before the change check, so the label is right whatever that check
    // finds.
    ProducedGrid->OnChanged = [this] {
        RefreshProduced();
        CheckModified();
    };
    // A waste added by hand starts with the processing's date, which satisfies the rule that it
    // may not be produced earlier than the processing.
    ProducedGrid->NewElement = [this]() -> TBeanPtr {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->type = 1;
        entry->entry_status = besNew;
        entry->date = ShownDate();
        return entry;
    };
    // The grid's own function is kept in a copy, because the replacement below has to call it;
    // calling the member from there would recurse without end.
    const auto open = ProducedGrid->OpenEditor;
    // The produced waste's editor knows the processing's date; a connected
    // entry's list is not edited.
    ProducedGrid->OpenEditor = [this, open](const TBeanPtr &element, std::function<void()> confirmed) {
        if (Bean() && Bean()->connected)
            return;
        open(element, std::move(confirmed));
        // The new editor is looked up as the top frame once it is open. If another kind of frame
        // is on top, the cast gives null and no date is passed.
        if (auto *editor = dynamic_cast<TBdoKeoElementProcessingElementFrame *>(MainServices().TopFrame()))
            editor->ProcessingDate = DateEditValue(FDate);
    };
    ProducedGrid->Grid->Model->CellHint = [](const TBean &bean, int column) -> QString {
        const auto &entry = static_cast<const TNewKeoElement &>(bean);
        return column == 1 && entry.WasteCode
                   ? entry.WasteCode->code.text() + QLatin1Char('\n') + entry.WasteCode->DescriptionForPeriod()
                   : QString();
    };
}

// ================================================================ showing

QDateTime TBdoKeoElementProcessingFrame::ShownDate() const
{
    // The date field holds no time, so the entry's own is kept: an entry from 14:30 moved to
    // another day stays at 14:30. Without a valid date the time is midnight.
    const TNewKeoElementPtr entry = Bean();
    return QDateTime(DateEditValue(FDate), entry && entry->date.isValid() ? entry->date.time() : QTime(0, 0));
}

QString TBdoKeoElementProcessingFrame::ShareText(double mass) const
{
    return BatchShareText(mass, NumberEditValue(FMass));
}

TNewKeoElementList TBdoKeoElementProcessingFrame::AllProducedEntries() const
{
    // Elements also holds the entries flagged as deleted. The save needs them to carry out the
    // removals, and the scheme's list is built with them in view.
    TNewKeoElementList entries;
    for (const TBeanPtr &bean : ProducedGrid->Elements)
        entries.push_back(std::static_pointer_cast<TNewKeoElement>(bean));
    return entries;
}

TNewKeoElementList TBdoKeoElementProcessingFrame::ProducedEntries() const
{
    // Takes the entries the grid shows, which is the list that the sum, the checks and the changes
    // of mass and date work on.
    TNewKeoElementList entries;
    for (const TBeanPtr &bean : ProducedGrid->ShownElements())
        entries.push_back(std::static_pointer_cast<TNewKeoElement>(bean));
    return entries;
}

void TBdoKeoElementProcessingFrame::RefreshProduced()
{
    // Both the label and the share column depend on the batch mass, so the grid is refilled even
    // when no entry was altered.
    double sum = 0;
    for (const TNewKeoElementPtr &entry : ProducedEntries())
        sum += entry->produced_mass;
    FProducedSumL->setText(BatchSumText(sum, NumberEditValue(FMass)));
    ProducedGrid->Refill();
}

void TBdoKeoElementProcessingFrame::ResetFrame()
{
    TBaseBdoKeoElementFrame::ResetFrame();
    LimitPickerToBdoRange(FDate);
    Pager->setCurrentIndex(0);
    Batch->Reset();
}

void TBdoKeoElementProcessingFrame::ShowBean(const TBeanPtr &bean)
{
    const auto listed = std::static_pointer_cast<TNewKeoElement>(bean);
    if (listed) {
        // The batch and its produced wastes as stored now, each with its BDO record and code.
        if (listed->Id > 0)
            ServiceInstance<TKeoBF>()->LoadKeoElement(*listed);
        // The batch gets its own copy, so edits do not reach another entry pointing to the same
        // object.
        if (listed->part_nr)
            listed->part_nr = std::make_shared<TNewPartNr>(*listed->part_nr);
        for (const TNewKeoElementPtr &produced : listed->produced_entries) {
            // Only records with a stored Id are read again. The code is filled in from the card
            // because the grid and the checks take it from the entry itself.
            if (produced->bdo_keo_element && produced->bdo_keo_element->Id > 0)
                ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*produced->bdo_keo_element);
            if (!produced->WasteCode && produced->keo && produced->keo->wastecode)
                produced->WasteCode = CachedWasteCode(produced->keo->wastecode->Id);
        }
    }
    // Raised before the base class fills anything. The early return below must lower it again, or
    // later edits would go unnoticed.
    m_filling = true;
    TBaseBdoKeoElementFrame::ShowBean(bean);
    const TNewKeoElementPtr entry = Bean();
    if (!entry) {
        m_filling = false;
        return;
    }
    OwnFreshBdoRecord(*entry);
    // An entry without a batch gets a blank one, since the batch is dereferenced further down.
    if (!entry->part_nr)
        entry->part_nr = std::make_shared<TNewPartNr>();
    const TKeoPtr card = EntryCard(*entry);
    const TWasteCodePtr code = EntryWasteCode(*entry);
    // The code's decrees are loaded before the batch controls receive the code.
    if (code && !code->Loaded)
        ContextServices().LoadWasteCodeDecrees(*code);
    // The scheme in force is kept apart from the one picked in the combo; HasChanges compares this
    // value with the entry's.
    AppliedScheme = entry->scheme;
    Batch->SetWasteCode(code, card ? card->period : WorkingContext().CurrentPeriod, AppliedScheme);
    Batch->ShowBatch(*entry->part_nr, entry->management_type, entry->connected);
    BasicDataPage->setEnabled(!entry->connected);
    SetNumberEditValue(FMass, entry->manage_mass);
    SetNumberEditValue(FDryMass, entry->dry_manage_mass);
    FDryMass->setEnabled(code && code->dry_mass);
    SetDateEditValue(FDate, entry->date.date());
    FPartNr->setText(entry->part_nr->name);
    FBdoPlantName->setText(entry->plant_name.text());
    FLossOfWasteStatus->setChecked(entry->loss_of_waste_status);
    SetNumberEditValue(FLossOfWasteStatusMass, entry->loss_of_waste_status_mass);
    FLossOfWasteStatusType->setText(entry->loss_of_waste_status_type.text());
    // Brings the loss fields in line with the processing type just shown. It runs while m_filling
    // is still set, so it does not report a change.
    FLossOfWasteStatusClick();
    ShowEntryState(*entry);
    RefreshProduced();
    ApplyGlowButtonTheme(Batch->UseSchemeBtn, 1);
    SaveBeanBtn->setVisible(!entry->connected);
    // A connected entry can be looked at but not edited: its batch page, list buttons and save
    // button are all turned off.
    for (QPushButton *button : {ProducedGrid->AddBtn, ProducedGrid->EditBtn, ProducedGrid->DeleteBtn})
        button->setEnabled(!entry->connected);
    m_filling = false;
    Modified = false;
    // An entry not yet stored gets the other button style at once, before the user has changed
    // anything.
    SetSaveButtonStyle(entry->Id == 0 && !entry->connected ? 2 : 1);
}

// ================================================================ handlers

void TBdoKeoElementProcessingFrame::FLossOfWasteStatusClick()
{
    // Type 0 is recovery, and only there can waste lose its status. For another type the box is
    // unticked, and an unticked box also empties the mass and the product, so stale values cannot
    // be saved. Unticking from code does not raise clicked, so the handler does not call itself.
    const bool recovery = Batch->ProcessingType() == 0;
    FLossOfWasteStatus->setEnabled(recovery);
    if (!recovery)
        FLossOfWasteStatus->setChecked(false);
    if (!FLossOfWasteStatus->isChecked()) {
        SetNumberEditValue(FLossOfWasteStatusMass, 0);
        FLossOfWasteStatusType->clear();
    }
    LossOfWasteStatusGB->setEnabled(FLossOfWasteStatus->isChecked());
    if (!m_filling)
        CheckModified();
}

void TBdoKeoElementProcessingFrame::FMassChange()
{
    if (m_filling)
        return;
    // The produced entries are adjusted before the refresh, so the sum and the shares are worked
    // out from the new masses.
    FollowBatchMass(ProducedEntries(), NumberEditValue(FMass));
    RefreshProduced();
    CheckModified();
}

void TBdoKeoElementProcessingFrame::FDateChange()
{
    if (m_filling)
        return;
    // The produced entries follow the processing's date as the user changes it, using the full
    // date and time from ShownDate.
    FollowBatchDate(ProducedEntries(), ShownDate());
    RefreshProduced();
    CheckModified();
}

void TBdoKeoElementProcessingFrame::UseSchemeBtnClick()
{
    // The scheme is taken before the question. Answering no therefore keeps the present list but
    // still records the scheme as applied, which is why the change check runs on that path too.
    AppliedScheme = Batch->ChosenScheme();
    if (!ProducedEntries().empty() &&
        MainServices().AskYesNo(QStringLiteral("Zastosowanie schematu spowoduje nadpisanie listy wytworzonych "
                                               "odpadów. Kontynuować?")) != mrYes) {
        CheckModified();
        return;
    }
    // The list made anew: a stored entry goes at the save, a new one at once.
    ProducedGrid->RemoveAllElements();
    // With no scheme chosen the list simply stays empty. Otherwise the scheme's elements must be
    // read first, as the produced entries are built from them.
    if (AppliedScheme) {
        DataDao()->GetProcessingSchemeElementList(*AppliedScheme);
        m_filling = true;
        Batch->ShowSchemeProcess(*AppliedScheme);
        // For method type 0 the chosen plant's name is copied to the BDO field, where the user can
        // still alter it; without a plant the earlier text stays.
        if (Batch->MethodType() == 0)
            if (const TPlantPtr plant = Batch->ChosenPlant())
                FBdoPlantName->setText(plant->name.text());
        FLossOfWasteStatusClick();
        m_filling = false;
        // The builder receives the removed entries as well as the live ones, along with the masses
        // and date now shown, not those last saved.
        for (const TNewKeoElementPtr &produced : ProducedEntriesOfScheme(
                 *AppliedScheme, AllProducedEntries(), NumberEditValue(FMass), NumberEditValue(FDryMass), ShownDate()))
            ProducedGrid->Elements.push_back(produced);
    }
    ApplyGlowButtonTheme(Batch->UseSchemeBtn, 1);
    RefreshProduced();
    CheckModified();
}

// ================================================================ checks

bool TBdoKeoElementProcessingFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    // A connected entry never counts as changed, so leaving it raises no question.
    if (!entry || entry->connected)
        return false;
    if (IdOf(AppliedScheme) != IdOf(entry->scheme) || (entry->part_nr && Batch->Differs(*entry->part_nr)))
        return true;
    if (ProducedGrid->Changed)
        return true;
    // An element edited in its own editor carries Modified, and one removed from the list carries
    // Deleted; either is enough.
    for (const TBeanPtr &element : ProducedGrid->Elements)
        if (element->Modified || element->Deleted)
            return true;
    if (MassDiffers(NumberEditValue(FMass), entry->manage_mass) ||
        MassDiffers(NumberEditValue(FDryMass), entry->dry_manage_mass) ||
        FPartNr->text().trimmed() != (entry->part_nr ? entry->part_nr->name : QString()) ||
        DateEditValue(FDate) != entry->date.date())
        return true;
    const TBdoRegisterEntry *record = EntryBdoRecord(*entry);
    // The management type is compared with the BDO record, so an entry without a record shows no
    // difference here.
    return record && Batch->ManagementType() != record->management_type;
}

bool TBdoKeoElementProcessingFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    // The checks stop at the first refusal and show one message. This state comes first because no
    // correction in the fields could make such an entry savable.
    if (entry->entry_status == besDeletedInBdo)
        return refuse(QStringLiteral("Wpisy usunięte w BDO można usunąć lub przywrócić bezpośrednio na KEO"));
    if (FLossOfWasteStatus->isChecked()) {
        if (NumberEditValue(FLossOfWasteStatusMass) == 0)
            return refuse(QStringLiteral("Należy podać masę produktu"));
        if (FLossOfWasteStatusType->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Należy podać rodzaj produktu"));
    }
    if (Batch->FBdoManagementType->currentIndex() < 0)
        return refuse(QStringLiteral("Należy wybrać sposób gospodarowania"));
    const TNewKeoElementList produced = ProducedEntries();
    // A waste may lack a card only when it is marked to get a new one, which SaveBean then makes.
    for (const TNewKeoElementPtr &entry : produced)
        if (!entry->keo && !entry->NeedsNewCard)
            return refuse(QStringLiteral("Należy wybrać kartę ewidencji dla odpadu o kodzie") +
                          ProducedCodeText(*entry));
    for (const TNewKeoElementPtr &entry : produced) {
        const QString refusal = ProducedBeforeProcessingRefusal(entry->date.date(), DateEditValue(FDate));
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    for (const TNewKeoElementPtr &entry : produced)
        if (entry->produced_mass == 0)
            return refuse(QStringLiteral("Masa wytworzonych odpadów musi być większa od 0"));
    if (NumberEditValue(FMass) == 0)
        return refuse(QStringLiteral("Masa musi być większa od 0"));
    const QString process = BatchProcessRefusal(Batch->Process());
    if (!process.isEmpty())
        return refuse(process);
    // Saving locally needs no link to BDO, so the card is checked only when the entry is to be
    // sent. Here entry is the processing again, not the produced waste of the loops above.
    if (!SaveLocally && !EntryCardLinked(*entry))
        return refuse(QStringLiteral("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie"));
    return true;
}

// ================================================================ the save

void TBdoKeoElementProcessingFrame::SaveBean()
{
    auto edited = std::make_shared<TNewKeoElement>(*Bean());
    // Remembered now, because the store may give the entry an Id and the notification and message
    // at the end need the earlier state.
    const bool added = edited->Id <= 0;
    const TWorkingContext &context = WorkingContext();
    edited->scheme = AppliedScheme;
    edited->date = ShownDate();
    // The entry type follows the process: processing type 1 is stored as 3, the others as 4.
    edited->type = Batch->ProcessingType() == 1 ? 3 : 4;
    // The batch is copied as well, so the values written through this reference do not reach the
    // batch that Bean() holds.
    edited->part_nr = std::make_shared<TNewPartNr>(edited->part_nr ? *edited->part_nr : TNewPartNr());
    TNewPartNr &batch = *edited->part_nr;
    batch.date = edited->date;
    batch.name = FPartNr->text().trimmed().left(50);
    batch.department = context.CurrentDepartment;
    batch.period = context.CurrentPeriod;
    Batch->StoreInto(batch);
    edited->manage_mass = NumberEditValue(FMass);
    edited->dry_manage_mass = NumberEditValue(FDryMass);
    edited->management_type = Batch->ManagementType();
    edited->plant_name = FBdoPlantName->text().trimmed();
    edited->loss_of_waste_status = FLossOfWasteStatus->isChecked();
    edited->loss_of_waste_status_mass = NumberEditValue(FLossOfWasteStatusMass);
    edited->loss_of_waste_status_type = FLossOfWasteStatusType->text().trimmed();
    // The process is kept on the entry as well as on the batch. These lines must follow StoreInto,
    // which fills the batch they copy from.
    edited->plant = batch.plant;
    edited->recycling_method = batch.recycling_method;
    edited->disposal_method = batch.disposal_method;
    edited->decree = batch.decree;
    edited->plant_shortname = batch.plant ? batch.plant->shortname.text() : QString();

    // The produced wastes: copies, so that a failed save leaves the list as it was.
    TNewKeoElementList live, removedInBdo, stored;
    // Each entry lands in one group. One not deleted is live; a deleted one synchronized with BDO
    // must be removed there; a deleted one with just a local Id is removed by the store. An entry
    // added and deleted before any save fits none and is dropped.
    for (const TNewKeoElementPtr &entry : AllProducedEntries()) {
        auto copy = std::make_shared<TNewKeoElement>(*entry);
        OwnBdoRecord(*copy);
        if (!copy->Deleted)
            live.push_back(copy);
        else if (copy->bdo_synchronized)
            removedInBdo.push_back(copy);
        else if (copy->Id > 0)
            stored.push_back(copy); // deleted here with the processing, in its write
    }
    // Codes without a card get one: one card a code, however many wastes need it.
    for (std::size_t at = 0; at < live.size(); ++at) {
        // With wastes of codes A, B and A, all needing cards, the first two get new ones and the
        // third finds A's card by looking back at the entries before it. An entry that has a card
        // already is skipped.
        TNewKeoElement &entry = *live[at];
        if (!entry.NeedsNewCard || entry.keo)
            continue;
        for (std::size_t before = 0; before < at && !entry.keo; ++before)
            if (IdOf(live[before]->WasteCode) == IdOf(entry.WasteCode) && live[before]->keo)
                entry.keo = live[before]->keo;
        if (!entry.keo)
            entry.keo = NewKeoCard(entry.WasteCode);
        entry.NeedsNewCard = false;
    }
    std::vector<bool> wasNew;
    for (const TNewKeoElementPtr &entry : live) {
        // Noted before the store for the notifications below. The list keeps the order of live, so
        // both are read with the same index. Negative Ids are then turned into 0.
        wasNew.push_back(entry->Id <= 0);
        if (entry->Id < 0)
            entry->Id = 0;
    }
    // The locally deleted entries travel with the live ones in this write, so that the store can
    // delete them.
    TNewKeoElementList toStore = live;
    toStore.insert(toStore.end(), stored.begin(), stored.end());
    edited->produced_entries = toStore;

    // Keeps the first refusal only. Later steps still run after one, and the user is told once at
    // the end.
    std::optional<TActionResult> refused;
    if (SaveLocally) {
        // The new state depends on whether BDO already knows the entry, and it is worked out for
        // the processing and each produced waste separately.
        edited->entry_status = BdoLocalSaveState(edited->bdo_synchronized);
        for (const TNewKeoElementPtr &entry : live)
            entry->entry_status = BdoLocalSaveState(entry->bdo_synchronized);
        StoreEntryWithCopy(edited);
    } else {
        const TKeoPtr card = EntryCard(*edited);
        const QString cardId = card ? card->bdo_id : QString();
        if (m_keok) {
            // The record matching the card's kind is created if absent, so the reference taken
            // below cannot come from a null pointer.
            if (!edited->bdo_keok_element)
                edited->bdo_keok_element = std::make_shared<TBdoKeokElement>();
            edited->bdo_keok_element->keok_id = cardId;
        } else {
            if (!edited->bdo_keo_element)
                edited->bdo_keo_element = std::make_shared<TBdoKeoElement>();
            edited->bdo_keo_element->keo_id = cardId;
        }
        TBdoRegisterEntry &record = *EntryBdoRecord(*edited);
        // Element type 2 marks the processing, while FillProducedRecord gives 0 to the wastes it
        // produced.
        record.element_type = 2;
        record.mass = edited->manage_mass;
        record.plant = edited->plant_name.text();
        record.processing_type = batch.processing_type;
        record.recycling_method = batch.recycling_method;
        record.disposal_method = batch.disposal_method;
        record.management_type = edited->management_type;
        record.loss_of_waste_status = edited->loss_of_waste_status;
        record.loss_of_waste_status_mass = edited->loss_of_waste_status_mass;
        record.loss_of_waste_status_type = edited->loss_of_waste_status_type;
        record.date = edited->date.date();
        // The processing first (with its batch and produced wastes stored),
        // then each produced waste, then the removed ones leave BDO.
        const TActionResult sent =
            m_keok ? BdoApiKeokBFInstance().SaveAndSendEntry(edited) : BdoApiKeoBFInstance().SaveAndSendEntry(edited);
        if (!sent.Success)
            refused = sent;
        // Produced wastes go through the KEO service even when the processing belongs to a KEOK
        // card. Their records are filled only now, after the processing's store.
        for (const TNewKeoElementPtr &entry : live) {
            FillProducedRecord(*entry);
            const TActionResult producedSent = BdoApiKeoBFInstance().SaveAndSendEntry(entry);
            if (!producedSent.Success && !refused)
                refused = producedSent;
        }
    }
    // The deleted entries were needed just for the store; from here on the entry holds the live
    // ones.
    edited->produced_entries = live;
    // The produced wastes BDO holds that were removed from the list.
    TBeanList remaining(live.begin(), live.end());
    // An entry leaves the list only once BDO has confirmed its removal. After a local save or a
    // refusal it stays, still flagged as deleted, so a later save can try again.
    for (const TNewKeoElementPtr &entry : removedInBdo) {
        if (!SaveLocally) {
            const TActionResult removed = BdoApiKeoBFInstance().RemoveEntry(entry);
            if (removed.Success) {
                NotifyEntryDeleted(entry);
                continue;
            }
            if (!refused)
                refused = removed;
        }
        remaining.push_back(entry);
    }
    for (const TNewKeoElementPtr &entry : stored)
        NotifyEntryDeleted(entry);
    // The notices are sent after the store and sending, and wasNew tells an addition from a
    // change, which the Ids no longer show.
    for (std::size_t at = 0; at < live.size(); ++at)
        if (wasNew[at])
            NotifyEntryAdded(live[at]);
        else
            NotifyEntryChanged(live[at]);

    // The editor holds what is stored and stays on it.
    if (ListBean)
        *ListBean = *edited;
    *Bean() = *edited;
    // Set even when BDO refused something, since the values have been taken over into the entry
    // and the list.
    Saved = true;
    // Refilling the grid must not count as an edit by the user.
    m_filling = true;
    ProducedGrid->Show(remaining);
    m_filling = false;
    ShowEntryState(*edited);
    RefreshProduced();
    // The list's own object is passed on when there is one; a newly added entry may have none, and
    // then the edited copy stands in.
    if (added)
        NotifyEntryAdded(ListBean ? ListBean : edited);
    else
        NotifyEntryChanged(ListBean ? ListBean : edited);
    // A refusal replaces the success message, so the user never sees both.
    if (refused)
        MainServices().ShowInfo(BdoEntryRefusedMessage(*refused));
    else
        MainServices().ShowToast(added ? QStringLiteral("Pozycja została zapisana")
                                       : QStringLiteral("Zmiany zostały zapisane"));
    // Runs last, when the stored entries and their states are final.
    AlertBA().RefreshProcessingAlerts();
}
