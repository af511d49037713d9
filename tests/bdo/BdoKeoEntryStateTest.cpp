// The BDO state of a KEO entry as the facade's create, update and delete
// move it against BDO's answers, and the rules the card screens ask.

#include "BdoKeoServiceFixture.h"

#include "BdoEntryStateUnit.h"

#include <tuple>
#include <vector>

namespace {

// An entry row as stored: its state, link flag, BDO id and whether it lives.
struct TStoredEntry
{
    int state = -1;
    bool synchronized = false;
    QString bdoId;
    bool live = false;
};

// Tests read the row back from the database through Stored, so what the facade returns and what it
// leaves in the bean are checked against what was really stored.
class KeoEntryState : public TBdoKeoServiceTest
{
protected:
    TStoredEntry Stored(int id)
    {
        TStoredEntry stored;
        // db.Scalar yields a number, so the state is cast to int and the two flags below are
        // compared with 0.
        stored.state =
            int(db.Scalar(QStringLiteral("SELECT \"entry_status\" FROM \"keo_element\" WHERE \"id\"=%1").arg(id)));
        stored.synchronized =
            db.Scalar(QStringLiteral("SELECT \"bdo_synchronized\" FROM \"keo_element\" WHERE \"id\"=%1").arg(id)) != 0;
        // The column says the opposite of the field: "deleted" 0 gives live true. A removed entry
        // keeps its row, so it can still be read here by its id.
        stored.live = db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(id)) == 0;
        stored.bdoId = EntryBdoId(id);
        return stored;
    }
};

// Create and Update both run SaveAndSendEntry; they differ in whether the entry was already sent
// once before the action.
enum class TAction { Create, Update, Delete };

// One answer of BDO to a request of the generated entries ("create",
// "update", "delete"), how often.
using TReply = std::tuple<const char *, TSandboxFault, int>;

// One row of the table: the action, the answers BDO is made to give, and the result, stored state
// and request counts expected. When live is false, the state, synchronized and bdoIdKept values
// are not compared.
struct TTransition
{
    const char *name;
    TAction action;
    // Empty means that the sandbox answers without any scripted fault. A count of -1 keeps a fault
    // in force for every request until the scripts are cleared.
    std::vector<TReply> replies;
    // False runs the action with a store that has no key; the entry is then still stored, but no
    // request goes out.
    bool withKey;
    // What the action answers and leaves.
    bool success;
    QString message;
    int state;
    bool synchronized;
    bool bdoIdKept;
    bool live;
    // The requests of the action's own word and of the update sent after a delete.
    int sent;
    // Compared for delete rows only, since in an update row the same endpoint is already counted
    // by sent.
    int updatesAfterDelete;
};

// An update that times out answers with exactly this text. A create adds advice to it, because BDO
// may have added the entry although no answer came.
const QString kTimeOut = QStringLiteral("Przekroczono czas oczekiwania na odpowiedź BDO.");

} // namespace

TEST_F(KeoEntryState, TransitionsAgainstBdosAnswers)
{
    using enum TSandboxFault;
    // The delete rows show how a failure is settled. A 404 already means the entry is gone, so the
    // removal succeeds without an update. A 500 leaves that open, so one update is sent: if it
    // gets 404 the removal succeeds, if it is accepted the entry still exists and the state
    // becomes besDeleteError. A 403 fails at once, with no update.
    const std::vector<TTransition> transitions = {
        {"create done", TAction::Create, {}, true, true, {}, besInBdo, true, true, true, 1, 0},
        {"create refused (code 3)",
         TAction::Create,
         {{"create", Http400, 1}},
         true,
         false,
         QStringLiteral("400 Bad request"),
         besAddError,
         false,
         false,
         true,
         1,
         0},
        {"create timed out: not sent again, its outcome unknown",
         TAction::Create,
         {{"create", Delay, 1}},
         true,
         false,
         kTimeOut + QStringLiteral(" BDO mogło jednak dodać wpis. Zapisz wpis w BDO ponownie: program sprawdzi "
                                   "wtedy, czy wpis jest już w BDO, i nie doda go drugi raz."),
         besAddUnknown,
         false,
         false,
         true,
         1,
         0},
        {"create without a token", TAction::Create, {}, false, false, {}, besAddError, false, false, true, 0, 0},
        {"update done", TAction::Update, {}, true, true, {}, besInBdo, true, true, true, 1, 0},
        {"update not found (404)",
         TAction::Update,
         {{"update", Http404, 1}},
         true,
         false,
         QStringLiteral("404 Not found\n"),
         besDeletedInBdo,
         false,
         true,
         true,
         1,
         0},
        {"update timed out four times",
         TAction::Update,
         {{"update", Delay, -1}},
         true,
         false,
         kTimeOut,
         besUpdateError,
         true,
         true,
         true,
         4,
         0},
        {"update failed otherwise",
         TAction::Update,
         {{"update", Http500, 1}},
         true,
         false,
         QStringLiteral("500 Internal server error"),
         besUpdateError,
         true,
         true,
         true,
         1,
         0},
        {"delete done", TAction::Delete, {}, true, true, {}, besInBdo, true, true, false, 1, 0},
        {"delete not found (404): BDO holds it no longer",
         TAction::Delete,
         {{"delete", Http404, 1}},
         true,
         true,
         {},
         besInBdo,
         true,
         true,
         false,
         1,
         0},
        {"delete failed (7), update not found",
         TAction::Delete,
         {{"delete", Http500, 1}, {"update", Http404, 1}},
         true,
         true,
         {},
         besInBdo,
         true,
         true,
         false,
         1,
         1},
        {"delete failed (7), update done",
         TAction::Delete,
         {{"delete", Http500, 1}},
         true,
         false,
         {},
         besDeleteError,
         true,
         true,
         true,
         1,
         1},
        {"delete refused (403)",
         TAction::Delete,
         {{"delete", Http403, 1}},
         true,
         false,
         {},
         besDeleteError,
         true,
         true,
         true,
         1,
         0},
    };
    for (const TTransition &row : transitions) {
        SCOPED_TRACE(row.name);
        BdoAuthBFInstance().SetStore(&store);
        // The previous row may have left this false, as "create without a token" does, and the
        // first send of an update or delete row needs the key.
        store.withKey = true;
        TNewKeoElementPtr entry = GeneratedEntry(1.5);
        if (row.action != TAction::Create) {
            // Update and delete need an entry BDO already holds. A failure here ends the whole
            // test, so the rows after it do not run.
            ASSERT_TRUE(facade.SaveAndSendEntry(entry).Success);
            // The mass changes from 1.5 to 2.25 in the entry and its copy together, so the two
            // stay in agreement and an update has something new to send.
            entry->produced_mass = entry->bdo_keo_element->mass_in = 2.25;
        }
        // The row's own key setting, the clearing of requests and the faults come only after the
        // first send, so that send succeeds and is not counted.
        store.withKey = row.withKey;
        BdoAuthBFInstance().SetStore(&store);
        sandbox.ClearRequests();
        // Only Delay is given the 1000; the other faults get 0.
        for (const auto &[word, fault, times] : row.replies)
            sandbox.Fault(KeoEntryEndpoint("KeoGenerated", word), fault, times, fault == Delay ? 1000 : 0);
        const char *word = row.action == TAction::Create   ? "create"
                           : row.action == TAction::Update ? "update"
                                                           : "delete";

        const TActionResult result =
            row.action == TAction::Delete ? facade.RemoveEntry(entry) : facade.SaveAndSendEntry(entry);
        // A fault with count -1 would otherwise also hit the updates of the following rows.
        sandbox.ClearScripts();

        EXPECT_EQ(result.Success, row.success);
        // Failed deletes expect an empty message, so Success alone tells the caller that the
        // removal did not happen.
        EXPECT_EQ(result.Message, row.message);
        const TStoredEntry stored = Stored(entry->Id);
        EXPECT_EQ(stored.live, row.live);
        EXPECT_EQ(Sent(KeoEntryEndpoint("KeoGenerated", word)), row.sent);
        if (row.action == TAction::Delete)
            EXPECT_EQ(Sent(KeoEntryEndpoint("KeoGenerated", "update")), row.updatesAfterDelete);
        if (!row.live)
            continue;
        EXPECT_EQ(stored.state, row.state);
        EXPECT_EQ(stored.synchronized, row.synchronized);
        // The id and the link flag are independent: after an update answered with 404 the flag is
        // false, yet the id is still stored.
        EXPECT_EQ(!stored.bdoId.isEmpty(), row.bdoIdKept);
        // The bean says what the row says.
        EXPECT_EQ(entry->entry_status, row.state);
        EXPECT_EQ(entry->bdo_synchronized, row.synchronized);
    }
}

TEST_F(KeoEntryState, AnEntryGoneFromBdoIsNotRemovedThereAgain)
{
    TNewKeoElementPtr entry = GeneratedEntry(1.5);
    ASSERT_TRUE(facade.SaveAndSendEntry(entry).Success);
    // The entry disappears from the sandbox register without the facade knowing, so the next save
    // is an update that finds nothing and sets besDeletedInBdo.
    ASSERT_TRUE(sandbox.RemoveRegisterEntry(entry->bdo_keo_element->bdo_id));
    EXPECT_FALSE(facade.SaveAndSendEntry(entry).Success);
    ASSERT_EQ(entry->entry_status, besDeletedInBdo);

    // Clears the create and the update above, so the empty list below speaks for RemoveEntry
    // alone.
    sandbox.ClearRequests();
    const TActionResult removed = facade.RemoveEntry(entry);
    // The state before the call decides: from besInBdo a 404 on delete ends in a removal, but from
    // besDeletedInBdo the call fails with no text and no request, and the row stays live.
    EXPECT_FALSE(removed.Success);
    EXPECT_TRUE(removed.Message.isEmpty());
    EXPECT_TRUE(sandbox.Requests().isEmpty());
    EXPECT_EQ(Stored(entry->Id).state, besDeletedInBdo);
    EXPECT_TRUE(Stored(entry->Id).live);
}

TEST_F(KeoEntryState, AProbeUpdateSendsWhatTheGeneratedEntryIs)
{
    // Waste from services, where it arose: the copy does not store it, the
    // update that finds out whether BDO still holds the entry must send it.
    TNewKeoElementPtr entry = GeneratedEntry(1.5);
    entry->produced_type = 5;
    entry->pgo_commune = std::make_shared<TCommune>();
    // The query takes whichever commune comes first with a seven-character teryt; the next query
    // reads the teryt of that same row, so id and code belong together.
    entry->pgo_commune->Id =
        int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"adm_commune\" WHERE CHAR_LENGTH(\"teryt\")=7")));
    entry->pgo_commune->teryt = db.ScalarText(
        QStringLiteral("SELECT \"teryt\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(entry->pgo_commune->Id));
    entry->bdo_keo_element->waste_from_services = true;
    // The entry and its copy share one commune object.
    entry->bdo_keo_element->commune = entry->pgo_commune;
    ASSERT_TRUE(facade.SaveAndSendEntry(entry).Success) << entry->bdo_keo_element->bdo_id.toStdString();

    // The failed delete triggers the update under test. BDO accepts that update, so the entry
    // still exists there and RemoveEntry must fail.
    sandbox.Fault(KeoEntryEndpoint("KeoGenerated", "delete"), TSandboxFault::Http500);
    EXPECT_FALSE(facade.RemoveEntry(entry).Success);
    const QList<TSandboxRequest> updates = sandbox.Requests(KeoEntryEndpoint("KeoGenerated", "update"));
    // Asserted because updates[0] is read next.
    ASSERT_EQ(updates.size(), 1);
    EXPECT_TRUE(updates[0].Json().value(QStringLiteral("wasteFromServices")).toBool());
    EXPECT_EQ(updates[0].Json().value(QStringLiteral("communeId")).toString(), entry->pgo_commune->teryt);
    // The accepted update also changes the register, so a commune left out of the request could be
    // lost there.
    EXPECT_EQ(sandbox.RegisterEntry(entry->bdo_keo_element->bdo_id).value(QStringLiteral("communeId")).toString(),
              entry->pgo_commune->teryt);
}

TEST_F(KeoEntryState, AFailedSendCarriesBdosText)
{
    // The screens warn with BDO's words instead of "saved".
    TNewKeoElementPtr entry = GeneratedEntry(1.5);
    // A scripted reply is used instead of a fault so that the test chooses the body. The expected
    // message is the status, a space and that body.
    TSandboxReply refusal;
    refusal.status = 400;
    refusal.body = QStringLiteral("Data zdarzenia nie może być późniejsza niż data bieżąca").toUtf8();
    sandbox.Script(KeoEntryEndpoint("KeoGenerated", "create"), refusal);
    const TActionResult result = facade.SaveAndSendEntry(entry);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Message, QStringLiteral("400 Data zdarzenia nie może być późniejsza niż data bieżąca"));
    EXPECT_EQ(Stored(entry->Id).state, besAddError);
    // Stored first: the entry and its copy are there, without a BDO id.
    EXPECT_GT(entry->Id, 0);
    EXPECT_GT(entry->bdo_keo_element->Id, 0);
    EXPECT_TRUE(Stored(entry->Id).bdoId.isEmpty());
}

TEST(BdoEntryRules, WhatACardSendsAndRemovesAndALocalSave)
{
    // States 2, 4 and 8 can be both sent and removed, 1 and 3 only sent, 5 and 6 only removed, and
    // 0, 7, 9 and 255 neither. They are written as plain numbers, so renumbering the states would
    // show up here.
    for (int state : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(BdoEntrySendable(state), state == 1 || state == 2 || state == 3 || state == 4 || state == 8);
        EXPECT_EQ(BdoEntryRemovable(state), state == 2 || state == 4 || state == 5 || state == 6 || state == 8);
    }
    EXPECT_EQ(BdoLocalSaveRefusal(true),
              QStringLiteral("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
    EXPECT_TRUE(BdoLocalSaveRefusal(false).isEmpty());
    // The argument tells whether the entry is already in BDO: a local save then waits as an
    // update, otherwise as a first send.
    EXPECT_EQ(BdoLocalSaveState(false), besToSend);
    EXPECT_EQ(BdoLocalSaveState(true), besToUpdate);
}

TEST_F(KeoEntryState, ACardsSendWithEveryEntryRefusedFailsNamingEach)
{
    // Two entries of the card stored locally, as the card's send takes them.
    for (const QDate &day : {QDate(2024, 3, 4), QDate(2024, 3, 9)}) {
        TNewKeoElementPtr entry = GeneratedEntry(1.5, day);
        // Without a copy and in state besToSend, the entry is only stored locally; nothing reaches
        // BDO before SendCardEntries.
        entry->bdo_keo_element = nullptr;
        entry->entry_status = besToSend;
        Keo().StoreKeoElement(entry);
    }
    // The -1 makes both creates fail; a single fault would let the second entry through.
    sandbox.Fault(KeoEntryEndpoint("KeoGenerated", "create"), TSandboxFault::Http400, -1);

    const TActionResult sent = facade.SendCardEntries(*card);

    EXPECT_FALSE(sent.Success);
    const QStringList lines = sent.Message.split(QLatin1Char('\n'));
    // One summary line and one line for each of the two refused entries, in order of day. The
    // assertion also guards the indexes below.
    ASSERT_EQ(lines.size(), 3) << sent.Message.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("KEO 1/2024/KEO: wysłano wpisów: 0, nie wysłano: 2"));
    EXPECT_EQ(lines[1], QStringLiteral("Nie wysłano wpisu z dnia 04.03.2024: 400 Bad request"));
    EXPECT_EQ(lines[2], QStringLiteral("Nie wysłano wpisu z dnia 09.03.2024: 400 Bad request"));
    // A refusal of the first entry does not stop the second: both were tried and both now hold
    // besAddError.
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"entry_status\"=%1").arg(besAddError)), 2);
}
