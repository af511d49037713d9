/*
 * Drives the KEZSEiE entry points of KezBFInstance against a test database and reads the rows back
 * with plain SQL, so that what is stored and what is loaded are checked separately. The fixture
 * first picks a waste code and two equipment groups and then inserts one card that uses that code;
 * the helpers build further rows, or beans that carry little more than an id. Each test stores,
 * lists, finds, deletes or sums entries and compares the outcome with the inserted ids. Part
 * numbers also pass through a shared cached list, which the storing tests replace by a counting
 * loader.
 */
#include "../data/BasicsFixture.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "KezBFUnit.h"

#include <QDateTime>

namespace {

// The KEZSEiE card of the sample department in 2024 as the BDO screens reach
// it (TKezBF), with two equipment groups and a waste code of the catalogue.
class KezCardData : public BasicsTest
{
protected:
    // The order matters: CardRow() writes m_wasteCode into the card, so the code has to be picked
    // before the card is inserted.
    KezCardData()
    {
        // The lowest id is taken, so that repeated runs on the same data use the same code.
        m_wasteCode = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        m_group1 = Zseie(0);
        m_group2 = Zseie(1);
        m_card = CardRow();
    }

    // Takes a position counted from zero, while ROWS counts from one: nth 0 becomes ROWS 1 TO 1,
    // the group with the lowest id, and nth 1 the next one.
    int Zseie(int nth)
    {
        return int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"zseie\" ORDER BY \"id\" ROWS %1 TO %1").arg(nth + 1)));
    }
    // The BDO card is passed as SQL text, not as a number, so that the default can be the bare
    // word NULL. A caller with a real link passes QString::number of its id.
    int CardRow(int department = DepartmentId, const QString &bdoKez = QStringLiteral("NULL"))
    {
        return Insert(QStringLiteral("INSERT INTO \"kezseie\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"bdo_kez_id\", \"deleted\") VALUES ({id}, 'Z/{id}', %1, %2, "
                                     "%3, %4, 0)")
                          .arg(department)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(m_wasteCode)
                          .arg(bdoKez));
    }
    // Gives a bean that knows only its id, with 0 standing for the fixture's own card. A test that
    // stores such a bean must fill the fields it checks afterwards.
    TKezseiePtr Card(int id = 0)
    {
        auto card = std::make_shared<TKezseie>();
        card->Id = id ? id : m_card;
        return card;
    }
    TZseiePtr Group(int id)
    {
        auto zseie = std::make_shared<TZseie>();
        zseie->Id = id;
        return zseie;
    }
    // A waste entry row of a card: type, group, produced and given mass, date.
    int WasteRow(int card, int type, int group, double produced, double given, const char *date, int wastecode = 0)
    {
        // A wastecode of 0 falls back to the fixture's code. Both masses are written as numbers,
        // so a side that is not used is stored as 0 and not as NULL.
        return Insert(QStringLiteral("INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", \"type\", \"zseie_id\", "
                                     "\"produced_mass\", \"given_mass\", \"date\", \"wastecode_id\", \"deleted\") "
                                     "VALUES ({id}, %1, %2, %3, %4, %5, '%6', %7, 0)")
                          .arg(card)
                          .arg(type)
                          .arg(group)
                          .arg(produced)
                          .arg(given)
                          .arg(QLatin1String(date))
                          .arg(wastecode ? wastecode : m_wasteCode));
    }
    // A processing entry of the card in group 1 with a new batch "Partia 001".
    TNewKezZseieElementPtr ProcessingEntry(double mass)
    {
        // Nothing is stored here. The entry and its batch both start without an id, so the first
        // store of the entry has to insert both.
        auto entry = std::make_shared<TNewKezZseieElement>();
        entry->kezseie = Card();
        entry->zseie = Group(m_group1);
        entry->type = 4;
        entry->date = QDateTime(QDate(2024, 4, 2), QTime(11, 0));
        entry->mass = mass;
        entry->part_nr = std::make_shared<TPartNr>();
        entry->part_nr->name = QStringLiteral("Partia 001");
        // The batch takes the entry's date, 2 April 2024 at 11:00. Tests that read the batch back
        // rely on that day.
        entry->part_nr->date = entry->date;
        entry->part_nr->department = Context().CurrentDepartment;
        entry->part_nr->period = Context().CurrentPeriod;
        return entry;
    }
    TWasteCode Code()
    {
        TWasteCode code;
        code.Id = m_wasteCode;
        return code;
    }

    int m_wasteCode = 0;
    int m_group1 = 0;
    int m_group2 = 0;
    int m_card = 0;
};

// Stores a new entry together with a new batch and one produced waste, then checks the rows, the
// flags and the cache, and loads the entry again. The entry's row needs the id of the batch, so
// the batch must be inserted first.
TEST_F(KezCardData, ANewEquipmentEntryStoresItsNewPartNumberFirstAndItsWasteWithIt)
{
    // The loader would answer an empty list and count the call. A batch that is found while
    // Calls() stays 0 can therefore only have been put into the cached list by the store itself.
    TTestLoader<TPartNr> partNrs(clkPartNrs, [] { return TPartNrList(); });
    const TNewKezZseieElementPtr entry = ProcessingEntry(3);
    entry->comment = QStringLiteral("Przetwarzanie");
    entry->bdo_synchronized = true;
    entry->Modified = true;
    // The waste is given no part number of its own. The check of its row further down proves that
    // the store passes on the one of the entry.
    auto waste = std::make_shared<TNewKezManagedElement>();
    waste->kezseie = entry->kezseie;
    waste->zseie = entry->zseie;
    waste->type = 5;
    waste->produced_mass = 1.25;
    entry->produced_entries.push_back(waste);
    KezBFInstance()->StoreCollectedEntry(entry);

    // The remaining checks compare with this id, so the test ends here when the batch was not
    // inserted.
    ASSERT_GT(entry->part_nr->Id, 0);
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"part_nr_id\" FROM \"kezseie_collected\" WHERE \"id\"=%1").arg(entry->Id)),
        entry->part_nr->Id);
    // A true flag is stored as -1 in this database, not as 1.
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"bdo_synchronized\" FROM \"kezseie_collected\" WHERE \"id\"=%1").arg(entry->Id)),
        -1);
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"part_nr_id\" FROM \"kezseie_managed\" WHERE \"id\"=%1").arg(waste->Id)),
        entry->part_nr->Id);
    EXPECT_FALSE(entry->Modified);
    EXPECT_TRUE(entry->CreatedAt.isValid());
    // Known at once, without reading the part numbers again.
    EXPECT_EQ(LookupCachedBean<TPartNr>(clkPartNrs, entry->part_nr->Id), entry->part_nr);
    EXPECT_EQ(partNrs.Calls(), 0);

    // Loaded again, with the waste of its batch and the same part number.
    TNewKezZseieElement loaded;
    loaded.Id = entry->Id;
    KezBFInstance()->LoadCollectedEntry(loaded);
    // Compares the pointers, not the ids: loading has to hand out the very bean that the store
    // left in the cache, not a second copy of it.
    EXPECT_EQ(loaded.part_nr, entry->part_nr);
    EXPECT_EQ(IdOf(loaded.zseie), m_group1);
    EXPECT_EQ(loaded.comment.text(), QStringLiteral("Przetwarzanie"));
    ASSERT_EQ(IdsOf(loaded.produced_entries), std::vector<int>{waste->Id});
    EXPECT_DOUBLE_EQ(loaded.produced_entries.front()->produced_mass, 1.25);

    // An entry without a part number has no waste of its batch.
    auto other = std::make_shared<TNewKezZseieElement>();
    // No part number is set on this entry, and it belongs to the other group. The waste stored
    // above must not show up in it.
    other->kezseie = Card();
    other->zseie = Group(m_group2);
    other->type = 1;
    KezBFInstance()->StoreCollectedEntry(other);
    TNewKezZseieElement otherLoaded;
    otherLoaded.Id = other->Id;
    KezBFInstance()->LoadCollectedEntry(otherLoaded);
    EXPECT_FALSE(otherLoaded.part_nr);
    EXPECT_TRUE(otherLoaded.produced_entries.empty());
}

// The produced waste keeps its dry mass and both shares, and the batch the
// processing was renamed and dated to takes the new name and date; an entry
// whose batch was not changed writes nothing to it.
TEST_F(KezCardData, ProducedWasteKeepsItsDryMassAndSharesAndTheBatchItsNewName)
{
    TTestLoader<TPartNr> partNrs(clkPartNrs, [] { return TPartNrList(); });
    const TNewKezZseieElementPtr entry = ProcessingEntry(2);
    auto waste = std::make_shared<TNewKezManagedElement>();
    waste->kezseie = entry->kezseie;
    waste->zseie = entry->zseie;
    waste->type = 5;
    waste->produced_mass = 2;
    // The shares fit the masses: 100 percent of the batch is 2, and 25 percent of dry matter makes
    // 2 * 0.25 = 0.5 of dry mass.
    waste->percent = 100;
    waste->dry_percent = 25;
    waste->produced_dry_mass = 0.5;
    entry->produced_entries.push_back(waste);
    KezBFInstance()->StoreCollectedEntry(entry);

    TNewKezManagedElement loaded;
    loaded.Id = waste->Id;
    KezBFInstance()->LoadManagedEntry(loaded);
    EXPECT_DOUBLE_EQ(loaded.produced_dry_mass, 0.5);
    EXPECT_DOUBLE_EQ(loaded.dry_percent, 25);
    EXPECT_DOUBLE_EQ(loaded.percent, 100);

    // Joins name and day into one text, such as "Partia 001|2024-04-02". The cast to DATE drops
    // the time, so the 11:00 of the entry does not show.
    const auto batch = [this](int id) {
        return db.ScalarText(
            QStringLiteral("SELECT \"name\" || '|' || CAST(\"date\" AS DATE) FROM \"part_nr\" WHERE \"id\"=%1")
                .arg(id));
    };
    const int partNr = entry->part_nr->Id;
    // Stored again unchanged, the batch is not written.
    db.Execute(QStringLiteral("UPDATE \"part_nr\" SET \"name\"='Inna' WHERE \"id\"=%1").arg(partNr));
    // The row was renamed directly in the database while the bean still says "Partia 001". Had
    // this store written the batch, the name "Inna" would be gone.
    KezBFInstance()->StoreCollectedEntry(entry);
    EXPECT_EQ(batch(partNr), QStringLiteral("Inna|2024-04-02"));
    entry->part_nr->name = QStringLiteral("Partia 007");
    entry->part_nr->date = QDateTime(QDate(2024, 4, 9), QTime(0, 0));
    // The flag tells the store that the batch has changed. Without it the store above left the row
    // alone; with it both the name and the date are written, and the flag is cleared again.
    entry->part_nr->Modified = true;
    KezBFInstance()->StoreCollectedEntry(entry);
    EXPECT_EQ(batch(partNr), QStringLiteral("Partia 007|2024-04-09"));
    EXPECT_FALSE(entry->part_nr->Modified);
}

// Inserts the rows out of date order and expects the list sorted by date, the commune given as
// readable text, and the row without a group missing.
TEST_F(KezCardData, TheEquipmentListShowsCommunesAndSkipsEntriesWithoutAGroup)
{
    const auto communeOfKind = [&](int kind) {
        return int(db.Scalar(
            QStringLiteral("SELECT FIRST 1 \"id\" FROM \"adm_commune\" WHERE \"kind\"=%1 ORDER BY \"id\"").arg(kind)));
    };
    const int urbanRural = communeOfKind(3);
    ASSERT_GT(urbanRural, 0);
    const QString name =
        db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(urbanRural));
    // Group and commune come in as SQL text, so that a row can be given the word NULL for either
    // of them.
    const auto row = [&](const QString &date, const QString &group, const QString &commune) {
        return Insert(QStringLiteral("INSERT INTO \"kezseie_collected\" (\"id\", \"kezseie_id\", \"type\", \"date\", "
                                     "\"zseie_id\", \"commune_id\", \"deleted\") VALUES ({id}, %1, 1, '%2', %3, %4, 0)")
                          .arg(m_card)
                          .arg(date, group, commune));
    };
    // Dated after the row inserted next, so the order of insertion alone would give the wrong
    // list. It shares its day with sameDay and is expected before it, as it was inserted earlier
    // and has the lower group id.
    const int second = row(QStringLiteral("2024-05-02"), QString::number(m_group1), QString::number(urbanRural));
    const int first = row(QStringLiteral("2024-05-01"), QString::number(m_group1), QStringLiteral("NULL"));
    const int sameDay = row(QStringLiteral("2024-05-02"), QString::number(m_group2), QStringLiteral("NULL"));
    // The id is not kept, because this row has no group and must not appear in the list at all.
    row(QStringLiteral("2024-05-01"), QStringLiteral("NULL"), QStringLiteral("NULL"));

    const TNewKezZseieElementList list = KezBFInstance()->ListCollectedEntries(Card());
    ASSERT_EQ(IdsOf(list), (std::vector<int>{first, second, sameDay}));
    EXPECT_EQ(list[0]->commune_text, QString());
    EXPECT_EQ(list[1]->commune_text, name + QStringLiteral(" (miejsko-wiejska)"));
    EXPECT_EQ(IdOf(list[1]->commune), urbanRural);
}

// Links entries to mirrored BDO elements of one KPO number and checks which search finds which of
// them: by direction, by the number of another card kind, by BDO id, and after a deletion.
TEST_F(KezCardData, EntriesOfABdoTransferCardAreFoundInTheDepartment)
{
    // Inserts the mirror row first, since the entry refers to its id. An element type of 1 is
    // expected among the transferred entries and 0 among the received ones.
    const auto linked = [&](int card, int elementType) {
        const int mirror = Insert(QStringLiteral("INSERT INTO \"bdo_kez_zseie_element\" (\"id\", \"bdo_id\", "
                                                 "\"kpo_id\", \"element_type\") VALUES ({id}, 'E{id}', 'KPO-1', %1)")
                                      .arg(elementType));
        return Insert(
            QStringLiteral("INSERT INTO \"kezseie_collected\" (\"id\", \"kezseie_id\", \"type\", \"zseie_id\", "
                           "\"bdo_kez_zseie_element_id\", \"deleted\") VALUES ({id}, %1, 3, %2, %3, 0)")
                .arg(card)
                .arg(m_group1)
                .arg(mirror));
    };
    const int handedOver = linked(m_card, 1);
    const int received = linked(m_card, 0);
    linked(CardRow(DepartmentRow()), 1); // another department's card

    const TNewKezZseieElementList transferred =
        KezBFInstance()->FindTransferredCollectedEntriesOfKpo(QStringLiteral("KPO-1"));
    ASSERT_EQ(IdsOf(transferred), std::vector<int>{handedOver});
    EXPECT_EQ(transferred.front()->type, 3);
    EXPECT_EQ(IdOf(transferred.front()->zseie), m_group1);
    EXPECT_EQ(IdsOf(KezBFInstance()->FindReceivedCollectedEntriesOfKpo(QStringLiteral("KPO-1"))),
              std::vector<int>{received});
    // The same number asked for as a KPOK finds nothing, so the two kinds of card are kept apart.
    EXPECT_TRUE(KezBFInstance()->FindTransferredCollectedEntriesOfKpok(QStringLiteral("KPO-1")).empty());

    // The BDO id was made from the row's own id at insertion, so it is read back through the link
    // instead of being spelled out.
    const QString bdoId =
        db.ScalarText(QStringLiteral("SELECT b.\"bdo_id\" FROM \"bdo_kez_zseie_element\" b JOIN \"kezseie_collected\" "
                                     "k ON k.\"bdo_kez_zseie_element_id\"=b.\"id\" WHERE k.\"id\"=%1")
                          .arg(handedOver));
    EXPECT_EQ(IdsOf(KezBFInstance()->FindCollectedEntriesByBdoId(bdoId)), std::vector<int>{handedOver});

    // Deleted, it is no longer found.
    TNewKezZseieElement entry;
    entry.Id = handedOver;
    KezBFInstance()->DeleteCollectedEntry(entry);
    EXPECT_TRUE(KezBFInstance()->FindTransferredCollectedEntriesOfKpo(QStringLiteral("KPO-1")).empty());
}

// The stock of a line is the produced mass less the given mass, summed per card and group up to a
// day, plus the opening stock that BDO reports for the card.
TEST_F(KezCardData, TheProducedStockAddsBdoOpeningStocksPerCardAndGroup)
{
    const int bdoKez = Insert(QStringLiteral("INSERT INTO \"bdo_kez\" (\"id\", \"number\", \"deleted\") VALUES "
                                             "({id}, 'KEZ/7/2024', 0)"));
    const int linkedCard = CardRow(DepartmentId, QString::number(bdoKez));
    // The card without a BDO card: one line per group, with an empty number.
    WasteRow(m_card, 5, m_group1, 2, 0.5, "2024-06-30");
    WasteRow(m_card, 10, m_group1, 0, 0.25, "2024-06-01");
    WasteRow(m_card, 5, m_group2, 4, 0, "2024-06-10");
    WasteRow(m_card, 5, m_group2, 8, 0, "2024-07-01");                   // after the date
    WasteRow(m_card, 5, m_group2, 16, 0, "2024-06-10", m_wasteCode + 1); // another code
    db.Execute(QStringLiteral("UPDATE \"kezseie_managed\" SET \"deleted\"=-1 WHERE \"id\"=%1")
                   .arg(WasteRow(m_card, 5, m_group1, 32, 0, "2024-06-10"))); // deleted
    // The linked card: its entries and BDO's opening stock, whatever its date.
    WasteRow(linkedCard, 5, m_group1, 1, 0, "2024-02-01");
    Insert(QStringLiteral("INSERT INTO \"bdo_kez_produced_stock\" (\"id\", \"kezseie_id\", \"zseie_id\", "
                          "\"wastecode_id\", \"mass\", \"deleted\") VALUES ({id}, %1, %2, %3, 5, 0)")
               .arg(linkedCard)
               .arg(m_group1)
               .arg(m_wasteCode));

    // The day itself still counts: the row of 30 June is included, the one of 1 July is not.
    const TKezseieStockList stock = KezBFInstance()->ListProducedStock(
        *Context().CurrentDepartment, *Context().CurrentPeriod, QDate(2024, 6, 30), Code());
    // The doubles are compared exactly. That works because the expected sums, 1.25, 4 and 6, have
    // exact binary values.
    std::vector<std::tuple<int, QString, int, double>> lines;
    for (const auto &line : stock)
        lines.emplace_back(line->Id, line->card_number.text(), IdOf(line->zseie), line->mass);
    // Group 1 gives 2 - 0.5 - 0.25 = 1.25, and group 2 keeps only its 4. The linked card has 1
    // produced and 5 from the opening stock, which makes 6. The first number is the line's
    // position in the list, not the id of a row.
    const std::vector<std::tuple<int, QString, int, double>> expected = {
        {1, QString(), m_group1, 1.25},
        {2, QString(), m_group2, 4},
        {3, QStringLiteral("KEZ/7/2024"), m_group1, 6},
    };
    EXPECT_EQ(lines, expected);
}

// Stores a card whose bean names no BDO card over a row that has one. The link in the row must
// become NULL, while columns the test did not fill in the bean keep their values.
TEST_F(KezCardData, ACardWithoutABdoCardLosesItsOldLink)
{
    const int bdoKez = Insert(QStringLiteral("INSERT INTO \"bdo_kez\" (\"id\", \"number\", \"deleted\") VALUES "
                                             "({id}, 'KEZ/8/2024', 0)"));
    auto card = Card(CardRow(DepartmentId, QString::number(bdoKez)));
    card->number = QStringLiteral("Z/1");
    card->collect = true;
    KezBFInstance()->StoreKezseie(card);
    // NULL is turned into a word, so that a cleared link cannot be confused with an empty text or
    // a 0.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT COALESCE(CAST(\"bdo_kez_id\" AS VARCHAR(20)), 'NULL') FROM "
                                           "\"kezseie\" WHERE \"id\"=%1")
                                .arg(card->Id)),
              QStringLiteral("NULL"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"collect\" FROM \"kezseie\" WHERE \"id\"=%1").arg(card->Id)), -1);
    // Its waste code, department and period stay as inserted.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"wastecode_id\" FROM \"kezseie\" WHERE \"id\"=%1").arg(card->Id)),
              m_wasteCode);
}

} // namespace
