// The scaled copies with any position and requested size, between guarded bitmaps of many
// sizes. stretch_invert_above leaves bounding the source to its caller, so its inputs are held to
// that contract; the other two must hold for any arguments.
#include "fuzz/guarded_bitmap.h"
#include "fuzz/input.h"
#include "raster/raster.h"

#include <algorithm>
#include <cstdint>

namespace {

// The invert copy visits destination offsets i = 0, 1, ... while at*65536 + i*step stays at or
// below the destination's size*65536, and samples source index (i*step) >> 16. True when every
// offset that lands inside the destination samples inside the source.
bool invert_axis_in_contract(std::int32_t source_size, std::int32_t requested, std::int32_t at,
                             std::int32_t destination_size) {
    const std::int64_t step = std::int64_t{source_size} * 65536 / requested;
    const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{at});
    std::int64_t last = std::int64_t{destination_size} - 1 - at; // last offset inside
    const std::int64_t room = (std::int64_t{destination_size} - at) * 65536;
    if (room < 0) return true;
    if (step > 0) last = std::min(last, room / step);
    if (first > last) return true;
    return ((last * step) >> 16) < source_size;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_allegro();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);

    const int copy = in.ConsumeIntegralInRange(0, 2);
    const bool full_frame = in.ConsumeBool();
    const int destination_w = full_frame ? 640 : in.ConsumeIntegralInRange(1, 700);
    const int destination_h = full_frame ? 480 : in.ConsumeIntegralInRange(1, 500);
    GuardedBitmap destination(destination_w, destination_h, in.ConsumeIntegral<std::uint32_t>());
    const int source_w = copy == 0 && in.ConsumeBool() ? destination_w : consume_side(in);
    const int source_h = copy == 0 && in.ConsumeBool() ? destination_h : consume_side(in);
    GuardedBitmap source(source_w, source_h, in.ConsumeIntegral<std::uint32_t>());

    const std::int32_t x = consume_coordinate(in);
    const std::int32_t y = consume_coordinate(in);
    const std::int32_t width = consume_coordinate(in);
    const std::int32_t height = consume_coordinate(in);

    switch (copy) {
    case 0: {
        if (width < 1 || height < 1 ||
            !invert_axis_in_contract(source_w, width, x, destination_w) ||
            !invert_axis_in_contract(source_h, height, y, destination_h))
            return -1; // outside the routine's contract: not kept in the corpus
        stretch_invert_above(destination.get(), source.get(), x, y, width, height,
                             in.ConsumeIntegral<std::int32_t>());
        break;
    }
    case 1:
        stretch_add_sprite(destination.get(), source.get(), x, y, width, height);
        break;
    default:
        stretch_blend_sprite(destination.get(), source.get(), x, y, width, height,
                             in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 255)
                                              : in.ConsumeIntegral<std::int32_t>());
        break;
    }
    destination.check_border("scaled copy");
    source.check_border("scaled copy (the source)");
    return 0;
}
