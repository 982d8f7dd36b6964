#include "effects/effects.h"
#include "effects/pixels.h"

#include <algorithm>

using namespace effects_detail;

namespace {

// Steps moved into their channel's bit field, so that a saturating 16-bit subtraction on the
// isolated field darkens that channel alone.
struct FieldSteps {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// A step beyond the channel's range empties it just as the largest one does; a negative
// step would brighten the channel past its field and spill into its neighbour.
uint16_t field_step(int step, int channel_max, int shift) {
    return static_cast<uint16_t>(std::clamp(step, 0, channel_max) << shift);
}

uint16_t subtract_saturated(uint16_t a, uint16_t b) {
    return static_cast<uint16_t>(a > b ? a - b : 0);
}

uint16_t fade_pixel(uint16_t p, FieldSteps s) {
    return static_cast<uint16_t>(subtract_saturated(p & red_field, s.red) |
                                 subtract_saturated(p & green_field, s.green) |
                                 subtract_saturated(p & blue_field, s.blue));
}

void fade_run(uint16_t *pixels, int count, FieldSteps s) {
    for (int i = 0; i < count; ++i)
        pixels[i] = fade_pixel(pixels[i], s);
}

bool in_scroller_band(int y) {
    return y >= scroller_band_top && y <= scroller_band_bottom;
}

} // namespace

void fade_frame(BITMAP *bitmap, int red_step, int green_step, int blue_step) {
    const FieldSteps steps{field_step(red_step, 31, red_shift),
                           field_step(green_step, 63, green_shift), field_step(blue_step, 31, 0)};
    const int w = bitmap->w;
    for (int y = 0; y < bitmap->h; ++y) {
        uint16_t *pixels = row(bitmap, y);
        if (!in_scroller_band(y)) {
            fade_run(pixels + 1, w - 1, steps);
            continue;
        }
        // The band is cleared, not darkened, and the pixels beside it keep their value.
        const int left = std::min(scroller_band_left, w);
        const int right = std::min(scroller_band_right + 1, w);
        std::fill(pixels + left, pixels + std::max(left, right), uint16_t{0});
    }
}
