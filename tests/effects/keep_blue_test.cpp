#include "effects/effects.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(KeepBlue, NamedColours) {
    struct {
        uint16_t in, out;
    } cases[] = {{0xFFFF, 0x001F}, {0xF81F, 0x001F}, {0x07E0, 0x0000}, {0x1234, 0x0014}};
    Bitmap b = make_bitmap(4, 1);
    for (int i = 0; i < 4; ++i)
        set_pixel(b, i, 0, cases[i].in);
    keep_blue(b.get());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(b, i, 0), cases[i].out) << std::hex << cases[i].in;
}

// Every 16-bit value, on a width that is no multiple of any block size, so that the ends of
// the rows are covered as well as their middles.
TEST(KeepBlue, EveryValueOnAnOddWidth) {
    constexpr int w = 61;
    constexpr int h = 65536 / w + 1;
    Bitmap b = make_bitmap(w, h);
    for (int i = 0; i < w * h; ++i)
        set_pixel(b, i % w, i / w, static_cast<uint16_t>(i));
    keep_blue(b.get());
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(pixel(b, i % w, i / w), i & 0x1F) << "pixel " << i;
}

} // namespace
