// A linked KEO card's entries downloaded from BDO: searches that BDO's
// shifting pages leave short, entries paired, refreshed and made new, and
// the entries BDO no longer holds.

#include "BdoKeoServiceFixture.h"

#include "BeansPlain.h"

#include <QJsonArray>
#include <map>
#include <tuple>

namespace {

// Gives ids that are known beforehand and sort by kind and number: EntryId('a', 1) ends in
// a00000000001, the letter and eleven digits. The letters a, b, c and d stand for generated,
// forwarded, collected and treated entries; z is for entries that BDO does not hold.
QString EntryId(char kind, int n)
{
    return QStringLiteral("e0000000-0000-4000-8000-%1%2").arg(QLatin1Char(kind)).arg(n, 11, 10, QLatin1Char('0'));
}

// A day of March 2024 at midnight, which lies in the year of the card: BdoDay(2) is
// 2024-03-02T00:00:00.
QString BdoDay(int day)
{
    return QDate(2024, 3, day).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
}

// The page index a search asks for.
int PageOf(const TSandboxRequest &request)
{
    return request.Json()
        .value(QStringLiteral("paginationParameters"))
        .toObject()
        .value(QStringLiteral("page"))
        .toObject()
        .value(QStringLiteral("index"))
        .toInt();
}

// A test puts entries into BDO with Generated, Forwarded, Collected or Treated, adds local ones
// with LinkedEntry where it needs them, and calls Run with a Param. It then judges the run by its
// log and by the rows in the database, not by the objects it made before.
class KeoDownload : public TBdoKeoServiceTest
{
protected:
    // The four flags choose the kinds to download, in the order generated, forwarded, treated,
    // collected. New entries are taken and known ones updated in every case; KeepDeleted keeps its
    // default unless a test sets it.
    TKeoElementSearchParam Param(bool generated, bool forwarded, bool treated, bool collected)
    {
        TKeoElementSearchParam param;
        param.Card = card;
        param.BdoCardId = card->bdo_id;
        // The entries are read at this moment, so local entries must be stored before Param is
        // called. One made later would be unknown to the run and could be taken for new.
        param.CardEntries = Keo().ListCardEntries(*card);
        param.FetchGenerated = generated;
        param.FetchForwarded = forwarded;
        param.FetchTreated = treated;
        param.FetchCollected = collected;
        param.FetchNew = param.UpdateExisting = true;
        return param;
    }
    // Takes the parameters by value: the log grows in this copy and is handed back, while the
    // caller's own object stays unchanged. The list of elements is dropped, as the tests look at
    // the tables.
    QStringList Run(TKeoElementSearchParam param)
    {
        TBdoKeoElementList list;
        facade.SyncKeoEntriesWithBdo(param, list);
        return param.Log;
    }

    // The whole mass lies in the installation. The mass and day have defaults, since most callers
    // need no more than distinct entries.
    QString Generated(int n, double mass = 1.5, int day = 2)
    {
        return AddBdoEntry("KeoGenerated", {{QStringLiteral("keoGeneratedId"), EntryId('a', n)},
                                            {QStringLiteral("installationName"), QStringLiteral("Sortownia")},
                                            {QStringLiteral("wasteMassInstallation"), mass},
                                            {QStringLiteral("wasteMassExcludingInstallation"), 0},
                                            {QStringLiteral("wasteFromServices"), false},
                                            {QStringLiteral("manufactureDate"), BdoDay(day)}});
    }
    // Both dates get the same day, so it holds whichever of them the transfer way goes by. A
    // missing KPO or KPOK id is sent as null, not as empty text. The card number is made from the
    // last four characters of the id, which lets a test foretell it in the log.
    QString Forwarded(int n, const QString &way, double mass, int day, const QString &kpoId = {},
                      const QString &kpokId = {})
    {
        QJsonObject entry{
            {QStringLiteral("keoForwardedId"), EntryId('b', n)},
            {QStringLiteral("transferWay"), way},
            {QStringLiteral("wasteMass"), mass},
            {QStringLiteral("wasteCollectionDate"), BdoDay(day)},
            {QStringLiteral("transportDate"), BdoDay(day)},
            {QStringLiteral("kpoId"), kpoId.isEmpty() ? QJsonValue() : QJsonValue(kpoId)},
            {QStringLiteral("kpokId"), kpokId.isEmpty() ? QJsonValue() : QJsonValue(kpokId)},
            {QStringLiteral("kpoCardNumber"), kpoId.isEmpty() ? QString() : QStringLiteral("KPO/") + kpoId.right(4)}};
        return AddBdoEntry("KeoForwarded", entry);
    }
    // The counterpart of Forwarded for collected entries, with the same null for a missing card.
    // The KPO number is fixed here, because no test looks for it.
    QString Collected(int n, const QString &way, double mass, int day, const QString &kpoId = {},
                      const QString &kpokId = {})
    {
        return AddBdoEntry("KeoCollected",
                           {{QStringLiteral("keoCollectedId"), EntryId('c', n)},
                            {QStringLiteral("collectionWay"), way},
                            {QStringLiteral("collectedMass"), mass},
                            {QStringLiteral("collectedDate"), BdoDay(day)},
                            {QStringLiteral("kpoId"), kpoId.isEmpty() ? QJsonValue() : QJsonValue(kpoId)},
                            {QStringLiteral("kpokId"), kpokId.isEmpty() ? QJsonValue() : QJsonValue(kpokId)},
                            {QStringLiteral("kpoCardNumber"), kpoId.isEmpty() ? QString() : QStringLiteral("KPO/1")}});
    }
    // The process decides which type the local entry gets. The day is fixed at 8 March, and that
    // date appears in the message about a skipped entry.
    QString Treated(int n, int process, double mass)
    {
        return AddBdoEntry("KeoTreated", {{QStringLiteral("keoTreatedId"), EntryId('d', n)},
                                          {QStringLiteral("treatedWasteMass"), mass},
                                          {QStringLiteral("wasteProcessId"), process},
                                          {QStringLiteral("isRecycle"), true},
                                          {QStringLiteral("wasteRecycleTime"), BdoDay(8)}});
    }

    // A local entry of the card linked to a BDO entry, as an earlier
    // download or send left it.
    TNewKeoElementPtr LinkedEntry(int type, int elementType, const QString &bdoId, double mass)
    {
        // The mirror of the BDO entry. It is stored first, because the row of the local entry
        // refers to it by bdo_keo_element_id.
        auto copy = std::make_shared<TBdoKeoElement>();
        copy->element_type = elementType;
        copy->processing_type = -1;
        copy->keo_id = bdoCardId;
        copy->bdo_id = bdoId;
        copy->mass = mass;
        copy->mass_in = elementType == 0 ? mass : 0;
        copy->given_type = elementType == 1 ? 3 : 0;
        copy->date = QDate(2024, 3, 2);
        KeoMirror().StoreBdoKeoElement(copy);
        auto entry = std::make_shared<TNewKeoElement>();
        entry->keo = card;
        entry->type = type;
        // Sets the mass for the type first; the next two lines then adjust single members. Type 22
        // gets the mass as given, and the produced mass is set for type 1 and cleared for the
        // rest.
        entry->SetTypeMass(mass);
        entry->given_mass = type == 22 ? mass : entry->given_mass;
        entry->produced_mass = type == 1 ? mass : 0;
        entry->produced_type = 1;
        entry->date = QDateTime(QDate(2024, 3, 2), QTime(0, 0));
        // The entry starts out settled, in BDO and synchronized, so that any later change of its
        // state comes from the download.
        entry->entry_status = besInBdo;
        entry->bdo_synchronized = true;
        entry->bdo_keo_element = copy;
        Keo().StoreKeoElement(entry);
        return entry;
    }

    // Reads the row and not the object, which the download need not have touched.
    int StateOf(const TNewKeoElement &entry) { return EntryColumn(entry.Id, "entry_status").toInt(); }
    bool LiveRow(const TNewKeoElement &entry) { return EntryColumn(entry.Id, "deleted") == QLatin1String("0"); }
    // The one live entry linked to the BDO entry: its type and state; {0, -1} otherwise.
    std::pair<int, int> TypeAndStateOf(const QString &bdoId)
    {
        // No live row and several live rows give the same pair, which no test expects. A check of
        // type and state thus also proves that the entry is there exactly once.
        if (LiveEntriesOf(bdoId) != 1)
            return {0, -1};
        // The way from a BDO id to a local entry leads through the mirror, since keo_element holds
        // the id of the mirror row. Rows marked as deleted do not count.
        const QString from =
            QStringLiteral("FROM \"keo_element\" e JOIN \"bdo_keo_element\" b ON "
                           "b.\"id\"=e.\"bdo_keo_element_id\" WHERE e.\"deleted\"=0 AND b.\"bdo_id\"='%1'")
                .arg(bdoId);
        return {int(db.Scalar(QStringLiteral("SELECT e.\"type\" ") + from)),
                int(db.Scalar(QStringLiteral("SELECT e.\"entry_status\" ") + from))};
    }
};

} // namespace

TEST_F(KeoDownload, ASearchShortOfItsTotalCompletesOnTheSecondOrder)
{
    QStringList ids;
    // Sixty entries fill one page of fifty and ten places of a second, the fewest pages between
    // which an entry can slip.
    for (int n = 0; n < 60; ++n)
        ids << Generated(n);
    // Between the first pass's two pages an entry moves to the front: the
    // second page shows one of the first again, and the last is never seen.
    int searches = 0;
    sandbox.BeforeRequest(
        KeoEntryEndpoint("KeoGenerated", "search"),
        [&](const TSandboxRequest &) {
            // Done just before page two is answered. The last entry goes from index 59 to 0 and
            // pushes the others down by one, so the entry at 49, already seen on page one, now
            // heads page two. The pass ends with 59 different entries of 60, and a second pass is
            // needed.
            if (++searches == 2)
                sandbox.MoveRegisterEntry(ids.last(), 0);
        },
        -1);

    const QStringList log = Run(Param(true, false, false, false));

    EXPECT_EQ(searches, 4) << "two pages of two orders";
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(QStringLiteral("Nie udało się wyszukać"))) << line.toStdString();
    // Checks the last entry too, the one the first pass missed.
    for (const QString &id : ids)
        EXPECT_EQ(TypeAndStateOf(id), std::make_pair(1, int(besToComplete))) << id.toStdString();
    // The entry seen twice must not be stored twice: exactly 60 live rows.
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"deleted\"=0")), 60);
    EXPECT_TRUE(Log().contains(QStringLiteral("SearchResult duplicated value ") + ids[49]));
    // The card linked to BDO goes by BDO's number.
    EXPECT_EQ(log.first(), QStringLiteral("Start synchronizacji KEO: 1/2024/KEO"));
    EXPECT_EQ(log.last(), QStringLiteral("Zakończono"));
}

TEST_F(KeoDownload, ASearchThatStaysShortDeletesAndMarksNothing)
{
    QStringList ids;
    for (int n = 0; n < 60; ++n)
        ids << Generated(n);
    // BDO holds this one, but the search will not show it.
    const TNewKeoElementPtr held = LinkedEntry(1, 0, ids.last(), 1.5);
    // BDO does not hold this one at all. After a short search the program cannot tell it from the
    // entry above, so it may delete or mark neither.
    const TNewKeoElementPtr gone = LinkedEntry(1, 0, EntryId('z', 1), 2.0);
    // Whatever the order, BDO's pages never show the last entry.
    sandbox.BeforeRequest(
        KeoEntryEndpoint("KeoGenerated", "search"),
        [&](const TSandboxRequest &request) { sandbox.MoveRegisterEntry(ids.last(), PageOf(request) == 1 ? 59 : 0); },
        -1);

    // The hook above works against both pages: before page one it puts the last entry at index 59,
    // beyond that page, and before page two at index 0, ahead of it. Each order therefore finds 59
    // of 60.
    TKeoElementSearchParam param = Param(true, false, false, false);
    // The stricter setting, under which an entry missing from BDO is deleted and not just marked.
    // It makes a wrong conclusion visible.
    param.KeepDeleted = false;
    const QStringList log = Run(param);

    // The message gives the number missing and the total. The other 59 entries are still taken, so
    // a short search is no reason to stop.
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Błąd!!! : Nie udało się wyszukać 1 z 60 wpisów z wytworzeniem odpadów. Pozostałe wpisy zostaną pobrane.")))
        << log.join(QLatin1Char('\n')).toStdString();
    // Two pages for each of three orders; after the third the program gives up and accepts the
    // gap.
    EXPECT_EQ(Sent(KeoEntryEndpoint("KeoGenerated", "search")), 6) << "three orders";
    EXPECT_TRUE(LiveRow(*gone));
    EXPECT_EQ(StateOf(*gone), besInBdo);
    EXPECT_TRUE(LiveRow(*held));
    // The local entry keeps its link and gains no twin.
    EXPECT_EQ(LiveEntriesOf(ids.last()), 1);
}

TEST_F(KeoDownload, AnUnsentLocalEntryIsPairedNotMadeTwice)
{
    // The 2 makes it a received card, as a 0 would make it a sent one, and a received card belongs
    // to the collected entries.
    const TBdoKpoPtr kpo = TransferMirror<TBdoKpo>(QStringLiteral("5a1e0000-0000-4000-8000-00000000b001"), 2, 1.75);
    // Makes the local entry that waits to be sent and has no BDO entry yet, as the checks below
    // confirm.
    facade.PutKpoOnKeoLocally(kpo, {});
    const TNewKeoElementList before = Keo().FindCollectedEntriesOfKpo(kpo->bdo_id);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before[0]->entry_status, besToSend);
    // The same transfer card and the same mass now also stand in BDO, under an id the program has
    // not seen. Matching by BDO id alone would miss the pair and store the transfer twice.
    const QString inBdo = Collected(1, QStringLiteral("BASED_ON_KPO_CARD"), 1.75, 7, kpo->bdo_id);

    Run(Param(false, false, false, true));

    const TNewKeoElementList after = Keo().FindCollectedEntriesOfKpo(kpo->bdo_id);
    ASSERT_EQ(after.size(), 1u);
    // The same row as before: the waiting entry took over the BDO id and became synchronized, and
    // was not replaced by a new one.
    EXPECT_EQ(after[0]->Id, before[0]->Id);
    EXPECT_EQ(TypeAndStateOf(inBdo), std::make_pair(9, int(besInBdo)));
    EXPECT_EQ(EntryColumn(before[0]->Id, "bdo_synchronized"), QStringLiteral("-1"));
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"deleted\"=0")), 1);
}

TEST_F(KeoDownload, ADetailThatFailsInTheMiddleTurnsNoLinkedEntryIntoANewOne)
{
    // BDO sorts by date: the new ones come first, then the linked ones. The
    // first new entry is gone from BDO before its details are read.
    const QString firstNew = Forwarded(1, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 0.5, 2);
    const QString secondNew = Forwarded(2, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 0.6, 3);
    const QString linked1 = Forwarded(3, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 2.0, 4);
    const QString linked2 = Forwarded(4, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 3.0, 5);
    // Holds 1.0 where BDO has 2.0, so it has to be refreshed. The other linked entry agrees with
    // BDO and must come through unchanged.
    const TNewKeoElementPtr local1 = LinkedEntry(22, 1, linked1, 1.0);
    const TNewKeoElementPtr local2 = LinkedEntry(22, 1, linked2, 3.0);
    sandbox.BeforeRequest(
        KeoEntryEndpoint("KeoForwarded", "card"),
        [&](const TSandboxRequest &request) {
            // The entry is removed when its details are asked for, after the search has listed it.
            // If the details were matched to the search by position, the loss of the first would
            // shift the rest by one and a linked entry would land in the place of a new one.
            if (request.Query(QStringLiteral("KeoForwardedId")) == firstNew)
                sandbox.RemoveRegisterEntry(firstNew);
        },
        -1);

    const QStringList log = Run(Param(false, true, false, false));

    // The failure is logged with the id and the run goes on to the entries behind it.
    EXPECT_TRUE(log.contains(QStringLiteral("Błąd: Nie udało się pobrać danych pozycji: ") + firstNew + '.'));
    EXPECT_EQ(LiveEntriesOf(firstNew), 0);
    EXPECT_EQ(TypeAndStateOf(secondNew), std::make_pair(22, int(besInBdo)));
    // The linked entries stay one each, the changed one refreshed.
    EXPECT_EQ(LiveEntriesOf(linked1), 1);
    EXPECT_EQ(LiveEntriesOf(linked2), 1);
    EXPECT_DOUBLE_EQ(EntryColumn(local1->Id, "given_mass").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(EntryColumn(local2->Id, "given_mass").toDouble(), 3.0);
    // The second new entry and the two linked ones. A fourth row would be a linked entry made
    // anew.
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"deleted\"=0")), 3);
}

TEST_F(KeoDownload, AnEntryGoneFromBdoIsDeletedOrKeptAsDeleted)
{
    // Gives the search one real result, so the run works from a complete list that is not empty.
    Generated(1);
    // Both settings run against the same card. The missing entry gets another id each time, so the
    // second round does not meet the remains of the first.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const TNewKeoElementPtr gone = LinkedEntry(1, 0, EntryId('z', keep ? 2 : 1), 2.0);
        TKeoElementSearchParam param = Param(true, false, false, false);
        param.KeepDeleted = keep;
        Run(param);
        // Without KeepDeleted the row is marked as deleted. With it the row stays live, and its
        // state says that BDO no longer has the entry.
        EXPECT_EQ(LiveRow(*gone), keep);
        if (keep) {
            EXPECT_EQ(StateOf(*gone), besDeletedInBdo);
            // It must not go on counting as synchronized, as there is nothing left in BDO to be in
            // step with.
            EXPECT_EQ(EntryColumn(gone->Id, "bdo_synchronized"), QStringLiteral("0"));
        }
    }
    // The entry BDO holds came once.
    EXPECT_EQ(LiveEntriesOf(EntryId('a', 1)), 1);
}

TEST_F(KeoDownload, NewEntriesTakeTheTypeAndStateOfTheirKindAndWay)
{
    const QString kpoSent = QStringLiteral("5a1e0000-0000-4000-8000-00000000b010");
    const QString kpoReceived = QStringLiteral("5a1e0000-0000-4000-8000-00000000b011");
    const QString kpokSent = QStringLiteral("5a1e0000-0000-4000-8000-00000000b012");
    const QString kpokReceived = QStringLiteral("5a1e0000-0000-4000-8000-00000000b013");
    // The transfer cards have to be in the mirror before the run, because an entry based on one is
    // taken only if its card is found. 0 marks a sent card, for the forwarded entries, and 2 a
    // received one, for the collected entries.
    TransferMirror<TBdoKpo>(kpoSent, 0, 1);
    TransferMirror<TBdoKpo>(kpoReceived, 2, 1);
    TransferMirror<TBdoKpok>(kpokSent, 0, 1);
    TransferMirror<TBdoKpok>(kpokReceived, 2, 1);
    const int country = kSandboxAustria;

    // Filling the map also creates the entries: each call adds one to BDO and returns its id as
    // the key. The value is the local type and state expected. R5 gives type 4 and D3 type 3, and
    // both ways of holding a transfer card lead to the same type, 7 when forwarded and 9 when
    // collected.
    std::map<QString, std::pair<int, int>> expected = {
        {Generated(1), {1, besToComplete}},
        {Forwarded(1, QStringLiteral("BASED_ON_KPO_CARD"), 1, 2, kpoSent), {7, besInBdo}},
        {Forwarded(3, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 1, 4), {22, besInBdo}},
        {Forwarded(4, QStringLiteral("TO_PHISICAL_PERSONS"), 1, 5), {8, besToComplete}},
        {Forwarded(5, QStringLiteral("BASED_ON_KPOK_CARD"), 1, 6, {}, kpokSent), {7, besInBdo}},
        {Treated(1, kSandboxR5, 2), {4, besToComplete}},
        {Treated(2, kSandboxD3, 2), {3, besToComplete}},
        {Collected(1, QStringLiteral("BASED_ON_KPO_CARD"), 1, 2, kpoReceived), {9, besInBdo}},
        {Collected(3, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 1, 4), {2, besInBdo}},
        {Collected(4, QStringLiteral("BASED_ON_KPOK_CARD"), 1, 5, {}, kpokReceived), {9, besInBdo}},
    };
    // Built by hand, because an export needs members the helper does not set, such as the country
    // and the locality.
    QJsonObject exported{{QStringLiteral("keoForwardedId"), EntryId('b', 2)},
                         {QStringLiteral("transferWay"), QStringLiteral("EXPORT")},
                         {QStringLiteral("wasteMass"), 1},
                         {QStringLiteral("transportDate"), BdoDay(3)},
                         {QStringLiteral("countryId"), country},
                         {QStringLiteral("locality"), QStringLiteral("Wien")},
                         {QStringLiteral("isRoadTransport"), true},
                         {QStringLiteral("wasteProcessId"), kSandboxR5},
                         {QStringLiteral("processR"), true}};
    expected[AddBdoEntry("KeoForwarded", exported)] = {18, besInBdo};
    // An import without its country is BDO's to complete; a KPO card the
    // program lacks keeps the entry out until it is downloaded.
    const QString noCountry = Collected(2, QStringLiteral("IMPORT"), 1, 5);
    // The card ending in b0ff has no mirror. Forwarded makes its number from that ending, which
    // gives the KPO/b0ff looked for in the log.
    const QString noKpo =
        Forwarded(6, QStringLiteral("BASED_ON_KPO_CARD"), 1, 7, QStringLiteral("5a1e0000-0000-4000-8000-00000000b0ff"));

    const QStringList log = Run(Param(true, true, true, true));

    // Each id must have one live row of the right type and state, so this loop finds duplicates as
    // well.
    for (const auto &[id, typeAndState] : expected)
        EXPECT_EQ(TypeAndStateOf(id), typeAndState) << id.toStdString();
    EXPECT_EQ(LiveEntriesOf(noCountry), 0);
    EXPECT_EQ(LiveEntriesOf(noKpo), 0);
    // The date is the BdoDay(5) of the import, written day first. It is what lets the user find
    // the entry in BDO.
    EXPECT_TRUE(log.contains(
        QStringLiteral("Brak kraju we wpisie przywozu do RP z dnia 05.03.2024. Należy uzupełnić dane w BDO.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Brak KPO KPO/b0ff w programie.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Błąd: Nie znaleziono KPO/KPOK wprowadzonych na ewidencję. Należy pobrać "
                                            "KPO/KPOK z BDO i ponownie pobrać dane dla KEO")));
    // A treated entry gets its part number on the card's department and period.
    const qint64 partNr = db.Scalar(QStringLiteral("SELECT e.\"part_nr_id\" FROM \"keo_element\" e JOIN "
                                                   "\"bdo_keo_element\" b ON b.\"id\"=e.\"bdo_keo_element_id\" WHERE "
                                                   "b.\"bdo_id\"='%1'")
                                        .arg(EntryId('d', 1)));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"department_id\" FROM \"part_nr\" WHERE \"id\"=%1").arg(partNr)),
              Context().CurrentDepartment->Id);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"processing_type\" FROM \"part_nr\" WHERE \"id\"=%1").arg(partNr)), 0);
}

// Linked to BDO before the dictionaries were fetched: an entry whose process
// or country has no BDO id here is left out, not stored without it, and named
// with the step that mends it; after the fetch the same download takes it.
TEST_F(KeoDownload, EntriesWhoseProcessOrCountryHasNoBdoIdHereAreNamedAndComeAfterTheFetch)
{
    // Needs neither a process nor a country, so it must come in the first run although the ids are
    // missing.
    const QString generated = Generated(1);
    const QString treated = Treated(1, kSandboxR5, 2);
    // Has no process, so the country is the one thing that can keep it out.
    const QString exported = AddBdoEntry("KeoForwarded", {{QStringLiteral("keoForwardedId"), EntryId('b', 2)},
                                                          {QStringLiteral("transferWay"), QStringLiteral("EXPORT")},
                                                          {QStringLiteral("wasteMass"), 1},
                                                          {QStringLiteral("transportDate"), BdoDay(3)},
                                                          {QStringLiteral("countryId"), kSandboxAustria},
                                                          {QStringLiteral("locality"), QStringLiteral("Wien")},
                                                          {QStringLiteral("isRoadTransport"), true}});
    // The loops reach the shared objects of the cached lists, so the ids are gone for the download
    // too.
    for (const auto &method : CachedRecyclingMethodList())
        method->bdo_id = 0;
    for (const auto &country : CachedList<TBdoCountry>(clkBdoCountries))
        country->bdo_id = 0;

    const QStringList log = Run(Param(true, true, true, true));
    EXPECT_EQ(LiveEntriesOf(generated), 1) << "it names neither";
    EXPECT_EQ(LiveEntriesOf(treated), 0);
    EXPECT_EQ(LiveEntriesOf(exported), 0);
    // Both messages end in the same advice. The beginnings differ and name the date of the entry
    // and the number that BDO uses.
    const QString step = QStringLiteral(
        "nie ma w programie identyfikatora BDO. Pobierz słowniki z BDO (Ustawienia, "
        "strona „BDO”, kliknij firmę na liście, potem przycisk „Pobierz słowniki z BDO”) i pobierz dane z BDO "
        "ponownie.");
    // The date is that of Treated, 8 March; the export below has 3 March.
    EXPECT_TRUE(log.contains(
        QStringLiteral("Pominięto wpis z dnia 08.03.2024 z BDO (proces nr %1 w BDO): jego proces ").arg(kSandboxR5) +
        step))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Pominięto wpis z dnia 03.03.2024 z BDO (kraj nr %1 w BDO): jego kraj ").arg(kSandboxAustria) +
        step))
        << log.join('\n').toStdString();

    SeedDictionaryIds();
    // Param is called anew, so the generated entry stored by the first run is among the card's
    // entries and is not taken again.
    Run(Param(true, true, true, true));
    EXPECT_EQ(TypeAndStateOf(treated), std::make_pair(4, int(besToComplete)));
    EXPECT_EQ(TypeAndStateOf(exported), std::make_pair(18, int(besInBdo)));
}

TEST_F(KeoDownload, NineMissingTransferCardsAreNamedAndTheRestCounted)
{
    // n + 10000 gives five digits, so the ids end in 10001 to 10011: eleven different cards, none
    // of which has a mirror.
    for (int n = 1; n <= 11; ++n)
        Forwarded(n, QStringLiteral("BASED_ON_KPO_CARD"), 1, 2,
                  QStringLiteral("5a1e0000-0000-4000-8000-0000000%1").arg(n + 10000, 5, 10, QLatin1Char('0')));

    const QStringList log = Run(Param(false, true, false, false));

    // Nine of the eleven missing cards get a line of their own, which keeps the log readable when
    // many are missing. The advice to fetch them comes once for all.
    EXPECT_EQ(log.filter(QStringLiteral("w programie.")).size(), 9);
    EXPECT_EQ(log.filter(QStringLiteral("Należy pobrać KPO/KPOK z BDO")).size(), 1);
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"deleted\"=0")), 0);
}

TEST_F(KeoDownload, AKindSwitchedOffFillsItsBarsAndAStopEndsTheRun)
{
    Generated(1);
    Generated(2);
    Collected(1, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 1, 4);
    // Generated and collected are on: the first is to be stopped half-way, the second shows
    // whether anything runs after the stop.
    TKeoElementSearchParam param = Param(true, false, false, true);
    std::vector<std::tuple<int, int, int, int>> reports;
    // The progress comes by reference, so setting Cancel here reaches the run. The percentages are
    // copied into the report before that.
    param.OnProgress = [&](TBdoUpdateProgres &progress) {
        reports.emplace_back(progress.Step, progress.SearchPercent, progress.DetailsPercent, progress.StorePercent);
        // The user stops at the first store.
        if (progress.StorePercent > 0)
            progress.Cancel = true;
    };
    Run(param);

    // Generated: stopped after the first entry stored; nothing after it.
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"deleted\"=0")), 1);
    // The last report still belongs to step 1, and no search for collected entries was sent: the
    // stop ends the whole run, not just the current kind.
    EXPECT_EQ(std::get<0>(reports.back()), 1);
    EXPECT_EQ(Sent(KeoEntryEndpoint("KeoCollected", "search")), 0);

    // Emptied so that the count below covers the second run alone.
    reports.clear();
    TKeoElementSearchParam off = Param(false, false, false, false);
    off.OnProgress = [&](TBdoUpdateProgres &progress) {
        reports.emplace_back(progress.Step, progress.SearchPercent, progress.DetailsPercent, progress.StorePercent);
    };
    Run(off);
    // Two reports for each of the four steps, although no kind is switched on. The second of each
    // pair, at index 1, 3, 5 and 7, has all three bars full, so a skipped kind does not leave the
    // display standing still.
    ASSERT_EQ(reports.size(), 8u);
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ(reports[size_t(step * 2 - 1)], std::make_tuple(step, 100, 100, 100));
    // That one search is from the first run; the run with everything off sent none.
    EXPECT_TRUE(sandbox.Requests(KeoEntryEndpoint("KeoGenerated", "search")).size() == 1);
}

TEST_F(KeoDownload, AnEntryThatCannotBeStoredEndsTheRunAfterThoseBeforeIt)
{
    // New entries are stored many a write; the one that cannot be stored
    // still keeps those before it and ends the run with its reason.
    const QString first = Forwarded(1, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 0.5, 2);
    // Second of three by date, so there is one entry before it and one after it to check.
    const QString unstorable = Forwarded(2, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 0.6, 3);
    const QString last = Forwarded(3, QStringLiteral("NOT_OBLIGATED_WASTE_HOLDER"), 0.7, 4);
    // Relies on a character the database cannot hold, so the entry is read from BDO without
    // trouble and fails at the store.
    sandbox.ChangeRegisterEntry(unstorable, {{QStringLiteral("additionalInfo"), QStringLiteral("Odbiorca 漢")}});

    // The error leaves the run as an exception, so there is no log to look at; ErrorOf hands back
    // its text.
    const QString error = ErrorOf([&] { Run(Param(false, true, false, false)); });

    // The text has to contain the character itself, since that tells the user what to change in
    // BDO.
    EXPECT_TRUE(error.contains(QStringLiteral("漢"))) << error.toStdString();
    // New entries are written together, so a failing one could take its neighbours with it. The
    // one before it must be kept, while the one after it is not tried.
    EXPECT_EQ(LiveEntriesOf(first), 1);
    EXPECT_EQ(LiveEntriesOf(unstorable), 0);
    EXPECT_EQ(LiveEntriesOf(last), 0);
}
