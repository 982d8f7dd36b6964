// Nearest-neighbour scaled copies that combine the source with the
// destination: invert above a threshold, saturating add, constant blend.
//
// Each copy visits destination offsets i (columns) and j (rows) sampling
// source column (i*stepX)>>16 and row (j*stepY)>>16. Every destination pixel
// is visited at most once, so the rows are walked in memory order.
#include "raster/pixel_vectors.h"
#include "raster/raster_math.h"

#include <bit>
#include <limits>

namespace {

constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max();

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

// The three channels of a pixel pair added at once: spread over 32 bits
// (green moved up to bits 21-26) each channel has a free bit above it that
// catches its carry; a carry then fills its channel with ones.
uint16_t add_saturating(uint16_t d, uint16_t s) {
    constexpr uint32_t kSpread = 0x07E0F81F;
    const uint32_t sum = ((d | uint32_t{d} << 16) & kSpread) + ((s | uint32_t{s} << 16) & kSpread);
    const uint32_t carry_red_blue = sum & 0x00010020; // bits 16 and 5
    const uint32_t carry_green = sum & 0x08000000;    // bit 27
    const uint32_t full =
        (carry_red_blue - (carry_red_blue >> 5)) | (carry_green - (carry_green >> 6));
    const uint32_t result = (sum | full) & kSpread;
    return static_cast<uint16_t>(result | result >> 16);
}

// Channels 21 bits apart in 64 bits: a channel times a weight of at most
// 4096 stays below 2^18, so one multiply weighs all three exactly.
uint64_t spread_channels(uint16_t c) {
    const uint64_t wide = c;
    return (wide & kBlueField) | (wide & kGreenField) << 16 | (wide & kRedField) << 31;
}

uint16_t blend(uint16_t d, uint16_t s, uint32_t keep, uint32_t a) {
    const uint64_t sum = spread_channels(d) * keep + spread_channels(s) * a;
    return static_cast<uint16_t>(((sum >> 12) & kBlueField) | ((sum >> 28) & kGreenField) |
                                 ((sum >> 43) & kRedField));
}

// Source pixels of eight neighbouring columns, as one vector. Built from
// its elements at once: filled lane by lane through memory, the vector
// would be read back before the narrow stores could be forwarded to it.
PixelLanes gather_lanes(const uint16_t *from, int64_t position, int64_t step) {
    const auto at = [&](int k) { return from[(position + k * step) >> kFixShift]; };
    return PixelLanes{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

// Runs combine(destination pixel, source pixel) over the visited pixels,
// eight at a time with combine_lanes: the source pixels of eight
// neighbouring columns are gathered into one vector.
template <typename Combine, typename CombineLanes>
void for_each_sprite_pixel(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                           int32_t height, Combine combine, CombineLanes combine_lanes) {
    if (width < 1 || height < 1) return;
    const Extent cols = sprite_extent(source->w, width, x, destination->w);
    const Extent rows = sprite_extent(source->h, height, y, destination->h);
    if (cols.empty() || rows.empty()) return;
    const PixelLanes mask = PixelLanes{} + static_cast<uint16_t>(kMaskColour);
    for (int64_t j = rows.first; j < rows.last; ++j) {
        const uint16_t *from =
            row_pixels(source, static_cast<int32_t>((j * rows.step) >> kFixShift));
        uint16_t *row = row_pixels(destination, static_cast<int32_t>(y + j));
        int64_t i = cols.first;
        int64_t position = i * cols.step;
        for (; i + kLanes <= cols.last; i += kLanes) {
            const PixelLanes s = gather_lanes(from, position, cols.step);
            position += kLanes * cols.step;
            const PixelLanes d = load_lanes(row + (x + i));
            const auto hole = std::bit_cast<PixelLanes>(s == mask);
            store_lanes(row + (x + i), (combine_lanes(d, s) & ~hole) | (d & hole));
        }
        for (; i < cols.last; ++i, position += cols.step) {
            const uint16_t s = from[position >> kFixShift];
            uint16_t &d = row[x + i];
            d = unless_mask(s, combine(d, s), d);
        }
    }
}

// Channels of eight pixels, each in its own 16-bit lanes.
struct ChannelLanes {
    PixelLanes red, green, blue;

    explicit ChannelLanes(PixelLanes c)
        : red(c >> kRedShift), green((c & kGreenField) >> kGreenShift), blue(c & kBlueField) {}
    PixelLanes pack() const { return red << kRedShift | green << kGreenShift | blue; }
};

PixelLanes min_lanes(PixelLanes a, uint16_t most) {
    const PixelLanes limit = PixelLanes{} + most;
    return a < limit ? a : limit;
}

PixelLanes add_saturating_lanes(PixelLanes d, PixelLanes s) {
    ChannelLanes sum(d);
    const ChannelLanes other(s);
    sum.red = min_lanes(sum.red + other.red, 31);
    sum.green = min_lanes(sum.green + other.green, 63);
    sum.blue = min_lanes(sum.blue + other.blue, 31);
    return sum.pack();
}

// d + (a * (s - d)) / 4096 rounded down, which is the blend's
// ((4096 - a) * d + a * s) >> 12, in 16-bit lanes: with a = 16 * high + low
// the product splits into 16 * (high * x) + low * x, and because 4096 is a
// multiple of 16, dropping the low four bits of low * x first changes no
// result. Every partial value fits 16 signed bits (|x| <= 63, high <= 256).
SignedLanes blend_channel(SignedLanes d, SignedLanes s, int16_t high, int16_t low) {
    const SignedLanes x = s - d;
    return d + (((x * high) + ((x * low) >> 4)) >> 8);
}

PixelLanes blend_lanes(PixelLanes d, PixelLanes s, uint32_t a) {
    const auto high = static_cast<int16_t>(a >> 4), low = static_cast<int16_t>(a & 15);
    const ChannelLanes dc(d), sc(s);
    const auto channel = [&](PixelLanes dl, PixelLanes sl) {
        return std::bit_cast<PixelLanes>(blend_channel(std::bit_cast<SignedLanes>(dl),
                                                       std::bit_cast<SignedLanes>(sl), high, low));
    };
    ChannelLanes out(d);
    out.red = channel(dc.red, sc.red);
    out.green = channel(dc.green, sc.green);
    out.blue = channel(dc.blue, sc.blue);
    return out.pack();
}

uint16_t invert_if_above(uint16_t source, uint16_t destination, int32_t threshold) {
    return source > threshold ? static_cast<uint16_t>(source ^ 0xFFFF) : destination;
}

// A step a little over one source pixel (the show's whole-frame copy:
// 640/639) reads the source in long runs of consecutive pixels, the offset
// growing by one between runs. Such runs go eight pixels at a time.
constexpr int64_t kLongRunExcess = kFixOne / 16;

// Destination columns x + i, i in cols; `row` is the destination row.
void invert_row(uint16_t *row, int32_t x, const uint16_t *from, const Extent &cols,
                int32_t threshold) {
    const int64_t excess = cols.step - kFixOne;
    int64_t i = cols.first;
    if (excess >= 0 && excess <= kLongRunExcess && threshold >= 0 && threshold < 0xFFFF) {
        const PixelLanes limit = PixelLanes{} + static_cast<uint16_t>(threshold);
        while (i < cols.last) {
            // Source column (i * step) >> 16 is i + offset while the offset holds.
            const int64_t offset = (i * excess) >> kFixShift;
            const int64_t run_end =
                excess == 0 ? cols.last
                            : std::min(cols.last, ((offset + 1) * kFixOne + excess - 1) / excess);
            const uint16_t *run_from = from + offset;
            for (; i + kLanes <= run_end; i += kLanes) {
                const PixelLanes s = load_lanes(run_from + i);
                const PixelLanes d = load_lanes(row + (x + i));
                const auto above = std::bit_cast<PixelLanes>(s > limit); // all ones where above
                store_lanes(row + (x + i), ((s ^ 0xFFFF) & above) | (d & ~above));
            }
            for (; i < run_end; ++i)
                row[x + i] = invert_if_above(run_from[i], row[x + i], threshold);
        }
        return;
    }
    for (int64_t position = i * cols.step; i < cols.last; ++i, position += cols.step)
        row[x + i] = invert_if_above(from[position >> kFixShift], row[x + i], threshold);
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
        uint16_t *row = row_pixels(destination, static_cast<int32_t>(y + j));
        invert_row(row, x, from, cols, threshold);
    }
}

void stretch_add_sprite(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
    for_each_sprite_pixel(destination, source, x, y, width, height, add_saturating,
                          add_saturating_lanes);
}

void stretch_blend_sprite(BITMAP *destination, BITMAP *source, int32_t x, int32_t y, int32_t width,
                          int32_t height, int32_t alpha) {
    // Alpha outside 0..255 would push channels out of their bits; hold it in.
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0, 255) * 4096 / 255);
    const uint32_t keep = 4096 - a;
    for_each_sprite_pixel(
        destination, source, x, y, width, height,
        [=](uint16_t d, uint16_t s) { return blend(d, s, keep, a); },
        [=](PixelLanes d, PixelLanes s) { return blend_lanes(d, s, a); });
}
