// 32-bit wrap-around arithmetic for coordinates.
//
// The geometry's and the projection's sums and products are meant to wrap at 32 bits like the
// machine registers they were designed for. Signed overflow is undefined in C++, so the exact
// result is formed in 64 bits and cut to 32 in uint32_t, where wrapping is defined; it comes back
// as the two's-complement value (well defined since C++20).
#pragma once

#include <cstdint>

inline std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} + b);
}

inline std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} - b);
}

inline std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} * b);
}

inline std::int32_t wrap_shl(std::int32_t value, int shift) {
    return wrap32(std::int64_t{value} << shift);
}
