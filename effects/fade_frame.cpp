#include "effects/effects.h"
#include "effects/pixels.h"

#include <algorithm>

using namespace effects_detail;

namespace {

// Each step moved into its channel's bit field: subtracting it from the isolated field with
// saturation darkens that channel alone, with no shifts per pixel.
struct FieldSteps {
    PixelVector red;
    PixelVector green;
    PixelVector blue;
};

// A step beyond the channel's range empties it just as the largest one does; a negative
// step would brighten the channel past its field and spill into its neighbour.
PixelVector field_step(int step, int channel_max, int shift) {
    return splat(static_cast<uint16_t>(std::clamp(step, 0, channel_max) << shift));
}

// A zero pixel stays zero here without a test of its own.
PixelVector fade_pixels(PixelVector p, FieldSteps s) {
    return subtract_saturated(p & kRedField, s.red) | subtract_saturated(p & kGreenField, s.green) |
           subtract_saturated(p & kBlueField, s.blue);
}

bool in_scroller_band(int y) {
    return y >= kScrollerBandTop && y <= kScrollerBandBottom;
}

} // namespace

void fade_frame(BITMAP *bitmap, int red_step, int green_step, int blue_step) {
    const FieldSteps steps{field_step(red_step, 31, kRedShift),
                           field_step(green_step, 63, kGreenShift), field_step(blue_step, 31, 0)};
    const int w = bitmap->w;
    for (int y = 0; y < bitmap->h; ++y) {
        uint16_t *pixels = row_pixels(bitmap, y);
        if (!in_scroller_band(y)) {
            for_each_pixel(pixels + 1, w - 1,
                           [steps](PixelVector p) { return fade_pixels(p, steps); });
            continue;
        }
        // The band is cleared, not darkened, and the pixels beside it keep their value.
        const int left = std::min(kScrollerBandLeft, w);
        const int right = std::min(kScrollerBandRight + 1, w);
        std::fill(pixels + left, pixels + std::max(left, right), uint16_t{0});
    }
}
