#include "effects/effects.h"
#include "effects/pixels.h"

#include <algorithm>

using namespace effects_detail;

namespace {

const int16_t *signed_row(BITMAP *bitmap, int y) {
    return reinterpret_cast<const int16_t *>(bitmap->line[y]);
}

// A lookup outside [0, size - 1] goes to 0, not to the nearer edge: the light map's corner
// pixel is its dark background.
int64_t light_index(int64_t i, int size) {
    return (i < 0 || i > size - 1) ? 0 : i;
}

} // namespace

void bump_map(BITMAP *destination, BITMAP *height_map, BITMAP *light_map, int light_x,
              int light_y) {
    const int light_w = light_map->w;
    const int light_h = light_map->h;
    if (light_w < 1 || light_h < 1) return;
    // A height map smaller than the destination bounds the lit area, so that no slope is
    // read from outside it.
    const int w = std::min(destination->w, height_map->w);
    const int h = std::min(destination->h, height_map->h);
    // 64-bit: a light position far outside the picture must not overflow the lookup.
    const int64_t origin_u = int64_t{light_x} + light_w / 2 - 1;
    const int64_t origin_v = int64_t{light_y} + light_h / 2 - 1;
    for (int y = 1; y < h - 1; ++y) {
        const int16_t *above = signed_row(height_map, y - 1);
        const int16_t *level = signed_row(height_map, y);
        const int16_t *below = signed_row(height_map, y + 1);
        uint16_t *out = row_pixels(destination, y);
        for (int x = 1; x < w - 1; ++x) {
            const int gx = level[x + 1] - level[x - 1];
            const int gy = above[x] - below[x];
            const int64_t u = light_index(gx + origin_u - x, light_w);
            const int64_t v = light_index(gy + origin_v - y, light_h);
            out[x] = row_pixels(light_map, static_cast<int>(v))[u];
        }
    }
}
