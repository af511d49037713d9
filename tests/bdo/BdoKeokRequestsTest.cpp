/*
 * Drives the KEOK REST client against a sandbox and checks what it puts on the wire: the verb, the
 * path, the names and order of the body's members and the form of the values. The fixture creates
 * one card before a test starts, and its id is the parent of the entries made later. The table of
 * kinds lets one test body serve the four sorts of entry through stored callables. The checks read
 * the last recorded request, so they have to stand between the call they are about and the next
 * one.
 */
#include "BdoRegisterFixture.h"
#include "BdoRestKeokUnit.h"

#include <functional>

namespace {

using TKeokSend = std::function<TBdoResponse(TBdoRestKeok &, TBdoKeokElement &, const QString &)>;

// One kind of KEOK entry: its path word, the id members of its reply, its
// update and its delete, its requests.
struct TKeokKind
{
    // The path segment put after kKeokPath; the entry's search adds "/search" behind it.
    const char *word;
    // Looked up in the entry the sandbox stored, not in the body that was sent.
    const char *idMember;
    // The first member of the PUT body. It starts with a capital K for the owner's entries and a
    // small one for the other three kinds, so it can't be derived from idMember.
    const char *updateMember;
    // Also the query name of the details GET, not just the member of the DELETE body.
    const char *deleteMember;
    // Goes into element_type. It isn't the row's index: the third row has 3 and the fourth has 2.
    int elementType;
    // Takes the element by a non-const reference, because the tests read the new BDO id from it
    // after the call.
    TKeokSend create;
    TKeokSend update;
    // The element is const here, so its bdo_id still names the deleted entry for the calls that
    // follow.
    std::function<TBdoResponse(TBdoRestKeok &, const TBdoKeokElement &, const QString &)> remove;
    // Compared as a list, so the order counts too. The reuse flag of the processed kind is left
    // out because its spelling differs between create and update.
    QStringList keys; // after the first member
};

// The search test picks these rows by index, so moving a row here would pair it with another
// kind's sort columns.
const TKeokKind kKinds[] = {
    {"collectedFromRealEstateOwner", "keokCollectedFromRealEstateOwnerId", "KeokCollectedFromRealEstateOwnerId",
     "KeokCollectedFromRealEstateOwnerId", 0,
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.CreateOwnerCollectedEntry(e, t); },
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.UpdateOwnerCollectedEntry(e, t); },
     [](TBdoRestKeok &r, const TBdoKeokElement &e, const QString &t) { return r.DeleteOwnerCollectedEntry(e, t); },
     Keys({"kpokId", "additionalInfo", "collectedWasteMass"})},
    {"transferred", "keokTransferredId", "keokTransferredId", "KeokTransferredId", 1,
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.CreateTransferredEntry(e, t); },
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.UpdateTransferredEntry(e, t); },
     [](TBdoRestKeok &r, const TBdoKeokElement &e, const QString &t) { return r.DeleteTransferredEntry(e, t); },
     Keys({"kpokId", "kpoId", "receivedWasteMass", "additionalInfo"})},
    {"received", "keokReceivedId", "keokReceivedId", "KeokReceivedId", 3,
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.CreateReceivedEntry(e, t); },
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.UpdateReceivedEntry(e, t); },
     [](TBdoRestKeok &r, const TBdoKeokElement &e, const QString &t) { return r.DeleteReceivedEntry(e, t); },
     Keys({"kpokId", "kpoId", "receiveDate", "receivedWasteMass", "collectionWay", "additionalInfo",
           "installationName"})},
    {"processed", "keokProcessedId", "keokProcessedId", "KeokProcessedId", 2,
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.CreateProcessedEntry(e, t); },
     [](TBdoRestKeok &r, TBdoKeokElement &e, const QString &t) { return r.UpdateProcessedEntry(e, t); },
     [](TBdoRestKeok &r, const TBdoKeokElement &e, const QString &t) { return r.DeleteProcessedEntry(e, t); },
     Keys({"installationName", "wasteRecycleTime", "processedWasteMass", "wasteProcessId", "lossOfWasteStatus",
           "isRecycle", "isAnotherRecoveryProcess", "isNeutralization", "isFillingUpDisadvantagedAreas"})},
};

// GoogleTest builds a new fixture for each test, so a card or entry id never carries over from one
// test to the next.
class BdoKeokRequestsTest : public TBdoRegisterTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as the card below is made with the waste code, commune and token
        // inherited from it.
        TBdoRegisterTest::SetUp();
        TBdoKeok card;
        card.wastecode = wasteCode;
        card.commune = commune;
        card.community = true;
        card.mass = 4.5;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty cardId.
        ASSERT_EQ(rest.CreateCard(card, token).Status, bsDone);
        // CreateCard writes the new id into the card, which is local, so the id is kept in the
        // fixture.
        cardId = card.bdo_id;
    }

    // Fills the fields of all kinds at once, so one builder serves the whole table; the request of
    // a kind takes the ones it has members for. The copy returned belongs to the caller, who can
    // change it for a single case.
    TBdoKeokElement Entry(int elementType) const
    {
        TBdoKeokElement entry;
        entry.element_type = elementType;
        entry.keok_id = cardId;
        entry.kpok_id = QStringLiteral("kpok-1");
        entry.kpo_id = QStringLiteral("kpo-1");
        entry.date = QDate(2026, 5, 4);
        // 3.125 is exact in binary (3 + 1/8), so its text has no rounding tail: "3.125" in a
        // request, "3,125" in the totals of a search.
        entry.mass = 3.125;
        entry.plant = QStringLiteral("Sortownia");
        entry.additional_info = QStringLiteral("uwagi");
        entry.collected_type = 1;
        entry.management_type = 3;
        // Goes with recycling_method below; a case with type 1 has to set disposal_method itself.
        entry.processing_type = 0;
        entry.recycling_method = recovery;
        return entry;
    }

    TBdoRestKeok rest;
    QString cardId;
};

} // namespace

// Follows one card through create, update, search and details. The order matters: the details at
// the end show what the update stored.
TEST_F(BdoKeokRequestsTest, CardRequestsGoToTheCardsOnePathByTheirVerbs)
{
    // TopLevelKeys is compared with a list, so a member that moves fails the test just as a
    // missing one does.
    const QStringList cardKeys =
        Keys({"wasteCodeId", "wasteOriginTerytId", "isWasteReceive", "isWasteCollecting", "isSalvage",
              "isNeutralization", "initialWasteMass", "wasteCodeExtended", "wasteCodeExtendedDescription",
              "hazardousWasteReclassification", "hazardousWasteReclassificationDescription"});
    // The first request on the path is the create sent by SetUp, hence first() and not
    // LastRequest().
    TSandboxRequest sent = sandbox.Requests(kKeokPath).first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(TopLevelKeys(sent.body), cardKeys);
    EXPECT_EQ(sent.Json().value("wasteCodeId"), QJsonValue(kSandboxCode150101));
    // The card's mass travels as a JSON number, unlike an entry's mass, which is sent as text.
    EXPECT_EQ(sent.Json().value("initialWasteMass"), QJsonValue(4.5));
    EXPECT_EQ(sent.Json().value("wasteOriginTerytId"), QJsonValue(QStringLiteral("1465011")));
    // The card is the first one in this sandbox, so a run in 2026 expects "1/2026/KEOK".
    EXPECT_EQ(sandbox.RegisterCard(cardId).value("cardNumber").toString(),
              QStringLiteral("1/%1/KEOK").arg(QDate::currentDate().year()));

    // A new object and not the one from SetUp: it has no commune, which is what the null check
    // below needs.
    TBdoKeok card;
    card.bdo_id = cardId;
    card.wastecode = wasteCode;
    card.collect = true;
    ASSERT_EQ(rest.UpdateCard(card, token).Status, bsDone);
    sent = LastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.endpoint, kKeokPath);
    // The PUT has the same eleven members as the POST, with the card's id put before them.
    EXPECT_EQ(TopLevelKeys(sent.body), Keys({"keokId"}) + cardKeys);
    // A card without its commune names none (null, never an empty code).
    EXPECT_EQ(sent.Json().value("wasteOriginTerytId"), QJsonValue(QJsonValue::Null));

    TKeokSearchParam param;
    param.Year = QDate::currentDate().year();
    const auto page = rest.SearchCards(param, token);
    sent = LastRequest();
    EXPECT_EQ(sent.endpoint, kKeokPath + QStringLiteral("/search"));
    EXPECT_EQ(TopLevelKeys(sent.body),
              Keys({"paginationParameters", "wasteCode", "cardNumber", "wasteOriginTerytId", "year"}));
    // Fatal on a mismatch, because the next line indexes the first item.
    ASSERT_EQ(page->Items.size(), 1u);
    EXPECT_EQ(page->Items[0]->keokId, cardId);
    // Another year's search finds nothing, as an empty page.
    param.Year -= 1;
    const auto none = rest.SearchCards(param, token);
    EXPECT_EQ(none->Error, 0);
    EXPECT_TRUE(none->Items.empty());
    EXPECT_EQ(none->totalResultNumber, 0);

    const auto details = rest.GetCard(TKeokParam{cardId}, token);
    // Compares the raw target, so the "/api/" prefix and the query are covered as well; the
    // endpoint alone would leave them out.
    EXPECT_EQ(QString::fromUtf8(LastRequest().target), QStringLiteral("/api/") + kKeokPath + "?KeokId=" + cardId);
    ASSERT_TRUE(details);
    // The flag comes back as the text "True" and not as a JSON boolean; it reflects the collect
    // set by the update above.
    EXPECT_EQ(details->isWasteCollecting, QStringLiteral("True"));
}

// Runs each row of the table twice, with and without an update, then turns to the values that
// depend on an entry's own fields: the way of a receipt and the process, flag and loss of a
// processed entry.
TEST_F(BdoKeokRequestsTest, EntryRequestsOfEachKindMemberByMember)
{
    for (const TKeokKind &kind : kKinds) {
        // Both passes start with a create, since an update needs the BDO id that the create writes
        // into the entry.
        for (const bool update : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, update %2").arg(QLatin1String(kind.word)).arg(update).toStdString());
            TBdoKeokElement entry = Entry(kind.elementType);
            ASSERT_EQ(kind.create(rest, entry, token).Status, bsDone);
            EXPECT_EQ(sandbox.RegisterEntry(entry.bdo_id).value(QLatin1String(kind.idMember)).toString(), entry.bdo_id);
            if (update)
                ASSERT_EQ(kind.update(rest, entry, token).Status, bsDone);
            // The create's request in the first pass, the update's in the second, as that one was
            // sent later.
            const TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.method, update ? "PUT" : "POST");
            // Every request of a kind goes to its own path.
            EXPECT_EQ(sent.endpoint, kKeokPath + QLatin1Char('/') + QLatin1String(kind.word));
            // An update names the entry in place of the card: for "transferred" the first member
            // changes from "keokId" to "keokTransferredId" and the rest stay.
            QStringList keys = Keys({update ? kind.updateMember : "keokId"}) + kind.keys;
            // The reuse flag: "ReUse" in the create, "Reuse" in the update.
            if (kind.elementType == 2)
                keys << (update ? QStringLiteral("isPreparationForReuse") : QStringLiteral("isPreparationForReUse"));
            EXPECT_EQ(TopLevelKeys(sent.body), keys);
            const QJsonObject body = sent.Json();
            EXPECT_EQ(body.value(keys.first()).toString(), update ? entry.bdo_id : cardId);
            // Types 1 and 3 share a name, so a transferred entry also sends its mass as
            // "receivedWasteMass".
            const QString mass = kind.elementType == 0   ? QStringLiteral("collectedWasteMass")
                                 : kind.elementType == 2 ? QStringLiteral("processedWasteMass")
                                                         : QStringLiteral("receivedWasteMass");
            EXPECT_EQ(body.value(mass), QJsonValue(QStringLiteral("3.125")));
        }
    }

    // The way of a receipt; an unknown way is sent empty.
    const char *ways[] = {"", "BASED_ON_KPOK_CARD", "NOT_OBLIGATED_WASTE_HOLDER", "BASED_ON_KPO_CARD", ""};
    // The way is the index into the table above: 1 to 3 are the known ways, while 0 and 4 lie just
    // outside them on either side.
    for (int way = 0; way <= 4; ++way) {
        TBdoKeokElement entry = Entry(3);
        entry.collected_type = way;
        ASSERT_EQ(rest.CreateReceivedEntry(entry, token).Status, bsDone);
        // The member must be there and hold an empty string; a missing member or a null would not
        // compare equal to it.
        EXPECT_EQ(LastRequest().Json().value("collectionWay"), QJsonValue(QString::fromLatin1(ways[way]))) << way;
    }

    // The processed entry: its process by type (recovery - 302, disposal -
    // 389) without "processR"/"processD", its management flag, the loss of
    // waste status with its mass and kind.
    const struct
    {
        // The rows cross both processing types with both loss states. None uses management type 3,
        // the value set by Entry(), and all of them expect the reuse flag to be false.
        int processingType;
        int managementType;
        bool loss;
        int process;
        const char *flag;
    } processed[] = {
        {0, 1, false, kSandboxR5, "isRecycle"},
        {1, 2, true, kSandboxD3, "isFillingUpDisadvantagedAreas"},
        {0, 4, true, kSandboxR5, "isAnotherRecoveryProcess"},
        {1, 5, false, kSandboxD3, "isNeutralization"},
    };
    for (const auto &c : processed) {
        SCOPED_TRACE(c.flag);
        TBdoKeokElement entry = Entry(2);
        entry.processing_type = c.processingType;
        // Both methods are now filled, so processing_type alone decides: 0 gives kSandboxR5 and 1
        // gives kSandboxD3.
        entry.disposal_method = disposal;
        entry.management_type = c.managementType;
        entry.loss_of_waste_status = c.loss;
        // The mass and kind are set in the rows without a loss too, which shows that the flag, not
        // an empty value, keeps them out of the body.
        entry.loss_of_waste_status_mass = 0.25;
        entry.loss_of_waste_status_type = QStringLiteral("paliwo");
        ASSERT_EQ(rest.CreateProcessedEntry(entry, token).Status, bsDone);
        const QJsonObject body = LastRequest().Json();
        EXPECT_EQ(body.value("wasteProcessId"), QJsonValue(c.process));
        EXPECT_EQ(body.value(QLatin1String(c.flag)), QJsonValue(true));
        EXPECT_EQ(body.value("isPreparationForReUse"), QJsonValue(false));
        EXPECT_EQ(body.contains("massInTonnes"), c.loss);
        EXPECT_EQ(body.contains("type"), c.loss);
        if (c.loss)
            EXPECT_EQ(body.value("massInTonnes"), QJsonValue(QStringLiteral("0.25")));
    }
}

// Takes one entry of each kind through its searches, details and delete. The delete comes last, as
// the steps before it need the entry to be stored.
TEST_F(BdoKeokRequestsTest, SearchesDetailsAndDeletesOfEachKind)
{
    const struct
    {
        // A reference is enough, as the table it points into lives as long as the program.
        const TKeokKind &kind;
        // The position is the OrderColumn sent: for "transferred", column 1 must go out as
        // "TransferDate".
        const char *columns[3];
        const char *container;
    } searches[] = {
        {kKinds[0], {"KpokCardNumber", "ReceiveDate", "CreatedByUser"}, "keoksCollectedFromRealEstateOwner"},
        {kKinds[1], {"KpokCardNumber", "TransferDate", "KpoCardNumber"}, "keoksTransferred"},
        {kKinds[2], {"KpokCardNumber", "ReceiveDate", "KpoCardNumber"}, "keoksReceived"},
        {kKinds[3], {"CreatedAt", "ProcessedWasteMass", "WasteProcessName"}, "keoksProcessed"},
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(s.kind.word);
        TBdoKeokElement entry = Entry(s.kind.elementType);
        ASSERT_EQ(s.kind.create(rest, entry, token).Status, bsDone);
        for (int column = 0; column < 3; ++column) {
            TKeoElementSearchParam param;
            param.BdoCardId = cardId;
            param.OrderColumn = column;
            QStringList ids;
            QStringList sums;
            // The four searches are separate methods, so the ids and totals are gathered into
            // common lists and checked once below.
            switch (s.kind.elementType) {
            case 0: {
                const auto page = rest.SearchOwnerCollectedEntries(param, token);
                for (const auto &item : page->Items)
                    ids << item->BdoEntryId();
                sums = page->Sums;
                break;
            }
            case 1: {
                const auto page = rest.SearchTransferredEntries(param, token);
                for (const auto &item : page->Items)
                    ids << item->BdoEntryId();
                sums = page->Sums;
                break;
            }
            case 3: {
                const auto page = rest.SearchReceivedEntries(param, token);
                for (const auto &item : page->Items)
                    ids << item->BdoEntryId();
                sums = page->Sums;
                break;
            }
            default: {
                const auto page = rest.SearchProcessedEntries(param, token);
                for (const auto &item : page->Items)
                    ids << item->BdoEntryId();
                sums = page->Sums;
                break;
            }
            }
            const TSandboxRequest sent = LastRequest();
            EXPECT_EQ(sent.endpoint,
                      kKeokPath + QLatin1Char('/') + QLatin1String(s.kind.word) + QStringLiteral("/search"));
            EXPECT_EQ(TopLevelKeys(sent.body), Keys({"paginationParameters", "keokId"}));
            EXPECT_EQ(sent.Json().value("keokId").toString(), cardId);
            EXPECT_EQ(sent.Json().value("paginationParameters")["order"]["orderColumn"].toString(),
                      QLatin1String(s.columns[column]));
            // The card is new and holds one entry of this kind, so the search must list exactly
            // that one.
            EXPECT_EQ(ids, QStringList{entry.bdo_id});
            // The processed page carries six totals, read from "wasteMassSummary".
            EXPECT_EQ(sums.size(), s.kind.elementType == 2 ? 6 : 1);
            // The total is text with a decimal comma. value(0) gives an empty string for an empty
            // list, so a missing total fails here instead of reading out of range.
            EXPECT_EQ(sums.value(0), QStringLiteral("3,125"));
        }

        const TKeoElementParam param{entry.bdo_id};
        // The getters are called by kind, and what each returns is reduced to whether there was
        // anything.
        bool read = false;
        switch (s.kind.elementType) {
        case 0:
            read = bool(rest.GetOwnerCollectedEntry(param, token));
            break;
        case 1:
            read = bool(rest.GetTransferredEntry(param, token));
            break;
        case 3:
            read = bool(rest.GetReceivedEntry(param, token));
            break;
        default:
            read = bool(rest.GetProcessedEntry(param, token));
            break;
        }
        EXPECT_TRUE(read);
        EXPECT_EQ(LastRequest().method, "GET");
        // The details use the same path as the create, with no further segment; the query names
        // the entry.
        EXPECT_EQ(LastRequest().endpoint, kKeokPath + QLatin1Char('/') + QLatin1String(s.kind.word));
        EXPECT_EQ(LastRequest().Query(QLatin1String(s.kind.deleteMember)), entry.bdo_id);

        ASSERT_EQ(s.kind.remove(rest, entry, token).Status, bsDone);
        EXPECT_EQ(LastRequest().method, "DELETE");
        // The delete names the entry with a capital K.
        EXPECT_EQ(LastRequest().Json(), QJsonObject({{QLatin1String(s.kind.deleteMember), entry.bdo_id}}));
        // The entry is gone but still carries its id, so a second delete and an update both reach
        // BDO's "not found" answer instead of bsDone.
        EXPECT_EQ(s.kind.remove(rest, entry, token).Status, bsNotFound);
        EXPECT_EQ(s.kind.update(rest, entry, token).Status, bsNotFound);
    }
}
