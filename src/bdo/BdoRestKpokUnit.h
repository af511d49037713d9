#pragma once

#include "BdoApiRestDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestCardUnit.h"
#include "BdoRestKpoUnit.h"

#include <memory>

// One KPOK card: its BDO id, the party the user acts as (0 "Sender",
// 1 "Carrier", 2 "Receiver"), its mode (0 receive, 1 transfer: which
// printing page tells the status) and the status whose details are read.
struct TKpokParam
{
    QString KpokId;
    int CompanyType = 0;
    int Mode = 0;
    int Status = 0;
};

// A page of the KPOK search; Response tells how the request ended.
class TKpokSearchDTO : public TBdoRecordPage<TBdoKpokSearchDTO>
{
};

class TBdoKpokResponse : public TBdoResponse
{
public:
    std::shared_ptr<TBdoKpokDTO> Card;
};

// The requests of the KPOK cards (communal waste), most of them in a pair,
// one per mode: the receive card (0, "RECEIVE") and the transfer card
// (1, "TRANSFER"). Keeps no state and never resends: tokens, resends and
// storage belong to the KPOK facade.
class TBdoRestKpok : public TBdoRestCardBase
{
public:
    std::unique_ptr<TKpokSearchDTO> SearchCards(const TKpokSearchParam &param, const QString &token);
    // Sends the search of the page now; SearchCards of the same page takes its reply.
    void StartSearchCards(const TKpokSearchParam &param, const QString &token);
    // An empty reply gives code 5, as an unknown card does.
    std::unique_ptr<TBdoKpokResponse> GetCardDetails(const TKpokParam &param, const QString &token);
    // Sends the details request now; GetCardDetails of the same card takes its reply.
    void StartCardDetails(const TKpokParam &param, const QString &token);

    // A done create writes BDO's new id into the card's bdo_id.
    TBdoResponse CreatePlannedReceiveCard(TBdoKpok &card, const QString &token);
    TBdoResponse CreatePlannedTransferCard(TBdoKpok &card, const QString &token);
    TBdoResponse UpdatePlannedReceiveCard(const TBdoKpok &card, const QString &token);
    TBdoResponse UpdatePlannedTransferCard(const TBdoKpok &card, const QString &token);
    TBdoResponse UpdateApprovedReceiveCard(const TBdoKpok &card, const QString &token);
    TBdoResponse UpdateApprovedTransferCard(const TBdoKpok &card, const QString &token);

    TBdoResponse ApproveCard(const QString &kpokId, const QString &token);
    TBdoResponse PromoteToConfirmationGenerated(const QString &kpokId, const QString &token);
    // A null receipt end sends the id alone.
    TBdoResponse ConfirmTransport(const QString &kpokId, const QDateTime &receiptEndingTime, const QString &token);
    TBdoResponse ConfirmReceive(const QString &kpokId, const QString &comment, double correctedMass,
                                const QString &token);
    TBdoResponse RejectCard(const QString &kpokId, const QString &comment, const QString &token);
    TBdoResponse WithdrawCard(const QString &kpokId, const QString &comment, const QString &token);
    // `revision` holds only the corrected values.
    TBdoResponse ReviseCard(const TBdoKpok &revision, const QString &token);
    TBdoResponse DeleteCard(const TBdoKpok &card, const QString &token);

    // Value holds BDO's display name of the status, CardStatus its byte; an
    // empty reply gives code 5.
    std::unique_ptr<TBdoKpoStatusResponse> GetReceiveCardStatus(const TKpokParam &param, const QString &token);
    std::unique_ptr<TBdoKpoStatusResponse> GetTransferCardStatus(const TKpokParam &param, const QString &token);
    // The status read of the card's mode.
    std::unique_ptr<TBdoKpoStatusResponse> GetCardStatus(const TKpokParam &param, const QString &token);

    // The bodies, member by member in BDO's order.
    static QString SearchBody(const TKpokSearchParam &param);
    static QString PlannedReceiveCardBody(const TBdoKpok &card);
    static QString PlannedTransferCardBody(const TBdoKpok &card);
    static QString ApprovedReceiveCardBody(const TBdoKpok &card);
    static QString ApprovedTransferCardBody(const TBdoKpok &card);
    static QString ReviseBody(const TBdoKpok &revision);
    static QString TransportConfirmationBody(const QString &kpokId, const QDateTime &receiptEndingTime);
};
