// The picture generator's own building blocks: the distance transform behind every bevel, and
// the export that must never turn an opaque colour into the mask.
#include "tools/pictures/canvas.h"
#include "tools/pictures/distance.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

TEST(DistanceTo, MatchesBruteForceOnScatteredSets) {
    const int w = 37, h = 23;
    std::mt19937 random(7);
    for (int density : {1, 5, 40}) {
        std::vector<std::uint8_t> set(w * h);
        for (auto &s : set)
            s = int(random() % 100) < density;
        set[0] = 1; // never empty
        std::vector<float> fast = distance_to(set, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float best = 1e9f;
                for (int sy = 0; sy < h; ++sy) {
                    for (int sx = 0; sx < w; ++sx) {
                        if (set[sy * w + sx])
                            best = std::min(best, std::hypot(float(x - sx), float(y - sy)));
                    }
                }
                ASSERT_NEAR(fast[y * w + x], best, 1e-3f)
                    << x << "," << y << " density " << density;
            }
        }
    }
}

TEST(SavePicture, NearMagentaStaysOpaqueAndCoverageDecidesTheMask) {
    Canvas canvas(4, 1);
    canvas.at(0, 0) = {rgb255(255, 0, 255), 1};     // opaque magenta: nudged off the mask
    canvas.at(1, 0) = {rgb255(250, 2, 252), 1};     // converts to magenta in 5-6-5 unless nudged
    canvas.at(2, 0) = {rgb255(200, 100, 50), 0.4f}; // too little coverage: mask
    canvas.at(3, 0) = {rgb255(200, 100, 50), 0.8f}; // kept, darkened by its coverage
    const std::string path = testing::TempDir() + "save_picture_test.bmp";
    ASSERT_TRUE(save_picture(canvas, Surround::masked, path));

    set_color_depth(16);
    _rgb_r_shift_16 = 11;
    _rgb_g_shift_16 = 5;
    _rgb_b_shift_16 = 0;
    BITMAP *b = load_bitmap(path.c_str(), nullptr);
    std::remove(path.c_str());
    ASSERT_NE(b, nullptr);
    auto at = [b](int x) { return int(reinterpret_cast<std::uint16_t *>(b->line[0])[x]); };
    EXPECT_NE(at(0), 0xF81F);
    EXPECT_NE(at(1), 0xF81F);
    EXPECT_EQ(at(2), 0xF81F);
    EXPECT_EQ(at(3), ((160 >> 3) << 11) | ((80 >> 2) << 5) | (40 >> 3));
    destroy_bitmap(b);
}

} // namespace
