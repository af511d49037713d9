#pragma once

#include "BdoApiRestDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestCardUnit.h"

#include <memory>

// A page of the KPO search; Response tells how the request ended.
class TKpoSearchDTO : public TBdoRecordPage<TBdoKpoSearchDTO>
{
};

class TBdoKpoResponse : public TBdoResponse
{
public:
    std::shared_ptr<TBdoKpoDTO> Card;
};

// The requests of the KPO cards: planning and editing, the status actions of
// sender, carrier and receiver, the card search and the two card queries.
// Keeps no state and never resends: tokens, resends and storage belong to
// the services.
class TBdoRestKpo : public TBdoRestCardBase
{
public:
    // A done request writes BDO's new id into the card's bdo_id.
    TBdoResponse CreatePlannedCard(TBdoKpo &card, const QString &token);
    TBdoResponse UpdatePlannedCard(const TBdoKpo &card, const QString &token);
    TBdoResponse UpdateApprovedCard(const TBdoKpo &card, const QString &token);
    TBdoResponse DeleteCard(const TBdoKpo &card, const QString &token);
    TBdoResponse ApproveCard(const QString &kpoId, const QString &token);
    TBdoResponse GenerateConfirmation(const QString &kpoId, const QString &token);
    TBdoResponse CarrierGenerateConfirmation(const QString &kpoId, const QString &vehicleRegNumber,
                                             const QDateTime &realTransport, const QString &token);
    TBdoResponse ConfirmTransport(const QString &kpoId, const QString &token);
    TBdoResponse ConfirmReceive(const QString &kpoId, const QString &comment, double correctedMass,
                                const QString &token);
    TBdoResponse RejectCard(const QString &kpoId, const QString &comment, const QString &token);
    TBdoResponse WithdrawCard(const QString &kpoId, const QString &comment, const QString &token);
    TBdoResponse ReviseCard(const TBdoKpo &card, const QString &token);
    // A failure sets the page's error flag; the items read before it stay.
    std::unique_ptr<TKpoSearchDTO> SearchCards(const TKpoSearchParam &param, const QString &token);
    // Sends the search of the page now; SearchCards of the same page takes its reply.
    void StartSearchCards(const TKpoSearchParam &param, const QString &token);
    // An empty reply gives code 5, as an unknown card does.
    std::unique_ptr<TBdoKpoResponse> GetCardDetails(const TKpoParam &param, const QString &token);
    // Sends the details request now; GetCardDetails of the same card takes its reply.
    void StartCardDetails(const TKpoParam &param, const QString &token);
    std::unique_ptr<TBdoKpoStatusResponse> GetCardStatus(const TKpoParam &param, const QString &token);

    // The bodies, member by member in BDO's order.
    static QString PlannedCardBody(const TBdoKpo &card);
    static QString ApprovedCardBody(const TBdoKpo &card);
    static QString ReviseBody(const TBdoKpo &card);
    static QString SearchBody(const TKpoSearchParam &param);
};
