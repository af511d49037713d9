#pragma once

// What the facades of the card kinds share around one BDO request: the
// resends after a time-out, the renewal of a token BDO refused, the status
// re-check of a refusal that may only mean a lost reply, the re-read of a
// card after a done action, and the linking of a card's BDO parties. Each
// facade declares what is its kind's own: its requests, statuses, converters
// and log words.

#include "ActionResultUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TBdoApiSearchBF;
class TBdoKpoStatusResponse;

// How an action is sent: how often after a time-out, and the status that
// shows the action done in BDO when a refusal (HTTP 403) may only mean that
// the reply to an earlier send was lost (0: a refusal is a refusal).
struct TBdoSendRule
{
    int resends = 0;
    int doneStatus = 0;
    // The refusal is trusted as a lost reply only after a resend: at the
    // first try it means the card was in another status.
    bool recheckOnlyAfterResend = false;
};

// Sends with the token: again after a time-out, up to rule.resends more
// times; once more with a new token after BDO refused the token (HTTP 401)
// when `renew` gives one (the request was not taken); a refusal turned into
// success when `showsDone` (with the token used) finds BDO showing the
// action's status. `token` ends as the token last used.
TBdoResponse SendBdoAction(const TBdoSendRule &rule, QString &token,
                           const std::function<TBdoResponse(const QString &token)> &send,
                           const std::function<QString(const QString &rejected)> &renew,
                           const std::function<bool(const QString &token)> &showsDone);

// Sends a request of a register card with the context token of the
// department (the current one without it): code 0 (bsNoToken) and nothing
// sent without a token (the token service told the user); once more with a
// new token after BDO refused it (HTTP 401: the request was not taken).
TBdoResponse SendWithContextToken(const TDepartmentPtr &department,
                                  const std::function<TBdoResponse(const QString &token)> &send);

// A read sent again while it timed out (and, with `alsoNotFound`, while BDO
// did not find it), up to `resends` more times.
template <typename Response>
std::unique_ptr<Response> ResendBdoRead(int resends, const std::function<std::unique_ptr<Response>()> &read,
                                        bool alsoNotFound = false)
{
    std::unique_ptr<Response> response = read();
    for (int again = 0;
         again < resends && (response->Status == bsTimeOut || (alsoNotFound && response->Status == bsNotFound));
         ++again)
        response = read();
    return response;
}

// The date of the step that leads to the status (approval, withdrawal,
// receipt, confirmation, rejection); null for the other statuses.
QDateTime BdoCardStepDate(const TBdoKpoBase &card, int status);

// Asks for the card's status until BDO shows the expected one (it may show
// a change a moment after it answered the action): at most 11 queries, each
// repeat logged as "GET <kind> STATUS RETRY: ...". False, logged, when BDO
// never shows it.
bool WaitForBdoCardStatus(const QString &kind, const QString &bdoId, int expected,
                          const std::function<std::unique_ptr<TBdoKpoStatusResponse>()> &fetchStatus);

// What BDO says of a KPO or KPOK card's state and course (its status and
// version, the parties' ids, the waste and mass, who did what when), copied
// alike for both kinds; each kind copies its own besides.
void CopyBdoCardStateFields(TBdoKpoBase &card, const TBdoKpoBase &fromBdo);

// The card's BDO firms and places as local BDO records: found in the mirror,
// else fetched from BDO and stored; an id neither knows (or a fetch that
// fails, logged as "<kind> PARTY NOT FETCHED ...") leaves the link empty.
void ResolveBdoCardParties(TBdoKpoBase &card, const QString &token, TBdoApiSearchBF &search, const QString &kind);

// The re-read of a card after a done action: what the kind gives.
template <typename Card, typename Dto> struct TBdoCardRefresh
{
    // "KPO", "KPOK": the log lines name it.
    QString kind;
    std::function<std::unique_ptr<TBdoKpoStatusResponse>()> fetchStatus;
    // The card's details in a status; nothing, with the reason, on failure.
    std::function<std::shared_ptr<Dto>(int status, QString &failure)> fetchDetails;
    std::function<std::shared_ptr<Card>(const Dto &)> convert;
    // BDO's fields into the local card.
    std::function<void(Card &local, const Card &fromBdo)> copy;
    // Links the parties and stores the card.
    std::function<void(Card &)> store;
};

// With an expected status (above 0) first waits for BDO to show it, then
// reads the details, copies BDO's side over the local card (the step's date
// standing for BDO's modification time until a synchronisation brings it)
// and stores it. False, with a log line, when the card stays as it was: the
// action is done all the same, the next synchronisation repairs the copy.
template <typename Card, typename Dto>
bool RefreshBdoCard(Card &card, int expectedStatus, const TBdoCardRefresh<Card, Dto> &refresh)
{
    int status = card.status;
    if (expectedStatus > 0) {
        if (!WaitForBdoCardStatus(refresh.kind, card.bdo_id, expectedStatus, refresh.fetchStatus))
            return false;
        status = expectedStatus;
    }
    QString failure;
    const std::shared_ptr<Dto> details = refresh.fetchDetails(status, failure);
    std::shared_ptr<Card> fromBdo;
    if (details) {
        details->revisionNumber = QStringLiteral("0");
        try {
            fromBdo = refresh.convert(*details);
        } catch (const EConvertError &error) {
            failure = error.Message();
        }
    }
    if (!fromBdo) {
        AppendBdoLogLine(refresh.kind + QStringLiteral(" REFRESH UPDATE ERROR ") + failure);
        return false;
    }
    fromBdo->role = card.role;
    fromBdo->last_modification_time = card.last_modification_time;
    refresh.copy(card, *fromBdo);
    const QDateTime stepDate = BdoCardStepDate(card, expectedStatus);
    if (stepDate.isValid())
        card.last_modification_time = stepDate;
    refresh.store(card);
    return true;
}

// ---- a plan whose reply never came (a time-out, the connection lost after
// the request went out): BDO may have planned the card, so it is looked for
// among BDO's planned cards before it is planned again.

// "Połączenie z BDO zostało przerwane po wysłaniu karty ..." of the kind.
QString BdoUnansweredPlanText(const QString &kind);

// A planned card as BDO's search lists it.
struct TBdoPlannedItem
{
    QString bdoId;
    QString plannedTransportTime;
    QString wasteCode;
};

// What BDO holds of a card whose plan went unanswered.
struct TBdoPlanLookup
{
    // BDO's list could not be read whole: nothing may be planned. Message says why.
    bool failed = false;
    QString message;
    // The card BDO made of the plan; empty when it holds none.
    QString bdoId;
};

// Page `index` (from 1) of BDO's planned cards of the kind on the day `from`
// to `to`; false with the reason when it cannot be read.
using TBdoPlannedPageReader = std::function<bool(int index, const QDateTime &from, const QDateTime &to,
                                                 std::vector<TBdoPlannedItem> &items, int &pages, QString &failure)>;

// Reads BDO's planned cards of the day the card was planned for, every page,
// and gives the first whose planned time (to the minute) and waste code are
// those sent and that no local card holds (`held`).
TBdoPlanLookup FindCardOfUnansweredPlan(const TBdoKpoBase &card, const TBdoPlannedPageReader &readPage,
                                        const std::function<bool(const QString &bdoId)> &held);

// What a kind gives for a plan sent once.
struct TBdoPlanSteps
{
    QString kind; // "KPO", "KPOK"
    std::function<TBdoPlanLookup()> find;
    // The plan request; once done the card holds BDO's id and is stored.
    std::function<TBdoResponse()> plan;
    // The kind's result of the plan request (its texts).
    std::function<TActionResult(const TBdoResponse &)> planResult;
    // The card linked to BDO's: the editor's values sent as an update, and
    // the card stored once done; and the card read from BDO and stored
    // when the update failed.
    std::function<TActionResult()> updateLinked;
    std::function<void()> storeLinked;
};

// Plans the card once: a card whose earlier plan went unanswered is first
// looked for in BDO and, found, linked to BDO's card (then updated with the
// editor's values); a lookup that cannot decide sends nothing. A plan that
// goes unanswered marks the card (`plan_unanswered`) and says so.
TActionResult PlanBdoCardOnce(TBdoKpoBase &card, const TBdoPlanSteps &steps);
