// The warehouse lines of register records: stored inside the owner's write,
// read back with the owner, flagged deleted with it.
#include "BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "TestText.h"

namespace {

// Inserts a warehouse, a product and a register card, and keeps a bean with the same id for each.
// The two loaders serve the warehouse and the product, so beans read back can be compared with the
// members. The builder methods return unsaved beans, which get their ids when the entry that holds
// them is stored; Row, Flag and LiveLines then look at the tables directly, past the beans.
class WarehouseLines : public BasicsTest
{
protected:
    WarehouseLines()
    {
        warehouse = std::make_shared<TWarehouse>();
        // The bean takes the id that the insert returns, so its row and the object in memory stand
        // for the same warehouse. The product and the card below follow the same pattern.
        warehouse->Id = Insert(S(R"(INSERT INTO "warehouse" ("id", "department_id", "name", "is_hidden", "deleted") )"
                                 R"(VALUES ({id}, %1, 'Plac', 0, 0))")
                                   .arg(DepartmentId));
        warehouse->name = S("Plac");
        product = std::make_shared<TProduct>();
        product->Id = Insert(S(R"(INSERT INTO "product" ("id", "name", "company_id", "deleted") )"
                               R"(VALUES ({id}, 'Folia', %1, 0))")
                                 .arg(CompanyId));
        product->name = S("Folia");
        card = std::make_shared<TKeo>();
        card->Id = Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "communal", )"
                            R"("is_ex", "deleted") VALUES ({id}, 'K/1', %1, %2, 0, 0, 0))")
                              .arg(DepartmentId)
                              .arg(Context().CurrentPeriod->Id));
        // The row above was written with the ids of this department and period, so the bean must
        // carry the same two objects.
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
    }

    TWarehousePtr warehouse;
    TProductPtr product;
    TKeoPtr card;
    // Members are initialised before the constructor body has created the warehouse. The lambda
    // therefore captures this and reads the pointer when it is called, not when it is built. Being
    // declared after the pointers, the loaders are also destroyed before them.
    TTestLoader<TWarehouse> warehouses{clkWarehouses, [this] { return TWarehouseList{warehouse}; }};
    TTestLoader<TProduct> products{clkProducts, [this] { return TProductList{product}; }};

    // Returns a new line that has no owner yet; storing the owner fills that in. The warehouse and
    // product are set because a line cannot be stored without a product, and tests that need the
    // failure clear it afterwards.
    TWarehouseDocumentElementPtr Line(int origin, double mass = 1)
    {
        auto line = std::make_shared<TWarehouseDocumentElement>();
        line->origin = origin;
        line->warehouse = warehouse;
        line->product = product;
        line->mass = mass;
        line->date = QDate(2024, 5, 10);
        return line;
    }
    // The card is not written here. It is stored together with the entry that it is attached to.
    TKpoPtr NewKpo(bool monthly)
    {
        auto kpo = std::make_shared<TKpo>();
        kpo->department = Context().CurrentDepartment;
        kpo->period = Context().CurrentPeriod;
        kpo->monthly = monthly;
        return kpo;
    }
    TKeoElementPtr NewEntry(int type)
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = card;
        entry->type = type;
        entry->date = QDateTime(QDate(2024, 5, 10), QTime(12, 0));
        return entry;
    }
    // Reads into a separate bean, so comparisons with the stored entry show what reached the
    // database and not what was left in memory.
    TKeoElementPtr Loaded(int id)
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->Id = id;
        Dao().LoadKeoElementDetails(entry, true);
        return entry;
    }
    // "origin|deleted|owner" of a line, the owner read from the column.
    QString Row(int id, const char *ownerColumn)
    {
        // A line of origin 11 that is live and owned by 5 reads "11|0|5". COALESCE is needed
        // because joining text with NULL gives NULL, which would lose the whole result for a line
        // without that owner.
        return db.ScalarText(S(R"(SELECT "origin" || '|' || "deleted" || '|' || COALESCE("%1", 0) FROM )"
                               R"("warehouse_document_element" WHERE "id"=%2)")
                                 .arg(QLatin1StringView(ownerColumn))
                                 .arg(id));
    }
    // Reads the mark that an owner's row keeps about having a line: -1 when it has one, 0 when
    // not. The default column suits most owners; an equipment line has a second mark for its
    // target line.
    qint64 Flag(const char *table, int id, const char *column = "has_warehouse_document_element")
    {
        return db.Scalar(S(R"(SELECT "%1" FROM "%2" WHERE "id"=%3)")
                             .arg(QLatin1StringView(column), QLatin1StringView(table))
                             .arg(id));
    }
    // Counts across the whole table, so the numbers expected by tests hold only while nothing but
    // the test itself has added lines.
    qint64 LiveLines()
    {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "warehouse_document_element" WHERE "deleted"=0)"));
    }
};

TEST_F(WarehouseLines, EveryOwnerStoresItsLinesInItsWriteAndReadsThemBack)
{
    // A processing entry with its own line and a product of its batch, an
    // equipment line with a source and a target and a communal line.
    auto entry = NewEntry(4);
    // The batch is given by name without an id. The check on part_nr_id further down compares with
    // the id that the batch bean holds after the store.
    entry->part_nr = std::make_shared<TPartNr>();
    entry->part_nr->name = S("Partia 001");
    entry->warehouse_element = Line(4, 2);
    // This product line is owned by the entry through the same column as the entry's own line, and
    // by the batch as well.
    entry->product_elements.push_back(Line(9, 0.5));
    auto zseie = std::make_shared<TZseieElement>();
    zseie->warehouse_element = Line(11);
    zseie->warehouse_element_to = Line(13);
    entry->zseie_elements.push_back(zseie);
    auto communal = std::make_shared<TCommunalElement>();
    communal->warehouse_element = Line(16);
    entry->communal_elements.push_back(communal);
    Dao().StoreKeoElement(entry);

    // Holds what the row of a line must say: which column names its owner, the owner's id and the
    // origin. The table is filled after the store, since the ids do not exist before it.
    struct TCase
    {
        TWarehouseDocumentElementPtr line;
        const char *column;
        int owner;
        int origin;
    };
    const TCase cases[] = {
        {entry->warehouse_element, "keo_element_id", entry->Id, 4},
        {entry->product_elements.front(), "keo_element_id", entry->Id, 9},
        {zseie->warehouse_element, "zseie_element_id", zseie->Id, 11},
        {zseie->warehouse_element_to, "zseie_element_id", zseie->Id, 13},
        {communal->warehouse_element, "communal_element_id", communal->Id, 16},
    };
    for (const TCase &c : cases) {
        // Names the origin in a failure message, as the assertions in the loop are shared by all
        // the cases.
        SCOPED_TRACE(c.origin);
        // Fatal, because a line that got no id has no row for the next check to read.
        ASSERT_GT(c.line->Id, 0);
        EXPECT_EQ(Row(c.line->Id, c.column), S("%1|0|%2").arg(c.origin).arg(c.owner));
    }
    EXPECT_EQ(db.Scalar(S(R"(SELECT "part_nr_id" FROM "warehouse_document_element" WHERE "id"=%1)")
                            .arg(entry->product_elements.front()->Id)),
              entry->part_nr->Id)
        << "a product goes with its batch";
    EXPECT_EQ(Flag("keo_element", entry->Id), -1);
    EXPECT_EQ(Flag("zseie_element", zseie->Id), -1);
    // The source and target lines of an equipment line are marked in separate columns, so either
    // can exist without the other.
    EXPECT_EQ(Flag("zseie_element", zseie->Id, "has_warehouse_document_elem_to"), -1);
    EXPECT_EQ(Flag("communal_element", communal->Id), -1);

    const TKeoElementPtr read = Loaded(entry->Id);
    ASSERT_NE(read->warehouse_element, nullptr);
    EXPECT_EQ(read->warehouse_element->Id, entry->warehouse_element->Id);
    // The stored warehouse id must resolve to the fixture's own object through the loader, and the
    // product likewise.
    EXPECT_EQ(read->warehouse_element->warehouse, warehouse);
    EXPECT_EQ(read->warehouse_element->product, product);
    EXPECT_EQ(read->warehouse_element->mass, 2);
    // The entry's own line and its product line both carry its id in keo_element_id, yet the read
    // must keep them apart: origin 4 as warehouse_element, origin 9 in the product list.
    EXPECT_EQ(IdsOf(read->product_elements), IdsOf(entry->product_elements));
    ASSERT_EQ(read->zseie_elements.size(), 1u);
    EXPECT_EQ(read->zseie_elements[0]->warehouse_element->Id, zseie->warehouse_element->Id);
    EXPECT_EQ(read->zseie_elements[0]->warehouse_element_to->Id, zseie->warehouse_element_to->Id);
    ASSERT_EQ(read->communal_elements.size(), 1u);
    EXPECT_EQ(read->communal_elements[0]->warehouse_element->Id, communal->warehouse_element->Id);

    // A transfer card with its own line; a monthly one with lines of its partial transfers.
    for (const bool monthly : {false, true}) {
        SCOPED_TRACE(monthly);
        auto transfer = NewEntry(7);
        transfer->kpo = NewKpo(monthly);
        if (monthly) {
            // Both partial transfers use the same origin on purpose, so their lines can be told
            // apart by owner alone.
            for (int origin : {34, 34}) {
                auto partial = std::make_shared<TKpoElement>();
                partial->warehouse_element = Line(origin);
                transfer->kpo->elements.push_back(partial);
            }
        } else {
            transfer->kpo->warehouse_element = Line(7);
        }
        Dao().StoreKeoElement(transfer);
        // Read through the card's own method and not through the entry, so the lines must come
        // back on that path too.
        auto kpo = std::make_shared<TKpo>();
        kpo->Id = transfer->kpo->Id;
        Dao().GetKpo(kpo);
        if (monthly) {
            // A monthly card has no line of its own. The lines sit on its partial transfers, so
            // the card's mark must stay 0 while the mark of each partial is -1.
            EXPECT_EQ(kpo->warehouse_element, nullptr);
            ASSERT_EQ(kpo->elements.size(), 2u);
            for (std::size_t i = 0; i < 2; ++i) {
                const TKpoElementPtr &partial = transfer->kpo->elements[i];
                EXPECT_EQ(Row(partial->warehouse_element->Id, "kpo_element_id"), S("34|0|%1").arg(partial->Id));
                EXPECT_EQ(Flag("kpo_element", partial->Id), -1);
                // Matched by id, so the test does not depend on the order in which the partial
                // transfers are read.
                const TKpoElementPtr readPartial = BeanWithId(kpo->elements, partial->Id);
                ASSERT_NE(readPartial, nullptr);
                ASSERT_NE(readPartial->warehouse_element, nullptr);
                EXPECT_EQ(readPartial->warehouse_element->Id, partial->warehouse_element->Id);
            }
            EXPECT_EQ(Flag("kpo", kpo->Id), 0);
        } else {
            EXPECT_EQ(Row(transfer->kpo->warehouse_element->Id, "kpo_id"), S("7|0|%1").arg(kpo->Id));
            EXPECT_EQ(Flag("kpo", kpo->Id), -1);
            ASSERT_NE(kpo->warehouse_element, nullptr);
            EXPECT_EQ(kpo->warehouse_element->Id, transfer->kpo->warehouse_element->Id);
            EXPECT_EQ(kpo->warehouse_element->warehouse, warehouse);
        }
    }
}

TEST_F(WarehouseLines, ALineFlaggedDeletedIsWrittenDeletedAndLeavesItsOwner)
{
    auto entry = NewEntry(7);
    entry->kpo = NewKpo(false);
    entry->kpo->warehouse_element = Line(7);
    entry->warehouse_element = Line(2);
    Dao().StoreKeoElement(entry);
    // The ids are kept because the second store takes the deleted lines off their owners, after
    // which they could not be reached through the entry.
    const int cardLine = entry->kpo->warehouse_element->Id;
    const int ownLine = entry->warehouse_element->Id;

    // The entry was built here and not read from the database, so the test marks it as loaded
    // itself before storing it again.
    entry->Loaded = true;
    entry->kpo->warehouse_element->Deleted = true;
    entry->warehouse_element->Deleted = true;
    Dao().StoreKeoElement(entry);

    // The row keeps its origin and its owner and changes only its deleted column, so the history
    // of the line can still be read.
    EXPECT_EQ(Row(cardLine, "kpo_id"), S("7|-1|%1").arg(entry->kpo->Id));
    EXPECT_EQ(Row(ownLine, "keo_element_id"), S("2|-1|%1").arg(entry->Id));
    // The owners let go of the lines and their marks drop to 0; a mark left at -1 would announce a
    // line that the read below no longer finds.
    EXPECT_EQ(entry->kpo->warehouse_element, nullptr);
    EXPECT_EQ(entry->warehouse_element, nullptr);
    EXPECT_EQ(Flag("kpo", entry->kpo->Id), 0);
    EXPECT_EQ(Flag("keo_element", entry->Id), 0);
    EXPECT_EQ(Loaded(entry->Id)->warehouse_element, nullptr);

    // A new line flagged deleted leaves no row; an owner read without its
    // lines keeps its flag.
    entry->kpo->warehouse_element = Line(7);
    entry->kpo->warehouse_element->Deleted = true;
    // Counts deleted rows too, so a line inserted and flagged in the same store would also be
    // noticed.
    const qint64 lines = db.Scalar(S(R"(SELECT COUNT(*) FROM "warehouse_document_element")"));
    Dao().StoreKeoElement(entry);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "warehouse_document_element")")), lines);
    // The mark was cleared by the earlier store, so it is set by hand to imitate an owner that has
    // a line.
    db.Execute(S(R"(UPDATE "keo_element" SET "has_warehouse_document_element"=-1 WHERE "id"=%1)").arg(entry->Id));
    auto withoutLines = std::make_shared<TKeoElement>(*Loaded(entry->Id));
    withoutLines->kpo = entry->kpo;
    // The bean says that a line exists but does not hold it. The store must take this as lines not
    // read and leave the mark at -1; clearing it takes a line flagged deleted, as above.
    withoutLines->has_warehouse_document_element = true;
    withoutLines->warehouse_element = nullptr;
    Dao().StoreKeoElement(withoutLines);
    EXPECT_EQ(Flag("keo_element", entry->Id), -1);
}

TEST_F(WarehouseLines, AStoreThatFailsAtALineLeavesNothingOfTheEntry)
{
    auto entry = NewEntry(9);
    entry->kpo = NewKpo(true);
    // The first partial transfer can be stored and the second cannot, so the checks also cover
    // what comes before the failing line.
    auto partial = std::make_shared<TKpoElement>();
    partial->warehouse_element = Line(35);
    entry->kpo->elements.push_back(partial);
    auto second = std::make_shared<TKpoElement>();
    second->warehouse_element = Line(35);
    // A line without a product cannot be stored.
    second->warehouse_element->product = nullptr;
    entry->kpo->elements.push_back(second);
    const auto count = [this](const char *table) {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1StringView(table)));
    };
    // One count for each table that the store writes to, taken before and after. A difference in
    // just one of them would mean that part of the entry was kept.
    const qint64 before[] = {count("keo_element"), count("kpo"), count("kpo_element"),
                             count("warehouse_document_element")};

    const QString error = ErrorOf([&] { Dao().StoreKeoElement(entry); });

    EXPECT_TRUE(error.startsWith(S("Błąd zapisu danych: "))) << error.toStdString();
    const qint64 after[] = {count("keo_element"), count("kpo"), count("kpo_element"),
                            count("warehouse_document_element")};
    // The three-iterator form of std::equal needs the second range to be at least as long as the
    // first; both arrays have four counts.
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    // Ids handed out before the failure must be back at 0. With an id left in place, the next save
    // would update a row that was never kept instead of inserting one.
    EXPECT_EQ(IdsOf(std::vector<TBeanPtr>{entry, entry->kpo.Ptr(), partial, second, partial->warehouse_element}),
              (std::vector<int>{0, 0, 0, 0, 0}))
        << "all new again";
}

TEST_F(WarehouseLines, AFailedStoreKeepsTheEntrysLinesAsTheyWereForTheNextSave)
{
    // An equipment receipt of two lines, stored.
    auto entry = NewEntry(12);
    entry->kpo = NewKpo(false);
    for (const double mass : {0.5, 0.25}) {
        auto line = std::make_shared<TZseieElement>();
        line->mass = mass;
        line->warehouse_element = Line(6, mass);
        entry->zseie_elements.push_back(line);
    }
    Dao().StoreKeoElement(entry);
    entry->Loaded = true;
    // The test holds its own references, because a successful store removes the deleted line from
    // the entry's list.
    const TZseieElementPtr gone = entry->zseie_elements[0];
    const TZseieElementPtr changed = entry->zseie_elements[1];
    const int goneId = gone->Id;

    // The first line deleted, the second changed; the entry's own line, written
    // after them, cannot be stored (no product).
    gone->Deleted = true;
    changed->mass = 0.3;
    changed->Modified = true;
    // This line fails after the changes to the equipment lines were made, so both the database and
    // the beans have something to restore.
    entry->warehouse_element = Line(12);
    entry->warehouse_element->product = nullptr;
    EXPECT_TRUE(ErrorOf([&] { Dao().StoreKeoElement(entry); }).startsWith(S("Błąd zapisu danych: ")));
    EXPECT_EQ(entry->zseie_elements, (TZseieElementList{gone, changed})) << "the deleted line waits for the next save";
    EXPECT_TRUE(changed->Modified) << "the change is still to be saved";
    // The equipment line's row is still there, so its removal was undone together with the rest.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "zseie_element" WHERE "id"=%1)").arg(goneId)), 1);

    // Supplying the product is the only correction. Nothing is flagged again, so this store
    // succeeds only if the failed one left the Deleted and Modified marks in place.
    entry->warehouse_element->product = product;
    Dao().StoreKeoElement(entry);
    // The equipment line's row is really removed, while its warehouse line stays in the table with
    // deleted at -1 and still names the removed owner.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "zseie_element" WHERE "id"=%1)").arg(goneId)), 0);
    EXPECT_EQ(Row(gone->warehouse_element->Id, "zseie_element_id"), S("6|-1|%1").arg(goneId));
    EXPECT_EQ(entry->zseie_elements, TZseieElementList{changed});
    // The mark is cleared by the store that succeeded, not by the one that failed.
    EXPECT_FALSE(changed->Modified);
}

TEST_F(WarehouseLines, DeletionsFlagTheLinesOfWhatTheyDelete)
{
    // An entry with its line and an equipment line; its monthly transfer
    // card with a partial transfer.
    auto entry = NewEntry(13);
    entry->warehouse_element = Line(8);
    auto zseie = std::make_shared<TZseieElement>();
    zseie->warehouse_element = Line(8);
    entry->zseie_elements.push_back(zseie);
    entry->kpo = NewKpo(true);
    auto partial = std::make_shared<TKpoElement>();
    partial->warehouse_element = Line(34);
    entry->kpo->elements.push_back(partial);
    // A second partial transfer that stays, so that dropping the first can be seen to take one
    // line and not all lines of the card.
    auto kept = std::make_shared<TKpoElement>();
    kept->warehouse_element = Line(34);
    entry->kpo->elements.push_back(kept);
    Dao().StoreKeoElement(entry);
    // One line of the entry, one of the equipment line and two of the partial transfers make 4.
    // The later counts go down from here: 3, then 1, then 0.
    ASSERT_EQ(LiveLines(), 4);

    // A partial transfer dropped by the card's save takes its line.
    entry->Loaded = true;
    partial->Deleted = true;
    Dao().StoreKeoElement(entry);
    EXPECT_EQ(Row(partial->warehouse_element->Id, "kpo_element_id"), S("34|-1|%1").arg(partial->Id));
    EXPECT_EQ(LiveLines(), 3);

    // Takes the entry's own line and that of its equipment line, so 3 live lines become 1. What is
    // left belongs to the partial transfer that was kept.
    Dao().DeleteKeoElement(entry->Id);
    EXPECT_EQ(Row(entry->warehouse_element->Id, "keo_element_id"), S("8|-1|%1").arg(entry->Id));
    EXPECT_EQ(Row(zseie->warehouse_element->Id, "zseie_element_id"), S("8|-1|%1").arg(zseie->Id));
    EXPECT_EQ(LiveLines(), 1) << "the transfer card's line goes with the card";
    // Deleting the card reaches the lines of its partial transfers, although the card itself has
    // no line.
    Dao().DeleteKpo(entry->kpo->Id);
    EXPECT_EQ(LiveLines(), 0);

    // Entries flagged by a link take their lines too.
    const int partNr = Insert(S(R"(INSERT INTO "part_nr" ("id", "name", "department_id", "period_id") )"
                                R"(VALUES ({id}, 'Partia 002', %1, %2))")
                                  .arg(DepartmentId)
                                  .arg(Context().CurrentPeriod->Id));
    auto produced = NewEntry(1);
    produced->part_nr = std::make_shared<TPartNr>();
    // An id without a name is enough here, since the batch row already exists and the entry just
    // has to link to it.
    produced->part_nr->Id = partNr;
    produced->warehouse_element = Line(3);
    // This entry belongs to no batch, so its line must stay live when the entries of the batch are
    // deleted.
    auto other = NewEntry(1);
    other->warehouse_element = Line(2);
    Dao().StoreKeoElement(produced);
    Dao().StoreKeoElement(other);
    Dao().DeleteKeoElementsOfPartNr(partNr);
    EXPECT_EQ(Row(produced->warehouse_element->Id, "keo_element_id"), S("3|-1|%1").arg(produced->Id));
    EXPECT_EQ(Row(other->warehouse_element->Id, "keo_element_id"), S("2|0|%1").arg(other->Id));
}

} // namespace
