// A KEOK entry's BDO state as the facade's create, update and delete move it
// against BDO's answers, an entry's installation name, KPOK cards put on
// KEOK cards, and the clean-up of the entries made from them.

#include "BdoKeokServiceFixture.h"

#include "BdoEntryStateUnit.h"

#include <tuple>
#include <vector>

namespace {

const QString kKpok1 = QStringLiteral("5a1e0000-0000-4000-8000-0000000dd001");
const QString kKpok2 = QStringLiteral("5a1e0000-0000-4000-8000-0000000dd002");

class KeokEntries : public TBdoKeokServiceTest
{
protected:
    // These three read the row in the database and not the entry object, so a test sees what was
    // really saved. Flags are kept as 0 for false and -1 for true.
    int StoredState(int id) { return EntryColumn(id, "entry_status").toInt(); }
    bool StoredLive(int id) { return EntryColumn(id, "deleted") == QLatin1String("0"); }
    bool StoredSynchronized(int id) { return EntryColumn(id, "bdo_synchronized") == QLatin1String("-1"); }
    // The entries made from the KPOK card on KEOK cards, by their ids.
    TNewKeoElementList EntriesOfKpok(const QString &kpokId, int elementType)
    {
        // The element types used here are 0 for waste collected from property owners, 1 for a
        // transfer and 3 for a received entry, which falls under the default.
        switch (elementType) {
        case 0:
            return Keo().FindGeneratedEntriesOfKpok(kpokId);
        case 1:
            return Keo().FindTransferEntriesOfKpok(kpokId);
        default:
            return Keo().FindCollectedEntriesOfKpok(kpokId);
        }
    }
    double RecordedMass(const TBdoKpokPtr &kpok)
    {
        // The sum is written into the card itself and replaces its RecordedMass, so a test that
        // checks the value left by a put has to do so before it calls this.
        ServiceInstance<TBdoKpokBF>()->SumRecordedMassByKpok({kpok});
        return kpok->RecordedMass;
    }
};

// Create and Update go through the same SaveAndSendEntry. Whether the entry is already in BDO
// decides between a POST and a PUT.
enum class TKeokAction { Create, Update, Delete };

// One row of the table: the action, BDO's scripted answers, then the expected result, stored entry
// and number of requests.
struct TKeokTransition
{
    const char *name;
    TKeokAction action;
    // BDO's answers to the next requests of the kind's path, in order.
    std::vector<std::pair<TSandboxFault, int>> replies;
    // Whether a token can be had for the action itself. The entry is still prepared with one, and
    // without it the action must fail before any request is sent.
    bool withKey;
    bool success;
    int state;
    bool synchronized;
    bool bdoIdKept;
    // When this is false the entry has been removed, and the state, the flag and the BDO id of the
    // row are not compared.
    bool live;
    // The requests sent: creates, updates, deletes.
    int creates;
    // A delete row can expect an update as well, because a failed delete is followed by a PUT that
    // shows whether BDO still holds the entry.
    int updates;
    int deletes;
};

} // namespace

TEST_F(KeokEntries, TransitionsAgainstBdosAnswers)
{
    using enum TSandboxFault;
    // BDO's text is not passed on: the state tells what failed. Nothing is
    // sent again, not even after a time-out.
    const std::vector<TKeokTransition> transitions = {
        {"create done", TKeokAction::Create, {}, true, true, besInBdo, true, true, true, 1, 0, 0},
        {"create refused (code 3)",
         TKeokAction::Create,
         {{Http400, 1}},
         true,
         false,
         besAddError,
         false,
         false,
         true,
         1,
         0,
         0},
        {"create timed out: not sent again, its outcome unknown",
         TKeokAction::Create,
         {{Delay, 1}},
         true,
         false,
         besAddUnknown,
         false,
         false,
         true,
         1,
         0,
         0},
        {"create without a token", TKeokAction::Create, {}, false, false, besAddError, false, false, true, 0, 0, 0},
        {"update done", TKeokAction::Update, {}, true, true, besInBdo, true, true, true, 0, 1, 0},
        {"update not found (404)",
         TKeokAction::Update,
         {{Http404, 1}},
         true,
         false,
         besDeletedInBdo,
         false,
         true,
         true,
         0,
         1,
         0},
        {"update timed out, never sent again",
         TKeokAction::Update,
         {{Delay, -1}},
         true,
         false,
         besUpdateError,
         true,
         true,
         true,
         0,
         1,
         0},
        {"update failed otherwise",
         TKeokAction::Update,
         {{Http500, 1}},
         true,
         false,
         besUpdateError,
         true,
         true,
         true,
         0,
         1,
         0},
        {"update without a token", TKeokAction::Update, {}, false, false, besUpdateError, true, true, true, 0, 0, 0},
        {"delete done", TKeokAction::Delete, {}, true, true, besInBdo, true, true, false, 0, 0, 1},
        {"delete not found (404): BDO holds it no longer",
         TKeokAction::Delete,
         {{Http404, 1}},
         true,
         true,
         besInBdo,
         true,
         true,
         false,
         0,
         0,
         1},
        {"delete failed (7), update not found",
         TKeokAction::Delete,
         {{Http500, 1}, {Http404, 1}},
         true,
         true,
         besInBdo,
         true,
         true,
         false,
         0,
         1,
         1},
        {"delete failed (7), update failed (7)",
         TKeokAction::Delete,
         {{Http500, 2}},
         true,
         false,
         besDeleteError,
         true,
         true,
         true,
         0,
         1,
         1},
        {"delete failed (7), update done",
         TKeokAction::Delete,
         {{Http500, 1}},
         true,
         false,
         besDeleteError,
         true,
         true,
         true,
         0,
         1,
         1},
        {"delete refused (403)",
         TKeokAction::Delete,
         {{Http403, 1}},
         true,
         false,
         besDeleteError,
         true,
         true,
         true,
         0,
         0,
         1},
        {"delete without a token", TKeokAction::Delete, {}, false, false, besDeleteError, true, true, true, 0, 0, 0},
    };
    // Creating, updating and deleting a received entry share this path and differ in the HTTP
    // method, so one queue of faults serves a delete and the update that follows it.
    const QString endpoint = KeokEntryEndpoint("received");
    for (const TKeokTransition &row : transitions) {
        SCOPED_TRACE(row.name);
        // The row before may have ended without a token, so the key is put back before the entry
        // is prepared.
        store.withKey = true;
        BdoAuthBFInstance().SetStore(&store);
        TNewKeoElementPtr entry = ReceivedEntry(1.5);
        // An update or a delete needs an entry BDO already holds, so it is first created there
        // with mass 1.5. The new mass 2.25 then goes into both the entry and its copy.
        if (row.action != TKeokAction::Create) {
            ASSERT_TRUE(keok.SaveAndSendEntry(entry).Success);
            entry->received_mass = entry->bdo_keok_element->mass = 2.25;
        }
        store.withKey = row.withKey;
        BdoAuthBFInstance().SetStore(&store);
        // Drops the POST used for the preparation, which would otherwise be counted among the
        // creates of an update or delete row.
        sandbox.ClearRequests();
        // The answers are used up in order: with {Http500, 1}, {Http404, 1} the DELETE gets the
        // 500 and the PUT after it the 404. The row then expects success, as the 404 shows that
        // the entry is gone. A refusal with 403 is not followed by a PUT.
        for (const auto &[fault, times] : row.replies)
            sandbox.Fault(endpoint, fault, times, fault == Delay ? 1000 : 0);

        const TActionResult result =
            row.action == TKeokAction::Delete ? keok.RemoveEntry(entry) : keok.SaveAndSendEntry(entry);
        // A fault without an end, as in the row of the update that timed out, would otherwise hit
        // the request that prepares the next row.
        sandbox.ClearScripts();

        EXPECT_EQ(result.Success, row.success);
        // The message stays empty on failure too, so a caller has to look at the entry's state to
        // learn what went wrong.
        EXPECT_TRUE(result.Message.isEmpty()) << result.Message.toStdString();
        EXPECT_EQ(SentAs(endpoint, "POST"), row.creates);
        EXPECT_EQ(SentAs(endpoint, "PUT"), row.updates);
        EXPECT_EQ(SentAs(endpoint, "DELETE"), row.deletes);
        EXPECT_EQ(StoredLive(entry->Id), row.live);
        if (!row.live)
            continue;
        EXPECT_EQ(StoredState(entry->Id), row.state);
        EXPECT_EQ(StoredSynchronized(entry->Id), row.synchronized);
        EXPECT_EQ(!KeokEntryBdoId(entry->Id).isEmpty(), row.bdoIdKept);
        // The object in memory has to agree with the stored row, since the caller goes on working
        // with it after the call.
        EXPECT_EQ(entry->entry_status, row.state);
        EXPECT_EQ(entry->bdo_synchronized, row.synchronized);
    }
}

TEST_F(KeokEntries, AnEntryNeverInBdoIsNotRemovedThere)
{
    TNewKeoElementPtr entry = ReceivedEntry(1.5);
    // The entry is stored as waiting to be sent and has never been given to BDO. The copy is saved
    // first because the entry's row refers to it.
    entry->entry_status = besToSend;
    KeokMirror().StoreBdoKeokElement(entry->bdo_keok_element);
    Keo().StoreKeoElement(entry);
    sandbox.ClearRequests();
    const TActionResult removed = keok.RemoveEntry(entry);
    // Removing it this way is refused without a request, and the entry stays live and unchanged.
    // Entries that were never sent have a local delete of their own, DeleteLocalKpokEntries.
    EXPECT_FALSE(removed.Success);
    EXPECT_TRUE(sandbox.Requests().isEmpty());
    EXPECT_EQ(StoredState(entry->Id), besToSend);
    EXPECT_TRUE(StoredLive(entry->Id));
}

TEST_F(KeokEntries, AnInstallationNameTypedSurvivesAReloadAndIsSentOnUpdate)
{
    TNewKeoElementPtr entry = ReceivedEntry(1.5, QStringLiteral("Sortownia Północ"));
    ASSERT_TRUE(keok.SaveAndSendEntry(entry).Success);
    const QString bdoId = entry->bdo_keok_element->bdo_id;
    EXPECT_EQ(sandbox.RegisterEntry(bdoId).value(QStringLiteral("installationName")).toString(),
              QStringLiteral("Sortownia Północ"));

    // The editor opens the stored entry again and changes its mass.
    auto reloaded = std::make_shared<TNewKeoElement>();
    // A new object with just the id set stands for the editor opening the entry again, so nothing
    // typed before can survive in memory. The copy's own fields are loaded in a second step.
    reloaded->Id = entry->Id;
    Keo().LoadKeoElement(*reloaded);
    ASSERT_TRUE(reloaded->bdo_keok_element);
    KeokMirror().LoadBdoKeokElement(*reloaded->bdo_keok_element);
    EXPECT_EQ(reloaded->bdo_keok_element->plant.text(), QStringLiteral("Sortownia Północ"));
    // The mass is held twice, on the entry and on its copy, and both are changed so that they
    // agree.
    reloaded->received_mass = reloaded->bdo_keok_element->mass = 1.75;
    // Drops the create request, so the one request expected below is the update.
    sandbox.ClearRequests();
    ASSERT_TRUE(keok.SaveAndSendEntry(reloaded).Success);

    const QList<TSandboxRequest> updates = sandbox.Requests(KeokEntryEndpoint("received"));
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].method, QByteArray("PUT"));
    // The PUT has to carry the name again although just the mass was changed. This fails if the
    // name was lost when the entry was stored or loaded.
    EXPECT_EQ(updates[0].Json().value(QStringLiteral("installationName")).toString(),
              QStringLiteral("Sortownia Północ"));
    EXPECT_EQ(sandbox.RegisterEntry(bdoId).value(QStringLiteral("installationName")).toString(),
              QStringLiteral("Sortownia Północ"));
}

namespace {

// One KPOK card and the entry expected from it. Role and mode choose the type: role 0 gives type
// 10 with mode 0 and type 7 with mode 1, role 2 with mode 1 gives type 9, and role 1 gives no
// entry.
struct TKeokPut
{
    const char *name;
    int role;
    int mode;
    bool fixedMass;
    // Put on the card chosen by the user (else the card of the code and commune).
    bool chosenCard;
    // What is recorded: the local type (0: nothing), its mass column, the
    // copy's element type, way and mass.
    int type;
    // The name of the column that holds the mass, as it differs by type. It is null for the row
    // that records nothing and is not read there.
    const char *massColumn;
    int elementType;
    // Null where the kind has no way to compare; the check is then left out.
    const char *wayColumn;
    int way;
    double mass;
};

} // namespace

TEST_F(KeokEntries, KpokCardsGoOnTheKeokCardOfTheirCodeAndCommune)
{
    // The card's corrected mass is 1.75; with the fixed mass in use, 2.5.
    const std::vector<TKeokPut> puts = {
        {"a sender's receive card with the fixed mass", 0, 0, true, false, 10, "community_mass", 0, nullptr, 0, 2.5},
        {"the same card on a chosen card: the corrected mass", 0, 0, true, true, 10, "community_mass", 0, nullptr, 0,
         1.75},
        {"a sender's transfer card", 0, 1, false, false, 7, "given_mass", 1, "given_type", 1, 1.75},
        {"a receiver's card", 2, 1, true, false, 9, "received_mass", 3, "collected_type", 1, 2.5},
        {"a carrier's card records nothing", 1, 1, false, false, 0, nullptr, 0, nullptr, 0, 0},
    };
    int n = 0;
    for (const TKeokPut &row : puts) {
        SCOPED_TRACE(row.name);
        // The row number ends the id, from dd101 to dd105, so the search by KPOK id finds just the
        // entry of the current row although earlier rows leave theirs in the table.
        const QString kpokId = QStringLiteral("5a1e0000-0000-4000-8000-0000000dd1%1").arg(++n, 2, 10, QLatin1Char('0'));
        TBdoKpokPtr kpok = Kpok(kpokId, row.role, row.mode, 1.75);
        // The fixed mass is 2.5 in each row and the flag alone decides whether it may be used. The
        // card is stored again, as these values were set after it was created.
        kpok->use_fixed_mass = row.fixedMass;
        kpok->fixed_mass = 2.5;
        ServiceInstance<TBdoKpokBF>()->StoreBdoKpok(kpok);
        // Counted anew in each row, because the entries of earlier rows remain and the carrier's
        // card must add nothing to them.
        const qint64 entries = Count(QStringLiteral("keo_element"));

        // The two ways of putting differ in the mass as well as in the card. With the fixed mass
        // in use the matched card gets 2.5, while the chosen card gets the corrected 1.75.
        if (row.chosenCard)
            keok.PutKpoksOnChosenKeokLocally({kpok}, keokCard);
        else
            keok.PutKpoksOnKeokLocally({kpok});

        if (row.type == 0) {
            EXPECT_EQ(Count(QStringLiteral("keo_element")), entries);
            EXPECT_DOUBLE_EQ(kpok->RecordedMass, 0);
            continue;
        }
        const TNewKeoElementList made = EntriesOfKpok(kpokId, row.elementType);
        ASSERT_EQ(made.size(), 1u);
        const int id = made[0]->Id;
        EXPECT_EQ(EntryColumn(id, "keo_id").toInt(), keokCard->Id);
        EXPECT_EQ(EntryColumn(id, "type").toInt(), row.type);
        // Putting a card locally leaves the entry waiting to be sent and not synchronized.
        EXPECT_EQ(StoredState(id), besToSend);
        EXPECT_FALSE(StoredSynchronized(id));
        EXPECT_DOUBLE_EQ(EntryColumn(id, row.massColumn).toDouble(), row.mass);
        EXPECT_TRUE(EntryColumn(id, "date").startsWith(QStringLiteral("07.03.2024")));
        EXPECT_EQ(KeokCopyColumn(id, "element_type").toInt(), row.elementType);
        EXPECT_DOUBLE_EQ(KeokCopyColumn(id, "mass").toDouble(), row.mass);
        EXPECT_EQ(KeokCopyColumn(id, "kpok_id"), kpokId);
        EXPECT_EQ(KeokCopyColumn(id, "keok_id"), kKeokCardId);
        EXPECT_EQ(KeokCopyColumn(id, "card_number"), kpok->number.text());
        if (row.wayColumn)
            EXPECT_EQ(KeokCopyColumn(id, row.wayColumn).toInt(), row.way);
        // The card keeps its recorded mass, as the screens sum it.
        EXPECT_DOUBLE_EQ(kpok->RecordedMass, row.mass);
        // The value the put left in the card is compared above, before this sums it anew from the
        // database and overwrites it.
        EXPECT_DOUBLE_EQ(RecordedMass(kpok), row.mass);
    }
    // Checked once after the loop, so it covers the puts of each row: none of them may contact
    // BDO.
    EXPECT_TRUE(sandbox.Requests().isEmpty());
}

TEST_F(KeokEntries, AKpokNoCardMatchesIsReportedAndPutOnNoOtherCard)
{
    const TBdoKpokPtr matching = Kpok(kKpok1, 0, 0, 1);
    TBdoKpokPtr elsewhere = Kpok(kKpok2, 0, 0, 2);
    // A new commune object is given to this card, so changing its id cannot alter a commune that
    // another card points to. The id is the first one that differs from the commune of the KEOK
    // card.
    elsewhere->commune = std::make_shared<TCommune>();
    elsewhere->commune->Id =
        int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"adm_commune\" WHERE \"id\"<>%1 ORDER BY \"id\"")
                          .arg(commune->Id)));
    ServiceInstance<TBdoKpokBF>()->StoreBdoKpok(elsewhere);

    // The card without a match comes first in the list. The one after it must still be put, so the
    // error has to be raised after the rest of the list was handled.
    const QString error = ErrorOf([&] { keok.PutKpoksOnKeokLocally({elsewhere, matching}); });

    // The start of the message is compared, since the commune's name that follows depends on the
    // data in the database.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie znaleziono KEOK o kodzie odpadu 15 01 01 dla gminy ")))
        << error.toStdString();
    EXPECT_TRUE(EntriesOfKpok(kKpok2, 0).empty());
    EXPECT_EQ(EntriesOfKpok(kKpok1, 0).size(), 1u);
    EXPECT_DOUBLE_EQ(elsewhere->RecordedMass, 0);
}

TEST_F(KeokEntries, KpokCardsPutAndSentRecordBdosAnswerInTheirState)
{
    const TBdoKpokPtr sent = Kpok(kKpok1, 0, 1, 1.25);
    const TBdoKpokPtr refused = Kpok(kKpok2, 0, 0, 2);
    // The receive card's entry is refused, the transfer card's taken.
    sandbox.Fault(KeokEntryEndpoint("collectedFromRealEstateOwner"), TSandboxFault::Http400);

    // The second argument is the additional information, which is expected again in the entry BDO
    // has stored.
    keok.PutKpoksOnKeokAndSend({sent, refused}, QStringLiteral("Odbiór z gminy"), {});

    const TNewKeoElementList transfer = EntriesOfKpok(kKpok1, 1);
    ASSERT_EQ(transfer.size(), 1u);
    // The refused card must not affect the other one: each entry gets the state of its own answer,
    // here besInBdo and below besAddError.
    EXPECT_EQ(StoredState(transfer[0]->Id), besInBdo);
    EXPECT_TRUE(StoredSynchronized(transfer[0]->Id));
    const QString bdoId = KeokEntryBdoId(transfer[0]->Id);
    ASSERT_FALSE(bdoId.isEmpty());
    EXPECT_EQ(sandbox.RegisterEntry(bdoId).value(QStringLiteral("kpokId")).toString(), kKpok1);
    EXPECT_EQ(sandbox.RegisterEntry(bdoId).value(QStringLiteral("additionalInfo")).toString(),
              QStringLiteral("Odbiór z gminy"));
    const TNewKeoElementList collected = EntriesOfKpok(kKpok2, 0);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(StoredState(collected[0]->Id), besAddError);
    EXPECT_FALSE(StoredSynchronized(collected[0]->Id));
    // A refused create is sent once. The entry stays on the KEOK card with its error state and
    // without the synchronized flag.
    EXPECT_EQ(SentAs(KeokEntryEndpoint("collectedFromRealEstateOwner"), "POST"), 1);

    // Without a token nothing is put.
    store.withKey = false;
    BdoAuthBFInstance().SetStore(&store);
    const qint64 entries = Count(QStringLiteral("keo_element"));
    // A put that is meant to be sent checks for the token first, so a missing one leaves no entry
    // behind waiting to be sent.
    keok.PutKpoksOnKeokAndSend({Kpok(QStringLiteral("5a1e0000-0000-4000-8000-0000000dd003"), 0, 1, 1)}, {}, {});
    EXPECT_EQ(Count(QStringLiteral("keo_element")), entries);
}

TEST_F(KeokEntries, DuplicatedEntriesOfAKpokKeepTheOldest)
{
    // Three entries of one card: the oldest and the second in BDO, the third never sent.
    const TBdoKpokPtr kpok = Kpok(kKpok1, 0, 1, 1.5);
    // Putting the same card again adds another entry and does not look for an earlier one, which
    // is how the duplicates are made here.
    keok.PutKpoksOnKeokAndSend({kpok}, {}, {});
    keok.PutKpoksOnKeokAndSend({kpok}, {}, {});
    keok.PutKpoksOnKeokLocally({kpok});
    const TNewKeoElementList made = EntriesOfKpok(kKpok1, 1);
    // The entries have to come back from the oldest to the newest, since the checks below take
    // made[0] as the one to keep.
    ASSERT_EQ(made.size(), 3u);
    const QString oldest = KeokEntryBdoId(made[0]->Id);
    const QString second = KeokEntryBdoId(made[1]->Id);
    ASSERT_FALSE(oldest.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    sandbox.ClearRequests();

    // Role 0 and mode 1 are those the card was created with. They tell the clean-up to look among
    // its transfer entries.
    keok.DeleteDuplicatedKpokEntries({kpok}, 0, 1);

    EXPECT_TRUE(StoredLive(made[0]->Id));
    EXPECT_FALSE(StoredLive(made[1]->Id));
    EXPECT_FALSE(StoredLive(made[2]->Id));
    EXPECT_FALSE(sandbox.RegisterEntry(oldest).isEmpty());
    EXPECT_TRUE(sandbox.RegisterEntry(second).isEmpty()) << "removed from BDO too";
    // Two entries are removed but one DELETE is sent, because the third was never in BDO and needs
    // no request.
    EXPECT_EQ(SentAs(KeokEntryEndpoint("transferred"), "DELETE"), 1);
}

TEST_F(KeokEntries, OnlyEntriesNeverSentAreDeletedLocally)
{
    const TBdoKpokPtr kpok = Kpok(kKpok1, 2, 1, 1.5);
    // The first put reaches BDO and the second stays local, so one card has an entry of each sort:
    // made[0] is sent and made[1] is not.
    keok.PutKpoksOnKeokAndSend({kpok}, {}, {});
    keok.PutKpoksOnKeokLocally({kpok});
    const TNewKeoElementList made = EntriesOfKpok(kKpok1, 3);
    ASSERT_EQ(made.size(), 2u);

    // The role of another list finds nothing to delete.
    keok.DeleteLocalKpokEntries({kpok}, 0, 1);
    // Role 0 with mode 1 stands for transfer entries, while this card has received ones, so even
    // the entry that was never sent must stay.
    EXPECT_TRUE(StoredLive(made[1]->Id));

    keok.DeleteLocalKpokEntries({kpok}, 2, 1);
    // The local delete does not touch an entry BDO holds, as that would leave it in BDO with no
    // live entry here.
    EXPECT_TRUE(StoredLive(made[0]->Id)) << "in BDO";
    EXPECT_FALSE(StoredLive(made[1]->Id));
}

TEST_F(KeokEntries, TheKeoFacadeRemovesADuplicatedKeokEntryOfAKpoThroughTheKeokFacade)
{
    // Two received entries of one KPO card on the KEOK card, both in BDO.
    const TBdoKpoPtr kpo = TransferMirror<TBdoKpo>(QStringLiteral("5a1e0000-0000-4000-8000-0000000dd0f1"), 2, 1.5);
    TNewKeoElementList made;
    // Both entries get type 9, the way for a KPO card and the same card, and both are sent, so
    // they differ in nothing but their ids and the order they were made in.
    for (int n = 0; n < 2; ++n) {
        TNewKeoElementPtr entry = ReceivedEntry(1.5);
        entry->type = 9;
        entry->bdo_keok_element->collected_type = 3; // BASED_ON_KPO_CARD
        entry->bdo_keok_element->kpo_id = kpo->bdo_id;
        entry->bdo_keok_element->bdo_kpo = kpo;
        ASSERT_TRUE(keok.SaveAndSendEntry(entry).Success);
        made.push_back(entry);
    }
    const QString second = KeokEntryBdoId(made[1]->Id);

    // The call goes to the KEO facade, while the duplicate is on a KEOK card. Its removal must
    // still reach BDO, which the last check reads from the sandbox register.
    facade.DeleteDuplicatedKpoEntries({kpo}, 2);

    EXPECT_TRUE(StoredLive(made[0]->Id));
    EXPECT_FALSE(StoredLive(made[1]->Id));
    EXPECT_TRUE(sandbox.RegisterEntry(second).isEmpty());
}
