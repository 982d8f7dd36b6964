#include "raster/raster.h"

#include "reference.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

class Walker : public testing::Test {
  protected:
    void SetUp() override { reset_scan_table(table); }
    bool row_empty(int row) const { return table.min_x[row] > table.max_x[row]; }
    ScanTable table;
};

TEST_F(Walker, ResetEmptiesOnlyTheRequestedRows) {
    table.min_x[10] = table.max_x[10] = 5;
    table.min_x[20] = table.max_x[20] = 5;
    reset_scan_table(table, 15, 600); // clipped to the table
    EXPECT_EQ(table.min_x[10], 5);
    EXPECT_EQ(table.min_x[20], ScanTable::kEmptyMin);
    EXPECT_EQ(table.max_x[479], ScanTable::kEmptyMax);
}

TEST_F(Walker, HorizontalEdgeAddsNothing) {
    walk_edge(table, 10, 50, 300, 50);
    walk_edge_gouraud(table, 10, 60, 300, 60, 0, 0xFFFF);
    walk_edge_textured(table, 10, 70, 300, 70, 0, 0, 5, 5, 8, 8);
    for (int row = 0; row < 480; ++row)
        EXPECT_TRUE(row_empty(row)) << row;
}

TEST_F(Walker, EdgeFromAboveTheScreenEntersRowZeroAtItsTruePosition) {
    walk_edge(table, 10, -20, 30, 20);
    EXPECT_EQ(table.min_x[0], 20);
    EXPECT_EQ(table.max_x[0], 20);
    EXPECT_EQ(table.min_x[20], 30);
    EXPECT_EQ(table.max_x[20], 30);
    EXPECT_TRUE(row_empty(21));
}

TEST_F(Walker, EdgeBelowTheScreenStopsAtTheLastRow) {
    walk_edge(table, 0, 600, 200, 400); // reversed ends are exchanged
    EXPECT_TRUE(row_empty(399));
    EXPECT_EQ(table.min_x[400], 200);
    EXPECT_EQ(table.min_x[479], 200 - 79);
}

TEST_F(Walker, GouraudRecordsEachEndColourExactly) {
    walk_edge_gouraud(table, 5, 0, 5, 2, 0x0000, 0xFFFF);
    EXPECT_EQ(table.min_colour[0], 0x0000);
    EXPECT_EQ(table.min_colour[1], reference::pack(15, 31, 15));
    EXPECT_EQ(table.min_colour[2], 0xFFFF);
    EXPECT_EQ(table.max_colour[1], table.min_colour[1]);
}

TEST_F(Walker, LaterEdgeAtTheSameColumnKeepsTheEarlierAttributes) {
    walk_edge_gouraud(table, 7, 0, 7, 4, 0x001F, 0x001F);
    walk_edge_gouraud(table, 7, 0, 7, 4, 0xF800, 0xF800);
    EXPECT_EQ(table.min_colour[2], 0x001F);
    EXPECT_EQ(table.max_colour[2], 0x001F);
}

TEST_F(Walker, TexturedClampsIntoTheTextureAndGoesOnFromTheClamp) {
    // u runs from -8 to 8 over rows 0..16 in a 4-wide texture: clamped to 0
    // on row 0, it climbs one texel a row from there and holds at 3.
    walk_edge_textured(table, 0, 0, 0, 16, -8, 20, 8, 20, 4, 6);
    const int expected_u[] = {0, 1, 2, 3, 3, 3, 3, 3, 3};
    for (int row = 0; row <= 8; ++row) {
        EXPECT_EQ(table.min_u[row], expected_u[row]) << row;
        EXPECT_EQ(table.min_v[row], 5) << row; // v beyond the height reads the last row
    }
}

// Steps are taken in 64 bits: ends far apart (corners near depth -512)
// still walk the true line, and rows far above the screen are skipped
// without looping over them.
TEST_F(Walker, FarApartEndsWalkTheTrueLine) {
    walk_edge(table, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    for (int row : {0, 1, 240, 479}) {
        EXPECT_EQ(table.min_x[row], row) << row;
        EXPECT_EQ(table.max_x[row], row) << row;
    }
    reset_scan_table(table);
    // u is clamped to 0 on the first row and climbs from there: after two
    // billion rows above the screen it has long reached the last column.
    walk_edge_textured(table, -40000, -2'000'000'000, 40000, 2'000'000'000, INT_MIN, 0, INT_MAX,
                       INT_MAX, 16, 16);
    // 80000 columns over four billion rows: the step truncates to 1/65536.
    EXPECT_EQ(table.min_x[0], (-40000LL * 65536 + 2'000'000'000LL) >> 16);
    EXPECT_EQ(table.min_u[0], 15);
    EXPECT_EQ(table.min_v[479], 15);
}

TEST_F(Walker, ClampReplacesTheRunningValueOnRowsAboveTheScreenToo) {
    // u falls from 30 by one texel a row, starting five rows above the
    // screen; clamped to 15 at once, it reaches row 0 at 10 (not at 25).
    walk_edge_textured(table, 0, -5, 0, 25, 30, 0, 0, 0, 16, 16);
    EXPECT_EQ(table.min_u[0], 10);
    EXPECT_EQ(table.min_u[10], 0);
    EXPECT_EQ(table.min_u[25], 0);
}

struct EdgeInputs {
    int x1, y1, x2, y2, a1, b1, a2, b2, w, h;
};

EdgeInputs random_edge(std::mt19937 &rng) {
    std::uniform_int_distribution<int> coord(-900, 900), colour(0, 0xFFFF), texel(-40, 80),
        size(1, 40);
    return {coord(rng), coord(rng),  coord(rng), coord(rng), colour(rng),
            texel(rng), colour(rng), texel(rng), size(rng),  size(rng)};
}

void expect_same_tables(const ScanTable &a, const ScanTable &b, bool gouraud) {
    for (int row = 0; row < 480; ++row) {
        ASSERT_EQ(a.min_x[row], b.min_x[row]) << row;
        ASSERT_EQ(a.max_x[row], b.max_x[row]) << row;
        if (a.min_x[row] > a.max_x[row]) continue;
        if (gouraud) {
            ASSERT_EQ(a.min_colour[row], b.min_colour[row]) << row;
            ASSERT_EQ(a.max_colour[row], b.max_colour[row]) << row;
        } else {
            ASSERT_EQ(a.min_u[row], b.min_u[row]) << row;
            ASSERT_EQ(a.min_v[row], b.min_v[row]) << row;
            ASSERT_EQ(a.max_u[row], b.max_u[row]) << row;
            ASSERT_EQ(a.max_v[row], b.max_v[row]) << row;
        }
    }
}

// Three edges per table so that the strict comparisons between edges count.
TEST_F(Walker, MatchesTheRowByRowWalkOnRandomEdges) {
    std::mt19937 rng(6);
    for (int round = 0; round < 300; ++round) {
        ScanTable fast, slow;
        reset_scan_table(fast);
        reset_scan_table(slow);
        const bool gouraud = round % 2 == 0;
        for (int edge = 0; edge < 3; ++edge) {
            const EdgeInputs e = random_edge(rng);
            if (gouraud) {
                walk_edge_gouraud(fast, e.x1, e.y1, e.x2, e.y2, e.a1, e.a2);
                reference::walk_edge_gouraud(slow, e.x1, e.y1, e.x2, e.y2, e.a1, e.a2);
            } else {
                walk_edge_textured(fast, e.x1, e.y1, e.x2, e.y2, e.b1, e.a1 % 97 - 30, e.b2,
                                   e.a2 % 97 - 30, e.w, e.h);
                reference::walk_edge_textured(slow, e.x1, e.y1, e.x2, e.y2, e.b1, e.a1 % 97 - 30,
                                              e.b2, e.a2 % 97 - 30, e.w, e.h);
            }
        }
        SCOPED_TRACE(round);
        expect_same_tables(fast, slow, gouraud);
    }
}

} // namespace
