// Owned 16-bit memory bitmaps and direct pixel access, for the unit tests.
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

inline uint16_t pixel(const BITMAP *b, int x, int y) {
    return reinterpret_cast<const uint16_t *>(b->line[y])[x];
}
inline uint16_t pixel(const Bitmap &b, int x, int y) {
    return pixel(b.get(), x, y);
}

inline void set_pixel(BITMAP *b, int x, int y, uint16_t value) {
    reinterpret_cast<uint16_t *>(b->line[y])[x] = value;
}
inline void set_pixel(const Bitmap &b, int x, int y, uint16_t value) {
    set_pixel(b.get(), x, y, value);
}

inline uint16_t rgb565(int red, int green, int blue) {
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}
