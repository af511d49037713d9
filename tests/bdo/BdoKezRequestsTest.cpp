/*
 * Checks the requests that TBdoRestKez sends for KEZ cards and their entries, by running it
 * against the sandbox and reading back what the sandbox recorded. The fixture makes a card before
 * a test starts, and the entries made by the tests hang on that card's third group card. A test
 * then calls the client, takes the recorded request and compares its endpoint, key list and values
 * with literals. Creating comes before updating, reading or deleting, because creating is what
 * gives an entry its bdo_id. Several checks take the newest recorded request, so a further call
 * placed between an action and its check would change what is checked.
 */
#include "BdoRegisterFixture.h"
#include "BdoRestKezUnit.h"

#include <QJsonArray>
#include <functional>

namespace {

// Adds a ready KEZ card to the register fixture, together with two builders of entries for it. The
// builders fill in what the tests have in common, and a test sets just the fields whose effect it
// examines.
class BdoKezRequestsTest : public TBdoRegisterTest
{
protected:
    // The base SetUp has to run first, since the department, waste code and token used here come
    // from the base fixture. The card is created here, so its create request is already recorded
    // when a test body begins.
    void SetUp() override
    {
        TBdoRegisterTest::SetUp();
        card.department = department;
        card.wastecode = wasteCode;
        card.collect = true;
        card.ex_description = QStringLiteral("opis");
        // A failed ASSERT leaves SetUp at once, and GoogleTest then skips the test body, so no
        // test runs with an empty group card id.
        ASSERT_EQ(rest.CreateCard(card, token).Status, bsDone);
        // The index counts from zero, so 2 picks the third group's card. CreateCard has filled the
        // array by now; read any earlier, the id would be empty.
        groupCardId = card.bdo_id_group[2];
    }

    // Builds an equipment entry that is not yet in the register. Type 0 goes to the collecting
    // calls and types 1 to 4 to the management calls. Both kpo_id and kpok_id are filled whatever
    // the basis, so a test can switch the basis by collected_type or given_type alone.
    TBdoKezZseieElement Equipment(int elementType) const
    {
        TBdoKezZseieElement entry;
        entry.element_type = elementType;
        entry.kez_zseie_group_id = groupCardId;
        entry.kpo_id = QStringLiteral("kpo-1");
        entry.kpok_id = QStringLiteral("kpok-1");
        entry.date = QDate(2026, 9, 1);
        // 0.375 is 3/8, which a double holds exactly, so the tests can compare it for equality
        // after its trip through JSON.
        entry.mass = 0.375;
        entry.additional_info = QStringLiteral("uwagi");
        entry.recycling_method = recovery;
        return entry;
    }

    // Builds a waste entry: type 0 for waste generation, type 1 for waste handed over. It leaves
    // kpok_id unset, which the handed-over test relies on when it expects a null there.
    TBdoKezManagedElement Waste(int elementType) const
    {
        TBdoKezManagedElement entry;
        entry.element_type = elementType;
        entry.kez_zseie_group_id = groupCardId;
        entry.wastecode = wasteCode;
        entry.kpo_id = QStringLiteral("kpo-2");
        entry.date = QDate(2026, 9, 2);
        entry.mass = 1.5;
        entry.additional_info = QStringLiteral("odpad");
        return entry;
    }

    TBdoRestKez rest;
    TBdoKez card;
    // Copied from the card in SetUp; both builders and the list queries use it, so the entries of
    // a test share one group card.
    QString groupCardId;
};

} // namespace

TEST_F(BdoKezRequestsTest, TheCardIsMadeWithItsSevenGroupCardsAndReadInsideKezs)
{
    // This request was sent by SetUp. It is looked up by its path, so requests to other endpoints
    // do not matter here.
    const TSandboxRequest sent = sandbox.Requests(kKezsPath + QStringLiteral("create")).last();
    EXPECT_EQ(sent.method, "POST");
    // The two sides are compared as lists, so a missing key, an extra one, a different capital or
    // a changed order fails the check.
    EXPECT_EQ(
        TopLevelKeys(sent.body),
        Keys({"wasteCodeId", "eupId", "year", "isWasteGenerating", "isWasteCollecting", "isSalvage", "isNeutralization",
              "wasteCodeExtended", "wasteCodeExtendedDescription", "hazardousWasteReclassification",
              "hazardousWasteReclassificationDescription", "installationName", "kezsEquipmentGroupCards"}));
    const QJsonObject body = sent.Json();
    EXPECT_EQ(body.value("wasteCodeId"), QJsonValue(kSandboxCode150101));
    EXPECT_EQ(body.value("eupId"), QJsonValue(demo::Eup1));
    EXPECT_EQ(body.value("year"), QJsonValue(2026));
    const QJsonArray groups = body.value("kezsEquipmentGroupCards").toArray();
    // A fatal check, because the lines below index up to element 6 and the array must be known to
    // have seven elements first.
    ASSERT_EQ(groups.size(), 7);
    EXPECT_EQ(groups[0].toObject(), QJsonObject({{"kezsEquipmentGroupCodeName", "GROUP_1"}, {"stockMass", 0}}));
    EXPECT_EQ(groups[6].toObject(), QJsonObject({{"kezsEquipmentGroupCodeName", "PANELS"}, {"stockMass", 0}}));

    // The reply's group cards 1 to 6 fill the card's ids; the panels' one has no column.
    const QJsonObject held = sandbox.RegisterCard(card.bdo_id);
    EXPECT_EQ(card.number.text(), held.value("cardNumber").toString());
    EXPECT_TRUE(card.number.text().endsWith(QStringLiteral("/KEZS")));
    const QJsonArray heldGroups = held.value("kezsEquipmentGroupCard").toArray();
    // Ids are matched by position: bdo_id_group[2] must be the id of the third card in the
    // register's array. The loop stops at 6 because the seventh slot is expected to stay empty.
    for (int group = 0; group < 6; ++group)
        EXPECT_EQ(card.bdo_id_group[size_t(group)], heldGroups[group]["kezsEquipmentGroupCardId"].toString());
    EXPECT_TRUE(card.bdo_id_group[6].isEmpty());

    // The search asks for the current department's cards, without a year.
    TKeoSearchParam param;
    param.PageIndex = 1;
    const auto page = rest.SearchCards(param, token);
    EXPECT_EQ(LastRequest().endpoint, kKezsPath + QStringLiteral("search"));
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"paginationParameters", "eupId", "wasteCode", "cardNumber"}));
    EXPECT_EQ(LastRequest().Json().value("eupId"), QJsonValue(demo::Eup1));
    // Fatal as well, since the next line reads the first item. One item is expected because SetUp
    // made one card for this department.
    ASSERT_EQ(page->Items.size(), 1u);
    EXPECT_EQ(page->Items[0]->kezsId, card.bdo_id);

    const auto details = rest.GetCard(TKezParam{card.bdo_id}, token);
    EXPECT_EQ(QString::fromUtf8(LastRequest().target),
              QStringLiteral("/api/") + kKezsPath + "card?KezsId=" + card.bdo_id);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->kezsId, card.bdo_id);
    EXPECT_EQ(details->groupCards.size(), 7u);
    // The details carry seven group cards, yet the arrays must be equal in every slot. The
    // conversion therefore has to put the first six ids in the same places as CreateCard did and
    // leave the seventh empty.
    EXPECT_EQ(BdoKezFromDto(*details)->bdo_id_group, card.bdo_id_group);
}

TEST_F(BdoKezRequestsTest, EquipmentEntriesByBasisSourceAndKind)
{
    // Collecting: the basis flags by the collected type (none for 0 and 4),
    // "receivedFromUser" by the source (none for another value).
    const struct
    {
        // 1 stands for KPO, 3 for KPOK and 2 for an owner exempt from records, so the numbers do
        // not follow the order of the flags in the body.
        int collectedType;
        // 0 sends receivedFromUser as false and 1 as true; with 2 the key is left out altogether.
        int source;
        QStringList basis;
        // Null where basis is empty. It is read only inside the loop over basis, so a row that
        // lists flags must also name the one that is true.
        const char *trueFlag;
    } collecting[] = {
        {1, 0, Keys({"isEntryBasedOnKpo", "isEntryBasedOnKpok", "isEquipmentOwnerExemptFromRecord", "isImportToRp"}),
         "isEntryBasedOnKpo"},
        {3, 1, Keys({"isEntryBasedOnKpo", "isEntryBasedOnKpok", "isEquipmentOwnerExemptFromRecord", "isImportToRp"}),
         "isEntryBasedOnKpok"},
        {2, 2, Keys({"isEntryBasedOnKpo", "isEntryBasedOnKpok", "isEquipmentOwnerExemptFromRecord", "isImportToRp"}),
         "isEquipmentOwnerExemptFromRecord"},
        {0, 1, {}, nullptr},
        {4, 0, {}, nullptr},
    };
    for (const auto &c : collecting) {
        // Both passes create a fresh entry, and the second also updates it. The update needs the
        // bdo_id that the create has just stored in the entry, so it cannot run alone.
        for (const bool update : {false, true}) {
            SCOPED_TRACE(QStringLiteral("collected %1, source %2, update %3")
                             .arg(c.collectedType)
                             .arg(c.source)
                             .arg(update)
                             .toStdString());
            TBdoKezZseieElement entry = Equipment(0);
            entry.collected_type = c.collectedType;
            entry.zseie_source = c.source;
            ASSERT_EQ(rest.CreateCollectingEntry(entry, token).Status, bsDone);
            if (update)
                ASSERT_EQ(rest.UpdateCollectingEntry(entry, token).Status, bsDone);
            // The newest request is the create's in the first pass and the update's in the second,
            // which lets one set of checks serve both.
            const TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.endpoint,
                      kKezsGroupPath + (update ? QStringLiteral("UpdateKezsEquipmentCollectingEntry/update")
                                               : QStringLiteral("KezsEquipmentCollectingEntry/create")));
            // Create names the group card and update names the entry; the remaining keys are the
            // same. For type 2 with source 2 that makes four leading keys, four basis flags and
            // two closing keys, ten in all. For type 0 with source 1 it is four, then
            // receivedFromUser, then two, so seven. The keys kpoId and kpokId stay even when there
            // is no basis.
            EXPECT_EQ(TopLevelKeys(sent.body),
                      Keys({update ? "kezsEquipmentCollectingEntryId" : "kezsEquipmentGroupCardId",
                            "additionalInformation", "kpoId", "kpokId"}) +
                          c.basis + (c.source <= 1 ? Keys({"receivedFromUser"}) : QStringList()) +
                          Keys({"receivedDate", "receivedEquipmentMass"}));
            const QJsonObject body = sent.Json();
            // With type 3, isEntryBasedOnKpok must be true and the other three false. No row names
            // isImportToRp as its true flag, so it is expected to be false wherever it is sent.
            for (const QString &flag : c.basis)
                EXPECT_EQ(body.value(flag), QJsonValue(flag == QLatin1String(c.trueFlag))) << flag.toStdString();
            if (c.source <= 1)
                EXPECT_EQ(body.value("receivedFromUser"), QJsonValue(c.source == 1));
            EXPECT_EQ(body.value("receivedEquipmentMass"), QJsonValue(0.375));
        }
    }

    // Management by kind: handed over with its basis by KPO (1), KPOK (2) or
    // none; used; recycled and recycled parts with their process.
    const QStringList kinds = Keys({"isHandedOver", "isUsed", "isRecycled", "isRecycledParts"});
    // Despite the name, these keys are expected in every row but one: they drop out when type 1
    // has given type 0. For types 2 to 4 their presence is checked but not their values.
    const QStringList noBasis = Keys({"isEntryBasedOnKpo", "isEntryBasedOnKpok"});
    const struct
    {
        const char *name;
        int type;
        int givenType;
        // The order differs between kinds: a used entry has the kind flags before the basis keys,
        // a recycled one has them after. The sums of lists below keep that order, so their terms
        // cannot be swapped.
        QStringList keys; // after "additionalInformation"
    } management[] = {
        {"handed over by KPO", 1, 1,
         Keys({"kpoId", "kpokId"}) + noBasis + kinds + Keys({"kpoHandoverDate", "handedOverEquipmentMass"})},
        {"handed over by KPOK", 1, 2,
         Keys({"kpoId", "kpokId"}) + noBasis + kinds + Keys({"kpoHandoverDate", "handedOverEquipmentMass"})},
        {"handed over without a basis", 1, 0,
         Keys({"kpoId", "kpokId"}) + kinds + Keys({"kpoHandoverDate", "handedOverEquipmentMass"})},
        {"used", 2, 0, kinds + noBasis + Keys({"recycleDate", "usedEquipmentMass"})},
        {"recycled", 3, 0,
         noBasis + kinds + Keys({"wasteProcessId", "isRecycling", "creationDate", "recycledEquipmentMass"})},
        {"recycled parts", 4, 0,
         noBasis + kinds + Keys({"wasteProcessId", "isRecycling", "creationDate", "recycledPartsEquipmentMass"})},
    };
    for (const auto &c : management) {
        SCOPED_TRACE(c.name);
        TBdoKezZseieElement entry = Equipment(c.type);
        entry.given_type = c.givenType;
        // Creates the entry so that the update has an id to name. The checks below look at the
        // update's request, not at this one.
        ASSERT_EQ(rest.CreateManagementEntry(entry, token).Status, bsDone);
        ASSERT_EQ(rest.UpdateManagementEntry(entry, token).Status, bsDone);
        const TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.endpoint, kKezsGroupPath + QStringLiteral("UpdateKezsEquipmentManagement/update"));
        EXPECT_EQ(TopLevelKeys(sent.body), Keys({"kezsEquipmentManagementId", "additionalInformation"}) + c.keys);
        const QJsonObject body = sent.Json();
        // The position in kinds is the type less one, so for type 3 kinds[2], isRecycled, must be
        // true and the other three false. Reordering kinds would break this match.
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_EQ(body.value(kinds[kind]), QJsonValue(kind + 1 == c.type)) << kinds[kind].toStdString();
        if (c.type == 1 && c.givenType != 0) {
            EXPECT_EQ(body.value("isEntryBasedOnKpo"), QJsonValue(c.givenType == 1));
            EXPECT_EQ(body.value("isEntryBasedOnKpok"), QJsonValue(c.givenType == 2));
        }
        // Equipment() sets a recovery method on entries of every type, but the process keys are
        // expected for types 3 and 4 only. For the other types the key list above already rules
        // them out.
        if (c.type >= 3) {
            EXPECT_EQ(body.value("wasteProcessId"), QJsonValue(kSandboxR5));
            EXPECT_EQ(body.value("isRecycling"), QJsonValue(true));
        }
    }
}

TEST_F(BdoKezRequestsTest, WasteEntriesWithTheirMassesAndConstants)
{
    TBdoKezManagedElement generated = Waste(0);
    ASSERT_EQ(rest.CreateWasteGenerationEntry(generated, token).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKezsGroupPath + QStringLiteral("KezsUsedEquipmentWasteGeneration/create"));
    // Shared by create and update, whose bodies differ in the first key alone: a lower-case group
    // card id when creating, and an entry id with a capital K when updating.
    const QStringList generationTail = Keys({"wasteCodeId", "wasteMass", "wasteGenerationDate", "additionalInformation",
                                             "wasteCodeExtended", "hazardousWasteReclassification"});
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"kezsEquipmentGroupCardId"}) + generationTail);
    // The generation's mass bare, the waste code a number.
    EXPECT_EQ(LastRequest().Json().value("wasteMass"), QJsonValue(1.5));
    EXPECT_EQ(LastRequest().Json().value("wasteCodeId"), QJsonValue(kSandboxCode150101));
    ASSERT_EQ(rest.UpdateWasteGenerationEntry(generated, token).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKezsGroupPath + QStringLiteral("UpdateKezsUsedEquipmentWasteGeneration/update"));
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"KezsUsedEquipmentWasteGenerationId"}) + generationTail);

    TBdoKezManagedElement handedOver = Waste(1);
    ASSERT_EQ(rest.CreateHandedOverEntry(handedOver, token).Status, bsDone);
    // The capitals are mixed on purpose of the comparison: IsHandedOver stands next to
    // isRecycling, and the spelling must match exactly. Here the group card id of the create has a
    // capital K and the entry id of the update a small one, the reverse of waste generation.
    const QStringList handedOverTail = Keys({"wasteCodeId",
                                             "kpoId",
                                             "kpokId",
                                             "wasteMass",
                                             "IsEntryBasedOnKpo",
                                             "IsEntryBasedOnKpok",
                                             "IsExportFromRp",
                                             "IsEquipmentOwnerExemptFromRecord",
                                             "IsHandedOver",
                                             "isRecycling",
                                             "wasteCodeExtended",
                                             "isSalvageWasteProcess",
                                             "hazardousWasteReclassification",
                                             "transportType",
                                             "KpoHandoverDate",
                                             "locality",
                                             "street",
                                             "buildingNumber",
                                             "localNumber",
                                             "postalCode",
                                             "additionalInformation"});
    EXPECT_EQ(LastRequest().endpoint, kKezsGroupPath + QStringLiteral("KezsWasteManagementHandedOver/create"));
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"KezsEquipmentGroupCardId"}) + handedOverTail);
    const QJsonObject body = LastRequest().Json();
    // The handed-over mass quoted; always on a KPO card, never on a KPOK one.
    EXPECT_EQ(body.value("wasteMass"), QJsonValue(QStringLiteral("1.5")));
    // Waste() sets no kpok_id, and the key is still sent, with null as its value. A missing key
    // would read as undefined, which does not equal null.
    EXPECT_EQ(body.value("kpokId"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(body.value("IsEntryBasedOnKpo"), QJsonValue(true));
    for (const char *falseFlag :
         {"IsEntryBasedOnKpok", "IsExportFromRp", "IsEquipmentOwnerExemptFromRecord", "IsHandedOver", "isRecycling",
          "wasteCodeExtended", "isSalvageWasteProcess", "hazardousWasteReclassification"})
        EXPECT_EQ(body.value(QLatin1String(falseFlag)), QJsonValue(false)) << falseFlag;
    EXPECT_EQ(body.value("transportType"), QJsonValue(0));
    // The entry holds a plain date, 2 September 2026. It must go out as midnight of that same day
    // marked Z, with no shift to the day before or after.
    EXPECT_EQ(body.value("KpoHandoverDate"), QJsonValue(QStringLiteral("2026-09-02T00:00:00.000Z")));
    ASSERT_EQ(rest.UpdateHandedOverEntry(handedOver, token).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKezsGroupPath + QStringLiteral("UpdateKezsWasteManagementHandedOver/update"));
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"kezsWasteManagementHandedOverId"}) + handedOverTail);
}

// One entry kind of the remark's test: its entry (with the remark set), its
// create or update, and the remark its details give back.
struct TRemarkKind
{
    const char *name;
    // A pointer, because the id does not exist yet when the kind is built; the create fills it in
    // later. The entry must therefore outlive the kind.
    QString *bdoId;
    // With update false it creates the entry, with true it updates it. The create has to come
    // first.
    std::function<TBdoResponse(const QString &remark, bool update)> send;
    std::function<QString(const QString &bdoId)> read;
};

// Binds one entry to its three client methods, so that a single loop can drive entry types with no
// common base. The method pointers are copied into the lambdas, but the client, the token and the
// entry are held by reference and must live as long as the result does.
template <typename Entry, typename Details>
TRemarkKind RemarkKind(const char *name, TBdoRestKez &rest, const QString &token, Entry &entry,
                       TBdoResponse (TBdoRestKez::*create)(Entry &, const QString &),
                       TBdoResponse (TBdoRestKez::*update)(const Entry &, const QString &),
                       std::shared_ptr<Details> (TBdoRestKez::*details)(const TKeoElementParam &, const QString &))
{
    return {name, &entry.bdo_id,
            [&rest, &token, &entry, create, update](const QString &remark, bool again) {
                // The remark is written into the shared entry itself, so the update sends the
                // entry as the create left it, id included, with just the remark changed.
                entry.additional_info = remark;
                return again ? (rest.*update)(entry, token) : (rest.*create)(entry, token);
            },
            [&rest, &token, details](const QString &id) {
                const std::shared_ptr<Details> read = (rest.*details)(TKeoElementParam{id}, token);
                // Missing details become a text that matches neither remark, so the caller's
                // comparison fails with a readable message and no null pointer is followed.
                return read ? read->additionalInformation : QStringLiteral("(nie odczytano)");
            }};
}

// The remark of every entry kind goes under BDO's published name, on create
// and update: BDO's record holds it and the details give it back, so the next
// download keeps it. A remark under another name BDO refuses.
TEST_F(BdoKezRequestsTest, EveryEntryKindsRemarkReachesBdoUnderItsPublishedName)
{
    TBdoKezZseieElement collected = Equipment(0);
    collected.collected_type = 1;
    TBdoKezZseieElement managed = Equipment(1);
    managed.given_type = 1;
    TBdoKezManagedElement generated = Waste(0);
    TBdoKezManagedElement handedOver = Waste(1);
    const TRemarkKind kinds[] = {
        RemarkKind("collecting", rest, token, collected, &TBdoRestKez::CreateCollectingEntry,
                   &TBdoRestKez::UpdateCollectingEntry, &TBdoRestKez::GetCollectingEntry),
        RemarkKind("equipment management", rest, token, managed, &TBdoRestKez::CreateManagementEntry,
                   &TBdoRestKez::UpdateManagementEntry, &TBdoRestKez::GetManagementEntry),
        RemarkKind("used-equipment waste generation", rest, token, generated, &TBdoRestKez::CreateWasteGenerationEntry,
                   &TBdoRestKez::UpdateWasteGenerationEntry, &TBdoRestKez::GetWasteGenerationEntry),
        RemarkKind("waste handed over", rest, token, handedOver, &TBdoRestKez::CreateHandedOverEntry,
                   &TBdoRestKez::UpdateHandedOverEntry, &TBdoRestKez::GetHandedOverEntry),
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        // False has to come first: the create stores the id that the update, the register lookup
        // and the details read all use.
        for (const bool update : {false, true}) {
            // The two remarks differ, so an update that changed nothing would be noticed. The
            // first has a letter outside ASCII, which also puts the text encoding to the test.
            const QString remark = update ? QStringLiteral("po zmianie") : QStringLiteral("Odbiór z PSZOK");
            ASSERT_EQ(kind.send(remark, update).Status, bsDone) << "update " << update;
            // Kept as a copy before the details are read below, because that read becomes the
            // newest request.
            const TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.Json().value("additionalInformation").toString(), remark);
            EXPECT_FALSE(sent.Json().contains("additionalInfo"));
            EXPECT_EQ(sandbox.RegisterEntry(*kind.bdoId).value("additionalInformation").toString(), remark);
            // After the loop this read of the updated entry is the last request and the update is
            // the one before it. The step below counts on that when it takes the second from the
            // end, so no request may be added after this line.
            EXPECT_EQ(kind.read(*kind.bdoId), remark);
        }
        // The body the program sent, its remark under the name BDO does not publish.
        const TSandboxRequest sent = sandbox.Requests().at(sandbox.Requests().size() - 2);
        QJsonObject misnamed = sent.Json();
        // take() removes the remark and hands back its value, which goes in again under the other
        // name. The body thus keeps its other members and values.
        misnamed.insert(QStringLiteral("additionalInfo"), misnamed.take(QStringLiteral("additionalInformation")));
        TBdoHttpRequest request;
        request.verb = sent.method;
        request.url = sandbox.BaseAddress() + QStringLiteral("/api/") + sent.endpoint;
        request.body = QString::fromUtf8(QJsonDocument(misnamed).toJson(QJsonDocument::Compact));
        request.bearerToken = token;
        int status = 0;
        try {
            // Goes straight to the HTTP client, because the entry methods build their own body and
            // could not send the wrong name. A refusal may come back as a status or as an
            // exception; both paths end in the same variable.
            status = rest.Client().Execute(request).status;
        } catch (const EBdoHttpError &error) {
            status = error.StatusCode();
        }
        EXPECT_EQ(status, 400);
        // The remark of the last accepted update must still be there, which shows that the refused
        // request left this value alone.
        EXPECT_EQ(sandbox.RegisterEntry(*kind.bdoId).value("additionalInformation").toString(),
                  QStringLiteral("po zmianie"))
            << "BDO's record as it was";
    }
}

TEST_F(BdoKezRequestsTest, ListsByQueryDetailsAndDeletesOfEachKind)
{
    TBdoKezZseieElement collected = Equipment(0);
    collected.collected_type = 1;
    // This entry and the next are made by the same create method but read through different lists:
    // type 1 must turn up among the forwarded ones and type 2 among the own ones.
    TBdoKezZseieElement forwarded = Equipment(1);
    TBdoKezZseieElement own = Equipment(2);
    TBdoKezManagedElement generated = Waste(0);
    TBdoKezManagedElement handedOver = Waste(1);
    ASSERT_EQ(rest.CreateCollectingEntry(collected, token).Status, bsDone);
    ASSERT_EQ(rest.CreateManagementEntry(forwarded, token).Status, bsDone);
    ASSERT_EQ(rest.CreateManagementEntry(own, token).Status, bsDone);
    ASSERT_EQ(rest.CreateWasteGenerationEntry(generated, token).Status, bsDone);
    ASSERT_EQ(rest.CreateHandedOverEntry(handedOver, token).Status, bsDone);

    const struct
    {
        const char *word;
        // Indexed by OrderColumn, so for the first list column 1 must be sent as ReceivedFrom.
        const char *columns[3];
        std::function<QStringList(const TKezElementSearchParam &)> list; // the ids, then the sum
    } lists[] = {
        {"KezsEquipmentCollectingEntry",
         {"ReceivedDate", "ReceivedFrom", "ReceiveInfo"},
         [&](const TKezElementSearchParam &p) {
             // An empty page yields an empty id, which fails the comparison instead of reading an
             // item that is not there. The other four lists do the same.
             const auto page = rest.ListCollectingEntries(p, token);
             return QStringList{page->Items.empty() ? QString() : page->Items[0]->BdoEntryId()} + page->Sums;
         }},
        {"KezsEquipmentManagementForwarded",
         {"KpoHandoverDate", "HandedOverEquipmentMass", "CardNumber"},
         [&](const TKezElementSearchParam &p) {
             const auto page = rest.ListForwardedManagementEntries(p, token);
             return QStringList{page->Items.empty() ? QString() : page->Items[0]->BdoEntryId()} + page->Sums;
         }},
        {"KezsEquipmentManagementOwn",
         {"RecycleDate", "UsedEquipmentMass", "InstallationName"},
         [&](const TKezElementSearchParam &p) {
             const auto page = rest.ListOwnManagementEntries(p, token);
             return QStringList{page->Items.empty() ? QString() : page->Items[0]->BdoEntryId()} + page->Sums;
         }},
        {"KezsUsedEquipmentWasteGeneration",
         {"WasteGenerationDate", "UsedEquipmentMass", "InstallationName"},
         [&](const TKezElementSearchParam &p) {
             const auto page = rest.ListWasteGenerationEntries(p, token);
             return QStringList{page->Items.empty() ? QString() : page->Items[0]->BdoEntryId()} + page->Sums;
         }},
        {"KezsWasteManagementHandedOver",
         {"KpoHandoverDate", "HandedOverEquipmentMass", "CardNumber"},
         [&](const TKezElementSearchParam &p) {
             const auto page = rest.ListHandedOverEntries(p, token);
             return QStringList{page->Items.empty() ? QString() : page->Items[0]->BdoEntryId()} + page->Sums;
         }},
    };
    // Matched to lists by position, so the two arrays must keep the same order. The sums are texts
    // with a decimal comma: 1.5 comes back as "1,5".
    const QStringList expected[] = {
        {collected.bdo_id, QStringLiteral("0,375")}, {forwarded.bdo_id, QStringLiteral("0,375")},
        {own.bdo_id, QStringLiteral("0,375")},       {generated.bdo_id, QStringLiteral("1,5")},
        {handedOver.bdo_id, QStringLiteral("1,5")},
    };
    int at = 0;
    for (const auto &l : lists) {
        SCOPED_TRACE(l.word);
        // With one entry in a list the order of rows cannot show; what the three rounds check is
        // the column name in the query.
        for (int column = 0; column < 3; ++column) {
            TKezElementSearchParam param;
            param.BdoGroupCardId = groupCardId;
            param.PageIndex = 1;
            param.OrderColumn = column;
            EXPECT_EQ(l.list(param), expected[at]);
            const TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.method, "GET");
            EXPECT_TRUE(sent.body.isEmpty());
            // Compares the whole target, so the order of the parameters counts too. The ascending
            // order and the page size of 50 are not set above, so they must come from the client.
            EXPECT_EQ(QString::fromUtf8(sent.target),
                      QStringLiteral("/api/") + kKezsGroupPath + QLatin1String(l.word) + QStringLiteral("/items?") +
                          QStringLiteral("KezsEquipmentGroupCardId=") + groupCardId +
                          QStringLiteral("&PaginationParameters.Order.IsAscending=true"
                                         "&PaginationParameters.Order.OrderColumn=") +
                          QLatin1String(l.columns[column]) +
                          QStringLiteral("&PaginationParameters.Page.Index=1&PaginationParameters.Page.Size=50"));
        }
        ++at;
    }

    ASSERT_TRUE(rest.GetCollectingEntry(TKeoElementParam{collected.bdo_id}, token));
    EXPECT_EQ(LastRequest().endpoint, kKezsGroupPath + QStringLiteral("KezsEquipmentCollectingEntry/item"));
    EXPECT_EQ(LastRequest().Query("KezsEquipmentCollectingEntryId"), collected.bdo_id);
    const auto managed = rest.GetManagementEntry(TKeoElementParam{forwarded.bdo_id}, token);
    ASSERT_TRUE(managed);
    // Type 1 is not sent as a number but through the kind flags, so this checks that the
    // conversion finds it again from the details.
    EXPECT_EQ(BdoKezManagedEntryFromDto(*managed)->element_type, 1);
    EXPECT_EQ(LastRequest().Query("KezsEquipmentManagementId"), forwarded.bdo_id);
    ASSERT_TRUE(rest.GetWasteGenerationEntry(TKeoElementParam{generated.bdo_id}, token));
    EXPECT_EQ(LastRequest().Query("KezsUsedEquipmentWasteGenerationId"), generated.bdo_id);
    const auto given = rest.GetHandedOverEntry(TKeoElementParam{handedOver.bdo_id}, token);
    ASSERT_TRUE(given);
    // The mass went out as "1.5" and the details give it as text with a comma, so code that reads
    // it must not expect a point.
    EXPECT_EQ(given->wasteMass, QStringLiteral("1,5"));
    EXPECT_EQ(LastRequest().Query("KezsWasteManagementHandedOverId"), handedOver.bdo_id);

    // The delete bodies name the entry with BDO's capitals.
    const struct
    {
        const char *path;
        // The management id begins with a small k and the other three with a capital one, so the
        // names cannot be derived from the path by one rule.
        const char *member;
        QString id;
        std::function<TBdoResponse()> remove;
    } deletes[] = {
        {"KezsEquipmentCollectingEntry/delete", "KezsEquipmentCollectingEntryId", collected.bdo_id,
         [&] { return rest.DeleteCollectingEntry(collected, token); }},
        {"KezsEquipmentManagement/delete", "kezsEquipmentManagementId", own.bdo_id,
         [&] { return rest.DeleteManagementEntry(own, token); }},
        {"KezsUsedEquipmentWasteGeneration/delete", "KezsUsedEquipmentWasteGenerationId", generated.bdo_id,
         [&] { return rest.DeleteWasteGenerationEntry(generated, token); }},
        {"KezsWasteManagementHandedOver/delete", "KezsWasteManagementHandedOverId", handedOver.bdo_id,
         [&] { return rest.DeleteHandedOverEntry(handedOver, token); }},
    };
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.path);
        ASSERT_EQ(d.remove().Status, bsDone);
        EXPECT_EQ(LastRequest().method, "DELETE");
        EXPECT_EQ(LastRequest().endpoint, kKezsGroupPath + QLatin1String(d.path));
        EXPECT_EQ(LastRequest().Json(), QJsonObject({{QLatin1String(d.member), d.id}}));
        // The second delete of the same entry must report that it was not found, which also shows
        // that the first one really removed it from the register.
        EXPECT_EQ(d.remove().Status, bsNotFound);
    }
    // Reading a deleted entry gives a null pointer and no exception, so callers have to test the
    // result before using it.
    EXPECT_EQ(rest.GetWasteGenerationEntry(TKeoElementParam{generated.bdo_id}, token), nullptr);
}
