/*
 * Sends KPO cards and their status changes to BDO over REST and brings the local copy back in line
 * with BDO's answer. The public actions wrap Send methods, which pass through SendKpoAction for
 * the token, the resends and the check after a 403, and turn the response into a TActionResult
 * with a Polish message. Plans and updates store the card as the editor filled it, while status
 * actions reload the stored card first and refresh it from BDO afterwards. RefreshKpoFromBdo does
 * that read back: status, details, field copy, resolving of parties, store. The REST client is the
 * state shared by these calls, and a card's department decides which token is used.
 */
#include "BdoApiKpoBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoCardActions.h"
#include "BdoCompanyBFUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestKpoUnit.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "SlowdownProbe.h"

#include <functional>

TBdoApiKpoBF::TBdoApiKpoBF() : m_rest(std::make_unique<TBdoRestKpo>()) {}

// Defaulted here, where TBdoRestKpo is a complete type, because destroying m_rest needs its full
// definition.
TBdoApiKpoBF::~TBdoApiKpoBF() = default;

// The instance is built on the first call and shared by all callers from then on, together with
// its REST client.
TBdoApiKpoBF &BdoApiKpoBFInstance()
{
    static TBdoApiKpoBF instance;
    return instance;
}

// ================================================================ sending

namespace {

using TKpoSend = std::function<TBdoResponse(const QString &token)>;

// Sends with the card department's token, resends as the rule allows and
// turns a 403 into success when BDO already shows the target status.
TBdoResponse SendKpoAction(TBdoApiKpoBF &facade, const TBdoKpo &card, const TBdoSendRule &rule, const TKpoSend &send)
{
    // The token follows the card's department. Without one nothing is sent, and the caller gets
    // bsNoToken.
    QString token = TBdoApiKpoBF::CardToken(card);
    if (token.isEmpty())
        return TBdoApiKpoBF::NoTokenResponse();
    // SendBdoAction gets three callbacks: the send, the token renewal and the check for the target
    // status. The check uses the token it is handed, not the local one, since a renewal may have
    // replaced that. It holds only if the status read itself ended in bsDone and the card shows
    // rule.doneStatus, so a failed read never counts as success.
    return SendBdoAction(
        rule, token, send, [](const QString &rejected) { return BdoAuthBFInstance().RenewToken(rejected); },
        [&](const QString &used) {
            const auto status = facade.FetchKpoStatus(TKpoParam{card.bdo_id, card.role, 0}, used);
            return status->Status == bsDone && status->CardStatus == rule.doneStatus;
        });
}

// Selects the wording for a failure, as the same status means different things to the user: after
// a plan a timeout may leave a duplicate in BDO, after a status action it is just reported.
enum class TKpoMessages { Plan, UpdatePlanned, UpdateApproved, StatusAction };

// Pairs without a text of their own give an empty string, for example bsNotFound for a plan, or
// bsNoToken for any kind. The caller then has Success false and an empty Message, so failure must
// be read from Success.
QString KpoActionMessage(TKpoMessages kind, const TBdoResponse &response)
{
    const QString &text = response.Message;
    switch (response.Status) {
    case bsTimeOut:
        switch (kind) {
        case TKpoMessages::Plan:
            return QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br> Najlepiej ponowić próbę zapisu. "
                                  "Jeśli KPO została już zaplanowana w BDO, to po odświeżeniu listy KPO trzeba będzie "
                                  "usunąć duplikat.");
        case TKpoMessages::UpdatePlanned:
        case TKpoMessages::UpdateApproved:
            return QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br>Dane nie zostały zapisane.");
        case TKpoMessages::StatusAction:
            return QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.");
        }
        // Reached only if kind matches no enumerator; the empty string at the end is returned
        // then.
        break;
    case bsBadRequest:
        // An id BDO no longer holds is mended by the dictionaries, not by us.
        return QStringLiteral("Niepoprawne żądanie wysłane do BDO: ") + text +
               (NamesUnknownBdoId(text) ? QStringLiteral("<br>") + UnknownBdoIdAdvice()
                                        : QStringLiteral("<br>Skontaktuj się z naszym biurem."));
    case bsForbidden:
        switch (kind) {
        case TKpoMessages::Plan:
            return QStringLiteral("Błąd uprawnień w BDO. Sprawdź poprawność kluczy API: ") + text;
        case TKpoMessages::UpdatePlanned:
        case TKpoMessages::UpdateApproved:
            return QStringLiteral("Wykonano niedozwoloną akcję.<br>Prawdopodobnie karta zmieniła status w BDO.<br>"
                                  "Należy pobrać KPO z BDO w celu aktualizacji danych: ") +
                   text;
        case TKpoMessages::StatusAction:
            return QStringLiteral("Błąd uprawnień lub inny status KPO w BDO: ") + text;
        }
        break;
    case bsNotFound:
        if (kind == TKpoMessages::UpdatePlanned)
            return QStringLiteral("Nie znaleziono karty: ") + text;
        break;
    case bsUnauthorised:
        if (kind == TKpoMessages::Plan)
            return QStringLiteral("Błąd uwierzytelniania: ") + text;
        break;
    case bsFailed:
        return QStringLiteral("Wystąpił błąd: ") + text;
    case bsNotSent:
        // Refused before sending: the reason says what to do.
        return text;
    default:
        break;
    }
    return {};
}

// The plan and the updates: once done, the card's parties are resolved and
// the card, as the editor filled it, is stored.
TBdoResponse SendKpoAndStore(TBdoApiKpoBF &facade, const TBdoKpoPtr &card, int resends,
                             const std::function<TBdoResponse(TBdoRestKpo &, const QString &)> &send)
{
    // Filled by the send callback on each attempt, so after a renewal it holds the token of the
    // last send, and the parties are resolved with that one.
    QString token;
    const TBdoResponse response = SendKpoAction(facade, *card, {resends}, [&](const QString &t) {
        token = t;
        return send(facade.Rest(), t);
    });
    // Any other outcome skips the local store, so a refused or unanswered request is not recorded
    // here as done.
    if (response.Status == bsDone) {
        // BDO holds the card now: one the editor left without a status is
        // no paper card any more.
        if (card->status == ksPaper)
            card->status = ksPlanned;
        // Comes before the store so that what the resolving fills in is saved with the card.
        facade.ResolveKpoPartiesWithToken(*card, token);
        ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(card);
    }
    return response;
}

TActionResult KpoEditorResult(const TBdoResponse &response, TKpoMessages kind)
{
    TActionResult result;
    result.Success = response.Status == bsDone;
    if (!result.Success)
        result.Message = KpoActionMessage(kind, response);
    return result;
}

} // namespace

// Hands PlanBdoCardOnce the steps to look for a card left by an earlier unanswered plan, to plan a
// new one, or to update or store the one found. The callbacks capture this call's card by
// reference, so they must not outlive it.
TActionResult TBdoApiKpoBF::PlanKpoInBdo(const TBdoKpoPtr &card)
{
    TBdoPlanSteps steps;
    steps.kind = QStringLiteral("KPO");
    steps.find = [&] { return FindKpoOfUnansweredPlan(*card); };
    steps.plan = [&] { return SendCreatePlannedKpo(card); };
    // The refresh's result is ignored: once BDO has accepted the plan, the action stays a success
    // even if reading the card back fails.
    steps.planResult = [&](const TBdoResponse &response) {
        const TActionResult result = KpoEditorResult(response, TKpoMessages::Plan);
        if (result.Success)
            RefreshKpoFromBdo(card);
        return result;
    };
    steps.updateLinked = [&] {
        // Stored first: a stored card's body names its BDO id.
        if (card->Id == 0)
            ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(card);
        // A successful update has already stored the editor's version; the refresh then overlays
        // what BDO holds.
        const TActionResult result = UpdatePlannedKpoInBdo(card);
        if (result.Success)
            RefreshKpoFromBdo(card);
        return result;
    };
    steps.storeLinked = [&] { RefreshKpoFromBdo(card); };
    return PlanBdoCardOnce(*card, steps);
}

// Looks through BDO's planned cards for one that matches this card. The first callback reads one
// page of the search, the second tells whether a BDO id is already taken by a stored card of the
// same role and department. One token serves all the pages.
TBdoPlanLookup TBdoApiKpoBF::FindKpoOfUnansweredPlan(const TBdoKpo &card)
{
    const QString token = CardToken(card);
    if (token.isEmpty())
        return {true, {}, {}};
    TBdoKpoBF &mirror = *ServiceInstance<TBdoKpoBF>();
    return FindCardOfUnansweredPlan(
        card,
        [&](int index, const QDateTime &from, const QDateTime &to, std::vector<TBdoPlannedItem> &items, int &pages,
            QString &failure) {
            // Narrowed to the card's own role, planned cards and the date range asked for by the
            // caller.
            TKpoSearchParam param;
            param.Role = card.role;
            param.PageIndex = index;
            param.PlannedOnly = true;
            param.UseDateRange = true;
            param.DateFrom = from;
            param.DateTo = to;
            auto page = m_rest->SearchCards(param, token);
            // Only a timeout is worth repeating: one page takes at most six requests, the first
            // and five more. Any other error ends the loop at once.
            for (int again = 0; again < 5 && page->Error && page->Response.Status == bsTimeOut; ++again)
                page = m_rest->SearchCards(param, token);
            // A page that can't be read reports failure instead of an empty list, which would look
            // like "no such card" and could lead to a second plan.
            if (page->Error) {
                failure = page->Response.Message;
                return false;
            }
            pages = page->totalPagesNumber;
            for (const auto &item : page->Items)
                items.push_back({item->kpoId, item->plannedTransportTime, item->wasteCode});
            return true;
        },
        [&](const QString &bdoId) { return bool(mirror.FindBdoKpoByBdoId(bdoId, card.role, card.department)); });
}

// Stores the card on success but does not refresh it from BDO; PlanKpoInBdo adds the refresh
// itself when it updates a linked card.
TActionResult TBdoApiKpoBF::UpdatePlannedKpoInBdo(const TBdoKpoPtr &card)
{
    return KpoEditorResult(SendUpdatePlannedKpo(card), TKpoMessages::UpdatePlanned);
}

TActionResult TBdoApiKpoBF::UpdateApprovedKpoInBdo(const TBdoKpoPtr &card)
{
    return KpoEditorResult(SendUpdateApprovedKpo(card), TKpoMessages::UpdateApproved);
}

namespace {

// A status action on the stored card: reloaded first, refreshed from BDO
// once done (the refresh's own failure is only logged).
TActionResult RunKpoStatusAction(TBdoApiKpoBF &facade, const TBdoKpoPtr &card, int target,
                                 const std::function<TBdoResponse()> &send)
{
    // Must come before send(): the callbacks read the card only when they run, so the token's
    // department and the BDO id come from the reloaded card.
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*card);
    TActionResult result;
    const TBdoResponse response = send();
    result.Success = response.Status == bsDone;
    // The target is passed as the status the refresh should expect. Each action gives the same
    // value here as its Send method gives as doneStatus, so keep the two in step.
    if (result.Success)
        facade.RefreshKpoFromBdo(card, target);
    else
        result.Message = KpoActionMessage(TKpoMessages::StatusAction, response);
    return result;
}

} // namespace

TActionResult TBdoApiKpoBF::ApproveKpo(const TBdoKpoPtr &card)
{
    return RunKpoStatusAction(*this, card, ksApproved, [&] { return SendApproveKpo(*card); });
}

TActionResult TBdoApiKpoBF::GenerateKpoConfirmation(const TBdoKpoPtr &card)
{
    return RunKpoStatusAction(*this, card, ksConfirmationGenerated, [&] { return SendGenerateKpoConfirmation(*card); });
}

TActionResult TBdoApiKpoBF::CarrierGenerateKpoConfirmation(const TBdoKpoPtr &card, const QString &vehicleRegNumber,
                                                           const QDateTime &realTransport)
{
    return RunKpoStatusAction(*this, card, ksConfirmationGenerated, [&] {
        return SendCarrierGenerateKpoConfirmation(*card, vehicleRegNumber, realTransport);
    });
}

TActionResult TBdoApiKpoBF::ConfirmKpoTransport(const TBdoKpoPtr &card)
{
    return RunKpoStatusAction(*this, card, ksTransportConfirmed, [&] { return SendConfirmKpoTransport(*card); });
}

TActionResult TBdoApiKpoBF::ConfirmKpoReceipt(const TBdoKpoPtr &card, const QString &comment, double correctedMass)
{
    return RunKpoStatusAction(*this, card, ksReceiveConfirmed,
                              [&] { return SendConfirmKpoReceipt(*card, comment, correctedMass); });
}

TActionResult TBdoApiKpoBF::RejectKpo(const TBdoKpoPtr &card, const QString &comment)
{
    return RunKpoStatusAction(*this, card, ksRejected, [&] { return SendRejectKpo(*card, comment); });
}

TActionResult TBdoApiKpoBF::WithdrawKpo(const TBdoKpoPtr &card, const QString &comment)
{
    return RunKpoStatusAction(*this, card, ksWithdrawn, [&] { return SendWithdrawKpo(*card, comment); });
}

// Only the request body comes from revised; the reload, the token, the status check and the
// refresh all work on card.
TActionResult TBdoApiKpoBF::ReviseKpo(const TBdoKpoPtr &card, const TBdoKpo &revised)
{
    return RunKpoStatusAction(*this, card, ksConfirmationGenerated, [&] { return SendReviseKpo(*card, revised); });
}

// Goes straight to the REST client: no resend, no token renewal and no status check. The local
// card is left as it is, and the caller gets the raw response without a message.
TBdoResponse TBdoApiKpoBF::DeleteKpoInBdo(const TBdoKpo &card)
{
    const QString token = CardToken(card);
    if (token.isEmpty())
        return NoTokenResponse();
    return m_rest->DeleteCard(card, token);
}

// ---------------------------------------------------------------- inner operations

TBdoResponse TBdoApiKpoBF::SendCreatePlannedKpo(const TBdoKpoPtr &card)
{
    // Never resent: a lost reply must not plan a second card in BDO.
    return SendKpoAndStore(*this, card, 0,
                           [&](TBdoRestKpo &rest, const QString &t) { return rest.CreatePlannedCard(*card, t); });
}

// Up to three resends are allowed, unlike for a plan, because repeating an update addresses the
// same card and creates no new one.
TBdoResponse TBdoApiKpoBF::SendUpdatePlannedKpo(const TBdoKpoPtr &card)
{
    return SendKpoAndStore(*this, card, 3,
                           [&](TBdoRestKpo &rest, const QString &t) { return rest.UpdatePlannedCard(*card, t); });
}

TBdoResponse TBdoApiKpoBF::SendUpdateApprovedKpo(const TBdoKpoPtr &card)
{
    return SendKpoAndStore(*this, card, 3,
                           [&](TBdoRestKpo &rest, const QString &t) { return rest.UpdateApprovedCard(*card, t); });
}

// Example of the rule at work: the first approval reaches BDO but its reply times out, the resend
// gets a 403 because the card is already approved, and the status check finds ksApproved, so the
// result is success.
TBdoResponse TBdoApiKpoBF::SendApproveKpo(const TBdoKpo &card)
{
    return SendKpoAction(*this, card, {5, ksApproved, true},
                         [&](const QString &t) { return m_rest->ApproveCard(card.bdo_id, t); });
}

TBdoResponse TBdoApiKpoBF::SendGenerateKpoConfirmation(const TBdoKpo &card)
{
    return SendKpoAction(*this, card, {5, ksConfirmationGenerated},
                         [&](const QString &t) { return m_rest->GenerateConfirmation(card.bdo_id, t); });
}

// Shares its target status with SendGenerateKpoConfirmation; the difference is that the vehicle's
// registration number and the real transport time travel with the request.
TBdoResponse TBdoApiKpoBF::SendCarrierGenerateKpoConfirmation(const TBdoKpo &card, const QString &vehicleRegNumber,
                                                              const QDateTime &realTransport)
{
    return SendKpoAction(*this, card, {5, ksConfirmationGenerated}, [&](const QString &t) {
        return m_rest->CarrierGenerateConfirmation(card.bdo_id, vehicleRegNumber, realTransport, t);
    });
}

TBdoResponse TBdoApiKpoBF::SendConfirmKpoTransport(const TBdoKpo &card)
{
    // Sent once; a reply lost on the way shows in the status re-check.
    return SendKpoAction(*this, card, {0, ksTransportConfirmed},
                         [&](const QString &t) { return m_rest->ConfirmTransport(card.bdo_id, t); });
}

TBdoResponse TBdoApiKpoBF::SendConfirmKpoReceipt(const TBdoKpo &card, const QString &comment, double correctedMass)
{
    return SendKpoAction(*this, card, {5, ksReceiveConfirmed, true}, [&](const QString &t) {
        return m_rest->ConfirmReceive(card.bdo_id, comment, correctedMass, t);
    });
}

TBdoResponse TBdoApiKpoBF::SendRejectKpo(const TBdoKpo &card, const QString &comment)
{
    return SendKpoAction(*this, card, {5, ksRejected},
                         [&](const QString &t) { return m_rest->RejectCard(card.bdo_id, comment, t); });
}

TBdoResponse TBdoApiKpoBF::SendWithdrawKpo(const TBdoKpo &card, const QString &comment)
{
    return SendKpoAction(*this, card, {5, ksWithdrawn},
                         [&](const QString &t) { return m_rest->WithdrawCard(card.bdo_id, comment, t); });
}

// The request goes out for revised while the check reads card.bdo_id, so both must stand for the
// same BDO card.
TBdoResponse TBdoApiKpoBF::SendReviseKpo(const TBdoKpo &card, const TBdoKpo &revised)
{
    // The status is asked for under the local card's id.
    return SendKpoAction(*this, card, {5, ksConfirmationGenerated},
                         [&](const QString &t) { return m_rest->ReviseCard(revised, t); });
}

// ================================================================ helpers

TBdoResponse TBdoApiKpoBF::NoTokenResponse()
{
    TBdoResponse response;
    response.Status = bsNoToken;
    return response;
}

QString TBdoApiKpoBF::CardToken(const TBdoKpo &card)
{
    // A card without a department falls back to the token BdoAuthBFInstance gives when no place is
    // named.
    if (!card.department)
        return BdoAuthBFInstance().GetContextToken();
    return BdoAuthBFInstance().GetContextToken(
        TBdoPlace{card.department->Id, card.department->bdo_id, card.department->name});
}

// A read changes nothing in BDO, so it can be repeated freely. Callers read Status from the result
// at once, so a failure has to arrive as a response object, not as null.
std::unique_ptr<TBdoKpoStatusResponse> TBdoApiKpoBF::FetchKpoStatus(const TKpoParam &param, const QString &token)
{
    return ResendBdoRead<TBdoKpoStatusResponse>(
        5, [&] { return m_rest->GetCardStatus(param, token); }, true);
}

std::unique_ptr<TBdoKpoResponse> TBdoApiKpoBF::FetchKpoDetails(const TKpoParam &param, const QString &token)
{
    SLOWDOWN_PROBE("TBdoApiKpoBF::FetchKpoDetails");
    return ResendBdoRead<TBdoKpoResponse>(5, [&] { return m_rest->GetCardDetails(param, token); });
}

// Overwrites the local card with BDO's values, with exceptions for number, process and place. For
// the number: local approved and BDO planned keeps the local one; both planned, or BDO in any
// other status, takes BDO's, even if empty.
void TBdoApiKpoBF::CopyBdoKpoFields(TBdoKpo &local, const TBdoKpo &fromBdo)
{
    // A card BDO moved back to planned keeps the number it had.
    if (!(fromBdo.status == ksPlanned && local.status != ksPlanned))
        local.number = fromBdo.number;
    // Keep this after the number test, which needs the local status from before the copy.
    CopyBdoCardStateFields(local, fromBdo);
    // A process BDO names by an id no method holds leaves the card's own; a
    // card without a process loses it.
    if (!fromBdo.ProcessUnknown) {
        local.recycling_method = fromBdo.recycling_method;
        local.disposal_method = fromBdo.disposal_method;
    }
    local.certificate_number = fromBdo.certificate_number;
    local.additional_info = fromBdo.additional_info;
    local.comment = fromBdo.comment;
    local.service_produced = fromBdo.service_produced;
    local.service_comment = fromBdo.service_comment.text(); // the column holds 100 characters
    // Details that leave out the place's code name no place: the stored one
    // stays, as the card can no longer change there.
    const bool placeLeftOut =
        fromBdo.service_produced && !fromBdo.voivodship && !fromBdo.commune && KpoPlaceCodeMayBeMissing(fromBdo.status);
    // The three place fields move together, so the card never mixes two places. If BDO gives a
    // voivodship but no commune, all three are taken and the commune is emptied; if the service
    // did not produce the waste, the stored place is replaced too.
    if (!placeLeftOut) {
        local.voivodship = fromBdo.voivodship;
        local.poviat = fromBdo.poviat;
        local.commune = fromBdo.commune;
    }
}

void TBdoApiKpoBF::ResolveKpoPartiesWithToken(TBdoKpo &card, const QString &token)
{
    ResolveBdoCardParties(card, token, BdoApiSearchBFInstance(), QStringLiteral("KPO"));
}

void TBdoApiKpoBF::ResolveKpoParties(TBdoKpo &card)
{
    // Without a token the card is silently left unresolved.
    const QString token = CardToken(card);
    if (!token.isEmpty())
        ResolveKpoPartiesWithToken(card, token);
}

// Returns false without touching the card if there is no token; otherwise the result is that of
// RefreshBdoCard. One token is fetched up front and used for status, details and parties alike.
bool TBdoApiKpoBF::RefreshKpoFromBdo(const TBdoKpoPtr &card, int expectedStatus)
{
    const QString token = CardToken(*card);
    if (token.isEmpty()) {
        AppendBdoLogLine(QStringLiteral("RefreshBdoKpoAfterApiRequest Missing TOKEN"));
        return false;
    }
    TBdoCardRefresh<TBdoKpo, TBdoKpoDTO> refresh;
    refresh.kind = QStringLiteral("KPO");
    refresh.fetchStatus = [&] { return FetchKpoStatus(TKpoParam{card->bdo_id, card->role, 0}, token); };
    // The details are requested with the status passed in, which goes into the query. A null card
    // signals failure, and the message is handed over in either case.
    refresh.fetchDetails = [&](int status, QString &failure) {
        const auto details = FetchKpoDetails(TKpoParam{card->bdo_id, card->role, status}, token);
        failure = details->Message;
        return details->Status == bsDone ? details->Card : nullptr;
    };
    refresh.convert = BdoKpoFromDto;
    refresh.copy = CopyBdoKpoFields;
    // The parameter is unused because StoreBdoKpo takes the shared pointer; card points to the
    // same object that is given to RefreshBdoCard below.
    refresh.store = [&](TBdoKpo &) {
        ResolveKpoPartiesWithToken(*card, token);
        ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(card);
    };
    return RefreshBdoCard(*card, expectedStatus, refresh);
}
