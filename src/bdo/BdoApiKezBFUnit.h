#pragma once

#include "ActionResultUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QString>
#include <memory>
#include <vector>

class TBdoRestKez;
struct TBdoEntryLookup;
struct TBdoKezSearchDTO;
struct TKezElementSearchParam;

// The BDO facade of the cards of waste electrical and electronic equipment
// (KEZSEiE): the department's cards of the year downloaded into the mirror
// and a local card created in BDO (BdoApiKezBFUnit.cpp); an equipment or
// waste entry sent or removed, and a KPO card's parts recorded on the card
// of its waste code (BdoApiKezEntriesUnit.cpp); a card's entries downloaded
// group card by group card (BdoApiKezSyncUnit.cpp). The entries' states move
// by the rules of BdoEntryStateUnit.h.
class TBdoApiKezBF
{
public:
    TBdoApiKezBF();
    ~TBdoApiKezBF();
    TBdoApiKezBF(const TBdoApiKezBF &) = delete;
    TBdoApiKezBF &operator=(const TBdoApiKezBF &) = delete;

    TBdoRestKez &Rest() { return *m_rest; }

    // ================================================================ cards

    using TKezCardItems = std::vector<std::shared_ptr<TBdoKezSearchDTO>>;

    // The current department's cards of the current year ("YYYY/KEZS" in the
    // number) into the mirror and into `list` (emptied first): new ones
    // stored, stored ones taking BDO's values when they differ. A search or
    // a card that cannot be read makes the result false with its text (the
    // cards read before it are stored). No token: false without a text.
    TActionResult SyncKezCardsWithBdo(TBdoKezList &list);
    // Creates the local card in BDO with its seven group cards (sent once)
    // and links it: the new mirror with the group cards' ids and the card in
    // one write. BDO is asked first: a card of the period's year and the
    // waste code that no local card is linked to (one a lost answer left
    // there) is linked with its group cards instead. A failed create, or a
    // search that cannot be read, changes nothing.
    bool CreateKezInBdo(const TKezseiePtr &card);

    // The card search, page 1 read once and the later pages again up to 5
    // more times all together; false with the text when a page cannot be
    // read.
    bool SearchAllKezCards(const QString &token, TKezCardItems &items, QString &errorText);
    // BDO's card of the id (read again up to 5 more times); nil when it
    // cannot be had.
    TBdoKezPtr DownloadKezCard(const QString &bdoId, const QString &token);
    // The items' cards in order (each read again up to 5 more times), as
    // mirrors of the current period; false with the text at the first that
    // cannot be had, the cards before it kept.
    bool FetchKezCards(const TKezCardItems &items, const QString &token, TBdoKezList &cards, QString &errorText);
    // Compares the ids of all six equipment groups' cards too.
    static bool KezDiffers(const TBdoKez &stored, const TBdoKez &downloaded);
    static void CopyKezFields(TBdoKez &stored, const TBdoKez &downloaded);
    // A new mirror of the local card, of the current company, period and the
    // card's department, without the "ex" mark.
    static TBdoKezPtr BdoKezFromKezseie(const TKezseie &card);

    // ================================================================ entries

    // Stores the entry's BDO copy, then the entry, and creates it in BDO (no
    // BDO id) or updates it, each sent once; the entry's state and link flag
    // record the outcome, which Message tells in BDO's words on failure. An
    // element type no request serves is refused before anything is stored or
    // sent.
    TActionResult SaveAndSendEquipmentEntry(const TNewKezZseieElementPtr &entry);
    TActionResult SaveAndSendWasteEntry(const TNewKezManagedElementPtr &entry);
    // Deletes the entry in BDO and then here, by the removal rule: a delete
    // that failed is followed by an update, and only "not found" there proves
    // the entry gone from BDO. No text.
    TActionResult RemoveEquipmentEntry(const TNewKezZseieElementPtr &entry);
    TActionResult RemoveWasteEntry(const TNewKezManagedElementPtr &entry);
    // With `byParts`, a KPO card's parts recorded on the first KEZSEiE card of
    // its waste code (current department and period): one equipment entry a
    // part, received (2) for the receiver's card, handed over (3) for the
    // sender's, dated with the card's confirmation, its part holding the
    // card's BDO id; locally only, with the card's recorded mass, each in one
    // write. A carrier's card records nothing. Without a card of the waste
    // code nothing is stored: "Nie znaleziono KEZSEiE o kodzie odpadu ...".
    void AddKpoPartsToKez(const TBdoKpoPtr &kpo, bool byParts);
    // The first KEZSEiE card of the current department and period with the
    // KPO card's waste code; nil when none has it.
    TKezseiePtr FindKezCardForKpo(const TBdoKpo &kpo);

    // The requests with the token of the current department, by the element
    // type (equipment: 0 collecting, 1 to 4 management; waste: 0 generated,
    // 1 handed over); without a token code 0 and nothing is sent, another
    // type answers code 8.
    TBdoResponse CreateEquipmentEntryInBdo(TBdoKezZseieElement &entry);
    TBdoResponse UpdateEquipmentEntryInBdo(const TBdoKezZseieElement &entry);
    TBdoResponse DeleteEquipmentEntryInBdo(const TBdoKezZseieElement &entry);
    TBdoResponse CreateWasteEntryInBdo(TBdoKezManagedElement &entry);
    TBdoResponse UpdateWasteEntryInBdo(const TBdoKezManagedElement &entry);
    TBdoResponse DeleteWasteEntryInBdo(const TBdoKezManagedElement &entry);

    // ================================================================ entry download

    // Brings the entries of one linked card in line with BDO, for each of
    // param.Groups its group card, kind by kind (equipment collected, handed
    // over, own management; waste generated, handed over on a KPO card), with
    // the options and progress of the parameters; the outcome is in param.Log
    // and the database. `list` is emptied. Without a token nothing is done.
    void SyncKezEntriesWithBdo(TKezElementSearchParam &param, TBdoKezZseieElementList &list);

    // The BDO copies compared and copied by the download.
    static bool BdoEquipmentEntryDiffers(const TBdoKezZseieElement &stored, const TBdoKezZseieElement &downloaded);
    static void CopyBdoEquipmentEntryFields(TBdoKezZseieElement &stored, const TBdoKezZseieElement &downloaded);
    static bool BdoWasteEntryDiffers(const TBdoKezManagedElement &stored, const TBdoKezManagedElement &downloaded);
    static void CopyBdoWasteEntryFields(TBdoKezManagedElement &stored, const TBdoKezManagedElement &downloaded);
    // The local entry refreshed from its BDO copy, and a new local entry of
    // a downloaded copy in the equipment group (false for a copy the program
    // has no local entry of: recycled equipment, a way without a type).
    static void UpdateEquipmentEntryFromBdo(TNewKezZseieElement &entry, const TBdoKezZseieElement &bdo);
    static bool NewEquipmentEntryFromBdo(TNewKezZseieElement &entry, const TBdoKezZseieElementPtr &bdo,
                                         const TKezseiePtr &card, const TZseiePtr &group);
    static void UpdateWasteEntryFromBdo(TNewKezManagedElement &entry, const TBdoKezManagedElement &bdo);
    static void NewWasteEntryFromBdo(TNewKezManagedElement &entry, const TBdoKezManagedElementPtr &bdo,
                                     const TKezseiePtr &card, const TZseiePtr &group);
    // A local entry never sent pairs with a downloaded copy of its kind (0
    // collected, 1 handed over, 2 own management); one made from a KPO card's
    // parts only with a copy of that card.
    static bool MatchesBdoEquipmentEntry(const TNewKezZseieElement &candidate, const TBdoKezZseieElement &downloaded,
                                         int kind);
    static bool MatchesBdoWasteEntry(const TNewKezManagedElement &candidate, const TBdoKezManagedElement &downloaded);
    // The entry BDO made of the entry's create whose answer was lost, among
    // the group card's entries of its kind no local entry links to.
    TBdoEntryLookup FindEquipmentEntryOfUnansweredCreate(const TNewKezZseieElement &entry);
    TBdoEntryLookup FindWasteEntryOfUnansweredCreate(const TNewKezManagedElement &entry);
    // The BDO copy a local equipment entry without one stands for.
    static TBdoKezZseieElementPtr BdoEquipmentEntryFromLocal(const TNewKezZseieElement &entry);

private:
    std::unique_ptr<TBdoRestKez> m_rest;
};

// The program's one KEZSEiE facade.
TBdoApiKezBF &BdoApiKezBFInstance();
