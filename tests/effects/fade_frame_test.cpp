/*
 * Checks fade_frame, which darkens each RGB565 pixel by one step per channel and stops each
 * channel at 0. Column 0 is left alone. Rows 410..426 are not faded at all: their columns 97..539
 * turn black and the rest keep their value. Two tables pin single pixels and the band's edges;
 * reference_fade then restates the rule pixel by pixel and must agree with the fast version on
 * random frames of awkward sizes.
 */
#include "effects/effects.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct Steps {
    int r, g, b;
};

// Traced for 0x1234: red 2, green 17 and blue 20, less 8, 16 and 4, give 0, 1 and 16, which packs
// to 0x0030.
TEST(FadeFrame, DarkensEachChannelAndStopsAtZero) {
    struct {
        Steps steps;
        uint16_t in, out;
    } cases[] = {
        {{8, 16, 4}, 0xFFFF, rgb565(23, 47, 27)},
        {{8, 16, 4}, 0xF81F, rgb565(23, 0, 27)},
        {{8, 16, 4}, 0x1234, 0x0030},
        {{8, 16, 4}, 0x0841, 0x0000},
        {{8, 16, 8}, 0xFFFF, rgb565(23, 47, 23)},
        {{8, 16, 4}, rgb565(8, 16, 4), 0x0000}, // a channel equal to its step goes to 0
        {{8, 16, 4}, rgb565(9, 17, 5), rgb565(1, 1, 1)},
        {{0, 0, 0}, 0xABCD, 0xABCD},
        {{40, 70, 40}, 0xFFFF, 0x0000}, // steps past the channel's range
        {{-1, -5, -1}, 0x1234, 0x1234}, // negative steps darken nothing
    };
    for (const auto &c : cases) {
        Bitmap b = make_bitmap(3, 1, c.in);
        fade_frame(b.get(), c.steps.r, c.steps.g, c.steps.b);
        EXPECT_EQ(pixel(b, 1, 0), c.out) << std::hex << c.in << std::dec << " by " << c.steps.r
                                         << "," << c.steps.g << "," << c.steps.b;
        EXPECT_EQ(pixel(b, 0, 0), c.in) << "column 0 is never touched";
    }
}

TEST(FadeFrame, ClearsTheScrollerBandAndNothingBesideIt) {
    // In rows 410..426, columns 96 and 540 keep their white while columns 97 and 539 turn black;
    // rows 409 and 427, just outside, fade normally.
    Bitmap b = make_bitmap(640, 480, 0xFFFF);
    fade_frame(b.get(), 8, 16, 4);
    const uint16_t faded = rgb565(23, 47, 27);
    struct {
        int x, y;
        uint16_t out;
    } cases[] = {
        {96, 415, 0xFFFF},  {97, 415, 0},     {300, 415, 0},  {539, 415, 0},     {540, 415, 0xFFFF},
        {639, 415, 0xFFFF}, {300, 410, 0},    {300, 426, 0},  {300, 409, faded}, {300, 427, faded},
        {97, 409, faded},   {0, 415, 0xFFFF}, {0, 0, 0xFFFF}, {0, 479, 0xFFFF},  {639, 479, faded},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pixel(b, c.x, c.y), c.out) << c.x << ", " << c.y;
}

// The obvious per-pixel fade, as the oracle for the fast one.
void reference_fade(Bitmap &b, Steps s) {
    for (int y = 0; y < b->h; ++y)
        for (int x = 1; x < b->w; ++x) {
            const uint16_t p = pixel(b, x, y);
            if (p == 0) continue;
            // Band rows are decided before any fading: their columns 97..539 go to 0, and the rest
            // of each such row is left as it was.
            if (y >= 410 && y <= 426) {
                if (x >= 97 && x <= 539) set_pixel(b, x, y, 0);
                continue;
            }
            const int r = p >> 11, g = (p >> 5) & 63, bl = p & 31;
            set_pixel(
                b, x, y,
                rgb565(r > s.r ? r - s.r : 0, g > s.g ? g - s.g : 0, bl > s.b ? bl - s.b : 0));
        }
}

TEST(FadeFrame, MatchesThePlainFadeOnRandomFrames) {
    std::mt19937 random(7);
    const Steps steps[] = {{8, 16, 4}, {8, 16, 8}, {1, 1, 1}, {31, 0, 17}};
    // Widths around the band's columns and no multiples of a block, heights with and
    // without the band.
    const int sizes[][2] = {{640, 480}, {541, 430}, {300, 420}, {97, 412},
                            {50, 411},  {13, 7},    {1, 3}};
    // 541 × 430 holds the band's last column and the one after it. A width of 97 stops just short
    // of the band's first column, and heights 411 and 412 cut the band short.
    for (const auto &size : sizes)
        for (const Steps s : steps) {
            Bitmap fast = make_bitmap(size[0], size[1]);
            Bitmap plain = make_bitmap(size[0], size[1]);
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x) {
                    // About one pixel in four is 0; the rest take the low 16 bits of a second
                    // draw.
                    const auto p = static_cast<uint16_t>(random() % 4 == 0 ? 0 : random());
                    set_pixel(fast, x, y, p);
                    set_pixel(plain, x, y, p);
                }
            fade_frame(fast.get(), s.r, s.g, s.b);
            reference_fade(plain, s);
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x)
                    ASSERT_EQ(pixel(fast, x, y), pixel(plain, x, y))
                        << size[0] << "x" << size[1] << " at (" << x << ", " << y << ")";
        }
}

} // namespace
