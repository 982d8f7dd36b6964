// Owned 16-bit memory bitmaps for the renderer tests.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <memory>

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

inline Bitmap make_bitmap(int w, int h, uint16_t fill = 0) {
    Bitmap b(create_bitmap_ex(16, w, h));
    if (b) clear_to_color(b.get(), fill);
    return b;
}

inline uint16_t pixel(const Bitmap &b, int x, int y) {
    return reinterpret_cast<const uint16_t *>(b->line[y])[x];
}

inline bool same_pixels(const Bitmap &a, const Bitmap &b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
}

inline int pixels_not(const Bitmap &b, uint16_t colour) {
    int count = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            count += pixel(b, x, y) != colour;
    return count;
}
