#pragma once

#include "ActionResultUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QString>
#include <memory>
#include <vector>

class TBdoRestKeok;
struct TBdoEntryLookup;
struct TBdoKeokSearchDTO;
struct TKeoElementSearchParam;

// The BDO facade of the communal waste record cards (KEOK): the cards of the
// department's year in the local mirror, one card refreshed, created, updated
// and verified against BDO (BdoApiKeokBFUnit.cpp); an entry sent or removed,
// KPOK cards recorded on the KEOK card of their waste code and commune, and
// the clean-up of their entries (BdoApiKeokEntriesUnit.cpp); a card's entries
// downloaded (BdoApiKeokSyncUnit.cpp). A KEOK card is a communal TKeo linked
// to its mirror (bdo_keok); its entries are register entries whose BDO copy
// is a TBdoKeokElement. The entries' states move by the rules of
// BdoEntryStateUnit.h.
class TBdoApiKeokBF
{
public:
    TBdoApiKeokBF();
    ~TBdoApiKeokBF();
    TBdoApiKeokBF(const TBdoApiKeokBF &) = delete;
    TBdoApiKeokBF &operator=(const TBdoApiKeokBF &) = delete;

    TBdoRestKeok &Rest() { return *m_rest; }

    // ================================================================ cards

    using TKeokCardItems = std::vector<std::shared_ptr<TBdoKeokSearchDTO>>;

    // The department's cards of the current year ("YYYY/KEOK" in the number)
    // into the mirror: new ones stored, changed ones updated. Info sums up
    // ("Pobrano: N KEOK", "Zaktualizowano: N KEOK", "Brak zmian dla Keok",
    // "Brak Keok w BDO"); a search or a card that cannot be read makes the
    // result false with its text (the cards read before it are stored). No
    // token: false without a text.
    TActionResult SyncKeokCardsWithBdo(const TDepartmentPtr &department);
    // The stored mirror read again from BDO and stored when BDO holds other values.
    TActionResult RefreshKeokFromBdo(const TBdoKeokPtr &card);
    // Creates the local card in BDO (sent once), reads its number back (up to
    // three reads) and links it: the new mirror and the card in one write. A
    // failed create changes nothing.
    bool CreateKeokInBdo(const TKeoPtr &card);
    // Sends the mirror's values (again after a time-out, up to 5 more times)
    // and stores it paired.
    bool UpdateKeokInBdo(const TBdoKeokPtr &card);
    // BDO's and the program's figures of the card; a card not linked to BDO
    // sends nothing and gets the program's side only.
    TKeoVerifyPtr VerifyKeokCard(const TKeoPtr &card);

    // The card search of the current year (or the year given), every page
    // read again up to 5 more times; false with the text when a page cannot
    // be read.
    bool SearchAllKeokCards(const QString &token, TKeokCardItems &items, QString &errorText, int year = 0);
    // The items' cards in order (each read again up to 5 more times), as
    // mirrors of the current period; false with the text at the first that
    // cannot be had, the cards before it kept.
    bool FetchKeokCards(const TKeokCardItems &items, const QString &token, TBdoKeokList &cards, QString &errorText);
    TBdoKeokPtr DownloadKeokCard(const QString &bdoId, const QString &token);
    // The card number is neither compared nor copied.
    static bool KeokDiffers(const TBdoKeok &stored, const TBdoKeok &downloaded);
    static void CopyKeokFields(TBdoKeok &stored, const TBdoKeok &downloaded);
    // A new mirror of the local card, of the current company, period and the
    // card's department.
    static TBdoKeokPtr BdoKeokFromKeo(const TKeo &card);
    // BDO's side of the verification; false with the reason when a search
    // or the card cannot be read.
    bool FillBdoVerification(TKeoVerify &verify, QString &failure);

    // ================================================================ entries

    // Stores the entry's BDO copy, then the entry, and creates it in BDO (no
    // BDO id) or updates it, each sent once; the entry's state and link flag
    // record the outcome (the result carries no BDO text).
    TActionResult SaveAndSendEntry(const TNewKeoElementPtr &entry);
    // The card's entries sent to BDO one by one ("Wyślij dane z KEOK do
    // BDO"): those in states 0, 1, 3, 4, 8 and 10 whose BDO record is
    // generated, forwarded or collected other than from property owners,
    // each given the card's BDO id; all of them, whatever is refused. Without
    // access to BDO nothing is sent and the result fails.
    TActionResult SendCardEntries(const TKeo &card);
    // Deletes the entry in BDO and then here, by the removal rule; no text.
    TActionResult RemoveEntry(const TNewKeoElementPtr &entry);

    // KPOK cards recorded on the KEOK card of their waste code and commune
    // (the last such card of the current department and period), each with
    // its BDO copy and recorded mass in one write, in state 1: a sender's
    // receive card as waste collected from property owners (type 10), its
    // transfer card as waste transferred (7), a receiver's as waste received
    // (9); a carrier's card records nothing. The mass is the card's fixed
    // mass when it is used, else its corrected mass. A card no KEOK card
    // matches is never put on another: the others are put, then the error
    // names it ("Nie znaleziono KEOK o kodzie odpadu ... dla gminy ...").
    void PutKpoksOnKeokLocally(const TBdoKpokList &kpoks);
    // The same, with the additional information and installation, each entry
    // created in BDO at once (sent once); needs the current department's
    // token (without one nothing is put). The outcome is in the entry's state.
    void PutKpoksOnKeokAndSend(const TBdoKpokList &kpoks, const QString &additionalInfo,
                               const QString &installationName);
    // On the card given, with each card's corrected mass.
    void PutKpoksOnChosenKeokLocally(const TBdoKpokList &kpoks, const TKeoPtr &card);
    // The entries made from the KPOK cards (role 0 mode 0 collected from
    // property owners, role 0 mode 1 transferred, role 2 received) that were
    // never sent (state 0 or 1) are deleted here.
    void DeleteLocalKpokEntries(const TBdoKpokList &kpoks, int role, int mode);
    // Of the entries made from each KPOK card all but the first (the lowest
    // id): those BDO does not hold are deleted here, the others removed from
    // BDO too (a KEO entry by the KEO facade).
    void DeleteDuplicatedKpokEntries(const TBdoKpokList &kpoks, int role, int mode);
    // The KEO and KEOK entries made from the KPOK card by a role and mode:
    // role 0 mode 0 collected from property owners, role 0 mode 1
    // transferred, role 2 received.
    static TNewKeoElementList EntriesOfKpok(const TBdoKpok &kpok, int role, int mode);
    // The KEOK card of the current department and period with the KPOK's
    // waste code and commune (the last one); nil when none has them.
    TKeoPtr FindKeokCardForKpok(const TBdoKpok &kpok);

    // The requests with the token of the current department; without a
    // token code 0 and nothing is sent. A token BDO refused is renewed once.
    // By the element type: 0 collected from property owners, 1 transferred,
    // 2 processed, 3 received; another type answers code 8.
    TBdoResponse CreateEntryInBdo(TBdoKeokElement &entry);
    TBdoResponse UpdateEntryInBdo(const TBdoKeokElement &entry);
    TBdoResponse DeleteEntryInBdo(const TBdoKeokElement &entry);

    // ================================================================ entry download

    // Brings the entries of one linked card in line with BDO, kind by kind
    // (collected from property owners, transferred, processed, received),
    // with the options and progress of the parameters; the outcome is in
    // param.Log and the database. Without a token nothing is done.
    void SyncKeokEntriesWithBdo(TKeoElementSearchParam &param);

    // The BDO copies compared and copied by the download.
    static bool BdoEntryDiffers(const TBdoKeokElement &stored, const TBdoKeokElement &downloaded);
    static void CopyBdoEntryFields(TBdoKeokElement &stored, const TBdoKeokElement &downloaded);
    // The local entry refreshed from its BDO copy, and a new local entry of
    // a downloaded copy (false for a way the program has no entry of).
    static void UpdateEntryFromBdo(TNewKeoElement &entry, const TBdoKeokElement &bdo, const TKeo &card);
    static bool NewEntryFromBdo(TNewKeoElement &entry, const TBdoKeokElementPtr &bdo, const TKeoPtr &card);
    // A local entry never sent pairs with a downloaded copy of its kind (the
    // element type); processed entries never pair.
    static bool MatchesBdoEntry(const TNewKeoElement &candidate, const TBdoKeokElement &downloaded);
    // The entry BDO made of the entry's create whose answer was lost, among
    // the card's entries of its kind no local entry links to.
    TBdoEntryLookup FindEntryOfUnansweredCreate(const TNewKeoElement &entry);

private:
    std::unique_ptr<TBdoRestKeok> m_rest;
};

// The program's one KEOK facade.
TBdoApiKeokBF &BdoApiKeokBFInstance();
