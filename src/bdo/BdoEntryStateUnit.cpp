/*
 * Turns BDO's replies into an entry's next state and runs the save and the removal of one entry
 * around those rules. The entry itself is not seen here: its state and flag change through the
 * references in TBdoEntryStanding, while requests and stores go through the callbacks of the steps
 * structs. After a reply the standing changes before the store callback runs, so the stored entry
 * carries the new state. The tally joins the results of single sends into one for the card.
 */
#include "BdoEntryStateUnit.h"

#include "ProgramUtils.h"

bool BdoEntrySendable(int state)
{
    // An entry whose delete failed (besDeleteError) or that BDO no longer holds (besDeletedInBdo)
    // falls to the default, so a card's send passes it over.
    switch (state) {
    case besToSend:
    case besInBdo:
    case besAddError:
    case besUpdateError:
    case besToUpdate:
    case besAddUnknown:
        return true;
    default:
        return false;
    }
}

bool BdoEntryRemovable(int state)
{
    // besDeleteError is listed so that a failed delete can be tried again; besAddUnknown is not,
    // so an entry in doubt must first be settled by a save in BDO.
    switch (state) {
    case besInBdo:
    case besUpdateError:
    case besDeleteError:
    case besToComplete:
    case besToUpdate:
        return true;
    default:
        return false;
    }
}

QString BdoLocalSaveRefusal(bool synchronized)
{
    return synchronized ? QStringLiteral("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO") : QString();
}

int BdoLocalSaveState(bool synchronized)
{
    return synchronized ? besToUpdate : besToSend;
}

void ApplyBdoCreateOutcome(const TBdoResponse &response, const TBdoEntryStanding &standing)
{
    if (response.Status == bsDone) {
        standing.state = besInBdo;
        standing.synchronized = true;
    } else {
        // The flag stays as it was: besAddUnknown alone records the doubt, and SaveAndSendBdoEntry
        // reads it to look before creating.
        standing.state = response.Unanswered ? besAddUnknown : besAddError;
    }
}

QString BdoEntryLookupFailure(const QString &reason)
{
    QString text = QStringLiteral("Nie udało się sprawdzić, czy BDO dodało wpis wysłany wcześniej bez odpowiedzi; "
                                  "wpis nie został wysłany ponownie.");
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    return text;
}

QString BdoUnansweredEntryText()
{
    return QStringLiteral("BDO mogło jednak dodać wpis. Zapisz wpis w BDO ponownie: program sprawdzi wtedy, czy wpis "
                          "jest już w BDO, i nie doda go drugi raz.");
}

void ApplyBdoUpdateOutcome(quint8 status, const TBdoEntryStanding &standing)
{
    if (status == bsDone) {
        standing.state = besInBdo;
    } else if (status == bsNotFound) {
        standing.state = besDeletedInBdo;
        standing.synchronized = false;
    } else {
        // BDO still counts as holding the entry, so synchronized is kept and the next save can
        // update again.
        standing.state = besUpdateError;
    }
}

TBdoResponse SendBdoEntryUpdate(const std::function<TBdoResponse()> &update, int resends)
{
    TBdoResponse response = update();
    // With resends at 3 a request that keeps timing out goes out four times; any other status ends
    // the loop at once.
    for (int again = 0; again < resends && response.Status == bsTimeOut; ++again)
        response = update();
    return response;
}

TBdoResponse BdoUnknownEntryKind(int elementType)
{
    TBdoResponse response;
    response.Status = bsNotSent;
    response.Message = QStringLiteral("Wpis nie został wysłany do BDO: nieznany rodzaj wpisu (") +
                       QString::number(elementType) + QStringLiteral(").");
    return response;
}

TActionResult SaveAndSendBdoEntry(const TBdoEntryStanding &standing, const TBdoEntrySendSteps &steps,
                                  const TBdoEntrySendRule &rule)
{
    steps.storeBoth();
    TActionResult result;
    // A copy, because a successful lookup below turns a create into an update.
    bool hasBdoId = steps.hasBdoId;
    // An earlier create went unanswered: BDO is asked before anything is
    // created again, so that a lost reply never makes a second entry.
    if (!hasBdoId && standing.state == besAddUnknown && steps.find) {
        const TBdoEntryLookup lookup = steps.find();
        if (lookup.failed) {
            // Returning here leaves the state at besAddUnknown, so the next save asks BDO again.
            result.Message = lookup.message;
            return result;
        }
        if (!lookup.bdoId.isEmpty()) {
            // The found id is stored before the update goes out; should that update fail, the next
            // save still updates this entry instead of creating another.
            steps.link(lookup.bdoId);
            standing.state = besInBdo;
            standing.synchronized = true;
            steps.storeBoth();
            hasBdoId = true;
        }
    }
    if (!hasBdoId) {
        const TBdoResponse response = steps.create();
        ApplyBdoCreateOutcome(response, standing);
        result.Success = response.Status == bsDone;
        // Done: the copy now holds BDO's id, and both are stored with it.
        if (result.Success)
            steps.storeBoth();
        else
            steps.storeEntry();
        if (!result.Success && rule.withBdoText)
            result.Message = response.Message;
        // A lost reply is no refusal: BDO may hold the entry.
        if (!result.Success && rule.withBdoText && response.Unanswered)
            result.Message += (result.Message.isEmpty() ? QString() : QStringLiteral(" ")) + BdoUnansweredEntryText();
        return result;
    }
    const TBdoResponse response = SendBdoEntryUpdate(steps.update, rule.updateResends);
    ApplyBdoUpdateOutcome(response.Status, standing);
    result.Success = response.Status == bsDone;
    // The copy was already stored with its id, so only the entry's new standing is left to write.
    steps.storeEntry();
    if (!result.Success && rule.withBdoText)
        result.Message = response.Message;
    return result;
}

TActionResult RemoveBdoEntry(const TBdoEntryStanding &standing, const TBdoEntryRemoveSteps &steps)
{
    TActionResult result;
    if (!BdoEntryRemovable(standing.state))
        return result;
    const TBdoResponse response = steps.remove();
    // "Not found" answers what the delete asked for: BDO holds no such entry.
    bool gone = response.Status == bsDone || response.Status == bsNotFound;
    // A delete that failed may only mean that BDO deleted the entry before:
    // an update of it answered "not found" says so. Nothing else does (a
    // time-out or a server error proves nothing).
    if (response.Status == bsFailed)
        gone = steps.probe().Status == bsNotFound;
    if (gone) {
        steps.deleteLocally();
        result.Success = true;
        return result;
    }
    // This state is removable, so the user can repeat the delete after a time-out, for which no
    // probe is sent.
    standing.state = besDeleteError;
    steps.storeEntry();
    return result;
}

void TBdoEntrySendTally::Add(const QDate &day, int state, const TActionResult &result)
{
    if (result.Success) {
        ++m_sent;
        return;
    }
    // SendBdoCardEntries reads the state after the send, so the caption tells the outcome, not
    // where the entry stood before.
    const QString reason = result.Message.isEmpty() ? EntryStatusCaption(state) : result.Message;
    QString line = QStringLiteral("Nie wysłano wpisu z dnia ") + day.toString(QStringLiteral("dd.MM.yyyy"));
    if (!reason.isEmpty())
        line += QStringLiteral(": ") + reason;
    m_failures << line;
}

TActionResult TBdoEntrySendTally::Result(const QString &card) const
{
    TActionResult result;
    // A card with nothing to send therefore succeeds with a count of 0.
    result.Success = m_failures.isEmpty();
    const QString prefix = card + QStringLiteral(": ");
    // The count is filled in before the prefix is joined, so a percent sign in the card's name is
    // not taken for a placeholder.
    result.Info = prefix + QStringLiteral("wysłano wpisów: %1").arg(m_sent);
    if (!result.Success)
        result.Message = prefix + QStringLiteral("wysłano wpisów: %1, nie wysłano: %2").arg(m_sent).arg(Failed()) +
                         QLatin1Char('\n') + m_failures.join(QLatin1Char('\n'));
    return result;
}
