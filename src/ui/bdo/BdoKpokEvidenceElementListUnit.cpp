/*
 * Proposes and lists the register entries made from one communal transfer card. SetKpok fixes the
 * card first; its role and mode then decide which entries FetchBeans reads, what an added entry
 * looks like and which editor opens. An addition runs from AddEntry, which notes the kind and sets
 * the editor, to BeforeAdd, which wraps the proposal of ProposeKpokEntry in a list row. The row's
 * kind string travels with the entry and later tells which type the entry has.
 */
#include "BdoKpokEvidenceElementListUnit.h"

#include "BdoKpoEvidenceListUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "KezBFUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kKpokKeoKind = QStringLiteral("KEO_ELEMENT");
const QString kKpokKezZseieKind = QStringLiteral("KEZ_ZSEIE_ELEMENT");

// Serves the three BDO record types alike, so each must have these four fields. The card is linked
// both by id and by pointer: FetchBeans finds entries by the id, while the editors read the card
// through the pointer.
template <typename Record> void FillKpokRecord(Record &record, const TBdoKpokPtr &card, double mass)
{
    record.kpok_id = card->bdo_id;
    record.bdo_kpok = card;
    record.mass = mass;
    record.date = card->accepted_date.date();
}

// Role and mode pick the codes. On a KEOK card a sender's mode 0 gives type 10 with element_type
// 0, a sender's other mode gives type 7 with element_type 1, and any other role gives type 9 with
// element_type 3.
TBeanPtr ProposeKeoEntry(const TBdoKpokPtr &card, bool communal, double mass)
{
    const bool sender = card->role == 0;
    const bool receive = sender && card->mode == 0;
    auto entry = std::make_shared<TNewKeoElement>();
    entry->type = receive ? 10 : sender ? 7 : 9;
    entry->SetTypeMass(mass);
    entry->date = card->accepted_date;
    entry->entry_status = 1;
    entry->bdo_synchronized = false;
    (sender ? entry->given_card : entry->received_card) = card->number.text();
    // Just one of the two record pointers gets filled, bdo_keo_element here or bdo_keok_element
    // below. EditBeanBtnClick relies on that to tell a KEO entry from a KEOK one, as both share
    // one kind string.
    if (!communal) {
        entry->keo = LastKeoCardOfCode(clkKeoCards, *card, [](const TKeo &keo) { return !keo.EffectiveIsEx(); });
        auto record = std::make_shared<TBdoKeoElement>();
        FillKpokRecord(*record, card, mass);
        record->card_number = card->number.text();
        record->element_type = sender ? 1 : 3;
        (sender ? record->given_type : record->collected_type) = sender ? 5 : 4;
        entry->bdo_keo_element = record;
        return entry;
    }
    const TCommunePtr &commune = card->commune;
    if (commune)
        entry->keo = LastKeoCardOfCode(clkCommunalKeoCards2, *card, [&commune](const TKeo &keo) {
            return keo.commune && keo.commune->Id == commune->Id && !keo.EffectiveIsEx();
        });
    auto record = std::make_shared<TBdoKeokElement>();
    FillKpokRecord(*record, card, mass);
    record->card_number = card->number.text();
    record->element_type = receive ? 0 : sender ? 1 : 3;
    // A receive card's record gets neither a given nor a collected type; its element_type 0 stands
    // alone.
    if (!receive)
        (sender ? record->given_type : record->collected_type) = 1;
    entry->bdo_keok_element = record;
    return entry;
}

} // namespace

// The mass is worked out once from the card and the mass already listed, then goes into both the
// entry and its BDO record, so the two start equal.
TBeanPtr ProposeKpokEntry(const TBdoKpokPtr &card, TKpoEntryKind kind, double listedMass)
{
    const double mass = KpoMassToRecord(*card, listedMass);
    if (kind != keKezZseie)
        return ProposeKeoEntry(card, kind == keKeok, mass);
    const bool sender = card->role == 0;
    auto record = std::make_shared<TBdoKezZseieElement>();
    FillKpokRecord(*record, card, mass);
    if (sender) {
        record->element_type = 1;
        record->given_type = 2;
        record->zseie_source = 1;
    } else {
        record->element_type = 0;
        record->collected_type = 3;
    }
    auto entry = std::make_shared<TNewKezZseieElement>();
    // Reloaded ahead of the lookup, so that the proposed card comes from the current list.
    ReloadCachedList(clkKezseieCards);
    entry->kezseie = LastKezCardOfCode(*card);
    // These type numbers are the KEZ register's own: 3 for a sender and 2 otherwise, where a KEO
    // entry has 7 and 9. The KEZSEiE editor translates them for its header.
    entry->type = sender ? 3 : 2;
    entry->mass = mass;
    entry->date = card->accepted_date;
    entry->entry_status = 1;
    entry->bdo_kez_zseie_element = record;
    entry->bdo_card_number = card->number.text();
    return entry;
}

// ================================================================ the list (535)

TBdoKpokEvidenceElementListFrame::TBdoKpokEvidenceElementListFrame()
{
    // Null when the menu's parent is not a tool button, which is why SetKpok tests it before use.
    AddArrow = qobject_cast<QToolButton *>(AddMenu->parent());
    // "Wpis na KEOK" first, the equipment as one kind; no KEZSEiE waste.
    AddMenu->removeAction(AddKeokBtn);
    AddMenu->insertAction(AddKeoBtn, AddKeokBtn);
    AddKezZseieBtn->setText(QStringLiteral("Wpis na KEZ"));
    AddKezWasteBtn->setVisible(false);
}

// False without a card as well, so callers may ask before SetKpok and then take the path of an
// ordinary transfer.
bool TBdoKpokEvidenceElementListFrame::ReceiveCard() const
{
    return Kpok && Kpok->role == 0 && Kpok->mode == 0;
}

// Only remembers the card and prepares the frame; the entries are read by FetchBeans. The panel
// set here is a starting one, as AddEntry and EditBeanBtnClick choose again for each entry.
void TBdoKpokEvidenceElementListFrame::SetKpok(const TBdoKpokPtr &card)
{
    Kpok = card;
    SetEditorPanel(ReceiveCard() ? fnBdoKpokEvidenceKeokReceivedFrame : fnBdoKpokEvidenceKeoElementFrame);
    // A receive card has one kind of entry: "Dodaj" opens its editor at once.
    if (AddArrow)
        AddArrow->setVisible(!ReceiveCard());
}

void TBdoKpokEvidenceElementListFrame::FetchBeans()
{
    Beans.clear();
    // Entries are read for the roles 0 and 2 alone; without a card or with another role the list
    // stays empty.
    if (!Kpok || (Kpok->role != 0 && Kpok->role != 2))
        return;
    ReloadEntryCardLists();
    const QString &id = Kpok->bdo_id;
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    const TNewKeoElementList entries = ReceiveCard()     ? keo.FindGeneratedEntriesOfKpok(id)
                                       : Kpok->role == 0 ? keo.FindTransferEntriesOfKpok(id)
                                                         : keo.FindCollectedEntriesOfKpok(id);
    for (const TNewKeoElementPtr &entry : entries)
        AddListedEntry(kKpokKeoKind, entry);
    // A receive card goes on KEOK only, so no KEZSEiE entries are looked up for it.
    if (ReceiveCard())
        return;
    TKezBF &kez = *ServiceInstance<TKezBF>();
    for (const TNewKezZseieElementPtr &entry :
         Kpok->role == 0 ? kez.FindTransferredCollectedEntriesOfKpok(id) : kez.FindReceivedCollectedEntriesOfKpok(id))
        AddListedEntry(kKpokKezZseieKind, entry);
}

void TBdoKpokEvidenceElementListFrame::ResetFrame()
{
    TBdoKpoEvidenceElementListFrame::ResetFrame();
    // Hidden again after the base reset, so the button stays out whatever that reset does to it.
    AddKezWasteBtn->setVisible(false);
}

void TBdoKpokEvidenceElementListFrame::AddBeanBtnClick()
{
    if (ReceiveCard())
        AddEntry(keKeok);
    else
        TBdoKpoEvidenceElementListFrame::AddBeanBtnClick();
}

// The kind must be stored before the base click handler runs, since BeforeAdd builds the proposal
// from it. The handler is named with its class on purpose: a plain call would reach this class's
// AddBeanBtnClick, which for a receive card calls AddEntry again without end.
void TBdoKpokEvidenceElementListFrame::AddEntry(TKpoEntryKind kind)
{
    int editor = fnBdoKpokEvidenceKezZseieElementFrame;
    if (kind == keKeok)
        editor = ReceiveCard() ? fnBdoKpokEvidenceKeokReceivedFrame : fnBdoKpokEvidenceKeokElementFrame;
    else if (kind == keKeo)
        editor = fnBdoKpokEvidenceKeoElementFrame;
    m_addKind = kind;
    SetEditorPanel(editor);
    TBeanListFrameOf<TKpoEvidenceEntry>::AddBeanBtnClick();
}

void TBdoKpokEvidenceElementListFrame::BeforeAdd()
{
    // Cleared first, so without a card no earlier selection is taken for the new entry.
    SelectedBean.reset();
    if (!Kpok)
        return;
    auto row = std::make_shared<TKpoEvidenceEntry>();
    row->Kind = m_addKind == keKezZseie ? kKpokKezZseieKind : kKpokKeoKind;
    row->Entry = ProposeKpokEntry(Kpok, m_addKind, ListedMass());
    SelectedBean = row;
}

void TBdoKpokEvidenceElementListFrame::EditBeanBtnClick()
{
    if (const TKpoEvidenceEntryPtr row = std::static_pointer_cast<TKpoEvidenceEntry>(ListBeanWithId(SelectedId))) {
        // The kind has to be tested before the cast, because Entry is held as a plain bean and
        // only the kind string tells its real type. With no selected row the panel stays as it was
        // and the base handler decides.
        if (row->Kind == kKpokKeoKind)
            SetEditorPanel(static_cast<const TNewKeoElement &>(*row->Entry).bdo_keo_element
                               ? fnBdoKpokEvidenceKeoElementFrame
                               : fnBdoKpokEvidenceKeokElementFrame);
        else
            SetEditorPanel(fnBdoKpokEvidenceKezZseieElementFrame);
    }
    // Past the KPO list's choice of its own editors.
    TBeanListFrameOf<TKpoEvidenceEntry>::EditBeanBtnClick();
}
