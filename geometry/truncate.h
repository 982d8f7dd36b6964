// Float coordinates become integer record fields by truncation toward zero.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Converting a float outside the int32 range, or a NaN, is undefined in C++. A particle left to
// run or a cloud morphed over 0 steps can get there, so such values clamp to the nearest end of
// the range (NaN to 0) and the record lands far off screen instead.
inline std::int32_t truncate_to_int(float f) {
    constexpr float two_to_31 = 2147483648.0f;
    if (std::isnan(f)) return 0;
    if (f >= two_to_31) return std::numeric_limits<std::int32_t>::max();
    if (f < -two_to_31) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(f);
}
