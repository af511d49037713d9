// The KEZSEiE cards of the department in BDO: the year's download into the
// mirror, the paging of the card search, and a card created in BDO.

#include "BdoKezServiceFixture.h"

namespace {

const QString kKez2 = QStringLiteral("00000000-0000-4000-8000-0000000ee002");
const QString kKez3 = QStringLiteral("00000000-0000-4000-8000-0000000ee003");

// Adds direct reads of the stored mirror rows, so the tests compare the database with BDO and not
// just the objects a sync hands back.
class KezCards : public TBdoKezServiceTest
{
protected:
    // Reads live rows only and returns the value as text, so flags and ids are compared as
    // strings. The column name is pasted into the SQL and has to be a plain literal.
    QString MirrorColumn(const QString &bdoId, const char *column)
    {
        return db.ScalarText(QStringLiteral("SELECT \"%1\" FROM \"bdo_kez\" WHERE \"bdo_id\"='%2' AND \"deleted\"=0")
                                 .arg(QString::fromLatin1(column), bdoId));
    }
    qint64 MirrorsOf(const QString &bdoId) { return Count(QStringLiteral("bdo_kez"), "\"bdo_id\"='" + bdoId + "'"); }
};

} // namespace

TEST_F(KezCards, TheYearsCardsComeIntoTheMirrorAndTheList)
{
    // The last argument marks the ids of the card's group cards: with 2, group 6 must be stored as
    // GroupCardId(6, 2).
    sandbox.AddRegisterCard(QStringLiteral("kezs"), BdoKezCard(kKez2, QStringLiteral("2/2024/KEZS"), 2));
    // The search takes no year: a card numbered in another is not taken.
    sandbox.AddRegisterCard(QStringLiteral("kezs"), BdoKezCard(kKez3, QStringLiteral("3/2023/KEZS"), 3));

    TBdoKezList list;
    const TActionResult result = kez.SyncKezCardsWithBdo(list);

    EXPECT_TRUE(result.Success) << result.Message.toStdString();
    // The fixture's own card and "2/2024/KEZS"; the one numbered in 2023 is left out.
    ASSERT_EQ(list.size(), 2u);
    for (const TBdoKezPtr &card : list)
        EXPECT_GT(card->Id, 0) << "the stored mirror";
    EXPECT_EQ(MirrorsOf(kKez2), 1);
    EXPECT_EQ(MirrorsOf(kKez3), 0);
    // This card had its mirror before the sync, so a count of one shows that it was matched and
    // not stored again.
    EXPECT_EQ(MirrorsOf(kKezCardId), 1);
    EXPECT_EQ(MirrorColumn(kKez2, "number"), QStringLiteral("2/2024/KEZS"));
    EXPECT_EQ(MirrorColumn(kKez2, "bdo_id_group_6"), GroupCardId(6, 2));
    // Read once: no card of the year numbered otherwise.
    for (const TSandboxRequest &request : sandbox.Requests(kKezApi + QStringLiteral("/card")))
        EXPECT_NE(request.Query(QStringLiteral("KezsId")), kKez3);
}

// Linked to BDO before the dictionaries were fetched: a new card whose waste
// code has no BDO id here is named with the step that mends it, not stored
// without its code; a stored one keeps its own.
TEST_F(KezCards, ANewCardWhoseCodeHasNoBdoIdHereIsNamedAndNotStored)
{
    sandbox.AddRegisterCard(QStringLiteral("kezs"), BdoKezCard(kKez2, QStringLiteral("2/2024/KEZS"), 2));
    // Read before the sync, to be compared with the same column after it.
    const QString storedCode = MirrorColumn(kKezCardId, "wastecode_id");
    // Zero stands for a code without a BDO id, which is the state before the dictionaries are
    // fetched.
    wasteCode->bdo_id = 0;

    TBdoKezList list;
    const TActionResult result = kez.SyncKezCardsWithBdo(list);
    // A skipped card doesn't fail the sync: the result stays successful and the card is named in
    // Info instead of Message.
    EXPECT_TRUE(result.Success) << result.Message.toStdString();
    EXPECT_EQ(result.Info, QStringLiteral("Pominięto 1 KEZSEiE z BDO (2/2024/KEZS): ich kod odpadu nie ma w programie "
                                          "identyfikatora BDO. Pobierz słowniki z BDO (Ustawienia, strona „BDO”, "
                                          "kliknij firmę na liście, potem przycisk „Pobierz słowniki z BDO”) i "
                                          "pobierz dane z BDO ponownie."));
    EXPECT_EQ(MirrorsOf(kKez2), 0);
    EXPECT_EQ(MirrorColumn(kKezCardId, "wastecode_id"), storedCode);
    // Without this, the comparison above would also hold for two empty texts.
    EXPECT_FALSE(storedCode.isEmpty());
    ASSERT_EQ(list.size(), 1u);
}

// Each row alters one member of the BDO card, syncs and reads back the column that should or
// should not follow it.
TEST_F(KezCards, EveryGroupsCardAndTheExDescriptionCountAsAChange)
{
    struct TChange
    {
        const char *name;
        std::function<void(QJsonObject &)> change;
        const char *column;
        QString stored;
    };
    // Groups count from 1 and the array from 0, so group 4 is at index 3. Qt's JSON getters return
    // copies, so the changed object has to be put back into the array and the array back into the
    // card.
    const auto newGroupCard = [](QJsonObject &card, int group) {
        QJsonArray groups = card.value(QStringLiteral("kezsEquipmentGroupCard")).toArray();
        QJsonObject changed = groups[group - 1].toObject();
        changed.insert(QStringLiteral("kezsEquipmentGroupCardId"), GroupCardId(group, 9));
        groups[group - 1] = changed;
        card.insert(QStringLiteral("kezsEquipmentGroupCard"), groups);
    };
    const std::vector<TChange> changes = {
        {"group 4's card made anew", [&](QJsonObject &card) { newGroupCard(card, 4); }, "bdo_id_group_4",
         GroupCardId(4, 9)},
        {"group 6's card made anew", [&](QJsonObject &card) { newGroupCard(card, 6); }, "bdo_id_group_6",
         GroupCardId(6, 9)},
        {"the ex description alone",
         [](QJsonObject &card) {
             card.insert(QStringLiteral("wasteCodeExtendedDescription"), QStringLiteral("ekrany"));
         },
         "ex_description", QStringLiteral("ekrany")},
        {"the number alone is never taken",
         [](QJsonObject &card) { card.insert(QStringLiteral("cardNumber"), QStringLiteral("1/2024/KEZS/A")); },
         "number", QStringLiteral("1/2024/KEZS")},
    };
    for (const TChange &row : changes) {
        SCOPED_TRACE(row.name);
        // Built anew in each pass, so a row's change isn't carried into the card of the next row.
        QJsonObject card = BdoKezCard(kKezCardId, QStringLiteral("1/2024/KEZS"));
        row.change(card);
        sandbox.AddRegisterCard(QStringLiteral("kezs"), card);
        TBdoKezList list;
        EXPECT_TRUE(kez.SyncKezCardsWithBdo(list).Success);
        EXPECT_EQ(MirrorColumn(kKezCardId, row.column), row.stored);
    }
}

// Scripts failures in front of chosen pages and counts the search requests. It shows that the
// first page gets a single attempt, while the later pages draw on one common allowance of repeated
// reads.
TEST_F(KezCards, TheCardSearchReadsPageOneOnceAndTheLaterPagesFiveTimesInAll)
{
    // Three pages of cards (only the fixture's of the year).
    for (int n = 1; n <= 101; ++n)
        sandbox.AddRegisterCard(
            QStringLiteral("kezs"),
            BdoKezCard(QStringLiteral("00000000-0000-4000-8000-0000000e%1").arg(n + 1000, 4, 10, QLatin1Char('0')),
                       QStringLiteral("%1/2023/KEZS").arg(n, 3, 10, QLatin1Char('0')), n + 10));
    using enum TSandboxFault;
    struct TPaging
    {
        const char *name;
        // Failures before page 1, before page 2 is read whole, before page 3.
        int first;
        int second;
        int third;
        bool success;
        // All requests sent to the search, the failed ones included.
        int searches;
    };
    // The second row needs 1 read for page 1, 3 failures and a read for page 2, then 2 failures
    // and a read for page 3: 1 + 4 + 3 = 8. The third also stops at 8, as 1 + 4 + 3 failures,
    // because its last failure is the sixth.
    const std::vector<TPaging> pagings = {
        {"page 1 failing is not read again", 1, 0, 0, false, 1},
        {"pages 2 and 3 share five more reads", 0, 3, 2, true, 8},
        {"a sixth failure ends the search", 0, 3, 3, false, 8},
    };
    const QString search = kKezApi + QStringLiteral("/search");
    // A scripted reply that answers as usual. It holds a place in the queue, so that the failures
    // queued after it meet the next page and not this one.
    TSandboxReply normal;
    normal.normal = true;
    for (const TPaging &row : pagings) {
        SCOPED_TRACE(row.name);
        // Sent() counts recorded requests, so those of the row before must go first.
        sandbox.ClearRequests();
        if (row.first > 0)
            sandbox.Fault(search, Http500, row.first);
        sandbox.Script(search, normal);
        if (row.second > 0)
            sandbox.Fault(search, Http500, row.second);
        sandbox.Script(search, normal);
        if (row.third > 0)
            sandbox.Fault(search, Http500, row.third);

        TBdoKezList list;
        const TActionResult result = kez.SyncKezCardsWithBdo(list);
        // The first row ends at its first request and leaves two normal replies queued. Left
        // there, they would serve pages 1 and 2 of the next row, and its failures would never be
        // met.
        sandbox.ClearScripts();

        EXPECT_EQ(result.Success, row.success);
        EXPECT_EQ(Sent(search), row.searches);
        if (!row.success) {
            EXPECT_EQ(result.Message, QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie"));
            EXPECT_TRUE(list.empty());
            // The cards are read after the whole list of pages is in, so a broken search must not
            // lead to a single card request.
            EXPECT_TRUE(sandbox.Requests(kKezApi + QStringLiteral("/card")).isEmpty()) << "no card read";
        } else {
            EXPECT_EQ(list.size(), 1u);
        }
    }
}

// Checks a create on three sides: the object in memory, the mirror row and the local card's row. A
// refused create then has to leave the mirror count and the object as they were.
TEST_F(KezCards, ACreatedCardIsLinkedWithItsGroupCards)
{
    // Made with an empty BDO id, so it starts without a link.
    const TKezseiePtr local = KezCard({}, QStringLiteral("KZ/2"));
    // Must reach BDO as "isSalvage", checked below.
    local->recycle = true;

    ASSERT_TRUE(kez.CreateKezInBdo(local));

    ASSERT_FALSE(local->bdo_id.isEmpty());
    EXPECT_TRUE(local->bdo_synchronized);
    // Fatal when missing, because the mirror's Id is read through it further down.
    ASSERT_TRUE(local->bdo_kez);
    const QJsonObject inBdo = sandbox.RegisterCard(local->bdo_id);
    EXPECT_TRUE(inBdo.value(QStringLiteral("isSalvage")).toBool());
    EXPECT_EQ(MirrorColumn(local->bdo_id, "number"), inBdo.value(QStringLiteral("cardNumber")).toString());
    // A flag that is set is stored as -1, not 1.
    EXPECT_EQ(MirrorColumn(local->bdo_id, "kez_connected"), QStringLiteral("-1"));
    // Each equipment group's card, as BDO made them.
    const QJsonArray groups = inBdo.value(QStringLiteral("kezsEquipmentGroupCard")).toArray();
    for (const QJsonValue &group : groups) {
        // The group's number comes as text; toInt() gives 0 for one that isn't a number, and the
        // range check then passes over it.
        const int number = group[QStringLiteral("kezsEquipmentGroupId")].toString().toInt();
        if (number >= 1 && number <= 6)
            EXPECT_EQ(MirrorColumn(local->bdo_id, QStringLiteral("bdo_id_group_%1").arg(number).toLatin1().constData()),
                      group[QStringLiteral("kezsEquipmentGroupCardId")].toString());
    }
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"bdo_id\" FROM \"kezseie\" WHERE \"id\"=%1").arg(local->Id)),
              local->bdo_id);
    // The local row links to the mirror by its database id, beside the BDO id it keeps itself.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"bdo_kez_id\" FROM \"kezseie\" WHERE \"id\"=%1").arg(local->Id)),
              local->bdo_kez->Id);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"bdo_synchronized\" FROM \"kezseie\" WHERE \"id\"=%1").arg(local->Id)),
              -1);

    // A refused create changes nothing.
    const TKezseiePtr refused = KezCard({}, QStringLiteral("KZ/3"));
    // Counted after the second local card is made, so the comparison covers the create alone.
    const qint64 mirrors = Count(QStringLiteral("bdo_kez"));
    sandbox.Fault(kKezApi + QStringLiteral("/create"), TSandboxFault::Http400);
    EXPECT_FALSE(kez.CreateKezInBdo(refused));
    EXPECT_EQ(Count(QStringLiteral("bdo_kez")), mirrors);
    EXPECT_TRUE(refused->bdo_id.isEmpty());
    EXPECT_FALSE(refused->bdo_synchronized);
}
