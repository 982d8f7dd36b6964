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

// The same eight as signed values, for channel differences.
using SignedLanes = int16_t __attribute__((vector_size(2 * kLanes)));

// Four 32-bit values: one 16-byte register.
inline constexpr int kWideLanes = 4;
using WideLanes = int32_t __attribute__((vector_size(4 * kWideLanes)));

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

// Stores the low 16 bits of the lanes of lo, then of hi: eight pixels.
inline void store_narrow(uint16_t *pixels, WideLanes lo, WideLanes hi) {
    PixelLanes lo16, hi16;
    std::memcpy(&lo16, &lo, sizeof lo16);
    std::memcpy(&hi16, &hi, sizeof hi16);
    const PixelLanes even = __builtin_shufflevector(lo16, hi16, 0, 2, 4, 6, 8, 10, 12, 14);
    store_lanes(pixels, even);
}
