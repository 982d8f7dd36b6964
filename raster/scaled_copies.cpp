// Nearest-neighbour scaled copies that combine the source with the
// destination: invert above a threshold, saturating add, constant blend.
//
// Each copy visits destination offsets i (columns) and j (rows) sampling
// source column (i*stepX)>>16 and row (j*stepY)>>16. Every destination pixel
// is visited at most once, so the rows are walked in memory order.
#include "raster/raster_math.h"

#include <limits>

namespace {

constexpr int64_t kUnbounded = std::numeric_limits<int32_t>::max();

// Offsets first..last-1 of one axis, and the 16.16 source position at first.
struct Extent {
    int64_t first;
    int64_t last;
    int64_t step;
    bool empty() const { return first >= last; }
};

// Offsets i with i*step < size*65536: all offsets that sample inside the
// source. When step is not exact this is one more than the requested size.
// A step of 0 (a copy more than 65536 times the source) bounds nothing, and
// the destination clip alone ends the loop.
int64_t source_bound(int32_t size, int64_t step) {
    if (step == 0) return kUnbounded;
    const int64_t span = int64_t{size} * kFixOne;
    return (span + step - 1) / step;
}

// Clip of the add and blend copies: column 0 and row 0 are never written.
Extent sprite_extent(int32_t source_size, int32_t requested, int32_t at, int32_t destination_size) {
    const int64_t step = int64_t{source_size} * kFixOne / requested;
    const int64_t first = std::max<int64_t>(0, int64_t{1} - at);
    const int64_t last = std::min(source_bound(source_size, step), int64_t{destination_size} - at);
    return {first, last, step};
}

// Runs fn(destination pixel, source pixel) over the visited pixels.
template <typename Combine>
void for_each_sprite_pixel(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                           int32_t height, Combine combine) {
    if (width < 1 || height < 1) return;
    const Extent cols = sprite_extent(source->w, width, x, destination->w);
    const Extent rows = sprite_extent(source->h, height, y, destination->h);
    if (cols.empty() || rows.empty()) return;
    for (int64_t j = rows.first; j < rows.last; ++j) {
        const uint16_t *from =
            row_pixels(source, static_cast<int32_t>((j * rows.step) >> kFixShift));
        uint16_t *to = row_pixels(destination, static_cast<int32_t>(y + j)) + x;
        int64_t position = cols.first * cols.step;
        for (int64_t i = cols.first; i < cols.last; ++i, position += cols.step) {
            const uint16_t s = from[position >> kFixShift];
            if (s != kMaskColour) to[i] = combine(to[i], s);
        }
    }
}

} // namespace

void stretch_invert_above(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t threshold) {
    if (width < 1 || height < 1) return;
    // This copy runs over the destination, up to and including offset w
    // (and h); offsets past the edge are clipped, as are negative ones.
    const auto extent = [](int32_t source_size, int32_t requested, int32_t at,
                           int32_t destination_size) {
        const int64_t step = int64_t{source_size} * kFixOne / requested;
        const int64_t room = (int64_t{destination_size} - at) * kFixOne;
        const int64_t bound = room < 0 ? 0 : step == 0 ? kUnbounded : room / step + 1;
        const int64_t first = std::max<int64_t>(0, -int64_t{at});
        return Extent{first, std::min(bound, int64_t{destination_size} - at), step};
    };
    const Extent cols = extent(source->w, width, x, destination->w);
    const Extent rows = extent(source->h, height, y, destination->h);
    if (cols.empty() || rows.empty()) return;
    for (int64_t j = rows.first; j < rows.last; ++j) {
        const uint16_t *from =
            row_pixels(source, static_cast<int32_t>((j * rows.step) >> kFixShift));
        uint16_t *to = row_pixels(destination, static_cast<int32_t>(y + j)) + x;
        int64_t position = cols.first * cols.step;
        for (int64_t i = cols.first; i < cols.last; ++i, position += cols.step) {
            const uint16_t s = from[position >> kFixShift];
            if (s > threshold) to[i] = static_cast<uint16_t>(s ^ 0xFFFF);
        }
    }
}

void stretch_add_sprite(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
    for_each_sprite_pixel(destination, source, x, y, width, height, [](uint16_t d, uint16_t s) {
        return pack565(std::min(red_of(s) + red_of(d), 31), std::min(green_of(s) + green_of(d), 63),
                       std::min(blue_of(s) + blue_of(d), 31));
    });
}

void stretch_blend_sprite(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t alpha) {
    // Alpha outside 0..255 would push channels out of their bits; hold it in.
    const int32_t a = std::clamp(alpha, 0, 255) * 4096 / 255;
    const int32_t keep = 4096 - a;
    for_each_sprite_pixel(destination, source, x, y, width, height, [=](uint16_t d, uint16_t s) {
        return pack565((keep * red_of(d) + a * red_of(s)) >> 12,
                       (keep * green_of(d) + a * green_of(s)) >> 12,
                       (keep * blue_of(d) + a * blue_of(s)) >> 12);
    });
}
