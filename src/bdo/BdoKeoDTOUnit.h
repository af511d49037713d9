#pragma once

// The register cards KEO and KEOK as BDO sends them: the cards, the card and
// entry search items, the entry details, the parsers of their JSON and the
// converters into the local mirror beans; the entry parameters of the KEO,
// KEOK and KEZSEiE requests; the way codes written into entry bodies.

#include "BeanBase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TBdoJsonNode;

// ================================================================ cards

struct TBdoKeoDTO
{
    QString keoId;
    QString wasteCodeId;
    QString cardNumber;
    QString createdByUserId;
    QString isWasteGenerating;
    QString isWasteCollecting;
    QString isSalvage;
    QString isNeutralization;
    QString year;
    QString wasteMass;
    QString canBeDeleted;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString hazardousWasteReclassification;
    QString hazardousWasteReclassificationDescription;
};

struct TBdoKeokDTO
{
    QString keokId;
    QString eupId;
    QString wasteCodeId;
    QString wasteCode;
    QString wasteCodeName;
    QString cardNumber;
    QString wasteOriginTerytId;
    QString wasteOriginAddressHtml;
    QString wasteOriginAddressFormatted;
    QString isWasteReceive;
    QString isWasteCollecting;
    QString isSalvage;
    QString isNeutralization;
    QString year;
    QString initialWasteMass;
    QString canBeEdited;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString hazardousWasteReclassification;
    QString hazardousWasteReclassificationDescription;
};

// ================================================================ card search items

struct TBdoKeoSearchDTO
{
    QString keoId;
    QString cardNumber;
    QString wasteCode;
    QString createdByUser;
    QString canBeDeleted;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString hazardousWasteReclassification;
    QString hazardousWasteReclassificationDescription;
};

struct TBdoKeokSearchDTO
{
    QString keokId;
    QString cardNumber;
    QString wasteCode;
    QString provinceRegionCommune;
    QString createdByUser;
    QString canBeDeleted;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString hazardousWasteReclassification;
    QString hazardousWasteReclassificationDescription;
};

// ================================================================ entry search items

// An entry of any kind of a BDO entry list: the services pair BDO's entries
// with the local ones by BdoEntryId alone, whatever the kind.
struct TBdoEntrySearchDTO
{
    virtual ~TBdoEntrySearchDTO() = default;
    // The entry's BDO id: the first member of the item; empty for the base.
    virtual QString BdoEntryId() const { return {}; }
};

struct TBdoKeoElementBaseSearchDTO : TBdoEntrySearchDTO
{
};

struct TBdoKeokElementBaseSearchDTO : TBdoEntrySearchDTO
{
};

struct TBdoKeoElementCollectedSearchDTO : TBdoKeoElementBaseSearchDTO
{
    QString keoCollectedId;
    QString createdByUser;
    QString collectedDate;
    QString collectionWay;
    QString kpoCardNumber;
    QString kpokCardNumber;
    QString collectedMass;
    QString installationName;
    QString BdoEntryId() const override { return keoCollectedId; }
};

struct TBdoKeoElementGivenSearchDTO : TBdoKeoElementBaseSearchDTO
{
    QString keoForwardedId;
    QString createdByUser;
    QString wasteCollectionDate;
    QString transportDate;
    QString transferWay;
    QString cardNumberKpo;
    QString cardNumberKpok;
    QString wasteMass;
    QString BdoEntryId() const override { return keoForwardedId; }
};

struct TBdoKeoElementProducedSearchDTO : TBdoKeoElementBaseSearchDTO
{
    QString keoGeneratedId;
    QString installationName;
    QString wasteMassInstallation;
    QString wasteMassExcludingInstallation;
    QString wasteFromServices;
    QString createdByUser;
    QString manufactureDate;
    QString BdoEntryId() const override { return keoGeneratedId; }
};

struct TBdoKeoElementProcessingSearchDTO : TBdoKeoElementBaseSearchDTO
{
    QString keoTreatedId;
    QString installationName;
    QString treatedWasteMass;
    QString wasteProcess;
    QString wasteProcessName;
    QString isRecycle;
    QString isFillingUpDisadvantagedAreas;
    QString isPreparationForReUse;
    QString isAnotherRecoveryProcess;
    QString isNeutralization;
    QString pcbContent;
    QString createdByUser;
    QString createdAt;
    QString wasteRecycleTime;
    QString lossOfWasteStatus;
    QString massInTonnes;
    QString type;
    QString BdoEntryId() const override { return keoTreatedId; }
};

struct TBdoKeokElementReceivedSearchDTO : TBdoKeokElementBaseSearchDTO
{
    QString keokCollectedFromRealEstateOwnerId;
    QString receiveDate;
    QString kpokCardNumber;
    QString collectedWasteMass;
    QString createdByUser;
    QString BdoEntryId() const override { return keokCollectedFromRealEstateOwnerId; }
};

struct TBdoKeokElementGivenSearchDTO : TBdoKeokElementBaseSearchDTO
{
    QString keokTransferredId;
    QString transferDate;
    QString kpokCardNumber;
    QString kpoCardNumber;
    QString wasteMass;
    QString createdByUser;
    QString BdoEntryId() const override { return keokTransferredId; }
};

struct TBdoKeokElementCollectedSearchDTO : TBdoKeokElementBaseSearchDTO
{
    QString keokReceivedId;
    QString receiveDate;
    QString kpokCardNumber;
    QString kpoCardNumber;
    QString receivedWasteMass;
    QString collectionWay;
    QString createdByUser;
    QString installationName;
    QString BdoEntryId() const override { return keokReceivedId; }
};

struct TBdoKeokElementProcessingSearchDTO : TBdoKeokElementBaseSearchDTO
{
    QString keokProcessedId;
    QString installationName;
    QString processedWasteMass;
    QString wasteProcessCodeName;
    QString wasteProcessName;
    QString isRecycle;
    QString isFillingUpDisadvantagedAreas;
    QString isPreparationForReuse;
    QString isAnotherRecoveryProcess;
    QString isNeutralization;
    QString pcbContent;
    QString createdByUser;
    QString createdAt;
    QString wasteRecycleTime;
    QString lossOfWasteStatus;
    QString massInTonnes;
    QString type;
    QString BdoEntryId() const override { return keokProcessedId; }
};

// ================================================================ entry details

// Where an entry's waste went abroad or came from: the members of a KEO
// forwarded or collected and a KEOK transferred entry.
struct TBdoAbroadFields
{
    QString countryId;
    QString locality;
    QString street;
    QString buildingNumber;
    QString localNumber;
    QString postalCode;
};

// The transport and process members of an entry sent abroad.
struct TBdoExportFields
{
    QString isRoadTransport;
    QString isRailwayTransport;
    QString isMaritimeTransport;
    QString isAirTransport;
    QString isInlandWaterTransport;
    QString processR;
    QString processD;
    QString wasteProcessId;
    QString isRecycle;
};

struct TBdoKeoElementProducedDTO
{
    QString keoGeneratedId;
    QString keoId;
    QString installationName;
    QString wasteMassInstallation;
    QString wasteMassExcludingInstallation;
    QString wasteFromServices;
    QString communeId;
    QString manufactureDate;
};

struct TBdoKeoElementGivenDTO : TBdoAbroadFields, TBdoExportFields
{
    QString keoForwardedId;
    QString keoId;
    QString kpoId;
    QString kpokId;
    QString transportDate;
    QString kpoCardNumber;
    QString kpokCardNumber;
    QString transferWay;
    QString wasteCollectionDate;
    QString wasteMass;
    QString additionalInfo;
};

struct TBdoKeoElementProcessingDTO
{
    QString keoTreatedId;
    QString keoId;
    QString installationName;
    QString treatedWasteMass;
    QString pcbContent;
    QString processR;
    QString processD;
    QString wasteProcessId;
    QString isRecycle;
    QString isFillingUpDisadvantagedAreas;
    QString isPreparationForReUse;
    QString isAnotherRecoveryProcess;
    QString isNeutralization;
    QString wasteRecycleTime;
    QString lossOfWasteStatus;
    QString massInTonnes;
    QString type;
};

struct TBdoKeoElementCollectedDTO : TBdoAbroadFields
{
    QString keoCollectedId;
    QString keoId;
    QString kpoId;
    QString kpokId;
    QString collectedDate;
    QString collectedMass;
    QString collectionWay;
    QString additionalInfo;
    QString installationName;
    // No reply fills the first part of the card number.
    QString kpoCardNumber;
    QString kpokCardNumber;
};

struct TBdoKeokElementReceivedDTO
{
    QString keokCollectedFromRealEstateOwnerId;
    QString keokId;
    QString keokCardNumber;
    QString kpokId;
    QString kpokCardNumber;
    QString additionalInfo;
    QString collectedWasteMass;
    QString receiveDate;
};

struct TBdoKeokElementGivenDTO : TBdoAbroadFields, TBdoExportFields
{
    QString keokTransferredId;
    QString keokId;
    QString kpokId;
    QString kpoId;
    QString kpokCardNumber;
    QString kpoCardNumber;
    QString additionalInfo;
    QString transferredWasteMass;
    QString wasteCollectionDate;
    QString transportDate;
    QString isEntryBasedOnEmergencyModeKpo;
    QString isEntryBasedOnEmergencyModeKpok;
    QString transferAbroad;
    QString transferToNaturalPersons;
    QString ownerExemptFromRecords;
};

struct TBdoKeokElementCollectedDTO
{
    QString keokReceivedId;
    QString keokId;
    QString kpokId;
    QString kpoId;
    QString kpokCardNumber;
    QString kpoCardNumber;
    QString additionalInfo;
    QString receivedWasteMass;
    QString receiveDate;
    QString installationName;
    QString collectionWay;
};

struct TBdoKeokElementProcessingDTO
{
    QString keokProcessedId;
    QString keokId;
    QString installationName;
    QString processedWasteMass;
    QString pcbContent;
    QString wasteProcessId;
    QString isRecycle;
    QString isFillingUpDisadvantagedAreas;
    QString isPreparationForReuse;
    QString isAnotherRecoveryProcess;
    QString isNeutralization;
    QString wasteRecycleTime;
    QString lossOfWasteStatus;
    QString massInTonnes;
    QString type;
};

// ================================================================ parameters

// One card or entry of a request: its BDO id.
struct TKeoParam
{
    QString Id;
};
using TKeokParam = TKeoParam;
using TKezParam = TKeoParam;
using TKeoElementParam = TKeoParam;

// The options of one entry download of a KEO or KEOK card; the requests
// read the page, the card's BDO id and the sort column.
struct TKeoElementSearchParam
{
    int PageIndex = 1;
    TKeoPtr Card;
    // The card's local entries, for the pairing.
    TNewKeoElementList CardEntries;
    // Sent as "keoId" or "keokId".
    QString BdoCardId;
    bool FetchOwnerCollected = false;
    bool FetchGenerated = false;
    bool FetchCollected = false;
    bool FetchTreated = false;
    bool FetchForwarded = false;
    bool FetchNew = false;
    bool UpdateExisting = false;
    bool KeepDeleted = false;
    std::shared_ptr<TBdoUpdateProgres> Progress;
    std::function<void(TBdoUpdateProgres &)> OnProgress;
    QStringList Log;
    // Only the totals of the first page are wanted (a card's verification).
    bool SumsOnly = false;
    // 0, 1 or 2: which of the search's three sort columns is asked for.
    int OrderColumn = 0;
};

// The options of one entry download of a KEZSEiE card.
struct TKezElementSearchParam
{
    int PageIndex = 1;
    TKezseiePtr Card;
    TNewKezZseieElementList CardEntries;
    TNewKezManagedElementList CardWasteEntries;
    TZseieList Groups;
    // Sent as "KezsEquipmentGroupCardId".
    QString BdoGroupCardId;
    TZseiePtr Group;
    bool FetchProduced = false;
    bool FetchCollected = false;
    bool FetchForwarded = false;
    bool FetchGiven = false;
    bool FetchProcessed = false;
    bool FetchNew = false;
    bool UpdateExisting = false;
    bool KeepDeleted = false;
    std::shared_ptr<TBdoUpdateProgres> Progress;
    std::function<void(TBdoUpdateProgres &)> OnProgress;
    QStringList Log;
    int OrderColumn = 0;
};

// ================================================================ parsers

// Each reads the members of its object in BDO's order; a missing member
// throws EBdoReplyError ("Nieprawidłowa odpowiedź BDO: brak pola ...").
std::shared_ptr<TBdoKeoDTO> KeoCardDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokDTO> KeokCardDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeoSearchDTO> KeoSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokSearchDTO> KeokSearchItemFromJson(const TBdoJsonNode &object);

std::shared_ptr<TBdoKeoElementCollectedSearchDTO> KeoCollectedSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeoElementGivenSearchDTO> KeoGivenSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeoElementProducedSearchDTO> KeoProducedSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeoElementProcessingSearchDTO> KeoProcessingSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementReceivedSearchDTO> KeokReceivedSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementGivenSearchDTO> KeokGivenSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementCollectedSearchDTO> KeokCollectedSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementProcessingSearchDTO> KeokProcessingSearchItemFromJson(const TBdoJsonNode &object);

std::shared_ptr<TBdoKeoElementProducedDTO> KeoProducedEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeoElementGivenDTO> KeoGivenEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeoElementProcessingDTO> KeoProcessingEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeoElementCollectedDTO> KeoCollectedEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementReceivedDTO> KeokReceivedEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementGivenDTO> KeokGivenEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementCollectedDTO> KeokCollectedEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKeokElementProcessingDTO> KeokProcessingEntryDtoFromJson(const TBdoJsonNode &object);

// ================================================================ converters

// The mirror beans, of the current period; the other fields keep their
// initial values. Throw EConvertError for a waste code, process or (KEOK
// transferred abroad) country id that is no whole number, and for an
// unreadable date.
TBdoKeoPtr BdoKeoFromDto(const TBdoKeoDTO &dto);
TBdoKeokPtr BdoKeokFromDto(const TBdoKeokDTO &dto);

TBdoKeoElementPtr BdoKeoProducedEntryFromDto(const TBdoKeoElementProducedDTO &dto);
// With the abroad part for an export (way 2).
TBdoKeoElementPtr BdoKeoGivenEntryFromDto(const TBdoKeoElementGivenDTO &dto);
TBdoKeoElementPtr BdoKeoProcessingEntryFromDto(const TBdoKeoElementProcessingDTO &dto);
// With the abroad part for an import (way 2).
TBdoKeoElementPtr BdoKeoCollectedEntryFromDto(const TBdoKeoElementCollectedDTO &dto);
TBdoKeokElementPtr BdoKeokReceivedEntryFromDto(const TBdoKeokElementReceivedDTO &dto);
// With the abroad part for a transfer abroad (given_type 3).
TBdoKeokElementPtr BdoKeokGivenEntryFromDto(const TBdoKeokElementGivenDTO &dto);
TBdoKeokElementPtr BdoKeokCollectedEntryFromDto(const TBdoKeokElementCollectedDTO &dto);
TBdoKeokElementPtr BdoKeokProcessingEntryFromDto(const TBdoKeokElementProcessingDTO &dto);

// ================================================================ shared readings

// The management type of the four flags, the first true one winning:
// recycling 1, filling up disadvantaged areas 2, preparation for reuse 3,
// another recovery process 4; none of them 5 (neutralisation).
int BdoManagementType(bool recycle, bool fillingUp, bool preparationForReuse, bool anotherRecovery);
// The transport of the five flags, the first true one winning: road 1,
// railway 2, sea 3, air 4, inland water 5; none 0.
int BdoTransportType(bool road, bool railway, bool maritime, bool air, bool inlandWater);
// The recovery (processing type 0) or disposal (1) method holding BDO's
// process id in the cached catalogues; an id none holds (or an empty text)
// gives type -1 and no method, and an id none holds goes into `unknown`.
// Throws EConvertError for a text that is no whole number.
void SetBdoProcess(const QString &processId, int &processingType, TRecyclingMethodPtr &recycling,
                   TDisposalMethodPtr &disposal, int *unknown = nullptr);

// ================================================================ way codes

// The codes of the entry bodies; empty for 0 and for a value beyond the row.
QString KeoGivenWayToBdoCode(int way);
QString KeoCollectedWayToBdoCode(int way);
QString KeokCollectedWayToBdoCode(int way);
// Their inverses (the converters' readings): 0 for any other text.
int KeoGivenWayFromBdoCode(const QString &code);
int KeoCollectedWayFromBdoCode(const QString &code);
int KeokCollectedWayFromBdoCode(const QString &code);
