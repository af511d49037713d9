// A linked KEOK card's entries downloaded from BDO: new entries of each kind
// and way, entries paired and refreshed, searches that stay short, details
// that cannot be read, missing KPOK cards and the entries BDO no longer holds.

#include "BdoKeokServiceFixture.h"

#include <map>

namespace {

// The kind letter and the number padded to 11 digits make up the last group of the id: ('a', 1)
// gives f0000000-0000-4000-8000-a00000000001. The letter keeps entries of different kinds apart
// when they share a number. The tests use 'z' for local entries that have no counterpart in the
// sandbox.
QString KeokEntryId(char kind, int n)
{
    return QStringLiteral("f0000000-0000-4000-8000-%1%2").arg(QLatin1Char(kind)).arg(n, 11, 10, QLatin1Char('0'));
}

// Day 2 becomes 2024-03-02T00:00:00. The day has to lie within 1 to 31, since an invalid QDate
// gives an empty text and would leave just the time part.
QString KeokDay(int day)
{
    return QDate(2024, 3, day).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

class KeokDownload : public TBdoKeokServiceTest
{
protected:
    // The four flags choose which kinds of entry are searched for. CardEntries is read from the
    // database at the moment of the call, so a test has to store its local entries before it
    // builds the param, or the sync is handed a list without them.
    TKeoElementSearchParam Param(bool ownerCollected, bool transferred, bool processed, bool received)
    {
        TKeoElementSearchParam param;
        param.Card = keokCard;
        param.BdoCardId = keokCard->bdo_id;
        param.CardEntries = Keo().ListCardEntries(*keokCard);
        param.FetchOwnerCollected = ownerCollected;
        param.FetchForwarded = transferred;
        param.FetchTreated = processed;
        param.FetchCollected = received;
        // New entries are added and linked ones refreshed in each test here; what varies is the
        // kinds searched and, in some tests, KeepDeleted.
        param.FetchNew = param.UpdateExisting = true;
        return param;
    }
    // The param is taken by value, so the messages the sync adds to Log end up in this copy and
    // the caller's param can be used again without them.
    QStringList Run(TKeoElementSearchParam param)
    {
        keok.SyncKeokEntriesWithBdo(param);
        return param.Log;
    }

    // Without a KPOK id the field goes out as JSON null, not as an empty text. The card number is
    // built from the last four characters of the id, so an id ending in 20001 gives KPOK/0001,
    // which is the number to look for in the log.
    QString OwnerCollected(int n, double mass, const QString &kpokId = {})
    {
        return AddKeokEntry("KeokOwnerCollected",
                            {{QStringLiteral("keokCollectedFromRealEstateOwnerId"), KeokEntryId('a', n)},
                             {QStringLiteral("collectedWasteMass"), mass},
                             {QStringLiteral("receiveDate"), KeokDay(2)},
                             {QStringLiteral("kpokId"), kpokId.isEmpty() ? QJsonValue() : QJsonValue(kpokId)},
                             {QStringLiteral("kpokCardNumber"), QStringLiteral("KPOK/") + kpokId.right(4)}});
    }
    // An entry names its way through kpokId or kpoId. With both left empty they are sent as null,
    // which gives a transfer the download has to skip as unsupported.
    QString Transferred(int n, double mass, int day, const QString &kpokId, const QString &kpoId = {})
    {
        return AddKeokEntry("KeokTransferred",
                            {{QStringLiteral("keokTransferredId"), KeokEntryId('b', n)},
                             {QStringLiteral("transferredWasteMass"), mass},
                             {QStringLiteral("wasteCollectionDate"), KeokDay(day)},
                             {QStringLiteral("kpokId"), kpokId.isEmpty() ? QJsonValue() : QJsonValue(kpokId)},
                             {QStringLiteral("kpoId"), kpoId.isEmpty() ? QJsonValue() : QJsonValue(kpoId)},
                             {QStringLiteral("kpokCardNumber"), QStringLiteral("KPOK/") + kpokId.right(4)}});
    }
    // The way is passed as BDO's own text, such as BASED_ON_KPOK_CARD. This helper has no kpoId,
    // so an entry based on a KPO card has to be added through AddKeokEntry directly.
    QString Received(int n, const QString &way, double mass, const QString &kpokId = {})
    {
        return AddKeokEntry("KeokReceived",
                            {{QStringLiteral("keokReceivedId"), KeokEntryId('c', n)},
                             {QStringLiteral("collectionWay"), way},
                             {QStringLiteral("receivedWasteMass"), mass},
                             {QStringLiteral("receiveDate"), KeokDay(4)},
                             {QStringLiteral("kpokId"), kpokId.isEmpty() ? QJsonValue() : QJsonValue(kpokId)}});
    }
    // The process id decides the local type that is expected later: kSandboxR5 leads to type 4 and
    // kSandboxD3 to type 3, although both entries are flagged as recycled here.
    QString Processed(int n, int process, double mass)
    {
        return AddKeokEntry("KeokProcessed", {{QStringLiteral("keokProcessedId"), KeokEntryId('d', n)},
                                              {QStringLiteral("processedWasteMass"), mass},
                                              {QStringLiteral("wasteProcessId"), process},
                                              {QStringLiteral("isRecycle"), true},
                                              {QStringLiteral("wasteRecycleTime"), KeokDay(8)}});
    }

    // A transferred entry of the card linked to a BDO entry, as an earlier
    // download left it.
    TNewKeoElementPtr LinkedTransfer(const QString &bdoId, double mass)
    {
        // The values match those of a transfer made by the program itself: element type 1 with
        // given type 1 on the copy, type 7 on the entry. Nothing is added to the sandbox, so BDO
        // holds the entry just when the caller passes the id of one registered there.
        auto copy = std::make_shared<TBdoKeokElement>();
        copy->element_type = 1;
        copy->given_type = 1;
        copy->processing_type = -1;
        copy->keok_id = kKeokCardId;
        copy->bdo_id = bdoId;
        copy->mass = mass;
        copy->date = QDate(2024, 3, 2);
        // The copy is stored before the entry that points at it, because the entry's row refers to
        // the copy by its id.
        KeokMirror().StoreBdoKeokElement(copy);
        auto entry = std::make_shared<TNewKeoElement>();
        entry->keo = keokCard;
        entry->type = 7;
        entry->given_mass = mass;
        entry->date = QDateTime(QDate(2024, 3, 2), QTime(0, 0));
        // The state and the flag together say that BDO held this entry with the same data, so the
        // next download has to refresh it, delete it or mark it, not add it again.
        entry->entry_status = besInBdo;
        entry->bdo_synchronized = true;
        entry->bdo_keok_element = copy;
        Keo().StoreKeoElement(entry);
        return entry;
    }

    // The one live entry linked to the BDO entry: its type and state; {0, -1} otherwise.
    std::pair<int, int> TypeAndStateOf(const QString &bdoId)
    {
        // A missing entry and a doubled one both give {0, -1}, which equals no expected pair, so a
        // comparison with this result also checks that there is exactly one. It also makes sure
        // that the two queries below read a single row.
        if (LiveKeokEntriesOf(bdoId) != 1)
            return {0, -1};
        const QString from =
            QStringLiteral("FROM \"keo_element\" e JOIN \"bdo_keok_element\" b ON "
                           "b.\"id\"=e.\"bdo_keok_element_id\" WHERE e.\"deleted\"=0 AND b.\"bdo_id\"='%1'")
                .arg(bdoId);
        return {int(db.Scalar(QStringLiteral("SELECT e.\"type\" ") + from)),
                int(db.Scalar(QStringLiteral("SELECT e.\"entry_status\" ") + from))};
    }
    // Rows flagged as deleted stay in the table, so a plain row count would not show whether an
    // entry was removed.
    qint64 LiveEntries() { return Count(QStringLiteral("keo_element"), QStringLiteral("\"deleted\"=0")); }
};

} // namespace

TEST_F(KeokDownload, NewEntriesTakeTheTypeAndStateOfTheirKindAndWay)
{
    const QString kpokSent = QStringLiteral("5a1e0000-0000-4000-8000-0000000ee010");
    const QString kpokReceived = QStringLiteral("5a1e0000-0000-4000-8000-0000000ee011");
    const QString kpoReceived = QStringLiteral("5a1e0000-0000-4000-8000-0000000ee012");
    // The cards the entries refer to have to be in the program before the download, as an entry
    // whose KPOK card is missing is reported and not stored.
    Kpok(kpokSent, 0, 0, 1);
    Kpok(kpokReceived, 2, 1, 1);
    TransferMirror<TBdoKpo>(kpoReceived, 2, 1);
    // Building the map also registers the entries in the sandbox, since the helpers add an entry
    // and return its id. It therefore has to come before the run.
    const std::map<QString, std::pair<int, int>> expected = {
        {OwnerCollected(1, 1.5, kpokSent), {10, besInBdo}},
        {Transferred(1, 2, 3, kpokSent), {7, besInBdo}},
        {Received(1, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 1), {2, besInBdo}},
        {Received(2, QStringLiteral("BASED_ON_KPOK_CARD"), 1, kpokReceived), {9, besInBdo}},
        {AddKeokEntry("KeokReceived", {{QStringLiteral("keokReceivedId"), KeokEntryId('c', 3)},
                                       {QStringLiteral("collectionWay"), QStringLiteral("BASED_ON_KPO_CARD")},
                                       {QStringLiteral("receivedWasteMass"), 1},
                                       {QStringLiteral("receiveDate"), KeokDay(5)},
                                       {QStringLiteral("kpoId"), kpoReceived}}),
         {9, besInBdo}},
        // The part and the rest are the user's to complete.
        {Processed(1, kSandboxR5, 2), {4, besToComplete}},
        {Processed(2, kSandboxD3, 2), {3, besToComplete}},
    };
    // A transfer of no way the program knows.
    const QString unknown = Transferred(2, 1, 4, {});

    const QStringList log = Run(Param(true, true, true, true));

    // The pairs compared are the local type and the state. Entries with a complete local meaning
    // arrive as besInBdo, while the two processed ones arrive as besToComplete.
    for (const auto &[id, typeAndState] : expected)
        EXPECT_EQ(TypeAndStateOf(id), typeAndState) << id.toStdString();
    // The skipped entry must leave a message and no row, and the entries of known ways must still
    // be stored in the same run.
    EXPECT_EQ(LiveKeokEntriesOf(unknown), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.")));
    EXPECT_EQ(log.first(), QStringLiteral("Start synchronizacji KEOK: 1/2024/KEOK"));
    EXPECT_EQ(log.last(), QStringLiteral("Zakończono"));
    // The owner-collected entry's mass, the processed entry's part on the
    // card's department and period.
    const QString from = QStringLiteral("FROM \"keo_element\" e JOIN \"bdo_keok_element\" b ON "
                                        "b.\"id\"=e.\"bdo_keok_element_id\" WHERE b.\"bdo_id\"='%1'");
    EXPECT_DOUBLE_EQ(
        db.ScalarText(QStringLiteral("SELECT e.\"community_mass\" ") + from.arg(KeokEntryId('a', 1))).toDouble(), 1.5);
    // The part number is a row of its own that the download has to create or find for the
    // processed entry. Its department and period are compared with those of the current context.
    const qint64 partNr = db.Scalar(QStringLiteral("SELECT e.\"part_nr_id\" ") + from.arg(KeokEntryId('d', 1)));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"department_id\" FROM \"part_nr\" WHERE \"id\"=%1").arg(partNr)),
              Context().CurrentDepartment->Id);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"period_id\" FROM \"part_nr\" WHERE \"id\"=%1").arg(partNr)),
              Context().CurrentPeriod->Id);
}

TEST_F(KeokDownload, EntriesPutFromKpokCardsPairWithBdosInsteadOfDoubling)
{
    const QString transferCard = QStringLiteral("5a1e0000-0000-4000-8000-0000000ee020");
    const QString receiveCard = QStringLiteral("5a1e0000-0000-4000-8000-0000000ee021");
    const TBdoKpokPtr transfer = Kpok(transferCard, 0, 1, 1.75);
    const TBdoKpokPtr receive = Kpok(receiveCard, 0, 0, 2.25);
    // This stores one entry for each card without a BDO id: type 7 for the transfer card with mode
    // 1, type 10 for the receive card with mode 0.
    keok.PutKpoksOnKeokLocally({transfer, receive});
    // The count is fixed here so that the same count after the run means pairing. With doubling it
    // would be 4.
    ASSERT_EQ(LiveEntries(), 2);
    // BDO holds them: their reply was lost, or another workstation sent them.
    const QString transferred = Transferred(1, 1.75, 7, transferCard);
    const QString collected =
        AddKeokEntry("KeokOwnerCollected", {{QStringLiteral("keokCollectedFromRealEstateOwnerId"), KeokEntryId('a', 1)},
                                            {QStringLiteral("collectedWasteMass"), 2.25},
                                            {QStringLiteral("receiveDate"), KeokDay(7)},
                                            {QStringLiteral("kpokId"), receiveCard}});

    // Both kinds have to be fetched, because the two local entries are of different kinds and are
    // paired through the KPOK id they share with BDO's entries.
    Run(Param(true, true, false, false));

    EXPECT_EQ(LiveEntries(), 2);
    EXPECT_EQ(TypeAndStateOf(transferred), std::make_pair(7, int(besInBdo)));
    EXPECT_EQ(TypeAndStateOf(collected), std::make_pair(10, int(besInBdo)));
    const TNewKeoElementList paired = Keo().FindTransferEntriesOfKpok(transferCard);
    ASSERT_EQ(paired.size(), 1u);
    // The database keeps a true flag as -1, so this shows that the paired entry now counts as
    // synchronized.
    EXPECT_EQ(EntryColumn(paired[0]->Id, "bdo_synchronized"), QStringLiteral("-1"));
}

TEST_F(KeokDownload, ASearchThatStaysShortDeletesAndMarksNothing)
{
    QStringList ids;
    // The KPO id gives the entries a known way, so none of them is skipped as unsupported and the
    // shortage comes from the paging alone.
    for (int n = 0; n < 60; ++n)
        ids << Transferred(n, 1, 2, {}, QStringLiteral("5a1e0000-0000-4000-8000-0000000ee0ff"));
    TransferMirror<TBdoKpo>(QStringLiteral("5a1e0000-0000-4000-8000-0000000ee0ff"), 0, 1);
    // BDO does not hold this entry, so a complete search would delete it. It is the one that shows
    // whether a short search is wrongly taken as proof that an entry is gone.
    const TNewKeoElementPtr gone = LinkedTransfer(KeokEntryId('z', 1), 2.0);
    // Whatever the order, BDO's pages never show the last entry.
    sandbox.BeforeRequest(
        KeokEntryEndpoint("transferred/search"),
        [&](const TSandboxRequest &request) {
            // The page index is read from the request body, because the position of the hidden
            // entry has to change with the page that is about to be read.
            const int page = request.Json()
                                 .value(QStringLiteral("paginationParameters"))
                                 .toObject()
                                 .value(QStringLiteral("page"))
                                 .toObject()
                                 .value(QStringLiteral("index"))
                                 .toInt();
            // Before page 1 is answered the entry goes behind the other 59, and before a later
            // page it goes to the front, which belongs to page 1. Each page thus misses it, and 59
            // of the 60 entries are found.
            sandbox.MoveRegisterEntry(ids.last(), page == 1 ? 70 : 0);
        },
        -1);

    TKeoElementSearchParam param = Param(false, true, false, false);
    // With KeepDeleted off a missing entry would be deleted, which is the harsher outcome, so this
    // is the setting under which the protection matters most.
    param.KeepDeleted = false;
    const QStringList log = Run(param);

    EXPECT_TRUE(log.contains(QStringLiteral(
        "Błąd!!! : Nie udało się wyszukać 1 z 60 wpisów z przekazaniem odpadów. Pozostałe wpisy zostaną pobrane.")))
        << log.join(QLatin1Char('\n')).toStdString();
    // The 60 entries take two pages, and the search is repeated in three orders before it gives
    // up: 2 × 3 = 6 requests.
    EXPECT_EQ(Sent(KeokEntryEndpoint("transferred/search")), 6) << "three orders";
    // The entry is neither deleted nor marked as deleted in BDO, so the next complete search can
    // still decide about it.
    EXPECT_EQ(EntryColumn(gone->Id, "deleted"), QStringLiteral("0"));
    EXPECT_EQ(EntryColumn(gone->Id, "entry_status").toInt(), besInBdo);
}

TEST_F(KeokDownload, ATransferThatCannotBeReadTurnsNoLinkedEntryIntoANewOne)
{
    const QString firstNew = Transferred(1, 0.5, 2, {});
    const QString secondNew = Transferred(2, 0.6, 3, {}, QStringLiteral("5a1e0000-0000-4000-8000-0000000ee031"));
    const QString linked = Transferred(3, 2.0, 4, {}, QStringLiteral("5a1e0000-0000-4000-8000-0000000ee031"));
    TransferMirror<TBdoKpo>(QStringLiteral("5a1e0000-0000-4000-8000-0000000ee031"), 0, 1);
    // The entry gets a KPO id after it was added without one, so that it has a known way and is
    // lost just because its details cannot be read.
    sandbox.ChangeRegisterEntry(firstNew,
                                {{QStringLiteral("kpoId"), QStringLiteral("5a1e0000-0000-4000-8000-0000000ee031")}});
    // The local mass is 1.0 and BDO's is 2.0, so a refresh of the right entry can be seen in the
    // stored mass.
    const TNewKeoElementPtr local = LinkedTransfer(linked, 1.0);
    // The first new entry is gone from BDO before its details are read.
    sandbox.BeforeRequest(
        KeokEntryEndpoint("transferred"),
        [&](const TSandboxRequest &request) {
            // The search has already listed the entry when its details are asked for, so removing
            // it at this point makes the details request fail. Requests for the other two entries
            // pass unchanged.
            if (request.Query(QStringLiteral("KeokTransferredId")) == firstNew)
                sandbox.RemoveRegisterEntry(firstNew);
        },
        -1);

    const QStringList log = Run(Param(false, true, false, false));

    EXPECT_TRUE(log.contains(QStringLiteral("Błąd: Nie udało się pobrać danych pozycji: ") + firstNew + '.'));
    EXPECT_EQ(LiveKeokEntriesOf(firstNew), 0);
    EXPECT_EQ(TypeAndStateOf(secondNew), std::make_pair(7, int(besInBdo)));
    // The failed entry comes before the other two, so a result matched to the wrong position would
    // store the linked entry a second time or leave its mass at 1.0.
    EXPECT_EQ(LiveKeokEntriesOf(linked), 1);
    EXPECT_DOUBLE_EQ(EntryColumn(local->Id, "given_mass").toDouble(), 2.0);
    // The two live entries are the linked one and the second new one.
    EXPECT_EQ(LiveEntries(), 2);
}

TEST_F(KeokDownload, ElevenMissingKpokCardsAreNamedNineTimesAndOnceAdvised)
{
    // Each entry names a KPOK card that is not in the program. For n = 1 the id ends in 20001, so
    // the card number in the entry is KPOK/0001.
    for (int n = 1; n <= 11; ++n)
        OwnerCollected(n, 1,
                       QStringLiteral("5a1e0000-0000-4000-8000-0000000%1").arg(n + 20000, 5, 10, QLatin1Char('0')));

    const QStringList log = Run(Param(true, false, false, false));

    // Eleven cards are missing but nine are named, so a long list does not flood the log. The
    // advice to download the cards follows once, not after each card.
    EXPECT_EQ(log.filter(QStringLiteral("Brak KPOK ")).size(), 9);
    EXPECT_TRUE(log.contains(QStringLiteral("Brak KPOK KPOK/0001 w programie.")));
    EXPECT_EQ(log.filter(QStringLiteral("Należy pobrać KPO/KPOK z BDO")).size(), 1);
    // An entry whose KPOK card is missing is not stored at all, so it can be added by a later
    // download once the card is there.
    EXPECT_EQ(LiveEntries(), 0);
}

TEST_F(KeokDownload, AnEntryGoneFromBdoIsDeletedOrKeptAsDeleted)
{
    // One entry that BDO does hold keeps the search result from being empty, so what happens to
    // the other entry does not rest on an empty answer.
    Transferred(1, 1, 2, {}, QStringLiteral("5a1e0000-0000-4000-8000-0000000ee041"));
    TransferMirror<TBdoKpo>(QStringLiteral("5a1e0000-0000-4000-8000-0000000ee041"), 0, 1);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        // The second turn uses another id, since the first turn has already left a deleted entry
        // under its own.
        const TNewKeoElementPtr gone = LinkedTransfer(KeokEntryId('z', keep ? 2 : 1), 2.0);
        TKeoElementSearchParam param = Param(false, true, false, false);
        param.KeepDeleted = keep;
        Run(param);
        // The entry has to stay live exactly when keep is true. If it stays, it is marked as
        // deleted in BDO and no longer counts as synchronized.
        EXPECT_EQ(EntryColumn(gone->Id, "deleted") == QLatin1String("0"), keep);
        if (keep) {
            EXPECT_EQ(EntryColumn(gone->Id, "entry_status").toInt(), besDeletedInBdo);
            EXPECT_EQ(EntryColumn(gone->Id, "bdo_synchronized"), QStringLiteral("0"));
        }
    }
    // The entry BDO holds was downloaded in both turns, so one live entry shows that the second
    // run updated what the first had added.
    EXPECT_EQ(LiveKeokEntriesOf(KeokEntryId('b', 1)), 1);
}

TEST_F(KeokDownload, ASearchThatCannotBeReadNamesItsKind)
{
    // The fault has no end, so repeating the search cannot help. The run has to stop after six
    // requests and name the kind of entry in its message.
    sandbox.Fault(KeokEntryEndpoint("collectedFromRealEstateOwner/search"), TSandboxFault::Http500, -1);
    const QStringList log = Run(Param(true, false, false, false));
    EXPECT_TRUE(log.contains(QStringLiteral("Błąd!!! : Nie udało się pobrać wpisów z odbiorem odpadów.")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Sent(KeokEntryEndpoint("collectedFromRealEstateOwner/search")), 6);
}
