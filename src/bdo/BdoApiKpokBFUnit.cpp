/*
 * Carries the KPOK card actions to BDO and brings the local card in step with the answer. An
 * action goes through a Send method, which picks the token and the resend rule and leaves the
 * sending to SendKpokAction. After bsDone an update stores the card as sent, a status action reads
 * it back from BDO, and a plan does both; the response then becomes a Polish text for the user. No
 * card is kept here: the caller's object is changed in place and is the one that gets stored.
 * ContextToken must be set first, since without it the token is empty and the actions send
 * nothing.
 */
#include "BdoApiKpokBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoCardActions.h"
#include "BdoCompanyBFUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "MainServicesUnit.h"

namespace {

// A create is never resent: a lost reply would leave a second card in BDO.
constexpr TBdoSendRule kKpokCreateRule{0};
// Sending the same edit again writes the same values, so unlike a create it may be resent. No
// doneStatus is named, as an edit aims at no particular card status.
constexpr TBdoSendRule kKpokUpdateRule{3};

// Which texts an action's failures get.
enum class TKpokActionKind { Plan, Update, Status };

// Words a failed response for the user, adding BDO's own message where it explains the refusal.
// `forbiddenText` counts for the Status kind alone; Plan and Update have their own wording for
// bsForbidden.
QString KpokActionMessage(TKpokActionKind kind, const TBdoResponse &response, const QString &forbiddenText)
{
    const QString &text = response.Message;
    switch (response.Status) {
    case bsTimeOut:
        // After a time-out nobody knows whether BDO made the card, so the text warns of a
        // duplicate that may have to be deleted once the list is refreshed.
        if (kind == TKpokActionKind::Plan)
            return QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br> Najlepiej ponowić próbę zapisu. "
                                  "Jeśli KPO została już zaplanowana w BDO, to po odświeżeniu listy KPO trzeba będzie "
                                  "usunąć duplikat.");
        if (kind == TKpokActionKind::Update)
            return QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.<br>Dane nie zostały zapisane.");
        return QStringLiteral("Przekroczono czas oczekiwania na odpowiedź.");
    case bsBadRequest:
        // An id BDO no longer holds is mended by the dictionaries, not by us.
        return QStringLiteral("Niepoprawne żądanie wysłane do BDO: ") + text +
               (NamesUnknownBdoId(text) ? QStringLiteral("<br>") + UnknownBdoIdAdvice()
                                        : QStringLiteral("<br>Skontaktuj się z naszym biurem."));
    case bsForbidden:
        if (kind == TKpokActionKind::Plan)
            return QStringLiteral("Błąd uprawnień w BDO. Sprawdź poprawność kluczy API: ") + text;
        if (kind == TKpokActionKind::Update)
            return QStringLiteral("Wykonano niedozwoloną akcję.<br>Prawdopodobnie karta zmieniła status w BDO.<br>"
                                  "Należy pobrać KPO z BDO w celu aktualizacji danych: ") +
                   text;
        return forbiddenText + text;
    case bsNotFound:
        // Not left empty: an empty box tells the user nothing.
        return QStringLiteral("Nie znaleziono karty: ") + text;
    case bsUnauthorised:
        return QStringLiteral("Błąd uwierzytelniania: ") + text;
    case bsFailed:
        return QStringLiteral("Wystąpił błąd: ") + text;
    case bsNotSent:
        // Refused before sending: the reason says what to do.
        return text;
    default:
        // No token: the token service has told the user already.
        return QString();
    }
}

// Both texts are prefixes to which BDO's message is added, so the closing colon and space matter.
// The second one serves the receiver's actions, confirming a receipt and rejecting.
const QString kKpokForbidden = QStringLiteral("Błąd uprawnień lub inny status KPO w BDO: ");
const QString kKpokForbiddenReceiver = QStringLiteral("Błąd uprawnień lub inny status Kpok w BDO: ");

// Success depends on bsDone alone. A missing token gives Success false with an empty Message, so
// callers must test Success and not the text.
TActionResult KpokActionResult(TKpokActionKind kind, const TBdoResponse &response,
                               const QString &forbiddenText = kKpokForbidden)
{
    TActionResult result;
    result.Success = response.Status == bsDone;
    if (!result.Success)
        result.Message = KpokActionMessage(kind, response, forbiddenText);
    return result;
}

// The store of the local KPOK cards, looked up at each call instead of being held by the facade.
TBdoKpokBF &KpokMirror()
{
    return *ServiceInstance<TBdoKpokBF>();
}

// The card as stored, so that a status action works on what the lists show.
void ReloadStoredKpok(TBdoKpok &card)
{
    // A card with Id 0 has not been stored yet, so there is nothing to load and the caller's
    // values are used as they are.
    if (card.Id > 0)
        KpokMirror().LoadBdoKpok(card);
}

} // namespace

TBdoApiKpokBF::TBdoApiKpokBF() : m_rest(std::make_unique<TBdoRestKpok>()) {}

TBdoApiKpokBF::~TBdoApiKpokBF() = default;

// Lets a missing token travel the same way as an answer from BDO, so callers deal with one type of
// result.
TBdoResponse TBdoApiKpokBF::NoTokenResponse()
{
    TBdoResponse response;
    response.Status = bsNoToken;
    return response;
}

// An unset hook counts as a missing token, which the callers check for before they send.
QString TBdoApiKpokBF::TokenFor(const TDepartmentPtr &department) const
{
    return ContextToken ? ContextToken(department) : QString();
}

// A service set in Search wins over the program's one. The facade does not own it, so it must live
// for as long as it is set.
TBdoApiSearchBF &TBdoApiKpokBF::SearchService() const
{
    return Search ? *Search : BdoApiSearchBFInstance();
}

// ================================================================ sending

namespace {

// Sends with the card's token (TBdoSendRule); a refusal turns into success
// when BDO's printing page of the card's mode shows the action's status.
template <typename Send>
TBdoResponse SendKpokAction(TBdoApiKpokBF &facade, const QString &firstToken, const TBdoKpok &card,
                            const TBdoSendRule &rule, Send &&send)
{
    if (firstToken.isEmpty())
        return TBdoApiKpokBF::NoTokenResponse();
    // `firstToken` is const, so a copy is handed on. The send and the re-check take their token as
    // an argument and do not capture this one, which lets a resend go out with a renewed token.
    QString token = firstToken;
    // The last argument is the re-check. Say the reply to an approval was lost and the resend is
    // refused because the card is approved already: the status page shows ksApproved, and the
    // action counts as done.
    return SendBdoAction(rule, token, send, facade.RenewToken, [&](const QString &used) {
        TKpokParam param;
        param.KpokId = card.bdo_id;
        param.Mode = card.mode;
        param.CompanyType = card.role;
        param.Status = rule.doneStatus;
        const auto status = facade.FetchKpokStatus(param, used);
        // A status that could not be read proves nothing, so the refusal stands. CardStatus is
        // looked at only after the read itself succeeded.
        if (status->Status != bsDone || status->CardStatus != rule.doneStatus)
            return false;
        // The user sees plain success here, so the log is the only trace that the reply was a
        // refusal.
        AppendBdoLogLine(QStringLiteral("KPOK ACTION DONE IN BDO: ") + card.bdo_id + QLatin1Char(' ') +
                         BdoKpoStatusCaption(rule.doneStatus));
        return true;
    });
}

} // namespace

// Unlike the other sends this one takes the card non-const, which leaves the REST call free to
// write into it. PlanKpokInBdo relies on card->bdo_id right after a success and does not set it
// itself.
TBdoResponse TBdoApiKpokBF::SendCreatePlannedKpok(TBdoKpok &card)
{
    return SendKpokAction(*this, TokenFor(card.department), card, kKpokCreateRule, [&](const QString &token) {
        // Mode 1 goes out as a transfer card and every other value as a receive card, so a new
        // mode would be sent as a receive card unless it is handled here and in both update
        // methods.
        return card.mode == 1 ? m_rest->CreatePlannedTransferCard(card, token)
                              : m_rest->CreatePlannedReceiveCard(card, token);
    });
}

TBdoResponse TBdoApiKpokBF::SendUpdatePlannedKpok(const TBdoKpok &card)
{
    return SendKpokAction(*this, TokenFor(card.department), card, kKpokUpdateRule, [&](const QString &token) {
        return card.mode == 1 ? m_rest->UpdatePlannedTransferCard(card, token)
                              : m_rest->UpdatePlannedReceiveCard(card, token);
    });
}

// BDO has separate calls for editing a planned and an approved card. Nothing here looks at
// card.status, so the caller must choose the method that fits it.
TBdoResponse TBdoApiKpokBF::SendUpdateApprovedKpok(const TBdoKpok &card)
{
    return SendKpokAction(*this, TokenFor(card.department), card, kKpokUpdateRule, [&](const QString &token) {
        return card.mode == 1 ? m_rest->UpdateApprovedTransferCard(card, token)
                              : m_rest->UpdateApprovedReceiveCard(card, token);
    });
}

TBdoResponse TBdoApiKpokBF::SendApproveKpok(const TBdoKpok &card)
{
    // The middle value is the status that proves the approval went through; each send below names
    // the status its own action leads to.
    return SendKpokAction(*this, TokenFor(card.department), card, {5, ksApproved, true},
                          [&](const QString &token) { return m_rest->ApproveCard(card.bdo_id, token); });
}

TBdoResponse TBdoApiKpokBF::SendGenerateKpokConfirmation(const TBdoKpok &card)
{
    return SendKpokAction(
        *this, TokenFor(card.department), card, {5, ksConfirmationGenerated, false},
        [&](const QString &token) { return m_rest->PromoteToConfirmationGenerated(card.bdo_id, token); });
}

TBdoResponse TBdoApiKpokBF::SendConfirmKpokTransport(const TBdoKpok &card, const QDateTime &receiptEndingTime)
{
    // The 0 is that of the create rule: a transport confirmation is not repeated after an
    // unanswered send, while the other status actions carry 5.
    return SendKpokAction(
        *this, TokenFor(card.department), card, {0, ksTransportConfirmed, false},
        [&](const QString &token) { return m_rest->ConfirmTransport(card.bdo_id, receiptEndingTime, token); });
}

TBdoResponse TBdoApiKpokBF::SendConfirmKpokReceipt(const TBdoKpok &card, const QString &comment, double correctedMass)
{
    // Nothing is written to the local card at this step; ConfirmKpokReceipt reads it back from BDO
    // afterwards.
    return SendKpokAction(
        *this, TokenFor(card.department), card, {5, ksReceiveConfirmed, true},
        [&](const QString &token) { return m_rest->ConfirmReceive(card.bdo_id, comment, correctedMass, token); });
}

TBdoResponse TBdoApiKpokBF::SendRejectKpok(const TBdoKpok &card, const QString &comment)
{
    return SendKpokAction(*this, TokenFor(card.department), card, {5, ksRejected, true},
                          [&](const QString &token) { return m_rest->RejectCard(card.bdo_id, comment, token); });
}

TBdoResponse TBdoApiKpokBF::SendReviseKpok(const TBdoKpok &card, const TBdoKpok &revision)
{
    // The token and the re-check go by the stored card, the request body by `revision` alone, so
    // both must carry the same bdo_id. A revised card stands at ksConfirmationGenerated again,
    // hence the same status as in SendGenerateKpokConfirmation.
    return SendKpokAction(*this, TokenFor(card.department), card, {5, ksConfirmationGenerated, true},
                          [&](const QString &token) { return m_rest->ReviseCard(revision, token); });
}

// ================================================================ actions

TActionResult TBdoApiKpokBF::PlanKpokInBdo(const TBdoKpokPtr &card)
{
    // This method only supplies the steps; PlanBdoCardOnce decides which of them run. The lambdas
    // capture by reference, so they must not outlive this call.
    TBdoPlanSteps steps;
    steps.kind = QStringLiteral("KPOK");
    steps.find = [&] { return FindKpokOfUnansweredPlan(*card); };
    steps.plan = [&] {
        const TBdoResponse response = SendCreatePlannedKpok(*card);
        if (response.Status == bsDone) {
            // Raised before the store and the re-read, because the refresh puts card->status in
            // its request. Any status other than ksPaper is left alone.
            if (card->status == ksPaper)
                card->status = ksPlanned;
            ResolveKpokParties(*card);
            // Stored before the re-read, so that a plan BDO accepted is kept locally even when the
            // refresh fails.
            KpokMirror().StoreBdoKpok(card);
            RefreshBdoKpokAfterApiRequest(card);
        }
        return response;
    };
    steps.planResult = [](const TBdoResponse &response) { return KpokActionResult(TKpokActionKind::Plan, response); };
    // For a card tied to its earlier plan found in BDO: the present values go out as an update, so
    // no second card is created.
    steps.updateLinked = [&] {
        // Stored first: a stored card's body names its BDO id.
        if (card->Id == 0)
            KpokMirror().StoreBdoKpok(card);
        const TActionResult result = UpdatePlannedKpokInBdo(card);
        // UpdatePlannedKpokInBdo stores the card but does not read it back, so the re-read is
        // added here.
        if (result.Success)
            RefreshBdoKpokAfterApiRequest(card);
        return result;
    };
    // Changes nothing in BDO: the linked card is just read back and stored.
    steps.storeLinked = [&] { RefreshBdoKpokAfterApiRequest(card); };
    return PlanBdoCardOnce(*card, steps);
}

TBdoPlanLookup TBdoApiKpokBF::FindKpokOfUnansweredPlan(const TBdoKpok &card)
{
    const QString token = TokenFor(card.department);
    if (token.isEmpty())
        return {true, {}, {}};
    // FindCardOfUnansweredPlan leads the search. The first lambda reads one page and reduces its
    // cards to BDO id, planned time and waste code; the second tells whether a local card already
    // holds a BDO id, which rules that card out.
    return FindCardOfUnansweredPlan(
        card,
        [&](int index, const QDateTime &from, const QDateTime &to, std::vector<TBdoPlannedItem> &items, int &pages,
            QString &failure) {
            TKpokSearchParam param;
            param.Role = card.role;
            param.Mode = quint8(card.mode);
            param.PageIndex = index;
            param.PlannedOnly = true;
            param.UseDateRange = true;
            param.DateFrom = from;
            param.DateTo = to;
            auto page = m_rest->SearchCards(param, token);
            // The first read and up to 5 more make at most 6 requests for a page. Only a time-out
            // is worth repeating; another error ends the loop at once.
            for (int again = 0; again < 5 && page->Error && page->Response.Status == bsTimeOut; ++again)
                page = m_rest->SearchCards(param, token);
            if (page->Error) {
                // A page that cannot be read must fail the lookup with its reason. If half a list
                // passed for "no such card", the plan could be sent a second time.
                failure = page->Response.Message;
                return false;
            }
            pages = page->totalPagesNumber;
            for (const auto &item : page->Items)
                items.push_back({item->kpokId, item->plannedTransportTime, item->wasteCode});
            return true;
        },
        [&](const QString &bdoId) { return bool(KpokMirror().FindBdoKpokByBdoId(bdoId, card.role, card.department)); });
}

// Stores the values just sent without reading the card back, as BDO has accepted them. After a
// failure nothing is stored here, though the caller's object still holds the edits.
TActionResult TBdoApiKpokBF::UpdatePlannedKpokInBdo(const TBdoKpokPtr &card)
{
    const TBdoResponse response = SendUpdatePlannedKpok(*card);
    if (response.Status == bsDone) {
        ResolveKpokParties(*card);
        KpokMirror().StoreBdoKpok(card);
    }
    return KpokActionResult(TKpokActionKind::Update, response);
}

TActionResult TBdoApiKpokBF::UpdateApprovedKpokInBdo(const TBdoKpokPtr &card)
{
    const TBdoResponse response = SendUpdateApprovedKpok(*card);
    if (response.Status == bsDone) {
        // The parties are linked before the store, so that the links are saved together with the
        // card.
        ResolveKpokParties(*card);
        KpokMirror().StoreBdoKpok(card);
    }
    return KpokActionResult(TKpokActionKind::Update, response);
}

TActionResult TBdoApiKpokBF::ApproveKpok(const TBdoKpokPtr &card)
{
    // The stored values replace those in the caller's object, so changes meant to last must be
    // stored before a status action is called.
    ReloadStoredKpok(*card);
    const TBdoResponse response = SendApproveKpok(*card);
    // The outcome of the re-read does not alter the answer: BDO has approved the card by then, and
    // a failed refresh must not look like a refused approval.
    if (response.Status == bsDone)
        RefreshBdoKpokAfterApiRequest(card, ksApproved);
    return KpokActionResult(TKpokActionKind::Status, response);
}

TActionResult TBdoApiKpokBF::GenerateKpokConfirmation(const TBdoKpokPtr &card)
{
    ReloadStoredKpok(*card);
    const TBdoResponse response = SendGenerateKpokConfirmation(*card);
    if (response.Status == bsDone)
        RefreshBdoKpokAfterApiRequest(card, ksConfirmationGenerated);
    return KpokActionResult(TKpokActionKind::Status, response);
}

TActionResult TBdoApiKpokBF::ConfirmKpokTransport(const TBdoKpokPtr &card, const QDateTime &receiptEndingTime)
{
    ReloadStoredKpok(*card);
    // The ending time is only sent here; the card gets it from the re-read, through
    // CopyBdoKpokFields.
    const TBdoResponse response = SendConfirmKpokTransport(*card, receiptEndingTime);
    if (response.Status == bsDone)
        RefreshBdoKpokAfterApiRequest(card, ksTransportConfirmed);
    return KpokActionResult(TKpokActionKind::Status, response);
}

TActionResult TBdoApiKpokBF::ConfirmKpokReceipt(const TBdoKpokPtr &card, const QString &comment, double correctedMass)
{
    ReloadStoredKpok(*card);
    const TBdoResponse response = SendConfirmKpokReceipt(*card, comment, correctedMass);
    if (response.Status == bsDone)
        RefreshBdoKpokAfterApiRequest(card, ksReceiveConfirmed);
    return KpokActionResult(TKpokActionKind::Status, response, kKpokForbiddenReceiver);
}

TActionResult TBdoApiKpokBF::RejectKpok(const TBdoKpokPtr &card, const QString &comment)
{
    ReloadStoredKpok(*card);
    const TBdoResponse response = SendRejectKpok(*card, comment);
    if (response.Status == bsDone)
        RefreshBdoKpokAfterApiRequest(card, ksRejected);
    return KpokActionResult(TKpokActionKind::Status, response, kKpokForbiddenReceiver);
}

TActionResult TBdoApiKpokBF::ReviseKpok(const TBdoKpokPtr &card, const TBdoKpok &revision)
{
    ReloadStoredKpok(*card);
    // `revision` is sent but not stored; the corrected values reach `card` when it is read back.
    const TBdoResponse response = SendReviseKpok(*card, revision);
    if (response.Status == bsDone)
        RefreshBdoKpokAfterApiRequest(card, ksConfirmationGenerated);
    return KpokActionResult(TKpokActionKind::Status, response);
}

// Goes straight to the REST call instead of through SendKpokAction, so no resend or status
// re-check is set up here, and failures are shown at once. True means withdrawn in BDO and stored
// locally; false can also come after BDO accepted the withdrawal.
bool TBdoApiKpokBF::WithdrawKpok(const TBdoKpokPtr &card, const QString &comment)
{
    // The withdrawal goes with the token of the current department.
    const QString token = TokenFor(nullptr);
    if (token.isEmpty())
        return false;
    const TBdoResponse response = m_rest->WithdrawCard(card->bdo_id, comment, token);
    if (response.Status != bsDone) {
        MainServices().ShowInfo(response.Message);
        return false;
    }
    // The stored values supply the local side of the card, which CopyBdoKpokFields leaves alone.
    ReloadStoredKpok(*card);
    TKpokParam param;
    param.KpokId = card->bdo_id;
    param.Mode = card->mode;
    // The details are asked for as role 0 whatever card->role says, and the converted card is
    // given the same role below.
    param.CompanyType = 0;
    param.Status = ksWithdrawn;
    const auto details = FetchKpokDetails(param, token);
    QString failure = details->Message;
    if (details->Status == bsDone) {
        try {
            // Overwritten before the conversion, so that BdoKpokFromDto sees 0 whatever BDO sent.
            details->Card->revisionNumber = QStringLiteral("0");
            const TBdoKpokPtr fromBdo = BdoKpokFromDto(*details->Card);
            fromBdo->role = 0;
            fromBdo->last_modification_time = card->last_modification_time;
            CopyBdoKpokFields(*card, *fromBdo);
            // The withdrawal is the card's latest change, so its date becomes the modification
            // time, the first thing KpokNeedsUpdate compares at a synchronisation.
            card->last_modification_time = card->withdrowal_date;
            ResolveBdoParties(*card, token);
            KpokMirror().StoreBdoKpok(card);
            return true;
        } catch (const EConvertError &error) {
            // When BdoKpokFromDto throws, the copying has not begun, so the card keeps its stored
            // values.
            failure = error.Message();
        }
    }
    // The card is withdrawn in BDO; only its local copy is behind.
    MainServices().ShowInfo(QStringLiteral("Błąd pobierania KPOK: ") + failure);
    return false;
}

// The response goes back as it is, so the caller words the message and must expect bsNoToken too.
TBdoResponse TBdoApiKpokBF::DeleteKpokInBdo(const TBdoKpok &card)
{
    const QString token = TokenFor(card.department);
    if (token.isEmpty())
        return NoTokenResponse();
    return m_rest->DeleteCard(card, token);
}

// ================================================================ re-read

bool TBdoApiKpokBF::RefreshBdoKpokAfterApiRequest(const TBdoKpokPtr &card, int expectedStatus)
{
    const QString token = TokenFor(card->department);
    // The action before this has gone through, so a missing token is only logged and the local
    // card stays as it was.
    if (token.isEmpty()) {
        AppendBdoLogLine(QStringLiteral("RefreshBdoKpokAfterApiRequest Missing TOKEN"));
        return false;
    }
    TKpokParam param;
    param.KpokId = card->bdo_id;
    param.Mode = card->mode;
    param.CompanyType = card->role;
    param.Status = card->status;
    TBdoCardRefresh<TBdoKpok, TBdoKpokDTO> refresh;
    refresh.kind = QStringLiteral("KPOK");
    refresh.fetchStatus = [&] { return FetchKpokStatus(param, token); };
    refresh.fetchDetails = [&](int status, QString &failure) {
        // Both reads share `param`. The status the card held before the action may be out of date,
        // so the details are asked for under the one passed in.
        param.Status = status;
        const auto details = FetchKpokDetails(param, token);
        failure = details->Message;
        return details->Status == bsDone ? details->Card : nullptr;
    };
    refresh.convert = BdoKpokFromDto;
    refresh.copy = CopyBdoKpokFields;
    // The argument is not needed: RefreshBdoCard works on *card, the same object, and storing
    // takes the shared pointer.
    refresh.store = [&](TBdoKpok &) {
        ResolveBdoParties(*card, token);
        KpokMirror().StoreBdoKpok(card);
    };
    return RefreshBdoCard(*card, expectedStatus, refresh);
}

// ================================================================ reads

std::unique_ptr<TBdoKpokResponse> TBdoApiKpokBF::FetchKpokDetails(const TKpokParam &param, const QString &token)
{
    // A read changes nothing in BDO, so it can be repeated where a create cannot.
    return ResendBdoRead<TBdoKpokResponse>(5, [&] { return m_rest->GetCardDetails(param, token); });
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoApiKpokBF::FetchKpokStatus(const TKpokParam &param, const QString &token)
{
    return ResendBdoRead<TBdoKpoStatusResponse>(5, [&] { return m_rest->GetCardStatus(param, token); });
}

// ================================================================ copies and parties

void TBdoApiKpokBF::CopyBdoKpokFields(TBdoKpok &card, const TBdoKpok &fromBdo)
{
    // The fields shared with other cards come first, then KPOK's own. Refresh, withdrawal and
    // synchronisation all copy through here, so a BDO field missing from both places does not
    // reach an existing local card.
    CopyBdoCardStateFields(card, fromBdo);
    card.number = fromBdo.number.text();
    card.additional_info = fromBdo.additional_info.text();
    card.comment = fromBdo.comment.text();
    card.commune = fromBdo.commune;
    card.commune_area = fromBdo.commune_area.text();
    card.receipt_ending_time = fromBdo.receipt_ending_time;
}

void TBdoApiKpokBF::ResolveBdoParties(TBdoKpok &card, const QString &token)
{
    ResolveBdoCardParties(card, token, SearchService(), QStringLiteral("KPOK"));
}

void TBdoApiKpokBF::ResolveKpokParties(TBdoKpok &card)
{
    // The current department's token, whichever department the card is of.
    const QString token = TokenFor(nullptr);
    // Without a token the links stay as they are, and the callers store the card all the same,
    // since BDO has accepted it.
    if (!token.isEmpty())
        ResolveBdoParties(card, token);
}

TBdoApiKpokBF &BdoApiKpokBFInstance()
{
    static TBdoApiKpokBF instance;
    // The hooks are filled only while empty: one set by other code stays, and one that was cleared
    // is put back at the next call.
    if (!instance.ContextToken)
        instance.ContextToken = [](const TDepartmentPtr &department) {
            if (!department)
                return BdoAuthBFInstance().GetContextToken();
            return BdoAuthBFInstance().GetContextToken(TBdoPlace{department->Id, department->bdo_id, department->name});
        };
    if (!instance.RenewToken)
        instance.RenewToken = [](const QString &token) { return BdoAuthBFInstance().RenewToken(token); };
    return instance;
}
