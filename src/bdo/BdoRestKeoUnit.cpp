/*
 * Builds the JSON bodies for KEO cards and their four kinds of entries and passes them to shared
 * record helpers that do the requests. One constant per record kind holds its path, id names, page
 * container, totals and order columns, and the entry constants also carry the two JSON readers, so
 * every operation on a kind works from the same description. Creates and updates pass a lambda
 * that builds the body, searches pass a finished body, and gets and deletes pass just an id. A
 * card must exist at BDO before its entries, because a new entry's body names the card by id.
 */
#include "BdoRestKeoUnit.h"

#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"

namespace {

// Must stay above the constants below: they are built from it while the program starts, and
// objects in one source file are initialised in the order of their definitions.
const QString kKeoPrefix = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo");

// Members not named here keep the defaults of TBdoRecordKind. No delete member is given, as this
// class offers no delete of a card.
const TBdoRecordKind kKeoCard{
    .prefix = kKeoPrefix, .idMember = QStringLiteral("keoId"), .detailsQuery = QStringLiteral("KeoId")};

// One of the four kinds of entries: its path word, its id member and its
// page with the card's totals.
TBdoRecordKind KeoEntryKind(const char *word, const char *idMember, const char *container, QStringList sums,
                            std::array<QString, 3> orderColumns)
{
    // One word yields both the path and the details query. For "KeoGenerated" the prefix becomes
    // "WasteRegister/WasteRecordCard/v1/Keo/KeoGenerated" and the query name "KeoGeneratedId",
    // with a capital K, while the id member passed in is "keoGeneratedId" with a small one.
    const QString name = QString::fromLatin1(word);
    TBdoRecordKind kind;
    kind.prefix = kKeoPrefix + QLatin1Char('/') + name;
    kind.idMember = QString::fromLatin1(idMember);
    // A delete names the entry by the same member as an update does. The KEOK kinds keep two
    // spellings apart instead.
    kind.deleteMember = kind.idMember;
    kind.detailsQuery = name + QStringLiteral("Id");
    kind.pageContainer = QString::fromLatin1(container);
    kind.sumKeys = std::move(sums);
    kind.orderColumns = std::move(orderColumns);
    return kind;
}

// Generated entries use the DTOs called Produced. The sum keys stand in the order in which the
// page's Sums are given, so swapping them would change which total a caller finds first. The last
// two initialisers are the readers for one search item and for the details of one entry.
const TBdoEntryKind<TBdoKeoElementProducedSearchDTO, TBdoKeoElementProducedDTO> kGenerated{
    KeoEntryKind("KeoGenerated", "keoGeneratedId", "generatedKeos",
                 {QStringLiteral("wasteMassSum"), QStringLiteral("wasteMassServicesSum")},
                 {QStringLiteral("ManufactureDate"), QStringLiteral("WasteMassInstallation"),
                  QStringLiteral("WasteMassExcludingInstallation")}),
    KeoProducedSearchItemFromJson, KeoProducedEntryDtoFromJson};

// The same word "collected" runs through path, container and DTOs here, which is not so for the
// other three kinds.
const TBdoEntryKind<TBdoKeoElementCollectedSearchDTO, TBdoKeoElementCollectedDTO> kCollected{
    KeoEntryKind("KeoCollected", "keoCollectedId", "collectedKeos", {QStringLiteral("collectedSum")},
                 {QStringLiteral("CollectedDate"), QStringLiteral("CollectedMass"), QStringLiteral("KpoCardNumber")}),
    KeoCollectedSearchItemFromJson, KeoCollectedEntryDtoFromJson};

// Forwarded entries use the DTOs called Given. The order column for the KPO number is
// "CardNumberKpo" here but "KpoCardNumber" for collected entries, so the column lists cannot be
// shared between kinds.
const TBdoEntryKind<TBdoKeoElementGivenSearchDTO, TBdoKeoElementGivenDTO> kForwarded{
    KeoEntryKind("KeoForwarded", "keoForwardedId", "forwardedForwardedKeos",
                 {QStringLiteral("countryWasteMass"), QStringLiteral("abroadWasteMass")},
                 {QStringLiteral("WasteCollectionDate"), QStringLiteral("WasteMass"), QStringLiteral("CardNumberKpo")}),
    KeoGivenSearchItemFromJson, KeoGivenEntryDtoFromJson};

// Treated entries use the DTOs called Processing. Their first order column is the creation time,
// where the other kinds start with a date of the waste itself.
const TBdoEntryKind<TBdoKeoElementProcessingSearchDTO, TBdoKeoElementProcessingDTO> kTreated{
    KeoEntryKind("KeoTreated", "keoTreatedId", "treatedKeos",
                 {QStringLiteral("recycleSum"), QStringLiteral("preparationForReUseSum"),
                  QStringLiteral("fillingUpDisadvantagedAreasSum"), QStringLiteral("anotherRecoveryProcessSum"),
                  QStringLiteral("neutralizationSum")},
                 {QStringLiteral("CreatedAt"), QStringLiteral("TreatedWasteMass"), QStringLiteral("WasteProcess")}),
    KeoProcessingSearchItemFromJson, KeoProcessingEntryDtoFromJson};

// The first member: the card the new entry goes on, or the entry itself.
void WriteEntryHead(TBdoJsonWriter &body, const TBdoKeoElement &entry, const TBdoRecordKind &kind, bool update)
{
    // Leaves the object open, so each body method has to add its members and then call End itself.
    // A create writes entry.keo_id under "keoId"; an update of a generated entry writes
    // entry.bdo_id under "keoGeneratedId" and does not mention the card.
    body.BeginObject();
    if (update)
        body.Text(kind.idMember, entry.bdo_id);
    else
        body.Text(u"keoId", entry.keo_id);
}

// The address of an entry at home: the card names its places.
void WriteEmptyAddress(TBdoJsonWriter &body)
{
    // The five members are written rather than left out, so a home entry and one abroad carry the
    // same address members in the same order.
    body.Text(u"locality", QString())
        .Text(u"street", QString())
        .Text(u"buildingNumber", QString())
        .Text(u"localNumber", QString())
        .Text(u"postalCode", QString());
}

// The place abroad as the user typed it: BDO's record of a shipment across
// the border names its receiver's or sender's address.
void WriteAbroadAddress(TBdoJsonWriter &body, const TBdoElementAbroad &abroad)
{
    // The country is the one part that WriteEmptyAddress has no counterpart for; it goes before
    // the five address members.
    WriteBdoCountry(body, abroad.country);
    body.Text(u"locality", abroad.city)
        .Text(u"street", abroad.street)
        .Text(u"buildingNumber", abroad.house_nr)
        .Text(u"localNumber", abroad.flt_nr)
        .Text(u"postalCode", abroad.postal_code);
}

} // namespace

// ================================================================ bodies

QString TBdoRestKeo::CardBody(const TBdoKeo &card, bool update)
{
    // Create and update share the whole body except for the leading id, so a change to a member
    // below affects both requests.
    TBdoJsonWriter body;
    body.BeginObject();
    if (update)
        body.Text(u"keoId", card.bdo_id);
    WriteBdoWasteCode(body, card.wastecode);
    // Four flags say what is done with the waste: produce, collect, recycle and dispose map to
    // these members in turn. The card's mass goes through Number, unlike the entry masses, which
    // are formatted with FormatBdoNumber and written as text. The reclassification flag and the
    // installation name are fixed and take nothing from the card.
    body.Boolean(u"isWasteGenerating", card.produce)
        .Boolean(u"isWasteCollecting", card.collect)
        .Boolean(u"isSalvage", card.recycle)
        .Boolean(u"isNeutralization", card.dispose)
        .Number(u"wasteMass", card.mass)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .Text(u"hazardousWasteReclassificationDescription", QString())
        .Text(u"installationName", QString())
        .End();
    return body.Json();
}

QString TBdoRestKeo::CardSearchBody(const TKeoSearchParam &param)
{
    // Only the page index and the year are taken from the parameter; code and card number are
    // written as constants, so a caller cannot narrow the search by them.
    TBdoJsonWriter body;
    body.BeginObject();
    WriteRegisterPaging(body, param.PageIndex);
    body.Text(u"wasteCode", QString()).Text(u"cardNumber", QString()).Integer(u"year", param.Year).End();
    return body.Json();
}

QString TBdoRestKeo::GeneratedEntryBody(const TBdoKeoElement &entry, bool update)
{
    TBdoJsonWriter body;
    WriteEntryHead(body, entry, kGenerated.record, update);
    // A generated entry has two masses, mass_in for the installation and mass_out for the rest;
    // the plain mass that the other entry bodies send is not read here.
    body.Text(u"installationName", entry.plant)
        .Text(u"manufactureDate", FormatBdoUtcDate(entry.date))
        .Text(u"wasteMassInstallation", FormatBdoNumber(entry.mass_in))
        .Text(u"wasteMassExcludingInstallation", FormatBdoNumber(entry.mass_out))
        .Boolean(u"hazardousWasteReclassification", false)
        .Boolean(u"wasteFromServices", entry.waste_from_services);
    // Waste from services names the commune where it arose.
    if (entry.waste_from_services)
        body.Text(u"communeId", entry.commune ? entry.commune->teryt.text() : QString());
    // The commune member is therefore last when present and absent when the waste is not from
    // services. An entry from services without a commune still gets the member, with an empty
    // QString.
    body.End();
    return body.Json();
}

QString TBdoRestKeo::CollectedEntryBody(const TBdoKeoElement &entry, bool update)
{
    TBdoJsonWriter body;
    WriteEntryHead(body, entry, kCollected.record, update);
    // Both transport card ids are written in every case, through IdOrNull instead of Text. The
    // collection way is translated from the bean's own value to BDO's code.
    body.IdOrNull(u"kpoId", entry.kpo_id)
        .IdOrNull(u"kpokId", entry.kpok_id)
        .Text(u"collectedDate", FormatBdoUtcDate(entry.date))
        .Text(u"collectedMass", FormatBdoNumber(entry.mass))
        .Text(u"collectionWay", KeoCollectedWayToBdoCode(entry.collected_type));
    // The presence of the abroad part alone decides whether the entry counts as an import; the
    // pointer is dereferenced only inside this branch.
    if (entry.bdo_keo_element_abroad) {
        // An import names the country and the place it came from.
        WriteAbroadAddress(body, *entry.bdo_keo_element_abroad);
    } else {
        // At home the entry's one date is sent twice, as collectedDate above and as
        // wasteCollectionDate here. An import has only the first of them.
        body.Text(u"wasteCollectionDate", FormatBdoUtcDate(entry.date));
        WriteEmptyAddress(body);
    }
    body.Text(u"additionalInfo", entry.additional_info).Text(u"installationName", entry.plant).End();
    return body.Json();
}

QString TBdoRestKeo::ForwardedEntryBody(const TBdoKeoElement &entry, bool update)
{
    TBdoJsonWriter body;
    WriteEntryHead(body, entry, kForwarded.record, update);
    // Unlike the other three entry bodies, this one sends no installation name.
    body.IdOrNull(u"kpoId", entry.kpo_id)
        .IdOrNull(u"kpokId", entry.kpok_id)
        .Text(u"wasteMass", FormatBdoNumber(entry.mass))
        .Text(u"transferWay", KeoGivenWayToBdoCode(entry.given_type));
    if (entry.bdo_keo_element_abroad) {
        // The date's member name depends on the branch: transportDate for an export,
        // wasteCollectionDate at home. Just one of the two is sent.
        body.Text(u"transportDate", FormatBdoUtcDate(entry.date));
        WriteAbroadAddress(body, *entry.bdo_keo_element_abroad);
        // An export always declares road transport only.
        body.Boolean(u"IsRoadTransport", true)
            .Boolean(u"IsRailwayTransport", false)
            .Boolean(u"IsMaritimeTransport", false)
            .Boolean(u"IsAirTransport", false)
            .Boolean(u"IsInlandWaterTransport", false)
            .Boolean(u"IsRecycle", entry.bdo_keo_element_abroad->is_recycling);
        // The treatment process belongs to exports alone; a forward within the country does not
        // send it.
        WriteBdoProcess(body, entry, true);
    } else {
        body.Text(u"wasteCollectionDate", FormatBdoUtcDate(entry.date));
        WriteEmptyAddress(body);
    }
    // Shared tail of both branches. Members added here go out for home and abroad alike, so what
    // concerns only one of them belongs in its branch.
    body.Text(u"additionalInfo", entry.additional_info).End();
    return body.Json();
}

QString TBdoRestKeo::TreatedEntryBody(const TBdoKeoElement &entry, bool update)
{
    TBdoJsonWriter body;
    WriteEntryHead(body, entry, kTreated.record, update);
    // The entry's date is sent as the time of recycling, and its mass as the treated mass.
    body.Text(u"installationName", entry.plant)
        .Text(u"wasteRecycleTime", FormatBdoUtcDate(entry.date))
        .Text(u"treatedWasteMass", FormatBdoNumber(entry.mass));
    WriteBdoProcess(body, entry, true);
    body.Boolean(u"lossOfWasteStatus", entry.loss_of_waste_status);
    // The mass and type of the loss of waste status follow only when the flag is set. With the
    // flag false the body goes from lossOfWasteStatus straight to the management members.
    if (entry.loss_of_waste_status)
        body.Text(u"massInTonnes", FormatBdoNumber(entry.loss_of_waste_status_mass))
            .Text(u"type", entry.loss_of_waste_status_type);
    // The name of the reuse flag is passed in because its spelling is not the same in all
    // requests: the update of a processed KEOK entry needs another one.
    WriteBdoManagement(body, entry.management_type, u"isPreparationForReUse");
    body.End();
    return body.Json();
}

// ================================================================ cards

TBdoResponse TBdoRestKeo::CreateCard(TBdoKeo &card, const QString &token)
{
    // A done create changes the bean in two places: BDO's id goes into card.bdo_id and the reply's
    // "cardNumber" into card.number. Later updates and new entries depend on that id, so the card
    // has to be stored after this call.
    return CreateRecord(
        kKeoCard, [&] { return CardBody(card, false); }, token, card.bdo_id, {},
        [&](const TBdoJsonNode &reply) { card.number = reply.Member(QLatin1StringView("cardNumber")).Text(); });
}

TBdoResponse TBdoRestKeo::UpdateCard(const TBdoKeo &card, const QString &token)
{
    // The bean is const: an update writes nothing back. It needs card.bdo_id from an earlier
    // create or read, since CardBody puts that id first.
    return UpdateRecord(
        kKeoCard, [&] { return CardBody(card, true); }, token);
}

std::unique_ptr<TKeoSearchDTO> TBdoRestKeo::SearchCards(const TKeoSearchParam &param, const QString &token)
{
    // The body is finished before the helper is called; KeoSearchItemFromJson then turns the found
    // cards into DTOs.
    return SearchRecords<TKeoSearchDTO>(kKeoCard, CardSearchBody(param), KeoSearchItemFromJson, token);
}

std::shared_ptr<TBdoKeoDTO> TBdoRestKeo::GetCard(const TKeoParam &param, const QString &token)
{
    return GetRecord(kKeoCard, param.Id, KeoCardDtoFromJson, token);
}

// ================================================================ entries

TBdoResponse TBdoRestKeo::CreateGeneratedEntry(TBdoKeoElement &entry, const QString &token)
{
    // The body is handed over as a lambda, not as text, so it is built inside the helper. An
    // EBdoEntryRefused thrown while building can then become a bsNotSent answer instead of
    // reaching the caller.
    return CreateRecord(
        kGenerated.record, [&] { return GeneratedEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeo::UpdateGeneratedEntry(const TBdoKeoElement &entry, const QString &token)
{
    return UpdateRecord(
        kGenerated.record, [&] { return GeneratedEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeo::DeleteGeneratedEntry(const TBdoKeoElement &entry, const QString &token)
{
    // Only the entry's own id is used, so the rest of the bean may be stale.
    return DeleteRecord(kGenerated.record, entry.bdo_id, token);
}

std::unique_ptr<TKeoProducedSearchDTO> TBdoRestKeo::SearchGeneratedEntries(const TKeoElementSearchParam &param,
                                                                           const QString &token)
{
    // The same record kind goes to the body and to the search. Mixing two kinds here would ask
    // with one kind's settings and read the answer with another's.
    return SearchRecords<TKeoProducedSearchDTO>(kGenerated.record, EntrySearchBody(kGenerated.record, param, u"keoId"),
                                                kGenerated.readItem, token);
}

std::shared_ptr<TBdoKeoElementProducedDTO> TBdoRestKeo::GetGeneratedEntry(const TKeoElementParam &param,
                                                                          const QString &token)
{
    return GetRecord(kGenerated.record, param.Id, kGenerated.readDetail, token);
}

TBdoResponse TBdoRestKeo::CreateCollectedEntry(TBdoKeoElement &entry, const QString &token)
{
    // The bean type is shared by all four kinds and does not say which one it holds; the caller
    // chooses the kind by choosing the method.
    return CreateRecord(
        kCollected.record, [&] { return CollectedEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeo::UpdateCollectedEntry(const TBdoKeoElement &entry, const QString &token)
{
    return UpdateRecord(
        kCollected.record, [&] { return CollectedEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeo::DeleteCollectedEntry(const TBdoKeoElement &entry, const QString &token)
{
    return DeleteRecord(kCollected.record, entry.bdo_id, token);
}

std::unique_ptr<TKeoCollectedSearchDTO> TBdoRestKeo::SearchCollectedEntries(const TKeoElementSearchParam &param,
                                                                            const QString &token)
{
    return SearchRecords<TKeoCollectedSearchDTO>(kCollected.record, EntrySearchBody(kCollected.record, param, u"keoId"),
                                                 kCollected.readItem, token);
}

std::shared_ptr<TBdoKeoElementCollectedDTO> TBdoRestKeo::GetCollectedEntry(const TKeoElementParam &param,
                                                                           const QString &token)
{
    return GetRecord(kCollected.record, param.Id, kCollected.readDetail, token);
}

TBdoResponse TBdoRestKeo::CreateForwardedEntry(TBdoKeoElement &entry, const QString &token)
{
    // entry.keo_id must hold the card's BDO id before this call; entry.bdo_id receives the new
    // entry's id after a done create.
    return CreateRecord(
        kForwarded.record, [&] { return ForwardedEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeo::UpdateForwardedEntry(const TBdoKeoElement &entry, const QString &token)
{
    return UpdateRecord(
        kForwarded.record, [&] { return ForwardedEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeo::DeleteForwardedEntry(const TBdoKeoElement &entry, const QString &token)
{
    return DeleteRecord(kForwarded.record, entry.bdo_id, token);
}

std::unique_ptr<TKeoGivenSearchDTO> TBdoRestKeo::SearchForwardedEntries(const TKeoElementSearchParam &param,
                                                                        const QString &token)
{
    return SearchRecords<TKeoGivenSearchDTO>(kForwarded.record, EntrySearchBody(kForwarded.record, param, u"keoId"),
                                             kForwarded.readItem, token);
}

std::shared_ptr<TBdoKeoElementGivenDTO> TBdoRestKeo::GetForwardedEntry(const TKeoElementParam &param,
                                                                       const QString &token)
{
    return GetRecord(kForwarded.record, param.Id, kForwarded.readDetail, token);
}

TBdoResponse TBdoRestKeo::CreateTreatedEntry(TBdoKeoElement &entry, const QString &token)
{
    return CreateRecord(
        kTreated.record, [&] { return TreatedEntryBody(entry, false); }, token, entry.bdo_id);
}

TBdoResponse TBdoRestKeo::UpdateTreatedEntry(const TBdoKeoElement &entry, const QString &token)
{
    return UpdateRecord(
        kTreated.record, [&] { return TreatedEntryBody(entry, true); }, token);
}

TBdoResponse TBdoRestKeo::DeleteTreatedEntry(const TBdoKeoElement &entry, const QString &token)
{
    return DeleteRecord(kTreated.record, entry.bdo_id, token);
}

std::unique_ptr<TKeoProcessingSearchDTO> TBdoRestKeo::SearchTreatedEntries(const TKeoElementSearchParam &param,
                                                                           const QString &token)
{
    return SearchRecords<TKeoProcessingSearchDTO>(kTreated.record, EntrySearchBody(kTreated.record, param, u"keoId"),
                                                  kTreated.readItem, token);
}

std::shared_ptr<TBdoKeoElementProcessingDTO> TBdoRestKeo::GetTreatedEntry(const TKeoElementParam &param,
                                                                          const QString &token)
{
    return GetRecord(kTreated.record, param.Id, kTreated.readDetail, token);
}

void TBdoRestKeo::StartEntryAhead(int elementType, const QString &entryId, const QString &token)
{
    // The position in this table is the element type, and it differs from the order in which the
    // kinds are defined above. Type 3 gives kCollected, although collected comes second there.
    // Each pointer must lead to the kind that the matching Get method uses.
    static const TBdoRecordKind *const kinds[] = {&kGenerated.record, &kForwarded.record, &kTreated.record,
                                                  &kCollected.record};
    // Any other type is ignored without an error, so nothing is started for it; the check also
    // keeps the index within the four slots.
    if (elementType >= 0 && elementType < 4)
        StartRecordAhead(*kinds[elementType], entryId, token);
}
