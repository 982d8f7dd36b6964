/*
 * Checks bump_map by lighting a 255×255 destination from a height map through a 196×196 light map
 * whose pixels all differ, so each destination pixel shows which light pixel was read. The
 * expected values trace u = 97 + lx − x + gx and v = 97 + ly − y + gy, where the slopes gx and gy
 * come from neighbouring heights read as signed 16-bit numbers. Each test builds a fresh
 * BumpScene, runs it for a light position and samples pixels; a u or v outside 0..195 falls back
 * to 0 on its own axis, and the outermost rows and columns are never written.
 */
#include "effects/effects.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t untouched = 0xABCD;

// Every light pixel distinct, so that a destination pixel names the light pixel it shows.
uint16_t light_value(int u, int v) {
    // Values run from 1 to 196 × 196 = 38416, so they fit in 16 bits and none is 0.
    return static_cast<uint16_t>(v * 196 + u + 1);
}

struct BumpScene {
    Bitmap destination = make_bitmap(255, 255, untouched);
    Bitmap height = make_bitmap(255, 255, 0);
    Bitmap light = make_bitmap(196, 196);

    BumpScene() {
        for (int v = 0; v < 196; ++v)
            for (int u = 0; u < 196; ++u)
                set_pixel(light, u, v, light_value(u, v));
    }
    void run(int lx, int ly) { bump_map(destination.get(), height.get(), light.get(), lx, ly); }
    uint16_t at(int x, int y) const { return pixel(destination, x, y); }
};

TEST(BumpMap, FlatHeightShowsTheLightTurnedAboutItsCentre) {
    BumpScene s;
    s.run(100, 100);
    EXPECT_EQ(s.at(100, 100), light_value(97, 97));
    EXPECT_EQ(s.at(101, 100), light_value(96, 97));
    EXPECT_EQ(s.at(100, 103), light_value(97, 94));
    // With lx = 100, x = 1 gives u = 97 + 99 = 196, one past the last column.
    EXPECT_EQ(s.at(1, 1), light_value(0, 0)) << "u = v = 196 lies outside and goes to 0";
    EXPECT_EQ(s.at(2, 2), light_value(195, 195)) << "the last pixel inside";
}

TEST(BumpMap, SlopesShiftTheLookupAsSignedNumbers) {
    BumpScene s;
    set_pixel(s.height, 51, 50, 1);       // gx = +1 at (50, 50)
    set_pixel(s.height, 50, 49, 2);       // gy = +2 at (50, 50)
    // At (120, 60): u = 97 + 100 − 120 − 1 = 76 and v = 97 + 100 − 60 = 137.
    set_pixel(s.height, 121, 60, 0xFFFF); // gx = -1 at (120, 60): the height reads as -1
    s.run(100, 100);
    EXPECT_EQ(s.at(50, 50), light_value(97 + 50 + 1, 97 + 50 + 2));
    EXPECT_EQ(s.at(120, 60), light_value(97 - 20 - 1, 97 + 40));
}

TEST(BumpMap, EachAxisOutOfRangeGoesToZeroOnItsOwn) {
    BumpScene s;
    s.run(-200, 100); // every u < 0, v still inside
    EXPECT_EQ(s.at(50, 100), light_value(0, 97));
    EXPECT_EQ(s.at(50, 90), light_value(0, 107));
    s.run(100, 1000); // every v > 195, u still inside
    EXPECT_EQ(s.at(100, 50), light_value(97, 0));
}

TEST(BumpMap, LeavesTheOutermostRowsAndColumns) {
    BumpScene s;
    s.run(128, 128);
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(s.at(i, 0), untouched);
        EXPECT_EQ(s.at(i, 254), untouched);
        EXPECT_EQ(s.at(0, i), untouched);
        EXPECT_EQ(s.at(254, i), untouched);
    }
    EXPECT_NE(s.at(1, 253), untouched);
    EXPECT_NE(s.at(253, 1), untouched);
}

TEST(BumpMap, ExtremeLightPositionsStayInsideTheLightMap) {
    BumpScene s;
    s.run(INT32_MAX, INT32_MIN);
    EXPECT_EQ(s.at(100, 100), light_value(0, 0));
    s.run(INT32_MIN, INT32_MAX);
    EXPECT_EQ(s.at(100, 100), light_value(0, 0));
}

// A height map smaller than the destination bounds the lit area instead of being read past
// its edge.
TEST(BumpMap, SmallHeightMapBoundsTheLitArea) {
    Bitmap destination = make_bitmap(40, 40, untouched);
    Bitmap height = make_bitmap(20, 30, 0);
    Bitmap light = make_bitmap(1, 1, 0x0042);
    bump_map(destination.get(), height.get(), light.get(), 0, 0);
    // With a 1×1 light at (0, 0) every lit pixel reads 0x0042; column 19 and row 29 are the height
    // map's last, so the lit area stops at (18, 28).
    EXPECT_EQ(pixel(destination, 18, 28), 0x0042);
    EXPECT_EQ(pixel(destination, 19, 10), untouched);
    EXPECT_EQ(pixel(destination, 10, 29), untouched);
    EXPECT_EQ(pixel(destination, 30, 30), untouched);
}

} // namespace
