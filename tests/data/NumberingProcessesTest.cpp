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
    std::vector<int> numbers;
    static const QRegularExpression number(QStringLiteral("^(\\d+)/2024$"));
    for (const QByteArray &line : output.split('\n')) {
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
    TTestDb db(TDbMode::Server);
    const qint64 period = db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2024'"));
    ASSERT_GT(period, 0);
    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), db.Password());

    const struct
    {
        int workstations;
        int numbersEach;
        int kind;
        bool typedFive; // a DPU typed "5/2024" by hand is stored first
    } cases[] = {{2, 300, dkDpu, true}, {4, 150, dkAnnex7, false}, {8, 75, dkDpo, false}};
    for (const auto &c : cases) {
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
        std::vector<std::unique_ptr<TChild>> children;
        for (int i = 0; i < c.workstations; ++i) {
            children.push_back(std::make_unique<TChild>(arguments, "ready", environment));
            ASSERT_TRUE(children.back()->Output().contains("ready")) << children.back()->Output().toStdString();
        }
        for (const auto &child : children)
            child->Write("go\n");
        std::vector<int> numbers;
        for (const auto &child : children) {
            child->ReadUntil("done", 300000);
            EXPECT_TRUE(child->Output().contains("done"))
                << c.workstations << ": " << child->Output().right(2000).toStdString();
            const std::vector<int> own = NumbersOf(child->Output());
            EXPECT_EQ(own.size(), std::size_t(c.numbersEach)) << c.workstations;
            numbers.insert(numbers.end(), own.begin(), own.end());
        }
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> expected;
        for (int number = 1; int(expected.size()) < c.workstations * c.numbersEach; ++number)
            if (!c.typedFive || number != 5)
                expected.push_back(number);
        EXPECT_EQ(numbers, expected) << c.workstations << " workstations";
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_number\" WHERE \"card_type\"=%1").arg(c.kind)),
                  1)
            << c.workstations;
        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"card_template\" WHERE \"card_type\"=%1").arg(c.kind)), 1)
            << c.workstations;
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT MAX(\"actual_number\") FROM \"card_number\" WHERE \"card_type\"=%1")
                                .arg(c.kind)),
                  c.workstations * c.numbersEach + (c.typedFive ? 2 : 1))
            << c.workstations;
    }
}

} // namespace
