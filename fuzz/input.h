// Reading drawer arguments from the fuzzer's bytes, biased toward the values where drawers go
// wrong: the screen and its edges, the viewer's depth -512, and the ends of the 32-bit range.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

inline std::int32_t consume_coordinate(FuzzedDataProvider &in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeIntegralInRange<std::int32_t>(-1024, 1024);
    case 1:
        return in.ConsumeIntegralInRange<std::int32_t>(-520, -504);
    case 2:
        return in.ConsumeIntegralInRange<std::int32_t>(-70000, 70000);
    default:
        return in.ConsumeIntegral<std::int32_t>();
    }
}

// A picture or texture side: 1 to 300 pixels, small ones more often.
inline int consume_side(FuzzedDataProvider &in) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 8) : in.ConsumeIntegralInRange(1, 300);
}
