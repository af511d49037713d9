/*
 * Carries out the steps that BDO cards share: sending with token renewal and resends, waiting for
 * a status, copying BDO's state into a card, linking its parties, and planning a card without
 * doubling it. The functions keep no state of their own; what differs between cards comes in as
 * callbacks, and what must be remembered is written to the card. Planning relies on that memory: a
 * plan left without an answer marks the card, and the next attempt searches BDO for it before
 * sending anything.
 */
#include "BdoCardActions.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoCompanyBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestCardUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"

// Sends once, then again for as long as the answer allows it: one renewal of the token in all, and
// up to rule.resends repeats after time-outs, counted separately. With resends = 2, the answers
// time-out, time-out, unauthorised, done make four sends. The token is the caller's own variable,
// so a renewed one is there for its next requests.
TBdoResponse SendBdoAction(const TBdoSendRule &rule, QString &token,
                           const std::function<TBdoResponse(const QString &token)> &send,
                           const std::function<QString(const QString &rejected)> &renew,
                           const std::function<bool(const QString &token)> &showsDone)
{
    TBdoResponse response = send(token);
    int resent = 0;
    bool renewed = false;
    for (;;) {
        if (response.Status == bsUnauthorised && !renewed && renew) {
            // Set before the renewal is tried, so a second unauthorised answer ends the loop
            // instead of renewing for ever.
            renewed = true;
            const QString fresh = renew(token);
            // Without a fresh token the unauthorised answer is returned and the caller's token
            // stays as it was.
            if (fresh.isEmpty())
                break;
            token = fresh;
        } else if (response.Status == bsTimeOut && resent < rule.resends) {
            ++resent;
        } else {
            break;
        }
        response = send(token);
    }
    // A time-out may hide a request that BDO carried out; the repeat is then forbidden because the
    // card has already moved on. showsDone settles it, and only then does the refusal count as
    // done. A doneStatus of 0 turns the check off, and recheckOnlyAfterResend leaves a refusal of
    // an unrepeated request as it is.
    if (rule.doneStatus != 0 && response.Status == bsForbidden && (resent > 0 || !rule.recheckOnlyAfterResend) &&
        showsDone && showsDone(token)) {
        response.Status = bsDone;
        response.Message.clear();
    }
    return response;
}

// Without a token nothing is sent and a default response comes back. An unauthorised answer is
// followed by one renewal and one more send; a time-out is returned as it is, not repeated as in
// SendBdoAction.
TBdoResponse SendWithContextToken(const TDepartmentPtr &department,
                                  const std::function<TBdoResponse(const QString &token)> &send)
{
    std::optional<TBdoPlace> place;
    if (department)
        place = TBdoPlace{department->Id, department->bdo_id, department->name};
    const QString token = BdoAuthBFInstance().GetContextToken(place);
    if (token.isEmpty())
        return TBdoResponse();
    TBdoResponse response = send(token);
    if (response.Status == bsUnauthorised) {
        const QString renewed = BdoAuthBFInstance().RenewToken(token);
        if (!renewed.isEmpty())
            response = send(renewed);
    }
    return response;
}

// A status without a case here gives a null QDateTime, so callers should test the result before
// using it.
QDateTime BdoCardStepDate(const TBdoKpoBase &card, int status)
{
    switch (status) {
    case ksApproved:
        return card.approved_date;
    case ksWithdrawn:
        return card.withdrowal_date;
    case ksTransportConfirmed:
    case ksReceiveConfirmed:
        return card.accepted_date;
    case ksConfirmationGenerated:
        return card.confirmation_date;
    case ksRejected:
        return card.rejection_date;
    default:
        return {};
    }
}

// Asks for the status once and then up to 10 times more, 11 in all, while BDO shows another status
// or does not find the card yet. Any other failure, a time-out included, ends the wait at once
// with false. There is no pause in the loop, so the pace is set by fetchStatus, which must not
// return null.
bool WaitForBdoCardStatus(const QString &kind, const QString &bdoId, int expected,
                          const std::function<std::unique_ptr<TBdoKpoStatusResponse>()> &fetchStatus)
{
    std::unique_ptr<TBdoKpoStatusResponse> status = fetchStatus();
    const auto waiting = [&] {
        return (status->Status == bsDone && status->CardStatus != expected) || status->Status == bsNotFound;
    };
    for (int query = 0; query < 10 && waiting(); ++query) {
        AppendBdoLogLine(QStringLiteral("GET ") + kind + QStringLiteral(" STATUS RETRY: ") + bdoId +
                         QStringLiteral(" EXPECTED ") + BdoKpoStatusCaption(expected) + QStringLiteral(" GET ") +
                         BdoKpoStatusCaption(status->CardStatus));
        status = fetchStatus();
    }
    if (status->Status == bsDone && status->CardStatus == expected)
        return true;
    AppendBdoLogLine(QStringLiteral("KPO REFRESH STATUS MISMATCH: ") + BdoKpoStatusCaption(status->CardStatus) +
                     QStringLiteral(" EXPECTED:") + BdoKpoStatusCaption(expected));
    return false;
}

namespace {

// A party's local BDO record; when there is none, BDO's, stored.
template <typename Record>
std::shared_ptr<Record> FindOrFetchCardParty(const QString &bdoId, const QString &kind,
                                             const std::function<std::shared_ptr<Record>()> &find,
                                             const std::function<std::shared_ptr<Record>()> &fetch,
                                             const std::function<void(const std::shared_ptr<Record> &)> &store)
{
    // A card need not name every party; an empty id gives no link and asks nobody.
    if (bdoId.isEmpty())
        return nullptr;
    if (auto record = find())
        return record;
    std::shared_ptr<Record> record;
    try {
        record = fetch();
    } catch (const EBdoRequestError &error) {
        // Left unlinked; the next synchronisation links it.
        AppendBdoLogLine(kind + QStringLiteral(" PARTY NOT FETCHED ") + bdoId + QStringLiteral(": ") + error.Message());
    }
    if (record)
        store(record);
    return record;
}

} // namespace

// Empty values are copied too, so what BDO has cleared is cleared here; the waste code is the
// exception. The sender's ids and the links to party records are not touched, so after a change of
// carrier or receiver the links match the new ids only once ResolveBdoCardParties has run.
void CopyBdoCardStateFields(TBdoKpoBase &card, const TBdoKpoBase &fromBdo)
{
    card.last_modification_time = fromBdo.last_modification_time;
    card.status = fromBdo.status;
    card.revision_number = fromBdo.revision_number;
    card.bdo_id = fromBdo.bdo_id;
    card.carrier_company_id = fromBdo.carrier_company_id;
    card.receiver_company_id = fromBdo.receiver_company_id;
    card.receiver_eup_id = fromBdo.receiver_eup_id;
    // A code BDO names by an id the catalogue does not hold leaves the card's own.
    if (fromBdo.wastecode)
        card.wastecode = fromBdo.wastecode;
    card.car_number = fromBdo.car_number;
    card.mass = fromBdo.mass;
    card.corrected_mass = fromBdo.corrected_mass;
    card.revised_mass = fromBdo.revised_mass;
    card.planned_date = fromBdo.planned_date;
    card.is_ex = fromBdo.is_ex;
    card.ex_description = fromBdo.ex_description;
    card.hazard_waste_reclass = fromBdo.hazard_waste_reclass;
    card.hazard_waste_reclass_desc = fromBdo.hazard_waste_reclass_desc;
    card.transport_date = fromBdo.transport_date;
    card.approval_user = fromBdo.approval_user;
    card.approved_date = fromBdo.approved_date;
    card.confirmation_user = fromBdo.confirmation_user;
    card.confirmation_date = fromBdo.confirmation_date;
    card.acceptance_user = fromBdo.acceptance_user;
    card.accepted_date = fromBdo.accepted_date;
    card.is_revised = fromBdo.is_revised;
    card.revised_at = fromBdo.revised_at;
    card.revised_by = fromBdo.revised_by;
    card.revised_wastecode = fromBdo.revised_wastecode;
    card.rejected_user = fromBdo.rejected_user;
    card.rejection_date = fromBdo.rejection_date;
    card.withdrowal_date = fromBdo.withdrowal_date;
    card.withdrown_user = fromBdo.withdrown_user;
    card.transport_confiration_user = fromBdo.transport_confiration_user;
    card.transport_confiration_date = fromBdo.transport_confiration_date;
    card.previous_status = fromBdo.previous_status;
    card.version = fromBdo.version;
}

// Needs the card's party ids already filled in. All five links are overwritten, with null where
// the party has no id or could not be fetched; one failed request does not stop the others. The
// kind serves only the log.
void ResolveBdoCardParties(TBdoKpoBase &card, const QString &token, TBdoApiSearchBF &search, const QString &kind)
{
    TBdoCompanyBF &mirrors = *ServiceInstance<TBdoCompanyBF>();
    const auto company = [&](const QString &companyId) {
        return FindOrFetchCardParty<TBdoCompany>(
            companyId, kind, [&] { return mirrors.FindBdoCompanyByBdoId(companyId); },
            [&] { return search.FetchCompany(companyId, token); },
            [&](const TBdoCompanyPtr &found) { mirrors.StoreBdoCompany(found); });
    };
    const auto place = [&](const QString &eupId) {
        return FindOrFetchCardParty<TBdoDepartment>(
            eupId, kind, [&] { return mirrors.FindBdoDepartmentByEupId(eupId); },
            [&] { return search.FetchEup(eupId, token); },
            [&](const TBdoDepartmentPtr &found) { mirrors.StoreBdoDepartment(found); });
    };
    card.sender_bdo_company = company(card.sender_company_id);
    card.carrier_bdo_company = company(card.carrier_company_id);
    card.receiver_bdo_company = company(card.receiver_company_id);
    card.sender_bdo_eup = place(card.sender_eup_id);
    card.receiver_bdo_eup = place(card.receiver_eup_id);
}

// ================================================================ a plan whose reply never came

QString BdoUnansweredPlanText(const QString &kind)
{
    // The promise made to the user here rests on PlanBdoCardOnce, which looks the card up before
    // planning it again.
    return QStringLiteral("Połączenie z BDO zostało przerwane po wysłaniu karty %1 - BDO mogło ją zaplanować. Zapisz "
                          "kartę ponownie: program sprawdzi wtedy, czy karta jest już w BDO, i nie zaplanuje jej "
                          "drugi raz.")
        .arg(kind);
}

namespace {

// Makes codes comparable however they are spaced: "17 04 05" and "170405" give the same key.
QString PlanWasteCodeKey(const QString &code)
{
    QString compact = code;
    compact.remove(QLatin1Char(' '));
    return compact;
}

// Drops seconds and milliseconds, so 10:15:42 and 10:15:00 count as the same planned time.
QDateTime PlanMinute(const QDateTime &value)
{
    const QTime time = value.time();
    return QDateTime(value.date(), QTime(time.hour(), time.minute()));
}

} // namespace

// Looks for the card by what was sent, the planned minute and waste code kept at the time, not by
// the card's present values. The first match that no local card holds wins. A plan for the 10th is
// searched from 00:00 on the 9th to 23:59:59 on the 11th.
TBdoPlanLookup FindCardOfUnansweredPlan(const TBdoKpoBase &card, const TBdoPlannedPageReader &readPage,
                                        const std::function<bool(const QString &bdoId)> &held)
{
    const QDateTime planned = PlanMinute(card.unanswered_planned_date);
    const QString code = card.unanswered_wastecode ? PlanWasteCodeKey(card.unanswered_wastecode->code) : QString();
    // BDO filters by whole days, in its own zone: the days around it too.
    const QDateTime from(planned.date().addDays(-1), QTime(0, 0));
    const QDateTime to(planned.date().addDays(1), QTime(23, 59, 59));
    // Starts at 1 so that the first page is always read; readPage then sets the real number, which
    // the loop condition picks up.
    int pages = 1;
    for (int index = 1; index <= pages; ++index) {
        std::vector<TBdoPlannedItem> items;
        QString failure;
        // An unread page makes the whole search failed, not empty: "not found" would let the
        // caller plan the card a second time.
        if (!readPage(index, from, to, items, pages, failure))
            return {true, failure, {}};
        for (const TBdoPlannedItem &item : items) {
            QDateTime itemPlanned;
            try {
                itemPlanned = PlanMinute(ParseBdoDateTime(item.plannedTransportTime));
            } catch (const EConvertError &) {
                continue; // a time no card of ours was sent with
            }
            // Two cards may share the same minute and code; leaving out ids already held keeps
            // both from being linked to one BDO card.
            if (item.bdoId.isEmpty() || itemPlanned != planned || PlanWasteCodeKey(item.wasteCode) != code ||
                held(item.bdoId))
                continue;
            return {false, {}, item.bdoId};
        }
    }
    return {};
}

// Looks up, links or plans, in that order. A card that has a BDO id, from before or from the
// lookup, is only updated; a plan is sent only when there is no id and no earlier plan is in
// doubt. A failed lookup returns with the card unchanged, so the next attempt searches again.
TActionResult PlanBdoCardOnce(TBdoKpoBase &card, const TBdoPlanSteps &steps)
{
    TActionResult result;
    if (card.plan_unanswered && card.bdo_id.isEmpty()) {
        const TBdoPlanLookup found = steps.find();
        if (found.failed) {
            AppendBdoLogLine(steps.kind + QStringLiteral(" PLAN LOOKUP FAILED: ") + found.message);
            result.Message = QStringLiteral("Nie udało się sprawdzić, czy BDO zaplanowało kartę %1 wysłaną wcześniej "
                                            "bez odpowiedzi; karta nie została wysłana ponownie.")
                                 .arg(steps.kind);
            if (!found.message.isEmpty())
                result.Message += QStringLiteral("<br>") + found.message;
            return result;
        }
        if (!found.bdoId.isEmpty()) {
            AppendBdoLogLine(steps.kind + QStringLiteral(" PLAN FOUND IN BDO: ") + found.bdoId);
            card.bdo_id = found.bdoId;
        }
    }
    if (!card.bdo_id.isEmpty()) {
        // The card BDO made of the earlier plan: never planned again; what the
        // user changed since goes as an update.
        card.plan_unanswered = false;
        result = steps.updateLinked();
        // The link is stored even though the update failed; if it were lost, the card would again
        // look like one BDO does not hold.
        if (!result.Success) {
            steps.storeLinked();
            result.Message = QStringLiteral("Karta %1 była już zaplanowana w BDO i została z nią połączona, ale zmian "
                                            "wprowadzonych od wysłania nie zapisano w BDO.<br>")
                                 .arg(steps.kind) +
                             result.Message;
        }
        return result;
    }
    const TBdoResponse response = steps.plan();
    // Only an unanswered request leaves doubt; a plain refusal goes to planResult. The date and
    // code are copied because the user may edit the card before the next attempt, while BDO would
    // hold the values sent now. They are set on the card only, not stored here.
    if (response.Status != bsDone && response.Unanswered) {
        AppendBdoLogLine(steps.kind + QStringLiteral(" PLAN UNANSWERED"));
        card.plan_unanswered = true;
        card.unanswered_planned_date = card.planned_date;
        card.unanswered_wastecode = card.wastecode;
        result.Message = BdoUnansweredPlanText(steps.kind);
        return result;
    }
    // A refusal leaves the mark as it was, so a card in doubt from an earlier attempt is still
    // looked up next time.
    if (response.Status == bsDone)
        card.plan_unanswered = false;
    return steps.planResult(response);
}
