/*
 * Builds the requests for KEZSEiE cards and their group-card entries, and hands them to the shared
 * helpers of TBdoRestCardBase together with a reader for the reply. Constant record kinds hold the
 * paths and member names, so each request method pairs one kind with a body or query and, for
 * reads, with a FromJson function. Entry bodies are built by static functions that take an update
 * flag and share one head writer. Card search and card creation also read the working context, for
 * the department and the period. Entries hang on a group card, so a card must exist in BDO and its
 * group ids be known before entries can be created or listed.
 */
#include "BdoRestKezUnit.h"

#include "BdoDictionaryUnit.h"
#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <QDate>

namespace {

// The constants from here to the list kinds are built from one another when the program starts, in
// the order they are written. A kind moved above the prefix it uses would be built from a string
// that is not constructed yet.
const QString kKezsPrefix = QStringLiteral("WasteRegister/ElectronicWasteRecordCard/v1/Kezs");
const QString kGroupCardPrefix = kKezsPrefix + QStringLiteral("/KezsEquipmentGroupCard");

// Covers the card's search, details and create. The id is spelled "kezsId" as a JSON member but
// "KezsId" in the details query, so the two can't share one constant.
const TBdoRecordKind kKezCard{
    .prefix = kKezsPrefix, .idMember = QStringLiteral("kezsId"), .detailsQuery = QStringLiteral("KezsId")};

// An entry kind of a group card: its create, update ("Update" + name),
// delete and details ("item") paths.
TBdoRecordKind KezEntryKind(const char *name, const char *idMember, const char *deleteMember)
{
    // With the name "KezsWasteManagementHandedOver" the paths become
    // "KezsWasteManagementHandedOver/create", "UpdateKezsWasteManagementHandedOver/update" and so
    // on, and the details query "KezsWasteManagementHandedOverId". The id and delete members come
    // as separate arguments because their first letter differs in case from kind to kind.
    const QString word = QString::fromLatin1(name);
    TBdoRecordKind kind;
    kind.prefix = kGroupCardPrefix;
    kind.createWord = word + QStringLiteral("/create");
    kind.updateWord = QStringLiteral("Update") + word + QStringLiteral("/update");
    kind.deleteWord = word + QStringLiteral("/delete");
    kind.detailsWord = word + QStringLiteral("/item");
    kind.detailsQuery = word + QStringLiteral("Id");
    kind.idMember = QString::fromLatin1(idMember);
    kind.deleteMember = QString::fromLatin1(deleteMember);
    return kind;
}

// An entry list of a group card, read page by page with a query.
TBdoRecordKind KezListKind(const char *name, const char *container, const char *sum,
                           std::array<QString, 3> orderColumns)
{
    // Sets just what a list read needs; create, update, delete and details words keep their
    // defaults, so such a kind must not be passed to the entry requests. The name
    // "KezsEquipmentManagementOwn" gives the path word "KezsEquipmentManagementOwn/items".
    TBdoRecordKind kind;
    kind.prefix = kGroupCardPrefix;
    kind.searchWord = QString::fromLatin1(name) + QStringLiteral("/items");
    kind.pageContainer = QString::fromLatin1(container);
    kind.sumKeys = QStringList{QString::fromLatin1(sum)};
    kind.orderColumns = std::move(orderColumns);
    return kind;
}

// The id member starts with a small letter and the delete member with a capital one. Keep both
// spellings as they are when copying a kind.
const TBdoRecordKind kCollecting =
    KezEntryKind("KezsEquipmentCollectingEntry", "kezsEquipmentCollectingEntryId", "KezsEquipmentCollectingEntryId");
// One kind serves all four management types, since the type travels in the body as flags. Its
// delete member starts with a small letter, unlike that of the other three entry kinds.
const TBdoRecordKind kManagement =
    KezEntryKind("KezsEquipmentManagement", "kezsEquipmentManagementId", "kezsEquipmentManagementId");
const TBdoRecordKind kWasteGeneration = KezEntryKind(
    "KezsUsedEquipmentWasteGeneration", "kezsUsedEquipmentWasteGenerationId", "KezsUsedEquipmentWasteGenerationId");
const TBdoRecordKind kHandedOver =
    KezEntryKind("KezsWasteManagementHandedOver", "kezsWasteManagementHandedOverId", "KezsWasteManagementHandedOverId");

// The three strings are the columns the list can be sorted by; GroupListQuery asks the kind for
// one of them by param.OrderColumn, so they belong to this list and can't be swapped with another
// list's.
const TBdoRecordKind kCollectingList =
    KezListKind("KezsEquipmentCollectingEntry", "kezsEquipmentCollectingEntries", "receivedEquipmentMassSum",
                {QStringLiteral("ReceivedDate"), QStringLiteral("ReceivedFrom"), QStringLiteral("ReceiveInfo")});
// This list and the next one both page through management entries, yet each has its own path,
// container, sum key and sort columns. Single entries of either are read, changed and deleted
// through kManagement.
const TBdoRecordKind kForwardedList = KezListKind(
    "KezsEquipmentManagementForwarded", "kezsEquipmentManagementForwarded", "handedOverEquipmentMassSum",
    {QStringLiteral("KpoHandoverDate"), QStringLiteral("HandedOverEquipmentMass"), QStringLiteral("CardNumber")});
const TBdoRecordKind kOwnList = KezListKind(
    "KezsEquipmentManagementOwn", "kezsEquipmentManagementOwn", "usedEquipmentMassSum",
    {QStringLiteral("RecycleDate"), QStringLiteral("UsedEquipmentMass"), QStringLiteral("InstallationName")});
// The waste generation and hand-over lists share the sum key "wasteMassSum" but differ in path and
// container, so a reply can't be read with the other list's kind.
const TBdoRecordKind kWasteGenerationList = KezListKind(
    "KezsUsedEquipmentWasteGeneration", "kezsUsedEquipmentWasteGeneration", "wasteMassSum",
    {QStringLiteral("WasteGenerationDate"), QStringLiteral("UsedEquipmentMass"), QStringLiteral("InstallationName")});
const TBdoRecordKind kHandedOverList = KezListKind(
    "KezsWasteManagementHandedOver", "kezsWasteManagementHandedOver", "wasteMassSum",
    {QStringLiteral("KpoHandoverDate"), QStringLiteral("HandedOverEquipmentMass"), QStringLiteral("CardNumber")});

// The card reply holds the card under "kezs".
std::shared_ptr<TBdoKezDTO> KezCardOfReply(const TBdoJsonNode &reply)
{
    // Details replies are wrapped, so the card node is taken out before parsing. The create reply
    // is not read this way: CreateCard takes its members from the top level.
    return KezCardDtoFromJson(reply.Member(QLatin1StringView("kezs")));
}

// The first member: the group card the new entry goes on, or the entry.
void WriteKezEntryHead(TBdoJsonWriter &body, QStringView groupMember, QStringView entryMember, const QString &groupId,
                       const QString &entryId, bool update)
{
    // Opens the JSON object and leaves it open: the caller adds its members and must call End. An
    // update carries the entry's id in place of the group's, so changing the group id of an
    // existing entry has no effect on the body sent.
    body.BeginObject();
    if (update)
        body.Text(entryMember, entryId);
    else
        body.Text(groupMember, groupId);
}

// The two bases of a hand-over, by KPO (1) or KPOK (2); neither otherwise.
void WriteHandOverBasis(TBdoJsonWriter &body, int givenType)
{
    // For 1 the flags are true and false, for 2 false and true; for 0, say, both members are left
    // out rather than sent as false. This numbering is not the one of collected_type, where 2
    // means an exempt holder and 3 a KPOK card.
    if (givenType == 1 || givenType == 2)
        body.Boolean(u"isEntryBasedOnKpo", givenType == 1).Boolean(u"isEntryBasedOnKpok", givenType == 2);
}

// The four kind flags of a management entry.
void WriteManagementKind(TBdoJsonWriter &body, int elementType)
{
    // Exactly one flag is true for types 1 to 4: type 3 gives false, false, true, false. Another
    // number would make all four false, which is why ManagementEntryBody refuses it before
    // writing.
    body.Boolean(u"isHandedOver", elementType == 1)
        .Boolean(u"isUsed", elementType == 2)
        .Boolean(u"isRecycled", elementType == 3)
        .Boolean(u"isRecycledParts", elementType == 4);
}

} // namespace

// ================================================================ bodies

QString TBdoRestKez::CardSearchBody(const TKeoSearchParam &param)
{
    // The department is read from the working context at the moment of the call, so a search
    // follows a change of department. With none chosen the place-of-business id is sent empty
    // instead of failing.
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    TBdoJsonWriter body;
    body.BeginObject();
    WriteRegisterPaging(body, param.PageIndex);
    // The year's cards are picked by the facade: the search takes no year.
    body.Text(u"eupId", department ? department->bdo_id : QString())
        .Text(u"wasteCode", QString())
        .Text(u"cardNumber", QString())
        .End();
    return body.Json();
}

// There is no update flag because the card is only ever created through this class. The place of
// business comes from the card's own department here, not from the working context as in the
// search.
QString TBdoRestKez::CardBody(const TBdoKez &card)
{
    // The year is that of the current period; without a period it falls back to today's year on
    // the local clock. A card for a past year therefore needs its period to be current when the
    // body is built.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    TBdoJsonWriter body;
    body.BeginObject();
    WriteBdoWasteCode(body, card.wastecode);
    body.Text(u"eupId", card.department ? card.department->bdo_id : QString())
        .Integer(u"year", period ? PeriodYear(*period) : QDate::currentDate().year())
        .Boolean(u"isWasteGenerating", card.produce)
        .Boolean(u"isWasteCollecting", card.collect)
        .Boolean(u"isSalvage", card.recycle)
        .Boolean(u"isNeutralization", card.dispose)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .Text(u"hazardousWasteReclassificationDescription", QString())
        .Text(u"installationName", QString())
        .BeginArray(u"kezsEquipmentGroupCards");
    // One group card per equipment group and one for the panels, empty.
    for (const char *group : {"GROUP_1", "GROUP_2", "GROUP_3", "GROUP_4", "GROUP_5", "GROUP_6", "PANELS"})
        body.BeginObject()
            .Text(u"kezsEquipmentGroupCodeName", QString::fromLatin1(group))
            .Integer(u"stockMass", 0)
            .End();
    // The first End closes the array of group cards, the second the card object.
    body.End().End();
    return body.Json();
}

// The two card ids are written whatever the basis is, while the basis flags and the source flag
// appear just for known codes. An unknown code thus leaves members out and does not refuse the
// entry.
QString TBdoRestKez::CollectingEntryBody(const TBdoKezZseieElement &entry, bool update)
{
    TBdoJsonWriter body;
    WriteKezEntryHead(body, u"kezsEquipmentGroupCardId", u"kezsEquipmentCollectingEntryId", entry.kez_zseie_group_id,
                      entry.bdo_id, update);
    body.Text(u"additionalInformation", entry.additional_info)
        .IdOrNull(u"kpoId", entry.kpo_id)
        .IdOrNull(u"kpokId", entry.kpok_id);
    // The basis: a KPO card (1), a KPOK card (3) or a holder exempt from
    // records (2); another type names none.
    const int basis = entry.collected_type;
    // Type 3 writes KPO false, KPOK true, exempt false; type 0 writes none of the four members,
    // the import flag included.
    if (basis == 1 || basis == 2 || basis == 3)
        body.Boolean(u"isEntryBasedOnKpo", basis == 1)
            .Boolean(u"isEntryBasedOnKpok", basis == 3)
            .Boolean(u"isEquipmentOwnerExemptFromRecord", basis == 2)
            .Boolean(u"isImportToRp", false);
    // Source 1 gives true and 0 gives false. Any other value drops the member, so that an unset
    // source is not reported as "not from a user".
    if (entry.zseie_source == 0 || entry.zseie_source == 1)
        body.Boolean(u"receivedFromUser", entry.zseie_source == 1);
    body.Text(u"receivedDate", FormatBdoUtcDate(entry.date)).Number(u"receivedEquipmentMass", entry.mass).End();
    return body.Json();
}

// Builds the body of all four management types: a common head and note, then members that depend
// on element_type. The names of the date and mass members change with the type, so one pair of
// fields, entry.date and entry.mass, ends up under different keys.
QString TBdoRestKez::ManagementEntryBody(const TBdoKezZseieElement &entry, bool update)
{
    // Checked before anything is written, and the switch below relies on it: after this test its
    // default branch can mean only types 3 and 4.
    const int type = entry.element_type;
    if (type < 1 || type > 4)
        RefuseBdoEntry(QStringLiteral("nieznany rodzaj gospodarowania sprzętem (%1).").arg(type));
    TBdoJsonWriter body;
    WriteKezEntryHead(body, u"kezsEquipmentGroupCardId", u"kezsEquipmentManagementId", entry.kez_zseie_group_id,
                      entry.bdo_id, update);
    body.Text(u"additionalInformation", entry.additional_info);
    // The branches write the basis flags and the kind flags in different orders, following BDO's
    // member order for each type. Pulling the shared calls out of the switch would change that
    // order.
    switch (type) {
    case 1:
        // Handing over is the one type that names KPO or KPOK cards. Both ids are written even
        // when given_type is neither 1 nor 2 and the basis flags are left out.
        body.IdOrNull(u"kpoId", entry.kpo_id).IdOrNull(u"kpokId", entry.kpok_id);
        WriteHandOverBasis(body, entry.given_type);
        WriteManagementKind(body, type);
        body.Text(u"kpoHandoverDate", FormatBdoUtcDate(entry.date)).Number(u"handedOverEquipmentMass", entry.mass);
        break;
    case 2:
        WriteManagementKind(body, type);
        // Equipment used by the holder itself rests on no transfer card, so both basis flags are
        // sent as false instead of being omitted.
        body.Boolean(u"isEntryBasedOnKpo", false)
            .Boolean(u"isEntryBasedOnKpok", false)
            .Text(u"recycleDate", FormatBdoUtcDate(entry.date))
            .Number(u"usedEquipmentMass", entry.mass);
        break;
    default:
        // Recycled whole (3) or in parts (4): by the recovery process.
        if (!entry.recycling_method)
            RefuseBdoEntry(QStringLiteral("brak procesu odzysku."));
        body.Boolean(u"isEntryBasedOnKpo", false).Boolean(u"isEntryBasedOnKpok", false);
        WriteManagementKind(body, type);
        // The process is looked up only after the check above has refused an entry without a
        // recovery method. Type 3 puts the mass under "recycledEquipmentMass", type 4 under
        // "recycledPartsEquipmentMass"; the other members are the same.
        body.Integer(u"wasteProcessId", BdoProcessId(entry.recycling_method))
            .Boolean(u"isRecycling", true)
            .Text(u"creationDate", FormatBdoUtcDate(entry.date))
            .Number(type == 3 ? u"recycledEquipmentMass" : u"recycledPartsEquipmentMass", entry.mass);
        break;
    }
    // Closes the object opened by WriteKezEntryHead, once for all branches; a branch must not
    // close it itself.
    body.End();
    return body.Json();
}

// The waste code is tested first because the body can't describe the waste without it. On an
// update the entry's id member starts with a capital letter here, although the kind's idMember for
// the same entry starts with a small one.
QString TBdoRestKez::WasteGenerationEntryBody(const TBdoKezManagedElement &entry, bool update)
{
    if (!entry.wastecode)
        RefuseBdoEntry(QStringLiteral("brak kodu odpadu."));
    TBdoJsonWriter body;
    WriteKezEntryHead(body, u"kezsEquipmentGroupCardId", u"KezsUsedEquipmentWasteGenerationId",
                      entry.kez_zseie_group_id, entry.bdo_id, update);
    WriteBdoWasteCode(body, entry.wastecode);
    body.Number(u"wasteMass", entry.mass)
        .Text(u"wasteGenerationDate", FormatBdoUtcDate(entry.date))
        .Text(u"additionalInformation", entry.additional_info)
        .Boolean(u"wasteCodeExtended", false)
        .Boolean(u"hazardousWasteReclassification", false)
        .End();
    return body.Json();
}

// In this body it is the group member that is capitalised and the entry member that is not, the
// reverse of WasteGenerationEntryBody. Member names differ in case between bodies, so don't share
// them.
QString TBdoRestKez::HandedOverEntryBody(const TBdoKezManagedElement &entry, bool update)
{
    if (!entry.wastecode)
        RefuseBdoEntry(QStringLiteral("brak kodu odpadu."));
    TBdoJsonWriter body;
    WriteKezEntryHead(body, u"KezsEquipmentGroupCardId", u"kezsWasteManagementHandedOverId", entry.kez_zseie_group_id,
                      entry.bdo_id, update);
    // The mass that follows goes out as text made by FormatBdoNumber, while the other entry bodies
    // write theirs with Number. The KPOK id is an explicit null, matching the fixed KPO basis.
    WriteBdoWasteCode(body, entry.wastecode);
    // Handed over on a KPO card, always; the capitals are BDO's.
    body.IdOrNull(u"kpoId", entry.kpo_id)
        .Null(u"kpokId")
        .Text(u"wasteMass", FormatBdoNumber(entry.mass))
        .Boolean(u"IsEntryBasedOnKpo", true)
        .Boolean(u"IsEntryBasedOnKpok", false)
        .Boolean(u"IsExportFromRp", false)
        .Boolean(u"IsEquipmentOwnerExemptFromRecord", false)
        .Boolean(u"IsHandedOver", false)
        .Boolean(u"isRecycling", false)
        .Boolean(u"wasteCodeExtended", false)
        .Boolean(u"isSalvageWasteProcess", false)
        .Boolean(u"hazardousWasteReclassification", false)
        .Integer(u"transportType", 0)
        .Text(u"KpoHandoverDate", FormatBdoUtcDate(entry.date))
        .Text(u"locality", QString())
        .Text(u"street", QString())
        .Text(u"buildingNumber", QString())
        .Text(u"localNumber", QString())
        .Text(u"postalCode", QString())
        .Text(u"additionalInformation", entry.additional_info)
        .End();
    return body.Json();
}

// The kind passed here must be the one given to ListRecords, because the sort column is taken from
// it. The query starts with "KezsEquipmentGroupCardId=" and the group card's id, not the id of the
// whole card.
QString TBdoRestKez::GroupListQuery(const TBdoRecordKind &kind, const TKezElementSearchParam &param)
{
    return RegisterListQuery(QStringLiteral("KezsEquipmentGroupCardId=") + IdInUrl(param.BdoGroupCardId),
                             kind.OrderColumn(param.OrderColumn), param.PageIndex);
}

// ================================================================ cards

std::unique_ptr<TKezSearchDTO> TBdoRestKez::SearchCards(const TKeoSearchParam &param, const QString &token)
{
    // The card search sends its filter and paging as a JSON body, unlike the entry lists below,
    // which put theirs in a query.
    return SearchRecords<TKezSearchDTO>(kKezCard, CardSearchBody(param), KezSearchItemFromJson, token);
}

std::shared_ptr<TBdoKezDTO> TBdoRestKez::GetCard(const TKezParam &param, const QString &token)
{
    return GetRecord(kKezCard, param.Id, KezCardOfReply, token);
}

// The card is both input and output: the body is built from it, then a reply fills in its id,
// number and group ids. Those group ids are what later entry creates need in kez_zseie_group_id.
TBdoResponse TBdoRestKez::CreateCard(TBdoKez &card, const QString &token)
{
    return CreateRecord(
        kKezCard, [&] { return CardBody(card); }, token, card.bdo_id, {},
        [&](const TBdoJsonNode &reply) {
            // The reply names the group cards "kezsEquipmentGroupCard", in the singular, while the
            // request sends "kezsEquipmentGroupCards". The request also creates a PANELS card,
            // whose id is not among those stored on the card.
            card.number = reply.Member(QLatin1StringView("cardNumber")).Text();
            SetKezGroupIds(card, KezGroupCardsFromJson(reply.Member(QLatin1StringView("kezsEquipmentGroupCard"))));
        });
}

// ================================================================ entries

TBdoResponse TBdoRestKez::CreateCollectingEntry(TBdoKezZseieElement &entry, const QString &token)
{
    // The entry is not const because its bdo_id is handed over as the place for the new id.
    // Updates and deletes of the same entry depend on that id.
    return CreateRecord(
        kCollecting, [&] { return CollectingEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKez::UpdateCollectingEntry(const TBdoKezZseieElement &entry, const QString &token)
{
    // The true flag makes the body start with the entry's own id, so bdo_id must already be set.
    return UpdateRecord(
        kCollecting, [&] { return CollectingEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKez::DeleteCollectingEntry(const TBdoKezZseieElement &entry, const QString &token)
{
    // A delete needs no body from the entry, just its BDO id; the kind supplies the member name it
    // is sent under.
    return DeleteRecord(kCollecting, entry.bdo_id, token);
}

TBdoResponse TBdoRestKez::CreateManagementEntry(TBdoKezZseieElement &entry, const QString &token)
{
    // The body is passed as a function, so an entry refused by ManagementEntryBody is refused when
    // CreateRecord calls it, not on this line.
    return CreateRecord(
        kManagement, [&] { return ManagementEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKez::UpdateManagementEntry(const TBdoKezZseieElement &entry, const QString &token)
{
    return UpdateRecord(
        kManagement, [&] { return ManagementEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKez::DeleteManagementEntry(const TBdoKezZseieElement &entry, const QString &token)
{
    // The entry's element_type plays no part: an entry of any management type is deleted by its id
    // alone.
    return DeleteRecord(kManagement, entry.bdo_id, token);
}

TBdoResponse TBdoRestKez::CreateWasteGenerationEntry(TBdoKezManagedElement &entry, const QString &token)
{
    // An entry without a waste code is refused while the body is built, on create and on update
    // alike.
    return CreateRecord(
        kWasteGeneration, [&] { return WasteGenerationEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKez::UpdateWasteGenerationEntry(const TBdoKezManagedElement &entry, const QString &token)
{
    return UpdateRecord(
        kWasteGeneration, [&] { return WasteGenerationEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKez::DeleteWasteGenerationEntry(const TBdoKezManagedElement &entry, const QString &token)
{
    return DeleteRecord(kWasteGeneration, entry.bdo_id, token);
}

TBdoResponse TBdoRestKez::CreateHandedOverEntry(TBdoKezManagedElement &entry, const QString &token)
{
    return CreateRecord(
        kHandedOver, [&] { return HandedOverEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKez::UpdateHandedOverEntry(const TBdoKezManagedElement &entry, const QString &token)
{
    return UpdateRecord(
        kHandedOver, [&] { return HandedOverEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKez::DeleteHandedOverEntry(const TBdoKezManagedElement &entry, const QString &token)
{
    return DeleteRecord(kHandedOver, entry.bdo_id, token);
}

// ================================================================ lists and details

std::unique_ptr<TKezCollectedSearchDTO> TBdoRestKez::ListCollectingEntries(const TKezElementSearchParam &param,
                                                                           const QString &token)
{
    return ListRecords<TKezCollectedSearchDTO>(kCollectingList, GroupListQuery(kCollectingList, param),
                                               KezCollectedSearchItemFromJson, token);
}

std::unique_ptr<TKezGivenZseieSearchDTO>
TBdoRestKez::ListForwardedManagementEntries(const TKezElementSearchParam &param, const QString &token)
{
    // The list kind appears twice on purpose: once to choose the sort column for the query, once
    // for the path and the reply's container and sum. Both must name the same list.
    return ListRecords<TKezGivenZseieSearchDTO>(kForwardedList, GroupListQuery(kForwardedList, param),
                                                KezGivenZseieSearchItemFromJson, token);
}

std::unique_ptr<TKezProcessingSearchDTO> TBdoRestKez::ListOwnManagementEntries(const TKezElementSearchParam &param,
                                                                               const QString &token)
{
    return ListRecords<TKezProcessingSearchDTO>(kOwnList, GroupListQuery(kOwnList, param),
                                                KezProcessingSearchItemFromJson, token);
}

std::unique_ptr<TKezProducedSearchDTO> TBdoRestKez::ListWasteGenerationEntries(const TKezElementSearchParam &param,
                                                                               const QString &token)
{
    return ListRecords<TKezProducedSearchDTO>(kWasteGenerationList, GroupListQuery(kWasteGenerationList, param),
                                              KezProducedSearchItemFromJson, token);
}

std::unique_ptr<TKezGivenSearchDTO> TBdoRestKez::ListHandedOverEntries(const TKezElementSearchParam &param,
                                                                       const QString &token)
{
    return ListRecords<TKezGivenSearchDTO>(kHandedOverList, GroupListQuery(kHandedOverList, param),
                                           KezGivenSearchItemFromJson, token);
}

std::shared_ptr<TBdoKezElementCollectedDTO> TBdoRestKez::GetCollectingEntry(const TKeoElementParam &param,
                                                                            const QString &token)
{
    return GetRecord(kCollecting, param.Id, KezCollectedEntryDtoFromJson, token);
}

std::shared_ptr<TBdoKezElementManagedDTO> TBdoRestKez::GetManagementEntry(const TKeoElementParam &param,
                                                                          const QString &token)
{
    // Reads one entry by the id in param.Id, whichever management list it came from, through the
    // same kind its create and update use.
    return GetRecord(kManagement, param.Id, KezManagedEntryDtoFromJson, token);
}

std::shared_ptr<TBdoKezElementProducedDTO> TBdoRestKez::GetWasteGenerationEntry(const TKeoElementParam &param,
                                                                                const QString &token)
{
    return GetRecord(kWasteGeneration, param.Id, KezProducedEntryDtoFromJson, token);
}

std::shared_ptr<TBdoKezElementGivenDTO> TBdoRestKez::GetHandedOverEntry(const TKeoElementParam &param,
                                                                        const QString &token)
{
    return GetRecord(kHandedOver, param.Id, KezGivenEntryDtoFromJson, token);
}

void TBdoRestKez::StartEntryAhead(int kind, const QString &entryId, const QString &token)
{
    // The order of this table is the meaning of the number callers pass: 2 picks kWasteGeneration,
    // the kind GetWasteGenerationEntry reads with. A new kind goes at the end and needs the limit
    // below raised; a number outside 0 to 3 starts nothing and reports nothing.
    static const TBdoRecordKind *const kinds[] = {&kCollecting, &kManagement, &kWasteGeneration, &kHandedOver};
    if (kind >= 0 && kind < 4)
        StartRecordAhead(*kinds[kind], entryId, token);
}
