#pragma once

// Transfer cards (KPO, KPOK) as BDO sends them: the card objects, the search
// items, the parameters of the card requests, the parsers of their JSON and
// the converters into the local mirror beans.

#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QJsonObject;

// ================================================================ card status

// Local status byte: 0 paper card (not in BDO), 1 planned, 2 approved,
// 3 withdrawn, 4 transport confirmed, 5 confirmation generated, 6 rejected,
// 7 receipt confirmed; BDO's "cardStatusId" is the same number.
enum TKpoStatus : int {
    ksPaper = 0,
    ksPlanned = 1,
    ksApproved = 2,
    ksWithdrawn = 3,
    ksTransportConfirmed = 4,
    ksConfirmationGenerated = 5,
    ksRejected = 6,
    ksReceiveConfirmed = 7,
};

// Exact comparisons (case matters); any other text gives 0.
int KpoStatusFromBdoCode(const QString &codeName);
int KpoStatusFromBdoName(const QString &displayName);
// "PLANNED" .. "RECEIVE_CONFIRMATION"; empty for 0 and unknown bytes.
QString BdoCodeFromKpoStatus(int status);
// The word of the card-details path: "planned" .. "receiveconfirmed"; empty
// for 0 and unknown bytes.
QString KpoStatusPath(int status);
// True for the statuses whose KPO details BDO may send without the TERYT code
// of the place where service waste arose ("wasteGeneratedTerytPk"):
// withdrawn, transport confirmed, rejected and receipt confirmed. The card
// can no longer be edited there, so the place stored before stays valid.
bool KpoPlaceCodeMayBeMissing(int status);

// ================================================================ card objects

// What the KPO and KPOK card details share, as texts: one field per JSON key.
struct TBdoBaseKpoDTO
{
    QString year;
    QString cardNumber;
    QString cardStatusId;
    QString cardStatus;
    QString senderCompanyId;
    QString senderEupId;
    QString carrierCompanyId;
    QString receiverCompanyId;
    QString receiverEupId;
    QString wasteCodeId;
    QString correctedWasteMass;
    QString remarks;
    QString vehicleRegNumber;
    QString plannedTransportTime;
    QString wasteMass;
    QString cardApprovalTime;
    QString approvalUser;
    QString realTransportTime;
    QString generatingConfirmationUser;
    QString generatingConfirmationTime;
    QString receiveConfirmationUser;
    QString receiveConfirmationTime;
    QString cardStatusCodeName;
    QString transportConfirmationUser;
    QString transportConfirmationTime;
    QString isRevised;
    QString revisedAt;
    QString revisedBy;
    QString revisedWasteMass;
    QString revisedWasteCodeId;
    // Not in the card reply: the synchronisations copy them from the search item.
    QString revisionNumber;
    QString additionalInfo;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString hazardousWasteReclassification;
    QString hazardousWasteReclassificationDescription;
    QString previousStatusCodeName;
    QString rejectedByUser;
    QString cardRejectionTime;
    QString cardWithdrawalTime;
    QString withdrawnByUser;
    QString lastModificationTime; // from the search item too
};

struct TBdoKpoDTO : TBdoBaseKpoDTO
{
    QString kpoId;
    QString wasteProcessId;
    QString certificateNumberAndBoxNumbers;
    QString isWasteGenerating;
    QString wasteGeneratedTeryt;
    QString wasteGeneratingAdditionalInfo;
    QString wasteGeneratedTerytPk;
};

struct TBdoKpokDTO : TBdoBaseKpoDTO
{
    QString kpokId;
    QString communeId; // TERYT
    QString communeArea;
    QString cardSubtype; // "RECEIVE" or "TRANSFER"
    QString receiptEndingTime;
};

// ================================================================ search items

struct TBdoKpoSearchBaseDTO
{
    QString plannedTransportTime;
    QString realTransportTime;
    QString wasteCode;
    QString wasteCodeDescription;
    QString vehicleRegNumber;
    QString cardStatus;
    QString cardNumber;
    QString cardStatusCodeName;
    QString senderName;
    QString receiverName;
    QString senderFirstNameAndLastName;
    QString receiverFirstAndLastName;
    QString revisionNumber;
    QString cardRejectionTime;
    QString wasteCodeExtended;
    QString hazardousWasteReclassification;
};

struct TBdoKpoSearchDTO : TBdoKpoSearchBaseDTO
{
    QString kpoId;
    QString kpoLastModifiedAt;
};

struct TBdoKpokSearchDTO : TBdoKpoSearchBaseDTO
{
    QString kpokId;
    QString kpokLastModifiedAt;
    QString cardSubtype;
};

// ================================================================ parameters

// One page of a transfer-card search.
struct TKpoBaseSearchParam
{
    int Role = 0; // 0 sender, 1 carrier, 2 receiver
    int PageIndex = 1;
    // Not sent: BDO is always asked for pages of 50.
    int PageSize = 50;
    bool UseDateRange = false;
    QDateTime DateFrom;
    QDateTime DateTo;
    bool PlannedOnly = false;
    // KPO only: the status wins over PlannedOnly.
    bool UseStatus = false;
    int Status = 0;
    // 0 and 2 by the card number, 1 by the last modification (a quick run).
    int OrderColumn = 0;
    // Messages a synchronisation collects for the user.
    QStringList Log;
    bool Aborted = false;
    // The department whose cards are synchronised; none: the current one.
    TDepartmentPtr Department;
    // Created by the run when none is given.
    std::shared_ptr<TBdoUpdateProgres> Progress;
    // Called after each page, fetch and stored card; may set Progress->Cancel.
    std::function<void(TBdoUpdateProgres &)> OnProgress;
};

struct TKpoSearchParam : TKpoBaseSearchParam
{
    // The one local card whose BDO copy alone is wanted; none for a full run.
    TBdoKpoPtr Card;
    // The stored time of the role's last complete run; none before the first.
    TBdoKpoUpdateTimePtr UpdateTime;
};

struct TKpokSearchParam : TKpoBaseSearchParam
{
    quint8 Mode = 0; // 0 receive ("RECEIVE"), 1 transfer ("TRANSFER")
    TBdoKpokPtr Card;
    TBdoKpokUpdateTimePtr UpdateTime;
};

// One KPO card: its BDO id, the party the user acts as (0 "Sender",
// 1 "Carrier", 2 "Receiver") and the status whose details are read.
struct TKpoParam
{
    QString KpoId;
    int CompanyType = 0;
    int Status = 0;
};

// ================================================================ parsers

// The card details asked for with `status`: the keys every card has, then
// those of the groups that status shows. Throws EBdoReplyError naming a
// missing key.
std::shared_ptr<TBdoKpoDTO> KpoCardDtoFromJson(const QJsonObject &object, int status);
std::shared_ptr<TBdoKpokDTO> KpokCardDtoFromJson(const QJsonObject &object, int status);
std::shared_ptr<TBdoKpoSearchDTO> KpoSearchItemFromJson(const QJsonObject &object);
std::shared_ptr<TBdoKpokSearchDTO> KpokSearchItemFromJson(const QJsonObject &object);

// ================================================================ converters

// The place where service waste arose, found by the commune's TERYT code.
struct TKpoPlace
{
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
};

// The look-up of a commune by its TERYT code (with its poviat and
// voivodship), installed by the services that own the communes; until then
// nothing is found.
std::function<TKpoPlace(const QString &teryt)> &KpoPlaceByTerytHook();

// The local mirror of a card (version 2, party kinds not yet matched, the
// current period). Throws EConvertError for a status or waste code that is
// no whole number and for an unreadable date.
TBdoKpoPtr BdoKpoFromDto(const TBdoKpoDTO &dto);
TBdoKpokPtr BdoKpokFromDto(const TBdoKpokDTO &dto);

// The first waste code of the cached catalogue holding this BDO id (from
// BDO's dictionary); nil for an id no code holds, 0 too.
TWasteCodePtr CachedWasteCodeByBdoId(int bdoId);
