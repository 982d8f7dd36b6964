// Several 16-bit pixels at a time, written with the compiler's generic
// vector types (GCC and Clang). On plain x86-64 they become SSE2 code with
// no machine-specific flag; elsewhere the compiler splits them as it must.
// Private to the rasterizer.
#pragma once

#include <cstdint>
#include <cstring>

// Eight pixels: one 16-byte register.
inline constexpr int kLanes = 8;
using PixelLanes = uint16_t __attribute__((vector_size(2 * kLanes)));

// Four 32-bit values (one 16-byte register) and the four pixels they pack to.
inline constexpr int kWideLanes = 4;
using WideLanes = int32_t __attribute__((vector_size(4 * kWideLanes)));
using NarrowLanes = uint16_t __attribute__((vector_size(2 * kWideLanes)));

// Lane i of a running value is i steps ahead of lane 0.
inline constexpr WideLanes kLaneIndex = {0, 1, 2, 3};

inline PixelLanes load_lanes(const uint16_t *pixels) {
    PixelLanes v;
    std::memcpy(&v, pixels, sizeof v);
    return v;
}

inline void store_lanes(uint16_t *pixels, PixelLanes v) {
    std::memcpy(pixels, &v, sizeof v);
}

// Keeps the low 16 bits of each lane.
inline void store_narrow(uint16_t *pixels, WideLanes v) {
    const NarrowLanes narrow = __builtin_convertvector(v, NarrowLanes);
    std::memcpy(pixels, &narrow, sizeof narrow);
}
