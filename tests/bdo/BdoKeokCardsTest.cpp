// The KEOK cards of the department in BDO: the year's download into the
// mirror, a card created, updated and refreshed, the verification, and the
// card openings' sending of a linked KEOK card.

#include "BdoKeokServiceFixture.h"

#include "BdoKeoServicesUnit.h"
#include "CardOpeningsUnit.h"

namespace {

// The tests put cards and entries into the BDO sandbox, call the KEOK facade and judge the outcome
// by the result returned, by SQL on the stored rows and by what the sandbox received or now holds.
// The sandbox keeps state within a test: scripted faults wait until they are used up or cleared,
// and the requests it counts add up until they are cleared. The order of arranging, clearing and
// calling is therefore part of what a test says. The last test reaches the same update through the
// card openings instead of calling the facade directly.
const QString kKeok2 = QStringLiteral("00000000-0000-4000-8000-0000000ce002");
const QString kKeok3 = QStringLiteral("00000000-0000-4000-8000-0000000ce003");
const QString kKeok4 = QStringLiteral("00000000-0000-4000-8000-0000000ce004");

class KeokCards : public TBdoKeokServiceTest
{
protected:
    // Counting rows tells a card not taken (0) from one stored once (1) and from one stored twice,
    // which reading a single column could not.
    qint64 MirrorsOf(const QString &bdoId) { return Count(QStringLiteral("bdo_keok"), "\"bdo_id\"='" + bdoId + "'"); }
    QString MirrorColumn(const QString &bdoId, const char *column)
    {
        // Reads the stored row and not an object in memory, so a change that was never stored
        // shows up. The value comes as text: callers convert numbers, and a true flag reads as
        // "-1".
        return db.ScalarText(QStringLiteral("SELECT \"%1\" FROM \"bdo_keok\" WHERE \"bdo_id\"='%2'")
                                 .arg(QString::fromLatin1(column), bdoId));
    }
    TActionResult Download() { return keok.SyncKeokCardsWithBdo(Context().CurrentDepartment); }
};

} // namespace

TEST_F(KeokCards, TheYearsCardsComeIntoTheMirrorAndChangesAreCounted)
{
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeok2, QStringLiteral("2/2024/KEOK"), 3.5));
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeok3, QStringLiteral("3/2024/KEOK"), 1));
    // BDO lists it in the year, numbered in another: it is not taken.
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeok4, QStringLiteral("7/2023/KEOK"), 1));
    // The stored card's mass changed in BDO.
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeokCardId, QStringLiteral("1/2024/KEOK"), 4.25));

    const TActionResult result = Download();

    EXPECT_TRUE(result.Success) << result.Message.toStdString();
    // Four cards were offered: the second and third are new, the first differs in mass, and the
    // one numbered 7/2023 enters neither count and is not reported.
    EXPECT_EQ(result.Info, QStringLiteral("Pobrano: 2 KEOK \nZaktualizowano: 1 KEOK"));
    EXPECT_EQ(MirrorsOf(kKeok2), 1);
    EXPECT_EQ(MirrorsOf(kKeok3), 1);
    EXPECT_EQ(MirrorsOf(kKeok4), 0);
    EXPECT_EQ(MirrorsOf(kKeokCardId), 1);
    EXPECT_DOUBLE_EQ(MirrorColumn(kKeokCardId, "mass").toDouble(), 4.25);
    EXPECT_EQ(MirrorColumn(kKeok2, "number"), QStringLiteral("2/2024/KEOK"));
    // BDO names the commune by its own identifier; the mirror must hold the id of the program's
    // commune row.
    EXPECT_EQ(MirrorColumn(kKeok2, "commune_id").toInt(), commune->Id);
    // The same BDO data once more: the first download must have stored all that it compares, or
    // the cards would count as changed again.
    EXPECT_EQ(Download().Info, QStringLiteral("Brak zmian dla Keok"));
}

// Linked to BDO before the dictionaries were fetched: a stored card BDO
// changed keeps its own code, and a new one is named with the step that
// mends it rather than stored without its code.
TEST_F(KeokCards, WithoutBdoIdsHereANewCardIsNamedAndAStoredOneKeepsItsCode)
{
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeok2, QStringLiteral("2/2024/KEOK"), 3.5));
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeokCardId, QStringLiteral("1/2024/KEOK"), 4.25));
    // Taken before the download, as the value the update must leave alone.
    const QString storedCode = MirrorColumn(kKeokCardId, "wastecode_id");
    // With 0 here the waste code id on BDO's cards no longer leads to this code, as if the
    // dictionaries had not been fetched.
    wasteCode->bdo_id = 0;

    const TActionResult result = Download();
    // A card left out does not make the download a failure; it is told in Info alone.
    EXPECT_TRUE(result.Success) << result.Message.toStdString();
    EXPECT_EQ(
        result.Info,
        QStringLiteral(
            "Zaktualizowano: 1 KEOK\nPominięto 1 KEOK z BDO (2/2024/KEOK): ich kod odpadu "
            "nie ma w programie identyfikatora BDO. Pobierz słowniki z BDO (Ustawienia, "
            "strona „BDO”, kliknij firmę na liście, potem przycisk „Pobierz słowniki z BDO”) i pobierz dane z BDO "
            "ponownie."));
    EXPECT_EQ(MirrorsOf(kKeok2), 0);
    EXPECT_DOUBLE_EQ(MirrorColumn(kKeokCardId, "mass").toDouble(), 4.25);
    EXPECT_EQ(MirrorColumn(kKeokCardId, "wastecode_id"), storedCode);
    // Without this the comparison above would also hold for two empty texts.
    EXPECT_FALSE(storedCode.isEmpty());

    SeedDictionaryIds();
    // The card left out before is now taken. The other one is not counted again, because its mass
    // 4.25 was stored by the first download.
    EXPECT_EQ(Download().Info, QStringLiteral("Pobrano: 1 KEOK \n"));
    EXPECT_EQ(MirrorsOf(kKeok2), 1);
}

TEST_F(KeokCards, WhatCountsAsAChangeOfACard)
{
    struct TChange
    {
        const char *name;
        QJsonObject members;
        QString info;
    };
    // The cases run in this order against one mirror, so each is compared with what the case
    // before it left stored.
    const std::vector<TChange> changes = {
        {"the number alone",
         {{QStringLiteral("cardNumber"), QStringLiteral("1/2024/KEOK/A")}},
         QStringLiteral("Brak zmian dla Keok")},
        {"the ex description alone",
         {{QStringLiteral("wasteCodeExtendedDescription"), QStringLiteral("z folią")}},
         QStringLiteral("Zaktualizowano: 1 KEOK")},
        {"the activity", {{QStringLiteral("isSalvage"), true}}, QStringLiteral("Zaktualizowano: 1 KEOK")},
    };
    for (const TChange &change : changes) {
        SCOPED_TRACE(change.name);
        // Mass 0 agrees with the stored mirror, so the first case differs from it by the number
        // and nothing else.
        QJsonObject card = BdoKeokCard(kKeokCardId, QStringLiteral("1/2024/KEOK"), 0);
        for (auto it = change.members.constBegin(); it != change.members.constEnd(); ++it)
            card.insert(it.key(), it.value());
        // The card goes in under the id the mirror already bears, so the download meets a known
        // card and not a new one.
        sandbox.AddRegisterCard(QStringLiteral("keok"), card);
        EXPECT_EQ(Download().Info, change.info);
    }
    EXPECT_EQ(MirrorColumn(kKeokCardId, "number"), QStringLiteral("1/2024/KEOK")) << "the number is never copied";
    // BDO's isSalvage arrives in the mirror's recycle column, where true is kept as -1.
    EXPECT_EQ(MirrorColumn(kKeokCardId, "recycle"), QStringLiteral("-1"));
}

TEST_F(KeokCards, ASearchThatCannotBeReadIsAFailureAndAnEmptyOneIsNot)
{
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeok2, QStringLiteral("2/2024/KEOK"), 3.5));
    // A count of -1 keeps the fault in force for every search until the scripts are cleared, so no
    // repeat can succeed.
    sandbox.Fault(kKeokApi + QStringLiteral("/search"), TSandboxFault::Http500, -1);
    const TActionResult failed = Download();
    EXPECT_FALSE(failed.Success);
    EXPECT_EQ(failed.Message, QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie"));
    EXPECT_EQ(Sent(kKeokApi + QStringLiteral("/search")), 6) << "read again five more times";
    EXPECT_EQ(MirrorsOf(kKeok2), 0);

    // The lasting fault has to go first, or the next search would fail instead of coming back
    // empty.
    sandbox.ClearScripts();
    // The other place of business has no KEOK card.
    const TActionResult none = keok.SyncKeokCardsWithBdo(receiverPlace);
    EXPECT_TRUE(none.Success) << none.Message.toStdString();
    EXPECT_EQ(none.Info, QStringLiteral("Brak Keok w BDO"));

    // The year's cards numbered otherwise only: BDO has cards, none changed.
    sandbox.AddRegisterCard(QStringLiteral("keok"),
                            BdoKeokCard(kKeok3, QStringLiteral("1/2023/KEOK"), 1, BdoSandboxDemo::Eup2));
    // The search now returns a card, so the answer is no longer "Brak Keok w BDO". Its number is
    // of 2023, so it is passed over and nothing counts as changed.
    EXPECT_EQ(keok.SyncKeokCardsWithBdo(receiverPlace).Info, QStringLiteral("Brak zmian dla Keok"));
}

TEST_F(KeokCards, ACreatedCardIsLinkedWithTheNumberReadBack)
{
    for (const bool numberRead : {true, false}) {
        SCOPED_TRACE(numberRead);
        // The two passes and the refused card below each use a number of their own, so that they
        // are separate cards.
        const TKeoPtr local = KeokCard({}, numberRead ? QStringLiteral("KK/2") : QStringLiteral("KK/4"));
        local->initial_mass = 1.25;
        local->recycle = true;
        if (!numberRead) {
            // The create is taken; the three reads of the new card fail.
            TSandboxReply taken;
            // Replies are used in the order scripted, and create and read share one endpoint. The
            // normal reply must come first to serve the POST; the three faults then meet the three
            // GETs.
            taken.normal = true;
            sandbox.Script(kKeokApi, taken);
            sandbox.Fault(kKeokApi, TSandboxFault::Http500, 3);
        }
        sandbox.ClearRequests();

        // The create succeeds in both passes: a number that cannot be read back leaves the card
        // linked, with its mirror's number empty.
        ASSERT_TRUE(keok.CreateKeokInBdo(local));

        EXPECT_EQ(SentAs(kKeokApi, "POST"), 1);
        // One read is enough when it succeeds; when reads fail, the facade gives up after the
        // third.
        EXPECT_EQ(SentAs(kKeokApi, "GET"), numberRead ? 1 : 3);
        ASSERT_FALSE(local->bdo_id.isEmpty());
        EXPECT_TRUE(local->bdo_synchronized);
        ASSERT_TRUE(local->bdo_keok);
        // What the sandbox holds shows that the values of the local card really travelled with the
        // request.
        const QJsonObject inBdo = sandbox.RegisterCard(local->bdo_id);
        EXPECT_DOUBLE_EQ(inBdo.value(QStringLiteral("initialWasteMass")).toDouble(), 1.25);
        EXPECT_TRUE(inBdo.value(QStringLiteral("isSalvage")).toBool());
        EXPECT_EQ(inBdo.value(QStringLiteral("wasteOriginTerytId")).toString(), commune->teryt.text());
        EXPECT_EQ(MirrorColumn(local->bdo_id, "number"),
                  numberRead ? inBdo.value(QStringLiteral("cardNumber")).toString() : QString());
        EXPECT_EQ(MirrorColumn(local->bdo_id, "keo_connected"), QStringLiteral("-1"));
        EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"bdo_id\" FROM \"keo\" WHERE \"id\"=%1").arg(local->Id)),
                  local->bdo_id);
        // The card row carries the link twice, as BDO's id and as the row id of the mirror, so the
        // mirror must have been stored to have an Id.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"bdo_keok_id\" FROM \"keo\" WHERE \"id\"=%1").arg(local->Id)),
                  local->bdo_keok->Id);
        sandbox.ClearScripts();
    }

    // A refused create changes nothing.
    const TKeoPtr refused = KeokCard({}, QStringLiteral("KK/3"));
    // Counted beforehand, since the cards created above have left mirrors of their own.
    const qint64 mirrors = Count(QStringLiteral("bdo_keok"));
    sandbox.Fault(kKeokApi, TSandboxFault::Http400);
    EXPECT_FALSE(keok.CreateKeokInBdo(refused));
    EXPECT_EQ(Count(QStringLiteral("bdo_keok")), mirrors);
    EXPECT_TRUE(refused->bdo_id.isEmpty());
    EXPECT_FALSE(refused->bdo_keok);
}

TEST_F(KeokCards, AnUpdateIsSentAgainOnlyAfterATimeOut)
{
    const TBdoKeokPtr mirror = KeokMirror().FindBdoKeokByBdoId(kKeokCardId, Context().CurrentDepartment);
    ASSERT_TRUE(mirror);
    mirror->keo_connected = false;
    // Changed in memory only: the update sends what the object holds, not what is stored.
    mirror->mass = 2.5;

    // Six time-outs: sent six times, and not taken.
    sandbox.Fault(kKeokApi, TSandboxFault::Delay, 6, 1000);
    EXPECT_FALSE(keok.UpdateKeokInBdo(mirror));
    EXPECT_EQ(SentAs(kKeokApi, "PUT"), 6);
    sandbox.ClearScripts();

    // A refusal (code 3) at once.
    sandbox.ClearRequests();
    sandbox.Fault(kKeokApi, TSandboxFault::Http400);
    EXPECT_FALSE(keok.UpdateKeokInBdo(mirror));
    EXPECT_EQ(SentAs(kKeokApi, "PUT"), 1);

    sandbox.ClearRequests();
    sandbox.Fault(kKeokApi, TSandboxFault::Delay, 2, 1000);
    // Two attempts time out and the third is answered, which gives the three PUTs below.
    ASSERT_TRUE(keok.UpdateKeokInBdo(mirror));
    EXPECT_EQ(SentAs(kKeokApi, "PUT"), 3);
    EXPECT_DOUBLE_EQ(sandbox.RegisterCard(kKeokCardId).value(QStringLiteral("initialWasteMass")).toDouble(), 2.5);

    // A refresh takes what BDO holds.
    mirror->mass = 9;
    EXPECT_TRUE(keok.RefreshKeokFromBdo(mirror).Success);
    EXPECT_DOUBLE_EQ(mirror->mass, 2.5);
}

TEST_F(KeokCards, VerificationSumsBdosEntrySearches)
{
    const auto day = QStringLiteral("2024-03-02T00:00:00");
    AddKeokEntry("KeokOwnerCollected",
                 {{QStringLiteral("collectedWasteMass"), 1.5}, {QStringLiteral("receiveDate"), day}});
    AddKeokEntry("KeokOwnerCollected",
                 {{QStringLiteral("collectedWasteMass"), 0.5}, {QStringLiteral("receiveDate"), day}});
    AddKeokEntry("KeokReceived", {{QStringLiteral("receivedWasteMass"), 2.0},
                                  {QStringLiteral("collectionWay"), QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER")},
                                  {QStringLiteral("receiveDate"), day}});
    AddKeokEntry("KeokTransferred",
                 {{QStringLiteral("transferredWasteMass"), 3.0}, {QStringLiteral("wasteCollectionDate"), day}});
    AddKeokEntry("KeokProcessed", {{QStringLiteral("processedWasteMass"), 4.0},
                                   {QStringLiteral("isRecycle"), true},
                                   {QStringLiteral("wasteProcessId"), 3803},
                                   {QStringLiteral("wasteRecycleTime"), day}});
    // The opening mass comes from the BDO card itself and not from its entries.
    sandbox.AddRegisterCard(QStringLiteral("keok"), BdoKeokCard(kKeokCardId, QStringLiteral("1/2024/KEOK"), 5.5));

    const TKeoVerifyPtr verify = keok.VerifyKeokCard(keokCard);

    ASSERT_TRUE(verify);
    // Success means that BDO's data could be read; whether the two sides differ is asked
    // separately, through AnyDifference.
    EXPECT_TRUE(verify->success);
    // Owner-collected entries add up to 1.5 + 0.5 = 2.0, the same mass as the single received
    // entry, so the counts 2 and 1 are what tell the two kinds apart.
    EXPECT_EQ(verify->bdo_communal_collected_count, 2);
    EXPECT_DOUBLE_EQ(verify->bdo_communal_collected_mass, 2.0);
    EXPECT_EQ(verify->bdo_collected_count, 1);
    EXPECT_DOUBLE_EQ(verify->bdo_collected_mass, 2.0);
    EXPECT_EQ(verify->bdo_given_count, 1);
    EXPECT_DOUBLE_EQ(verify->bdo_given_mass, 3.0);
    EXPECT_EQ(verify->bdo_processed_count, 1);
    EXPECT_DOUBLE_EQ(verify->bdo_processed_mass, 4.0);
    EXPECT_DOUBLE_EQ(verify->bdo_initial_mass, 5.5);

    // A card not linked to BDO asks BDO nothing.
    sandbox.ClearRequests();
    const TKeoVerifyPtr local = keok.VerifyKeokCard(KeokCard({}, QStringLiteral("KK/2")));
    EXPECT_TRUE(local->success);
    EXPECT_TRUE(sandbox.Requests().isEmpty());

    // A search that cannot be read fails the verification.
    sandbox.Fault(KeokEntryEndpoint("processed/search"), TSandboxFault::Http500, -1);
    // One unreadable search among the kinds of entries is enough to fail the whole verification.
    EXPECT_FALSE(keok.VerifyKeokCard(keokCard)->success);
}

// Two entries of the card that point to one BDO entry through their KEOK
// records: the verification counts them and keeps the newer one only.
TEST_F(KeokCards, VerificationCountsAndRemovesEntriesOfOneBdoEntry)
{
    // The card itself is not linked to BDO, so finding duplicates does not depend on BDO's
    // answers.
    const TKeoPtr local = KeokCard({}, QStringLiteral("KK/3"));
    for (int i = 0; i < 2; ++i) {
        const TNewKeoElementPtr entry = ReceivedEntry(1.0 + i);
        entry->keo = local;
        entry->bdo_keok_element->bdo_id = QStringLiteral("c0de7199-0000-4000-8000-000000000001");
        entry->entry_status = besInBdo;
        entry->bdo_synchronized = true;
        // The KEOK record is stored before the entry that refers to it.
        KeokMirror().StoreBdoKeokElement(entry->bdo_keok_element);
        Keo().StoreKeoElement(entry);
    }

    const TKeoVerifyPtr verify = keok.VerifyKeokCard(local);
    ASSERT_TRUE(verify);
    // The count is of surplus entries: two share one BDO id, one stays, so there is 1 duplicate.
    EXPECT_EQ(verify->duplicates, 1);
    EXPECT_TRUE(verify->AnyDifference());
    EXPECT_EQ(Keo().ListCardEntries(*local).size(), 1u);
    // Verification changes stored data: the first run removed the surplus entry, so a second run
    // finds none.
    EXPECT_EQ(keok.VerifyKeokCard(local)->duplicates, 0);
}

TEST_F(KeokCards, AnOpeningOfALinkedKeokCardIsStoredOnlyWhenBdoTookIt)
{
    InstallBdoKeoServices();
    // A failed ASSERT leaves the test at once; the destructor then still removes the services, so
    // that later tests do not meet them. On the normal path they are uninstalled twice, here and
    // by the call near the end.
    const struct TUninstall
    {
        ~TUninstall() { UninstallBdoKeoServices(); }
    } uninstall;
    const TKeoPtr &card = keokCard;
    // Reads the card's row and not the shared object, so the checks see what was really stored.
    const auto storedOpening = [&] {
        return db.ScalarText(QStringLiteral("SELECT \"initial_mass\" FROM \"keo\" WHERE \"id\"=%1").arg(card->Id))
            .toDouble();
    };
    const auto inBdo = [&] {
        return sandbox.RegisterCard(kKeokCardId).value(QStringLiteral("initialWasteMass")).toDouble();
    };

    // BDO takes it: the opening on the BDO card, its mirror and the card.
    EXPECT_TRUE(StoreCardOpenings({{card, 7.5}}).empty());
    EXPECT_EQ(SentAs(kKeokApi, "PUT"), 1);
    EXPECT_DOUBLE_EQ(inBdo(), 7.5);
    EXPECT_DOUBLE_EQ(MirrorColumn(kKeokCardId, "mass").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(storedOpening(), 7.5);

    // BDO refuses it: nothing is stored and the card keeps what is stored.
    sandbox.Fault(kKeokApi, TSandboxFault::Http400);
    const TKeoList unsent = StoreCardOpenings({{card, 9}});
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0], card);
    // Requests were not cleared in between: one PUT for the opening taken and one for the refused
    // one, which is not repeated.
    EXPECT_EQ(SentAs(kKeokApi, "PUT"), 2);
    EXPECT_DOUBLE_EQ(inBdo(), 7.5);
    EXPECT_DOUBLE_EQ(MirrorColumn(kKeokCardId, "mass").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(storedOpening(), 7.5);

    UninstallBdoKeoServices();
    // With the services uninstalled the sender can still be called and answers false.
    EXPECT_FALSE(CardOpeningSenders().UpdateKeokInBdo(card->bdo_keok));
}
