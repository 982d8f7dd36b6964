// Private arithmetic of the rasterizer: 16.16 steps, mask selection and
// clipping, beside the shared 32-bit wrap-around. Not part of the public
// interface.
#pragma once

#include "geometry/wrap32.h"
#include "raster/raster.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// 16.16 values are held in 64 bits inside the rasterizer: screen coordinates
// near depth -512 differ by far more than the 32767 that a 32-bit
// "difference x 65536" can hold. For every input that fits in 32 bits the
// results are the same as 32-bit arithmetic would give.
inline constexpr int kFixShift = 16;
inline constexpr int64_t kFixOne = int64_t{1} << kFixShift;

// (difference x 65536) / count, truncating toward zero; count != 0.
// Nearly every step fits 32 bits, and a 32-bit division costs a fraction
// of a 64-bit one on common x86-64 parts; the spans divide once per row.
inline int64_t fix_step(int64_t difference, int64_t count) {
    constexpr int64_t kNarrow = int64_t{1} << 15;
    if (difference > -kNarrow && difference < kNarrow && count > -(kNarrow << 16) &&
        count < (kNarrow << 16))
        return static_cast<int32_t>(difference * kFixOne) / static_cast<int32_t>(count);
    return difference * kFixOne / count;
}

// `value` where `texel` is not the mask colour, `under` where it is.
// Written without a branch: mask texels come in no order a predictor
// could learn, and a mispredicted branch costs more than the select.
inline uint16_t unless_mask(uint16_t texel, uint16_t value, uint16_t under) {
    const auto hole = static_cast<uint16_t>(-static_cast<int32_t>(texel == kMaskColour));
    return static_cast<uint16_t>((value & ~hole) | (under & hole));
}

// The texel, or the pixel under it where the texel is the mask colour.
inline uint16_t over_mask(uint16_t texel, uint16_t under) {
    return unless_mask(texel, texel, under);
}

// The rasterizer clips to the fixed screen; a smaller target is clipped to
// its own size as well so that no call can write past it.
inline int32_t clip_width(const BITMAP *target) {
    return std::min(kScreenWidth, target->w);
}
inline int32_t clip_height(const BITMAP *target) {
    return std::min(kScreenHeight, target->h);
}

// A 16.16 value that, at every step, is clamped into 0..top and continues
// from the clamp (texel coordinates never wrap: the border texel repeats).
// With a constant step the clamp is reached once and then held, so k steps
// can be skipped in one go: min(start + k*step, top) for a rising value.
struct ClampedFix {
    int64_t value;
    int64_t step;
    int64_t top;

    static ClampedFix start(int64_t value, int64_t step, int64_t top, int64_t skip) {
        const int64_t first = std::clamp<int64_t>(value, 0, top);
        // |skip * step| <= |difference| * 65536 since skip never exceeds the count.
        return {std::clamp<int64_t>(first + skip * step, 0, top), step, top};
    }
    void advance() { value = std::clamp<int64_t>(value + step, 0, top); }
    // How many of the next `wanted` values, this one included, lie inside
    // 0..top before the clamp would change one. The sequence is monotone, so
    // when its last value is inside, all are (and no division is needed).
    int64_t steps_inside(int64_t wanted) const {
        const int64_t last = value + (wanted - 1) * step;
        if (last >= 0 && last <= top) return wanted;
        if (step > 0) return (top - value) / step + 1;
        if (step < 0) return value / -step + 1;
        return std::numeric_limits<int64_t>::max();
    }
    int32_t whole() const { return static_cast<int32_t>(value >> kFixShift); }
};
