#pragma once

// The KEZSEiE cards (waste electrical and electronic equipment) as BDO sends
// them: the card with its equipment-group cards, the card and entry search
// items, the entry details, their parsers and the converters into the
// local mirror beans.

#include "BdoKeoDTOUnit.h"
#include "BeanBase.h"

#include <QString>
#include <memory>
#include <vector>

class TBdoJsonNode;

// One equipment-group card of a KEZSEiE card.
struct TKezsEquipmentGroupCardDTO
{
    QString kezsEquipmentGroupCardId;
    QString kezsEquipmentGroupId;
    QString stockMass;
};

struct TBdoKezDTO
{
    QString kezsId;
    QString wasteCodeId;
    QString cardNumber;
    QString createdByUserId;
    QString isWasteGenerating;
    QString isWasteCollecting;
    QString isSalvage;
    QString isNeutralization;
    QString year;
    // Not in the card reply.
    QString canBeDeleted;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString hazardousWasteReclassification;
    QString hazardousWasteReclassificationDescription;
    // "kezsEquipmentGroupCard"; empty when the reply holds no list there.
    std::vector<std::shared_ptr<TKezsEquipmentGroupCardDTO>> groupCards;
};

struct TBdoKezSearchDTO
{
    QString kezsId;
    QString cardNumber;
    QString wasteCode;
    QString createdByUser;
    QString canBeDeleted;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString hazardousWasteReclassification;
    QString hazardousWasteReclassificationDescription;
};

// ================================================================ entry search items

struct TBdoKezElementBaseSearchDTO : TBdoEntrySearchDTO
{
};

struct TBdoKezElementCollectedSearchDTO : TBdoKezElementBaseSearchDTO
{
    QString kezsEquipmentCollectingEntryId;
    QString createdByUser;
    QString receivedDate;
    QString receivedFromUser;
    QString isEquipmentOwnerExemptFromRecord;
    QString isImportToRp;
    QString isEntryBasedOnKpo;
    QString isEntryBasedOnKpok;
    QString receivedEquipmentMass;
    QString cardNumber;
    QString BdoEntryId() const override { return kezsEquipmentCollectingEntryId; }
};

struct TBdoKezElementGivenZseieSearchDTO : TBdoKezElementBaseSearchDTO
{
    QString kezsEquipmentManagementId;
    QString createdByUser;
    QString kpoHandoverDate;
    QString handedOverEquipmentMass;
    QString cardNumber;
    QString BdoEntryId() const override { return kezsEquipmentManagementId; }
};

struct TBdoKezElementProcessingSearchDTO : TBdoKezElementBaseSearchDTO
{
    QString kezsEquipmentManagementId;
    QString createdByUser;
    QString createdAt;
    QString recycleDate;
    QString usedEquipmentMass;
    QString installationName;
    QString BdoEntryId() const override { return kezsEquipmentManagementId; }
};

struct TBdoKezElementProducedSearchDTO : TBdoKezElementBaseSearchDTO
{
    QString kezsUsedEquipmentWasteGenerationId;
    QString createdByUser;
    QString wasteGenerationDate;
    QString wasteMass;
    QString installationName;
    QString BdoEntryId() const override { return kezsUsedEquipmentWasteGenerationId; }
};

struct TBdoKezElementGivenSearchDTO : TBdoKezElementBaseSearchDTO
{
    QString kezsWasteManagementHandedOverId;
    QString isEntryBasedOnKpo;
    QString isEntryBasedOnKpok;
    QString isExportFromRp;
    QString isEquipmentOwnerExemptFromRecord;
    QString isHandedOver;
    QString kpoHandoverDate;
    QString wasteMass;
    QString BdoEntryId() const override { return kezsWasteManagementHandedOverId; }
};

// ================================================================ entry details

struct TBdoKezElementCollectedDTO
{
    QString kezsEquipmentCollectingEntryId;
    QString kezsEquipmentGroupCardId;
    QString kpoId;
    QString kpokId;
    QString receivedFromUser;
    QString isEquipmentOwnerExemptFromRecord;
    QString isImportToRp;
    QString isEntryBasedOnKpo;
    QString isEntryBasedOnKpok;
    QString receivedDate;
    QString receivedEquipmentMass;
    QString countryId;
    QString locality;
    QString street;
    QString postalCode;
    QString buildingNumber;
    QString localNumber;
    QString additionalInformation;
    QString country;
    QString createdByUser;
    QString kpoCardNumber;
    QString kpokCardNumber;
};

// An equipment entry handed over, used, recycled or recycled in parts.
struct TBdoKezElementManagedDTO
{
    QString kezsEquipmentManagementId;
    QString kezsEquipmentGroupCardId;
    QString createdByUserId;
    QString createdAt;
    QString isHandedOver;
    QString isUsed;
    QString isRecycled;
    QString kpoId;
    QString kpokId;
    QString isEntryBasedOnKpo;
    QString isEntryBasedOnKpok;
    QString kpoHandoverDate;
    QString handedOverEquipmentMass;
    QString recycledEquipmentMass;
    QString usedEquipmentMass;
    QString additionalInformation;
    QString installationName;
    QString creationDate;
    QString recycleDate;
    QString createdByUser;
    QString kpoCardNumber;
    QString kpokCardNumber;
    QString wasteProcessId;
    QString isRecycling;
    QString isRecycledParts;
    QString recycledPartsEquipmentMass;
};

struct TBdoKezElementProducedDTO
{
    QString kezsUsedEquipmentWasteGenerationId;
    QString kezsEquipmentGroupCardId;
    QString wasteCodeId;
    QString wasteGenerationDate;
    QString createdByUser;
    QString createdAt;
    QString installationName;
    QString wasteCodeExtended;
    QString wasteCodeExtendedDescription;
    QString wasteMass;
    QString additionalInformation;
};

struct TBdoKezElementGivenDTO
{
    QString kezsWasteManagementHandedOverId;
    QString kezsEquipmentGroupCardId;
    QString wasteCodeId;
    QString kpoId;
    QString kpoHandoverDate;
    QString wasteMass;
    QString additionalInformation;
};

// ================================================================ parsers and converters

std::shared_ptr<TBdoKezSearchDTO> KezSearchItemFromJson(const TBdoJsonNode &object);
// The card object (the reply's "kezs") with its group cards.
std::shared_ptr<TBdoKezDTO> KezCardDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementCollectedSearchDTO> KezCollectedSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementGivenZseieSearchDTO> KezGivenZseieSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementProcessingSearchDTO> KezProcessingSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementProducedSearchDTO> KezProducedSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementGivenSearchDTO> KezGivenSearchItemFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementCollectedDTO> KezCollectedEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementManagedDTO> KezManagedEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementProducedDTO> KezProducedEntryDtoFromJson(const TBdoJsonNode &object);
std::shared_ptr<TBdoKezElementGivenDTO> KezGivenEntryDtoFromJson(const TBdoJsonNode &object);

// The card of the current period, never deletable (the card reply does not
// say), with the group cards of groups 1 to 6. Throws EConvertError for a
// waste code that is no whole number.
TBdoKezPtr BdoKezFromDto(const TBdoKezDTO &dto);
TBdoKezZseieElementPtr BdoKezCollectedEntryFromDto(const TBdoKezElementCollectedDTO &dto);
// The kind of the first true flag: handed over 1, used 2, recycled 3,
// recycled parts 4; none leaves element_type 0 without date and mass.
TBdoKezZseieElementPtr BdoKezManagedEntryFromDto(const TBdoKezElementManagedDTO &dto);
TBdoKezManagedElementPtr BdoKezProducedEntryFromDto(const TBdoKezElementProducedDTO &dto);
TBdoKezManagedElementPtr BdoKezGivenEntryFromDto(const TBdoKezElementGivenDTO &dto);

// The group number of a "kezsEquipmentGroupId": the whole number its text
// starts with ("3x" is 3), 0 for a text that starts with no digit.
int KezGroupNumber(const QString &groupId);
// Puts the group cards' ids of groups 1 to 6 into the card's
// bdo_id_group_1..6; a later group card of the same number wins.
void SetKezGroupIds(TBdoKez &card, const std::vector<std::shared_ptr<TKezsEquipmentGroupCardDTO>> &groupCards);
// The group cards of a JSON list; none for anything else.
std::vector<std::shared_ptr<TKezsEquipmentGroupCardDTO>> KezGroupCardsFromJson(const TBdoJsonNode &list);
