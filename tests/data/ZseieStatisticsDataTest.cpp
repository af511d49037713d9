/*
 * Tests the queries that report masses and stock of electrical equipment by comparing their rows
 * with hand-computed tables. The fixture picks waste codes, inserts equipment groups and only then
 * loads the caches from which result rows take their groups and codes. Small helpers insert cards,
 * their entries, the equipment lines of an entry and opening stocks. Three of the tests build the
 * same set of movements through Register and read it as period statistics, as stock or as a list
 * of codes, while the collection point test inserts its own cards. Expected rows are matched by
 * position, so the order of codes and groups is part of what is tested.
 */
#include "BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "ContextServicesUnit.h"

#include <QDate>
#include <map>
#include <tuple>

namespace {

// Electrical equipment of the first half of 2024 in the department, a second
// department and a deleted one. Masses are powers of two apart where they
// meet, so each rule changes a figure by an amount of its own.
class ZseieStatisticsData : public BasicsTest
{
protected:
    ZseieStatisticsData()
    {
        AttachDataServices(Dao());
        ContextServices().LoadWasteCodes();
        // The three ordinary codes differ only in the row number, so they are distinct and rise by
        // Id: A before C before F. G is the first code flagged as equipment.
        m_codeA = CodeRow("COALESCE(\"zseie\", 0) = 0", 0);
        m_codeC = CodeRow("COALESCE(\"zseie\", 0) = 0", 1);
        m_codeF = CodeRow("COALESCE(\"zseie\", 0) = 0", 2);
        m_codeG = CodeRow("\"zseie\" = -1", 0);
        // household kinds: z3 belongs to the group of the lower Id, so it
        // orders before z1 and z2 though its own Id is the highest
        const auto zseie = [this](int id, int level, const char *parent, const char *description) {
            // The parent goes in as bare SQL text, so "NULL" becomes a real null for the two top
            // groups and an Id for the others.
            db.Execute(QStringLiteral("INSERT INTO \"zseie\" (\"id\", \"level\", \"parent_id\", \"zseie_type\", "
                                      "\"description\") VALUES (%1, %2, %3, 0, '%4')")
                           .arg(id)
                           .arg(level)
                           .arg(QLatin1String(parent), QString::fromUtf8(description)));
            return id;
        };
        zseie(990000, 0, "NULL", "1. Wielkogabarytowe urządzenia gospodarstwa domowego");
        zseie(990001, 0, "NULL", "2. Małogabarytowe urządzenia gospodarstwa domowego");
        m_z1 = zseie(990011, 1, "990001", "2a. Odkurzacze");
        m_z2 = zseie(990012, 1, "990001", "2b. Żelazka");
        m_z3 = zseie(990013, 1, "990000", "1a. Pralki");
        // The cache is filled after the inserts; loaded earlier, it would lack these groups and
        // the result rows could not name them.
        Dao().GetZseieCategories(CachedZseieList());
        m_dep2 = DepartmentRow();
        // The second argument marks the department as deleted. Its plant card later receives 128,
        // an amount that would stand out in a company total.
        m_gone = DepartmentRow(CompanyId, 1);
        m_2023 = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2023'")));
    }

    // Returns the Id of the nth matching code, counted from 0, while ROWS counts from 1: nth 0
    // becomes ROWS 1 TO 1. The condition is pasted into the SQL as it stands. Only codes of at
    // least eight characters after trimming qualify.
    int CodeRow(const char *condition, int nth)
    {
        return int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" WHERE %1 AND CHAR_LENGTH(TRIM(\"code\")) >= 8 "
                                     "ORDER BY \"id\" ROWS %2 TO %2")
                          .arg(QLatin1String(condition))
                          .arg(nth + 1)));
    }
    int Period() const { return WorkingContext().CurrentPeriod->Id; }

    int Add(const char *table, const QString &assignments) { return InsertRow(table, assignments); }
    // Inserts a card of either register, as the table name decides, and returns its Id for the
    // entries. A period of 0 means the current one, so only cards of another year need to pass it.
    // Extra assignments are appended at the end.
    int Card(const char *table, int code, int department, const QString &more = {}, int period = 0)
    {
        return Add(table, QStringLiteral("department_id=%1;period_id=%2;wastecode_id=%3;deleted=0;%4")
                              .arg(department)
                              .arg(period ? period : Period())
                              .arg(code)
                              .arg(more));
    }
    // Inserts an entry without any mass; that comes from the lines attached to it or, for moves,
    // from the linked entry. The tests use type 12 for received, 13 for given, 14 for moved out
    // and 15 for moved in.
    int KeoEntry(int card, int type, const char *date, const QString &more = {})
    {
        return Add("keo_element", QStringLiteral("keo_id=%1;type=%2;date='%3';deleted=0;connected_type=0;%4")
                                      .arg(card)
                                      .arg(type)
                                      .arg(QLatin1String(date), more));
    }
    // Unlike a KEO entry, this one has a mass and a group of its own besides its lines. Types 1
    // and 2 are received from a collector and from a user, 3 is given, 4 processed and 11 moved
    // in. For processing, the origin picks the column: 0.75 with origin 0 lands in the first mass,
    // 0.2 with origin 1 in the second. A group of 0 is stored as NULL.
    int KezEntry(int card, int type, const char *date, double mass, int zseie, int origin, const QString &more = {})
    {
        return Add("kezseie_collected",
                   QStringLiteral("kezseie_id=%1;type=%2;date='%3';mass=%4;zseie_id=%5;zseie_type=%6;deleted=0;%7")
                       .arg(card)
                       .arg(type)
                       .arg(QLatin1String(date))
                       .arg(mass)
                       .arg(zseie ? QString::number(zseie) : QStringLiteral("NULL"))
                       .arg(origin)
                       .arg(more));
    }
    // A WEEE line of a KEO entry ("keo_element_id") or a KEZSEiE entry.
    void Line(const char *owner, int entry, int zseie, double mass, int users)
    {
        // The last value tells households (0) from other users (1) and decides the column in the
        // split statistics: 2 and 1 received on card A are reported apart there, but as 3 in the
        // overall figures.
        Add("zseie_element", QStringLiteral("%1=%2;zseie_id=%3;mass=%4;zseie_type=%5")
                                 .arg(QLatin1String(owner))
                                 .arg(entry)
                                 .arg(zseie ? QString::number(zseie) : QStringLiteral("NULL"))
                                 .arg(mass)
                                 .arg(users));
    }
    // Inserts an opening stock for one department, code and group. The default for the extra
    // assignments is a live row, so a caller that passes its own must state the deleted flag
    // again, as the stock-taking row does.
    void Opening(int department, int code, int zseie, const char *date, double mass,
                 const QString &more = QStringLiteral("deleted=0"))
    {
        Add("zseie_balance", QStringLiteral("department_id=%1;wastecode_id=%2;zseie_id=%3;date='%4';"
                                            "opening_balance=%5;%6")
                                 .arg(department)
                                 .arg(code)
                                 .arg(zseie)
                                 .arg(QLatin1String(date))
                                 .arg(mass)
                                 .arg(more));
    }

    // The register card A and the plant card G of the department; the
    // second department takes equipment moved out and moves some in.
    void Register()
    {
        // Card A receives 2 + 1 + 0.125 = 3.125 of z1 within the half-year and 0.5 of z2 directly.
        // The 32 of 1 July falls outside the date range but still counts in the stock, which takes
        // no range.
        const int a = Card("keo", m_codeA, DepartmentId);
        const int received = KeoEntry(a, 12, "2024-02-01");
        Line("keo_element_id", received, m_z1, 2, 0);
        Line("keo_element_id", received, m_z1, 1, 1);
        Line("keo_element_id", received, m_z2, 0.5, 0);
        Line("keo_element_id", received, 0, 64, 0); // no group: dropped
        Line("keo_element_id", KeoEntry(a, 13, "2024-03-01"), m_z1, 0.25, 0);
        // the last moment of the range counts, the first of the next day not
        Line("keo_element_id", KeoEntry(a, 12, "2024-06-30 23:59:59"), m_z1, 0.125, 1);
        Line("keo_element_id", KeoEntry(a, 12, "2024-07-01 00:00:00"), m_z1, 32, 0);
        Add("keo_element", QStringLiteral("keo_id=%1;type=12;date='2024-02-01';deleted=1;connected_type=0").arg(a));

        // moved out to the second department's plant card
        const int plant2 = Card("kezseie", m_codeG, m_dep2);
        // The receiving entry is created first because the entry that moves out must store its Id.
        // The moving entry gets no line of its own: the 0.5 given from card A is found through the
        // line of this receiving entry.
        const int movedIn = KezEntry(plant2, 11, "2024-04-01", 0.5, m_z1, 0);
        Line("kezseie_collected_id", movedIn, m_z1, 0.5, 0);
        KeoEntry(a, 14, "2024-04-01", QStringLiteral("moved_to_zseie=-1;moved_to_kezseie_coll_id=%1").arg(movedIn));
        // moved in from a communal card of the second department
        const int moveIn = KeoEntry(a, 15, "2024-04-02");
        const int source = Card("keo", m_codeC, m_dep2, QStringLiteral("communal=-1"));
        Line("keo_element_id", KeoEntry(source, 14, "2024-04-02", QStringLiteral("moved_to_id=%1").arg(moveIn)), m_z2,
             0.75, 1);

        const int g = Card("kezseie", m_codeG, DepartmentId);
        // The plant receives 3 + 1.5 = 4.5 of z1 and gives 0.5. The user type of the lines, not
        // the origin of the entry, splits the received mass: the 1.5 from a user has origin 1 yet
        // counts as households.
        const int fromCollector = KezEntry(g, 1, "2024-02-02", 3, m_z1, 0);
        Line("kezseie_collected_id", fromCollector, m_z1, 2, 0);
        Line("kezseie_collected_id", fromCollector, m_z1, 1, 1);
        Line("kezseie_collected_id", KezEntry(g, 2, "2024-02-03", 1.5, m_z1, 1), m_z1, 1.5, 0);
        Line("kezseie_collected_id", KezEntry(g, 3, "2024-03-03", 0.5, m_z1, 0), m_z1, 0.5, 1);
        const int part = Add("part_nr", QStringLiteral("department_id=%1").arg(DepartmentId));
        // processed: its own mass once, in its own group, whatever its two lines
        const int processed = KezEntry(g, 4, "2024-04-04", 0.75, m_z1, 0, QStringLiteral("part_nr_id=%1").arg(part));
        Line("kezseie_collected_id", processed, m_z1, 0.25, 0);
        Line("kezseie_collected_id", processed, m_z1, 0.5, 0);
        // a second processing of the part: what the part produced counts once
        KezEntry(g, 4, "2024-04-04", 0, m_z1, 0, QStringLiteral("part_nr_id=%1").arg(part));
        // Belongs to no part and has no lines, so its 0.2 can only come from the entry's own mass.
        // Nothing of z2 was received at the plant, which makes the rest there negative.
        KezEntry(g, 4, "2024-04-05", 0.2, m_z2, 1);
        // Inserts waste produced from the shared part. The code is passed as text so that NULL can
        // be written too.
        const auto produced = [&](const QString &code, double mass, int deleted) {
            Add("kezseie_managed", QStringLiteral("kezseie_id=%1;type=5;part_nr_id=%2;wastecode_id=%3;"
                                                  "produced_mass=%4;date='2024-04-06';deleted=%5")
                                       .arg(g)
                                       .arg(part)
                                       .arg(code)
                                       .arg(mass)
                                       .arg(deleted));
        };
        // Only this 0.625 is expected: the 16 is deleted and the 8 has no waste code. The row's
        // group, z1, comes from the processing entries of the part.
        produced(QString::number(m_codeF), 0.625, 0);
        produced(QString::number(m_codeF), 16, -1);
        produced(QStringLiteral("NULL"), 8, 0);

        // a deleted department's plant counts nowhere
        KezEntry(Card("kezseie", m_codeG, m_gone), 1, "2024-02-02", 128, m_z1, 0);
    }

    // Scope 1 reads the one department and scope 0 the whole company; the department is passed in
    // both cases. Both end dates belong to the range.
    TZseieStatsRange Range(int scope) const
    {
        return {scope, CompanyId, DepartmentId, WorkingContext().CurrentPeriod, QDate(2024, 1, 1), QDate(2024, 6, 30)};
    }

    // waste code, group, masses 1 to 4
    using TRow = std::tuple<int, int, double, double, double, double>;
    using TReader = std::function<std::vector<TRow>(const TZseieStatsRange &)>;
    // The rows one of the ranged operations reads.
    template <typename List> TReader Reader(void (TDataDao::*operation)(const TZseieStatsRange &, List &))
    {
        // Wraps a query so that lists of different row types can share one table of cases. Each
        // call reads into a fresh list, so nothing carries over between cases. The closure holds
        // the fixture's pointer and must not outlive the test.
        return [this, operation](const TZseieStatsRange &range) {
            List list;
            (Dao().*operation)(range, list);
            return Rows(list);
        };
    }
    // Reduces the rows to Ids and four masses. What the masses mean depends on the query, so each
    // expected table has to be read with its own column order.
    template <typename List> std::vector<TRow> Rows(const List &list)
    {
        std::vector<TRow> rows;
        for (const auto &row : list)
            rows.emplace_back(IdOf(row->wastecode), IdOf(row->zseie), row->mass1, row->mass2, row->mass3, row->mass4);
        return rows;
    }

    // Ids found or inserted by the constructor; the tests treat them as constants.
    int m_codeA = 0, m_codeC = 0, m_codeF = 0, m_codeG = 0;
    int m_z1 = 0, m_z2 = 0, m_z3 = 0;
    int m_dep2 = 0, m_gone = 0, m_2023 = 0;
};

TEST_F(ZseieStatisticsData, RegisterAndPlantStatisticsFollowTheHandComputedTables)
{
    Register();
    const int a = m_codeA, g = m_codeG, z1 = m_z1, z2 = m_z2;
    // One query with its scope and the rows it must return, in order. The name only labels a
    // failure.
    struct TCase
    {
        const char *name;
        TReader read;
        int scope;
        std::vector<TRow> expected;
    };
    // The first row, as an example: card A received 2 + 1 + 0.125 = 3.125 of z1 and gave 0.25
    // directly plus 0.5 by the move, which is 0.75, leaving 2.375. Reading the company adds only
    // the 0.5 received by the second department's plant, so G/z1 goes from 4.5 to 5 and its rest
    // from 3.25 to 3.75.
    const TCase cases[] = {
        {"overall",
         Reader<TZseieGlobalStatsList>(&TDataDao::GetZseieGlobalStatsList),
         1,
         // received, given, processed, rest
         {{a, z1, 3.125, 0.75, 0, 2.375},
          {a, z2, 1.25, 0, 0, 1.25},
          {g, z1, 4.5, 0.5, 0.75, 3.25},
          {g, z2, 0, 0, 0.2, -0.2}}},
        {"overall of the company",
         Reader<TZseieGlobalStatsList>(&TDataDao::GetZseieGlobalStatsList),
         0,
         {{a, z1, 3.125, 0.75, 0, 2.375},
          {a, z2, 1.25, 0, 0, 1.25},
          {g, z1, 5, 0.5, 0.75, 3.75},
          {g, z2, 0, 0, 0.2, -0.2}}},
        {"register cards",
         Reader<TZseieEvidenceStatsList>(&TDataDao::GetZseieEvidenceStatsList),
         1,
         // received households, other users; given households, other users
         {{a, z1, 2, 1.125, 0.75, 0}, {a, z2, 0.5, 0.75, 0, 0}}},
        {"plant: overall",
         Reader<TZseieZpZseieGlobalStatsList>(&TDataDao::GetZseieZpZseieGlobalStats),
         1,
         // each processing entry once in its own group: 0,75 (lines 0,25 + 0,5) and 0 in z1, 0,2 in z2
         {{g, z1, 4.5, 0.5, 0.75, 0}, {g, z2, 0, 0, 0.2, 0}}},
        {"plant: received",
         Reader<TZseieZpZseieReceivedStatsList>(&TDataDao::GetZseieZpZseieReceivedStats),
         1,
         // households from a collector, from a user; other users from a collector, from a user
         {{g, z1, 2, 1.5, 1, 0}}},
        {"plant: processed",
         Reader<TZseieZpZseieProcessedStatsList>(&TDataDao::GetZseieZpZseieProcessedStats),
         1,
         {{g, z1, 0.75, 0, 0, 0}, {g, z2, 0, 0.2, 0, 0}}},
        {"plant: produced",
         Reader<TZseieZpZseieProducedStatsList>(&TDataDao::GetZseieZpZseieProducedStats),
         1,
         {{m_codeF, z1, 0.625, 0, 0, 0}}},
        {"plant: given",
         Reader<TZseieZpZseieGivenStatsList>(&TDataDao::GetZseieZpZseieGivenStats),
         1,
         {{g, z1, 0, 0.5, 0, 0}}},
    };
    // The expected rows are listed by ascending code and then group, so the tables hold only if
    // the database's Ids rise the same way. This stops the test with a clear cause instead of a
    // series of mismatched rows.
    ASSERT_LT(a, g);
    ASSERT_LT(z1, z2);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TRow> rows = c.read(Range(c.scope));
        // Must be an assertion that ends the test, because the loop below indexes both vectors by
        // the same position.
        ASSERT_EQ(rows.size(), c.expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "row " << i);
            EXPECT_EQ(std::get<0>(rows[i]), std::get<0>(c.expected[i]));
            EXPECT_EQ(std::get<1>(rows[i]), std::get<1>(c.expected[i]));
            // Compared with a small tolerance because 0.2 has no exact binary form; the other
            // masses do.
            EXPECT_DOUBLE_EQ(std::get<2>(rows[i]), std::get<2>(c.expected[i]));
            EXPECT_DOUBLE_EQ(std::get<3>(rows[i]), std::get<3>(c.expected[i]));
            EXPECT_DOUBLE_EQ(std::get<4>(rows[i]), std::get<4>(c.expected[i]));
            EXPECT_DOUBLE_EQ(std::get<5>(rows[i]), std::get<5>(c.expected[i]));
        }
    }
    // every line names its group and waste code from the caches
    TZseieGlobalStatsList list;
    // Read again as objects, since the tuples above keep only the Ids.
    Dao().GetZseieGlobalStatsList(Range(1), list);
    for (const auto &row : list) {
        EXPECT_TRUE(row->zseie);
        EXPECT_TRUE(row->wastecode);
    }
}

TEST_F(ZseieStatisticsData, StockCountsFromTheOpeningStockOfItsGroupDepartmentAndCode)
{
    Register();
    // before the opening stock of A/z1: left out of the stock, not of its period
    Line("keo_element_id", KeoEntry(Card("keo", m_codeA, DepartmentId, {}, m_2023), 12, "2023-05-01"), m_z1, 4, 0);
    // The date is also that of the first receipt on card A. The 3 of z1 received that day is not
    // added to the 10, so only movements after the opening date count.
    Opening(DepartmentId, m_codeA, m_z1, "2024-02-01", 10);
    // Group z3 has no movements, so this row alone must bring it into the result.
    Opening(DepartmentId, m_codeA, m_z3, "2024-01-01", 7);
    // Deleted, so its 1024 must not appear, nor may it act as an opening stock that cuts off
    // earlier movements of z2.
    Opening(DepartmentId, m_codeA, m_z2, "2024-01-01", 1024, QStringLiteral("deleted=-1"));
    // The Id links the next opening stock to a stock-taking. That row's 2 is expected in the stock
    // over all codes but not in the one for code A, and the movements of z2 before its date of 1
    // May still count.
    const int stockTaking =
        Insert(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"department_id\", \"wastecode_id\") VALUES "
                              "({id}, %1, %2)")
                   .arg(DepartmentId)
                   .arg(m_codeA));
    Opening(DepartmentId, m_codeA, m_z2, "2024-05-01", 2, QStringLiteral("deleted=0;balance_id=%1").arg(stockTaking));
    // Belongs to the second department, so the 256 may show only when the whole company is read.
    Opening(m_dep2, m_codeA, m_z1, "2024-01-01", 256);

    // The period columns of a stock line run parallel to this cached list, so it is loaded first
    // and its positions are used as indexes below.
    Dao().LoadPeriods(CachedPeriodList());
    const TPeriodList &periods = CachedPeriodList();
    // The list size stands for "not found"; the assertions after the loop catch it before it is
    // used as an index.
    std::size_t at2024 = periods.size(), at2023 = periods.size();
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (periods[i]->Id == Period())
            at2024 = i;
        if (periods[i]->Id == m_2023)
            at2023 = i;
    }
    ASSERT_LT(at2024, periods.size());
    ASSERT_LT(at2023, periods.size());

    // The opening amount and date are filled only when one code is asked for. Over all codes they
    // stay 0 and an empty date, although the opening stock is still part of the balance.
    struct TLine
    {
        int zseie;
        double balance, opening;
        QDate openingDate;
    };
    struct TCase
    {
        const char *name;
        int scope;
        int code;
        std::vector<TLine> lines;
    };
    // For z1 over all codes this gives 10 + 31.375 + 3.25 = 44.625; the company adds 0.5 and 256
    // for 301.125. Code A alone leaves out the plant's 3.25 and gives 41.375.
    const TCase cases[] = {
        // z1: opening 10 + after 1 Feb (A: -0.25 + 32 + 0.125 - 0.5) + G without opening (4.5 - 0.5 - 0.75:
        // the processing entry once, not once per line); z2: moves in 1.25 + the stock-taking's 2 - the 0.2
        // processed in its own group; z3 has its opening stock alone, and takes its place first
        {"all codes", 1, 0, {{m_z3, 7, 0, {}}, {m_z1, 10 + 31.375 + 3.25, 0, {}}, {m_z2, 1.25 + 2 - 0.2, 0, {}}}},
        {"code A",
         1,
         m_codeA,
         {{m_z3, 7, 7, QDate(2024, 1, 1)}, {m_z1, 10 + 31.375, 10, QDate(2024, 2, 1)}, {m_z2, 1.25, 0, {}}}},
        // the company: the plant of the second department takes 0.5 of z1 and its opening stock 256
        {"company",
         0,
         0,
         {{m_z3, 7, 0, {}}, {m_z1, 10 + 31.375 + 3.25 + 0.5 + 256, 0, {}}, {m_z2, 1.25 + 2 - 0.2, 0, {}}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TZseieBalanceStatList list;
        // A null waste code asks for all codes together. The flag before it asks for the masses by
        // period.
        Dao().GetZseieBalanceStatList(CompanyId, DepartmentId, list, true, c.code ? CachedWasteCode(c.code) : nullptr,
                                      c.scope);
        ASSERT_EQ(list.size(), c.lines.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TLine &line = c.lines[i];
            SCOPED_TRACE(testing::Message() << "line " << i);
            ASSERT_EQ(IdOf(list[i]->zseie), line.zseie);
            EXPECT_DOUBLE_EQ(list[i]->balance, line.balance);
            EXPECT_DOUBLE_EQ(list[i]->opening_balance, line.opening);
            EXPECT_EQ(list[i]->opening_date, line.openingDate);
            // Every line has one slot for each cached period, whether or not anything moved in it.
            ASSERT_EQ(list[i]->masses.size(), periods.size());
            ASSERT_EQ(list[i]->periods.size(), periods.size());
        }
    }

    // per period: every movement of the period's cards, whatever the opening stock
    TZseieBalanceStatList list;
    // The lines come in the order z3, z1, z2, which is why z1 is read at position 1 and z2 at
    // position 2.
    Dao().GetZseieBalanceStatList(CompanyId, DepartmentId, list, true, nullptr, 1);
    ASSERT_EQ(list.size(), 3u);
    const TZseieBalanceStat &z1 = *list[1];
    // The 3 received on the opening date is back here, while the opening 10 is absent: a period
    // sums its movements only, here 37.625.
    EXPECT_DOUBLE_EQ(z1.masses[at2024], 3 - 0.25 + 0.125 + 32 - 0.5 + 4.5 - 0.5 - 0.75);
    EXPECT_EQ(z1.periods[at2024], periods[at2024]);
    EXPECT_DOUBLE_EQ(z1.masses[at2023], 4);
    const TZseieBalanceStat &z2 = *list[2];
    EXPECT_DOUBLE_EQ(z2.masses[at2024], 1.25 - 0.2);
    // A slot without movements has no period set, which tells it from a period whose movements
    // cancel out to zero.
    EXPECT_FALSE(z2.periods[at2023]);
    for (const TPeriodPtr &period : list[0]->periods)
        EXPECT_FALSE(period) << "the opening stock alone moves in no period";

    // without the periods the slots stay empty
    Dao().GetZseieBalanceStatList(CompanyId, DepartmentId, list, false, nullptr, 1);
    // The same list is passed again, so a size of 3 also shows that the query replaces its content
    // instead of adding to it.
    ASSERT_EQ(list.size(), 3u);
    for (const auto &line : list)
        for (const TPeriodPtr &period : line->periods)
            EXPECT_FALSE(period);
}

TEST_F(ZseieStatisticsData, StockCodesAreThoseOfEquipmentMovementsAndOpeningStocks)
{
    Register();
    // The fourth and fifth ordinary codes are not used by Register, so each can enter the result
    // only through the row inserted here. This one has an opening stock and no movement.
    const int kept = CodeRow("COALESCE(\"zseie\", 0) = 0", 3);
    Opening(DepartmentId, kept, m_z1, "2024-01-01", 1);
    // a card with other entries only is no source
    KeoEntry(Card("keo", CodeRow("COALESCE(\"zseie\", 0) = 0", 4), DepartmentId), 1, "2024-02-01");
    TWasteCodeList codes;
    Dao().GetZseieBalanceWasteCodeList(CompanyId, DepartmentId, codes, 1);
    // Code C is expected although its card belongs to the second department, because that card is
    // the source of the move into card A. Code F, which was only produced from equipment, is not.
    std::vector<int> expected{m_codeA, m_codeC, m_codeG, kept};
    // The query must return its codes by ascending Id, so the expected ones are sorted before the
    // comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(IdsOf(codes), expected);
}

TEST_F(ZseieStatisticsData, CollectionPointCountsItsZseieCardsAndEveryMoveIntoTheDepartment)
{
    // Counts from 1, unlike CodeRow, since the number goes straight into ROWS.
    const auto commune = [this](int nth) {
        return int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"adm_commune\" ORDER BY \"id\" ROWS %1 TO %1").arg(nth)));
    };
    const int c1 = commune(1), c2 = commune(2), c3 = commune(3);
    const int other = m_codeA;
    // Inserts a communal card of the department for one commune. The kind is 1 by default and is
    // replaced by the one case that needs another.
    const auto pszok = [&](int code, int communeId, const QString &kind = QStringLiteral("communal_keo_type=1")) {
        return Card("keo", code, DepartmentId, QStringLiteral("communal=-1;commune_id=%1;%2").arg(communeId).arg(kind));
    };
    // For the first commune: received 1 from households and 2 from other users, then given 0.5
    // from households and 0.25 from other users. The second commune adds 4 from households, so
    // both together give 5.
    const int p1 = pszok(m_codeG, c1);
    const int received = KeoEntry(p1, 12, "2024-02-01");
    Line("keo_element_id", received, m_z1, 1, 0);
    Line("keo_element_id", received, m_z1, 2, 1);
    Line("keo_element_id", KeoEntry(p1, 13, "2024-03-01"), m_z1, 0.5, 0);
    Line("keo_element_id", KeoEntry(p1, 14, "2024-03-02"), m_z1, 0.25, 1);
    Line("keo_element_id", KeoEntry(pszok(m_codeG, c2), 12, "2024-02-01"), m_z1, 4, 0);
    // not a ZSEiE code, not communal: out
    Line("keo_element_id", KeoEntry(pszok(other, c1), 12, "2024-02-01"), m_z1, 64, 0);
    Line("keo_element_id",
         KeoEntry(Card("keo", m_codeG, DepartmentId, QStringLiteral("commune_id=%1").arg(c1)), 12, "2024-02-01"), m_z1,
         128, 0);
    // a move into a communal card of another kind counts whatever its code
    const int moveIn = KeoEntry(pszok(other, c1, QStringLiteral("communal_keo_type=0")), 15, "2024-04-02");
    Line("keo_element_id",
         KeoEntry(Card("keo", other, m_dep2), 14, "2024-04-02", QStringLiteral("moved_to_id=%1").arg(moveIn)), m_z2,
         0.5, 1);

    // A commune of 0 leaves the pointer null, which asks for all communes. Otherwise an object
    // with nothing but its Id is enough to select one.
    const auto stats = [this](int communeId) {
        TZseieCommunalStatsList list;
        TCommunePtr commune;
        if (communeId) {
            commune = std::make_shared<TCommune>();
            commune->Id = communeId;
        }
        Dao().GetZseieCommunalStats(Range(1), commune, list);
        return Rows(list);
    };
    const std::vector<TRow> first{{other, m_z2, 0, 0.5, 0, 0}, {m_codeG, m_z1, 1, 2, 0.5, 0.25}};
    const std::vector<TRow> all{{other, m_z2, 0, 0.5, 0, 0}, {m_codeG, m_z1, 5, 2, 0.5, 0.25}};
    ASSERT_LT(other, m_codeG);
    // The rows can be compared exactly because all these masses are sums of powers of two.
    EXPECT_EQ(stats(c1), first);
    EXPECT_EQ(stats(0), all);
    // The third commune has no card at this point; the one inserted further down must stay after
    // this check.
    EXPECT_TRUE(stats(c3).empty());

    // the commune settings of the period with a card of a ZSEiE code
    const auto info = [&](int communeId, int period) {
        return Add("commune_info", QStringLiteral("department_id=%1;period_id=%2;commune_id=%3;deleted=0")
                                       .arg(DepartmentId)
                                       .arg(period)
                                       .arg(communeId));
    };
    // Only these two settings are expected. The third commune has a card, but not of an equipment
    // code, and the further setting of the first commune belongs to 2023.
    const int i1 = info(c1, Period()), i2 = info(c2, Period());
    info(c3, Period());
    pszok(other, c3);
    info(c1, m_2023);
    TCommuneInfoList infos;
    Dao().GetZseieCommuneInfoIds(DepartmentId, Context().CurrentPeriod, infos);
    EXPECT_EQ(IdsOf(infos), (std::vector<int>{i1, i2}));
}

} // namespace
