// Span writers: one row of a polygon, columns x1 <= x < x2.
#include "raster/raster_math.h"

#include <utility>

void draw_span_flat(BITMAP *target, int32_t x1, int32_t x2, int32_t row, int32_t colour) {
    // 478, not 479: flat polygons have always left the last row alone, while
    // the gouraud and textured spans write it. Scenes rely on that band.
    constexpr int32_t kLastFlatRow = kScreenHeight - 2;
    if (row > kLastFlatRow || row < 0 || row >= target->h) return;
    if (x1 > x2) std::swap(x1, x2);
    // The bound applies to the excluded end, so column 639 is never written.
    const int32_t begin = std::max(x1, 0);
    const int32_t end = std::min({x2, kScreenWidth - 1, target->w});
    if (begin >= end) return;
    uint16_t *pixels = row_pixels(target, row);
    std::fill(pixels + begin, pixels + end, static_cast<uint16_t>(colour));
}

void draw_span_gouraud(BITMAP *target, int32_t x1, int32_t x2, int32_t row, int32_t colour1,
                       int32_t colour2) {
    if (x1 == x2) return;
    // Colours travel with their ends, so a reversed span is the same span.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(colour1, colour2);
    }
    if (row < 0 || row >= clip_height(target)) return;
    const int32_t begin = std::max(x1, 0);
    const int32_t end = std::min({x2, kScreenWidth - 1, target->w});
    if (begin >= end) return;

    const int64_t count = int64_t{x2} - x1;
    const int64_t d_red = fix_step(red_of(colour2) - red_of(colour1), count);
    const int64_t d_green = fix_step(green_of(colour2) - green_of(colour1), count);
    const int64_t d_blue = fix_step(blue_of(colour2) - blue_of(colour1), count);
    // Columns left of 0 are counted, not drawn; and the channels step before
    // each write, so the first column is already one step past colour1.
    const int64_t steps = int64_t{begin} - x1 + 1;
    // From here on every value lies between the two end channels (the steps
    // truncate toward zero), so 32 bits hold them.
    auto red = static_cast<int32_t>(red_of(colour1) * kFixOne + steps * d_red);
    auto green = static_cast<int32_t>(green_of(colour1) * kFixOne + steps * d_green);
    auto blue = static_cast<int32_t>(blue_of(colour1) * kFixOne + steps * d_blue);
    const auto dr = static_cast<int32_t>(d_red);
    const auto dg = static_cast<int32_t>(d_green);
    const auto db = static_cast<int32_t>(d_blue);

    uint16_t *pixels = row_pixels(target, row);
    for (int32_t x = begin; x < end; ++x) {
        pixels[x] = pack565(red >> kFixShift, green >> kFixShift, blue >> kFixShift);
        red += dr;
        green += dg;
        blue += db;
    }
}

void draw_span_textured(BITMAP *target, BITMAP *texture, int32_t x1, int32_t x2, int32_t row,
                        int32_t u1, int32_t v1, int32_t u2, int32_t v2) {
    if (x1 == x2 || row >= clip_height(target)) return;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const int64_t count = int64_t{x2} - x1;
    const int32_t end = std::min({x2, kScreenWidth - 1, target->w});
    if (row < 0) return;
    const int32_t begin = std::max(x1, 0);
    if (begin >= end) return;

    // Here the step follows the write: column x1 samples (u1, v1) exactly.
    // Columns left of 0 are stepped over in one go.
    const int64_t skip = int64_t{begin} - x1;
    auto u = ClampedFix::start(int64_t{u1} * kFixOne, fix_step(int64_t{u2} - u1, count),
                               (int64_t{texture->w} - 1) * kFixOne, skip);
    auto v = ClampedFix::start(int64_t{v1} * kFixOne, fix_step(int64_t{v2} - v1, count),
                               (int64_t{texture->h} - 1) * kFixOne, skip);

    uint16_t *pixels = row_pixels(target, row);
    for (int32_t x = begin; x < end; ++x) {
        const uint16_t texel = row_pixels(texture, v.whole())[u.whole()];
        if (texel != kMaskColour) pixels[x] = texel;
        u.advance();
        v.advance();
    }
}
