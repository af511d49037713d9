// The register cards of the sandbox: KEO, KEOK and KEZSEiE cards of a place
// of business and their entries, held in memory. Every body is checked
// member by member (names, JSON types, BDO's masses, no member BDO does not
// know) and a wrong one refused with 400, as BDO refuses it; searches and
// lists page by 50 in the sort column they name and carry their sums.

#include "BdoSandbox.h"
#include "BdoSandboxReplies.h"

#include <QMutexLocker>
#include <QSet>
#include <QUuid>
#include <algorithm>

namespace {

// The four paths are kept in lower case because RegisterAnswer and RegisterAllowedMethods lower
// the endpoint before they compare it; a capital here would never match. kGroupPath is built from
// kKezsPath, and objects of one source file are initialised in the order they are defined, so it
// has to stay below it.
const QString kKeoPath = QStringLiteral("wasteregister/wasterecordcard/v1/keo");
const QString kKeokPath = QStringLiteral("wasteregister/municipalwasterecordcard/v1/keok");
const QString kKezsPath = QStringLiteral("wasteregister/electronicwasterecordcard/v1/kezs");
const QString kGroupPath = kKezsPath + QStringLiteral("/kezsequipmentgroupcard");

using TMembers = QList<TSandboxMember>;
using TRefusal = std::optional<TSandboxReply>;

// Builds the plain-text answer the checks below refuse with. The text is turned into UTF-8 because
// the messages carry Polish letters.
TSandboxReply RegisterRefusal(int status, const QString &text)
{
    return SandboxTextReply(status, text.toUtf8());
}

// The body's member of the name in either case of its letters, as BDO
// reads member names.
QString BodyKeyOf(const QJsonObject &body, QLatin1String key)
{
    // The exact spelling wins over one that differs in case, so a body holding both "kpoId" and
    // "KpoId" resolves to the asked one. CheckNamedOnce refuses such a body before this choice
    // matters to an answer.
    if (body.contains(key))
        return key;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.key();
    // An empty name stands for "not found"; Member and Has both rely on that.
    return {};
}

// Reads a member whatever the case of its name. A missing one comes back as Undefined, which the
// Qt conversions turn into false, 0 or an empty text, so callers can convert without asking first;
// where missing and empty must be told apart they use Has.
QJsonValue Member(const QJsonObject &body, const char *key)
{
    const QString found = BodyKeyOf(body, QLatin1String(key));
    return found.isEmpty() ? QJsonValue(QJsonValue::Undefined) : body.value(found);
}

// Tells presence only, whatever the value: a member sent as null or false counts as there. The
// checks use it for optional members, whose presence decides which further members are expected.
bool Has(const QJsonObject &body, const char *key)
{
    return !BodyKeyOf(body, QLatin1String(key)).isEmpty();
}

// The body with the members' names spelt as `members` spells them.
QJsonObject Spelt(QJsonObject body, const TMembers &members)
{
    // The body is a copy, so the caller's own object keeps its spelling. Only members listed are
    // renamed; one that is not listed stays as it came, which lets the exact check after this
    // still find and refuse it. For example "KPOID" becomes "kpoId" when the list names "kpoId".
    for (const TSandboxMember &member : members) {
        const QString found = BodyKeyOf(body, QLatin1String(member.key));
        if (!found.isEmpty() && found != QLatin1String(member.key))
            body.insert(QLatin1String(member.key), body.take(found));
    }
    return body;
}

// The paging of a search or list spelt as the program's own requests spell it.
QJsonObject SpeltPaging(QJsonObject body)
{
    // Works from the outside in: the outer member first, then the two objects inside it. Each
    // level is put back into its parent, because QJsonObject hands out values and a change to the
    // copy would otherwise be lost.
    body = Spelt(body, {{"paginationParameters", 'o'}});
    if (!body.value(QStringLiteral("paginationParameters")).isObject())
        return body;
    // Objects are respelt only where they are objects. A wrong type is left as it came, so that
    // the type checks that follow meet the value the caller really sent.
    QJsonObject paging =
        Spelt(body.value(QStringLiteral("paginationParameters")).toObject(), {{"order", 'o'}, {"page", 'o'}});
    if (paging.value(QStringLiteral("order")).isObject())
        paging[QStringLiteral("order")] =
            Spelt(paging.value(QStringLiteral("order")).toObject(), {{"isAscending", 'b'}, {"orderColumn", 's'}});
    if (paging.value(QStringLiteral("page")).isObject())
        paging[QStringLiteral("page")] =
            Spelt(paging.value(QStringLiteral("page")).toObject(), {{"index", 'I'}, {"size", 'I'}});
    body[QStringLiteral("paginationParameters")] = paging;
    return body;
}

// Two members whose names differ only in the case of their letters: which
// one BDO takes is not told, so neither is.
TRefusal CheckNamedOnce(const QJsonObject &body)
{
    QSet<QString> names;
    // A QJsonObject holds one value per exact name, so only names that differ in case can meet
    // here. "KpoId" and "kpoId" both fold to "kpoid": the first goes into the set, the second
    // finds it there and is refused.
    for (const QString &key : body.keys()) {
        const QString folded = key.toLower();
        if (names.contains(folded))
            return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole %1 podane dwukrotnie").arg(key));
        names.insert(folded);
    }
    return std::nullopt;
}

// Each member present with its type, its name in either case, and no other
// member: BDO would not read a misspelt one, and the record would lack it.
TRefusal CheckExactly(const QJsonObject &body, const TMembers &members)
{
    if (auto refusal = CheckNamedOnce(body))
        return refusal;
    // The check runs on a respelt copy. The caller's body is unchanged, so code that reads it
    // after a passed check has to go through Member, Has and Flag, or respell it itself as the
    // delete of an entry does.
    return SandboxCheckExactly(Spelt(body, members), members);
}

// False for a missing member and for one that is no boolean. The checks call it before the types
// are verified to pick the member list; a flag sent as text then picks the list for false and is
// met by the type check in CheckExactly.
bool Flag(const QJsonObject &body, const char *key)
{
    return Member(body, key).toBool();
}

// Exactly one of the flags is true.
TRefusal OneOf(const QJsonObject &body, std::initializer_list<const char *> flags)
{
    // Counts rather than stops at the first true flag, since both none (0) and two (2) have to be
    // refused. Missing flags count as false, so a caller that needs them present checks the
    // members first.
    int set = 0;
    for (const char *flag : flags)
        set += Flag(body, flag) ? 1 : 0;
    // The message names only the first flag of the list, as a sign of the group meant. The list
    // must therefore hold at least one name.
    if (set != 1)
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: dokładnie jedno z pól %1 musi być prawdą")
                                        .arg(QString::fromLatin1(*flags.begin())));
    return std::nullopt;
}

// A process of BDO's dictionary: a recovery (R) or a disposal (D) one.
TRefusal CheckProcess(const QJsonObject &body, bool withKinds)
{
    // The id is looked up in the dictionary and only the first letter of the code is used. An id
    // whose code starts with neither R nor D is refused, and so is a code that comes back empty.
    const QString code = TBdoSandbox::WasteProcessOfId(Member(body, "wasteProcessId").toInt());
    const bool recovery = code.startsWith(QLatin1Char('R'));
    if (!recovery && !code.startsWith(QLatin1Char('D')))
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole wasteProcessId"));
    // The two flags have to agree with the dictionary and so with each other: for a code starting
    // with R, processR must be true and processD false; for D the other way round. Both true or
    // both false fails in either case. KEOK and KEZSEiE bodies carry no such flags and pass
    // withKinds as false.
    if (withKinds && (Flag(body, "processR") != recovery || Flag(body, "processD") == recovery))
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pola processR i processD"));
    return std::nullopt;
}

// ================================================================ entry kinds

// One kind of entry: where its requests go, how its bodies name it and what
// they carry besides, and the members of its details.
struct TEntryKind
{
    // The name under which an entry is held in its "__kind" member and looked up by
    // EntryKindIndex. Requests never carry it; changing one means changing the `kind` of the
    // matching lists in EntryLists too.
    const char *name;
    const char *card; // "keo", "keok", "kezs"
    // Lower-case endpoints of the create, update, delete and details.
    QString create;
    // For the KEOK kinds all four paths are the same and only the verb tells the requests apart,
    // so a path alone does not name an action.
    QString update;
    QString remove;
    QString details;
    // The first member of a create (its card), of an update (the entry).
    const char *cardMember;
    // These may differ in case from idKey, because they give the spelling a body is brought to
    // before it is read. All of them name the same entry id.
    const char *updateMember;
    const char *deleteMember;
    // The member the held entry keeps its own id in. HoldRegisterEntry fills it when it is empty,
    // and DetailsQueryOf derives the query name of a details request from it.
    const char *idKey;
    // The members of a create or update body after the first.
    TRefusal (*check)(const QJsonObject &body, bool update);
    // Decides both what the details show and, through DetailsKeyOf, the spelling under which a
    // body member is held. A member missing from this list can still be held and appear in a list,
    // but not in the details.
    QStringList detailKeys;
    // Body members the details name otherwise.
    QHash<QString, QString> aliases;
};

// The list depends on the body it is meant for: communeId is expected when wasteFromServices is
// true and is an unknown member when it is false. So a commune sent along with a false flag is
// refused instead of being ignored.
TMembers KeoGeneratedMembers(const QJsonObject &body)
{
    TMembers members{{"installationName", 's'},
                     {"manufactureDate", 'd'},
                     {"wasteMassInstallation", 's'},
                     {"wasteMassExcludingInstallation", 's'},
                     {"hazardousWasteReclassification", 'b'},
                     {"wasteFromServices", 'b'}};
    if (Flag(body, "wasteFromServices"))
        members.append({"communeId", 's'});
    return members;
}

// Here the two masses come as text, unlike the mass members of the other KEO kinds, so their
// values are checked by hand after the types. HeldValue later turns them into numbers for the
// sums.
TRefusal CheckKeoGenerated(const QJsonObject &body, bool)
{
    if (auto refusal = CheckExactly(body, KeoGeneratedMembers(body)))
        return refusal;
    // Either part may be 0, not both.
    const double inside = Member(body, "wasteMassInstallation").toString().toDouble();
    // With "0" and "1.5" the sum is 1.5 and the body passes; "0" and "0" give 0 and are refused.
    // The signs are tested apart from the sum, or "-1" and "3" would pass with a sum of 2.
    const double outside = Member(body, "wasteMassExcludingInstallation").toString().toDouble();
    if (inside < 0 || outside < 0 || inside + outside <= 0)
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowa masa, maksymalnie 4 miejsca po przecinku i 9 przed"));
    // The commune is only looked at when the waste comes from services, as otherwise the member is
    // absent and its text empty. Its length has to be exactly 7; the characters themselves are not
    // compared with a dictionary.
    if (Flag(body, "wasteFromServices") && Member(body, "communeId").toString().size() != 7)
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole communeId"));
    return std::nullopt;
}

// Shared by the collected and the forwarded KEO bodies. It names the members only: each must be
// there with its type, and nothing here demands that the texts be empty.
const TMembers kEmptyAddress{
    {"locality", 's'}, {"street", 's'}, {"buildingNumber", 's'}, {"localNumber", 's'}, {"postalCode", 's'}};

// The way of collection is read first because it decides the member list, and is compared with the
// permitted ways only after the types have passed. The empty text is one of the permitted ways.
TRefusal CheckKeoCollected(const QJsonObject &body, bool)
{
    static const QStringList ways = {QString(), QStringLiteral("BASED_ON_KPO_CARD"), QStringLiteral("IMPORT"),
                                     QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"),
                                     QStringLiteral("BASED_ON_KPOK_CARD")};
    // Only the exact text "IMPORT" swaps wasteCollectionDate for countryId. An import that still
    // carries wasteCollectionDate is refused for an unknown member, and so is an ordinary
    // collection that names a country.
    const bool import = Member(body, "collectionWay").toString() == QLatin1String("IMPORT");
    TMembers members{
        {"kpoId", 'g'}, {"kpokId", 'g'}, {"collectedDate", 'd'}, {"collectedMass", 'm'}, {"collectionWay", 's'}};
    // An import names its country; the others the date of the collection.
    members.append(import ? TSandboxMember{"countryId", 'I'} : TSandboxMember{"wasteCollectionDate", 'd'});
    members += kEmptyAddress;
    members += TMembers{{"additionalInfo", 's'}, {"installationName", 's'}};
    if (auto refusal = CheckExactly(body, members))
        return refusal;
    if (!ways.contains(Member(body, "collectionWay").toString()))
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole collectionWay"));
    return std::nullopt;
}

// An export and a transfer within the country have different bodies: the first has transportDate,
// country, transport flags and perhaps a process, the second a wasteCollectionDate. Both carry the
// address members and end with additionalInfo.
TRefusal CheckKeoForwarded(const QJsonObject &body, bool)
{
    static const QStringList ways = {QString(),
                                     QStringLiteral("BASED_ON_KPO_CARD"),
                                     QStringLiteral("EXPORT"),
                                     QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"),
                                     QStringLiteral("TO_PHISICAL_PERSONS"),
                                     QStringLiteral("BASED_ON_KPOK_CARD")};
    const bool exported = Member(body, "transferWay").toString() == QLatin1String("EXPORT");
    TMembers members{{"kpoId", 'g'}, {"kpokId", 'g'}, {"wasteMass", 'm'}, {"transferWay", 's'}};
    if (exported) {
        members += TMembers{{"transportDate", 'd'}, {"countryId", 'I'}};
        members += kEmptyAddress;
        members += TMembers{{"IsRoadTransport", 'b'}, {"IsRailwayTransport", 'b'},     {"IsMaritimeTransport", 'b'},
                            {"IsAirTransport", 'b'},  {"IsInlandWaterTransport", 'b'}, {"IsRecycle", 'b'}};
        // The process of an export is optional but comes as a group of three: once wasteProcessId
        // is there, processR and processD are expected too. Without it, either flag on its own is
        // an unknown member.
        if (Has(body, "wasteProcessId"))
            members += TMembers{{"processR", 'b'}, {"processD", 'b'}, {"wasteProcessId", 'I'}};
    } else {
        members.append({"wasteCollectionDate", 'd'});
        members += kEmptyAddress;
    }
    members.append({"additionalInfo", 's'});
    if (auto refusal = CheckExactly(body, members))
        return refusal;
    if (!ways.contains(Member(body, "transferWay").toString()))
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole transferWay"));
    // Reached only after the types have passed, so the id and the two flags are read from members
    // that are known to be there.
    if (exported && Has(body, "wasteProcessId"))
        return CheckProcess(body, true);
    return std::nullopt;
}

// What a treated (KEO) or processed (KEOK) entry carries from its process on.
TRefusal CheckProcessing(const QJsonObject &body, TMembers members, bool withKinds, const char *preparation)
{
    // `members` arrives with the part that differs between the callers and is extended step by
    // step; it is passed by value, so the caller's list is not touched. withKinds is true for KEO,
    // whose body names processR and processD, and false for KEOK.
    if (withKinds)
        members += TMembers{{"processR", 'b'}, {"processD", 'b'}};
    members += TMembers{{"wasteProcessId", 'I'}, {"lossOfWasteStatus", 'b'}};
    // A loss of waste status brings its mass and its type with it. With the flag false, both are
    // unknown members and the body is refused if it still has them.
    if (Flag(body, "lossOfWasteStatus"))
        members += TMembers{{"massInTonnes", 'm'}, {"type", 's'}};
    members += TMembers{{"isRecycle", 'b'},
                        {"isAnotherRecoveryProcess", 'b'},
                        {"isNeutralization", 'b'},
                        {"isFillingUpDisadvantagedAreas", 'b'},
                        {preparation, 'b'}};
    // The order counts: first the members and their types, then the process, then the choice among
    // the five purposes. OneOf reads a missing flag as false, so a body that lacks one must
    // already have been refused for that by the time it is asked.
    if (auto refusal = CheckExactly(body, members))
        return refusal;
    if (auto refusal = CheckProcess(body, withKinds))
        return refusal;
    return OneOf(body, {"isRecycle", "isAnotherRecoveryProcess", "isNeutralization", "isFillingUpDisadvantagedAreas",
                        preparation});
}

TRefusal CheckKeoTreated(const QJsonObject &body, bool)
{
    return CheckProcessing(body, {{"installationName", 's'}, {"wasteRecycleTime", 'd'}, {"treatedWasteMass", 'm'}},
                           true, "isPreparationForReUse");
}

// The entry gets no date from the body. RegisterEntryAnswer sets receiveDate when the entry is
// made, and the list sorts by that.
TRefusal CheckKeokOwnerCollected(const QJsonObject &body, bool)
{
    return CheckExactly(body, {{"kpokId", 'g'}, {"additionalInfo", 's'}, {"collectedWasteMass", 'm'}});
}

// The body calls its mass receivedWasteMass although the held entry and its details call it
// transferredWasteMass. The alias of this kind in EntryKinds bridges the two, so renaming one side
// alone would leave the sum at 0.
TRefusal CheckKeokTransferred(const QJsonObject &body, bool)
{
    return CheckExactly(body, {{"kpokId", 'g'}, {"kpoId", 'g'}, {"receivedWasteMass", 'm'}, {"additionalInfo", 's'}});
}

// The members do not depend on the way of collection here, unlike in the KEO collection, so the
// way is only compared with the permitted ones, the empty text among them.
TRefusal CheckKeokReceived(const QJsonObject &body, bool)
{
    static const QStringList ways = {QString(), QStringLiteral("BASED_ON_KPOK_CARD"),
                                     QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), QStringLiteral("BASED_ON_KPO_CARD")};
    if (auto refusal = CheckExactly(body, {{"kpokId", 'g'},
                                           {"kpoId", 'g'},
                                           {"receiveDate", 'd'},
                                           {"receivedWasteMass", 'm'},
                                           {"collectionWay", 's'},
                                           {"additionalInfo", 's'},
                                           {"installationName", 's'}}))
        return refusal;
    if (!ways.contains(Member(body, "collectionWay").toString()))
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole collectionWay"));
    return std::nullopt;
}

// The kind of request matters only for the spelling of one flag. Names are matched in either case
// anyway, and DetailsKeyOf brings both spellings to the "isPreparationForReuse" of the details, so
// a create and an update fill the same member.
TRefusal CheckKeokProcessed(const QJsonObject &body, bool update)
{
    // BDO spells the update's reuse flag with a small "u".
    return CheckProcessing(body, {{"installationName", 's'}, {"wasteRecycleTime", 'd'}, {"processedWasteMass", 'm'}},
                           false, update ? "isPreparationForReuse" : "isPreparationForReUse");
}

TRefusal CheckKezsCollecting(const QJsonObject &body, bool)
{
    // Starts with the members that are expected in each body and adds the optional ones only where
    // the body shows them, so that the exact check can serve all the shapes.
    TMembers members{{"additionalInformation", 's'}, {"kpoId", 'g'}, {"kpokId", 'g'}};
    // The basis is named whole or not at all.
    if (Has(body, "isEntryBasedOnKpo"))
        members += TMembers{{"isEntryBasedOnKpo", 'b'},
                            {"isEntryBasedOnKpok", 'b'},
                            {"isEquipmentOwnerExemptFromRecord", 'b'},
                            {"isImportToRp", 'b'}};
    // receivedFromUser stands apart from the basis: it may be sent with or without the four flags
    // above.
    if (Has(body, "receivedFromUser"))
        members.append({"receivedFromUser", 'b'});
    members += TMembers{{"receivedDate", 'd'}, {"receivedEquipmentMass", 'M'}};
    if (auto refusal = CheckExactly(body, members))
        return refusal;
    // Three of the four flags exclude each other. isImportToRp is left out of the count on purpose
    // of the rule: it may be true next to one of them, and true alone is not enough.
    if (Has(body, "isEntryBasedOnKpo"))
        return OneOf(body, {"isEntryBasedOnKpo", "isEntryBasedOnKpok", "isEquipmentOwnerExemptFromRecord"});
    return std::nullopt;
}

// One kind of entry covers four ways of dealing with equipment. The flag that is set picks the
// further members, and only after these have passed does OneOf make sure that a single flag was
// set. The lists later split the held entries by isHandedOver.
TRefusal CheckKezsManagement(const QJsonObject &body, bool)
{
    const TMembers kinds{{"isHandedOver", 'b'}, {"isUsed", 'b'}, {"isRecycled", 'b'}, {"isRecycledParts", 'b'}};
    TMembers members{{"additionalInformation", 's'}};
    members += kinds;
    // The flags are tried in a fixed order. A body with both isHandedOver and isUsed true is
    // measured against the first shape, and if it fits that one it still falls at OneOf with a
    // count of 2.
    if (Flag(body, "isHandedOver")) {
        members +=
            TMembers{{"kpoId", 'g'}, {"kpokId", 'g'}, {"kpoHandoverDate", 'd'}, {"handedOverEquipmentMass", 'M'}};
        if (Has(body, "isEntryBasedOnKpo"))
            members += TMembers{{"isEntryBasedOnKpo", 'b'}, {"isEntryBasedOnKpok", 'b'}};
    } else if (Flag(body, "isUsed")) {
        members += TMembers{
            {"isEntryBasedOnKpo", 'b'}, {"isEntryBasedOnKpok", 'b'}, {"recycleDate", 'd'}, {"usedEquipmentMass", 'M'}};
    } else {
        // Also taken when none of the four flags is true; such a body cannot get through, since
        // OneOf counts 0.
        members += TMembers{{"isEntryBasedOnKpo", 'b'},
                            {"isEntryBasedOnKpok", 'b'},
                            {"wasteProcessId", 'I'},
                            {"isRecycling", 'b'},
                            {"creationDate", 'd'}};
        // Parts and whole equipment are weighed in different members, and exactly one of them is
        // expected: recycledPartsEquipmentMass with isRecycledParts, otherwise
        // recycledEquipmentMass.
        members.append(Flag(body, "isRecycledParts") ? TSandboxMember{"recycledPartsEquipmentMass", 'M'}
                                                     : TSandboxMember{"recycledEquipmentMass", 'M'});
    }
    if (auto refusal = CheckExactly(body, members))
        return refusal;
    if (auto refusal = OneOf(body, {"isHandedOver", "isUsed", "isRecycled", "isRecycledParts"}))
        return refusal;
    // Of the three shapes only the recycling one lists wasteProcessId, so its presence after the
    // exact check means that shape. The body has no processR or processD, hence false for the
    // second argument.
    if (Has(body, "wasteProcessId"))
        return CheckProcess(body, false);
    return std::nullopt;
}

// No conditions here: the six members are expected in each body, whatever their values.
TRefusal CheckKezsWasteGeneration(const QJsonObject &body, bool)
{
    return CheckExactly(body, {{"wasteCodeId", 'I'},
                               {"wasteMass", 'M'},
                               {"wasteGenerationDate", 'd'},
                               {"additionalInformation", 's'},
                               {"wasteCodeExtended", 'b'},
                               {"hazardousWasteReclassification", 'b'}});
}

// Several names start with a capital, as the request spells them. DetailsKeyOf lowers the first
// letter when the entry is held, which is how "IsEntryBasedOnKpo" becomes the "isEntryBasedOnKpo"
// that the list of this kind shows.
TRefusal CheckKezsHandedOver(const QJsonObject &body, bool)
{
    return CheckExactly(body, {{"wasteCodeId", 'I'},
                               {"kpoId", 'g'},
                               {"kpokId", 'g'},
                               {"wasteMass", 'm'},
                               {"IsEntryBasedOnKpo", 'b'},
                               {"IsEntryBasedOnKpok", 'b'},
                               {"IsExportFromRp", 'b'},
                               {"IsEquipmentOwnerExemptFromRecord", 'b'},
                               {"IsHandedOver", 'b'},
                               {"isRecycling", 'b'},
                               {"wasteCodeExtended", 'b'},
                               {"isSalvageWasteProcess", 'b'},
                               {"hazardousWasteReclassification", 'b'},
                               {"transportType", 'I'},
                               {"KpoHandoverDate", 'd'},
                               {"locality", 's'},
                               {"street", 's'},
                               {"buildingNumber", 's'},
                               {"localNumber", 's'},
                               {"postalCode", 's'},
                               {"additionalInformation", 's'}});
}

// Turns literal names into the QStringList the tables are made of. The order given is kept.
QStringList Keys(std::initializer_list<const char *> names)
{
    QStringList keys;
    for (const char *name : names)
        keys << QString::fromLatin1(name);
    return keys;
}

// A KEO entry kind: create, update, delete, search and card under its word.
TEntryKind KeoKind(const char *name, const char *idKey, TRefusal (*check)(const QJsonObject &, bool),
                   QStringList detailKeys)
{
    // The word in the path is the kind's own name in lower case: "KeoGenerated" gives
    // ".../keo/keogenerated/create". The same id member serves the update, the delete and the held
    // entry, so it is passed on three times below.
    const QString path = kKeoPath + QLatin1Char('/') + QString::fromLatin1(name).toLower();
    return {name,
            "keo",
            path + QStringLiteral("/create"),
            path + QStringLiteral("/update"),
            path + QStringLiteral("/delete"),
            path + QStringLiteral("/card"),
            "keoId",
            idKey,
            idKey,
            idKey,
            check,
            std::move(detailKeys),
            {}};
}

// A KEOK entry kind: every request but the search on the kind's own path.
TEntryKind KeokKind(const char *name, const char *word, const char *idKey, const char *updateMember,
                    const char *deleteMember, TRefusal (*check)(const QJsonObject &, bool), QStringList detailKeys)
{
    // One path fills the create, update, delete and details. RegisterAllowedMethods recognises
    // these kinds by their create and delete paths being equal, so giving one of them a path of
    // its own would change which verbs are reported.
    const QString path = kKeokPath + QLatin1Char('/') + QString::fromLatin1(word).toLower();
    return {name,     "keok",       path,         path,  path,  path,
            "keokId", updateMember, deleteMember, idKey, check, std::move(detailKeys),
            {}};
}

// A KEZSEiE entry kind of a group card.
TEntryKind KezsKind(const char *name, const char *word, const char *cardMember, const char *idKey,
                    const char *updateMember, const char *deleteMember, TRefusal (*check)(const QJsonObject &, bool),
                    QStringList detailKeys)
{
    // The update path is built differently from the rest: for "KezsEquipmentManagement" the create
    // ends in "/kezsequipmentmanagement/create", the update in
    // "/updatekezsequipmentmanagement/update". Mind also that this function takes idKey before the
    // update and delete members, while the struct holds it after them.
    const QString entry = kGroupPath + QLatin1Char('/') + QString::fromLatin1(word).toLower();
    return {name,
            "kezs",
            entry + QStringLiteral("/create"),
            kGroupPath + QStringLiteral("/update") + QString::fromLatin1(word).toLower() + QStringLiteral("/update"),
            entry + QStringLiteral("/delete"),
            entry + QStringLiteral("/item"),
            cardMember,
            updateMember,
            deleteMember,
            idKey,
            check,
            std::move(detailKeys),
            {}};
}

// The place abroad, as the details of three kinds show it: the KEO collection, the KEO transfer
// and the KEOK transfer.
const QStringList kAbroadKeys =
    Keys({"countryId", "locality", "street", "buildingNumber", "localNumber", "postalCode"});
// Spelt with a small first letter as in the details, while the body of an export sends
// "IsRoadTransport". DetailsKeyOf compares without regard to case and so finds the spelling used
// here.
const QStringList kExportKeys = Keys({"isRoadTransport", "isRailwayTransport", "isMaritimeTransport", "isAirTransport",
                                      "isInlandWaterTransport", "processR", "processD", "wasteProcessId", "isRecycle"});

// The table is built once, on the first call, and lives until the program ends, so references and
// indexes into it stay valid. RegisterAnswer passes an index from here on to RegisterEntryAnswer.
const QList<TEntryKind> &EntryKinds()
{
    static const QList<TEntryKind> kinds = [] {
        // The order counts: the alias added after the list goes to list[5], the sixth kind,
        // KeokTransferred. A kind put in before it moves that index and the alias would land on
        // another kind.
        QList<TEntryKind> list{
            KeoKind("KeoGenerated", "keoGeneratedId", CheckKeoGenerated,
                    Keys({"keoGeneratedId", "keoId", "installationName", "wasteMassInstallation",
                          "wasteMassExcludingInstallation", "wasteFromServices", "communeId", "manufactureDate"})),
            KeoKind("KeoCollected", "keoCollectedId", CheckKeoCollected,
                    Keys({"keoCollectedId", "keoId", "kpoId", "kpokId", "collectedDate", "collectedMass",
                          "collectionWay"}) +
                        kAbroadKeys + Keys({"additionalInfo", "installationName", "kpokCardNumber"})),
            KeoKind("KeoForwarded", "keoForwardedId", CheckKeoForwarded,
                    Keys({"keoForwardedId", "keoId", "kpoId", "kpokId", "transportDate", "kpoCardNumber",
                          "kpokCardNumber", "transferWay", "wasteCollectionDate", "wasteMass"}) +
                        kAbroadKeys + kExportKeys + Keys({"additionalInfo"})),
            KeoKind("KeoTreated", "keoTreatedId", CheckKeoTreated,
                    Keys({"keoTreatedId", "keoId", "installationName", "treatedWasteMass", "pcbContent", "processR",
                          "processD", "wasteProcessId", "isRecycle", "isFillingUpDisadvantagedAreas",
                          "isPreparationForReUse", "isAnotherRecoveryProcess", "isNeutralization", "wasteRecycleTime",
                          "lossOfWasteStatus", "massInTonnes", "type"})),
            KeokKind("KeokOwnerCollected", "collectedFromRealEstateOwner", "keokCollectedFromRealEstateOwnerId",
                     "KeokCollectedFromRealEstateOwnerId", "KeokCollectedFromRealEstateOwnerId",
                     CheckKeokOwnerCollected,
                     Keys({"keokCollectedFromRealEstateOwnerId", "keokId", "keokCardNumber", "kpokId", "kpokCardNumber",
                           "additionalInfo", "collectedWasteMass", "receiveDate"})),
            KeokKind("KeokTransferred", "transferred", "keokTransferredId", "keokTransferredId", "KeokTransferredId",
                     CheckKeokTransferred,
                     Keys({"keokTransferredId", "keokId", "kpokId", "kpoId", "kpokCardNumber", "kpoCardNumber",
                           "additionalInfo", "transferredWasteMass", "wasteCollectionDate", "transportDate"}) +
                         kAbroadKeys + kExportKeys +
                         Keys({"isEntryBasedOnEmergencyModeKpo", "isEntryBasedOnEmergencyModeKpok", "transferAbroad",
                               "transferToNaturalPersons", "ownerExemptFromRecords"})),
            KeokKind("KeokReceived", "received", "keokReceivedId", "keokReceivedId", "KeokReceivedId",
                     CheckKeokReceived,
                     Keys({"keokReceivedId", "keokId", "kpokId", "kpoId", "kpokCardNumber", "kpoCardNumber",
                           "additionalInfo", "receivedWasteMass", "receiveDate", "installationName", "collectionWay"})),
            KeokKind("KeokProcessed", "processed", "keokProcessedId", "keokProcessedId", "KeokProcessedId",
                     CheckKeokProcessed,
                     Keys({"keokProcessedId", "keokId", "installationName", "processedWasteMass", "pcbContent",
                           "wasteProcessId", "isRecycle", "isFillingUpDisadvantagedAreas", "isPreparationForReuse",
                           "isAnotherRecoveryProcess", "isNeutralization", "wasteRecycleTime", "lossOfWasteStatus",
                           "massInTonnes", "type"})),
            KezsKind("KezsCollecting", "KezsEquipmentCollectingEntry", "kezsEquipmentGroupCardId",
                     "kezsEquipmentCollectingEntryId", "kezsEquipmentCollectingEntryId",
                     "KezsEquipmentCollectingEntryId", CheckKezsCollecting,
                     Keys({"kezsEquipmentCollectingEntryId",
                           "kezsEquipmentGroupCardId",
                           "kpoId",
                           "kpokId",
                           "receivedFromUser",
                           "isEquipmentOwnerExemptFromRecord",
                           "isImportToRp",
                           "isEntryBasedOnKpo",
                           "isEntryBasedOnKpok",
                           "receivedDate",
                           "receivedEquipmentMass",
                           "countryId",
                           "locality",
                           "street",
                           "postalCode",
                           "buildingNumber",
                           "localNumber",
                           "additionalInformation",
                           "country",
                           "createdByUser",
                           "kpoCardNumber",
                           "kpokCardNumber"})),
            KezsKind("KezsManagement", "KezsEquipmentManagement", "kezsEquipmentGroupCardId",
                     "kezsEquipmentManagementId", "kezsEquipmentManagementId", "kezsEquipmentManagementId",
                     CheckKezsManagement,
                     Keys({"kezsEquipmentManagementId",
                           "kezsEquipmentGroupCardId",
                           "createdByUserId",
                           "createdAt",
                           "isHandedOver",
                           "isUsed",
                           "isRecycled",
                           "kpoId",
                           "kpokId",
                           "isEntryBasedOnKpo",
                           "isEntryBasedOnKpok",
                           "kpoHandoverDate",
                           "handedOverEquipmentMass",
                           "recycledEquipmentMass",
                           "usedEquipmentMass",
                           "additionalInformation",
                           "installationName",
                           "creationDate",
                           "recycleDate",
                           "createdByUser",
                           "kpoCardNumber",
                           "kpokCardNumber",
                           "wasteProcessId",
                           "isRecycling",
                           "isRecycledParts",
                           "recycledPartsEquipmentMass"})),
            KezsKind("KezsWasteGeneration", "KezsUsedEquipmentWasteGeneration", "kezsEquipmentGroupCardId",
                     "kezsUsedEquipmentWasteGenerationId", "KezsUsedEquipmentWasteGenerationId",
                     "KezsUsedEquipmentWasteGenerationId", CheckKezsWasteGeneration,
                     Keys({"kezsUsedEquipmentWasteGenerationId", "kezsEquipmentGroupCardId", "wasteCodeId",
                           "wasteGenerationDate", "createdByUser", "createdAt", "installationName", "wasteCodeExtended",
                           "wasteCodeExtendedDescription", "wasteMass", "additionalInformation"})),
            KezsKind("KezsHandedOver", "KezsWasteManagementHandedOver", "KezsEquipmentGroupCardId",
                     "kezsWasteManagementHandedOverId", "kezsWasteManagementHandedOverId",
                     "KezsWasteManagementHandedOverId", CheckKezsHandedOver,
                     Keys({"kezsWasteManagementHandedOverId", "kezsEquipmentGroupCardId", "wasteCodeId", "kpoId",
                           "kpoHandoverDate", "wasteMass", "additionalInformation"})),
        };
        // The KEOK transfer names its mass as the receipt does.
        list[5].aliases.insert(QStringLiteral("receivedWasteMass"), QStringLiteral("transferredWasteMass"));
        return list;
    }();
    return kinds;
}

// Compares the name exactly, with its case. An unknown name, the empty one included, gives -1,
// which callers that take names from outside test before they use it as an index.
int EntryKindIndex(const QString &name)
{
    for (int i = 0; i < EntryKinds().size(); ++i)
        if (name == QLatin1String(EntryKinds()[i].name))
            return i;
    return -1;
}

// ================================================================ entry lists

// One search or list of entries: its kind, the entries it shows, its page's
// container, sort columns, item members and sums.
struct TEntryList
{
    // Must be one of the names in EntryKinds: RegisterListAnswer uses the index it finds for it
    // without testing for -1. Two lists may share a kind, as the two of KezsManagement do.
    const char *kind;
    QString path;
    // Decides where the card, the sort order and the page are read from, and which verb
    // RegisterAllowedMethods names for the path.
    bool byQuery; // a GET with the paging in the query (KEZSEiE)
    // Narrows the entries of the kind to those the list shows; null means that no entry is left
    // out.
    bool (*holds)(const QJsonObject &entry);
    // The member of the reply that holds the page. The sums stand beside it on the same level, so
    // it must not bear the name of one of them.
    const char *container;
    // Sort column -> the entry's member sorted by.
    QList<QPair<QString, QString>> order;
    // What each row shows, in place of the details' members. A member the entry does not hold
    // still appears in the row, with its empty value from EmptyValue.
    QStringList itemKeys;
    // Item members the entry names otherwise.
    QHash<QString, QString> itemAliases;
    // Gets the entries of the whole list and not of the page, so the sums stay the same from page
    // to page.
    QJsonObject (*sums)(const QList<QJsonObject> &entries);
};

// Reads by the exact name, unlike Member. Null, a missing member and text all count as 0, so an
// entry without the mass leaves a sum as it was.
double Number(const QJsonObject &entry, const char *key)
{
    return entry.value(QLatin1String(key)).toDouble();
}

// The mass sum of the entries whose flag (none: every entry) is set.
double SumOf(const QList<QJsonObject> &entries, const char *mass, const char *flag = nullptr)
{
    // With a flag, entries where it is false or missing are passed over. For masses 2 and 3 of
    // which only the first has isRecycle set, the sum with that flag is 2 and without a flag 5.
    double sum = 0;
    for (const QJsonObject &entry : entries)
        if (!flag || Flag(entry, flag))
            sum += Number(entry, mass);
    return sum;
}

// The mass of an entry is the sum of its two parts. An entry of 1 and 2 from services and one of 4
// and 0 not from services give 7 for wasteMassSum and 3 for wasteMassServicesSum.
QJsonObject KeoGeneratedSums(const QList<QJsonObject> &entries)
{
    double all = 0;
    double services = 0;
    for (const QJsonObject &entry : entries) {
        const double mass = Number(entry, "wasteMassInstallation") + Number(entry, "wasteMassExcludingInstallation");
        all += mass;
        services += Flag(entry, "wasteFromServices") ? mass : 0;
    }
    return {{QStringLiteral("wasteMassSum"), all}, {QStringLiteral("wasteMassServicesSum"), services}};
}

QJsonObject KeoCollectedSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("collectedSum"), SumOf(entries, "collectedMass")}};
}

// The mass within the country is what remains after the exports: with 5 exported and 3 transferred
// otherwise, the total is 8, abroad 5 and country 3. Any way other than "EXPORT", the empty one
// included, thus counts as within the country.
QJsonObject KeoForwardedSums(const QList<QJsonObject> &entries)
{
    double abroad = 0;
    for (const QJsonObject &entry : entries)
        if (entry.value(QStringLiteral("transferWay")).toString() == QLatin1String("EXPORT"))
            abroad += Number(entry, "wasteMass");
    return {{QStringLiteral("countryWasteMass"), SumOf(entries, "wasteMass") - abroad},
            {QStringLiteral("abroadWasteMass"), abroad}};
}

// Splits the mass by the purpose of the treatment. CheckProcessing lets only one of the five
// purposes be true, so an entry made by a request counts in one sum only; entries put in through
// AddRegisterEntry are not checked for that.
QJsonObject KeoTreatedSums(const QList<QJsonObject> &entries)
{
    return {
        {QStringLiteral("recycleSum"), SumOf(entries, "treatedWasteMass", "isRecycle")},
        {QStringLiteral("preparationForReUseSum"), SumOf(entries, "treatedWasteMass", "isPreparationForReUse")},
        {QStringLiteral("fillingUpDisadvantagedAreasSum"),
         SumOf(entries, "treatedWasteMass", "isFillingUpDisadvantagedAreas")},
        {QStringLiteral("anotherRecoveryProcessSum"), SumOf(entries, "treatedWasteMass", "isAnotherRecoveryProcess")},
        {QStringLiteral("neutralizationSum"), SumOf(entries, "treatedWasteMass", "isNeutralization")}};
}

QJsonObject KeokOwnerCollectedSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("totalReceivedMunicipalWasteMass"), SumOf(entries, "collectedWasteMass")}};
}

// Sums the member as it is held, transferredWasteMass, and not receivedWasteMass as the body calls
// it; by now the alias of the kind has been applied.
QJsonObject KeokTransferredSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("totalTransferredMunicipalWasteMass"), SumOf(entries, "transferredWasteMass")}};
}

QJsonObject KeokReceivedSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("totalReceivedMunicipalWasteMass"), SumOf(entries, "receivedWasteMass")}};
}

// These sums sit one level deeper than those of the other lists, inside wasteMassSummary, and
// include a total over the entries whatever their purpose.
QJsonObject KeokProcessedSums(const QList<QJsonObject> &entries)
{
    const char *mass = "processedWasteMass";
    return {{QStringLiteral("wasteMassSummary"),
             QJsonObject{
                 {QStringLiteral("totalWasteMass"), SumOf(entries, mass)},
                 {QStringLiteral("recycleWasteMass"), SumOf(entries, mass, "isRecycle")},
                 {QStringLiteral("preparationForReuseWasteMass"), SumOf(entries, mass, "isPreparationForReuse")},
                 {QStringLiteral("fillingUpDisadvantagedAreasWasteMass"),
                  SumOf(entries, mass, "isFillingUpDisadvantagedAreas")},
                 {QStringLiteral("anotherRecoveryProcessWasteMass"), SumOf(entries, mass, "isAnotherRecoveryProcess")},
                 {QStringLiteral("neutralizationWasteMass"), SumOf(entries, mass, "isNeutralization")}}}};
}

QJsonObject KezsCollectingSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("receivedEquipmentMassSum"), SumOf(entries, "receivedEquipmentMass")}};
}

// Serves the list that `holds` has already narrowed to handed over equipment, so it does not test
// the flag again.
QJsonObject KezsForwardedSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("handedOverEquipmentMassSum"), SumOf(entries, "handedOverEquipmentMass")}};
}

// Only usedEquipmentMass is added up. Recycled equipment appears in the same list, but its mass is
// held in another member and adds 0 here.
QJsonObject KezsOwnSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("usedEquipmentMassSum"), SumOf(entries, "usedEquipmentMass")}};
}

QJsonObject KezsWasteSums(const QList<QJsonObject> &entries)
{
    return {{QStringLiteral("wasteMassSum"), SumOf(entries, "wasteMass")}};
}

// With NotHandedOver it splits the KezsManagement entries between two lists. The two are exact
// opposites, so each entry of that kind falls into one list and not the other.
bool HandedOver(const QJsonObject &entry)
{
    return Flag(entry, "isHandedOver");
}

// A missing flag reads as false, so an entry put in without isHandedOver shows among the place's
// own.
bool NotHandedOver(const QJsonObject &entry)
{
    return !Flag(entry, "isHandedOver");
}

// Keeps the columns in pairs: first the name a request gives, then the held member that is
// compared. The two often differ in more than case, for example "TransferDate" sorts by
// wasteCollectionDate.
QList<QPair<QString, QString>> Order(std::initializer_list<std::pair<const char *, const char *>> columns)
{
    QList<QPair<QString, QString>> order;
    for (const auto &[column, key] : columns)
        order.append({QString::fromLatin1(column), QString::fromLatin1(key)});
    return order;
}

// Built once on first use. A request has to name one of the sort columns of its list with the same
// case: "ManufactureDate" is found, "manufactureDate" is refused with 400 by RegisterListAnswer.
const QList<TEntryList> &EntryLists()
{
    static const QList<TEntryList> lists = {
        {"KeoGenerated",
         kKeoPath + QStringLiteral("/keogenerated/search"),
         false,
         nullptr,
         "generatedKeos",
         Order({{"ManufactureDate", "manufactureDate"},
                {"WasteMassInstallation", "wasteMassInstallation"},
                {"WasteMassExcludingInstallation", "wasteMassExcludingInstallation"}}),
         Keys({"keoGeneratedId", "installationName", "wasteMassInstallation", "wasteMassExcludingInstallation",
               "wasteFromServices", "createdByUser", "manufactureDate"}),
         {},
         KeoGeneratedSums},
        {"KeoCollected",
         kKeoPath + QStringLiteral("/keocollected/search"),
         false,
         nullptr,
         "collectedKeos",
         Order({{"CollectedDate", "collectedDate"},
                {"CollectedMass", "collectedMass"},
                {"KpoCardNumber", "kpoCardNumber"}}),
         Keys({"keoCollectedId", "createdByUser", "collectedDate", "collectionWay", "kpoCardNumber", "kpokCardNumber",
               "collectedMass", "installationName"}),
         {},
         KeoCollectedSums},
        {"KeoForwarded",
         kKeoPath + QStringLiteral("/keoforwarded/search"),
         false,
         nullptr,
         "forwardedForwardedKeos",
         Order({{"WasteCollectionDate", "wasteCollectionDate"},
                {"WasteMass", "wasteMass"},
                {"CardNumberKpo", "kpoCardNumber"}}),
         Keys({"keoForwardedId", "createdByUser", "wasteCollectionDate", "transportDate", "transferWay",
               "cardNumberKpo", "cardNumberKpok", "wasteMass"}),
         {{QStringLiteral("cardNumberKpo"), QStringLiteral("kpoCardNumber")},
          {QStringLiteral("cardNumberKpok"), QStringLiteral("kpokCardNumber")}},
         KeoForwardedSums},
        {"KeoTreated",
         kKeoPath + QStringLiteral("/keotreated/search"),
         false,
         nullptr,
         "treatedKeos",
         Order({{"CreatedAt", "createdAt"},
                {"TreatedWasteMass", "treatedWasteMass"},
                {"WasteProcess", "wasteProcessId"}}),
         Keys({"keoTreatedId", "installationName", "treatedWasteMass", "wasteProcess", "wasteProcessName", "isRecycle",
               "isFillingUpDisadvantagedAreas", "isPreparationForReUse", "isAnotherRecoveryProcess", "isNeutralization",
               "pcbContent", "createdByUser", "createdAt", "wasteRecycleTime", "lossOfWasteStatus", "massInTonnes",
               "type"}),
         {},
         KeoTreatedSums},
        {"KeokOwnerCollected",
         kKeokPath + QStringLiteral("/collectedfromrealestateowner/search"),
         false,
         nullptr,
         "keoksCollectedFromRealEstateOwner",
         Order({{"KpokCardNumber", "kpokCardNumber"},
                {"ReceiveDate", "receiveDate"},
                {"CreatedByUser", "createdByUser"}}),
         Keys({"keokCollectedFromRealEstateOwnerId", "receiveDate", "kpokCardNumber", "collectedWasteMass",
               "createdByUser"}),
         {},
         KeokOwnerCollectedSums},
        {"KeokTransferred",
         kKeokPath + QStringLiteral("/transferred/search"),
         false,
         nullptr,
         "keoksTransferred",
         Order({{"KpokCardNumber", "kpokCardNumber"},
                {"TransferDate", "wasteCollectionDate"},
                {"KpoCardNumber", "kpoCardNumber"}}),
         Keys({"keokTransferredId", "transferDate", "kpokCardNumber", "kpoCardNumber", "wasteMass", "createdByUser"}),
         {{QStringLiteral("transferDate"), QStringLiteral("wasteCollectionDate")},
          {QStringLiteral("wasteMass"), QStringLiteral("transferredWasteMass")}},
         KeokTransferredSums},
        {"KeokReceived",
         kKeokPath + QStringLiteral("/received/search"),
         false,
         nullptr,
         "keoksReceived",
         Order({{"KpokCardNumber", "kpokCardNumber"},
                {"ReceiveDate", "receiveDate"},
                {"KpoCardNumber", "kpoCardNumber"}}),
         Keys({"keokReceivedId", "receiveDate", "kpokCardNumber", "kpoCardNumber", "receivedWasteMass", "collectionWay",
               "createdByUser", "installationName"}),
         {},
         KeokReceivedSums},
        {"KeokProcessed",
         kKeokPath + QStringLiteral("/processed/search"),
         false,
         nullptr,
         "keoksProcessed",
         Order({{"CreatedAt", "createdAt"},
                {"ProcessedWasteMass", "processedWasteMass"},
                {"WasteProcessName", "wasteProcessId"}}),
         Keys({"keokProcessedId", "installationName", "processedWasteMass", "wasteProcessCodeName", "wasteProcessName",
               "isRecycle", "isFillingUpDisadvantagedAreas", "isPreparationForReuse", "isAnotherRecoveryProcess",
               "isNeutralization", "pcbContent", "createdByUser", "createdAt", "wasteRecycleTime", "lossOfWasteStatus",
               "massInTonnes", "type"}),
         {},
         KeokProcessedSums},
        {"KezsCollecting",
         kGroupPath + QStringLiteral("/kezsequipmentcollectingentry/items"),
         true,
         nullptr,
         "kezsEquipmentCollectingEntries",
         Order({{"ReceivedDate", "receivedDate"},
                {"ReceivedFrom", "receivedFromUser"},
                {"ReceiveInfo", "additionalInformation"}}),
         Keys({"kezsEquipmentCollectingEntryId", "createdByUser", "receivedDate", "receivedFromUser",
               "isEquipmentOwnerExemptFromRecord", "isImportToRp", "isEntryBasedOnKpo", "isEntryBasedOnKpok",
               "receivedEquipmentMass", "cardNumber"}),
         {{QStringLiteral("cardNumber"), QStringLiteral("kpoCardNumber")}},
         KezsCollectingSums},
        {"KezsManagement",
         kGroupPath + QStringLiteral("/kezsequipmentmanagementforwarded/items"),
         true,
         HandedOver,
         "kezsEquipmentManagementForwarded",
         Order({{"KpoHandoverDate", "kpoHandoverDate"},
                {"HandedOverEquipmentMass", "handedOverEquipmentMass"},
                {"CardNumber", "kpoCardNumber"}}),
         Keys({"kezsEquipmentManagementId", "createdByUser", "kpoHandoverDate", "handedOverEquipmentMass",
               "cardNumber"}),
         {{QStringLiteral("cardNumber"), QStringLiteral("kpoCardNumber")}},
         KezsForwardedSums},
        {"KezsManagement",
         kGroupPath + QStringLiteral("/kezsequipmentmanagementown/items"),
         true,
         NotHandedOver,
         "kezsEquipmentManagementOwn",
         Order({{"RecycleDate", "recycleDate"},
                {"UsedEquipmentMass", "usedEquipmentMass"},
                {"InstallationName", "installationName"}}),
         Keys({"kezsEquipmentManagementId", "createdByUser", "createdAt", "recycleDate", "usedEquipmentMass",
               "installationName"}),
         {},
         KezsOwnSums},
        {"KezsWasteGeneration",
         kGroupPath + QStringLiteral("/kezsusedequipmentwastegeneration/items"),
         true,
         nullptr,
         "kezsUsedEquipmentWasteGeneration",
         Order({{"WasteGenerationDate", "wasteGenerationDate"},
                {"UsedEquipmentMass", "wasteMass"},
                {"InstallationName", "installationName"}}),
         Keys({"kezsUsedEquipmentWasteGenerationId", "createdByUser", "wasteGenerationDate", "wasteMass",
               "installationName"}),
         {},
         KezsWasteSums},
        {"KezsHandedOver",
         kGroupPath + QStringLiteral("/kezswastemanagementhandedover/items"),
         true,
         nullptr,
         "kezsWasteManagementHandedOver",
         Order({{"KpoHandoverDate", "kpoHandoverDate"},
                {"HandedOverEquipmentMass", "wasteMass"},
                {"CardNumber", "kpoId"}}),
         Keys({"kezsWasteManagementHandedOverId", "isEntryBasedOnKpo", "isEntryBasedOnKpok", "isExportFromRp",
               "isEquipmentOwnerExemptFromRecord", "isHandedOver", "kpoHandoverDate", "wasteMass"}),
         {},
         KezsWasteSums},
    };
    return lists;
}

// ================================================================ cards

const QStringList kKeoCardKeys = Keys({"keoId", "wasteCodeId", "cardNumber", "createdByUserId", "isWasteGenerating",
                                       "isWasteCollecting", "isSalvage", "isNeutralization", "year", "wasteMass",
                                       "canBeDeleted", "wasteCodeExtended", "wasteCodeExtendedDescription",
                                       "hazardousWasteReclassification", "hazardousWasteReclassificationDescription"});
// Together with its two neighbours this list fixes the shape of a held card. HoldRegisterCard
// drops members that are not named here, and an update changes only members the card already has,
// so a new card member has to be added here to be kept.
const QStringList kKeokCardKeys = Keys({"keokId",
                                        "eupId",
                                        "wasteCodeId",
                                        "wasteCode",
                                        "wasteCodeName",
                                        "cardNumber",
                                        "wasteOriginTerytId",
                                        "wasteOriginAddressHtml",
                                        "wasteOriginAddressFormatted",
                                        "isWasteReceive",
                                        "isWasteCollecting",
                                        "isSalvage",
                                        "isNeutralization",
                                        "year",
                                        "initialWasteMass",
                                        "canBeEdited",
                                        "wasteCodeExtended",
                                        "wasteCodeExtendedDescription",
                                        "hazardousWasteReclassification",
                                        "hazardousWasteReclassificationDescription"});
const QStringList kKezsCardKeys =
    Keys({"kezsId", "wasteCodeId", "cardNumber", "createdByUserId", "isWasteGenerating", "isWasteCollecting",
          "isSalvage", "isNeutralization", "year", "wasteCodeExtended", "wasteCodeExtendedDescription",
          "hazardousWasteReclassification", "hazardousWasteReclassificationDescription", "kezsEquipmentGroupCard"});

// Any kind other than "keo" and "keok" is taken for KEZSEiE; no error is raised for an unknown
// one.
const QStringList &CardKeys(const QString &kind)
{
    return kind == QLatin1String("keo") ? kKeoCardKeys : kind == QLatin1String("keok") ? kKeokCardKeys : kKezsCardKeys;
}

// For "keo" gives "keoId". The kind's text thus has to match the id member in the card lists
// above.
QString CardIdKey(const QString &kind)
{
    return kind + QStringLiteral("Id");
}

// The empty value of a member: false for a switch, null for the others.
QJsonValue EmptyValue(const QString &key)
{
    // Switches whose names do not begin with "is". A new switch of that sort belongs here, or it
    // would be shown as null where a boolean is expected.
    static const QStringList switches =
        Keys({"processR", "processD", "lossOfWasteStatus", "wasteFromServices", "receivedFromUser", "transferAbroad",
              "transferToNaturalPersons", "ownerExemptFromRecords", "wasteCodeExtended", "canBeDeleted", "canBeEdited",
              "hazardousWasteReclassification"});
    // The letter after "is" has to be a capital, so "isRecycle" is a switch and a word that merely
    // begins with those two letters is not. The length is tested first because at(2) needs a third
    // character.
    if (switches.contains(key) || (key.startsWith(QLatin1String("is")) && key.size() > 2 && key.at(2).isUpper()))
        return false;
    return QJsonValue::Null;
}

// The members of `keys` as the object holds them, empty where it has none.
QJsonObject Shown(const QJsonObject &held, const QStringList &keys, const QHash<QString, QString> &aliases = {})
{
    QJsonObject shown;
    for (const QString &key : keys) {
        // The alias maps the shown name to the held one, the opposite direction to the aliases of
        // TEntryKind, which map a body's name to the details' name. For "cardNumber" with the
        // alias "kpoCardNumber" the row shows the held kpoCardNumber under the name cardNumber.
        const QString source = aliases.value(key, key);
        // A member that is held as null is shown as held; the empty value is used only where the
        // member is missing altogether.
        shown.insert(key, held.contains(source) ? held.value(source) : EmptyValue(key));
    }
    return shown;
}

// The member of the details a body member fills: by its alias, or by the
// details member of the same name whatever the case of its letters ("Is..."
// bodies, the KEOK spellings of the reuse flag), or its own name.
QString DetailsKeyOf(const TEntryKind &kind, const QString &bodyKey)
{
    // The alias goes first because the details may also hold a member of the body's own name; an
    // explicit alias has to win over that match.
    for (auto alias = kind.aliases.constBegin(); alias != kind.aliases.constEnd(); ++alias)
        if (alias.key().compare(bodyKey, Qt::CaseInsensitive) == 0)
            return alias.value();
    // This gives the spelling of the details, whatever the body used: "KpoHandoverDate" is held as
    // "kpoHandoverDate". Without it an update in another spelling would add a second member beside
    // the first.
    for (const QString &key : kind.detailKeys)
        if (key.compare(bodyKey, Qt::CaseInsensitive) == 0)
            return key;
    // For members the details do not show, such as the "IsHandedOver" of KezsHandedOver. They are
    // held with a small first letter, which is how the list rows ask for them.
    return bodyKey.left(1).toLower() + bodyKey.mid(1);
}

// What a body sets: masses sent as text are held as numbers.
QJsonValue HeldValue(const QString &key, const QJsonValue &value)
{
    // Numbers are needed because Number reads text as 0 and SortsBefore would order "10" before
    // "9". The name decides, so any member with "mass" in it is converted, massInTonnes too. Text
    // that is no number, the empty text included, is held as it came.
    if (value.isString() && key.contains(QLatin1String("mass"), Qt::CaseInsensitive)) {
        bool number = false;
        const double mass = value.toString().toDouble(&number);
        if (number)
            return mass;
    }
    return value;
}

// Compares the members a list is sorted by: numbers as numbers, others as text.
bool SortsBefore(const QJsonValue &a, const QJsonValue &b)
{
    // Numbers are compared as such only if both sides are numbers; a number beside a null falls
    // through to the text comparison.
    if (a.isDouble() && b.isDouble())
        return a.toDouble() < b.toDouble();
    // Null and missing values become the empty text and so come first in ascending order. Dates
    // are compared as text too, which follows time only as long as they share one format with the
    // year first.
    return a.toVariant().toString() < b.toVariant().toString();
}

// The sandbox's own members of a held record, not shown.
QJsonObject Public(QJsonObject held)
{
    // keys() returns a list of its own, so removing members during the loop does not disturb it.
    // The argument is a copy, and the held record keeps its "__" members.
    for (const QString &key : held.keys())
        if (key.startsWith(QLatin1String("__")))
            held.remove(key);
    return held;
}

} // namespace

// ================================================================ data

void TBdoSandbox::AddRegisterCard(const QString &kind, const QJsonObject &card)
{
    // Takes the lock and leaves the work to HoldRegisterCard, which the answers call directly.
    // Locking there as well would make this call lock the same mutex twice.
    QMutexLocker lock(&m_mutex);
    HoldRegisterCard(kind, card);
}

// Brings a card into its held shape, fills in what is missing and stores it under its id; a card
// whose id is already there replaces the earlier one. It takes no lock itself.
QJsonObject TBdoSandbox::HoldRegisterCard(const QString &kind, const QJsonObject &card)
{
    QJsonObject held;
    // Starts from the shape and not from the given card, so each held card has all members of its
    // kind and no others.
    for (const QString &key : CardKeys(kind))
        held.insert(key, card.contains(key) ? card.value(key) : EmptyValue(key));
    held[QStringLiteral("__kind")] = kind;
    // The place of business is kept under a name of its own because only the KEOK shape has an
    // eupId member; for the other kinds it would be lost. The rights checks compare it with the
    // place of the token.
    held[QStringLiteral("__eupId")] = card.value(QStringLiteral("eupId"));
    const QString idKey = CardIdKey(kind);
    if (held.value(idKey).toString().isEmpty())
        held[idKey] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The year has to be settled before the number below, which contains it and is counted by it.
    if (held.value(QStringLiteral("year")).isNull())
        held[QStringLiteral("year")] = QDate::currentDate().year();
    if (held.value(QStringLiteral("cardNumber")).toString().isEmpty()) {
        // Numbers run separately for each kind and year, starting at 1: the first KEO card of 2024
        // gets "1/2024/KEO", the next "2/2024/KEO", and the first KEOK card of that year 1 again.
        // A card given with a number of its own does not move the counter.
        const int year = held.value(QStringLiteral("year")).toInt();
        held[QStringLiteral("cardNumber")] =
            QStringLiteral("%1/%2/%3")
                .arg(++m_registerNumbers[kind + QString::number(year)])
                .arg(year)
                .arg(kind == QLatin1String("kezs") ? QStringLiteral("KEZS") : kind.toUpper());
    }
    if (kind == QLatin1String("kezs")) {
        // Group cards that come with the card are kept as they are, so a test can choose their
        // ids; only a card without any gets the seven made below.
        QJsonArray groups = held.value(QStringLiteral("kezsEquipmentGroupCard")).toArray();
        // A new card has a group card per equipment group and the panels' one.
        if (groups.isEmpty())
            for (const QString &group :
                 {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                  QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")})
                groups.append(QJsonObject{
                    {QStringLiteral("kezsEquipmentGroupCardId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                    {QStringLiteral("kezsEquipmentGroupId"), group},
                    {QStringLiteral("stockMass"), 0}});
        held[QStringLiteral("kezsEquipmentGroupCard")] = groups;
        // Records which card each group card belongs to. KEZSEiE entries name only the group card,
        // and both RegisterCardPlace and the test whether a group card exists go through this map.
        for (const QJsonValue &group : groups)
            m_groupCards.insert(group[QStringLiteral("kezsEquipmentGroupCardId")].toString(),
                                held.value(idKey).toString());
    }
    m_registerCards.insert(held.value(idKey).toString(), held);
    return held;
}

// Returns a copy without the sandbox's own members. An unknown id gives an empty object.
QJsonObject TBdoSandbox::RegisterCard(const QString &cardId) const
{
    QMutexLocker lock(&m_mutex);
    return Public(m_registerCards.value(cardId));
}

QList<QJsonObject> TBdoSandbox::RegisterCards(const QString &kind) const
{
    QMutexLocker lock(&m_mutex);
    QList<QJsonObject> cards;
    for (const QJsonObject &card : m_registerCards)
        if (card.value(QStringLiteral("__kind")).toString() == kind)
            cards << Public(card);
    return cards;
}

QString TBdoSandbox::AddRegisterEntry(const QString &kind, const QJsonObject &entry)
{
    QMutexLocker lock(&m_mutex);
    return HoldRegisterEntry(kind, entry);
}

// Stores an entry of the given kind, new or changed, and returns its id; an unknown kind is not
// stored and gives an empty text. Like HoldRegisterCard it takes no lock itself.
QString TBdoSandbox::HoldRegisterEntry(const QString &kind, const QJsonObject &entry)
{
    const int index = EntryKindIndex(kind);
    if (index < 0)
        return {};
    const TEntryKind &entryKind = EntryKinds()[index];
    // Two steps: first the members of the details with empty values where the entry has none, then
    // the rest of the entry on top. The rest is needed because lists show members that the details
    // lack, such as createdByUser of KeoGenerated.
    QJsonObject held = Shown(entry, entryKind.detailKeys);
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it)
        held.insert(it.key(), it.value());
    // An entry that brings its id keeps it, which is how an update ends up at the same record. One
    // without gets a new one.
    QString id = held.value(QLatin1String(entryKind.idKey)).toString();
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    held[QLatin1String(entryKind.idKey)] = id;
    held[QStringLiteral("__kind")] = kind;
    // The id is added to the order only the first time. A changed entry therefore keeps its
    // position, and no id stands in the order twice.
    if (!m_registerEntries.contains(id))
        m_registerEntryOrder << id;
    m_registerEntries.insert(id, held);
    return id;
}

// Gives the entry as a details request would show it, with the members of its kind only. An
// unknown id finds an empty record, whose kind is the empty text, and so ends in an empty object.
QJsonObject TBdoSandbox::RegisterEntry(const QString &entryId) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonObject held = m_registerEntries.value(entryId);
    const int kind = EntryKindIndex(held.value(QStringLiteral("__kind")).toString());
    return kind < 0 ? QJsonObject() : Shown(held, EntryKinds()[kind].detailKeys);
}

// Follows the order of entry and not the order of ids, so MoveRegisterEntry shows in the result.
// Unlike RegisterEntry it returns each member held except the sandbox's own.
QList<QJsonObject> TBdoSandbox::RegisterEntries(const QString &kind) const
{
    QMutexLocker lock(&m_mutex);
    QList<QJsonObject> entries;
    for (const QString &id : m_registerEntryOrder)
        if (m_registerEntries.value(id).value(QStringLiteral("__kind")).toString() == kind)
            entries << Public(m_registerEntries.value(id));
    return entries;
}

// Takes the id out of both the order and the map; the two have to hold the same ids. The return
// value tells whether there was such an entry.
bool TBdoSandbox::RemoveRegisterEntry(const QString &entryId)
{
    QMutexLocker lock(&m_mutex);
    m_registerEntryOrder.removeAll(entryId);
    return m_registerEntries.remove(entryId) > 0;
}

// Writes the members straight into the held entry, with no check and no change of spelling, so the
// names have to be those of the held record. Members not named keep their values.
bool TBdoSandbox::ChangeRegisterEntry(const QString &entryId, const QJsonObject &changes)
{
    QMutexLocker lock(&m_mutex);
    const auto held = m_registerEntries.find(entryId);
    if (held == m_registerEntries.end())
        return false;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        (*held)[it.key()] = it.value();
    return true;
}

// Changes the order in which lists see the entries. As the lists sort stably, the position decides
// among entries with equal sort values.
bool TBdoSandbox::MoveRegisterEntry(const QString &entryId, int position)
{
    QMutexLocker lock(&m_mutex);
    if (!m_registerEntryOrder.removeOne(entryId))
        return false;
    // The bound uses the size after the removal. With three entries two are left, so a position of
    // 9 becomes 2 and puts the entry last; a negative one becomes 0 and puts it first.
    m_registerEntryOrder.insert(qBound(0, position, int(m_registerEntryOrder.size())), entryId);
    return true;
}

// ================================================================ requests

QByteArray TBdoSandbox::RegisterAllowedMethods(const QString &endpoint)
{
    // Names the verbs a register path takes, separated by commas. The empty result for any other
    // path tells the caller that it is none of the register's.
    const QString path = endpoint.toLower();
    if (path == kKeoPath + QStringLiteral("/create") || path == kKeoPath + QStringLiteral("/search") ||
        path == kKeokPath + QStringLiteral("/search") || path == kKezsPath + QStringLiteral("/create") ||
        path == kKezsPath + QStringLiteral("/search"))
        return "POST";
    if (path == kKeoPath + QStringLiteral("/update"))
        return "PUT";
    if (path == kKeoPath + QStringLiteral("/card") || path == kKezsPath + QStringLiteral("/card"))
        return "GET";
    // The KEOK card and its entries are told apart by the verb on one path.
    if (path == kKeokPath)
        return "GET,POST,PUT";
    for (const TEntryKind &kind : EntryKinds()) {
        // True for the KEOK kinds alone, whose four requests share one path. It has to come before
        // the test of the create path, which would match as well and report only POST.
        if (path == kind.create && path == kind.remove)
            return "GET,POST,PUT,DELETE";
        if (path == kind.create)
            return "POST";
        if (path == kind.update)
            return "PUT";
        if (path == kind.remove)
            return "DELETE";
        if (path == kind.details)
            return "GET";
    }
    for (const TEntryList &list : EntryLists())
        if (path == list.path)
            return list.byQuery ? "GET" : "POST";
    return {};
}

// Finds the place of business that a card belongs to, given either the card or a KEZSEiE group
// card: an id found among the group cards leads to its card, any other is taken as the card's own.
// An unknown id gives an empty text.
QString TBdoSandbox::RegisterCardPlace(const QString &cardId) const
{
    const QString card = m_groupCards.value(cardId, cardId);
    return m_registerCards.value(card).value(QStringLiteral("__eupId")).toString();
}

// Looks an id up among the KPO cards first and then among the KPOK cards, so callers need not know
// which sort it is. No id and an unknown id both give an empty text.
QString TBdoSandbox::CardNumberOf(const QString &kpoOrKpokId) const
{
    if (kpoOrKpokId.isEmpty())
        return {};
    for (const QJsonObject &card : m_kpoCards)
        if (card.value(QStringLiteral("kpoId")).toString() == kpoOrKpokId)
            return card.value(QStringLiteral("cardNumber")).toString();
    const auto held = m_kpokIndex.constFind(kpoOrKpokId);
    return held == m_kpokIndex.constEnd() ? QString()
                                          : m_kpokCards[*held].value(QStringLiteral("cardNumber")).toString();
}

// Sends a register request to the list, entry or card answer that fits its path. It runs from the
// most specific paths to the most general, because the card paths are recognised by their
// beginning and would otherwise take the entries' requests too.
TSandboxReply TBdoSandbox::RegisterAnswer(const TSandboxRequest &request)
{
    // The first half of the pair is the place of business the token stands for; each later rights
    // check compares with it. If it is empty there is nobody to check rights for, so the request
    // ends here with 401.
    const QPair<QString, QString> party = TokenParty(request);
    if (party.first.isEmpty())
        return SandboxTextReply(401, "Unauthorized");
    const QString path = request.endpoint.toLower();
    // Lists are matched by path alone, without the verb; which verb belongs to them is told by
    // RegisterAllowedMethods.
    for (int list = 0; list < EntryLists().size(); ++list)
        if (path == EntryLists()[list].path)
            return RegisterListAnswer(request, list, party);
    // Path and verb are compared together, since for the KEOK kinds the path is the same in all
    // four tests and only the verb picks the action.
    for (int kind = 0; kind < EntryKinds().size(); ++kind) {
        const TEntryKind &entryKind = EntryKinds()[kind];
        if (path == entryKind.create && request.method == "POST")
            return RegisterEntryAnswer(request, kind, QStringLiteral("create"), party);
        if (path == entryKind.update && request.method == "PUT")
            return RegisterEntryAnswer(request, kind, QStringLiteral("update"), party);
        if (path == entryKind.remove && request.method == "DELETE")
            return RegisterEntryAnswer(request, kind, QStringLiteral("delete"), party);
        if (path == entryKind.details && request.method == "GET")
            return RegisterEntryAnswer(request, kind, QStringLiteral("details"), party);
    }
    // Any verb other than POST and PUT counts as reading the card.
    if (path == kKeokPath) {
        const QString action = request.method == "POST"  ? QStringLiteral("create")
                               : request.method == "PUT" ? QStringLiteral("update")
                                                         : QStringLiteral("card");
        return RegisterCardAnswer(request, QStringLiteral("keok"), action, party);
    }
    // What follows the path is handed on as the action, for example "create" or "search". A word
    // the card answer does not know ends there, so this branch needs no list of its own.
    if (path.startsWith(kKeoPath + QLatin1Char('/')))
        return RegisterCardAnswer(request, QStringLiteral("keo"), path.mid(kKeoPath.size() + 1), party);
    if (path.startsWith(kKezsPath + QLatin1Char('/')))
        return RegisterCardAnswer(request, QStringLiteral("kezs"), path.mid(kKezsPath.size() + 1), party);
    if (path == kKeokPath + QStringLiteral("/search"))
        return RegisterCardAnswer(request, QStringLiteral("keok"), QStringLiteral("search"), party);
    return SandboxTextReply(404, "Not found\n");
}

namespace {

// The members of a card body after the card's id of an update.
TMembers CardMembers(const QString &kind)
{
    // wasteMass may be 0 or null, which CheckCardMass allows for. installationName is accepted
    // here but is not part of the held KEO card, so it goes no further than the check.
    if (kind == QLatin1String("keo"))
        return {{"wasteCodeId", 'I'},
                {"isWasteGenerating", 'b'},
                {"isWasteCollecting", 'b'},
                {"isSalvage", 'b'},
                {"isNeutralization", 'b'},
                {"wasteMass", 'n'},
                {"wasteCodeExtended", 'b'},
                {"wasteCodeExtendedDescription", 's'},
                {"hazardousWasteReclassification", 'b'},
                {"hazardousWasteReclassificationDescription", 's'},
                {"installationName", 's'}};
    if (kind == QLatin1String("keok"))
        return {{"wasteCodeId", 'I'},
                {"wasteOriginTerytId", 'g'},
                {"isWasteReceive", 'b'},
                {"isWasteCollecting", 'b'},
                {"isSalvage", 'b'},
                {"isNeutralization", 'b'},
                {"initialWasteMass", 'n'},
                {"wasteCodeExtended", 'b'},
                {"wasteCodeExtendedDescription", 's'},
                {"hazardousWasteReclassification", 'b'},
                {"hazardousWasteReclassificationDescription", 's'}};
    // Only this kind names its place and year in the body. RegisterCardAnswer compares the place
    // with that of the token, while the year is taken over as sent.
    return {{"wasteCodeId", 'I'},
            {"eupId", 's'},
            {"year", 'I'},
            {"isWasteGenerating", 'b'},
            {"isWasteCollecting", 'b'},
            {"isSalvage", 'b'},
            {"isNeutralization", 'b'},
            {"wasteCodeExtended", 'b'},
            {"wasteCodeExtendedDescription", 's'},
            {"hazardousWasteReclassification", 'b'},
            {"hazardousWasteReclassificationDescription", 's'},
            {"installationName", 's'},
            {"kezsEquipmentGroupCards", 'a'}};
}

// The seven group cards of a new KEZSEiE card, each empty.
TRefusal CheckGroupCards(const QJsonArray &groups)
{
    // The order is part of the rule: the names are compared position by position, so the right
    // seven in another order are refused.
    static const QStringList names = Keys({"GROUP_1", "GROUP_2", "GROUP_3", "GROUP_4", "GROUP_5", "GROUP_6", "PANELS"});
    if (groups.size() != names.size())
        return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole kezsEquipmentGroupCards"));
    for (int i = 0; i < groups.size(); ++i) {
        const QJsonObject group = groups[i].toObject();
        if (auto refusal = CheckExactly(group, {{"kezsEquipmentGroupCodeName", 's'}, {"stockMass", 'n'}}))
            return refusal;
        if (group.value(QStringLiteral("kezsEquipmentGroupCodeName")).toString() != names[i])
            return RegisterRefusal(400, QStringLiteral("Nieprawidłowe dane: pole kezsEquipmentGroupCodeName"));
    }
    return std::nullopt;
}

// A card's mass: not below 0, BDO's decimals.
TRefusal CheckCardMass(const QJsonObject &body, const char *key)
{
    // Reads by the exact name, so the body has to be respelt before this is called.
    const QJsonValue mass = body.value(QLatin1String(key));
    // 0 is let through here, ahead of the common mass check; null and a missing member convert to
    // 0 and pass too. Any other value, a negative one included, goes to SandboxCheckMass.
    if (mass.toDouble() == 0)
        return std::nullopt;
    return SandboxCheckMass(mass);
}

} // namespace

// Answers the four requests on cards themselves: reading one, searching, making and changing. Only
// reading comes without a body, so it is dealt with first, ahead of the test for valid JSON.
TSandboxReply TBdoSandbox::RegisterCardAnswer(const TSandboxRequest &request, const QString &kind,
                                              const QString &action, const QPair<QString, QString> &party)
{
    const QString idKey = CardIdKey(kind);
    if (action == QLatin1String("card")) {
        const QString id = request.Query(kind == QLatin1String("keo")    ? QStringLiteral("KeoId")
                                         : kind == QLatin1String("keok") ? QStringLiteral("KeokId")
                                                                         : QStringLiteral("KezsId"));
        const auto held = m_registerCards.constFind(id);
        // The kind is compared as well, because cards of the three kinds share one map: the id of
        // a KEOK card asked for as KEO counts as not found.
        if (held == m_registerCards.constEnd() || held->value(QStringLiteral("__kind")).toString() != kind)
            return SandboxTextReply(404, "Not found\n");
        // A card of another place is refused with 403 and not 404; the two answers keep "no such
        // card" and "not yours" apart.
        if (held->value(QStringLiteral("__eupId")).toString() != party.first)
            return SandboxTextReply(403, "Brak uprawnień do karty");
        const QJsonObject card = Public(*held);
        // The KEZSEiE card comes inside "kezs".
        return SandboxJsonReply(
            QJsonDocument(kind == QLatin1String("kezs") ? QJsonObject{{QStringLiteral("kezs"), card}} : card));
    }
    if (!request.BodyIsValidJson() || request.Json().isEmpty())
        return SandboxTextReply(400, "Nieprawidłowy format danych");
    // Respelling the paging does nothing to a create or update, which have none, so it can be done
    // before the action is known.
    QJsonObject body = SpeltPaging(request.Json());
    if (action == QLatin1String("search")) {
        int index = 0;
        int size = 0;
        if (const auto refusal = SandboxPageRequest(body, index, size))
            return *refusal;
        const TMembers members =
            kind == QLatin1String("kezs")
                ? TMembers{{"paginationParameters", 'o'}, {"eupId", 's'}, {"wasteCode", 's'}, {"cardNumber", 's'}}
            : kind == QLatin1String("keok")
                ? TMembers{{"paginationParameters", 'o'},
                           {"wasteCode", 's'},
                           {"cardNumber", 's'},
                           {"wasteOriginTerytId", 'g'},
                           {"year", 'I'}}
                : TMembers{{"paginationParameters", 'o'}, {"wasteCode", 's'}, {"cardNumber", 's'}, {"year", 'I'}};
        if (auto refusal = CheckExactly(body, members))
            return *refusal;
        const int year = Member(body, "year").toInt();
        // A KEZSEiE search names its place in the body, the others take that of the token. Naming
        // a place other than the token's is no error here: the condition below then matches no
        // card and the page comes back empty.
        const QString place = kind == QLatin1String("kezs") ? Member(body, "eupId").toString() : party.first;
        QList<QJsonObject> found;
        // The year narrows KEO and KEOK only, as their search bodies carry one. A KEZSEiE search
        // has no year and finds the cards of all years.
        for (const QJsonObject &card : m_registerCards)
            if (card.value(QStringLiteral("__kind")).toString() == kind &&
                card.value(QStringLiteral("__eupId")).toString() == place && place == party.first &&
                (kind == QLatin1String("kezs") || card.value(QStringLiteral("year")).toInt() == year))
                found << card;
        SandboxSortCards(found, QStringLiteral("cardNumber"), true);
        return SandboxPage(found, index, size, [&](const QJsonObject &card) {
            QJsonObject item{
                {idKey, card.value(idKey)},
                {QStringLiteral("cardNumber"), card.value(QStringLiteral("cardNumber"))},
                {QStringLiteral("wasteCode"), QString::number(card.value(QStringLiteral("wasteCodeId")).toInt())},
                {QStringLiteral("createdByUser"), SandboxUser()},
                {QStringLiteral("canBeDeleted"), true}};
            if (kind == QLatin1String("keok"))
                item.insert(QStringLiteral("provinceRegionCommune"), card.value(QStringLiteral("wasteOriginTerytId")));
            for (const char *key : {"wasteCodeExtended", "wasteCodeExtendedDescription",
                                    "hazardousWasteReclassification", "hazardousWasteReclassificationDescription"})
                item.insert(QLatin1String(key), card.value(QLatin1String(key)));
            return item;
        });
    }
    const bool update = action == QLatin1String("update");
    if (action != QLatin1String("create") && !update)
        return SandboxTextReply(404, "Not found\n");
    TMembers members = CardMembers(kind);
    // An update is a create body with the card's id added. Putting it into the list makes it a
    // required member; a create that carries an id is refused because of the same list.
    if (update)
        members.prepend({kind == QLatin1String("keo") ? "keoId" : "keokId", 's'});
    if (auto refusal = CheckExactly(body, members))
        return *refusal;
    // CheckExactly worked on a copy. From here on the body is read by exact names and its members
    // are stored, so it has to be respelt itself.
    body = Spelt(body, members);
    // The mass bears another name on a KEOK card. A KEZSEiE body has no mass of its own, and the
    // condition leaves that kind out.
    if (auto refusal = CheckCardMass(body, kind == QLatin1String("keok") ? "initialWasteMass" : "wasteMass");
        kind != QLatin1String("kezs") && refusal)
        return *refusal;
    if (kind == QLatin1String("kezs")) {
        if (auto refusal = CheckGroupCards(body.value(QStringLiteral("kezsEquipmentGroupCards")).toArray()))
            return *refusal;
        if (body.value(QStringLiteral("eupId")).toString() != party.first)
            return SandboxTextReply(403, "Brak uprawnień do miejsca prowadzenia działalności");
    }
    if (update) {
        // The tests come in the same order as for reading a card: existence and kind first, then
        // the place. The body has already been checked, so a wrong body gets its 400 even when the
        // card does not exist.
        const auto held = m_registerCards.find(body.value(idKey).toString());
        if (held == m_registerCards.end() || held->value(QStringLiteral("__kind")).toString() != kind)
            return SandboxTextReply(404, "Nie znaleziono karty o podanym identyfikatorze");
        if (held->value(QStringLiteral("__eupId")).toString() != party.first)
            return SandboxTextReply(403, "Brak uprawnień do karty");
        // Only members the card already has are written. That keeps installationName, which the
        // body carries, out of the held card, while number, year and place stay as they were
        // because the body has none of them.
        for (auto it = body.constBegin(); it != body.constEnd(); ++it)
            if (held->contains(it.key()))
                (*held)[it.key()] = it.value();
        // BDO's description answers an update 200 with an object.
        return SandboxJsonReply(QJsonDocument(QJsonObject{}));
    }
    // The group cards of the body were needed for the check only. HoldRegisterCard makes the seven
    // itself, with their ids, since the body's have none.
    QJsonObject card = body;
    card.remove(QStringLiteral("kezsEquipmentGroupCards"));
    // Set from the token and not from the body, so that the new card belongs to the place that
    // made it. HoldRegisterCard copies it into "__eupId".
    card[QStringLiteral("eupId")] = party.first;
    card[QStringLiteral("createdByUserId")] = SandboxUser();
    card[QStringLiteral("canBeDeleted")] = true;
    if (kind == QLatin1String("keok"))
        card[QStringLiteral("canBeEdited")] = true;
    // KEO and KEOK bodies have no year, so the current one is used; it also goes into the card's
    // number.
    if (kind != QLatin1String("kezs"))
        card[QStringLiteral("year")] = QDate::currentDate().year();
    // BDO answers with the card it made, its number and group cards among it.
    return SandboxJsonReply(QJsonDocument(Public(HoldRegisterCard(kind, card))));
}

namespace {

// The member an entry names its card by (a group card for KEZSEiE).
QString CardKeyOf(const TEntryKind &kind)
{
    // Used for the held entry, where the member has one spelling. The body's name for it,
    // cardMember, may differ in case, as with the "KezsEquipmentGroupCardId" of KezsHandedOver.
    if (kind.card == QLatin1String("keo"))
        return QStringLiteral("keoId");
    if (kind.card == QLatin1String("keok"))
        return QStringLiteral("keokId");
    return QStringLiteral("kezsEquipmentGroupCardId");
}

// The query member of the details: the id's member with a capital.
QString DetailsQueryOf(const TEntryKind &kind)
{
    // For example "keoGeneratedId" becomes "KeoGeneratedId".
    const QString id = QString::fromLatin1(kind.idKey);
    return id.left(1).toUpper() + id.mid(1);
}

// Takes off the member that names the card or the entry, so that the check of the kind sees only
// the members it lists. Left in, it would be refused as unknown.
QJsonObject WithoutFirst(QJsonObject body, const char *first)
{
    body.remove(QLatin1String(first));
    return body;
}

} // namespace

// Answers the details, delete, create and update of all entry kinds, with the differences taken
// from the kind's table row. Create and update share their second half: the entry is put together
// in a copy, and nothing is held until its checks have passed.
TSandboxReply TBdoSandbox::RegisterEntryAnswer(const TSandboxRequest &request, int kindIndex, const QString &action,
                                               const QPair<QString, QString> &party)
{
    const TEntryKind &kind = EntryKinds()[kindIndex];
    const QString cardKey = CardKeyOf(kind);
    // The entry the request names, of this kind and of the token's place.
    const auto heldEntry = [&](const QString &id, TSandboxReply &refusal) -> QJsonObject * {
        // Either returns the held entry and leaves `refusal` alone, or returns null and fills it,
        // so callers may use `refusal` only after a null. The pointer leads into the map and must
        // not be used after an entry was added or removed.
        const auto held = m_registerEntries.find(id);
        if (held == m_registerEntries.end() ||
            held->value(QStringLiteral("__kind")).toString() != QLatin1String(kind.name)) {
            refusal = SandboxTextReply(404, "Nie znaleziono wpisu o podanym identyfikatorze");
            return nullptr;
        }
        // The place is not kept with the entry but found through its card, by way of the group
        // card for KEZSEiE.
        if (RegisterCardPlace(held->value(cardKey).toString()) != party.first) {
            refusal = SandboxTextReply(403, "Brak uprawnień do wpisu");
            return nullptr;
        }
        return &*held;
    };
    TSandboxReply refusal;
    if (action == QLatin1String("details")) {
        const QJsonObject *held = heldEntry(request.Query(DetailsQueryOf(kind)), refusal);
        return held ? SandboxJsonReply(QJsonDocument(Shown(*held, kind.detailKeys))) : refusal;
    }
    if (!request.BodyIsValidJson() || request.Json().isEmpty())
        return SandboxTextReply(400, "Nieprawidłowy format danych");
    QJsonObject body = request.Json();
    if (action == QLatin1String("delete")) {
        if (auto check = CheckExactly(body, {{kind.deleteMember, 's'}}))
            return *check;
        body = Spelt(body, {{kind.deleteMember, 's'}});
        if (!heldEntry(body.value(QLatin1String(kind.deleteMember)).toString(), refusal))
            return refusal;
        // Map and order are cleared together. An id left in the order would be looked up by the
        // list answer with operator[], which puts an empty entry into the map for a missing key.
        m_registerEntries.remove(body.value(QLatin1String(kind.deleteMember)).toString());
        m_registerEntryOrder.removeAll(body.value(QLatin1String(kind.deleteMember)).toString());
        return SandboxNoContent();
    }
    const bool update = action == QLatin1String("update");
    // An update names the entry, a create the card it goes to. The rest of the body has the same
    // shape for both.
    const char *first = update ? kind.updateMember : kind.cardMember;
    if (auto check = CheckNamedOnce(body))
        return *check;
    // Only the first member is respelt here. The others keep the body's spelling, as the kind's
    // check reads them in either case and DetailsKeyOf settles the spelling later.
    body = Spelt(body, {{first, 's'}});
    if (auto check = SandboxCheckMembers(body, {{first, 's'}}))
        return *check;
    const QJsonObject rest = WithoutFirst(body, first);
    QJsonObject entry;
    if (update) {
        const QJsonObject *held = heldEntry(body.value(QLatin1String(first)).toString(), refusal);
        if (!held)
            return refusal;
        // A copy of the held entry is the starting point, so members the body does not send keep
        // their values, the date of making and the user among them.
        entry = *held;
    } else {
        const QString card = body.value(QLatin1String(first)).toString();
        // For an unknown card this is empty, which would also fail the test of the place. `known`
        // is asked first so that such a card gets 404 and not 403.
        const QString place = RegisterCardPlace(card);
        // A KEZSEiE entry hangs on a group card, the others on their card.
        const bool known =
            kind.card == QLatin1String("kezs")
                ? m_groupCards.contains(card)
                : m_registerCards.value(card).value(QStringLiteral("__kind")).toString() == QLatin1String(kind.card);
        if (!known)
            return SandboxTextReply(404, "Nie znaleziono karty o podanym identyfikatorze");
        if (place != party.first)
            return SandboxTextReply(403, "Brak uprawnień do karty");
        entry[cardKey] = card;
        entry[QStringLiteral("createdByUser")] = SandboxUser();
        entry[QStringLiteral("createdByUserId")] = SandboxUser();
        entry[QStringLiteral("createdAt")] = SandboxNow();
        // What no body of these kinds carries: the date of the record.
        entry[QStringLiteral("receiveDate")] = SandboxNow();
        // These dates are only a start: the loop over the body runs later, so a
        // wasteCollectionDate that a KEO collection or transfer sends replaces this one. An update
        // does not come through here and keeps the earlier dates.
        entry[QStringLiteral("wasteCollectionDate")] = SandboxNow();
        if (kind.card == QLatin1String("keok"))
            entry[QStringLiteral("keokCardNumber")] = m_registerCards.value(card).value(QStringLiteral("cardNumber"));
    }
    // Comes after the tests of the card or entry, so a request for an unknown or foreign one is
    // answered 404 or 403 even if its other members are wrong.
    if (auto check = kind.check(rest, update))
        return *check;
    // Each member goes through two steps: its name is brought to the held spelling, then its value
    // is converted by that name. For KeokTransferred a receivedWasteMass is thus held as
    // transferredWasteMass.
    for (auto it = rest.constBegin(); it != rest.constEnd(); ++it) {
        const QString key = DetailsKeyOf(kind, it.key());
        entry[key] = HeldValue(key, it.value());
    }
    // Worked out anew on each create and update from the ids the entry now has, so a changed kpoId
    // brings its own number with it. Without an id the number is the empty text.
    entry[QStringLiteral("kpoCardNumber")] = CardNumberOf(entry.value(QStringLiteral("kpoId")).toString());
    entry[QStringLiteral("kpokCardNumber")] = CardNumberOf(entry.value(QStringLiteral("kpokId")).toString());
    // For an update the copied entry still contains its id, so the same record is written again at
    // the same position. A create has none and gets one, which is why the id returned here is used
    // below.
    const QString id = HoldRegisterEntry(QString::fromLatin1(kind.name), entry);
    // BDO's description answers an update 200 with an object.
    if (update)
        return SandboxJsonReply(QJsonDocument(QJsonObject{}));
    // BDO answers with the entry it made.
    return SandboxJsonReply(QJsonDocument(Shown(m_registerEntries.value(id), kind.detailKeys)));
}

// Answers a list in four steps: read card, column and page from the query or the body, check
// rights, gather and sort the entries, then put the sums and one page into the reply. After the
// reading both sorts of request run through the same code.
TSandboxReply TBdoSandbox::RegisterListAnswer(const TSandboxRequest &request, int listIndex,
                                              const QPair<QString, QString> &party)
{
    const TEntryList &list = EntryLists()[listIndex];
    const TEntryKind &kind = EntryKinds()[EntryKindIndex(QString::fromLatin1(list.kind))];
    QString card;
    QString column;
    bool ascending = true;
    int index = 0;
    int size = 0;
    if (list.byQuery) {
        card = request.Query(QStringLiteral("KezsEquipmentGroupCardId"));
        column = request.Query(QStringLiteral("PaginationParameters.Order.OrderColumn"));
        // Only the exact text "false" turns the order round; a missing or any other value means
        // ascending.
        ascending = request.Query(QStringLiteral("PaginationParameters.Order.IsAscending")) != QLatin1String("false");
        bool indexRead = false;
        bool sizeRead = false;
        index = request.Query(QStringLiteral("PaginationParameters.Page.Index")).toInt(&indexRead);
        size = request.Query(QStringLiteral("PaginationParameters.Page.Size")).toInt(&sizeRead);
        // Pages count from 1 and hold at most 50. The read flags are tested because toInt gives 0
        // for a missing or unreadable value, without a word about why.
        if (!indexRead || !sizeRead || index < 1 || size < 1 || size > 50)
            return SandboxTextReply(400, "Nieprawidłowe parametry stronicowania");
        if (!m_groupCards.contains(card))
            return SandboxTextReply(404, "Nie znaleziono karty o podanym identyfikatorze");
    } else {
        if (!request.BodyIsValidJson())
            return SandboxTextReply(400, "Nieprawidłowy format danych");
        // Respelt first, because the objects inside are fetched below by their exact names; a
        // paging sent with other capitals would otherwise look empty.
        const QJsonObject body = SpeltPaging(request.Json());
        const char *cardMember = kind.card == QLatin1String("keo") ? "keoId" : "keokId";
        if (auto check = CheckExactly(body, {{"paginationParameters", 'o'}, {cardMember, 's'}}))
            return *check;
        const QJsonObject paging = body.value(QStringLiteral("paginationParameters")).toObject();
        if (auto check = CheckExactly(paging, {{"order", 'o'}, {"page", 'o'}}))
            return *check;
        const QJsonObject order = paging.value(QStringLiteral("order")).toObject();
        if (auto check = CheckExactly(order, {{"isAscending", 'b'}, {"orderColumn", 's'}}))
            return *check;
        // Each level is checked on its own, as CheckExactly looks only at the members of the
        // object it is given. Not until all have passed are index and size read out of them.
        if (auto check = CheckExactly(paging.value(QStringLiteral("page")).toObject(), {{"index", 'I'}, {"size", 'I'}}))
            return *check;
        if (const auto refusal = SandboxPageRequest(body, index, size))
            return *refusal;
        card = Member(body, cardMember).toString();
        column = order.value(QStringLiteral("orderColumn")).toString();
        ascending = order.value(QStringLiteral("isAscending")).toBool();
        // Also refuses an existing card of another kind: a KEOK card cannot be listed through a
        // KEO path.
        if (m_registerCards.value(card).value(QStringLiteral("__kind")).toString() != QLatin1String(kind.card))
            return SandboxTextReply(404, "Nie znaleziono karty o podanym identyfikatorze");
    }
    if (RegisterCardPlace(card) != party.first)
        return SandboxTextReply(403, "Brak uprawnień do karty");
    // The name has to match exactly. The iterator points into the static table, so the sort below
    // can go on using it.
    const auto sortKey = std::find_if(list.order.cbegin(), list.order.cend(),
                                      [&](const QPair<QString, QString> &named) { return named.first == column; });
    if (sortKey == list.order.cend())
        return SandboxTextReply(400, "Nieprawidłowa kolumna sortowania");
    const QString cardKey = CardKeyOf(kind);
    QList<QJsonObject> entries;
    // Walks the order and not the map, so the entries start out in the order they were made or
    // moved to. The card is compared by the member for its kind, a group card for KEZSEiE.
    for (const QString &id : m_registerEntryOrder) {
        const QJsonObject &entry = m_registerEntries[id];
        if (entry.value(QStringLiteral("__kind")).toString() == QLatin1String(list.kind) &&
            entry.value(cardKey).toString() == card && (!list.holds || list.holds(entry)))
            entries << entry;
    }
    // Stable, so entries with equal values keep their order. Descending swaps the two sides
    // instead of reversing the result, which keeps that true both ways: A 5, B 5, C 7 give C, A,
    // B.
    std::stable_sort(entries.begin(), entries.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        const QJsonValue left = a.value(sortKey->second);
        const QJsonValue right = b.value(sortKey->second);
        return ascending ? SortsBefore(left, right) : SortsBefore(right, left);
    });
    // Taken over all entries found, before the page is cut out, and used as the reply itself; the
    // page is then added beside the sums.
    QJsonObject reply = list.sums(entries);
    reply.insert(QLatin1String(list.container), SandboxPageObject(entries, index, size, [&](const QJsonObject &entry) {
                     return Shown(entry, list.itemKeys, list.itemAliases);
                 }));
    return SandboxJsonReply(QJsonDocument(reply));
}
