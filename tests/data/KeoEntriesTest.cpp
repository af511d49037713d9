/*
 * Covers the register's cards, entries, transfer cards and weighings, from saving a tree of beans
 * to the joined lists that the grids show. KeoEntries works through the Dao, on rows laid with
 * plain SQL or saved from beans, while EntryReadTest goes below it to the bean tables and runs its
 * writes inside write transactions. Two states of an entry matter throughout: one loaded from its
 * own row, which may be saved, and one from a card's list, which may not. Flags are stored as -1
 * for true and 0 for false.
 */
#include "BasicsFixture.h"
#include "BeanTables.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataUtils.h"
#include "KeoElementRow.h"
#include "TestText.h"
#include "TimeZoneGuard.h"

#include <algorithm>

namespace {

// The register of the sample department in 2024: cards, entries, transfer
// cards and weighings as the program stores them.
class KeoEntries : public BasicsTest
{
protected:
    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    // Looks a period up by name among those stored and returns null when there is none, so a test
    // that builds on another year asserts the result first.
    TPeriodPtr Period(const char *name)
    {
        TPeriodList periods;
        Dao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (period->period_name == QLatin1String(name))
                return period;
        return nullptr;
    }
    int WasteCodeId() { return int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""))); }

    // A period of 0 stands for the current one and a waste code of 0 for none, stored as NULL. The
    // number is made from the row's own id, so a test can predict it: the card with id 12 is K/12.
    int KeoRow(int period = 0, int deleted = 0, int wastecode = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") "
                                     "VALUES ({id}, 'K/{id}', %1, %2, %3, 0, 0, %4)")
                          .arg(DepartmentId)
                          .arg(period ? period : PeriodId())
                          .arg(wastecode ? QString::number(wastecode) : QStringLiteral("NULL"))
                          .arg(deleted));
    }
    // Names a stored card without reading it. Department and period are those of the working
    // context, whatever the row says, so a test about a card of another year has to replace the
    // period itself.
    TKeoPtr Card(int id)
    {
        auto card = std::make_shared<TKeo>();
        card->Id = id;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        return card;
    }
    // An entry row of the card; `more` adds columns as ", "col"=value" pairs.
    int EntryRow(int keo, int type, const QString &date = QStringLiteral("2024-05-10 12:00:00"), int deleted = 0,
                 const QString &columns = {}, const QString &values = {})
    {
        // columns and values are spliced in at two places, so they have to list the same number of
        // items in the same order, each with its leading comma. connected_type is 0 for every row
        // made here; a test that needs a linked entry updates it afterwards.
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\", \"deleted\"%1) VALUES ({id}, %2, %3, '%4', 0, %5%6)")
                          .arg(columns)
                          .arg(keo)
                          .arg(type)
                          .arg(date)
                          .arg(deleted)
                          .arg(values));
    }
    // column picks the link that gets the id: the entry, the transfer card or the partial
    // transfer. Company and action 1 are filled as well, so that a release, which clears them
    // together with the link, can be seen.
    int WeighingRow(const char *column, int id)
    {
        return Insert(QStringLiteral("INSERT INTO \"weights\" (\"id\", \"company_id\", \"action\", \"%1\", "
                                     "\"deleted\") VALUES ({id}, %2, 1, %3, 0)")
                          .arg(QLatin1String(column))
                          .arg(CompanyId)
                          .arg(id));
    }
    // "company|action|kpo|kpo element|entry" of a weighing, NULLs as "-".
    QString Weighing(int id)
    {
        // COALESCE is needed because a single NULL would turn the whole joined text into NULL. A
        // weighing that has been released reads as -|0|-|-|-.
        return db.ScalarText(QStringLiteral("SELECT COALESCE(\"company_id\", '-') || '|' || \"action\" || '|' || "
                                            "COALESCE(\"kpo_id\", '-') || '|' || COALESCE(\"kpo_element_id\", '-') || "
                                            "'|' || COALESCE(\"keo_element_id\", '-') FROM \"weights\" WHERE \"id\"=%1")
                                 .arg(id));
    }
    qint64 Count(const QString &table, const QString &where)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    int ContrahentRow()
    {
        return Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"company_id\", "
                                     "\"deleted\") VALUES ({id}, 'Odbiorca', %1, 0)")
                          .arg(CompanyId));
    }
    // The entry has no id, so storing it inserts a row. The card is taken as it is, which lets a
    // processing entry and its products share one card object.
    TKeoElementPtr NewEntry(const TKeoPtr &card, int type)
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->keo = card;
        entry->type = type;
        entry->date = QDateTime(QDate(2024, 5, 10), QTime(12, 0));
        return entry;
    }
    // full decides whether the child lists are read along with the row. Each load fills a fresh
    // bean, so a value set earlier in memory cannot hide a column that was not read.
    TKeoElementPtr Loaded(int id, bool full = true)
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->Id = id;
        Dao().LoadKeoElementDetails(entry, full);
        return entry;
    }
};

// One call has to write eight rows. Rows that others refer to go first: the transfer card and the
// batch before the entry, and after it the lines, the sorting row, the product and the vehicle,
// which point back to the entry or its batch. A wrong order would leave a reference without an id
// to store.
TEST_F(KeoEntries, NewEntryIsStoredInOrderWithItsTransferCardPartNumberAndChildren)
{
    const auto card = Card(KeoRow());
    auto entry = NewEntry(card, 4);
    entry->manage_mass = 1.5;
    entry->kpo = std::make_shared<TKpo>();
    entry->kpo->number = S("KPO/1");
    entry->kpo->department = Context().CurrentDepartment;
    entry->kpo->period = Context().CurrentPeriod;
    entry->part_nr = std::make_shared<TPartNr>();
    entry->part_nr->name = S("Partia 7");
    auto line = std::make_shared<TZseieElement>();
    line->mass = 0.25;
    entry->zseie_elements.push_back(line);
    auto communal = std::make_shared<TCommunalElement>();
    communal->mass = 0.5;
    communal->method_type = 1;
    entry->communal_elements.push_back(communal);
    auto sorting = std::make_shared<TCommunalSorting>();
    sorting->mass = 0.75;
    sorting->wastecode = std::make_shared<TWasteCode>();
    sorting->wastecode->Id = WasteCodeId();
    entry->communal_sortings.push_back(sorting);
    // The product is given neither a batch nor a produced type; the save fills in both from the
    // entry whose list it is in, as the check near the end shows.
    auto produced = NewEntry(card, 1);
    produced->produced_mass = 0.4;
    entry->produced_entries.push_back(produced);
    entry->car = std::make_shared<TCar>();
    entry->car->vin_number = S("VIN123");
    entry->car->department = Context().CurrentDepartment;
    entry->car->period = Context().CurrentPeriod;

    Dao().StoreKeoElement(entry);

    // The generator counts up: each row got its key after the ones it refers to.
    const std::vector<int> order = {entry->kpo->Id, entry->part_nr->Id, entry->Id,    line->Id,
                                    communal->Id,   sorting->Id,        produced->Id, entry->car->Id};
    // Each id only has to be larger than the one before it. Gaps between the ids do no harm to the
    // comparison.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_GT(order.front(), 0);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"kpo_id\" || '|' || \"part_nr_id\" || '|' || \"deleted\" || '|' "
                                           "|| \"own_processing\" FROM \"keo_element\" WHERE \"id\"=%1")
                                .arg(entry->Id)),
              QStringLiteral("%1|%2|0|0").arg(entry->kpo->Id).arg(entry->part_nr->Id));
    // The batch bean was given nothing but a name, so the department and the period in its row
    // were added by the save.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" || '|' || \"department_id\" || '|' || \"period_id\" FROM "
                                           "\"part_nr\" WHERE \"id\"=%1")
                                .arg(entry->part_nr->Id)),
              QStringLiteral("Partia 7|%1|%2").arg(DepartmentId).arg(PeriodId()));
    for (const char *table : {"zseie_element", "communal_element", "communal_sorting"})
        EXPECT_EQ(Count(QLatin1String(table), QStringLiteral("\"keo_element_id\"=%1").arg(entry->Id)), 1) << table;
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"keo_element_id\" FROM \"car\" WHERE \"id\"=%1").arg(entry->car->Id)),
              entry->Id);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"part_nr_id\" || '|' || \"produced_type\" FROM \"keo_element\" "
                                           "WHERE \"id\"=%1")
                                .arg(produced->Id)),
              QStringLiteral("%1|3").arg(entry->part_nr->Id));
    // The new batch is offered at once.
    EXPECT_TRUE(BeanWithId(CachedList<TPartNr>(clkPartNrs), entry->part_nr->Id));
    // After the save the bean matches its row, so the mark for unsaved changes has to be down.
    EXPECT_FALSE(entry->Modified);
}

// The error strikes at the end of the save, when the other rows are already written. Undoing it
// has three sides: the rows must go, the ids in the beans must return to 0, and the new batch must
// not stay in the cached list. Each is checked on its own, because a database rollback takes care
// of the first side alone.
TEST_F(KeoEntries, FailureInTheMiddleOfASaveLeavesTheDatabaseAsBefore)
{
    const auto card = Card(KeoRow());
    auto entry = NewEntry(card, 4);
    entry->kpo = std::make_shared<TKpo>();
    entry->kpo->department = Context().CurrentDepartment;
    entry->part_nr = std::make_shared<TPartNr>();
    entry->part_nr->name = S("P");
    auto communal = std::make_shared<TCommunalElement>();
    entry->communal_elements.push_back(communal);
    entry->car = std::make_shared<TCar>();
    // The vehicle, stored last, cannot be written: its comment has a
    // character the database's code page lacks.
    entry->car->comment = S("zły znak ✓");
    // The rows of five tables are added up. Saving a new entry only adds rows, so a gain in one
    // table cannot be hidden by a loss in another.
    const qint64 rows = Count(QStringLiteral("keo_element"), QStringLiteral("1=1")) +
                        Count(QStringLiteral("kpo"), QStringLiteral("1=1")) +
                        Count(QStringLiteral("part_nr"), QStringLiteral("1=1")) +
                        Count(QStringLiteral("communal_element"), QStringLiteral("1=1")) +
                        Count(QStringLiteral("car"), QStringLiteral("1=1"));

    const QString error = ErrorOf([&] { Dao().StoreKeoElement(entry); });

    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: "))) << error.toStdString();
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("1=1")) +
                  Count(QStringLiteral("kpo"), QStringLiteral("1=1")) +
                  Count(QStringLiteral("part_nr"), QStringLiteral("1=1")) +
                  Count(QStringLiteral("communal_element"), QStringLiteral("1=1")) +
                  Count(QStringLiteral("car"), QStringLiteral("1=1")),
              rows);
    // Every bean is new again, so the next save inserts instead of updating nothing.
    EXPECT_EQ(IdsOf(std::vector<TBeanPtr>{entry, entry->kpo.Ptr(), entry->part_nr.Ptr(), communal, entry->car}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    // Id 0 is what the batch bean holds after the reset, so this search would find it if the cache
    // had taken the bean in before the save was complete. The list as a whole has to be empty too.
    EXPECT_FALSE(BeanWithId(CachedList<TPartNr>(clkPartNrs), 0));
    EXPECT_TRUE(CachedList<TPartNr>(clkPartNrs).empty());

    // The same beans are stored again with nothing but the comment changed. One entry row and one
    // communal row show that the retry inserted them, and inserted them once.
    entry->car->comment = S("dobry");
    Dao().StoreKeoElement(entry);
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"id\"=%1").arg(entry->Id)), 1);
    EXPECT_EQ(Count(QStringLiteral("communal_element"), QStringLiteral("\"keo_element_id\"=%1").arg(entry->Id)), 1);
}

// Runs once for each processing method: method 1 gives the products type 4 and method 0 gives them
// type 3. The product read from the database and the one added to the list must end with the same
// type and the same batch, although the added one started without either.
TEST_F(KeoEntries, ProducedEntriesFollowTheProcessingMethodAndKeepWhatTheyHold)
{
    const int keo = KeoRow();
    const int contrahent = ContrahentRow();
    for (const auto &[methodType, producedType] : {std::pair{1, 4}, std::pair{0, 3}}) {
        // Each round gets a batch of its own. The products of an entry are found through the
        // batch, so a shared one would bring the rows of the first round into the second.
        const int part = Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\", \"department_id\", "
                                               "\"period_id\") VALUES ({id}, 'B', %1, %2)")
                                    .arg(DepartmentId)
                                    .arg(PeriodId()));
        const int processing = EntryRow(keo, 4, QStringLiteral("2024-05-10 12:00:00"), 0,
                                        QStringLiteral(", \"part_nr_id\""), QStringLiteral(", %1").arg(part));
        const int stored = EntryRow(keo, 1, QStringLiteral("2024-05-11 12:00:00"), 0,
                                    QStringLiteral(", \"part_nr_id\", \"contrahent_id\", \"comment\""),
                                    QStringLiteral(", %1, %2, 'uwaga'").arg(part).arg(contrahent));
        // Loading the processing entry also brings in the products of its batch; the assertion
        // pins that list down before a new product joins it.
        auto entry = Loaded(processing);
        ASSERT_EQ(IdsOf(entry->produced_entries), std::vector<int>{stored});
        entry->method_type = methodType;
        entry->produced_entries.push_back(NewEntry(Card(keo), 1));

        Dao().StoreKeoElement(entry);

        for (const auto &produced : entry->produced_entries)
            EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"produced_type\" || '|' || \"part_nr_id\" FROM "
                                                   "\"keo_element\" WHERE \"id\"=%1")
                                        .arg(produced->Id)),
                      QStringLiteral("%1|%2").arg(producedType).arg(part))
                << methodType;
        // The entry read as a produced one lacked its contractor and comment: they stay.
        EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"contrahent_id\" || '|' || \"comment\" FROM \"keo_element\" "
                                               "WHERE \"id\"=%1")
                                    .arg(stored)),
                  QStringLiteral("%1|uwaga").arg(contrahent));
    }
}

// The bean changes connected, connected_type and moved_to, and the row still keeps -1, 1 and the
// old id, because these are written at the insert and not by an update. received_mass does change
// to 2, which proves that the update ran, and received_card, which the test leaves alone, keeps
// its X.
TEST_F(KeoEntries, AnUpdateKeepsTheColumnsFixedAtTheInsertAndRefusesAnEntryReadForTheListOnly)
{
    const int keo = KeoRow();
    const int moved = EntryRow(keo, 2);
    const int id = EntryRow(keo, 15, QStringLiteral("2024-05-10 12:00:00"), 0,
                            QStringLiteral(", \"connected\", \"moved_to_id\", \"received_card\""),
                            QStringLiteral(", -1, %1, 'X'").arg(moved));
    // The row helper writes connected_type as 0, so the linked state is completed here.
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"connected_type\"=1 WHERE \"id\"=%1").arg(id));
    auto entry = Loaded(id);
    entry->connected = false;
    entry->connected_type = 0;
    entry->moved_to = nullptr;
    entry->received_mass = 2;
    Dao().StoreKeoElement(entry);
    // The time stamp cannot be predicted, so CASE reduces it to set or nil. The mass has trailing
    // zeros because the database, not the program, turns the number into text here.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"connected\" || '|' || \"connected_type\" || '|' || "
                                           "\"moved_to_id\" || '|' || \"received_mass\" || '|' || \"received_card\" || "
                                           "'|' || CASE WHEN \"modified_at\" IS NULL THEN 'nil' ELSE 'set' END FROM "
                                           "\"keo_element\" WHERE \"id\"=%1")
                                .arg(id)),
              QStringLiteral("-1|1|%1|2.000000000000000|X|set").arg(moved));

    // An entry of the card's list holds only what the list shows.
    auto card = Card(keo);
    Dao().LoadKeoCardContent(card, true);
    // Both entries have the same date, so the id decides their order and back() is the later one,
    // whose received_card is filled.
    ASSERT_EQ(card->entries.size(), 2u);
    // The save has to refuse this bean instead of writing it: columns that the list does not read
    // would be overwritten with the bean's unfilled members, and the X would be lost.
    const QString error = ErrorOf([&] { Dao().StoreKeoElement(card->entries.back()); });
    EXPECT_TRUE(error.contains(QStringLiteral("nie został wczytany w całości"))) << error.toStdString();
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"received_card\" FROM \"keo_element\" WHERE \"id\"=%1").arg(id)),
              QStringLiteral("X"));
}

// An entry is deleted through the same store call, with Deleted set on the bean. Its row stays
// with the flag at -1, the sorting row that names it in produced_id is removed from the table, and
// its weighing loses company, action and link. The second entry and its weighing show that nothing
// beyond the one id is touched.
TEST_F(KeoEntries, DeletingAnEntryFreesItsWeighingsAndItsSortingRow)
{
    const int keo = KeoRow();
    const int id = EntryRow(keo, 2);
    const int other = EntryRow(keo, 2);
    const int weighing = WeighingRow("keo_element_id", id);
    const int otherWeighing = WeighingRow("keo_element_id", other);
    const int sorting = Insert(QStringLiteral("INSERT INTO \"communal_sorting\" (\"id\", \"produced_id\", \"mass\", "
                                              "\"deleted\") VALUES ({id}, %1, 1, 0)")
                                   .arg(id));
    auto entry = Loaded(id);
    // The load finds the sorting row through its produced_id and fills this member. The assertion
    // makes sure that the removal below has something to remove.
    ASSERT_TRUE(entry->produced_from_sorting);
    entry->Deleted = true;

    Dao().StoreKeoElement(entry);

    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(id)), -1);
    EXPECT_EQ(Weighing(weighing), QStringLiteral("-|0|-|-|-"));
    EXPECT_EQ(Weighing(otherWeighing), QStringLiteral("%1|1|-|-|%2").arg(CompanyId).arg(other));
    EXPECT_EQ(Count(QStringLiteral("communal_sorting"), QStringLiteral("\"id\"=%1").arg(sorting)), 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(other)), 0);
}

// Each case gets a new card with a plain received entry beside the one under test, so a single
// blocking entry has to be enough for a refusal. Types 17 and 6 block by their kind, type 1 blocks
// with a batch but not without one, and type 2 blocks when it is linked. A deleted vehicle does
// not count.
TEST_F(KeoEntries, CardDeletability)
{
    const QString refusal = S("Nie można usunąć karty, na której istnieją wpisy z formularza przyjęcia metali, \r\n"
                              "załącznika nr 7, wytworzone w procesie przetwarzania odpady, \r\n"
                              "przetworzone odpady komunalne lub dane pojazdu ze stacji demontażu.");
    const int part = Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\") VALUES ({id}, 'B')"));
    struct TCase
    {
        const char *name;
        int type;
        int deleted;
        QString columns, values;
        bool deletable;
    };
    const TCase cases[] = {
        {"unlinked received", 2, 0, {}, {}, true},
        {"unlinked given", 7, 0, {}, {}, true},
        {"vehicle", 17, 0, {}, {}, false},
        {"deleted vehicle", 17, -1, {}, {}, true},
        {"metal form", 6, 0, {}, {}, false},
        {"produced in a batch", 1, 0, QStringLiteral(", \"part_nr_id\""), QStringLiteral(", %1").arg(part), false},
        {"produced", 1, 0, {}, {}, true},
        {"linked", 2, 0, QStringLiteral(", \"connected\""), QStringLiteral(", -1"), false},
    };
    for (const TCase &c : cases) {
        const int keo = KeoRow();
        EntryRow(keo, 2);
        EntryRow(keo, c.type, QStringLiteral("2024-05-10 12:00:00"), c.deleted, c.columns, c.values);
        // A card that may be deleted gives an empty text, the others the full message; the name of
        // the case is printed on a mismatch.
        EXPECT_EQ(Dao().CheckKeoDeletable(*Card(keo)), c.deletable ? QString() : refusal) << c.name;
    }
    const auto card = Card(KeoRow());
    Dao().DeleteKeo(*card);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo\" WHERE \"id\"=%1").arg(card->Id)), -1);
}

// Full and partial load differ in the children. Both read the entry's own row with its reference
// to another entry, and both mark the bean as loaded; the partial one leaves the three child lists
// empty. An entry loaded partially can therefore look as if it had no children, although its rows
// exist.
TEST_F(KeoEntries, FullAndPartialDetailLoad)
{
    const int keo = KeoRow();
    const int part = Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\") VALUES ({id}, 'B')"));
    const int moved = EntryRow(keo, 2);
    // The kind of the entry matters for car_battery: the stored -1 reads as true for type 14, and
    // as false once the same row is turned into type 7 at the end.
    const int id = EntryRow(keo, 14, QStringLiteral("2024-05-10 12:00:00"), 0,
                            QStringLiteral(", \"part_nr_id\", \"moved_to_id\", \"car_battery\", \"comment\""),
                            QStringLiteral(", %1, %2, -1, 'opis'").arg(part).arg(moved));
    const int produced = EntryRow(keo, 1, QStringLiteral("2024-05-12 12:00:00"), 0, QStringLiteral(", \"part_nr_id\""),
                                  QStringLiteral(", %1").arg(part));
    // A deleted product of the same batch, which must not appear in the list of products.
    EntryRow(keo, 1, QStringLiteral("2024-05-12 12:00:00"), -1, QStringLiteral(", \"part_nr_id\""),
             QStringLiteral(", %1").arg(part));
    Insert(QStringLiteral("INSERT INTO \"communal_element\" (\"id\", \"keo_element_id\", \"mass\", \"method_type\", "
                          "\"deleted\") VALUES ({id}, %1, 2, 1, 0)")
               .arg(id));
    Insert(QStringLiteral("INSERT INTO \"zseie_element\" (\"id\", \"keo_element_id\", \"mass\") VALUES ({id}, %1, 3)")
               .arg(id));

    const auto full = Loaded(id, true);
    EXPECT_TRUE(full->Loaded);
    EXPECT_EQ(full->comment, QStringLiteral("opis"));
    EXPECT_TRUE(full->car_battery);
    ASSERT_TRUE(full->moved_to);
    EXPECT_EQ(full->moved_to->Id, moved);
    EXPECT_EQ(IdsOf(full->produced_entries), std::vector<int>{produced});
    // The product counts as loaded as well, and so it can be stored again together with the entry
    // that lists it.
    EXPECT_TRUE(full->produced_entries.front()->Loaded);
    ASSERT_EQ(full->communal_elements.size(), 1u);
    EXPECT_EQ(full->communal_elements.front()->method_type, 1);
    EXPECT_EQ(full->communal_elements.front()->keo_element, full);
    ASSERT_EQ(full->zseie_elements.size(), 1u);
    EXPECT_EQ(full->zseie_elements.front()->mass, 3);

    const auto partial = Loaded(id, false);
    EXPECT_TRUE(partial->Loaded);
    EXPECT_EQ(partial->comment, QStringLiteral("opis"));
    // The row's own links stay, so saving the entry keeps them.
    ASSERT_TRUE(partial->moved_to);
    EXPECT_EQ(partial->moved_to->Id, moved);
    EXPECT_TRUE(partial->produced_entries.empty());
    EXPECT_TRUE(partial->communal_elements.empty());
    EXPECT_TRUE(partial->zseie_elements.empty());

    // The same battery column on another kind reads as no battery.
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"type\"=7 WHERE \"id\"=%1").arg(id));
    EXPECT_FALSE(Loaded(id)->car_battery);
}

// Each of the four sources of the activity flags holds a different pattern, so the flags that come
// back tell which source was used. A mix of two sources would match none of the expected texts.
TEST_F(KeoEntries, ActivityModesByYear)
{
    const auto year2019 = Period("2019");
    ASSERT_TRUE(year2019);
    const int wastecode = WasteCodeId();
    const int decision = Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\", \"department_id\", \"produce\", "
                                               "\"collect\", \"recycle\", \"dispose\", \"community\", \"deleted\") "
                                               "VALUES ({id}, %1, -1, 0, 0, -1, 0, 0)")
                                    .arg(DepartmentId));
    // The decision names a department but no period; this row ties it to 2019.
    db.Execute(QStringLiteral("INSERT INTO \"decision_to_period\" (\"decision_id\", \"period_id\") VALUES (%1, %2)")
                   .arg(decision)
                   .arg(year2019->Id));
    // recycled_count is a number and not a flag, and 1 is enough to make recycle true. Collect and
    // recycle are set here, while the decision itself has produce and dispose, so the two levels
    // of a permit cannot be taken for each other.
    Insert(QStringLiteral("INSERT INTO \"decision_element\" (\"id\", \"decision_id\", \"wastecode_id\", \"pgo\", "
                          "\"produced_count\", \"collect\", \"recycled_count\", \"disposed_count\", \"community\", "
                          "\"deleted\") VALUES ({id}, %1, %2, 0, 0, -1, 1, 0, 0, 0)")
               .arg(decision)
               .arg(wastecode));
    const int keo = KeoRow(year2019->Id, 0, wastecode);
    // The card helper sets none of the activity columns, so community is the one flag that the
    // card's own columns give.
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"community\"=-1 WHERE \"id\"=%1").arg(keo));
    // The communal element with method_type 1, inserted next, makes this entry count as a
    // disposal; the type 9 entry after it counts as collecting. Together they give 01010.
    const int processed = EntryRow(keo, 16);
    Insert(QStringLiteral("INSERT INTO \"communal_element\" (\"id\", \"keo_element_id\", \"method_type\", "
                          "\"deleted\") VALUES ({id}, %1, 1, 0)")
               .arg(processed));
    EntryRow(keo, 9);

    // produce, collect, recycle, dispose, community
    struct TCase
    {
        const char *year;
        int setting, used;
        const char *flags;
    };
    const TCase cases[] = {
        {"2019", 0, 0, "10010"}, // the department's permits of the year
        {"2019", 1, 1, "01100"}, // the permit elements of the card's waste code
        {"2019", 2, 2, "01010"}, // the entries: a receipt, a communal disposal
        {"2019", 3, 3, "00001"}, // the card's own columns
        {"2024", 0, 3, "00001"}, // from 2020 on the card's columns, whatever the setting
    };
    // The year that decides the mode is that of the working context, while the card stays in 2019
    // in every case. The last case therefore asks for mode 0 with the very same card and gets 3.
    for (const TCase &c : cases) {
        Dao().SetKeoActivityMode(c.setting);
        Context().CurrentPeriod = Period(c.year);
        auto card = Card(keo);
        card->period = year2019;
        card->wastecode = std::make_shared<TWasteCode>();
        card->wastecode->Id = wastecode;
        // The second argument leaves the entries out of the bean. Mode 2 still gives the right
        // flags, so it has to look at the entries in the database and not in card->entries.
        Dao().LoadKeoCardContent(card, false);
        const QString flags = QString::number(card->produce) + QString::number(card->collect) +
                              QString::number(card->recycle) + QString::number(card->dispose) +
                              QString::number(card->community);
        EXPECT_EQ(card->activity_mode, c.used) << c.year << " " << c.setting;
        EXPECT_EQ(flags, QLatin1String(c.flags)) << c.year << " " << c.setting;
        EXPECT_TRUE(card->entries.empty());
    }
}

// Most masses are different powers of two, so a sum shows which entries went into it, and the four
// of 100 belong to entries that must stay out. The linked type 3 entry counts twice, as received
// and as managed. Received is 16 + 0.5 + 32 + 2 = 50.5, managed is 32 + 64 = 96, and given is 128
// + 0.25 + 1 = 129.25.
TEST_F(KeoEntries, BalanceMassesWithTheDateBound)
{
    const int keo = KeoRow();
    // masses holds seven values in the order of the columns named below: the produced type, five
    // masses and the connected flag.
    const auto entry = [&](int type, const QString &date, const QString &masses, int deleted = 0) {
        EntryRow(keo, type, date, deleted,
                 QStringLiteral(", \"produced_type\", \"produced_mass\", \"community_mass\", \"received_mass\", "
                                "\"manage_mass\", \"given_mass\", \"connected\""),
                 QStringLiteral(", ") + masses);
    };
    entry(1, QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("1, 1, 0, 0, 0, 0, 0"));
    entry(1, QStringLiteral("2024-03-31 18:30:00"), QStringLiteral("4, 2, 0, 0, 0, 0, 0"));       // the last day, late
    entry(1, QStringLiteral("2024-03-15 10:00:00"), QStringLiteral("0, 100, 0, 0, 0, 0, 0"), -1); // deleted
    entry(1, QStringLiteral("2024-04-01 00:00:00"), QStringLiteral("1, 100, 0, 0, 0, 0, 0"));     // after
    entry(1, QStringLiteral("2024-02-29 23:59:00"), QStringLiteral("1, 100, 0, 0, 0, 0, 0"));     // before
    entry(10, QStringLiteral("2024-03-10 10:00:00"), QStringLiteral("0, 0, 8, 0, 0, 0, 0"));
    entry(2, QStringLiteral("2024-03-10 10:00:00"), QStringLiteral("0, 0, 0, 16, 0.5, 0, 0"));
    entry(3, QStringLiteral("2024-03-10 10:00:00"), QStringLiteral("0, 0, 0, 0, 32, 0, -1")); // linked to a card
    entry(4, QStringLiteral("2024-03-10 10:00:00"), QStringLiteral("0, 0, 0, 0, 64, 0, 0"));
    entry(7, QStringLiteral("2024-03-10 10:00:00"), QStringLiteral("0, 0, 0, 0, 0.25, 128, 0"));
    // A linked entry needs connected_type besides connected, and the row helper has written 0
    // there.
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"connected_type\"=1 WHERE \"type\"=3"));
    // Masses an older program left empty (NULL) count as 0 beside the other.
    EntryRow(keo, 9, QStringLiteral("2024-03-11 10:00:00"), 0, S(R"(, "received_mass")"), S(", 2"));
    EntryRow(keo, 8, QStringLiteral("2024-03-11 10:00:00"), 0, S(R"(, "given_mass")"), S(", 1"));

    TKeoBilansData data;
    // Both bounds are whole days. 31 March takes in the entry of 18:30, while midnight on 1 April
    // is already outside and 23:59 on 29 February still lies before.
    Dao().GetKeoBilansData(*Card(keo), QDate(2024, 3, 1), QDate(2024, 3, 31), data);

    // Entries of type 1 are split by produced_type: type 1 goes to produced_mass and type 4 to
    // produced_other_mass.
    EXPECT_EQ(data.produced_mass, 1);
    EXPECT_EQ(data.produced_other_mass, 2);
    EXPECT_EQ(data.community_mass, 8);
    EXPECT_EQ(data.received_mass, 16.5 + 32 + 2);
    EXPECT_EQ(data.managed_mass, 32 + 64);
    EXPECT_EQ(data.given_mass, 128.25 + 1);
    EXPECT_EQ(data.other_mass, 0);
    // Produced, community and received masses count up, managed and given masses count down: 61.5
    // - 225.25 = -163.75. The linked 32 is on both sides and cancels out.
    EXPECT_EQ(data.Balance(), 1 + 2 + 8 + 50.5 - 96 - 129.25);
}

// Four waste codes stand for four situations: no card in the new year, a live one, a deleted one,
// and a card already deleted in the old year. For KEO cards the first alone is carried over, since
// a deleted card of the new year still counts as being there.
TEST_F(KeoEntries, CarryOver)
{
    const auto year2023 = Period("2023");
    ASSERT_TRUE(year2023);
    const int oldPeriod = year2023->Id;
    // Gives the next id above n. Ids of the dictionary may have gaps, so adding one to the last id
    // would not be enough.
    const auto wastecodes = [&](int n) {
        return int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\" WHERE \"id\" > %1").arg(n)));
    };
    const int code1 = WasteCodeId(), code2 = wastecodes(code1), code3 = wastecodes(code2), code4 = wastecodes(code3);
    const int missing = KeoRow(oldPeriod, 0, code1);
    const int present = KeoRow(oldPeriod, 0, code2);
    KeoRow(PeriodId(), 0, code2);
    const int deletedInNew = KeoRow(oldPeriod, 0, code3);
    KeoRow(PeriodId(), -1, code3);
    KeoRow(oldPeriod, -1, code4); // deleted in the old year: not carried
    // One activity flag is set so that the result can show that the activity columns are read
    // along with the card.
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"collect\"=-1 WHERE \"id\"=%1").arg(missing));

    TKeoList cards;
    Dao().GetKeoCardsToCarryOver(*Context().CurrentDepartment, *year2023, *Context().CurrentPeriod, false, 0, cards);
    EXPECT_EQ(IdsOf(cards), std::vector<int>{missing});
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards.front()->collect);
    EXPECT_FALSE(cards.front()->produce);
    EXPECT_EQ(cards.front()->number, QStringLiteral("K/%1").arg(missing));
    (void)present;
    (void)deletedInNew;

    // The KEZSEiE twin lets a deleted card of the new year through.
    const auto kezseie = [&](int period, int code, int deleted) {
        return Insert(QStringLiteral("INSERT INTO \"kezseie\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"deleted\") VALUES ({id}, 'Z/{id}', %1, %2, %3, %4)")
                          .arg(DepartmentId)
                          .arg(period)
                          .arg(code)
                          .arg(deleted));
    };
    const int zMissing = kezseie(oldPeriod, code1, 0);
    kezseie(oldPeriod, code2, 0);
    kezseie(PeriodId(), code2, 0);
    const int zDeletedInNew = kezseie(oldPeriod, code3, 0);
    kezseie(PeriodId(), code3, -1);
    TKezseieList twins;
    Dao().GetKezseieCardsToCarryOver(*Context().CurrentDepartment, *year2023, *Context().CurrentPeriod, twins);
    std::vector<int> ids = IdsOf(twins);
    // The order of these cards is not tested, so the ids are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{zMissing, zDeletedInNew}));
}

// Partial transfers belong to a monthly card. Saving the card with monthly switched off leaves
// none of them in the table or in the bean, and a weighing that hung on one is released. A
// weighing on the card itself keeps its company and link through that save and is let go when the
// card is deleted.
TEST_F(KeoEntries, NonMonthlyCardSaveDeletesPartialTransfersAndFreesTheirWeighings)
{
    auto card = std::make_shared<TKpo>();
    card->department = Context().CurrentDepartment;
    card->period = Context().CurrentPeriod;
    card->monthly = true;
    for (int i = 0; i < 2; ++i) {
        auto element = std::make_shared<TKpoElement>();
        element->mass = i + 1;
        card->elements.push_back(element);
    }
    // A temporary id of a new card in a list is a card still to be inserted.
    card->Id = -2;
    Dao().SaveKpo(card);
    ASSERT_GT(card->Id, 0);
    ASSERT_EQ(Count(QStringLiteral("kpo_element"), QStringLiteral("\"kpo_id\"=%1").arg(card->Id)), 2);
    const int weighing = WeighingRow("kpo_element_id", card->elements.front()->Id);
    const int cardWeighing = WeighingRow("kpo_id", card->Id);

    card->monthly = false;
    Dao().SaveKpo(card);

    EXPECT_EQ(Count(QStringLiteral("kpo_element"), QStringLiteral("\"kpo_id\"=%1").arg(card->Id)), 0);
    EXPECT_TRUE(card->elements.empty());
    EXPECT_EQ(Weighing(weighing), QStringLiteral("-|0|-|-|-"));
    EXPECT_EQ(Weighing(cardWeighing), QStringLiteral("%1|1|%2|-|-").arg(CompanyId).arg(card->Id));

    // The deletion takes an id, not a bean. It releases the card's weighing and flags the card,
    // whose row stays.
    Dao().DeleteKpo(card->Id);
    EXPECT_EQ(Weighing(cardWeighing), QStringLiteral("-|0|-|-|-"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"kpo\" WHERE \"id\"=%1").arg(card->Id)), -1);
}

// Saves a card with a carrier and a partial transfer and reads it into a new bean. Carriers and
// their vehicle numbers are two lists filled in step, so a number belongs to the carrier at the
// same position and the two have to be changed together.
TEST_F(KeoEntries, TransferCardReadsBackWithCarriersAndPartialTransfers)
{
    const int carrier = ContrahentRow();
    auto card = std::make_shared<TKpo>();
    card->department = Context().CurrentDepartment;
    card->period = Context().CurrentPeriod;
    card->number = S("KPO/7");
    card->date = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
    card->transport_type = 2;
    card->monthly = true;
    card->month = S("czerwiec");
    card->carriers.push_back(std::make_shared<TContrahent>());
    card->carriers.back()->Id = carrier;
    card->carrier_car_numbers.push_back(S("WX 1234"));
    auto element = std::make_shared<TKpoElement>();
    element->mass = 0.5;
    element->date = QDateTime(QDate(2024, 6, 2), QTime(8, 0));
    card->elements.push_back(element);
    Dao().SaveKpo(card);
    Dao().SaveKpo(card); // the carriers are written again, not twice
    EXPECT_EQ(Count(QStringLiteral("contrah_to_kpo"), QStringLiteral("\"kpo_id\"=%1").arg(card->Id)), 1);

    auto read = std::make_shared<TKpo>();
    read->Id = card->Id;
    Dao().GetKpo(read);
    EXPECT_EQ(read->number, QStringLiteral("KPO/7"));
    EXPECT_EQ(read->month, S("czerwiec"));
    EXPECT_EQ(IdsOf(read->carriers), std::vector<int>{carrier});
    EXPECT_EQ(read->carrier_car_numbers, std::vector<QString>{QStringLiteral("WX 1234")});
    ASSERT_EQ(IdsOf(read->elements), std::vector<int>{element->Id});
    EXPECT_EQ(read->elements.front()->mass, 0.5);
    EXPECT_EQ(read->elements.front()->kpo, read);

    TKpoList list;
    Dao().GetKpoList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_EQ(IdsOf(list), std::vector<int>{card->Id});
    Dao().SetKpoCommitted(list, true);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"commited\" FROM \"kpo\" WHERE \"id\"=%1").arg(card->Id)), -1);
}

TEST_F(KeoEntries, AListedCardNamesItsContractorSoItsReadinessToPrintShows)
{
    // A card of the list is not read whole: whether it may be printed still
    // depends on its contractor, which outside transport needs too.
    const int contrahent = ContrahentRow();
    // day is just the last digit of the date, so it has to stay between 1 and 9. named decides
    // whether the row refers to the contractor or holds NULL.
    const auto card = [&](int transport, bool named, int day) {
        return Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"department_id\", \"period_id\", \"kpo_type\", "
                                     "\"kpo_origin\", \"transport_type\", \"contrahent_id\", \"date\", \"deleted\") "
                                     "VALUES ({id}, %1, %2, 0, 0, %3, %4, '2024-04-0%5', 0)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(transport)
                          .arg(named ? QString::number(contrahent) : QStringLiteral("NULL"))
                          .arg(day));
    };
    const int own = card(0, true, 1), contractors = card(1, true, 2), nobody = card(0, false, 3);
    TKpoList list;
    Dao().GetKpoList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    ASSERT_EQ(IdsOf(list), (std::vector<int>{own, contractors, nobody}));
    EXPECT_TRUE(list[0]->ReadyForPrint());
    EXPECT_TRUE(list[1]->ReadyForPrint());
    EXPECT_FALSE(list[2]->ReadyForPrint());
    ASSERT_TRUE(list[0]->contrahent);
    EXPECT_EQ(list[0]->contrahent->Id, contrahent);
    EXPECT_EQ(list[0]->contrahent, list[1]->contrahent) << "one bean for the contractor of a read";

    // The contractor taken off: the list read again says so.
    db.Execute(QStringLiteral("UPDATE \"kpo\" SET \"contrahent_id\"=NULL WHERE \"id\"=%1").arg(own));
    // The same list is filled again, so a contractor left over from the first read would show up
    // in the two checks that follow.
    Dao().GetKpoList(*Context().CurrentDepartment, *Context().CurrentPeriod, list);
    EXPECT_FALSE(list[0]->contrahent);
    EXPECT_FALSE(list[0]->ReadyForPrint());
}

// The origin of a transfer card decides which of five tables holds its entries, and the call gives
// those rows another parent card. All five tables are emptied and filled again for each origin, so
// a row moved in the round before cannot be counted, and the four tables not meant must show no
// change.
TEST_F(KeoEntries, MovingTransferCardEntriesGoesToTheTableOfTheCardsOrigin)
{
    const int kpo = Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"deleted\") VALUES ({id}, 0)"));
    const int otherKpo = Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"deleted\") VALUES ({id}, 0)"));
    struct TTable
    {
        const char *table, *card;
    };
    const TTable tables[] = {{"keo_element", "keo_id"},
                             {"kekos_element", "kekos_id"},
                             {"kezseie_collected", "kezseie_id"},
                             {"kezseie_managed", "kezseie_id"},
                             {"kep_managed", "kep_id"}};
    // Rows of each table: one of the card (a deleted one too for the register), one of another card.
    const auto fill = [&] {
        for (const TTable &t : tables) {
            db.Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t.table)));
            // Two rows hang on the card, one of them deleted, and a third hangs on another card.
            // The move takes the deleted row along, so 2 rows are expected and not 1; the third
            // row would make it 3 if the filter on the card were missing.
            for (const auto &[card, deleted] : {std::pair{kpo, 0}, std::pair{kpo, -1}, std::pair{otherKpo, 0}})
                Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"kpo_id\", \"deleted\"%2) VALUES ({id}, %3, %4%5)")
                           .arg(QLatin1String(t.table), QLatin1String(t.table) == QLatin1String("keo_element")
                                                            ? QStringLiteral(", \"connected_type\"")
                                                            : QString())
                           .arg(card)
                           .arg(deleted)
                           .arg(QLatin1String(t.table) == QLatin1String("keo_element") ? QStringLiteral(", 0")
                                                                                       : QString()));
        }
    };
    const std::pair<int, const char *> origins[] = {
        {0, "keo_element"},        {5, "keo_element"},      {13, "keo_element"},
        {15, "keo_element"},       {8, "kekos_element"},    {9, "kezseie_collected"},
        {10, "kezseie_collected"}, {11, "kezseie_managed"}, {12, "kep_managed"},
    };
    for (const auto &[origin, expected] : origins) {
        fill();
        TKpo card;
        card.Id = kpo;
        card.kpo_origin = origin;
        // No card 777 is created. The number only marks the rows that were moved, and it is looked
        // for in the parent column that each table has.
        Dao().MoveKpoEntriesToCard(card, 777);
        for (const TTable &t : tables) {
            const bool moved = QLatin1String(t.table) == QLatin1String(expected);
            EXPECT_EQ(Count(QLatin1String(t.table), QStringLiteral("\"%1\"=777").arg(QLatin1String(t.card))),
                      moved ? 2 : 0)
                << origin << " " << t.table;
        }
    }
}

// A batch is free when no other live entry uses it. The entry asked about does not count against
// itself, a deleted user does not count either, and an entry without a batch is free as well. The
// second half deletes or unlinks entries by what they refer to, without loading them.
TEST_F(KeoEntries, FlagDeletesByLinkAndPartNumberQueries)
{
    const int keo = KeoRow();
    const int target = EntryRow(keo, 15);
    const int part = Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\") VALUES ({id}, 'B')"));
    const int movedIn = EntryRow(keo, 14, QStringLiteral("2024-05-10 12:00:00"), 0, QStringLiteral(", \"moved_to_id\""),
                                 QStringLiteral(", %1").arg(target));
    const int inBatch = EntryRow(keo, 1, QStringLiteral("2024-05-10 12:00:00"), 0, QStringLiteral(", \"part_nr_id\""),
                                 QStringLiteral(", %1").arg(part));
    const int assigned =
        EntryRow(keo, 2, QStringLiteral("2024-05-10 12:00:00"), 0, QStringLiteral(", \"cfsg_processing_element_id\""),
                 QStringLiteral(", %1").arg(target));

    auto batchEntry = Loaded(inBatch);
    EXPECT_TRUE(Dao().IsPartNrFree(*batchEntry)); // only itself uses it
    const int deletedUser = EntryRow(keo, 1, QStringLiteral("2024-05-10 12:00:00"), -1,
                                     QStringLiteral(", \"part_nr_id\""), QStringLiteral(", %1").arg(part));
    EXPECT_TRUE(Dao().IsPartNrFree(*batchEntry));
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"deleted\"=0 WHERE \"id\"=%1").arg(deletedUser));
    EXPECT_FALSE(Dao().IsPartNrFree(*batchEntry));
    EXPECT_TRUE(Dao().IsPartNrFree(*NewEntry(Card(keo), 1)));

    // The number is that of the card whose entry was moved to the target. Both entries are on one
    // card here, so the result is K/ with that card's id.
    EXPECT_EQ(Dao().GetMovedFromKeoNumber(*Loaded(target)), QStringLiteral("K/%1").arg(keo));
    Dao().DeleteKeoElementsMovedTo(target);
    Dao().DeleteKeoElementsOfPartNr(part);
    Dao().ClearCfsgProcessingLinks(target);
    // Three rows are expected: movedIn through its link to the target, and inBatch and deletedUser
    // through the batch, the latter because it was made live again above. The condition on
    // modified_at shows that these deletions stamp the row too. assigned is not among them, since
    // it only loses its link.
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"deleted\"=-1 AND \"modified_at\" IS NOT NULL")),
              3);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"keo_element\" WHERE \"id\"=%1").arg(movedIn)), -1);
    // COUNT of a column skips NULL, so 0 for this one row means that the link is NULL.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(\"cfsg_processing_element_id\") FROM \"keo_element\" WHERE "
                                       "\"id\"=%1")
                            .arg(assigned)),
              0);
}

// Entries dated on the days of the clock changes, in a zone that has them:
// the card's list and the editor's load give each date as local time always
// gave it (the instant and the offset), and the list keeps the order of
// those instants, then of the ids. The hour that comes twice is either of
// its two instants: the C library resolves it by the conversion before it,
// so only its clock time is fixed.
TEST_F(KeoEntries, DatesOnTheDaysOfTheClockChanges)
{
    // The zone has to be in place before the first date is built, because a local QDateTime gets
    // its offset from UTC from it.
    const TTimeZoneGuard zone("Europe/Warsaw");
    const int keo = KeoRow();
    // Stored out of order; 02:30 on 31 March does not exist on the clock and
    // 02:30 on 27 October comes twice.
    const char *const stamps[] = {
        "2024-10-27 03:00:00", "2024-03-31 03:30:00", "2024-10-27 02:30:00",
        "2024-03-31 01:59:59", "2024-03-31 02:30:00", "2024-10-27 01:30:00",
        "2024-03-30 23:00:00", "2024-10-26 23:59:59", "2024-03-31 01:59:59",
    };
    const QDate twiceDay(2024, 10, 27);
    const QTime twiceTime(2, 30);
    struct Stored
    {
        int id;
        QDateTime date;
    };
    std::vector<Stored> stored;
    // Each stamp is stored as text and also turned into a QDateTime to compare with. The assertion
    // builds the same date a second time from its day and time, so the expected values do not
    // depend on one way of parsing.
    for (const char *stamp : stamps) {
        const QString text = QString::fromLatin1(stamp);
        stored.push_back({EntryRow(keo, 2, text), QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        ASSERT_EQ(stored.back().date, QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                                                QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"))));
    }
    // The zone is live: winter and summer time on either side of each change.
    EXPECT_EQ(stored[3].date.offsetFromUtc(), 3600);
    // Warsaw is 3600 seconds ahead of UTC in winter and 7200 in summer. Index 3 lies just before
    // the March change and index 1 after it; index 5 lies before the October change and index 0
    // after it. If the zone were not in effect, the checks further down could pass without testing
    // a change at all.
    EXPECT_EQ(stored[1].date.offsetFromUtc(), 7200);
    EXPECT_EQ(stored[5].date.offsetFromUtc(), 7200);
    EXPECT_EQ(stored[0].date.offsetFromUtc(), 3600);

    std::vector<Stored> expected = stored;
    // Repeats the order that the list should have: a date that is not valid comes first, then the
    // instants follow, and equal instants are settled by id. The two rows of 01:59:59 on 31 March
    // share one instant, so the one stored earlier has to lead.
    std::stable_sort(expected.begin(), expected.end(), [](const Stored &a, const Stored &b) {
        if (a.date != b.date)
            return !a.date.isValid() || (b.date.isValid() && a.date < b.date);
        return a.id < b.id;
    });
    auto card = Card(keo);
    Dao().LoadKeoCardContent(card, true);
    ASSERT_EQ(card->entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TKeoElement &listed = *card->entries[i];
        EXPECT_EQ(listed.Id, expected[i].id);
        const QDateTime &want = expected[i].date;
        // Compares one date in one of three ways. For the hour that comes twice the day and the
        // clock time have to match; for other valid dates the instant and the offset as well; for
        // one that is not valid it is enough that the date read is not valid either.
        const auto same = [&](const QDateTime &got) {
            EXPECT_EQ(got.isValid(), want.isValid());
            EXPECT_EQ(got.timeSpec(), Qt::LocalTime);
            if (want.isValid() && want.date() == twiceDay && want.time() == twiceTime) {
                EXPECT_EQ(got.time(), want.time());
                EXPECT_EQ(got.date(), want.date());
            } else if (want.isValid()) {
                EXPECT_EQ(got, want);
                EXPECT_EQ(got.toMSecsSinceEpoch(), want.toMSecsSinceEpoch());
                EXPECT_EQ(got.offsetFromUtc(), want.offsetFromUtc());
                EXPECT_EQ(got.time(), want.time());
            }
        };
        // The list and the load of a single entry each read the date for themselves, so both are
        // compared with the same expected value.
        same(listed.date);
        same(Loaded(listed.Id)->date);
    }
}

// Where an entry has a transfer card, the list shows the card's values in place of its own:
// given_mass is 3.5 and not the stored 1, and the comment is that of the card. The entry without a
// transfer card keeps its mass of 2 and its own comment. Order is by date, so the entry inserted
// second comes first, and the deleted one is missing.
TEST_F(KeoEntries, CardListShowsTheValuesOfTheTransferCard)
{
    const int keo = KeoRow();
    const int kpo = Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\", \"mass\", \"month\", \"monthly\", "
                                          "\"comment\", \"deleted\") VALUES ({id}, 'KPO/9', 3.5, 'maj', -1, 'z karty', "
                                          "0)"));
    const int viaKpo = EntryRow(keo, 7, QStringLiteral("2024-05-02 00:00:00"), 0,
                                QStringLiteral(", \"kpo_id\", \"given_mass\", \"comment\""),
                                QStringLiteral(", %1, 1, 'z wpisu'").arg(kpo));
    const int own = EntryRow(keo, 2, QStringLiteral("2024-05-01 00:00:00"), 0,
                             QStringLiteral(", \"received_mass\", \"comment\""), QStringLiteral(", 2, 'własny'"));
    EntryRow(keo, 2, QStringLiteral("2024-04-01 00:00:00"), -1);

    auto card = Card(keo);
    Dao().LoadKeoCardContent(card, true);
    ASSERT_EQ(IdsOf(card->entries), (std::vector<int>{own, viaKpo}));
    const TKeoElement &fromKpo = *card->entries.back();
    EXPECT_EQ(fromKpo.given_mass, 3.5);
    EXPECT_EQ(fromKpo.given_card, QStringLiteral("KPO/9"));
    EXPECT_EQ(fromKpo.comment, QStringLiteral("z karty"));
    EXPECT_TRUE(fromKpo.monthly);
    // This bean now mixes values of two rows, so it must not count as loaded; a save of it would
    // write the transfer card's values into the entry.
    EXPECT_FALSE(fromKpo.Loaded);
    EXPECT_EQ(fromKpo.keo, card);
    EXPECT_EQ(card->entries.front()->received_mass, 2);
    EXPECT_EQ(card->entries.front()->comment, S("własny"));
}

// A card and the entries of its content hold each other only one way: a card
// dropped with its entries is freed, and an entry kept from it still has its
// card (the card itself while it lives, then a copy of it).
TEST_F(KeoEntries, ACardReadWithItsEntriesIsFreedWithThem)
{
    const int keo = KeoRow();
    const int first = EntryRow(keo, 2, QStringLiteral("2024-05-01 08:00:00"));
    const int second = EntryRow(keo, 7, QStringLiteral("2024-05-02 08:00:00"));
    // Each block reads a card of its own. The lambda must keep no reference to what it returns,
    // because one more owner would keep the card alive and spoil the checks.
    const auto read = [&] {
        auto card = Card(keo);
        card->number = S("K/1");
        Dao().LoadKeoCardContent(card, true);
        return card;
    };

    {
        // Nothing kept: the card read again, then an entry opened from its list.
        auto card = read();
        // A weak pointer watches the card without owning it, so expired() tells whether the last
        // owner is gone.
        const std::weak_ptr<TKeo> watched = card;
        Dao().LoadKeoCardContent(card, true);
        ASSERT_EQ(IdsOf(card->entries), (std::vector<int>{first, second}));
        EXPECT_EQ(card->entries.front()->keo, card);
        // Loading the entry in full must not turn its link to the card into an owning one. Card
        // and entry would then hold each other, and the reset below would free neither.
        Dao().LoadKeoElementDetails(card->entries.front(), true);
        EXPECT_EQ(card->entries.front()->keo, card);
        card.reset();
        EXPECT_TRUE(watched.expired());
    }

    {
        // An entry of the content kept: it gets a copy of the card.
        auto card = read();
        const std::weak_ptr<TKeo> watched = card;
        const TKeoElementPtr kept = card->entries.back();
        card.reset();
        EXPECT_TRUE(watched.expired());
        ASSERT_TRUE(kept->keo);
        EXPECT_EQ(kept->keo->Id, keo);
        EXPECT_EQ(kept->keo->number, S("K/1"));
        EXPECT_EQ(kept->keo->department, Context().CurrentDepartment);
        // The copy comes without entries, so an entry that is kept does not keep the rest of the
        // card's content alive with it.
        EXPECT_TRUE(kept->keo->entries.empty());
    }
    {
        // An entry of an earlier read kept: it holds the card itself.
        auto card = read();
        const std::weak_ptr<TKeo> watched = card;
        TKeoElementPtr kept = card->entries.back();
        // The second read puts new entries into the card. The kept one is no longer part of the
        // content, so it can own the card without forming a circle: the card outlives its own
        // pointer and goes when the entry goes.
        Dao().LoadKeoCardContent(card, true);
        ASSERT_EQ(IdsOf(card->entries), (std::vector<int>{first, second}));
        EXPECT_NE(card->entries.back(), kept);
        card.reset();
        ASSERT_FALSE(watched.expired());
        EXPECT_EQ(kept->keo, watched.lock());
        kept.reset();
        EXPECT_TRUE(watched.expired());
    }
}

// Each entry of the list takes the texts and masses of what it references
// (metal-scrap form, contractor, BDO entries, communes, the communal entry
// managing it) and nothing of its neighbours'; the rest stays its own.
TEST_F(KeoEntries, CardListTakesWhatEachEntryReferences)
{
    const int keo = KeoRow();
    const int contrahent = ContrahentRow();
    const int fpom = Insert(QStringLiteral("INSERT INTO \"fpom\" (\"id\", \"number\", \"comment\", \"contrahent_id\") "
                                           "VALUES ({id}, 'FP/1', 'z formularza', %1)")
                                .arg(contrahent));
    const auto bdoEntry = [this](const char *table, const char *bdoId, double mass, const char *number) {
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"bdo_id\", \"mass\", \"card_number\") VALUES "
                                     "({id}, '%2', %3, '%4')")
                          .arg(QLatin1StringView(table), QLatin1StringView(bdoId))
                          .arg(mass)
                          .arg(QLatin1StringView(number)));
    };
    // Communes are taken from the dictionary in the database. Kind 2 gets the ending (wiejska) in
    // the text of the list and kind 1 gets none, so the test needs one of each.
    const auto communeWithKind = [this](int kind) {
        return int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"kind\"=%1").arg(kind)));
    };
    const auto communeName = [this](int id) {
        return db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(id));
    };
    const int rural = communeWithKind(2), urban = communeWithKind(1);
    // Every row starts with the same values of its own: the comment, a given mass of 1, a received
    // mass of 2, the month and the monthly flag. A difference in the result can then come only
    // from the reference added in columns. date is the day of May in two digits and sets the place
    // of the row in the list.
    const auto row = [&](int type, const QString &date, const QString &columns, const QString &values) {
        return EntryRow(keo, type, QStringLiteral("2024-05-%1 08:00:00").arg(date), 0,
                        QStringLiteral(", \"comment\", \"given_mass\", \"received_mass\", \"month\", \"monthly\"") +
                            columns,
                        QStringLiteral(", 'własny', 1, 2, 'maj', -1") + values);
    };
    const int fromFpom =
        row(2, QStringLiteral("01"), QStringLiteral(", \"fpom_id\""), QStringLiteral(", %1").arg(fpom));
    const int withContrahent =
        row(2, QStringLiteral("02"), QStringLiteral(", \"contrahent_id\""), QStringLiteral(", %1").arg(contrahent));
    // This entry refers to a BDO entry of either table. The second one wins for the masses, 5 and
    // not 4, and for the card number, KPO/KK, while the ids of both are joined: KE and KK give
    // KEKK.
    const int bothBdo =
        row(9, QStringLiteral("03"), QStringLiteral(", \"bdo_keo_element_id\", \"bdo_keok_element_id\""),
            QStringLiteral(", %1, %2")
                .arg(bdoEntry("bdo_keo_element", "KE", 4, "KPO/KE"))
                .arg(bdoEntry("bdo_keok_element", "KK", 5, "KPO/KK")));
    const int ownCommune =
        row(2, QStringLiteral("04"), QStringLiteral(", \"commune_id\""), QStringLiteral(", %1").arg(rural));
    // pgo_commune_id takes precedence over commune_id: the text names the urban commune although
    // the rural one is set as well.
    const int pgoCommune = row(7, QStringLiteral("05"), QStringLiteral(", \"pgo_commune_id\", \"commune_id\""),
                               QStringLiteral(", %1, %2").arg(urban).arg(rural));
    // This entry is managed on a communal card. The type 16 entry inserted further down names it
    // in communal_managed_id, and the commune of that entry's card, the urban one, supplies the
    // commune text and, cut to 30 characters, the received card number.
    const int managed = row(3, QStringLiteral("06"), QStringLiteral(", \"connected\""), QStringLiteral(", -1"));
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"connected_type\"=1 WHERE \"id\"=%1").arg(managed));
    const int communalCard = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                                   "\"period_id\", \"communal\", \"commune_id\", \"is_ex\", "
                                                   "\"deleted\") VALUES ({id}, 'KEOK', %1, %2, -1, %3, 0, 0)")
                                        .arg(DepartmentId)
                                        .arg(PeriodId())
                                        .arg(urban));
    Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", \"connected_type\", "
                          "\"deleted\", \"communal_managed_id\") VALUES ({id}, %1, 16, '2024-05-06', 0, 0, %2)")
               .arg(communalCard)
               .arg(managed));
    // An entry without references stands between others that have them, so a text carried over
    // from a neighbour would show here.
    const int plain = row(2, QStringLiteral("07"), QString(), QString());
    // Communal waste collected from a commune (2011-2012): the grid names the commune.
    const int collected =
        row(10, QStringLiteral("08"), QStringLiteral(", \"commune_id\""), QStringLiteral(", %1").arg(rural));

    auto card = Card(keo);
    Dao().LoadKeoCardContent(card, true);
    ASSERT_EQ(IdsOf(card->entries),
              (std::vector<int>{fromFpom, withContrahent, bothBdo, ownCommune, pgoCommune, managed, plain, collected}));
    struct Expected
    {
        QString comment, givenCard, receivedCard, contrahent, communeText, bdoIds;
        double given, received;
    };
    const QString own = S("własny");
    // One line for each entry, in the order of the list. In the first the form supplies the
    // comment, the received card number and, through its own contrahent_id, the contractor, while
    // the masses stay 1 and 2. The third is the one whose masses change.
    const Expected expected[] = {
        {S("z formularza"), {}, S("FP/1"), S("Odbiorca"), {}, {}, 1, 2},
        {own, {}, {}, S("Odbiorca"), {}, {}, 1, 2},
        {own, S("KPO/KK"), S("KPO/KK"), {}, {}, S("KEKK"), 5, 5},
        {own, {}, {}, {}, communeName(rural) + S(" (wiejska)"), {}, 1, 2},
        {own, {}, {}, {}, communeName(urban), {}, 1, 2},
        {own, {}, communeName(urban).left(30), {}, communeName(urban), {}, 1, 2},
        {own, {}, {}, {}, {}, {}, 1, 2},
        {own, {}, {}, {}, communeName(rural) + S(" (wiejska)"), {}, 1, 2},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const TKeoElement &e = *card->entries[i];
        const Expected &x = expected[i];
        EXPECT_EQ(e.comment.text(), x.comment);
        EXPECT_EQ(e.given_card.text(), x.givenCard);
        EXPECT_EQ(e.received_card.text(), x.receivedCard);
        EXPECT_EQ(e.contrahent_text, x.contrahent);
        EXPECT_EQ(e.commune_text, x.communeText);
        EXPECT_EQ(e.bdo_ids, x.bdoIds);
        EXPECT_DOUBLE_EQ(e.given_mass, x.given);
        EXPECT_DOUBLE_EQ(e.received_mass, x.received);
        EXPECT_EQ(e.month.text(), S("maj"));
        EXPECT_TRUE(e.monthly);
    }
}

// What the program's own read of a register entry gives its callers: each
// reference read by id alone, a bean only once it is used.
class EntryReadTest : public BasicsTest
{
protected:
    // The wide test row writes every column of the rows read back.
    const TBeanTable<TKeoElementRow> &table = KeoElementRowTable();

    // A reference of the entry: its id without the bean, and the bean.
    struct TReference
    {
        const char *column;
        // Plain function pointers are enough, since the lambdas that fill them capture nothing. id
        // gives the number alone, while bean asks for the object, so a test that wants to see the
        // id on its own has to call id first.
        int (*id)(const TKeoElement &);
        TBean *(*bean)(const TKeoElement &);
    };
// The member has to be pasted into both lambdas, which a function could not do: the type of the
// bean differs from one reference to the next, and the second lambda brings them all to TBean *.
#define TAVORIN_REFERENCE(member, column)                                                                              \
    TReference                                                                                                         \
    {                                                                                                                  \
        column, [](const TKeoElement &e) { return IdOf(e.member); },                                                   \
            [](const TKeoElement &e) -> TBean * { return e.member.get(); }                                             \
    }
    // The test below asserts 23 of these, so a reference added here needs that number changed too.
    // Each column name has to be the one its member is stored in, because the ids are compared by
    // that name.
    const std::vector<TReference> references = {
        TAVORIN_REFERENCE(kpo, "kpo_id"),
        TAVORIN_REFERENCE(fpom, "fpom_id"),
        TAVORIN_REFERENCE(pszok_collect, "pszok_collect_id"),
        TAVORIN_REFERENCE(keo, "keo_id"),
        TAVORIN_REFERENCE(recycling_method, "recycling_method_id"),
        TAVORIN_REFERENCE(plant, "plant_id"),
        TAVORIN_REFERENCE(disposal_method, "disposal_method_id"),
        TAVORIN_REFERENCE(part_nr, "part_nr_id"),
        TAVORIN_REFERENCE(decree, "decree_id"),
        TAVORIN_REFERENCE(commune, "commune_id"),
        TAVORIN_REFERENCE(pgo_commune, "pgo_commune_id"),
        TAVORIN_REFERENCE(pgo_poviat, "pgo_poviat_id"),
        TAVORIN_REFERENCE(pgo_voivodship, "pgo_voivodship_id"),
        TAVORIN_REFERENCE(contrahent, "contrahent_id"),
        TAVORIN_REFERENCE(contrahent_dep, "contrahent_dep_id"),
        TAVORIN_REFERENCE(department, "department_id"),
        TAVORIN_REFERENCE(moved_to, "moved_to_id"),
        TAVORIN_REFERENCE(moved_to_kezseie_coll, "moved_to_kezseie_coll_id"),
        TAVORIN_REFERENCE(communal_managed, "communal_managed_id"),
        TAVORIN_REFERENCE(scheme, "scheme_id"),
        TAVORIN_REFERENCE(cfsg_processing_element, "cfsg_processing_element_id"),
        TAVORIN_REFERENCE(car_processing, "car_processing_id"),
        TAVORIN_REFERENCE(created_by, "created_by"),
    };
#undef TAVORIN_REFERENCE

    // Reads the whole table by id. In these tests that is also the order of insertion, so
    // entries[n] is the row inserted as number n.
    TKeoElementList ReadEntries()
    {
        TPooledQuery q;
        q->SetSQL(KeoElementTable().SelectSql() + QStringLiteral(" ORDER BY \"id\""));
        q->Open();
        TKeoElementList entries;
        KeoElementTable().ReadAll(*q, entries);
        return entries;
    }

    // The column as stored; 0 for NULL.
    int StoredId(int entry, const char *column)
    {
        TPooledQuery q;
        // The column name goes into the SQL text because a parameter can stand only for a value,
        // not for a name. Reading the column directly gives a value that does not pass through the
        // bean table under test.
        q->SetSQL(QStringLiteral("SELECT \"%1\" FROM \"keo_element\" WHERE \"id\"=:id").arg(QLatin1String(column)));
        q->ParamByName("id").SetInteger(entry);
        q->Open();
        return q->Fields(0).AsInteger();
    }
};

TEST_F(EntryReadTest, ReferencesReadAsTheStoredIdsAndActAsIdOnlyBeans)
{
    TKeoElementRowList rows;
    // The rows are inserted one by one within a single write transaction. The third refers to the
    // first through car_processing, which works because the first already got its id two rounds
    // before. The fourth has no reference at all.
    RunInWriteTransaction([&] {
        for (int n = 0; n < 3; ++n) {
            rows.push_back(SampleKeoElementRow(n));
            // A reference that holds a foreign key.
            if (n == 2)
                rows.back()->car_processing = rows[0];
            InsertBean(table, *UpdateQuery(), rows.back());
        }
        // A row without any reference.
        rows.push_back(std::make_shared<TKeoElementRow>());
        InsertBean(table, *UpdateQuery(), rows.back());
    });
    const TKeoElementList entries = ReadEntries();
    ASSERT_EQ(entries.size(), 4u);
    ASSERT_EQ(references.size(), 23u);
    for (const TKeoElementPtr &entry : entries) {
        // The copy is made before a bean is asked for. When it later returns the same pointer as
        // the original, the two share a bean that did not exist yet at the time of the copy.
        const TKeoElement copy = *entry;
        for (const TReference &reference : references) {
            SCOPED_TRACE(std::string(reference.column) + " of entry " + std::to_string(entry->Id));
            const int stored = StoredId(entry->Id, reference.column);
            // The id is taken first, while nothing in this loop has asked for the bean of this
            // reference.
            EXPECT_EQ(reference.id(*entry), stored);
            TBean *const bean = reference.bean(*entry);
            // NULL and 0 both give no bean. For another id there is one, which holds the id and is
            // not marked as loaded, and a repeated call has to return the same object instead of a
            // new one.
            EXPECT_EQ(bean != nullptr, stored != 0);
            if (!bean)
                continue;
            EXPECT_EQ(bean->Id, stored);
            EXPECT_FALSE(bean->Loaded);
            EXPECT_EQ(reference.bean(*entry), bean);
            EXPECT_EQ(reference.bean(copy), bean);
        }
        // Written back, every column holds what was read.
        for (const TBeanColumn &column : KeoElementTable().Columns()) {
            TFbParam param;
            // Binding puts the bean's value into a parameter, as a save would do, but nothing is
            // written; the value is compared with the column as it is stored.
            column.bind(param, entry.get());
            TPooledQuery q;
            q->SetSQL(QStringLiteral("SELECT \"%1\" FROM \"keo_element\" WHERE \"id\"=:id").arg(column.name));
            q->ParamByName("id").SetInteger(entry->Id);
            q->Open();
            // A reference stored as 0 is none, as NULL is.
            if (std::holds_alternative<std::monostate>(param.Value()))
                EXPECT_TRUE(q->Fields(0).IsNull() || q->Fields(0).AsInteger() == 0) << column.name.data();
            else
                EXPECT_EQ(StoredValueLike(q->Fields(0), param.Value()), param.Value()) << column.name.data();
        }
    }
    // entries[2] is the row that was given the first row as car_processing, and entries[3] the one
    // without references.
    EXPECT_EQ(IdOf(entries[2]->car_processing), entries[0]->Id);
    EXPECT_FALSE(entries[3]->kpo);
    EXPECT_FALSE(entries[3]->keo);
}

// Two rules are checked in turn. A save stores the id of whatever bean the caller put into a
// reference. A later read into the same entry keeps a bean whose id still matches the row,
// together with what the caller filled in, so a reference once resolved need not be resolved
// again.
TEST_F(EntryReadTest, ReadingAgainKeepsTheBeansOfTheSameIdAndStoresWhatTheCallerSet)
{
    RunInWriteTransaction([&] { InsertBean(table, *UpdateQuery(), SampleKeoElementRow(1)); });
    const TKeoElementPtr entry = ReadEntries().at(0);
    const int communeId = IdOf(entry->commune);
    const int kpoId = IdOf(entry->kpo);
    ASSERT_GT(communeId, 0);
    // The caller resolves a reference to a whole bean and sets another.
    auto commune = std::make_shared<TCommune>();
    commune->Id = communeId;
    commune->name = S("Gniezno");
    entry->commune = commune;
    auto plant = std::make_shared<TPlant>();
    plant->Id = 4242;
    entry->plant = plant;
    TKpo *const kpo = entry->kpo.get();
    RunInWriteTransaction([&] { UpdateBean(KeoElementTable(), *UpdateQuery(), *entry); });
    EXPECT_EQ(StoredId(entry->Id, "plant_id"), 4242);
    EXPECT_EQ(StoredId(entry->Id, "commune_id"), communeId);
    EXPECT_EQ(StoredId(entry->Id, "kpo_id"), kpoId);

    // The row is changed without the entry knowing: kpo_id becomes NULL and decree_id moves to the
    // next number, while the commune and the plant stay as they were saved.
    RunInWriteTransaction([&] {
        UpdateQuery()->SetSQL(QStringLiteral(
            "UPDATE \"keo_element\" SET \"kpo_id\"=NULL, \"decree_id\"=\"decree_id\"+1 WHERE \"id\"=:id"));
        UpdateQuery()->ParamByName("id").SetInteger(entry->Id);
        UpdateQuery()->ExecSQL();
    });
    const int decreeId = StoredId(entry->Id, "decree_id");
    TPooledQuery q;
    q->SetSQL(KeoElementTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
    q->ParamByName("id").SetInteger(entry->Id);
    q->Open();
    // Reads into the entry that is already filled. Matching ids keep commune and plant as the very
    // same objects, NULL empties kpo, and the new decree id replaces the old reference.
    KeoElementTable().Read(*q, *entry);
    EXPECT_EQ(entry->commune.get(), commune.get());
    EXPECT_EQ(entry->commune->name, S("Gniezno"));
    EXPECT_EQ(entry->plant.get(), plant.get());
    EXPECT_FALSE(entry->kpo);
    EXPECT_EQ(kpo->Id, kpoId);
    ASSERT_TRUE(entry->decree);
    EXPECT_EQ(entry->decree->Id, decreeId);
}

} // namespace

namespace {

// The register's cached lists read again hold the beans they held, refreshed.
TEST_F(KeoEntries, CardAndTransferCardListsKeepTheirBeans)
{
    // Attached before the first reload, since the calls on the cached lists take no Dao as an
    // argument.
    AttachDataServices(Dao());
    const int keo = KeoRow();
    const int communal =
        Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "communal", )"
                 R"("communal_keo_type", "is_ex", "deleted") VALUES ({id}, 'G/{id}', %1, %2, -1, 0, 0, 0))")
                   .arg(DepartmentId)
                   .arg(PeriodId()));
    const int kpo =
        Insert(S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", )"
                 R"("kpo_origin", "date", "deleted") VALUES ({id}, 'KPO/{id}', %1, %2, 0, 0, '2024-02-01', 0))")
                   .arg(DepartmentId)
                   .arg(PeriodId()));
    // Reloads one list and looks a bean up by id. The list is passed as a function so that it is
    // fetched after the reload; a list passed by value would still be the earlier one.
    const auto reread = [](int kind, const auto &list, int id) {
        ReloadCachedList(kind);
        return BeanWithId(list(), id);
    };
    const auto keoList = [] { return CachedList<TKeo>(clkKeoCards); };
    const auto communalList = [] { return CachedList<TKeo>(clkCommunalKeoCards0); };
    const auto kpoList = [] { return CachedList<TKpo>(clkKpos); };
    // These first reads give the beans that the later ones have to return again. Equal pointers
    // alone would also result if nothing were read anew, so the numbers are changed in the
    // database in between and checked in the old beans at the end.
    const TKeoPtr card = reread(clkKeoCards, keoList, keo);
    const TKeoPtr communalCard = reread(clkCommunalKeoCards0, communalList, communal);
    const TKpoPtr transfer = reread(clkKpos, kpoList, kpo);
    ASSERT_TRUE(card && communalCard && transfer);
    EXPECT_EQ(BeanWithId(keoList(), communal), nullptr) << "a communal card is no KEO card";
    db.Execute(S(R"(UPDATE "keo" SET "number"='NEW' WHERE "id"=%1)").arg(keo));
    db.Execute(S(R"(UPDATE "keo" SET "number"='NEW/G' WHERE "id"=%1)").arg(communal));
    db.Execute(S(R"(UPDATE "kpo" SET "number"='NEW' WHERE "id"=%1)").arg(kpo));
    EXPECT_EQ(reread(clkKeoCards, keoList, keo), card);
    EXPECT_EQ(reread(clkCommunalKeoCards0, communalList, communal), communalCard);
    EXPECT_EQ(reread(clkKpos, kpoList, kpo), transfer);
    EXPECT_EQ(card->number, "NEW");
    EXPECT_EQ(communalCard->number, "NEW/G");
    EXPECT_EQ(transfer->number, "NEW");
}

} // namespace
