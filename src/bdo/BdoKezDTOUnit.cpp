/*
 * Turns BDO's JSON for KEZ cards and their entries into the program's own objects in two stages.
 * The parsers fill a DTO from a JSON node by means of a table that pairs member names with DTO
 * fields, and give the values no meaning yet. The converters then read the DTO's values as flags,
 * days, masses and waste codes, and set the numeric kinds the program works with. Search items
 * stop at the first stage, while cards and full entries go through both. Each converter returns a
 * newly made object and stores nothing.
 */
#include "BdoKezDTOUnit.h"

#include "BdoApiRestDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BeansBdo.h"
#include "DataUnit.h"

namespace {

// Each table row ties a JSON name to a DTO field. The name is the service's key, not a label, so
// it must not change when the C++ field is renamed.
template <typename Dto> using TKezMember = TBdoJsonMember<Dto>;

TWasteCodePtr KezWasteCode(const QString &wasteCodeId)
{
    // The id arrives as text and is BDO's own, not the program's row id, so it is made a number
    // and looked up by BDO id.
    return CachedWasteCodeByBdoId(BdoWholeNumber(wasteCodeId, "wasteCodeId"));
}

} // namespace

// ================================================================ parsers

std::shared_ptr<TBdoKezSearchDTO> KezSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezSearchDTO;
    // The table is static, so it is built at the first call and reused for every further item of a
    // search page.
    static const TKezMember<D> members[] = {
        {"kezsId", &D::kezsId},
        {"cardNumber", &D::cardNumber},
        {"wasteCode", &D::wasteCode, true},
        {"createdByUser", &D::createdByUser},
        {"canBeDeleted", &D::canBeDeleted},
        {"wasteCodeExtended", &D::wasteCodeExtended},
        {"wasteCodeExtendedDescription", &D::wasteCodeExtendedDescription, true},
        {"hazardousWasteReclassification", &D::hazardousWasteReclassification},
        {"hazardousWasteReclassificationDescription", &D::hazardousWasteReclassificationDescription, true},
    };
    return BdoRecordFromJson(object, members);
}

std::vector<std::shared_ptr<TKezsEquipmentGroupCardDTO>> KezGroupCardsFromJson(const TBdoJsonNode &list)
{
    using D = TKezsEquipmentGroupCardDTO;
    // Holds the link between a card and an equipment group: the group card's id is what entries
    // refer to, the group id tells which group it is, and SetKezGroupIds needs both.
    static const TKezMember<D> members[] = {
        {"kezsEquipmentGroupCardId", &D::kezsEquipmentGroupCardId},
        {"kezsEquipmentGroupId", &D::kezsEquipmentGroupId},
        {"stockMass", &D::stockMass},
    };
    std::vector<std::shared_ptr<D>> groupCards;
    // The order of the JSON list is kept, which matters to SetKezGroupIds when two group cards
    // carry the same number.
    for (const TBdoJsonNode &groupCard : list.Elements())
        groupCards.push_back(BdoRecordFromJson(groupCard, members));
    return groupCards;
}

std::shared_ptr<TBdoKezDTO> KezCardDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezDTO;
    // The members here are the card's plain values only; the nested list of group cards does not
    // fit a table row and is read separately below.
    static const TKezMember<D> members[] = {
        {"kezsId", &D::kezsId},
        {"wasteCodeId", &D::wasteCodeId, true},
        {"cardNumber", &D::cardNumber},
        {"createdByUserId", &D::createdByUserId},
        {"isWasteGenerating", &D::isWasteGenerating},
        {"isWasteCollecting", &D::isWasteCollecting},
        {"isSalvage", &D::isSalvage},
        {"isNeutralization", &D::isNeutralization},
        {"year", &D::year},
        {"wasteCodeExtended", &D::wasteCodeExtended},
        {"wasteCodeExtendedDescription", &D::wasteCodeExtendedDescription, true},
        {"hazardousWasteReclassification", &D::hazardousWasteReclassification},
        {"hazardousWasteReclassificationDescription", &D::hazardousWasteReclassificationDescription},
    };
    auto card = BdoRecordFromJson(object, members);
    // The JSON name is singular although it holds a list, and the DTO calls it groupCards. The
    // converter takes the card's group ids from this list alone.
    card->groupCards = KezGroupCardsFromJson(object.Member(QLatin1StringView("kezsEquipmentGroupCard")));
    return card;
}

std::shared_ptr<TBdoKezElementCollectedSearchDTO> KezCollectedSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementCollectedSearchDTO;
    // The item tells the basis of the entry by flags and a card number; the ids of the KPO and
    // KPOK cards come only with the full entry.
    static const TKezMember<D> members[] = {
        {"kezsEquipmentCollectingEntryId", &D::kezsEquipmentCollectingEntryId},
        {"createdByUser", &D::createdByUser},
        {"receivedDate", &D::receivedDate, true},
        {"receivedFromUser", &D::receivedFromUser, true},
        {"isEquipmentOwnerExemptFromRecord", &D::isEquipmentOwnerExemptFromRecord},
        {"isImportToRp", &D::isImportToRp},
        {"isEntryBasedOnKpo", &D::isEntryBasedOnKpo},
        {"isEntryBasedOnKpok", &D::isEntryBasedOnKpok},
        {"receivedEquipmentMass", &D::receivedEquipmentMass},
        {"cardNumber", &D::cardNumber},
    };
    return BdoRecordFromJson(object, members, {"kezsEquipmentCollectingEntryId"});
}

std::shared_ptr<TBdoKezElementGivenZseieSearchDTO> KezGivenZseieSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementGivenZseieSearchDTO;
    // The id has the same name as in the processing list and in KezManagedEntryDtoFromJson, since
    // handed-over and processed equipment are both management entries to BDO.
    static const TKezMember<D> members[] = {
        {"kezsEquipmentManagementId", &D::kezsEquipmentManagementId},
        {"createdByUser", &D::createdByUser},
        {"kpoHandoverDate", &D::kpoHandoverDate, true},
        {"handedOverEquipmentMass", &D::handedOverEquipmentMass},
        {"cardNumber", &D::cardNumber},
    };
    return BdoRecordFromJson(object, members, {"kezsEquipmentManagementId"});
}

std::shared_ptr<TBdoKezElementProcessingSearchDTO> KezProcessingSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementProcessingSearchDTO;
    // The item has no flag for the kind of processing, so whether equipment was used or recycled
    // can be told only from the full entry's DTO.
    static const TKezMember<D> members[] = {
        {"kezsEquipmentManagementId", &D::kezsEquipmentManagementId},
        {"createdByUser", &D::createdByUser},
        {"createdAt", &D::createdAt, true},
        {"recycleDate", &D::recycleDate, true},
        {"usedEquipmentMass", &D::usedEquipmentMass},
        {"installationName", &D::installationName},
    };
    return BdoRecordFromJson(object, members, {"kezsEquipmentManagementId"});
}

std::shared_ptr<TBdoKezElementProducedSearchDTO> KezProducedSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementProducedSearchDTO;
    // No waste code is among these values; it is part of the full entry read by
    // KezProducedEntryDtoFromJson.
    static const TKezMember<D> members[] = {
        {"kezsUsedEquipmentWasteGenerationId", &D::kezsUsedEquipmentWasteGenerationId},
        {"createdByUser", &D::createdByUser},
        {"wasteGenerationDate", &D::wasteGenerationDate, true},
        {"wasteMass", &D::wasteMass},
        {"installationName", &D::installationName},
    };
    return BdoRecordFromJson(object, members, {"kezsUsedEquipmentWasteGenerationId"});
}

std::shared_ptr<TBdoKezElementGivenSearchDTO> KezGivenSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementGivenSearchDTO;
    // The flags for KPO, KPOK, export and exempt holder exist in this list item only; the full
    // entry's DTO for handed-over waste has just the KPO id.
    static const TKezMember<D> members[] = {
        {"kezsWasteManagementHandedOverId", &D::kezsWasteManagementHandedOverId},
        {"isEntryBasedOnKpo", &D::isEntryBasedOnKpo},
        {"isEntryBasedOnKpok", &D::isEntryBasedOnKpok},
        {"isExportFromRp", &D::isExportFromRp},
        {"isEquipmentOwnerExemptFromRecord", &D::isEquipmentOwnerExemptFromRecord},
        {"isHandedOver", &D::isHandedOver},
        {"kpoHandoverDate", &D::kpoHandoverDate, true},
        {"wasteMass", &D::wasteMass},
    };
    return BdoRecordFromJson(object, members, {"kezsWasteManagementHandedOverId"});
}

std::shared_ptr<TBdoKezElementCollectedDTO> KezCollectedEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementCollectedDTO;
    // The KPO and KPOK numbers are separate members here, and so are their ids; the converter
    // joins the numbers into one text but keeps the ids apart.
    static const TKezMember<D> members[] = {
        {"kezsEquipmentCollectingEntryId", &D::kezsEquipmentCollectingEntryId},
        {"kezsEquipmentGroupCardId", &D::kezsEquipmentGroupCardId},
        {"kpoId", &D::kpoId},
        {"kpokId", &D::kpokId},
        {"receivedFromUser", &D::receivedFromUser},
        {"isEquipmentOwnerExemptFromRecord", &D::isEquipmentOwnerExemptFromRecord},
        {"isImportToRp", &D::isImportToRp},
        {"isEntryBasedOnKpo", &D::isEntryBasedOnKpo},
        {"isEntryBasedOnKpok", &D::isEntryBasedOnKpok},
        {"receivedDate", &D::receivedDate, true},
        {"receivedEquipmentMass", &D::receivedEquipmentMass},
        {"countryId", &D::countryId},
        {"locality", &D::locality, true},
        {"street", &D::street, true},
        {"postalCode", &D::postalCode, true},
        {"buildingNumber", &D::buildingNumber, true},
        {"localNumber", &D::localNumber, true},
        {"additionalInformation", &D::additionalInformation, true},
        {"country", &D::country, true},
        {"createdByUser", &D::createdByUser, true},
        {"kpoCardNumber", &D::kpoCardNumber},
        {"kpokCardNumber", &D::kpokCardNumber},
    };
    // Besides the id, the names of the day and the mass are passed on, the two values the
    // converter parses for each collected entry whatever its basis.
    return BdoRecordFromJson(object, members,
                             {"kezsEquipmentCollectingEntryId", "receivedDate", "receivedEquipmentMass"});
}

std::shared_ptr<TBdoKezElementManagedDTO> KezManagedEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementManagedDTO;
    // One record serves four kinds of entry, so the table is the union of their members. Four
    // flags tell the kind, and each kind has a mass member of its own.
    static const TKezMember<D> members[] = {
        {"kezsEquipmentManagementId", &D::kezsEquipmentManagementId},
        {"kezsEquipmentGroupCardId", &D::kezsEquipmentGroupCardId},
        {"createdByUserId", &D::createdByUserId},
        {"createdAt", &D::createdAt, true},
        {"isHandedOver", &D::isHandedOver},
        {"isUsed", &D::isUsed},
        {"isRecycled", &D::isRecycled},
        {"kpoId", &D::kpoId},
        {"kpokId", &D::kpokId},
        {"isEntryBasedOnKpo", &D::isEntryBasedOnKpo},
        {"isEntryBasedOnKpok", &D::isEntryBasedOnKpok},
        {"kpoHandoverDate", &D::kpoHandoverDate, true},
        {"handedOverEquipmentMass", &D::handedOverEquipmentMass},
        {"recycledEquipmentMass", &D::recycledEquipmentMass},
        {"usedEquipmentMass", &D::usedEquipmentMass},
        {"additionalInformation", &D::additionalInformation, true},
        {"installationName", &D::installationName, true},
        {"creationDate", &D::creationDate, true},
        {"recycleDate", &D::recycleDate, true},
        {"createdByUser", &D::createdByUser, true},
        {"kpoCardNumber", &D::kpoCardNumber},
        {"kpokCardNumber", &D::kpokCardNumber},
        {"wasteProcessId", &D::wasteProcessId},
        {"isRecycling", &D::isRecycling},
        {"isRecycledParts", &D::isRecycledParts},
        {"recycledPartsEquipmentMass", &D::recycledPartsEquipmentMass},
    };
    // Only the id is named here, because which day and mass matter depends on the entry's kind,
    // which is not known until the flags are read.
    return BdoRecordFromJson(object, members, {"kezsEquipmentManagementId"});
}

std::shared_ptr<TBdoKezElementProducedDTO> KezProducedEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementProducedDTO;
    // Unlike the list item, this record names the equipment group card and the waste code, which
    // the converter needs to place the entry.
    static const TKezMember<D> members[] = {
        {"kezsUsedEquipmentWasteGenerationId", &D::kezsUsedEquipmentWasteGenerationId},
        {"kezsEquipmentGroupCardId", &D::kezsEquipmentGroupCardId},
        {"wasteCodeId", &D::wasteCodeId},
        {"wasteGenerationDate", &D::wasteGenerationDate},
        {"createdByUser", &D::createdByUser},
        {"createdAt", &D::createdAt, true},
        {"installationName", &D::installationName, true},
        {"wasteCodeExtended", &D::wasteCodeExtended},
        {"wasteCodeExtendedDescription", &D::wasteCodeExtendedDescription, true},
        {"wasteMass", &D::wasteMass},
        {"additionalInformation", &D::additionalInformation, true},
    };
    // The four names are values the converter uses for every produced entry: its id, waste code,
    // day and mass.
    return BdoRecordFromJson(object, members,
                             {"kezsUsedEquipmentWasteGenerationId", "wasteCodeId", "wasteGenerationDate", "wasteMass"});
}

std::shared_ptr<TBdoKezElementGivenDTO> KezGivenEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKezElementGivenDTO;
    // The record has a KPO id but no KPOK id, so a handed-over waste entry can be linked to a KPO
    // card only.
    static const TKezMember<D> members[] = {
        {"kezsWasteManagementHandedOverId", &D::kezsWasteManagementHandedOverId},
        {"kezsEquipmentGroupCardId", &D::kezsEquipmentGroupCardId},
        {"wasteCodeId", &D::wasteCodeId},
        {"kpoId", &D::kpoId},
        {"kpoHandoverDate", &D::kpoHandoverDate},
        {"wasteMass", &D::wasteMass},
        {"additionalInformation", &D::additionalInformation, true},
    };
    return BdoRecordFromJson(object, members,
                             {"kezsWasteManagementHandedOverId", "wasteCodeId", "kpoHandoverDate", "wasteMass"});
}

// ================================================================ converters

int KezGroupNumber(const QString &groupId)
{
    // Counts the leading ASCII digits. isDigit alone also accepts the decimal digits of other
    // scripts, hence the second test below 128.
    qsizetype digits = 0;
    while (digits < groupId.size() && groupId.at(digits).isDigit() && groupId.at(digits).unicode() < 128)
        ++digits;
    // "5x" gives 5 and "12" gives 12, while "x5" and an empty id give 0. A run of digits too long
    // for an int also gives 0, as toInt does on overflow, and 0 is no group.
    return digits == 0 ? 0 : groupId.left(digits).toInt();
}

void SetKezGroupIds(TBdoKez &card, const std::vector<std::shared_ptr<TKezsEquipmentGroupCardDTO>> &groupCards)
{
    // Only groups present in the list are written, so the others keep what the card had. Of two
    // group cards with the same number the later one stays.
    for (const auto &groupCard : groupCards) {
        // The panels' group and any other number have no column.
        const int group = KezGroupNumber(groupCard->kezsEquipmentGroupId);
        // Groups 1 to 6 map to the indexes 0 to 5: id "3" fills bdo_id_group[2]. The check also
        // keeps the 0 of an unreadable id from becoming index -1.
        if (group >= 1 && group <= 6)
            card.bdo_id_group[size_t(group - 1)] = groupCard->kezsEquipmentGroupCardId;
    }
}

TBdoKezPtr BdoKezFromDto(const TBdoKezDTO &dto)
{
    auto card = std::make_shared<TBdoKez>();
    card->bdo_id = dto.kezsId;
    card->wastecode = KezWasteCode(dto.wasteCodeId);
    card->number = dto.cardNumber;
    card->created_by = dto.createdByUserId;
    // The four activity flags are independent of one another, so a card may have several of them
    // set at once.
    card->produce = ParseBdoBoolean(dto.isWasteGenerating);
    card->collect = ParseBdoBoolean(dto.isWasteCollecting);
    card->recycle = ParseBdoBoolean(dto.isSalvage);
    card->dispose = ParseBdoBoolean(dto.isNeutralization);
    // The card record has no canBeDeleted, which only the search item carries, so a converted card
    // starts as one that cannot be deleted.
    card->can_be_deleted = false;
    card->is_ex = ParseBdoBoolean(dto.wasteCodeExtended);
    card->ex_description = dto.wasteCodeExtendedDescription;
    // The period is the one the user works in, not one derived from dto.year, so the working
    // context must already be on the card's period when this runs.
    card->period = WorkingContext().CurrentPeriod;
    SetKezGroupIds(*card, dto.groupCards);
    return card;
}

TBdoKezZseieElementPtr BdoKezCollectedEntryFromDto(const TBdoKezElementCollectedDTO &dto)
{
    auto entry = std::make_shared<TBdoKezZseieElement>();
    // Type 0 is collected equipment; BdoKezManagedEntryFromDto makes the same class with types 1
    // to 4, so this number alone separates the two sources.
    entry->element_type = 0;
    entry->bdo_id = dto.kezsEquipmentCollectingEntryId;
    entry->kez_zseie_group_id = dto.kezsEquipmentGroupCardId;
    entry->kpo_id = dto.kpoId;
    entry->kpok_id = dto.kpokId;
    // When the flag is false nothing is assigned, and zseie_source keeps the value a new element
    // has. The same goes for collected_type below when no basis holds; with both the KPO and the
    // exempt flag set it becomes 1, not 2.
    if (ParseBdoBoolean(dto.receivedFromUser))
        entry->zseie_source = 1;
    // The first basis that holds: a KPO card, a KPOK card, a holder exempt
    // from records, an import.
    if (ParseBdoBoolean(dto.isEntryBasedOnKpo))
        entry->collected_type = 1;
    else if (ParseBdoBoolean(dto.isEntryBasedOnKpok))
        entry->collected_type = 3;
    else if (ParseBdoBoolean(dto.isEquipmentOwnerExemptFromRecord))
        entry->collected_type = 2;
    else if (ParseBdoBoolean(dto.isImportToRp))
        entry->collected_type = 4;
    entry->date = ParseBdoDay(dto.receivedDate);
    // The JSON name goes along with the value, so BdoMass knows which member it is reading.
    entry->mass = BdoMass(dto.receivedEquipmentMass, "receivedEquipmentMass");
    entry->additional_info = dto.additionalInformation;
    // With just one of the two cards present, the joined text is simply that card's number; with
    // neither it is empty.
    entry->card_number = dto.kpoCardNumber + dto.kpokCardNumber;
    return entry;
}

TBdoKezZseieElementPtr BdoKezManagedEntryFromDto(const TBdoKezElementManagedDTO &dto)
{
    auto entry = std::make_shared<TBdoKezZseieElement>();
    // What is common to all four kinds is set first, so even an entry with no kind flag comes back
    // with its id, group and plant.
    entry->bdo_id = dto.kezsEquipmentManagementId;
    entry->kez_zseie_group_id = dto.kezsEquipmentGroupCardId;
    entry->additional_info = dto.additionalInformation;
    // The plant name is cut to 250 UTF-16 units: a name of 300 loses its last 50, a shorter one is
    // unchanged.
    entry->plant = dto.installationName.left(250);
    // The flags are tried in a fixed order and the first true one decides: handed over gives type
    // 1, used 2, recycled 3, recycled parts 4. With none set, the type, day and mass stay as a new
    // element has them.
    if (ParseBdoBoolean(dto.isHandedOver)) {
        entry->element_type = 1;
        // The transfer cards are taken over for this kind only; for the others the ids are not
        // copied even if the record has them.
        entry->kpo_id = dto.kpoId;
        entry->kpok_id = dto.kpokId;
        if (ParseBdoBoolean(dto.isEntryBasedOnKpo))
            entry->given_type = 1;
        else if (ParseBdoBoolean(dto.isEntryBasedOnKpok))
            entry->given_type = 2;
        entry->date = ParseBdoDay(dto.kpoHandoverDate);
        entry->mass = BdoMass(dto.handedOverEquipmentMass, "handedOverEquipmentMass");
        entry->card_number = dto.kpoCardNumber + dto.kpokCardNumber;
    } else if (ParseBdoBoolean(dto.isUsed)) {
        entry->element_type = 2;
        entry->date = ParseBdoDay(dto.recycleDate);
        // The mass must come from the member of the entry's own kind, since the record has a
        // separate one for each.
        entry->mass = BdoMass(dto.usedEquipmentMass, "usedEquipmentMass");
    } else if (ParseBdoBoolean(dto.isRecycled)) {
        entry->element_type = 3;
        entry->date = ParseBdoDay(dto.creationDate);
        entry->mass = BdoMass(dto.recycledEquipmentMass, "recycledEquipmentMass");
    } else if (ParseBdoBoolean(dto.isRecycledParts)) {
        entry->element_type = 4;
        entry->date = ParseBdoDay(dto.kpoHandoverDate);
        entry->mass = BdoMass(dto.recycledPartsEquipmentMass, "recycledPartsEquipmentMass");
    }
    return entry;
}

TBdoKezManagedElementPtr BdoKezProducedEntryFromDto(const TBdoKezElementProducedDTO &dto)
{
    auto entry = std::make_shared<TBdoKezManagedElement>();
    // In this class 0 is waste produced and 1 is waste handed over, a numbering apart from that of
    // TBdoKezZseieElement, where 0 is collected equipment.
    entry->element_type = 0;
    entry->bdo_id = dto.kezsUsedEquipmentWasteGenerationId;
    entry->kez_zseie_group_id = dto.kezsEquipmentGroupCardId;
    // The entry has a waste code of its own, looked up by BDO id just as the card's is, and is not
    // given the card's code.
    entry->wastecode = KezWasteCode(dto.wasteCodeId);
    entry->date = ParseBdoDay(dto.wasteGenerationDate);
    // The same limit of 250 as for the plant of a managed entry, though the field has another name
    // in this class.
    entry->plant_name = dto.installationName.left(250);
    entry->mass = BdoMass(dto.wasteMass, "wasteMass");
    entry->additional_info = dto.additionalInformation;
    return entry;
}

TBdoKezManagedElementPtr BdoKezGivenEntryFromDto(const TBdoKezElementGivenDTO &dto)
{
    auto entry = std::make_shared<TBdoKezManagedElement>();
    // Marks waste handed over; it shares the class with produced waste, so code that reads these
    // elements has to look at the type first.
    entry->element_type = 1;
    entry->bdo_id = dto.kezsWasteManagementHandedOverId;
    entry->kez_zseie_group_id = dto.kezsEquipmentGroupCardId;
    entry->wastecode = KezWasteCode(dto.wasteCodeId);
    entry->kpo_id = dto.kpoId;
    // The day of the entry is the KPO's handover day; the record has no other date to take it
    // from.
    entry->date = ParseBdoDay(dto.kpoHandoverDate);
    entry->mass = BdoMass(dto.wasteMass, "wasteMass");
    entry->additional_info = dto.additionalInformation;
    return entry;
}
