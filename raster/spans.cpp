// Span writers: one row of a polygon, columns x1 <= x < x2.
#include "raster/pixel_vectors.h"
#include "raster/raster_math.h"

#include <bit>
#include <utility>

void draw_span_flat(BITMAP *target, int32_t x1, int32_t x2, int32_t row, int32_t colour) {
    // 478, not 479, on purpose: flat polygons leave the frame's last row as
    // it was, while the gouraud and textured spans write it. The show's
    // pictures were composed with that difference; keep it.
    constexpr int32_t kLastFlatRow = kScreenHeight - 2;
    if (row > kLastFlatRow || row < 0 || row >= target->h) return;
    if (x1 > x2) std::swap(x1, x2);
    // The bound applies to the excluded end, so column 639 is never written.
    const int32_t begin = std::max(x1, 0);
    const int32_t end = std::min({x2, kScreenWidth - 1, target->w});
    if (begin >= end) return;
    uint16_t *pixels = row_pixels(target, row) + begin;
    int32_t remaining = end - begin;
    const PixelLanes lanes = PixelLanes{} + static_cast<uint16_t>(colour);
    for (; remaining >= kLanes; remaining -= kLanes, pixels += kLanes)
        store_lanes(pixels, lanes);
    std::fill(pixels, pixels + remaining, static_cast<uint16_t>(colour));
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

    uint16_t *pixels = row_pixels(target, row) + begin;
    int32_t remaining = end - begin;
    // Eight pixels a step, each channel as two 16-bit halves per lane: the
    // whole part (the channel's value) and the fraction, with the carry
    // between them. Lanes never run past the span, so the whole parts stay
    // within the channel range.
    SplitLanes r8(red, dr), g8(green, dg), b8(blue, db);
    for (; remaining >= kLanes; remaining -= kLanes, pixels += kLanes) {
        store_lanes(pixels, r8.whole << kRedShift | g8.whole << kGreenShift | b8.whole);
        r8.advance();
        g8.advance();
        b8.advance();
    }
    red = r8.first(), green = g8.first(), blue = b8.first();
    for (int32_t i = 0; i < remaining; ++i) {
        pixels[i] = pack565(red >> kFixShift, green >> kFixShift, blue >> kFixShift);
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
    // While neither coordinate can reach its clamp the clamps are no-ops:
    // that run goes without them. The rest (a coordinate held at the
    // texture's border) clamps at every column.
    const int64_t wanted = int64_t{end} - begin;
    const int64_t free_run = std::min(u.steps_inside(wanted), v.steps_inside(wanted));
    const int32_t free_end = begin + static_cast<int32_t>(free_run);
    int64_t uu = u.value, vv = v.value;
    const auto texel_at = [&](int64_t su, int64_t sv) {
        return row_pixels(texture, static_cast<int32_t>(sv >> kFixShift))[su >> kFixShift];
    };
    const PixelLanes mask = PixelLanes{} + static_cast<uint16_t>(kMaskColour);
    int32_t x = begin;
    for (; x + kLanes <= free_end; x += kLanes) {
        // Eight texels gathered into one vector, then one masked store.
        const auto at = [&](int k) { return texel_at(uu + k * u.step, vv + k * v.step); };
        const PixelLanes texels{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
        const PixelLanes under = load_lanes(pixels + x);
        const auto hole = std::bit_cast<PixelLanes>(texels == mask);
        store_lanes(pixels + x, (texels & ~hole) | (under & hole));
        uu += kLanes * u.step;
        vv += kLanes * v.step;
    }
    for (; x < free_end; ++x, uu += u.step, vv += v.step)
        pixels[x] = over_mask(texel_at(uu, vv), pixels[x]);
    u.value = std::clamp<int64_t>(uu, 0, u.top);
    v.value = std::clamp<int64_t>(vv, 0, v.top);
    for (int32_t x = free_end; x < end; ++x) {
        const uint16_t texel = row_pixels(texture, v.whole())[u.whole()];
        pixels[x] = over_mask(texel, pixels[x]);
        u.advance();
        v.advance();
    }
}
