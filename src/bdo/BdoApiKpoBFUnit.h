#pragma once

#include "ActionResultUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class TBdoRestKpo;
class TBdoKpoResponse;
class TBdoKpoStatusResponse;
class TKpoSearchResult;
struct TBdoPlanLookup;

// The screens' way to act on KPO cards in BDO: each action takes the card's
// department token, sends one request (resent on a time-out where that is
// safe), turns the code into a Polish message and, once done, brings the
// local card up to date from BDO and stores it. Also the synchronisation of
// the local cards with BDO.
class TBdoApiKpoBF
{
public:
    TBdoApiKpoBF();
    ~TBdoApiKpoBF();
    TBdoApiKpoBF(const TBdoApiKpoBF &) = delete;
    TBdoApiKpoBF &operator=(const TBdoApiKpoBF &) = delete;

    TBdoRestKpo &Rest() { return *m_rest; }

    // ---- actions: Message is set when Success is false and there is a text
    // for the code (none for a missing token: the token service told the user)

    // The plan and the updates take the card as the editor filled it; the
    // other actions reload the stored card first. The plan is sent once: a
    // card whose earlier plan went unanswered is looked for in BDO first.
    TActionResult PlanKpoInBdo(const TBdoKpoPtr &card);
    // BDO's planned card of an unanswered plan of the card (its planned time
    // and waste code as sent) that no local card holds.
    TBdoPlanLookup FindKpoOfUnansweredPlan(const TBdoKpo &card);
    TActionResult UpdatePlannedKpoInBdo(const TBdoKpoPtr &card);
    TActionResult UpdateApprovedKpoInBdo(const TBdoKpoPtr &card);
    TActionResult ApproveKpo(const TBdoKpoPtr &card);
    TActionResult GenerateKpoConfirmation(const TBdoKpoPtr &card);
    TActionResult CarrierGenerateKpoConfirmation(const TBdoKpoPtr &card, const QString &vehicleRegNumber,
                                                 const QDateTime &realTransport);
    TActionResult ConfirmKpoTransport(const TBdoKpoPtr &card);
    TActionResult ConfirmKpoReceipt(const TBdoKpoPtr &card, const QString &comment, double correctedMass);
    TActionResult RejectKpo(const TBdoKpoPtr &card, const QString &comment);
    TActionResult WithdrawKpo(const TBdoKpoPtr &card, const QString &comment);
    // `revised` holds the new values; the status is checked on `card`'s BDO id.
    TActionResult ReviseKpo(const TBdoKpoPtr &card, const TBdoKpo &revised);
    // Sent once, nothing refreshed; code 0 without a token.
    TBdoResponse DeleteKpoInBdo(const TBdoKpo &card);

    // ---- the requests with their resends and the status re-check
    TBdoResponse SendCreatePlannedKpo(const TBdoKpoPtr &card);
    TBdoResponse SendUpdatePlannedKpo(const TBdoKpoPtr &card);
    TBdoResponse SendUpdateApprovedKpo(const TBdoKpoPtr &card);
    TBdoResponse SendApproveKpo(const TBdoKpo &card);
    TBdoResponse SendGenerateKpoConfirmation(const TBdoKpo &card);
    TBdoResponse SendCarrierGenerateKpoConfirmation(const TBdoKpo &card, const QString &vehicleRegNumber,
                                                    const QDateTime &realTransport);
    TBdoResponse SendConfirmKpoTransport(const TBdoKpo &card);
    TBdoResponse SendConfirmKpoReceipt(const TBdoKpo &card, const QString &comment, double correctedMass);
    TBdoResponse SendRejectKpo(const TBdoKpo &card, const QString &comment);
    TBdoResponse SendWithdrawKpo(const TBdoKpo &card, const QString &comment);
    TBdoResponse SendReviseKpo(const TBdoKpo &card, const TBdoKpo &revised);

    // ---- helpers
    static TBdoResponse NoTokenResponse();
    // The department's context token (the current department for a card
    // without one, as the carrier's cards are).
    static QString CardToken(const TBdoKpo &card);
    // Resent while the code is 2 or 5, up to 5 more times.
    std::unique_ptr<TBdoKpoStatusResponse> FetchKpoStatus(const TKpoParam &param, const QString &token);
    // Resent while the code is 2, up to 5 more times.
    std::unique_ptr<TBdoKpoResponse> FetchKpoDetails(const TKpoParam &param, const QString &token);
    // Reads the card back from BDO after an action and stores it; with an
    // expected status (above 0) first waits for BDO to show it. False (and a
    // log line) when the card stays as stored.
    bool RefreshKpoFromBdo(const TBdoKpoPtr &card, int expectedStatus = 0);
    // BDO's fields into the local card; the local links, ids and switches stay.
    static void CopyBdoKpoFields(TBdoKpo &local, const TBdoKpo &fromBdo);
    // The card's BDO firm and place ids as local BDO records, fetched from
    // BDO and stored when missing; an id neither knows leaves its link empty.
    void ResolveKpoParties(TBdoKpo &card);
    void ResolveKpoPartiesWithToken(TBdoKpo &card, const QString &token);

    // synchronisation
    using TKpoSearchItems = std::vector<std::shared_ptr<TBdoKpoSearchDTO>>;
    using TKpoDetailsList = std::vector<std::shared_ptr<TBdoKpoDTO>>;

    // Brings the local cards of the parameters' role (or the one card) in
    // line with BDO. Success only for a run that searched every page, was
    // neither stopped nor aborted and stored what it found; a search page
    // that cannot be read ends the run with the reason in ErrorText and Log.
    TKpoSearchResult SyncKpoCardsWithBdo(TKpoSearchParam &param);
    // Received cards of the status in a month of the current period's year;
    // -1 when the search keeps failing.
    int CountKpoInMonth(const TDepartmentPtr &department, int status, int month);
    // The search over the run's dates, in parts and passes; false with the
    // reason when a page could not be read.
    bool SearchKpoCards(TKpoSearchParam &param, const QString &token, TKpoSearchItems &items, QString &errorText);
    void FilterKpoSearchResults(TKpoSearchItems &items, const TKpoSearchParam &param);
    int CountDuplicateKpoIds(const TKpoSearchItems &items);
    // The details of the cards new or changed against the local stamps.
    // Returns the number of cards whose details could not be read.
    // A token BDO refuses on the way is renewed in `token`.
    int FetchChangedKpoDetails(const TKpoSearchItems &items, TKpoSearchParam &param, QString &token,
                               TKpoDetailsList &details);
    TBdoKpoList KpoBeansFromDetails(const TKpoDetailsList &details, TKpoSearchParam &param);
    void StoreSyncedKpoCards(const TBdoKpoList &beans, TKpoSearchParam &param, TKpoSearchResult &result,
                             const QString &token);
    static bool KpoNeedsUpdate(const TBdoKpo &local, const TBdoKpo &bean);
    static bool SameKpoContent(const TBdoKpo &local, const TBdoKpo &bean);
    // end of synchronisation

private:
    std::unique_ptr<TBdoRestKpo> m_rest;
};

// The program's one KPO facade.
TBdoApiKpoBF &BdoApiKpoBFInstance();
