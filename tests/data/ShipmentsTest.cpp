/*
 * Saves, loads and deletes transboundary shipments and compares the objects with the rows behind
 * them. The fixture prepares contractors, an own person and a catalogue entry; NewShipment and
 * NewLine build unsaved objects from these, and Loaded reads a shipment back into a fresh one. The
 * tests follow a shipment through its carriers, its lines, the register entries and warehouse
 * lines these bring along, and the rollback of a failed save. Deleted lines, entries and shipments
 * stay in their tables with the flag at -1, so the checks read that flag instead of looking for
 * missing rows.
 */
#include "BasicsFixture.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "TestText.h"

#include <QSet>
#include <algorithm>

namespace {

// Transboundary shipments of the sample department in 2024 with their
// carriers and lines.
class Shipments : public BasicsTest
{
protected:
    // The loader's lambda reads the contrahents member when it is called, so the list can be
    // filled later in this constructor. That member is declared before m_contrahents and is
    // therefore destroyed after the loader that uses it.
    Shipments()
        : m_contrahents(std::make_unique<TTestLoader<TContrahent>>(clkContrahents, [this] { return contrahents; }))
    {
        AttachDataServices(Dao());
        Dao().General()->GetWasteCodes(CachedWasteCodeList()); // as the program loads it at start
        for (const char *name : {"Przewoźnik A", "Przewoźnik B"}) {
            auto contrahent = std::make_shared<TContrahent>();
            contrahent->Id = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", "
                                                   "\"company_id\", \"deleted\") VALUES ({id}, '%1', %2, 0)")
                                        .arg(QString::fromUtf8(name))
                                        .arg(CompanyId));
            contrahent->Loaded = true;
            contrahents.push_back(contrahent);
        }
        ownPerson = std::make_shared<TPerson>();
        // No row is inserted for this person. The id only has to lead from a stored shipment back
        // to this object in the company's list.
        ownPerson->Id = 500777;
        ownPerson->surname = S("Nowak");
        Context().CurrentCompany->persons.push_back(ownPerson);
        catalogue = Insert(QStringLiteral("INSERT INTO \"waste_moving_catalog\" (\"id\", \"level\", \"parent_id\", "
                                          "\"description\", \"code\") VALUES ({id}, 1, 0, 'Odpady', 'B1010')"));
    }

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    qint64 Count(const QString &table, const QString &where)
    {
        // Both texts go in with one arg call, so a percent sign followed by a digit in the
        // condition is not taken for a placeholder. The condition is used as SQL as it stands, so
        // callers quote column names themselves.
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    // Builds an unsaved shipment with one carrier for each contractor, in list order. Its
    // catalogue entry carries just the id, so a code found after loading must have come from the
    // database. Transport type 2 is a value with which carriers are read back; with 0 they are
    // not.
    TWasteMovingPtr NewShipment()
    {
        auto moving = std::make_shared<TWasteMoving>();
        moving->department = Context().CurrentDepartment;
        moving->period = Context().CurrentPeriod;
        moving->number = S("TR/1");
        moving->date = QDate(2024, 7, 1);
        moving->waste_moving_catalog = std::make_shared<TWasteMovingCatalog>();
        moving->waste_moving_catalog->Id = catalogue;
        moving->transport_type = 2;
        for (const auto &contrahent : contrahents) {
            auto carrier = std::make_shared<TWasteMovingTransport>();
            carrier->contrahent = contrahent;
            moving->carriers.push_back(carrier);
        }
        return moving;
    }
    // Loads into a new object, so a value still held by the saved one cannot hide a column that
    // was not written.
    TWasteMovingPtr Loaded(int id)
    {
        auto moving = std::make_shared<TWasteMoving>();
        moving->Id = id;
        Dao().GetWasteMoving(moving);
        return moving;
    }
    // A new line carrying a new export entry (kind 18) of a register card.
    TWasteMovingElementPtr NewLine(double mass)
    {
        // The card's row is inserted on the first call and its id kept, so all lines a test builds
        // here lie on one card. An m_keo of 0 means there is no card yet.
        if (!m_keo)
            m_keo = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                          "\"communal\", \"is_ex\", \"deleted\") VALUES ({id}, 'K', %1, %2, 0, 0, 0)")
                               .arg(DepartmentId)
                               .arg(PeriodId()));
        auto card = std::make_shared<TKeo>();
        card->Id = m_keo;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = card;
        entry->type = 18;
        entry->date = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
        entry->given_mass = mass;
        auto line = std::make_shared<TWasteMovingElement>();
        // The line and its entry store their masses in separate columns, so the same value is set
        // on both.
        line->mass = mass;
        line->keo_element = entry;
        return line;
    }

    TContrahentList contrahents;
    TPersonPtr ownPerson;
    int catalogue = 0;

private:
    std::unique_ptr<TTestLoader<TContrahent>> m_contrahents;
    int m_keo = 0;
};

TEST_F(Shipments, SavingTwiceKeepsOneNumberedRowPerCarrier)
{
    auto moving = NewShipment();
    // The two carriers get different means of transport, so flags swapped between carriers or
    // columns would show up below.
    moving->carriers[0]->road = true;
    moving->carriers[0]->inland_waters = true;
    moving->carriers[1]->air = true;
    Dao().SaveWasteMoving(moving);
    // The second save meets the rows of the first one and must end with two rows, not four.
    Dao().SaveWasteMoving(moving);

    // Joins the rows into one text of number and contractor id, so count, numbering and owner are
    // checked together. Contractors with ids 17 and 18 would give 0:17,1:18.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT LIST(\"contrahent_number\" || ':' || \"contrahent_id\", ',') FROM "
                                           "(SELECT * FROM \"waste_moving_to_contrahent\" WHERE \"waste_moving_id\"=%1 "
                                           "ORDER BY \"contrahent_number\")")
                                .arg(moving->Id)),
              QStringLiteral("0:%1,1:%2").arg(contrahents[0]->Id).arg(contrahents[1]->Id));
    auto read = Loaded(moving->Id);
    ASSERT_EQ(read->carriers.size(), 2u);
    // This compares pointers: the contractor must be the object from the loader's list, not a new
    // one with equal fields.
    EXPECT_EQ(read->carriers[0]->contrahent, contrahents[0]);
    // Stored numbers start at 0 but carrier ids at 1, so the row numbered 1 reads back with Id 2.
    EXPECT_EQ(read->carriers[1]->Id, 2);
    // Each carrier reads back with its own means of transport.
    const auto means = [](const TWasteMovingTransport &c) {
        // Each flag becomes the digit 0 or 1, in the order road, rail, sea, air, inland waters.
        // Road with inland waters gives 10001, air alone 00010.
        return QString::fromLatin1("%1%2%3%4%5").arg(c.road).arg(c.rail).arg(c.sea).arg(c.air).arg(c.inland_waters);
    };
    EXPECT_EQ(means(*read->carriers[0]), S("10001"));
    EXPECT_EQ(means(*read->carriers[1]), S("00010"));
    EXPECT_EQ(read->number.text(), S("TR/1"));
    EXPECT_EQ(read->date, QDate(2024, 7, 1));
    ASSERT_TRUE(read->waste_moving_catalog);
    EXPECT_EQ(read->waste_moving_catalog->code, S("B1010"));

    // Without external transport the rows stay but are not read.
    read->transport_type = 0;
    Dao().SaveWasteMoving(read);
    // Counted in the table itself, since loading the shipment would show no carriers whether or
    // not the rows were still there.
    EXPECT_EQ(
        Count(QStringLiteral("waste_moving_to_contrahent"), QStringLiteral("\"waste_moving_id\"=%1").arg(moving->Id)),
        2);
    EXPECT_TRUE(Loaded(moving->Id)->carriers.empty());
}

TEST_F(Shipments, ReceiverOfAnImportIsTheOwnCompanysPerson)
{
    auto moving = NewShipment();
    moving->element_type = 1; // import
    moving->receiver = contrahents[0];
    moving->receiver_person = ownPerson;
    Dao().SaveWasteMoving(moving);

    // The contractor is stored even for an import, though loading leaves it out. That is why
    // changing only element_type to 0 further down brings it back.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"receiver_id\" FROM \"waste_moving\" WHERE \"id\"=%1").arg(moving->Id)),
              contrahents[0]->Id);
    auto read = Loaded(moving->Id);
    EXPECT_FALSE(read->receiver);
    // The same object as in the current company's list is expected here, which means it was found
    // there by its id.
    EXPECT_EQ(read->receiver_person, ownPerson);

    // The same row of an export names the contractor.
    db.Execute(QStringLiteral("UPDATE \"waste_moving\" SET \"element_type\"=0 WHERE \"id\"=%1").arg(moving->Id));
    EXPECT_EQ(Loaded(moving->Id)->receiver, contrahents[0]);
}

TEST_F(Shipments, LinesKeepTheirExportEntriesLiveUntilRemoved)
{
    auto moving = NewShipment();
    auto first = NewLine(1.5);
    auto second = NewLine(2.5);
    moving->elements = {first, second};
    Dao().SaveWasteMoving(moving);

    // Saving writes the new ids back into the line and its entry. The queries below are built from
    // them, so the test stops if they are missing.
    ASSERT_GT(first->Id, 0);
    ASSERT_GT(first->keo_element->Id, 0);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(first->keo_element->Id)),
        0);
    EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(first->keo_element->Id), moving->Id);
    EXPECT_EQ(Loaded(moving->Id)->elements.size(), 2u);

    // A line is removed by setting its flag and saving the shipment. The save marks the line and
    // its entry with -1 and drops the line from elements, while the local pointer keeps the object
    // alive for the checks.
    first->Deleted = true;
    Dao().SaveWasteMoving(moving);

    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"waste_moving_element\" WHERE \"id\"=%1").arg(first->Id)),
        -1);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(first->keo_element->Id)),
        -1);
    // The lookup from an entry to its shipment answers 0 once the line between them is deleted.
    EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(first->keo_element->Id), 0);
    EXPECT_EQ(IdsOf(moving->elements), std::vector<int>{second->Id});

    Dao().DeleteWasteMoving(moving);

    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"waste_moving\" WHERE \"id\"=%1").arg(moving->Id)),
              -1);
    // The second entry was still live after the first removal, so its -1 comes from deleting the
    // whole shipment.
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(second->keo_element->Id)),
        -1);
    EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(second->keo_element->Id), 0);
    TWasteMovingList list;
    Dao().GetWasteMovingList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_TRUE(list.empty());
}

// A line of each kind with a warehouse line: a KEO entry, a vehicle-card
// (KEP) entry and an equipment-card (KEZSEiE) entry, each on its card.
TEST_F(Shipments, EveryKindOfLineIsBookedOnItsCardAndLeavesItWithItsWarehouseLine)
{
    // The warehouse and the product, as the program caches them.
    auto warehouse = std::make_shared<TWarehouse>();
    warehouse->Id = Insert(S(R"(INSERT INTO "warehouse" ("id", "department_id", "name", "is_hidden", "deleted") )"
                             R"(VALUES ({id}, %1, 'Plac', 0, 0))")
                               .arg(DepartmentId));
    auto product = std::make_shared<TProduct>();
    product->Id = Insert(S(R"(INSERT INTO "product" ("id", "name", "company_id", "deleted") )"
                           R"(VALUES ({id}, 'Akumulatory', %1, 0))")
                             .arg(CompanyId));
    // Both lambdas refer to the local warehouse and product. These are declared earlier and so
    // outlive the loaders.
    TTestLoader<TWarehouse> warehouses{clkWarehouses, [&] { return TWarehouseList{warehouse}; }};
    TTestLoader<TProduct> products{clkProducts, [&] { return TProductList{product}; }};
    // MIN settles on one id even if several rows share the code.
    const int wastecode = int(db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='16 01 04*')")));
    // Builds an unsaved warehouse line for an entry. The origin differs by kind of entry: 14 for
    // KEO, 48 for KEP and 47 for KEZSEiE.
    const auto stockLine = [&](int origin, double mass) {
        auto line = std::make_shared<TWarehouseDocumentElement>();
        line->origin = origin;
        line->warehouse = warehouse;
        line->product = product;
        line->mass = mass;
        line->date = QDate(2024, 7, 1);
        return line;
    };
    // Returns a new object on each call, so a line and its entry do not share one waste code.
    const auto code = [&] {
        auto bean = std::make_shared<TWasteCode>();
        bean->Id = wastecode;
        return bean;
    };
    const int kepCard = Insert(S(R"(INSERT INTO "kep" ("id", "number", "department_id", "period_id", "deleted") )"
                                 R"(VALUES ({id}, 'KEP/1', %1, %2, 0))")
                                   .arg(DepartmentId)
                                   .arg(PeriodId()));
    const int kezseieCard = Insert(S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", )"
                                     R"("deleted") VALUES ({id}, 'Z/1', %1, %2, 0))")
                                       .arg(DepartmentId)
                                       .arg(PeriodId()));
    // Describes one kind of line so that the loop below can run the same steps for all three. The
    // line function builds unsaved objects of a given mass; entry and stock return ids that are
    // valid only after a save. For KEO the card is 0, because NewLine creates that card when it is
    // first called, after this table is built.
    struct TCase
    {
        const char *kind;
        std::function<TWasteMovingElementPtr(double)> line;
        const char *table;      // of the entry
        const char *cardColumn; // the entry's card
        int card;
        const char *owner; // the warehouse line's owner column
        std::function<int(const TWasteMovingElement &)> entry;
        std::function<int(const TWasteMovingElement &)> stock;
    };
    const std::vector<TCase> cases = {
        {"KEO",
         [&](double mass) {
             auto line = NewLine(mass);
             line->keo_element->warehouse_element = stockLine(14, mass);
             return line;
         },
         "keo_element", "keo_id", 0, "keo_element_id", [](const TWasteMovingElement &l) { return l.keo_element->Id; },
         [](const TWasteMovingElement &l) { return l.keo_element->warehouse_element->Id; }},
        {"KEP",
         [&](double mass) {
             auto entry = std::make_shared<TKepManaged>();
             entry->kep = std::make_shared<TKep>();
             entry->kep->Id = kepCard;
             entry->type = 10;
             entry->wastecode = code();
             entry->given_mass = mass;
             entry->date = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
             entry->warehouse_element = stockLine(48, mass);
             auto line = std::make_shared<TWasteMovingElement>();
             // The type goes with the pointer that is filled: 2 with kep_managed here and 1 with
             // kezseie_managed in the next case, while NewLine leaves the default for a KEO entry.
             line->element_type = 2;
             line->mass = mass;
             line->wastecode = code();
             line->kep_managed = entry;
             return line;
         },
         "kep_managed", "kep_id", kepCard, "kep_managed_id",
         [](const TWasteMovingElement &l) { return l.kep_managed->Id; },
         [](const TWasteMovingElement &l) { return l.kep_managed->warehouse_element->Id; }},
        {"KEZSEiE",
         [&](double mass) {
             auto entry = std::make_shared<TKezseieManaged>();
             auto card = std::make_shared<TKezseie>();
             card->Id = kezseieCard;
             entry->kezseie = card;
             entry->type = 12;
             entry->wastecode = code();
             entry->given_mass = mass;
             entry->date = QDate(2024, 7, 1);
             entry->warehouse_element = stockLine(47, mass);
             auto line = std::make_shared<TWasteMovingElement>();
             line->element_type = 1;
             line->mass = mass;
             line->wastecode = code();
             line->kezseie_managed = entry;
             return line;
         },
         "kezseie_managed", "kezseie_id", kezseieCard, "kezseie_managed_id",
         [](const TWasteMovingElement &l) { return l.kezseie_managed->Id; },
         [](const TWasteMovingElement &l) { return l.kezseie_managed->warehouse_element->Id; }},
    };
    for (const TCase &c : cases) {
        // Adds the kind to each failure message of this pass, as the three passes share the same
        // checks.
        SCOPED_TRACE(c.kind);
        const auto deleted = [&](const char *table, int id) {
            return db.Scalar(S(R"(SELECT "deleted" FROM "%1" WHERE "id"=%2)").arg(QLatin1StringView(table)).arg(id));
        };
        auto moving = NewShipment();
        auto removed = c.line(1.5);
        // The second line stays in place to show that removing one line leaves its neighbour
        // alone.
        auto kept = c.line(2.5);
        moving->elements = {removed, kept};
        Dao().SaveWasteMoving(moving);

        const int entry = c.entry(*removed);
        ASSERT_GT(entry, 0);
        // The text joins the deleted flag and the card id, so a live entry on card 7 reads 0|7.
        // Only the KEO case has a card of 0, so the branch through keo_element is not taken for
        // the other kinds, whose lines leave that pointer unset.
        EXPECT_EQ(db.ScalarText(S(R"(SELECT "deleted" || '|' || "%1" FROM "%2" WHERE "id"=%3)")
                                    .arg(QLatin1StringView(c.cardColumn), QLatin1StringView(c.table))
                                    .arg(entry)),
                  S("0|%1").arg(c.card ? c.card : removed->keo_element->keo->Id));
        // The warehouse line names its entry in a column that differs by kind, and that column
        // must hold the id of this entry.
        EXPECT_EQ(db.ScalarText(S(R"(SELECT "deleted" || '|' || "%1" FROM "warehouse_document_element" WHERE )"
                                  R"("id"=%2)")
                                    .arg(QLatin1StringView(c.owner))
                                    .arg(c.stock(*removed))),
                  S("0|%1").arg(entry));
        EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(entry), moving->Id);
        // Read back whole, each line with its entry and warehouse line.
        const auto read = Loaded(moving->Id);
        // The checks below index the first element and expect the line that was first in the saved
        // list, so the order must survive loading as well.
        ASSERT_EQ(read->elements.size(), 2u);
        EXPECT_EQ(c.entry(*read->elements[0]), entry);
        EXPECT_EQ(c.stock(*read->elements[0]), c.stock(*removed));

        // A removed line's entry leaves its card with its warehouse line.
        read->elements[0]->Deleted = true;
        // Saves the loaded copy and not the object first saved, so the removal has to work from
        // ids read out of the database. The checks go on using the original objects, whose ids are
        // the same.
        Dao().SaveWasteMoving(read);
        EXPECT_EQ(deleted(c.table, entry), -1);
        EXPECT_EQ(deleted("warehouse_document_element", c.stock(*removed)), -1);
        // The neighbour's entry must still be live here, which also gives the -1 after the
        // shipment is deleted its meaning.
        EXPECT_EQ(deleted(c.table, c.entry(*kept)), 0);
        EXPECT_EQ(Dao().GetWasteMovingIdOfEntry(entry), 0);

        // So do those of a deleted shipment.
        Dao().DeleteWasteMoving(read);
        EXPECT_EQ(deleted(c.table, c.entry(*kept)), -1);
        EXPECT_EQ(deleted("warehouse_document_element", c.stock(*kept)), -1);
    }
}

// The shipment, its carriers and all its lines are one write: a line that
// cannot be stored leaves everything as it was.
TEST_F(Shipments, ASaveFailingAtASecondLineLeavesTheShipmentAsItWas)
{
    auto moving = NewShipment();
    moving->elements = {NewLine(1.5)};
    Dao().SaveWasteMoving(moving);
    // Puts the number, the carriers and the masses of live lines and entries into one text, so a
    // single comparison covers four tables. LIST over no rows is NULL and would make the whole
    // text NULL, so the shipment needs a carrier and a live line.
    const auto state = [&] {
        return db.ScalarText(
            S(R"(SELECT m."number" || '|' || (SELECT LIST(c."contrahent_id", ',') FROM "waste_moving_to_contrahent" c )"
              R"(WHERE c."waste_moving_id"=m."id") || '|' || (SELECT LIST(e."mass" || ':' || k."given_mass", ',') )"
              R"(FROM "waste_moving_element" e JOIN "keo_element" k ON k."id"=e."keo_element_id" WHERE )"
              R"(e."waste_moving_id"=m."id" AND e."deleted"=0 AND k."deleted"=0) FROM "waste_moving" m WHERE )"
              R"(m."id"=%1)")
                .arg(moving->Id));
    };
    const QString before = state();
    // Counts live entries in the whole table, because an entry stored without its line would not
    // appear in the text above.
    const qint64 entries = Count(S("keo_element"), S("\"deleted\"=0"));

    auto changed = Loaded(moving->Id);
    // The number, the carriers and the first line with its entry are all changed, so each table
    // compared above has something to undo when the save fails.
    changed->number = S("TR/2");
    changed->carriers.pop_back();
    changed->elements[0]->mass = 3;
    changed->elements[0]->keo_element->given_mass = 3;
    auto second = NewLine(2);
    second->keo_element->comment = S("★"); // Windows-1250 cannot hold it
    // The entry that fails comes last, behind a line that can be stored, so the error must also
    // take back what went well before it.
    changed->elements.push_back(second);

    EXPECT_TRUE(ErrorOf([&] { Dao().SaveWasteMoving(changed); }).startsWith(S("Błąd zapisu danych: ")));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(Count(S("keo_element"), S("\"deleted\"=0")), entries);
    // The ids must not stay positive after the rollback, as objects with such ids would pass for
    // stored rows at the next save.
    EXPECT_LE(second->Id, 0);
    EXPECT_LE(second->keo_element->Id, 0);

    // A new shipment that fails stores nothing at all.
    auto fresh = NewShipment();
    fresh->number = S("TR/3");
    // The failing line is used again, now behind a new good one, in a shipment that has no row
    // yet.
    fresh->elements = {NewLine(1), second};
    EXPECT_FALSE(ErrorOf([&] { Dao().SaveWasteMoving(fresh); }).isEmpty());
    EXPECT_EQ(Count(S("waste_moving"), S("\"number\"='TR/3'")), 0);
    EXPECT_EQ(Count(S("keo_element"), S("\"deleted\"=0")), entries);
}

TEST_F(Shipments, CatalogueEntryCarriesItsWasteCodesInRowOrder)
{
    std::vector<int> codes;
    for (const QString &code : {S("01 01 01"), S("01 01 02"), S("01 03 06")})
        codes.push_back(int(
            db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\" WHERE TRIM(\"code\") = '%1'").arg(code))));
    // A 0 would stand for a code that was not found, and the inserts below would then link the
    // entry to no real waste code.
    ASSERT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
    // The rows go in by the order of codes, which the last check expects back.
    for (int code : codes)
        db.Execute(QStringLiteral("INSERT INTO \"waste_moving_catalog_to_wastec\" (\"waste_moving_catalog_id\", "
                                  "\"wastecode_id\") VALUES (%1, %2)")
                       .arg(catalogue)
                       .arg(code));

    TWasteMovingCatalogList list;
    Dao().GetWasteMovingCatalogList(list);
    auto entry = BeanWithId(list, catalogue);
    ASSERT_TRUE(entry);
    const QStringList text = entry->wastecode_text.split(QStringLiteral(", "));
    // Compared as a set because the joined text may list the codes in any order; the order is
    // checked on the loaded beans instead.
    EXPECT_EQ(QSet<QString>(text.begin(), text.end()), (QSet<QString>{S("01 01 01"), S("01 01 02"), S("01 03 06")}));
    // The list brings the codes as text only. The beans come with the separate call below, which
    // also sets Loaded.
    EXPECT_FALSE(entry->Loaded);

    Dao().GetWasteMovingCatalogWasteCodes(*entry);
    EXPECT_TRUE(entry->Loaded);
    EXPECT_EQ(IdsOf(entry->wastecodes), codes);
}

} // namespace
