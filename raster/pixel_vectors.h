// Several 16-bit pixels at a time, written with the compiler's generic
// vector types (GCC and Clang). On plain x86-64 they become SSE2 code with
// no machine-specific flag; elsewhere the compiler splits them as it must.
// Private to the rasterizer.
#pragma once

#include <bit>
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

// The low 16 bits of the lanes of lo, then of hi: eight 16-bit lanes.
inline PixelLanes even_halves(WideLanes lo, WideLanes hi) {
    const auto lo16 = std::bit_cast<PixelLanes>(lo);
    const auto hi16 = std::bit_cast<PixelLanes>(hi);
    return __builtin_shufflevector(lo16, hi16, 0, 2, 4, 6, 8, 10, 12, 14);
}

// A 16.16 value running over eight pixels (lane k is k steps ahead), held
// as its whole part and its fraction in two vectors of 16-bit lanes, so
// that the whole parts are pixels' channels without any narrowing. Exact
// for any value and step whose lanes stay within 0..65535 in whole part.
struct SplitLanes {
    PixelLanes whole;
    // Fractions are kept offset by 0x8000, which turns the unsigned test
    // for a wrapped fraction into one signed comparison (SSE2 has no
    // unsigned one).
    SignedLanes fraction;
    PixelLanes step_whole;
    SignedLanes step_fraction;

    SplitLanes(int32_t value, int32_t step) {
        const WideLanes low = value + kLaneIndex * step;
        const WideLanes high = low + kWideLanes * step;
        whole = even_halves(low >> 16, high >> 16);
        fraction = std::bit_cast<SignedLanes>(even_halves(low, high) ^ 0x8000);
        const auto eight = static_cast<uint32_t>(kLanes * step);
        step_whole = PixelLanes{} + static_cast<uint16_t>(eight >> 16);
        step_fraction = SignedLanes{} + static_cast<int16_t>(eight & 0xFFFF);
    }
    void advance() {
        // Wrapping 16-bit sums (the offset is unchanged by adding).
        const auto sum = std::bit_cast<SignedLanes>(std::bit_cast<PixelLanes>(fraction) +
                                                    std::bit_cast<PixelLanes>(step_fraction));
        // A lane whose fraction wrapped carries one into its whole part
        // (the comparison gives all ones, that is -1, in such lanes).
        whole += step_whole - std::bit_cast<PixelLanes>(sum < fraction);
        fraction = sum;
    }
    // Lane 0 as a 16.16 value again.
    int32_t first() const {
        return static_cast<int32_t>(uint32_t{whole[0]} << 16 |
                                    (static_cast<uint16_t>(fraction[0]) ^ 0x8000u));
    }
};

inline PixelLanes load_lanes(const uint16_t *pixels) {
    PixelLanes v;
    std::memcpy(&v, pixels, sizeof v);
    return v;
}

inline void store_lanes(uint16_t *pixels, PixelLanes v) {
    std::memcpy(pixels, &v, sizeof v);
}
