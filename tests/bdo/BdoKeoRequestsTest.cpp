/*
 * Checks what the REST client for KEO cards and their entries puts on the wire and what it makes
 * of the answers, with a sandbox playing BDO. SetUp creates one card, and its id goes into each
 * entry the tests build. A test changes a few fields, sends the entry, and then looks at the last
 * request and at the sandbox's register. A successful create writes BDO's id into the entry, and
 * updates, details and deletes work from that id, so a create has to come first.
 */
#include "BdoRegisterFixture.h"
#include "BdoRestKeoUnit.h"

#include <functional>

namespace {

// The order is that of the body. The list serves both to build the expected member names and to
// read the values, so the typed address below has to follow the same order.
const QStringList kAddress = Keys({"locality", "street", "buildingNumber", "localNumber", "postalCode"});
// These are the values that Abroad() sets field by field; a change to one has to be made in the
// other.
const QStringList kTypedAddress{QStringLiteral("Graz"), QStringLiteral("Hauptplatz"), QStringLiteral("12a"),
                                QStringLiteral("3"), QStringLiteral("A-8010")};
// Five null strings. Qt treats a null string as equal to an empty one, so they match address
// members sent as "".
const QStringList kNoAddress(5);

// The address members of a body or of BDO's record, in kAddress's order.
QStringList AddressOf(const QJsonObject &object)
{
    // A missing member and an empty one both read as an empty string here. Whether the member is
    // there at all is settled by the comparisons of TopLevelKeys.
    QStringList values;
    for (const QString &key : kAddress)
        values << object.value(key).toString();
    return values;
}

// The fixture keeps one card per test, so totals and pages count just the entries the test made
// itself.
class BdoKeoRequestsTest : public TBdoRegisterTest
{
protected:
    void SetUp() override
    {
        // The base class has to be set up first, since the create below already needs the waste
        // code, the token and the sandbox.
        TBdoRegisterTest::SetUp();
        TBdoKeo card;
        card.wastecode = wasteCode;
        card.produce = true;
        card.mass = 12.5;
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with an empty card id.
        ASSERT_EQ(rest.CreateCard(card, token).Status, bsDone);
        cardId = card.bdo_id;
    }

    TBdoKeoElement Entry(int elementType) const
    {
        // The fields of all four kinds are filled at once, and each body picks out its own. The
        // three masses differ, 2.5, 1.25 and 0.5, so a body that takes the wrong one is noticed.
        // Element types are 0 generated, 1 forwarded, 2 treated and 3 collected.
        TBdoKeoElement entry;
        entry.element_type = elementType;
        entry.keo_id = cardId;
        entry.kpo_id = QStringLiteral("kpo-1");
        entry.date = QDate(2026, 3, 2);
        entry.mass = 2.5;
        entry.mass_in = 1.25;
        entry.mass_out = 0.5;
        entry.plant = QStringLiteral("Linia 2");
        entry.additional_info = QStringLiteral("uwagi");
        entry.management_type = 1;
        // Processing type 0 goes with the recovery method. Tests that want disposal have to set
        // the type to 1 and the disposal method together.
        entry.processing_type = 0;
        entry.recycling_method = recovery;
        return entry;
    }

    std::shared_ptr<TBdoKeoElementAbroad> Abroad() const
    {
        // Needed for an import or an export, the two ways that send a country and an address. The
        // caller attaches it to the entry; Entry() leaves it out.
        auto abroad = std::make_shared<TBdoKeoElementAbroad>();
        abroad->country = country;
        abroad->city = QStringLiteral("Graz");
        abroad->street = QStringLiteral("Hauptplatz");
        abroad->house_nr = QStringLiteral("12a");
        abroad->flt_nr = QStringLiteral("3");
        abroad->postal_code = QStringLiteral("A-8010");
        // This ends up as IsRecycle in the body of an export and is independent of the process
        // sent with it.
        abroad->is_recycling = true;
        return abroad;
    }

    TBdoRestKeo rest;
    QString cardId;
};

using TKeoSend = std::function<TBdoResponse(TBdoRestKeo &, TBdoKeoElement &, const QString &)>;

// The create of a kind, or its update of an entry just created.
struct TKeoKind
{
    const char *word;
    const char *idMember;
    // The entry is passed by a reference that can be changed, because the create writes BDO's id
    // into it and the update then reads it from there.
    TKeoSend create;
    TKeoSend update;
};

// The lambdas get the client and the token as arguments and capture nothing, so the tables can be
// constants outside the fixture.
const TKeoKind kGenerated{
    "KeoGenerated", "keoGeneratedId",
    [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.CreateGeneratedEntry(e, t); },
    [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.UpdateGeneratedEntry(e, t); }};
const TKeoKind kCollected{
    "KeoCollected", "keoCollectedId",
    [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.CreateCollectedEntry(e, t); },
    [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.UpdateCollectedEntry(e, t); }};
const TKeoKind kForwarded{
    "KeoForwarded", "keoForwardedId",
    [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.CreateForwardedEntry(e, t); },
    [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.UpdateForwardedEntry(e, t); }};
const TKeoKind kTreated{"KeoTreated", "keoTreatedId",
                        [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.CreateTreatedEntry(e, t); },
                        [](TBdoRestKeo &r, TBdoKeoElement &e, const QString &t) { return r.UpdateTreatedEntry(e, t); }};

} // namespace

// ================================================================ cards

TEST_F(BdoKeoRequestsTest, CardRequestsGoWhereBdoTakesThem)
{
    // The create of the fixture: the waste code and mass bare, the constants.
    TSandboxRequest sent = sandbox.Requests(kKeoPath + QStringLiteral("create")).last();
    // This is still the create done in SetUp, as the test itself has not sent anything yet.
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.Header("authorization"), "Bearer " + token.toUtf8());
    // The names are in the order of the body, and the comparison of lists is sensitive to it. The
    // update sends the same members with keoId in front.
    const QStringList cardKeys =
        Keys({"wasteCodeId", "isWasteGenerating", "isWasteCollecting", "isSalvage", "isNeutralization", "wasteMass",
              "wasteCodeExtended", "wasteCodeExtendedDescription", "hazardousWasteReclassification",
              "hazardousWasteReclassificationDescription", "installationName"});
    EXPECT_EQ(TopLevelKeys(sent.body), cardKeys);
    EXPECT_EQ(sent.Json().value("wasteCodeId"), QJsonValue(kSandboxCode150101));
    // The mass of a card is a JSON number, unlike the masses of entries, which travel as quoted
    // text. A quoted "12.5" would not equal this value.
    EXPECT_EQ(sent.Json().value("wasteMass"), QJsonValue(12.5));
    // BDO numbered the card with the year it was made in.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(sandbox.RegisterCard(cardId).value("cardNumber").toString(), QStringLiteral("1/%1/KEO").arg(year));

    // A fresh object with the id and a few fields is enough, because the update sends the full set
    // of members and not the differences from the earlier card.
    TBdoKeo card;
    card.bdo_id = cardId;
    card.wastecode = wasteCode;
    card.collect = true;
    // The text has to survive the escaping on the way out and come back from the register
    // unchanged.
    card.ex_description = AwkwardText();
    ASSERT_EQ(rest.UpdateCard(card, token).Status, bsDone);
    sent = LastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.endpoint, kKeoPath + QStringLiteral("update"));
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"keoId"}) + cardKeys);
    EXPECT_EQ(sandbox.RegisterCard(cardId).value("wasteCodeExtendedDescription").toString(), AwkwardText());

    TKeoSearchParam param;
    param.PageIndex = 1;
    param.PageSize = 10; // not sent: BDO's page of 50
    param.Year = year;
    const auto page = rest.SearchCards(param, token);
    sent = LastRequest();
    EXPECT_EQ(sent.endpoint, kKeoPath + QStringLiteral("search"));
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"paginationParameters", "wasteCode", "cardNumber", "year"}));
    // The order has a direction but no column, unlike in the searches of entries further down. The
    // size is 50 although the parameter asked for 10.
    EXPECT_EQ(sent.Json().value("paginationParameters").toObject(),
              QJsonObject(
                  {{"order", QJsonObject{{"isAscending", true}}}, {"page", QJsonObject{{"index", 1}, {"size", 50}}}}));
    EXPECT_EQ(sent.Json().value("year"), QJsonValue(year));
    ASSERT_EQ(page->Error, 0);
    ASSERT_EQ(page->Items.size(), 1u);
    EXPECT_EQ(page->Items[0]->keoId, cardId);
    EXPECT_EQ(page->totalResultNumber, 1);

    const auto details = rest.GetCard(TKeoParam{cardId}, token);
    EXPECT_EQ(LastRequest().method, "GET");
    // The id travels in the query string, where its name starts with a capital letter, while the
    // bodies call it keoId.
    EXPECT_EQ(QString::fromUtf8(LastRequest().target), QStringLiteral("/api/") + kKeoPath + "card?KeoId=" + cardId);
    ASSERT_TRUE(details);
    // Truth values arrive as the text "True". The card was created as producing waste and became a
    // collecting one in the update above, so this also shows that the update was kept.
    EXPECT_EQ(details->isWasteCollecting, QStringLiteral("True"));
    // An unknown card is nothing, as is one of another place.
    EXPECT_EQ(rest.GetCard(TKeoParam{QStringLiteral("no-such-card")}, token), nullptr);
    // The card exists, but the token belongs to another place, and the answer is the same null
    // pointer as for an unknown card.
    EXPECT_EQ(rest.GetCard(TKeoParam{cardId}, otherToken), nullptr);
}

// ================================================================ entry bodies

TEST_F(BdoKeoRequestsTest, GeneratedAndTreatedBodiesMemberByMember)
{
    // The part shared by all three cases. The id in front depends on create or update, and
    // communeId at the end on the services flag.
    const QStringList generated =
        Keys({"installationName", "manufactureDate", "wasteMassInstallation", "wasteMassExcludingInstallation",
              "hazardousWasteReclassification", "wasteFromServices"});
    const struct
    {
        const char *name;
        bool update;
        bool services;
        QStringList keys;
    } generatedCases[] = {
        {"new, not from services", false, false, Keys({"keoId"}) + generated},
        {"new, from services", false, true, Keys({"keoId"}) + generated + Keys({"communeId"})},
        {"stored, from services", true, true, Keys({"keoGeneratedId"}) + generated + Keys({"communeId"})},
    };
    for (const auto &c : generatedCases) {
        SCOPED_TRACE(c.name);
        TBdoKeoElement entry = Entry(0);
        entry.waste_from_services = c.services;
        // The commune is set in each case, also where the waste is not from services. Its absence
        // from that body therefore comes from the flag and not from missing data.
        entry.commune = commune;
        // The create runs for the update case as well, since the update needs the id it brings.
        // LastRequest then returns whichever of the two was sent last.
        ASSERT_EQ(kGenerated.create(rest, entry, token).Status, bsDone);
        if (c.update)
            ASSERT_EQ(kGenerated.update(rest, entry, token).Status, bsDone);
        const TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.method, c.update ? "PUT" : "POST");
        EXPECT_EQ(sent.endpoint, kKeoPath + QStringLiteral("KeoGenerated/") + (c.update ? "update" : "create"));
        EXPECT_EQ(TopLevelKeys(sent.body), c.keys);
        const QJsonObject body = sent.Json();
        // The masses quoted, the date in BDO's form, the commune by its TERYT code.
        EXPECT_EQ(body.value("wasteMassInstallation"), QJsonValue(QStringLiteral("1.25")));
        // The mass inside the installation comes from mass_in and the one outside from mass_out.
        // Both are strings with a decimal point.
        EXPECT_EQ(body.value("wasteMassExcludingInstallation"), QJsonValue(QStringLiteral("0.5")));
        // The day is written as midnight UTC without any shift. Converting from Polish winter time
        // would turn 2 March into 1 March, 23:00.
        EXPECT_EQ(body.value("manufactureDate"), QJsonValue(QStringLiteral("2026-03-02T00:00:00.000Z")));
        if (c.services)
            EXPECT_EQ(body.value("communeId"), QJsonValue(QStringLiteral("1465011")));
        // The body of an update does not mention the card, yet the entry has to stay on it.
        EXPECT_EQ(sandbox.RegisterEntry(entry.bdo_id).value("keoId").toString(), cardId);
    }

    // Each management type sets its one flag; the loss of waste status adds its mass and kind.
    const char *flags[] = {"isRecycle", "isFillingUpDisadvantagedAreas", "isPreparationForReUse",
                           "isAnotherRecoveryProcess", "isNeutralization"};
    // The flags above stand in the order of the management types, so type 3 means flags[2],
    // isPreparationForReUse. The body lists them in a different order, as the expected names below
    // show.
    for (int type = 1; type <= 5; ++type) {
        for (const bool loss : {false, true}) {
            SCOPED_TRACE(QStringLiteral("management %1, loss %2").arg(type).arg(loss).toStdString());
            TBdoKeoElement entry = Entry(2);
            // Five types, each with and without the loss of waste status, give ten bodies.
            entry.management_type = type;
            entry.loss_of_waste_status = loss;
            entry.loss_of_waste_status_mass = 0.125;
            entry.loss_of_waste_status_type = QStringLiteral("kompost");
            // The disposal process for every other type.
            if (type % 2 == 0) {
                // Types 2 and 4 get disposal and the odd ones keep recovery. Type 5 thus sets
                // isNeutralization while still sending a recovery process, which shows that flag
                // and process come from separate fields.
                entry.processing_type = 1;
                entry.disposal_method = disposal;
            }
            ASSERT_EQ(kTreated.create(rest, entry, token).Status, bsDone);
            ASSERT_EQ(kTreated.update(rest, entry, token).Status, bsDone);
            const TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.endpoint, kKeoPath + QStringLiteral("KeoTreated/update"));
            // The mass and kind of the loss sit in the middle of the body, before the flags, and
            // are left out entirely when there is no loss; they are not sent empty.
            EXPECT_EQ(TopLevelKeys(sent.body),
                      Keys({"keoTreatedId", "installationName", "wasteRecycleTime", "treatedWasteMass", "processR",
                            "processD", "wasteProcessId", "lossOfWasteStatus"}) +
                          (loss ? Keys({"massInTonnes", "type"}) : QStringList()) +
                          Keys({"isRecycle", "isAnotherRecoveryProcess", "isNeutralization",
                                "isFillingUpDisadvantagedAreas", "isPreparationForReUse"}));
            const QJsonObject body = sent.Json();
            // All five flags are sent each time, and the check runs over each of them, so a second
            // flag left true would fail just like a missing one.
            for (int flag = 0; flag < 5; ++flag)
                EXPECT_EQ(body.value(QLatin1String(flags[flag])), QJsonValue(flag + 1 == type)) << flags[flag];
            // The process id is a bare number, in contrast to the quoted masses beside it.
            EXPECT_EQ(body.value("wasteProcessId"), QJsonValue(type % 2 == 0 ? kSandboxD3 : kSandboxR5));
            EXPECT_EQ(body.value("processR"), QJsonValue(type % 2 != 0));
            EXPECT_EQ(body.value("treatedWasteMass"), QJsonValue(QStringLiteral("2.5")));
            if (loss)
                EXPECT_EQ(body.value("massInTonnes"), QJsonValue(QStringLiteral("0.125")));
        }
    }
}

TEST_F(BdoKeoRequestsTest, CollectedAndForwardedBodiesByWayAbroadOrAtHome)
{
    // The members between head and tail depend on the way. The id of the card or of the entry goes
    // before the head.
    const QStringList collectedHead = Keys({"kpoId", "kpokId", "collectedDate", "collectedMass", "collectionWay"});
    const QStringList collectedTail = Keys({"additionalInfo", "installationName"});
    const char *collectionWays[] = {"", "BASED_ON_KPO_CARD", "IMPORT", "NOT_OBLIGATED_WASTE_HOLDER",
                                    "BASED_ON_KPOK_CARD"};
    // The way is the index into the names above, and way 0 is sent as an empty string. Five ways,
    // each as create and as update, give ten bodies.
    for (int way = 0; way <= 4; ++way) {
        for (const bool update : {false, true}) {
            SCOPED_TRACE(QStringLiteral("collected way %1, update %2").arg(way).arg(update).toStdString());
            TBdoKeoElement entry = Entry(3);
            entry.collected_type = way;
            const bool import = way == 2;
            // The part abroad is attached for the import alone. For the other ways the address
            // members are still in the body, but empty.
            if (import)
                entry.bdo_keo_element_abroad = Abroad();
            ASSERT_EQ(kCollected.create(rest, entry, token).Status, bsDone);
            if (update)
                ASSERT_EQ(kCollected.update(rest, entry, token).Status, bsDone);
            const TSandboxRequest sent = LastRequest();
            // Both forms have 14 members: the id, five of the head, one that varies, five of the
            // address and two of the tail. The seventh is countryId for an import and
            // wasteCollectionDate at home.
            EXPECT_EQ(sent.endpoint, kKeoPath + QStringLiteral("KeoCollected/") + (update ? "update" : "create"));
            // An import names its country and town; at home the date of collection.
            EXPECT_EQ(TopLevelKeys(sent.body), Keys({update ? "keoCollectedId" : "keoId"}) + collectedHead +
                                                   Keys({import ? "countryId" : "wasteCollectionDate"}) + kAddress +
                                                   collectedTail);
            const QJsonObject body = sent.Json();
            EXPECT_EQ(body.value("collectionWay"), QJsonValue(QString::fromLatin1(collectionWays[way])));
            EXPECT_EQ(body.value("collectedMass"), QJsonValue(QStringLiteral("2.5")));
            // An import's sender's address as typed; at home none.
            EXPECT_EQ(AddressOf(body), import ? kTypedAddress : kNoAddress);
            if (import) {
                EXPECT_EQ(body.value("countryId"), QJsonValue(kSandboxAustria));
                // The body alone does not show that BDO took the address; the register has to hold
                // it too, in the same order.
                EXPECT_EQ(AddressOf(sandbox.RegisterEntry(entry.bdo_id)), kTypedAddress) << "BDO's record";
            }
        }
    }

    // The numbers do not mean the same as for collected entries: 4 is a transfer to persons here
    // and a KPOK card there, where the KPOK card is 5 in this list. The names are compared letter
    // by letter, spelling included.
    const char *transferWays[] = {
        "", "BASED_ON_KPO_CARD", "EXPORT", "NOT_OBLIGATED_WASTE_HOLDER", "TO_PHISICAL_PERSONS", "BASED_ON_KPOK_CARD"};
    for (int way = 0; way <= 5; ++way) {
        SCOPED_TRACE(QStringLiteral("forwarded way %1").arg(way).toStdString());
        TBdoKeoElement entry = Entry(1);
        entry.given_type = way;
        const bool exported = way == 2;
        if (exported) {
            // An export names a process as well as an address, so it needs both the part abroad
            // and a method. Disposal replaces the recovery that Entry() sets, which makes the
            // expected process D3.
            entry.bdo_keo_element_abroad = Abroad();
            entry.processing_type = 1;
            entry.disposal_method = disposal;
        }
        ASSERT_EQ(kForwarded.create(rest, entry, token).Status, bsDone);
        const TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.endpoint, kKeoPath + QStringLiteral("KeoForwarded/create"));
        // Five members open both forms. An export then goes on with the transport date, country,
        // address, transport flags and process; at home the date of collection, the address and
        // the remarks follow.
        const QStringList head = Keys({"keoId", "kpoId", "kpokId", "wasteMass", "transferWay"});
        // An export always declares road transport only, then its process.
        EXPECT_EQ(TopLevelKeys(sent.body),
                  exported ? head + Keys({"transportDate", "countryId"}) + kAddress +
                                 Keys({"IsRoadTransport", "IsRailwayTransport", "IsMaritimeTransport", "IsAirTransport",
                                       "IsInlandWaterTransport", "IsRecycle", "processR", "processD", "wasteProcessId",
                                       "additionalInfo"})
                           : head + Keys({"wasteCollectionDate"}) + kAddress + Keys({"additionalInfo"}));
        const QJsonObject body = sent.Json();
        EXPECT_EQ(body.value("transferWay"), QJsonValue(QString::fromLatin1(transferWays[way])));
        EXPECT_EQ(body.value("wasteMass"), QJsonValue(QStringLiteral("2.5")));
        // An export's receiver's address as typed; at home none.
        EXPECT_EQ(AddressOf(body), exported ? kTypedAddress : kNoAddress);
        if (exported) {
            EXPECT_EQ(AddressOf(sandbox.RegisterEntry(entry.bdo_id)), kTypedAddress) << "BDO's record";
            EXPECT_EQ(body.value("IsRoadTransport"), QJsonValue(true));
            EXPECT_EQ(body.value("IsRailwayTransport"), QJsonValue(false));
            EXPECT_EQ(body.value("IsRecycle"), QJsonValue(true));
            EXPECT_EQ(body.value("wasteProcessId"), QJsonValue(kSandboxD3));
            // An export sends the entry's date as transportDate, in the place where the other ways
            // have wasteCollectionDate.
            EXPECT_EQ(body.value("transportDate"), QJsonValue(QStringLiteral("2026-03-02T00:00:00.000Z")));
        }
    }
    // The update names the entry by its own id, the rest as the create.
    TBdoKeoElement entry = Entry(1);
    entry.given_type = 1;
    ASSERT_EQ(kForwarded.create(rest, entry, token).Status, bsDone);
    ASSERT_EQ(kForwarded.update(rest, entry, token).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKeoPath + QStringLiteral("KeoForwarded/update"));
    // Looking at the first member is enough to see that the entry's own id took the place of
    // keoId.
    EXPECT_EQ(TopLevelKeys(LastRequest().body).first(), QStringLiteral("keoForwardedId"));
    EXPECT_EQ(LastRequest().Json().value("keoForwardedId").toString(), entry.bdo_id);
}

// ================================================================ searches, details, deletes

TEST_F(BdoKeoRequestsTest, EntrySearchesPageWithTheirSortColumnAndCardTotals)
{
    // The four searches return pages of different types. The lambdas reduce them to a number of
    // items and a list of sums, so that one loop can check all kinds.
    const struct
    {
        const char *word;
        // The position is the value of OrderColumn: for collected entries 1 sorts by
        // CollectedMass.
        const char *columns[3];
        std::function<int(const TKeoElementSearchParam &)> search; // answers the items read, -1 for a failed page
        std::function<QStringList(const TKeoElementSearchParam &)> sums;
    } kinds[] = {
        {"KeoGenerated",
         {"ManufactureDate", "WasteMassInstallation", "WasteMassExcludingInstallation"},
         [&](const TKeoElementSearchParam &p) {
             // The -1 keeps a failed page apart from a page that was read and has no items, which
             // would give 0.
             const auto page = rest.SearchGeneratedEntries(p, token);
             return page->Error ? -1 : int(page->Items.size());
         },
         [&](const TKeoElementSearchParam &p) { return rest.SearchGeneratedEntries(p, token)->Sums; }},
        {"KeoCollected",
         {"CollectedDate", "CollectedMass", "KpoCardNumber"},
         [&](const TKeoElementSearchParam &p) {
             const auto page = rest.SearchCollectedEntries(p, token);
             return page->Error ? -1 : int(page->Items.size());
         },
         [&](const TKeoElementSearchParam &p) { return rest.SearchCollectedEntries(p, token)->Sums; }},
        {"KeoForwarded",
         {"WasteCollectionDate", "WasteMass", "CardNumberKpo"},
         [&](const TKeoElementSearchParam &p) {
             const auto page = rest.SearchForwardedEntries(p, token);
             return page->Error ? -1 : int(page->Items.size());
         },
         [&](const TKeoElementSearchParam &p) { return rest.SearchForwardedEntries(p, token)->Sums; }},
        {"KeoTreated",
         {"CreatedAt", "TreatedWasteMass", "WasteProcess"},
         [&](const TKeoElementSearchParam &p) {
             const auto page = rest.SearchTreatedEntries(p, token);
             return page->Error ? -1 : int(page->Items.size());
         },
         [&](const TKeoElementSearchParam &p) { return rest.SearchTreatedEntries(p, token)->Sums; }},
    };
    // Two entries of each kind.
    for (int i = 0; i < 2; ++i) {
        TBdoKeoElement generated = Entry(0);
        // One generated entry is from services and the other is not, so the total and the services
        // sum come out different.
        generated.waste_from_services = i == 0;
        generated.commune = commune;
        ASSERT_EQ(kGenerated.create(rest, generated, token).Status, bsDone);
        TBdoKeoElement collected = Entry(3);
        ASSERT_EQ(kCollected.create(rest, collected, token).Status, bsDone);
        TBdoKeoElement forwarded = Entry(1);
        // The first entry gets way 2, an export, and the second way 1, a KPO card. The first one
        // therefore needs the part abroad.
        forwarded.given_type = 2 - i;
        if (i == 0)
            forwarded.bdo_keo_element_abroad = Abroad();
        ASSERT_EQ(kForwarded.create(rest, forwarded, token).Status, bsDone);
        TBdoKeoElement treated = Entry(2);
        // Management types 1 and 2, one entry each, so two of the five sums for treated waste are
        // filled.
        treated.management_type = 1 + i;
        ASSERT_EQ(kTreated.create(rest, treated, token).Status, bsDone);
    }
    // The sums are texts with a decimal comma. Each generated entry has 1.25 + 0.5 = 1.75, which
    // makes 3,5 for both and 1,75 for the one from services. Two collected entries of 2.5 make 5.
    // Forwarded and treated waste is split by way and by type, so a filled sum holds the 2.5 of a
    // single entry.
    const QStringList expectedSums[] = {
        {QStringLiteral("3,5"), QStringLiteral("1,75")},
        {QStringLiteral("5")},
        {QStringLiteral("2,5"), QStringLiteral("2,5")},
        {QStringLiteral("2,5"), QStringLiteral("0"), QStringLiteral("2,5"), QStringLiteral("0"), QStringLiteral("0")},
    };
    // The index moves along with the loop, so the expected sums must stay in the same order as the
    // kinds.
    int kindIndex = 0;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.word);
        // The last round, column 3, lies one past the end of the list of names and must not be
        // used to read from it.
        for (int column = 0; column <= 3; ++column) {
            TKeoElementSearchParam param;
            param.BdoCardId = cardId;
            param.PageIndex = 1;
            param.OrderColumn = column;
            // The search has to run before LastRequest is read, otherwise the request of the
            // previous round would be checked.
            const int read = kind.search(param);
            const TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.method, "POST");
            EXPECT_EQ(sent.endpoint, kKeoPath + QLatin1String(kind.word) + QStringLiteral("/search"));
            EXPECT_EQ(TopLevelKeys(sent.body), Keys({"paginationParameters", "keoId"}));
            const QJsonObject order = sent.Json().value("paginationParameters")["order"].toObject();
            EXPECT_EQ(order.value("isAscending"), QJsonValue(true));
            // A column beyond the three is sent empty, which BDO refuses.
            if (column < 3) {
                EXPECT_EQ(order.value("orderColumn").toString(), QString::fromLatin1(kind.columns[column]));
                EXPECT_EQ(read, 2);
            } else {
                EXPECT_EQ(order.value("orderColumn").toString(), QString());
                EXPECT_EQ(read, -1);
            }
        }
        // A new parameter with just the card is enough for the sums, as neither a page nor a sort
        // column has to be given.
        TKeoElementSearchParam param;
        param.BdoCardId = cardId;
        EXPECT_EQ(kind.sums(param), expectedSums[kindIndex++]);
    }
}

TEST_F(BdoKeoRequestsTest, APageShorterThanItsTotalAndThePagesAfterIt)
{
    // The masses run from 1 to 60, each used once, so a mass tells which entry it is and the total
    // is 60 * 61 / 2 = 1830.
    for (int i = 0; i < 60; ++i) {
        TBdoKeoElement entry = Entry(3);
        entry.mass = 1 + i;
        ASSERT_EQ(kCollected.create(rest, entry, token).Status, bsDone);
    }
    TKeoElementSearchParam param;
    param.BdoCardId = cardId;
    // Column 1 is the collected mass, in ascending order. The page index keeps its default, which
    // reads the first page.
    param.OrderColumn = 1;
    const auto first = rest.SearchCollectedEntries(param, token);
    ASSERT_EQ(first->Error, 0);
    // The page holds 50 of the 60 entries, so the number of items read must not be taken for the
    // total, which is reported separately.
    EXPECT_EQ(first->Items.size(), 50u);
    EXPECT_EQ(first->totalResultNumber, 60);
    EXPECT_EQ(first->totalPagesNumber, 2);
    EXPECT_EQ(first->hasNextPage, QStringLiteral("True"));
    EXPECT_EQ(first->Items.front()->collectedMass, QStringLiteral("1"));
    param.PageIndex = 2;
    const auto second = rest.SearchCollectedEntries(param, token);
    EXPECT_EQ(second->Items.size(), 10u);
    // The order has to be numeric although the masses travel as text. Sorted as text, "9" would be
    // the last one and not "60".
    EXPECT_EQ(second->Items.back()->collectedMass, QStringLiteral("60"));
    // The sum covers the whole card and not the page: the ten entries read here, 51 to 60, make
    // just 555.
    EXPECT_EQ(second->Sums, QStringList{QStringLiteral("1830")});
    // BdoEntryId gives one way to ask for the id across the kinds, and for a collected entry it
    // has to answer with keoCollectedId.
    EXPECT_EQ(second->Items.back()->BdoEntryId(), second->Items.back()->keoCollectedId);
}

TEST_F(BdoKeoRequestsTest, DetailsAndDeletesOfEachKindAndOfAnEntryBdoNoLongerHolds)
{
    TBdoKeoElement generated = Entry(0);
    TBdoKeoElement collected = Entry(3);
    TBdoKeoElement forwarded = Entry(1);
    TBdoKeoElement treated = Entry(2);
    // One entry of each kind is created up front; the ids written into them drive the details, the
    // deletes and the last two checks.
    ASSERT_EQ(kGenerated.create(rest, generated, token).Status, bsDone);
    ASSERT_EQ(kCollected.create(rest, collected, token).Status, bsDone);
    ASSERT_EQ(kForwarded.create(rest, forwarded, token).Status, bsDone);
    ASSERT_EQ(kTreated.create(rest, treated, token).Status, bsDone);
    // The details read back what was sent, as BDO's converters take it.
    const auto generatedDetails = rest.GetGeneratedEntry(TKeoElementParam{generated.bdo_id}, token);
    ASSERT_TRUE(generatedDetails);
    EXPECT_EQ(QString::fromUtf8(LastRequest().target),
              QStringLiteral("/api/") + kKeoPath + "KeoGenerated/card?KeoGeneratedId=" + generated.bdo_id);
    // The mass went out as "1.25" and comes back as "1,25", so whatever reads the details has to
    // accept a decimal comma.
    EXPECT_EQ(generatedDetails->wasteMassInstallation, QStringLiteral("1,25"));
    const auto collectedDetails = rest.GetCollectedEntry(TKeoElementParam{collected.bdo_id}, token);
    ASSERT_TRUE(collectedDetails);
    EXPECT_EQ(collectedDetails->collectedMass, QStringLiteral("2,5"));
    EXPECT_EQ(LastRequest().Query("KeoCollectedId"), collected.bdo_id);
    ASSERT_TRUE(rest.GetForwardedEntry(TKeoElementParam{forwarded.bdo_id}, token));
    EXPECT_EQ(LastRequest().Query("KeoForwardedId"), forwarded.bdo_id);
    const auto treatedDetails = rest.GetTreatedEntry(TKeoElementParam{treated.bdo_id}, token);
    ASSERT_TRUE(treatedDetails);
    // The process id was sent as a number and is text in the details.
    EXPECT_EQ(treatedDetails->wasteProcessId, QString::number(kSandboxR5));
    EXPECT_EQ(treatedDetails->isRecycle, QStringLiteral("True"));

    const struct
    {
        const char *word;
        const char *member;
        // A pointer and not a copy, so the table works on the very entries created above, with the
        // ids BDO gave them.
        TBdoKeoElement *entry;
        std::function<TBdoResponse(const TBdoKeoElement &)> remove;
    } deletes[] = {
        {"KeoGenerated", "keoGeneratedId", &generated,
         [&](const TBdoKeoElement &e) { return rest.DeleteGeneratedEntry(e, token); }},
        {"KeoCollected", "keoCollectedId", &collected,
         [&](const TBdoKeoElement &e) { return rest.DeleteCollectedEntry(e, token); }},
        {"KeoForwarded", "keoForwardedId", &forwarded,
         [&](const TBdoKeoElement &e) { return rest.DeleteForwardedEntry(e, token); }},
        {"KeoTreated", "keoTreatedId", &treated,
         [&](const TBdoKeoElement &e) { return rest.DeleteTreatedEntry(e, token); }},
    };
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.word);
        ASSERT_EQ(d.remove(*d.entry).Status, bsDone);
        // The request is copied before the second delete below replaces it as the last one.
        const TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.method, "DELETE");
        EXPECT_EQ(sent.endpoint, kKeoPath + QLatin1String(d.word) + QStringLiteral("/delete"));
        // Whole objects are compared, so the body may hold the entry's own id and nothing else,
        // not even the card's.
        EXPECT_EQ(sent.Json(), QJsonObject({{QLatin1String(d.member), d.entry->bdo_id}}));
        EXPECT_TRUE(sandbox.RegisterEntry(d.entry->bdo_id).isEmpty());
        // Gone: BDO answers 404, the details are nothing.
        EXPECT_EQ(d.remove(*d.entry).Status, bsNotFound);
    }
    // After the loop the entries still carry their old ids, since a delete takes the entry as
    // const. That makes it possible to ask for one that is gone.
    EXPECT_EQ(rest.GetGeneratedEntry(TKeoElementParam{generated.bdo_id}, token), nullptr);
    // An update of an entry that is gone reports that it was not found and does not create it
    // anew.
    EXPECT_EQ(kTreated.update(rest, treated, token).Status, bsNotFound);
}
