/*
 * Pins the span drawers' rules (which end is excluded, which row and column are never written,
 * when colours and texture coordinates step, how out-of-range texels clamp and how the mask is
 * skipped), then checks that extreme spans stay inside a small target and that 3000 random spans
 * match the reference writers. Each check starts from a screen filled with kBack and reads back
 * what changed.
 */
#include "raster/raster.h"

#include "reference.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

constexpr uint16_t kBack = 0x1234;
constexpr uint16_t kInk = 0xABCD;

// One flat span and the columns it is expected to change on its row.
struct FlatCase {
    const char *what;
    int x1, x2, row;
    int first, last; // written columns, first > last for none
};

TEST(DrawSpanFlat, WritesFromTheLeftEndUpToButExcludingTheRight) {
    const FlatCase cases[] = {
        {"plain", 10, 20, 5, 10, 19},
        {"reversed ends", 20, 10, 5, 10, 19},
        {"lone column", 10, 10, 5, 1, 0},
        {"clipped right: 639 is the excluded end", 630, 700, 5, 630, 638},
        {"clipped left", -30, 3, 5, 0, 2},
        {"whole row from the empty table entries", 32000, -32000, 5, 0, 638},
        {"last row is never written", 0, 100, 479, 1, 0},
        {"row 478 is", 0, 100, 478, 0, 99},
        {"above the screen", 0, 100, -1, 1, 0},
        {"wholly left", -50, -10, 5, 1, 0},
    };
    for (const auto &c : cases) {
        auto target = make_screen(kBack);
        draw_span_flat(target.get(), c.x1, c.x2, c.row, kInk);
        // Off-screen rows are clamped only so the read stays inside the bitmap; those cases expect
        // no change at all, which is checked over the whole screen.
        const int row = std::clamp(c.row, 0, 479);
        const RowRun run = changed_run(target.get(), row, kBack);
        if (c.first > c.last) {
            EXPECT_EQ(changed_box(target.get(), kBack).right, -1) << c.what;
            continue;
        }
        EXPECT_EQ(run.first, c.first) << c.what;
        EXPECT_EQ(run.last, c.last) << c.what;
        EXPECT_EQ(run.count, c.last - c.first + 1) << c.what;
        EXPECT_EQ(pixel(target.get(), c.first, row), kInk) << c.what;
    }
}

// Red steps by 31 × 65536 / 4, i.e. 7.75, before each write, so columns 0..3 get 7, 15, 23 and 31,
// and column 4, the right end, is untouched; unlike the flat span, row 479 is drawn.
TEST(DrawSpanGouraud, StepsBeforeEachWriteAndReachesTheEndColour) {
    auto target = make_screen(kBack);
    draw_span_gouraud(target.get(), 0, 4, 479, 0x0000, 0xFFFF); // row 479 is written here
    EXPECT_EQ(pixel(target.get(), 0, 479), rgb565(7, 15, 7));
    EXPECT_EQ(pixel(target.get(), 1, 479), rgb565(15, 31, 15));
    EXPECT_EQ(pixel(target.get(), 2, 479), rgb565(23, 47, 23));
    EXPECT_EQ(pixel(target.get(), 3, 479), rgb565(31, 63, 31));
    EXPECT_EQ(pixel(target.get(), 4, 479), kBack);
}

// The whole span starts at 100, so clipped column x pairs with 132 + x; column 31 is the span's
// last and carries pure red.
TEST(DrawSpanGouraud, ClippedOnTheLeftKeepsItsColoursInPlace) {
    // The same 64-column span drawn whole, and shifted so that its first 32
    // columns fall left of the screen: the visible half must match.
    auto whole = make_screen(kBack);
    auto clipped = make_screen(kBack);
    draw_span_gouraud(whole.get(), 100, 164, 7, 0x001F, 0xF800);
    draw_span_gouraud(clipped.get(), -32, 32, 7, 0x001F, 0xF800);
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(pixel(clipped.get(), x, 7), pixel(whole.get(), 132 + x, 7)) << x;
    EXPECT_EQ(pixel(clipped.get(), 31, 7), rgb565(31, 0, 0));

    auto left = make_screen(kBack);
    draw_span_gouraud(left.get(), -100, -36, 7, 0x001F, 0xF800);
    EXPECT_EQ(changed_box(left.get(), kBack).right, -1) << "wholly left of column 0";
}

// u steps 10 × 65536 / 10, one texel per column, so column 0, five steps from x1 = -5, samples u
// 5, the texel 0x105.
TEST(DrawSpanTextured, SamplesTheLeftEndExactlyAndStepsOverColumnsLeftOfZero) {
    auto texture = make_bitmap(16, 4);
    for (int x = 0; x < 16; ++x)
        set_pixel(texture.get(), x, 2, uint16_t(0x100 + x));
    auto target = make_screen(kBack);
    draw_span_textured(target.get(), texture.get(), -5, 5, 479, 0, 2, 10, 2);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixel(target.get(), x, 479), 0x105 + x) << x;
    EXPECT_EQ(pixel(target.get(), 5, 479), kBack);

    draw_span_textured(target.get(), texture.get(), 20, 30, 0, 3, 2, 13, 2);
    EXPECT_EQ(pixel(target.get(), 20, 0), 0x103) << "column x1 samples u1, no step first";
}

// v from -9 to 99 clamps to the single row 0; u steps one per column, so columns 4..7 ask for u
// 4..7 and clamp to the last texel 0x0004, while column 1 meets the mask and keeps kBack.
TEST(DrawSpanTextured, ReadsTheBorderBeyondTheTextureAndSkipsTheMask) {
    auto texture = make_bitmap(4, 1);
    const uint16_t texels[] = {0x0001, kMaskColour, 0x0003, 0x0004};
    for (int x = 0; x < 4; ++x)
        set_pixel(texture.get(), x, 0, texels[x]);
    auto target = make_screen(kBack);
    draw_span_textured(target.get(), texture.get(), 0, 8, 3, 0, -9, 8, 99);
    const uint16_t expected[] = {0x0001, kBack, 0x0003, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(pixel(target.get(), x, 3), expected[x]) << x;
}

// A small target and spans of any width: nothing is written past the bitmap
// (AddressSanitizer watches), and a span two billion columns wide returns
// at once instead of stepping over every column.
TEST(Spans, WriteOnlyInsideTheTarget) {
    auto target = make_bitmap(8, 3, kBack);
    auto texture = make_bitmap(1, 1, kInk);
    for (int row : {-1, 0, 2, 3, 479}) {
        draw_span_flat(target.get(), INT_MIN, INT_MAX, row, kInk);
        draw_span_gouraud(target.get(), INT_MIN, INT_MAX, row, 0, 0xFFFF);
        draw_span_textured(target.get(), texture.get(), INT_MIN, INT_MAX, row, INT_MIN, INT_MIN,
                           INT_MAX, INT_MAX);
    }
    // Rows -1, 3 and 479 lie outside the 3-row target; rows 0 and 2 together change columns 0
    // through 7, the target's full width.
    EXPECT_EQ(changed_box(target.get(), kBack), (Box{0, 0, 7, 2}));
}

// Spans accumulate on one pair of screens, so later spans overwrite earlier ones. Columns, rows
// and texel coordinates reach well beyond the screen and the 23×17 texture, whose mask texels fall
// where (x × 7 + y) % 5 is 0.
TEST(Spans, MatchTheColumnByColumnWritersOnRandomSpans) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> column(-700, 1400), row(-2, 481), colour(0, 0xFFFF),
        texel(-20, 60);
    auto texture = make_bitmap(23, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            set_pixel(texture.get(), x, y,
                      (x * 7 + y) % 5 == 0 ? kMaskColour : uint16_t(y << 8 | x));
    auto fast = make_screen(kBack);
    auto slow = make_screen(kBack);
    for (int round = 0; round < 3000; ++round) {
        const int x1 = column(rng), x2 = column(rng), y = row(rng);
        if (round % 3 == 0) {
            const int c = colour(rng);
            draw_span_flat(fast.get(), x1, x2, y, c);
            reference::draw_span_flat(slow.get(), x1, x2, y, c);
        } else if (round % 3 == 1) {
            const int c1 = colour(rng), c2 = colour(rng);
            draw_span_gouraud(fast.get(), x1, x2, y, c1, c2);
            reference::draw_span_gouraud(slow.get(), x1, x2, y, c1, c2);
        } else {
            const int u1 = texel(rng), v1 = texel(rng), u2 = texel(rng), v2 = texel(rng);
            draw_span_textured(fast.get(), texture.get(), x1, x2, y, u1, v1, u2, v2);
            reference::draw_span_textured(slow.get(), texture.get(), x1, x2, y, u1, v1, u2, v2);
        }
    }
    EXPECT_TRUE(same_pixels(fast.get(), slow.get()));
}

} // namespace
