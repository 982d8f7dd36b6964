// Pixel vectors shared by the filters (private to effects/); the 5-6-5 fields and the row
// access are the ones every folder uses.
#pragma once

#include "geometry/pixels.h"

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace effects_detail {

// Eight pixels as one generic vector value: GCC and Clang turn its operations into whatever
// vector instructions the target has (SSE2 on plain x86-64), with no flags. 16 bytes is the
// widest size every x86-64 passes in a register.
using PixelVector = uint16_t __attribute__((vector_size(16)));
inline constexpr int vector_pixels = sizeof(PixelVector) / sizeof(uint16_t);

inline PixelVector splat(uint16_t p) {
    return PixelVector{} + p;
}

// a - b where a > b, else 0, lane by lane. Written as max(a, b) - b, which GCC and Clang both
// compile to the target's saturating subtraction or a couple of plain lane operations.
inline PixelVector subtract_saturated(PixelVector a, PixelVector b) {
    return (a > b ? a : b) - b;
}

// Replaces each of `count` pixels by `op` of it, a vector of pixels at a time: the filters
// are written once, on vectors, and the row's leftover pixels go through the same `op` in a
// partly filled vector.
template <class VectorOp> inline void for_each_pixel(uint16_t *pixels, int count, VectorOp op) {
    int i = 0;
    for (; i + vector_pixels <= count; i += vector_pixels) {
        PixelVector v;
        std::memcpy(&v, pixels + i, sizeof v);
        v = op(v);
        std::memcpy(pixels + i, &v, sizeof v);
    }
    if (i < count) {
        const std::size_t rest = sizeof(uint16_t) * static_cast<std::size_t>(count - i);
        PixelVector v{};
        std::memcpy(&v, pixels + i, rest);
        v = op(v);
        std::memcpy(pixels + i, &v, rest);
    }
}

} // namespace effects_detail
