// The section-2 tables of a received DPO/DPR document totalled from its lines.
#include "PackDpoSummary.h"
#include "BeansPackaging.h"

#include <gtest/gtest.h>

namespace {

TPackDpoElementPtr DpoLine(int packagingType, int recyclingType, double received, double recycled, bool deleted = false)
{
    auto line = std::make_shared<TPackDpoElement>();
    line->packagingType = packagingType;
    line->recyclingType = recyclingType;
    line->receivedMass = received;
    line->recycledMass = recycled;
    line->Deleted = deleted;
    return line;
}

// The cells of one matrix row as column -> mass, zeros left out.
std::map<int, double> RowCells(const TPackDpoMatrix &m, int row)
{
    std::map<int, double> cells;
    for (int c = 0; c < 8; ++c)
        if (m[row][c] != 0)
            cells[c] = m[row][c];
    return cells;
}

} // namespace

// One line per case: where its received and recycled masses land. Types 0
// and 1 count in both tables (rows 0 and 8), 2 to 4 only in the DPO one; the
// metal and total columns add up.
TEST(PackDpoSummary, EachRecyclingTypeFillsItsRowsAndTheSumColumns)
{
    struct TCase
    {
        int packagingType, recyclingType;
        std::map<int, std::map<int, double>> rows; // row -> column -> mass
    };
    // A line received 100 kg and recycled 80.
    const TCase cases[] = {
        {0,
         0,
         {{0, {{0, 100}, {7, 100}}},
          {1, {{0, 80}, {7, 80}}},
          {3, {{0, 80}, {7, 80}}},
          {7, {{0, 80}, {7, 80}}},
          {8, {{0, 100}, {7, 100}}}}},
        {1,
         1,
         {{0, {{1, 100}, {7, 100}}},
          {2, {{1, 80}, {7, 80}}},
          {3, {{1, 80}, {7, 80}}},
          {7, {{1, 80}, {7, 80}}},
          {8, {{1, 100}, {7, 100}}}}},
        {2, 2, {{0, {{2, 100}, {7, 100}}}, {4, {{2, 80}, {7, 80}}}, {7, {{2, 80}, {7, 80}}}}},
        {3,
         3,
         {{0, {{3, 100}, {5, 100}, {7, 100}}}, {5, {{3, 80}, {5, 80}, {7, 80}}}, {7, {{3, 80}, {5, 80}, {7, 80}}}}},
        {4,
         4,
         {{0, {{4, 100}, {5, 100}, {7, 100}}}, {6, {{4, 80}, {5, 80}, {7, 80}}}, {7, {{4, 80}, {5, 80}, {7, 80}}}}},
        {5,
         0,
         {{0, {{6, 100}, {7, 100}}},
          {1, {{6, 80}, {7, 80}}},
          {3, {{6, 80}, {7, 80}}},
          {7, {{6, 80}, {7, 80}}},
          {8, {{6, 100}, {7, 100}}}}},
    };
    for (const TCase &c : cases) {
        const TPackDpoMatrix m = ComputePackDpoMatrix({DpoLine(c.packagingType, c.recyclingType, 100, 80)});
        for (int row = 0; row < 9; ++row) {
            const auto expected = c.rows.count(row) ? c.rows.at(row) : std::map<int, double>{};
            EXPECT_EQ(RowCells(m, row), expected)
                << "type " << c.packagingType << " recycling " << c.recyclingType << " row " << row;
        }
    }
}

TEST(PackDpoSummary, MetalsAndTheTotalRowAddUpAndDeletedLinesDropOut)
{
    const TPackDpoMatrix m = ComputePackDpoMatrix({
        DpoLine(3, 0, 10, 9),          // aluminium
        DpoLine(4, 1, 20, 15),         // steel
        DpoLine(4, 4, 30, 25),         // steel, other recovery
        DpoLine(0, 0, 40, 40),         // glass
        DpoLine(1, 2, 50, 50),         // plastics
        DpoLine(2, 3, 60, 60),         // paper
        DpoLine(5, 1, 70, 70),         // wood
        DpoLine(1, 0, 500, 500, true), // removed, not stored yet
    });
    EXPECT_DOUBLE_EQ(m[0][5], 60);  // metals received
    EXPECT_DOUBLE_EQ(m[3][5], 24);  // metals recycled
    EXPECT_DOUBLE_EQ(m[7][5], 49);  // metals recovered
    EXPECT_DOUBLE_EQ(m[8][5], 30);  // metals received for recycling
    EXPECT_DOUBLE_EQ(m[0][7], 280); // everything received
    EXPECT_DOUBLE_EQ(m[8][7], 140); // received for recycling: types 0 and 1
    EXPECT_DOUBLE_EQ(m[3][7], 9 + 15 + 40 + 70);
    EXPECT_DOUBLE_EQ(m[7][7], 9 + 15 + 25 + 40 + 50 + 60 + 70);
    EXPECT_DOUBLE_EQ(m[1][1], 0);

    EXPECT_EQ(PackDpoCellText(0), QString());
    EXPECT_EQ(PackDpoCellText(12345.4), QStringLiteral("12\u00a0345"));
}
