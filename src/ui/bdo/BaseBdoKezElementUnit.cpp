/*
 * Shares the fields, checks and saving of a KEZ equipment entry among its editors, and passes
 * equipment and waste entry changes to the card through one set of handlers. BuildEquipmentFields
 * and BuildStateFields must both run before an entry is shown or saved, because the later methods
 * use the widgets without a null test. The chosen ZSEiE group lives in Group, not in a widget: the
 * picker, the search field and the clear button change it, and ShowGroup displays it.
 * SaveEquipmentEntry reads the entry and not the widgets, so StoreEquipmentFields has to run
 * first.
 */
#include "BaseBdoKezElementUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoEntryStateUnit.h"
#include "BdoKezBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KezBFUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ZseieChoiseUnit.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

TBdoKezCardEntryHandlers &BdoKezCardEntryHandlers()
{
    // One object for the whole program, separate from the KEO and KEOK handlers, so filling one
    // set leaves the other as it was.
    static TBdoKezCardEntryHandlers handlers;
    return handlers;
}

TBaseBdoKezElementFrame::TBaseBdoKezElementFrame(QWidget *parent) : TBdoEntryEditFrameOf<TNewKezZseieElement>(parent) {}

TBaseBdoKezElementFrame::~TBaseBdoKezElementFrame() = default;

std::function<void(int key)> TBaseBdoKezElementFrame::NavigateHandler() const
{
    return BdoKezCardEntryHandlers().Navigate;
}

// The card is told before the user, and also when BDO refused the entry. A null `sent` means
// nothing was sent, so only the caller's savedMessage is shown.
void TBaseBdoKezElementFrame::FinishEntrySave(const TNewKezZseieElementPtr &entry, bool added,
                                              const TActionResult *sent, const QString &savedMessage)
{
    if (added)
        NotifyEquipmentEntryAdded(entry);
    else
        NotifyEquipmentEntryChanged(entry);
    if (sent && !sent->Success)
        MainServices().ShowInfo(BdoEntryRefusedMessage(*sent));
    else
        MainServices().ShowToast(savedMessage);
}

void TBaseBdoKezElementFrame::NotifyEquipmentEntryAdded(const TNewKezZseieElementPtr &entry)
{
    // A handler the card has not filled is skipped; calling an empty std::function would throw.
    if (const auto &handler = BdoKezCardEntryHandlers().EquipmentEntryAdded)
        handler(entry);
}

void TBaseBdoKezElementFrame::NotifyEquipmentEntryChanged(const TNewKezZseieElementPtr &entry)
{
    if (const auto &handler = BdoKezCardEntryHandlers().EquipmentEntryChanged)
        handler(entry);
}

// The waste entries have handlers of their own because they are a different bean type from the
// equipment entries edited here.
void TBaseBdoKezElementFrame::NotifyWasteEntryAdded(const TNewKezManagedElementPtr &entry)
{
    if (const auto &handler = BdoKezCardEntryHandlers().WasteEntryAdded)
        handler(entry);
}

void TBaseBdoKezElementFrame::NotifyWasteEntryChanged(const TNewKezManagedElementPtr &entry)
{
    if (const auto &handler = BdoKezCardEntryHandlers().WasteEntryChanged)
        handler(entry);
}

void TBaseBdoKezElementFrame::NotifyWasteEntryDeleted(const TNewKezManagedElementPtr &entry)
{
    if (const auto &handler = BdoKezCardEntryHandlers().WasteEntryDeleted)
        handler(entry);
}

// ================================================================ the common fields

void TBaseBdoKezElementFrame::BuildEquipmentFields(const QString &caption, bool withComment)
{
    LCaption = new QLabel(caption, FieldsPanel);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    QFont bold = LCaption->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    LCaption->setFont(bold);
    FieldsLayout->addRow(LCaption);
    FDate = NewDateEdit(FieldsPanel, [this] { Changed(); });
    FDate->setObjectName(QStringLiteral("FDate"));
    MarkBdoField(FDate);
    AddFieldRow(QStringLiteral("Data"), FDate, true);
    FMass = NewNumberEdit(FieldsPanel, 4, [this] { Changed(); });
    FMass->setObjectName(QStringLiteral("FMass"));
    // A negative mass is no mass: refused as typed.
    FMass->setRange(0, 1e9);
    MarkBdoField(FMass);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, true);
    // Created even when the editor shows no comment, because showing, comparing and storing an
    // entry all use FComment. Hidden, it still carries the entry's comment through a save.
    FComment = NewMemoEdit(FieldsPanel, 255, [this] { Changed(); });
    FComment->setObjectName(QStringLiteral("FComment"));
    FComment->setFixedHeight(70);
    MarkBdoField(FComment);
    if (withComment)
        AddFieldRow(QStringLiteral("Informacje dodatkowe"), FComment, false);
    else
        FComment->hide();

    ZseieGB = new QGroupBox(QStringLiteral("ZSEiE*"), FieldsPanel);
    ZseieGB->setObjectName(QStringLiteral("ZseieGB"));
    auto *row = new QHBoxLayout(ZseieGB);
    row->addWidget(new QLabel(QStringLiteral("Grupa:"), ZseieGB));
    FZseieGroupLabel = new QLabel(QStringLiteral("-"), ZseieGB);
    FZseieGroupLabel->setObjectName(QStringLiteral("FZseieGroupLabel"));
    FZseieGroupLabel->setMinimumWidth(40);
    row->addWidget(FZseieGroupLabel);
    ChooseZseieBtn = new QPushButton(QStringLiteral("Wybierz..."), ZseieGB);
    ChooseZseieBtn->setObjectName(QStringLiteral("ChooseZseieBtn"));
    connect(ChooseZseieBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChooseZseieBtnClick(); }); });
    row->addWidget(ChooseZseieBtn);
    ClearZseie = new QPushButton(QStringLiteral("X"), ZseieGB);
    ClearZseie->setObjectName(QStringLiteral("ClearZseie"));
    ClearZseie->setFixedWidth(28);
    connect(ClearZseie, &QPushButton::clicked, this, [this] { ClearZseieClick(); });
    row->addWidget(ClearZseie);
    FSearchZseie = new TLookupEdit(QStringLiteral("szukaj po grupie sprzętu..."), ZseieGB);
    FSearchZseie->setObjectName(QStringLiteral("FSearchZseie"));
    // A choice in the search field ends up in Group just as one from the picker does, so saving
    // need not know which was used.
    FSearchZseie->Chosen = [this](const TBeanPtr &zseie) { FSearchZseieLookupIndexSelect(zseie); };
    row->addWidget(FSearchZseie, 1);
    MarkBdoField(ZseieGB);
    FieldsLayout->addRow(ZseieGB);
}

void TBaseBdoKezElementFrame::BuildStateFields()
{
    FBdoStatus = new QLineEdit(FieldsPanel);
    FBdoStatus->setObjectName(QStringLiteral("FBdoStatus"));
    FBdoStatus->setReadOnly(true);
    AddFieldRow(QStringLiteral("Status"), FBdoStatus, false);
    FBdoId = new QLineEdit(FieldsPanel);
    FBdoId->setObjectName(QStringLiteral("FBdoId"));
    FBdoId->setReadOnly(true);
    AddFieldRow(QStringLiteral("Identyfikator BDO"), FBdoId, false);
}

// Loads the groups for the year of the working period, or for the current year when no period is
// set. The search field then holds only TZseie beans, which the cast in
// FSearchZseieLookupIndexSelect depends on.
void TBaseBdoKezElementFrame::ResetEquipmentFields()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const TZseieList catalogue = ZseieCatalogueForYear(period ? PeriodYear(*period) : QDate::currentDate().year());
    FSearchZseie->SetBeans(TBeanList(catalogue.begin(), catalogue.end()));
    LimitPickerToPeriod(FDate, 0);
}

void TBaseBdoKezElementFrame::ShowEquipmentFields(const TNewKezZseieElement &entry)
{
    // Must come before FBdoId is filled, since the id is read from this same copy. An entry
    // without a copy falls back to its own bdo_id_ke.
    if (entry.bdo_kez_zseie_element)
        ServiceInstance<TBdoKezBF>()->LoadBdoKezZseieElement(*entry.bdo_kez_zseie_element);
    FMass->setValue(entry.mass);
    SetMemoEditText(FComment, entry.comment.text());
    // An entry without a date leaves the picker on the date it already has.
    if (entry.date.isValid())
        FDate->setDate(entry.date.date());
    FBdoId->setText(entry.bdo_kez_zseie_element ? entry.bdo_kez_zseie_element->bdo_id : entry.bdo_id_ke);
    ShowEntryStatusInEdit(entry.entry_status, FBdoStatus);
    // From here on Group is the edited value. Replacing it does not touch the entry until
    // StoreEquipmentFields writes it back.
    Group = entry.zseie;
    ShowGroup();
    // The group of a stored entry stays.
    ZseieGB->setEnabled(entry.Id == 0);
    FSearchZseie->clear();
}

// Has to be called after each assignment to Group, as nothing else refreshes the label. The clear
// button is visible only while there is a group to clear.
void TBaseBdoKezElementFrame::ShowGroup()
{
    DisplayZseieGroupCodes(FZseieGroupLabel, nullptr, Group.get());
    ClearZseie->setVisible(Group != nullptr);
}

// Filling the widgets from code fires the same callbacks as typing. While m_showing is set they
// are ignored, so a half-filled form is not compared with the entry.
void TBaseBdoKezElementFrame::Changed()
{
    if (!m_showing)
        CheckModified();
}

void TBaseBdoKezElementFrame::StoreEquipmentFields(TNewKezZseieElement &entry)
{
    // The picker gives a day only, so the entry is stored at the start of that day.
    entry.date = FDate->date().startOfDay();
    entry.mass = FMass->value();
    // BDO takes the comment on one line.
    QString comment = MemoEditText(FComment).trimmed();
    comment.remove(QLatin1Char('\n'));
    comment.remove(QLatin1Char('\r'));
    entry.comment = comment;
    entry.zseie = Group;
}

// Masses are compared with a tolerance of half the last of four decimals: 1.0000 against 1.0001 is
// a change, while a rounding error of 0.0000001 is not. Dates are compared by day, comments
// without outer spaces, and groups by id, so another object for the same group is no change.
bool TBaseBdoKezElementFrame::EquipmentFieldsDiffer(const TNewKezZseieElement &entry) const
{
    return std::abs(FMass->value() - entry.mass) >= 0.00005 || FDate->date() != entry.date.date() ||
           MemoEditText(FComment).trimmed() != entry.comment.text().trimmed() || IdOf(Group) != IdOf(entry.zseie);
}

// Checks run in a fixed order and stop at the first failure, so the user sees one message at a
// time. The opening MarkError(nullptr) drops the mark of an earlier attempt. The result also
// depends on SaveLocally, which must therefore be set before the call.
bool TBaseBdoKezElementFrame::ValidateEquipmentFields()
{
    MarkError(nullptr);
    const auto refuse = [this](QWidget *control, const QString &message) {
        MarkError(control);
        MainServices().ShowInfo(message);
        return false;
    };
    // The field's range starts at 0, so zero is the only value left to refuse.
    if (FMass->value() == 0)
        return refuse(FMass, QStringLiteral("Masa musi być większa niż 0"));
    // Today's date passes; tomorrow's is refused.
    if (FDate->date() > QDate::currentDate())
        return refuse(FDate, QStringLiteral("Można wprowadzić tylko aktualną lub przeszłą datę"));
    const TNewKezZseieElementPtr entry = Bean();
    const TKezseiePtr card = entry ? entry->kezseie : nullptr;
    // A missing card counts as not synchronized. No field is marked because the obstacle is the
    // card and not something typed here, and a local save skips the test.
    if (!SaveLocally && !(card && card->bdo_synchronized))
        return refuse(nullptr,
                      QStringLiteral("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie"));
    if (!Group)
        return refuse(ZseieGB, QStringLiteral("Należy wybrać grupę ZSEiE"));
    return true;
}

// Saves the editor's entry locally or through BDO, then brings the fields and the card's list up
// to date. `fillCopy` is called without a test on the BDO route, so it must not be empty; a local
// save never calls it.
void TBaseBdoKezElementFrame::SaveEquipmentEntry(int elementType,
                                                 const std::function<void(TBdoKezZseieElement &)> &fillCopy)
{
    const TNewKezZseieElementPtr entry = Bean();
    // Read before saving, because an id given during the save would make a new entry look like a
    // changed one.
    const bool added = entry->Id == 0;
    const TKezseiePtr card = entry->kezseie;
    TActionResult sent;
    if (SaveLocally) {
        // A local save writes a copy that already exists but creates none. The status is set
        // before the entry is stored so that it is stored with it.
        if (entry->bdo_kez_zseie_element)
            ServiceInstance<TBdoKezBF>()->StoreBdoKezZseieElement(entry->bdo_kez_zseie_element);
        entry->entry_status = 1;
        ServiceInstance<TKezBF>()->StoreCollectedEntry(entry);
    } else {
        TBdoKezZseieElementPtr copy = entry->bdo_kez_zseie_element;
        // The element type is set only on a new copy; an existing one keeps the type it has.
        // Attaching the copy to the entry lets SaveAndSendEquipmentEntry reach it through the
        // entry, its only argument.
        if (!copy) {
            copy = std::make_shared<TBdoKezZseieElement>();
            copy->element_type = elementType;
            entry->bdo_kez_zseie_element = copy;
        }
        // The group id comes from the card, which maps the entry's group to it, so both are
        // needed. If either is missing the id is left empty.
        copy->kez_zseie_group_id = card && entry->zseie ? card->BdoGroupId(*entry->zseie) : QString();
        copy->date = entry->date.date();
        copy->mass = entry->mass;
        copy->additional_info = entry->comment.text();
        // Runs after the common values are set, so an editor can add its own values or replace any
        // of these.
        fillCopy(*copy);
        sent = BdoApiKezBFInstance().SaveAndSendEquipmentEntry(entry);
    }
    // Refreshed whatever the send returned, so a refused entry shows its resulting status as well.
    FBdoId->setText(entry->bdo_kez_zseie_element ? entry->bdo_kez_zseie_element->bdo_id : QString());
    ShowEntryStatusInEdit(entry->entry_status, FBdoStatus);
    // The card's list holds the list's bean: it takes the stored values.
    if (ListBean)
        *ListBean = *entry;
    Saved = true;
    // A new entry is now a stored one, so its group is locked at once, as ShowEquipmentFields does
    // for an entry with an id.
    ZseieGB->setEnabled(false);
    // The card gets its own list object when there is one, so it can recognise the entry. A new
    // entry without one is passed as the editor's bean.
    FinishEntrySave(ListBean ? ListBean : entry, added, SaveLocally ? nullptr : &sent);
}

void TBaseBdoKezElementFrame::ChooseZseieBtnClick()
{
    const TNewKezZseieElementPtr entry = Bean();
    AssignZseieChoiseStockCode(entry && entry->kezseie ? entry->kezseie->wastecode : nullptr);
    // Set before the frame opens, because the choice arrives later through this callback. The
    // picker is closed first in either case, and a null choice leaves Group as it was.
    ZseieChoiceCallback() = [this](const TZseiePtr &zseie) {
        MainServices().CloseChildFrame();
        if (!zseie)
            return;
        Group = zseie;
        ShowGroup();
        Changed();
    };
    MainServices().OpenChildFrame(fnZseieChoiseFrame);
}

// An entry may stand without a group while it is edited; ValidateEquipmentFields refuses it at the
// save.
void TBaseBdoKezElementFrame::ClearZseieClick()
{
    Group = nullptr;
    ShowGroup();
    Changed();
}

void TBaseBdoKezElementFrame::FSearchZseieLookupIndexSelect(const TBeanPtr &zseie)
{
    if (!zseie)
        return;
    // The unchecked cast holds because ResetEquipmentFields fills the search list from a
    // TZseieList alone.
    Group = std::static_pointer_cast<TZseie>(zseie);
    ShowGroup();
    // The label now shows the choice, so the search text is emptied for the next search.
    FSearchZseie->clear();
    Changed();
}
