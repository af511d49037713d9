/*
 * Google Test cases that run the data-access calls from Dao() on equipment cards, their entries,
 * part numbers, balances and statistics against a database, and then check both the rows and the
 * beans. The fixture inserts one card and looks up two equipment groups before the test body
 * starts. Small helpers insert further rows by plain SQL, so what a read returns can be checked
 * without relying on a save. Tests of saving go the other way: they build beans, save them and
 * read single columns back. The department and period come from the shared Context(), which the
 * helpers read at the moment they are called, so a change of the current period affects later
 * calls.
 */
#include "BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "DataUtils.h"

#include <QDateTime>

namespace {

// The KEZSEiE register of the sample department through the data-access
// operations: a card of 2024 and two equipment groups of the catalogue.
class KezseieData : public BasicsTest
{
protected:
    // The base class is constructed first, so db and the context's department and period must
    // already be set there: CardRow() reads the current period's id at once.
    KezseieData()
    {
        m_card = CardRow();
        m_group1 = Zseie(0);
        m_group2 = Zseie(1);
    }

    int Year(const char *name)
    {
        return int(db.Scalar(
            QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='%1'").arg(QLatin1String(name))));
    }
    // Ordering by id makes repeated calls give the same code. TheActivitiesFollowTheSetting
    // depends on that, because its card, its permit line and its bean must agree on the code.
    int WasteCode()
    {
        return int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
    }
    // nth counts from 0 while Firebird's ROWS counts from 1: nth 1 becomes ROWS 2 TO 2, the second
    // lowest id. The groups therefore come in ascending id order, as the statistics tests expect
    // them.
    int Zseie(int nth)
    {
        return int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"zseie\" ORDER BY \"id\" ROWS %1 TO %1").arg(nth + 1)));
    }
    // flags is pasted into the statement as four SQL values, in the order produce, collect,
    // recycle, dispose; -1 stands for true. Each call adds another card to the same department and
    // period.
    int CardRow(const char *flags = "0, 0, 0, 0")
    {
        return Insert(QStringLiteral("INSERT INTO \"kezseie\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"produce\", \"collect\", \"recycle\", \"dispose\", "
                                     "\"deleted\") VALUES ({id}, 'Z/{id}', %1, %2, %3, %4, 0)")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(WasteCode())
                          .arg(QLatin1String(flags)));
    }
    // Builds a bean with only the id, department and period set; nothing is read from the row. Id
    // 0 means the fixture's card. A test that needs more, such as the waste code, has to set it on
    // the result.
    TKezseiePtr Card(int id = 0)
    {
        auto card = std::make_shared<TKezseie>();
        card->Id = id ? id : m_card;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        return card;
    }
    // An equipment entry row of the card.
    int CollectedRow(int type, const QString &date, double mass, int zseieType = 0, const QString &more = {})
    {
        return Insert(
            QStringLiteral("INSERT INTO \"kezseie_collected\" (\"id\", \"kezseie_id\", \"type\", \"date\", "
                           "\"mass\", \"zseie_type\", \"deleted\"%1) VALUES ({id}, %2, %3, '%4', %5, %6, 0%7)")
                .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section(QLatin1Char('='), 0, 0))
                .arg(m_card)
                .arg(type)
                .arg(date)
                .arg(mass)
                .arg(zseieType)
                .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section(QLatin1Char('='), 1)));
    }
    // Takes more in the same "columns=values" form as CollectedRow(). The date is fixed at 10
    // March 2024, so tests cannot use this helper to check date ranges.
    int ManagedRow(int type, const QString &more = {})
    {
        return Insert(QStringLiteral("INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", \"type\", \"date\", "
                                     "\"deleted\"%1) VALUES ({id}, %2, %3, '2024-03-10', 0%4)")
                          .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section(QLatin1Char('='), 0, 0))
                          .arg(m_card)
                          .arg(type)
                          .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more.section(QLatin1Char('='), 1)));
    }
    int LineRow(int entry, int zseie, double mass)
    {
        return Insert(QStringLiteral("INSERT INTO \"zseie_element\" (\"id\", \"kezseie_collected_id\", \"zseie_id\", "
                                     "\"mass\") VALUES ({id}, %1, %2, %3)")
                          .arg(entry)
                          .arg(zseie)
                          .arg(mass));
    }
    // Both texts go in through one arg() call, so a % sign inside where is not taken for a
    // placeholder. Rows marked as deleted are counted too unless where leaves them out.
    qint64 Count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    // The bean gets no id and no row here; saving the entry that refers to it has to store it.
    TPartNrPtr NewPartNr(const QString &name)
    {
        auto partNr = std::make_shared<TPartNr>();
        partNr->name = name;
        partNr->date = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
        partNr->department = Context().CurrentDepartment;
        partNr->period = Context().CurrentPeriod;
        return partNr;
    }

    // Id of the card that CollectedRow() and ManagedRow() attach their rows to and that Card()
    // stands for by default.
    int m_card = 0;
    // Ids of the first two groups by id, so m_group1 is the lower one.
    int m_group1 = 0;
    int m_group2 = 0;
};

TEST_F(KezseieData, ANewEquipmentEntryStoresItsPartNumberFirstAndGivesItsWasteItsBatchAndProducedType)
{
    // Outside installations (method type 1) the waste is produced type 4, else 3.
    for (const auto &[methodType, producedType] : {std::pair{0, 3}, std::pair{1, 4}}) {
        SCOPED_TRACE(methodType);
        // Stands in for the loader of the part number list and counts its calls. It would return
        // an empty list, so a part number found in the cache later can only have come from the
        // save.
        TTestLoader<TPartNr> partNrs(clkPartNrs, [] { return TPartNrList(); });
        auto entry = std::make_shared<TKezseieElement>();
        // The entry does not own its card: the bean made here ends with this statement, and the
        // entry keeps the card's id for the save.
        entry->kezseie = Card();
        entry->type = 4;
        entry->method_type = methodType;
        entry->date = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
        entry->mass = 2;
        entry->part_nr = NewPartNr(QStringLiteral("Partia 00%1").arg(methodType + 1));
        for (int i = 0; i < 2; ++i) {
            auto waste = std::make_shared<TKezseieManaged>();
            waste->kezseie = entry->kezseie.lock();
            waste->type = 5;
            waste->date = QDate(2024, 3, 5);
            waste->produced_mass = 0.5;
            entry->produced_entries.push_back(waste);
        }
        // One save has to write the part number, the entry and both waste entries. The part number
        // must come first, because the other rows store its id.
        Dao().SaveKezseieCollected(entry);

        ASSERT_GT(entry->part_nr->Id, 0);
        ASSERT_GT(entry->Id, 0);
        EXPECT_EQ(
            db.Scalar(
                QStringLiteral("SELECT \"part_nr_id\" FROM \"kezseie_collected\" WHERE \"id\"=%1").arg(entry->Id)),
            entry->part_nr->Id);
        // Neither the batch nor the produced type was set on the waste beans, so both values in
        // these rows come from the save.
        for (const auto &waste : entry->produced_entries) {
            ASSERT_GT(waste->Id, 0);
            EXPECT_EQ(
                db.Scalar(
                    QStringLiteral("SELECT \"part_nr_id\" FROM \"kezseie_managed\" WHERE \"id\"=%1").arg(waste->Id)),
                entry->part_nr->Id);
            EXPECT_EQ(
                db.Scalar(
                    QStringLiteral("SELECT \"produced_type\" FROM \"kezseie_managed\" WHERE \"id\"=%1").arg(waste->Id)),
                producedType);
        }
        // Known at once, without reading the part numbers again.
        EXPECT_EQ(LookupCachedBean<TPartNr>(clkPartNrs, entry->part_nr->Id), entry->part_nr);
        EXPECT_EQ(partNrs.Calls(), 0);

        // Loaded again: its batch's waste entries come with it.
        TKezseieElement loaded;
        loaded.Id = entry->Id;
        Dao().LoadKezseieCollected(loaded);
        EXPECT_TRUE(loaded.Loaded);
        // Compares pointers: the load must hand out the cached part number bean, not a second one
        // with the same id.
        EXPECT_EQ(loaded.part_nr, entry->part_nr);
        EXPECT_EQ(IdsOf(loaded.produced_entries), IdsOf(entry->produced_entries));
        // Empties the cache so that the second round starts without the part number of the first.
        ClearCachedList(clkPartNrs);
    }
}

TEST_F(KezseieData, AnEntryLoadedAndSavedAgainKeepsEveryColumn)
{
    // A department other than the card's, so a save that wrote the current department instead of
    // the loaded one would change the column.
    const int other = DepartmentRow();
    const int entry = CollectedRow(2, QStringLiteral("2024-03-05 10:30"), 4, 1,
                                   QStringLiteral("\"monthly\", \"month\", \"purpose\", \"received_card\", "
                                                  "\"part\", \"department_id\", \"bdo_id\"=-1, 'marzec', 1, "
                                                  "'KPO/7', 'Część A', %1, 77")
                                       .arg(other));
    const int waste = ManagedRow(5, QStringLiteral("\"produced_type\", \"percent\", \"given_mass\"=4, 12.5, 0.75"));
    // Joins the columns into one text for a single comparison. In SQL a NULL in any part makes the
    // whole text NULL, which would hide a difference in the others, so the rows above fill each
    // column compared here.
    const auto columns = [&](const char *table, int id, const char *names) {
        return db.ScalarText(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"id\"=%3")
                                 .arg(QLatin1String(names), QLatin1String(table))
                                 .arg(id));
    };
    const char *collectedColumns = "\"monthly\" || '|' || \"month\" || '|' || \"purpose\" || '|' || "
                                   "\"received_card\" || '|' || \"part\" || '|' || \"department_id\" || '|' || "
                                   "\"bdo_id\" || '|' || \"zseie_type\" || '|' || \"mass\"";
    const char *managedColumns = "\"produced_type\" || '|' || \"percent\" || '|' || \"given_mass\"";
    const QString collectedBefore = columns("kezseie_collected", entry, collectedColumns);
    const QString managedBefore = columns("kezseie_managed", waste, managedColumns);

    auto collected = std::make_shared<TKezseieElement>();
    collected->Id = entry;
    // The full load is needed before the save: a bean that carries only part of its columns would
    // overwrite the rest.
    Dao().LoadKezseieCollected(*collected);
    Dao().SaveKezseieCollected(collected);
    EXPECT_EQ(columns("kezseie_collected", entry, collectedColumns), collectedBefore);
    auto managed = std::make_shared<TKezseieManaged>();
    managed->Id = waste;
    Dao().LoadKezseieManaged(*managed);
    Dao().SaveKezseieManaged(managed);
    EXPECT_EQ(columns("kezseie_managed", waste, managedColumns), managedBefore);
}

TEST_F(KezseieData, ASaveThatFailsAtAWeeeLineLeavesNothingOfIt)
{
    auto entry = std::make_shared<TKezseieElement>();
    entry->kezseie = Card();
    entry->type = 4;
    entry->date = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    entry->part_nr = NewPartNr(QStringLiteral("Partia 009"));
    // The first line is valid and only the second fails. A line needs the id of its entry, and the
    // entry that of its part number, so earlier writes have to be taken back when the line fails.
    for (const int proceeding : {1, 100000}) { // the second does not fit its column
        auto line = std::make_shared<TZseieElement>();
        line->zseie = std::make_shared<TZseie>();
        line->zseie->Id = m_group1;
        line->mass = 1;
        line->proceeding = proceeding;
        entry->zseie_elements.push_back(line);
    }
    auto waste = std::make_shared<TKezseieManaged>();
    waste->type = 5;
    entry->produced_entries.push_back(waste);
    // Counted over the whole table, since after a failed save there is no entry id to filter the
    // lines by.
    const qint64 lines = Count(QStringLiteral("zseie_element"));

    // Only the start of the message is compared, as what follows is the text of the underlying
    // error.
    EXPECT_TRUE(ErrorOf([&] { Dao().SaveKezseieCollected(entry); }).startsWith(QStringLiteral("Błąd zapisu danych: ")));
    EXPECT_EQ(Count(QStringLiteral("kezseie_collected"), QStringLiteral("\"kezseie_id\"=%1").arg(m_card)), 0);
    EXPECT_EQ(Count(QStringLiteral("kezseie_managed"), QStringLiteral("\"kezseie_id\"=%1").arg(m_card)), 0);
    EXPECT_EQ(Count(QStringLiteral("zseie_element")), lines);
    EXPECT_EQ(Count(QStringLiteral("part_nr"), QStringLiteral("\"name\"='Partia 009'")), 0);
    // The beans are new again, and the part number is no cached one.
    EXPECT_EQ(entry->Id, 0);
    EXPECT_EQ(entry->part_nr->Id, 0);
    EXPECT_EQ(entry->zseie_elements.front()->Id, 0);
    EXPECT_TRUE(CachedList<TPartNr>(clkPartNrs).empty());

    // Inside a running write the save is part of it: rolled back with it.
    entry->zseie_elements.back()->proceeding = 0;
    EXPECT_FALSE(ErrorOf([&] {
                     RunInWriteTransaction([&] {
                         Dao().SaveKezseieCollected(entry);
                         throw EAppError(QStringLiteral("przerwano"));
                     });
                 }).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("kezseie_collected"), QStringLiteral("\"kezseie_id\"=%1").arg(m_card)), 0);
    // The same beans are saved once more after the outer rollback, this time for good. Finding
    // both lines under the entry's id shows that the beans were left fit for another save.
    Dao().SaveKezseieCollected(entry);
    EXPECT_EQ(Count(QStringLiteral("zseie_element"), QStringLiteral("\"kezseie_collected_id\"=%1").arg(entry->Id)), 2);
}

TEST_F(KezseieData, TheCollectedListHasARowPerWeeeLineFrom2020)
{
    // Two lines give this entry two places in the list, each with one of the lines; the entry
    // without lines still gets one place.
    const int withLines = CollectedRow(1, QStringLiteral("2024-03-01 10:00"), 3);
    LineRow(withLines, m_group1, 1);
    LineRow(withLines, m_group2, 2);
    const int withoutLines = CollectedRow(3, QStringLiteral("2024-03-02 10:00"), 5);

    TKezseieElementList list;
    Dao().GetKezseieCollectedList(Card(), list);
    ASSERT_EQ(IdsOf(list), (std::vector<int>{withLines, withLines, withoutLines}));
    std::vector<std::pair<int, double>> lines;
    for (const auto &entry : list) {
        ASSERT_EQ(entry->zseie_elements.size(), 1u);
        const auto &line = entry->zseie_elements.front();
        lines.emplace_back(IdOf(line->zseie), line->mass);
    }
    // The last pair is the entry without lines: it carries one placeholder line that reads as
    // group 0 and mass 0. The entry's own mass of 5 does not appear in it.
    EXPECT_EQ(lines, (std::vector<std::pair<int, double>>{{m_group1, 1}, {m_group2, 2}, {0, 0}}));

    // Before 2020 one row per entry, without lines.
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    // The context and the bean that Card() builds next now carry 2019, while the card's row and
    // its entries stay as they were. If there is no such period, the assertion below stops the
    // test before it compares the wrong form of list.
    for (const auto &period : periods)
        if (period->period_name == QStringLiteral("2019"))
            Context().CurrentPeriod = period;
    ASSERT_EQ(Context().CurrentPeriod->period_name.text(), QStringLiteral("2019"));
    // The same list is passed again and must be replaced, not extended: two ids are expected, not
    // five.
    Dao().GetKezseieCollectedList(Card(), list);
    EXPECT_EQ(IdsOf(list), (std::vector<int>{withLines, withoutLines}));
    EXPECT_TRUE(list.front()->zseie_elements.empty());
}

TEST_F(KezseieData, TheActivitiesFollowTheSetting)
{
    // Mode 0 reads the permits, 1 their lines of the card's code, 2 the
    // card's entries, 3 the card's own flags; each gives other flags here.
    const int card = CardRow("0, -1, -1, 0");
    // For mode 0: produce and dispose are -1, the other two 0, which gives true, false, false,
    // true.
    const int permit = Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\", \"deleted\", \"produce\", \"collect\", "
                                             "\"recycle\", \"dispose\", \"department_id\") VALUES ({id}, 0, -1, 0, 0, "
                                             "-1, %1)")
                                  .arg(DepartmentId));
    // Ties the permit to the current period, which its own row does not name.
    db.Execute(QStringLiteral("INSERT INTO \"decision_to_period\" (\"decision_id\", \"period_id\") VALUES (%1, %2)")
                   .arg(permit)
                   .arg(Context().CurrentPeriod->Id));
    // For mode 1: produced_count is 0, so produce comes out true through "pgo", and recycle
    // through the recycled_count of 2. Collect and dispose stay false.
    Insert(QStringLiteral("INSERT INTO \"decision_element\" (\"id\", \"decision_id\", \"deleted\", \"wastecode_id\", "
                          "\"pgo\", \"produced_count\", \"collect\", \"recycled_count\", \"disposed_count\") VALUES "
                          "({id}, %1, 0, %2, -1, 0, 0, 2, 0)")
               .arg(permit)
               .arg(WasteCode()));
    // Only a produced waste entry: mode 2 produces and nothing else.
    Insert(QStringLiteral("INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", \"type\", \"deleted\") VALUES "
                          "({id}, %1, 5, 0)")
               .arg(card));
    struct TCase
    {
        int mode;
        bool produce, collect, recycle, dispose;
    };
    for (const TCase &c : {TCase{0, true, false, false, true}, TCase{1, true, false, true, false},
                           TCase{2, true, false, false, false}, TCase{3, false, true, true, false}}) {
        SCOPED_TRACE(c.mode);
        // Has to come before the load, which takes the mode from this setting and also records it
        // in the bean.
        Dao().SetKeoActivityMode(c.mode);
        auto bean = Card(card);
        // Card() sets no waste code, and mode 1 needs it to pick the permit line of the same code.
        bean->wastecode = std::make_shared<TWasteCode>();
        bean->wastecode->Id = WasteCode();
        // With false only the flags are worked out; the next test passes true to get the entries
        // as well.
        Dao().LoadKezseieActivities(bean, false);
        EXPECT_EQ(bean->activity_mode, c.mode);
        EXPECT_EQ(bean->produce, c.produce);
        EXPECT_EQ(bean->collect, c.collect);
        EXPECT_EQ(bean->recycle, c.recycle);
        EXPECT_EQ(bean->dispose, c.dispose);
    }
}

TEST_F(KezseieData, TheActivitiesWithEntriesListThemInTheCard)
{
    const int entry = CollectedRow(1, QStringLiteral("2024-03-01 10:00"), 3);
    ManagedRow(5);
    Dao().SetKeoActivityMode(3);
    auto card = Card();
    Dao().LoadKezseieActivities(card, true);
    ASSERT_EQ(IdsOf(card->collected_entries), std::vector<int>{entry});
    ASSERT_EQ(card->managed_entries.size(), 1u);
    // This copy keeps the entry alive after the card is dropped below.
    const TKezseieElementPtr listed = card->collected_entries.front();
    EXPECT_EQ(listed->kezseie.lock(), card);

    // The card and its listed entries do not keep each other: the card goes,
    // the entry keeps the card's id for its writes.
    const std::weak_ptr<TKezseie> gone = card;
    card.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(listed->kezseie.lock());
    EXPECT_EQ(listed->kezseie.Id(), m_card);
}

TEST_F(KezseieData, TheBalanceCountsTheLastDayWhole)
{
    // The masses are powers of two, so each sum shows exactly which entries went into it: 5 can
    // only be 1 + 4. At 10:30 on the last day, this entry would be missing if the range ended at
    // midnight on 31 March.
    CollectedRow(1, QStringLiteral("2024-03-31 10:30"), 1, 0);
    // Midnight at the start of the first day belongs to the range.
    CollectedRow(2, QStringLiteral("2024-03-01 00:00"), 2, 1);
    CollectedRow(11, QStringLiteral("2024-03-15 12:00"), 4, 0);
    CollectedRow(3, QStringLiteral("2024-03-20 12:00"), 8);
    CollectedRow(4, QStringLiteral("2024-03-21 12:00"), 16);
    CollectedRow(3, QStringLiteral("2024-04-01 00:00:01"), 32); // after the last day
    CollectedRow(1, QStringLiteral("2024-02-29 23:59"), 64, 0); // before the first
    const int deleted = CollectedRow(4, QStringLiteral("2024-03-10 12:00"), 128);
    db.Execute(QStringLiteral("UPDATE \"kezseie_collected\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(deleted));
    TKezseieBilansData balance;
    Dao().GetKezseieBilansData(*Card(), QDate(2024, 3, 1), QDate(2024, 3, 31), balance);
    EXPECT_DOUBLE_EQ(balance.received_from_collectors, 5);
    EXPECT_DOUBLE_EQ(balance.received_from_users, 2);
    EXPECT_DOUBLE_EQ(balance.transferred, 8);
    EXPECT_DOUBLE_EQ(balance.processed, 16);
    // 7 received less 24 passed on or processed gives -17: the balance may be negative and is not
    // cut off at zero.
    EXPECT_DOUBLE_EQ(balance.Balance(), 5 + 2 - 8 - 16);
}

TEST_F(KezseieData, TheStatisticsSumTheWeeeLinesPerGroup)
{
    // The lines add up to 5, not to the entry's 9, so the checks below can tell which of the two
    // masses was used.
    const int received = CollectedRow(1, QStringLiteral("2024-03-31 10:30"), 9, 1);
    LineRow(received, m_group1, 2);
    LineRow(received, m_group2, 3);
    const int processed = CollectedRow(4, QStringLiteral("2024-03-05 10:30"), 7);
    LineRow(processed, m_group1, 1);
    LineRow(CollectedRow(3, QStringLiteral("2024-04-02 10:30"), 6), m_group1, 6); // after the range
    TKezseieStatsList stats;
    Dao().GetKezseieStats(*Card(), stats, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The checks go by position, so the group with the lower id has to come first.
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(IdOf(stats[0]->zseie), m_group1);
    EXPECT_DOUBLE_EQ(stats[0]->mass1, 0);
    // Type 1 with zseie_type 1 counts in mass2, by the mass of each line: 2 here and 3 for the
    // second group. With zseie_type 0 it would count in mass1, as the next test shows.
    EXPECT_DOUBLE_EQ(stats[0]->mass2, 2);
    EXPECT_DOUBLE_EQ(stats[0]->mass3, 0);
    // For the processed entry the line gives the group, but the mass is the entry's own 7, not the
    // line's 1.
    EXPECT_DOUBLE_EQ(stats[0]->mass4, 7);
    EXPECT_EQ(IdOf(stats[1]->zseie), m_group2);
    EXPECT_DOUBLE_EQ(stats[1]->mass2, 3);
}

// Entries made for BDO carry their group themselves and have no WEEE lines:
// they count by that group; an entry with lines counts by its lines only.
TEST_F(KezseieData, TheStatisticsCountAnEntryWithoutLinesByItsOwnGroup)
{
    const QString group1 = QStringLiteral("\"zseie_id\"=%1").arg(m_group1);
    CollectedRow(1, QStringLiteral("2024-03-10 10:30"), 4, 0, group1);
    CollectedRow(4, QStringLiteral("2024-03-11 10:30"), 1.5, 0, group1);
    CollectedRow(3, QStringLiteral("2024-03-12 10:30"), 0.5, 0, QStringLiteral("\"zseie_id\"=%1").arg(m_group2));
    // This entry names group 1 itself while its only line names group 2. The line wins: group 2
    // gets 2 in mass2, and neither group 1 nor the entry's 9 shows up.
    const int lined = CollectedRow(1, QStringLiteral("2024-03-13 10:30"), 9, 1, group1);
    LineRow(lined, m_group2, 2);
    CollectedRow(1, QStringLiteral("2024-04-02 10:30"), 8, 0, group1); // after the range
    TKezseieStatsList stats;
    Dao().GetKezseieStats(*Card(), stats, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(IdOf(stats[0]->zseie), m_group1);
    EXPECT_DOUBLE_EQ(stats[0]->mass1, 4);
    EXPECT_DOUBLE_EQ(stats[0]->mass2, 0) << "the lined entry counts by its line's group";
    EXPECT_DOUBLE_EQ(stats[0]->mass4, 1.5);
    EXPECT_EQ(IdOf(stats[1]->zseie), m_group2);
    EXPECT_DOUBLE_EQ(stats[1]->mass2, 2);
    // The type 3 entry without lines counts in mass3 with its own mass, next to the line's 2 in
    // mass2 of the same group.
    EXPECT_DOUBLE_EQ(stats[1]->mass3, 0.5);
}

TEST_F(KezseieData, AnEntryOfATransferCardIsFoundEquipmentFirst)
{
    constexpr int kpo = 700001;
    // Only the waste entry carries the number at first, so the search must fall back to it. Once
    // an equipment entry has the same number, that one is returned instead.
    const int waste = ManagedRow(10, QStringLiteral("\"kpo_id\"=%1").arg(kpo));
    EXPECT_EQ(Dao().FindKezseieEntryIdByKpo(kpo), waste);
    const int equipment =
        CollectedRow(3, QStringLiteral("2024-03-05 10:30"), 1, 0, QStringLiteral("\"kpo_id\"=%1").arg(kpo));
    EXPECT_EQ(Dao().FindKezseieEntryIdByKpo(kpo), equipment);
    // Both rows are marked as deleted, so neither may be found and the result is 0.
    db.Execute(QStringLiteral("UPDATE \"kezseie_collected\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(equipment));
    db.Execute(QStringLiteral("UPDATE \"kezseie_managed\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(waste));
    EXPECT_EQ(Dao().FindKezseieEntryIdByKpo(kpo), 0);
}

TEST_F(KezseieData, TheCardListSharesTheCachedBeans)
{
    TKezseieList first;
    Dao().GetKezseieCards(Context().CurrentDepartment, Context().CurrentPeriod, first);
    ASSERT_EQ(IdsOf(first), std::vector<int>{m_card});
    // Puts the beans just read into the cache, where the second read can find them by id.
    CachedList<TKezseie>(clkKezseieCards) = first;
    // Changes the row behind the cached bean, so the second read has something new to bring in.
    db.Execute(
        QStringLiteral("UPDATE \"kezseie\" SET \"number\"='NOWY', \"bdo_kez_id\"=NULL WHERE \"id\"=%1").arg(m_card));
    TKezseieList second;
    Dao().GetKezseieCards(Context().CurrentDepartment, Context().CurrentPeriod, second);
    ASSERT_EQ(second.size(), 1u);
    // The same pointer is expected, not an equal copy: the second read updates the cached bean in
    // place, and so those who already hold it see the new number too.
    EXPECT_EQ(second.front(), first.front());
    EXPECT_EQ(first.front()->number.text(), QStringLiteral("NOWY"));

    // A listed equipment entry is refused by the save: it lacks what the update writes.
    const int entry = CollectedRow(1, QStringLiteral("2024-03-01 10:00"), 3);
    TKezseieElementList list;
    Dao().GetKezseieCollectedList(first.front(), list);
    ASSERT_EQ(IdsOf(list), std::vector<int>{entry});
    // The whole message is compared here, because the refusal text belongs to the application and
    // does not come from the database.
    EXPECT_EQ(ErrorOf([&] { Dao().SaveKezseieCollected(list.front()); }),
              QStringLiteral("Błąd zapisu danych: Wpis nie został wczytany w całości, więc nie może zostać zapisany. "
                             "Otwórz go ponownie i zapisz jeszcze raz."));
}

} // namespace
