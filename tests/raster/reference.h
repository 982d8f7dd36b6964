// Slow, literal versions of the walkers, spans and scaled copies: every row
// and column walked one by one from its first end, every clip tested per
// pixel. They are the oracle for the optimised drawers on random inputs of
// moderate size (their loops are as long as the inputs are wide).
#pragma once

#include "raster/raster.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace reference {

// 16.16 fixed-point increment per step, truncated toward zero: step(10, 4) is 163840, i.e. 2.5,
// and step(-1, 3) is -21845.
inline int64_t step(int64_t difference, int64_t count) {
    return difference * 65536 / count;
}
// Channels of a 5-6-5 pixel: red from bits 11–15 (0..31), green from bits 5–10 (0..63), blue from
// bits 0–4 (0..31).
inline int red(int c) {
    return (c & 0xF800) >> 11;
}
inline int green(int c) {
    return (c & 0x07E0) >> 5;
}
inline int blue(int c) {
    return c & 0x1F;
}
// Nothing is masked, so each channel must already fit its field or it spills into its neighbour's
// bits.
inline int pack(int64_t r, int64_t g, int64_t b) {
    return int(r << 11 | g << 5 | b);
}
// Nothing is bounds-checked here, so every caller clips before writing.
inline uint16_t &at(BITMAP *b, int64_t x, int64_t y) {
    return reinterpret_cast<uint16_t *>(b->line[y])[x];
}

// Records, for each row an edge crosses, the leftmost and rightmost x seen so far with the colour
// at that point. Both end rows are visited: x1 0 to x2 10 over rows 0..4 steps by 2.5 and records
// 0, 2, 5, 7, 10.
inline void walk_edge_gouraud(ScanTable &t, int x1, int y1, int x2, int y2, int c1, int c2) {
    if (y1 == y2) return;
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2), std::swap(c1, c2);
    const int64_t n = int64_t{y2} - y1;
    int64_t x = int64_t{x1} * 65536, dx = step(int64_t{x2} - x1, n);
    int64_t r = red(c1) * 65536, dr = step(red(c2) - red(c1), n);
    int64_t g = green(c1) * 65536, dg = step(green(c2) - green(c1), n);
    int64_t b = blue(c1) * 65536, db = step(blue(c2) - blue(c1), n);
    // Clamped only after the steps are taken from the whole edge, so cutting off rows below 479
    // keeps the slope.
    y2 = std::min(y2, 479);
    for (int row = y1; row <= y2; ++row) {
        // Rows above the screen are stepped but not recorded, so the visible rows keep their
        // values.
        if (row >= 0) {
            const int xr = int(x >> 16), c = pack(r >> 16, g >> 16, b >> 16);
            if (xr < t.min_x[row]) t.min_x[row] = xr, t.min_colour[row] = c;
            if (xr > t.max_x[row]) t.max_x[row] = xr, t.max_colour[row] = c;
        }
        x += dx, r += dr, g += dg, b += db;
    }
}

inline void walk_edge_textured(ScanTable &t, int x1, int y1, int x2, int y2, int u1, int v1, int u2,
                               int v2, int w, int h) {
    if (y1 == y2) return;
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2), std::swap(u1, u2), std::swap(v1, v2);
    const int64_t n = int64_t{y2} - y1;
    int64_t x = int64_t{x1} * 65536, dx = step(int64_t{x2} - x1, n);
    int64_t u = int64_t{u1} * 65536, du = step(int64_t{u2} - u1, n);
    int64_t v = int64_t{v1} * 65536, dv = step(int64_t{v2} - v1, n);
    y2 = std::min(y2, 479);
    for (int row = y1; row <= y2; ++row) {
        // The running value itself is clamped, so a walk that starts outside the texture resumes
        // from its edge: u1 = -10 stepping by 1 records 0 and then 1.
        u = std::clamp<int64_t>(u, 0, int64_t{w - 1} * 65536);
        v = std::clamp<int64_t>(v, 0, int64_t{h - 1} * 65536);
        if (row >= 0) {
            const int xr = int(x >> 16);
            if (xr < t.min_x[row])
                t.min_x[row] = xr, t.min_u[row] = int(u >> 16), t.min_v[row] = int(v >> 16);
            if (xr > t.max_x[row])
                t.max_x[row] = xr, t.max_u[row] = int(u >> 16), t.max_v[row] = int(v >> 16);
        }
        x += dx, u += du, v += dv;
    }
}

// Row 479 and column 639 are never written: rows must be 0..478, and columns run from max(x1, 0)
// up to but excluding min(x2, 639), so 630..700 writes 630..638.
inline void draw_span_flat(BITMAP *target, int x1, int x2, int row, int colour) {
    if (row > 478 || row < 0) return;
    if (x1 > x2) std::swap(x1, x2);
    for (int64_t x = std::max(x1, 0); x < std::min(x2, 639); ++x)
        at(target, x, row) = uint16_t(colour);
}

// The colour steps before each write, so column x1 already holds one step and column x2 - 1
// reaches the end colour: 0x0000 to 0xFFFF over 0..4 writes red 7, 15, 23, 31. Columns left of 0
// are stepped but not written.
inline void draw_span_gouraud(BITMAP *target, int x1, int x2, int row, int c1, int c2) {
    if (x1 == x2) return;
    if (x1 > x2) std::swap(x1, x2), std::swap(c1, c2);
    const int64_t n = int64_t{x2} - x1;
    const int64_t dr = step(red(c2) - red(c1), n), dg = step(green(c2) - green(c1), n),
                  db = step(blue(c2) - blue(c1), n);
    if (row < 0 || row > 479) return;
    int64_t r = red(c1) * 65536, g = green(c1) * 65536, b = blue(c1) * 65536;
    for (int64_t x = x1; x < x2; ++x) {
        r += dr, g += dg, b += db;
        if (x >= 0 && x < 639) at(target, x, row) = uint16_t(pack(r >> 16, g >> 16, b >> 16));
    }
}

// Each column samples before stepping, so column x1 takes (u1, v1) exactly, and texels equal to
// 0xF81F are left unwritten.
inline void draw_span_textured(BITMAP *target, BITMAP *texture, int x1, int x2, int row, int u1,
                               int v1, int u2, int v2) {
    if (x1 == x2 || row > 479) return;
    if (x1 > x2) std::swap(x1, x2), std::swap(u1, u2), std::swap(v1, v2);
    const int64_t n = int64_t{x2} - x1;
    int64_t u = int64_t{u1} * 65536, du = step(int64_t{u2} - u1, n);
    int64_t v = int64_t{v1} * 65536, dv = step(int64_t{v2} - v1, n);
    x2 = std::min(x2, 639);
    if (row < 0) return;
    for (int64_t x = x1; x < x2; ++x) {
        u = std::clamp<int64_t>(u, 0, int64_t{texture->w - 1} * 65536);
        v = std::clamp<int64_t>(v, 0, int64_t{texture->h - 1} * 65536);
        const uint16_t texel = at(texture, u >> 16, v >> 16);
        if (x >= 0 && texel != 0xF81F) at(target, x, row) = texel;
        u += du, v += dv;
    }
}

// Column by column over the source extent, clip tested per pixel.
template <typename Combine>
void stretch_over_source(BITMAP *d, BITMAP *s, int x, int y, int w, int h, Combine combine) {
    // Widths or heights below 1 copy nothing, which also keeps the divisions below away from zero.
    if (w < 1 || h < 1) return;
    const int64_t sx = int64_t{s->w} * 65536 / w, sy = int64_t{s->h} * 65536 / h;
    // Runs while the sampled position is inside the source, so an inexact step gives one column
    // more: 24 columns at width 10 step 157286, and i runs 0..10, sampling 0, 2, 4, 7, …, 23.
    for (int64_t i = 0; i * sx < int64_t{s->w} * 65536; ++i)
        for (int64_t j = 0; j * sy < int64_t{s->h} * 65536; ++j) {
            const uint16_t src = at(s, (i * sx) >> 16, (j * sy) >> 16);
            const int64_t dx = x + i, dy = y + j;
            // Column 0 and row 0 of the destination are never written, and the combine receives
            // the destination pixel first.
            if (dx >= 1 && dx < d->w && dy >= 1 && dy < d->h && src != 0xF81F)
                at(d, dx, dy) = combine(at(d, dx, dy), src);
        }
}

inline void stretch_add_sprite(BITMAP *d, BITMAP *s, int x, int y, int w, int h) {
    stretch_over_source(d, s, x, y, w, h, [](uint16_t a, uint16_t b) {
        return uint16_t(pack(std::min(red(a) + red(b), 31), std::min(green(a) + green(b), 63),
                             std::min(blue(a) + blue(b), 31)));
    });
}

inline void stretch_blend_sprite(BITMAP *d, BITMAP *s, int x, int y, int w, int h, int alpha) {
    // Alpha 0..255 becomes a weight of 0..4096: 128 gives 2056, and 0xFFFF over 0x0000 then yields
    // red (2056 × 31) >> 12 = 15.
    const int a = alpha * 4096 / 255;
    stretch_over_source(d, s, x, y, w, h, [a](uint16_t dst, uint16_t src) {
        return uint16_t(pack(((4096 - a) * red(dst) + a * red(src)) >> 12,
                             ((4096 - a) * green(dst) + a * green(src)) >> 12,
                             ((4096 - a) * blue(dst) + a * blue(src)) >> 12));
    });
}

// Walks destination positions up to and including the destination's far edge, writes column and
// row 0, knows no mask colour and reads the source only after the clip test. The source pixel is
// compared as an unsigned 16-bit value.
inline void stretch_invert_above(BITMAP *d, BITMAP *s, int x, int y, int w, int h, int threshold) {
    if (w < 1 || h < 1) return;
    const int64_t sx = int64_t{s->w} * 65536 / w, sy = int64_t{s->h} * 65536 / h;
    for (int64_t i = 0; int64_t{x} * 65536 + i * sx <= int64_t{d->w} * 65536; ++i)
        for (int64_t j = 0; int64_t{y} * 65536 + j * sy <= int64_t{d->h} * 65536; ++j) {
            const int64_t dx = x + i, dy = y + j;
            if (dx < 0 || dx >= d->w || dy < 0 || dy >= d->h) continue;
            const uint16_t src = at(s, (i * sx) >> 16, (j * sy) >> 16);
            if (src > threshold) at(d, dx, dy) = uint16_t(src ^ 0xFFFF);
        }
}

} // namespace reference
