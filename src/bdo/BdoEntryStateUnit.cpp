#include "BdoEntryStateUnit.h"

bool BdoEntrySendable(int state)
{
    switch (state) {
    case besToSend:
    case besInBdo:
    case besAddError:
    case besUpdateError:
    case besToUpdate:
        return true;
    default:
        return false;
    }
}

bool BdoEntryRemovable(int state)
{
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

void ApplyBdoCreateOutcome(quint8 status, const TBdoEntryStanding &standing)
{
    if (status == bsDone) {
        standing.state = besInBdo;
        standing.synchronized = true;
    } else {
        standing.state = besAddError;
    }
}

void ApplyBdoUpdateOutcome(quint8 status, const TBdoEntryStanding &standing)
{
    if (status == bsDone) {
        standing.state = besInBdo;
    } else if (status == bsNotFound) {
        standing.state = besDeletedInBdo;
        standing.synchronized = false;
    } else {
        standing.state = besUpdateError;
    }
}

TBdoResponse SendBdoEntryUpdate(const std::function<TBdoResponse()> &update, int resends)
{
    TBdoResponse response = update();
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
    if (!steps.hasBdoId) {
        const TBdoResponse response = steps.create();
        ApplyBdoCreateOutcome(response.Status, standing);
        result.Success = response.Status == bsDone;
        // Done: the copy now holds BDO's id, and both are stored with it.
        if (result.Success)
            steps.storeBoth();
        else
            steps.storeEntry();
        if (!result.Success && rule.withBdoText)
            result.Message = response.Message;
        return result;
    }
    const TBdoResponse response = SendBdoEntryUpdate(steps.update, rule.updateResends);
    ApplyBdoUpdateOutcome(response.Status, standing);
    result.Success = response.Status == bsDone;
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
    bool gone = response.Status == bsDone;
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
    standing.state = besDeleteError;
    steps.storeEntry();
    return result;
}
