// The pack pictures as the show sees them: loaded from assets/ into 16-bit 5-6-5 bitmaps.
#include "platform/platform.h"
#include "tests/support/bitmap.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

// In 16-bit 5-6-5 this is full red and full blue with no green, which Allegro treats as the
// transparent colour.
constexpr int mask = 0xF81F;

// The 5- and 6-bit fields are shifted up to an 8-bit scale without filling the low bits. Full red
// therefore reads 248, not 255, and a sum of three channels tops out at 744.
int red8(int c) {
    return ((c >> 11) & 31) << 3;
}
int green8(int c) {
    return ((c >> 5) & 63) << 2;
}
int blue8(int c) {
    return (c & 31) << 3;
}

// Both corner bounds are inclusive. Passing (0, 0, w-1, h-1) covers the whole bitmap, and f is
// tested on each raw pixel value.
template <class F> int count_pixels(const BITMAP *b, int x0, int y0, int x1, int y1, F f) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            n += f(pixel(b, x, y)) ? 1 : 0;
    }
    return n;
}
int count_all(const BITMAP *b, int value) {
    return count_pixels(b, 0, 0, b->w - 1, b->h - 1, [value](int c) { return c == value; });
}

class Pictures : public testing::Test {
  protected:
    // The 5-6-5 shifts are forced so that raw pixels can be compared with literals such as 0xF81F
    // and 0xFFFF. COLORCONV_TOTAL has load_bitmap convert each file to this 16-bit depth. A file
    // that fails to load is stored as null.
    static void SetUpTestSuite() {
        set_color_depth(16);
        _rgb_r_shift_16 = 11;
        _rgb_g_shift_16 = 5;
        _rgb_b_shift_16 = 0;
        set_color_conversion(COLORCONV_TOTAL);
        for (const PackPicture &p : kPackPictures) {
            const std::string name(p.name);
            const std::string path = std::string(ASSETS_DIR) + "/" + name + ".bmp";
            loaded()[name] = Bitmap(load_bitmap(path.c_str(), nullptr));
        }
    }
    static void TearDownTestSuite() { loaded().clear(); }
    // A function-local static map is shared by every test in the suite. TearDownTestSuite empties
    // it, so the bitmaps are released once, after the last test.
    static std::map<std::string, Bitmap> &loaded() {
        static std::map<std::string, Bitmap> pictures;
        return pictures;
    }
    static const BITMAP *picture(const std::string &name) {
        // operator[] inserts a null entry for an unknown name. A misspelt name therefore also ends
        // in a null and a reported failure rather than an exception.
        const BITMAP *b = loaded()[name].get();
        if (!b) ADD_FAILURE() << name << ".bmp did not load";
        return b;
    }
};

TEST_F(Pictures, HaveThePackSizesInSixteenBits) {
    for (const PackPicture &p : kPackPictures) {
        const std::string name(p.name);
        const BITMAP *b = picture(name);
        ASSERT_NE(b, nullptr);
        // bitmap_color_depth takes a non-const BITMAP pointer, hence the cast; the bitmap is only
        // read.
        EXPECT_EQ(bitmap_color_depth(const_cast<BITMAP *>(b)), 16) << name;
        EXPECT_EQ(b->w, p.w) << name;
        EXPECT_EQ(b->h, p.h) << name;
    }
}

// None of these four pictures may contain a pixel equal to the mask colour.
TEST_F(Pictures, CopiedPicturesHaveNoMaskPixels) {
    for (const char *name : {"logo1", "boll", "bitmap", "dvarn"}) {
        const BITMAP *b = picture(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(count_all(b, mask), 0) << name;
    }
}

// All four corners must be mask and the centre pixel must be opaque.
TEST_F(Pictures, SpritesSitOnMaskWithAnOpaqueCentre) {
    for (const char *name : {"star", "vb", "zblo", "zgron", "zrod"}) {
        const BITMAP *b = picture(name);
        ASSERT_NE(b, nullptr);
        int last_x = b->w - 1, last_y = b->h - 1;
        for (auto [x, y] : {std::pair{0, 0}, {last_x, 0}, {0, last_y}, {last_x, last_y}})
            EXPECT_EQ(pixel(b, x, y), mask) << name << " corner " << x << "," << y;
        EXPECT_NE(pixel(b, b->w / 2, b->h / 2), mask) << name;
    }
}

TEST_F(Pictures, ColouredBallsAreShadedInTheirOwnColour) {
    // Channel totals over the opaque pixels: each ball's own channel dominates, and the shading
    // spans from a bright highlight to a dark side.
    const struct {
        const char *name;
        // Each ball names the channel extractor for its own colour and for the two others.
        int (*own)(int), (*other1)(int), (*other2)(int);
    } balls[] = {{"zblo", blue8, red8, green8},
                 {"zgron", green8, red8, blue8},
                 {"zrod", red8, green8, blue8}};
    for (const auto &ball : balls) {
        const BITMAP *b = picture(ball.name);
        ASSERT_NE(b, nullptr);
        long own = 0, other = 0;
        int brightest = 0, darkest = 255 * 3;
        for (int y = 0; y < b->h; ++y) {
            for (int x = 0; x < b->w; ++x) {
                int c = pixel(b, x, y);
                if (c == mask) continue;
                own += ball.own(c);
                // Per pixel, only the stronger of the two other channels is added. The own channel
                // must then total more than twice that sum.
                other += std::max(ball.other1(c), ball.other2(c));
                int sum = red8(c) + green8(c) + blue8(c);
                brightest = std::max(brightest, sum);
                // Only pixels within 9 of (11.5, 11.5) count toward darkest. brightest must still
                // exceed 600, about 200 per channel.
                if (std::hypot(x - 11.5, y - 11.5) < 9) darkest = std::min(darkest, sum);
            }
        }
        EXPECT_GT(own, 2 * other) << ball.name;
        EXPECT_GT(brightest, 600) << ball.name;
        EXPECT_LT(darkest, 150) << ball.name;
    }
}

TEST_F(Pictures, LightBlobFadesFromWhiteToExactBlackInsideTheBorder) {
    const BITMAP *b = picture("boll");
    ASSERT_NE(b, nullptr);
    // The centre must be pure white in 5-6-5.
    EXPECT_EQ(pixel(b, 98, 98), 0xFFFF);
    // No pixel near the border adds anything when the blob is summed onto a picture.
    int lit_near_border = 0;
    for (int y = 0; y < 196; ++y) {
        for (int x = 0; x < 196; ++x) {
            // Every pixel more than 90 from (98, 98) must be exactly black.
            if (std::hypot(x - 98, y - 98) > 90 && pixel(b, x, y) != 0) ++lit_near_border;
        }
    }
    EXPECT_EQ(lit_near_border, 0);
    // Brightness never rises on the way out from the centre.
    for (int x = 99; x < 196; ++x)
        EXPECT_LE(blue8(pixel(b, x, 98)), blue8(pixel(b, x - 1, 98))) << x;
}

TEST_F(Pictures, RecordIsMaskedOutsideTheDiscAndInItsHole) {
    const BITMAP *b = picture("zplatta");
    ASSERT_NE(b, nullptr);
    int wrong = 0;
    for (int y = 0; y < 255; ++y) {
        for (int x = 0; x < 255; ++x) {
            double r = std::hypot(x - 127, y - 127);
            bool masked = pixel(b, x, y) == mask;
            // Beyond radius 128.5 and inside radius 2 the record must be mask, and between 8 and
            // 125 it must be opaque. The bands from 2 to 8 and from 125 to 128.5 are left free for
            // the edges.
            if ((r > 128.5 || r < 2) && !masked) ++wrong;
            if (r > 8 && r < 125 && masked) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel(b, 127, 127), mask);
}

TEST_F(Pictures, FrameWindowLeavesTheScrollerSlotExactlyOpen) {
    const BITMAP *b = picture("frame");
    ASSERT_NE(b, nullptr);
    for (int y = 410; y <= 427; ++y) {
        for (int x = 0; x < 640; ++x) {
            // In rows 410 to 427 exactly columns 98 to 538 are mask; every other column there is
            // opaque.
            bool open = x >= 98 && x <= 538;
            EXPECT_EQ(pixel(b, x, y) == mask, open) << x << "," << y;
        }
    }
}

TEST_F(Pictures, FrameWindowSpansRows9To474AndColumns23To609) {
    const BITMAP *b = picture("frame");
    ASSERT_NE(b, nullptr);
    // These start beyond the picture's far edges so that the first mask pixel found replaces them.
    // If no mask pixel exists, they stay at 480, -1, 640 and -1.
    int top = 480, bottom = -1, left = 640, right = -1;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (pixel(b, x, y) != mask) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_EQ(top, 9);
    EXPECT_EQ(bottom, 474);
    EXPECT_EQ(left, 23);
    EXPECT_EQ(right, 609);
}

TEST_F(Pictures, FrameDrawnOverWhiteLeavesTheScrollerBandWhite) {
    const BITMAP *frame = picture("frame");
    ASSERT_NE(frame, nullptr);
    Bitmap target(create_bitmap_ex(16, 640, 480));
    clear_to_color(target.get(), 0xFFFF);
    draw_sprite(target.get(), const_cast<BITMAP *>(frame), 0, 0);
    // draw_sprite skips mask pixels, so inside the slot the white target must show through
    // unchanged. The second check proves the frame really drew something to the left of the slot.
    EXPECT_EQ(count_pixels(target.get(), 98, 410, 538, 425, [](int c) { return c != 0xFFFF; }), 0);
    EXPECT_GT(count_pixels(target.get(), 0, 410, 97, 425, [](int c) { return c != 0xFFFF; }), 0);
}

int dots_in_columns(const BITMAP *b, int x0, int x1) {
    // A dot is a pixel that is exactly 0, pure black.
    return count_pixels(b, x0, 0, x1, b->h - 1, [](int c) { return c == 0; });
}

TEST_F(Pictures, DotMapsHoldBlackDotsOnWhite) {
    const BITMAP *year = picture("bitmap");
    const BITMAP *name = picture("dvarn");
    ASSERT_NE(year, nullptr);
    ASSERT_NE(name, nullptr);
    for (const BITMAP *b : {year, name}) {
        int other =
            count_pixels(b, 0, 0, b->w - 1, b->h - 1, [](int c) { return c != 0 && c != 0xFFFF; });
        EXPECT_EQ(other, 0);
    }
    // Clouds hold 100 points: more dots than that would never be shown.
    int year_dots = dots_in_columns(year, 0, 27);
    EXPECT_GE(year_dots, 30);
    EXPECT_LE(year_dots, 100);
    // The name map is split at column 27, which must hold no dot. Each half, columns 0 to 26 and
    // 28 to 49, must hold between 30 and 100 dots.
    int left = dots_in_columns(name, 0, 26), right = dots_in_columns(name, 28, 49);
    EXPECT_GE(left, 30);
    EXPECT_LE(left, 100);
    EXPECT_GE(right, 30);
    EXPECT_LE(right, 100);
    EXPECT_EQ(dots_in_columns(name, 27, 27), 0);
}

// The strip holds 53 glyph cells side by side, each 12 pixels wide and 16 rows high.
constexpr int cell_w = 12;
constexpr int cells = 53;

// Rows of one glyph cell that hold any non-mask pixel, as a bit set (bit 0 = row 0).
unsigned inked_rows(const BITMAP *strip, int cell) {
    unsigned rows = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < cell_w; ++x) {
            // Bit y is set when row y of the cell holds ink. For example, ink only in rows 8 to 15
            // gives 0xFF00.
            if (pixel(strip, cell * cell_w + x, y) != mask) rows |= 1u << y;
        }
    }
    return rows;
}
int inked_columns(const BITMAP *strip, int cell) {
    int n = 0;
    for (int x = 0; x < cell_w; ++x) {
        for (int y = 0; y < 16; ++y) {
            if (pixel(strip, cell * cell_w + x, y) != mask) {
                // The break stops at the first inked pixel, so each column is counted at most
                // once.
                ++n;
                break;
            }
        }
    }
    return n;
}

TEST_F(Pictures, FontCellsAreAllDrawnDifferentAndOnMask) {
    const BITMAP *strip = picture("lit");
    ASSERT_NE(strip, nullptr);
    // Each cell must hold some ink and some mask, and must differ from every earlier cell. That
    // makes 53 * 52 / 2 pairwise comparisons.
    for (int k = 0; k < cells; ++k) {
        int ink = count_pixels(strip, k * cell_w, 0, k * cell_w + cell_w - 1, 15,
                               [](int c) { return c != mask; });
        EXPECT_GT(ink, 0) << "cell " << k;
        // Letters sit on mask: a cell drawn on an opaque background would hide what lies
        // under the text.
        EXPECT_GT(cell_w * 16 - ink, 0) << "cell " << k;
        for (int j = 0; j < k; ++j) {
            bool same = true;
            // A pair's comparison stops at the first pixel that differs.
            for (int y = 0; y < 16 && same; ++y) {
                for (int x = 0; x < cell_w && same; ++x)
                    same = pixel(strip, k * cell_w + x, y) == pixel(strip, j * cell_w + x, y);
            }
            EXPECT_FALSE(same) << "cells " << j << " and " << k;
        }
    }
}

TEST_F(Pictures, FontCellsFollowTheCharacterOrder) {
    const BITMAP *strip = picture("lit");
    ASSERT_NE(strip, nullptr);
    // top_half is rows 0 to 7, bottom_half rows 8 to 15, and middle rows 4 to 11.
    const unsigned full = 0xFFFF, top_half = 0x00FF, bottom_half = 0xFF00, middle = 0x0FF0;
    // Punctuation whose ink sits in one part of the cell pins the order down: a strip shifted or
    // shuffled by one cell puts these marks where letters or digits are expected.
    struct Place {
        int cell;
        unsigned within;
    };
    for (Place p : {Place{38, bottom_half}, Place{40, bottom_half}, Place{41, top_half},
                    Place{46, middle}, Place{52, bottom_half}}) {
        unsigned rows = inked_rows(strip, p.cell);
        EXPECT_NE(rows, 0u) << "cell " << p.cell;
        // Ink outside the allowed rows leaves a bit set here. For example, cell 46 inked in row 2
        // gives bit 2, which middle does not cover.
        EXPECT_EQ(rows & ~p.within, 0u) << "cell " << p.cell;
    }
    // Letters, digits, brackets and the bar reach from the top of the cell to the bottom.
    for (int k : {0, 8, 12, 25, 26, 35, 36, 37, 50})
        EXPECT_EQ(inked_rows(strip, k), full) << "cell " << k;
    // Narrow marks against wide letters: i, l, 1, (, ), |, ' and . are narrower than m and w.
    for (int narrow : {8, 27, 36, 37, 38, 41, 50})
        for (int wide : {12, 22})
            EXPECT_LT(inked_columns(strip, narrow), inked_columns(strip, wide)) << narrow;
}

TEST_F(Pictures, LogoCentreIsOneDarkSaturatedColour) {
    const BITMAP *b = picture("logo1");
    ASSERT_NE(b, nullptr);
    int centre = pixel(b, 318, 238);
    // hi below 160 requires a dark colour, and hi - lo above hi / 2 a saturated one. For example,
    // (120, 40, 40) gives hi 120 and lo 40, and 80 > 60 passes.
    int hi = std::max({red8(centre), green8(centre), blue8(centre)});
    int lo = std::min({red8(centre), green8(centre), blue8(centre)});
    EXPECT_LT(hi, 160);
    EXPECT_GT(hi - lo, hi / 2);
    // The zoomed logo samples around this point; the neighbourhood keeps the same colour.
    int differing = count_pixels(b, 310, 232, 326, 244, [centre](int c) {
        return std::abs(red8(c) - red8(centre)) > 8 || std::abs(green8(c) - green8(centre)) > 8 ||
               std::abs(blue8(c) - blue8(centre)) > 8;
    });
    EXPECT_EQ(differing, 0);
}

TEST_F(Pictures, LogoLeavesTheWebAddressBandCalm) {
    const BITMAP *b = picture("logo1");
    ASSERT_NE(b, nullptr);
    // The address is written in the font at rows 100 to 115 from column 194; under it the
    // picture may shade gently but holds no shapes that would fight the letters.
    int c0 = pixel(b, 194, 100);
    // Each pixel in the 252-by-16 band is compared with the pixel at (194, 100). Any channel
    // differing by more than 24 counts as busy.
    int busy = count_pixels(b, 194, 100, 445, 115, [c0](int c) {
        return std::abs(red8(c) - red8(c0)) > 24 || std::abs(green8(c) - green8(c0)) > 24 ||
               std::abs(blue8(c) - blue8(c0)) > 24;
    });
    EXPECT_EQ(busy, 0);
}

} // namespace
