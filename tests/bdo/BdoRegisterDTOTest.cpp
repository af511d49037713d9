/*
 * Feeds sample BDO replies through the JSON parsers and the DTO converters and checks the register
 * cards and entries that come out. Builder functions return a complete reply as a QJsonObject; a
 * test copies one, changes or removes members, wraps it with Json, parses it into a DTO and
 * converts that into a BDO copy. The conversions look up waste codes, processes, countries,
 * communes and the current period in global state, which the fixture fills before a test and
 * resets after it. A needed member that is absent is expected to raise EBdoReplyError, while a
 * member that is present but unreadable raises EConvertError. The remaining checks cover the way
 * codes in both directions and the waste code lookup after the catalogue has changed.
 */
#include "AppErrors.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKezDTOUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A reply's object as the requests read it.
TBdoJsonNode Json(const QJsonObject &object)
{
    return TBdoJsonNode::FromObject(object);
}

// ================================================================ replies as BDO sends them

QJsonObject KeoCard()
{
    // The waste code id is a JSON number here and a text in KeokCard, so the two card builders
    // together cover both forms a reply may use. The line feed in the description is deliberate
    // too: the cards test expects it stored as a carriage return and a line feed.
    return {{"keoId", "keo-1"},
            {"wasteCodeId", 150101},
            {"cardNumber", "12/2026/KEO"},
            {"createdByUserId", "Jan Nowak"},
            {"isWasteGenerating", true},
            {"isWasteCollecting", false},
            {"isSalvage", true},
            {"isNeutralization", false},
            {"year", 2026},
            {"wasteMass", 12.5},
            {"canBeDeleted", true},
            {"wasteCodeExtended", true},
            {"wasteCodeExtendedDescription", "opis\nex"},
            {"hazardousWasteReclassification", false},
            {"hazardousWasteReclassificationDescription", ""}};
}

// The waste code id, the mass and canBeEdited are texts here ("200301", "2.75", "True"), and the
// converted card is expected to hold the same values as real JSON numbers and booleans would give.
QJsonObject KeokCard()
{
    return {{"keokId", "keok-1"},
            {"eupId", "eup-1"},
            {"wasteCodeId", "200301"},
            {"wasteCode", "20 03 01"},
            {"wasteCodeName", "Niesegregowane"},
            {"cardNumber", "3/2026/KEOK"},
            {"wasteOriginTerytId", ""},
            {"wasteOriginAddressHtml", ""},
            {"wasteOriginAddressFormatted", ""},
            {"isWasteReceive", true},
            {"isWasteCollecting", true},
            {"isSalvage", false},
            {"isNeutralization", true},
            {"year", 2026},
            {"initialWasteMass", "2.75"},
            {"canBeEdited", "True"},
            {"wasteCodeExtended", false},
            {"wasteCodeExtendedDescription", ""},
            {"hazardousWasteReclassification", false},
            {"hazardousWasteReclassificationDescription", ""}};
}

// Passing QJsonValue::Undefined leaves the group list out of the card, while QJsonValue::Null puts
// a null member in. The tests need both, because a reply without the list and a reply with an
// empty one are different inputs for the parser.
QJsonObject KezCard(const QJsonValue &groups)
{
    QJsonObject card{{"kezsId", "kezs-1"},
                     {"wasteCodeId", 160214},
                     {"cardNumber", "1/2026/KEZS"},
                     {"createdByUserId", "Jan Nowak"},
                     {"isWasteGenerating", false},
                     {"isWasteCollecting", true},
                     {"isSalvage", true},
                     {"isNeutralization", false},
                     {"year", 2026},
                     {"wasteCodeExtended", false},
                     {"wasteCodeExtendedDescription", ""},
                     {"hazardousWasteReclassification", false},
                     {"hazardousWasteReclassificationDescription", ""}};
    // The guard spells out that an undefined list means no member at all; inserting an undefined
    // value into a QJsonObject would not add the key either.
    if (!groups.isUndefined())
        card.insert("kezsEquipmentGroupCard", groups);
    return card;
}

// The arguments come as group number, then card id, the reverse of the order in the object. Both
// are strings, so swapping them at a call compiles and shows up as wrong group slots.
QJsonObject Group(const QString &groupId, const QString &cardId)
{
    return {{"kezsEquipmentGroupCardId", cardId}, {"kezsEquipmentGroupId", groupId}, {"stockMass", 0}};
}

// The abroad and export members, all of them empty or false.
QJsonObject WithAbroad(QJsonObject entry)
{
    // insert replaces a member that already exists, so a test that wants an export has to set
    // these keys after this call, as exportTo does on the finished entry.
    for (const char *key : {"countryId", "locality", "street", "buildingNumber", "localNumber", "postalCode"})
        entry.insert(key, QJsonValue::Null);
    for (const char *key : {"isRoadTransport", "isRailwayTransport", "isMaritimeTransport", "isAirTransport",
                            "isInlandWaterTransport", "processR", "processD", "isRecycle"})
        entry.insert(key, false);
    // A null process has to convert without an error: the domestic KEO entry built on this is
    // expected to have processing_type -1. A text such as "R3" in the treated entry fails instead.
    entry.insert("wasteProcessId", QJsonValue::Null);
    return entry;
}

// The two dates differ on purpose, transport on 4 March and collection on 2 March, so that the
// date of the converted entry shows which member it was taken from.
QJsonObject KeoGiven()
{
    return WithAbroad({{"keoForwardedId", "fwd-1"},
                       {"keoId", "keo-1"},
                       {"kpoId", "kpo-1"},
                       {"kpokId", ""},
                       {"transportDate", "2026-03-04T00:00:00"},
                       {"kpoCardNumber", "KPO/1/2026"},
                       {"kpokCardNumber", ""},
                       {"transferWay", "BASED_ON_KPO_CARD"},
                       {"wasteCollectionDate", "2026-03-02T00:00:00"},
                       {"wasteMass", 1.5},
                       {"additionalInfo", "a\nb"}});
}

// processR is true in this sample and stays so when a test puts in process 3812, yet that case
// expects a disposal. The process kind therefore has to follow from wasteProcessId and not from
// the processR and processD flags.
QJsonObject KeoTreated()
{
    return {{"keoTreatedId", "trt-1"},
            {"keoId", "keo-1"},
            {"installationName", "Sortownia"},
            {"treatedWasteMass", "4.25"},
            {"pcbContent", ""},
            {"processR", true},
            {"processD", false},
            {"wasteProcessId", 3811},
            {"isRecycle", false},
            {"isFillingUpDisadvantagedAreas", false},
            {"isPreparationForReUse", false},
            {"isAnotherRecoveryProcess", false},
            {"isNeutralization", false},
            {"wasteRecycleTime", "2026-05-06T10:11:12"},
            {"lossOfWasteStatus", true},
            {"massInTonnes", 0.5},
            {"type", "kompost"}};
}

// The address and the country are filled whatever collection way a test sets afterwards. An abroad
// part is expected for IMPORT and for none of the other ways tried, so the way decides and not the
// presence of an address.
QJsonObject KeoCollected()
{
    return {{"keoCollectedId", "col-1"},
            {"keoId", "keo-1"},
            {"kpoId", ""},
            {"kpokId", "kpok-1"},
            {"collectedDate", "2026-02-01T00:00:00"},
            {"collectedMass", 3},
            {"collectionWay", "IMPORT"},
            {"countryId", 3546},
            {"locality", "Wiedeń"},
            {"street", "Ring"},
            {"buildingNumber", "1"},
            {"localNumber", "2"},
            {"postalCode", "1010"},
            {"additionalInfo", ""},
            {"installationName", "Plac"},
            {"kpoCardNumber", "KPO/9/2026"},
            {"kpokCardNumber", "KPOK/7/2026"}};
}

// The two masses have different values and different forms, a number and a text, so a mix-up
// between them would be seen. The commune code is the one that the fixture's place lookup knows.
QJsonObject KeoProduced()
{
    return {{"keoGeneratedId", "gen-1"},
            {"keoId", "keo-1"},
            {"installationName", "Linia 2"},
            {"wasteMassInstallation", 1.25},
            {"wasteMassExcludingInstallation", "0.5"},
            {"wasteFromServices", true},
            {"communeId", "1465011"},
            {"manufactureDate", "2026-01-31T00:00:00"}};
}

// With both card ids empty and transferAbroad false this entry converts to given_type 0. The way
// of a KEOK transfer is worked out from these three members, unlike KEO, where transferWay names
// it.
QJsonObject KeokGiven()
{
    QJsonObject entry = WithAbroad({{"keokTransferredId", "tr-1"},
                                    {"keokId", "keok-1"},
                                    {"kpokId", ""},
                                    {"kpoId", ""},
                                    {"kpokCardNumber", ""},
                                    {"kpoCardNumber", ""},
                                    {"additionalInfo", ""},
                                    {"transferredWasteMass", 7.5},
                                    {"wasteCollectionDate", "2026-04-01T00:00:00"},
                                    {"transportDate", "2026-04-03T00:00:00"},
                                    {"isEntryBasedOnEmergencyModeKpo", false},
                                    {"isEntryBasedOnEmergencyModeKpok", false},
                                    {"transferAbroad", false},
                                    {"transferToNaturalPersons", false},
                                    {"ownerExemptFromRecords", false}});
    return entry;
}

// massInTonnes and type are null because nothing lost its waste status; the conversion is expected
// to read the null mass as 0.
QJsonObject KeokProcessed()
{
    return {{"keokProcessedId", "prc-1"},
            {"keokId", "keok-1"},
            {"installationName", "Kompostownia"},
            {"processedWasteMass", 2},
            {"pcbContent", ""},
            {"wasteProcessId", "3812"},
            {"isRecycle", false},
            {"isFillingUpDisadvantagedAreas", false},
            {"isPreparationForReuse", true},
            {"isAnotherRecoveryProcess", false},
            {"isNeutralization", false},
            {"wasteRecycleTime", "2026-06-01T00:00:00"},
            {"lossOfWasteStatus", false},
            {"massInTonnes", QJsonValue::Null},
            {"type", QJsonValue::Null}};
}

// The four kind flags isHandedOver, isUsed, isRecycled and isRecycledParts are false, so a test
// picks the kind by setting them. The masses are numbered like the kinds: 1 handed over, 2 used, 3
// recycled, 4 recycled parts. isRecycling is a separate member and, although true, does not make
// the entry a recycled one.
QJsonObject KezManaged()
{
    return {{"kezsEquipmentManagementId", "mng-1"},
            {"kezsEquipmentGroupCardId", "grp-3"},
            {"createdByUserId", "u"},
            {"createdAt", "2026-01-01T00:00:00"},
            {"isHandedOver", false},
            {"isUsed", false},
            {"isRecycled", false},
            {"kpoId", "kpo-2"},
            {"kpokId", ""},
            {"isEntryBasedOnKpo", true},
            {"isEntryBasedOnKpok", false},
            {"kpoHandoverDate", "2026-02-02T00:00:00"},
            {"handedOverEquipmentMass", 1},
            {"recycledEquipmentMass", 3},
            {"usedEquipmentMass", 2},
            {"additionalInformation", "uwagi"},
            {"installationName", QString(300, QLatin1Char('x'))},
            {"creationDate", "2026-02-03T00:00:00"},
            {"recycleDate", "2026-02-04T00:00:00"},
            {"createdByUser", "u"},
            {"kpoCardNumber", "KPO/2"},
            {"kpokCardNumber", ""},
            {"wasteProcessId", 3805},
            {"isRecycling", true},
            {"isRecycledParts", false},
            {"recycledPartsEquipmentMass", 4}};
}

// Both card ids are filled while both isEntryBasedOn flags are false. Such an entry is expected to
// get collected_type 0, so the basis comes from the flags and not from the ids.
QJsonObject KezCollected()
{
    return {{"kezsEquipmentCollectingEntryId", "clt-1"},
            {"kezsEquipmentGroupCardId", "grp-1"},
            {"kpoId", "kpo-3"},
            {"kpokId", "kpok-3"},
            {"receivedFromUser", true},
            {"isEquipmentOwnerExemptFromRecord", false},
            {"isImportToRp", false},
            {"isEntryBasedOnKpo", false},
            {"isEntryBasedOnKpok", false},
            {"receivedDate", "2026-07-01T00:00:00"},
            {"receivedEquipmentMass", 0.75},
            {"countryId", QJsonValue::Null},
            {"locality", ""},
            {"street", ""},
            {"postalCode", ""},
            {"buildingNumber", ""},
            {"localNumber", ""},
            {"additionalInformation", ""},
            {"country", ""},
            {"createdByUser", "u"},
            {"kpoCardNumber", "KPO/3"},
            {"kpokCardNumber", "KPOK/3"}};
}

// The catalogues, the current period and the place hook are shared by the whole process. Whatever
// SetUp puts there TearDown has to take out again, or a later test would find duplicate codes and
// a period that is not its own.
class BdoRegisterDTOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the catalogue test expects 150101 at index 0 and 200301 at index 1.
        // New codes for other tests belong at the end of this list.
        for (const int bdoId : {150101, 200301, 160214}) {
            auto code = std::make_shared<TWasteCode>();
            // The size is read before the push, so an empty catalogue gives the codes the ids 1, 2
            // and 3.
            code->Id = int(CachedWasteCodeList().size()) + 1;
            code->bdo_id = bdoId;
            CachedWasteCodeList().push_back(code);
        }
        // The processes and the country with the ids BDO's dictionaries gave
        // them: R1 .. R13 3799 .. 3811, D1 .. D15 3812 .. 3826.
        for (int id = 4101; id <= 4113; ++id) {
            auto method = std::make_shared<TRecyclingMethod>();
            method->Id = id;
            // 4101 becomes 3799 and 4113 becomes 3811. The program's own id differs from BDO's, so
            // an expected 4113 proves that the lookup compared bdo_id and returned the right
            // method.
            method->bdo_id = id - 302;
            CachedRecyclingMethodList().push_back(method);
        }
        for (int id = 4201; id <= 4215; ++id) {
            auto method = std::make_shared<TDisposalMethod>();
            method->Id = id;
            // 4201 becomes 3812 and 4215 becomes 3826. The range starts directly after the last
            // recovery process, which makes 3811 and 3812 the pair that shows a boundary off by
            // one.
            method->bdo_id = id - 389;
            CachedDisposalMethodList().push_back(method);
        }
        auto austria = std::make_shared<TBdoCountry>();
        // Unlike the processes, the country carries the same number as its own id and as its BDO
        // id, so the tests expect 3546 on both sides of the conversion.
        austria->Id = 3546;
        austria->name = QStringLiteral("Austria");
        austria->bdo_id = 3546;
        CachedList<TBdoCountry>(clkBdoCountries).push_back(austria);
        period = std::make_shared<TPeriod>();
        period->Id = 9;
        // The context and the fixture hold the same period object. The cards test compares the
        // pointers, so a converted card has to refer to this very object and not to an equal one.
        WorkingContext().CurrentPeriod = period;
        // Place lookups by TERYT code go to this lambda during a test. It captures the fixture,
        // which is why TearDown must replace it before the fixture object is destroyed.
        KpoPlaceByTerytHook() = [this](const QString &teryt) {
            // The code is noted before it is judged, so a lookup with an empty or unknown code
            // leaves a trace as well. The tests use this to tell "asked and found nothing" from
            // "not asked".
            asked << teryt;
            TKpoPlace place;
            // A code other than this one gets an empty place, whose commune, poviat and voivodship
            // are null.
            if (teryt == QLatin1String("1465011")) {
                place.commune = std::make_shared<TCommune>();
                place.commune->teryt = teryt;
                place.poviat = std::make_shared<TPoviat>();
                place.voivodship = std::make_shared<TVoivodship>();
            }
            return place;
        };
    }
    void TearDown() override
    {
        CachedWasteCodeList().clear();
        CachedRecyclingMethodList().clear();
        CachedDisposalMethodList().clear();
        ClearCachedList(clkBdoCountries);
        WorkingContext().CurrentPeriod = nullptr;
        // The hook outlives the test, so it gets a function that captures nothing. With the one
        // from SetUp left in place, a later lookup would write into the list of a fixture that no
        // longer exists.
        KpoPlaceByTerytHook() = [](const QString &) { return TKpoPlace(); };
    }

    // A null code yields 0, so a waste code that was not found fails the comparison with a
    // readable number instead of stopping the test run.
    static int WasteCodeBdoId(const TWasteCodePtr &code) { return code ? code->bdo_id : 0; }

    // Kept so that a test can compare it with the period of a converted card.
    TPeriodPtr period;
    // The TERYT codes looked up so far, in the order of the calls. A test that converts several
    // records clears the list itself before it checks a later one.
    QStringList asked;
};

} // namespace

// ================================================================ missing members

TEST_F(BdoRegisterDTOTest, OnlyTheMembersARecordNeedsAreRequiredAndNamedWhenMissing)
{
    // Each parser with an object holding all its members. A card needs every
    // member; an entry only its id, its mass and the date it keys on: each
    // of those left out fails with its name and nothing is made, any other
    // left out is made with its default, and the entry of only what it needs
    // converts into its BDO copy.
    const auto keep = [](const QJsonObject &object, const QStringList &keys) {
        // A name that the object lacks yields an undefined value, which is not inserted. A
        // mistyped name in a needed list therefore surfaces as a record that cannot be parsed.
        QJsonObject kept;
        for (const QString &key : keys)
            kept.insert(key, object.value(key));
        return kept;
    };
    const struct
    {
        const char *name;
        QJsonObject object;
        // True when a non-null pointer came out. The card rows stop at the DTO, whereas the entry
        // rows also run the conversion, so the default of a member left out has to be acceptable
        // to the converter too.
        std::function<bool(const QJsonObject &)> parse;
        // Empty: every member.
        QStringList needed;
    } parsers[] = {
        {"KEO card", KeoCard(), [](const QJsonObject &o) { return bool(KeoCardDtoFromJson(Json(o))); }, {}},
        {"KEOK card", KeokCard(), [](const QJsonObject &o) { return bool(KeokCardDtoFromJson(Json(o))); }, {}},
        {"KEZSEiE card",
         KezCard(QJsonValue::Undefined),
         [](const QJsonObject &o) { return bool(KezCardDtoFromJson(Json(o))); },
         {}},
        {"KEO forwarded",
         KeoGiven(),
         [](const QJsonObject &o) { return bool(BdoKeoGivenEntryFromDto(*KeoGivenEntryDtoFromJson(Json(o)))); },
         {"keoForwardedId", "wasteMass"}},
        {"KEO treated",
         KeoTreated(),
         [](const QJsonObject &o) {
             return bool(BdoKeoProcessingEntryFromDto(*KeoProcessingEntryDtoFromJson(Json(o))));
         },
         {"keoTreatedId", "treatedWasteMass"}},
        {"KEO collected",
         KeoCollected(),
         [](const QJsonObject &o) { return bool(BdoKeoCollectedEntryFromDto(*KeoCollectedEntryDtoFromJson(Json(o)))); },
         {"keoCollectedId", "collectedDate", "collectedMass"}},
        {"KEO generated",
         KeoProduced(),
         [](const QJsonObject &o) { return bool(BdoKeoProducedEntryFromDto(*KeoProducedEntryDtoFromJson(Json(o)))); },
         {"keoGeneratedId", "manufactureDate"}},
        {"KEOK transferred",
         KeokGiven(),
         [](const QJsonObject &o) { return bool(BdoKeokGivenEntryFromDto(*KeokGivenEntryDtoFromJson(Json(o)))); },
         {"keokTransferredId", "transferredWasteMass"}},
        {"KEOK processed",
         KeokProcessed(),
         [](const QJsonObject &o) {
             return bool(BdoKeokProcessingEntryFromDto(*KeokProcessingEntryDtoFromJson(Json(o))));
         },
         {"keokProcessedId", "processedWasteMass"}},
        {"KEZSEiE management",
         KezManaged(),
         [](const QJsonObject &o) { return bool(BdoKezManagedEntryFromDto(*KezManagedEntryDtoFromJson(Json(o)))); },
         {"kezsEquipmentManagementId"}},
        {"KEZSEiE collecting",
         KezCollected(),
         [](const QJsonObject &o) { return bool(BdoKezCollectedEntryFromDto(*KezCollectedEntryDtoFromJson(Json(o)))); },
         {"kezsEquipmentCollectingEntryId", "receivedDate", "receivedEquipmentMass"}},
    };
    for (const auto &p : parsers) {
        SCOPED_TRACE(p.name);
        // The complete object is tried first. Without this, a sample that is refused for some
        // other reason would look like a correct refusal in the loop below.
        EXPECT_TRUE(p.parse(p.object));
        // For cards the needed members are the keys of the sample itself. KezCard is built here
        // without its group list, so that list is not among them; the parser accepts a card
        // without it.
        const QStringList needed = p.needed.isEmpty() ? p.object.keys() : p.needed;
        for (const QString &key : p.object.keys()) {
            // The KEO collected entry's KPO card number is no member BDO sends.
            if (key == QLatin1String("kpoCardNumber") && QLatin1String(p.name) == QLatin1String("KEO collected"))
                continue;
            // A fresh copy for each key, so that exactly one member is absent at a time and the
            // error can name just that one.
            QJsonObject lacking = p.object;
            lacking.remove(key);
            bool made = true;
            // EBdoReplyError is the one refusal accepted here. Another exception type, for
            // instance a conversion error caused by a bad default, leaves the test body and fails
            // the test.
            try {
                made = p.parse(lacking);
            } catch (const EBdoReplyError &error) {
                EXPECT_EQ(error.Message(), QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"%1\".").arg(key));
                made = false;
            }
            // For "KEO forwarded", removing transportDate must still make an entry, as it is not
            // in the needed list, while removing wasteMass must fail with a message that names
            // wasteMass.
            EXPECT_EQ(made, !needed.contains(key)) << key.toStdString();
        }
        // Cards are passed over because their reduced object would equal the full one, which was
        // parsed at the start of this round.
        if (!p.needed.isEmpty())
            EXPECT_TRUE(p.parse(keep(p.object, p.needed))) << "only the members needed";
    }
}

// ================================================================ cards

TEST_F(BdoRegisterDTOTest, CardsConvertIntoTheMirrorsOfTheCurrentPeriod)
{
    const TBdoKeoPtr keo = BdoKeoFromDto(*KeoCardDtoFromJson(Json(KeoCard())));
    EXPECT_EQ(keo->bdo_id, QStringLiteral("keo-1"));
    EXPECT_EQ(WasteCodeBdoId(keo->wastecode), 150101);
    EXPECT_EQ(keo->number.text(), QStringLiteral("12/2026/KEO"));
    EXPECT_EQ(keo->created_by, QStringLiteral("Jan Nowak"));
    EXPECT_TRUE(keo->produce);
    EXPECT_FALSE(keo->collect);
    EXPECT_TRUE(keo->recycle);
    EXPECT_FALSE(keo->dispose);
    EXPECT_DOUBLE_EQ(keo->mass, 12.5);
    EXPECT_TRUE(keo->can_be_deleted);
    EXPECT_TRUE(keo->is_ex);
    // The sample's line feed becomes a carriage return and a line feed, so a description compared
    // with the text BDO sent would not match byte for byte.
    EXPECT_EQ(keo->ex_description, QStringLiteral("opis\r\nex"));
    EXPECT_EQ(keo->period, period);

    // An empty TERYT code is asked for all the same and names no commune.
    const TBdoKeokPtr keok = BdoKeokFromDto(*KeokCardDtoFromJson(Json(KeokCard())));
    // The list holds a single empty code although the KEO card was converted before. It thus also
    // shows that a KEO card asks for no place.
    EXPECT_EQ(asked, QStringList{QString()});
    EXPECT_EQ(keok->commune, nullptr);
    EXPECT_EQ(WasteCodeBdoId(keok->wastecode), 200301);
    EXPECT_TRUE(keok->community);
    EXPECT_TRUE(keok->dispose);
    EXPECT_DOUBLE_EQ(keok->mass, 2.75);
    // The KEOK sample has no canBeDeleted, just canBeEdited as the text "True", and the converted
    // card is still expected to be deletable.
    EXPECT_TRUE(keok->can_be_deleted);
    // The same card with the code known to the place lookup, to show that the commune found there
    // reaches the converted card.
    QJsonObject withCommune = KeokCard();
    withCommune["wasteOriginTerytId"] = "1465011";
    EXPECT_EQ(BdoKeokFromDto(*KeokCardDtoFromJson(Json(withCommune)))->commune->teryt.text(),
              QStringLiteral("1465011"));

    // The number keeps its first 100 characters; a waste code id that is no
    // whole number fails the card.
    QJsonObject longNumber = KeoCard();
    // 120 digits go in and 100 remain. An overlong number is cut and does not fail the card.
    longNumber["cardNumber"] = QString(120, QLatin1Char('7'));
    EXPECT_EQ(BdoKeoFromDto(*KeoCardDtoFromJson(Json(longNumber)))->number.size(), 100);
    QJsonObject noCode = KeoCard();
    // The member is present, so the parser does not report it as missing. The null is refused as a
    // value that cannot be converted, hence EConvertError and not EBdoReplyError.
    noCode["wasteCodeId"] = QJsonValue::Null;
    EXPECT_THROW(BdoKeoFromDto(*KeoCardDtoFromJson(Json(noCode))), EConvertError);
}

// Slot i of bdo_id_group holds the id of the group card for group i + 1. Group cards are taken in
// list order, so when two name the same group the later id replaces the earlier one.
TEST_F(BdoRegisterDTOTest, KezsGroupCardsFillTheGroupsOneToSix)
{
    const QJsonArray groups{Group("1", "g-1"),     Group("3x", "g-3x"), Group("7", "g-7"), Group("", "g-empty"),
                            Group("abc", "g-abc"), Group("6", "g-6"),   Group("3", "g-3")};
    const struct
    {
        const char *name;
        QJsonValue list;
        // Expected ids by slot, index 0 for group 1 up to index 5 for group 6. Empty braces give
        // six empty strings, the result for a card whose list is absent, null or of the wrong
        // type; none of these is an error.
        std::array<QString, 6> ids;
    } cases[] = {
        // "3x" counts as 3 and a later group card of 3 wins; 7, "" and "abc" fill nothing.
        {"groups", groups, {"g-1", "", "g-3", "", "", "g-6"}},
        {"no list", QJsonValue::Undefined, {}},
        {"null list", QJsonValue::Null, {}},
        {"not a list", QJsonObject{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto dto = KezCardDtoFromJson(Json(KezCard(c.list)));
        const TBdoKezPtr card = BdoKezFromDto(*dto);
        for (int group = 0; group < 6; ++group)
            EXPECT_EQ(card->bdo_id_group[size_t(group)], c.ids[size_t(group)]) << group + 1;
        // The array has a seventh slot, and the first case contains a group card numbered 7. It
        // must not land there: filling stops at group 6.
        EXPECT_TRUE(card->bdo_id_group[6].isEmpty());
        // The card reply does not say: never deletable.
        EXPECT_FALSE(card->can_be_deleted);
        EXPECT_EQ(card->number.text(), QStringLiteral("1/2026/KEZS"));
        EXPECT_TRUE(card->collect && card->recycle);
    }
    // The number is made of the leading digits, and a text that does not start with one gives 0.
    // The value 12 comes back whole, so the limit to groups 1 to 6 is applied where the slots are
    // filled and not in this function.
    EXPECT_EQ(KezGroupNumber(QStringLiteral("3x")), 3);
    EXPECT_EQ(KezGroupNumber(QStringLiteral("12")), 12);
    EXPECT_EQ(KezGroupNumber(QStringLiteral("x3")), 0);
}

// ================================================================ KEO and KEOK entries

TEST_F(BdoRegisterDTOTest, ForwardedAndTransferredEntriesTakeTheirWayDateAndAbroadPart)
{
    // Starts from a fresh domestic entry for each call, lets the caller change it and runs the
    // whole way from JSON to the converted entry, so the cases below do not influence one another.
    const auto keo = [](const std::function<void(QJsonObject &)> &change) {
        QJsonObject entry = KeoGiven();
        change(entry);
        return BdoKeoGivenEntryFromDto(*KeoGivenEntryDtoFromJson(Json(entry)));
    };
    // Turns a forwarded entry into an export with a full address. It is a separate lambda because
    // a later case applies it and then spoils a single member.
    const auto exportTo = [](QJsonObject &e) {
        e["transferWay"] = "EXPORT";
        e["countryId"] = "3546";
        e["locality"] = "Graz";
        e["street"] = "Hauptplatz";
        e["buildingNumber"] = "4";
        e["localNumber"] = "5";
        e["postalCode"] = "8010";
        // Railway and air are set together; the expected transport type is 2, the railway's.
        // Inland water alone gives 5 in the KEOK cases further down.
        e["isRailwayTransport"] = true;
        e["isAirTransport"] = true;
        e["isRecycle"] = true;
        e["wasteProcessId"] = 3811;
    };

    const TBdoKeoElementPtr domestic = keo([](QJsonObject &) {});
    // element_type tells the kinds of KEO entries apart: the tests expect 0 for generated, 1 for
    // forwarded, 2 for treated and 3 for collected.
    EXPECT_EQ(domestic->element_type, 1);
    EXPECT_EQ(domestic->given_type, 1);
    EXPECT_EQ(domestic->date, QDate(2026, 3, 2));
    EXPECT_EQ(domestic->card_number, QStringLiteral("KPO/1/2026"));
    EXPECT_EQ(domestic->bdo_keo_element_abroad, nullptr);
    // Processing type 0 stands for a recovery process and 1 for a disposal; -1 says that the entry
    // names neither.
    EXPECT_EQ(domestic->processing_type, -1);
    EXPECT_EQ(domestic->additional_info, QStringLiteral("a\r\nb"));

    // An export's date is its transport's; the first transport flag wins.
    const TBdoKeoElementPtr exported = keo(exportTo);
    EXPECT_EQ(exported->given_type, 2);
    EXPECT_EQ(exported->date, QDate(2026, 3, 4));
    // ASSERT ends the test here when the part is absent, because the checks after it dereference
    // the pointer.
    ASSERT_TRUE(exported->bdo_keo_element_abroad);
    ASSERT_TRUE(exported->bdo_keo_element_abroad->country);
    EXPECT_EQ(exported->bdo_keo_element_abroad->country->Id, 3546);
    EXPECT_EQ(exported->bdo_keo_element_abroad->city, QStringLiteral("Graz"));
    EXPECT_EQ(exported->bdo_keo_element_abroad->street, QStringLiteral("Hauptplatz"));
    EXPECT_EQ(exported->bdo_keo_element_abroad->house_nr, QStringLiteral("4"));
    EXPECT_EQ(exported->bdo_keo_element_abroad->flt_nr, QStringLiteral("5"));
    EXPECT_EQ(exported->bdo_keo_element_abroad->postal_code, QStringLiteral("8010"));
    EXPECT_EQ(exported->bdo_keo_element_abroad->transport_type, 2);
    EXPECT_TRUE(exported->bdo_keo_element_abroad->is_recycling);
    EXPECT_EQ(exported->processing_type, 0);
    ASSERT_TRUE(exported->recycling_method);
    // BDO's 3811 is the last recovery process, held in the catalogue under 3811 + 302 = 4113.
    EXPECT_EQ(exported->recycling_method->Id, 4113);

    // KEO keeps an abroad part without the country an unreadable id names.
    const TBdoKeoElementPtr unknownCountry = keo([&](QJsonObject &e) {
        // exportTo has to run first, as it sets countryId itself and would overwrite the
        // unreadable value.
        exportTo(e);
        e["countryId"] = "AT";
    });
    ASSERT_TRUE(unknownCountry->bdo_keo_element_abroad);
    EXPECT_EQ(unknownCountry->bdo_keo_element_abroad->country, nullptr);
    // A transfer way that is not known gives 0 and still makes the entry.
    EXPECT_EQ(keo([](QJsonObject &e) { e["transferWay"] = "SOMEWHERE"; })->given_type, 0);

    // KEOK: a KPOK card wins over a KPO card, either over a transfer abroad.
    const struct
    {
        const char *name;
        const char *kpokId;
        const char *kpoId;
        // True in the card cases as well, so that they show the card ids taking precedence over
        // the flag.
        bool abroad;
        int givenType;
        // The transport date, 3 April, is expected for a transfer abroad; the other three cases
        // take the collection date, 1 April.
        QDate date;
    } keokCases[] = {
        {"both cards", "kpok-1", "kpo-1", true, 1, QDate(2026, 4, 1)},
        {"KPO card", "", "kpo-1", true, 2, QDate(2026, 4, 1)},
        {"abroad", "", "", true, 3, QDate(2026, 4, 3)},
        {"none", "", "", false, 0, QDate(2026, 4, 1)},
    };
    for (const auto &c : keokCases) {
        SCOPED_TRACE(c.name);
        QJsonObject entry = KeokGiven();
        entry["kpokId"] = c.kpokId;
        entry["kpoId"] = c.kpoId;
        entry["transferAbroad"] = c.abroad;
        // Country, process and transport are set in all four cases, including those that are no
        // transfer abroad. The check on the abroad part below thus proves that these members alone
        // do not create one.
        entry["countryId"] = 3546;
        entry["wasteProcessId"] = 3812;
        entry["isInlandWaterTransport"] = true;
        const TBdoKeokElementPtr bean = BdoKeokGivenEntryFromDto(*KeokGivenEntryDtoFromJson(Json(entry)));
        EXPECT_EQ(bean->given_type, c.givenType);
        EXPECT_EQ(bean->date, c.date);
        EXPECT_EQ(bool(bean->bdo_keok_element_abroad), c.givenType == 3);
        if (c.givenType == 3) {
            EXPECT_EQ(bean->bdo_keok_element_abroad->transport_type, 5);
            EXPECT_EQ(bean->processing_type, 1);
            ASSERT_TRUE(bean->disposal_method);
            // 3812 is the first disposal process, stored as 3812 + 389 = 4201.
            EXPECT_EQ(bean->disposal_method->Id, 4201);
        }
    }
    // Unlike KEO, a KEOK transfer abroad with a country id that is no whole number fails.
    QJsonObject badCountry = KeokGiven();
    badCountry["transferAbroad"] = true;
    badCountry["countryId"] = "AT";
    // 3800 is a process the catalogue holds, so the error expected below has to come from the
    // country id.
    badCountry["wasteProcessId"] = 3800;
    EXPECT_THROW(BdoKeokGivenEntryFromDto(*KeokGivenEntryDtoFromJson(Json(badCountry))), EConvertError);
}

TEST_F(BdoRegisterDTOTest, TreatedAndProcessedEntriesTakeTheirProcessAndManagementType)
{
    const struct
    {
        const char *name;
        QJsonValue process;
        QStringList flags; // set true
        int processingType;
        // The program's own id of the expected method, 0 for none. For 3805 it is 3805 + 302 =
        // 4107.
        int method;
        // 1 to 4 follow the flags isRecycle, isFillingUpDisadvantagedAreas, isPreparationForReUse
        // and isAnotherRecoveryProcess, checked in that order. 5 is expected both with
        // isNeutralization and with no flag set, so it also serves as the default.
        int managementType;
    } cases[] = {
        {"3811 is the last recovery process", 3811, {}, 0, 4113, 5},
        {"3812 is the first disposal process", "3812", {"isNeutralization"}, 1, 4201, 5},
        {"3799 is the first recovery process", 3799, {"isRecycle"}, 0, 4101, 1},
        {"the first true flag wins", 3805, {"isPreparationForReUse", "isFillingUpDisadvantagedAreas"}, 0, 4107, 2},
        {"preparation for reuse", 3805, {"isPreparationForReUse"}, 0, 4107, 3},
        {"another recovery process", 3805, {"isAnotherRecoveryProcess", "isNeutralization"}, 0, 4107, 4},
        // Not a neighbour's process: an id no method holds names none.
        {"an id the catalogue does not hold", 3900, {}, -1, 0, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject entry = KeoTreated();
        entry["wasteProcessId"] = c.process;
        // Flags not listed stay false from the sample, so the order in which a case names its
        // flags has no effect on the result.
        for (const QString &flag : c.flags)
            entry[flag] = true;
        const TBdoKeoElementPtr bean = BdoKeoProcessingEntryFromDto(*KeoProcessingEntryDtoFromJson(Json(entry)));
        EXPECT_EQ(bean->element_type, 2);
        EXPECT_EQ(bean->processing_type, c.processingType);
        // With the unknown process 3900 the type is -1 and the disposal side is compared; the
        // absent method has to count as id 0.
        EXPECT_EQ(c.processingType == 0 ? IdOf(bean->recycling_method) : IdOf(bean->disposal_method), c.method);
        // For a recovery process the disposal method must stay null. In the other cases nullptr is
        // compared with itself, so the line demands nothing of them.
        EXPECT_EQ(c.processingType == 0 ? bean->disposal_method : nullptr, nullptr);
        EXPECT_EQ(bean->management_type, c.managementType);
        EXPECT_EQ(bean->plant, QStringLiteral("Sortownia"));
        EXPECT_DOUBLE_EQ(bean->mass, 4.25);
        // Taken from wasteRecycleTime, 2026-05-06T10:11:12, with the time of day dropped.
        EXPECT_EQ(bean->date, QDate(2026, 5, 6));
        EXPECT_TRUE(bean->loss_of_waste_status);
        EXPECT_DOUBLE_EQ(bean->loss_of_waste_status_mass, 0.5);
        EXPECT_EQ(bean->loss_of_waste_status_type, QStringLiteral("kompost"));
    }
    QJsonObject noProcess = KeoTreated();
    // An id that is no number fails the entry, whereas a readable number missing from the
    // catalogue, such as 3900 above, still makes an entry without a process.
    noProcess["wasteProcessId"] = "R3";
    EXPECT_THROW(BdoKeoProcessingEntryFromDto(*KeoProcessingEntryDtoFromJson(Json(noProcess))), EConvertError);

    // KEOK spells the reuse flag with a small "u".
    const TBdoKeokElementPtr processed =
        BdoKeokProcessingEntryFromDto(*KeokProcessingEntryDtoFromJson(Json(KeokProcessed())));
    // The same number as isPreparationForReUse gives in KEO: the flag's name differs between the
    // registers, the management type does not.
    EXPECT_EQ(processed->management_type, 3);
    EXPECT_EQ(processed->processing_type, 1);
    EXPECT_EQ(IdOf(processed->disposal_method), 4201);
    EXPECT_FALSE(processed->loss_of_waste_status);
    EXPECT_DOUBLE_EQ(processed->loss_of_waste_status_mass, 0);
}

TEST_F(BdoRegisterDTOTest, CollectedAndGeneratedEntriesTakeTheirWayCardNumberAndCommune)
{
    const TBdoKeoElementPtr imported = BdoKeoCollectedEntryFromDto(*KeoCollectedEntryDtoFromJson(Json(KeoCollected())));
    EXPECT_EQ(imported->element_type, 3);
    EXPECT_EQ(imported->collected_type, 2);
    // Only the KPOK number: no reply fills the first part.
    EXPECT_EQ(imported->card_number, QStringLiteral("KPOK/7/2026"));
    ASSERT_TRUE(imported->bdo_keo_element_abroad);
    EXPECT_EQ(IdOf(imported->bdo_keo_element_abroad->country), 3546);
    EXPECT_EQ(imported->bdo_keo_element_abroad->city, QStringLiteral("Wiedeń"));
    // A collected entry carries no transport flags, so its abroad part keeps transport type 0.
    EXPECT_EQ(imported->bdo_keo_element_abroad->transport_type, 0);
    EXPECT_DOUBLE_EQ(imported->mass, 3);
    EXPECT_EQ(imported->plant, QStringLiteral("Plac"));
    const struct
    {
        const char *way;
        // The two registers number the same codes differently: BASED_ON_KPO_CARD is 1 in KEO and 3
        // in KEOK, and IMPORT has no KEOK number. A number from one register must not be passed to
        // the other's functions. An empty code or one in small letters gives 0, so the comparison
        // respects case.
        int keo;
        int keok;
    } ways[] = {
        {"BASED_ON_KPO_CARD", 1, 3},  {"IMPORT", 2, 0}, {"NOT_OBLIGATED_WASTE_HOLDER", 3, 2},
        {"BASED_ON_KPOK_CARD", 4, 1}, {"", 0, 0},       {"based_on_kpo_card", 0, 0},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        QJsonObject entry = KeoCollected();
        entry["collectionWay"] = w.way;
        const TBdoKeoElementPtr bean = BdoKeoCollectedEntryFromDto(*KeoCollectedEntryDtoFromJson(Json(entry)));
        EXPECT_EQ(bean->collected_type, w.keo);
        EXPECT_EQ(bool(bean->bdo_keo_element_abroad), w.keo == 2);
        // The KEOK number is checked on the mapping function directly, as the entry converted in
        // this loop is a KEO one.
        EXPECT_EQ(KeokCollectedWayFromBdoCode(QString::fromLatin1(w.way)), w.keok);
    }

    const TBdoKeoElementPtr generated = BdoKeoProducedEntryFromDto(*KeoProducedEntryDtoFromJson(Json(KeoProduced())));
    EXPECT_EQ(generated->element_type, 0);
    EXPECT_DOUBLE_EQ(generated->mass_in, 1.25);
    EXPECT_DOUBLE_EQ(generated->mass_out, 0.5);
    EXPECT_TRUE(generated->waste_from_services);
    ASSERT_TRUE(generated->commune);
    // The place lookup returns commune, poviat and voivodship together, and all three have to be
    // carried over to the entry.
    EXPECT_TRUE(generated->poviat && generated->voivodship);
    EXPECT_EQ(generated->date, QDate(2026, 1, 31));
    // No commune asked for without its code.
    asked.clear();
    QJsonObject noCommune = KeoProduced();
    // A null commune code makes no lookup at all. The KEOK card differs: it asks even with an
    // empty code.
    noCommune["communeId"] = QJsonValue::Null;
    EXPECT_EQ(BdoKeoProducedEntryFromDto(*KeoProducedEntryDtoFromJson(Json(noCommune)))->commune, nullptr);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(BdoRegisterDTOTest, WayCodesAreWrittenAsBdoNamesThemAndReadBack)
{
    // The loop runs past both ends of the valid numbers, which are 1 to 5 for KEO transfers, 1 to
    // 4 for KEO collections and 1 to 3 for KEOK collections. A number outside its range must come
    // back as 0 and not as a neighbouring way; for example 4 survives the KEO collected pair but
    // turns into 0 in the KEOK one.
    for (int way = -1; way <= 6; ++way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(KeoGivenWayFromBdoCode(KeoGivenWayToBdoCode(way)), way >= 1 && way <= 5 ? way : 0);
        EXPECT_EQ(KeoCollectedWayFromBdoCode(KeoCollectedWayToBdoCode(way)), way >= 1 && way <= 4 ? way : 0);
        EXPECT_EQ(KeokCollectedWayFromBdoCode(KeokCollectedWayToBdoCode(way)), way >= 1 && way <= 3 ? way : 0);
    }
    // Codes are compared letter for letter, so the spelling PHISICAL has to stay exactly as it is.
    EXPECT_EQ(KeoGivenWayToBdoCode(4), QStringLiteral("TO_PHISICAL_PERSONS"));
    EXPECT_EQ(KeoCollectedWayToBdoCode(4), QStringLiteral("BASED_ON_KPOK_CARD"));
    EXPECT_EQ(KeokCollectedWayToBdoCode(3), QStringLiteral("BASED_ON_KPO_CARD"));
    EXPECT_TRUE(KeoGivenWayToBdoCode(0).isEmpty());

    // The services pair entries by their BDO id whatever the kind.
    const std::shared_ptr<TBdoEntrySearchDTO> item = KeoCollectedSearchItemFromJson(Json({{"keoCollectedId", "col-9"},
                                                                                          {"createdByUser", ""},
                                                                                          {"collectedDate", ""},
                                                                                          {"collectionWay", ""},
                                                                                          {"kpoCardNumber", ""},
                                                                                          {"kpokCardNumber", ""},
                                                                                          {"collectedMass", 1},
                                                                                          {"installationName", ""}}));
    // The item is held by its base type and still answers with the value of keoCollectedId, which
    // lets the pairing work without knowing the kind of entry.
    EXPECT_EQ(item->BdoEntryId(), QStringLiteral("col-9"));
    // A search item that was not filled from a reply has an empty id, so code that pairs by id has
    // to expect one.
    EXPECT_TRUE(TBdoKeoElementBaseSearchDTO().BdoEntryId().isEmpty());
}

// ================================================================ KEZSEiE entries

TEST_F(BdoRegisterDTOTest, ManagementEntriesTakeTheKindOfTheirFirstTrueFlag)
{
    const struct
    {
        const char *name;
        // Two flags in a case test the precedence: handed over goes before used, and used before
        // recycled.
        QStringList flags;
        int type;
        // Handed over and recycled parts take kpoHandoverDate (2 February), used takes recycleDate
        // (4 February) and recycled takes creationDate (3 February). Without a kind the date is an
        // invalid QDate and the mass 0.
        QDate date;
        double mass;
    } cases[] = {
        {"handed over and used", {"isHandedOver", "isUsed"}, 1, QDate(2026, 2, 2), 1},
        {"used", {"isUsed", "isRecycled"}, 2, QDate(2026, 2, 4), 2},
        {"recycled", {"isRecycled"}, 3, QDate(2026, 2, 3), 3},
        {"recycled parts", {"isRecycledParts"}, 4, QDate(2026, 2, 2), 4},
        {"none", {}, 0, QDate(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject entry = KezManaged();
        for (const QString &flag : c.flags)
            entry[flag] = true;
        const TBdoKezZseieElementPtr bean = BdoKezManagedEntryFromDto(*KezManagedEntryDtoFromJson(Json(entry)));
        EXPECT_EQ(bean->element_type, c.type);
        EXPECT_EQ(bean->date, c.date);
        EXPECT_DOUBLE_EQ(bean->mass, c.mass);
        // Whatever the kind: the ids, the information and the installation's first 250 characters.
        EXPECT_EQ(bean->bdo_id, QStringLiteral("mng-1"));
        EXPECT_EQ(bean->kez_zseie_group_id, QStringLiteral("grp-3"));
        EXPECT_EQ(bean->additional_info, QStringLiteral("uwagi"));
        EXPECT_EQ(bean->plant.size(), 250);
        // The sample always carries the KPO id and number, but they are kept for a handed over
        // entry alone; for the other kinds the three members stay empty or 0.
        EXPECT_EQ(bean->kpo_id, c.type == 1 ? QStringLiteral("kpo-2") : QString());
        EXPECT_EQ(bean->given_type, c.type == 1 ? 1 : 0);
        EXPECT_EQ(bean->card_number, c.type == 1 ? QStringLiteral("KPO/2") : QString());
    }

    const struct
    {
        const char *name;
        QStringList flags;
        // The precedence does not follow the numbers: KPO (1) goes first, then KPOK (3), then the
        // exempt holder (2), then import (4). Reordering the checks by number would break the
        // second case, which sets both the KPOK and the exempt flag and expects 3.
        int collectedType;
    } bases[] = {
        {"KPO and KPOK", {"isEntryBasedOnKpo", "isEntryBasedOnKpok"}, 1},
        {"KPOK", {"isEntryBasedOnKpok", "isEquipmentOwnerExemptFromRecord"}, 3},
        {"exempt holder", {"isEquipmentOwnerExemptFromRecord", "isImportToRp"}, 2},
        {"import", {"isImportToRp"}, 4},
        {"none", {}, 0},
    };
    for (const auto &b : bases) {
        SCOPED_TRACE(b.name);
        QJsonObject entry = KezCollected();
        for (const QString &flag : b.flags)
            entry[flag] = true;
        const TBdoKezZseieElementPtr bean = BdoKezCollectedEntryFromDto(*KezCollectedEntryDtoFromJson(Json(entry)));
        EXPECT_EQ(bean->collected_type, b.collectedType);
        EXPECT_EQ(bean->zseie_source, 1);
        // Both card numbers are joined without a separator, whatever the basis of the entry. This
        // differs from the collected KEO entry, where the KPOK number stands alone.
        EXPECT_EQ(bean->card_number, QStringLiteral("KPO/3KPOK/3"));
        EXPECT_DOUBLE_EQ(bean->mass, 0.75);
    }

    // Waste from dismantled equipment has its own bean type, TBdoKezManagedElement, apart from the
    // equipment entries checked above; there element_type 0 means generated and 1 handed over.
    const TBdoKezManagedElementPtr generated =
        BdoKezProducedEntryFromDto(*KezProducedEntryDtoFromJson(Json({{"kezsUsedEquipmentWasteGenerationId", "wg-1"},
                                                                      {"kezsEquipmentGroupCardId", "grp-1"},
                                                                      {"wasteCodeId", 160214},
                                                                      {"wasteGenerationDate", "2026-08-01T00:00:00"},
                                                                      {"createdByUser", ""},
                                                                      {"createdAt", ""},
                                                                      {"installationName", "Demontaż"},
                                                                      {"wasteCodeExtended", false},
                                                                      {"wasteCodeExtendedDescription", ""},
                                                                      {"wasteMass", 0.125},
                                                                      {"additionalInformation", ""}})));
    EXPECT_EQ(generated->element_type, 0);
    EXPECT_EQ(WasteCodeBdoId(generated->wastecode), 160214);
    EXPECT_EQ(generated->plant_name, QStringLiteral("Demontaż"));
    EXPECT_DOUBLE_EQ(generated->mass, 0.125);
    // The waste code id and the mass come as texts here and as numbers in the generated entry
    // before, and both forms have to give a usable value.
    const TBdoKezManagedElementPtr handedOver =
        BdoKezGivenEntryFromDto(*KezGivenEntryDtoFromJson(Json({{"kezsWasteManagementHandedOverId", "ho-1"},
                                                                {"kezsEquipmentGroupCardId", "grp-1"},
                                                                {"wasteCodeId", "160214"},
                                                                {"kpoId", "kpo-5"},
                                                                {"kpoHandoverDate", "2026-08-02T00:00:00"},
                                                                {"wasteMass", "1.5"},
                                                                {"additionalInformation", "x"}})));
    EXPECT_EQ(handedOver->element_type, 1);
    EXPECT_EQ(handedOver->kpo_id, QStringLiteral("kpo-5"));
    EXPECT_DOUBLE_EQ(handedOver->mass, 1.5);
    EXPECT_EQ(handedOver->date, QDate(2026, 8, 2));
}

// The register cards read their masses as the transfer cards do: a number
// (JSON, or a text with a point or a comma) or nothing is stored; a mass that
// is no finite number of 0 or more refuses the record, naming the member.
TEST_F(BdoRegisterDTOTest, MassesAreReadOrTheRecordIsRefused)
{
    const struct
    {
        QJsonValue mass;
        // -1 can serve as the mark because a stored mass is never negative. Among the values,
        // blanks around a number are ignored, "-0" counts as 0, and "1e400" is refused because it
        // exceeds the range of a double.
        double stored; // -1: refused
    } cases[] = {
        {1.5, 1.5},
        {QStringLiteral("12.3456"), 12.3456},
        {QStringLiteral("12,5"), 12.5},
        {QStringLiteral(" 7 "), 7},
        {QStringLiteral("-0"), 0},
        {QString(), 0},
        {QJsonValue::Null, 0},
        {QStringLiteral("NaN"), -1},
        {QStringLiteral("inf"), -1},
        {QStringLiteral("1e400"), -1},
        {-2.5, -1},
        {QStringLiteral("dużo"), -1},
    };
    const struct
    {
        const char *key;
        // Runs the record all the way to the converted field, so a mass that was parsed but put
        // into another field would be noticed as well.
        std::function<double(const QJsonObject &)> read;
        QJsonObject object;
    } members[] = {
        {"wasteMass", [](const QJsonObject &o) { return BdoKeoFromDto(*KeoCardDtoFromJson(Json(o)))->mass; },
         KeoCard()},
        {"wasteMassExcludingInstallation",
         [](const QJsonObject &o) {
             return BdoKeoProducedEntryFromDto(*KeoProducedEntryDtoFromJson(Json(o)))->mass_out;
         },
         KeoProduced()},
        {"massInTonnes",
         [](const QJsonObject &o) {
             return BdoKeoProcessingEntryFromDto(*KeoProcessingEntryDtoFromJson(Json(o)))->loss_of_waste_status_mass;
         },
         KeoTreated()},
        {"transferredWasteMass",
         [](const QJsonObject &o) { return BdoKeokGivenEntryFromDto(*KeokGivenEntryDtoFromJson(Json(o)))->mass; },
         KeokGiven()},
        {"receivedEquipmentMass",
         [](const QJsonObject &o) { return BdoKezCollectedEntryFromDto(*KezCollectedEntryDtoFromJson(Json(o)))->mass; },
         KezCollected()},
    };
    for (const auto &m : members) {
        for (const auto &c : cases) {
            // QJsonDocument takes an array or an object at the top and no single value, hence the
            // array around the mass. A trace then reads, for example, wasteMass [1.5].
            const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{c.mass}).toJson(QJsonDocument::Compact));
            SCOPED_TRACE(testing::Message() << m.key << " " << text.toStdString());
            // The sample stays unchanged, so that a bad mass from one case does not carry over
            // into the next.
            QJsonObject object = m.object;
            object[QString::fromLatin1(m.key)] = c.mass;
            if (c.stored >= 0) {
                EXPECT_DOUBLE_EQ(m.read(object), c.stored);
                continue;
            }
            try {
                m.read(object);
                // Reached when the bad mass was accepted; without this line a converter that
                // throws nothing would pass the test.
                ADD_FAILURE() << "stored";
            } catch (const EConvertError &error) {
                // Just the start of the message is fixed, up to the name of the member and the
                // reason, which leaves the rest of the text free to change.
                EXPECT_TRUE(error.Message().startsWith(
                    QStringLiteral("Nieprawidłowa karta z BDO: pole \"%1\" nie jest poprawną masą").arg(m.key)))
                    << error.Message().toStdString();
            }
        }
    }
}

// The waste codes are found by their BDO number through an index of the
// catalogue: a code changed in its place, or a catalogue grown or made anew,
// is found as the whole catalogue would be searched.
TEST_F(BdoRegisterDTOTest, WasteCodesAreFoundByTheirBdoNumberWhateverChangedInTheCatalogue)
{
    // A reference to the shared catalogue, so the edits below are made to the very list that the
    // lookup searches.
    TWasteCodeList &codes = CachedWasteCodeList();
    // This lookup comes before any change, so that an index exists and can become outdated.
    // Without it the steps below could pass on an index built afterwards.
    EXPECT_EQ(WasteCodeBdoId(CachedWasteCodeByBdoId(200301)), 200301);
    EXPECT_EQ(CachedWasteCodeByBdoId(999001), nullptr);
    // Changed in its place: the new number is found, the old one no more.
    codes[1]->bdo_id = 999001;
    // The size of the catalogue is the same as before, so an index renewed just when the size
    // changes would miss this edit.
    EXPECT_EQ(CachedWasteCodeByBdoId(999001), codes[1]);
    EXPECT_EQ(CachedWasteCodeByBdoId(200301), nullptr);
    // The first code of a number wins, as a search from the start finds it.
    auto second = std::make_shared<TWasteCode>();
    // A duplicate of the first code's number, added at the end. It must stay hidden as long as the
    // first one is in the catalogue.
    second->bdo_id = 150101;
    codes.push_back(second);
    EXPECT_EQ(CachedWasteCodeByBdoId(150101), codes[0]);
    codes.erase(codes.begin());
    // The erase moved the remaining codes one place forward, so positions remembered from before
    // are off by one. The lookup has to return the duplicate now and not the code that was
    // removed.
    EXPECT_EQ(CachedWasteCodeByBdoId(150101), second);
    codes.clear();
    // An emptied catalogue must give null, even though the same number was found a moment ago.
    EXPECT_EQ(CachedWasteCodeByBdoId(150101), nullptr);
}
