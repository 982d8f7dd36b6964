#include "geometry/pixels.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

namespace {

// The digest reads the pixels through the row table: a picture inside a larger bitmap has the
// digest of its own pixels, not of the memory after each of its rows, and every pixel counts.
TEST(FrameDigest, IsThatOfThePixelsReachedThroughTheRowTable) {
    const Bitmap parent = make_bitmap(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            set_pixel(parent, x, y, static_cast<std::uint16_t>(x * 977 + y * 131));
    BITMAP *inside = create_sub_bitmap(parent.get(), 5, 3, 17, 9);
    const Bitmap alone = make_bitmap(17, 9);
    blit(inside, alone.get(), 0, 0, 0, 0, 17, 9);
    EXPECT_EQ(frame_digest(inside), frame_digest(alone.get()));
    EXPECT_NE(frame_digest(inside), frame_digest(parent.get()));
    set_pixel(alone, 16, 8, static_cast<std::uint16_t>(pixel(alone, 16, 8) ^ 1));
    EXPECT_NE(frame_digest(inside), frame_digest(alone.get())) << "the last pixel counts";
    set_pixel(alone, 16, 8, static_cast<std::uint16_t>(pixel(alone, 16, 8) ^ 1));
    set_pixel(alone, 0, 0, static_cast<std::uint16_t>(pixel(alone, 0, 0) ^ 0x8000));
    EXPECT_NE(frame_digest(inside), frame_digest(alone.get()))
        << "the first pixel's top bit counts";
    destroy_bitmap(inside);
}

} // namespace
