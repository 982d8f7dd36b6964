#include "effects/effects.h"
#include "effects/pixels.h"

using namespace effects_detail;

void keep_blue(BITMAP *bitmap) {
    for (int y = 0; y < bitmap->h; ++y) {
        uint16_t *pixels = row(bitmap, y);
        for (int x = 0; x < bitmap->w; ++x)
            pixels[x] &= blue_field;
    }
}
