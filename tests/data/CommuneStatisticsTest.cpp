/*
 * Checks two kinds of figures against hand-built rows: communal masses per waste code, and liquid
 * waste per contractor. The fixture prepares four waste codes and two further departments; each
 * test inserts its cards and entries, then queries January to June 2024 for several communes. Rows
 * that must not count sit beside those that do, with masses of their own, so a wrong sum points to
 * the entry behind it. A new entry therefore needs an unused mass and an update of each case that
 * covers it.
 */
#include "BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "ContextServicesUnit.h"

#include <QDate>
#include <map>
#include <tuple>

namespace {

// Two communes of the department with cards of each kind, and the cards and
// entries around them that must not count. Every mass is a power of two (or
// a fraction of one) so that a wrongly counted entry shows in the figure.
class CommuneStatistics : public BasicsTest
{
protected:
    static constexpr int kCommuneX = 7001;
    static constexpr int kCommuneY = 7002;

    CommuneStatistics()
    {
        AttachDataServices(Dao());
        ContextServices().LoadWasteCodes();
        // Takes the four lowest ids; ROWS counts from 1, hence i + 1. The letters A to D thus
        // stand for ascending ids, whatever code texts they carry.
        for (int i = 0; i < 4; ++i)
            m_code[i] = int(
                db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" ORDER BY \"id\" ROWS %1 TO %1").arg(i + 1)));
        m_dep2 = DepartmentRow();
        // Cards of this department must not count in either scope of the liquid waste test.
        m_gone = DepartmentRow(CompanyId, 1);
        m_2023 = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2023'")));
    }

    int Period() const { return WorkingContext().CurrentPeriod->Id; }
    // Valid for 'A' to 'D'; another letter would index outside m_code.
    int Code(char letter) const { return m_code[letter - 'A']; }

    // A communal card; `pszok` 1 for the collection point, 0 ordinary; a
    // commune of 0 leaves it NULL.
    int CommunalCard(char code, int commune, int pszok, int department = DepartmentId, int period = 0, int deleted = 0)
    {
        return InsertRow("keo", QStringLiteral("department_id=%1;period_id=%2;wastecode_id=%3;communal=-1;"
                                               "communal_keo_type=%4;commune_id=%5;deleted=%6")
                                    .arg(department)
                                    .arg(period ? period : Period())
                                    .arg(Code(code))
                                    .arg(pszok)
                                    .arg(commune ? QString::number(commune) : QStringLiteral("NULL"))
                                    .arg(deleted));
    }
    void Entry(int card, int type, double mass, int communeKind, const char *date = "2024-03-01", int deleted = 0)
    {
        // The mass goes into the column that belongs to the type: 10 to community_mass, 7 to
        // given_mass, and the others used here, 9 and 12, to received_mass. A new type that keeps
        // its mass elsewhere needs a branch of its own.
        const char *column = type == 10 ? "community_mass" : type == 7 ? "given_mass" : "received_mass";
        InsertRow("keo_element", QStringLiteral("keo_id=%1;type=%2;%3=%4;commune_kind=%5;date='%6';deleted=%7;"
                                                "connected_type=0")
                                     .arg(card)
                                     .arg(type)
                                     .arg(QLatin1String(column))
                                     .arg(mass)
                                     .arg(communeKind)
                                     .arg(QLatin1String(date))
                                     .arg(deleted));
    }

    static TCommunePtr Commune(int id)
    {
        if (!id)
            return nullptr;
        auto commune = std::make_shared<TCommune>();
        commune->Id = id;
        return commune;
    }

    // Both end days belong to the range: entries of 2024-01-01 and of 2024-06-30 at 23:00 count,
    // one of 2024-07-01 does not.
    const QDate m_from{2024, 1, 1}, m_to{2024, 6, 30};
    int m_code[4] = {};
    int m_dep2 = 0, m_gone = 0, m_2023 = 0;
};

// On ordinary cards types 9 and 10 are added up and split by the entry's kind, 0 inhabited and 1
// uninhabited. At the collection point types 9, 10 and 12 go into one unsplit mass, 0.5 + 0.25 +
// 0.125 = 0.875.
TEST_F(CommuneStatistics, CommuneStatsSplitInhabitedUninhabitedAndCollectionPoint)
{
    // This card alone gives commune X its split: 1 + 2 + 0.03125 = 3.03125 inhabited and 4
    // uninhabited.
    const int a = CommunalCard('A', kCommuneX, 0);
    Entry(a, 10, 1, 0);
    Entry(a, 9, 2, 0);
    Entry(a, 10, 4, 1);
    Entry(a, 9, 8, 1, "2024-07-01");                // the day after the range
    Entry(a, 10, 16, 1, "2024-03-01", 1);           // deleted
    Entry(a, 7, 32, 0);                             // given: no part of these figures
    Entry(a, 12, 64, 0);                            // equipment counts at the collection point only
    Entry(a, 9, 0.03125, 0, "2024-06-30 23:00:00"); // the last day of the range counts
    const int point = CommunalCard('A', kCommuneX, 1);
    Entry(point, 9, 0.5, 1);
    Entry(point, 12, 0.25, 0);
    Entry(point, 10, 0.125, 0); // the collection point's own kind does not split it
    Entry(point, 7, 128, 0);
    Entry(CommunalCard('A', kCommuneY, 0), 10, 10, 1);
    Entry(CommunalCard('B', kCommuneY, 0), 10, 0.0625, 0);
    CommunalCard('C', kCommuneX, 0);                                           // no entries: a row of zeros
    // Code D is kept for cards that must not count. A row for D in any case shows that one got
    // through, and its mass tells which.
    Entry(CommunalCard('D', 0, 0), 10, 256, 0);                                // names no commune
    Entry(CommunalCard('D', kCommuneX, 0, m_dep2), 10, 512, 0);                // another department
    Entry(CommunalCard('D', kCommuneX, 0, DepartmentId, m_2023), 10, 1024, 0); // another period
    Entry(CommunalCard('D', kCommuneX, 0, DepartmentId, 0, 1), 10, 2048, 0);   // deleted card

    using TMasses = std::tuple<double, double, double, double>; // inhabited, uninhabited, total, PSZOK
    // With commune 0 the rows of both communes merge by code: uninhabited A is 4 + 10 = 14, its
    // total 3.03125 + 14 = 17.03125. The collection point's mass stays out of the total.
    const struct
    {
        int commune;
        std::map<char, TMasses> rows;
    } cases[] = {
        {kCommuneX, {{'A', {3.03125, 4, 7.03125, 0.875}}, {'C', {0, 0, 0, 0}}}},
        {kCommuneY, {{'A', {0, 10, 10, 0}}, {'B', {0.0625, 0, 0.0625, 0}}}},
        // every card naming a commune, one row per code
        {0, {{'A', {3.03125, 14, 17.03125, 0.875}}, {'B', {0.0625, 0, 0.0625, 0}}, {'C', {0, 0, 0, 0}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commune);
        TCommuneStatsList rows;
        Dao().GetCommuneStats(Commune(c.commune), DepartmentId, rows, m_from, m_to, Context().CurrentPeriod);
        std::map<char, TMasses> found;
        std::vector<int> order;
        for (const auto &row : rows) {
            ASSERT_TRUE(row->wastecode);
            order.push_back(row->wastecode->Id);
            for (char letter = 'A'; letter <= 'D'; ++letter)
                if (Code(letter) == row->wastecode->Id)
                    found[letter] = {row->mass0, row->mass1, row->total, row->pszok_mass};
        }
        // Rows must come ordered by waste code id, which the map cannot show.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        // Must come before the lookups below: found[letter] adds a zero row for a missing code, so
        // a lost C would pass as zeros.
        ASSERT_EQ(found.size(), c.rows.size());
        for (const auto &[letter, masses] : c.rows) {
            SCOPED_TRACE(letter);
            EXPECT_DOUBLE_EQ(std::get<0>(found[letter]), std::get<0>(masses));
            EXPECT_DOUBLE_EQ(std::get<1>(found[letter]), std::get<1>(masses));
            EXPECT_DOUBLE_EQ(std::get<2>(found[letter]), std::get<2>(masses));
            EXPECT_DOUBLE_EQ(std::get<3>(found[letter]), std::get<3>(masses));
        }
    }
}

// Type 0 adds to received and type 1 to given. Scope 1 takes the current department; scope 0 also
// takes m_dep2.
TEST_F(CommuneStatistics, LiquidWasteSumsPerContractorOverTheScopeAndCommune)
{
    const auto contrahent = [this](const char *name) {
        return InsertRow(
            "contrahent",
            QStringLiteral("company_id=%1;short_name='%2';deleted=0").arg(CompanyId).arg(QLatin1String(name)));
    };
    const int f1 = contrahent("ASENIZACJA");
    const int f2 = contrahent("OCZYSZCZALNIA");
    // An id the contractor list below does not hold: its mass must still appear, on a line without
    // a contractor.
    const int missing = 999999;
    // the contractor list as the program keeps it: the company's contractors
    TTestLoader<TContrahent> loader(clkContrahents, [f1, f2] {
        TContrahentList list;
        for (int id : {f1, f2}) {
            list.push_back(std::make_shared<TContrahent>());
            list.back()->Id = id;
        }
        return list;
    });
    const auto card = [this](int department, int commune, int period = 0, int deleted = 0) {
        return InsertRow("ozb", QStringLiteral("department_id=%1;commune_id=%2;period_id=%3;deleted=%4")
                                    .arg(department)
                                    .arg(commune)
                                    .arg(period ? period : Period())
                                    .arg(deleted));
    };
    const auto entry = [this](int card, int contractor, int type, double mass, const char *date = "2024-03-01",
                              int deleted = 0) {
        InsertRow("ozb_element", QStringLiteral("ozb_id=%1;contrahent_id=%2;type=%3;mass=%4;date='%5';deleted=%6")
                                     .arg(card)
                                     .arg(contractor)
                                     .arg(type)
                                     .arg(mass)
                                     .arg(QLatin1String(date))
                                     .arg(deleted));
    };
    const int x = card(DepartmentId, kCommuneX);
    entry(x, f1, 0, 1);
    entry(x, f1, 1, 2);
    entry(x, f2, 1, 4); // given only
    entry(x, f1, 0, 8, "2024-03-01", 1);
    entry(x, f1, 0, 16, "2024-07-01");
    // The first day of the range counts, which makes f1's received mass in commune X 1 + 0.125 =
    // 1.125.
    entry(x, f1, 0, 0.125, "2024-01-01");
    entry(x, missing, 0, 0.5);
    // Five cards that each differ from the first in one respect. The 32 and the 64 turn up in the
    // cases whose commune or scope admits them, the 128, 256 and 512 in none.
    entry(card(DepartmentId, kCommuneY), f1, 0, 32);
    entry(card(m_dep2, kCommuneX), f2, 0, 64);
    entry(card(m_gone, kCommuneX), f1, 0, 128);
    entry(card(DepartmentId, kCommuneX, 0, 1), f1, 0, 256);
    entry(card(DepartmentId, kCommuneX, m_2023), f1, 0, 512);

    // contractor, received, given
    using TLine = std::tuple<int, double, double>;
    // Without a commune, Y's 32 joins the 1.125 of f1 to make 33.125. Scope 0 brings the 64 of
    // m_dep2 to f2, whose 4 given stays as it was. Commune Y has f1 alone, so there is no line for
    // f2 there.
    const struct
    {
        int scope;
        int commune;
        std::vector<TLine> lines;
    } cases[] = {
        {1, kCommuneX, {{f1, 1.125, 2}, {f2, 0, 4}, {0, 0.5, 0}}},
        {1, 0, {{f1, 33.125, 2}, {f2, 0, 4}, {0, 0.5, 0}}},
        {0, kCommuneX, {{f1, 1.125, 2}, {f2, 64, 4}, {0, 0.5, 0}}},
        {0, 0, {{f1, 33.125, 2}, {f2, 64, 4}, {0, 0.5, 0}}},
        {0, kCommuneY, {{f1, 32, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("scope %1, commune %2").arg(c.scope).arg(c.commune).toStdString());
        TOZBStatsList lines;
        Dao().GetOzbStats(c.scope, Commune(c.commune), lines, m_from, m_to);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto &[contractor, received, given] = c.lines[i];
            // Lines are matched by position, so the order f1, f2, then the line without a
            // contractor is part of the check. 0 stands for the null contractor.
            EXPECT_EQ(lines[i]->contrahent ? lines[i]->contrahent->Id : 0, contractor) << "line " << i;
            EXPECT_DOUBLE_EQ(lines[i]->received, received) << "line " << i;
            EXPECT_DOUBLE_EQ(lines[i]->given, given) << "line " << i;
        }
    }
}

} // namespace
