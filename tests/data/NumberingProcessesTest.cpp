#include "BasicsFixture.h"
#include "ChildProcess.h"
#include "DocumentNumberUnit.h"
#include "TestDb.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr int NumbersEach = 500;

// The numbers "n/2024" a workstation printed.
std::vector<int> NumbersOf(const QByteArray &output)
{
    std::vector<int> numbers;
    static const QRegularExpression number(QStringLiteral("^(\\d+)/2024$"));
    for (const QByteArray &line : output.split('\n')) {
        const auto match = number.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch())
            numbers.push_back(match.captured(1).toInt());
    }
    return numbers;
}

TEST(TwoWorkstations, NumberingOneKindAtTheSameTimeGivesEveryNumberOnce)
{
    TTestDb db(TDbMode::Server);
    // The unique index of the numbering counters (a schema step adds it).
    EnsureCounterUniqueIndex(db);
    const qint64 period = db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2024'"));
    ASSERT_GT(period, 0);

    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), db.Password());
    const QStringList arguments{QStringLiteral("number"),
                                db.Host(),
                                db.Port(),
                                db.FilePath(),
                                QStringLiteral("199999"),
                                QString::number(period),
                                QStringLiteral("2024"),
                                QString::number(dkOzb),
                                QString::number(NumbersEach)};
    TChild first(arguments, "ready", environment);
    TChild second(arguments, "ready", environment);
    ASSERT_TRUE(first.Output().contains("ready")) << first.Output().toStdString();
    ASSERT_TRUE(second.Output().contains("ready")) << second.Output().toStdString();
    // Both start at once; neither has a counter row yet.
    first.Write("go\n");
    second.Write("go\n");
    first.ReadUntil("done", 300000);
    second.ReadUntil("done", 300000);
    ASSERT_TRUE(first.Output().contains("done")) << first.Output().right(2000).toStdString();
    ASSERT_TRUE(second.Output().contains("done")) << second.Output().right(2000).toStdString();

    std::vector<int> numbers = NumbersOf(first.Output());
    const std::vector<int> others = NumbersOf(second.Output());
    EXPECT_EQ(numbers.size(), std::size_t(NumbersEach));
    EXPECT_EQ(others.size(), std::size_t(NumbersEach));
    numbers.insert(numbers.end(), others.begin(), others.end());
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> expected(2 * NumbersEach);
    for (int i = 0; i < 2 * NumbersEach; ++i)
        expected[std::size_t(i)] = i + 1;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_number\" WHERE \"card_type\"=%1").arg(dkOzb)), 1);
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"actual_number\" FROM \"card_number\" WHERE \"card_type\"=%1").arg(dkOzb)),
        2 * NumbersEach + 1);
}

} // namespace
