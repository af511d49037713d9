/*
 * Turns BDO's JSON replies for KPO and KPOK cards into transfer objects and those into the local
 * mirror beans, and translates card statuses between BDO's texts and the local numbers. The work
 * has two stages: a parser copies values out of the JSON as text, and a converter later turns that
 * text into dates, masses, numbers and catalogue entries. Both stages gate the optional fields by
 * status, but the parsers take the status from their caller while the converters read it from the
 * transfer object's cardStatusId. Waste codes and processes are looked up in cached catalogues,
 * and places come through a replaceable hook that must be installed before cards with a place are
 * converted.
 */
#include "BdoKpoDTOUnit.h"

#include "AdmDBUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoDictionaryUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "ServiceHookUnit.h"

#include <QHash>
#include <QJsonObject>
#include <array>

// ================================================================ card status

namespace {

// One row of the status table. The display text is UTF-16 because Polish letters such as the "ę"
// in "Potwierdzenie przejęcia" do not exist in Latin-1; the code and path are plain ASCII and are
// read as Latin-1.
struct TStatusNames
{
    const char16_t *display;
    const char *code;
    const char *path;
};

// Indexed by the status byte 1 .. 7.
const std::array<TStatusNames, 7> kStatusNames = {{
    {u"Planowana", "PLANNED", "planned"},
    {u"Zatwierdzona", "APPROVED", "approved"},
    {u"Wycofana", "WITHDRAWN", "withdrawn"},
    {u"Potwierdzenie transportu", "TRANSPORT_CONFIRMATION", "transportconfirmation"},
    {u"Potwierdzenie wygenerowane", "CONFIRMATION_GENERATED", "confirmationgenerated"},
    {u"Odrzucona", "REJECTED", "rejected"},
    {u"Potwierdzenie przejęcia", "RECEIVE_CONFIRMATION", "receiveconfirmed"},
}};

// Guards the lookups that use status - 1 as an index: status 0 would otherwise read the element
// before the table, and 8 the one after its end.
bool KnownStatus(int status)
{
    return status >= ksPlanned && status <= ksReceiveConfirmed;
}

} // namespace

// Compares the code exactly, including case, and derives the status from the row's place:
// "WITHDRAWN" stands at index 2 and gives 3. An unknown or empty code gives ksPaper, so callers
// cannot tell the two apart.
int KpoStatusFromBdoCode(const QString &codeName)
{
    for (int i = 0; i < int(kStatusNames.size()); ++i)
        if (codeName == QLatin1String(kStatusNames[i].code))
            return i + 1;
    return ksPaper;
}

// Works like KpoStatusFromBdoCode but on the Polish display text, so it depends on BDO's wording
// staying letter for letter as in the table.
int KpoStatusFromBdoName(const QString &displayName)
{
    for (int i = 0; i < int(kStatusNames.size()); ++i)
        if (displayName == QString::fromUtf16(kStatusNames[i].display))
            return i + 1;
    return ksPaper;
}

// Reverse of KpoStatusFromBdoCode for the table's statuses: 2 gives "APPROVED". A status outside
// the table, ksPaper included, gives an empty string, which the caller has to handle.
QString BdoCodeFromKpoStatus(int status)
{
    return KnownStatus(status) ? QString::fromLatin1(kStatusNames[status - 1].code) : QString();
}

// The path word differs from the code by more than case: status 7 has the code
// "RECEIVE_CONFIRMATION" but the path "receiveconfirmed". One therefore cannot be derived from the
// other.
QString KpoStatusPath(int status)
{
    return KnownStatus(status) ? QString::fromLatin1(kStatusNames[status - 1].path) : QString();
}

// Tells KpoCardDtoFromJson for which statuses the reply may lack "wasteGeneratedTerytPk", so that
// it looks for the key before reading it.
bool KpoPlaceCodeMayBeMissing(int status)
{
    return status == ksWithdrawn || status == ksTransportConfirmed || status == ksRejected ||
           status == ksReceiveConfirmed;
}

// ================================================================ parsers

namespace {

template <typename Dto> using TKey = TBdoJsonMember<Dto>;

// Takes the table as a reference to an array so that its length N is deduced and no count has to
// be kept beside it. Dto must be the same type in the object and in the table; for a derived
// object with a base table the caller names the type itself.
template <typename Dto, std::size_t N> void ReadKeys(const QJsonObject &object, Dto &dto, const TKey<Dto> (&keys)[N])
{
    ReadBdoJsonMembers(object, dto, keys);
}

using B = TBdoBaseKpoDTO;

// The keys every card has, after "cardNumber".
const TKey<B> kAlways[] = {
    {"cardStatusId", &B::cardStatusId},
    {"cardStatus", &B::cardStatus},
    {"senderCompanyId", &B::senderCompanyId},
    {"senderEupId", &B::senderEupId},
    {"carrierCompanyId", &B::carrierCompanyId},
    {"receiverCompanyId", &B::receiverCompanyId},
    {"receiverEupId", &B::receiverEupId},
    {"wasteCodeId", &B::wasteCodeId, true},
    {"vehicleRegNumber", &B::vehicleRegNumber, true},
    {"plannedTransportTime", &B::plannedTransportTime},
    {"wasteMass", &B::wasteMass},
    {"cardStatusCodeName", &B::cardStatusCodeName},
    {"additionalInfo", &B::additionalInfo, true},
    {"wasteCodeExtended", &B::wasteCodeExtended},
    {"wasteCodeExtendedDescription", &B::wasteCodeExtendedDescription, true},
    {"hazardousWasteReclassification", &B::hazardousWasteReclassification},
    {"hazardousWasteReclassificationDescription", &B::hazardousWasteReclassificationDescription, true},
};

// Read for every status except planned.
const TKey<B> kApproved[] = {
    {"cardApprovalTime", &B::cardApprovalTime},
    {"approvalUser", &B::approvalUser, true},
    {"realTransportTime", &B::realTransportTime},
};
// Read for the whole range from withdrawn to receive confirmed, so also for withdrawn and rejected
// cards.
const TKey<B> kConfirmationGenerated[] = {
    {"generatingConfirmationUser", &B::generatingConfirmationUser, true},
    {"generatingConfirmationTime", &B::generatingConfirmationTime},
};
// Read for the transport confirmed and receive confirmed statuses.
const TKey<B> kReceived[] = {
    {"receiveConfirmationUser", &B::receiveConfirmationUser, true},
    {"receiveConfirmationTime", &B::receiveConfirmationTime},
};
const TKey<B> kTransportConfirmed[] = {
    {"transportConfirmationUser", &B::transportConfirmationUser, true},
    {"transportConfirmationTime", &B::transportConfirmationTime},
};
// Read for the range from transport confirmed to receive confirmed. ConvertCommon uses the same
// range, and the two must change together.
const TKey<B> kRevised[] = {
    {"isRevised", &B::isRevised},
    {"revisedAt", &B::revisedAt},
    {"revisedBy", &B::revisedBy, true},
    {"revisedWasteMass", &B::revisedWasteMass},
    {"revisedWasteCodeId", &B::revisedWasteCodeId},
};
const TKey<B> kWithdrawn[] = {
    {"cardWithdrawalTime", &B::cardWithdrawalTime},
    {"withdrawnByUser", &B::withdrawnByUser, true},
};
const TKey<B> kRejected[] = {
    {"cardRejectionTime", &B::cardRejectionTime},
    {"rejectedByUser", &B::rejectedByUser, true},
};

bool Among(int status, std::initializer_list<int> statuses)
{
    for (const int s : statuses)
        if (s == status)
            return true;
    return false;
}

// The keys of the groups the requested status shows; `kpok` adds the card
// number of a card past planning and the end of receipt of a transport
// confirmation.
void ReadStatusGroups(const QJsonObject &o, B &dto, int status, bool kpok, QString *receiptEndingTime)
{
    // The test is for "not planned", so a status outside the table also reads the approval keys.
    if (status != ksPlanned) {
        // A planned KPOK keeps an empty card number, since ReadCommonKeys leaves the number of a
        // KPOK to this step.
        if (kpok)
            dto.cardNumber = BdoJsonText(o, QStringLiteral("cardNumber"));
        ReadKeys(o, dto, kApproved);
    }
    // Range tests rely on the numeric order of the statuses. By the table's order this one covers
    // 3 to 7, so a new status placed in between would join the group unasked.
    if (status >= ksWithdrawn && status <= ksReceiveConfirmed)
        ReadKeys(o, dto, kConfirmationGenerated);
    if (Among(status, {ksTransportConfirmed, ksReceiveConfirmed}))
        ReadKeys(o, dto, kReceived);
    if (status == ksTransportConfirmed) {
        ReadKeys(o, dto, kTransportConfirmed);
        // Null for a KPO, whose transfer object is not given an end of receipt.
        if (receiptEndingTime)
            *receiptEndingTime = BdoJsonText(o, QStringLiteral("receiptEndingTime"));
    }
    if (status >= ksTransportConfirmed && status <= ksReceiveConfirmed)
        ReadKeys(o, dto, kRevised);
    // Line feeds of the remarks become CR LF once: a second pass would leave
    // a stray CR before every line break.
    if (Among(status, {ksWithdrawn, ksTransportConfirmed, ksRejected, ksReceiveConfirmed}))
        dto.remarks = BdoJsonText(o, QStringLiteral("remarks"), true);
    if (Among(status, {ksTransportConfirmed, ksReceiveConfirmed}))
        dto.correctedWasteMass = BdoJsonText(o, QStringLiteral("correctedWasteMass"));
    if (Among(status, {ksWithdrawn, ksRejected}))
        dto.previousStatusCodeName = BdoJsonText(o, QStringLiteral("previousStatusCodeName"), true);
    if (status == ksWithdrawn)
        ReadKeys(o, dto, kWithdrawn);
    if (status == ksRejected)
        ReadKeys(o, dto, kRejected);
}

// Reads what does not depend on the status. The card number is read here for a KPO only; for a
// KPOK it waits for ReadStatusGroups.
void ReadCommonKeys(const QJsonObject &o, B &dto, bool kpok)
{
    dto.year = BdoJsonText(o, QStringLiteral("year"));
    if (!kpok)
        dto.cardNumber = BdoJsonText(o, QStringLiteral("cardNumber"));
    ReadKeys(o, dto, kAlways);
}

using S = TBdoKpoSearchBaseDTO;
const TKey<S> kSearchItem[] = {
    {"plannedTransportTime", &S::plannedTransportTime},
    {"realTransportTime", &S::realTransportTime},
    {"wasteCode", &S::wasteCode, true},
    {"wasteCodeDescription", &S::wasteCodeDescription},
    {"vehicleRegNumber", &S::vehicleRegNumber},
    {"cardStatus", &S::cardStatus},
    {"cardNumber", &S::cardNumber},
    {"cardStatusCodeName", &S::cardStatusCodeName},
    {"senderName", &S::senderName, true},
    {"receiverName", &S::receiverName, true},
    {"senderFirstNameAndLastName", &S::senderFirstNameAndLastName, true},
    {"receiverFirstAndLastName", &S::receiverFirstAndLastName, true},
    {"revisionNumber", &S::revisionNumber},
    {"cardRejectionTime", &S::cardRejectionTime},
    {"wasteCodeExtended", &S::wasteCodeExtended},
    {"hazardousWasteReclassification", &S::hazardousWasteReclassification},
};

} // namespace

// The status is the one the caller asked BDO for; it is not checked against the "cardStatusId" in
// the reply. It decides which optional keys are read, so a wrong one leaves fields empty without
// any error.
std::shared_ptr<TBdoKpoDTO> KpoCardDtoFromJson(const QJsonObject &object, int status)
{
    using K = TBdoKpoDTO;
    static const TKey<K> kpoKeys[] = {
        {"kpoId", &K::kpoId},
        {"wasteProcessId", &K::wasteProcessId},
        {"certificateNumberAndBoxNumbers", &K::certificateNumberAndBoxNumbers},
        {"isWasteGenerating", &K::isWasteGenerating},
        {"wasteGeneratedTeryt", &K::wasteGeneratedTeryt, true},
        {"wasteGeneratingAdditionalInfo", &K::wasteGeneratingAdditionalInfo, true},
    };
    auto dto = std::make_shared<K>();
    ReadCommonKeys(object, *dto, false);
    // Has to follow ReadCommonKeys, which fills the field. Only the KPO is cut to 255 characters;
    // a KPOK keeps the whole text.
    dto->additionalInfo = dto->additionalInfo.left(255);
    ReadKeys(object, *dto, kpoKeys);
    const QString placeCode = QStringLiteral("wasteGeneratedTerytPk");
    // Statuses that may lack the place code read it only when the key is present; all others read
    // it unconditionally.
    if (!KpoPlaceCodeMayBeMissing(status) || object.contains(placeCode))
        dto->wasteGeneratedTerytPk = BdoJsonText(object, placeCode);
    ReadStatusGroups(object, *dto, status, false, nullptr);
    return dto;
}

// Same course as for the KPO, but with the KPOK's own keys, no place code, and the end of receipt
// handed to ReadStatusGroups as an output.
std::shared_ptr<TBdoKpokDTO> KpokCardDtoFromJson(const QJsonObject &object, int status)
{
    using K = TBdoKpokDTO;
    static const TKey<K> kpokKeys[] = {
        {"kpokId", &K::kpokId},
        {"communeId", &K::communeId},
        {"communeArea", &K::communeArea, true},
        {"cardSubtype", &K::cardSubtype},
    };
    auto dto = std::make_shared<K>();
    ReadCommonKeys(object, *dto, true);
    ReadKeys(object, *dto, kpokKeys);
    ReadStatusGroups(object, *dto, status, true, &dto->receiptEndingTime);
    return dto;
}

std::shared_ptr<TBdoKpoSearchDTO> KpoSearchItemFromJson(const QJsonObject &object)
{
    auto item = std::make_shared<TBdoKpoSearchDTO>();
    // The type is named because the item is a derived object while the table is for its base;
    // deduction would find two different types and fail to compile.
    ReadKeys<S>(object, *item, kSearchItem);
    item->kpoId = BdoJsonText(object, QStringLiteral("kpoId"));
    item->kpoLastModifiedAt = BdoJsonText(object, QStringLiteral("kpoLastModifiedAt"));
    return item;
}

std::shared_ptr<TBdoKpokSearchDTO> KpokSearchItemFromJson(const QJsonObject &object)
{
    auto item = std::make_shared<TBdoKpokSearchDTO>();
    ReadKeys<S>(object, *item, kSearchItem);
    item->kpokId = BdoJsonText(object, QStringLiteral("kpokId"));
    item->kpokLastModifiedAt = BdoJsonText(object, QStringLiteral("kpokLastModifiedAt"));
    item->cardSubtype = BdoJsonText(object, QStringLiteral("cardSubtype"));
    return item;
}

// ================================================================ converters

std::function<TKpoPlace(const QString &teryt)> &KpoPlaceByTerytHook()
{
    // Returned by reference, so the program installs its lookup by assigning to the result. Until
    // then the hook holds a placeholder that carries the hook's name.
    static std::function<TKpoPlace(const QString &)> hook = TUninstalledHook{"KpoPlaceByTeryt"};
    return hook;
}

TWasteCodePtr CachedWasteCodeByBdoId(int bdoId)
{
    // Rows without an id of BDO's read as 0: no reply's id names them.
    if (bdoId <= 0)
        return nullptr;
    // The catalogue's places by BDO number (the first of a number), made
    // again whenever the catalogue is another: a register card's entries
    // look codes up by the thousand.
    static struct
    {
        const TWasteCodePtr *data = nullptr;
        size_t size = 0;
        QHash<int, size_t> places;
    } index;
    const TWasteCodeList &codes = CachedWasteCodeList();
    bool made = false;
    const auto make = [&] {
        index.data = codes.data();
        index.size = codes.size();
        index.places.clear();
        for (size_t place = 0; place < codes.size(); ++place)
            if (codes[place] && !index.places.contains(codes[place]->bdo_id))
                index.places.insert(codes[place]->bdo_id, place);
        made = true;
    };
    // The list's address and length serve as a cheap sign that the catalogue was replaced. The
    // length check also keeps each stored place within the list when it is used below.
    if (index.data != codes.data() || index.size != codes.size())
        make();
    for (;;) {
        const auto place = index.places.constFind(bdoId);
        // The entry found is compared with the wanted id again, because a code edited in place
        // changes neither the address nor the length of the list.
        if (place != index.places.constEnd() && codes[*place] && codes[*place]->bdo_id == bdoId)
            return codes[*place];
        // Not where the index says, or not in it: a code changed in its
        // place since the index was made. Made again once, the answer holds.
        if (made)
            return nullptr;
        // Runs at most once per call, so the loop ends after two rounds. An id the catalogue lacks
        // costs one full pass over the list on each call.
        make();
    }
}

namespace {

// Text belonging to a group the status does not show is not parsed at all; the result is a null
// date.
QDateTime DateIf(bool condition, const QString &text)
{
    return condition ? ParseBdoDateTime(text) : QDateTime();
}

QString TextIf(bool condition, const QString &text)
{
    return condition ? text : QString();
}

// Fills the fields both card kinds share. It must run before the rest of a converter, as
// BdoKpokFromDto later reads the status set here. The conditions mirror those of ReadStatusGroups,
// so values left in the transfer object for another status do not reach the card.
void ConvertCommon(const TBdoBaseKpoDTO &dto, TBdoKpoBase &card)
{
    const int status = BdoWholeNumber(dto.cardStatusId, "cardStatusId");
    card.status = status;
    card.receiver_type = 255;
    card.sender_type = 255;
    // The card joins the period current at the moment of conversion; the transfer object's year
    // plays no part.
    card.period = WorkingContext().CurrentPeriod;
    card.version = 2;

    const bool pastPlanning = status != ksPlanned;
    const bool confirmationGenerated = status >= ksWithdrawn && status <= ksReceiveConfirmed;
    const bool received = Among(status, {ksTransportConfirmed, ksReceiveConfirmed});
    const bool transportConfirmed = status == ksTransportConfirmed;
    const bool revisable = status >= ksTransportConfirmed && status <= ksReceiveConfirmed;
    const bool remarked = Among(status, {ksWithdrawn, ksTransportConfirmed, ksRejected, ksReceiveConfirmed});
    const bool withdrawn = status == ksWithdrawn;
    const bool rejected = status == ksRejected;

    card.number = dto.cardNumber;
    card.sender_company_id = dto.senderCompanyId;
    card.sender_eup_id = dto.senderEupId;
    card.carrier_company_id = dto.carrierCompanyId;
    card.receiver_company_id = dto.receiverCompanyId;
    card.receiver_eup_id = dto.receiverEupId;
    // Null when the id is not positive or the catalogue has no such code, so users of the card
    // must expect a missing waste code.
    card.wastecode = CachedWasteCodeByBdoId(BdoWholeNumber(dto.wasteCodeId, "wasteCodeId"));
    if (received)
        card.corrected_mass = BdoMass(dto.correctedWasteMass, "correctedWasteMass");
    card.comment = TextIf(remarked, dto.remarks);
    card.car_number = dto.vehicleRegNumber;
    card.planned_date = ParseBdoDateTime(dto.plannedTransportTime);
    card.mass = BdoMass(dto.wasteMass, "wasteMass");
    card.approved_date = DateIf(pastPlanning, dto.cardApprovalTime);
    card.approval_user = TextIf(pastPlanning, dto.approvalUser);
    card.transport_date = DateIf(pastPlanning, dto.realTransportTime);
    card.confirmation_user = TextIf(confirmationGenerated, dto.generatingConfirmationUser);
    card.confirmation_date = DateIf(confirmationGenerated, dto.generatingConfirmationTime);
    card.acceptance_user = TextIf(received, dto.receiveConfirmationUser);
    card.accepted_date = DateIf(received, dto.receiveConfirmationTime);
    card.transport_confiration_user = TextIf(transportConfirmed, dto.transportConfirmationUser);
    card.transport_confiration_date = DateIf(transportConfirmed, dto.transportConfirmationTime);
    if (revisable) {
        card.is_revised = ParseBdoBoolean(dto.isRevised);
        card.revised_at = ParseBdoDateTime(dto.revisedAt);
        card.revised_by = dto.revisedBy;
        card.revised_mass = BdoMass(dto.revisedWasteMass, "revisedWasteMass");
        // An unrevised card may carry no code here, and empty text must not reach the number
        // conversion; the field then keeps its initial value.
        if (!dto.revisedWasteCodeId.isEmpty())
            card.revised_wastecode =
                CachedWasteCodeByBdoId(BdoWholeNumber(dto.revisedWasteCodeId, "revisedWasteCodeId"));
    }
    // Neither card parser above fills revisionNumber, so empty text is an expected case and means
    // revision 0.
    card.revision_number = dto.revisionNumber.isEmpty() ? 0 : BdoWholeNumber(dto.revisionNumber, "revisionNumber");
    card.additional_info = dto.additionalInfo;
    card.is_ex = ParseBdoBoolean(dto.wasteCodeExtended);
    // An unknown or missing code name becomes ksPaper through KpoStatusFromBdoCode.
    if (Among(status, {ksWithdrawn, ksRejected}))
        card.previous_status = KpoStatusFromBdoCode(dto.previousStatusCodeName);
    card.rejected_user = TextIf(rejected, dto.rejectedByUser);
    card.rejection_date = DateIf(rejected, dto.cardRejectionTime);
    card.withdrowal_date = DateIf(withdrawn, dto.cardWithdrawalTime);
    card.withdrown_user = TextIf(withdrawn, dto.withdrawnByUser);
    card.last_modification_time = ParseBdoDateTime(dto.lastModificationTime);
}

// BDO's process by the ids the catalogue holds from BDO's dictionary; an id
// no method holds names none and is marked unknown. An id that cannot be read
// is no process either way.
void ConvertProcess(const QString &processId, TBdoKpo &card)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " is 12, while text such as "R12" fails and
    // leaves the card without a process and without the unknown mark.
    const int process = processId.trimmed().toInt(&ok);
    if (!ok || process <= 0)
        return;
    // Recovery is tried first, so an id found in both catalogues counts as recovery. At most one
    // of the two methods is set.
    if (TRecyclingMethodPtr recovery = CachedRecyclingMethodByBdoId(process))
        card.recycling_method = recovery;
    else if (TDisposalMethodPtr disposal = CachedDisposalMethodByBdoId(process))
        card.disposal_method = disposal;
    else
        card.ProcessUnknown = true;
}

// The voivodship and poviat that stand in when BDO names the place "0223"
// and no commune has that code.
constexpr int kFallbackVoivodship = 13;
constexpr int kFallbackPoviat = 325;

void ConvertPlaceOfGeneration(const TBdoKpoDTO &dto, TBdoKpo &card)
{
    AppendLogLine(QStringLiteral("Converting AdmByBdoHtml") + dto.wasteGeneratedTeryt + QLatin1Char(' ') +
                  dto.wasteGeneratedTerytPk);
    const TKpoPlace place = KpoPlaceByTerytHook()(dto.wasteGeneratedTerytPk);
    // The commune alone decides: a place that comes back with a voivodship but no commune counts
    // as not found.
    if (place.commune) {
        card.voivodship = place.voivodship;
        card.poviat = place.poviat;
        card.commune = place.commune;
    } else if (dto.wasteGeneratedTerytPk == QLatin1String("0223")) {
        // The database helper is created only for this fallback. The voivodship is loaded first
        // because the poviat lookup takes it as an argument; the commune stays unset.
        TAdmDB adm;
        card.voivodship = adm.VoivodshipById(kFallbackVoivodship);
        card.poviat = adm.PoviatById(kFallbackPoviat, card.voivodship);
    }
    // Set even when no place was found, so the remark on where the waste arose is kept.
    card.service_comment = dto.wasteGeneratingAdditionalInfo;
}

} // namespace

TBdoKpoPtr BdoKpoFromDto(const TBdoKpoDTO &dto)
{
    auto card = std::make_shared<TBdoKpo>();
    ConvertCommon(dto, *card);
    card->ex_description = dto.wasteCodeExtendedDescription.left(255);
    card->bdo_id = dto.kpoId;
    ConvertProcess(dto.wasteProcessId, *card);
    card->service_produced = ParseBdoBoolean(dto.isWasteGenerating);
    // Without the service flag the place hook is not called and the service comment stays as it
    // was.
    if (card->service_produced)
        ConvertPlaceOfGeneration(dto, *card);
    return card;
}

TBdoKpokPtr BdoKpokFromDto(const TBdoKpokDTO &dto)
{
    auto card = std::make_shared<TBdoKpok>();
    ConvertCommon(dto, *card);
    // Only the exact text "RECEIVE" gives 0; any other subtype, an empty one included, gives 1.
    card->mode = dto.cardSubtype == QLatin1String("RECEIVE") ? 0 : 1;
    card->ex_description = dto.wasteCodeExtendedDescription;
    card->bdo_id = dto.kpokId;
    // Only the commune of the hook's answer is used, and unlike for a KPO there is no fallback for
    // "0223".
    if (!dto.communeId.isEmpty())
        card->commune = KpoPlaceByTerytHook()(dto.communeId).commune;
    card->commune_area = dto.communeArea;
    // Uses the status ConvertCommon took from the reply, which need not be the one the parser was
    // called with.
    card->receipt_ending_time = DateIf(card->status == ksTransportConfirmed, dto.receiptEndingTime);
    return card;
}
