/*
 * Edits the entry for equipment taken from a transfer card and put on a KEZSEiE card, either
 * received or handed over. Cards are offered by the waste code, since the entry takes its code
 * from its card. ValidateMore insists on an equipment group, and FillEntry then writes mass, group
 * and source to the entry and to a copy of its BDO record. The free functions at the top load,
 * name and check things for the KEZSEiE editors in general.
 */
#include "BdoKpoEvidenceKezZseieElementUnit.h"

#include "BdoApiKezBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BdoKezDBUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KezDBUnit.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPlainTextEdit>

TBeanList KezseieCardsOfCode(const TWasteCode *code)
{
    // The cache is reloaded on each call, so cards added or changed since the last one are on
    // offer.
    ReloadCachedList(clkKezseieCards);
    // With a null code all cards pass; with a code given, a card that has no waste code is left
    // out.
    TBeanList cards;
    for (const TKezseiePtr &card : CachedList<TKezseie>(clkKezseieCards))
        if (!code || (card->wastecode && card->wastecode->Id == code->Id))
            cards.push_back(card);
    return cards;
}

QString KezseieCardText(const TBean &card)
{
    return static_cast<const TKezseie &>(card).EffectiveNumber();
}

bool KezZseieChosen(const TZseiePtr &zseie)
{
    // Tells the user what is missing before returning false, so callers need no message of their
    // own.
    if (zseie)
        return true;
    MainServices().ShowInfo(QStringLiteral("Należy wybrać grupę ZSEiE"));
    return false;
}

TBdoKpoEvidenceKezZseieElementFrame::TBdoKpoEvidenceKezZseieElementFrame()
    : TBdoKpoEntryFrame<TNewKezZseieElement>(QStringLiteral("KEZSEiE"), QStringLiteral("Data"))
{
    LockZseieOnSave = true;
    AddEntryFields();
    // Only a save writes the choice: it is no change of its own.
    FZseieSource = NewRadioGroup(
        FieldsPanel, {QStringLiteral("innego zbierającego zużyty sprzęt"), QStringLiteral("użytkownika sprzętu")},
        [] {});
    AddFieldRow(QStringLiteral("Przyjęte od*"), RadioGroupBox(FZseieSource), false);
    resize(560, 600);
}

void TBdoKpoEvidenceKezZseieElementFrame::LoadStoredEntry(TNewKezZseieElement &entry)
{
    if (entry.bdo_kez_zseie_element && entry.bdo_kez_zseie_element->Id > 0)
        ServiceInstance<TBdoKezBF>()->LoadBdoKezZseieElement(*entry.bdo_kez_zseie_element);
}

TTransferCardFacts TBdoKpoEvidenceKezZseieElementFrame::TransferCardOf(const TNewKezZseieElement &entry) const
{
    return FactsOfKpo(entry.bdo_kez_zseie_element ? entry.bdo_kez_zseie_element->bdo_kpo : nullptr);
}

TBeanPtr TBdoKpoEvidenceKezZseieElementFrame::CardOf(const TNewKezZseieElement &entry) const
{
    return entry.kezseie;
}

TWasteCodePtr TBdoKpoEvidenceKezZseieElementFrame::StoredWasteCode(const TNewKezZseieElement &entry) const
{
    // The code is the card's, so an entry without a card has none.
    return entry.kezseie ? entry.kezseie->wastecode : nullptr;
}

double TBdoKpoEvidenceKezZseieElementFrame::RecordMass(const TNewKezZseieElement &entry) const
{
    return entry.bdo_kez_zseie_element ? entry.bdo_kez_zseie_element->mass : 0;
}

QString TBdoKpoEvidenceKezZseieElementFrame::RecordInfo(const TNewKezZseieElement &entry) const
{
    return entry.bdo_kez_zseie_element ? QString(entry.bdo_kez_zseie_element->additional_info) : QString();
}

QString TBdoKpoEvidenceKezZseieElementFrame::RecordBdoId(const TNewKezZseieElement &entry) const
{
    return entry.bdo_kez_zseie_element ? entry.bdo_kez_zseie_element->bdo_id : QString();
}

TZseiePtr TBdoKpoEvidenceKezZseieElementFrame::EntryZseie(const TNewKezZseieElement &entry) const
{
    return entry.zseie;
}

void TBdoKpoEvidenceKezZseieElementFrame::ShowEntry(const TNewKezZseieElement &entry)
{
    CaptionLabel->setText(entry.type == 2 ? QStringLiteral("Przejęte Kpo na KEZ(ZSEiE)")
                                          : QStringLiteral("Przekazane Kpo na KEZ(ZSEiE)"));
    SetRadioGroupValue(FZseieSource, entry.zseie_type);
    // The caption goes by the entry's type, but this row goes by the role on the transfer card:
    // only with Role 2 is the source asked for.
    SetFieldVisible(RadioGroupBox(FZseieSource), Transfer.Role == 2);
}

TBeanList TBdoKpoEvidenceKezZseieElementFrame::OfferedCards()
{
    // The check cannot be dropped: a null code would make KezseieCardsOfCode return every card.
    return WasteCode ? KezseieCardsOfCode(WasteCode.get()) : TBeanList();
}

QString TBdoKpoEvidenceKezZseieElementFrame::CardText(const TBean &card) const
{
    return KezseieCardText(card);
}

bool TBdoKpoEvidenceKezZseieElementFrame::CardLinked(const TBean &card) const
{
    return static_cast<const TKezseie &>(card).bdo_synchronized;
}

void TBdoKpoEvidenceKezZseieElementFrame::WasteCodeShown()
{
    ZseieGB->setEnabled(WastecodeGB->isEnabled());
}

bool TBdoKpoEvidenceKezZseieElementFrame::ValidateMore()
{
    return KezZseieChosen(Zseie);
}

void TBdoKpoEvidenceKezZseieElementFrame::FillEntry(TNewKezZseieElement &entry, const TBeanPtr &card)
{
    // An entry already stored keeps its card, whatever is selected.
    if (entry.Id <= 0)
        entry.kezseie = std::static_pointer_cast<TKezseie>(card);
    const double mass = NumberEditValue(FMass);
    entry.mass = mass;
    entry.zseie = Zseie;
    // Written also when the choice is hidden (a sender's entry keeps its own).
    entry.zseie_type = std::max(0, RadioGroupValue(FZseieSource));
    // A copy is edited, so the record the entry held before stays unchanged for anyone else who
    // still points to it.
    auto record = entry.bdo_kez_zseie_element ? std::make_shared<TBdoKezZseieElement>(*entry.bdo_kez_zseie_element)
                                              : std::make_shared<TBdoKezZseieElement>();
    record->mass = mass;
    record->additional_info = MemoEditText(FAdditionalInfo);
    record->kez_zseie_group_id = entry.kezseie && Zseie ? entry.kezseie->BdoGroupId(*Zseie) : QString();
    // The entry's value is reused so both agree; std::max has already turned a negative one, such
    // as -1, into 0.
    record->zseie_source = entry.zseie_type;
    entry.bdo_kez_zseie_element = record;
}

void TBdoKpoEvidenceKezZseieElementFrame::StoreLocally(const TNewKezZseieElementPtr &entry)
{
    RunInWriteTransaction([&] {
        // Record and entry are written in one transaction, so that neither is left without the
        // other.
        TBdoKezDB().StoreBdoKezZseieElement(entry->bdo_kez_zseie_element);
        TKezDB().StoreCollectedEntry(entry);
    });
}

TActionResult TBdoKpoEvidenceKezZseieElementFrame::Send(const TNewKezZseieElementPtr &entry)
{
    return BdoApiKezBFInstance().SaveAndSendEquipmentEntry(entry);
}
