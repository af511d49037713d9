/*
 * Carries the cards and entries of the KEO and KEOK registers from BDO's replies to the program's
 * own objects, in two steps. The FromJson functions copy a reply's members into a transfer object
 * by tables of names and fields. The FromDto functions then turn those fields into numbers, days,
 * flags and catalogue records. An entry's way or process is settled by the shared functions in
 * between, and the way decides which date is taken and whether a part abroad is built. The way
 * tables also serve the opposite direction, from a number to BDO's code.
 */
#include "BdoKeoDTOUnit.h"

#include "BdoApiRestDTOUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <array>
#include <type_traits>

// ================================================================ parsers

namespace {

template <typename Dto> using TMember = TBdoJsonMember<Dto>;

// The members of the place abroad and of the export, in BDO's order.
const TBdoJsonMember<TBdoAbroadFields> kBdoAbroadMembers[] = {
    {"countryId", &TBdoAbroadFields::countryId},           {"locality", &TBdoAbroadFields::locality, true},
    {"street", &TBdoAbroadFields::street, true},           {"buildingNumber", &TBdoAbroadFields::buildingNumber, true},
    {"localNumber", &TBdoAbroadFields::localNumber, true}, {"postalCode", &TBdoAbroadFields::postalCode, true},
};
// The converters below tell recovery from disposal by wasteProcessId, through SetBdoProcess, and
// not by the processR and processD flags.
const TBdoJsonMember<TBdoExportFields> kBdoExportMembers[] = {
    {"isRoadTransport", &TBdoExportFields::isRoadTransport},
    {"isRailwayTransport", &TBdoExportFields::isRailwayTransport},
    {"isMaritimeTransport", &TBdoExportFields::isMaritimeTransport},
    {"isAirTransport", &TBdoExportFields::isAirTransport},
    {"isInlandWaterTransport", &TBdoExportFields::isInlandWaterTransport},
    {"processR", &TBdoExportFields::processR},
    {"processD", &TBdoExportFields::processD},
    {"wasteProcessId", &TBdoExportFields::wasteProcessId},
    {"isRecycle", &TBdoExportFields::isRecycle},
};

// An entry whose own members stand around its place abroad (and, for an
// export, its transport and process): `head`, the shared parts, `tail`.
template <typename Dto, std::size_t NHead, std::size_t NTail>
std::shared_ptr<Dto> ReadAbroadEntry(const TBdoJsonNode &object, const TMember<Dto> (&head)[NHead],
                                     const TMember<Dto> (&tail)[NTail],
                                     std::initializer_list<std::string_view> required)
{
    // The same `required` list goes to every reading, although each name in it stands in just one
    // of the tables, so a caller gives one list for the whole entry.
    auto dto = std::make_shared<Dto>();
    // The parts are read in the order BDO sends them. The node looks for a member from the one
    // after the last found, so keeping this order keeps the look-ups short; another order would
    // find the same members with more searching.
    ReadBdoJsonMembers(object, *dto, head, required);
    // The shared table holds pointers to fields of TBdoAbroadFields, so the entry is passed as
    // that base for the two types to agree.
    ReadBdoJsonMembers(object, static_cast<TBdoAbroadFields &>(*dto), kBdoAbroadMembers, required);
    // Must stay a compile-time choice: for an entry that does not derive from TBdoExportFields the
    // cast inside would not compile. The import side of a collected entry needs a place but no
    // transport.
    if constexpr (std::is_base_of_v<TBdoExportFields, Dto>)
        ReadBdoJsonMembers(object, static_cast<TBdoExportFields &>(*dto), kBdoExportMembers, required);
    ReadBdoJsonMembers(object, *dto, tail, required);
    return dto;
}

} // namespace

// Reads the details of one KEO card. The card readers and the card list readers pass no required
// names, unlike the entry readers further down, which name at least the entry's id.
std::shared_ptr<TBdoKeoDTO> KeoCardDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoDTO;
    // Static, so the table is set up once and shared by all calls. A new member needs a field in
    // the transfer object and a row here, best placed where BDO sends it.
    static const TMember<D> members[] = {
        {"keoId", &D::keoId},
        {"wasteCodeId", &D::wasteCodeId, true},
        {"cardNumber", &D::cardNumber},
        {"createdByUserId", &D::createdByUserId},
        {"isWasteGenerating", &D::isWasteGenerating},
        {"isWasteCollecting", &D::isWasteCollecting},
        {"isSalvage", &D::isSalvage},
        {"isNeutralization", &D::isNeutralization},
        {"year", &D::year},
        {"wasteMass", &D::wasteMass},
        {"canBeDeleted", &D::canBeDeleted},
        {"wasteCodeExtended", &D::wasteCodeExtended},
        {"wasteCodeExtendedDescription", &D::wasteCodeExtendedDescription, true},
        {"hazardousWasteReclassification", &D::hazardousWasteReclassification},
        {"hazardousWasteReclassificationDescription", &D::hazardousWasteReclassificationDescription},
    };
    return BdoRecordFromJson(object, members);
}

// Reads the details of one KEOK card. Unlike a KEO card it carries the place the waste comes from,
// as a TERYT code and as ready address texts, and the right to change it is sent as canBeEdited,
// not canBeDeleted.
std::shared_ptr<TBdoKeokDTO> KeokCardDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokDTO;
    static const TMember<D> members[] = {
        {"keokId", &D::keokId},
        {"eupId", &D::eupId},
        {"wasteCodeId", &D::wasteCodeId, true},
        {"wasteCode", &D::wasteCode, true},
        {"wasteCodeName", &D::wasteCodeName, true},
        {"cardNumber", &D::cardNumber},
        {"wasteOriginTerytId", &D::wasteOriginTerytId, true},
        {"wasteOriginAddressHtml", &D::wasteOriginAddressHtml, true},
        {"wasteOriginAddressFormatted", &D::wasteOriginAddressFormatted, true},
        {"isWasteReceive", &D::isWasteReceive},
        {"isWasteCollecting", &D::isWasteCollecting},
        {"isSalvage", &D::isSalvage},
        {"isNeutralization", &D::isNeutralization},
        {"year", &D::year},
        {"initialWasteMass", &D::initialWasteMass},
        {"canBeEdited", &D::canBeEdited},
        {"wasteCodeExtended", &D::wasteCodeExtended},
        {"wasteCodeExtendedDescription", &D::wasteCodeExtendedDescription, true},
        {"hazardousWasteReclassification", &D::hazardousWasteReclassification},
        {"hazardousWasteReclassificationDescription", &D::hazardousWasteReclassificationDescription},
    };
    return BdoRecordFromJson(object, members);
}

// An item of the card list is thinner than the card: it names the waste code and the user as texts
// to show, while the card's details give wasteCodeId and createdByUserId.
std::shared_ptr<TBdoKeoSearchDTO> KeoSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoSearchDTO;
    static const TMember<D> members[] = {
        {"keoId", &D::keoId},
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

// As the KEO list item, with the place of origin added as one text, provinceRegionCommune, in
// place of the TERYT code the card's details carry.
std::shared_ptr<TBdoKeokSearchDTO> KeokSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokSearchDTO;
    static const TMember<D> members[] = {
        {"keokId", &D::keokId},
        {"cardNumber", &D::cardNumber},
        {"wasteCode", &D::wasteCode, true},
        {"provinceRegionCommune", &D::provinceRegionCommune, true},
        {"createdByUser", &D::createdByUser},
        {"canBeDeleted", &D::canBeDeleted},
        {"wasteCodeExtended", &D::wasteCodeExtended},
        {"wasteCodeExtendedDescription", &D::wasteCodeExtendedDescription, true},
        {"hazardousWasteReclassification", &D::hazardousWasteReclassification},
        {"hazardousWasteReclassificationDescription", &D::hazardousWasteReclassificationDescription, true},
    };
    return BdoRecordFromJson(object, members);
}

// ---------------------------------------------------------------- entry search items

std::shared_ptr<TBdoKeoElementCollectedSearchDTO> KeoCollectedSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementCollectedSearchDTO;
    // The id is the one name passed as required: it is what ties a list item to the details of its
    // entry, read by KeoCollectedEntryDtoFromJson.
    static const TMember<D> members[] = {
        {"keoCollectedId", &D::keoCollectedId},     {"createdByUser", &D::createdByUser},
        {"collectedDate", &D::collectedDate, true}, {"collectionWay", &D::collectionWay},
        {"kpoCardNumber", &D::kpoCardNumber},       {"kpokCardNumber", &D::kpokCardNumber},
        {"collectedMass", &D::collectedMass},       {"installationName", &D::installationName, true},
    };
    return BdoRecordFromJson(object, members, {"keoCollectedId"});
}

// Both dates are read, since which of them counts depends on transferWay. The card numbers are
// called cardNumberKpo and cardNumberKpok here but kpoCardNumber and kpokCardNumber in the entry's
// details, so the two tables cannot be exchanged.
std::shared_ptr<TBdoKeoElementGivenSearchDTO> KeoGivenSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementGivenSearchDTO;
    static const TMember<D> members[] = {
        {"keoForwardedId", &D::keoForwardedId},
        {"createdByUser", &D::createdByUser},
        {"wasteCollectionDate", &D::wasteCollectionDate, true},
        {"transportDate", &D::transportDate, true},
        {"transferWay", &D::transferWay},
        {"cardNumberKpo", &D::cardNumberKpo},
        {"cardNumberKpok", &D::cardNumberKpok},
        {"wasteMass", &D::wasteMass},
    };
    return BdoRecordFromJson(object, members, {"keoForwardedId"});
}

// A produced entry has two masses, from an installation and outside one, instead of the single
// mass of the other kinds of entry.
std::shared_ptr<TBdoKeoElementProducedSearchDTO> KeoProducedSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementProducedSearchDTO;
    static const TMember<D> members[] = {
        {"keoGeneratedId", &D::keoGeneratedId},
        {"installationName", &D::installationName, true},
        {"wasteMassInstallation", &D::wasteMassInstallation},
        {"wasteMassExcludingInstallation", &D::wasteMassExcludingInstallation},
        {"wasteFromServices", &D::wasteFromServices},
        {"createdByUser", &D::createdByUser},
        {"manufactureDate", &D::manufactureDate},
    };
    return BdoRecordFromJson(object, members, {"keoGeneratedId"});
}

// The list gives the process as texts, wasteProcess and wasteProcessName, where the details give
// wasteProcessId, the value SetBdoProcess works from.
std::shared_ptr<TBdoKeoElementProcessingSearchDTO> KeoProcessingSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementProcessingSearchDTO;
    static const TMember<D> members[] = {
        {"keoTreatedId", &D::keoTreatedId},
        {"installationName", &D::installationName, true},
        {"treatedWasteMass", &D::treatedWasteMass},
        {"wasteProcess", &D::wasteProcess},
        {"wasteProcessName", &D::wasteProcessName, true},
        {"isRecycle", &D::isRecycle},
        {"isFillingUpDisadvantagedAreas", &D::isFillingUpDisadvantagedAreas},
        {"isPreparationForReUse", &D::isPreparationForReUse},
        {"isAnotherRecoveryProcess", &D::isAnotherRecoveryProcess},
        {"isNeutralization", &D::isNeutralization},
        {"pcbContent", &D::pcbContent},
        {"createdByUser", &D::createdByUser},
        {"createdAt", &D::createdAt},
        {"wasteRecycleTime", &D::wasteRecycleTime},
        {"lossOfWasteStatus", &D::lossOfWasteStatus},
        {"massInTonnes", &D::massInTonnes},
        {"type", &D::type, true},
    };
    return BdoRecordFromJson(object, members, {"keoTreatedId"});
}

// The id of a received entry has a longer name than the others,
// keokCollectedFromRealEstateOwnerId. KEOK's keokReceivedId belongs to the collected entries, so
// the two are easy to confuse.
std::shared_ptr<TBdoKeokElementReceivedSearchDTO> KeokReceivedSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementReceivedSearchDTO;
    static const TMember<D> members[] = {
        {"keokCollectedFromRealEstateOwnerId", &D::keokCollectedFromRealEstateOwnerId},
        {"receiveDate", &D::receiveDate},
        {"kpokCardNumber", &D::kpokCardNumber, true},
        {"collectedWasteMass", &D::collectedWasteMass},
        {"createdByUser", &D::createdByUser},
    };
    return BdoRecordFromJson(object, members, {"keokCollectedFromRealEstateOwnerId"});
}

std::shared_ptr<TBdoKeokElementGivenSearchDTO> KeokGivenSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementGivenSearchDTO;
    static const TMember<D> members[] = {
        {"keokTransferredId", &D::keokTransferredId},
        {"transferDate", &D::transferDate},
        {"kpokCardNumber", &D::kpokCardNumber, true},
        {"kpoCardNumber", &D::kpoCardNumber, true},
        {"wasteMass", &D::wasteMass},
        {"createdByUser", &D::createdByUser},
    };
    return BdoRecordFromJson(object, members, {"keokTransferredId"});
}

// Collected entries are the ones BDO identifies by keokReceivedId, despite the name; the received
// kind is read by KeokReceivedSearchItemFromJson.
std::shared_ptr<TBdoKeokElementCollectedSearchDTO> KeokCollectedSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementCollectedSearchDTO;
    static const TMember<D> members[] = {
        {"keokReceivedId", &D::keokReceivedId},       {"receiveDate", &D::receiveDate},
        {"kpokCardNumber", &D::kpokCardNumber, true}, {"kpoCardNumber", &D::kpoCardNumber, true},
        {"receivedWasteMass", &D::receivedWasteMass}, {"collectionWay", &D::collectionWay},
        {"createdByUser", &D::createdByUser},         {"installationName", &D::installationName},
    };
    return BdoRecordFromJson(object, members, {"keokReceivedId"});
}

// Close to the KEO table but not the same: the mass is processedWasteMass, the process code
// wasteProcessCodeName, and isPreparationForReuse has a small "u" where KEO has
// isPreparationForReUse. Each table must keep the spelling of its own register.
std::shared_ptr<TBdoKeokElementProcessingSearchDTO> KeokProcessingSearchItemFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementProcessingSearchDTO;
    static const TMember<D> members[] = {
        {"keokProcessedId", &D::keokProcessedId},
        {"installationName", &D::installationName, true},
        {"processedWasteMass", &D::processedWasteMass},
        {"wasteProcessCodeName", &D::wasteProcessCodeName},
        {"wasteProcessName", &D::wasteProcessName, true},
        {"isRecycle", &D::isRecycle},
        {"isFillingUpDisadvantagedAreas", &D::isFillingUpDisadvantagedAreas},
        {"isPreparationForReuse", &D::isPreparationForReuse},
        {"isAnotherRecoveryProcess", &D::isAnotherRecoveryProcess},
        {"isNeutralization", &D::isNeutralization},
        {"pcbContent", &D::pcbContent},
        {"createdByUser", &D::createdByUser},
        {"createdAt", &D::createdAt},
        {"wasteRecycleTime", &D::wasteRecycleTime},
        {"lossOfWasteStatus", &D::lossOfWasteStatus},
        {"massInTonnes", &D::massInTonnes},
        {"type", &D::type, true},
    };
    return BdoRecordFromJson(object, members, {"keokProcessedId"});
}

// ---------------------------------------------------------------- entry details

std::shared_ptr<TBdoKeoElementProducedDTO> KeoProducedEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementProducedDTO;
    static const TMember<D> members[] = {
        {"keoGeneratedId", &D::keoGeneratedId},
        {"keoId", &D::keoId},
        {"installationName", &D::installationName, true},
        {"wasteMassInstallation", &D::wasteMassInstallation},
        {"wasteMassExcludingInstallation", &D::wasteMassExcludingInstallation},
        {"wasteFromServices", &D::wasteFromServices},
        {"communeId", &D::communeId},
        {"manufactureDate", &D::manufactureDate, true},
    };
    return BdoRecordFromJson(object, members, {"keoGeneratedId", "manufactureDate"});
}

// Split in two tables because the place abroad and the export stand between wasteMass and
// additionalInfo in the reply. The required names are the id and the mass; neither date is among
// them, since the way of transfer decides which one applies.
std::shared_ptr<TBdoKeoElementGivenDTO> KeoGivenEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementGivenDTO;
    static const TMember<D> head[] = {
        {"keoForwardedId", &D::keoForwardedId},
        {"keoId", &D::keoId},
        {"kpoId", &D::kpoId},
        {"kpokId", &D::kpokId},
        {"transportDate", &D::transportDate, true},
        {"kpoCardNumber", &D::kpoCardNumber},
        {"kpokCardNumber", &D::kpokCardNumber},
        {"transferWay", &D::transferWay},
        {"wasteCollectionDate", &D::wasteCollectionDate, true},
        {"wasteMass", &D::wasteMass},
    };
    static const TMember<D> tail[] = {
        {"additionalInfo", &D::additionalInfo, true},
    };
    return ReadAbroadEntry(object, head, tail, {"keoForwardedId", "wasteMass"});
}

// Read in one table although it has processR, processD, wasteProcessId and isRecycle like an
// export: here they stand among the entry's own fields and no place abroad goes with them.
std::shared_ptr<TBdoKeoElementProcessingDTO> KeoProcessingEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementProcessingDTO;
    static const TMember<D> members[] = {
        {"keoTreatedId", &D::keoTreatedId},
        {"keoId", &D::keoId},
        {"installationName", &D::installationName, true},
        {"treatedWasteMass", &D::treatedWasteMass},
        {"pcbContent", &D::pcbContent},
        {"processR", &D::processR},
        {"processD", &D::processD},
        {"wasteProcessId", &D::wasteProcessId},
        {"isRecycle", &D::isRecycle},
        {"isFillingUpDisadvantagedAreas", &D::isFillingUpDisadvantagedAreas},
        {"isPreparationForReUse", &D::isPreparationForReUse},
        {"isAnotherRecoveryProcess", &D::isAnotherRecoveryProcess},
        {"isNeutralization", &D::isNeutralization},
        {"wasteRecycleTime", &D::wasteRecycleTime},
        {"lossOfWasteStatus", &D::lossOfWasteStatus},
        {"massInTonnes", &D::massInTonnes},
        {"type", &D::type, true},
    };
    return BdoRecordFromJson(object, members, {"keoTreatedId", "treatedWasteMass"});
}

// The day is required here, unlike in a given entry, because a collected entry has a single date
// whatever its way.
std::shared_ptr<TBdoKeoElementCollectedDTO> KeoCollectedEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeoElementCollectedDTO;
    static const TMember<D> head[] = {
        {"keoCollectedId", &D::keoCollectedId},
        {"keoId", &D::keoId},
        {"kpoId", &D::kpoId},
        {"kpokId", &D::kpokId},
        {"collectedDate", &D::collectedDate, true},
        {"collectedMass", &D::collectedMass},
        {"collectionWay", &D::collectionWay},
    };
    static const TMember<D> tail[] = {
        {"additionalInfo", &D::additionalInfo, true},
        {"installationName", &D::installationName, true},
        {"kpokCardNumber", &D::kpokCardNumber},
    };
    return ReadAbroadEntry(object, head, tail, {"keoCollectedId", "collectedDate", "collectedMass"});
}

// The collected mass and the day are required with the id. This kind refers to a KPOK card alone,
// so there is no kpoId to read.
std::shared_ptr<TBdoKeokElementReceivedDTO> KeokReceivedEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementReceivedDTO;
    static const TMember<D> members[] = {
        {"keokCollectedFromRealEstateOwnerId", &D::keokCollectedFromRealEstateOwnerId},
        {"keokId", &D::keokId},
        {"keokCardNumber", &D::keokCardNumber},
        {"kpokId", &D::kpokId},
        {"kpokCardNumber", &D::kpokCardNumber},
        {"additionalInfo", &D::additionalInfo, true},
        {"collectedWasteMass", &D::collectedWasteMass},
        {"receiveDate", &D::receiveDate, true},
    };
    return BdoRecordFromJson(object, members,
                             {"keokCollectedFromRealEstateOwnerId", "collectedWasteMass", "receiveDate"});
}

// Has no transferWay member: the way is worked out in BdoKeokGivenEntryFromDto from the card ids
// and the transferAbroad flag, which stands in the tail after the place and the export.
std::shared_ptr<TBdoKeokElementGivenDTO> KeokGivenEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementGivenDTO;
    static const TMember<D> head[] = {
        {"keokTransferredId", &D::keokTransferredId},
        {"keokId", &D::keokId},
        {"kpokId", &D::kpokId},
        {"kpoId", &D::kpoId},
        {"kpokCardNumber", &D::kpokCardNumber},
        {"kpoCardNumber", &D::kpoCardNumber},
        {"additionalInfo", &D::additionalInfo, true},
        {"transferredWasteMass", &D::transferredWasteMass},
        {"wasteCollectionDate", &D::wasteCollectionDate, true},
        {"transportDate", &D::transportDate, true},
    };
    static const TMember<D> tail[] = {
        {"isEntryBasedOnEmergencyModeKpo", &D::isEntryBasedOnEmergencyModeKpo},
        {"isEntryBasedOnEmergencyModeKpok", &D::isEntryBasedOnEmergencyModeKpok},
        {"transferAbroad", &D::transferAbroad},
        {"transferToNaturalPersons", &D::transferToNaturalPersons},
        {"ownerExemptFromRecords", &D::ownerExemptFromRecords},
    };
    return ReadAbroadEntry(object, head, tail, {"keokTransferredId", "transferredWasteMass"});
}

// Carries the ids and numbers of both kinds of card, and collectionWay as a code that
// KeokCollectedWayFromBdoCode turns into a number.
std::shared_ptr<TBdoKeokElementCollectedDTO> KeokCollectedEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementCollectedDTO;
    static const TMember<D> members[] = {
        {"keokReceivedId", &D::keokReceivedId},
        {"keokId", &D::keokId},
        {"kpokId", &D::kpokId},
        {"kpoId", &D::kpoId},
        {"kpokCardNumber", &D::kpokCardNumber},
        {"kpoCardNumber", &D::kpoCardNumber},
        {"additionalInfo", &D::additionalInfo, true},
        {"receivedWasteMass", &D::receivedWasteMass},
        {"receiveDate", &D::receiveDate, true},
        {"installationName", &D::installationName, true},
        {"collectionWay", &D::collectionWay},
    };
    return BdoRecordFromJson(object, members, {"keokReceivedId", "receivedWasteMass", "receiveDate"});
}

// Its fields share their names with the KEO processing entry except for the ids, the mass and
// isPreparationForReuse. That is what lets ConvertProcessing serve both, with the differing values
// passed beside the transfer object.
std::shared_ptr<TBdoKeokElementProcessingDTO> KeokProcessingEntryDtoFromJson(const TBdoJsonNode &object)
{
    using D = TBdoKeokElementProcessingDTO;
    static const TMember<D> members[] = {
        {"keokProcessedId", &D::keokProcessedId},
        {"keokId", &D::keokId},
        {"installationName", &D::installationName, true},
        {"processedWasteMass", &D::processedWasteMass},
        {"pcbContent", &D::pcbContent},
        {"wasteProcessId", &D::wasteProcessId},
        {"isRecycle", &D::isRecycle},
        {"isFillingUpDisadvantagedAreas", &D::isFillingUpDisadvantagedAreas},
        {"isPreparationForReuse", &D::isPreparationForReuse},
        {"isAnotherRecoveryProcess", &D::isAnotherRecoveryProcess},
        {"isNeutralization", &D::isNeutralization},
        {"wasteRecycleTime", &D::wasteRecycleTime},
        {"lossOfWasteStatus", &D::lossOfWasteStatus},
        {"massInTonnes", &D::massInTonnes},
        {"type", &D::type, true},
    };
    return BdoRecordFromJson(object, members, {"keokProcessedId", "processedWasteMass"});
}

// ================================================================ shared readings

int BdoManagementType(bool recycle, bool fillingUp, bool preparationForReuse, bool anotherRecovery)
{
    // The first flag set wins, in the order of the parameters: with fillingUp and anotherRecovery
    // both true the result is 2, not 4. With none set it is 5, which also covers a neutralization,
    // as that flag is not asked for here.
    if (recycle)
        return 1;
    if (fillingUp)
        return 2;
    if (preparationForReuse)
        return 3;
    return anotherRecovery ? 4 : 5;
}

// Gives the means of transport as 1 to 5 in the order of the parameters, or 0 when none is
// declared. If several are set the first one counts: railway and air together give 2.
int BdoTransportType(bool road, bool railway, bool maritime, bool air, bool inlandWater)
{
    // The position in this list is the number returned less one, so its order must not change, and
    // the loop's bound has to follow its length.
    const bool flags[] = {road, railway, maritime, air, inlandWater};
    for (int i = 0; i < 5; ++i)
        if (flags[i])
            return i + 1;
    return 0;
}

// Sets processingType to 0 for recovery, 1 for disposal and -1 for no known process. The method
// pointers and `unknown` are written just in their own case and are not cleared otherwise, so the
// caller should pass those of a fresh entry.
void SetBdoProcess(const QString &processId, int &processingType, TRecyclingMethodPtr &recycling,
                   TDisposalMethodPtr &disposal, int *unknown)
{
    // A reply without the process names none.
    if (processId.trimmed().isEmpty()) {
        processingType = -1;
        return;
    }
    // A text that is there but is no whole number throws, which is why the blank text had to be
    // dealt with before.
    const int process = BdoWholeNumber(processId, "wasteProcessId");
    // By the ids the catalogue holds from BDO's dictionary: an id no method
    // holds names no process, never another one.
    if (TRecyclingMethodPtr recovery = CachedRecyclingMethodByBdoId(process)) {
        processingType = 0;
        recycling = recovery;
    } else if (TDisposalMethodPtr found = CachedDisposalMethodByBdoId(process)) {
        processingType = 1;
        disposal = found;
    } else {
        // The id is handed back through `unknown`, if the caller asked for it, so that a process
        // missing from the catalogue can be told from a reply that named none; both give -1.
        processingType = -1;
        if (unknown)
            *unknown = process;
    }
}

// ================================================================ way codes

namespace {

// Indexed by the way 1 .. n.
const std::array<const char *, 5> kKeoGivenWays = {"BASED_ON_KPO_CARD", "EXPORT", "NOT_OBLIGATED_WASTE_HOLDER",
                                                   "TO_PHISICAL_PERSONS", "BASED_ON_KPOK_CARD"};
// The numbering differs by register and direction, so a way has meaning just with its own table:
// BASED_ON_KPOK_CARD is 5 for waste given in KEO, 4 for collected in KEO and 1 for collected in
// KEOK.
const std::array<const char *, 4> kKeoCollectedWays = {"BASED_ON_KPO_CARD", "IMPORT", "NOT_OBLIGATED_WASTE_HOLDER",
                                                       "BASED_ON_KPOK_CARD"};
// Here the KPOK card comes first and the KPO card last, the reverse of the KEO tables. There is no
// import, so way 2 is a holder without obligations, not a transfer from abroad.
const std::array<const char *, 3> kKeokCollectedWays = {"BASED_ON_KPOK_CARD", "NOT_OBLIGATED_WASTE_HOLDER",
                                                        "BASED_ON_KPO_CARD"};

// Way 1 is the element at index 0. A way outside 1 to N gives a null text instead of reading past
// the array: of the five KEO given ways, 2 gives EXPORT, while 0 and 6 give nothing.
template <std::size_t N> QString WayCode(const std::array<const char *, N> &codes, int way)
{
    return way >= 1 && way <= int(N) ? QString::fromLatin1(codes[size_t(way - 1)]) : QString();
}

// Compared exactly: any other text is way 0.
template <std::size_t N> int WayOfCode(const std::array<const char *, N> &codes, const QString &code)
{
    // The inverse of WayCode: IMPORT, at index 1 of the KEO collected codes, gives 2. As letters
    // are compared exactly, "import" would give 0, and so does an empty code.
    for (std::size_t i = 0; i < N; ++i)
        if (code == QLatin1String(codes[i]))
            return int(i) + 1;
    return 0;
}

} // namespace

// Inserting a code in the middle of a table would shift the numbers after it, and with them the
// checks for way 2 in the converters below.
QString KeoGivenWayToBdoCode(int way)
{
    return WayCode(kKeoGivenWays, way);
}

QString KeoCollectedWayToBdoCode(int way)
{
    return WayCode(kKeoCollectedWays, way);
}

QString KeokCollectedWayToBdoCode(int way)
{
    return WayCode(kKeokCollectedWays, way);
}

// A code outside the table gives 0, which BdoKeoGivenEntryFromDto treats as no export: it then
// takes the collection date and builds no part abroad.
int KeoGivenWayFromBdoCode(const QString &code)
{
    return WayOfCode(kKeoGivenWays, code);
}

// Way 2, the import, is the one that makes BdoKeoCollectedEntryFromDto build a part abroad.
int KeoCollectedWayFromBdoCode(const QString &code)
{
    return WayOfCode(kKeoCollectedWays, code);
}

int KeokCollectedWayFromBdoCode(const QString &code)
{
    return WayOfCode(kKeokCollectedWays, code);
}

// ================================================================ converters

namespace {

// Finds the card's waste code in the catalogue by BDO's id. An id that is no whole number throws,
// so a card without a readable waste code id is not converted.
TWasteCodePtr RegisterWasteCode(const QString &wasteCodeId)
{
    return CachedWasteCodeByBdoId(BdoWholeNumber(wasteCodeId, "wasteCodeId"));
}

// An entry without a process (-1) until one is read.
template <typename Entry> std::shared_ptr<Entry> NewEntry()
{
    // Set here because 0 already means recovery: a produced entry, or a given one that stays in
    // the country, does not pass through SetBdoProcess and keeps the -1.
    auto entry = std::make_shared<Entry>();
    entry->processing_type = -1;
    return entry;
}

// The abroad part of an entry; `strictCountry`: a country id that is no
// whole number throws (KEOK) instead of leaving the country empty (KEO).
template <typename Abroad> std::shared_ptr<Abroad> AbroadPart(const TBdoAbroadFields &dto, bool strictCountry)
{
    auto abroad = std::make_shared<Abroad>();
    bool whole = false;
    // Tried with toInt first, as this does not throw and so suits the lenient case; the spaces are
    // cut off, so " 12 " reads as 12.
    const int country = dto.countryId.trimmed().toInt(&whole);
    // The number returned is not needed: the call is made for the exception it throws, naming the
    // member at fault.
    if (!whole && strictCountry)
        BdoWholeNumber(dto.countryId, "countryId");
    abroad->country = whole ? CachedBdoCountryByBdoId(country) : nullptr;
    // Keeps the id of a country the catalogue does not hold: for 12 with no such country,
    // `country` stays empty and unknown_country_id becomes 12. Zero, a negative id or an
    // unreadable text is not kept as an unknown country.
    if (whole && country > 0 && !abroad->country)
        abroad->unknown_country_id = country;
    abroad->city = dto.locality;
    abroad->street = dto.street;
    abroad->house_nr = dto.buildingNumber;
    abroad->flt_nr = dto.localNumber;
    abroad->postal_code = dto.postalCode;
    return abroad;
}

// The place as AbroadPart reads it, with the means of transport and the recycling mark added. The
// process itself is not set here: it belongs to the entry, so the callers run SetBdoProcess after
// this.
template <typename Abroad>
std::shared_ptr<Abroad> ExportPart(const TBdoAbroadFields &place, const TBdoExportFields &transport, bool strictCountry)
{
    auto abroad = AbroadPart<Abroad>(place, strictCountry);
    abroad->transport_type =
        BdoTransportType(ParseBdoBoolean(transport.isRoadTransport), ParseBdoBoolean(transport.isRailwayTransport),
                         ParseBdoBoolean(transport.isMaritimeTransport), ParseBdoBoolean(transport.isAirTransport),
                         ParseBdoBoolean(transport.isInlandWaterTransport));
    abroad->is_recycling = ParseBdoBoolean(transport.isRecycle);
    return abroad;
}

// A treated (KEO) or processed (KEOK) entry: element_type 2.
template <typename Entry, typename Dto>
void ConvertProcessing(Entry &entry, const Dto &dto, const QString &mass, const char *massKey,
                       const QString &preparationForReuse)
{
    // The kind is set here, so the two callers fill in just the ids. In both registers
    // element_type is 1 for given, 2 for processing and 3 for collected; 0 is produced in KEO and
    // received in KEOK.
    entry.element_type = 2;
    entry.plant = dto.installationName;
    // The mass comes as an argument since its field is treatedWasteMass in KEO and
    // processedWasteMass in KEOK; massKey carries the matching name of the member.
    entry.mass = BdoMass(mass, massKey);
    // Relies on the entry coming from NewEntry, with its method pointers still empty, as just the
    // one that matches is set.
    SetBdoProcess(dto.wasteProcessId, entry.processing_type, entry.recycling_method, entry.disposal_method,
                  &entry.unknown_process_id);
    entry.management_type =
        BdoManagementType(ParseBdoBoolean(dto.isRecycle), ParseBdoBoolean(dto.isFillingUpDisadvantagedAreas),
                          ParseBdoBoolean(preparationForReuse), ParseBdoBoolean(dto.isAnotherRecoveryProcess));
    // The day of a processing entry is the time of the treatment, wasteRecycleTime, also when the
    // process is a disposal.
    entry.date = ParseBdoDay(dto.wasteRecycleTime);
    entry.loss_of_waste_status = ParseBdoBoolean(dto.lossOfWasteStatus);
    entry.loss_of_waste_status_mass = BdoMass(dto.massInTonnes, "massInTonnes");
    entry.loss_of_waste_status_type = dto.type;
}

} // namespace

// Makes a new card from its details. A waste code id that is no whole number stops the conversion
// with an exception, so the caller gets no half-filled card.
TBdoKeoPtr BdoKeoFromDto(const TBdoKeoDTO &dto)
{
    auto card = std::make_shared<TBdoKeo>();
    card->bdo_id = dto.keoId;
    card->wastecode = RegisterWasteCode(dto.wasteCodeId);
    card->number = dto.cardNumber;
    card->created_by = dto.createdByUserId;
    card->produce = ParseBdoBoolean(dto.isWasteGenerating);
    card->collect = ParseBdoBoolean(dto.isWasteCollecting);
    card->recycle = ParseBdoBoolean(dto.isSalvage);
    card->dispose = ParseBdoBoolean(dto.isNeutralization);
    card->mass = BdoMass(dto.wasteMass, "wasteMass");
    card->can_be_deleted = ParseBdoBoolean(dto.canBeDeleted);
    card->is_ex = ParseBdoBoolean(dto.wasteCodeExtended);
    card->ex_description = dto.wasteCodeExtendedDescription;
    // The period is the one the program is working in, not one looked up from the card's year. The
    // caller must have the right period set before converting.
    card->period = WorkingContext().CurrentPeriod;
    return card;
}

TBdoKeokPtr BdoKeokFromDto(const TBdoKeokDTO &dto)
{
    auto card = std::make_shared<TBdoKeok>();
    card->bdo_id = dto.keokId;
    card->wastecode = RegisterWasteCode(dto.wasteCodeId);
    card->number = dto.cardNumber;
    // An empty code is asked for too: the look-up answers it with no commune.
    card->commune = KpoPlaceByTerytHook()(dto.wasteOriginTerytId).commune;
    // A KEOK card's `community` stands where a KEO card has `produce`: it comes from
    // isWasteReceive, as waste is received from property owners and not produced.
    card->community = ParseBdoBoolean(dto.isWasteReceive);
    card->collect = ParseBdoBoolean(dto.isWasteCollecting);
    card->recycle = ParseBdoBoolean(dto.isSalvage);
    card->dispose = ParseBdoBoolean(dto.isNeutralization);
    card->mass = BdoMass(dto.initialWasteMass, "initialWasteMass");
    // The KEOK reply has no canBeDeleted, so the right to edit the card stands for the right to
    // delete it.
    card->can_be_deleted = ParseBdoBoolean(dto.canBeEdited);
    card->is_ex = ParseBdoBoolean(dto.wasteCodeExtended);
    card->ex_description = dto.wasteCodeExtendedDescription;
    card->period = WorkingContext().CurrentPeriod;
    return card;
}

// Fills mass_in and mass_out from the two masses of the reply, not `mass`, which the other kinds
// use. The process stays at -1 from NewEntry.
TBdoKeoElementPtr BdoKeoProducedEntryFromDto(const TBdoKeoElementProducedDTO &dto)
{
    auto entry = NewEntry<TBdoKeoElement>();
    entry->element_type = 0;
    entry->bdo_id = dto.keoGeneratedId;
    entry->keo_id = dto.keoId;
    entry->plant = dto.installationName;
    entry->mass_in = BdoMass(dto.wasteMassInstallation, "wasteMassInstallation");
    entry->mass_out = BdoMass(dto.wasteMassExcludingInstallation, "wasteMassExcludingInstallation");
    entry->waste_from_services = ParseBdoBoolean(dto.wasteFromServices);
    // Without a commune the place is not looked up and the three fields stay as in a new entry.
    // One look-up gives commune, poviat and voivodship together, so they agree with each other.
    if (!dto.communeId.isEmpty()) {
        const TKpoPlace place = KpoPlaceByTerytHook()(dto.communeId);
        entry->commune = place.commune;
        entry->poviat = place.poviat;
        entry->voivodship = place.voivodship;
    }
    entry->date = ParseBdoDay(dto.manufactureDate);
    return entry;
}

TBdoKeoElementPtr BdoKeoGivenEntryFromDto(const TBdoKeoElementGivenDTO &dto)
{
    auto entry = NewEntry<TBdoKeoElement>();
    entry->element_type = 1;
    entry->bdo_id = dto.keoForwardedId;
    entry->keo_id = dto.keoId;
    entry->kpo_id = dto.kpoId;
    entry->kpok_id = dto.kpokId;
    // Joined so that whichever number is present becomes the card's number: an empty KPO number
    // and a KPOK number give the KPOK number alone.
    entry->card_number = dto.kpoCardNumber + dto.kpokCardNumber;
    // Has to come before the date and the part abroad, as both depend on it. For EXPORT the way is
    // 2 and the day is transportDate; for any other code it is wasteCollectionDate.
    entry->given_type = KeoGivenWayFromBdoCode(dto.transferWay);
    const bool exported = entry->given_type == 2;
    entry->date = ParseBdoDay(exported ? dto.transportDate : dto.wasteCollectionDate);
    entry->mass = BdoMass(dto.wasteMass, "wasteMass");
    if (exported) {
        // The transfer object is passed twice because it holds both the place and the transport as
        // its bases. The false leaves the country empty when its id cannot be read, where KEOK
        // throws.
        entry->bdo_keo_element_abroad = ExportPart<TBdoKeoElementAbroad>(dto, dto, false);
        SetBdoProcess(dto.wasteProcessId, entry->processing_type, entry->recycling_method, entry->disposal_method,
                      &entry->unknown_process_id);
    }
    entry->additional_info = dto.additionalInfo;
    return entry;
}

TBdoKeoElementPtr BdoKeoProcessingEntryFromDto(const TBdoKeoElementProcessingDTO &dto)
{
    auto entry = NewEntry<TBdoKeoElement>();
    entry->bdo_id = dto.keoTreatedId;
    entry->keo_id = dto.keoId;
    // Takes the mass and the reuse flag under their KEO names; the rest is common to both
    // registers.
    ConvertProcessing(*entry, dto, dto.treatedWasteMass, "treatedWasteMass", dto.isPreparationForReUse);
    return entry;
}

TBdoKeoElementPtr BdoKeoCollectedEntryFromDto(const TBdoKeoElementCollectedDTO &dto)
{
    auto entry = NewEntry<TBdoKeoElement>();
    entry->element_type = 3;
    entry->bdo_id = dto.keoCollectedId;
    entry->keo_id = dto.keoId;
    entry->kpo_id = dto.kpoId;
    entry->kpok_id = dto.kpokId;
    entry->date = ParseBdoDay(dto.collectedDate);
    entry->mass = BdoMass(dto.collectedMass, "collectedMass");
    // Read before the part abroad, which is built for an import alone. For any other way the place
    // members of the reply are left aside.
    entry->collected_type = KeoCollectedWayFromBdoCode(dto.collectionWay);
    // An import (way 2) comes from abroad, by no declared transport.
    if (entry->collected_type == 2)
        entry->bdo_keo_element_abroad = AbroadPart<TBdoKeoElementAbroad>(dto, false);
    entry->additional_info = dto.additionalInfo;
    entry->plant = dto.installationName;
    entry->card_number = dto.kpoCardNumber + dto.kpokCardNumber;
    return entry;
}

// The simplest of the entries: it has one card, one mass and one day, so no way, process or part
// abroad has to be settled.
TBdoKeokElementPtr BdoKeokReceivedEntryFromDto(const TBdoKeokElementReceivedDTO &dto)
{
    auto entry = NewEntry<TBdoKeokElement>();
    entry->element_type = 0;
    entry->bdo_id = dto.keokCollectedFromRealEstateOwnerId;
    entry->keok_id = dto.keokId;
    entry->kpok_id = dto.kpokId;
    entry->card_number = dto.kpokCardNumber;
    entry->additional_info = dto.additionalInfo;
    entry->mass = BdoMass(dto.collectedWasteMass, "collectedWasteMass");
    entry->date = ParseBdoDay(dto.receiveDate);
    return entry;
}

// Works out the way from what the reply fills in, as KEOK sends no code for it. The result is 1
// for a KPOK card, 2 for a KPO card and 3 for a transfer abroad, a different numbering from KEO's,
// where way 2 is the export.
TBdoKeokElementPtr BdoKeokGivenEntryFromDto(const TBdoKeokElementGivenDTO &dto)
{
    auto entry = NewEntry<TBdoKeokElement>();
    entry->element_type = 1;
    entry->bdo_id = dto.keokTransferredId;
    entry->keok_id = dto.keokId;
    entry->kpok_id = dto.kpokId;
    entry->kpo_id = dto.kpoId;
    entry->card_number = dto.kpokCardNumber + dto.kpoCardNumber;
    entry->additional_info = dto.additionalInfo;
    entry->mass = BdoMass(dto.transferredWasteMass, "transferredWasteMass");
    // A KPOK card wins over a KPO card, and either over a transfer abroad.
    if (!dto.kpokId.isEmpty())
        entry->given_type = 1;
    else if (!dto.kpoId.isEmpty())
        entry->given_type = 2;
    else if (ParseBdoBoolean(dto.transferAbroad))
        entry->given_type = 3;
    // Taken from the way settled above, not from the transferAbroad flag: an entry with a kpoId
    // and the flag set has way 2, so it gets the collection date and no part abroad.
    const bool abroad = entry->given_type == 3;
    entry->date = ParseBdoDay(abroad ? dto.transportDate : dto.wasteCollectionDate);
    if (abroad) {
        // The true makes a country id that is no whole number throw, so such an entry is not
        // converted at all, where the same export in KEO would keep an empty country.
        entry->bdo_keok_element_abroad = ExportPart<TBdoKeokElementAbroad>(dto, dto, true);
        SetBdoProcess(dto.wasteProcessId, entry->processing_type, entry->recycling_method, entry->disposal_method,
                      &entry->unknown_process_id);
    }
    return entry;
}

// Has no part abroad, since the KEOK ways of collecting include no import; the way is kept on the
// entry but changes nothing else here.
TBdoKeokElementPtr BdoKeokCollectedEntryFromDto(const TBdoKeokElementCollectedDTO &dto)
{
    auto entry = NewEntry<TBdoKeokElement>();
    entry->element_type = 3;
    entry->bdo_id = dto.keokReceivedId;
    entry->keok_id = dto.keokId;
    entry->kpok_id = dto.kpokId;
    entry->kpo_id = dto.kpoId;
    entry->card_number = dto.kpokCardNumber + dto.kpoCardNumber;
    entry->additional_info = dto.additionalInfo;
    entry->mass = BdoMass(dto.receivedWasteMass, "receivedWasteMass");
    entry->date = ParseBdoDay(dto.receiveDate);
    entry->plant = dto.installationName;
    entry->collected_type = KeokCollectedWayFromBdoCode(dto.collectionWay);
    return entry;
}

// The KEOK counterpart of BdoKeoProcessingEntryFromDto: it sets the ids and leaves the kind, mass,
// process, day and loss of waste status to ConvertProcessing.
TBdoKeokElementPtr BdoKeokProcessingEntryFromDto(const TBdoKeokElementProcessingDTO &dto)
{
    auto entry = NewEntry<TBdoKeokElement>();
    entry->bdo_id = dto.keokProcessedId;
    entry->keok_id = dto.keokId;
    ConvertProcessing(*entry, dto, dto.processedWasteMass, "processedWasteMass", dto.isPreparationForReuse);
    return entry;
}
