// 32-bit wrap-around arithmetic for coordinates.
//
// The geometry sums and products are meant to wrap at 32 bits like the machine registers they
// were designed for. Signed overflow is undefined in C++, so they go through uint32_t, where
// wrapping is defined, and come back as the two's-complement value (well defined since C++20).
#pragma once

#include <cstdint>

inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
