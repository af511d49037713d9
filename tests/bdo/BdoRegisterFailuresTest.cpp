/*
 * Drives the KEO, KEOK and KEZSEiE request classes against a sandbox and checks what a caller gets
 * back when an entry cannot be sent, is refused or draws a bad reply. Setup creates one card of
 * each kind, and the entries built later hang on the ids it keeps. Most cases sit in tables whose
 * lambdas run one by one in a loop, which compares status and message, and the request count where
 * nothing may be sent. Scripted replies and that count are shared state, so they have to be reset
 * between setup, cases and tests. The last test passes the entry methods by and posts hand-altered
 * bodies, to show that the sandbox itself is strict enough for the other results to mean
 * something.
 */
#include "BdoRegisterFixture.h"
#include "BdoRestKeoUnit.h"
#include "BdoRestKeokUnit.h"
#include "BdoRestKezUnit.h"
#include "BdoSandboxReplies.h"

#include <functional>
#include <optional>

namespace {

// A KEO, a KEOK and a KEZSEiE card of the first place of business, and the
// requests of all three kinds.
class BdoRegisterFailuresTest : public TBdoRegisterTest
{
protected:
    // Creates the cards through the same classes the tests exercise, so the ids are ones the
    // sandbox knows. A failed ASSERT here ends the setup, and GoogleTest then skips the test body,
    // so no test runs with an empty card id.
    void SetUp() override
    {
        TBdoRegisterTest::SetUp();
        // Needed by the time-out case, whose scripted reply is held back by 1000. Only the KEO
        // client is set up this way, so a time-out case for KEOK or KEZSEiE would need the same
        // call for its own client.
        QuickTimeouts(keo);
        TBdoKeo keoCard;
        keoCard.wastecode = wasteCode;
        ASSERT_EQ(keo.CreateCard(keoCard, token).Status, bsDone);
        keoId = keoCard.bdo_id;
        TBdoKeok keokCard;
        keokCard.wastecode = wasteCode;
        ASSERT_EQ(keok.CreateCard(keokCard, token).Status, bsDone);
        keokId = keokCard.bdo_id;
        TBdoKez kezCard;
        kezCard.wastecode = wasteCode;
        kezCard.department = department;
        ASSERT_EQ(kez.CreateCard(kezCard, token).Status, bsDone);
        // KEZSEiE entries refer to a group card, not to the card itself. The index relies on a
        // successful create having filled in at least one group id.
        groupCardId = kezCard.bdo_id_group[0];
        // Called for its effect, with the result dropped: it starts the count afresh. Without it
        // the three card requests above would be counted in the first check that nothing was sent.
        SentSinceLast();
    }

    // Builds an entry that passes the checks made before sending, so a case can spoil one field
    // and know that this field caused the refusal. It is returned by value, which leaves each case
    // its own copy. The callers pass 1 for forwarded, 2 for treated and 3 for collected entries.
    TBdoKeoElement KeoEntry(int elementType) const
    {
        TBdoKeoElement entry;
        entry.element_type = elementType;
        entry.keo_id = keoId;
        entry.date = QDate(2026, 3, 2);
        entry.mass = 2;
        entry.management_type = 1;
        // Type 0 is recovery and goes with recycling_method; type 1 is disposal and wants a method
        // of its own. Changing one without the other makes the entry invalid, which two of the
        // refusal cases use.
        entry.processing_type = 0;
        entry.recycling_method = recovery;
        return entry;
    }

    TBdoRestKeo keo;
    TBdoRestKeok keok;
    TBdoRestKez kez;
    // The ids are filled by SetUp and are empty before it has run, so an entry must be built
    // inside a test or a lambda called from one.
    QString keoId;
    QString keokId;
    QString groupCardId;
};

} // namespace

// ================================================================ refused before sending

TEST_F(BdoRegisterFailuresTest, EntriesWithoutAValidBodyAreRefusedBeforeAnyRequest)
{
    // The call is kept in a function so that it runs inside the loop, under the trace of its case,
    // and not while the table is being built. The reason is only the tail of the message; the loop
    // puts the common beginning in front of it.
    const struct
    {
        const char *name;
        std::function<TBdoResponse()> send;
        const char *reason;
    } cases[] = {
        {"KEO treated, management type 0",
         [&] {
             TBdoKeoElement entry = KeoEntry(2);
             // 0 and 6 are tried as values just outside the accepted management types: KeoEntry
             // uses 1, and 5 is shown to go through at the end of the test.
             entry.management_type = 0;
             return keo.CreateTreatedEntry(entry, token);
         },
         "nieznany sposób zagospodarowania odpadów (0)."},
        {"KEO treated update, management type 6",
         [&] {
             TBdoKeoElement entry = KeoEntry(2);
             entry.management_type = 6;
             // A made-up id is enough, because the update is refused before the sandbox could look
             // it up.
             entry.bdo_id = QStringLiteral("trt-1");
             return keo.UpdateTreatedEntry(entry, token);
         },
         "nieznany sposób zagospodarowania odpadów (6)."},
        {"KEO treated, recovery without its method",
         [&] {
             TBdoKeoElement entry = KeoEntry(2);
             entry.recycling_method = nullptr;
             return keo.CreateTreatedEntry(entry, token);
         },
         "brak procesu odzysku."},
        {"KEO export, disposal without its method",
         [&] {
             TBdoKeoElement entry = KeoEntry(1);
             entry.given_type = 2;
             entry.bdo_keo_element_abroad = std::make_shared<TBdoKeoElementAbroad>();
             // The recovery method set by KeoEntry is still there, yet the entry is refused: the
             // processing type decides which method is required, and the other one does not stand
             // in for it.
             entry.processing_type = 1;
             return keo.CreateForwardedEntry(entry, token);
         },
         "brak procesu unieszkodliwiania."},
        {"KEOK processed, management type 0",
         [&] {
             TBdoKeokElement entry;
             entry.keok_id = keokId;
             entry.processing_type = -1; // no process, which is checked first
             entry.management_type = 0;
             return keok.CreateProcessedEntry(entry, token);
         },
         "nieznany sposób zagospodarowania odpadów (0)."},
        {"KEZSEiE management, element type 5",
         [&] {
             TBdoKezZseieElement entry;
             entry.kez_zseie_group_id = groupCardId;
             // Types 3 and 4 are known, as the cases below get past this check and fail on the
             // missing method; 5 and 0 lie outside.
             entry.element_type = 5;
             return kez.CreateManagementEntry(entry, token);
         },
         "nieznany rodzaj gospodarowania sprzętem (5)."},
        {"KEZSEiE management, element type 0",
         [&] {
             TBdoKezZseieElement entry;
             // Neither the entry's id nor its group card is set, and the refusal still names the
             // element type.
             entry.element_type = 0;
             return kez.UpdateManagementEntry(entry, token);
         },
         "nieznany rodzaj gospodarowania sprzętem (0)."},
        {"KEZSEiE recycled without its method",
         [&] {
             TBdoKezZseieElement entry;
             entry.kez_zseie_group_id = groupCardId;
             // The type is valid here, so the check moves on to the recovery method, which is left
             // unset. The next case does the same for type 4 through the update, so both the
             // create and the update path are covered.
             entry.element_type = 3;
             return kez.CreateManagementEntry(entry, token);
         },
         "brak procesu odzysku."},
        {"KEZSEiE recycled parts without its method",
         [&] {
             TBdoKezZseieElement entry;
             entry.element_type = 4;
             return kez.UpdateManagementEntry(entry, token);
         },
         "brak procesu odzysku."},
        {"KEZSEiE waste generated without a waste code",
         [&] {
             // The group card is given and the waste code is not, so the missing code is the
             // reason reported.
             TBdoKezManagedElement entry;
             entry.kez_zseie_group_id = groupCardId;
             return kez.CreateWasteGenerationEntry(entry, token);
         },
         "brak kodu odpadu."},
        {"KEZSEiE waste handed over without a waste code",
         [&] {
             TBdoKezManagedElement entry;
             entry.element_type = 1;
             return kez.UpdateHandedOverEntry(entry, token);
         },
         "brak kodu odpadu."},
    };
    // Each case must leave three traces: the status bsNotSent, the full message for the user and
    // the same message in the log. For management type 0 the message is the common beginning
    // followed by "nieznany sposób zagospodarowania odpadów (0).".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TBdoResponse response = c.send();
        EXPECT_EQ(response.Status, bsNotSent);
        EXPECT_EQ(response.Message, QStringLiteral("Wpis nie został wysłany do BDO: ") + QString::fromUtf8(c.reason));
        // The count runs from the previous call, so reading it here also resets it for the next
        // case. Zero shows that the refusal came from the program and not from a reply.
        EXPECT_EQ(SentSinceLast(), 0);
        EXPECT_TRUE(Log().contains(QStringLiteral("Error:") + response.Message));
    }
    // The same entries given a valid body go.
    TBdoKeoElement entry = KeoEntry(2);
    // 5 is accepted where 6 was refused. The count of 1 that follows also shows that the counter
    // does move, so the zeros above are not empty proof.
    entry.management_type = 5;
    EXPECT_EQ(keo.CreateTreatedEntry(entry, token).Status, bsDone);
    EXPECT_EQ(SentSinceLast(), 1);
}

// Follows one awkward text through each of the three kinds, since each builds its own body. The
// sandbox's stored value is compared with the typed one, and for KEO the way back into the program
// is checked too.
TEST_F(BdoRegisterFailuresTest, TextsWithLineBreaksQuotesBackslashesAndTabsReachBdoAsTyped)
{
    TBdoKeoElement collected = KeoEntry(3);
    collected.additional_info = AwkwardText();
    collected.plant = QStringLiteral("Zakład \"Północ\"");
    ASSERT_EQ(keo.CreateCollectedEntry(collected, token).Status, bsDone);
    // Checked on the raw body first: a quote, backslash or line break written without escaping
    // would break the JSON itself, before any single value could be compared.
    EXPECT_TRUE(LastRequest().BodyIsValidJson());
    EXPECT_EQ(sandbox.RegisterEntry(collected.bdo_id).value("additionalInfo").toString(), AwkwardText());
    EXPECT_EQ(sandbox.RegisterEntry(collected.bdo_id).value("installationName").toString(), collected.plant);
    // Read back, its line breaks become the program's CR LF.
    const auto details = keo.GetCollectedEntry(TKeoElementParam{collected.bdo_id}, token);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->additionalInfo, LfToCrLf(AwkwardText()));
    // A text typed on Windows (CR LF) reaches BDO with one line break.
    collected.additional_info = QStringLiteral("a\r\nb");
    // The create has put the new id into collected.bdo_id, so the same object can be updated and
    // then looked up under that id.
    ASSERT_EQ(keo.UpdateCollectedEntry(collected, token).Status, bsDone);
    EXPECT_EQ(sandbox.RegisterEntry(collected.bdo_id).value("additionalInfo").toString(), QStringLiteral("a\nb"));

    TBdoKeokElement owner;
    owner.keok_id = keokId;
    owner.mass = 1;
    owner.additional_info = AwkwardText();
    ASSERT_EQ(keok.CreateOwnerCollectedEntry(owner, token).Status, bsDone);
    EXPECT_EQ(sandbox.RegisterEntry(owner.bdo_id).value("additionalInfo").toString(), AwkwardText());

    TBdoKezManagedElement waste;
    waste.kez_zseie_group_id = groupCardId;
    waste.wastecode = wasteCode;
    waste.mass = 1;
    waste.additional_info = AwkwardText();
    ASSERT_EQ(kez.CreateWasteGenerationEntry(waste, token).Status, bsDone);
    // KEZSEiE names this member additionalInformation, where KEO and KEOK have additionalInfo.
    // Looking it up under the shorter name would not test this body.
    EXPECT_EQ(sandbox.RegisterEntry(waste.bdo_id).value("additionalInformation").toString(), AwkwardText());
}

// ================================================================ failures by request kind

TEST_F(BdoRegisterFailuresTest, FailuresEndAsTheRequestKindSays)
{
    // These paths are the keys under which replies are scripted, so they must match what the
    // client requests. With a mismatch the sandbox would answer normally and the failure would not
    // occur.
    const QString create = kKeoPath + QStringLiteral("KeoCollected/create");
    const QString update = kKeoPath + QStringLiteral("KeoCollected/update");
    const QString search = kKeoPath + QStringLiteral("KeoCollected/search");
    const QString details = kKeoPath + QStringLiteral("KeoCollected/card");
    // A real entry for the updates, the delete and the details, created before any reply is
    // scripted. The delete below gets a scripted 404, so the entry is still there for the last
    // check of the test.
    TBdoKeoElement stored = KeoEntry(3);
    ASSERT_EQ(keo.CreateCollectedEntry(stored, token).Status, bsDone);

    // Creates, updates and deletes: the response's code and text.
    const struct
    {
        // A case without a reply is answered by the sandbox's own checks. An empty message is a
        // demand that the response has none, not a sign that any text will do.
        const char *name;
        QString endpoint;
        std::optional<TSandboxReply> reply;
        std::function<TBdoResponse()> send;
        int status;
        const char *message; // the start of it
    } changes[] = {
        {"create, server error", create, TBdoSandbox::FaultReply(TSandboxFault::Http500),
         [&] {
             TBdoKeoElement e = KeoEntry(3);
             return keo.CreateCollectedEntry(e, token);
         },
         bsFailed, "500 Internal server error"},
        {"create, refused", create, TBdoSandbox::FaultReply(TSandboxFault::Http403),
         [&] {
             TBdoKeoElement e = KeoEntry(3);
             return keo.CreateCollectedEntry(e, token);
         },
         bsForbidden, "403"},
        {"create, not JSON", create, TBdoSandbox::FaultReply(TSandboxFault::Malformed),
         [&] {
             TBdoKeoElement e = KeoEntry(3);
             return keo.CreateCollectedEntry(e, token);
         },
         bsFailed, "Nieprawidłowa odpowiedź BDO"},
        {"create, a reply without the new id", create, SandboxJsonReply(QJsonDocument(QJsonObject{}), 201),
         [&] {
             // The reply has the success code 201 but an empty object. The create must still count
             // as failed, because without the new id the entry could not be updated or deleted
             // later, and the entry's own id must stay empty.
             TBdoKeoElement e = KeoEntry(3);
             const TBdoResponse response = keo.CreateCollectedEntry(e, token);
             EXPECT_TRUE(e.bdo_id.isEmpty());
             return response;
         },
         bsFailed, "Nieprawidłowa odpowiedź BDO: brak pola \"keoCollectedId\"."},
        {"create, time-out", create, TBdoSandbox::FaultReply(TSandboxFault::Delay, 1000),
         [&] {
             TBdoKeoElement e = KeoEntry(3);
             return keo.CreateCollectedEntry(e, token);
         },
         bsTimeOut, "Przekroczono czas"},
        {"update, not JSON", update, TBdoSandbox::FaultReply(TSandboxFault::Malformed),
         [&] { return keo.UpdateCollectedEntry(stored, token); }, bsFailed, "Nieprawidłowa odpowiedź BDO"},
        {"update, an empty answer is done", update, TBdoSandbox::FaultReply(TSandboxFault::Empty),
         [&] { return keo.UpdateCollectedEntry(stored, token); }, bsDone, ""},
        {"update, unauthorised", update, TBdoSandbox::FaultReply(TSandboxFault::Http401),
         [&] { return keo.UpdateCollectedEntry(stored, token); }, bsUnauthorised, "401"},
        {"update, a mass BDO refuses", update, std::nullopt,
         [&] {
             // Changed on a copy, so that the stored entry keeps its mass for the cases after it.
             TBdoKeoElement e = stored;
             // Five decimals, one more than the sandbox accepts. Nothing is scripted, so this goes
             // through the sandbox's real refusal, and the response must carry the program's own
             // advice to give another mass.
             e.mass = 2.00001;
             return keo.UpdateCollectedEntry(e, token);
         },
         bsBadRequest, "Niepoprawna liczba w BDO - należy podać inną masę"},
        {"delete, not found", kKeoPath + QStringLiteral("KeoCollected/delete"),
         TBdoSandbox::FaultReply(TSandboxFault::Http404), [&] { return keo.DeleteCollectedEntry(stored, token); },
         bsNotFound, "404"},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            sandbox.Script(c.endpoint, *c.reply);
        const TBdoResponse response = c.send();
        // Drops whatever the case may have left, so that the next one starts with nothing
        // scripted. The case with the refused mass depends on it, as earlier cases script the same
        // update path.
        sandbox.ClearScripts();
        EXPECT_EQ(response.Status, c.status);
        // Tested apart because every text starts with an empty one: startsWith alone would let any
        // message pass for the update that ends as done.
        if (*c.message)
            EXPECT_TRUE(response.Message.startsWith(QString::fromUtf8(c.message))) << response.Message.toStdString();
        else
            EXPECT_TRUE(response.Message.isEmpty()) << response.Message.toStdString();
    }

    // Searches: the page with its error flag and what was read, never an empty success.
    TKeoElementSearchParam param;
    param.BdoCardId = keoId;
    for (const TSandboxFault fault :
         {TSandboxFault::Http500, TSandboxFault::Malformed, TSandboxFault::Empty, TSandboxFault::Truncated}) {
        SCOPED_TRACE(int(fault));
        sandbox.Fault(search, fault);
        // A search gives back a page even when it fails, so the result is read without a null
        // check; the details further down give null instead. An empty answer, which is a success
        // for an update, is a failure here.
        const auto page = keo.SearchCollectedEntries(param, token);
        EXPECT_EQ(page->Error, 1);
        EXPECT_EQ(page->Response.Status, bsFailed);
        EXPECT_FALSE(page->Response.Message.isEmpty());
        EXPECT_TRUE(page->Items.empty());
    }
    // A page whose items are no list has none, its paging read all the same.
    sandbox.Script(
        search, SandboxJsonReply(QJsonDocument(QJsonObject{{"collectedSum", 2},
                                                           {"collectedKeos", QJsonObject{{"items", QJsonValue::Null},
                                                                                         {"pageSize", 50},
                                                                                         {"pageNumber", 1},
                                                                                         {"totalPagesNumber", 1},
                                                                                         {"totalResultNumber", 1},
                                                                                         {"hasPreviousPage", false},
                                                                                         {"hasNextPage", false}}}})));
    const auto noList = keo.SearchCollectedEntries(param, token);
    // Not an error, since the reply is sound JSON: only the items are null. The total stays at 1
    // although no item was read, so the number of items must not be taken from it. The sum sent as
    // the number 2 comes out as the text "2".
    EXPECT_EQ(noList->Error, 0);
    EXPECT_TRUE(noList->Items.empty());
    EXPECT_EQ(noList->totalResultNumber, 1);
    EXPECT_EQ(noList->Sums, QStringList{QStringLiteral("2")});

    // Details: nothing, whatever failed.
    for (const TSandboxFault fault :
         {TSandboxFault::Http500, TSandboxFault::Malformed, TSandboxFault::Empty, TSandboxFault::Http404}) {
        SCOPED_TRACE(int(fault));
        sandbox.Fault(details, fault);
        // The id is valid, so null can only come from the scripted fault. The details carry no
        // status, so a caller cannot tell a missing entry from a server error by the result.
        EXPECT_EQ(keo.GetCollectedEntry(TKeoElementParam{stored.bdo_id}, token), nullptr);
    }
    // Nothing is cleared before this call, so it also shows that the last fault was used up by one
    // request and that the entry itself can be read.
    EXPECT_TRUE(keo.GetCollectedEntry(TKeoElementParam{stored.bdo_id}, token));
}

// ================================================================ what the sandbox refuses

TEST_F(BdoRegisterFailuresTest, TheSandboxRefusesABodyBdoWouldRefuse)
{
    // The starting bodies come from the program's own builders, and the first case shows that such
    // a body is accepted. Each later case departs from one in a single point, which must then be
    // what the sandbox reacts to.
    const QJsonObject collected = JsonOf(TBdoRestKeo::CollectedEntryBody(KeoEntry(3), false));
    TBdoKeokElement processedEntry;
    processedEntry.keok_id = keokId;
    processedEntry.mass = 1;
    // This type already gives the body one management flag other than isRecycle, so setting
    // isRecycle to true in a case below makes two.
    processedEntry.management_type = 3;
    processedEntry.processing_type = 0;
    processedEntry.recycling_method = recovery;
    const QJsonObject processed = JsonOf(TBdoRestKeok::ProcessedEntryBody(processedEntry, false));
    TBdoKezManagedElement handedOverEntry;
    handedOverEntry.kez_zseie_group_id = groupCardId;
    handedOverEntry.wastecode = wasteCode;
    handedOverEntry.mass = 1;
    const QJsonObject handedOver = JsonOf(TBdoRestKez::HandedOverEntryBody(handedOverEntry, false));

    // Takes the body by value, so the starting body stays whole for the other cases. An existing
    // key is overwritten and a new one added. Keys are compared by case: "CollectedMass" therefore
    // joins "collectedMass" instead of replacing it, which gives the case of the member named
    // twice.
    const auto with = [](QJsonObject body, const QString &key, const QJsonValue &value) {
        body[key] = value;
        return body;
    };
    // Moves the value to the new name and leaves no trace of the old one. From C++17 on the right
    // side of an assignment is evaluated first, so the member is taken out before the place for
    // the new name is looked up.
    const auto renamed = [](QJsonObject body, const QString &from, const QString &to) {
        body[to] = body.take(from);
        return body;
    };
    const struct
    {
        const char *name;
        QByteArray verb;
        QString path;
        QJsonObject body;
        int status;
        const char *text; // the start of it
        // Another token to send the request with; left empty, the fixture's own token is used.
        QString as;
    } cases[] = {
        {"as the program writes it", "POST", kKeoPath + "KeoCollected/create", collected, 200, "{", {}},
        // BDO's description gives the masses as numbers; a text holding one is taken too.
        {"a mass sent as a number",
         "POST",
         kKeoPath + "KeoCollected/create",
         with(collected, "collectedMass", 2),
         200,
         "{",
         {}},
        {"an absent id sent as an empty text",
         "POST",
         kKeoPath + "KeoCollected/create",
         with(collected, "kpoId", ""),
         400,
         "Nieprawidłowe dane: pole kpoId",
         {}},
        {"a mass with five decimals",
         "POST",
         kKeoPath + "KeoCollected/create",
         with(collected, "collectedMass", "2.00001"),
         400,
         "Nieprawidłowa masa, maksymalnie 4 miejsca po przecinku i 9 przed",
         {}},
        {"a way BDO does not know",
         "POST",
         kKeoPath + "KeoCollected/create",
         with(collected, "collectionWay", "BASED_ON_CARD"),
         400,
         "Nieprawidłowe dane: pole collectionWay",
         {}},
        // BDO reads member names in either case of their letters.
        {"the update's spelling of the reuse flag in a create",
         "POST",
         kKeokPath + "/processed",
         renamed(processed, "isPreparationForReUse", "isPreparationForReuse"),
         200,
         "{",
         {}},
        {"the card's member in capitals",
         "POST",
         kKeoPath + "KeoCollected/create",
         renamed(collected, "keoId", "KEOID"),
         200,
         "{",
         {}},
        {"a member named twice in different case",
         "POST",
         kKeoPath + "KeoCollected/create",
         with(collected, "CollectedMass", "2"),
         400,
         "Nieprawidłowe dane: pole",
         {}},
        {"a misspelt member",
         "POST",
         kKeoPath + "KeoCollected/create",
         renamed(collected, "collectedMass", "collectedMas"),
         400,
         "Nieprawidłowe dane: pole collectedMass",
         {}},
        {"two management flags",
         "POST",
         kKeokPath + "/processed",
         with(processed, "isRecycle", true),
         400,
         "Nieprawidłowe dane: dokładnie jedno",
         {}},
        {"the group card with a small k",
         "POST",
         kKezsGroupPath + "KezsWasteManagementHandedOver/create",
         renamed(handedOver, "KezsEquipmentGroupCardId", "kezsEquipmentGroupCardId"),
         200,
         "{",
         {}},
        {"a member BDO does not know",
         "POST",
         kKezsGroupPath + "KezsWasteManagementHandedOver/create",
         with(handedOver, "isImportToRp", false),
         400,
         "Nieznane pole: isImportToRp",
         {}},
        {"an unknown card",
         "POST",
         kKeoPath + "KeoCollected/create",
         with(collected, "keoId", "no-such-card"),
         404,
         "Nie znaleziono karty",
         {}},
        {"another place's card", "POST", kKeoPath + "KeoCollected/create", collected, 403, "Brak uprawnień",
         otherToken},
        {"a doubled slash",
         "POST",
         QStringLiteral("WasteRegister//WasteRecordCard/v1/Keo/KeoCollected/create"),
         collected,
         404,
         "Not found",
         {}},
        {"a wrong verb", "PUT", kKeoPath + "KeoCollected/create", collected, 405, "Method Not Allowed", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sent through the client's Execute, below the entry methods, because those would not
        // write most of these bodies, paths or verbs.
        TBdoHttpRequest request;
        request.verb = c.verb;
        // The path as it stands: the program's own joining would mend a doubled slash.
        request.url = sandbox.BaseAddress() + QStringLiteral("/api/") + c.path;
        request.body = QString::fromUtf8(QJsonDocument(c.body).toJson(QJsonDocument::Compact));
        request.bearerToken = c.as.isEmpty() ? token : c.as;
        // Accepted requests return a reply, refused ones throw with the same two facts inside.
        // Both ways end in these variables, so one pair of checks serves the 200 cases as well as
        // the refusals.
        int status = 0;
        QString text;
        try {
            const TBdoReply reply = keo.Client().Execute(request);
            status = reply.status;
            text = reply.text;
        } catch (const EBdoHttpError &error) {
            status = error.StatusCode();
            text = error.ReplyText();
        }
        EXPECT_EQ(status, c.status);
        // For accepted bodies the expected text is just "{", which shows that a JSON object came
        // back without tying the test to the new id in it.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.toStdString();
    }
    // Written by hand, not by the program: the check of its bodies leaves them out.
    sandbox.ClearRequests();
}
