/*
 * Tests how register entries, whole cards and transfer cards are marked deleted together with the
 * rows tied to them, and how a communal processing is stored as one unit. The fixture puts rows
 * into the database with plain SQL; a test then loads or builds beans, passes them to the facade
 * and reads the tables back. A row is live while its "deleted" column is 0 and gone when it is -1.
 * Several tests also make one step of a write fail and check that the earlier state is still
 * there, so rows have to be in place before the beans are loaded.
 */
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "KeoBFUnit.h"
#include "TestText.h"
#include "WarehouseBFUnit.h"

#include <QSet>
#include <algorithm>

namespace {

// Register entries of the sample department in 2024 deleted the way the
// card screens delete them: an entry with what hangs on it, a card with its
// entries, each one write.
class KeoDeletion : public BasicsTest
{
protected:
    KeoDeletion()
    {
        // The list has to be filled before CodeOf searches it, and the codes have to be found
        // before the cards, whose rows store the code ids. Both texts must be in the sample list,
        // since the pointers are dereferenced straight away.
        Dao().GetWasteCodes(CachedWasteCodeList());
        AttachWarehouseServices();
        code = CodeOf(S("15 01 01"));
        other = CodeOf(S("15 01 02"));
        card = Card(code->Id);
        otherCard = Card(other->Id);
    }

    TWasteCodePtr code, other;
    int card = 0, otherCard = 0;

    TWasteCodePtr CodeOf(const QString &text)
    {
        for (const TWasteCodePtr &c : CachedWasteCodeList())
            if (c->code == text)
                return c;
        return nullptr;
    }
    int PeriodId() { return Context().CurrentPeriod->Id; }
    // QString::arg replaces only the %n markers, so {id} stays in the text for Insert, whose
    // return value serves as the new row's id. Passing another department makes the card a target
    // for moves out of the sample department.
    int Card(int wasteCode, int department = DepartmentId)
    {
        return Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("communal", "is_ex", "deleted") VALUES ({id}, 'K/{id}', %1, %2, %3, 0, 0, 0))")
                          .arg(department)
                          .arg(PeriodId())
                          .arg(wasteCode));
    }
    int Kpo(int type, int origin = 0)
    {
        return Insert(S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", )"
                        R"("kpo_origin", "mass", "date", "deleted") VALUES ({id}, 'KPO/{id}', %1, %2, %3, %4, 1, )"
                        R"('2024-03-01', 0))")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(type)
                          .arg(origin));
    }
    // An entry: its kind and further columns ("col", value).
    int Entry(int keo, int type, const QList<std::pair<const char *, QString>> &values = {})
    {
        // Builds two parallel fragments, each part led by a comma so that it can follow the fixed
        // columns. {{"kpo_id", "5"}} gives columns , "kpo_id", "connected_type" and values , 5, 0.
        // Values go into the SQL as they are, so a text value would have to bring its own quotes.
        QString columns, texts;
        bool connected = false;
        for (const auto &[column, value] : values) {
            columns += S(R"(, "%1")").arg(QLatin1StringView(column));
            texts += S(", ") + value;
            connected = connected || QLatin1StringView(column) == QLatin1StringView("connected_type");
        }
        // The column gets 0 unless the caller gave it; adding it regardless would name it twice in
        // the INSERT.
        if (!connected) {
            columns += S(R"(, "connected_type")");
            texts += S(", 0");
        }
        // Each of the four masses is 1, so an entry of whichever kind has a quantity for the stock
        // to count. The value texts are filled in last, after the numbered markers before them are
        // used up.
        return Insert(S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "received_mass", "given_mass", )"
                        R"("produced_mass", "manage_mass", "deleted"%1) VALUES ({id}, %2, %3, '2024-03-05 10:00:00', )"
                        R"(1, 1, 1, 1, 0%4))")
                          .arg(columns)
                          .arg(keo)
                          .arg(type)
                          .arg(texts));
    }
    int PartNr()
    {
        return Insert(S(R"(INSERT INTO "part_nr" ("id", "name", "department_id", "period_id") )"
                        R"(VALUES ({id}, 'Partia 001', %1, %2))")
                          .arg(DepartmentId)
                          .arg(PeriodId()));
    }
    int WarehouseElement(int partNr)
    {
        return Insert(S(R"(INSERT INTO "warehouse_document_element" ("id", "part_nr_id", "mass", "origin", )"
                        R"("deleted") VALUES ({id}, %1, 1, 3, 0))")
                          .arg(partNr));
    }
    // A live warehouse line of the owner (its column and id).
    int Line(const char *ownerColumn, int owner, int origin)
    {
        return Insert(S(R"(INSERT INTO "warehouse_document_element" ("id", "%1", "mass", "origin", "deleted") )"
                        R"(VALUES ({id}, %2, 1, %3, 0))")
                          .arg(QLatin1StringView(ownerColumn))
                          .arg(owner)
                          .arg(origin));
    }
    int PartialTransfer(int kpo)
    {
        return Insert(S(R"(INSERT INTO "kpo_element" ("id", "kpo_id", "mass", "date") )"
                        R"(VALUES ({id}, %1, 1, '2024-03-02'))")
                          .arg(kpo));
    }
    // Returns the raw flag, so tests can tell 0 from -1 and not just zero from non-zero.
    qint64 Deleted(const char *table, int id)
    {
        return db.Scalar(S(R"(SELECT "deleted" FROM "%1" WHERE "id"=%2)").arg(QLatin1StringView(table)).arg(id));
    }
    // The ids of the live rows among these.
    QSet<int> Live(const char *table, const QList<int> &ids)
    {
        // The result is a set, so expectations don't depend on the order of the ids, and an id
        // passed twice counts once.
        QSet<int> live;
        for (int id : ids)
            if (Deleted(table, id) == 0)
                live.insert(id);
        return live;
    }
    // The bean starts with nothing but its id and the rest is loaded from the database. Insert or
    // update the rows an entry depends on before calling this, or the bean will not reflect them.
    TKeoElementPtr Loaded(int id)
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->Id = id;
        Dao().LoadKeoElementDetails(entry, true);
        return entry;
    }
    // Department and period are set by hand to the current ones, so use this only for cards of the
    // current department and period.
    TKeoPtr LoadedCard(int id)
    {
        auto keo = std::make_shared<TKeo>();
        keo->Id = id;
        keo->department = Context().CurrentDepartment;
        keo->period = Context().CurrentPeriod;
        Dao().LoadKeoCardContent(keo, true);
        return keo;
    }
    TKeoBF &Facade() { return *KeoBFInstance(); }
};

// All rows are inserted before the first deletion, so each deletion runs while the others' rows
// are still live. That is what makes the exact id lists and the closing check on the receipt
// meaningful: a cascade reaching too far would show up in them.
TEST_F(KeoDeletion, AnEntryGoesWithWhatHangsOnItByKind)
{
    // A processing entry, the entries its part number produced (here and on
    // another card), a warehouse element of the part number and a receipt
    // processed by it.
    const int partNr = PartNr();
    const int processing = Entry(card, 4, {{"part_nr_id", QString::number(partNr)}});
    // The shared part number together with "produced_type" 3 marks these two as products of the
    // processing entry. One sits on the same card and one on another, so a cascade limited to a
    // single card would miss the second.
    const int producedHere = Entry(card, 1, {{"part_nr_id", QString::number(partNr)}, {"produced_type", "3"}});
    const int producedThere = Entry(otherCard, 1, {{"part_nr_id", QString::number(partNr)}, {"produced_type", "3"}});
    const int stock = WarehouseElement(partNr);
    const int receipt = Entry(card, 9, {{"cfsg_processing_element_id", QString::number(processing)}});
    // Transfers and receipts with their transfer cards.
    // Every kind that carries one, as the card's deletion takes them.
    const QList<int> withCard = {2, 7, 8, 9, 10, 11, 12, 13};
    QMap<int, int> kpoOf;
    // Kinds 9 and 12 get a transfer card with "kpo_type" 1, the other kinds one with 0.
    for (int kind : withCard)
        kpoOf.insert(kind, Kpo(kind == 9 || kind == 12 ? 1 : 0));
    QMap<int, int> entryOf;
    for (int kind : withCard)
        entryOf.insert(kind, Entry(card, kind, {{"kpo_id", QString::number(kpoOf[kind])}}));
    // A move to another department and the entry it made there.
    const int elsewhere = Card(code->Id, DepartmentRow());
    // The counterpart is inserted first because the outgoing entry has to store its id in
    // "moved_to_id".
    const int movedIn = Entry(elsewhere, 15);
    const int moveOut = Entry(card, 14, {{"moved_to_id", QString::number(movedIn)}});
    // A move into the department's KEZSEiE records.
    const int zseieIn = Insert(S(R"(INSERT INTO "kezseie_collected" ("id", "type", "mass", "deleted") )"
                                 R"(VALUES ({id}, 11, 1, 0))"));
    const int zseieOut =
        Entry(card, 14, {{"moved_to_zseie", "-1"}, {"moved_to_kezseie_coll_id", QString::number(zseieIn)}});
    const int produced = Entry(card, 1);

    // The vectors are compared in order: the entry asked for comes first, then the entries that
    // went with it, whichever card they are on.
    EXPECT_EQ(Facade().DeleteKeoEntry(*Loaded(processing)),
              (std::vector<int>{processing, producedHere, producedThere}));
    EXPECT_TRUE(Live("keo_element", {processing, producedHere, producedThere}).isEmpty());
    EXPECT_EQ(Deleted("warehouse_document_element", stock), -1);
    // The receipt survives with its link set to NULL; otherwise it would go on pointing at a
    // deleted processing entry.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=%1 AND )"
                          R"("cfsg_processing_element_id" IS NULL)")
                            .arg(receipt)),
              1)
        << "the receipt is no longer linked to it";
    EXPECT_EQ(Deleted("keo_element", receipt), 0);

    for (int kind : withCard) {
        SCOPED_TRACE(kind);
        // The returned list holds register entries only, so the transfer card is missing from it
        // although it is deleted too.
        EXPECT_EQ(Facade().DeleteKeoEntry(*Loaded(entryOf[kind])), std::vector<int>{entryOf[kind]});
        EXPECT_EQ(Deleted("keo_element", entryOf[kind]), -1);
        EXPECT_EQ(Deleted("kpo", kpoOf[kind]), -1);
    }
    EXPECT_EQ(Facade().DeleteKeoEntry(*Loaded(moveOut)), (std::vector<int>{moveOut, movedIn}));
    EXPECT_EQ(Deleted("keo_element", movedIn), -1);
    // The KEZSEiE row is not a register entry, so its id is not returned; its deletion has to be
    // checked in its own table.
    EXPECT_EQ(Facade().DeleteKeoEntry(*Loaded(zseieOut)), std::vector<int>{zseieOut});
    EXPECT_EQ(Deleted("kezseie_collected", zseieIn), -1);
    EXPECT_EQ(Facade().DeleteKeoEntry(*Loaded(produced)), std::vector<int>{produced});
    EXPECT_EQ(Deleted("keo_element", produced), -1);
    // The others are untouched.
    EXPECT_EQ(Live("keo_element", {receipt}), QSet<int>{receipt});
}

// The communal card's own kinds: a move for processing (19) with the entry it
// made in the other department (20), a processing (16) with its sub-entry and
// what the sub-entry's part produced.
TEST_F(KeoDeletion, CommunalEntriesGoWithTheirCounterpartsInOneWrite)
{
    const int elsewhere = Card(code->Id, DepartmentRow());
    const int movedIn = Entry(elsewhere, 20);
    const int moveOut = Entry(card, 19, {{"moved_to_id", QString::number(movedIn)}});
    EXPECT_EQ(Facade().DeleteKeoEntry(*Loaded(moveOut)), (std::vector<int>{moveOut, movedIn}));
    EXPECT_TRUE(Live("keo_element", {moveOut, movedIn}).isEmpty());

    const int partNr = PartNr();
    // The sub-entry hangs on the processing through "communal_managed_id" and is flagged as
    // connected. Giving "connected_type" here keeps Entry from adding its default of 0.
    const int managed =
        Entry(card, 4, {{"part_nr_id", QString::number(partNr)}, {"connected", "-1"}, {"connected_type", "1"}});
    const int produced = Entry(otherCard, 1, {{"part_nr_id", QString::number(partNr)}, {"produced_type", "3"}});
    const int stock = WarehouseElement(partNr);
    const int processing = Entry(card, 16, {{"communal_managed_id", QString::number(managed)}});
    // The order is the processing itself, then what the sub-entry's part number produced, then the
    // sub-entry. The sub-entry is never passed in; it is reached through the processing.
    EXPECT_EQ(Facade().DeleteKeoEntry(*Loaded(processing)), (std::vector<int>{processing, produced, managed}));
    EXPECT_TRUE(Live("keo_element", {processing, managed, produced}).isEmpty());
    EXPECT_EQ(Deleted("warehouse_document_element", stock), -1);

    // A failure half-way (its transfer card removed for good by another
    // workstation) leaves the move and its counterpart live.
    const int counterpart = Entry(elsewhere, 20);
    // No transfer card has the id 999999, so the deletion fails when it comes to that card. Both
    // halves of the move must then still be live.
    const int broken = Entry(card, 19, {{"moved_to_id", QString::number(counterpart)}, {"kpo_id", "999999"}});
    EXPECT_FALSE(ErrorOf([&] { Facade().DeleteKeoEntry(*Loaded(broken)); }).isEmpty());
    EXPECT_EQ(Live("keo_element", {broken, counterpart}), (QSet<int>{broken, counterpart}));
}

TEST_F(KeoDeletion, ACascadeThatFailsHalfWayChangesNothing)
{
    const int kpo = Kpo(0);
    // The card holds one transfer that could be deleted and one that cannot. Checking the sound
    // one and its transfer card after the failure shows that no partial result is kept, whichever
    // entry the cascade takes first.
    const int transfer = Entry(card, 7, {{"kpo_id", QString::number(kpo)}});
    // A transfer whose card another workstation removed for good.
    const int orphan = Entry(card, 7, {{"kpo_id", "999999"}});
    const QString entryError = ErrorOf([&] { Facade().DeleteKeoEntry(*Loaded(orphan)); });
    // Only the fixed start of the message, Polish for a data write error, is compared; the detail
    // after it is left open and printed if the check fails.
    EXPECT_TRUE(entryError.startsWith(S("Błąd zapisu danych: "))) << entryError.toStdString();
    EXPECT_EQ(Deleted("keo_element", orphan), 0);

    const QString cardError = ErrorOf([&] { Facade().DeleteKeoCard(*LoadedCard(card)); });
    EXPECT_TRUE(cardError.startsWith(S("Błąd zapisu danych: "))) << cardError.toStdString();
    EXPECT_EQ(Live("keo_element", {transfer, orphan}), (QSet<int>{transfer, orphan}));
    EXPECT_EQ(Deleted("kpo", kpo), 0);
    EXPECT_EQ(Deleted("keo", card), 0);
}

// The warehouse lines of what a deletion takes go in the same write: those
// of the entry, of its equipment lines, of its transfer card and of the
// card's partial transfers.
TEST_F(KeoDeletion, TheWarehouseLinesGoWithTheEntriesAndCards)
{
    // Builds a kind 7 entry with an equipment line, a transfer card and a partial transfer, and
    // gives each of these four owners one warehouse line. The line ids are appended to the
    // caller's list, so one list can collect the lines of several entries.
    const auto ordinaryEntry = [&](int keo, QList<int> &lines) {
        const int kpo = Kpo(0);
        const int entry = Entry(keo, 7, {{"kpo_id", QString::number(kpo)}});
        const int equipment = Insert(S(R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "mass") )"
                                       R"(VALUES ({id}, %1, 1))")
                                         .arg(entry));
        lines << Line("keo_element_id", entry, 2) << Line("zseie_element_id", equipment, 8) << Line("kpo_id", kpo, 7)
              << Line("kpo_element_id", PartialTransfer(kpo), 34);
        return entry;
    };
    QList<int> entryLines, cardLines;
    const int entry = ordinaryEntry(card, entryLines);
    ordinaryEntry(otherCard, cardLines);
    const int produced = Entry(otherCard, 1);
    cardLines << Line("keo_element_id", produced, 2);
    // A line of another entry stays.
    const int untouched = Line("keo_element_id", Entry(card, 1), 2);

    // A failure half-way leaves the lines live with everything else.
    const int orphan = Entry(otherCard, 7, {{"kpo_id", "999999"}});
    EXPECT_FALSE(ErrorOf([&] { Facade().DeleteKeoCard(*LoadedCard(otherCard)); }).isEmpty());
    // The list holds five different ids, four from the lambda and one for the produced entry, so
    // equal sizes mean that each line is still live.
    EXPECT_EQ(Live("warehouse_document_element", cardLines).size(), cardLines.size());
    // Clearing the dangling reference lets the same card be deleted below. The card is loaded
    // again for that call, so the change is picked up.
    db.Execute(S(R"(UPDATE "keo_element" SET "kpo_id"=NULL WHERE "id"=%1)").arg(orphan));

    Facade().DeleteKeoEntry(*Loaded(entry));
    EXPECT_TRUE(Live("warehouse_document_element", entryLines).isEmpty());
    Facade().DeleteKeoCard(*LoadedCard(otherCard));
    EXPECT_TRUE(Live("warehouse_document_element", cardLines).isEmpty());
    EXPECT_EQ(Deleted("warehouse_document_element", untouched), 0);
}

// A deleted card leaves nothing live that the stock, the department's codes
// or the transfer-card list would count.
TEST_F(KeoDeletion, ADeletedCardLeavesNoLiveEntryOrTransferCard)
{
    const int partNr = PartNr();
    const int producedThere = Entry(otherCard, 1, {{"part_nr_id", QString::number(partNr)}, {"produced_type", "3"}});
    const int stock = WarehouseElement(partNr);
    const int elsewhere = Card(code->Id, DepartmentRow());
    const int movedIn = Entry(elsewhere, 15);
    // The source of a move into the card under test. Its "moved_to_id" can only be set once the
    // kind 15 entry exists, which happens inside the loop.
    const int movedFrom = Entry(elsewhere, 14);
    QList<int> entries, kpos;
    // Puts one entry of each kind from 1 to 22 on the card. A kind that the card's deletion passed
    // over would stay live and fail the check on the entries below.
    for (int kind = 1; kind <= 22; ++kind) {
        QList<std::pair<const char *, QString>> values;
        if (kind == 3 || kind == 4)
            values << std::pair<const char *, QString>{"part_nr_id", QString::number(partNr)};
        if (kind == 14)
            values << std::pair<const char *, QString>{"moved_to_id", QString::number(movedIn)};
        // Every kind that may carry a transfer card carries one.
        if ((kind >= 7 && kind <= 13) || kind == 2 || kind == 21) {
            kpos << Kpo(kind == 9 || kind == 11 || kind == 12 || kind == 2 || kind == 21 ? 1 : 0);
            values << std::pair<const char *, QString>{"kpo_id", QString::number(kpos.last())};
        }
        entries << Entry(card, kind, values);
        // Links the move in the opposite direction to kind 14: the card holds the receiving end,
        // and deleting it must also take the source entry on the other card.
        if (kind == 15)
            db.Execute(
                S(R"(UPDATE "keo_element" SET "moved_to_id"=%1 WHERE "id"=%2)").arg(entries.last()).arg(movedFrom));
    }
    TWarehouseBF &warehouse = *ServiceInstance<TWarehouseBF>();
    // The end of the year lies after the entries' date of 5 March 2024, so the stock at this
    // moment includes them.
    const QDateTime end(QDate(2024, 12, 31), QTime(23, 59));
    // std::count compares the pointers, not the code texts, so the listing has to return the same
    // bean that CodeOf found.
    const auto codes = [&] {
        const TWasteCodeList list = warehouse.ListDepartmentWasteCodes(Context().CurrentDepartment);
        return std::count(list.begin(), list.end(), code) > 0;
    };
    const auto listedKpos = [&] {
        TKpoList list;
        Dao().GetKpoList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
        QSet<int> ids;
        for (const TKpoPtr &k : list)
            ids.insert(k->Id);
        return ids;
    };
    // Checks first that stock, code list and transfer-card list do show the data. Without this,
    // the zero and empty results after the deletion would prove nothing.
    EXPECT_NE(warehouse.WasteCodeStockAt(Context().CurrentDepartment, code, end), 0.0);
    EXPECT_TRUE(codes());
    EXPECT_EQ(listedKpos(), QSet<int>(kpos.begin(), kpos.end()));

    Facade().DeleteKeoCard(*LoadedCard(card));

    EXPECT_EQ(Deleted("keo", card), -1);
    EXPECT_TRUE(Live("keo_element", entries).isEmpty()) << "no entry of a deleted card stays live";
    EXPECT_TRUE(Live("kpo", kpos).isEmpty());
    EXPECT_TRUE(Live("keo_element", {producedThere, movedIn, movedFrom}).isEmpty())
        << "the part number's entries, the counterpart of the move and the entry moved in";
    EXPECT_EQ(Deleted("warehouse_document_element", stock), -1);
    EXPECT_EQ(warehouse.WasteCodeStockAt(Context().CurrentDepartment, code, end), 0.0);
    EXPECT_FALSE(codes());
    EXPECT_TRUE(listedKpos().isEmpty());
}

TEST_F(KeoDeletion, ATransferCardGoesWithTheEntryOfItsOriginInOneWrite)
{
    const int kekos = Insert(S(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "deleted") )"
                               R"(VALUES ({id}, 'KOS/{id}', %1, %2, 0))")
                                 .arg(DepartmentId)
                                 .arg(PeriodId()));
    const int kezseie = Insert(S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "deleted") )"
                                 R"(VALUES ({id}, 'KZ/{id}', %1, %2, 0))")
                                   .arg(DepartmentId)
                                   .arg(PeriodId()));
    const int kep = Insert(S(R"(INSERT INTO "kep" ("id", "number", "department_id", "period_id", "deleted") )"
                             R"(VALUES ({id}, 'KEP/{id}', %1, %2, 0))")
                               .arg(DepartmentId)
                               .arg(PeriodId()));
    // The row an origin's card is made from: its table and its columns.
    const auto entryOf = [&](const char *table, const QString &columns, const QString &values, int kpo) {
        return Insert(S(R"(INSERT INTO "%1" ("id", "kpo_id", "deleted"%2) VALUES ({id}, %3, 0%4))")
                          .arg(QLatin1StringView(table), columns)
                          .arg(kpo)
                          .arg(values));
    };
    // One origin of a transfer card with the table its entry is in and the extra columns that
    // entry needs. Origins 0 and 7 share a table but use different entry types, as do 9 and 10.
    struct TCase
    {
        int origin;
        const char *table;
        QString columns, values;
    };
    const TCase cases[] = {
        {0, "keo_element", S(R"(, "keo_id", "type", "connected_type")"), S(", %1, 7, 0").arg(card)},
        {7, "keo_element", S(R"(, "keo_id", "type", "connected_type")"), S(", %1, 10, 0").arg(card)},
        {8, "kekos_element", S(R"(, "kekos_id", "type")"), S(", %1, 2").arg(kekos)},
        {9, "kezseie_collected", S(R"(, "kezseie_id", "type")"), S(", %1, 1").arg(kezseie)},
        {10, "kezseie_collected", S(R"(, "kezseie_id", "type")"), S(", %1, 3").arg(kezseie)},
        {11, "kezseie_managed", S(R"(, "kezseie_id", "type")"), S(", %1, 10").arg(kezseie)},
        {12, "kep_managed", S(R"(, "kep_id", "type")"), S(", %1, 7").arg(kep)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.origin);
        const int kpo = Kpo(c.origin == 9 ? 1 : 0, c.origin);
        const int line = Line("kpo_id", kpo, 7);
        const int entry = entryOf(c.table, c.columns, c.values, kpo);
        // The bean carries only an id and an origin, so the deletion has to find the entry and the
        // warehouse line from these two. A wrong origin would lead it to the wrong table.
        auto bean = std::make_shared<TKpo>();
        bean->Id = kpo;
        bean->kpo_origin = c.origin;
        Facade().DeleteKpoCard(*bean);
        EXPECT_EQ(Deleted("kpo", kpo), -1);
        EXPECT_EQ(Deleted(c.table, entry), -1);
        EXPECT_EQ(Deleted("warehouse_document_element", line), -1);
    }
    // An origin above 15 names no entry: the card goes alone.
    const int other = Kpo(0, 16);
    // This entry does point at the card through "kpo_id" and is of the kind used for origin 0
    // above, so it is the origin alone that keeps it live.
    const int unrelated =
        entryOf("keo_element", S(R"(, "keo_id", "type", "connected_type")"), S(", %1, 7, 0").arg(card), other);
    TKpo bean;
    bean.Id = other;
    bean.kpo_origin = 16;
    Facade().DeleteKpoCard(bean);
    EXPECT_EQ(Deleted("kpo", other), -1);
    EXPECT_EQ(Deleted("keo_element", unrelated), 0);
}

TEST_F(KeoDeletion, ATransferCardThatCannotGoKeepsItsEntry)
{
    const int kpo = Kpo(0, 0);
    const int entry = Entry(card, 7, {{"kpo_id", QString::number(kpo)}});
    db.Execute(S(R"(CREATE EXCEPTION "test_kpo_kept" 'kept')"));
    // Refuses to mark a transfer card deleted while other writes go through. Unlike a missing
    // card, this one exists and fails only at its own update. The exception has to be created
    // before the trigger that names it.
    db.Execute(S(R"(CREATE TRIGGER "test_keep_kpo" FOR "kpo" BEFORE UPDATE AS BEGIN IF (NEW."deleted" <> 0) )"
                 R"(THEN EXCEPTION "test_kpo_kept"; END)"));
    TKpo bean;
    bean.Id = kpo;
    bean.kpo_origin = 0;
    const QString error = ErrorOf([&] { Facade().DeleteKpoCard(bean); });
    EXPECT_TRUE(error.startsWith(S("Błąd zapisu danych"))) << error.toStdString();
    EXPECT_EQ(Deleted("kpo", kpo), 0);
    EXPECT_EQ(Deleted("keo_element", entry), 0) << "the entry's deletion went back with the card's";
}

} // namespace

namespace {

// A communal processing (16) as its editor saves it: the new card of a
// produced waste, the processing sub-entry with what it produced, and the
// entry, in one write; the entry itself is the last row written.
TEST_F(KeoDeletion, ACommunalProcessingIsStoredWholeOrNotAtAll)
{
    // Packs three row counts into one number for before and after comparisons: entries in
    // thousands, cards in tens, part numbers in units. Only the difference has meaning, for
    // example 3011 for three entries, one card and one part number.
    const auto counts = [this] {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element")")) * 1000 +
               db.Scalar(S(R"(SELECT COUNT(*) FROM "keo")")) * 10 + db.Scalar(S(R"(SELECT COUNT(*) FROM "part_nr")"));
    };
    auto newCard = std::make_shared<TKeo>();
    newCard->number = S("K/NOWA");
    newCard->department = Context().CurrentDepartment;
    newCard->period = Context().CurrentPeriod;
    newCard->wastecode = other;
    auto managed = std::make_shared<TKeoElement>();
    managed->type = 4;
    managed->keo = std::make_shared<TKeo>();
    // A card bean with nothing but an id stands for the existing card; the new card below is
    // passed as a full bean because it has yet to be stored.
    managed->keo->Id = card;
    managed->date = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    managed->manage_mass = 2;
    managed->connected = true;
    managed->connected_type = 1;
    managed->part_nr = std::make_shared<TPartNr>();
    managed->part_nr->name = S("Partia 007");
    managed->part_nr->department = Context().CurrentDepartment;
    managed->part_nr->period = Context().CurrentPeriod;
    auto produced = std::make_shared<TKeoElement>();
    produced->type = 1;
    // The new card has no id yet, so it must be written before this entry, whose "keo_id" is
    // checked against it at the end.
    produced->keo = newCard;
    produced->date = managed->date;
    produced->produced_mass = 1.5;
    // The product hangs on the sub-entry, not on the processing. The chain runs from the entry to
    // its sub-entry, to the product and to the new card.
    managed->produced_entries.push_back(produced);
    auto entry = std::make_shared<TKeoElement>();
    entry->type = 16;
    entry->keo = std::make_shared<TKeo>();
    entry->keo->Id = card;
    entry->date = managed->date;
    entry->manage_mass = 2;
    entry->communal_managed = managed;

    const qint64 before = counts();
    db.Execute(S(R"(CREATE EXCEPTION "test_processing_refused" 'refused')"));
    // Refuses only the row of type 16. As that row is written last, the card, part number,
    // sub-entry and product have been written by then and must all be rolled back.
    db.Execute(S(R"(CREATE TRIGGER "test_refuse_processing" FOR "keo_element" BEFORE INSERT AS BEGIN )"
                 R"(IF (NEW."type" = 16) THEN EXCEPTION "test_processing_refused"; END)"));
    const QString error = ErrorOf([&] { Facade().StoreCommunalProcessing(entry, {newCard}); });
    EXPECT_TRUE(error.startsWith(S("Błąd zapisu danych"))) << error.toStdString();
    EXPECT_EQ(counts(), before) << "no card, sub-entry, part number or produced entry left";
    // The same beans are stored again below. Ids left over from the rolled back write would refer
    // to rows that don't exist, so they must be 0 again.
    EXPECT_EQ(IdsOf(std::vector<TBeanPtr>{entry, managed, produced, newCard}), (std::vector<int>{0, 0, 0, 0}))
        << "the beans get their ids back for the next save";

    db.Execute(S(R"(DROP TRIGGER "test_refuse_processing")"));
    Facade().StoreCommunalProcessing(entry, {newCard});
    // The id goes into the query below, so the test stops here if the entry was not stored.
    ASSERT_GT(entry->Id, 0);
    // Three entries (the processing, its sub-entry and the product), one card and one part number
    // make 3000 + 10 + 1.
    EXPECT_EQ(counts(), before + 3000 + 10 + 1);
    // Adds up three differences, each 0 when its link is right: the sub-entry's id, the part
    // number shared by sub-entry and product, and the product's card. If the product were on a
    // card whose id is 2 higher, the sum would be 2.
    EXPECT_EQ(
        db.Scalar(S(R"(SELECT e."communal_managed_id" - m."id" + m."part_nr_id" - p."part_nr_id" + )"
                    R"(p."keo_id" - %1 FROM "keo_element" e JOIN "keo_element" m ON m."id"=e."communal_managed_id" )"
                    R"(JOIN "keo_element" p ON p."id"=%2 WHERE e."id"=%3)")
                      .arg(newCard->Id)
                      .arg(produced->Id)
                      .arg(entry->Id)),
        0)
        << "the entry names its sub-entry, whose part number the produced entry on the new card shares";
}

} // namespace
