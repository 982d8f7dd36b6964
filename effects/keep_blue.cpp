/*
 * Keeps only the kBlueField bits of every pixel, one row at a time.
 */
#include "effects/effects.h"
#include "effects/pixels.h"

using namespace effects_detail;

void keep_blue(BITMAP *bitmap) {
    for (int y = 0; y < bitmap->h; ++y)
        for_each_pixel(row_pixels(bitmap, y), bitmap->w,
                       [](PixelVector p) { return p & kBlueField; });
}
