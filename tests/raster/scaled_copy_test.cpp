/*
 * Checks the three scaled copies (saturating add, alpha blend and invert-above-threshold), first
 * against worked single-pixel results and hand-counted columns, then against the column-by-column
 * versions in reference.h on random placements. combine_one isolates one combine by copying a 1×1
 * source at size 1, so each case reads a single destination pixel. The other checks start from
 * destinations filled with kBack and let changed_box or changed_run report which pixels a copy
 * touched.
 */
#include "raster/raster.h"

#include "reference.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

constexpr uint16_t kBack = 0x0841;

constexpr int kAdd = INT_MIN; // in place of an alpha: the saturating add

// One source pixel copied 1:1 onto one destination pixel at (5, 5).
uint16_t combine_one(uint16_t source, uint16_t destination, int alpha) {
    auto s = make_bitmap(1, 1, source);
    auto d = make_bitmap(8, 8, destination);
    // kAdd routes the case to the add; every other value is passed on as the alpha.
    if (alpha == kAdd)
        stretch_add_sprite(d.get(), s.get(), 5, 5, 1, 1);
    else
        stretch_blend_sprite(d.get(), s.get(), 5, 5, 1, 1, alpha);
    return pixel(d.get(), 5, 5);
}

// 0x0821 + 0x0821 adds 1 to 1 in each channel, giving 0x1042; 0xF800 and 0x07FF share no bits and
// together fill every field. Alphas 300 and -7 are expected to act as 255 and 0.
TEST(StretchAddAndBlend, CombinePerChannel) {
    const struct {
        uint16_t source, destination;
        int alpha; // kAdd for the saturating add
        uint16_t expected;
    } cases[] = {
        {0x8410, 0x8410, kAdd, 0xFFFF}, // every channel saturates
        {0x0821, 0x0821, kAdd, 0x1042},
        {0xF800, 0x07FF, kAdd, 0xFFFF},
        {kMaskColour, 0x1234, kAdd, 0x1234},
        {0xFFFF, 0x0000, 128, rgb565(15, 31, 15)}, // weight 2056/4096
        {0x0000, 0xFFFF, 128, rgb565(15, 31, 15)},
        {0x1234, 0xABCD, 255, 0x1234},
        {0x1234, 0xABCD, 0, 0xABCD},
        {kMaskColour, 0x1234, 255, 0x1234},
        {0x1234, 0xABCD, 300, 0x1234}, // alpha held in 0..255
        {0x1234, 0xABCD, -7, 0xABCD},
    };
    for (const auto &c : cases)
        EXPECT_EQ(combine_one(c.source, c.destination, c.alpha), c.expected)
            << std::hex << c.source << " onto " << c.destination << " alpha " << std::dec
            << c.alpha;
}

// The 10×10 copy at (-3, -3) covers -3..6 on both axes; with column and row 0 left alone, the
// changed box is 1..6.
TEST(StretchAddAndBlend, NeverWriteColumnZeroOrRowZero) {
    auto source = make_bitmap(10, 10, 0x0821);
    for (bool add : {true, false}) {
        auto d = make_bitmap(20, 20, kBack);
        if (add)
            stretch_add_sprite(d.get(), source.get(), -3, -3, 10, 10);
        else
            stretch_blend_sprite(d.get(), source.get(), -3, -3, 10, 10, 255);
        EXPECT_EQ(changed_box(d.get(), kBack), (Box{1, 1, 6, 6})) << add;
    }
}

// Width 10 gives a step of 24 × 65536 / 10 = 157286, just under 2.4, so eleven positions 0..10 fit
// before the source ends, and the last samples column 23; width 12 steps exactly 2 and samples
// twelve columns.
TEST(StretchAddAndBlend, InexactStepCoversOneColumnMore) {
    // Source columns hold their own index; copied at width 10 the 24
    // columns are sampled at steps of 2.4 until the source runs out.
    auto source = make_bitmap(24, 1);
    for (int x = 0; x < 24; ++x)
        set_pixel(source.get(), x, 0, uint16_t(x));
    const struct {
        int width;
        std::vector<int> columns;
    } cases[] = {
        {10, {0, 2, 4, 7, 9, 11, 14, 16, 19, 21, 23}},
        {12, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
        {0, {}},
        {-4, {}},
    };
    for (const auto &c : cases) {
        auto d = make_bitmap(40, 4, kBack);
        stretch_blend_sprite(d.get(), source.get(), 5, 1, c.width, 1, 255);
        std::vector<int> seen;
        for (int x = 0; x < 40; ++x)
            if (pixel(d.get(), x, 1) != kBack) seen.push_back(pixel(d.get(), x, 1));
        EXPECT_EQ(seen, c.columns) << c.width;
        // A drawn copy starts at its x of 5; 40, the bitmap's width, marks that nothing changed.
        EXPECT_EQ(changed_run(d.get(), 1, kBack).first, c.columns.empty() ? 40 : 5);
    }
}

TEST(ScaledCopies, CopyFarLargerThanTheSourceEndsAtTheDestinationEdge) {
    // The step (1 * 65536) / size is 0: every offset samples column 0, and
    // only the destination's edges end the copy.
    auto source = make_bitmap(1, 1, 0x0821);
    const struct {
        int x, y, size;
        Box add_box, invert_box;
    } cases[] = {
        {4, 3, 100000, {4, 3, 29, 19}, {4, 3, 29, 19}},
        {INT_MIN, INT_MIN, INT_MAX, {1, 1, 29, 19}, {0, 0, 29, 19}},
    };
    // The add starts at column and row 1 while invert-above writes from 0, so the INT_MIN case's
    // two boxes differ in their first corner.
    for (const auto &c : cases) {
        auto added = make_bitmap(30, 20, kBack);
        stretch_add_sprite(added.get(), source.get(), c.x, c.y, c.size, c.size);
        EXPECT_EQ(changed_box(added.get(), kBack), c.add_box) << c.x;
        auto inverted = make_bitmap(30, 20, kBack);
        stretch_invert_above(inverted.get(), source.get(), c.x, c.y, c.size, c.size, 0);
        EXPECT_EQ(changed_box(inverted.get(), kBack), c.invert_box) << c.x;
    }
}

// 0x1F40 is exactly 8000, so it stays; 0xF81F is inverted like any other pixel. Size 3 over a
// 4-wide source steps 87381, and positions 0..3 fit within 4 × 65536, so (3, 3) is written and
// samples column 3.
TEST(StretchInvertAbove, InvertsPixelsAboveTheThreshold) {
    const struct {
        uint16_t source;
        int threshold;
        uint16_t expected;
    } cases[] = {
        {0x1F40, 8000, kBack}, // equal is not above
        {0x1F41, 8000, 0xE0BE}, {0xF800, 8000, 0x07FF}, {0x8000, 8000, 0x7FFF}, // compared unsigned
        {0xFFFF, 8000, 0x0000}, {0xF81F, 8000, 0x07E0},                         // no mask here
        {0x0000, -1, 0xFFFF},
    };
    for (const auto &c : cases) {
        auto s = make_bitmap(4, 4, c.source);
        auto d = make_bitmap(4, 4, kBack);
        stretch_invert_above(d.get(), s.get(), 0, 0, 3, 3, c.threshold);
        EXPECT_EQ(pixel(d.get(), 0, 0), c.expected) << std::hex << c.source;
        EXPECT_EQ(pixel(d.get(), 3, 3), c.expected) << "runs up to and including w and h";
    }
}

// Width 639 over 640 columns steps 65638; for each i below 640, (i × 65638) >> 16 is still i, and
// i runs to 639 inclusive, so every pixel samples itself.
TEST(StretchInvertAbove, TheShowsWholeFrameCallMapsEachPixelOntoItself) {
    auto source = make_screen();
    std::mt19937 rng(8);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            set_pixel(source.get(), x, y, uint16_t(rng()));
    auto d = make_screen(kBack);
    stretch_invert_above(d.get(), source.get(), 0, 0, 639, 479, 8000);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint16_t s = pixel(source.get(), x, y);
            ASSERT_EQ(pixel(d.get(), x, y), s > 8000 ? s ^ 0xFFFF : kBack) << x << "," << y;
        }
}

TEST(ScaledCopies, MatchTheColumnByColumnCopiesOnRandomPlacements) {
    std::mt19937 rng(12);
    // Sizes from -2 include the empty copies, and about one source pixel in seven is the mask
    // colour.
    std::uniform_int_distribution<int> place(-60, 100), size(-2, 120), alpha(0, 255), side(1, 40);
    for (int round = 0; round < 300; ++round) {
        auto source = make_bitmap(side(rng), side(rng));
        for (int y = 0; y < source->h; ++y)
            for (int x = 0; x < source->w; ++x)
                set_pixel(source.get(), x, y, rng() % 7 ? uint16_t(rng()) : kMaskColour);
        auto fast = make_bitmap(90, 70, kBack);
        auto slow = make_bitmap(90, 70, kBack);
        const int x = place(rng), y = place(rng), w = size(rng), h = size(rng), a = alpha(rng);
        switch (round % 3) {
        case 0:
            stretch_add_sprite(fast.get(), source.get(), x, y, w, h);
            reference::stretch_add_sprite(slow.get(), source.get(), x, y, w, h);
            break;
        case 1:
            stretch_blend_sprite(fast.get(), source.get(), x, y, w, h, a);
            reference::stretch_blend_sprite(slow.get(), source.get(), x, y, w, h, a);
            break;
        case 2: {
            // The caller keeps the sampled source inside the source: a
            // source at least as large as the destination, copied at a size
            // that maps the destination into it.
            auto big = make_bitmap(90 + side(rng), 70 + side(rng));
            for (int yy = 0; yy < big->h; ++yy)
                for (int xx = 0; xx < big->w; ++xx)
                    set_pixel(big.get(), xx, yy, uint16_t(rng()));
            // cw is at least big->w - 1, so each step is at most about one source pixel, and
            // positions reaching across the 90-wide destination sample inside the larger big.
            const int cw = big->w - 1 + std::abs(w), ch = big->h - 1 + std::abs(h);
            const int ox = std::abs(x) % 20, oy = std::abs(y) % 20;
            stretch_invert_above(fast.get(), big.get(), ox, oy, cw, ch, 30000);
            reference::stretch_invert_above(slow.get(), big.get(), ox, oy, cw, ch, 30000);
            break;
        }
        }
        ASSERT_TRUE(same_pixels(fast.get(), slow.get())) << round;
    }
}

} // namespace
