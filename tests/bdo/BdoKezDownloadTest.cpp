// A linked KEZSEiE card's entries downloaded from BDO group card by group
// card: new entries of each kind, entries made from a KPO card's parts
// paired, a group whose card BDO made anew, searches that stay short,
// details that cannot be read, missing KPO cards and entries gone from BDO.

#include "BdoKezServiceFixture.h"

#include "BdoKpoBFUnit.h"

#include <map>

namespace {

// The number is padded to eleven digits after the kind letter, so KezEntryId('a', 1) ends in
// "a00000000001". The tests use a for collecting, b for equipment management, c for generated
// waste and d for waste handed over. Kinds must be hex digits for the id to stay a GUID, and a
// kind and number used twice in one test would name the same entry.
QString KezEntryId(char kind, int n)
{
    return QStringLiteral("e1000000-0000-4000-8000-%1%2").arg(QLatin1Char(kind)).arg(n, 11, 10, QLatin1Char('0'));
}

// Midnight in March 2024 without a time zone: KezDay(9) gives "2024-03-09T00:00:00". The day must
// be 1 to 31, as an invalid QDate turns into empty text and leaves just the time part.
QString KezDay(int day)
{
    return QDate(2024, 3, day).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

// ReceivedOnKpo builds the card number from an id's last four characters, so the received card
// becomes "KPO/1002".
const QString kKezKpoSent = QStringLiteral("5a1e0000-0000-4000-8000-0000000f1001");
const QString kKezKpoReceived = QStringLiteral("5a1e0000-0000-4000-8000-0000000f1002");

class KezDownload : public TBdoKezServiceTest
{
protected:
    // Takes a snapshot of the card's local entries at the moment of the call. A test must store
    // and send its local entries before it calls this, or the sync is not given them to pair,
    // update or delete. KeepDeleted is left at its default; tests about entries gone from BDO set
    // it themselves.
    TKezElementSearchParam Param()
    {
        TKezElementSearchParam param;
        param.Card = kezCard;
        param.CardEntries = Kez().ListCollectedEntries(kezCard);
        param.CardWasteEntries = Kez().ListManagedEntries(kezCard);
        param.Groups = {group4};
        param.FetchProduced = param.FetchCollected = param.FetchForwarded = param.FetchGiven = param.FetchProcessed =
            true;
        param.FetchNew = param.UpdateExisting = true;
        return param;
    }
    // The parameter is taken by value: the sync writes its log into this copy, which is why the
    // log is returned and the caller's object stays as it was. The element list is dropped,
    // because the tests judge the outcome by the database and the log.
    QStringList Run(TKezElementSearchParam param)
    {
        TBdoKezZseieElementList list;
        kez.SyncKezEntriesWithBdo(param, list);
        return param.Log;
    }

    // Equipment received on a KPO card, as BDO holds it on group 4's card.
    QString ReceivedOnKpo(int n, const QString &kpoId, double mass, int day = 9, int group = 4)
    {
        // The number carries the id's last four characters, so the log lines about a card can be
        // foretold from its id: one ending in 30001 reads "KPO/0001". The returned BDO id is what
        // the tests use to find the local entry.
        return AddKezEntry("KezsCollecting", group,
                           {{QStringLiteral("kezsEquipmentCollectingEntryId"), KezEntryId('a', n)},
                            {QStringLiteral("isEntryBasedOnKpo"), true},
                            {QStringLiteral("receivedFromUser"), true},
                            {QStringLiteral("kpoId"), kpoId},
                            {QStringLiteral("kpoCardNumber"), QStringLiteral("KPO/") + kpoId.right(4)},
                            {QStringLiteral("receivedDate"), KezDay(day)},
                            {QStringLiteral("receivedEquipmentMass"), mass}});
    }

    // The one live equipment entry linked to the BDO entry: its type and
    // state; {0, -1} otherwise.
    std::pair<int, int> TypeAndStateOf(const QString &bdoId, bool equipment = true)
    {
        // Two live entries linked to one BDO id fail here just as none does, so comparing the
        // result with an expected pair also proves that the download made no duplicate.
        if ((equipment ? LiveCollectedOf(bdoId) : LiveManagedOf(bdoId)) != 1)
            return {0, -1};
        // The BDO id is stored on the linked mirror row, not on the entry itself, so the lookup
        // joins through it. Equipment and waste have separate entry and mirror tables.
        const QString from = equipment ? QStringLiteral("FROM \"kezseie_collected\" e JOIN \"bdo_kez_zseie_element\" "
                                                        "b ON b.\"id\"=e.\"bdo_kez_zseie_element_id\" ")
                                       : QStringLiteral("FROM \"kezseie_managed\" e JOIN \"bdo_kez_managed_element\" "
                                                        "b ON b.\"id\"=e.\"bdo_kez_managed_element_id\" ");
        // Deleted rows must be left out to agree with the live count checked above; otherwise the
        // scalar could read the type or state of a deleted entry.
        const QString where = QStringLiteral("WHERE e.\"deleted\"=0 AND b.\"bdo_id\"='%1'").arg(bdoId);
        return {int(db.Scalar(QStringLiteral("SELECT e.\"type\" ") + from + where)),
                int(db.Scalar(QStringLiteral("SELECT e.\"entry_status\" ") + from + where))};
    }
    // Counts the whole table whether or not an entry is linked to BDO, so it also catches surplus
    // entries that a lookup by BDO id would miss.
    qint64 LiveEquipment() { return Count(QStringLiteral("kezseie_collected"), QStringLiteral("\"deleted\"=0")); }

    // A KPO card the receiver recorded by its parts: one part of group 4.
    TBdoKpoPtr ReceivedByParts(const QString &kpoId, double mass)
    {
        // Role 2 is the receiver, which makes the recorded entry one of received equipment. The
        // confirmation date becomes the entry's date, and 9 March is also the default day of
        // ReceivedOnKpo, so both sides agree on the day. The card and its part are stored before
        // AddKpoPartsToKez is called.
        TBdoKpoPtr kpo = TransferMirror<TBdoKpo>(kpoId, 2, mass);
        kpo->confirmation_date = QDateTime(QDate(2024, 3, 9), QTime(14, 0));
        ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(kpo);
        auto part = std::make_shared<TBdoKpoPart>();
        part->bdo_kpo = kpo;
        part->zseie = group4;
        part->mass = mass;
        ServiceInstance<TBdoKpoBF>()->StoreKpoPart(part);
        kez.AddKpoPartsToKez(kpo, true);
        return kpo;
    }
};

} // namespace

// Puts one BDO entry of each supported kind on group 4's card together with three that have no
// local counterpart, runs a single download, and checks type, state, card, group and log. The
// sandbox is filled while the expectation tables are being built.
TEST_F(KezDownload, NewEntriesTakeTheTypeOfTheirKind)
{
    // Both KPO cards have to be in the program before the download, since an entry naming a card
    // it lacks is not stored. Role 0 is the sender, for the handed-over entries, and role 2 the
    // receiver.
    TransferMirror<TBdoKpo>(kKezKpoSent, 0, 1);
    TransferMirror<TBdoKpo>(kKezKpoReceived, 2, 1);
    // Keys are the BDO ids returned as the entries are added, values the expected local type and
    // state. Equipment received on a KPO card becomes type 2, from an owner exempt from records 1,
    // handed over 3 and used 4.
    const std::map<QString, std::pair<int, int>> equipment = {
        {ReceivedOnKpo(1, kKezKpoReceived, 1.5), {2, besInBdo}},
        {AddKezEntry("KezsCollecting", 4,
                     {{QStringLiteral("kezsEquipmentCollectingEntryId"), KezEntryId('a', 2)},
                      {QStringLiteral("isEquipmentOwnerExemptFromRecord"), true},
                      {QStringLiteral("receivedDate"), KezDay(10)},
                      {QStringLiteral("receivedEquipmentMass"), 0.5}}),
         {1, besInBdo}},
        {AddKezEntry("KezsManagement", 4,
                     {{QStringLiteral("kezsEquipmentManagementId"), KezEntryId('b', 1)},
                      {QStringLiteral("isHandedOver"), true},
                      {QStringLiteral("isEntryBasedOnKpo"), true},
                      {QStringLiteral("kpoId"), kKezKpoSent},
                      {QStringLiteral("kpoHandoverDate"), KezDay(11)},
                      {QStringLiteral("handedOverEquipmentMass"), 0.75}}),
         {3, besInBdo}},
        {AddKezEntry("KezsManagement", 4,
                     {{QStringLiteral("kezsEquipmentManagementId"), KezEntryId('b', 2)},
                      {QStringLiteral("isUsed"), true},
                      {QStringLiteral("installationName"), QStringLiteral("Demontaż")},
                      {QStringLiteral("recycleDate"), KezDay(12)},
                      {QStringLiteral("usedEquipmentMass"), 0.25}}),
         {4, besInBdo}},
    };
    // Waste is kept apart because it is looked up in the managed tables: generated waste becomes
    // type 5 and waste handed over on a KPO card type 10.
    const std::map<QString, std::pair<int, int>> waste = {
        {AddKezEntry("KezsWasteGeneration", 4,
                     {{QStringLiteral("kezsUsedEquipmentWasteGenerationId"), KezEntryId('c', 1)},
                      {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                      {QStringLiteral("wasteGenerationDate"), KezDay(13)},
                      {QStringLiteral("wasteMass"), 0.2}}),
         {5, besInBdo}},
        {AddKezEntry("KezsHandedOver", 4,
                     {{QStringLiteral("kezsWasteManagementHandedOverId"), KezEntryId('d', 1)},
                      {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                      {QStringLiteral("isEntryBasedOnKpo"), true},
                      {QStringLiteral("kpoId"), kKezKpoSent},
                      {QStringLiteral("kpoHandoverDate"), KezDay(14)},
                      {QStringLiteral("wasteMass"), 0.1}}),
         {10, besInBdo}},
    };
    // No local form: recycled equipment, equipment brought from abroad, and
    // waste handed over on no KPO card.
    const QString recycled = AddKezEntry("KezsManagement", 4,
                                         {{QStringLiteral("kezsEquipmentManagementId"), KezEntryId('b', 3)},
                                          {QStringLiteral("isRecycled"), true},
                                          {QStringLiteral("creationDate"), KezDay(15)},
                                          {QStringLiteral("recycledEquipmentMass"), 0.5}});
    const QString imported = AddKezEntry("KezsCollecting", 4,
                                         {{QStringLiteral("kezsEquipmentCollectingEntryId"), KezEntryId('a', 3)},
                                          {QStringLiteral("isImportToRp"), true},
                                          {QStringLiteral("receivedDate"), KezDay(16)},
                                          {QStringLiteral("receivedEquipmentMass"), 0.5}});
    // Differs from the accepted handover above in having isEntryBasedOnKpo false and no kpoId,
    // which is what makes the download leave it out.
    const QString notOnKpo = AddKezEntry("KezsHandedOver", 4,
                                         {{QStringLiteral("kezsWasteManagementHandedOverId"), KezEntryId('d', 2)},
                                          {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                          {QStringLiteral("isEntryBasedOnKpo"), false},
                                          {QStringLiteral("kpoHandoverDate"), KezDay(17)},
                                          {QStringLiteral("wasteMass"), 0.1}});

    // All entries go through one run, so the checks below also show that an unsupported entry does
    // not stop the others from being taken.
    const QStringList log = Run(Param());

    for (const auto &[id, typeAndState] : equipment)
        EXPECT_EQ(TypeAndStateOf(id), typeAndState) << id.toStdString();
    for (const auto &[id, typeAndState] : waste)
        EXPECT_EQ(TypeAndStateOf(id, false), typeAndState) << id.toStdString();
    EXPECT_EQ(LiveCollectedOf(recycled), 0);
    EXPECT_EQ(LiveCollectedOf(imported), 0);
    EXPECT_EQ(LiveManagedOf(notOnKpo), 0);
    // The two are the recycled and the imported equipment. Waste handed over without a KPO card is
    // reported by a message of its own that names the BDO id, so it does not add to this count.
    EXPECT_EQ(log.filter(QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.")).size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Nieobsługiwany wpis przekazania odpadu: ") + notOnKpo + '.'));
    // The start line names the card and the closing line must still come last, although three
    // entries were skipped on the way.
    EXPECT_EQ(log.first(), QStringLiteral("Start synchronizacji KEZ: 1/2024/KEZS"));
    EXPECT_EQ(log.last(), QStringLiteral("Zakończono"));
    // Every new entry is of the card and of the group downloaded; the used
    // equipment's part number of the card's department.
    EXPECT_EQ(Count(QStringLiteral("kezseie_collected"),
                    QStringLiteral("\"deleted\"=0 AND (\"kezseie_id\"<>%1 OR \"zseie_id\"<>%2)")
                        .arg(kezCard->Id)
                        .arg(group4->Id)),
              0);
    // Entry b2 is the used equipment. Its row refers to the part number by id, so the department
    // has to be read from the part number's row in a second query.
    const qint64 partNr =
        db.Scalar(QStringLiteral("SELECT e.\"part_nr_id\" FROM \"kezseie_collected\" e JOIN "
                                 "\"bdo_kez_zseie_element\" b ON b.\"id\"=e.\"bdo_kez_zseie_element_id\" "
                                 "WHERE b.\"bdo_id\"='%1'")
                      .arg(KezEntryId('b', 2)));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"department_id\" FROM \"part_nr\" WHERE \"id\"=%1").arg(partNr)),
              Context().CurrentDepartment->Id);
}

// In both rows the local entry and BDO's agree in type, group, mass 1.5 and day 9 March. The KPO
// card is the one difference, so it alone decides whether they pair.
TEST_F(KezDownload, AnEntryOfAKpoCardsPartPairsOnlyWithBdosEntryOfThatCard)
{
    struct TPairing
    {
        const char *name;
        // BDO's entry is on the card recorded by its parts, or on another.
        bool sameCard;
    };
    for (const TPairing row : {TPairing{"the same KPO card", true}, TPairing{"another KPO card", false}}) {
        SCOPED_TRACE(row.name);
        // Puts away the previous row's entries. They would otherwise be counted by LiveEquipment
        // and could be offered for pairing in the second row.
        db.Execute(QStringLiteral("UPDATE \"kezseie_collected\" SET \"deleted\"=-1"));
        const QString byParts = QStringLiteral("5a1e0000-0000-4000-8000-0000000f20%1").arg(row.sameCard ? 1 : 2);
        const QString other = QStringLiteral("5a1e0000-0000-4000-8000-0000000f21%1").arg(row.sameCard ? 1 : 2);
        ReceivedByParts(byParts, 1.5);
        // The other card is mirrored too. Without it the second row's entry would be skipped for a
        // missing KPO card and the test would not reach the question of pairing.
        TransferMirror<TBdoKpo>(other, 2, 1.5);
        // The entry has no link to BDO yet, so it is found by its part column, which holds the id
        // of the KPO card it was recorded from.
        const int local = int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"kezseie_collected\" WHERE \"deleted\"=0 AND \"part\"='%1'")
                          .arg(byParts)));
        ASSERT_GT(local, 0);
        const QString inBdo = ReceivedOnKpo(row.sameCard ? 1 : 2, row.sameCard ? byParts : other, 1.5);

        Run(Param());

        // When paired, the local entry takes the link and stays the single one. Otherwise it
        // remains beside the newly downloaded entry, which makes two.
        EXPECT_EQ(LiveEquipment(), row.sameCard ? 1 : 2);
        EXPECT_EQ(TypeAndStateOf(inBdo), std::make_pair(2, int(besInBdo)));
        // An unpaired entry must be left exactly as it was recorded: not handled and not
        // synchronized. The flag column holds -1 for true.
        EXPECT_EQ(CollectedColumn(local, "entry_status").toInt(), row.sameCard ? besInBdo : besNotHandled);
        EXPECT_EQ(CollectedColumn(local, "bdo_synchronized").toInt(), row.sameCard ? -1 : 0);
        // Removed so that the next row's download does not bring this entry in again and upset its
        // count.
        sandbox.RemoveRegisterEntry(inBdo);
    }
}

// The order matters here: the card sync first brings the new group card id into the local mirror,
// then the entry download uses it. The waiting entry hangs on the new id, so a download still
// asking for the former group card would not find it.
TEST_F(KezDownload, AGroupWhoseCardBdoMadeAnewIsDownloadedFromItsNewCard)
{
    TransferMirror<TBdoKpo>(kKezKpoReceived, 2, 1);
    // BDO made group 4's card anew; an entry waits on it.
    QJsonObject card = BdoKezCard(kKezCardId, QStringLiteral("1/2024/KEZS"));
    // Qt's JSON values are copies, so the changed group has to be written back into the array and
    // the array back into the card. Index 3 is group 4, as the array counts from zero.
    QJsonArray groups = card.value(QStringLiteral("kezsEquipmentGroupCard")).toArray();
    QJsonObject group = groups[3].toObject();
    group.insert(QStringLiteral("kezsEquipmentGroupCardId"), GroupCardId(4, 2));
    groups[3] = group;
    card.insert(QStringLiteral("kezsEquipmentGroupCard"), groups);
    sandbox.AddRegisterCard(QStringLiteral("kezs"), card);
    // Added with its group card id spelled out, because the entry must belong to the new group
    // card GroupCardId(4, 2).
    const QString onNewCard = sandbox.AddRegisterEntry(
        QStringLiteral("KezsCollecting"), {{QStringLiteral("kezsEquipmentGroupCardId"), GroupCardId(4, 2)},
                                           {QStringLiteral("kezsEquipmentCollectingEntryId"), KezEntryId('a', 7)},
                                           {QStringLiteral("isEntryBasedOnKpo"), true},
                                           {QStringLiteral("kpoId"), kKezKpoReceived},
                                           {QStringLiteral("receivedDate"), KezDay(9)},
                                           {QStringLiteral("receivedEquipmentMass"), 1}});

    TBdoKezList cards;
    ASSERT_TRUE(kez.SyncKezCardsWithBdo(cards).Success);
    // The screens read the linked card again.
    kezCard->bdo_kez = KezMirror().FindBdoKezByBdoId(kKezCardId);
    ASSERT_TRUE(kezCard->bdo_kez);
    // Checked before the download, so that a failure here points to the card sync and a later one
    // to the entries. The mirror's group ids are indexed from zero as well.
    EXPECT_EQ(kezCard->bdo_kez->bdo_id_group[3], GroupCardId(4, 2));
    Run(Param());

    EXPECT_EQ(TypeAndStateOf(onNewCard), std::make_pair(2, int(besInBdo)));
}

// An incomplete search cannot tell an entry gone from BDO from one it merely missed. The test
// makes BDO's total disagree with the ids found and expects the linked entry to be left alone
// while the found ones are still downloaded.
TEST_F(KezDownload, ASearchThatStaysShortDeletesAndMarksNothing)
{
    TransferMirror<TBdoKpo>(kKezKpoReceived, 2, 1);
    QStringList ids;
    // The sixty entries share card, mass and day and differ just in their ids, so each one found
    // must become a local entry of its own and not be merged with its like.
    for (int n = 0; n < 60; ++n)
        ids << ReceivedOnKpo(n, kKezKpoReceived, 1);
    // A linked entry BDO no longer holds.
    TNewKezZseieElementPtr gone = EquipmentEntry(2);
    ASSERT_TRUE(kez.SaveAndSendEquipmentEntry(gone).Success);
    sandbox.RemoveRegisterEntry(gone->bdo_kez_zseie_element->bdo_id);
    // Whatever the order, BDO's pages never show the last entry.
    sandbox.BeforeRequest(
        kKezApi + QStringLiteral("/KezsEquipmentGroupCard/KezsEquipmentCollectingEntry/items"),
        [&](const TSandboxRequest &request) {
            // Before page 1 the last entry is moved to the end, before later pages to the front.
            // That pushes the others one place on, so page 2 begins with an entry already seen and
            // the moved one is missed: 59 different ids out of 60.
            const bool first = request.Query(QStringLiteral("PaginationParameters.Page.Index")) == QLatin1String("1");
            sandbox.MoveRegisterEntry(ids.last(), first ? 200 : 0);
        },
        -1);
    TKezElementSearchParam param = Param();
    // With deletion allowed, a complete search would delete the vanished entry, so its survival
    // must come from the search having stayed short.
    param.KeepDeleted = false;

    const QStringList log = Run(param);

    EXPECT_TRUE(log.contains(QStringLiteral(
        "Błąd!!! : Nie udało się wyszukać 1 z 60 wpisów z przyjęciem odpadów. Pozostałe wpisy zostaną pobrane.")))
        << log.join(QLatin1Char('\n')).toStdString();
    // Neither deleted nor marked as deleted in BDO, although BDO really holds it no longer; that
    // is left to a later complete search.
    EXPECT_EQ(CollectedColumn(gone->Id, "deleted"), QStringLiteral("0"));
    EXPECT_EQ(CollectedColumn(gone->Id, "entry_status").toInt(), besInBdo);
    // 59 downloaded entries and the linked one that was spared make 60.
    EXPECT_EQ(LiveEquipment(), 60);
}

// Three entries are found by the search, but the details of one vanish before they are read. That
// one must be reported and skipped, without disturbing the other new entry or making a second copy
// of the linked one.
TEST_F(KezDownload, ADetailThatCannotBeReadTurnsNoLinkedEntryIntoANewOne)
{
    TransferMirror<TBdoKpo>(kKezKpoReceived, 2, 1);
    const QString firstNew = ReceivedOnKpo(1, kKezKpoReceived, 0.5, 2);
    const QString secondNew = ReceivedOnKpo(2, kKezKpoReceived, 0.6, 3);
    // Linked before; BDO holds another mass now.
    TNewKezZseieElementPtr linked = EquipmentEntry(1);
    ASSERT_TRUE(kez.SaveAndSendEquipmentEntry(linked).Success);
    const QString linkedId = linked->bdo_kez_zseie_element->bdo_id;
    // Mass and date both change, so the linked entry can be recognised by its BDO id but not by
    // matching its values.
    sandbox.ChangeRegisterEntry(
        linkedId, {{QStringLiteral("receivedEquipmentMass"), 2.5}, {QStringLiteral("receivedDate"), KezDay(20)}});
    sandbox.BeforeRequest(
        kKezApi + QStringLiteral("/KezsEquipmentGroupCard/KezsEquipmentCollectingEntry/item"),
        [&](const TSandboxRequest &request) {
            // The details of the other entries come from the same endpoint, so the id is compared.
            // Removing the entry at this point leaves it listed by the search and missing when its
            // details are asked for.
            if (request.Query(QStringLiteral("KezsEquipmentCollectingEntryId")) == firstNew)
                sandbox.RemoveRegisterEntry(firstNew);
        },
        -1);

    const QStringList log = Run(Param());

    EXPECT_TRUE(log.contains(QStringLiteral("Błąd: Nie udało się pobrać danych pozycji: ") + firstNew + '.'));
    EXPECT_EQ(LiveCollectedOf(firstNew), 0);
    EXPECT_EQ(TypeAndStateOf(secondNew), std::make_pair(2, int(besInBdo)));
    EXPECT_EQ(LiveCollectedOf(linkedId), 1);
    EXPECT_DOUBLE_EQ(CollectedColumn(linked->Id, "mass").toDouble(), 2.5);
    // The second new entry and the linked one; nothing was stored for the entry whose details
    // failed.
    EXPECT_EQ(LiveEquipment(), 2);
}

// No KPO card is mirrored here, so each of the eleven entries names a card the program lacks. The
// log must stay short, and none of the entries may be stored without its card.
TEST_F(KezDownload, ElevenMissingKpoCardsAreNamedNineTimesAndOnceAdvised)
{
    // The ids end in 30001 to 30011, giving card numbers KPO/0001 to KPO/0011. The same n serves
    // as the day, which spreads the entries over 1 to 11 March.
    for (int n = 1; n <= 11; ++n)
        ReceivedOnKpo(n, QStringLiteral("5a1e0000-0000-4000-8000-0000000%1").arg(n + 30000, 5, 10, QLatin1Char('0')), 1,
                      n);

    const QStringList log = Run(Param());

    // Eleven cards are missing but nine lines name one, so two go unnamed; the advice to download
    // the cards comes once for the whole run.
    EXPECT_EQ(log.filter(QStringLiteral("Brak KPO ")).size(), 9);
    EXPECT_TRUE(log.contains(QStringLiteral("Brak KPO KPO/0001 w programie.")));
    EXPECT_EQ(log.filter(QStringLiteral("Należy pobrać KPO/KPOK z BDO")).size(), 1);
    EXPECT_EQ(LiveEquipment(), 0);
}

// Runs the same loss with both settings of KeepDeleted: without it the local entry is deleted,
// with it the entry stays live but is marked as deleted in BDO and no longer synchronized.
TEST_F(KezDownload, AnEntryGoneFromBdoIsDeletedOrKeptAsDeleted)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TNewKezManagedElementPtr gone = WasteEntry(1);
        ASSERT_TRUE(kez.SaveAndSendWasteEntry(gone).Success);
        sandbox.RemoveRegisterEntry(gone->bdo_kez_managed_element->bdo_id);
        // Built after the entry was sent, so that the snapshot of the card's waste entries
        // contains it.
        TKezElementSearchParam param = Param();
        param.KeepDeleted = keep;
        Run(param);
        EXPECT_EQ(ManagedColumn(gone->Id, "deleted") == QLatin1String("0"), keep);
        if (keep) {
            EXPECT_EQ(ManagedColumn(gone->Id, "entry_status").toInt(), besDeletedInBdo);
            EXPECT_EQ(ManagedColumn(gone->Id, "bdo_synchronized"), QStringLiteral("0"));
        }
    }
}

// A waste entry still waiting to be sent meets the same waste already in BDO. They must be joined,
// or the card would hold the waste twice.
TEST_F(KezDownload, GeneratedWasteNeverSentPairsWithBdosEntry)
{
    TNewKezManagedElementPtr local = WasteEntry(0.4);
    // Taking off the mirror before storing leaves the entry without a BDO id, so it can be paired
    // by its contents alone.
    local->bdo_kez_managed_element = nullptr;
    local->entry_status = besToSend;
    Kez().StoreManagedEntry(local);
    const QString inBdo = AddKezEntry("KezsWasteGeneration", 4,
                                      {{QStringLiteral("kezsUsedEquipmentWasteGenerationId"), KezEntryId('c', 9)},
                                       {QStringLiteral("wasteCodeId"), kSandboxCode150101},
                                       {QStringLiteral("wasteGenerationDate"), KezDay(4)},
                                       {QStringLiteral("wasteMass"), 0.4}});

    Run(Param());

    EXPECT_EQ(Count(QStringLiteral("kezseie_managed"), QStringLiteral("\"deleted\"=0")), 1);
    EXPECT_EQ(TypeAndStateOf(inBdo, false), std::make_pair(5, int(besInBdo)));
    // Checked by the local entry's own id, which proves that this row took the link and was not
    // replaced by a new one.
    EXPECT_EQ(ManagedColumn(local->Id, "bdo_synchronized"), QStringLiteral("-1"));
}

TEST_F(KezDownload, AWasteCodeIdTheCatalogueDoesNotHoldLeavesTheEntrysOwnCode)
{
    // 0 and an id no row holds: the entry keeps its code, the rest of
    // BDO's entry is taken.
    const std::vector<std::pair<int, double>> cases = {{0, 0.7}, {999999, 0.8}};
    for (const auto &[unknown, mass] : cases) {
        SCOPED_TRACE(unknown);
        TNewKezManagedElementPtr sent = WasteEntry(1);
        ASSERT_TRUE(kez.SaveAndSendWasteEntry(sent).Success);
        const QString bdoId = sent->bdo_kez_managed_element->bdo_id;
        ASSERT_TRUE(sandbox.ChangeRegisterEntry(
            bdoId, {{QStringLiteral("wasteCodeId"), unknown}, {QStringLiteral("wasteMass"), mass}}));

        Run(Param());

        EXPECT_EQ(LiveManagedOf(bdoId), 1);
        // The code must survive both on the entry and, as checked below, on its mirror row.
        EXPECT_EQ(ManagedColumn(sent->Id, "wastecode_id").toInt(), wasteCode->Id);
        EXPECT_DOUBLE_EQ(ManagedColumn(sent->Id, "produced_mass").toDouble(), mass);
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"wastecode_id\" FROM \"bdo_kez_managed_element\" WHERE "
                                           "\"bdo_id\"='%1'")
                                .arg(bdoId)),
                  wasteCode->Id);
    }
}
