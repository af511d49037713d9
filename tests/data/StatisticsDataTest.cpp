/*
 * Checks the figures that the statistics queries return, by writing small sets of register rows
 * whose totals can be worked out by hand. A test first inserts its rows through the fixture's
 * helpers, then calls a query with a scope, a date range or a period, and compares the returned
 * lines. Scope 1 stands for one department and scope 0 for the live departments of the company.
 * Three tests share the larger set that Register() writes; the others build their own, so a row
 * added to Register() can change expected numbers in all three. Masses are picked so that a row
 * counted wrongly shifts a total by a recognisable amount.
 */
#include "BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "ContextServicesUnit.h"
#include "TransactionBalanceDao.h"

#include <QDate>
#include <map>

namespace {

// The register of a company with two live departments and a deleted one,
// summed by the waste statistics. Every mass below is chosen so that each
// rule changes a figure by an amount of its own.
class StatisticsData : public BasicsTest
{
protected:
    StatisticsData()
    {
        AttachDataServices(Dao());
        ContextServices().LoadWasteCodes();
        // Tests name waste codes by letter: 'A' is the row with the lowest id and 'G' the seventh.
        // ROWS counts from one, hence i + 1, and the single arg fills both places of %1, so each
        // query yields one row.
        for (int i = 0; i < 7; ++i)
            m_code[i] = int(
                db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" ORDER BY \"id\" ROWS %1 TO %1").arg(i + 1)));
        m_dep2 = DepartmentRow();
        // Rows written for this department exist in the database but must stay out of the
        // company's totals.
        m_gone = DepartmentRow(CompanyId, 1);
        // Looked up by name, because tests need a second period to prove that its figures are left
        // alone or left out.
        m_2023 = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2023'")));
    }

    // The id of the working period. The balance tests treat it as the 2024 one, so the dates used
    // with it lie in that year.
    int Period() const { return WorkingContext().CurrentPeriod->Id; }
    // Takes 'A' to 'G' only; the letter is turned straight into an array index without a range
    // check.
    int Code(char letter) const { return m_code[letter - 'A']; }

    int Add(const char *table, const QString &assignments) { return InsertRow(table, assignments); }
    // Writes a register card for one code and returns its id, which entries then refer to. A
    // period of 0 means the current one, so tests pass a period only when they want another.
    int Card(const char *table, char code, int department = DepartmentId, int period = 0)
    {
        return Add(table, QStringLiteral("department_id=%1;period_id=%2;wastecode_id=%3;deleted=0")
                              .arg(department)
                              .arg(period ? period : Period())
                              .arg(Code(code)));
    }
    // Adds a live entry to a card. `more` holds further column=value pairs joined by semicolons,
    // since each entry type fills different mass columns. The two-argument arg sets %3 and %4 in
    // one pass, so text inside `more` is never taken for a placeholder.
    int KeoEntry(int card, int type, const char *date, const QString &more)
    {
        return Add("keo_element", QStringLiteral("keo_id=%1;type=%2;date='%3';deleted=0;connected_type=0;%4")
                                      .arg(card)
                                      .arg(type)
                                      .arg(QLatin1String(date), more));
    }
    // Writes a transfer card with its partial transfers and returns the card's id. A monthly entry
    // refers to it by kpo_id, and the dates given here then decide how much of the transfer falls
    // in a range.
    int Kpo(int origin, std::initializer_list<std::pair<const char *, double>> partial)
    {
        const int kpo = Add("kpo", QStringLiteral("kpo_origin=%1;deleted=0").arg(origin));
        for (const auto &[date, mass] : partial)
            Add("kpo_element",
                QStringLiteral("kpo_id=%1;date='%2';mass=%3").arg(kpo).arg(QLatin1String(date)).arg(mass));
        return kpo;
    }
    // Writes a permit with a single line for one code. `line` carries the permitted amounts as
    // column=value pairs; a column not named there is simply not set.
    void Permit(int department, bool ofPeriod, char code, const QString &line)
    {
        const int decision = Add("decision", QStringLiteral("department_id=%1;deleted=0").arg(department));
        // The link to the period is what makes a permit count. Without it the amounts must not
        // show: Register() adds such a permit of 1000, and the expected figure stays 20.
        if (ofPeriod)
            db.Execute(QStringLiteral("INSERT INTO \"decision_to_period\" (\"decision_id\", \"period_id\") "
                                      "VALUES (%1, %2)")
                           .arg(decision)
                           .arg(Period()));
        Add("decision_element",
            QStringLiteral("decision_id=%1;wastecode_id=%2;deleted=0;%3").arg(decision).arg(Code(code)).arg(line));
    }

    // The register of the first half of 2024 and around it.
    void Register()
    {
        // Card A carries nearly every rule at once. In the half-year it comes to 12 produced, 8.5
        // received, 2.5 given, 2.5 recovered and 1 disposed.
        const int a = Card("keo", 'A');
        KeoEntry(a, 1, "2024-03-01", QStringLiteral("produced_mass=10;produced_type=1"));
        KeoEntry(a, 1, "2024-03-02", QStringLiteral("produced_mass=2;produced_type=2"));
        // Purpose 0 is reported as collected and purpose 1, used by the next entry, as received
        // for recovery. General statistics add the two together.
        KeoEntry(a, 9, "2024-04-01", QStringLiteral("received_mass=3;purpose=0;monthly=0"));
        // monthly: its partial transfers in the range count, not its own mass
        KeoEntry(a, 9, "2024-01-15",
                 QStringLiteral("received_mass=99;purpose=1;monthly=-1;kpo_id=%1")
                     .arg(Kpo(0, {{"2024-05-10", 1.5}, {"2024-07-01", 0.5}})));
        // Type 20 is a move-in, and department_id names where the waste came from. Coming from
        // another department, these 4 count as received.
        KeoEntry(a, 20, "2024-02-01", QStringLiteral("received_mass=4;department_id=%1").arg(m_dep2));
        // A move-in that names the card's own department. The range statistics leave it out, so
        // received is 8.5 and not 15.5, while the yearly balance does include it.
        KeoEntry(a, 20, "2024-02-02", QStringLiteral("received_mass=7;department_id=%1").arg(DepartmentId));
        // Types 7, 8 and 19 are the three ways out: to firms, to persons and to another
        // department. Together they give 1.25 + 0.75 + 0.5 = 2.5.
        KeoEntry(a, 7, "2024-02-01", QStringLiteral("given_mass=1.25"));
        // monthly, but of a transfer card of origin 6: its own mass
        KeoEntry(a, 8, "2024-02-03",
                 QStringLiteral("given_mass=0.75;monthly=-1;kpo_id=%1").arg(Kpo(6, {{"2024-03-01", 9}})));
        // method_type separates the processing: 0 is recovery, 1 is disposal. The entry type, 4 or
        // 3, follows the same split here.
        KeoEntry(a, 4, "2024-05-05", QStringLiteral("manage_mass=2.5;method_type=0"));
        KeoEntry(a, 3, "2024-05-06", QStringLiteral("manage_mass=1;method_type=1"));
        // The time of day matters. The range ends on this date, so a comparison with its midnight
        // would lose the entry and give 2 instead of 2.5.
        KeoEntry(a, 19, "2024-06-30 15:00:00", QStringLiteral("given_mass=0.5;department_id=%1").arg(m_dep2));
        // Lies past the half-year but within the period, so only the yearly balance sees it: 12
        // becomes 112 there.
        KeoEntry(a, 1, "2024-08-01", QStringLiteral("produced_mass=100;produced_type=1"));
        // Written with Add() because KeoEntry() always sets deleted=0. If deleted entries were
        // counted, production would read 62.
        Add("keo_element",
            QStringLiteral("keo_id=%1;type=1;date='2024-03-01';deleted=1;connected_type=0;produced_mass=50").arg(a));

        // The same code in the second and in the deleted department. The company's line for B must
        // read 5; with the deleted department it would be 14, and department scope has no B at
        // all.
        KeoEntry(Card("keo", 'B', m_dep2), 1, "2024-03-01", QStringLiteral("produced_mass=5;produced_type=0"));
        KeoEntry(Card("keo", 'B', m_gone), 1, "2024-03-01", QStringLiteral("produced_mass=9;produced_type=0"));
        // Cards C and D get no entries. They still earn a line of zeros in the general statistics,
        // but none in the lists of single flows.
        Card("keo", 'C');
        Card("kekos", 'D');

        const int kep = Card("kep", 'E');
        // One row feeds two codes. The card's own code E is processed by produced_mass plus
        // parts_mass, 3 + 1 = 4, while the 3 produced belong to code F named in the row.
        Add("kep_managed", QStringLiteral("kep_id=%1;type=4;produced_mass=3;parts_mass=1;wastecode_id=%2;"
                                          "date='2024-04-04';deleted=0")
                               .arg(kep)
                               .arg(Code('F')));
        // Type 8 hands waste over, and again the row's code F is charged, not the card's E.
        Add("kep_managed", QStringLiteral("kep_id=%1;type=8;given_mass=0.5;wastecode_id=%2;date='2024-04-05';deleted=0")
                               .arg(kep)
                               .arg(Code('F')));
        // This kind of card keeps what comes in apart from what is processed, so E gets its 6
        // received from here.
        Add("kep_collected", QStringLiteral("kep_id=%1;type=2;mass=6;date='2024-01-10';deleted=0").arg(kep));

        const int kez = Card("kezseie", 'G');
        const int received = Add("kezseie_collected", QStringLiteral("kezseie_id=%1;type=1;mass=2;"
                                                                     "date='2024-02-02';deleted=0")
                                                          .arg(kez));
        // Details the collected row above and repeats its mass. Received must stay 2, so the two
        // rows may not be added up to 4.
        Add("zseie_element", QStringLiteral("kezseie_collected_id=%1;mass=2;proceeding=1").arg(received));
        Add("kezseie_managed", QStringLiteral("kezseie_id=%1;type=5;produced_type=3;produced_mass=1;wastecode_id=%2;"
                                              "date='2024-03-03';deleted=0")
                                   .arg(kez)
                                   .arg(Code('G')));

        // Flags are stored as -1 for true and 0 for false, so this permit allows collecting and
        // does not allow pgo.
        Permit(DepartmentId, true, 'A', QStringLiteral("produced_count=20;recycled_count=8;collect=-1;pgo=0"));
        // Belongs to the second department, so its 5 appears only in company scope, beside the 20
        // and 8 of the first.
        Permit(m_dep2, true, 'A', QStringLiteral("disposed_count=5"));
        Permit(DepartmentId, false, 'A', QStringLiteral("produced_count=1000"));
    }

    // A BDO KEO entry of card 'KEO-C' as BDO stores it: a generated one (type 0)
    // keeps its mass in the parts in and outside an installation, "mass" 0.
    int BdoEntry(int type, int process, const char *date, double mass, int deleted = 0, double in = 0, double out = 0)
    {
        // element_type is 0 for generated, 1 for forwarded, 2 for treated and 3 for collected.
        // processing_type has a meaning for treated entries, 0 recovery and 1 disposal; the others
        // pass -1. The card is named by the text 'KEO-C', so a test must give its bdo_keo row that
        // bdo_id.
        return Add("bdo_keo_element", QStringLiteral("keo_id='KEO-C';element_type=%1;processing_type=%2;date='%3';"
                                                     "mass=%4;mass_in=%5;mass_out=%6;deleted=%7")
                                          .arg(type)
                                          .arg(process)
                                          .arg(QLatin1String(date))
                                          .arg(mass)
                                          .arg(in)
                                          .arg(out)
                                          .arg(deleted));
    }

    // Indexes a result by waste code id and checks on the way that no code comes twice. Of two
    // equal codes the first line is kept. The map shares the line objects with the list, so later
    // changes to a line show in both. Looking up a missing code with [] adds a null entry, which
    // is why tests check the size first and the pointer before reading it.
    template <typename T> std::map<int, std::shared_ptr<T>> ByCode(const std::vector<std::shared_ptr<T>> &list)
    {
        std::map<int, std::shared_ptr<T>> lines;
        for (const auto &line : list) {
            EXPECT_TRUE(line->wastecode) << "a line without its waste code";
            EXPECT_TRUE(lines.emplace(IdOf(line->wastecode), line).second) << "two lines of one code";
        }
        return lines;
    }

    // Both ends belong to the range: entries dated on the last day are expected in the totals.
    QDate m_from{2024, 1, 1};
    QDate m_to{2024, 6, 30};
    int m_code[7] = {};
    int m_dep2 = 0;
    int m_gone = 0;
    int m_2023 = 0;
};

// Runs Register() through the combined statistics, for the department and for the company, and
// compares each figure with a table of hand-made sums.
TEST_F(StatisticsData, GeneralStatisticsFollowTheExpectationTable)
{
    Register();
    struct TCase
    {
        int scope;
        char code;
        double produced, received, given, recovery, disposed;
        double permittedProduced, permittedRecovery, permittedDisposed;
        bool collect;
    };
    // For A in scope 1: produced 10 + 2, received 3 + 1.5 + 4, given 1.25 + 0.75 + 0.5. The
    // monthly entry adds 1.5, because its other part of 0.5 is dated July, and its own 99 never
    // counts.
    const TCase cases[] = {
        {1, 'A', 12, 8.5, 2.5, 2.5, 1, 20, 8, 0, true},
        {1, 'C', 0, 0, 0, 0, 0, 0, 0, 0, false},
        {1, 'D', 0, 0, 0, 0, 0, 0, 0, 0, false},
        {1, 'E', 0, 6, 0, 4, 0, 0, 0, 0, false},
        {1, 'F', 3, 0, 0.5, 0, 0, 0, 0, 0, false},
        {1, 'G', 1, 2, 0, 0, 0, 0, 0, 0, false},
        // the company: the second department's card and permit, not the deleted department's
        {0, 'A', 12, 8.5, 2.5, 2.5, 1, 20, 8, 5, true},
        {0, 'B', 5, 0, 0, 0, 0, 0, 0, 0, false},
    };
    std::map<int, std::map<int, TWasteStatsPtr>> byScope;
    for (int scope : {0, 1}) {
        TWasteStatsList list;
        Dao().GetWasteStats(scope, CompanyId, list, m_from, m_to, Context().CurrentPeriod, DepartmentId);
        byScope[scope] = ByCode(list);
        // The company meets all seven codes. The department lacks B, which has cards only
        // elsewhere, so it gets six lines. Checked before the lookups below, which could enlarge
        // the map.
        EXPECT_EQ(byScope[scope].size(), scope == 0 ? 7u : 6u) << "scope " << scope;
    }
    for (const TCase &c : cases) {
        // The assertions are shared by all rows of the table, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(testing::Message() << "scope " << c.scope << ", code " << c.code);
        const TWasteStatsPtr line = byScope[c.scope][Code(c.code)];
        // A code without a line comes back as null; stopping here keeps the reads below from
        // following it.
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->produced, c.produced);
        EXPECT_DOUBLE_EQ(line->received, c.received);
        EXPECT_DOUBLE_EQ(line->given, c.given);
        EXPECT_DOUBLE_EQ(line->recovery, c.recovery);
        EXPECT_DOUBLE_EQ(line->disposed, c.disposed);
        EXPECT_DOUBLE_EQ(line->permitted_produced, c.permittedProduced);
        EXPECT_DOUBLE_EQ(line->permitted_recovery, c.permittedRecovery);
        EXPECT_DOUBLE_EQ(line->permitted_disposed, c.permittedDisposed);
        EXPECT_EQ(line->collect_permitted, c.collect);
        EXPECT_FALSE(line->pgo_permitted);
    }
    // another scope value matches no department
    TWasteStatsList none;
    // `none` starts empty, so a scope that selects nothing must leave it that way.
    Dao().GetWasteStats(2, CompanyId, none, m_from, m_to, Context().CurrentPeriod, DepartmentId);
    EXPECT_TRUE(none.empty());
}

// From 2020 the register is kept as BDO KEO cards: the statistics of such a
// year read their entries, each once, and none a local entry stands for.
TEST_F(StatisticsData, ABdoEraYearCountsItsBdoKeoEntries)
{
    const int card = Card("bdo_keo", 'C');
    // Entries refer to their card by bdo_id and not by the row's id; BdoEntry() writes 'KEO-C', so
    // without this update they would belong to no card.
    db.Execute(QStringLiteral("UPDATE \"bdo_keo\" SET \"bdo_id\"='KEO-C' WHERE \"id\"=%1").arg(card));
    BdoEntry(0, -1, "2024-02-01", 0, 0, 3, 2);    // generated: 3 in an installation, 2 outside
    BdoEntry(0, -1, "2024-02-04", 0, 0, 0, 0.25); // generated outside only
    BdoEntry(0, -1, "2024-02-06", 0.125);         // generated, stored before the parts
    BdoEntry(3, -1, "2024-02-02", 3);             // collected
    BdoEntry(1, -1, "2024-03-01", 2);             // forwarded
    BdoEntry(2, 0, "2024-03-02", 1.5);            // treated: recovery
    BdoEntry(2, 1, "2024-03-03", 0.5);            // treated: disposal
    BdoEntry(3, -1, "2024-08-01", 64);            // after the dates
    BdoEntry(0, -1, "2024-02-05", 128, 1);        // deleted
    // A collected entry a local entry stands for counts once, as the local one.
    const int mirrored = BdoEntry(3, -1, "2024-02-03", 7);
    // The local card has the same code C, and bdo_keo_element_id ties its entry to the BDO one,
    // which is then skipped.
    KeoEntry(Card("keo", 'C'), 9, "2024-02-03",
             QStringLiteral("received_mass=7;purpose=0;bdo_keo_element_id=%1").arg(mirrored));

    TWasteStatsList list;
    Dao().GetWasteStats(1, CompanyId, list, m_from, m_to, Context().CurrentPeriod, DepartmentId);
    // The map is a temporary, but the shared pointer is copied out of it, so the line outlives the
    // statement.
    const TWasteStatsPtr line = ByCode(list)[Code('C')];
    ASSERT_TRUE(line);
    // produced 3 + 2 + 0,25 + 0,125; received 3 + 7 (local); given 2;
    // recovery 1,5; disposed 0,5
    EXPECT_DOUBLE_EQ(line->produced, 3 + 2 + 0.25 + 0.125);
    // Counting both the BDO entry and its local twin would give 17, and letting in the August
    // entry would add 64.
    EXPECT_DOUBLE_EQ(line->received, 3 + 7);
    EXPECT_DOUBLE_EQ(line->given, 2);
    EXPECT_DOUBLE_EQ(line->recovery, 1.5);
    EXPECT_DOUBLE_EQ(line->disposed, 0.5);

    // The flows list the code too; production in an installation 3 + 0,125,
    // outside 2 + 0,25.
    const auto period = Context().CurrentPeriod;
    TProducedStatsList produced;
    Dao().GetProducedStats(1, CompanyId, produced, m_from, m_to, period, DepartmentId);
    ASSERT_TRUE(ByCode(produced)[Code('C')]);
    // The entry of 0.125 has both parts at zero, so its own mass is used and is put down as made
    // in an installation.
    EXPECT_DOUBLE_EQ(ByCode(produced)[Code('C')]->produced_in, 3 + 0.125);
    EXPECT_DOUBLE_EQ(ByCode(produced)[Code('C')]->produced_out, 2 + 0.25);
    TCollectedStatsList collected;
    Dao().GetCollectedStats(1, CompanyId, collected, m_from, m_to, period, DepartmentId);
    ASSERT_TRUE(ByCode(collected)[Code('C')]);
    EXPECT_DOUBLE_EQ(ByCode(collected)[Code('C')]->collected, 3 + 7);
    TGivenStatsList given;
    Dao().GetGivenStats(1, CompanyId, given, m_from, m_to, period, DepartmentId);
    ASSERT_TRUE(ByCode(given)[Code('C')]);
    EXPECT_DOUBLE_EQ(ByCode(given)[Code('C')]->to_firms, 2);
    TRecycledStatsList recycled;
    Dao().GetRecycledStats(1, CompanyId, recycled, m_from, m_to, period, DepartmentId);
    ASSERT_TRUE(ByCode(recycled)[Code('C')]);
    // Only the recovery is listed here; the 0.5 of disposal must not raise it to 2.
    EXPECT_DOUBLE_EQ(ByCode(recycled)[Code('C')]->mass_in, 1.5);
}

// The yearly balance of a BDO-era year sums its BDO KEO entries, whatever
// their dates, each once: none a local entry stands for.
TEST_F(StatisticsData, ABdoEraYearlyBalanceSumsItsBdoKeoEntries)
{
    const int card = Card("bdo_keo", 'C');
    db.Execute(QStringLiteral("UPDATE \"bdo_keo\" SET \"bdo_id\"='KEO-C' WHERE \"id\"=%1").arg(card));
    BdoEntry(0, -1, "2024-02-01", 0, 0, 3, 2);    // generated: 3 in an installation, 2 outside
    BdoEntry(0, -1, "2024-02-04", 0, 0, 0, 0.25); // generated outside only
    BdoEntry(3, -1, "2024-02-02", 3);             // collected
    BdoEntry(1, -1, "2024-03-01", 2);             // forwarded
    BdoEntry(2, 0, "2024-03-02", 1.5);            // treated: recovery
    BdoEntry(2, 1, "2024-03-03", 0.5);            // treated: disposal
    BdoEntry(3, -1, "2024-11-01", 64);            // late in the year
    BdoEntry(0, -1, "2024-02-05", 128, 1);        // deleted
    const int mirrored = BdoEntry(3, -1, "2024-02-03", 7);
    KeoEntry(Card("keo", 'C'), 9, "2024-02-03",
             QStringLiteral("received_mass=7;purpose=0;bdo_keo_element_id=%1").arg(mirrored));

    TBalanceList rows;
    // Supplies the rows, one for each code with a card. The yearly figures come from a second
    // call, which works on these same rows.
    Dao().GetBilans(CompanyId, DepartmentId, rows, 1);
    auto lines = ByCode(rows);
    ASSERT_TRUE(lines.count(Code('C')));
    TPeriodList periods;
    Dao().LoadPeriods(periods);
    // GetBilansYear() writes into the rows it is given, so each needs the period list and its
    // value slots beforehand: one for each period and one more. `lines` holds the same objects and
    // so shows the filled values.
    for (const auto &row : rows) {
        row->periods = periods;
        row->values.assign(periods.size() + 1, 0.0);
    }
    Dao().GetBilansYear(rows, CompanyId, 1, DepartmentId);
    // The size of the list serves as "not found". The values have a slot at that index too, so
    // without the assertion below a missing period would be read as a plain 0.
    std::size_t at2024 = periods.size();
    for (std::size_t i = 0; i < periods.size(); ++i)
        if (periods[i]->Id == Period())
            at2024 = i;
    ASSERT_LT(at2024, periods.size());
    // 3 + 2 + 0,25 generated + 3 + 64 collected + 7 received (the local
    // entry) - 2 forwarded - 1,5 recovered - 0,5 disposed = 75,25
    EXPECT_DOUBLE_EQ(lines[Code('C')]->values[at2024], 75.25);
}

// The contractors of a BDO-era year are those its BDO transfer cards name:
// the sender's card gives to its receiver, the receiver's card receives from
// its sender, the carrier carries; only cards carried out and not cancelled,
// of the dates.
TEST_F(StatisticsData, ABdoEraYearsContractorsAreThoseOfItsBdoCards)
{
    const auto contrahent = [this](const char *name) {
        return Add("contrahent",
                   QStringLiteral("company_id=%1;short_name='%2';deleted=0").arg(CompanyId).arg(QLatin1String(name)));
    };
    // One firm plays sender or receiver on every card, and carries some of them itself. The second
    // contractor only ever carries, so its line can come from nothing but carrier_id.
    const int firm = contrahent("FIRMA"), carrier = contrahent("PRZEWOZNIK");
    // A transfer card as our company sees it. Role 0 means we send, 1 we carry and 2 we receive;
    // of the statuses used, 4 and 7 are carried out and 1 is only planned.
    struct TCard
    {
        int role, status, deleted;
        const char *date;
        double mass, fixed; // fixed: the mass the card is fixed at, 0 none
        int canceled = 0;
    };
    const std::vector<TCard> cards = {
        {0, 4, 0, "2024-03-01", 2.5, 0},  // given, carried
        {0, 7, 0, "2024-03-02", 9, 1.25}, // given at its fixed mass
        {2, 7, 0, "2024-04-01", 4, 0},    // received
        {0, 1, 0, "2024-03-03", 16, 0},   // only planned
        {0, 4, 1, "2024-03-04", 32, 0},   // deleted
        {0, 4, 0, "2024-08-01", 64, 0},   // after the dates
        {1, 4, 0, "2024-03-05", 128, 0},  // ours as carrier
        {0, 4, 0, "2024-03-06", 3, 0, 1}, // carried out, then cancelled
    };
    // The other party goes into sender_id when we receive and into contrahent_id otherwise, so the
    // column name is itself an argument. Each arg fills the lowest number left, and %10 to %15 are
    // read as two digits, so the order below must follow the placeholders. The separate carrier
    // stands on the live role 0 cards of status 4: the first one, the August one and the cancelled
    // one. Only the first may count for it.
    for (const TCard &c : cards)
        Add("bdo_kpo", QStringLiteral("company_id=%1;department_id=%2;period_id=%3;role=%4;status=%5;deleted=%6;"
                                      "transport_date='%7';corrected_mass=%8;use_fixed_mass=%9;fixed_mass=%10;"
                                      "wastecode_id=%11;%12=%13;carrier_id=%14;canceled=%15")
                           .arg(CompanyId)
                           .arg(DepartmentId)
                           .arg(Period())
                           .arg(c.role)
                           .arg(c.status)
                           .arg(c.deleted)
                           .arg(QLatin1String(c.date))
                           .arg(c.mass)
                           .arg(c.fixed > 0 ? -1 : 0)
                           .arg(c.fixed)
                           .arg(Code('A'))
                           .arg(c.role == 2 ? QStringLiteral("sender_id") : QStringLiteral("contrahent_id"))
                           .arg(firm)
                           .arg(c.role == 0 && c.status == 4 && !c.deleted ? carrier : firm)
                           .arg(c.canceled));
    const auto period = Context().CurrentPeriod;
    TAllContrahStatsList lines;
    Dao().GetAllContrahStats(DepartmentId, lines, false, m_from, m_to, period);
    // The card on which we are the carrier adds no figure to the firm, though it names the firm in
    // both places.
    ASSERT_EQ(IdsOf(lines), std::vector<int>({firm, carrier}));
    // FIRMA: given 2,5 + 1,25 = 3,75 on two cards; received 4 on one
    EXPECT_EQ(lines[0]->given.count, 2);
    // The second card counts at its fixed 1.25. Taking its corrected mass of 9 would give 11.5.
    EXPECT_DOUBLE_EQ(lines[0]->given.mass, 3.75);
    EXPECT_EQ(lines[0]->received.count, 1);
    EXPECT_DOUBLE_EQ(lines[0]->received.mass, 4);
    EXPECT_EQ(lines[0]->carried_given.count, 1) << "the fixed-mass card";
    EXPECT_DOUBLE_EQ(lines[0]->carried_given.mass, 1.25);
    EXPECT_EQ(lines[0]->carried_received.count, 1);
    // Two more cards name this carrier, one dated August and one cancelled; counting either would
    // raise the number above 1.
    EXPECT_EQ(lines[1]->carried_given.count, 1);
    EXPECT_DOUBLE_EQ(lines[1]->carried_given.mass, 2.5);

    // The queries by contractor are given an object with nothing but its id set.
    auto owner = std::make_shared<TContrahent>();
    owner->Id = firm;
    TContrahStatsList codes;
    Dao().GetContrahGivenStats(owner, DepartmentId, codes, nullptr, true, true, m_from, m_to, period);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->given.count, 2);
    EXPECT_DOUBLE_EQ(codes[0]->given.mass, 3.75);
    // `codes` still holds the row of the previous call, so a size of 1 also shows that the list is
    // replaced and not added to.
    Dao().GetContrahReceivedStats(owner, DepartmentId, codes, nullptr, false, true, m_from, m_to, period);
    ASSERT_EQ(codes.size(), 1u) << "a card without the sender's place";
    EXPECT_DOUBLE_EQ(codes[0]->received.mass, 4);
    owner->Id = carrier;
    Dao().GetContrahTransportedStats(owner, DepartmentId, codes, true, m_from, m_to, period);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->carried_given.count, 1);
    EXPECT_DOUBLE_EQ(codes[0]->carried_given.mass, 2.5);
}

// Uses Register() again, now asking for each flow by itself. A code appears only where that flow
// has something to show, so the lists are much shorter than the general one.
TEST_F(StatisticsData, FlowStatisticsSplitTheFlowsAndListOnlyCodesTheyMeet)
{
    Register();
    const auto period = Context().CurrentPeriod;
    TProducedStatsList produced;
    Dao().GetProducedStats(1, CompanyId, produced, m_from, m_to, period, DepartmentId);
    auto p = ByCode(produced);
    // C and D have no entries, E has only waste received and processed, and B lies outside the
    // department.
    ASSERT_EQ(p.size(), 3u); // A, F, G
    EXPECT_DOUBLE_EQ(p[Code('A')]->produced_in, 10);
    EXPECT_DOUBLE_EQ(p[Code('A')]->produced_out, 2);
    // The entry of produced_type 2 is both outside production and pgo. Total() must not add it
    // twice: 10 + 2 = 12, not 14.
    EXPECT_DOUBLE_EQ(p[Code('A')]->produced_pgo, 2);
    EXPECT_DOUBLE_EQ(p[Code('A')]->permitted_out, 20);
    EXPECT_DOUBLE_EQ(p[Code('A')]->Total(), 12);
    EXPECT_DOUBLE_EQ(p[Code('F')]->produced_in, 3);
    EXPECT_DOUBLE_EQ(p[Code('G')]->produced_in, 1);

    TCollectedStatsList collected;
    Dao().GetCollectedStats(1, CompanyId, collected, m_from, m_to, period, DepartmentId);
    auto c = ByCode(collected);
    ASSERT_EQ(c.size(), 3u); // A, E, G
    EXPECT_DOUBLE_EQ(c[Code('A')]->collected, 3);
    // The part of the monthly transfer within the dates, kept apart from the 3 collected and the 4
    // moved in. The three make up the 8.5 of the general statistics.
    EXPECT_DOUBLE_EQ(c[Code('A')]->for_recovery, 1.5);
    EXPECT_DOUBLE_EQ(c[Code('A')]->moved_in, 4);
    EXPECT_DOUBLE_EQ(c[Code('A')]->Total(), 8.5);
    EXPECT_TRUE(c[Code('A')]->collect_permitted);
    EXPECT_DOUBLE_EQ(c[Code('E')]->for_recovery, 6);
    EXPECT_DOUBLE_EQ(c[Code('G')]->collected, 2);

    TGivenStatsList given;
    Dao().GetGivenStats(1, CompanyId, given, m_from, m_to, period, DepartmentId);
    auto g = ByCode(given);
    ASSERT_EQ(g.size(), 2u); // A, F
    // Splits the 2.5 given by entry type: 19 goes to departments, 7 to firms and 8 to persons.
    EXPECT_DOUBLE_EQ(g[Code('A')]->to_departments, 0.5);
    EXPECT_DOUBLE_EQ(g[Code('A')]->to_firms, 1.25);
    EXPECT_DOUBLE_EQ(g[Code('A')]->to_persons, 0.75);
    EXPECT_DOUBLE_EQ(g[Code('F')]->to_firms, 0.5);

    TRecycledStatsList recycled;
    Dao().GetRecycledStats(1, CompanyId, recycled, m_from, m_to, period, DepartmentId);
    auto r = ByCode(recycled);
    ASSERT_EQ(r.size(), 2u); // A, E
    EXPECT_DOUBLE_EQ(r[Code('A')]->mass_in, 2.5);
    EXPECT_DOUBLE_EQ(r[Code('A')]->permitted_out, 8);
    // Both masses of the processing row, 3 + 1, although only the 3 reappear as production of F.
    EXPECT_DOUBLE_EQ(r[Code('E')]->mass_in, 4);

    TDisposedStatsList disposed;
    // Asked for the company, because the disposal permit of 5 is the second department's; the
    // department alone would show 0 permitted.
    Dao().GetDisposedStats(0, CompanyId, disposed, m_from, m_to, period, DepartmentId);
    auto d = ByCode(disposed);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d[Code('A')]->mass_out, 1);
    EXPECT_DOUBLE_EQ(d[Code('A')]->permitted_out, 5);
}

// The same purpose number means another receiver before and after the start of 2015. Masses of 1,
// 2, 4 and 8 give every possible split a different sum.
TEST_F(StatisticsData, KekosHandOverReceiverFollowsTheNumberingOfItsYear)
{
    // The card lies in the current period while its entries are years older, so it is the entry's
    // own date that picks the numbering.
    const int card = Card("kekos", 'D');
    struct TCase
    {
        const char *date;
        int purpose;
        double mass;
    };
    // 2014: 2 and 3 are firms; from 2015: 4 and 5
    for (const TCase &c :
         {TCase{"2014-06-01", 4, 1}, TCase{"2014-06-02", 2, 2}, TCase{"2015-06-01", 4, 4}, TCase{"2015-06-02", 2, 8}})
        Add("kekos_element", QStringLiteral("kekos_id=%1;type=2;date='%2';purpose=%3;manage_mass=%4;deleted=0")
                                 .arg(card)
                                 .arg(QLatin1String(c.date))
                                 .arg(c.purpose)
                                 .arg(c.mass));
    TGivenStatsList given;
    Dao().GetGivenStats(1, CompanyId, given, QDate(2014, 1, 1), QDate(2015, 12, 31), Context().CurrentPeriod,
                        DepartmentId);
    ASSERT_EQ(given.size(), 1u);
    // Firms get the 2 of 2014 under purpose 2 and the 4 of 2015 under purpose 4. Reading both
    // years by the newer numbering would give 1 + 4 = 5.
    EXPECT_DOUBLE_EQ(given[0]->to_firms, 2 + 4);
    EXPECT_DOUBLE_EQ(given[0]->to_persons, 1 + 8);
}

// Checks the year sums over Register(), and that periods without movements keep whatever value was
// there before.
TEST_F(StatisticsData, YearlyBalanceFillsThePeriodsWithMovementsOnly)
{
    Register();
    TBalanceList rows;
    Dao().GetBilans(CompanyId, DepartmentId, rows, 1);
    auto lines = ByCode(rows);
    EXPECT_EQ(lines.size(), 6u); // A, C, D, E, F, G
    // B has cards only in the other departments, so scope 1 must not offer it a row.
    EXPECT_FALSE(lines.count(Code('B')));

    TPeriodList periods;
    Dao().LoadPeriods(periods);
    for (const auto &row : rows) {
        row->periods = periods;
        // The 7 is a marker. A slot that still holds it was not written, which a start value of 0
        // could not tell from a balance of 0.
        row->values.assign(periods.size() + 1, 7.0);
    }
    Dao().GetBilansYear(rows, CompanyId, 1, DepartmentId);
    std::size_t at2024 = 0, at2023 = 0;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (periods[i]->Id == Period())
            at2024 = i;
        if (periods[i]->Id == m_2023)
            at2023 = i;
    }
    // E: 6 received less 4 processed is 2. F: 3 produced less 0.5 given is 2.5. G: 1 produced plus
    // 2 received is 3. C has a card but no entries and keeps the marker.
    struct TCase
    {
        char code;
        double balance;
    };
    // A: 112 produced + 16 received (both monthly transfers, the move-in from
    // its own department) - 2.5 given - 3.5 processed
    for (const TCase &c : {TCase{'A', 122}, TCase{'C', 7}, TCase{'E', 2}, TCase{'F', 2.5}, TCase{'G', 3}}) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(lines[Code(c.code)]->values[at2024], c.balance);
        // Nothing was entered for 2023, so its slot must be untouched on every row.
        EXPECT_DOUBLE_EQ(lines[Code(c.code)]->values[at2023], 7.0);
    }
}

// The result is used as yes or no: a single card of any kind tried here, even one without entries,
// is enough for the period to have data.
TEST_F(StatisticsData, PeriodHasDataWhenTheScopeKeepsAnyCard)
{
    const auto period = Context().CurrentPeriod;
    EXPECT_FALSE(Dao().GetPeriodKeoCount(CompanyId, DepartmentId, 1, period));
    Card("kezseie", 'G');
    EXPECT_TRUE(Dao().GetPeriodKeoCount(CompanyId, DepartmentId, 1, period));
    Card("kekos", 'D', m_dep2);
    EXPECT_TRUE(Dao().GetPeriodKeoCount(CompanyId, m_dep2, 1, period));
    // No card was written for this department, and those of its neighbours must not count for it.
    EXPECT_FALSE(Dao().GetPeriodKeoCount(CompanyId, m_gone, 1, period));
}

// Sums the prices of transfer cards by code, positive ones as earned and negative ones as paid,
// the latter without their sign.
TEST_F(StatisticsData, TransactionBalanceSplitsPricesIntoEarnedAndPaid)
{
    // Writes a transfer card with a price alone. As in Card(), a period of 0 means the current
    // one.
    const auto card = [this](int department, char code, double price, int period = 0) {
        Add("kpo", QStringLiteral("department_id=%1;period_id=%2;wastecode_id=%3;cf_price=%4;deleted=0")
                       .arg(department)
                       .arg(period ? period : Period())
                       .arg(Code(code))
                       .arg(price));
    };
    card(DepartmentId, 'A', 100);
    card(DepartmentId, 'A', -30);
    card(DepartmentId, 'A', 0); // counts in both and changes neither
    card(DepartmentId, 'B', -12.5);
    card(m_dep2, 'A', 7);
    // The 1000 of the deleted department and the 500 of 2023 must appear in neither scope. The
    // company earns 100 + 7 = 107 on A, the department 100.
    card(m_gone, 'A', 1000);
    card(DepartmentId, 'A', 500, m_2023);
    struct TCase
    {
        int scope;
        char code;
        double earned, paid;
    };
    const TCase cases[] = {{1, 'A', 100, 30}, {1, 'B', 0, 12.5}, {0, 'A', 107, 30}, {0, 'B', 0, 12.5}};
    for (int scope : {0, 1}) {
        // Takes the period's id, where the statistics above take the period object.
        const auto rows = ReadTransactionBalance(scope, CompanyId, DepartmentId, Period());
        EXPECT_EQ(rows.size(), 2u) << "scope " << scope;
        for (const TCase &c : cases) {
            if (c.scope != scope)
                continue;
            // The rows carry the code as text and no id, so the text is fetched first to find the
            // row.
            const QString code =
                db.ScalarText(QStringLiteral("SELECT \"code\" FROM \"wastecode\" WHERE \"id\"=%1").arg(Code(c.code)));
            const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.code == code; });
            // Must stop the test: the reads below would otherwise go through the end iterator.
            ASSERT_NE(it, rows.end()) << c.code;
            EXPECT_DOUBLE_EQ(it->earned, c.earned) << "scope " << scope << " code " << c.code;
            EXPECT_DOUBLE_EQ(it->paid, c.paid) << "scope " << scope << " code " << c.code;
        }
    }
}

// An entry may name an installation and also a batch that has one of its own. Up to 2019 the
// entry's installation gets the mass, from 2020 the batch's.
TEST_F(StatisticsData, ProcessingBelongsToTheInstallationOfItsYear)
{
    const int own = Add("plant", QStringLiteral("department_id=%1;kind=0;deleted=0;name='P1'").arg(DepartmentId));
    const int ofBatch = Add("plant", QStringLiteral("department_id=%1;kind=0;deleted=0;name='P2'").arg(DepartmentId));
    const int idle = Add("plant", QStringLiteral("department_id=%1;kind=0;deleted=0;name='P3'").arg(DepartmentId));
    // An installation of kind 1, present to show that the processing list takes kind 0 only.
    Add("plant", QStringLiteral("department_id=%1;kind=1;deleted=0;name='W'").arg(DepartmentId));
    const int batch = Add("part_nr", QStringLiteral("name='Partia 001';date='2019-12-20';department_id=%1;plant_id=%2")
                                         .arg(DepartmentId)
                                         .arg(ofBatch));
    const int card = Card("keo", 'A');
    // Both entries name the same installation and batch and lie one day apart, so nothing but the
    // year can send 3 to P1 and 5 to P2.
    KeoEntry(card, 4, "2019-12-31", QStringLiteral("manage_mass=3;plant_id=%1;part_nr_id=%2").arg(own).arg(batch));
    KeoEntry(card, 4, "2020-01-01", QStringLiteral("manage_mass=5;plant_id=%1;part_nr_id=%2").arg(own).arg(batch));
    // the batch gives two outputs
    KeoEntry(card, 1, "2020-01-02", QStringLiteral("produced_mass=1;part_nr_id=%1").arg(batch));
    KeoEntry(Card("keo", 'B'), 1, "2020-01-03", QStringLiteral("produced_mass=2;part_nr_id=%1").arg(batch));

    TAllPlantStatsList plants;
    Dao().GetAllPlantStats(DepartmentId, plants, QDate(2019, 1, 1), QDate(2020, 12, 31));
    std::map<int, double> byPlant;
    for (const auto &line : plants)
        byPlant[line->Id] = line->mass;
    // Comparing the whole map also proves that the idle installation is listed with 0 and that W
    // is missing.
    EXPECT_EQ(byPlant, (std::map<int, double>{{own, 3}, {ofBatch, 5}, {idle, 0}}));

    TPlantStats4List lines;
    auto plant = std::make_shared<TPlant>();
    plant->Id = ofBatch;
    Dao().GetPlant4Stats(DepartmentId, plant, lines, QDate(2019, 1, 1), QDate(2020, 12, 31));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(IdOf(lines[0]->part_nr), batch);
    EXPECT_EQ(IdOf(lines[0]->input_code), Code('A'));
    // The 3 processed in 2019 belong to P1, so only 5 remain for this batch's installation.
    EXPECT_DOUBLE_EQ(lines[0]->managed, 5);
    EXPECT_EQ(IdOf(lines[0]->output_code), Code('A'));
    EXPECT_DOUBLE_EQ(lines[0]->produced, 1);
    // Compares pointers: both lines hold the very same batch object. The second line leaves its
    // input empty, so the 5 is not shown twice.
    EXPECT_EQ(lines[1]->part_nr, lines[0]->part_nr) << "the second output on a line of its own";
    EXPECT_FALSE(lines[1]->input_code);
    EXPECT_EQ(IdOf(lines[1]->output_code), Code('B'));
    EXPECT_DOUBLE_EQ(lines[1]->produced, 2);

    TPlantStats2List outputs;
    Dao().GetPlant2Stats(DepartmentId, plant, outputs, QDate(2019, 1, 1), QDate(2020, 12, 31), Context().CurrentPeriod);
    EXPECT_EQ(outputs.size(), 2u);
}

// Production that names no installation gets a line of its own, but only once there is some.
TEST_F(StatisticsData, ProductionListHasALineWithoutInstallationOnlyWithProduction)
{
    TAllPlantStatsList lines;
    Dao().GetAllPosPlantStats(DepartmentId, lines, m_from, m_to);
    EXPECT_TRUE(lines.empty()) << "no installation and no production: no zero line";
    KeoEntry(Card("keo", 'A'), 1, "2024-02-01", QStringLiteral("produced_mass=4;produced_type=1;method_type=1"));
    Dao().GetAllPosPlantStats(DepartmentId, lines, m_from, m_to);
    ASSERT_EQ(lines.size(), 1u);
    // Such a line has no installation object, so callers must expect null here.
    EXPECT_FALSE(lines[0]->plant);
    EXPECT_DOUBLE_EQ(lines[0]->mass, 4);
}

// Production of the other installations by code, beside what the permits of
// the period allow each: only production (type 1, produced_type 1, outside
// processing) within the dates, batch outputs left out.
TEST_F(StatisticsData, ProductionOfOneInstallationByCodeBesideItsPermits)
{
    const auto plant = [this](int kind, const char *name) {
        return Add(
            "plant",
            QStringLiteral("department_id=%1;kind=%2;deleted=0;name='%3'").arg(DepartmentId).arg(kind).arg(name));
    };
    // Kind 1 installations are those this list covers; the processing one, kind 0, is there to be
    // left out.
    const int w1 = plant(1, "W1"), w2 = plant(1, "W2"), processing = plant(0, "P");
    // Placed in W1, so that an output of this batch would fall to W1 if it were not excluded.
    const int batch =
        Add("part_nr",
            QStringLiteral("name='Partia 7';date='2024-01-02';department_id=%1;plant_id=%2").arg(DepartmentId).arg(w1));
    const int a = Card("keo", 'A'), b = Card("keo", 'B');
    // `more` names produced_type and method_type where they are not 1
    const auto produced = [this](int card, const char *date, double mass, int plantId,
                                 const QString &more = QStringLiteral("produced_type=1;method_type=1")) {
        // For plant 0 the column is left out of the insert altogether, not written as 0.
        KeoEntry(card, 1, date,
                 QStringLiteral("produced_mass=%1;%2%3")
                     .arg(mass)
                     .arg(more)
                     .arg(plantId ? QStringLiteral(";plant_id=%1").arg(plantId) : QString()));
    };
    produced(a, "2024-02-01", 4, w1);
    produced(a, "2024-06-30", 1.5, w1);
    produced(a, "2024-07-01", 100, w1); // after the dates
    // This 7 fails on produced_type and the 8 below on method_type, each on one condition alone,
    // so W1 keeps 4 + 1.5 = 5.5 for A.
    produced(a, "2024-02-01", 7, w1, QStringLiteral("produced_type=2;method_type=1"));
    produced(a, "2024-02-01", 8, w1, QStringLiteral("produced_type=1;method_type=0"));
    produced(b, "2024-03-01", 2, w1, QStringLiteral("produced_type=1;method_type=1;part_nr_id=%1").arg(batch));
    produced(b, "2024-03-01", 3, w2);
    produced(b, "2024-03-02", 0.25, 0);
    produced(b, "2024-03-03", 16, processing);
    // Permits for one code and installation add up: 10 + 2.5 = 12.5. The 100 below is tied to no
    // period and does not count.
    Permit(DepartmentId, true, 'A', QStringLiteral("p_plant_id=%1;produced_count=10").arg(w1));
    Permit(DepartmentId, true, 'A', QStringLiteral("p_plant_id=%1;produced_count=2.5").arg(w1));
    Permit(DepartmentId, false, 'A', QStringLiteral("p_plant_id=%1;produced_count=100").arg(w1));
    // W2 produced no A and W1 no C, so this permit and the one for C must not create lines; a
    // permit only accompanies production.
    Permit(DepartmentId, true, 'A', QStringLiteral("p_plant_id=%1;produced_count=40").arg(w2));
    Permit(DepartmentId, true, 'B', QStringLiteral("p_plant_id=%1;produced_count=1").arg(w2));
    Permit(DepartmentId, true, 'C', QStringLiteral("p_plant_id=%1;produced_count=6").arg(w1));

    using TRow = std::tuple<int, double, double>; // code, produced, permitted
    // Passing 0 leaves the installation null, which asks for production that names none. Rows are
    // sorted by code id, so the comparison does not rest on the order of the query.
    const auto byCode = [&](int plantId) {
        TPlantPtr chosen;
        if (plantId) {
            chosen = std::make_shared<TPlant>();
            chosen->Id = plantId;
        }
        TPlantStats2List lines;
        Dao().GetPosPlantStats(DepartmentId, chosen, lines, m_from, m_to, Context().CurrentPeriod);
        std::vector<TRow> rows;
        for (const auto &line : lines)
            rows.emplace_back(IdOf(line->wastecode), line->produced, line->permitted);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // B is missing here although W1 has 2 of it, because that is a batch output.
    EXPECT_EQ(byCode(w1), std::vector<TRow>({{Code('A'), 5.5, 12.5}}));
    EXPECT_EQ(byCode(w2), std::vector<TRow>({{Code('B'), 3, 1}}));
    EXPECT_EQ(byCode(0), std::vector<TRow>({{Code('B'), 0.25, 0}})) << "no installation: no permit";

    TAllPlantStatsList all;
    Dao().GetAllPosPlantStats(DepartmentId, all, m_from, m_to);
    // A vector, so the order is checked as well: the installations first and the line without one
    // last, with id 0. W1 reads 4 + 1.5 + 2 = 7.5.
    std::vector<std::pair<int, double>> perPlant;
    for (const auto &line : all)
        perPlant.emplace_back(line->Id, line->mass);
    // the batch output counts here; the processing installation does not
    EXPECT_EQ(perPlant, (std::vector<std::pair<int, double>>{{w1, 7.5}, {w2, 3}, {0, 0.25}}));
}

// Counts local transfer cards by contractor, for one department and for the company, and checks
// when contractors without any card are listed.
TEST_F(StatisticsData, ContractorsCountEachCardOnceAndShowAllListsTheIdle)
{
    const auto contrahent = [this](const char *name, int deleted) {
        return Add("contrahent", QStringLiteral("company_id=%1;short_name='%2';deleted=%3")
                                     .arg(CompanyId)
                                     .arg(QLatin1String(name))
                                     .arg(deleted));
    };
    const int firm = contrahent("FIRMA", 0);
    const int idle = contrahent("BEZCZYNNA", 0);
    // Its id is not needed: a deleted contractor must be absent even when the idle ones are shown.
    contrahent("USUNIETA", 1);
    // Type 0 gives to the contractor and type 1 receives from it. Dry mass is half the mass, so a
    // mix-up of the two columns would show.
    const auto kpo = [this](int department, int type, int owner, double mass) {
        return Add("kpo", QStringLiteral("department_id=%1;period_id=%2;kpo_type=%3;contrahent_id=%4;mass=%5;"
                                         "dry_mass=%6;date='2024-03-01';wastecode_id=%7;deleted=0")
                              .arg(department)
                              .arg(Period())
                              .arg(type)
                              .arg(owner)
                              .arg(mass)
                              .arg(mass / 2)
                              .arg(Code('A')));
    };
    const int given = kpo(DepartmentId, 0, firm, 2);
    kpo(m_dep2, 1, firm, 3);
    // the firm stands twice as carrier on its own card
    for (int i = 0; i < 2; ++i)
        db.Execute(QStringLiteral("INSERT INTO \"contrah_to_kpo\" (\"contrahent_id\", \"kpo_id\") VALUES (%1, %2)")
                       .arg(firm)
                       .arg(given));
    const auto period = Context().CurrentPeriod;
    TAllContrahStatsList lines;
    Dao().GetAllContrahStats(DepartmentId, lines, false, m_from, m_to, period);
    ASSERT_EQ(IdsOf(lines), std::vector<int>({firm}));
    EXPECT_EQ(lines[0]->given.count, 1);
    EXPECT_DOUBLE_EQ(lines[0]->given.mass, 2);
    EXPECT_DOUBLE_EQ(lines[0]->given.dry_mass, 1);
    // Two link rows lead to the same card. Summing over the links would give 2 cards and a mass of
    // 4.
    EXPECT_EQ(lines[0]->carried_given.count, 1);
    EXPECT_DOUBLE_EQ(lines[0]->carried_given.mass, 2);
    EXPECT_EQ(lines[0]->received.count, 0) << "the other department's card";
    Dao().GetAllContrahStats(DepartmentId, lines, true, m_from, m_to, period);
    // The order is not alphabetical, since FIRMA stands before BEZCZYNNA, which was added after
    // it.
    EXPECT_EQ(IdsOf(lines), std::vector<int>({firm, idle}));
    Dao().GetAllContrahStatsForCompany(CompanyId, lines, false, m_from, m_to, period);
    ASSERT_EQ(lines.size(), 1u);
    // The 3 lie on the second department's card, which only the company-wide query reaches.
    EXPECT_DOUBLE_EQ(lines[0]->received.mass, 3);

    auto owner = std::make_shared<TContrahent>();
    owner->Id = firm;
    TContrahStatsList codes;
    Dao().GetContrahReceivedStats(owner, DepartmentId, codes, nullptr, true, false, m_from, m_to, period);
    ASSERT_EQ(codes.size(), 1u) << "every live department";
    EXPECT_DOUBLE_EQ(codes[0]->received.mass, 3);
    // The last flag limits the query to the given department. An empty result here also needs the
    // row of the call before to be cleared.
    Dao().GetContrahReceivedStats(owner, DepartmentId, codes, nullptr, true, true, m_from, m_to, period);
    EXPECT_TRUE(codes.empty()) << "the department alone";
    Dao().GetContrahTransportedStats(owner, DepartmentId, codes, true, m_from, m_to, period);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->carried_given.count, 1);
}

// Two particular stored dates mean that no date was entered, one for the start and one for the
// end; both must reach the caller as an invalid QDate.
TEST_F(StatisticsData, ContractorPermitDatesStoredAsNoneShowNoDate)
{
    const int firm = Add("contrahent", QStringLiteral("company_id=%1;short_name='FIRMA';deleted=0").arg(CompanyId));
    // This permit hangs on the contractor and not on a department, unlike those written by
    // Permit().
    const int decision = Add("decision", QStringLiteral("contrahent_id=%1;deleted=0;from_date='1899-12-31';"
                                                        "expire_date='2091-08-25'")
                                             .arg(firm));
    Add("decision_element",
        QStringLiteral("decision_id=%1;wastecode_id=%2;collect=-1;deleted=0").arg(decision).arg(Code('A')));
    TContrahentDecisionStatsList lines;
    Dao().GetContrahentDecisionStats(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->collect);
    EXPECT_FALSE(lines[0]->valid_from.isValid());
    EXPECT_FALSE(lines[0]->expires.isValid());
}

} // namespace
