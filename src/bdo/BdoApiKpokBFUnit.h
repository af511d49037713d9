#pragma once

#include "ActionResultUnit.h"
#include "BdoRestKpokUnit.h"
#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TBdoApiSearchBF;
struct TBdoPlanLookup;

using TBdoKpokSearchList = std::vector<std::shared_ptr<TBdoKpokSearchDTO>>;
using TBdoKpokDetailList = std::vector<std::shared_ptr<TBdoKpokDTO>>;

// The BDO facade of the KPOK cards (communal waste): the status actions with
// their resends and status re-checks, the re-read of a card after an action,
// and the synchronisation of the local copies with BDO. Holds no state but
// its request builder and the hooks below.
class TBdoApiKpokBF
{
public:
    TBdoApiKpokBF();
    ~TBdoApiKpokBF();
    TBdoApiKpokBF(const TBdoApiKpokBF &) = delete;
    TBdoApiKpokBF &operator=(const TBdoApiKpokBF &) = delete;

    TBdoRestKpok &Rest() { return *m_rest; }

    // The access token of a department (none: the current one); empty, after
    // telling the user, when there is none. The accessor joins it to the
    // token service.
    std::function<QString(const TDepartmentPtr &department)> ContextToken;
    // A new token for one BDO refused (HTTP 401), empty when there is none;
    // the request is then sent once more with it.
    std::function<QString(const QString &rejectedToken)> RenewToken;
    // The register search that fetches parties BDO knows and the mirror
    // lacks; none: the program's one.
    TBdoApiSearchBF *Search = nullptr;

    // ---- status actions (the card is changed in place and stored on success)
    // Sent once: a card whose earlier plan went unanswered is looked for in BDO first.
    TActionResult PlanKpokInBdo(const TBdoKpokPtr &card);
    // BDO's planned card of an unanswered plan of the card (its planned time
    // and waste code as sent) that no local card holds.
    TBdoPlanLookup FindKpokOfUnansweredPlan(const TBdoKpok &card);
    TActionResult UpdatePlannedKpokInBdo(const TBdoKpokPtr &card);
    TActionResult UpdateApprovedKpokInBdo(const TBdoKpokPtr &card);
    TActionResult ApproveKpok(const TBdoKpokPtr &card);
    TActionResult GenerateKpokConfirmation(const TBdoKpokPtr &card);
    TActionResult ConfirmKpokTransport(const TBdoKpokPtr &card, const QDateTime &receiptEndingTime);
    TActionResult ConfirmKpokReceipt(const TBdoKpokPtr &card, const QString &comment, double correctedMass);
    TActionResult RejectKpok(const TBdoKpokPtr &card, const QString &comment);
    // `revision` holds only the corrected values (bdo_id, waste code, mass,
    // ex flag and description).
    TActionResult ReviseKpok(const TBdoKpokPtr &card, const TBdoKpok &revision);
    // False after telling the user why.
    bool WithdrawKpok(const TBdoKpokPtr &card, const QString &comment);
    // Sent once; the local card is left to the caller.
    TBdoResponse DeleteKpokInBdo(const TBdoKpok &card);

    // Reads the card back from BDO after an action (waiting for the expected
    // status when one is given, 0: none) and stores it; false, with a log
    // line, when the card was left as it was.
    bool RefreshBdoKpokAfterApiRequest(const TBdoKpokPtr &card, int expectedStatus = 0);

    // ---- sending steps: the final response after the resends and the re-check
    TBdoResponse SendCreatePlannedKpok(TBdoKpok &card);
    TBdoResponse SendUpdatePlannedKpok(const TBdoKpok &card);
    TBdoResponse SendUpdateApprovedKpok(const TBdoKpok &card);
    TBdoResponse SendApproveKpok(const TBdoKpok &card);
    TBdoResponse SendGenerateKpokConfirmation(const TBdoKpok &card);
    TBdoResponse SendConfirmKpokTransport(const TBdoKpok &card, const QDateTime &receiptEndingTime);
    TBdoResponse SendConfirmKpokReceipt(const TBdoKpok &card, const QString &comment, double correctedMass);
    TBdoResponse SendRejectKpok(const TBdoKpok &card, const QString &comment);
    TBdoResponse SendReviseKpok(const TBdoKpok &card, const TBdoKpok &revision);
    static TBdoResponse NoTokenResponse();

    // ---- reads, resent on a time-out up to 5 more times
    std::unique_ptr<TBdoKpokResponse> FetchKpokDetails(const TKpokParam &param, const QString &token);
    // From the printing page of the parameter's mode.
    std::unique_ptr<TBdoKpoStatusResponse> FetchKpokStatus(const TKpokParam &param, const QString &token);

    // Copies the BDO side of a card read from BDO into the local card; the
    // local side (ids, company, department, period, role, mode, local
    // parties, fixed mass, contract) stays.
    static void CopyBdoKpokFields(TBdoKpok &card, const TBdoKpok &fromBdo);
    // Links the card's BDO parties to their mirrors, fetching and storing a
    // party the mirror lacks; a party found neither way stays unlinked.
    void ResolveBdoParties(TBdoKpok &card, const QString &token);
    // The same with the token of the current department; nothing without one.
    void ResolveKpokParties(TBdoKpok &card);

    // ---- synchronisation
    // Brings the local copies of the role's and mode's cards in line with
    // BDO. Success is false without a token ("TOKEN"), when stopped, at the
    // detail error limit, and (with a Polish ErrorText) when a search page
    // or a card could not be read.
    TKpoSearchResult SyncKpokCardsWithBdo(TKpokSearchParam &param);
    // The run's dates (split at today), with the sender's planned pass; false
    // with the Polish reason when a page could not be read.
    bool SearchKpokCards(TKpokSearchParam &param, const QString &token, TBdoKpokSearchList &items, QString &error);
    // One pass over the pages for the parameters as they stand, appended to
    // `items`.
    bool SearchKpokPages(TKpokSearchParam &param, const QString &token, TBdoKpokSearchList &items, QString &error);
    void FilterKpokSearchResults(TKpokSearchParam &param, TBdoKpokSearchList &items);
    static int CountDuplicateKpokIds(const TBdoKpokSearchList &items);
    // Answers the number of cards whose details could not be read.
    // A token BDO refuses on the way is renewed in `token`.
    int FetchChangedKpokDetails(TKpokSearchParam &param, QString &token, const TBdoKpokSearchList &items,
                                TBdoKpokDetailList &details);
    TBdoKpokList KpokBeansFromDetails(TKpokSearchParam &param, const TBdoKpokDetailList &details);
    void StoreSyncedKpokCards(TKpokSearchParam &param, const QString &token, const TBdoKpokList &beans,
                              TKpoSearchResult &result);
    static bool KpokNeedsUpdate(const TBdoKpok &local, const TBdoKpok &fromBdo);
    static bool SameKpokContent(const TBdoKpok &local, const TBdoKpok &fromBdo);
    // end of synchronisation

private:
    // The token of the card's department through ContextToken.
    QString TokenFor(const TDepartmentPtr &department) const;
    TBdoApiSearchBF &SearchService() const;

    std::unique_ptr<TBdoRestKpok> m_rest;
};

// The program's one KPOK facade; its tokens come from BdoAuthBFInstance().
TBdoApiKpokBF &BdoApiKpokBFInstance();
