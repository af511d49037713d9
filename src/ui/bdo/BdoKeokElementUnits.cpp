/*
 * Lets a user edit two kinds of entry that are stored by the program and not sent to BDO from
 * these frames. Both frames follow one course: ResetFrame refills the lookups, ShowBean copies the
 * entry into the controls, HasChanges compares the controls with that entry, and SaveBean builds
 * edited copies and stores them in a single write transaction. SaveBean takes the chosen card or
 * contractor as it stands, so ValidateInput has to have passed before it. While ShowBean fills the
 * controls, m_filling keeps their change signals from reaching CheckModified.
 */
#include "BdoKeokElementUnits.h"

#include "BdoEntryState.h"
#include "BdoKeoElementFields.h"
#include "BdoKeokDBUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokDBUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KeoDBUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Shows the message and hands back false, so a failed check in ValidateInput is a single return
// statement.
bool Refuse(const QString &message)
{
    MainServices().ShowInfo(message);
    return false;
}

// The entry's date (its time kept) from a picker.
QDateTime DateOf(const QDateEdit *picker, const QDateTime &before)
{
    // The picker holds only a day, so the time comes from the earlier value: 2 March 14:30 moved
    // to 5 March gives 5 March 14:30. An invalid earlier value gives midnight.
    return QDateTime(DateEditValue(picker), before.isValid() ? before.time() : QTime(0, 0));
}

// An entry that is not BDO's: made here, never sent by a card.
void MarkLocal(TNewKeoElement &entry)
{
    // Only besNew is replaced; an entry saved again with any other status keeps it.
    if (entry.entry_status == besNew)
        entry.entry_status = besNotHandled;
}

} // namespace

// ================================================================ 548 the move to a KEO card

TBdoKeokElementMoveOutFrame::TBdoKeokElementMoveOutFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Odpady przesunięte na KEO"));
    // Shared by the controls of this frame. It reads m_filling when it is called, not when it is
    // built, so values set by ShowBean do not count as the user's edits.
    const auto changed = [this] {
        if (!m_filling)
            CheckModified();
    };
    AddDateAndMassRows(FDate, FMass, changed);
    FComment = NewMemoEdit(FieldsPanel, 255, changed);
    AddFieldRow(QStringLiteral("Uwagi"), AsWidget(FComment), false);

    DestinationGB = new QGroupBox(QStringLiteral("Przesunięte do"), FieldsPanel);
    auto *destination = new QFormLayout(DestinationGB);
    FSearchDestinationDepartment =
        new TLookupEdit(QStringLiteral("szukaj miejsca prowadzenia działalności..."), DestinationGB);
    destination->addRow(FSearchDestinationDepartment);
    FDestinationDepL = NewValueLabel(DestinationGB);
    destination->addRow(QStringLiteral("MPD:"), FDestinationDepL);
    FDestinationDepAddressL = NewValueLabel(DestinationGB);
    destination->addRow(QStringLiteral("Adres:"), FDestinationDepAddressL);
    FKeo = new QComboBox(DestinationGB);
    FKeo->setObjectName(QStringLiteral("FKeo"));
    destination->addRow(QStringLiteral("KEO"), FKeo);
    FieldsLayout->addRow(DestinationGB);
    // The cast relies on ResetFrame giving this lookup nothing but departments. The search text is
    // cleared because the choice is shown in the labels below it.
    FSearchDestinationDepartment->Chosen = [this](const TBeanPtr &bean) {
        SetDestination(std::static_pointer_cast<TDepartment>(bean));
        FSearchDestinationDepartment->clear();
        CheckModified();
    };
    // Qt emits activated for a user's pick only, not for setCurrentIndex. Code that selects a row
    // itself, as SetDestination and ShowBean do, must therefore set Target as well.
    connect(FKeo, &QComboBox::activated, this, [this, changed] {
        Target = ComboBean(FKeo, Candidates);
        changed();
    });
    // Stored here only: nothing goes to BDO.
    SaveMenu->parentWidget()->hide();
    resize(600, 480);
}

void TBdoKeokElementMoveOutFrame::UpdateButtonCaptions()
{
    // Names TBeanEditFrameOf explicitly, so the captions do not go through the direct base class.
    TBeanEditFrameOf<TNewKeoElement>::UpdateButtonCaptions();
}

void TBdoKeokElementMoveOutFrame::ResetFrame()
{
    TBaseBdoKeoElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    const TDepartmentList &departments = CachedCompanyDepartments();
    FSearchDestinationDepartment->SetBeans(TBeanList(departments.begin(), departments.end()));
}

void TBdoKeokElementMoveOutFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseBdoKeoElementFrame::ShowBean(bean);
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // From here until the flag is cleared, filling the controls must not mark the entry as
    // modified.
    m_filling = true;
    SetDateEditValue(FDate, entry->date.date());
    SetNumberEditValue(FMass, entry->given_mass);
    SetMemoEditText(FComment, entry->comment.text());
    const bool added = entry->Id <= 0;
    // SetDestination rebuilds Candidates and picks a Target of its own, so it must run before the
    // stored move's card is looked up below. A new entry, or one without a department, starts from
    // the current department.
    SetDestination(added || !entry->department ? WorkingContext().CurrentDepartment : entry->department);
    if (!added) {
        // The move's card stays: its pair's.
        const int card = entry->moved_to && entry->moved_to->keo ? entry->moved_to->keo->Id : 0;
        // Overrides the automatic choice of SetDestination. If the pair's card is not among
        // Candidates, nothing is selected, and ValidateInput then refuses to save until a card is
        // chosen.
        Target = BeanWithId(Candidates, card);
        FKeo->setCurrentIndex(Target ? ComboIndexOfListPosition(FKeo, int(IndexOfBeanId(Candidates, card))) : -1);
    }
    // The destination can be chosen only before the first save, because SaveBean later reuses the
    // stored pair together with its card.
    DestinationGB->setEnabled(added);
    m_filling = false;
    Modified = false;
    SetSaveButtonStyle(added ? 2 : 1);
}

// Rebuilds Candidates, the combo and Target together, since a Target left from another department
// would put the pair on the wrong card. Without a department, waste code or period no cards are
// fetched and the combo shows "Brak KEO".
void TBdoKeokElementMoveOutFrame::SetDestination(const TDepartmentPtr &department)
{
    Destination = department;
    ShowBeanInLabel(FDestinationDepL, department.get());
    FDestinationDepAddressL->setText(department ? department->AddressBlock() : QString());
    Candidates.clear();
    const TNewKeoElementPtr entry = Bean();
    const TWasteCodePtr code = entry ? EntryWasteCode(*entry) : nullptr;
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (department && code && period)
        DataDao()->GetKeoCardsForWasteCode(*department, *period, *code, Candidates);
    QStringList numbers;
    for (const TKeoPtr &card : Candidates)
        numbers << card->EffectiveNumber();
    FillCombo(FKeo, Candidates.empty() ? QStringLiteral("Brak KEO") : QString(), numbers);
    // One candidate is chosen at once. With three, Target stays null and the index is -1, so the
    // user has to pick; with none, index 0 shows the "Brak KEO" row.
    Target = Candidates.size() == 1 ? Candidates.front() : nullptr;
    FKeo->setCurrentIndex(Target ? ComboIndexOfListPosition(FKeo, 0) : (Candidates.empty() ? 0 : -1));
}

bool TBdoKeokElementMoveOutFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    // An entry not stored yet counts as changed even if untouched, so its preset values can be
    // saved as they are.
    if (entry->Id <= 0)
        return true;
    // The destination is not compared, because it is locked once the entry is stored.
    return DateEditValue(FDate) != entry->date.date() ||
           MemoEditText(FComment).trimmed() != entry->comment.text().trimmed() ||
           MassDiffers(NumberEditValue(FMass), entry->given_mass);
}

bool TBdoKeokElementMoveOutFrame::ValidateInput()
{
    if (NumberEditValue(FMass) == 0)
        return Refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (!Target)
        return Refuse(QStringLiteral("Należy wybrać kartę ewidencji"));
    return true;
}

void TBdoKeokElementMoveOutFrame::SaveBean()
{
    // Edits go to a copy, so the bean shown keeps its old values until the transaction has
    // returned and TakeStoredEntry runs. The copy is shallow: moved_to still points to the shown
    // entry's pair, which is why the pair is copied too before it is changed.
    auto edited = std::make_shared<TNewKeoElement>(*Bean());
    const bool added = edited->Id <= 0;
    const double mass = NumberEditValue(FMass);
    edited->date = DateOf(FDate, edited->date);
    edited->comment = MemoEditText(FComment).trimmed().left(255);
    edited->given_mass = mass;
    edited->department = Destination;
    MarkLocal(*edited);
    // The pair on the KEO card: made anew for a new move (the card chosen),
    // else the stored one with the move's date and mass.
    TNewKeoElementPtr pair;
    // A stored entry without a pair also gets a new one here, on the card held in Target.
    if (added || !edited->moved_to) {
        pair = std::make_shared<TNewKeoElement>();
        pair->type = 15;
        pair->keo = Target;
        const TKeoPtr card = EntryCard(*edited);
        pair->commune = card ? card->commune : nullptr;
        // The two departments cross over: the entry names where the waste goes, the pair names the
        // current department it comes from.
        pair->department = WorkingContext().CurrentDepartment;
    } else {
        pair = std::make_shared<TNewKeoElement>(*edited->moved_to);
    }
    pair->date = edited->date;
    // What leaves this card arrives on the other: 1.25 in given_mass here becomes 1.25 in
    // received_mass on the pair.
    pair->received_mass = mass;
    MarkLocal(*pair);
    edited->moved_to = pair;
    // Both or neither: the two cards stay equal.
    RunInWriteTransaction([&] {
        // The pair is stored before the entry that refers to it through moved_to.
        KeoDBInstance()->StoreKeoElement(pair);
        KeoDBInstance()->StoreKeoElement(edited);
    });
    TakeStoredEntry(edited, added, nullptr);
    // The entry is stored now, so the destination is locked as it would be on reopening.
    DestinationGB->setEnabled(false);
}

// ================================================================ 553 the paper KPOK

TBdoKeokElementKpokGivenIssuedFrame::TBdoKeokElementKpokGivenIssuedFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Odpady przekazane KPOK papierowe"));
    const auto changed = [this] {
        if (!m_filling)
            CheckModified();
    };
    AddDateAndMassRows(FDate, FMass, changed);
    FDryMass = NewMassEdit(FieldsPanel, 4, changed);
    FDryMass->setObjectName(QStringLiteral("FDryMass"));
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FNumber = NewTextEdit(FieldsPanel, 100, changed);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    AddFieldRow(QStringLiteral("Numer"), FNumber, false);
    FAdditionalInfo = NewMemoEdit(FieldsPanel, 200, changed);
    AddFieldRow(QStringLiteral("Informacje dodatkowe"), AsWidget(FAdditionalInfo), false);
    ContrahentGB = new QGroupBox(QStringLiteral("Kontrahent"), FieldsPanel);
    auto *contrahent = new QFormLayout(ContrahentGB);
    Contrahent = std::make_unique<TContrahentChoice>(ContrahentGB, contrahent, changed);
    FieldsLayout->addRow(ContrahentGB);
    // One save: the card list sends the entry.
    SaveMenu->parentWidget()->hide();
    resize(600, 560);
}

// Defined here because the header only forward-declares TContrahentChoice, and unique_ptr needs
// the complete type to delete it.
TBdoKeokElementKpokGivenIssuedFrame::~TBdoKeokElementKpokGivenIssuedFrame() = default;

void TBdoKeokElementKpokGivenIssuedFrame::UpdateButtonCaptions()
{
    TBeanEditFrameOf<TNewKeoElement>::UpdateButtonCaptions();
}

void TBdoKeokElementKpokGivenIssuedFrame::ResetFrame()
{
    TBaseBdoKeoElementFrame::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    Contrahent->Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
}

void TBdoKeokElementKpokGivenIssuedFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseBdoKeoElementFrame::ShowBean(bean);
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return;
    m_filling = true;
    OwnFreshBdoRecord(*entry);
    // Ensures a record exists, as the card is read through it just below. The empty record is set
    // on the shown entry itself.
    if (!entry->bdo_keok_element)
        entry->bdo_keok_element = std::make_shared<TBdoKeokElement>();
    const TBdoKpokPtr &held = entry->bdo_keok_element->bdo_kpok;
    // Kpok becomes a separate copy, so loading its details leaves the entry's own card alone. An
    // entry without a card gets a blank one, so Kpok is not null after this line.
    Kpok = std::make_shared<TBdoKpok>(held ? *held : TBdoKpok());
    // Only a stored card has details to load; an unsaved one keeps the values it was created with.
    if (Kpok->Id > 0)
        ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*Kpok);
    const TWasteCodePtr code = EntryWasteCode(*entry);
    SetNumberEditValue(FMass, entry->given_mass);
    SetNumberEditValue(FDryMass, entry->dry_given_mass);
    // Hiding the field does not clear it: the stored dry mass is still loaded, and SaveBean writes
    // it back.
    SetFieldVisible(FDryMass, code && code->dry_mass);
    SetMemoEditText(FAdditionalInfo, Kpok->additional_info.text());
    FNumber->setText(Kpok->number.text());
    SetDateEditValue(FDate, entry->date.date());
    TContrahentPtr contrahent = Kpok->contrahent;
    if (contrahent && contrahent->Id > 0)
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
    Contrahent->Show(contrahent, Kpok->contrahent_department);
    m_filling = false;
    Modified = false;
    SetSaveButtonStyle(entry->Id <= 0 ? 2 : 1);
}

bool TBdoKeokElementKpokGivenIssuedFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry || !Kpok)
        return false;
    if (entry->Id <= 0)
        return true;
    return DateEditValue(FDate) != entry->date.date() ||
           MemoEditText(FAdditionalInfo).trimmed() != Kpok->additional_info.text() ||
           MassDiffers(NumberEditValue(FMass), entry->given_mass) ||
           MassDiffers(NumberEditValue(FDryMass), entry->dry_given_mass) ||
           FNumber->text().trimmed() != Kpok->number.text() ||
           Contrahent->Differs(Kpok->contrahent, Kpok->contrahent_department);
}

bool TBdoKeokElementKpokGivenIssuedFrame::ValidateInput()
{
    if (NumberEditValue(FMass) == 0)
        return Refuse(QStringLiteral("Masa musi być większa niż 0"));
    // Today is accepted; tomorrow is refused.
    if (DateEditValue(FDate) > QDate::currentDate())
        return Refuse(QStringLiteral("Można wprowadzić tylko aktualną lub przeszłą datę"));
    // Both the contractor and its branch are needed, as SaveBean copies the two into the card
    // unchecked.
    if (!Contrahent->Contrahent || !Contrahent->Dep)
        return Refuse(QStringLiteral("Należy wybrać kontrahenta i oddział"));
    if (FNumber->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("Należy podać numer karty"));
    return true;
}

void TBdoKeokElementKpokGivenIssuedFrame::SaveBean()
{
    auto edited = std::make_shared<TNewKeoElement>(*Bean());
    const bool added = edited->Id <= 0;
    // The copied entry still points to the same BDO record, so this must come before the reference
    // below starts changing that record.
    OwnBdoRecord(*edited);
    const double mass = NumberEditValue(FMass);
    edited->date = DateOf(FDate, edited->date);
    edited->given_mass = mass;
    edited->dry_given_mass = NumberEditValue(FDryMass);

    TBdoKeokElement &record = *edited->bdo_keok_element;
    // Set on a new record only; a stored one keeps the processing type it has.
    if (record.Id <= 0)
        record.processing_type = -1; // no process
    record.element_type = 1;
    record.mass = mass;
    record.date = edited->date.date();
    const TKeoPtr card = EntryCard(*edited);
    record.keok_id = card ? card->bdo_id : QString();

    auto kpok = std::make_shared<TBdoKpok>(*Kpok);
    kpok->additional_info = MemoStoreText(FAdditionalInfo, 255);
    // A paper card has one mass in this form, so the corrected mass always equals the entered one.
    kpok->mass = kpok->corrected_mass = mass;
    // The form has a single date, which fills all four of these steps.
    kpok->planned_date = kpok->transport_date = kpok->confirmation_date = kpok->accepted_date = edited->date;
    kpok->number = FNumber->text().trimmed();
    kpok->contrahent = Contrahent->Contrahent;
    kpok->contrahent_department = Contrahent->Dep;
    record.bdo_kpok = kpok;
    // An entry BDO holds waits for an update; any other for its create.
    edited->entry_status = edited->bdo_synchronized ? besToUpdate : besToSend;
    // The card, its BDO record and the entry, or none of them.
    RunInWriteTransaction([&] {
        // Stored from the inside out: the record refers to the card, and the entry refers to the
        // record.
        TBdoKpokDB().StoreBdoKpok(kpok);
        TBdoKeokDB().StoreBdoKeokElement(edited->bdo_keok_element);
        KeoDBInstance()->StoreKeoElement(edited);
    });
    // The stored card now belongs to the entry, so the frame takes a fresh copy, against which
    // HasChanges compares later edits.
    Kpok = std::make_shared<TBdoKpok>(*kpok);
    TakeStoredEntry(edited, added, nullptr);
}
