/*
 * Runs the numbering of documents in several child processes at once against one server database
 * and checks what they leave behind. A test prepares rows, starts the children, waits until each
 * has printed "ready", and then writes "go" to them together, so that their first database work
 * overlaps. The results come back by two ways: the text the children print, and queries on the
 * tables they wrote. The loops share one database per test, so each round uses another document
 * kind, department or table to keep its counts apart.
 */
#include "BasicsFixture.h"
#include "ChildProcess.h"
#include "DocumentNumberUnit.h"
#include "TestDb.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The numbers "n/2024" a workstation printed.
std::vector<int> NumbersOf(const QByteArray &output)
{
    // The numbers keep the order in which the child printed them. Other lines, such as "ready" and
    // "done", don't match and are skipped; "17/2024" gives 17.
    std::vector<int> numbers;
    // Anchored at both ends, so a number of another year, or one inside a longer message, isn't
    // counted. The year is fixed here and must match the year passed to the children.
    static const QRegularExpression number(QStringLiteral("^(\\d+)/2024$"));
    for (const QByteArray &line : output.split('\n')) {
        // Trimming takes off a carriage return left before the line feed, which would otherwise
        // keep the pattern from matching at its end.
        const auto match = number.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch())
            numbers.push_back(match.captured(1).toInt());
    }
    return numbers;
}

// Several workstations start numbering one kind at the same moment, before
// any of them has its counter row, on the database as the program ships it:
// every number is issued once, none is skipped, and nobody gives up. A
// number a document was given by hand before ("5/2024") is passed over.
TEST(Workstations, NumberingOneKindAtTheSameTimeGivesEveryNumberOnce)
{
    // The children are separate processes that reach this database by the host, port and file path
    // given in their arguments, hence the server mode.
    TTestDb db(TDbMode::Server);
    const qint64 period = db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2024'"));
    ASSERT_GT(period, 0);
    QProcessEnvironment environment = ChildEnvironment();
    // The password goes to the children through their environment; the argument list below carries
    // only the rest of what they need to connect.
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), db.Password());

    // Each case issues 600 numbers in total (2 x 300, 4 x 150, 8 x 75) under rising competition.
    // The kinds differ because the cases share the database, and a kind used before would already
    // have its counter row.
    const struct
    {
        int workstations;
        int numbersEach;
        int kind;
        bool typedFive; // a DPU typed "5/2024" by hand is stored first
    } cases[] = {{2, 300, dkDpu, true}, {4, 150, dkAnnex7, false}, {8, 75, dkDpo, false}};
    for (const auto &c : cases) {
        // Stored before any child starts, so the number is already taken when the counter reaches
        // it.
        if (c.typedFive)
            db.Execute(QStringLiteral("INSERT INTO \"dpu\" (\"id\", \"dpu_number\", \"department_id\", \"period_id\", "
                                      "\"deleted\") VALUES (399001, '5/2024', 199999, %1, 0)")
                           .arg(period));
        const QStringList arguments{QStringLiteral("number"),
                                    db.Host(),
                                    db.Port(),
                                    db.FilePath(),
                                    QStringLiteral("199999"),
                                    QString::number(period),
                                    QStringLiteral("2024"),
                                    QString::number(c.kind),
                                    QString::number(c.numbersEach)};
        // The children live until the end of the round; they must stay alive here until their
        // output has been read.
        std::vector<std::unique_ptr<TChild>> children;
        for (int i = 0; i < c.workstations; ++i) {
            // A child is started and seen to be ready before the next one is created. Without this
            // wait the start-up time would spread the children out and the race under test would
            // rarely happen.
            children.push_back(std::make_unique<TChild>(arguments, "ready", environment));
            ASSERT_TRUE(children.back()->Output().contains("ready")) << children.back()->Output().toStdString();
        }
        // A loop of its own: writing "go" inside the loop above would let the first child finish
        // before the last one had started.
        for (const auto &child : children)
            child->Write("go\n");
        std::vector<int> numbers;
        for (const auto &child : children) {
            // The children are read one after another, but they run side by side; the order of
            // reading has no effect on the numbers they get.
            child->ReadUntil("done", 300000);
            EXPECT_TRUE(child->Output().contains("done"))
                << c.workstations << ": " << child->Output().right(2000).toStdString();
            const std::vector<int> own = NumbersOf(child->Output());
            EXPECT_EQ(own.size(), std::size_t(c.numbersEach)) << c.workstations;
            numbers.insert(numbers.end(), own.begin(), own.end());
        }
        // Which child gets which number is left to chance, so only the sorted union is compared. A
        // number given twice or left out makes the two lists differ.
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> expected;
        // The loop runs until enough numbers are collected, not up to a fixed number. With 5
        // taken, the 600 numbers are 1 to 4 and 6 to 601; otherwise 1 to 600.
        for (int number = 1; int(expected.size()) < c.workstations * c.numbersEach; ++number)
            if (!c.typedFive || number != 5)
                expected.push_back(number);
        EXPECT_EQ(numbers, expected) << c.workstations << " workstations";
        // The children all find no counter at first, so more than one may try to create it;
        // exactly one row may remain. The same holds for the template below.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_number\" WHERE \"card_type\"=%1").arg(c.kind)),
                  1)
            << c.workstations;
        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_template\" WHERE \"card_type\"=%1").arg(c.kind)), 1)
            << c.workstations;
        // The counter holds the next number to give. After 600 numbers that is 601, or 602 when
        // the typed 5 was passed over.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT MAX(\"actual_number\") FROM \"card_number\" WHERE \"card_type\"=%1")
                                .arg(c.kind)),
                  c.workstations * c.numbersEach + (c.typedFive ? 2 : 1))
            << c.workstations;
    }
}

// Two workstations save documents of two kinds of one series at the same
// moment, each kind with its own counter and the same pattern: what one
// kind's counter gives the other's must not give again, though the
// document of one is not yet stored when the other takes its number. Every
// pair of kinds that share a series.
TEST(Workstations, TwoKindsOfOneSeriesNeverGiveOneNumberTwice)
{
    TTestDb db(TDbMode::Server);
    const qint64 period = db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2024'"));
    ASSERT_GT(period, 0);
    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), db.Password());
    constexpr int kEach = 150;

    // The two kinds of a pair write to the same table and column, so equal counter values would
    // produce equal texts there.
    const struct
    {
        int first;
        int second;
        const char *table;
        const char *column;
        const char *pattern; // of both kinds
    } pairs[] = {
        {dkKpo, dkKpoReceipt, "kpo", "number", "[L]/[R]"},
        {dkKpo, dkKpoTransport, "kpo", "number", "[L]/[R]"},
        {dkKpoReceipt, dkKpoTransport, "kpo", "number", "[L]/[R]"},
        {dkCompleteCarCertificate, dkIncompleteCarCertificate, "car", "doc_number", "PL/0/[L]"},
        {dkFpomUntil2013, dkFpomFrom2014, "fpom", "number", "[L]/[R]"},
    };
    // Raised before use, so the first pair gets 300001.
    int department = 300000;
    for (const auto &pair : pairs) {
        // A department of its own for each pair: its counters start at 1.
        ++department;
        db.Execute(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", \"deleted\") VALUES (%1, "
                                  "199998, 0)")
                       .arg(department));
        // Both templates are stored beforehand with the same pattern. The id is built from
        // department and kind, so the two kinds of a pair get different ids: department 300001
        // gives 30000100 plus the kind.
        for (int kind : {pair.first, pair.second})
            db.Execute(QStringLiteral("INSERT INTO \"card_template\" (\"id\", \"department_id\", \"card_type\", "
                                      "\"pattern\") VALUES (%1, %2, %3, '%4')")
                           .arg(department * 100 + kind)
                           .arg(department)
                           .arg(kind)
                           .arg(QLatin1String(pair.pattern)));
        std::vector<std::unique_ptr<TChild>> children;
        for (int kind : {pair.first, pair.second}) {
            // Unlike in the test above, the last two arguments name a table and a column. The test
            // itself inserts no documents there, so the rows counted at the end come from the
            // children.
            const QStringList arguments{QStringLiteral("number"),
                                        db.Host(),
                                        db.Port(),
                                        db.FilePath(),
                                        QString::number(department),
                                        QString::number(period),
                                        QStringLiteral("2024"),
                                        QString::number(kind),
                                        QString::number(kEach),
                                        QString::fromLatin1(pair.table),
                                        QString::fromLatin1(pair.column)};
            children.push_back(std::make_unique<TChild>(arguments, "ready", environment));
            ASSERT_TRUE(children.back()->Output().contains("ready")) << children.back()->Output().toStdString();
        }
        for (const auto &child : children)
            child->Write("go\n");
        for (const auto &child : children) {
            child->ReadUntil("done", 300000);
            EXPECT_TRUE(child->Output().contains("done"))
                << pair.first << ": " << child->Output().right(2000).toStdString();
        }
        // Three of the pairs write to the same table; the department keeps the rows of earlier
        // pairs out of the counts.
        const QString where = QStringLiteral("\"department_id\"=%1 AND \"deleted\"=0").arg(department);
        // The row count comes first: 2 x 150 = 300 documents must be there before the count of
        // distinct numbers can prove anything.
        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(QLatin1String(pair.table), where)),
            2 * kEach)
            << pair.first << "+" << pair.second;
        // Two equal numbers would leave 299 distinct ones out of 300 rows. A row without a number
        // lowers the count too, since COUNT(DISTINCT) skips NULL.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT \"%1\") FROM \"%2\" WHERE %3")
                                .arg(QLatin1String(pair.column), QLatin1String(pair.table), where)),
                  2 * kEach)
            << pair.first << "+" << pair.second << ": a number given twice";
    }
}

// Two workstations save at once a container order typed "1/2026", and then
// a waybill typed "LP/1": each editor's check saw the number free, so the
// database refuses the second save, in words the user understands.
TEST(Workstations, TwoSavesAtOnceOfOneTypedNumberStoreItOnce)
{
    TTestDb db(TDbMode::Server);
    const qint64 period = db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2026'"));
    ASSERT_GT(period, 0);
    // The documents typed below refer to these rows: the order to 300100 and the waybill to
    // 300101, passed on as the reference.
    db.Execute(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"longname\", \"deleted\") VALUES (300100, "
                              "'Odbiorca', 0)"));
    db.Execute(QStringLiteral("INSERT INTO \"ct_mt_dustcar\" (\"id\", \"department_id\", \"name\", \"deleted\") "
                              "VALUES (300101, 199999, 'MAN', 0)"));
    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), db.Password());
    const struct
    {
        int kind;
        const char *number;
        int reference;
        const char *table;
    } cases[] = {{dkContainerOrder, "1/2026", 300100, "ct_mt_container_order"},
                 {dkContainerWaybill, "LP/1", 300101, "ct_mt_container_waybill"}};
    for (const auto &c : cases) {
        std::vector<std::unique_ptr<TChild>> children;
        for (int i = 0; i < 2; ++i) {
            children.push_back(std::make_unique<TChild>(
                QStringList{QStringLiteral("typed"), db.Host(), db.Port(), db.FilePath(), QStringLiteral("199999"),
                            QString::number(period), QString::number(c.kind), QString::fromLatin1(c.number),
                            QString::number(c.reference)},
                "ready", environment));
            ASSERT_TRUE(children.back()->Output().contains("ready")) << children.back()->Output().toStdString();
        }
        for (const auto &child : children)
            child->Write("go\n");
        // Either child may win, so the outcomes are added up over both instead of being expected
        // from a particular one.
        int stored = 0;
        int refused = 0;
        for (const auto &child : children) {
            // Either line ends the program.
            child->ReadUntil("stored", 60000);
            const QByteArray output = child->Output();
            stored += output.contains("stored") ? 1 : 0;
            if (output.contains("refused: ")) {
                ++refused;
                // A refusal counts only with this text: a raw database error after "refused: "
                // would fail here.
                EXPECT_TRUE(QString::fromUtf8(output).contains(
                    QStringLiteral("Numer dokumentu musi być niepowtarzalny: podaj inny.")))
                    << output.toStdString();
            }
        }
        EXPECT_EQ(stored, 1) << c.number;
        EXPECT_EQ(refused, 1) << c.number;
        // The children's own words aren't enough; the table must hold the number exactly once as
        // well.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"number\"='%2'")
                                .arg(QLatin1String(c.table), QLatin1String(c.number))),
                  1);
    }
}

} // namespace
