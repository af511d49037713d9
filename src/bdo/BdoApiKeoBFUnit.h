#pragma once

#include "ActionResultUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TBdoRestKeo;
struct TBdoEntryLookup;
struct TBdoKeoSearchDTO;
struct TKeoElementSearchParam;

// The BDO facade of the waste record cards (KEO): the cards of the
// department's year in the local mirror, one card refreshed, created,
// updated and verified against BDO (BdoApiKeoBFUnit.cpp); an entry sent,
// removed, and transfer cards recorded on the KEO card of their waste code
// (BdoApiKeoEntriesUnit.cpp); a card's entries downloaded
// (BdoApiKeoSyncUnit.cpp). The entries' BDO states move by the rules of
// BdoEntryStateUnit.h, which the KEOK and KEZSEiE facades share.
class TBdoApiKeoBF
{
public:
    TBdoApiKeoBF();
    ~TBdoApiKeoBF();
    TBdoApiKeoBF(const TBdoApiKeoBF &) = delete;
    TBdoApiKeoBF &operator=(const TBdoApiKeoBF &) = delete;

    TBdoRestKeo &Rest() { return *m_rest; }

    // ================================================================ cards

    using TKeoCardItems = std::vector<std::shared_ptr<TBdoKeoSearchDTO>>;

    // The department's cards of the current year ("YYYY/KEO" in the number)
    // into the mirror: new ones stored, changed ones updated. Info sums up;
    // a search or a card that cannot be read makes the result false with
    // its text (the cards read before it are stored). No token: false
    // without a text (the token service told the user).
    TActionResult SyncKeoCardsWithBdo(const TDepartmentPtr &department);
    // The stored mirror read again from BDO and stored when BDO holds other
    // values.
    TActionResult RefreshKeoFromBdo(const TBdoKeoPtr &card);
    // Creates the local card in BDO (sent once) and links it at once: the new
    // mirror and the card are stored in one write. A failed create changes
    // nothing, locally or in the card.
    bool CreateKeoInBdo(const TKeoPtr &card);
    // Sends the mirror's values (again after a time-out, up to 5 more times)
    // and stores it paired.
    bool UpdateKeoInBdo(const TBdoKeoPtr &card);
    // BDO's and the program's figures of the card; a card not linked to BDO
    // sends nothing and gets the program's side only. The card's duplicated
    // BDO entries are counted and removed first.
    TKeoVerifyPtr VerifyKeoCard(const TKeoPtr &card);

    // The card search of the current year (or the year given), every page
    // (each read again up to 5 more times); false with the text when a page
    // cannot be read.
    bool SearchAllKeoCards(const QString &token, TKeoCardItems &items, QString &errorText, int year = 0);
    // The items' cards in order (each read again up to 5 more times),
    // converted into mirrors of the current period; false with the text at
    // the first that cannot be had, the cards before it kept.
    bool FetchKeoCards(const TKeoCardItems &items, const QString &token, TBdoKeoList &cards, QString &errorText);
    // The card's details converted; nothing when they cannot be had.
    TBdoKeoPtr DownloadKeoCard(const QString &bdoId, const QString &token);
    static bool KeoDiffers(const TBdoKeo &stored, const TBdoKeo &downloaded);
    static void CopyKeoFields(TBdoKeo &stored, const TBdoKeo &downloaded);
    // A new mirror of the local card, of the current company, department and period.
    static TBdoKeoPtr BdoKeoFromKeo(const TKeo &card);
    // BDO's side of the verification; false with the reason when a search
    // or the card cannot be read.
    bool FillBdoVerification(TKeoVerify &verify, QString &failure);

    // ================================================================ entries

    // Stores the entry's BDO copy, then the entry, and creates it in BDO (no
    // BDO id; once) or updates it (again after a time-out, up to 3 more
    // times); the entry's state and link flag record the outcome, which
    // Message tells in BDO's words on failure. The department's token serves
    // the creates of generated and forwarded entries (the current one
    // without it).
    TActionResult SaveAndSendEntry(const TNewKeoElementPtr &entry, const TDepartmentPtr &department = nullptr);
    // The stored entry read again, its BDO copy completed or built by its
    // type, then SaveAndSendEntry. A type no BDO entry is made of is refused
    // ("Błąd tworzenia wpisu (7)") and nothing is sent.
    TActionResult SendEntry(const TNewKeoElementPtr &entry);
    // Deletes the entry in BDO and then here, by the removal rule; no text.
    TActionResult RemoveEntry(const TNewKeoElementPtr &entry);

    // ================================================================ a card's entries (BdoApiKeoCardEntriesUnit.cpp)

    // The card's entries that a send takes (states 1, 2, 3, 4 and 8), sent
    // one by one; after 16 refused the rest is left and the result fails.
    // Entries refused before that leave the result a success: their states
    // tell the outcome.
    TActionResult SendCardEntries(const TKeo &card);
    // An entry BDO no longer holds (state 9) created there anew: the entry
    // read again, its link flag cleared, state 1, its BDO copy's id emptied.
    TActionResult ResendEntryDeletedInBdo(const TNewKeoElementPtr &entry);
    // The installation name of an entry BDO holds (generated or processed),
    // set in the entry and its BDO copy and sent as an update. An entry
    // without a BDO copy fails without a text.
    TActionResult SetEntryInstallationInBdo(const TNewKeoElementPtr &entry, const TKeo &card,
                                            const QString &installationName);
    // Takes the card's data back out of BDO: each of its generated and
    // forwarded entries BDO holds (states 2, 4, 5, 6) is deleted there and
    // falls back to a local entry in state 1. Only an entry whose delete was
    // done, or which BDO no longer knows, is reset; one BDO refused keeps its
    // link in state 5, and the card is unlinked only when every delete went
    // through. Without the department's token nothing is done.
    TActionResult RemoveCardDataFromBdo(const TKeoPtr &card);

    // A transfer card recorded on the KEO card of its waste code: the BDO
    // copy, the entry and the card's recorded mass in one write; a carrier's
    // card records nothing. The sending variants need the current
    // department's token (without one nothing is done) and record the
    // outcome in the entry's state. Without a KEO card of the waste code
    // they raise "Nie znaleziono KEO o kodzie odpadu ...".
    void PutKpoOnKeoLocally(const TBdoKpoPtr &kpo, const QString &additionalInfo);
    void PutKpokOnKeoLocally(const TBdoKpokPtr &kpok, const QString &additionalInfo);
    void PutKpoOnKeoAndSend(const TBdoKpoPtr &kpo, const QString &additionalInfo, const QString &installationName);
    void PutKpokOnKeoAndSend(const TBdoKpokPtr &kpok, const QString &additionalInfo, const QString &installationName);
    // The KPO cards' waste recorded as generated (produced type 0 to 5):
    // the put mass times the factor, to 4 decimal places (halves to the even
    // digit), sent one by one; locally with the put mass itself.
    void PutProducedKpoOnKeoAndSend(const TBdoKpoList &kpos, int producedType, double factor,
                                    const TPlantPtr &installation);
    void PutProducedKpoOnKeoLocally(const TBdoKpoList &kpos, int producedType, const TPlantPtr &installation);
    // The entries made from the KPO cards (role 0 handed over, 2 received)
    // that were never sent (state 1) are deleted here.
    void DeleteLocalKpoEntries(const TBdoKpoList &kpos, int role);
    // Of the entries made from each KPO card all but the first: those BDO
    // does not hold are deleted here, the others removed from BDO too (a
    // KEOK entry by RemoveKeokEntry).
    void DeleteDuplicatedKpoEntries(const TBdoKpoList &kpos, int role);
    void DeleteDuplicatedGeneratedEntries(const TBdoKpoList &kpos);
    // The KEO card of the current department and period a KPO card goes on;
    // nil when no card has its waste code.
    TKeoPtr FindKeoCardForKpo(const TBdoKpo &kpo);
    // The removal of a KEOK entry: the KEOK facade's (BdoApiKeokBFInstance)
    // unless replaced; without one a duplicated KEOK entry that BDO holds
    // stays (a log line says so).
    std::function<TActionResult(const TNewKeoElementPtr &)> RemoveKeokEntry;

    // The requests with the token of the current department (the creates of
    // generated and forwarded entries: of the department given); without a
    // token code 0 and nothing is sent. A token BDO refused is renewed once.
    // By the element type: 0 generated, 1 forwarded, 2 treated, 3 collected;
    // another type answers code 8.
    TBdoResponse CreateEntryInBdo(TBdoKeoElement &entry, const TDepartmentPtr &department = nullptr);
    TBdoResponse UpdateEntryInBdo(const TBdoKeoElement &entry);
    TBdoResponse DeleteEntryInBdo(const TBdoKeoElement &entry);

    // ================================================================ entry download

    // Brings the entries of one linked card in line with BDO, kind by kind
    // (generated, forwarded, treated, collected), with the options and
    // progress of the parameters; the outcome is in param.Log and the
    // database. `list` is emptied. Without a token nothing is done.
    void SyncKeoEntriesWithBdo(TKeoElementSearchParam &param, TBdoKeoElementList &list);

    // The BDO copies compared and copied by the download.
    static bool BdoEntryDiffers(const TBdoKeoElement &stored, const TBdoKeoElement &downloaded);
    static void CopyBdoEntryFields(TBdoKeoElement &stored, const TBdoKeoElement &downloaded);
    // The local entry refreshed from its BDO copy, and a new local entry of
    // a downloaded copy (its type and state by BDO's kind and way; false for
    // a way the program has no entry of).
    static void UpdateEntryFromBdo(TNewKeoElement &entry, const TBdoKeoElement &bdo, const TKeo &card);
    static bool NewEntryFromBdo(TNewKeoElement &entry, const TBdoKeoElementPtr &bdo, const TKeoPtr &card);
    // A local entry never sent pairs with a downloaded copy of its group (0
    // generated, 1 forwarded, 2 treated, 3 collected).
    static bool MatchesBdoEntry(const TNewKeoElement &candidate, const TBdoKeoElement &downloaded, int group);
    static bool SameTransferCards(const TBdoKeoElement &candidate, const TBdoKeoElement &downloaded);
    // The entry BDO made of the entry's create whose answer was lost, among
    // the card's entries of its kind no local entry links to.
    TBdoEntryLookup FindEntryOfUnansweredCreate(const TNewKeoElement &entry);

private:
    std::unique_ptr<TBdoRestKeo> m_rest;
};

// The program's one KEO facade.
TBdoApiKeoBF &BdoApiKeoBFInstance();
