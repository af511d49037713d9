// KEZSEiE equipment and waste entries' BDO states as the facade's create,
// update and delete move them against BDO's answers, entries of an element
// type no request serves, and a KPO card's parts recorded on the KEZSEiE card.

#include "BdoKezServiceFixture.h"

#include "BdoEntryStateUnit.h"
#include "BdoKpoBFUnit.h"

#include <vector>

namespace {

enum class TKezAction { Create, Update, Delete };

// One row holds the action, the faults the sandbox answers with, and the outcome expected in the
// result, in the database and in the count of requests.
struct TKezTransition
{
    const char *name;
    TKezAction action;
    // BDO's answers to the requests of the action's word, then of the update
    // sent after a delete.
    std::vector<std::pair<TSandboxFault, int>> replies;
    std::vector<std::pair<TSandboxFault, int>> updateReplies;
    // False takes the key away for the tested action, so no token can be had and the request is
    // not sent.
    bool withKey;
    bool success;
    QString message;
    // This state, the synchronized flag and the kept BDO id are compared just for entries that
    // stay live. In rows with live false their values have no effect.
    int state;
    bool synchronized;
    bool bdoIdKept;
    bool live;
    // Counts requests of the action's own word. A value of 1 in a failing row shows that the
    // request was not repeated.
    int sent;
    int updatesAfterDelete;
};

// Stands alone as the message of an update that timed out, and opens the longer one of a create,
// which also warns that BDO may have added the entry.
const QString kKezTimeOut = QStringLiteral("Przekroczono czas oczekiwania na odpowiedź BDO.");

class KezEntries : public TBdoKezServiceTest
{
};

} // namespace

// Runs the whole table once for equipment and once for waste, as both must follow the same rules.
// A delete answered with 404 counts as done. One that fails with 500 is followed by an update: if
// that gets 404 the entry is gone and is deleted locally, otherwise it stays with besDeleteError.
// A 403 is final and sends no update.
TEST_F(KezEntries, TransitionsOfEquipmentAndWasteEntriesAgainstBdosAnswers)
{
    using enum TSandboxFault;
    // Nothing is sent again, not even after a time-out; a failure carries BDO's text.
    const std::vector<TKezTransition> transitions = {
        {"create done", TKezAction::Create, {}, {}, true, true, {}, besInBdo, true, true, true, 1, 0},
        {"create refused (code 3)",
         TKezAction::Create,
         {{Http400, 1}},
         {},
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
         TKezAction::Create,
         {{Delay, 1}},
         {},
         true,
         false,
         kKezTimeOut + QStringLiteral(" BDO mogło jednak dodać wpis. Zapisz wpis w BDO ponownie: program sprawdzi "
                                      "wtedy, czy wpis jest już w BDO, i nie doda go drugi raz."),
         besAddUnknown,
         false,
         false,
         true,
         1,
         0},
        {"create without a token", TKezAction::Create, {}, {}, false, false, {}, besAddError, false, false, true, 0, 0},
        {"update done", TKezAction::Update, {}, {}, true, true, {}, besInBdo, true, true, true, 1, 0},
        {"update not found (404)",
         TKezAction::Update,
         {{Http404, 1}},
         {},
         true,
         false,
         QStringLiteral("404 Not found\n"),
         besDeletedInBdo,
         false,
         true,
         true,
         1,
         0},
        {"update timed out, never sent again",
         TKezAction::Update,
         {{Delay, -1}},
         {},
         true,
         false,
         kKezTimeOut,
         besUpdateError,
         true,
         true,
         true,
         1,
         0},
        {"update failed otherwise",
         TKezAction::Update,
         {{Http500, 1}},
         {},
         true,
         false,
         QStringLiteral("500 Internal server error"),
         besUpdateError,
         true,
         true,
         true,
         1,
         0},
        {"delete done", TKezAction::Delete, {}, {}, true, true, {}, besInBdo, true, true, false, 1, 0},
        {"delete not found (404): BDO holds it no longer",
         TKezAction::Delete,
         {{Http404, 1}},
         {},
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
         TKezAction::Delete,
         {{Http500, 1}},
         {{Http404, 1}},
         true,
         true,
         {},
         besInBdo,
         true,
         true,
         false,
         1,
         1},
        // Code 7 is any failure: BDO may well hold the entry still.
        {"delete failed (7), update failed (7)",
         TKezAction::Delete,
         {{Http500, 1}},
         {{Http500, 1}},
         true,
         false,
         {},
         besDeleteError,
         true,
         true,
         true,
         1,
         1},
        {"delete failed (7), update done",
         TKezAction::Delete,
         {{Http500, 1}},
         {},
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
         TKezAction::Delete,
         {{Http403, 1}},
         {},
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
    for (const char *kind : {"KezsEquipmentCollectingEntry", "KezsUsedEquipmentWasteGeneration"}) {
        // Wrapped in QByteArray to compare the text; comparing two char pointers would compare
        // addresses.
        const bool equipment = QByteArray(kind) == "KezsEquipmentCollectingEntry";
        for (const TKezTransition &row : transitions) {
            SCOPED_TRACE(std::string(kind) + ": " + row.name);
            // The row before may have taken the key away, and preparing an update or delete needs
            // a create that succeeds.
            store.withKey = true;
            BdoAuthBFInstance().SetStore(&store);
            TNewKezZseieElementPtr equipmentEntry = EquipmentEntry(1.5);
            TNewKezManagedElementPtr wasteEntry = WasteEntry(0.5);
            // The same call serves as create and as update: it creates an entry BDO does not hold
            // yet and updates one that is already linked.
            const auto send = [&] {
                return equipment ? kez.SaveAndSendEquipmentEntry(equipmentEntry)
                                 : kez.SaveAndSendWasteEntry(wasteEntry);
            };
            // An update or delete needs an entry that BDO already holds, so it is created first,
            // before any fault is set.
            if (row.action != TKezAction::Create) {
                ASSERT_TRUE(send().Success);
                // The mass is changed on the entry and on its mirror row together, to keep the two
                // in agreement when the update is sent.
                equipmentEntry->mass = equipmentEntry->bdo_kez_zseie_element->mass = 2.25;
                wasteEntry->produced_mass = wasteEntry->bdo_kez_managed_element->mass = 0.75;
            }
            store.withKey = row.withKey;
            BdoAuthBFInstance().SetStore(&store);
            // Forgets the preparing create, so that the counts below cover the tested action
            // alone.
            sandbox.ClearRequests();
            const char *word = row.action == TKezAction::Create   ? "create"
                               : row.action == TKezAction::Update ? "update"
                                                                  : "delete";
            // A fault set for one request would let a repeated one succeed, so a retry would show
            // in the result as well as in the count. With -1 the fault holds for every request.
            // The 1000 matters for Delay alone.
            for (const auto &[fault, times] : row.replies)
                sandbox.Fault(KezEntryEndpoint(kind, word), fault, times, fault == Delay ? 1000 : 0);
            for (const auto &[fault, times] : row.updateReplies)
                sandbox.Fault(KezEntryEndpoint(kind, "update"), fault, times);

            TActionResult result;
            if (row.action == TKezAction::Delete)
                result = equipment ? kez.RemoveEquipmentEntry(equipmentEntry) : kez.RemoveWasteEntry(wasteEntry);
            else
                result = send();
            // Faults that were not used up must not reach the next row's preparing create.
            sandbox.ClearScripts();

            EXPECT_EQ(result.Success, row.success);
            EXPECT_EQ(result.Message, row.message);
            EXPECT_EQ(Sent(KezEntryEndpoint(kind, word)), row.sent);
            // Checked for deletes alone, because for an update the word itself is "update" and its
            // requests were counted above.
            if (row.action == TKezAction::Delete)
                EXPECT_EQ(Sent(KezEntryEndpoint(kind, "update")), row.updatesAfterDelete);
            // Read after the action, since a new entry gets its id when it is stored.
            const int id = equipment ? equipmentEntry->Id : wasteEntry->Id;
            const auto column = [&](const char *name) {
                return equipment ? CollectedColumn(id, name) : ManagedColumn(id, name);
            };
            EXPECT_EQ(column("deleted") == QLatin1String("0"), row.live);
            // A deleted entry has no state left to compare, so the rest of the checks are for live
            // ones.
            if (!row.live)
                continue;
            EXPECT_EQ(column("entry_status").toInt(), row.state);
            EXPECT_EQ(column("bdo_synchronized") == QLatin1String("-1"), row.synchronized);
            const QString bdoId =
                equipment ? equipmentEntry->bdo_kez_zseie_element->bdo_id : wasteEntry->bdo_kez_managed_element->bdo_id;
            // After a failed create the mirror object is still there but carries no BDO id; after
            // a failed update or delete the id must remain, so that the action can be tried again.
            EXPECT_EQ(!bdoId.isEmpty(), row.bdoIdKept);
            // The object held by the caller must show the same state as its row, not the one from
            // before the action.
            EXPECT_EQ(equipment ? equipmentEntry->entry_status : wasteEntry->entry_status, row.state);
        }
    }
}

// The type is checked before storing and before sending, so a refused new entry leaves no row
// behind. For a stored entry, a refused removal must change neither its state nor its deleted
// flag.
TEST_F(KezEntries, AnElementTypeNoRequestServesIsRefusedBeforeAnythingIsSent)
{
    TNewKezZseieElementPtr equipment = EquipmentEntry(1.5);
    equipment->bdo_kez_zseie_element->element_type = 5;
    const TActionResult sent = kez.SaveAndSendEquipmentEntry(equipment);
    EXPECT_FALSE(sent.Success);
    EXPECT_EQ(sent.Message, QStringLiteral("Wpis nie został wysłany do BDO: nieznany rodzaj wpisu (5)."));
    // An entry not yet stored has an id of 0 or less, so this shows that no row was written.
    EXPECT_LE(equipment->Id, 0) << "nothing stored";

    TNewKezManagedElementPtr waste = WasteEntry(1);
    waste->bdo_kez_managed_element->element_type = 2;
    EXPECT_FALSE(kez.SaveAndSendWasteEntry(waste).Success);
    EXPECT_LE(waste->Id, 0);

    // Stored in BDO once, then of another type: its removal sends nothing.
    TNewKezZseieElementPtr stored = EquipmentEntry(1.5);
    ASSERT_TRUE(kez.SaveAndSendEquipmentEntry(stored).Success);
    // Changed in the database alone: the object passed to the removal still has its former type,
    // so the refusal must come from the stored row.
    db.Execute(QStringLiteral("UPDATE \"bdo_kez_zseie_element\" SET \"element_type\"=9 WHERE \"id\"=%1")
                   .arg(stored->bdo_kez_zseie_element->Id));
    sandbox.ClearRequests();
    EXPECT_FALSE(kez.RemoveEquipmentEntry(stored).Success);
    EXPECT_TRUE(sandbox.Requests().isEmpty());
    // Still besInBdo and not besDeleteError, because no delete was attempted.
    EXPECT_EQ(CollectedColumn(stored->Id, "entry_status").toInt(), besInBdo);
    EXPECT_EQ(CollectedColumn(stored->Id, "deleted"), QStringLiteral("0"));
}

// The role on the KPO card decides the type of the entries: 0, the sender, gives type 3 and 2, the
// receiver, type 2. A carrier records nothing, and neither does a sender when byParts is false.
TEST_F(KezEntries, AKpoCardsPartsAreRecordedOneEntryAPart)
{
    struct TPartsCase
    {
        const char *name;
        int role;
        bool byParts;
        int type; // 0: nothing is recorded
    };
    const std::vector<TPartsCase> cases = {
        {"the sender's card: handed over", 0, true, 3},
        {"the receiver's card: received", 2, true, 2},
        {"a carrier's card records nothing", 1, true, 0},
        {"without the screen's choice nothing", 0, false, 0},
    };
    int n = 0;
    for (const TPartsCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets a KPO card of its own, ending in 01 to 04, so that entries of earlier
        // cases do not match its id.
        const QString kpoId = QStringLiteral("5a1e0000-0000-4000-8000-0000000ff0%1").arg(++n, 2, 10, QLatin1Char('0'));
        TBdoKpoPtr kpo = TransferMirror<TBdoKpo>(kpoId, row.role, 3);
        kpo->confirmation_date = QDateTime(QDate(2024, 3, 9), QTime(15, 30));
        ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);
        // The parts add up to the card's mass, 1.25 + 1.75 = 3. Both values are exact in binary,
        // which lets the query below compare the mass with an equals sign.
        for (const auto &[zseie, mass] : {std::pair{group1, 1.25}, std::pair{group4, 1.75}}) {
            auto part = std::make_shared<TBdoKpoPart>();
            part->bdo_kpo = kpo;
            part->zseie = zseie;
            part->mass = mass;
            ServiceInstance<TBdoKpoBF>()->StoreKpoPart(part);
        }
        // Earlier cases leave their entries in the table, so "nothing recorded" means an unchanged
        // count and not zero.
        const qint64 before = Count(QStringLiteral("kezseie_collected"));

        kez.AddKpoPartsToKez(kpo, row.byParts);

        const QString where = QStringLiteral("\"part\"='%1'").arg(kpoId);
        if (row.type == 0) {
            EXPECT_EQ(Count(QStringLiteral("kezseie_collected")), before);
            EXPECT_DOUBLE_EQ(kpo->RecordedMass, 0);
            continue;
        }
        ASSERT_EQ(Count(QStringLiteral("kezseie_collected"), where), 2);
        EXPECT_EQ(Count(QStringLiteral("kezseie_collected"), where + QStringLiteral(" AND \"type\"=%1").arg(row.type)),
                  2);
        // COALESCE lets an unset state or flag count as 0: the entries are recorded but neither
        // handled nor sent. The confirmation was at 15:30, so the date is cast to compare the day
        // alone.
        EXPECT_EQ(
            Count(QStringLiteral("kezseie_collected"),
                  where + QStringLiteral(" AND \"kezseie_id\"=%1 AND \"zseie_type\"=1 AND "
                                         "COALESCE(\"entry_status\", 0)=0 AND COALESCE(\"bdo_synchronized\", 0)=0 "
                                         "AND CAST(\"date\" AS DATE)='2024-03-09'")
                              .arg(kezCard->Id)),
            2);
        // One WEEE line each, of its part's group and mass; the BDO screens
        // list each under its part's group.
        for (const auto &[zseie, mass] : {std::pair{group1, 1.25}, std::pair{group4, 1.75}}) {
            const int entry = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"kezseie_collected\" WHERE %1 AND "
                                                           "\"zseie_id\"=%2")
                                                .arg(where)
                                                .arg(zseie->Id)));
            ASSERT_GT(entry, 0);
            EXPECT_DOUBLE_EQ(CollectedColumn(entry, "mass").toDouble(), mass);
            EXPECT_EQ(Count(QStringLiteral("zseie_element"),
                            QStringLiteral("\"kezseie_collected_id\"=%1 AND \"zseie_id\"=%2 AND \"mass\"=%3")
                                .arg(entry)
                                .arg(zseie->Id)
                                .arg(mass)),
                      1);
        }
        // RecordedMass on the card object is the sum over the recorded parts, 1.25 + 1.75.
        EXPECT_DOUBLE_EQ(kpo->RecordedMass, 3.0);
    }
    EXPECT_TRUE(sandbox.Requests().isEmpty()) << "recorded locally only";
}

// Without a live card for the waste code the parts have nowhere to go. This must end in an error
// naming the code, unlike a carrier's card, which is passed over silently.
TEST_F(KezEntries, KpoPartsWithoutACardOfTheirCodeStoreNothing)
{
    TBdoKpoPtr kpo = TransferMirror<TBdoKpo>(QStringLiteral("5a1e0000-0000-4000-8000-0000000ff0a1"), 0, 3);
    auto part = std::make_shared<TBdoKpoPart>();
    part->bdo_kpo = kpo;
    part->zseie = group4;
    part->mass = 3;
    ServiceInstance<TBdoKpoBF>()->StoreKpoPart(part);
    // Marks the cards as deleted instead of removing their rows, so the lookup has to leave
    // deleted cards out.
    db.Execute(QStringLiteral("UPDATE \"kezseie\" SET \"deleted\"=-1"));
    const qint64 before = Count(QStringLiteral("kezseie_collected"));

    const QString error = ErrorOf([&] { kez.AddKpoPartsToKez(kpo, true); });

    EXPECT_EQ(error, QStringLiteral("Nie znaleziono KEZSEiE o kodzie odpadu 15 01 01"));
    EXPECT_EQ(Count(QStringLiteral("kezseie_collected")), before);
    // The part weighs 3, but a failed recording must not leave that mass on the card object as if
    // it had been recorded.
    EXPECT_DOUBLE_EQ(kpo->RecordedMass, 0);
}
