// Owned 16-bit memory bitmaps for the renderer tests.
#pragma once

#include "tests/support/bitmap.h"

// Scans only a's width and height, reading b at the same coordinates; true when every pixel there
// matches.
inline bool same_pixels(const Bitmap &a, const Bitmap &b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
}

// Each comparison adds 0 or 1, so the result counts pixels that differ from colour.
inline int pixels_not(const Bitmap &b, uint16_t colour) {
    int count = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            count += pixel(b, x, y) != colour;
    return count;
}
