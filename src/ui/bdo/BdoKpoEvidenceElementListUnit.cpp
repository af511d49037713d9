/*
 * Lists, proposes, edits and deletes the register entries tied to one transfer card, mixing three
 * entry types that are told apart by a kind tag on each row. The free helpers read a row by
 * casting its entry as the tag says, and the columns, the mass sum and the delete step build on
 * that tag. Fetching depends on the card's role: 0 reads the given entries, 2 the received ones,
 * and any other role leaves the list empty. Adding runs from a menu item through AddEntry, which
 * picks the editor and remembers the kind, to BeforeAdd, which builds a proposal with the mass
 * still unrecorded. After an add, edit or delete the frame is reset and then OnChange tells the
 * host.
 */
#include "BdoKpoEvidenceElementListUnit.h"

#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoKpoEvidenceListUnit.h"
#include "BeanEditUnit.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KezBFUnit.h"
#include "NumberFromToEditLinkUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// KEO and KEOK entries share this tag, as both are TNewKeoElement. What separates them is the
// entry's card or its BDO record, so code that needs the difference has to look there.
const QString kKeoKind = QStringLiteral("KEO_ELEMENT");
const QString kKezZseieKind = QStringLiteral("KEZ_ZSEIE_ELEMENT");
const QString kKezManagedKind = QStringLiteral("KEZ_MANAGED_ELEMENT");

// The cast is unchecked: T must be the type that row.Kind stands for, and Entry must not be null.
// Callers test Kind first.
template <typename T> const T &EntryOf(const TKpoEvidenceEntry &row)
{
    return static_cast<const T &>(*row.Entry);
}

// Codes are compared by Id, so two separate objects of one code match. If either side has no code
// the answer is false, which means a card without a code finds no register card.
bool OfCode(const TWasteCodePtr &code, const TBdoKpoBase &card)
{
    return code && card.wastecode && code->Id == card.wastecode->Id;
}

// A KEO_ELEMENT row without a card reads "KEO", since only a card marked communal gives "KEOK".
QString CardKindText(const TKpoEvidenceEntry &row)
{
    if (row.Kind == kKeoKind) {
        const TKeoPtr &card = EntryOf<TNewKeoElement>(row).keo;
        return card && card->communal ? QStringLiteral("KEOK") : QStringLiteral("KEO");
    }
    return row.Kind == kKezZseieKind ? QStringLiteral("KEZ") : QStringLiteral("KEZ Odpady");
}

QString CardNumberText(const TKpoEvidenceEntry &row)
{
    if (row.Kind == kKeoKind) {
        const TKeoPtr &card = EntryOf<TNewKeoElement>(row).keo;
        return card ? card->EffectiveNumber() : QString();
    }
    // Both KEZ kinds keep their card in a field of the same name, but the entry types differ, so
    // the tag has to choose the cast before the shared code below can go on.
    const TKezseiePtr &card = row.Kind == kKezZseieKind ? EntryOf<TNewKezZseieElement>(row).kezseie
                                                        : EntryOf<TNewKezManagedElement>(row).kezseie;
    return card ? card->EffectiveNumber() : QString();
}

int EntryState(const TKpoEvidenceEntry &row)
{
    if (row.Kind == kKeoKind)
        return EntryOf<TNewKeoElement>(row).entry_status;
    if (row.Kind == kKezZseieKind)
        return EntryOf<TNewKezZseieElement>(row).entry_status;
    return EntryOf<TNewKezManagedElement>(row).entry_status;
}

// Works for all the BDO record types because they name these fields alike. The mass must be the
// one put on the entry itself, so that entry and record start out equal; the date drops the time
// of acceptance.
template <typename Record> void FillCommonRecord(Record &record, const TBdoKpoPtr &card, double mass)
{
    record.kpo_id = card->bdo_id;
    record.bdo_kpo = card;
    record.mass = mass;
    record.date = card->accepted_date.date();
}

} // namespace

// The loop has no early exit, so a later match replaces an earlier one and the list's order
// decides. The result is null when no card passes both tests.
TKeoPtr LastKeoCardOfCode(int kind, const TBdoKpoBase &card, const std::function<bool(const TKeo &)> &accept)
{
    ReloadCachedList(kind);
    TKeoPtr found;
    for (const TKeoPtr &keo : CachedList<TKeo>(kind))
        if (OfCode(keo->wastecode, card) && accept(*keo))
            found = keo;
    return found;
}

// A KEO entry of a type other than 7, 9 or 10 counts as 0, so it takes nothing off the mass left
// to record.
double KpoEvidenceEntryMass(const TKpoEvidenceEntry &row)
{
    if (row.Kind == kKeoKind) {
        const auto &entry = EntryOf<TNewKeoElement>(row);
        switch (entry.type) {
        case 7:
            return entry.given_mass;
        case 9:
            return entry.received_mass;
        case 10:
            return entry.community_mass;
        default:
            return 0;
        }
    }
    if (row.Kind == kKezZseieKind)
        return EntryOf<TNewKezZseieElement>(row).mass;
    return EntryOf<TNewKezManagedElement>(row).given_mass;
}

// With a card mass of 5.0 and 3.5 listed, 1.5 is left. With 6.0 listed the difference is -1.0 and
// the result is 0, so a proposal does not start with a negative mass.
double KpoMassToRecord(const TBdoKpoBase &card, double listedMass)
{
    return std::max(0.0, card.EffectiveMass() - listedMass);
}

// Builds the objects in memory and saves nothing. Role 0 makes a giving entry and any other role a
// receiving one. For a KEO entry with 1.5 left to record, role 0 gives type 7, element_type 1 and
// given_type 1, while role 2 gives type 9, element_type 3 and collected_type 1.
TBeanPtr ProposeKpoEntry(const TBdoKpoPtr &card, TKpoEntryKind kind, double listedMass)
{
    const double mass = KpoMassToRecord(*card, listedMass);
    const bool sender = card->role == 0;
    const QDateTime date = card->accepted_date;
    if (kind == keKeo || kind == keKeok) {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->type = sender ? 7 : 9;
        entry->SetTypeMass(mass);
        entry->date = date;
        entry->entry_status = 1;
        entry->bdo_synchronized = false;
        (sender ? entry->given_card : entry->received_card) = card->number.text();
        if (kind == keKeo) {
            // An "ex" card is passed over even when it is the last of its code. If no other card
            // fits, the entry is left without a card.
            entry->keo = LastKeoCardOfCode(clkKeoCards, *card, [](const TKeo &keo) { return !keo.EffectiveIsEx(); });
            auto record = std::make_shared<TBdoKeoElement>();
            FillCommonRecord(*record, card, mass);
            record->card_number = card->number.text();
            record->element_type = sender ? 1 : 3;
            (sender ? record->given_type : record->collected_type) = 1;
            entry->bdo_keo_element = record;
        } else {
            ReloadCachedList(clkCommunalKeoCards2);
            auto record = std::make_shared<TBdoKeokElement>();
            FillCommonRecord(*record, card, mass);
            record->card_number = card->number.text();
            record->element_type = sender ? 1 : 3;
            // The type codes differ from the KEO branch, which uses 1 in both directions: here
            // giving is 2 and collecting is 3.
            if (sender)
                record->given_type = 2;
            else
                record->collected_type = 3;
            // Filling this field and leaving bdo_keo_element unset is what marks the entry as
            // KEOK. EditBeanBtnClick and DeleteBeanBtnClick choose the editor and the BDO service
            // by it.
            entry->bdo_keok_element = record;
        }
        return entry;
    }
    // The cards are read again before the lookup, whose result serves both the equipment and the
    // waste branch.
    ReloadCachedList(clkKezseieCards);
    const TKezseiePtr kez = LastKezCardOfCode(*card);
    if (kind == keKezZseie) {
        auto record = std::make_shared<TBdoKezZseieElement>();
        FillCommonRecord(*record, card, mass);
        record->card_number = card->number.text();
        // Only the giving side sets zseie_source. The codes of the record and of the entry are
        // separate: giving is element_type 1 on the record but type 3 on the entry, receiving is 0
        // and 2.
        if (sender) {
            record->element_type = 1;
            record->given_type = 1;
            record->zseie_source = 1;
        } else {
            record->element_type = 0;
            record->collected_type = 1;
        }
        auto entry = std::make_shared<TNewKezZseieElement>();
        entry->kezseie = kez;
        entry->type = sender ? 3 : 2;
        entry->mass = mass;
        entry->date = date;
        entry->entry_status = 1;
        entry->bdo_kez_zseie_element = record;
        entry->bdo_card_number = card->number.text();
        return entry;
    }
    // The role is not looked at here: a waste entry is made as a giving one. That fits the rest of
    // the frame, which offers and fetches waste entries only for role 0.
    auto record = std::make_shared<TBdoKezManagedElement>();
    FillCommonRecord(*record, card, mass);
    record->element_type = 1;
    record->wastecode = card->wastecode;
    auto entry = std::make_shared<TNewKezManagedElement>();
    entry->kezseie = kez;
    entry->type = 10;
    entry->given_mass = mass;
    // The waste code goes on both the entry and its record, unlike in the equipment branch, where
    // neither gets one here.
    entry->wastecode = card->wastecode;
    entry->date = date.date();
    entry->entry_status = 1;
    entry->bdo_kez_managed_element = record;
    return entry;
}

// ================================================================ the list (534)

TBdoKpoEvidenceElementListFrame::TBdoKpoEvidenceElementListFrame()
{
    AddMenu = AttachDropDownArrow(AddBeanBtn)->menu();
    // The kind is captured by value because the handler runs long after this helper has returned.
    const auto item = [this](const QString &caption, TKpoEntryKind kind) {
        QAction *action = AddMenu->addAction(caption);
        QObject::connect(action, &QAction::triggered, this,
                         [this, kind] { RunButtonHandler([=] { AddEntry(kind); }); });
        return action;
    };
    AddKeoBtn = item(QStringLiteral("Wpis na KEO"), keKeo);
    AddKeokBtn = item(QStringLiteral("Wpis na KEOK"), keKeok);
    AddKezZseieBtn = item(QStringLiteral("Wpis na KEZ - ZSEiE"), keKezZseie);
    AddKezWasteBtn = item(QStringLiteral("Wpis na KEZ - odpady"), keKezWaste);
}

// The KEO panel is just the starting choice; AddEntry and EditBeanBtnClick set the panel that
// suits the entry before an editor opens.
void TBdoKpoEvidenceElementListFrame::SetKpo(const TBdoKpoPtr &card)
{
    Kpo = card;
    SetEditorPanel(fnBdoKpoEvidenceKeoElementFrame);
}

void TBdoKpoEvidenceElementListFrame::InitColumns()
{
    using T = TKpoEvidenceEntry;
    // The cells are computed through the helpers above, since the three entry types have no common
    // fields for mass, card or state that a column could read directly.
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 45),
         NumberColumn<T>(QStringLiteral("Masa [Mg]"), 70, 4, [](const T &row) { return KpoEvidenceEntryMass(row); })
             .Filter(edCustom, [] { return FilterEditLinks().NumberFromTo; }),
         TextColumn<T>(QStringLiteral("Rodzaj karty"), 100, [](const T &row) { return CardKindText(row); })
             .Filter(edCustom, [] { return FilterEditLinks().CheckList; }),
         TextColumn<T>(QStringLiteral("Nr karty"), 150, [](const T &row) { return CardNumberText(row); }),
         TextColumn<T>(QStringLiteral("Status"), 150, [](const T &row) {
             return EntryStatusCodeCaption(EntryState(row));
         }).Filter(edCustom, [] { return FilterEditLinks().CheckList; })});
}

void TBdoKpoEvidenceElementListFrame::FetchBeans()
{
    Beans.clear();
    // Beans is already cleared at this point, so a missing card or another role shows an empty
    // list instead of the previous card's rows.
    if (!Kpo || (Kpo->role != 0 && Kpo->role != 2))
        return;
    const bool sender = Kpo->role == 0;
    // Has to come before the searches below, or the entries would be tied to cards from an
    // outdated list.
    ReloadEntryCardLists();
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    for (const TNewKeoElementPtr &entry :
         sender ? keo.FindTransferEntriesOfKpo(Kpo->bdo_id) : keo.FindCollectedEntriesOfKpo(Kpo->bdo_id))
        AddListedEntry(kKeoKind, entry);
    TKezBF &kez = *ServiceInstance<TKezBF>();
    for (const TNewKezZseieElementPtr &entry : sender ? kez.FindTransferredCollectedEntriesOfKpo(Kpo->bdo_id)
                                                      : kez.FindReceivedCollectedEntriesOfKpo(Kpo->bdo_id))
        AddListedEntry(kKezZseieKind, entry);
    // The receiving side has no search for waste entries, so its list holds only KEO, KEOK and
    // equipment rows.
    if (sender)
        for (const TNewKezManagedElementPtr &entry : kez.FindTransferredManagedEntriesOfKpo(Kpo->bdo_id))
            AddListedEntry(kKezManagedKind, entry);
}

void TBdoKpoEvidenceElementListFrame::ReloadEntryCardLists()
{
    // The entries take their cards from the lists, which show a linked card by its BDO number.
    for (const int kind : {clkKeoCards, clkCommunalKeoCards2, clkKezseieCards})
        ReloadCachedList(kind);
}

void TBdoKpoEvidenceElementListFrame::AddListedEntry(const QString &kind, const TBeanPtr &entry)
{
    auto row = std::make_shared<TKpoEvidenceEntry>();
    // The size is taken before the row is appended, so ids run from 1: after two KEO entries the
    // first equipment entry gets 3. An id holds only until the next fetch and must not be used as
    // the entry's database id.
    row->Id = int(Beans.size()) + 1;
    row->Kind = kind;
    row->Entry = entry;
    Beans.push_back(row);
}

void TBdoKpoEvidenceElementListFrame::ResetFrame()
{
    TBeanListFrameOf<TKpoEvidenceEntry>::ResetFrame();
    // Visibility is set again on each reset because the role may change with the card given to
    // SetKpo.
    AddKezWasteBtn->setVisible(Kpo && Kpo->role == 0);
}

QString TBdoKpoEvidenceElementListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć wpis na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć wpis w ewidencji?");
    default:
        return QStringLiteral("Wpis został usunięty");
    }
}

// An empty list gives 0, so the first proposal takes the card's whole mass.
double TBdoKpoEvidenceElementListFrame::ListedMass() const
{
    double mass = 0;
    for (const TKpoEvidenceEntryPtr &row : Beans)
        mass += KpoEvidenceEntryMass(*row);
    return mass;
}

void TBdoKpoEvidenceElementListFrame::AddBeanBtnClick()
{
    // "Dodaj" only opens its menu.
    AddMenu->popup(AddBeanBtn->mapToGlobal(QPoint(0, AddBeanBtn->height())));
}

void TBdoKpoEvidenceElementListFrame::AddEntry(TKpoEntryKind kind)
{
    // Indexed by TKpoEntryKind, so the order here must follow the enum, as must the kinds table in
    // BeforeAdd.
    static constexpr int editors[] = {fnBdoKpoEvidenceKeoElementFrame, fnBdoKpoEvidenceKeokElementFrame,
                                      fnBdoKpoEvidenceKezZseieElementFrame, fnBdoKpoEvidenceKezWasteElementFrame};
    m_addKind = kind;
    SetEditorPanel(editors[kind]);
    // The kind and the panel must be set before this call, as BeforeAdd reads m_addKind. The base
    // method is named explicitly because this class's own AddBeanBtnClick would just open the menu
    // again.
    TBeanListFrameOf<TKpoEvidenceEntry>::AddBeanBtnClick();
}

// The proposal is wrapped in a row like a listed entry, so OpenEditor can unwrap both alike. The
// row is not added to Beans and so does not count in ListedMass. With a card mass of 10 and rows
// of 4 and 2.5, the proposal gets 3.5.
void TBdoKpoEvidenceElementListFrame::BeforeAdd()
{
    SelectedBean.reset();
    if (!Kpo)
        return;
    auto row = std::make_shared<TKpoEvidenceEntry>();
    static const QString kinds[] = {kKeoKind, kKeoKind, kKezZseieKind, kKezManagedKind};
    row->Kind = kinds[m_addKind];
    row->Entry = ProposeKpoEntry(Kpo, m_addKind, ListedMass());
    SelectedBean = row;
}

void TBdoKpoEvidenceElementListFrame::EditBeanBtnClick()
{
    if (const TKpoEvidenceEntryPtr row = std::static_pointer_cast<TKpoEvidenceEntry>(ListBeanWithId(SelectedId))) {
        // The tag cannot tell KEO from KEOK, so the BDO record decides: without bdo_keo_element
        // the KEOK panel is used. When no row has the selected id, the panel stays as it was.
        if (row->Kind == kKeoKind)
            SetEditorPanel(EntryOf<TNewKeoElement>(*row).bdo_keo_element ? fnBdoKpoEvidenceKeoElementFrame
                                                                         : fnBdoKpoEvidenceKeokElementFrame);
        else
            SetEditorPanel(row->Kind == kKezZseieKind ? fnBdoKpoEvidenceKezZseieElementFrame
                                                      : fnBdoKpoEvidenceKezWasteElementFrame);
    }
    TBeanListFrameOf<TKpoEvidenceEntry>::EditBeanBtnClick();
}

// The bean must be a row of this list, as the cast is unchecked. A null row is passed on as a null
// entry.
void TBdoKpoEvidenceElementListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    // The editors edit the entry itself.
    const auto row = std::static_pointer_cast<TKpoEvidenceEntry>(bean);
    TBeanListFrameOf<TKpoEvidenceEntry>::OpenEditor(row ? row->Entry : nullptr, replace);
}

void TBdoKpoEvidenceElementListFrame::AfterAdd()
{
    // The reset comes before OnChange, so the host's handler runs against the list as it stands
    // after the reset. OnChange may be unset.
    ResetFrame();
    if (OnChange)
        OnChange();
}

void TBdoKpoEvidenceElementListFrame::AfterEdit()
{
    ResetFrame();
    if (OnChange)
        OnChange();
}

void TBdoKpoEvidenceElementListFrame::AfterDelete()
{
    ResetFrame();
    if (OnChange)
        OnChange();
}

void TBdoKpoEvidenceElementListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TKpoEvidenceEntryPtr row = Selected();
    if (!row || MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    // Stays true for entries not synchronized with BDO, which are deleted locally. A synchronized
    // entry is removed through the BDO service of its kind, and that call's Success decides how
    // the method ends.
    bool removed = true;
    if (row->Kind == kKezZseieKind) {
        const auto entry = std::static_pointer_cast<TNewKezZseieElement>(row->Entry);
        if (entry->bdo_synchronized)
            removed = BdoApiKezBFInstance().RemoveEquipmentEntry(entry).Success;
        else
            ServiceInstance<TKezBF>()->DeleteCollectedEntry(*entry);
    } else if (row->Kind == kKezManagedKind) {
        const auto entry = std::static_pointer_cast<TNewKezManagedElement>(row->Entry);
        if (entry->bdo_synchronized)
            removed = BdoApiKezBFInstance().RemoveWasteEntry(entry).Success;
        else
            ServiceInstance<TKezBF>()->DeleteManagedEntry(*entry);
    } else {
        const auto entry = std::static_pointer_cast<TNewKeoElement>(row->Entry);
        // Synchronization is tested first, so a local entry is deleted the same way for KEO and
        // KEOK. Only a synchronized one needs its BDO record to choose between the two services.
        if (!entry->bdo_synchronized)
            ServiceInstance<TKeoBF>()->DeleteKeoElement(*entry);
        else if (entry->bdo_keo_element)
            removed = BdoApiKeoBFInstance().RemoveEntry(entry).Success;
        else
            removed = BdoApiKeokBFInstance().RemoveEntry(entry).Success;
    }
    // A failed removal ends here without the success message and without OnChange, so the host is
    // not told of a deletion.
    if (!removed) {
        // The entry shows its new BDO state.
        ResetFrame();
        return;
    }
    MainServices().ShowToast(GetListMessage(2));
    AfterDelete();
}
