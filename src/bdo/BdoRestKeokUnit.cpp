/*
 * Builds the JSON bodies for KEOK cards and their four kinds of entries and passes them to the
 * same record helpers that the KEO requests use. Constants describe each kind once, with path, id
 * names, page container, totals and JSON readers, and every operation on the kind refers to them.
 * The kinds share one builder, which differs from the KEO one in that several requests go to a
 * single path. A new entry's body names its card by id, so the card must be created first; updates
 * and deletes need the id that a create writes into the bean.
 */
#include "BdoRestKeokUnit.h"

#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"

namespace {

// Has to be defined before the record kinds, because KeokKind reads it while they are initialised
// at program start.
const QString kKeokPrefix = QStringLiteral("WasteRegister/MunicipalWasteRecordCard/v1/Keok");

// A KEOK record: the card or an entry kind, all of whose requests but the
// search go to the kind's own path, told apart by their verbs.
TBdoRecordKind KeokKind(const QString &word, const char *idMember, const char *deleteMember, const char *container,
                        QStringList sums, std::array<QString, 3> orderColumns)
{
    // Starts from the defaults of TBdoRecordKind and overrides them one by one; whatever is not
    // set here, such as the word of the search, stays as that type defines it.
    TBdoRecordKind kind;
    kind.prefix = BdoApiPath({kKeokPrefix, word});
    // The KEO kinds keep these four words. Here they have to be cleared, or the default words
    // would be used beside the kind's path.
    kind.createWord.clear();
    kind.updateWord.clear();
    kind.deleteWord.clear();
    kind.detailsWord.clear();
    // Two spellings of the same id are kept: for transferred entries "keokTransferredId" in the
    // body of an update, and "KeokTransferredId" for the delete.
    kind.idMember = QString::fromLatin1(idMember);
    kind.deleteMember = QString::fromLatin1(deleteMember);
    // The details query shares the delete's capitalised name, so changing the delete member
    // changes the get request too.
    kind.detailsQuery = kind.deleteMember;
    kind.pageContainer = QString::fromLatin1(container);
    kind.sumKeys = std::move(sums);
    kind.orderColumns = std::move(orderColumns);
    return kind;
}

// KeokKind copies the details query from the delete member, but the card's query has a name of its
// own. The lambda sets it after that copy and runs at once, which lets the constant stay const.
const TBdoRecordKind kKeokCard = [] {
    TBdoRecordKind kind = KeokKind(QString(), "keokId", "", "", {}, {});
    kind.detailsQuery = QStringLiteral("KeokId");
    return kind;
}();

// The names cross over here: entries collected from owners use the DTOs called Received, while the
// kind called kReceived below uses those called Collected. Go by the path word, not by the DTO
// name, when matching a kind to its reader.
const TBdoEntryKind<TBdoKeokElementReceivedSearchDTO, TBdoKeokElementReceivedDTO> kOwnerCollected{
    KeokKind(QStringLiteral("collectedFromRealEstateOwner"), "keokCollectedFromRealEstateOwnerId",
             "KeokCollectedFromRealEstateOwnerId", "keoksCollectedFromRealEstateOwner",
             {QStringLiteral("totalReceivedMunicipalWasteMass")},
             {QStringLiteral("KpokCardNumber"), QStringLiteral("ReceiveDate"), QStringLiteral("CreatedByUser")}),
    KeokReceivedSearchItemFromJson, KeokReceivedEntryDtoFromJson};

// Transferred entries use the DTOs called Given, as forwarded ones do on the KEO side.
const TBdoEntryKind<TBdoKeokElementGivenSearchDTO, TBdoKeokElementGivenDTO> kTransferred{
    KeokKind(QStringLiteral("transferred"), "keokTransferredId", "KeokTransferredId", "keoksTransferred",
             {QStringLiteral("totalTransferredMunicipalWasteMass")},
             {QStringLiteral("KpokCardNumber"), QStringLiteral("TransferDate"), QStringLiteral("KpoCardNumber")}),
    KeokGivenSearchItemFromJson, KeokGivenEntryDtoFromJson};

// The sum key is the same as that of the owner-collected kind, but the page container is not, so
// the two kinds cannot be exchanged.
const TBdoEntryKind<TBdoKeokElementCollectedSearchDTO, TBdoKeokElementCollectedDTO> kReceived{
    KeokKind(QStringLiteral("received"), "keokReceivedId", "KeokReceivedId", "keoksReceived",
             {QStringLiteral("totalReceivedMunicipalWasteMass")},
             {QStringLiteral("KpokCardNumber"), QStringLiteral("ReceiveDate"), QStringLiteral("KpoCardNumber")}),
    KeokCollectedSearchItemFromJson, KeokCollectedEntryDtoFromJson};

// Built in a lambda because this is the one kind that needs a field KeokKind has no parameter for.
const TBdoEntryKind<TBdoKeokElementProcessingSearchDTO, TBdoKeokElementProcessingDTO> kProcessed{
    [] {
        TBdoRecordKind kind = KeokKind(
            QStringLiteral("processed"), "keokProcessedId", "KeokProcessedId", "keoksProcessed",
            {QStringLiteral("totalWasteMass"), QStringLiteral("recycleWasteMass"),
             QStringLiteral("preparationForReuseWasteMass"), QStringLiteral("fillingUpDisadvantagedAreasWasteMass"),
             QStringLiteral("anotherRecoveryProcessWasteMass"), QStringLiteral("neutralizationWasteMass")},
            {QStringLiteral("CreatedAt"), QStringLiteral("ProcessedWasteMass"), QStringLiteral("WasteProcessName")});
        // The six totals of this kind are looked for under "wasteMassSummary"; the other kinds
        // leave the sums container at its default.
        kind.sumsContainer = QStringLiteral("wasteMassSummary");
        return kind;
    }(),
    KeokProcessingSearchItemFromJson, KeokProcessingEntryDtoFromJson};

// The first member: the card the new entry goes on, or the entry itself
// under the update's id member (the owner-collected one with a capital K).
void WriteKeokEntryHead(TBdoJsonWriter &body, const TBdoKeokElement &entry, const QString &updateMember, bool update)
{
    // Opens the object without closing it; the caller ends it after its own members. The name for
    // an update is a parameter instead of being taken from the record kind, since the
    // owner-collected entries need a different field of it.
    body.BeginObject();
    if (update)
        body.Text(updateMember, entry.bdo_id);
    else
        body.Text(u"keokId", entry.keok_id);
}

} // namespace

// ================================================================ bodies

QString TBdoRestKeok::CardBody(const TBdoKeok &card, bool update)
{
    // Create and update differ only in the leading id; all members below are common to both.
    TBdoJsonWriter body;
    body.BeginObject();
    if (update)
        body.Text(u"keokId", card.bdo_id);
    WriteBdoWasteCode(body, card.wastecode);
    // The commune of origin is optional: without one an empty id goes to IdOrNull, so the null
    // pointer is not followed. The starting mass is called initialWasteMass here, where the KEO
    // card says wasteMass, and the flag for receiving waste comes from card.community.
    body.IdOrNull(u"wasteOriginTerytId", card.commune ? card.commune->teryt.text() : QString())
        .Boolean(u"isWasteReceive", card.community)
        .Boolean(u"isWasteCollecting", card.collect)
        .Boolean(u"isSalvage", card.recycle)
        .Boolean(u"isNeutralization", card.dispose)
        .Number(u"initialWasteMass", card.mass)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .Text(u"hazardousWasteReclassificationDescription", QString())
        .End();
    return body.Json();
}

QString TBdoRestKeok::CardSearchBody(const TKeokSearchParam &param)
{
    // The page index and the year are the only values taken from the parameter. The commune of
    // origin is written as an explicit null, a member the KEO card search does not have.
    TBdoJsonWriter body;
    body.BeginObject();
    WriteRegisterPaging(body, param.PageIndex);
    body.Text(u"wasteCode", QString())
        .Text(u"cardNumber", QString())
        .Null(u"wasteOriginTerytId")
        .Integer(u"year", param.Year)
        .End();
    return body.Json();
}

QString TBdoRestKeok::OwnerCollectedEntryBody(const TBdoKeokElement &entry, bool update)
{
    TBdoJsonWriter body;
    // The update passes deleteMember, not idMember, because BDO wants
    // "KeokCollectedFromRealEstateOwnerId" with a capital K in this body. The other three entry
    // bodies pass idMember.
    WriteKeokEntryHead(body, entry, kOwnerCollected.record.deleteMember, update);
    // Only the KPOK id, the note and the mass are sent; the entry's date and KPO id are not part
    // of this body.
    body.IdOrNull(u"kpokId", entry.kpok_id)
        .Text(u"additionalInfo", entry.additional_info)
        .Text(u"collectedWasteMass", FormatBdoNumber(entry.mass))
        .End();
    return body.Json();
}

QString TBdoRestKeok::TransferredEntryBody(const TBdoKeokElement &entry, bool update)
{
    TBdoJsonWriter body;
    // An update of a transferred entry starts with "keokTransferredId", a create with "keokId".
    WriteKeokEntryHead(body, entry, kTransferred.record.idMember, update);
    // The mass that was handed over goes out as receivedWasteMass, the same member name as in the
    // received entry. No date is sent, unlike there.
    body.IdOrNull(u"kpokId", entry.kpok_id)
        .IdOrNull(u"kpoId", entry.kpo_id)
        .Text(u"receivedWasteMass", FormatBdoNumber(entry.mass))
        .Text(u"additionalInfo", entry.additional_info)
        .End();
    return body.Json();
}

QString TBdoRestKeok::ReceivedEntryBody(const TBdoKeokElement &entry, bool update)
{
    TBdoJsonWriter body;
    WriteKeokEntryHead(body, entry, kReceived.record.idMember, update);
    // The only body here with a collection way. KeokCollectedWayToBdoCode does the translation,
    // separately from the function for KEO entries, so the two sets of codes should not be mixed.
    body.IdOrNull(u"kpokId", entry.kpok_id)
        .IdOrNull(u"kpoId", entry.kpo_id)
        .Text(u"receiveDate", FormatBdoUtcDate(entry.date))
        .Text(u"receivedWasteMass", FormatBdoNumber(entry.mass))
        .Text(u"collectionWay", KeokCollectedWayToBdoCode(entry.collected_type))
        .Text(u"additionalInfo", entry.additional_info)
        .Text(u"installationName", entry.plant)
        .End();
    return body.Json();
}

QString TBdoRestKeok::ProcessedEntryBody(const TBdoKeokElement &entry, bool update)
{
    TBdoJsonWriter body;
    WriteKeokEntryHead(body, entry, kProcessed.record.idMember, update);
    // Date and mass take the same bean fields as in the treated KEO entry, but the mass is named
    // processedWasteMass instead of treatedWasteMass.
    body.Text(u"installationName", entry.plant)
        .Text(u"wasteRecycleTime", FormatBdoUtcDate(entry.date))
        .Text(u"processedWasteMass", FormatBdoNumber(entry.mass));
    // The last argument is false here and true in both KEO bodies that write a process, so the
    // calls are not interchangeable.
    WriteBdoProcess(body, entry, false);
    // The flag is sent in every case; its mass and type follow only when it is true.
    body.Boolean(u"lossOfWasteStatus", entry.loss_of_waste_status);
    if (entry.loss_of_waste_status)
        body.Text(u"massInTonnes", FormatBdoNumber(entry.loss_of_waste_status_mass))
            .Text(u"type", entry.loss_of_waste_status_type);
    // BDO spells the reuse flag of the update with a small "u".
    WriteBdoManagement(body, entry.management_type, update ? u"isPreparationForReuse" : u"isPreparationForReUse");
    // Closes the object opened by WriteKeokEntryHead; the text must not be taken from the writer
    // before this.
    body.End();
    return body.Json();
}

// ================================================================ cards

std::unique_ptr<TKeokSearchDTO> TBdoRestKeok::SearchCards(const TKeokSearchParam &param, const QString &token)
{
    // Items are read with KeokSearchItemFromJson, and the template argument decides which page
    // type the caller gets.
    return SearchRecords<TKeokSearchDTO>(kKeokCard, CardSearchBody(param), KeokSearchItemFromJson, token);
}

std::shared_ptr<TBdoKeokDTO> TBdoRestKeok::GetCard(const TKeokParam &param, const QString &token)
{
    return GetRecord(kKeokCard, param.Id, KeokCardDtoFromJson, token);
}

TBdoResponse TBdoRestKeok::CreateCard(TBdoKeok &card, const QString &token)
{
    // Only the new id is written back into the bean. The KEO create also reads the card number
    // from the reply; this one passes no reader for it.
    return CreateRecord(
        kKeokCard, [&] { return CardBody(card, false); }, token, card.bdo_id);
}

TBdoResponse TBdoRestKeok::UpdateCard(const TBdoKeok &card, const QString &token)
{
    // Uses card.bdo_id as the id of the card to change, so the card must have been created or read
    // before.
    return UpdateRecord(
        kKeokCard, [&] { return CardBody(card, true); }, token);
}

// ================================================================ entry searches and details

std::unique_ptr<TKeokReceivedSearchDTO> TBdoRestKeok::SearchOwnerCollectedEntries(const TKeoElementSearchParam &param,
                                                                                  const QString &token)
{
    // The search is limited to one card through "keokId". The record kind passed to
    // EntrySearchBody has to be the one that SearchRecords gets.
    return SearchRecords<TKeokReceivedSearchDTO>(kOwnerCollected.record,
                                                 EntrySearchBody(kOwnerCollected.record, param, u"keokId"),
                                                 kOwnerCollected.readItem, token);
}

std::unique_ptr<TKeokGivenSearchDTO> TBdoRestKeok::SearchTransferredEntries(const TKeoElementSearchParam &param,
                                                                            const QString &token)
{
    return SearchRecords<TKeokGivenSearchDTO>(
        kTransferred.record, EntrySearchBody(kTransferred.record, param, u"keokId"), kTransferred.readItem, token);
}

std::unique_ptr<TKeokCollectedSearchDTO> TBdoRestKeok::SearchReceivedEntries(const TKeoElementSearchParam &param,
                                                                             const QString &token)
{
    // Returns the page type called Collected although the method says received, following the
    // naming of kReceived's DTOs.
    return SearchRecords<TKeokCollectedSearchDTO>(kReceived.record, EntrySearchBody(kReceived.record, param, u"keokId"),
                                                  kReceived.readItem, token);
}

std::unique_ptr<TKeokProcessingSearchDTO> TBdoRestKeok::SearchProcessedEntries(const TKeoElementSearchParam &param,
                                                                               const QString &token)
{
    return SearchRecords<TKeokProcessingSearchDTO>(
        kProcessed.record, EntrySearchBody(kProcessed.record, param, u"keokId"), kProcessed.readItem, token);
}

std::shared_ptr<TBdoKeokElementReceivedDTO> TBdoRestKeok::GetOwnerCollectedEntry(const TKeoElementParam &param,
                                                                                 const QString &token)
{
    // Uses the kind's second reader, for the full entry; searches use readItem, which gives a
    // different DTO type.
    return GetRecord(kOwnerCollected.record, param.Id, kOwnerCollected.readDetail, token);
}

std::shared_ptr<TBdoKeokElementGivenDTO> TBdoRestKeok::GetTransferredEntry(const TKeoElementParam &param,
                                                                           const QString &token)
{
    return GetRecord(kTransferred.record, param.Id, kTransferred.readDetail, token);
}

std::shared_ptr<TBdoKeokElementCollectedDTO> TBdoRestKeok::GetReceivedEntry(const TKeoElementParam &param,
                                                                            const QString &token)
{
    return GetRecord(kReceived.record, param.Id, kReceived.readDetail, token);
}

std::shared_ptr<TBdoKeokElementProcessingDTO> TBdoRestKeok::GetProcessedEntry(const TKeoElementParam &param,
                                                                              const QString &token)
{
    return GetRecord(kProcessed.record, param.Id, kProcessed.readDetail, token);
}

// ================================================================ entry changes

TBdoResponse TBdoRestKeok::CreateOwnerCollectedEntry(TBdoKeokElement &entry, const QString &token)
{
    // The body is built inside the helper by way of the lambda, so an entry that cannot be
    // expressed in BDO's terms is met there and not in this method.
    return CreateRecord(
        kOwnerCollected.record, [&] { return OwnerCollectedEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeok::UpdateOwnerCollectedEntry(const TBdoKeokElement &entry, const QString &token)
{
    return UpdateRecord(
        kOwnerCollected.record, [&] { return OwnerCollectedEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeok::CreateTransferredEntry(TBdoKeokElement &entry, const QString &token)
{
    // On success entry.bdo_id is filled in, which the update and the delete of this entry rely on.
    return CreateRecord(
        kTransferred.record, [&] { return TransferredEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeok::UpdateTransferredEntry(const TBdoKeokElement &entry, const QString &token)
{
    // The body is built with update set to true, so entry.keok_id is not sent: an update cannot
    // move an entry to another card.
    return UpdateRecord(
        kTransferred.record, [&] { return TransferredEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeok::CreateReceivedEntry(TBdoKeokElement &entry, const QString &token)
{
    return CreateRecord(
        kReceived.record, [&] { return ReceivedEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeok::UpdateReceivedEntry(const TBdoKeokElement &entry, const QString &token)
{
    return UpdateRecord(
        kReceived.record, [&] { return ReceivedEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeok::CreateProcessedEntry(TBdoKeokElement &entry, const QString &token)
{
    return CreateRecord(
        kProcessed.record, [&] { return ProcessedEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeok::UpdateProcessedEntry(const TBdoKeokElement &entry, const QString &token)
{
    // The update flag matters twice in this body: for the id at its head and for the spelling of
    // the reuse flag near its end.
    return UpdateRecord(
        kProcessed.record, [&] { return ProcessedEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeok::DeleteOwnerCollectedEntry(const TBdoKeokElement &entry, const QString &token)
{
    // For this kind the delete member and the id in an update's body are the same string, capital
    // K included.
    return DeleteRecord(kOwnerCollected.record, entry.bdo_id, token);
}

TBdoResponse TBdoRestKeok::DeleteTransferredEntry(const TBdoKeokElement &entry, const QString &token)
{
    return DeleteRecord(kTransferred.record, entry.bdo_id, token);
}

TBdoResponse TBdoRestKeok::DeleteReceivedEntry(const TBdoKeokElement &entry, const QString &token)
{
    return DeleteRecord(kReceived.record, entry.bdo_id, token);
}

TBdoResponse TBdoRestKeok::DeleteProcessedEntry(const TBdoKeokElement &entry, const QString &token)
{
    // Nothing but entry.bdo_id is read from the bean, and the bean keeps that id afterwards
    // because it is const.
    return DeleteRecord(kProcessed.record, entry.bdo_id, token);
}

void TBdoRestKeok::StartEntryAhead(int elementType, const QString &entryId, const QString &token)
{
    // Indexed by element type: 0 owner-collected, 1 transferred, 2 processed, 3 received. Received
    // is defined before processed above, so the table must not be sorted to match the definitions.
    static const TBdoRecordKind *const kinds[] = {&kOwnerCollected.record, &kTransferred.record, &kProcessed.record,
                                                  &kReceived.record};
    // A type outside 0 to 3 starts nothing and reports nothing.
    if (elementType >= 0 && elementType < 4)
        StartRecordAhead(*kinds[elementType], entryId, token);
}
