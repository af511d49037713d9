/*
 * Checks the stock figures, opening balances and cached lists of the warehouse services against
 * sums worked out by hand. The fixture writes rows straight into the database with SQL, and the
 * tests then ask the services for a result. Helpers that return an id feed the next one: a card
 * must exist before its entries, a balance before its group parts, a transfer card before its
 * elements. Waste codes and equipment groups are taken by their position in the catalogue and
 * shared through the cache, so tests can compare them as pointers. Deleted rows carry -1 and live
 * ones 0.
 */
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "WarehouseBFUnit.h"

namespace {

// Cards and entries of the sample department, waste codes and equipment
// groups of the supplied catalogue (cached as the start-up caches them).
class WarehouseStock : public BasicsTest
{
protected:
    WarehouseStock()
    {
        department = Context().CurrentDepartment;
        AttachWarehouseServices();
    }

    // Used both for the rows the helpers insert and for the stock questions, so the two sides
    // speak of the same department.
    TDepartmentPtr department;

    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    // The year is matched as text against period_name, and if no period bears it the current one
    // stays. Card reads the period id at the moment it inserts, so a later call here does not move
    // cards already stored.
    void UsePeriod(const QString &year)
    {
        TPeriodList periods;
        Dao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (period->period_name == year)
                Context().CurrentPeriod = period;
    }
    // The nth code of the catalogue, cached.
    TWasteCodePtr Code(int nth)
    {
        // nth counts from 0 while ROWS counts from 1, so Code(100) asks for ROWS 101 TO 101; the
        // single arg fills both places. The ORDER BY makes a position name the same code on each
        // call.
        const int id = int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" ORDER BY \"id\" ROWS %1 TO %1").arg(nth + 1)));
        if (auto cached = CachedWasteCode(id))
            return cached;
        // A code not cached yet gets a bean with nothing but its id set. It has to go into the
        // cache as well: a second object for the same id would break the pointer comparisons in
        // the list and reload tests.
        auto code = std::make_shared<TWasteCode>();
        code->Id = id;
        CachedWasteCodeList().push_back(code);
        return code;
    }
    // Works as Code does, on the equipment groups: a zero-based position, then the cached bean or
    // a new one that is added to the cache.
    TZseiePtr Group(int nth)
    {
        const int id =
            int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"zseie\" ORDER BY \"id\" ROWS %1 TO %1").arg(nth + 1)));
        if (auto cached = CachedZseie(id))
            return cached;
        auto group = std::make_shared<TZseie>();
        group->Id = id;
        CachedZseieList().push_back(group);
        return group;
    }
    // A card of a register table ("keo", "kep", "kezseie", "kekos").
    int Card(const char *table, const TWasteCodePtr &code, int deleted = 0)
    {
        // The card number is built from the same placeholder as the key, so cards of one table do
        // not share a number. The returned id is what Entry expects as the owner.
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"deleted\") VALUES ({id}, 'K/{id}', %2, %3, %4, %5)")
                          .arg(QLatin1StringView(table))
                          .arg(department->Id)
                          .arg(PeriodId())
                          .arg(code->Id)
                          .arg(deleted));
    }
    // An entry of a card: the owner column, the type, the date and further
    // "column" = value pairs written as SQL values.
    int Entry(const char *table, const char *cardColumn, int card, int type, const QString &date,
              const QList<std::pair<const char *, QString>> &values)
    {
        // Names and values grow in step, so the nth column meets the nth value. Each piece begins
        // with its own comma because fixed columns stand before it; an empty list therefore still
        // gives a valid statement. Values go in as they are, so a text value must bring its own
        // quotes.
        QString columns, texts;
        for (const auto &[column, value] : values) {
            columns += QStringLiteral(", \"%1\"").arg(QLatin1StringView(column));
            texts += QStringLiteral(", ") + value;
        }
        // The order of the arg calls matters: the first fills %1 to %3 together, and each later
        // one takes the lowest numbers still open. Swapping card and type would store them in each
        // other's column without an error here.
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"%2\", \"type\", \"date\"%3) VALUES ({id}, %4, "
                                     "%5, '%6'%7)")
                          .arg(QLatin1StringView(table), QLatin1StringView(cardColumn), columns)
                          .arg(card)
                          .arg(type)
                          .arg(date, texts));
    }
    // Adds connected_type 0 to the caller's pairs, so a caller must not pass that column too, or
    // the INSERT would name it twice. The deleted flag is not added here and has to come from the
    // caller.
    int KeoEntry(int card, int type, const QString &date, const QList<std::pair<const char *, QString>> &values)
    {
        auto all = values;
        all.append(std::pair<const char *, QString>("connected_type", QStringLiteral("0")));
        return Entry("keo_element", "keo_id", card, type, date, all);
    }
    // The origin decides how a monthly entry linked to this card is counted; the movement cases
    // below use 1 and 6 to show both ways.
    int Kpo(int origin)
    {
        return Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"kpo_origin\", \"deleted\") VALUES ({id}, %1, 0)")
                          .arg(origin));
    }
    void KpoElement(int kpo, const QString &date, double mass)
    {
        Insert(QStringLiteral("INSERT INTO \"kpo_element\" (\"id\", \"kpo_id\", \"date\", \"mass\") VALUES "
                              "({id}, %1, '%2', %3)")
                   .arg(kpo)
                   .arg(date)
                   .arg(mass));
    }
    // The defaults give a live balance of element type 0, the kind the stock tests expect to be
    // counted. Other values make rows that have to be passed over.
    int Balance(const TWasteCodePtr &code, const QString &date, double mass, int elementType = 0, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"department_id\", \"wastecode_id\", \"date\", "
                                     "\"opening_balance\", \"element_type\", \"deleted\") VALUES ({id}, %1, %2, "
                                     "'%3', %4, %5, %6)")
                          .arg(department->Id)
                          .arg(code->Id)
                          .arg(date)
                          .arg(mass)
                          .arg(elementType)
                          .arg(deleted));
    }
    // Repeats the department and the code of the parent balance, so the code given here should be
    // the one the balance was stored with.
    int ZseieBalance(int balance, const TWasteCodePtr &code, const TZseiePtr &group, double mass)
    {
        return Insert(QStringLiteral("INSERT INTO \"zseie_balance\" (\"id\", \"balance_id\", \"department_id\", "
                                     "\"wastecode_id\", \"zseie_id\", \"opening_balance\", \"deleted\") VALUES ({id}, "
                                     "%1, %2, %3, %4, %5, 0)")
                          .arg(balance)
                          .arg(department->Id)
                          .arg(code->Id)
                          .arg(group->Id)
                          .arg(mass));
    }

    // Asks for the last second of the day, so that entries with a time of day still count. An
    // entry of 2024-04-01 08:00 belongs to the stock of 1 April, which a question at midnight
    // would miss.
    double StockAt(const TWasteCodePtr &code, const QDate &date)
    {
        return WarehouseBF().WasteCodeStockAt(department, code, QDateTime(date, QTime(23, 59, 59)));
    }
    double GroupStockAt(const TWasteCodePtr &code, const QDate &date, const TZseiePtr &group)
    {
        return WarehouseBF().ZseieStockAt(department, code, QDateTime(date, QTime(23, 59, 59)), group);
    }
};

// The text goes unquoted into SQL, so it needs a decimal point whatever the locale, which
// QString::number gives. It keeps six significant digits by default, enough for the short masses
// used here, such as 1.25.
static QString Mass(double mass)
{
    return QString::number(mass);
}

TEST_F(WarehouseStock, BalanceCountsOnlyMovementsAfterItsDay)
{
    const TWasteCodePtr code = Code(100);
    const int card = Card("keo", code);
    Balance(code, QStringLiteral("2024-03-31"), 5);
    // Recorded on the balance's day, at midnight and later that day: inside the balance.
    KeoEntry(card, 1, QStringLiteral("2024-03-31"), {{"produced_mass", Mass(2)}, {"deleted", "0"}});
    KeoEntry(card, 1, QStringLiteral("2024-03-31 10:30"), {{"produced_mass", Mass(4)}, {"deleted", "0"}});
    KeoEntry(card, 1, QStringLiteral("2024-04-01 08:00"), {{"produced_mass", Mass(3)}, {"deleted", "0"}});
    KeoEntry(card, 1, QStringLiteral("2024-04-02"), {{"produced_mass", Mass(7)}, {"deleted", "0"}});

    // The 2 and the 4 of 31 March are already part of the balance, so the day ends at 5 and not
    // 11. One day later only the 3 is added, giving 8; the 7 is dated 2 April and stays out.
    EXPECT_DOUBLE_EQ(StockAt(code, QDate(2024, 3, 31)), 5);
    EXPECT_DOUBLE_EQ(StockAt(code, QDate(2024, 4, 1)), 8);
    // Before the balance: every entry from the start of records.
    EXPECT_DOUBLE_EQ(StockAt(code, QDate(2024, 3, 30)), 0);
}

TEST_F(WarehouseStock, LatestBalanceUpToTheDateIsUsed)
{
    const TWasteCodePtr code = Code(101);
    const int card = Card("keo", code);
    // Two balances that count, then two of a later date that must not: had either been picked, the
    // August stock would start from 500 or 900 instead of 20.
    Balance(code, QStringLiteral("2023-12-31"), 10);
    Balance(code, QStringLiteral("2024-06-30"), 20);
    Balance(code, QStringLiteral("2024-07-31"), 500, 0, -1); // deleted
    Balance(code, QStringLiteral("2024-07-31"), 900, 1);     // another kind of balance
    KeoEntry(card, 1, QStringLiteral("2024-02-01"), {{"produced_mass", Mass(1)}, {"deleted", "0"}});
    KeoEntry(card, 1, QStringLiteral("2024-08-01"), {{"produced_mass", Mass(2)}, {"deleted", "0"}});

    // For 15 August the June balance applies: 20 + 2 = 22, with the February entry already covered
    // by it. For 1 June the older one applies: 10 + 1 = 11. On its own day a balance already
    // counts, hence 10.
    EXPECT_DOUBLE_EQ(StockAt(code, QDate(2024, 8, 15)), 22);
    EXPECT_DOUBLE_EQ(StockAt(code, QDate(2024, 6, 1)), 11);
    EXPECT_DOUBLE_EQ(StockAt(code, QDate(2023, 12, 31)), 10);
}

// Each movement on a card of its own waste code, and the stock it leaves
// at the end of 2024 (no balance: from the start of records).
TEST_F(WarehouseStock, EveryKindOfMovementCountsItsOwnMass)
{
    // One row of the table: the text shown on failure, the function that stores the movement for a
    // given code, and the stock expected afterwards.
    struct TCase
    {
        const char *what;
        std::function<void(const TWasteCodePtr &)> record;
        double stock;
    };
    const auto keo = [this](int type, const QString &date, QList<std::pair<const char *, QString>> values) {
        // The returned function runs after keo has ended, so it must hold copies of the type, date
        // and values; references to the parameters would dangle.
        return [=, this](const TWasteCodePtr &code) {
            auto all = values;
            // A live flag is added only when the case has not set its own, as the deleted entry
            // does. The names are compared by content with qstrcmp, since comparing the pointers
            // would not be reliable.
            if (std::none_of(all.begin(), all.end(), [](const auto &v) { return qstrcmp(v.first, "deleted") == 0; }))
                all.append(std::pair<const char *, QString>("deleted", QStringLiteral("0")));
            KeoEntry(Card("keo", code), type, date, all);
        };
    };
    const QString day = QStringLiteral("2024-05-10");
    // A monthly card's entry counts the partial transfers dated up to the end
    // asked, never its own mass.
    const auto monthly = [this](int type, int origin) {
        return [=, this](const TWasteCodePtr &code) {
            const int kpo = Kpo(origin);
            // Up to the end of 2024 the transfers give 1.5 + 2.5 = 4, and the one of 2025 is left
            // out. The second is dated at 14:00 on the last day, so it also depends on the
            // question reaching the end of that day.
            KpoElement(kpo, QStringLiteral("2024-03-01"), 1.5);
            KpoElement(kpo, QStringLiteral("2024-12-31 14:00"), 2.5);
            KpoElement(kpo, QStringLiteral("2025-01-02"), 4);
            // Both masses are set to 100, so the same helper serves receiving and giving, and a
            // result of 100 shows at once that the entry's own mass was used. That is expected
            // only for type 7 with origin 6.
            KeoEntry(Card("keo", code), type, QStringLiteral("2024-03-01"),
                     {{"monthly", "-1"},
                      {"kpo_id", QString::number(kpo)},
                      {"received_mass", Mass(100)},
                      {"given_mass", Mass(100)},
                      {"deleted", "0"}});
        };
    };
    // With no balance the stock starts at 0, so outgoing movements leave it negative rather than
    // being cut off at 0. Communal collection is stored twice with the same 6 and differs only in
    // its date: 2019 counts, 2024 does not.
    const std::vector<TCase> cases = {
        {"produced", keo(1, day, {{"produced_mass", Mass(2)}}), 2},
        {"received", keo(6, day, {{"received_mass", Mass(3)}}), 3},
        {"received, not monthly", keo(2, day, {{"received_mass", Mass(3)}, {"monthly", "0"}}), 3},
        {"received, monthly flag not set", keo(9, day, {{"received_mass", Mass(3)}}), 3},
        {"received on a monthly card", monthly(2, 1), 4},
        {"communal collection before 2020", keo(10, QStringLiteral("2019-05-10"), {{"community_mass", Mass(6)}}), 6},
        {"communal collection from 2020", keo(10, day, {{"community_mass", Mass(6)}}), 0},
        {"given", keo(7, day, {{"given_mass", Mass(2)}, {"monthly", "0"}}), -2},
        {"moved out", keo(14, day, {{"given_mass", Mass(2)}}), -2},
        {"given on a monthly card", monthly(8, 1), -4},
        {"given on a monthly sludge card counts its own mass", monthly(7, 6), -100},
        {"recycled", keo(4, day, {{"manage_mass", Mass(1.25)}}), -1.25},
        {"disposed", keo(3, day, {{"manage_mass", Mass(0.5)}}), -0.5},
        {"deleted entry", keo(1, day, {{"produced_mass", Mass(2)}, {"deleted", "-1"}}), 0},
        {"entry of a deleted card",
         [&](const TWasteCodePtr &code) {
             // The entry itself is live; the flag on the card alone has to remove its 2 from the
             // stock.
             KeoEntry(Card("keo", code, -1), 1, day, {{"produced_mass", Mass(2)}, {"deleted", "0"}});
         },
         0},
        {"KEZSEiE received and processed",
         [&](const TWasteCodePtr &code) {
             const int card = Card("kezseie", code);
             Entry("kezseie_collected", "kezseie_id", card, 1, day, {{"mass", Mass(5)}, {"deleted", "0"}});
             Entry("kezseie_collected", "kezseie_id", card, 4, day, {{"mass", Mass(1)}, {"deleted", "0"}});
             // A managed entry names a waste code of its own beside the card's. Here it is the
             // same one, so the whole card is seen in a single stock.
             Entry("kezseie_managed", "kezseie_id", card, 5, day,
                   {{"wastecode_id", QString::number(code->Id)}, {"produced_mass", Mass(0.5)}, {"deleted", "0"}});
         },
         4.5},
        {"KEKOS produced and given",
         [&](const TWasteCodePtr &code) {
             const int card = Card("kekos", code);
             Entry("kekos_element", "kekos_id", card, 1, day, {{"produced_mass", Mass(8)}, {"deleted", "0"}});
             // Type 2 takes its manage_mass out of what type 1 produced: 8 - 3 = 5.
             Entry("kekos_element", "kekos_id", card, 2, day,
                   {{"manage_mass", Mass(3)}, {"monthly", "0"}, {"deleted", "0"}});
         },
         5},
        {"KEP collected, dismantled",
         [&](const TWasteCodePtr &code) {
             const int card = Card("kep", code);
             Entry("kep_collected", "kep_id", card, 2, day, {{"mass", Mass(10)}, {"deleted", "0"}});
             // Dismantling adds the produced 3 to the entry's code and takes 3 + 2 from the card's
             // code. Both are the same code here, so 10 + 3 - 5 = 8 remains.
             Entry("kep_managed", "kep_id", card, 4, day,
                   {{"wastecode_id", QString::number(code->Id)},
                    {"produced_mass", Mass(3)},
                    {"parts_mass", Mass(2)},
                    {"deleted", "0"}});
         },
         10 + 3 - (3 + 2)},
    };
    int nth = 200;
    for (const TCase &c : cases) {
        // A fresh code for each case keeps the movements apart; reusing one would add the masses
        // of earlier cases to the stock.
        const TWasteCodePtr code = Code(nth++);
        c.record(code);
        // The small tolerance allows for rounding in the sums. The check does not stop the loop,
        // so one run reports each failing case by its text.
        EXPECT_NEAR(StockAt(code, QDate(2024, 12, 31)), c.stock, 1e-9) << c.what;
    }
}

// Uses two codes to separate what the combined case above nets out: the entry's code gains the
// produced 3, and the card's code loses 3 + 2 and ends at -5.
TEST_F(WarehouseStock, DismantlingMovesMassFromTheCardsCodeToTheEntrysCode)
{
    const TWasteCodePtr vehicles = Code(300), parts = Code(301);
    const int card = Card("kep", vehicles);
    Entry("kep_managed", "kep_id", card, 4, QStringLiteral("2024-05-10"),
          {{"wastecode_id", QString::number(parts->Id)},
           {"produced_mass", Mass(3)},
           {"parts_mass", Mass(2)},
           {"deleted", "0"}});
    EXPECT_DOUBLE_EQ(StockAt(parts, QDate(2024, 12, 31)), 3);
    EXPECT_DOUBLE_EQ(StockAt(vehicles, QDate(2024, 12, 31)), -5);
}

TEST_F(WarehouseStock, StockOfADeletedDepartmentIsZero)
{
    const TWasteCodePtr code = Code(100);
    KeoEntry(Card("keo", code), 1, QStringLiteral("2024-05-10"), {{"produced_mass", Mass(2)}, {"deleted", "0"}});
    // Only the database row changes while the department bean stays as it was, so the 0 must come
    // from the stored flag. Without the update the stock would be 2.
    db.Execute(QStringLiteral("UPDATE \"department\" SET \"deleted\" = -1 WHERE \"id\" = %1").arg(department->Id));
    EXPECT_DOUBLE_EQ(StockAt(code, QDate(2024, 12, 31)), 0);
}

// Equipment groups start afresh in 2020: a balance of an earlier year is
// ignored and so are movements before 2020, unless the year worked in is earlier.
TEST_F(WarehouseStock, GroupStockStartsIn2020FromTheReportingYear2020)
{
    const TWasteCodePtr code = Code(120);
    const TZseiePtr group = Group(3), other = Group(4);
    // The balance holds 40 for the whole code but 7 for the group. A group's stock has to start
    // from the 7.
    const int balance = Balance(code, QStringLiteral("2018-12-31"), 40);
    ZseieBalance(balance, code, group, 7);
    const int card = Card("kezseie", code);
    const auto collected = [&](int type, const QString &date, double mass, const TZseiePtr &of) {
        Entry("kezseie_collected", "kezseie_id", card, type, date,
              {{"mass", Mass(mass)}, {"zseie_id", QString::number(of->Id)}, {"deleted", "0"}});
    };
    // Movements on both sides of the start of 2020. Type 1 adds and type 3 takes out, and the 9 of
    // the other group shows whether groups are mixed up.
    collected(1, QStringLiteral("2019-06-01"), 1, group);
    collected(1, QStringLiteral("2020-03-01"), 2, group);
    collected(3, QStringLiteral("2020-04-01"), 0.5, group);
    collected(1, QStringLiteral("2020-03-01"), 9, other);
    // Equipment received with a transfer card on the KEO card.
    const int keoCard = Card("keo", code);
    // This entry has no mass of its own; the 0.25 is stored in the element row that points back to
    // it, so the entry's id is needed first.
    const int entry = KeoEntry(keoCard, 12, QStringLiteral("2021-01-10"), {{"deleted", "0"}});
    Insert(QStringLiteral("INSERT INTO \"zseie_element\" (\"id\", \"keo_element_id\", \"zseie_id\", \"mass\") VALUES "
                          "({id}, %1, %2, 0.25)")
               .arg(entry)
               .arg(group->Id));

    UsePeriod(QStringLiteral("2024"));
    // The 7 from 2018 and the 1 from 2019 are both dropped, leaving 1.75. Counting them would give
    // 9.75.
    EXPECT_DOUBLE_EQ(GroupStockAt(code, QDate(2024, 12, 31), group), 2 - 0.5 + 0.25);
    EXPECT_DOUBLE_EQ(GroupStockAt(code, QDate(2024, 12, 31), other), 9);
    // With 2019 as the working year the older balance and the movement after it count again: 7 + 1
    // = 8.
    UsePeriod(QStringLiteral("2019"));
    EXPECT_DOUBLE_EQ(GroupStockAt(code, QDate(2019, 12, 31), group), 7 + 1);
    // A group the balance has no part of starts at 0 from the balance's day.
    EXPECT_DOUBLE_EQ(GroupStockAt(code, QDate(2019, 12, 31), other), 0);
}

TEST_F(WarehouseStock, GroupStockUsesABalanceOfTheLastDayOf2019)
{
    const TWasteCodePtr code = Code(121);
    const TZseiePtr group = Group(3);
    // The last day before 2020 is the boundary: this balance is still accepted as the opening
    // stock, and the movement of the very next day is added to it, 7 + 1 = 8. If it were ignored,
    // the result would be 1.
    ZseieBalance(Balance(code, QStringLiteral("2019-12-31"), 40), code, group, 7);
    Entry("kezseie_collected", "kezseie_id", Card("kezseie", code), 2, QStringLiteral("2020-01-01"),
          {{"mass", Mass(1)}, {"zseie_id", QString::number(group->Id)}, {"deleted", "0"}});
    EXPECT_DOUBLE_EQ(GroupStockAt(code, QDate(2024, 12, 31), group), 8);
}

TEST_F(WarehouseStock, StockListNumbersTheDepartmentsCodes)
{
    const TWasteCodePtr first = Code(130), second = Code(131), balanced = Code(132);
    // The second code gets its card before the first one does, so the expected order cannot come
    // from the order of insertion.
    KeoEntry(Card("keo", second), 1, QStringLiteral("2024-05-10"), {{"produced_mass", Mass(2)}, {"deleted", "0"}});
    // A card without entries is enough to bring its code into the list, and so is a balance
    // without a card, as the third code shows.
    Card("keo", first);
    Card("keo", Code(133), -1); // deleted card: not a code of the department
    Balance(balanced, QStringLiteral("2023-12-31"), 4);
    // The settings name the element type whose balances count.
    db.Execute(QStringLiteral("UPDATE \"settings\" SET \"waste_bilans_type\" = 0"));

    const TWastecodeStockList stocks = WarehouseBF().ListWasteCodeStocks(department, QDate(2024, 12, 31));
    // Stops the test on a wrong size, since the lines below index the list directly.
    ASSERT_EQ(stocks.size(), 3u);
    // The ids are row numbers counted from 1 and not database keys.
    EXPECT_EQ(IdsOf(stocks), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stocks[0]->wastecode, first);
    EXPECT_EQ(stocks[1]->wastecode, second);
    EXPECT_DOUBLE_EQ(stocks[1]->mass, 2);
    EXPECT_EQ(stocks[2]->wastecode, balanced);
    EXPECT_DOUBLE_EQ(stocks[2]->mass, 4);
}

TEST_F(WarehouseStock, MassAfterThePeriodEndCountsOnlyEntriesOfTheNextYear)
{
    const TWasteCodePtr code = Code(140);
    const int card = Card("keo", code);
    KeoEntry(card, 1, QStringLiteral("2024-12-31 18:00"), {{"produced_mass", Mass(50)}, {"deleted", "0"}});
    KeoEntry(card, 1, QStringLiteral("2025-01-03"), {{"produced_mass", Mass(2)}, {"deleted", "0"}});
    KeoEntry(card, 4, QStringLiteral("2025-01-04"), {{"manage_mass", Mass(0.5)}, {"deleted", "0"}});
    // The 50 recorded at 18:00 on the last day still belongs to the period, so the period must end
    // with that day and not at its midnight. What remains is 2 - 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(WarehouseBF().SumKeoMassAfterPeriodEnd(department, code, Context().CurrentPeriod), 1.5);
}

// Reloads keep the beans that screens hold and refresh their fields.
TEST_F(WarehouseStock, ReloadedListsKeepTheirBeans)
{
    const int warehouse = Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", "
                                                "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Plac', 0, 0)")
                                     .arg(department->Id));
    const int product = Insert(QStringLiteral("INSERT INTO \"product\" (\"id\", \"company_id\", \"name\", "
                                              "\"is_hidden\", \"external_id\", \"deleted\") VALUES ({id}, %1, "
                                              "'Złom', 0, 77, 0)")
                                   .arg(CompanyId));
    const TWasteCodePtr code = Code(150);
    const int balance = Balance(code, QStringLiteral("2023-12-31"), 4);

    // The rows were inserted behind the cache's back, so a first reload is needed before the beans
    // can be found and held.
    ReloadCachedList(clkWarehouses);
    ReloadCachedList(clkProducts);
    ReloadCachedList(clkWastecodeInventory);
    const TWarehousePtr heldWarehouse = BeanWithId(CachedList<TWarehouse>(clkWarehouses), warehouse);
    const TProductPtr heldProduct = BeanWithId(CachedList<TProduct>(clkProducts), product);
    const TWastecodeInventoryPtr heldBalance =
        BeanWithId(CachedList<TWastecodeInventory>(clkWastecodeInventory), balance);
    ASSERT_TRUE(heldWarehouse && heldProduct && heldBalance);
    EXPECT_EQ(heldProduct->external_id, 77);
    // The reloaded balance has to refer to the cached code bean itself, not to another object with
    // the same id.
    EXPECT_EQ(heldBalance->wastecode, code);

    // Changes the rows directly, leaving the held beans with their old values until the next
    // reload.
    db.Execute(QStringLiteral("UPDATE \"warehouse\" SET \"name\" = 'Hala' WHERE \"id\" = %1").arg(warehouse));
    db.Execute(QStringLiteral("UPDATE \"product\" SET \"name\" = 'Miedź' WHERE \"id\" = %1").arg(product));
    db.Execute(QStringLiteral("UPDATE \"balance\" SET \"opening_balance\" = 6 WHERE \"id\" = %1").arg(balance));
    ReloadCachedList(clkWarehouses);
    ReloadCachedList(clkProducts);
    ReloadCachedList(clkWastecodeInventory);

    // Comparing pointers proves that the reload reused the bean, and reading through the held
    // pointer then proves that its fields were refreshed. A new object with the right name would
    // fail the first check.
    EXPECT_EQ(BeanWithId(CachedList<TWarehouse>(clkWarehouses), warehouse), heldWarehouse);
    EXPECT_EQ(heldWarehouse->name, QStringLiteral("Hala"));
    EXPECT_EQ(BeanWithId(CachedList<TProduct>(clkProducts), product), heldProduct);
    EXPECT_EQ(heldProduct->name, QStringLiteral("Miedź"));
    EXPECT_EQ(BeanWithId(CachedList<TWastecodeInventory>(clkWastecodeInventory), balance), heldBalance);
    EXPECT_DOUBLE_EQ(heldBalance->opening_balance, 6);
    // The product is also found by its weighbridge id.
    EXPECT_EQ(Dao().LookupProductByExternalId(77), heldProduct);
}

TEST_F(WarehouseStock, StoringABalanceInsertsUpdatesAndDeletesItsGroupParts)
{
    const TWasteCodePtr code = Code(160);
    const TZseiePtr a = Group(3), b = Group(4), c = Group(5);
    auto balance = std::make_shared<TWastecodeInventory>();
    balance->department = department;
    balance->wastecode = code;
    balance->date = QDate(2023, 12, 31);
    balance->opening_balance = 9;
    // Builds a group part, links it with the balance in both directions and marks it as modified.
    // It is only in memory until the balance is stored.
    const auto part = [&](const TZseiePtr &group, double mass) {
        auto p = std::make_shared<TZseieInventory>();
        p->zseie = group;
        p->opening_balance = mass;
        p->date = balance->date;
        p->balance = balance;
        p->Modified = true;
        balance->zseie_balances.push_back(p);
        return p;
    };
    part(a, 1);
    part(b, 2);
    WarehouseBF().StoreOpeningBalance(balance);
    ASSERT_GT(balance->Id, 0);

    // Reads the parts back from the database, so that the next step works on stored rows with ids.
    WarehouseBF().LoadBalanceDetails(balance);
    ASSERT_EQ(balance->zseie_balances.size(), 2u);
    // The id is kept before the second store, because the row is checked by id afterwards whatever
    // happens to the list.
    const int deletedId = balance->zseie_balances[1]->Id;
    // One store now has to handle three kinds of change: an update of the first part, a deletion
    // of the second and an insertion of a third. Modified is not set by hand for the first two,
    // yet both changes are expected in the database.
    balance->zseie_balances[0]->opening_balance = 1.5;
    balance->zseie_balances[1]->Deleted = true;
    const TZseieInventoryPtr added = part(c, 3);
    WarehouseBF().StoreOpeningBalance(balance);

    for (const auto &p : balance->zseie_balances)
        EXPECT_FALSE(p->Modified);
    EXPECT_GT(added->Id, 0);
    // Deleting a part keeps its row and sets the flag to -1; loading the details then leaves it
    // out.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"zseie_balance\" WHERE \"id\" = %1").arg(deletedId)),
              -1);
    WarehouseBF().LoadBalanceDetails(balance);
    ASSERT_EQ(balance->zseie_balances.size(), 2u);
    // Keyed by group, so the check does not depend on the order in which the parts are loaded.
    std::map<int, double> byGroup;
    for (const auto &p : balance->zseie_balances)
        byGroup[p->zseie->Id] = p->opening_balance;
    EXPECT_EQ(byGroup, (std::map<int, double>{{a->Id, 1.5}, {c->Id, 3}}));
    // The same day again is taken for another balance of the code, not for itself.
    EXPECT_FALSE(WarehouseBF().IsOpeningBalanceDateTaken(*balance, balance->date));
    // A copy with id 0 stands for a balance not yet stored. It has the same code and day, so the
    // stored row now counts as a different balance and the date is taken.
    TWastecodeInventory another = *balance;
    another.Id = 0;
    EXPECT_TRUE(WarehouseBF().IsOpeningBalanceDateTaken(another, balance->date));
}

} // namespace
